/*
 * Checks the platform's controls and shell lookups one at a time against the values, ranges and
 * errors that their callers see. Many tests run a small table of inputs with the expected result
 * and expect a ControlError where an input is refused, often checking that the old value survived.
 * Tests that create widgets call UiTestApp first, because Qt needs a QApplication before the first
 * QWidget. Temporary paths carry the process id so that test processes running side by side do not
 * share them, and the last shell test puts back the environment variables it changes.
 */
#include "platform/ui/CommonControls.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/DateControls.h"
#include "platform/ui/FileControls.h"
#include "platform/ui/Shell.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Twips.h"
#include "platform/ui/Validate.h"
#include "platform/ui/WidgetFont.h"
#include "tests/platform/ui/UiTestApp.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

TEST(Timer, TicksOnlyWhenTheControlWouldFire)
{
    // In manual mode the test drives the timer through Tick(), so the result does not depend on
    // real time passing.
    kui::Timer::SetManualMode(true);
    kui::Timer timer1(nullptr, "timer1");
    QSignalSpy fired(&timer1, &kui::Timer::Fired);
    struct Case {
        int interval;
        bool enabled;
        bool fires;
    } cases[] = {{500, true, true}, {500, false, false}, {0, true, false}, {-5, true, false}};
    for (const Case& c : cases) {
        // One spy serves all cases, so the signals of the previous case have to go first.
        fired.clear();
        timer1.SetInterval(c.interval);
        timer1.SetEnabled(c.enabled);
        timer1.Tick();
        EXPECT_EQ(fired.count(), c.fires ? 1 : 0) << c.interval << " " << c.enabled;
    }
}

// Accepted texts come back in one normal form: 2026/1/5 and 2026-02-03 gain padded,
// slash-separated parts, and 07:05 becomes 7:05:00 without the leading zero. Each control takes
// its own half of a combined date and time. Refused texts throw.
TEST(DateControls, TakeTheProgramsTextsAndRefuseOthers)
{
    QApplication& app = UiTestApp();
    (void)app;
    kui::PVDate2 date;
    kui::PVTime time;
    struct DateCase {
        const char* text;
        const char* value;  // nullptr: refused, old value kept
    } dates[] = {
        {"2026/12/17", "2026/12/17"},
        {"2026/1/5", "2026/01/05"},
        {"2026-02-03", "2026/02/03"},
        {"2026/12/18 0:00:30", "2026/12/18"},
        {"2026/02/30", nullptr},
        {"17.12.2026", nullptr},
        {"", nullptr},
    };
    date.SetValue("2000/01/01");
    for (const DateCase& c : dates) {
        // Taken anew for each case: when 2026/02/30 is refused, the value to be kept is 2026/12/18
        // from the row before it.
        const std::string before = date.Value();
        if (c.value) {
            date.SetValue(c.text);
            EXPECT_EQ(date.Value(), c.value) << c.text;
        } else {
            EXPECT_THROW(date.SetValue(c.text), kui::ControlError) << c.text;
            EXPECT_EQ(date.Value(), before);
        }
    }
    struct TimeCase {
        const char* text;
        const char* value;
    } times[] = {
        {"0:00:30", "0:00:30"},
        {"23:59:59", "23:59:59"},
        {"07:05", "7:05:00"},
        {"2026/12/18 9:15:00", "9:15:00"},
        {"24:00:00", nullptr},
        {"noon", nullptr},
    };
    for (const TimeCase& c : times) {
        if (c.value) {
            time.SetValue(c.text);
            EXPECT_EQ(time.Value(), c.value) << c.text;
        } else {
            EXPECT_THROW(time.SetValue(c.text), kui::ControlError) << c.text;
        }
    }
}

TEST(CommonControls, StatusPanelsProgressAndUpDownKeepTheirRanges)
{
    QApplication& app = UiTestApp();
    (void)app;
    kui::StatusBar bar;
    // Panel 1 exists without any AddPanel call, while writing to panel 2 throws.
    bar.SetPanelText(1, "This Path is no disk-space");
    EXPECT_EQ(bar.PanelText(1), "This Path is no disk-space");
    EXPECT_THROW(bar.SetPanelText(2, "x"), kui::ControlError) << "panels count from 1";
    EXPECT_THROW(bar.PanelText(0), kui::ControlError);

    kui::ProgressBar progress;
    progress.SetMax(1000);
    progress.SetValue(512.5);
    EXPECT_DOUBLE_EQ(progress.Value(), 512.5);
    // Value() keeps the exact double, while the inherited value() is the integer that Qt draws,
    // here rounded up from 512.5.
    EXPECT_EQ(progress.value(), 513);
    progress.SetMax(3000000);  // a firmware file's size in bytes
    progress.SetValue(1500000);
    // The drawn value is scaled to a range of 1000: 1500000 of 3000000 gives 500, whatever the
    // size of the real maximum.
    EXPECT_EQ(progress.value(), 500);
    EXPECT_THROW(progress.SetValue(3000001), kui::ControlError);
    EXPECT_DOUBLE_EQ(progress.Value(), 1500000);

    kui::UpDown ud;
    ud.SetMin(10);
    ud.SetMax(30);
    ud.SetValue(20);
    QSignalSpy up(&ud, &kui::UpDown::UpClick);
    // Fifteen clicks are more than enough to go from 20 to 30, so the later ones hit the maximum;
    // the value stays there while UpClick goes on.
    for (int i = 0; i < 15; ++i)
        ud.ClickUp();
    EXPECT_EQ(ud.Value(), 30);
    EXPECT_EQ(up.count(), 15) << "every click is reported, also at the end of the range";
    // A value below the minimum is pulled up to 10, unlike in ProgressBar, where a value out of
    // range throws.
    ud.SetValue(-4);
    EXPECT_EQ(ud.Value(), 10);
}

TEST(CommonControls, TabsByKey)
{
    QApplication& app = UiTestApp();
    (void)app;
    kui::SSActiveTabs tab;
    for (const char* key : {"General", "Wireless", "Users"})
        tab.AddTab(key, std::string(key) + " tab", new QLabel(key));
    // Attached after the tabs are added, so only the selection made by SelectTab is counted.
    QSignalSpy changed(&tab, &kui::SSActiveTabs::TabChanged);
    tab.SelectTab("Users");
    EXPECT_EQ(tab.SelectedKey(), "Users");
    // Has to be an ASSERT, as the next line reads the first recorded signal.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "Users");
    tab.SetTabVisibleByKey("Wireless", false);
    EXPECT_FALSE(tab.TabVisibleByKey("Wireless"));
    try {
        // A near miss: the beginning of an existing key must not count as a match.
        tab.SelectTab("User");
        FAIL();
    } catch (const kui::ControlError& e) {
        EXPECT_EQ(e.Number(), kui::kErrElementNotFound);
    }
}

// Positions count from 1, while the inherited Qt calls count from 0, so the caption set at
// position 4 is read back with tabText(3).
TEST(CommonControls, TabsByPosition)
{
    QApplication& app = UiTestApp();
    (void)app;
    kui::SSActiveTabs tab;
    for (const char* key : {"General", "IPAssignment", "DNS", "Wireless"})
        tab.AddTab(key, key, new QLabel(key));
    EXPECT_EQ(tab.KeyAt(1), "General");
    EXPECT_EQ(tab.KeyAt(4), "Wireless");
    tab.SetTabVisibleAt(2, false);  // a hidden tab keeps its position
    EXPECT_FALSE(tab.TabVisibleByKey("IPAssignment"));
    EXPECT_EQ(tab.KeyAt(3), "DNS");
    tab.SelectTabAt(3);
    EXPECT_EQ(tab.SelectedKey(), "DNS");
    tab.SetTabCaptionAt(4, "Wireless LAN");
    EXPECT_EQ(tab.tabText(3), "Wireless LAN");
    // The values just outside the valid range 1 to 4, and a negative one.
    for (int bad : {0, 5, -1}) {
        try {
            tab.KeyAt(bad);
            FAIL() << bad;
        } catch (const kui::ControlError& e) {
            EXPECT_EQ(e.Number(), 35600);
        }
    }
}

// The focus moves between the controls of one window the way the operator's
// Tab key or click moves it.
struct ValidateWindow {
    ValidateWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*> {&text, &combo, &list, &other, &cancel})
            layout->addWidget(w);
        combo.addItems({"-12", "+0", "+13"});
        list.addItems({"one", "two"});
        kui::SetCausesValidation(cancel, false);
        // Qt gives keyboard focus only inside an active window, so without these calls hasFocus()
        // would stay false in the tests.
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
    }
    // Declared first and so destroyed last. The layout makes the other members children of this
    // window; they have to be gone before it, or its destructor would try to delete them.
    QWidget window;
    QLineEdit text;
    QComboBox combo;
    QListWidget list;
    QLineEdit other;
    QPushButton cancel {"Cancel"};
};

TEST(Validate, RaisedWhenTheFocusLeavesWithTheCancelRule)
{
    UiTestApp();
    ValidateWindow w;
    std::vector<std::string> raised;
    // The handler reads this by reference, so the test can switch between refusing and allowing
    // the move without registering again.
    bool cancelText = false;
    kui::OnValidate(w.text, [&](bool& cancel) {
        raised.push_back("text");
        cancel = cancelText;
    });
    kui::OnValidate(w.combo, [&](bool&) { raised.push_back("combo"); });
    kui::OnValidate(w.list, [&](bool&) { raised.push_back("list"); });

    w.text.setFocus();
    w.other.setFocus();
    EXPECT_EQ(raised, std::vector<std::string>({"text"}));
    EXPECT_TRUE(w.other.hasFocus());

    // Cancel keeps the focus in the field; the event comes again at the next try.
    cancelText = true;
    w.text.setFocus();
    // The handler runs and sets cancel, so the focus stays in text and raised grows to 2. The same
    // move with cancelText false raises a third event and succeeds.
    w.combo.setFocus();
    EXPECT_TRUE(w.text.hasFocus());
    EXPECT_EQ(raised.size(), 2u);
    cancelText = false;
    w.combo.setFocus();
    EXPECT_TRUE(w.combo.hasFocus());
    EXPECT_EQ(raised.size(), 3u);

    // Combo box and list, whether or not their selection changed.
    w.list.setFocus();
    // Moving from the combo box to the list raised combo, and this move raises list, which gives
    // the order compared below.
    w.other.setFocus();
    EXPECT_EQ(raised, std::vector<std::string>({"text", "text", "text", "combo", "list"}));

    // A control without CausesValidation takes the focus without the event;
    // focus leaving the window raises nothing either.
    w.text.setFocus();
    raised.clear();
    w.cancel.setFocus();
    EXPECT_TRUE(raised.empty());
    w.text.setFocus();
    // Stands for focus leaving the window: no other control receives it, so there is nothing to
    // validate for.
    w.text.clearFocus();
    EXPECT_TRUE(raised.empty());
}

TEST(Validate, EditableComboBoxValidatesOnlyWhenTheFocusLeavesIt)
{
    UiTestApp();
    ValidateWindow w;
    w.combo.setEditable(true);
    int raised = 0;
    kui::OnValidate(w.combo, [&](bool&) { ++raised; });
    w.combo.setFocus();
    // The line edit is a part of the combo box, so focus moving between the two has not left the
    // control.
    w.combo.lineEdit()->setFocus();
    EXPECT_EQ(raised, 0);
    w.other.setFocus();
    EXPECT_EQ(raised, 1);
}

TEST(CommonControls, ValidationSelectsTheWholeFieldText)
{
    QApplication& app = UiTestApp();
    (void)app;
    QLineEdit field;
    field.setText("192.168.0.300");
    // Puts the cursor inside the text with nothing selected, so the full selection can only come
    // from the call under test.
    field.setCursorPosition(4);
    kui::FocusAndSelectText(field);
    EXPECT_EQ(field.selectedText(), "192.168.0.300");
}

TEST(FileControls, DirectoryListFollowsItsPathAndRefusesMissingFolders)
{
    QApplication& app = UiTestApp();
    (void)app;
    const auto root =
        std::filesystem::temp_directory_path() / ("kestrum-dirlist-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "rec" / "cam1");
    kui::DirListBox dir;
    QSignalSpy changed(&dir, &kui::DirListBox::Change);
    dir.SetPath((root / "rec").string());
    EXPECT_EQ(dir.Path(), (root / "rec").string());
    EXPECT_EQ(dir.item(dir.count() - 1)->text().trimmed(), "cam1")
        << "sub-folders listed after the path";
    dir.SetPath((root / "rec" / ".").string());  // the same folder: no change
    EXPECT_THROW(dir.SetPath((root / "none").string()), kui::ControlError);
    EXPECT_EQ(dir.Path(), (root / "rec").string());
    // Three SetPath calls, one signal: the first changes the folder, the second names the same one
    // through a dot, and the third is refused.
    EXPECT_EQ(changed.count(), 1);
    std::filesystem::remove_all(root);

    kui::DriveListBox drives;
    EXPECT_EQ(drives.Drive(), "/");
    EXPECT_THROW(drives.SetDrive("Q:"), kui::ControlError);
}

TEST(WidgetFont, FontObjectRoundTripsThroughTheWidget)
{
    QApplication& app = UiTestApp();
    (void)app;
    QLabel label;
    kui::WidgetFontTarget target(label);
    kui::StdFont japanese {"Noto Sans CJK JP", 9, 128, 400, false, false, false};
    target.SetFont(japanese);
    EXPECT_EQ(target.Font(), japanese);
    // Differs from the first font in every field, so a value left over from it can be noticed in
    // the comparison.
    kui::StdFont bold {"DejaVu Sans", 8.25, 0, 700, true, true, true};
    target.SetFont(bold);
    EXPECT_EQ(target.Font(), bold);
    EXPECT_TRUE(label.font().bold());
    target.SetFontName("Tahoma");
    EXPECT_EQ(label.font().family(), "Tahoma");
}

// Rounds to the nearest pixel, alike on both sides of zero: 8 / 15 is 0.53 and gives 1, 7 / 15 is
// 0.47 and gives 0, and -8 gives -1.
TEST(Twips, FifteenToAPixel)
{
    struct Case {
        int twips;
        int pixels;
    } cases[] = {{0, 0}, {15, 1}, {7350, 490}, {8, 1}, {7, 0}, {-15, -1}, {-8, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(kui::TwipsToPixels(c.twips), c.pixels) << c.twips;
    EXPECT_EQ(kui::PixelsToTwips(490), 7350);
}

TEST(Shell, HelpFileNeedsAnExistingFileAndAHandler)
{
    kui::DesktopShell shell;
    std::string program;
    EXPECT_EQ(shell.FindExecutable("/nonexistent/help/kestrum.htm", program), kui::SE_ERR_FNF);
    EXPECT_TRUE(program.empty());

    const auto help = std::filesystem::temp_directory_path() /
        ("kestrum-shell-" + std::to_string(::getpid()) + ".htm");
    std::ofstream(help) << "<html></html>";
    const int found = shell.FindExecutable(help.string(), program);
    std::filesystem::remove(help);
    // Results above 32 mean success, as with the Windows shell calls. Both outcomes are accepted
    // because it depends on the machine whether a handler for the file is installed.
    if (found > 32) {
        EXPECT_FALSE(program.empty());
    } else {
        EXPECT_EQ(found, kui::SE_ERR_NOASSOC) << "no desktop handler on this machine";
    }

    EXPECT_LE(shell.ShellExecute("open", "/nonexistent/xdg-open", "x.htm"), 32);
    EXPECT_LE(shell.ShellExecute("print", "/bin/true", "x.htm"), 32) << "only open is offered";
}

// xdg-open is there either way; what counts is whether the desktop names an
// application for the file's type.
TEST(Shell, HelpFileNeedsAnApplicationForItsType)
{
    const auto root =
        std::filesystem::temp_directory_path() / ("kestrum-xdg-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "config");
    std::filesystem::create_directories(root / "data" / "applications");
    // The types of files stay the system's; only the associations are the test's.
    std::filesystem::create_directory_symlink("/usr/share/mime", root / "data" / "mime");
    const auto help = root / "kestrum.htm";
    std::ofstream(help) << "<html></html>";
    struct Env {
        const char* name;
        std::string value;
        // Empty when the variable was not set, so the restore loop can tell unset from set to an
        // empty text.
        std::optional<std::string> saved;
    } env[] = {{"XDG_CONFIG_HOME", (root / "config").string(), {}},
        {"XDG_CONFIG_DIRS", (root / "config").string(), {}},
        {"XDG_DATA_HOME", (root / "data").string(), {}},
        {"XDG_DATA_DIRS", (root / "data").string(), {}}, {"XDG_CURRENT_DESKTOP", "", {}},
        {"BROWSER", "", {}}};
    // Has to run before the first lookup, so that the associations of the user's own desktop
    // cannot decide the result.
    for (Env& e : env) {
        if (const char* v = std::getenv(e.name))
            e.saved = v;
        ::setenv(e.name, e.value.c_str(), 1);
    }
    kui::DesktopShell shell;
    std::string program;
    EXPECT_EQ(shell.FindExecutable(help.string(), program), kui::SE_ERR_NOASSOC);
    EXPECT_TRUE(program.empty());

    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next lookup. It names an application whose desktop entry does not exist yet; only the entry
    // written further down makes the lookup succeed.
    std::ofstream(root / "config" / "mimeapps.list")
        << "[Default Applications]\ntext/html=kestrum-viewer.desktop\n";
    EXPECT_EQ(shell.FindExecutable(help.string(), program), kui::SE_ERR_NOASSOC)
        << "an application whose entry is gone opens nothing";
    std::ofstream(root / "data" / "applications" / "kestrum-viewer.desktop")
        << "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %f\n";
    EXPECT_GT(shell.FindExecutable(help.string(), program), 32);
    EXPECT_FALSE(program.empty());

    for (const Env& e : env) {
        if (e.saved)
            ::setenv(e.name, e.saved->c_str(), 1);
        else
            ::unsetenv(e.name);
    }
    // Removes the mime symlink itself and does not follow it into the system folder.
    std::filesystem::remove_all(root);
}

}  // namespace
