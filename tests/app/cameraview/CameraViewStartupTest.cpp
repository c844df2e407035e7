#include "app/cameraview/CameraViewStartup.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "platform/ui/MsgBox.h"
#include "tests/app/cameraview/FakeCamera.h"

using namespace kestrum::cameraview;
using namespace kestrum::testing;

namespace {

class CameraViewStartupTest : public ::testing::Test {
protected:
    std::array<FakeCam, 16> cams;
    FakeRecords table;
    FakeProxy proxy;
    kui::ScriptedMessageBoxes boxes;
    FixedClock clock;

    CameraViewStartup Startup()
    {
        return CameraViewStartup(
            [this](int k) -> CamControl& { return cams.at(static_cast<std::size_t>(k)); }, table,
            proxy, clock);
    }
};

TEST_F(CameraViewStartupTest, OnlyAFourthMajorVersionPasses)
{
    const std::pair<const char*, bool> cases[] = {{"4.10", true}, {"4", true}, {"3.99", false},
        {"", false}, {"14.0", false}, {" 4.1", false}};
    for (const auto& [version, passes] : cases) {
        SCOPED_TRACE(version);
        cams[1].version = version;
        cams[0].version = "4.0";  // only the second control is asked
        const std::size_t before = boxes.Shown().size();
        EXPECT_EQ(Startup().CheckControlVersion(), passes);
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
}

TEST_F(CameraViewStartupTest, ConnectsEveryCameraAndPlaysTheEnabledOnes)
{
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
        table.rows.clear();
        FakeCam& cam = cams[4];
        cam = FakeCam {};
        cam.reportsStatus = c.statusAfterConnect;
        cam.checkConnection = c.checkConnection;
        table.AddCamera(4, "127.0.0.1:18080", c.ctrlEnable);
        table.SetText(0, "SysMACAddress", "0.1.2.3.4.5");
        Startup().ConnectCameras();

        EXPECT_EQ(cam.playState == 1, c.plays);
        EXPECT_EQ(std::count(cam.calls.begin(), cam.calls.end(), "CheckConnection") == 1, c.checks);
        EXPECT_EQ(cam.calls.front(), "ConnectStatus=99");
        EXPECT_EQ(cam.address, "127.0.0.1:18080");
        EXPECT_EQ(cam.mac, "0.1.2.3.4.5");
        EXPECT_EQ(cam.user, "admin") << "logged in with the account the server reports";
        EXPECT_EQ(cam.plainPassword, "s3cret");
        EXPECT_EQ(cam.storedPassword, "stored-digest");
        EXPECT_EQ(cam.connectMode, 3);
        EXPECT_EQ(cam.loginMode, 0);
        EXPECT_EQ(table.Text(0, "LastSendsec"), "2026/12/17 4:30:00");
        for (int k = 0; k < 16; ++k) {
            if (k != 4) {
                EXPECT_TRUE(cams[static_cast<std::size_t>(k)].calls.empty()) << "control " << k;
            }
        }
    }
}

TEST_F(CameraViewStartupTest, NoCameraConnectsNothing)
{
    Startup().ConnectCameras();
    for (const FakeCam& cam : cams)
        EXPECT_TRUE(cam.calls.empty());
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
        CameraViewStartup::SetUpToolbar(toolbar, "/opt/k", c.language);
        EXPECT_EQ(toolbar.loaded, c.path);
        EXPECT_EQ(toolbar.visible["ID_CW"], c.rotation);
        EXPECT_EQ(toolbar.visible["ID_CCW"], c.rotation);
        EXPECT_FALSE(toolbar.visible["ID_Mirror"]);
    }
}

}  // namespace
