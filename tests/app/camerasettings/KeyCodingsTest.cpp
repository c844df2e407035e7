// The codings between a camera server's configuration values and what the
// property dialog shows: one table per coding, both directions.

#include "app/camerasettings/KeyCodings.h"

#include "platform/runtime/RuntimeError.h"

#include <gtest/gtest.h>

namespace cs = kestrum::camerasettings;

namespace {

// The value is a set of bits: 1 manual, 2 automatic, 256 RARP, 512 BOOTP, 1024 DHCP and 2048
// PPPoE. Mode and method are read independently, so 512 has a method but no mode. Manual wins when
// both mode bits are set (3), and the higher method bit wins, so 2 + 256 + 1024 shows DHCP.
TEST(KeyCodings, IpAssignmentSelectsModeAndTheHighestMethod)
{
    struct Case {
        std::int16_t value;
        std::optional<int> mode;
        std::optional<int> method;
    };
    const Case cases[] = {
        {1, cs::kIpManual, std::nullopt},
        {2, cs::kIpAutomatic, std::nullopt},
        {3, cs::kIpManual, std::nullopt},
        {0, std::nullopt, std::nullopt},
        {1025, cs::kIpManual, cs::kIpDHCP},
        {2 + 256, cs::kIpAutomatic, cs::kIpRARP},
        {2 + 256 + 1024, cs::kIpAutomatic, cs::kIpDHCP},
        {2 + 2048, cs::kIpAutomatic, cs::kIpPPPoE},
        {512, std::nullopt, cs::kIpBOOTP},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cs::IpAssignmentMode(c.value), c.mode) << c.value;
        EXPECT_EQ(cs::IpAssignmentMethod(c.value), c.method) << c.value;
    }
}

// The reverse adds one mode bit and one method bit, as in 2 + 2048 = 2050, and -1 stands for
// nothing chosen and adds nothing. A method is kept in manual mode too: 1 + 1024 = 1025.
TEST(KeyCodings, IpAssignmentWritesModeAndMethodBits)
{
    struct Case {
        int mode, method;
        std::int16_t value;
    };
    const Case cases[] = {
        {cs::kIpManual, -1, 1},
        {cs::kIpManual, cs::kIpDHCP, 1025},
        {cs::kIpAutomatic, cs::kIpPPPoE, 2050},
        {cs::kIpAutomatic, cs::kIpRARP, 258},
        {cs::kIpAutomatic, cs::kIpBOOTP, 514},
        {-1, -1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cs::IpAssignmentValue(c.mode, c.method), c.value) << c.mode << "/" << c.method;
}

// The second argument is the number of options, so valid values end one below it. A value outside
// gives nullopt instead of being clamped to a neighbouring option.
TEST(KeyCodings, ChoicesOutsideTheArrayChangeNothing)
{
    EXPECT_EQ(cs::ChoiceShown(0, 3), 0);
    EXPECT_EQ(cs::ChoiceShown(2, 3), 2);
    EXPECT_EQ(cs::ChoiceShown(3, 3), std::nullopt);
    EXPECT_EQ(cs::ChoiceShown(-1, 2), std::nullopt);
    EXPECT_EQ(cs::ChoiceShown(1, 2), 1);
}

// Showing and sending treat different inputs as unset: the all-zero address is shown as the
// placeholder while an empty value stays empty, yet an empty field is sent as the placeholder.
TEST(KeyCodings, PlaceholdersBothWays)
{
    struct Case {
        std::string value, placeholder, shown;
    };
    const Case cases[] = {
        {"0.0.0.0", cs::FactoryAddress(), "192.168.0.20"},
        {"0.0.0.0", cs::kDefaultSubnetMask, "255.255.255.0"},
        {"0.0.0.0", cs::kDefaultGateway, "192.168.0.1"},
        {"10.1.2.3", cs::kDefaultGateway, "10.1.2.3"},
        {"", cs::kDefaultSubnetMask, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cs::AddressShown(c.value, c.placeholder), c.shown) << c.value;
    EXPECT_EQ(cs::AddressSent("", cs::FactoryAddress()), "192.168.0.20");
    EXPECT_EQ(cs::AddressSent("", cs::kDefaultSubnetMask), "255.255.255.0");
    EXPECT_EQ(cs::AddressSent("", cs::kDefaultGateway), "192.168.0.1");
    EXPECT_EQ(cs::AddressSent("10.0.0.7", cs::FactoryAddress()), "10.0.0.7");

    // Only the exact spelling "Any" is turned back into an empty name; other capitalisations are
    // sent as real network names.
    EXPECT_EQ(cs::EssidShown(""), "Any");
    EXPECT_EQ(cs::EssidShown("home"), "home");
    EXPECT_EQ(cs::EssidSent("Any"), "");
    EXPECT_EQ(cs::EssidSent("ANY"), "ANY");
    EXPECT_EQ(cs::EssidSent("any"), "any");

    // Port 0 means unset and shows the default of the field concerned, which is why the default is
    // passed in.
    EXPECT_EQ(cs::PortShown(0, cs::kDefaultWebPort), "80");
    EXPECT_EQ(cs::PortShown(0, cs::kDefaultImagePort), "8481");
    EXPECT_EQ(cs::PortShown(40000, cs::kDefaultWebPort), "40000");
}

// Only bit 256 decides that a key is hexadecimal, whatever the lower bits hold. The lengths
// describe the same key size, since 13 characters take 26 hexadecimal digits.
TEST(KeyCodings, WepFlagAndPortFlag)
{
    EXPECT_TRUE(cs::WepKeyIsHex(256));
    EXPECT_TRUE(cs::WepKeyIsHex(257));
    EXPECT_FALSE(cs::WepKeyIsHex(1));
    EXPECT_EQ(cs::WepKeyMaxLength(true), 26);
    EXPECT_EQ(cs::WepKeyMaxLength(false), 13);
    EXPECT_STREQ(cs::WepKeyName(true), "WlanWEPKeyHEX");
    EXPECT_STREQ(cs::WepKeyName(false), "WlanWEPKey");

    // Reading looks at bit 1 alone, but writing sets bits 1 and 2 together, so a server value of 1
    // is shown as on and goes back as 3.
    EXPECT_TRUE(cs::PortFlagShown(1));
    EXPECT_TRUE(cs::PortFlagShown(3));
    EXPECT_FALSE(cs::PortFlagShown(2));
    EXPECT_EQ(cs::PortFlagValue(true), 3);
    EXPECT_EQ(cs::PortFlagValue(false), 0);
}

// Levels run from 1 to 128, and an empty field falls back to 64 rather than to the lower limit.
TEST(KeyCodings, ImageLevelsAreClamped)
{
    struct Case {
        std::string text, clamped;
    };
    const Case cases[] = {
        {"", "64"},
        {"0", "1"},
        {"1", "1"},
        {"64", "64"},
        {"128", "128"},
        {"200", "128"},
        {"129", "128"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cs::ImageLevelClamped(c.text), c.clamped) << c.text;
    // Clamping has a limit: 99999 is more than a 16-bit integer holds and raises an error, whereas
    // 200 becomes 128.
    EXPECT_THROW(cs::ImageLevelClamped("99999"), rt::RuntimeError);
}

// Empty or non-numeric text gives the top channel, 14, not the bottom one, and 99999 is clamped
// here instead of raising. The fake dialog's ValidateWlanChannel follows the same rule by its own
// code, so a change to one needs the other.
TEST(KeyCodings, WlanChannelRule)
{
    struct Case {
        std::string text, channel;
    };
    const Case cases[] = {
        {"", "14"},
        {"0", "1"},
        {"-3", "1"},
        {"1", "1"},
        {"6", "6"},
        {"14", "14"},
        {"15", "14"},
        {"99999", "14"},
        {"x", "14"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cs::WlanChannelInRange(c.text), c.channel) << c.text;
}

// Only a camera server of family 001 gets the short list; a video server, or a protocol text that
// is cut short or empty, gets three entries. firstValue is the server value of the first entry, so
// "640 * 480" is 2 in both lists: 1 + 1 and 0 + 2.
TEST(KeyCodings, ResolutionListByServerFamily)
{
    struct Case {
        std::string protocol;
        std::size_t entries;
        int firstValue;
        std::string label;
    };
    const Case cases[] = {
        {"KCP0100101", 2, 1, "str_lblHueA2"},  // camera server, family 001
        {"KCP0101001", 3, 0, "str_lblHue"},    // camera server, family 010
        {"KCP1100101", 3, 0, "str_lblHue"},    // video server of family 001
        {"KCP1", 3, 0, "str_lblHue"},
        {"", 3, 0, "str_lblHue"},
    };
    for (const auto& c : cases) {
        const auto list = cs::ResolutionListFor(c.protocol);
        EXPECT_EQ(list.entries.size(), c.entries) << c.protocol;
        EXPECT_EQ(list.firstValue, c.firstValue) << c.protocol;
        EXPECT_EQ(list.hueLabelKey, c.label) << c.protocol;
        EXPECT_EQ(list.entries.back(), "640 * 480");
    }
}

// The same rate sits at different positions in the two lists: 20 is at 5 without the flag and at 8
// with it. A rate missing from the list gives -1.
TEST(KeyCodings, FrameRatesByEdition)
{
    struct Case {
        bool kovra;
        int value, position;
    };
    const Case cases[] = {
        {false, 0, 0},
        {false, 5, 2},
        {false, 20, 5},
        {false, 9, -1},
        {false, 2, -1},
        {true, 0, 0},
        {true, 2, 2},
        {true, 9, 6},
        {true, 15, 7},
        {true, 20, 8},
        {true, 4, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cs::FrameRatePosition(c.value, c.kovra), c.position) << c.value;
        // Unlisted rates have no position to convert back, so the round trip is checked only for
        // the others.
        if (c.position >= 0) {
            EXPECT_EQ(cs::FrameRateValue(c.position, c.kovra), c.value);
        }
    }
    EXPECT_EQ(cs::FrameRateValue(-1, false), std::nullopt);
    // Position 5 is the last one without the flag, so 6 is already outside.
    EXPECT_EQ(cs::FrameRateValue(6, false), std::nullopt);
    EXPECT_EQ(cs::FrameRateValue(7, true), 15);
}

// Bit 1 carries the video source and bit 2 the standard, so 3 = 1 + 2 selects the second entry of
// both. The light frequency follows bit 1 as well.
TEST(KeyCodings, LightFrequencyAndVideoInput)
{
    struct Case {
        std::int32_t value;
        int light, source, standard;
    };
    const Case cases[] = {{0, 0, 0, 0}, {1, 1, 1, 0}, {2, 0, 0, 1}, {3, 1, 1, 1}};
    for (const auto& c : cases) {
        const auto shown = cs::LightFreqFor(c.value);
        EXPECT_EQ(shown.lightFreq, c.light);
        EXPECT_EQ(shown.videoSource, c.source);
        EXPECT_EQ(shown.videoStandard, c.standard);
        EXPECT_EQ(cs::LightFreqValue(true, -1, c.source, c.standard), c.value);
    }
    // With the first argument false, source and standard are ignored and the light frequency is
    // the value itself: all ones give 1, not 3. No selection, -1, passes through unchanged.
    EXPECT_EQ(cs::LightFreqValue(false, 1, 1, 1), 1);
    EXPECT_EQ(cs::LightFreqValue(false, -1, 0, 0), -1);
}

// The top bit is the sign and the rest the minutes. A position is the hours rounded down plus 12:
// 480 / 60 + 12 = 20, and -330 / 60 rounds down to -6, giving 6.
TEST(KeyCodings, TimeZoneSignAndMagnitude)
{
    // This is not an ordinary negative number: for 300 it gives 0x812C, which reads as -32468 in a
    // plain int16_t.
    const auto neg = [](int magnitude) { return static_cast<std::int16_t>(0x8000 | magnitude); };
    struct Case {
        std::int16_t value;
        int minutes, position;
    };
    const Case cases[] = {
        {480, 480, 20},       // "+8"
        {neg(300), -300, 7},  // "-5"
        {330, 330, 17},       // +5:30 shows "+5"
        {neg(330), -330, 6},  // -5:30 shows "-6" (rounded down)
        {0, 0, 12},
        {neg(720), -720, 0},
        {780, 780, 25},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cs::TimeZoneMinutes(c.value), c.minutes) << c.value;
        EXPECT_EQ(cs::TimeZonePosition(c.value), c.position) << c.value;
    }
    // Positions convert back to whole hours, so an offset of 330 is shown at 17 but would be
    // written from there as 300. Zero is written without the sign bit.
    EXPECT_EQ(cs::TimeZoneValue(7), neg(300));
    EXPECT_EQ(cs::TimeZoneValue(12), 0);
    EXPECT_EQ(cs::TimeZoneValue(25), 780);
    EXPECT_EQ(cs::TimeZoneValue(0), neg(720));
    EXPECT_EQ(cs::TimeZoneValue(-1), std::nullopt);
    EXPECT_EQ(cs::TimeZoneValue(26), std::nullopt);

    const auto entries = cs::TimeZoneEntries();
    ASSERT_EQ(entries.size(), 26u);
    EXPECT_EQ(entries.front(), "-12");
    EXPECT_EQ(entries[12], "+0");
    EXPECT_EQ(entries.back(), "+13");
    // Starts from positions rather than values, because half-hour offsets do not survive the round
    // trip.
    for (int p = 0; p < cs::kTimeZoneEntries; ++p)
        EXPECT_EQ(cs::TimeZonePosition(*cs::TimeZoneValue(p)), p);
}

// An unlisted rate such as 300 falls back to position 0, unlike an image frame rate, which gives
// -1.
TEST(KeyCodings, RecordRates)
{
    EXPECT_EQ(cs::RecordRatePosition(0), 0);
    EXPECT_EQ(cs::RecordRatePosition(50), 1);
    EXPECT_EQ(cs::RecordRatePosition(1600), 6);
    EXPECT_EQ(cs::RecordRatePosition(300), 0);
    // The first box counts 1 and the second 2, so both together give 3.
    EXPECT_EQ(cs::TwoBoxValue(true, false), 1);
    EXPECT_EQ(cs::TwoBoxValue(true, true), 3);
    EXPECT_EQ(cs::TwoBoxValue(false, true), 2);
}

// Spaces around a number are accepted. FieldNumber is limited to 16 bits, so 40000 raises there
// but passes through FieldLong.
TEST(KeyCodings, FieldNumbers)
{
    EXPECT_EQ(cs::FieldNumber("12"), 12);
    EXPECT_EQ(cs::FieldNumber(" 7 "), 7);
    EXPECT_EQ(cs::FieldNumber("2.5"), 2);
    EXPECT_EQ(cs::FieldLong("40000"), 40000);
    EXPECT_THROW(cs::FieldNumber("40000"), rt::RuntimeError);
    EXPECT_THROW(cs::FieldNumber(""), rt::RuntimeError);
    // The second character is the letter O, not a zero: trailing text is an error here, where
    // std::stoi would have returned 8.
    EXPECT_THROW(cs::FieldNumber("8O"), rt::RuntimeError);
}

}  // namespace
