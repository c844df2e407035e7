// Start-up of the main window without a screen: main.ini, language table,
// profile, login and camera list, and the profile commands from the toolbar.

#include "tests/app/mainwindow/MainWindowFakes.h"
#include "tests/app/mainwindow/WidgetTestApp.h"
#include "app/mainwindow/frmColumns.h"
#include "app/mainwindow/frmLogin.h"
#include "app/mainwindow/frmMain.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/QtServices.h"
#include "platform/ui/SSActiveToolBars.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QStatusBar>

#include <functional>
#include <string>
#include <vector>

namespace kestrum::test {
namespace {

// Starts the real main window in a program folder of its own, with the modal forms, message boxes
// and file dialogs answered from scripts. Getting frmMain runs the whole start including the
// login, so a test writes its files and queues its answers first and only then gets the window.
class frmMainTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        WidgetTestApp();
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(QFile::copy(
            KESTRUM_TEST_SOURCE_DIR "/data/lang/english.atb", dir.filePath("lang/english.atb")));
        // These are the defaults for a folder without main.ini, which is why the first start logs
        // in with the default password.
        Write("kestrum.ini",
            "[General]\r\n\tPasswordKey = s\"7e41\"\r\n\tDefaultPassword = s\"admin\"\r\n");
        // The profile hides the toolbar (b0) and shows the status bar (b-1). The second camera's
        // address ends in "x" on purpose, so that one good and one malformed address go through
        // the list.
        Write("cams.kst",
            "[General]\r\n\tToolbar = b0\r\n\tStatusbar = b-1\r\n[Camera]\r\n\tNumOfCamera = n2\r\n"
            "[0]\r\n\tSysName = s\"Gate\"\r\n\tSysMACAddress = s\"0.26.43.60.77.94\"\r\n"
            "[1]\r\n\tSysName = s\"Hall\"\r\n\tSysMACAddress = s\"0.1.2.3.4.x\"\r\n");
        frmMainServices s;
        s.programFolder = ProgramFolder;
        s.stores = &stores;
        s.refreshAllCameras = [this] { ++refreshes; };
        // Must come before the first Get of frmMain in a test, because the start already runs on
        // these services. The refresh callback captures the fixture and counts its calls in
        // refreshes.
        frmMain::Bind(std::move(s));
    }
    void TearDown() override
    {
        // The forms go before the folder does, since closing the main window may still work with
        // the stores and files of this test.
        kui::Forms::Unload<frmLogin>();
        CloseMainWindow();
        ProgramFolderTest::TearDown();
    }
    // A close waits for the first activation and then for tmrStop.
    static void CloseMainWindow()
    {
        // Lets a test close the window itself: the call from TearDown then finds nothing loaded
        // and returns.
        if (!kui::Forms::IsLoaded<frmMain>())
            return;
        frmMain& main = kui::Forms::Get<frmMain>();
        // A window that was never shown is still initialising and would hold the close back, so it
        // is shown first.
        if (main.LifeCycle().Initialising())
            main.Show();
        // When Unload returns false the close has only been started. The stop timer's handler is
        // called directly to finish it, without waiting for the timer.
        if (!kui::Forms::Unload<frmMain>())
            main.LifeCycle().tmrStop_Timer();
        // Objects handed to deleteLater are destroyed only when their event is delivered. No event
        // loop runs here, so these events are sent by hand, before the next start.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A global that outlives the window, so it has to be put back for the next start in the
        // same process.
        AppClosing = 0;
    }
    // Queue this before getting frmMain, as the login form appears during that call. The two texts
    // are kept as pointers until then and must still be valid, as string literals are.
    void AnswerLogin(const char* user, const char* password)
    {
        modals.OnNextModal([user, password](kui::Form& form) {
            auto& login = static_cast<frmLogin&>(form);
            login.txtUserName->setText(user);
            login.txtPassword->setText(password);
            login.cmdOK_Click();
        });
    }
    void UseLastProfile()
    {
        // The file has no Password entry, so the login that goes with it uses an empty password.
        // An existing main.ini is replaced, including one that an earlier start wrote.
        Write("main.ini",
            "[General]\r\n\tPrivateConfig = s\"" + Path("cams.kst") +
                "\"\r\n\tLanguageConfig = s\"english\"\r\n\tUserName = s\"admin\"\r\n"
                "\tLoadLastConfiguration = n1\r\n");
    }

    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes msgboxes;
    kui::ScriptedFileDialogs files;
    int refreshes = 0;
};

TEST_F(frmMainTest, FirstStartCreatesMainIniAndShowsTheTemplateList)
{
    AnswerLogin("admin", "admin");
    frmMain& main = kui::Forms::Get<frmMain>();
    EXPECT_FALSE(main.StartFailed());
    // Only the start of the entry is compared, which is enough to see that the password was stored
    // in enciphered form and not as s"admin".
    EXPECT_NE(Read("main.ini").find("\tPassword = a 20 1 "), std::string::npos);
    EXPECT_EQ(main.windowTitle(), "Kestrum - [New Configuration]");
    EXPECT_EQ(main.explorer->Model().ColumnCount(), 6);
    EXPECT_EQ(main.explorer->Model().ColumnText(3), "Location");
    EXPECT_EQ(main.explorer->Model().RootFolderText(), "Camera Explorer");
    // The template brings its columns and the root folder but no cameras.
    EXPECT_EQ(main.explorer->Model().ListCount(), 0);
    EXPECT_TRUE(main.tbr->Model().Bands("Toolbar").Visible());
    EXPECT_FALSE(kui::Forms::IsLoaded<frmLogin>());
}

TEST_F(frmMainTest, LastProfileIsListedWithItsTextsAndBars)
{
    UseLastProfile();  // without a Password entry: the empty password
    AnswerLogin("admin", "");
    frmMain& main = kui::Forms::Get<frmMain>();
    ASSERT_FALSE(main.StartFailed());
    EXPECT_EQ(main.windowTitle().toStdString(), "Kestrum - " + Path("cams.kst"));
    auto& list = main.explorer->Model();
    ASSERT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.CellText(0, 0), "Gate");
    // The profile holds the address as decimal numbers and the list shows it as two-digit hex:
    // 0.26.43.60.77.94 becomes 00 1A 2B 3C 4D 5E. The second address has a part that is no number
    // and is shown just as it was stored.
    EXPECT_EQ(list.CellText(0, 2), "00 1A 2B 3C 4D 5E");
    EXPECT_EQ(list.CellText(1, 2), "0.1.2.3.4.x");
    EXPECT_EQ(list.CellText(1, 5), "No data");
    EXPECT_EQ(list.ItemIcon(1), 0);
    EXPECT_FALSE(main.tbr->Model().Bands("Toolbar").Visible());
    // The profile has no such entry, so the start must have given the second camera its number.
    EXPECT_EQ(cams.cam[1].set.at("NotifyID"), "1");
}

TEST_F(frmMainTest, CancelledLoginEndsTheStart)
{
    // The cancel is queued as the answer to the login that opens inside Get. The window object
    // exists afterwards, but with a failed start and an empty list.
    modals.OnNextModal([](kui::Form& form) { static_cast<frmLogin&>(form).cmdCancel_Click(); });
    frmMain& main = kui::Forms::Get<frmMain>();
    EXPECT_TRUE(main.StartFailed());
    EXPECT_EQ(main.explorer->Model().ListCount(), 0);
}

TEST_F(frmMainTest, ProfileCommandsFromTheToolbar)
{
    AnswerLogin("admin", "admin");
    frmMain& main = kui::Forms::Get<frmMain>();
    ASSERT_FALSE(main.StartFailed());

    // The file dialog opens inside the tool click, so its answer has to be there beforehand.
    // Opening lists both cameras and asks for exactly one refresh.
    files.SetNextFileName(Path("cams.kst"));
    main.tbr_ToolClick("ID_FileOpen", 0);
    EXPECT_EQ(main.explorer->Model().ListCount(), 2);
    EXPECT_EQ(refreshes, 1);

    files.SetNextFileName(Path("copy.kst"));
    main.tbr_ToolClick("ID_FileSaveAs", 0);
    // The second camera is looked for in the copy, to show that the whole list was written and not
    // just the first entry. The title follows the new name.
    EXPECT_NE(Read("copy.kst").find("\tSysName = s\"Hall\"\r\n"), std::string::npos);
    EXPECT_EQ(main.windowTitle().toStdString(), "Kestrum - " + Path("copy.kst"));

    main.tbr_ToolClick("ID_FileNew", 0);
    EXPECT_EQ(main.explorer->Model().ListCount(), 0);
    EXPECT_EQ(main.explorer->Model().RootFolderText(), "Camera Explorer");
    EXPECT_EQ(main.windowTitle(), "Kestrum - [New Configuration]");
    // Two answers were queued, for Open and Save As. None left over means that both dialogs were
    // really shown.
    EXPECT_EQ(files.Unanswered(), 0);
}

TEST_F(frmMainTest, JapaneseShowsTheTablesTextsAndQtsOwnButtonsAndDialogsInJapanese)
{
    for (const char* file : {"lang/japanese.ini", "lang/japanese.atb"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRUM_TEST_SOURCE_DIR "/data/") + file,
            dir.filePath(QString::fromLatin1(file))));
    Write(
        "main.ini", "[General]\r\n\tLanguageConfig = s\"japanese\"\r\n\tUserName = s\"admin\"\r\n");
    AnswerLogin("admin", "");
    frmMain& main = kui::Forms::Get<frmMain>();
    ASSERT_FALSE(main.StartFailed());
    EXPECT_EQ(
        QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("キャンセル"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QString::fromUtf8("開く"));
    EXPECT_EQ(
        main.explorer->Model().RootFolderText(), LangText("frmMain", "str_explorer_RootFolder"));
    // The comparison above would also hold if both sides fell back to English, so this makes sure
    // the Japanese text was used.
    EXPECT_NE(main.explorer->Model().RootFolderText(), "Camera Explorer");
    kui::UseQtTranslations("");
}

// Global because Qt takes a plain function as message handler, which cannot capture a local list.
std::vector<std::string> g_warnings;

// Keeps warnings and worse from the program's own "kestrum." categories. Debug and info messages
// are dropped, and so is whatever Qt or another library reports. The category pointer can be null
// and then counts as an empty name, which is not kept.
void KeepWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const std::string category = context.category ? context.category : "";
    if (type != QtDebugMsg && type != QtInfoMsg && category.starts_with("kestrum."))
        g_warnings.push_back(category + ": " + message.toStdString());
}

// A start with nothing wrong leaves nothing in the program's log, whether
// the profile shows the toolbar or hides it.
TEST_F(frmMainTest, AStartWithNothingWrongLogsNoWarning)
{
    // Both starts share one folder: the first creates main.ini, and the second replaces it with
    // the one naming the last profile, so the password changes from "admin" to empty.
    for (const bool lastProfile : {false, true}) {
        SCOPED_TRACE(lastProfile ? "last profile, toolbar hidden" : "first start");
        if (lastProfile)
            UseLastProfile();
        AnswerLogin("admin", lastProfile ? "" : "admin");
        g_warnings.clear();
        // Installed just around the start, so messages from preparing or closing do not count.
        const QtMessageHandler previous = qInstallMessageHandler(KeepWarnings);
        frmMain& main = kui::Forms::Get<frmMain>();
        if (!main.StartFailed()) {
            main.Show();
            QApplication::processEvents();
        }
        // The old handler goes back before the assertion below, because a failed ASSERT leaves the
        // test at once and would leave this handler installed for the tests after it.
        qInstallMessageHandler(previous);
        ASSERT_FALSE(main.StartFailed());
        EXPECT_EQ(g_warnings, std::vector<std::string> {});
        CloseMainWindow();
    }
}

// A column the operator widened keeps its width when the list is built
// again: after the column chooser's OK and on the window's next activation.
TEST_F(frmMainTest, AWidenedColumnKeepsItsWidthWhenTheListIsRebuilt)
{
    UseLastProfile();
    AnswerLogin("admin", "");
    frmMain& main = kui::Forms::Get<frmMain>();
    ASSERT_FALSE(main.StartFailed());
    main.Show();
    QApplication::processEvents();
    auto& list = main.explorer->List();
    const int time = 4;
    ASSERT_EQ(main.explorer->Model().ColumnText(time), "Camera Time");
    list.header()->resizeSection(time, 190);  // as the operator's drag does
    struct Rebuild {
        const char* what;
        std::function<void()> run;
    };
    // Both rebuilds run on the same window one after the other, so the width of 190 has to survive
    // the first to be there for the second.
    const Rebuild rebuilds[] = {
        {"columns chosen",
            [&] {
                // The chooser opens modally inside the tool click. OK is pressed with nothing
                // changed, which still builds the list again.
                modals.OnNextModal(
                    [](kui::Form& form) { static_cast<frmColumns&>(form).cmdOK_Click(); });
                main.tbr_ToolClick("ID_ViewColumns", 0);
            }},
        {"window activated again",
            [&] {
                main.LifeCycle().Form_Activate();
                main.LifeCycle().Form_Activate();
            }},
    };
    for (const Rebuild& r : rebuilds) {
        SCOPED_TRACE(r.what);
        r.run();
        QApplication::processEvents();
        // Checked before the widths, since 190 means nothing if the rebuild moved another column
        // to this index.
        ASSERT_EQ(main.explorer->Model().ColumnText(time), "Camera Time");
        EXPECT_EQ(list.columnWidth(time), 190);
        EXPECT_EQ(list.columnWidth(0), 100) << "the other columns keep theirs";
    }
}

TEST_F(frmMainTest, ListFillsTheWindowBelowTheBarsAsItGrows)
{
    UseLastProfile();
    AnswerLogin("admin", "");
    frmMain& main = kui::Forms::Get<frmMain>();
    ASSERT_FALSE(main.StartFailed());
    main.Show();
    // As the operator's click does: the tool changes its state, then reports it.
    const auto Click = [&main](const char* key, int checked) {
        main.tbr->Model().Tools(key).SetChecked(checked);
        main.tbr_ToolClick(key, checked);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The steps build on each other. Bars hidden in one step stay hidden while the window grows in
    // the next, so resizing is tried with both bars, without the status bar, with neither and with
    // both again, and at the end the window shrinks.
    const Step steps[] = {
        {"grown", [&] { main.resize(900, 700); }},
        {"status bar off", [&] { Click("ID_ViewStatusBar", 0); }},
        {"grown without status bar", [&] { main.resize(900, 800); }},
        {"toolbar off", [&] { Click("ID_ViewToolbar", 0); }},
        {"grown without bars", [&] { main.resize(1000, 900); }},
        {"status bar on", [&] { Click("ID_ViewStatusBar", 1); }},
        {"toolbar on", [&] { Click("ID_ViewToolbar", 1); }},
        {"grown with both", [&] { main.resize(1200, 1000); }},
        {"shrunk", [&] { main.resize(640, 400); }},
    };
    for (const Step& step : steps) {
        step.act();
        // Resizing and hiding take effect through posted events, so the geometry is read only
        // after these have run.
        QApplication::processEvents();
        SCOPED_TRACE(step.what);
        const QRect bars = main.tbr->geometry();
        const QRect list = main.explorer->geometry();
        EXPECT_EQ(bars.top(), 0);
        EXPECT_EQ(bars.height(), main.tbr->sizeHint().height()) << "the bars keep their height";
        // QRect::bottom is the last row inside the rectangle, top + height - 1. Bars 60 high end
        // at 59, and the list has to start at 60, with no gap and no overlap.
        EXPECT_EQ(list.top(), bars.bottom() + 1);
        EXPECT_EQ(list.width(), main.width());
        // The list ends one row above the status bar or, when that is hidden, on the window's last
        // row: 799 for a height of 800.
        EXPECT_EQ(list.bottom(),
            main.StatusBar1->isVisible() ? main.StatusBar1->geometry().top() - 1
                                         : main.height() - 1);
    }
}

TEST_F(frmMainTest, CloseAfterACancelledSaveAsOfTheUnchangedTemplateDoesNotAsk)
{
    AnswerLogin("admin", "admin");
    frmMain& main = kui::Forms::Get<frmMain>();
    ASSERT_FALSE(main.StartFailed());
    main.Show();
    // The template has no file name yet, so Save opens the file dialog, as the check below shows.
    // Cancelling it must not mark the unchanged template as changed.
    files.SetNextCancel();
    main.tbr_ToolClick("ID_FileSave", 0);
    EXPECT_EQ(files.Shown().size(), 1u);
    EXPECT_FALSE(main.m_bIsConfigDirty());
    // Counted before closing and compared afterwards, so boxes shown earlier do not matter.
    const std::size_t boxes = msgboxes.Shown().size();
    CloseMainWindow();
    EXPECT_EQ(msgboxes.Shown().size(), boxes) << "no save prompt";
}

}  // namespace
}  // namespace kestrum::test
