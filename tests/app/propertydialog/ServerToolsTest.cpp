// The Tools tab's factory reset and firmware command over a recorded live
// control: what is asked, what is sent, where the live control is left and
// what the camera record holds afterwards.

#include "app/program/CamAccess.h"
#include "app/program/modGlobals.h"
#include "app/propertydialog/GifPorts.h"
#include "app/propertydialog/ServerTools.h"
#include "platform/network/NetworkSettings.h"
#include "platform/ui/MsgBox.h"
#include "tests/support/FakeGif89a.h"
#include "tests/support/FakeWindows.h"
#include "tests/support/ProgramFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::propertydialog;

namespace {

// Runs the factory reset and the firmware command of ServerTools against fakes and compares what
// they leave behind. The fake live control gives prepared answers and logs the calls it gets, the
// recorded window logs what it is asked to do, and the scripted message boxes answer the question
// and keep the prompts. The fixture ties these to camera 0 and its record. The two larger tests go
// through a table of cases on one fixture, so each case first clears the logs and sets its
// answers, then runs the command, then compares.
constexpr int kCtrl = 4;

// Each method just notes its call and returns at once, so a restart wait of 50 seconds takes no
// time here. Assigning a new RecordedWindow clears the logs while the tools go on using the same
// object.
class RecordedWindow final : public ToolsWindow {
public:
    std::vector<std::int32_t> waits;
    std::vector<DeviceInfo> shown;
    std::vector<std::pair<std::string, std::string>> uploads;
    std::vector<bool> hourglass;
    int reloads = 0;
    int ends = 0;
    void WaitForRestart(std::int32_t ms) override { waits.push_back(ms); }
    void ShowDeviceInfo(const DeviceInfo& info) override { shown.push_back(info); }
    void Upload(const std::string& server, const std::string& file) override
    {
        uploads.emplace_back(server, file);
    }
    void SetHourglass(bool on) override { hourglass.push_back(on); }
    void ReloadSettings() override { ++reloads; }
    void EndDialog() override { ++ends; }
};

// Stands in for the language texts: the key in brackets shows which message was chosen, whatever
// its wording. The first argument plays no part.
std::string Bracketed(const std::string&, const std::string& key)
{
    return "[" + key + "]";
}

class ServerToolsTest : public kestrum::testing::ProgramFixture {
protected:
    ServerToolsTest()
    {
        // Default network settings, so that a factory address set by another test cannot reach
        // these cases.
        knet::SetSettings({});
        NumOfCamera = 1;
        ActiveCamera = 0;
        // The tools and live() must mean the same control, or the answers below would be given to
        // one that nobody asks.
        state.LiveCtrlIndex = kCtrl;
        SetCamText(0, SysMACAddress, "0.128.240.0.0.1");
        SetCamText(0, LoginUser, "Admin");
        SetCamText(0, LoginPassword, "stored");
        // -1 is True in these answers and 0 is False. These make a server that responds well; a
        // case overrides what it needs.
        live().Answer("GetConfig", kcom::Variant(std::int16_t {-1}));
        live().Answer("InfoFWVersion", kcom::Variant("3.10"));
        live().Answer("InfoServerModel", kcom::Variant("KC-1"));
    }
    kestrum::testing::FakeGif89a& live() { return controls.Fake(kCtrl); }
    // The prompts in the order shown, so one comparison covers both which messages came and how
    // many.
    std::vector<std::string> Prompts() const
    {
        std::vector<std::string> out;
        for (const auto& b : boxes.Shown())
            out.push_back(b.prompt);
        return out;
    }

    // Members are built in the order written here. The control fakes come before the port that is
    // made from one of them, and the tools come last because they are given the state, the window
    // and the port.
    kestrum::testing::FakeCameraControls controls;
    kestrum::testing::FakeMainWindow mainWindow;
    kui::ScriptedMessageBoxes boxes;
    DialogState state;
    RecordedWindow window;
    GifLiveCamera port {cam(kCtrl)};
    ServerTools tools {state, window, Bracketed, port};
};

TEST_F(ServerToolsTest, FactoryResetAsksChecksTheFactoryAddressAndReattaches)
{
    // This message starts with the address that is taken, on a line of its own.
    const std::string conflict = "192.168.0.20\r\n[str_Msg3]";
    const std::string question = "[str_frmProperty_Msg51]";
    const std::string notBack = "[str_frmProperty_Msg78]";
    const struct {
        const char* what;
        const char* recorded;  // the record's address, as the dialog loaded it
        // Answers to successive probes of the factory address: the first before the question, the
        // second after the reset. {0, -1} means nobody was there beforehand and the server was
        // found there later.
        std::initializer_list<kcom::Variant> probes;
        // 0 means that no question is expected, because the check has already ended the command.
        int answer;
        std::int16_t resetAnswer;
        std::vector<std::string> prompts;
        // Whether the server accepted the reset, which is not the same as having been asked: in
        // the refused case the command is sent and this stays false.
        bool reset;
        const char* recordedAfter;
        bool attached;
        std::int16_t configAnswer = -1;  // GetConfig's when attached again
    } cases[] = {
        {"another server at the factory address", "192.168.0.5", {-1}, 0, -1, {conflict}, false,
            "192.168.0.5", false},
        {"another server at the factory address, the camera in another network", "10.1.1.1", {-1},
            0, -1, {conflict}, false, "10.1.1.1", false},
        {"the camera itself at the factory address", "192.168.0.20:8080", {-1}, vbNo, -1,
            {question}, false, "192.168.0.20:8080", false},
        {"reset and back at the factory address", "192.168.0.5", {0, -1}, vbYes, -1, {question},
            true, "192.168.0.20", true},
        {"reset from another network, back at the factory address", "10.1.1.1:8080", {0, -1}, vbYes,
            -1, {question}, true, "192.168.0.20", true},
        {"the server refuses", "192.168.0.5", {0}, vbYes, 0, {question, notBack}, false,
            "192.168.0.5", false},
        {"not back after the reset", "192.168.0.5", {0, 0}, vbYes, -1, {question, notBack}, true,
            "192.168.0.20", false},
        {"back without its configuration", "192.168.0.5", {0, -1}, vbYes, -1, {question, notBack},
            true, "192.168.0.20", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        live().ClearCalls();
        // Probe answers belong to their case; one left over would be taken for the first probe of
        // the next.
        live().Forget("ProbeServer");
        boxes.ClearShown();
        window = RecordedWindow();
        mainWindow.configDirty = false;
        state.ChangedGroups = 2;  // a name typed before the reset
        SetCamText(0, SysIPAddress, c.recorded);
        SetCamText(0, LoginUser, "Admin");
        state.FirstIPAddress = c.recorded;
        live().Answer("ProbeServer", c.probes);
        live().Answer("FactoryReset", kcom::Variant(c.resetAnswer));
        live().Answer("GetConfig", kcom::Variant(c.configAnswer));
        // Queued just when a question will come, or the unused answer would go to a later case.
        if (c.answer)
            boxes.SetNextAnswer(c.answer);

        tools.FactoryReset();

        EXPECT_EQ(Prompts(), c.prompts);
        // Yes sends the command once, even when the server then refuses it.
        EXPECT_EQ(live().Count("FactoryReset"), c.answer == vbYes ? 1 : 0);
        // The wait of 50000 ms follows an accepted reset; after a refusal there is no restart to
        // wait for.
        EXPECT_EQ(window.waits,
            c.reset ? std::vector<std::int32_t> {50000} : std::vector<std::int32_t> {});
        EXPECT_EQ(CamText(0, SysIPAddress), c.recordedAfter);
        // Never left at the factory address unless the server went there.
        EXPECT_EQ(live().Value("ServerAddress"), c.recordedAfter);
        // The device information appears once the server is attached, also in the last case, where
        // its configuration then cannot be read.
        EXPECT_EQ(window.shown.size(), c.attached ? 1u : 0u);
        EXPECT_EQ(live().Count("GetConfig"), c.attached ? 1 : 0);
        // The recorded login goes with an accepted reset, as the server no longer knows it.
        EXPECT_EQ(CamText(0, LoginUser), c.reset ? "" : "Admin");
        EXPECT_EQ(mainWindow.configDirty, c.reset);
        // A reset server holds none of what the tabs show: they are read
        // again from it, or the dialog ends when it cannot be read, its
        // edits forgotten either way.
        EXPECT_EQ(window.reloads, c.reset && c.attached && c.configAnswer == -1 ? 1 : 0);
        EXPECT_EQ(window.ends, c.reset && window.reloads == 0 ? 1 : 0);
        EXPECT_EQ(state.ChangedGroups, c.reset ? 0 : 2);
        // The factory address is probed before anything is sent, wherever the camera is.
        const auto& calls = live().Calls();
        // When no reset was sent this is the end of the log, so the count covers all calls;
        // otherwise it covers those before the reset and leaves out the later probe.
        const auto reset = std::find(calls.begin(), calls.end(), "FactoryReset");
        EXPECT_EQ(std::count(calls.begin(), reset, "ProbeServer"), 1);
    }
}

TEST_F(ServerToolsTest, ReattachedServerShowsWhatItReports)
{
    SetCamText(0, SysIPAddress, "192.168.0.5");
    state.FirstIPAddress = "192.168.0.5";
    live().Answer("ProbeServer", {0, -1});
    live().Answer("FactoryReset", kcom::Variant(std::int16_t {-1}));
    // Differs from the recorded address in its last number, so the checks below can tell which of
    // the two is used where.
    live().Answer("InfoMACAddress", kcom::Variant("0.128.240.0.0.9"));
    boxes.SetNextAnswer(vbYes);
    tools.FactoryReset();
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0].fwVersion, "3.10");
    EXPECT_EQ(window.shown[0].serverModel, "KC-1");
    EXPECT_EQ(window.shown[0].ipAddress, "192.168.0.20");
    // This is the recorded address written in hexadecimal: 0.128.240.0.0.1 gives 00 80 F0 00 00
    // 01. The live control gets the one the server reported, ending in 9.
    EXPECT_EQ(window.shown[0].macAddress, "00 80 F0 00 00 01");
    EXPECT_EQ(CamText(0, DevFWVersion), "3.10");
    EXPECT_EQ(live().Value("ServerMACAddress"), "0.128.240.0.0.9");
    // Both the live control and the record go on with empty credentials; the stored password is
    // gone too.
    EXPECT_EQ(live().Value("LoginUserName"), "");
    EXPECT_EQ(CamText(0, LoginPassword), "");
}

TEST_F(ServerToolsTest, FirmwareChecksTheFileAndTheServerBeforeUploading)
{
    QTemporaryDir dir;
    // Makes a small file under the given name and returns its path. The file is closed when the
    // helper returns, so the tools can open it.
    const auto file = [&](const char* name) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("KCAMFW 1.0\n");
        return path.toStdString();
    };
    const std::string wireless = file("qn7500w.bin");
    const std::string wired = file("QN7500.BIN");
    // A path in the same folder for which no file is made.
    const std::string missing = dir.filePath("none.bin").toStdString();
    // The file name matters in japanese alone, where it has to fit the kind of server. A wrong
    // name or a missing file ends the command before the live control is stopped; a server that
    // refuses the upload mode has been stopped by then and must be attached again.
    const struct {
        const char* what;
        const char* language;
        bool wirelessTab;
        std::string path;
        std::int16_t ready;
        std::vector<std::string> prompts;
        bool stopped, uploaded, attached;
        std::int16_t probeAnswer = -1, configAnswer = -1;  // when attached again
    } cases[] = {
        {"japanese, the wireless name in any case", "japanese", true, wireless, -1, {}, true, true,
            true},
        {"japanese, the wired name on a wireless server", "japanese", true, wired, -1,
            {"[str_frmProperty_Msg65]"}, false, false, false},
        {"japanese, the wireless name on a wired server", "japanese", false, wireless, -1,
            {"[str_frmProperty_Msg66]"}, false, false, false},
        {"any name in english", "english", false, wireless, -1, {}, true, true, true},
        {"a missing file", "english", false, missing, -1, {"[str_frmProperty_Msg53]"}, false, false,
            false},
        {"the server refuses the upload mode", "english", false, wired, 0,
            {"[str_frmProperty_Msg53]"}, true, false, true},
        {"no server answers after the upload", "english", false, wired, -1,
            {"[str_frmProperty_Msg78]"}, true, true, false, 0},
        {"back without its configuration", "english", false, wired, -1, {"[str_frmProperty_Msg78]"},
            true, true, true, -1, 0},
    };
    // The port shows where the address is used whole and where it is cut.
    SetCamText(0, SysIPAddress, "192.168.0.5:8080");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        live().ClearCalls();
        boxes.ClearShown();
        window = RecordedWindow();
        live().Answer("StartFirmwareUpdate", kcom::Variant(c.ready));
        live().Answer("ProbeServer", kcom::Variant(c.probeAnswer));
        live().Answer("GetConfig", kcom::Variant(c.configAnswer));

        tools.UpdateFirmware(c.path, c.wirelessTab, c.language);

        EXPECT_EQ(Prompts(), c.prompts);
        EXPECT_EQ(live().Count("Stop"), c.stopped ? 1 : 0);
        if (c.uploaded) {
            // The entries below are read by index, so the test stops here if there is no upload.
            ASSERT_EQ(window.uploads.size(), 1u);
            // The upload goes to the host alone, without the 8080 of the recorded address.
            EXPECT_EQ(window.uploads[0].first, "192.168.0.5");
            EXPECT_EQ(window.uploads[0].second, c.path);
            // The hourglass is set once and taken off once, also in the cases where the server
            // does not come back.
            EXPECT_EQ(window.hourglass, (std::vector<bool> {true, false}));
        } else {
            EXPECT_TRUE(window.uploads.empty());
        }
        // Attached again after the upload and after a refusal alike.
        EXPECT_EQ(live().Count("GetConfig"), c.attached ? 1 : 0);
        EXPECT_EQ(window.shown.size(), c.attached ? 1u : 0u);
        if (c.attached) {
            // Attaching uses the recorded address with its port again, not the host name cut for
            // the upload.
            EXPECT_EQ(live().Value("ServerAddress"), "192.168.0.5:8080");
        }
    }
}

}  // namespace
