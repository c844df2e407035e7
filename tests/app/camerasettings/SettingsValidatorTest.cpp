// The property dialog's validation: every check in its order, the first
// failure only, its message, its tab, its field, and the emptied
// confirmation; and the probe of a changed address.

#include "tests/app/camerasettings/ExchangeFixture.h"

#include <gtest/gtest.h>

namespace kestrum::camerasettings::testing {
namespace {

// Builds the expected text of a box with two lines. The resource keys themselves stand for the
// looked-up text, joined by CR LF: Two(4, 5) gives str_frmProperty_Msg4 over str_frmProperty_Msg5.
// In the cases below the first number goes with the field and the second with the reason, so 15
// recurs for malformed numbers and 8 for malformed addresses.
std::string Two(int n, int m)
{
    return "str_frmProperty_Msg" + std::to_string(n) + "\r\nstr_frmProperty_Msg" +
        std::to_string(m);
}

// The WEP key message is a heading and three numbered lines. Only the last two lines depend on the
// key format, and they use consecutive messages: Wep(18) ends in 18 and 19 for ASCII keys, Wep(21)
// in 21 and 22 for HEX keys.
std::string Wep(int second)
{
    return "str_frmProperty_Msg16\r\n1. str_frmProperty_Msg17\r\n2. str_frmProperty_Msg" +
        std::to_string(second) + "\r\n3. str_frmProperty_Msg" + std::to_string(second + 1);
}

// One row of the table. Rows are filled by position, so a new member belongs at the end with a
// default; one put in the middle would shift the values of the rows that name later members.
struct Case {
    const char* what;
    // Field name and text, typed in this order over the loaded settings. Fields not listed keep
    // what Load gave them, so a row fails only through what it types.
    std::vector<std::pair<std::string, std::string>> typed;
    std::string message;  // empty: the validation passes
    std::string tab = {};
    std::string field = {};
    // The confirmation field that must be blank after the failure. Left empty where the failing
    // check has no confirmation to clear.
    std::string emptied = {};
    // The language setting while validating. The kovra rows show that it matters: a name of one
    // blank passes without it and is refused with it.
    std::string language = {};
    // Selects the HEX key format before typing; otherwise the format stays as Load left it.
    bool hex = false;
};

// The test framework builds a new fixture for each row, so typed text, shown boxes and recorded
// calls do not carry over from one row to the next.
class Validation : public ExchangeFixture, public ::testing::WithParamInterface<Case> { };

TEST_P(Validation, ReportsTheFirstFailureOnly)
{
    const Case& c = GetParam();
    // Load comes before the row's changes, which are edits on top of valid settings. The single
    // ProbeServer call counted at the end was made before validation; the rows with a malformed or
    // empty address must fail without adding a second.
    Load();
    // Set after loading, so the language has to take effect at validation and not from something
    // remembered by Load.
    LanguageConfig = c.language;
    if (c.hex)
        dialog.SetValue("optWEPKeyFormat_1", true);
    for (const auto& [field, text] : c.typed)
        dialog.Type(field, text);
    // Starts from a known tab. A passing row must still be on Misc afterwards, while a failure
    // elsewhere has to bring its own tab forward.
    dialog.SelectTab("Misc");
    // Cleared last, after typing and selecting the tab, so that an entry found later can only come
    // from ValidateSettings.
    dialog.ClearLog();

    const bool passed = exchange.ValidateSettings();

    // A pass must leave no trace in the dialog: no box, no change of tab and nothing in its log.
    // The return skips the failure checks, for which these rows give no values.
    if (c.message.empty()) {
        EXPECT_TRUE(passed);
        EXPECT_TRUE(boxes.Shown().empty());
        EXPECT_EQ(dialog.SelectedTab(), "Misc");
        EXPECT_TRUE(dialog.Log().empty());
        return;
    }
    EXPECT_FALSE(passed);
    // Exactly one box, because validation stops at the first failure. This is an ASSERT since the
    // lines below read element 0, which does not exist if no box was shown.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, c.message);
    EXPECT_EQ(boxes.Shown()[0].buttons, vbOKOnly);
    EXPECT_EQ(boxes.Shown()[0].title, "Kestrum");  // the program's default
    EXPECT_EQ(dialog.SelectedTab(), c.tab);
    // For a password or key failure the focus goes to the first field of the pair, not to the
    // confirmation.
    EXPECT_EQ(dialog.Focused(), c.field);
    if (!c.emptied.empty()) {
        EXPECT_EQ(dialog.Text(c.emptied), "");
    }
    // The address is probed only when it changed.
    EXPECT_EQ(Live().Count("ProbeServer"), 1);
}

using P = std::pair<std::string, std::string>;
// Three bytes of UTF-8 for one character. As a password it is typed the same in both fields, so
// that row fails on the character and not on a mismatch, yet expects the mismatch message.
const std::string kWide = "\xe7\xae\xa1";  // a character beyond code 255

// Limits are tested from both sides: ports 65535 and 65536, file size 50 and 51, second 59 and 60.
// Port 4294967377 is 2^32 + 81, which would wrap to the acceptable 81 in 32 bits, so it must be
// refused before any such cut. Key length counts bytes: abcd plus a two-byte character makes 6,
// not 5. The last row types the hue before the name but expects the name, since the order of
// checks decides, not the order of typing. Tests are named by index, so a row inserted in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Checks, Validation,
    ::testing::Values(Case {"all pass", {}, ""},
        Case {"administrator ID", {P {"txtSysAdminID", kWide}}, Two(56, 5), "General",
            "txtSysAdminID"},
        Case {"confirmation differs in case", {P {"txtSysAdminPasswordConfirm", "Secret"}},
            Two(57, 58), "General", "txtSysAdminPassword", "txtSysAdminPasswordConfirm"},
        Case {"password beyond single bytes",
            {P {"txtSysAdminPassword", kWide}, P {"txtSysAdminPasswordConfirm", kWide}},
            Two(57, 58), "General", "txtSysAdminPassword", "txtSysAdminPasswordConfirm"},
        Case {"empty passwords pass",
            {P {"txtSysAdminPassword", ""}, P {"txtSysAdminPasswordConfirm", ""}}, ""},
        Case {"empty name", {P {"txtSysName", ""}}, Two(4, 5), "General", "txtSysName"},
        // The profile could not keep a text holding both quote marks; one
        // kind alone is kept.
        Case {"a name with both quote marks", {P {"txtSysName", "Gate's \"A\""}}, Two(4, 79),
            "General", "txtSysName"},
        Case {"a name with one kind of quote mark", {P {"txtSysName", "Gate's"}}, ""},
        Case {"a location with both quote marks", {P {"txtSysLocation", "Hall \"B\" 'north'"}},
            Two(6, 79), "General", "txtSysLocation"},
        Case {"an administrator ID with both quote marks", {P {"txtSysAdminID", "ad'm\"in"}},
            Two(56, 79), "General", "txtSysAdminID"},
        Case {"a blank name passes", {P {"txtSysName", " "}}, ""},
        Case {"a blank name in kovra", {P {"txtSysName", " "}}, Two(4, 17), "General", "txtSysName",
            "", "kovra"},
        Case {"a location with a hyphen in kovra",
            {P {"txtSysName", "Cam1"}, P {"txtSysLocation", "Room-2"}}, Two(6, 17), "General",
            "txtSysLocation", "", "kovra"},
        Case {"an empty location in kovra", {P {"txtSysName", "Cam_1"}, P {"txtSysLocation", ""}},
            "", "", "", "", "kovra"},
        Case {"an address part above 255", {P {"txtSysIPAddress", "127.0.0.256"}}, Two(7, 8),
            "IPAssignment", "txtSysIPAddress"},
        Case {"an empty address", {P {"txtSysIPAddress", ""}}, Two(7, 8), "IPAssignment",
            "txtSysIPAddress"},
        Case {"mask 255.255.255.0", {P {"txtSysSubnetMask", "255.255.255.0"}}, ""},
        Case {"mask part 256", {P {"txtSysSubnetMask", "255.255.255.256"}}, Two(9, 8),
            "IPAssignment", "txtSysSubnetMask"},
        Case {"mask 300.1.1.1", {P {"txtSysSubnetMask", "300.1.1.1"}}, Two(9, 8), "IPAssignment",
            "txtSysSubnetMask"},
        Case {"mask of three parts", {P {"txtSysSubnetMask", "1.2.3"}}, Two(9, 8), "IPAssignment",
            "txtSysSubnetMask"},
        Case {"empty mask", {P {"txtSysSubnetMask", ""}}, ""},
        Case {"gateway", {P {"txtSysDefaultGateway", "1.2.3.999"}}, Two(10, 8), "IPAssignment",
            "txtSysDefaultGateway"},
        Case {"DNS 1", {P {"txtSysDNS1IPAddress", "a.b.c.d"}}, Two(11, 8), "DNS",
            "txtSysDNS1IPAddress"},
        Case {"DNS 2", {P {"txtSysDNS2IPAddress", "1.1.1.260"}}, Two(12, 8), "DNS",
            "txtSysDNS2IPAddress"},
        Case {"network name", {P {"txtWlanESSID", kWide}}, Two(13, 5), "Wireless", "txtWlanESSID"},
        Case {"channel", {P {"txtWlanChannel", "1a"}}, Two(14, 15), "Wireless", "txtWlanChannel"},
        Case {"ASCII key of five",
            {P {"txtWlanWEPKey", "abcde"}, P {"txtWlanWEPKeyConfirm", "abcde"}}, ""},
        Case {"ASCII key of six",
            {P {"txtWlanWEPKey", "abcdef"}, P {"txtWlanWEPKeyConfirm", "abcdef"}}, Wep(18),
            "Wireless", "txtWlanWEPKey", "txtWlanWEPKeyConfirm"},
        Case {"key of five characters, six bytes",
            {P {"txtWlanWEPKey", "abcd\u0080"}, P {"txtWlanWEPKeyConfirm", "abcd\u0080"}}, Wep(18),
            "Wireless", "txtWlanWEPKey", "txtWlanWEPKeyConfirm"},
        Case {"key of thirteen characters, fifteen bytes",
            {P {"txtWlanWEPKey", "abcdefghij12\uF8F8"},
                P {"txtWlanWEPKeyConfirm", "abcdefghij12\uF8F8"}},
            Wep(18), "Wireless", "txtWlanWEPKey", "txtWlanWEPKeyConfirm"},
        Case {"ASCII key of thirteen",
            {P {"txtWlanWEPKey", "Key_of_13_ok_"}, P {"txtWlanWEPKeyConfirm", "Key_of_13_ok_"}},
            ""},
        Case {"ASCII key confirmed otherwise",
            {P {"txtWlanWEPKey", "abcde"}, P {"txtWlanWEPKeyConfirm", "abcdf"}}, Two(59, 60),
            "Wireless", "txtWlanWEPKey", "txtWlanWEPKeyConfirm"},
        Case {"HEX key of ten",
            {P {"txtWlanWEPKey", "0123456789"}, P {"txtWlanWEPKeyConfirm", "0123456789"}}, "", "",
            "", "", "", true},
        Case {"HEX key with a G",
            {P {"txtWlanWEPKey", "012345678G"}, P {"txtWlanWEPKeyConfirm", "012345678G"}}, Wep(21),
            "Wireless", "txtWlanWEPKey", "txtWlanWEPKeyConfirm", "", true},
        Case {"control location", {P {"txtSysActiveXLocation", kWide}}, Two(23, 5), "Misc",
            "txtSysActiveXLocation"},
        Case {"web port 8O", {P {"txtSysWebServerPort", "8O"}}, Two(24, 15), "Misc",
            "txtSysWebServerPort"},
        Case {"image port", {P {"txtSysGetImagePort", "-1"}}, Two(25, 15), "Misc",
            "txtSysGetImagePort"},
        Case {"ports 65535 and 00080",
            {P {"txtSysWebServerPort", "65535"}, P {"txtSysGetImagePort", "00080"}}, ""},
        Case {"empty ports take the defaults",
            {P {"txtSysWebServerPort", ""}, P {"txtSysGetImagePort", ""}}, ""},
        Case {"web port 65536", {P {"txtSysWebServerPort", "65536"}}, Two(24, 15), "Misc",
            "txtSysWebServerPort"},
        Case {"image port 99999", {P {"txtSysGetImagePort", "99999"}}, Two(25, 15), "Misc",
            "txtSysGetImagePort"},
        Case {"image port 4294967377", {P {"txtSysGetImagePort", "4294967377"}}, Two(25, 15),
            "Misc", "txtSysGetImagePort"},
        Case {"web port 0", {P {"txtSysWebServerPort", "0"}}, Two(24, 15), "Misc",
            "txtSysWebServerPort"},
        Case {"image port 000", {P {"txtSysGetImagePort", "000"}}, Two(25, 15), "Misc",
            "txtSysGetImagePort"},
        Case {"brightness", {P {"txtImageBrightness", "1.5"}}, Two(26, 15), "Image",
            "txtImageBrightness"},
        Case {"contrast", {P {"txtImageContrast", "x"}}, Two(27, 15), "Image", "txtImageContrast"},
        Case {"hue", {P {"txtImageHue", " 1"}}, Two(28, 15), "Image", "txtImageHue"},
        Case {"time server", {P {"txtDateSyncServer", kWide}}, Two(29, 5), "DateTime",
            "txtDateSyncServer"},
        Case {"year", {P {"txtYear", "20x6"}}, Two(30, 15), "DateTime", "txtYear"},
        Case {"second", {P {"txtSecond", "-"}}, Two(35, 15), "DateTime", "txtSecond"},
        Case {"an emptied year", {P {"txtYear", ""}}, Two(30, 15), "DateTime", "txtYear"},
        Case {"year 0", {P {"txtYear", "0"}}, Two(30, 15), "DateTime", "txtYear"},
        Case {"month 13", {P {"txtMonth", "13"}}, Two(31, 15), "DateTime", "txtMonth"},
        Case {"month 0", {P {"txtMonth", "00"}}, Two(31, 15), "DateTime", "txtMonth"},
        Case {"31 November", {P {"txtMonth", "11"}, P {"txtDate", "31"}}, Two(32, 15), "DateTime",
            "txtDate"},
        Case {"29 February 2027", {P {"txtMonth", "2"}, P {"txtDate", "29"}, P {"txtYear", "2027"}},
            Two(32, 15), "DateTime", "txtDate"},
        Case {"29 February 2028", {P {"txtMonth", "2"}, P {"txtDate", "29"}, P {"txtYear", "2028"}},
            ""},
        Case {"day 0", {P {"txtDate", "0"}}, Two(32, 15), "DateTime", "txtDate"},
        Case {"hour 24", {P {"txtHour", "24"}}, Two(33, 15), "DateTime", "txtHour"},
        Case {"minute 60", {P {"txtMinute", "60"}}, Two(34, 15), "DateTime", "txtMinute"},
        Case {"second 60", {P {"txtSecond", "60"}}, Two(35, 15), "DateTime", "txtSecond"},
        Case {"the last second of a year",
            {P {"txtMonth", "12"}, P {"txtDate", "31"}, P {"txtHour", "23"}, P {"txtMinute", "59"},
                P {"txtSecond", "59"}},
            ""},
        Case {"midnight on the first",
            {P {"txtDate", "1"}, P {"txtHour", "0"}, P {"txtMinute", "0"}, P {"txtSecond", "0"}},
            ""},
        Case {"trigger 1 server", {P {"txtTrigger1SMTPServer", kWide}}, Two(36, 5), "Trigger1",
            "txtTrigger1SMTPServer"},
        Case {"trigger 1 output 2", {P {"txtTrigger1Output2Time", "x"}}, Two(42, 15), "Trigger1",
            "txtTrigger1Output2Time"},
        Case {"trigger 2 receiver", {P {"txtTrigger2ReceiverEMail", kWide}}, Two(45, 5), "Trigger2",
            "txtTrigger2ReceiverEMail"},
        Case {"trigger 2 output 2", {P {"txtTrigger2Output2Time", "x"}}, Two(49, 15), "Trigger2",
            "txtTrigger2Output2Time"},
        Case {"time limit 9", {P {"txtLimitTime", "9"}}, Two(67, 68), "Recording1", "txtLimitTime"},
        Case {"time limit 10", {P {"txtLimitTime", "10"}}, ""},
        Case {"time limit 30", {P {"txtLimitTime", "30"}}, ""},
        Case {"time limit 30.5", {P {"txtLimitTime", "30.5"}}, Two(67, 68), "Recording1",
            "txtLimitTime"},
        Case {"time limit empty", {P {"txtLimitTime", ""}}, Two(67, 68), "Recording1",
            "txtLimitTime"},
        Case {"time limit abc", {P {"txtLimitTime", "abc"}}, Two(67, 68), "Recording1",
            "txtLimitTime"},
        Case {"size 50", {P {"txtLimitFileSize", "50"}}, ""},
        Case {"size 51", {P {"txtLimitFileSize", "51"}}, Two(67, 69), "Recording1",
            "txtLimitFileSize"},
        Case {"two wrong fields: the first is reported",
            {P {"txtImageHue", "x"}, P {"txtSysName", ""}}, Two(4, 5), "General", "txtSysName"}),
    [](const ::testing::TestParamInfo<Case>& p) { return "case" + std::to_string(p.index); });

// A clock that is not going to be set is not checked: a server that reports
// a clock no calendar has does not stop the other settings.
TEST_F(ExchangeFixture, AClockLeftAsTheServerGaveItIsNotChecked)
{
    // All zeros, so year, month and day are each a value that the table above refuses when it is
    // typed.
    clock = {0, 0, 0, 0, 0, 0, 0};
    Load();
    ASSERT_EQ(dialog.Text("txtYear"), "0");
    // The same year 0 passes here because no clock field was edited.
    EXPECT_TRUE(exchange.ValidateSettings());
    EXPECT_TRUE(boxes.Shown().empty());

    // 30 is a valid minute, but editing one clock field brings the whole clock under the check.
    // The year comes first, so its 0 is reported rather than the field just typed.
    dialog.Type("txtMinute", "30");
    EXPECT_FALSE(exchange.ValidateSettings());
    // One box in total over both calls, as the first validation showed none.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, Two(30, 15));
    EXPECT_EQ(dialog.Focused(), "txtYear");
}

using AddressProbe = ExchangeFixture;

// A changed address where another device answers is refused; the camera's
// own server there (its MAC) is no conflict.
TEST_F(AddressProbe, AChangedAddressThatAnswersIsRefused)
{
    struct Case {
        const char* what;
        std::string address;
        // What the probe returns: -1, the Basic value for True, when something answers at the
        // address, and 0 when nothing does.
        std::int16_t probe;
        // 1 while the live picture is playing, otherwise 0. It also serves as the expected number
        // of Play calls, so a row can use only these two values.
        std::int16_t playState;
        bool passes;
        // The default differs from recordMac in the last number, 9 against 3, so a row that says
        // nothing about MACs has another device answering.
        std::string answererMac = "0.128.240.0.0.9";
        // The MAC stored for the camera. With all zeros the row is refused even though the
        // answerer reports the camera's usual MAC.
        std::string recordMac = "0.128.240.0.0.3";
    } cases[] = {
        {"unchanged: no probe", "127.0.0.1", -1, 0, true},
        {"free", "127.0.0.9", 0, 0, true},
        {"in use", "127.0.0.9", -1, 0, false},
        {"in use, other first characters", "10.0.0.5", -1, 0, false},
        {"free, the live picture starts again", "10.0.0.5", 0, 1, true},
        {"the camera itself answers there", "127.0.0.9", -1, 0, true, "0.128.240.0.0.3"},
        // A record that has not learnt its server's MAC cannot tell.
        {"in use, no MAC to tell by", "127.0.0.9", -1, 0, false, "0.128.240.0.0.3", "0.0.0.0.0.0"},
    };
    // All rows share one fixture, unlike the table above. Each pass therefore sets its answers
    // again, reloads, and counts boxes from a starting value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written before Load so that the settings are loaded with this row's MAC in the record.
        SetCamText(kRow, SysMACAddress, c.recordMac);
        // During Load the camera's own server answers with its own MAC, whatever the previous row
        // set.
        Live().Answer("ProbeServer", kcom::Variant(std::int16_t(-1)));
        Live().Answer("InfoMACAddress", kcom::Variant("0.128.240.0.0.3"));
        Load();
        // Drops the calls made by Load, so that the checks below see only those of
        // ValidateSettings.
        Live().ClearCalls();
        // From here on the answers are the row's own and describe whatever is found at the typed
        // address.
        Live().Answer("ProbeServer", kcom::Variant(c.probe));
        Live().Answer("InfoMACAddress", kcom::Variant(c.answererMac));
        Live().Answer("PlayState", kcom::Variant(c.playState));
        dialog.Type("txtSysIPAddress", c.address);
        // Boxes from earlier rows stay in the list, so a refusal is recognised by one more than
        // this.
        const std::size_t shown = boxes.Shown().size();

        EXPECT_EQ(exchange.ValidateSettings(), c.passes);

        // The loaded address typed again is no change, so the control must not be touched at all:
        // no probe, and no stop of the picture either.
        if (c.address == "127.0.0.1") {
            EXPECT_TRUE(Live().Calls().empty());
            continue;
        }
        // The control is pointed at the new address, probed once, and then set back to the
        // camera's own address with its port. This holds for refused and accepted addresses alike,
        // so a probe never leaves the control on the wrong server.
        const std::vector<std::string> probed {
            "ServerAddress=" + c.address, "ProbeServer", "ServerAddress=127.0.0.1:8080"};
        // Keeps only the address changes and probes, in their order. Searching backwards from
        // position 0 with rfind tests for the prefix without scanning the rest of the text.
        std::vector<std::string> calls;
        for (const auto& call : Live().Calls())
            if (call.rfind("ServerAddress", 0) == 0 || call == "ProbeServer")
                calls.push_back(call);
        EXPECT_EQ(calls, probed);
        // Stop is expected once even when nothing was playing; only the restart depends on the
        // play state.
        EXPECT_EQ(Live().Count("Stop"), 1);
        EXPECT_EQ(Live().Count("Play"), c.playState);
        if (!c.passes) {
            // An ASSERT, so that back() below reads this row's box and not one left by an earlier
            // row.
            ASSERT_EQ(boxes.Shown().size(), shown + 1);
            EXPECT_EQ(boxes.Shown().back().prompt, c.address + "\r\nstr_Msg3");
            EXPECT_EQ(boxes.Shown().back().Icon(), vbCritical);
            EXPECT_EQ(dialog.SelectedTab(), "IPAssignment");
            EXPECT_EQ(dialog.Focused(), "txtSysIPAddress");
        }
    }
}

}  // namespace
}  // namespace kestrum::camerasettings::testing
