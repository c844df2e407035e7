/*
 * Checks what happens before the camera view can be used: the version test of the camera control,
 * the first connection of the cameras and the choice of toolbar layout. Sixteen fake controls are
 * each tied to a fake server, whose fields a test sets before it calls the startup function and
 * reads afterwards. Connecting runs in a fixed order: the control's status is preset, address,
 * proxy and login are filled in, and then the camera's state decides whether it plays. The toolbar
 * test needs neither controls nor program state and stands apart.
 */
#include "app/cameraview/CameraViewStartup.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "platform/runtime/Clock.h"
#include "platform/ui/MsgBox.h"
#include "tests/support/FakeCameraServer.h"
#include "tests/support/ProgramFixture.h"

using namespace kestrum;
using namespace kestrum::cameraview;
using namespace kestrum::testing;

namespace {

class CameraViewStartupTest : public ProgramFixture {
protected:
    FakeCameraControls cams;
    std::array<FakeServer, 16> servers;
    kui::ScriptedMessageBoxes boxes;
    // The time a connected row must record in LastSendsec, written there as "2026/12/17 4:30:00".
    rt::FakeClock clock {DateFromParts(2026, 12, 17, 4, 30, 0).serial};
    rt::ScopedClock scopedClock {clock};

    CameraViewStartupTest()
    {
        ProxyHost = "proxy.local";
        ProxyPort = 3128;
        // Server k answers for control k for the whole test. Later code must change a server in
        // place, because the control stays tied to that array element.
        for (int k = 0; k < 16; ++k)
            ActAsServer(cams.Fake(k), servers[static_cast<std::size_t>(k)]);
    }
};

TEST_F(CameraViewStartupTest, OnlyAFourthMajorVersionPasses)
{
    // The version is judged by the text before the first dot, which must be exactly 4. So "4"
    // passes without a dot, while "14.0" and " 4.1" fail, although a numeric reading would skip
    // the space of the latter.
    const std::pair<const char*, bool> cases[] = {{"4.10", true}, {"4", true}, {"3.99", false},
        {"", false}, {"14.0", false}, {" 4.1", false}};
    for (const auto& [version, passes] : cases) {
        SCOPED_TRACE(version);
        servers[1].version = version;
        servers[0].version = "4.0";  // only the second control is asked
        // The boxes of all cases pile up in one list, so each case compares with the count at its
        // start.
        const std::size_t before = boxes.Shown().size();
        EXPECT_EQ(CheckControlVersion(), passes);
        if (passes) {
            EXPECT_EQ(boxes.Shown().size(), before);
        } else {
            ASSERT_EQ(boxes.Shown().size(), before + 1);
            const kui::MessageBoxRequest& box = boxes.Shown().back();
            EXPECT_EQ(box.prompt, "The ormcam.ocx is old , Plase upgrade to the ver. 4.xx ");
            EXPECT_EQ(box.title, "KESTRUM");
            EXPECT_EQ(box.buttons, vbQuestion | vbOKOnly);
        }
    }
    EXPECT_EQ(cams.Fake(0).Count("ControlVersion"), 0);
}

TEST_F(CameraViewStartupTest, ConnectsEveryCameraAndPlaysTheEnabledOnes)
{
    // After setup, a status of 0 lets an enabled camera play at once. A status of 99 means not
    // ready, and CheckConnection then decides: -1 plays, 0 does not. Cameras that are disabled or
    // broken are set up all the same but neither checked nor played.
    struct Case {
        const char* name;
        int ctrlEnable;
        std::int32_t statusAfterConnect;  // what the control reports once set up
        std::int16_t checkConnection;
        bool plays;
        bool checks;
    } cases[] = {
        {"enabled_ready", 1, 0, 0, true, false},
        {"enabled_not_ready_connects", 1, 99, -1, true, true},
        {"enabled_not_ready_fails", 1, 99, 0, false, true},
        {"disabled", 0, 0, -1, false, false},
        {"broken", 2, 0, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProgramState();
        // The proxy has to be set again, because resetting the program state for each case
        // discards what the constructor put there.
        ProxyHost = "proxy.local";
        ProxyPort = 3128;
        cams.ClearLog();
        FakeGif89a& cam = cams.Fake(4);
        cam.ClearCalls();
        FakeServer& server = servers[4];
        server = FakeServer {};
        server.reportsStatus = c.statusAfterConnect;
        server.checkConnection = c.checkConnection;
        // The camera uses control 4 but is the first row, so its texts are read from row 0. Mixing
        // up the two would show.
        AddCamera(4, "127.0.0.1:18080", c.ctrlEnable);
        SetCamText(0, SysMACAddress, "0.1.2.3.4.5");
        ConnectCameras();

        EXPECT_EQ(server.playState == 1, c.plays);
        EXPECT_EQ(cam.Count("CheckConnection") == 1, c.checks);
        // 99 must be written before anything else, so that a status left from earlier cannot pass
        // for a finished connection.
        EXPECT_EQ(cam.Calls().front(), "ConnectStatus=99");
        EXPECT_EQ(cam.Value("ServerAddress"), "127.0.0.1:18080");
        EXPECT_EQ(cam.Value("ProxyServer"), "proxy.local");
        EXPECT_EQ(cam.Value("ProxyServerPort"), "3128");
        EXPECT_EQ(cam.Value("ServerMACAddress"), "0.1.2.3.4.5");
        EXPECT_EQ(cam.Value("LoginUserName"), "admin")
            << "logged in with the account the server reports";
        EXPECT_EQ(cam.Value("LoginPlainPassword"), "s3cret");
        EXPECT_EQ(cam.Value("LoginStoredPassword"), "stored-digest");
        EXPECT_EQ(cam.Value("ConnectMode"), "3");
        EXPECT_EQ(cam.Value("LoginMode"), "0");
        EXPECT_EQ(CamText(0, LastSendsec), "2026/12/17 4:30:00");
        // Every logged call has to belong to control 4; the other fifteen have no camera and must
        // stay untouched.
        for (const std::string& call : cams.Log())
            EXPECT_EQ(call.rfind("cam(4).", 0), 0u) << call;
    }
}

TEST_F(CameraViewStartupTest, NoCameraConnectsNothing)
{
    ConnectCameras();
    EXPECT_TRUE(cams.Log().empty());
}

class RecordingToolbar : public ViewToolbar {
public:
    std::string loaded;
    std::map<std::string, bool> visible;
    void LoadLayout(const std::string& path) override { loaded = path; }
    void SetToolVisible(const std::string& key, bool v) override { visible[key] = v; }
};

TEST(CameraViewToolbar, RotationToolsHideInJapaneseAndMirrorAlways)
{
    struct Case {
        const char* language;
        const char* path;
        bool rotation;
    } cases[] = {
        {"english", "/opt/k/lang/english_v.atb", true},
        {"japanese", "/opt/k/lang/japanese_v.atb", false},
        {"kovra", "/opt/k/lang/kovra_v.atb", true},
        {"../../etc/x", "/opt/k/lang/.._.._etc_x_v.atb", true},  // stays inside lang/
        {"..", "/opt/k/lang/__v.atb", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        RecordingToolbar toolbar;
        SetUpToolbar(toolbar, "/opt/k", c.language);
        // A slash in the language name becomes an underscore, so "../../etc/x" turns into
        // ".._.._etc_x". The name ".." alone becomes "_", and with the ending "_v.atb" that gives
        // "__v.atb".
        EXPECT_EQ(toolbar.loaded, c.path);
        EXPECT_EQ(toolbar.visible["ID_CW"], c.rotation);
        EXPECT_EQ(toolbar.visible["ID_CCW"], c.rotation);
        EXPECT_FALSE(toolbar.visible["ID_Mirror"]);
    }
}

}  // namespace
