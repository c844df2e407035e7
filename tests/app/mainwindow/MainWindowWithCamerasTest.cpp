// The main window with a few cameras under the offscreen platform, saved as
// build/artifacts/main-window.png for review; and its close through the life
// cycle: hidden at once, gone at the first tick of tmrStop that finds no
// mail control sending.

#include "tests/app/mainwindow/MainWindowFakes.h"
#include "tests/app/mainwindow/WidgetTestApp.h"
#include "app/mainwindow/frmLogin.h"
#include "app/mainwindow/frmMain.h"
#include "platform/mail/FileMailer.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/SSActiveToolBars.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

namespace kestrum::test {
namespace {

// SetUp leaves main.ini naming a profile of three cameras, binds the services of frmMain and
// scripts the login, so the first kui::Forms::Get<frmMain>() in a test starts the whole window.
class MainWindowWithCamerasTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        WidgetTestApp();
        ProgramFolderTest::SetUp();
        // QFile::copy creates no folders, so lang must already be in the program folder. When the
        // copy fails, gtest skips the test body but still runs TearDown.
        ASSERT_TRUE(QFile::copy(
            KESTRUM_TEST_SOURCE_DIR "/data/lang/english.atb", dir.filePath("lang/english.atb")));
        Write("kestrum.ini",
            "[General]\r\n\tPasswordKey = s\"7e41\"\r\n\tDefaultPassword = s\"admin\"\r\n");
        Write("cams.kst",
            "[General]\r\n\tToolbar = b-1\r\n\tStatusbar = b-1\r\n[Camera]\r\n\tNumOfCamera = "
            "n3\r\n"
            "[0]\r\n\tSysName = s\"Front gate\"\r\n\tSysIPAddress = s\"127.0.0.1\"\r\n"
            "\tSysLocation = s\"North wall\"\r\n\tSysMACAddress = s\"0.26.43.60.77.94\"\r\n"
            "[1]\r\n\tSysName = s\"Loading bay\"\r\n\tSysIPAddress = s\"127.0.0.2\"\r\n"
            "\tSysLocation = s\"Dock 3\"\r\n\tSysMACAddress = s\"0.26.43.60.77.95\"\r\n"
            "[2]\r\n\tSysName = s\"Lobby\"\r\n\tSysIPAddress = s\"127.0.0.3\"\r\n"
            "\tSysLocation = s\"Ground floor\"\r\n\tSysMACAddress = s\"0.26.43.60.77.96\"\r\n");
        Write("main.ini",
            "[General]\r\n\tPrivateConfig = s\"" + Path("cams.kst") +
                "\"\r\n\tLanguageConfig = s\"english\"\r\n\tUserName = s\"admin\"\r\n"
                "\tLoadLastConfiguration = n1\r\n");
        // The services have to be bound before the first Get of frmMain. refreshAllCameras does
        // nothing here, so the window starts without refreshing its cameras.
        frmMainServices s;
        s.programFolder = ProgramFolder;
        s.stores = &stores;
        s.refreshAllCameras = [] {};
        frmMain::Bind(std::move(s));
        // The cast is unchecked: the next modal form after this line has to be frmLogin.
        modals.OnNextModal([](kui::Form& form) {
            auto& login = static_cast<frmLogin&>(form);
            login.txtUserName->setText("admin");
            login.txtPassword->setText("");
            login.cmdOK_Click();
        });
    }
    void TearDown() override
    {
        // Both tests end frmMain themselves, which leaves only the login form to unload.
        kui::Forms::Unload<frmLogin>();
        ProgramFolderTest::TearDown();
    }

    // As members, both scripts are in place before SetUp runs, and so before a form or box can be
    // shown.
    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes msgboxes;
};

TEST_F(MainWindowWithCamerasTest, MainWindowWithThreeCameras)
{
    frmMain& main = kui::Forms::Get<frmMain>();
    ASSERT_FALSE(main.StartFailed());
    main.resize(760, 360);
    main.Show();
    QApplication::processEvents();
    EXPECT_FALSE(main.LifeCycle().Initialising());
    EXPECT_TRUE(main.timer1->isActive());
    EXPECT_TRUE(main.tbr->Model().Tools("ID_FileNew").Enabled());
    ASSERT_EQ(main.explorer->Model().ListCount(), 3);

    // The index counts from 0, so this selects "Loading bay" and the picture shows a selected row.
    main.explorer->Model().SetSelectedIndex(1);
    QApplication::processEvents();
    // With KESTRUM_BIN_DIR unset, the path becomes /../artifacts, at the root of the file system.
    const QString artifacts = QString::fromUtf8(qgetenv("KESTRUM_BIN_DIR")) + "/../artifacts";
    QDir().mkpath(artifacts);
    EXPECT_TRUE(main.grab().save(artifacts + "/main-window.png"));

    // The reference main dangles once the window is deleted. The QPointer turns null instead, so
    // the end can be checked through it.
    QPointer<frmMain> window(&main);
    main.tbr_ToolClick("ID_FileExit", 0);
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(main.tmrStop->isActive());
    EXPECT_EQ(AppClosing, -1);
    ASSERT_TRUE(kui::Forms::IsLoaded<frmMain>());
    EXPECT_EQ(cams.cam[2].stops, 1);  // each camera's control stopped once on the way

    // No mail pending: the first tick ends the program's window.
    main.LifeCycle().tmrStop_Timer();
    // processEvents does not carry out deleteLater, so the deferred delete is sent explicitly.
    // From here on main must not be used.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(kui::Forms::IsLoaded<frmMain>());
    EXPECT_TRUE(window.isNull());
    // AppClosing outlives the window and would carry its -1 into the next test.
    AppClosing = 0;
}

TEST_F(MainWindowWithCamerasTest, CloseWaitsForTheMailThatIsStillBeingSent)
{
    frmMain& main = kui::Forms::Get<frmMain>();
    ASSERT_FALSE(main.StartFailed());
    main.Show();
    QApplication::processEvents();
    QPointer<frmMain> window(&main);

    MailerBusy[1] = -1;  // FileMailer2 is sending
    main.tbr_ToolClick("ID_FileExit", 0);
    ASSERT_FALSE(main.isVisible());
    // The ticks are direct calls and the loop processes no events, so the real timer adds none of
    // its own and EndCount is exactly 5.
    for (int tick = 0; tick < 5; ++tick)
        main.LifeCycle().tmrStop_Timer();
    EXPECT_TRUE(kui::Forms::IsLoaded<frmMain>());
    EXPECT_EQ(main.LifeCycle().EndCount, 5);

    // The send fails: the control's error frees it, and the next tick ends.
    emit main.FileMailer2->Error(7, "Could not connect");
    // No events are processed after the emit, so the flag must be cleared inside the signal
    // itself.
    EXPECT_EQ(MailerBusy[1], 0);
    main.LifeCycle().tmrStop_Timer();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    AppClosing = 0;
}

}  // namespace
}  // namespace kestrum::test
