/*
 * Runs the camera view form against sixteen fake camera controls and servers, through its own
 * methods, toolbar clicks and simulated mouse and key events. The fixture binds the form's
 * services in SetUp; the first Forms::Get then loads the form, and TearDown unloads it so that the
 * next test starts with a new one. Tests that need cameras add them before that first Get, because
 * loading is what connects the controls. ActiveCamera, CommandBusy and the fake main window are
 * state shared between form and test, set on one side and read on the other.
 */
#include "app/cameraview/frmCam.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <array>

#include "platform/ui/MsgBox.h"
#include "tests/app/cameraview/BinDir.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/FakeCameraServer.h"
#include "tests/support/FakeWindows.h"
#include "tests/support/ProgramFixture.h"

using namespace kestrum;
using namespace kestrum::cameraview;
using namespace kestrum::testing;

namespace {

class frmCamTest : public ProgramFixture {
protected:
    FakeCameraControls cams;
    std::array<FakeServer, 16> servers;
    kui::ScriptedMessageBoxes boxes;
    FakeMainWindow main;
    // Stands behind the one control the form asks for with a negative index, apart from the
    // sixteen camera rows.
    FakeGif89a viewTemp;
    int ended = 0;

    void SetUp() override
    {
        // Comes first because no QWidget can be created before the application object exists.
        UiTestApp();
        ProgramFolder = BinDir();
        LanguageConfig = "english";
        for (int k = 0; k < 16; ++k)
            ActAsServer(cams.Fake(k), servers[static_cast<std::size_t>(k)]);
        frmCamServices s;
        // The parent widget owns the new QWidget, while the fake behind it stays a member of the
        // fixture. The fakes therefore have to outlive the form, which TearDown ensures by
        // unloading it before the members are destroyed.
        s.makeCam = [this](QWidget* parent, int k) {
            return CamSlot {new QWidget(parent), k < 0 ? &viewTemp : &cams.Fake(k)};
        };
        // Only counts, so the test process survives a request to end the program.
        s.endProgram = [this] { ++ended; };
        BindfrmCam(std::move(s));
    }

    void TearDown() override
    {
        kui::Forms::Unload<frmCam>();
        // Objects passed to deleteLater wait for an event loop that is not running here.
        // Delivering the deletions now keeps them from lasting into the next test.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void AddCameras(int count)
    {
        // The port follows the row: row 1 gets 18001, which the first test reads back from its
        // control.
        for (int row = 0; row < count; ++row)
            AddCamera(row, "127.0.0.1:" + std::to_string(18000 + row));
    }

    int Logged(const std::string& entry) const
    {
        return static_cast<int>(std::count(main.log.begin(), main.log.end(), entry));
    }

    // Sizes the picture area to exactly w x h.
    static void SizeArea(frmCam& form, int w, int h)
    {
        form.setWindowState(Qt::WindowNoState);  // the view opens maximised
        QApplication::processEvents();
        form.resize(w, h);
        QApplication::processEvents();
        const QSize area = form.PictureArea()->size();
        // The first resize shows how much room the rest of the form takes, and this one adds it.
        // If asking for a height of 600 leaves an area 560 high, the form is made 640 high.
        form.resize(w + (w - area.width()), h + (h - area.height()));
        QApplication::processEvents();
        ASSERT_EQ(form.PictureArea()->size(), QSize(w, h));
    }
};

TEST_F(frmCamTest, FirstReferenceLoadsHiddenConnectsAndLoadsTheLayout)
{
    AddCameras(2);
    // Set before the form is loaded, so that loading gives camera 1 its server address but does
    // not start it playing.
    SetCamText(1, CtrlEnable, "0");
    EXPECT_FALSE(kui::Forms::IsLoaded<frmCam>());
    frmCam& form = kui::Forms::Get<frmCam>();
    EXPECT_FALSE(form.isVisible()) << "loaded hidden";
    EXPECT_EQ(form.windowTitle(), "Kestrum");
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(servers[0].playState, 1);
    EXPECT_EQ(servers[1].playState, 0);
    EXPECT_EQ(cams.Fake(1).Value("ServerAddress"), "127.0.0.1:18001");
    kui::ToolBarsModel& tools = form.tbr().Model();
    ASSERT_TRUE(tools.HasTool("ID_View4Cameras")) << "the view's layout was loaded";
    EXPECT_TRUE(tools.Tools("ID_CW").Visible());
    EXPECT_FALSE(tools.Tools("ID_Mirror").Visible());
    EXPECT_EQ(&kui::Forms::Get<frmCam>(), &form) << "loaded once";

    kui::Forms::Unload<frmCam>();
    EXPECT_EQ(servers[0].playState, 0) << "unloading stops every control";
}

TEST_F(frmCamTest, OldControlEndsTheProgram)
{
    // One control out of sixteen with this version is enough, and the user sees a single box
    // rather than one for each control.
    servers[1].version = "3.2";
    kui::Forms::Get<frmCam>();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(frmCamTest, ShowingPicksThePageOfTheActiveCameraAndResizingFollows)
{
    AddCameras(6);
    frmCam& form = kui::Forms::Get<frmCam>();
    // Starting on page 0 makes the move to page 1 below the work of Show.
    form.SetViewMode(1);
    form.SetPage(0);
    ActiveCamera = 5;
    form.Show();
    SizeArea(form, 800, 600);

    // With four cameras to a page, camera 5 is on page 5 / 4 = 1, which begins at row 4. In an 800
    // x 600 area each cell is 400 x 300, so row 5 takes the second cell at x = 400. Row 0 is not
    // on this page and is parked at (800, 600), just outside the area.
    EXPECT_EQ(form.Page(), 1);
    EXPECT_EQ(form.camWidget(4)->geometry(), QRect(0, 0, 400, 300));
    EXPECT_EQ(form.camWidget(5)->geometry().topLeft(), QPoint(400, 0));
    EXPECT_EQ(form.camWidget(0)->pos(), QPoint(800, 600));
    EXPECT_EQ(form.cmdCam(5)->text(), "5");
    EXPECT_EQ(form.cmdCam(5)->pos(), QPoint(400, 0));
    EXPECT_EQ(form.cmdCam(5)->size(), QSize(23, 23));
    EXPECT_EQ(cams.Fake(4).Value("ViewWidth"), "400");
    EXPECT_TRUE(form.cmdCam(5)->styleSheet().contains("0, 255, 0"));

    // Half of 1002 is 501, so both the widget's position and the size given to the control must
    // follow the resize.
    SizeArea(form, 1002, 600);
    EXPECT_EQ(form.camWidget(5)->pos(), QPoint(501, 0));
    EXPECT_EQ(cams.Fake(5).Value("ViewWidth"), "501");

    // A page chosen with the page tools is given up when the view is shown again.
    form.tbr_ToolClick("ID_PreviousPage");
    EXPECT_EQ(form.Page(), 0);
    form.Hide();
    form.Show();
    EXPECT_EQ(form.Page(), 1);
}

TEST_F(frmCamTest, WithoutCamerasShowingArrangesNothing)
{
    frmCam& form = kui::Forms::Get<frmCam>();
    EXPECT_EQ(cams.Fake(1).Calls(), std::vector<std::string> {"ControlVersion"})
        << "only the version is asked";
    const QPoint before = form.camWidget(0)->pos();
    // No camera has index 3 in an empty table, so showing the view puts the index back to 0.
    ActiveCamera = 3;
    form.Show();
    EXPECT_EQ(ActiveCamera, 0);
    EXPECT_EQ(form.camWidget(0)->pos(), before);
    EXPECT_TRUE(form.cmdCam(0)->text().isEmpty());
}

TEST_F(frmCamTest, ToolbarSwitchesModesAndPages)
{
    AddCameras(10);
    frmCam& form = kui::Forms::Get<frmCam>();
    form.Show();
    SizeArea(form, 900, 900);
    ActiveCamera = 3;

    // The steps build on one another. With one camera to a page, camera 3 is page 3. With nine, 3
    // / 9 gives page 0; ten cameras fill two pages, the second starting at row 9, so another
    // next-page click stays on page 1. With four or sixteen to a page, camera 3 is on page 0
    // again.
    struct Step {
        const char* key;
        std::int32_t mode;
        std::int16_t page;
        int topLeftRow;  // the row whose control fills the top-left cell
    } steps[] = {
        {"ID_View1Camera", 0, 3, 3},
        {"ID_NextPage", 0, 4, 4},
        {"ID_PreviousPage", 0, 3, 3},
        {"ID_View9Cameras", 2, 0, 0},
        {"ID_NextPage", 2, 1, 9},
        {"ID_NextPage", 2, 1, 9},
        {"ID_View4Cameras", 1, 0, 0},
        {"ID_View16Cameras", 3, 0, 0},
    };
    kui::ToolBarsModel& tools = form.tbr().Model();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        tools.Click(step.key);
        EXPECT_EQ(form.ViewMode(), step.mode);
        EXPECT_EQ(form.Page(), step.page);
        EXPECT_EQ(form.camWidget(step.topLeftRow)->pos(), QPoint(0, 0));
    }
    EXPECT_EQ(tools.Tools("ID_View16Cameras").Checked(), 1);
    EXPECT_EQ(tools.Tools("ID_View1Camera").Checked(), 0);
    EXPECT_EQ(ActiveCamera, 3) << "paging leaves the active camera";

    form.tbr_ToolClick("id_view1camera");
    EXPECT_EQ(form.ViewMode(), 3) << "keys compare exactly";
    // From 0 the tool sends 270, which is 90 less, wrapped round at 360.
    cams.Fake(3).Answer("Rotation", 0);
    tools.Click("ID_CW");
    EXPECT_EQ(cams.Fake(3).Value("Rotation"), "270") << "the camera tools act on the active camera";
}

TEST_F(frmCamTest, ClickedButtonStaysGreenWhileItsMenuIsOpenAndLosesItWithTheFocus)
{
    AddCameras(4);
    frmCam& form = kui::Forms::Get<frmCam>();
    form.SetViewMode(1);
    form.Show();
    form.activateWindow();
    // Focus changes reach the buttons only while the window is active, so the test waits for that
    // before clicking.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    QTest::mouseClick(form.cmdCam(2), Qt::LeftButton);
    // The click has already returned at this point, so the menu must open without blocking; a menu
    // run in its own event loop would hold the test up here.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "the click opens the camera's menu";
    EXPECT_EQ(ActiveCamera, 2);
    EXPECT_TRUE(form.cmdCam(2)->styleSheet().contains("0, 255, 0"))
        << "the open menu holds the focus, the button keeps its colour";
    QTest::keyClick(menu, Qt::Key_Escape);
    // Closing the popup hands activation back asynchronously. The focus move below has to start
    // from an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.windowHandle()));
    EXPECT_TRUE(form.cmdCam(2)->styleSheet().contains("0, 255, 0"));

    form.cmdCam(3)->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(form.cmdCam(2)->styleSheet().isEmpty()) << "the focus moved on, the colour went";
}

TEST_F(frmCamTest, ListToolHidesTheViewAndBusyIgnoresClicks)
{
    AddCameras(1);
    frmCam& form = kui::Forms::Get<frmCam>();
    form.Show();
    // While this is not 0 a click is dropped whole: the view stays visible and the main window's
    // status notice is not even cleared.
    CommandBusy = -1;
    form.tbr_ToolClick("ID_ViewList");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Logged("StatusNotice="), 0);
    CommandBusy = 0;
    form.tbr_ToolClick("ID_ViewList");
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Logged("Show"), 1);
    EXPECT_EQ(main.toolChecked["ID_ViewList"], 1);
    EXPECT_EQ(servers[0].playState, 1) << "hiding keeps the live picture";
}

// A recording failure reported while the view is shown writes its notice to
// the hidden main window's status bar. The view's tool clicks, the way back
// to the list included, leave it there for the operator to read; once the
// list has been shown, the view's clicks clear the status bar again.
TEST_F(frmCamTest, ANoticeGivenInTheViewIsStillThereBackInTheList)
{
    AddCameras(2);
    frmCam& form = kui::Forms::Get<frmCam>();
    form.Show();
    // Code 3 has a notice to show, whereas code 2, used at the end of this test, has none.
    form.HandleOpenAviFileFail(1, 3);
    const std::string notice = main.statusNotice;
    ASSERT_NE(notice.find("Recording fail"), std::string::npos) << notice;
    for (const char* key : {"ID_View4Cameras", "ID_View1Camera", "ID_NextPage", "ID_ViewList"}) {
        form.tbr_ToolClick(key);
        EXPECT_EQ(main.statusNotice, notice) << key;
    }
    EXPECT_FALSE(form.isVisible());

    // The list was shown by the last click above, so the notice is no longer held and the next
    // tool click clears it.
    form.Show();
    form.tbr_ToolClick("ID_View4Cameras");
    EXPECT_EQ(main.statusNotice, "");
    // A code that has no notice leaves the clicks clearing as before.
    main.statusNotice = "earlier";
    // Must not start holding the notice again, or the old text would survive the click that
    // follows.
    form.HandleOpenAviFileFail(1, 2);
    form.tbr_ToolClick("ID_View1Camera");
    EXPECT_EQ(main.statusNotice, "");
}

}  // namespace
