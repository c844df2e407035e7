// Loading a server's configuration into the property dialog and writing it
// back, against a fake live control and a fake dialog.

#include "tests/app/camerasettings/ExchangeFixture.h"

#include "app/program/CamAccess.h"

#include <gtest/gtest.h>

namespace kestrum::camerasettings::testing {
namespace {

using Exchange = ExchangeFixture;

// Runs one complete load against the fixture's typical server and checks where the values land:
// text boxes, options, lists, the copies the dialog keeps for later comparison, the camera record
// and the preview. A new value read from the server needs a line here, since the later tests look
// at single values.
TEST_F(Exchange, LoadFillsEveryTab)
{
    SetCamText(kRow, SysIPAddress, "127.0.0.1:8080");
    Load();

    EXPECT_EQ(dialog.Text("txtSysName"), "Camera 1");
    EXPECT_EQ(dialog.Text("txtSysAdminPassword"), "secret");
    EXPECT_EQ(dialog.Text("txtSysAdminPasswordConfirm"), "secret");
    EXPECT_EQ(dialog.FirstUser, "Admin");
    EXPECT_EQ(dialog.FirstPwd, "secret");
    EXPECT_EQ(dialog.Text("txtSysIPAddress"), "127.0.0.1");
    EXPECT_EQ(dialog.FirstIPAddress, "127.0.0.1");
    // These copies keep the address, mask and gateway as loaded, apart from the text boxes, so a
    // later edit or cancelled change can be measured against them or undone.
    EXPECT_EQ(dialog.LastIPAddress, "127.0.0.1");
    EXPECT_EQ(dialog.LastSubnetMask, "255.0.0.0");
    EXPECT_EQ(dialog.LastDefaultGateway, "127.0.0.1");
    EXPECT_TRUE(dialog.Value("optManuallyAssign"));
    EXPECT_EQ(dialog.Text("txtWlanESSID"), "Any");
    EXPECT_EQ(dialog.Text("txtWlanChannel"), "6");
    EXPECT_TRUE(dialog.Value("optWEPKeyFormat_0"));
    // A text key may have 13 characters. The hexadecimal form of the same 13 bytes takes 26
    // digits, which is the limit that the HEX case further down expects.
    EXPECT_EQ(dialog.MaxLength("txtWlanWEPKey"), 13);
    EXPECT_EQ(dialog.Text("txtSysWebServerPort"), "8080");
    EXPECT_EQ(dialog.Text("txtImageBrightness"), "64");
    EXPECT_EQ(dialog.Position("sliImageHue"), 64);
    EXPECT_EQ(dialog.Items("cboImageResolution").size(), 3u);
    // The server's resolution value 2 selects the third of three entries here. Value and list
    // position do not always agree: with the two-entry list of family 001, the same 2 selects
    // index 1.
    EXPECT_EQ(dialog.ListIndex("cboImageResolution"), 2);
    EXPECT_EQ(dialog.ListIndex("cboImageCompression"), 2);
    EXPECT_EQ(dialog.Items("cboImageFrameRate"),
        (std::vector<std::string> {"Auto", "1", "5", "7", "15", "20"}));
    EXPECT_EQ(dialog.ListIndex("cboImageFrameRate"), 0);
    // The order is brightness, contrast, hue, resolution, compression, frame rate, light
    // frequency. The last four are the server's values, not list positions.
    EXPECT_EQ(dialog.LoadedImage, (std::array<std::int16_t, 7> {64, 64, 64, 2, 2, 0, 0}));
    EXPECT_TRUE(dialog.Value("optDateMode_1"));
    // Index 12 is offset zero; the entries are one hour apart, so index = 12 + hours.
    EXPECT_EQ(dialog.ListIndex("cboDateSyncTimeZone"), 12);
    EXPECT_EQ(dialog.Text("txtYear"), "2026");
    EXPECT_EQ(dialog.Text("txtHour"), "10");
    EXPECT_EQ(dialog.Text("txtSecond"), "5");
    EXPECT_EQ(dialog.Text("txtTrigger2SendingInterval"), "10");
    EXPECT_EQ(dialog.Text("txtTrigger2Output2Time"), "5");
    EXPECT_EQ(dialog.Text("txtLimitTime"), "20");
    EXPECT_EQ(dialog.Text("txtLimitFileSize"), "30");
    EXPECT_TRUE(dialog.Value("optByFileSize"));
    EXPECT_TRUE(dialog.Value("optNone"));
    EXPECT_TRUE(dialog.Value("optFullTime"));
    // Column 1 carries the mark of the working folder and column 2 the folder itself. The mark
    // comes from the language table, which in this fixture answers with the key behind "str_".
    EXPECT_EQ(dialog.PathText("Path1", 1), "str_ListViewPath_Working") << "in the table's language";
    EXPECT_EQ(dialog.PathText("Path3", 2), "/rec");
    EXPECT_TRUE(dialog.PathChecked("Path1"));
    EXPECT_FALSE(dialog.PathChecked("Path2"));
    EXPECT_EQ(dialog.ListIndex("cboKBytesPerSecond"), 0);
    EXPECT_EQ(dialog.Text("lblDevIPAddress"), "127.0.0.1:8080");
    // The control reports the MAC as decimal parts, 0.128.240.0.0.3, and the label shows them as
    // two-digit hexadecimal: 128 is 80 and 240 is F0.
    EXPECT_EQ(dialog.Text("lblDevMACAddress"), "00 80 F0 00 00 03");
    // Loading also writes to the camera record, not just to the dialog: the model the server
    // reports is kept there and then helps to choose the firmware filter.
    EXPECT_EQ(CamText(kRow, DevServerModel), "KC-100");
    EXPECT_EQ(dialog.sBINFile, "str_010_KC-100");
    EXPECT_EQ(dialog.Text("lblHue"), "str_lblHue");
    EXPECT_FALSE(dialog.Cancel);
    EXPECT_EQ(boxes.Shown().size(), 0u);
    // The preview logs in with the administrator account the server reports.
    EXPECT_EQ(preview.Value("LoginUserName"), "Admin");
    EXPECT_EQ(preview.Value("ServerAddress"), "127.0.0.1:8080");
}

// A value that could not be read must not look like a real one, or undoing the image changes would
// send the server a number it never had. The marker takes the place of just the missing values,
// and the others stay usable.
TEST_F(Exchange, ImageValuesNotReadAreMarkedSoThatCancelLeavesThem)
{
    server.keys.erase("ImageResolution");
    server.keys.erase("ImageFrameRate");
    Load();
    const std::int16_t k = kImageNotRead;
    // Positions 3 and 5 are the resolution and the frame rate, the two keys erased above.
    EXPECT_EQ(dialog.LoadedImage, (std::array<std::int16_t, 7> {64, 64, 64, k, 2, k, 0}));

    // A later loading (after Apply) keeps nothing from the one before.
    server = FakeServerConfig::Typical();
    Load();
    // Both markers are gone once the server gives the values again, so the array is built anew by
    // each loading rather than patched.
    EXPECT_EQ(dialog.LoadedImage, (std::array<std::int16_t, 7> {64, 64, 64, 2, 2, 0, 0}));
    server.keys.erase("ImageBrightness");
    server.keys.erase("ImageLightFreq");
    Load();
    // The reverse direction: brightness and light frequency were read as 64 and 0 by the loading
    // before, and those old numbers must not survive when the keys are now missing.
    EXPECT_EQ(dialog.LoadedImage, (std::array<std::int16_t, 7> {k, 64, 64, 2, 2, 0, k}));
}

// Each row: a server that holds the given values; what the dialog then shows;
// and that a write with the controls left alone gives the server back its
// own configuration, also for values the dialog cannot show.
struct LoadCase {
    const char* what;
    // Laid over the typical configuration, so a row names just the keys it is about and leaves the
    // others at their usual values.
    std::map<std::string, ConfigValue> keys;
    // The protocol text decides which controls and lists the dialog offers, so a row for another
    // server family has to set it along with its keys.
    std::string protocol = "KCP0101001";
    std::string language;
    // Runs between the loading and the write. It has to look then, because writing may itself
    // correct a text box.
    std::function<void(FakePropertyDialog&)> expect;
};

// GoogleTest builds a new fixture object for every row, so a row does not inherit edits to the
// fake server or dialog from the one before.
class LoadAndWriteBack : public ExchangeFixture, public ::testing::WithParamInterface<LoadCase> { };

TEST_P(LoadAndWriteBack, ShowsTheValueAndSendsItBackUnchanged)
{
    const LoadCase& c = GetParam();
    // The row's values, protocol and edition must be in place before the loading, which reads them
    // once to fill the controls and lists.
    for (const auto& [key, value] : c.keys)
        server.keys[key] = value;
    Live().Answer("InfoProtocol", kcom::Variant(c.protocol));
    LanguageConfig = c.language;
    // Copied after the row's values went in and before the loading, so the comparison below is
    // with what this server held, not with the typical configuration.
    const FakeServerConfig before = server;

    Load();
    c.expect(dialog);

    // Mode 1 is the full write, the harder test: it puts out the whole configuration, so a value
    // the dialog replaced on screen would overwrite the server's own if the write took the screen
    // at its word.
    exchange.SaveCameraSettings(1, 0);
    EXPECT_EQ(server.keys, before.keys);
    EXPECT_EQ(server.triggers, before.triggers);
    EXPECT_EQ(Live().CallsOf("SetConfig"), std::vector<std::string> {"SetConfig(1,0)"});
    // The clock fields are filled by the loading too, but an untouched clock must not be sent, or
    // the server would be set back to the moment of loading.
    EXPECT_EQ(preview.Count("SetDateTime"), 0);
}

// A negative time zone is sign and magnitude in 16 bits, not two's complement: bit 15 is the sign
// and the rest the minutes. For -5 hours this gives 0x8000 + 300 = 33068, which read as a signed
// 16-bit number is -32468.
const auto neg = [](int magnitude) { return std::int32_t(0x8000 | magnitude); };

// Many rows hold values that the controls show differently or cannot show: channel 20, hue 300,
// LED value 5, a 330-minute zone shown as the whole hour 5 at index 17, rate 9 with no list entry.
// They must survive an untouched write, although typing some of them would be corrected. Ports
// 40000 and 65535 guard against signed 16-bit reading, where 40000 becomes -25536. Tests are named
// by position because GoogleTest names cannot hold spaces or punctuation; a row inserted in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Codings, LoadAndWriteBack,
    ::testing::Values(LoadCase {"manual with DHCP", {{"SysIPAssignment", 1025}}, "KCP0101001", "",
                          [](FakePropertyDialog& d) {
                              // 1025 is 1 for manual plus 1024 for DHCP. The protocol choice is
                              // kept even while the address is assigned by hand.
                              EXPECT_TRUE(d.Value("optManuallyAssign"));
                              EXPECT_TRUE(d.Value("optDHCP"));
                          }},
        LoadCase {"automatic, RARP and DHCP: the later wins", {{"SysIPAssignment", 2 + 256 + 1024}},
            "KCP0101001", "",
            [](FakePropertyDialog& d) {
                // 2 + 256 + 1024 sets automatic, RARP and DHCP together, but the options allow one
                // protocol. DHCP is shown, and the write must still give back 1282 with the RARP
                // bit in it.
                EXPECT_TRUE(d.Value("optAutomaticAssign"));
                EXPECT_TRUE(d.Value("optDHCP"));
                EXPECT_FALSE(d.Value("optRARP"));
            }},
        LoadCase {"no address mode", {{"SysIPAssignment", 0}}, "KCP0101001", "",
            [](FakePropertyDialog& d) { EXPECT_TRUE(d.Value("optManuallyAssign")); }},
        LoadCase {"placeholders",
            {{"SysSubnetMask", std::string("0.0.0.0")},
                {"SysDefaultGateway", std::string("0.0.0.0")}, {"SysWebServerPort", 0},
                {"SysGetImagePort", 0}, {"WlanESSID", std::string()}},
            "KCP0101001", "",
            [](FakePropertyDialog& d) {
                // The zeros and the empty name are shown as usable defaults, yet the server must
                // get its zeros and empty name back. A default becomes a real setting when the
                // operator changes something, not by opening the dialog and pressing OK.
                EXPECT_EQ(d.Text("txtSysSubnetMask"), "255.255.255.0");
                EXPECT_EQ(d.Text("txtSysDefaultGateway"), "192.168.0.1");
                EXPECT_EQ(d.Text("txtSysWebServerPort"), "80");
                EXPECT_EQ(d.Text("txtSysGetImagePort"), "8481");
                EXPECT_EQ(d.Text("txtWlanESSID"), "Any");
            }},
        LoadCase {"hexadecimal WEP key on a wireless server",
            {{"DeviceType", 1 << 29}, {"WlanWEPFlag", 256},
                {"WlanWEPKeyHEX", std::string("0123456789abcdef0123456789")}, {"WlanMode", 2},
                {"WlanChannel", 11}},
            "KCP0101001", "",
            [](FakePropertyDialog& d) {
                // The flag value 256 selects the hexadecimal format, and with it the 26-digit
                // limit and the separate key WlanWEPKeyHEX. The key has exactly 26 digits, so a
                // limit left at 13 would cut it in half.
                EXPECT_TRUE(d.Value("optWEPKeyFormat_1"));
                EXPECT_EQ(d.MaxLength("txtWlanWEPKeyConfirm"), 26);
                EXPECT_EQ(d.Text("txtWlanWEPKey"), "0123456789abcdef0123456789");
                EXPECT_EQ(d.Text("txtWlanWEPKeyConfirm"), "0123456789abcdef0123456789");
                EXPECT_TRUE(d.Value("optConnectionMode_2"));
            }},
        LoadCase {"channel outside 1..14", {{"WlanChannel", 20}}, "KCP0101001", "",
            [](FakePropertyDialog& d) { EXPECT_EQ(d.Text("txtWlanChannel"), "20"); }},
        LoadCase {"second port flag 1 shows ticked", {{"SysPortFlag", 1}}, "KCP0111001", "",
            [](FakePropertyDialog& d) { EXPECT_TRUE(d.Value("chkSysPortFlag")); }},
        LoadCase {"ports above 32767", {{"SysWebServerPort", 40000}, {"SysGetImagePort", 65535}},
            "KCP0101001", "",
            [](FakePropertyDialog& d) { EXPECT_EQ(d.Text("txtSysWebServerPort"), "40000"); }},
        LoadCase {"LED value outside the choices", {{"SysLEDControl", 5}}, "KCP0101001", "",
            [](FakePropertyDialog& d) { EXPECT_TRUE(d.Value("optSysLEDControl_0")); }},
        LoadCase {"time zone +8", {{"DateSyncTimeZone", 480}}, "KCP0101001", "",
            [](FakePropertyDialog& d) { EXPECT_EQ(d.ListIndex("cboDateSyncTimeZone"), 20); }},
        LoadCase {"time zone -5", {{"DateSyncTimeZone", neg(300)}}, "KCP0101001", "",
            [](FakePropertyDialog& d) { EXPECT_EQ(d.ListIndex("cboDateSyncTimeZone"), 7); }},
        LoadCase {"half-hour time zone", {{"DateSyncTimeZone", 330}}, "KCP0101001", "",
            [](FakePropertyDialog& d) { EXPECT_EQ(d.ListIndex("cboDateSyncTimeZone"), 17); }},
        LoadCase {"frame rate not in the list", {{"ImageFrameRate", 9}}, "KCP0101001", "",
            [](FakePropertyDialog& d) { EXPECT_EQ(d.ListIndex("cboImageFrameRate"), -1); }},
        LoadCase {"frame rate 9 in the kovra edition", {{"ImageFrameRate", 9}}, "KCP0101001",
            "kovra", [](FakePropertyDialog& d) { EXPECT_EQ(d.ListIndex("cboImageFrameRate"), 6); }},
        LoadCase {"camera server of family 001", {{"ImageResolution", 2}, {"ImageCompression", 4}},
            "KCP0100101", "",
            [](FakePropertyDialog& d) {
                // This list lacks the first of the usual three sizes, so value 2 stands at index
                // 1. Writing has to map the index back, or the server would be given 1.
                EXPECT_EQ(d.Items("cboImageResolution"),
                    (std::vector<std::string> {"320 * 240", "640 * 480"}));
                EXPECT_EQ(d.ListIndex("cboImageResolution"), 1);
                EXPECT_EQ(d.ListIndex("cboImageCompression"), 4);
            }},
        LoadCase {"video server of family 001",
            {{"DeviceType", 1 << 28}, {"ImageResolution", 2}, {"ImageLightFreq", 3}}, "KCP1100101",
            "",
            [](FakePropertyDialog& d) {
                // A video server of the same family keeps value 2 at index 2. Its light frequency
                // value carries two choices at once: 3 means the second entry in both the source
                // and the standard list.
                EXPECT_EQ(d.ListIndex("cboImageResolution"), 2);
                EXPECT_EQ(d.ListIndex("cboVideoSource"), 1);
                EXPECT_EQ(d.ListIndex("cboVideoStandard"), 1);
            }},
        LoadCase {"brightness outside 1..128", {{"ImageBrightness", 0}, {"ImageHue", 300}},
            "KCP0101001", "",
            [](FakePropertyDialog& d) { EXPECT_EQ(d.Text("txtImageBrightness"), "0"); }},
        LoadCase {"a name longer than its box", {{"SysName", std::string(40, 'n')}}, "KCP0101001",
            "", [](FakePropertyDialog&) {}},
        LoadCase {"clear trigger bits leave the boxes", {{"SysName", std::string("x")}},
            "KCP0101001", "",
            [](FakePropertyDialog& d) { EXPECT_FALSE(d.Value("chkTrigger1SendEMail")); }}),
    [](const ::testing::TestParamInfo<LoadCase>& p) { return "case" + std::to_string(p.index); });

// The order matters where one key gives meaning to the next: TriggerIndex selects the trigger and
// TriggerOutputTimeIndex the output that the following values belong to. Moving a value ahead of
// its index would store it under the wrong trigger or output.
TEST_F(Exchange, FullAndGroupWritesPutEveryKeyInOrder)
{
    // Makes the two triggers differ, so that a write which mixed them up would show: the 3 must
    // come after TriggerIndex 1.
    server.triggers[1]["TriggerOption"] = 3;
    Load();
    // The full and the group write put the same keys; just the closing SetConfig differs, and its
    // mask tells the server which groups to take.
    for (const auto& [mode, groups, last] : std::vector<std::tuple<int, int, std::string>> {
             {1, 0, "SetConfig(1,0)"}, {2, 4, "SetConfig(2,4)"}}) {
        // Drops the calls of the loading, and in the second round those of the full write, so each
        // list starts with this write's first key.
        Live().ClearCalls();
        EXPECT_EQ(exchange.SaveCameraSettings(mode, groups), SendResult::Sent);
        std::vector<std::string> calls;
        // The prefix SetConfig also takes in SetConfigValue. The login calls are kept because
        // their place is part of the rule: they follow the send, which still has to go out under
        // the account the server knows.
        for (const std::string& call : Live().Calls())
            if (call.rfind("SetConfig", 0) == 0 || call.rfind("Login", 0) == 0)
                calls.push_back(call);
        // The network name shows as "Any" in the dialog but goes out empty.
        const std::vector<std::string> expected {
            "SetConfigValue(SysName,Camera 1)",
            "SetConfigValue(SysLocation,Room 1)",
            "SetConfigValue(SysAdminID,Admin)",
            "SetConfigValue(SysAdminPassword,secret)",
            "SetConfigValue(SysIPAssignment,1)",
            "SetConfigValue(SysIPAddress,127.0.0.1)",
            "SetConfigValue(SysSubnetMask,255.0.0.0)",
            "SetConfigValue(SysDefaultGateway,127.0.0.1)",
            "SetConfigValue(SysPPPoEServiceName,)",
            "SetConfigValue(SysPPPoEUserID,)",
            "SetConfigValue(SysPPPoEPassword,)",
            "SetConfigValue(SysDNS1IPAddress,127.0.0.53)",
            "SetConfigValue(SysDNS2IPAddress,)",
            "SetConfigValue(WlanMode,0)",
            "SetConfigValue(WlanESSID,)",
            "SetConfigValue(WlanChannel,6)",
            "SetConfigValue(WlanWEPKey,)",
            "SetConfigValue(SysLEDControl,0)",
            "SetConfigValue(SysActiveXLocation,)",
            "SetConfigValue(SysPortFlag,0)",
            "SetConfigValue(SysWebServerPort,8080)",
            "SetConfigValue(SysGetImagePort,8481)",
            "SetConfigValue(ImageBrightness,64)",
            "SetConfigValue(ImageContrast,64)",
            "SetConfigValue(ImageHue,64)",
            "SetConfigValue(ImageResolution,2)",
            "SetConfigValue(ImageCompression,2)",
            "SetConfigValue(ImageFrameRate,0)",
            "SetConfigValue(ImageLightFreq,0)",
            "SetConfigValue(DateMode,1)",
            "SetConfigValue(DateSyncServer,)",
            "SetConfigValue(DateSyncProtocol,0)",
            "SetConfigValue(DateSyncTimeZone,0)",
            "SetConfigValue(TriggerIndex,0)",
            "SetConfigValue(TriggerOption,0)",
            "SetConfigValue(TriggerSMTPAddress,)",
            "SetConfigValue(TriggerMailSender,)",
            "SetConfigValue(TriggerMailReceiver,)",
            "SetConfigValue(TriggerSendingInterval,10)",
            "SetConfigValue(TriggerSendingTimes,1)",
            "SetConfigValue(TriggerOutputOption,0)",
            "SetConfigValue(TriggerOutputTimeIndex,0)",
            "SetConfigValue(TriggerOutputTime,5)",
            "SetConfigValue(TriggerOutputTimeIndex,1)",
            "SetConfigValue(TriggerOutputTime,5)",
            "SetConfigValue(TriggerIndex,1)",
            "SetConfigValue(TriggerOption,3)",
            "SetConfigValue(TriggerSMTPAddress,)",
            "SetConfigValue(TriggerMailSender,)",
            "SetConfigValue(TriggerMailReceiver,)",
            "SetConfigValue(TriggerSendingInterval,10)",
            "SetConfigValue(TriggerSendingTimes,1)",
            "SetConfigValue(TriggerOutputOption,0)",
            "SetConfigValue(TriggerOutputTimeIndex,0)",
            "SetConfigValue(TriggerOutputTime,5)",
            "SetConfigValue(TriggerOutputTimeIndex,1)",
            "SetConfigValue(TriggerOutputTime,5)",
            last,
            "LoginUserName=Admin",
            "LoginPlainPassword=secret",
        };
        EXPECT_EQ(calls, expected);
    }
}

// Each row: what the operator did to a loaded dialog, and what goes out.
struct EditCase {
    const char* what;
    std::function<void(FakePropertyDialog&)> edit;
    // The configuration key whose written value is checked.
    std::string key;
    // The text of the value as sent, or "(not written)" when the key must be left out so that the
    // server keeps what it has.
    std::string sent;
    // Named when the write must also correct, or deliberately leave, the text box itself. An empty
    // name skips that check.
    std::string field = {};
    std::string fieldAfter = {};
};

class WriteEdited : public ExchangeFixture, public ::testing::WithParamInterface<EditCase> { };

TEST_P(WriteEdited, SendsWhatTheControlsNowShow)
{
    const EditCase& c = GetParam();
    // The light frequency holds the video source and standard on such a server, which the
    // composite PAL row relies on. The other rows run against it as well.
    server.keys["DeviceType"] = 1 << 28;  // a video server
    Load();
    c.edit(dialog);
    // Mode 2 is the group write. The keys are put before the send whatever the group mask is, so a
    // mask of 1 does for rows about any tab.
    exchange.SaveCameraSettings(2, 1);
    EXPECT_EQ(WrittenValue(c.key), c.sent) << c.what;
    if (!c.field.empty()) {
        EXPECT_EQ(dialog.Text(c.field), c.fieldAfter) << c.what;
    }
}

// Numbers outside a range are pulled to its nearest end and the box corrected: brightness 200
// gives 128 and 0 gives 1, while an empty contrast gives 64. A port beyond 65535 or a list without
// a selection has no sensible substitute and is not written. Time zones use the loading rule
// backwards: index 7 is (7 - 12) * 60 = -300, sent as sign and magnitude; index 25 is 13 * 60 =
// 780. An empty address sends the factory address but leaves its box empty.
INSTANTIATE_TEST_SUITE_P(Codings, WriteEdited,
    ::testing::Values(EditCase {"brightness above the range",
                          [](FakePropertyDialog& d) { d.Type("txtImageBrightness", "200"); },
                          "ImageBrightness", "128", "txtImageBrightness", "128"},
        EditCase {"brightness 0", [](FakePropertyDialog& d) { d.Type("txtImageBrightness", "0"); },
            "ImageBrightness", "1", "txtImageBrightness", "1"},
        EditCase {"empty contrast", [](FakePropertyDialog& d) { d.Type("txtImageContrast", ""); },
            "ImageContrast", "64", "txtImageContrast", "64"},
        EditCase {"empty web port",
            [](FakePropertyDialog& d) { d.Type("txtSysWebServerPort", ""); }, "SysWebServerPort",
            "80", "txtSysWebServerPort", "80"},
        EditCase {"port 40000",
            [](FakePropertyDialog& d) { d.Type("txtSysWebServerPort", "40000"); },
            "SysWebServerPort", "40000"},
        EditCase {"port beyond 65535",
            [](FakePropertyDialog& d) { d.Type("txtSysGetImagePort", "70000"); }, "SysGetImagePort",
            "(not written)"},
        EditCase {"network name Any", [](FakePropertyDialog& d) { d.Type("txtWlanESSID", "Any"); },
            "WlanESSID", ""},
        EditCase {"network name ANY", [](FakePropertyDialog& d) { d.Type("txtWlanESSID", "ANY"); },
            "WlanESSID", "ANY"},
        EditCase {"channel 20", [](FakePropertyDialog& d) { d.Type("txtWlanChannel", "20"); },
            "WlanChannel", "14", "txtWlanChannel", "14"},
        EditCase {"time zone -5",
            [](FakePropertyDialog& d) { d.SetListIndex("cboDateSyncTimeZone", 7); },
            "DateSyncTimeZone", std::to_string(std::int16_t(0x8000 | 300))},
        EditCase {"time zone +13",
            [](FakePropertyDialog& d) { d.SetListIndex("cboDateSyncTimeZone", 25); },
            "DateSyncTimeZone", "780"},
        EditCase {"no time zone selected",
            [](FakePropertyDialog& d) { d.SetListIndex("cboDateSyncTimeZone", -1); },
            "DateSyncTimeZone", "(not written)"},
        EditCase {"no frame rate selected",
            [](FakePropertyDialog& d) { d.SetListIndex("cboImageFrameRate", -1); },
            "ImageFrameRate", "(not written)"},
        EditCase {"frame rate 5",
            [](FakePropertyDialog& d) { d.SetListIndex("cboImageFrameRate", 2); }, "ImageFrameRate",
            "5"},
        EditCase {"manual with DHCP still selected",
            [](FakePropertyDialog& d) { d.SetValue("optDHCP", true); }, "SysIPAssignment", "1025"},
        EditCase {"automatic with PPPoE",
            [](FakePropertyDialog& d) {
                // 2 for automatic plus 2048 for PPPoE gives 2050.
                d.SetValue("optAutomaticAssign", true);
                d.SetValue("optPPPoE", true);
            },
            "SysIPAssignment", "2050"},
        EditCase {"second port ticked",
            [](FakePropertyDialog& d) { d.SetValue("chkSysPortFlag", true); }, "SysPortFlag", "3"},
        EditCase {"no LED choice",
            [](FakePropertyDialog& d) { d.SetValue("optSysLEDControl_0", false); }, "SysLEDControl",
            "(not written)"},
        EditCase {"HEX key",
            [](FakePropertyDialog& d) {
                // The selected format decides which key is written, so the same digits under the
                // other option would go out as a text key.
                d.SetValue("optWEPKeyFormat_1", true);
                d.Type("txtWlanWEPKey", "0123456789");
            },
            "WlanWEPKeyHEX", "0123456789"},
        EditCase {"composite PAL",
            [](FakePropertyDialog& d) {
                // Both lists at their second entry make up the 3 that the video server case above
                // loads into the same two positions.
                d.SetListIndex("cboVideoSource", 1);
                d.SetListIndex("cboVideoStandard", 1);
            },
            "ImageLightFreq", "3"},
        EditCase {"empty address", [](FakePropertyDialog& d) { d.Type("txtSysIPAddress", ""); },
            "SysIPAddress", "192.168.0.20", "txtSysIPAddress", ""}),
    [](const ::testing::TestParamInfo<EditCase>& p) { return "case" + std::to_string(p.index); });

// Unlike an empty contrast, which falls back to a default of 64, an emptied output time is a value
// of its own and goes out as 0.
TEST_F(Exchange, AnEmptiedOutputTimeSendsZero)
{
    Load();
    dialog.Type("txtTrigger2Output1Time", "");
    exchange.SaveCameraSettings(2, 4);
    const auto written = Written();
    // Trigger 2, output 1: the second-last TriggerOutputTime.
    std::vector<std::string> times;
    // WrittenValue looks up a key by name, but this key is written four times, so the times are
    // collected in order: trigger 1 outputs 1 and 2, then trigger 2 outputs 1 and 2. The index
    // keys begin with TriggerOutputTimeIndex and do not match because of the equals sign.
    for (const auto& w : written)
        if (w.rfind("TriggerOutputTime=", 0) == 0)
            times.push_back(w);
    EXPECT_EQ(times,
        (std::vector<std::string> {"TriggerOutputTime=5", "TriggerOutputTime=5",
            "TriggerOutputTime=0", "TriggerOutputTime=5"}));
}

// Guards the preview's SetDateTime call, which is separate from the settings. Sending an untouched
// clock would put the server back by the time the dialog was open.
TEST_F(Exchange, TheClockIsSetOnlyWhenItsFieldsOrItsModeChanged)
{
    struct Case {
        const char* what;
        std::function<void(FakePropertyDialog&)> edit;
        int sets;
    } cases[] = {
        {"nothing", [](FakePropertyDialog&) {}, 0},
        {"the name", [](FakePropertyDialog& d) { d.Type("txtSysName", "Other"); }, 0},
        {"the minute", [](FakePropertyDialog& d) { d.Type("txtMinute", "30"); }, 1},
        {"the mode", [](FakePropertyDialog& d) { d.SetValue("optDateMode_0", true); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Load();
        // Loading uses the preview too, and the counts must start from zero for each row.
        preview.ClearCalls();
        c.edit(dialog);
        exchange.SaveCameraSettings(2, 2);
        EXPECT_EQ(preview.Count("SetDateTime"), c.sets);
    }
    // The fields go out with the weekday the server reported.
    EXPECT_EQ(preview.CallsOf("SetDateTime"),
        std::vector<std::string> {"SetDateTime(5,4,10,17,12,4,2026)"});
}

// The record follows the server to the address and the web port of a write
// the server took, and keeps a port of its own: the server's web port is
// 8080.
TEST_F(Exchange, TheRecordFollowsAnAddressThatWasSent)
{
    // A record's port is compared with the web port the server had at loading. If they agree, as
    // 8080 does here, a new web port moves the record too. If they differ, as with 9000, or if the
    // record has no port, the record reaches the server some other way and its port is left alone.
    struct Case {
        const char* what;
        std::string typed;
        // -1 means the server took the settings and 0 that it refused them. After a refusal the
        // server is still at its old address, so the record must not move.
        std::int16_t answer;  // SetConfig's
        std::string record;
        std::string webPort = "8080";
        std::string before = "127.0.0.1:8080";
        // 1 is a full write and 2 a group write. The row with mode 2 and no group expects the new
        // web port not to reach the record.
        std::int32_t mode = 1;
    } cases[] = {
        {"unchanged keeps the record's port", "127.0.0.1", -1, "127.0.0.1:8080"},
        {"a new address", "10.0.0.7", -1, "10.0.0.7:8080"},
        {"another first three characters", "19.1.1.1", -1, "19.1.1.1:8080"},
        {"empty sends the factory address", "", -1, "192.168.0.20:8080"},
        {"refused", "10.0.0.7", 0, "127.0.0.1:8080"},
        {"a new web port", "127.0.0.1", -1, "127.0.0.1:8090", "8090"},
        {"a new address and web port", "10.0.0.7", -1, "10.0.0.7:8090", "8090"},
        {"a new web port refused", "127.0.0.1", 0, "127.0.0.1:8080", "8090"},
        {"a new web port in a group write", "127.0.0.1", -1, "127.0.0.1:8080", "8090",
            "127.0.0.1:8080", 2},
        {"a record on a port of its own", "127.0.0.1", -1, "127.0.0.1:9000", "8090",
            "127.0.0.1:9000"},
        {"a bare record on the default port", "10.0.0.7", -1, "10.0.0.7", "8090", "127.0.0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetCamText(kRow, SysIPAddress, c.before);
        server.keys["SysWebServerPort"] = 8080;  // as before the case before
        // Set for every row, because a refusal from an earlier row would otherwise still be in
        // force.
        Live().Answer("SetConfig", kcom::Variant(c.answer));
        Load();
        // Typed into the loaded dialog, so the write can tell the old address and port from the
        // new ones.
        dialog.Type("txtSysIPAddress", c.typed);
        dialog.Type("txtSysWebServerPort", c.webPort);
        Live().ClearCalls();
        const SendResult result = exchange.SaveCameraSettings(c.mode, 0);
        EXPECT_EQ(result, c.answer == -1 ? SendResult::Sent : SendResult::Refused);
        EXPECT_EQ(CamText(kRow, SysIPAddress), c.record);
        // A refused write leaves the control on the account the server has.
        EXPECT_EQ(Live().Count("LoginPlainPassword"), c.answer == -1 ? 1 : 0);
    }
}

// A first probe that fails leads to a Retry/Cancel box. Retry has to set the address and probe
// again, but the control was already stopped and must not be stopped a second time.
TEST_F(Exchange, AServerThatAnswersOnlyOnRetryIsConnectedWithoutAnotherStop)
{
    // The answers are used in turn: the first probe finds nothing, the second finds the server.
    Live().Answer("ProbeServer", {kcom::Variant(std::int16_t(0)), kcom::Variant(std::int16_t(-1))});
    boxes.SetNextAnswer(vbRetry);
    Load();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].title, "Kestrum");
    EXPECT_EQ(boxes.Shown()[0].ButtonSet(), vbRetryCancel);
    EXPECT_EQ(boxes.Shown()[0].Icon(), vbExclamation);
    EXPECT_EQ(Live().Count("Stop"), 1);
    // Twice for the address and the status, once per attempt, against the single Stop.
    EXPECT_EQ(Live().Count("ServerAddress"), 2);
    EXPECT_EQ(Live().Count("ConnectStatus"), 2);
    EXPECT_EQ(dialog.Text("txtSysName"), "Camera 1");
}

// Here the server is reached but does not give its configuration. Cancel must leave no half-filled
// dialog that could be written back: it is hidden and marked cancelled, the record is disabled,
// and no setting is read.
TEST_F(Exchange, CancelInTheConfigurationBoxEndsTheDialog)
{
    Live().Answer("GetConfig", kcom::Variant(std::int16_t(0)));
    boxes.SetNextAnswer(vbCancel);
    Load();
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(dialog.Cancel);
    // Still set, so the next opening counts as a first one and loads from the start.
    EXPECT_TRUE(dialog.FirstActivation);
    EXPECT_TRUE(dialog.Hidden());
    EXPECT_EQ(CamLong(kRow, CtrlEnable), 0);
    EXPECT_EQ(dialog.Text("txtSysName"), "");
    EXPECT_EQ(Live().Count("GetConfigString"), 0);
}

// The probe succeeds here; it is the record's own state, 2 in CtrlEnable, that leads to the second
// Stop and to the 0.
TEST_F(Exchange, AnUnreachableRecordIsDisabledAndStoppedOnceMore)
{
    SetCamInt16(kRow, CtrlEnable, 2);
    Load();
    EXPECT_EQ(CamLong(kRow, CtrlEnable), 0);
    EXPECT_EQ(Live().Count("Stop"), 2);
}

// The table has 101 rows while the server may report more accounts. Both the row count and the
// GetUser calls must stop at the table's end, as a loop over all 150 would write past it.
TEST_F(Exchange, AccountsFillTheTableWithinItsRows)
{
    // Lets the calls succeed, so that the number of accounts alone decides where reading ends.
    Live().Answer("GetUser", kcom::Variant(std::int16_t(-1)));
    for (const auto& [count, rows, calls] :
        std::vector<std::tuple<int, int, int>> {{3, 3, 3}, {150, 101, 101}}) {
        Live().ClearCalls();
        Live().Answer("UserCount", kcom::Variant(std::int16_t(count)));
        // Row 5 lies beyond three accounts, so the loading has to clear the leftover itself.
        // Otherwise an account from an earlier server would stay in the table.
        dialog.UserTable[5].name = "stale";
        Load();
        EXPECT_EQ(dialog.NumOfUser, rows);
        EXPECT_EQ(Live().Count("GetUser"), calls);
        EXPECT_EQ(dialog.UserTable[5].name, "");
    }
}

// Recording needs its working folder enabled, so a mask that lacks it is repaired during loading
// in both the record and the dialog.
TEST_F(Exchange, TheWorkingFolderIsAddedToTheEnabledOnes)
{
    // Folder 3 has bit 2 to the power 2 = 4. With folder 1 already enabled the mask becomes 1 + 4
    // = 5.
    SetCamInt16(kRow, DriverIndex, 3);
    SetCamInt16(kRow, PathOptions, 1);
    Load();
    EXPECT_EQ(CamLong(kRow, PathOptions), 5);
    EXPECT_EQ(dialog.iPathSele, 5);
    EXPECT_EQ(dialog.iWorkingPath, 3);
    EXPECT_TRUE(dialog.PathChecked("Path1"));
    EXPECT_TRUE(dialog.PathChecked("Path3"));
    // The mark follows the working folder to row 3 and leaves row 1, although both are ticked.
    EXPECT_EQ(dialog.PathText("Path3", 1), "str_ListViewPath_Working");
    EXPECT_EQ(dialog.PathText("Path1", 1), "");
    // The repair changed the record, so the profile has to be marked for saving or the change
    // would be lost.
    EXPECT_TRUE(mainWindow.configDirty);
}

// The working folder's bit is 2 to the power (DriverIndex - 1): a power below
// 1 rounds to 0, and a folder beyond the four adds nothing either, so the
// mask keeps to its four folders whatever the record holds.
TEST_F(Exchange, AWorkingFolderOutsideTheFourLeavesTheMaskInRange)
{
    // Folder 4 adds 8, so 1 becomes 9. Folder 0 gives 2 to the power -1 = 0.5, which rounds to 0,
    // and folder 5 gives 16, outside the mask. Indexes 33 and 32767 check that a huge power
    // neither overflows nor spills into the four bits.
    struct Case {
        std::int16_t driverIndex, pathOptions;
        std::int32_t repaired;
        // Not the same as "the mask changed": where the working folder has no bit of its own the
        // flag is expected even though the mask keeps its value. Just the row whose folder is
        // already enabled stays clean.
        bool dirty;
    } cases[] = {
        {1, 1, 1, false},
        {4, 1, 9, true},
        {0, 1, 1, true},
        {-1, 6, 6, true},
        {-32768, 6, 6, true},
        {5, 1, 1, true},
        {33, 2, 2, true},
        {32767, 15, 15, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driverIndex);
        SetCamInt16(kRow, DriverIndex, c.driverIndex);
        SetCamInt16(kRow, PathOptions, c.pathOptions);
        // Reset for each row, since the flag set by an earlier row would hide a missing one and
        // spoil the clean case.
        mainWindow.configDirty = false;
        Load();
        EXPECT_EQ(CamLong(kRow, PathOptions), c.repaired);
        EXPECT_EQ(dialog.iPathSele, c.repaired);
        EXPECT_EQ(mainWindow.configDirty, c.dirty);
        // Bit k - 1 belongs to folder k, so the mask 9 must tick folders 1 and 4 and leave 2 and 3
        // clear.
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(
                dialog.PathChecked("Path" + std::to_string(k)), ((c.repaired >> (k - 1)) & 1) != 0);
    }
}

// The list of rates belongs to the edition: it is there also when the server
// does not give its rate, so that the operator can choose one.
TEST_F(Exchange, TheFrameRateListIsFilledAlsoWithoutTheServersRate)
{
    // Stays erased for both editions, so neither loading has a rate to select.
    server.keys.erase("ImageFrameRate");
    const struct {
        const char* edition;
        std::vector<std::string> rates;
    } cases[] = {
        {"english", {"Auto", "1", "5", "7", "15", "20"}},
        {"kovra", {"Auto", "1", "2", "3", "5", "7", "9", "15", "20"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edition);
        // Must be set before the loading, which chooses the list by it. The kovra edition adds the
        // rates 2, 3 and 9.
        LanguageConfig = c.edition;
        Load();
        EXPECT_EQ(dialog.Items("cboImageFrameRate"), c.rates);
        // No selection, rather than the first entry: index 0 is "Auto", a real rate that the next
        // write would send.
        EXPECT_EQ(dialog.ListIndex("cboImageFrameRate"), -1);
        // Nothing chosen: the server keeps the rate it has.
        Live().ClearCalls();
        exchange.SaveCameraSettings(1, 0);
        EXPECT_EQ(WrittenValue("ImageFrameRate"), "(not written)");
    }
}

// The firmware filter is looked up in three steps: the text for the server's model, then a general
// one in the dialog's section, then a built-in English one. Each stage takes one more source away.
TEST_F(Exchange, FirmwareFilterWithoutATextForTheServerComesFromTheDialogsSection)
{
    // The names given are those the table does not have. Without the two firmware sections there
    // is no text for the model, which otherwise gives str_010_KC-100.
    LanguageTable = std::make_shared<KeyEchoTable>(
        std::vector<std::string> {"Camera_FW_Path", "Video_FW_Path"});
    Load();
    EXPECT_EQ(dialog.sBINFile, "str_FirmwareFilter") << "in the table's language";

    // Without the dialog's section as well, the built-in texts have to serve, so that a language
    // table with gaps still leaves a working filter for the file dialog.
    LanguageTable = std::make_shared<KeyEchoTable>(
        std::vector<std::string> {"Camera_FW_Path", "Video_FW_Path", "frmProperty"});
    Load();
    EXPECT_EQ(dialog.sBINFile, "Firmware (*.bin)|*.bin|Firmware (*.*)|*.*");
    // The same fallback holds for the working folder's mark, which otherwise reads
    // str_ListViewPath_Working.
    EXPECT_EQ(dialog.PathText("Path1", 1), "Working");
}

}  // namespace
}  // namespace kestrum::camerasettings::testing
