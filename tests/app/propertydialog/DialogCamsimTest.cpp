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
#include "tests/support/Wait.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace kestrum;
using namespace kestrum::propertydialog;
using kestrum::test::FakePropertyHost;
using kestrum::test::RealControls;

namespace {

constexpr int kRow = 0;
constexpr int kCtrl = 4;

class DialogCamsim : public kestrum::testing::ProgramFixture {
protected:
    DialogCamsim() : sim(4, {"--admin", "Admin:"}) { }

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

    // A key as camera `camera`'s server holds it (of trigger 1 or 2 for the
    // trigger keys), read through a control of the test's own.
    std::int32_t ServerKey(int camera, const char* key, int trigger = 0)
    {
        kcam::Gif89a& c = controls.temp;
        c.ServerAddress(sim.Camera(camera).Address());
        c.LoginUserName("Admin");
        c.LoginPlainPassword("");
        if (c.GetConfig() != -1)
            return INT32_MIN;
        if (trigger != 0)
            c.SetConfigValue("TriggerIndex", kcom::Variant(std::int16_t(trigger - 1)));
        return c.GetConfigInt(key);
    }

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

// Whatever way OK or Apply is reached from the keyboard, the change the
// operator made in the control that still has the focus is sent: a
// drop-down notes its change only when the focus leaves it, which Enter and
// the buttons' access keys do now as a click does. One control of every kind
// on the settings tabs, and every drop-down.
TEST_F(DialogCamsim, AChangeConfirmedFromTheKeyboardIsSent)
{
    using Keys = std::function<void(QWidget&)>;
    const Keys up = [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Up); };
    const Keys down = [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Down); };
    const Keys space = [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Space); };
    const Keys right = [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Right); };
    const auto type = [](const char* text) {
        return Keys([text](QWidget& w) {
            QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(&w, text);
        });
    };
    struct Commit {
        const char* how;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool ok;  // OK, or Apply
    };
    const Commit enter {"Enter", Qt::Key_Return, Qt::NoModifier, true};
    const Commit altO {"Alt+O", Qt::Key_O, Qt::AltModifier, true};
    const Commit altA {"Alt+A", Qt::Key_A, Qt::AltModifier, false};
    const struct {
        int camera;  // 3: a video server
        const char* control;
        Keys edit;
        Commit commit;
        const char* key;
        int trigger;
        std::int32_t sent;
    } cases[] = {
        {0, "cboImageResolution", up, enter, "ImageResolution", 0, 1},
        {0, "cboImageFrameRate", down, enter, "ImageFrameRate", 0, 1},
        {0, "cboImageCompression", up, altO, "ImageCompression", 0, 1},
        {0, "cboImageLightFreq", down, altA, "ImageLightFreq", 0, 1},
        {3, "cboVideoSource", down, enter, "ImageLightFreq", 0, 1},
        // PAL, with the composite source the case before left: 2 + 1.
        {3, "cboVideoStandard", down, altO, "ImageLightFreq", 0, 3},
        {0, "cboDateSyncTimeZone", down, enter, "DateSyncTimeZone", 0, 60},
        {1, "cboDateSyncTimeZone", down, altA, "DateSyncTimeZone", 0, 60},
        {0, "txtImageBrightness", type("100"), enter, "ImageBrightness", 0, 100},
        {0, "sliImageContrast", right, altA, "ImageContrast", 0, 65},
        {0, "txtTrigger1SendingInterval", type("30"), altA, "TriggerSendingInterval", 1, 30},
        {0, "chkTrigger2SendEMail", space, enter, "TriggerOption", 2, 1},
        {0, "optDateSyncProtocol_1", space, altO, "DateSyncProtocol", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + ", " + c.commit.how);
        frmProperty& dlg = Open(c.camera);
        ASSERT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().prompt;
        // A language table that gives the two buttons access keys.
        dlg.cmdOK->setText("&OK");
        dlg.cmdApply->setText("&Apply");
        QApplication::setActiveWindow(&dlg);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        QWidget* w = dlg.Control(c.control);
        ASSERT_NE(w, nullptr);
        for (QWidget* p = w; p; p = p->parentWidget())
            if (auto* page = qobject_cast<PropertyPage*>(p))
                dlg.tab->SelectTab(page->Key());
        w->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(kestrum::testing::WaitFor([&] { return w->hasFocus(); }, 2000));
        const std::int32_t before = ServerKey(c.camera, c.key, c.trigger);
        ASSERT_NE(before, c.sent);

        c.edit(*w);
        QTest::keyClick(w, c.commit.key, c.commit.modifiers);

        EXPECT_EQ(ServerKey(c.camera, c.key, c.trigger), c.sent);
        EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().prompt;
        EXPECT_EQ(dlg.isHidden(), c.commit.ok);
        EXPECT_EQ(dlg.ChangedGroups, 0);
        kui::Forms::Unload<frmProperty>();
    }
}
