// The real program, offscreen, against a simulated camera server: the
// operator saves the profile through File -> Save.

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/ProgramWiring.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/CamAccess.h"
#include "app/program/MainWindow.h"
#include "app/program/modGlobals.h"
#include "platform/camera/Gif89a.h"
#include "platform/camera/Gif89aControl.h"
#include "platform/com/Variant.h"
#include "platform/ui/MsgBox.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/Camsim.h"
#include "tests/support/ProgramAcceptance.h"

namespace {

using kestrum::testing::OneCamsimProgram;
using kestrum::testing::PickTool;
using kestrum::testing::StopProgram;

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A camera name holding both quote marks, which no line of the profile can
// keep, fails File -> Save before the profile is touched: it stays byte for
// byte, the operator is told which entry could not be written, and the
// profile stays unsaved until the name is one the profile can keep.
class ProfileSaveAcceptanceTest : public OneCamsimProgram {
protected:
    QString Profile() const { return dir.filePath("test.kst"); }
};

TEST_F(ProfileSaveAcceptanceTest, ANameTheProfileCannotKeepLeavesTheProfileAsItWas)
{
    frmMain& main = *started;
    const QString profile = Profile();
    const QByteArray before = ReadAll(profile);
    ASSERT_FALSE(before.isEmpty());
    boxes.ClearShown();

    // The record as the program sets it from the server's name.
    kestrum::SetCamText(0, kestrum::SysName, "Gate's \"A\"");
    kestrum::MainWindow().SetConfigDirty(true);
    boxes.SetNextAnswer(vbOK);
    PickTool(*main.tbr, "ID_FileSave");
    EXPECT_EQ(ReadAll(profile), before);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].prompt.find("Error writing 'SysName'!"), std::string::npos)
        << boxes.Shown()[0].prompt;
    EXPECT_TRUE(main.m_bIsConfigDirty());

    kestrum::SetCamText(0, kestrum::SysName, "Gate A");
    PickTool(*main.tbr, "ID_FileSave");
    EXPECT_EQ(boxes.Shown().size(), 1u) << boxes.Shown().back().prompt;
    EXPECT_TRUE(ReadAll(profile).contains("\tSysName = s\"Gate A\"\r\n"));
    EXPECT_FALSE(main.m_bIsConfigDirty());
    StopProgram(main);
}

// The same through Refresh: the server's administrator names it with both
// quote marks, the refresh takes the name into the camera record, and File ->
// Save leaves the profile as it was and names the entry.
TEST_F(ProfileSaveAcceptanceTest, AServerNameTheProfileCannotKeepFailsTheSaveAfterRefresh)
{
    frmMain& main = *started;
    const QString profile = Profile();
    {
        kcam::Gif89aControl widget;
        kcam::Gif89a admin(&widget);
        admin.ServerAddress(sim.Camera(0).Address());
        admin.LoginUserName("Admin");
        admin.LoginPlainPassword("secret");
        ASSERT_EQ(admin.GetConfig(), -1);
        admin.SetConfigValue("SysName", kcom::Variant("Gate's \"A\""));
        std::int32_t mode = 1, mask = 0;
        admin.SetConfig(mode, mask);
    }
    ASSERT_TRUE(sim.WaitRestarts(0, 1));
    PickTool(*main.tbr, "ID_ViewRefresh");
    ASSERT_EQ(kestrum::CamText(0, kestrum::SysName), "Gate's \"A\"");
    const QByteArray before = ReadAll(profile);
    ASSERT_FALSE(before.isEmpty());
    boxes.ClearShown();

    boxes.SetNextAnswer(vbOK);
    PickTool(*main.tbr, "ID_FileSave");
    EXPECT_EQ(ReadAll(profile), before);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].prompt.find("Error writing 'SysName'!"), std::string::npos)
        << boxes.Shown()[0].prompt;
    StopProgram(main);
}

}  // namespace
