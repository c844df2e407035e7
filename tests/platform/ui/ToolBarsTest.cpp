/*
 * Tests the toolbar layout from text to screen: IniTextSource parses the entries, ToolBarsModel
 * builds tools and bands from them, and SSActiveToolBars shows the model as Qt actions. Most
 * checks share the text in kLayout and work on the model alone, which reports through the signals
 * ToolClick, ToolChanged and PopupMenuRequested. The ToolBarsWidget tests then drive both
 * directions, model changes appearing in the actions and triggered actions coming back as
 * ToolClick. A tool can have several actions at once, one for each place it appears.
 */
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/LayoutSource.h"
#include "platform/ui/SSActiveToolBars.h"
#include "tests/platform/ui/UiTestApp.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QToolBar>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// A layout as the data files are written: CR LF, TAB-indented entries.
std::string Crlf(const std::vector<std::string>& lines)
{
    // The last line gets its CR LF too, so no entry ends at the end of the text.
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

// Besides ordinary entries this holds the special cases the tests rely on: an unknown entry
// (TranslatorNote), single-quoted text, a disabled and a hidden tool, a two-tool group, and keys
// such as ID_CameraProperty that are placed but have no section. Adjacent literals without a comma
// join, so the Tools entry of Band.Toolbar is one line. Changing an entry here affects several
// tests.
const std::string kLayout = Crlf({
    "; main window layout, english",
    "[Layout]",
    "\tBands = s\"Menu Toolbar\"",
    "[Band.Menu]",
    "\tType = s\"Menu\"",
    "\tTools = s\"ID_File ID_Camera\"",
    "[Band.Toolbar]",
    "\tCaption = s\"Standard\"",
    "\tTools = s\"ID_FileNew | ID_CameraEnable ID_View1Camera ID_View4Cameras "
    "ID_CameraCaptureVideoPause\"",
    "[Tool.ID_File]",
    "\tCaption = s\"&File\"",
    "\tStyle = s\"Menu\"",
    "\tTools = s\"ID_FileNew | ID_ViewToolbar\"",
    "[Tool.ID_Camera]",
    "\tCaption = s\"&Camera\"",
    "\tStyle = s\"Menu\"",
    "\tTools = s\"ID_CameraEnable ID_CameraProperty\"",
    "[Tool.ID_FileNew]",
    "\tCaption = s\"&New\"",
    "\tToolTip = s\"New profile\"",
    "\tPicture = s\"new\"",
    "\tTranslatorNote = s\"ignored\"",
    "[Tool.ID_CameraEnable]",
    "\tCaption = s'Enable'",
    "\tStyle = s\"Check\"",
    "\tEnabled = b0",
    "[Tool.ID_ViewToolbar]",
    "\tStyle = s\"Check\"",
    "\tChecked = n1",
    "[Tool.ID_View1Camera]",
    "\tGroup = s\"View\"",
    "\tChecked = n1",
    "[Tool.ID_View4Cameras]",
    "\tGroup = s\"View\"",
    "\tVisible = b0",
});

// Collects each ToolClick as a pair of key and checked state. The connected lambda keeps a pointer
// to this object, so the object must stay where it is and live for as long as the model can still
// raise clicks.
struct Clicks {
    std::vector<std::pair<std::string, int>> seen;
    void Watch(kui::ToolBarsModel& model)
    {
        // With no receiver object the lambda runs directly inside the emitting call, so seen is
        // filled by the time Click() or trigger() returns.
        QObject::connect(
            &model, &kui::ToolBarsModel::ToolClick, [this](const QString& key, int checked) {
                seen.emplace_back(key.toStdString(), checked);
            });
    }
};

// Turns a raised ControlError into its number so that it can be compared in one line; 0 means
// nothing was raised. Exceptions of other types pass through and fail the test.
int ErrorNumber(const std::function<void()>& step)
{
    try {
        step();
    } catch (const kui::ControlError& e) {
        return e.Number();
    }
    return 0;
}

TEST(ToolBarsModel, LayoutLoadsToolsBandsAndMenus)
{
    kui::ToolBarsModel model;
    model.LoadLayout(kui::IniTextSource(kLayout));

    EXPECT_EQ(model.BandOrder(), (std::vector<std::string> {"Menu", "Toolbar"}));
    EXPECT_EQ(model.Bands("Toolbar").Caption(), "Standard");
    EXPECT_TRUE(model.Bands("Toolbar").Visible());
    EXPECT_EQ(model.Bands("Menu").Type(), kui::BandType::Menu);

    const kui::Tool& fileNew = model.Tools("ID_FileNew");
    EXPECT_EQ(fileNew.Caption(), "&New");
    EXPECT_EQ(fileNew.ToolTip(), "New profile");
    EXPECT_EQ(fileNew.Picture(), "new");
    EXPECT_EQ(fileNew.Style(), kui::ToolStyle::Button);
    EXPECT_EQ(model.Tools("ID_CameraEnable").Caption(), "Enable") << "single-quoted text";
    EXPECT_FALSE(model.Tools("ID_CameraEnable").Enabled());
    EXPECT_EQ(model.Tools("ID_ViewToolbar").Checked(), 1);
    EXPECT_FALSE(model.Tools("ID_View4Cameras").Visible());
    // The section gives no Style; the Group entry alone makes it a check tool.
    EXPECT_EQ(model.Tools("ID_View4Cameras").Style(), kui::ToolStyle::Check)
        << "grouped tools check";
    EXPECT_EQ(model.Tools("ID_Camera").Tools(),
        (std::vector<std::string> {"ID_CameraEnable", "ID_CameraProperty"}));
    EXPECT_EQ(model.Tools("ID_File").Tools(),
        (std::vector<std::string> {"ID_FileNew", "|", "ID_ViewToolbar"}));

    // Keys placed without a section of their own are plain buttons named by key.
    ASSERT_TRUE(model.HasTool("ID_CameraProperty"));
    ASSERT_TRUE(model.HasTool("ID_CameraCaptureVideoPause"));
    EXPECT_EQ(model.Tools("ID_CameraCaptureVideoPause").Caption(), "ID_CameraCaptureVideoPause");
    // The bar is kept in a menu's tool list as a separator but never becomes a tool.
    EXPECT_FALSE(model.HasTool("|"));
}

TEST(ToolBarsModel, ClickReportsKeyAndCheckedStateAfterTheClick)
{
    kui::ToolBarsModel model;
    model.LoadLayout(kui::IniTextSource(kLayout));
    // The layout loads this tool disabled, and a disabled tool raises no click, so the table below
    // would fail at its second case.
    model.Tools("ID_CameraEnable").SetEnabled(true);
    Clicks clicks;
    clicks.Watch(model);

    // The cases run in order on one model, each starting from the state the last one left.
    // ID_CameraEnable goes from 0 to 1 and back to 0, which is why it is listed twice.
    struct Case {
        const char* key;
        int checkedAfter;
    } cases[] = {
        {"ID_FileNew", 0},       // button
        {"ID_CameraEnable", 1},  // check tool toggles on
        {"ID_CameraEnable", 0},  // and off
        {"ID_ViewToolbar", 0},   // starts checked
        {"ID_View4Cameras", 1},  // grouped: becomes the checked one
        {"ID_View4Cameras", 1},  // and stays checked on a second click
    };
    for (const Case& c : cases) {
        // Emptied for each case, so a size of 1 proves that one click raises one signal.
        // Unchecking the partner in a group must not report a click of its own.
        clicks.seen.clear();
        model.Click(c.key);
        ASSERT_EQ(clicks.seen.size(), 1u) << c.key;
        EXPECT_EQ(clicks.seen[0], (std::pair<std::string, int> {c.key, c.checkedAfter}));
        EXPECT_EQ(model.Tools(c.key).Checked(), c.checkedAfter) << c.key;
    }
    EXPECT_EQ(model.Tools("ID_View1Camera").Checked(), 0) << "its group partner was unchecked";

    clicks.seen.clear();
    model.Tools("ID_FileNew").SetEnabled(false);
    model.Click("ID_FileNew");
    model.Click("ID_NoSuchTool");
    EXPECT_TRUE(clicks.seen.empty()) << "disabled and unknown tools raise no click";
}

TEST(ToolBarsModel, StateChangesAndLookupErrors)
{
    kui::ToolBarsModel model;
    model.LoadLayout(kui::IniTextSource(kLayout));
    // Attached after loading, so signals from building the layout are not counted.
    QSignalSpy changed(&model, &kui::ToolBarsModel::ToolChanged);

    model.Tools("ID_View1Camera").SetChecked(1);  // program checks within the group
    // Moves the check: ID_View1Camera was on and goes off without being touched by the program.
    model.Tools("ID_View4Cameras").SetChecked(1);
    EXPECT_EQ(model.Tools("ID_View1Camera").Checked(), 0);
    model.Tools("ID_CameraEnable").SetChecked(5);
    EXPECT_EQ(model.Tools("ID_CameraEnable").Checked(), 1) << "any non-zero state is checked";
    model.Bands("Toolbar").SetVisible(false);
    EXPECT_FALSE(model.Bands("Toolbar").Visible());
    // A lower bound, because the number of signals for one step is left open; moving the check
    // within a group alone alters two tools.
    EXPECT_GE(changed.count(), 3);

    // A lookup of an unknown tool or band raises 35601. A known tool that is not a menu gets a
    // different number, 5, when asked for a popup.
    EXPECT_EQ(ErrorNumber([&] { model.Tools("ID_ViewStatusBar").SetChecked(1); }), 35601);
    EXPECT_EQ(ErrorNumber([&] { model.Tools("id_filenew"); }), 35601) << "keys are case-sensitive";
    EXPECT_EQ(ErrorNumber([&] { model.Bands("toolbar"); }), 35601);
    EXPECT_EQ(ErrorNumber([&] { model.PopupMenu("ID_FileNew"); }), 5);
    // Handlers that pass errors over statement by statement skip a missing tool.
    const auto passed = rt::PassOver([&] { model.Tools("ID_ViewStatusBar").Checked(); });
    // PassOver hands the raised error back as a value. It is asserted first because reading an
    // empty optional would be undefined.
    ASSERT_TRUE(passed.has_value());
    EXPECT_EQ(passed->Number(), 35601);
    QSignalSpy popups(&model, &kui::ToolBarsModel::PopupMenuRequested);
    model.PopupMenu("ID_Camera");
    EXPECT_EQ(popups.count(), 1);
}

TEST(ToolBarsModel, UnreadableFileKeepsTheLayout)
{
    kui::ToolBarsModel model;
    model.LoadLayout(kui::IniTextSource(kLayout));
    EXPECT_FALSE(model.LoadToolBars("/nonexistent/lang/english.atb"));
    EXPECT_TRUE(model.HasTool("ID_FileNew"));

    // The process id keeps test programs running at the same time from writing to one another's
    // file.
    const auto path = std::filesystem::temp_directory_path() /
        ("kestrum-toolbar-" + std::to_string(::getpid()) + ".atb");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadToolBars reads it. Binary mode keeps the CR LF pairs exactly as built.
    std::ofstream(path, std::ios::binary) << Crlf(
        {"[Layout]", "\tBands = s\"Toolbar\"", "[Band.Toolbar]", "\tTools = s\"ID_HelpAbout\""});
    EXPECT_TRUE(model.LoadToolBars(path.string()));
    std::filesystem::remove(path);
    EXPECT_FALSE(model.HasTool("ID_FileNew")) << "loading replaces the whole layout";
    EXPECT_TRUE(model.HasTool("ID_HelpAbout"));
}

TEST(LayoutSource, ReadsTheDialectsTextNumberAndBooleanEntries)
{
    using namespace std::string_literals;
    // The s suffix keeps the full length, including the NUL and the entry behind it; a plain
    // literal would stop at the NUL and the Cut check would prove nothing. Lines end partly in LF
    // and partly in CR LF, and both have to work.
    const kui::IniTextSource source(("A = s\"top\"\n[S]\n\tText = s\"x y\"\n\tNum = n-12\r\n"
                                     "\tBool = b-1\r\n\tBad = nabc\r\n\tNoEquals s\"x\"\r\n"
                                     "\tDup = s\"first\"\r\n\tDup = s\"second\"\r\n"
                                     "\tReal = d1.5\r\n\tOpen = s\"unterminated\r\n"
                                     "[Cut]\0\tAfter = n1\r\n"s));
    // Entries above the first section header are found under an empty section name.
    EXPECT_EQ(source.GetString("", "A"), "top");
    EXPECT_EQ(source.GetString("S", "Text"), "x y");
    EXPECT_EQ(source.GetInteger("S", "Num"), -12);
    EXPECT_EQ(source.GetInteger("S", "Bool"), -1);
    // A malformed value reads as absent, not as 0, so a caller can tell it from a real zero.
    EXPECT_FALSE(source.GetInteger("S", "Bad"));
    EXPECT_FALSE(source.GetString("S", "NoEquals"));
    // With a repeated name the first entry wins.
    EXPECT_EQ(source.GetString("S", "Dup"), "first");
    EXPECT_FALSE(source.GetString("S", "Real")) << "doubles are not layout values";
    EXPECT_FALSE(source.GetString("S", "Open"));
    EXPECT_FALSE(source.GetInteger("Cut", "After")) << "a NUL ends the text";
    EXPECT_FALSE(source.GetString("S", "Num")) << "types are not converted";
}

// Gives each widget test its own toolbar object with kLayout freshly loaded, so state changed by
// one test does not reach the next.
class ToolBarsWidget : public ::testing::Test {
protected:
    void SetUp() override { bars.Model().LoadLayout(kui::IniTextSource(kLayout)); }
    // Must stay above bars: members are built in declaration order, and Qt needs the application
    // object before a widget is created.
    QApplication& app = UiTestApp();
    kui::SSActiveToolBars bars;
};

TEST_F(ToolBarsWidget, EveryPlacementOfAToolShowsItsState)
{
    // Fetched before the changes and checked afterwards through the same pointers, so the existing
    // actions themselves have to follow the model.
    const auto actions = bars.ActionsOf("ID_CameraEnable");
    ASSERT_EQ(actions.size(), 2u) << "on the toolbar and in the camera menu";
    bars.Model().Tools("ID_CameraEnable").SetEnabled(true);
    bars.Model().Tools("ID_CameraEnable").SetChecked(1);
    for (QAction* a : actions) {
        EXPECT_TRUE(a->isEnabled());
        EXPECT_TRUE(a->isChecked());
    }
    bars.Model().Tools("ID_CameraEnable").SetVisible(false);
    for (QAction* a : actions)
        EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(bars.ActionsOf("ID_FileNew").front()->icon().isNull()) << "picture found";
}

TEST_F(ToolBarsWidget, OperatorClickReachesToolClick)
{
    Clicks clicks;
    clicks.Watch(bars.Model());
    bars.ActionsOf("ID_View4Cameras").front()->trigger();
    ASSERT_EQ(clicks.seen.size(), 1u);
    EXPECT_EQ(clicks.seen[0], (std::pair<std::string, int> {"ID_View4Cameras", 1}));
    EXPECT_FALSE(bars.ActionsOf("ID_View1Camera").front()->isChecked());
    // Triggering a checkable action would normally flip it off; a grouped tool has to end up
    // checked all the same.
    bars.ActionsOf("ID_View4Cameras").front()->trigger();  // clicked again
    EXPECT_TRUE(bars.ActionsOf("ID_View4Cameras").front()->isChecked())
        << "a grouped tool stays pressed";
}

TEST_F(ToolBarsWidget, BandsHideAndPopupsOfferTheMenuEntries)
{
    auto* toolbar = bars.findChild<QToolBar*>();
    ASSERT_NE(toolbar, nullptr);
    // A child of a window that is not shown reports isVisible() as false, so without this the
    // check below would pass even if hiding the band did nothing.
    bars.show();
    bars.Model().Bands("Toolbar").SetVisible(false);
    EXPECT_FALSE(toolbar->isVisible());

    bars.Model().PopupMenu("ID_Camera");
    ASSERT_NE(bars.LastPopup(), nullptr);
    QStringList texts;
    for (QAction* a : bars.LastPopup()->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList {"Enable", "ID_CameraProperty"}));
    Clicks clicks;
    clicks.Watch(bars.Model());
    // The layout leaves this tool disabled, and a disabled action ignores trigger().
    bars.Model().Tools("ID_CameraEnable").SetEnabled(true);
    bars.LastPopup()->actions().front()->trigger();
    EXPECT_EQ(clicks.seen.size(), 1u);
    bars.Model().PopupMenu("ID_Camera");  // a second popup drops the first's actions
    // One action each for the toolbar, the camera menu and the newest popup. It would be 4 if the
    // first popup's action were still listed.
    EXPECT_EQ(bars.ActionsOf("ID_CameraEnable").size(), 3u);
}

}  // namespace
