// The property dialog filled from a simulated camera server through the
// settings exchange and real camera controls: every tab shows the server's
// settings (a screenshot of each lands in build/artifacts/), and a folder
// chosen on the Recording tab reaches the camera record at OK; OK refuses a
// port of 0, and sets a typed clock so that it runs from the moment of OK.

#include "tests/app/propertydialog/FakePropertyHost.h"
#include "tests/support/RealCameraControls.h"

#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/modGlobals.h"
#include "app/propertydialog/GifPorts.h"
#include "app/propertydialog/PropertyPages.h"
#include "app/propertydialog/PropertyTexts.h"
#include "app/propertydialog/frmFilePath.h"
#include "app/propertydialog/frmProperty.h"
#include "platform/camera/CameraClient.h"
#include "platform/camera/CameraProtocol.h"
#include "platform/camera/Gif89a.h"
#include "platform/camera/Gif89aControl.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/MsgBox.h"
#include "tests/support/Camsim.h"
#include "tests/platform/camera/TestApp.h"
#include "tests/support/FakeWindows.h"
#include "tests/support/ProgramFixture.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::propertydialog;
using kestrum::test::FakePropertyHost;
using kestrum::test::RealControls;

namespace {

constexpr int kRow = 0;
constexpr int kCtrl = 4;

class DialogCamsim : public kestrum::testing::ProgramFixture {
protected:
    DialogCamsim() : sim(3, {"--admin", "Admin:"}) { }

    frmProperty& Open(int camera)
    {
        const camtest::CamsimCamera& s = sim.Camera(camera);
        NumOfCamera = 1;
        SetCamInt16(kRow, CtrlIndex, kCtrl);
        SetCamInt16(kRow, CtrlEnable, 1);
        SetCamText(kRow, SysIPAddress, s.Address());
        SetCamText(kRow, SysMACAddress, s.mac);
        SetCamText(kRow, LoginUser, "Admin");
        SetCamText(kRow, LoginPassword, kcam::DigestHa1("Admin", ""));
        SetCamInt16(kRow, DriverIndex, 1);
        SetCamInt16(kRow, PathOptions, 1);
        SetCamLong(kRow, AVIFileTime, 20);
        SetCamLong(kRow, AVIFileSize, 30);
        SetCamText(kRow, AVIFilePath, "/srv/rec1");
        SetCamText(kRow, AVIFilePath2, "/srv/rec2");
        controls.live.ServerAddress(s.Address());
        controls.live.LoginUserName("Admin");
        controls.live.LoginPlainPassword("");
        host.previewCamera = &controls.preview;
        host.load = [](frmProperty& d) { d.Exchange().LoadCameraSettings(); };
        frmProperty& dlg = kui::Forms::Get<frmProperty>();
        dlg.m_iActiveCamera = std::to_string(kRow);
        dlg.Show(vbModeless);
        QApplication::processEvents();
        return dlg;
    }
    ~DialogCamsim() override { kui::Forms::Unload<frmProperty>(); }

    struct App {
        App() { camtest::EnsureApp(); }
    } app;
    camtest::CamsimProcess sim;
    RealControls controls;
    FakePropertyHost host;
    kestrum::testing::FakeMainWindow mainWindow;
    rt::FakeSleeper sleeper;
    rt::ScopedSleeper sleeping {sleeper};
    kui::ScriptedMessageBoxes boxes;
    kui::ScriptedModals modals;
};

}  // namespace

TEST_F(DialogCamsim, EveryTabShowsTheServersSettings)
{
    host.UseLanguageTable(QString::fromUtf8(qgetenv("KESTRUM_BIN_DIR")) + "/lang/english.ini");
    ASSERT_FALSE(host.table.empty());
    frmProperty& dlg = Open(2);  // the simulator's wireless camera server
    ASSERT_EQ(boxes.Shown().size(), 0u);
    EXPECT_EQ(dlg.Control<QLineEdit>("txtSysName")->text(), "Camera 3");
    EXPECT_FALSE(dlg.Control<QLineEdit>("txtSysIPAddress")->text().isEmpty());
    EXPECT_FALSE(dlg.Control<QLabel>("lblDevFWVersion")->text().isEmpty());
    EXPECT_GT(dlg.Control<kui::PVListBox>("lstUser")->Model().ListCount(), 0);
    EXPECT_TRUE(dlg.tab->isTabVisible(3));
    EXPECT_EQ(dlg.ChangedGroups, 0);
    EXPECT_EQ(dlg.ChangedSubGroups, 0);
    EXPECT_FALSE(dlg.RecordingDirty);

    const QString artifacts = QString::fromUtf8(qgetenv("KESTRUM_BIN_DIR")) + "/../artifacts";
    QDir().mkpath(artifacts);
    for (const TabInfo& t : Tabs()) {
        dlg.tab->SelectTab(t.key);
        QApplication::processEvents();
        EXPECT_TRUE(dlg.grab().save(artifacts + "/property-" + t.key + ".png")) << t.key;
    }
}

TEST_F(DialogCamsim, AFolderChosenOnTheRecordingTabReachesTheRecordAtOK)
{
    frmProperty& dlg = Open(0);
    ASSERT_EQ(boxes.Shown().size(), 0u);
    kui::ListModel& paths = dlg.RecordingPage().ui.ListViewPath->Model();
    EXPECT_EQ(paths.CellText(1, 2), "/srv/rec2");
    host.folders = {std::string(" /srv/elsewhere ")};
    modals.OnNextModal([](kui::Form& f) {
        auto& edit = static_cast<frmFilePath&>(f);
        edit.cmdBrowse->click();
        edit.chkPath->setChecked(true);
        edit.chkWorkingPath->setChecked(true);
        edit.cmdOK->click();
    });
    paths.SetSelectedIndex(1);
    dlg.RecordingPage().EditSelectedPath();
    dlg.cmdOK->click();
    EXPECT_FALSE(dlg.Cancel);
    EXPECT_EQ(CamText(kRow, AVIFilePath2), "/srv/elsewhere");
    EXPECT_EQ(CamText(kRow, AVIFilePath), "/srv/rec1");
    EXPECT_EQ(CamLong(kRow, PathOptions), 3);
    EXPECT_EQ(CamLong(kRow, DriverIndex), 2);
    EXPECT_TRUE(mainWindow.ConfigDirty());
}

// A port of 0 typed on the Misc tab stops OK with the port's message: the
// dialog stays open and the server keeps its ports and does not restart.
TEST_F(DialogCamsim, APortOfZeroIsRefusedAtOK)
{
    frmProperty& dlg = Open(0);
    ASSERT_EQ(boxes.Shown().size(), 0u);
    const QJsonObject before = sim.State(0);
    const struct {
        const char* field;
        int message;
    } cases[] = {{"txtSysWebServerPort", 24}, {"txtSysGetImagePort", 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        QLineEdit* port = dlg.Control<QLineEdit>(c.field);
        const QString loaded = port->text();
        dlg.tab->SelectTab("General");
        port->setText("0");
        const std::size_t shown = boxes.Shown().size();

        dlg.cmdOK->click();

        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        const std::string msg = "str_frmProperty_Msg";
        EXPECT_EQ(boxes.Shown().back().prompt,
            LangText("frmProperty", msg + std::to_string(c.message)) + "\r\n" +
                LangText("frmProperty", msg + "15"));
        EXPECT_EQ(dlg.tab->SelectedKey(), "Misc");
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(dlg.Cancel);
        port->setText(loaded);
    }
    const QJsonObject after = sim.State(0);
    EXPECT_EQ(after["webPort"], before["webPort"]);
    EXPECT_EQ(after["imagePort"], before["imagePort"]);
    EXPECT_EQ(after["restarts"].toInt(), 0);
}

// The clock typed on the DateTime tab is set once the server has taken the
// other settings, after the pause of OK: moved on by that pause, so that it
// runs from the moment of OK.
TEST_F(DialogCamsim, TheClockTypedRunsFromTheMomentOfOK)
{
    rt::FakeClock clock(rt::DateSerial(2026, 12, 18) + rt::TimeSerial(9, 0, 0));
    rt::ScopedClock clocking(clock);
    rt::FakeSleeper moving(&clock);  // the pauses pass on the clock
    rt::ScopedSleeper pausing(moving);
    frmProperty& dlg = Open(0);
    ASSERT_EQ(boxes.Shown().size(), 0u);
    const auto field = [&dlg](const char* name) { return dlg.Control<QLineEdit>(name); };
    const QDateTime typed = QDateTime(QDate(2031, 5, 17), QTime(23, 59, 58), Qt::UTC);
    field("txtYear")->setText("2031");
    field("txtMonth")->setText("5");
    field("txtDate")->setText("17");
    field("txtHour")->setText("23");
    field("txtMinute")->setText("59");
    field("txtSecond")->setText("58");

    dlg.cmdOK->click();

    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().prompt;
    EXPECT_FALSE(dlg.Cancel);
    EXPECT_EQ(sim.State(0)["restarts"].toInt(), 0) << "the clock alone needs no restart";
    kcam::CameraClient server;
    server.SetServerAddress(sim.Camera(0).Address());
    server.SetLogin("Admin", "");
    const auto set = server.GetDateTime();  // second, minute, hour, day, month, weekday, year
    ASSERT_TRUE(set.has_value());
    const QDateTime there(
        QDate((*set)[6], (*set)[4], (*set)[3]), QTime((*set)[2], (*set)[1], (*set)[0]), Qt::UTC);
    // The pause of OK is 3 s; the server counts whole seconds since it was set.
    const long long off = typed.addSecs(3).secsTo(there);
    EXPECT_GE(off, 0);
    EXPECT_LE(off, 5);  // a loaded machine takes its time to read it back
}
