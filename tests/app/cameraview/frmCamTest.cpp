#include "app/cameraview/frmCam.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "platform/ui/MsgBox.h"
#include "tests/app/cameraview/FakeCamera.h"

using namespace kestrum::cameraview;
using namespace kestrum::testing;

namespace {

class FakeGlobals : public ViewGlobals {
public:
    int active = 0;
    bool busy = false;
    int statusCleared = 0;
    int listShown = 0;
    int ActiveCamera() const override { return active; }
    void SetActiveCamera(int row) override { active = row; }
    bool CommandBusy() const override { return busy; }
    void ClearStatusNotice() override { ++statusCleared; }
    void ShowMainWindowList() override { ++listShown; }
};

class CheckedToolbar : public frmCamToolbar {
public:
    explicit CheckedToolbar(QWidget* parent) : widget(new QWidget(parent)) {}
    QWidget* widget;
    std::string loaded;
    std::map<std::string, int>* checked = nullptr;
    QWidget* Widget() override { return widget; }
    void LoadLayout(const std::string& path) override { loaded = path; }
    void SetToolVisible(const std::string&, bool) override {}
    void SetToolChecked(const std::string& key, int state) override { (*checked)[key] = state; }
};

class frmCamTest : public ::testing::Test {
protected:
    std::array<FakeCam, 16> cams;
    FakeRecords table;
    FakeProxy proxy;
    kui::ScriptedMessageBoxes boxes;
    FixedClock clock;
    FakeGlobals globals;
    std::map<std::string, int> checked;
    std::vector<std::string> otherTools;
    int ended = 0;

    std::unique_ptr<frmCam> Make()
    {
        frmCamServices s;
        s.table = &table;
        s.options = &proxy;
        s.clock = &clock;
        s.globals = &globals;
        s.programFolder = "/opt/k";
        s.languageConfig = "english";
        s.makeCam = [this](QWidget* parent, int k) {
            return CamSlot{new QWidget(parent), &cams.at(static_cast<std::size_t>(k))};
        };
        s.makeToolbar = [this](QWidget* parent) {
            auto toolbar = std::make_unique<CheckedToolbar>(parent);
            toolbar->checked = &checked;
            return toolbar;
        };
        s.endProgram = [this] { ++ended; };
        s.otherTool = [this](const std::string& key) { otherTools.push_back(key); };
        return std::make_unique<frmCam>(std::move(s));
    }

    void AddCameras(int count)
    {
        for (int row = 0; row < count; ++row)
            table.AddCamera(row, "127.0.0.1:" + std::to_string(18000 + row));
    }

    // Sizes the picture area to exactly w x h.
    static void SizeArea(frmCam& form, int w, int h)
    {
        form.resize(w, h);
        QApplication::processEvents();
        const QSize area = form.PictureArea()->size();
        form.resize(w + (w - area.width()), h + (h - area.height()));
        QApplication::processEvents();
        ASSERT_EQ(form.PictureArea()->size(), QSize(w, h));
    }
};

TEST_F(frmCamTest, LoadConnectsPlaysAndLoadsTheLayout)
{
    AddCameras(2);
    table.SetText(1, "CtrlEnable", "0");
    auto form = Make();
    ASSERT_TRUE(form->Form_Load());
    EXPECT_FALSE(form->isVisible()) << "loaded hidden";
    EXPECT_EQ(cams[0].playState, 1);
    EXPECT_EQ(cams[1].playState, 0);
    EXPECT_EQ(cams[1].address, "127.0.0.1:18001");
    EXPECT_EQ(static_cast<CheckedToolbar&>(form->tbr()).loaded, "/opt/k/lang/english_v.atb");
    form->Form_Unload();
    EXPECT_EQ(cams[0].playState, 0);
}

TEST_F(frmCamTest, OldControlEndsTheProgram)
{
    cams[1].version = "3.2";
    auto form = Make();
    EXPECT_FALSE(form->Form_Load());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(frmCamTest, ActivationShowsThePageOfTheActiveCameraInItsCells)
{
    AddCameras(6);
    auto form = Make();
    form->Form_Load();
    form->SetViewMode(1);
    form->SetPage(0);
    globals.active = 5;
    form->show();
    SizeArea(*form, 800, 600);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    EXPECT_EQ(form->Page(), 1);
    EXPECT_EQ(form->camWidget(4)->geometry(), QRect(0, 0, 400, 300));
    EXPECT_EQ(form->camWidget(5)->geometry().topLeft(), QPoint(400, 0));
    EXPECT_EQ(form->camWidget(0)->pos(), QPoint(800, 600));
    EXPECT_EQ(form->cmdCam(5)->text(), "5");
    EXPECT_EQ(form->cmdCam(5)->pos(), QPoint(400, 0));
    EXPECT_EQ(form->cmdCam(5)->size(), QSize(23, 23));
    EXPECT_EQ(cams[4].viewWidth, 400);
    EXPECT_TRUE(form->cmdCam(5)->hasFocus());
    EXPECT_TRUE(form->cmdCam(5)->styleSheet().contains("0, 255, 0"));

    // Resizing rearranges the same page.
    SizeArea(*form, 1002, 600);
    EXPECT_EQ(form->camWidget(5)->pos(), QPoint(501, 0));
    EXPECT_EQ(cams[5].viewWidth, 501);
}

TEST_F(frmCamTest, ViewToolsSwitchModesAndPage)
{
    AddCameras(10);
    auto form = Make();
    form->Form_Load();
    form->show();
    SizeArea(*form, 900, 900);
    globals.active = 3;

    struct Step {
        const char* key;
        std::int32_t mode;
        std::int16_t page;
        int shownRow;  // a row whose control sits at the top-left cell
    } steps[] = {
        {"ID_View1Camera", 0, 3, 3},   {"ID_NextPage", 0, 4, 4},      {"ID_PreviousPage", 0, 3, 3},
        {"ID_View9Cameras", 2, 0, 0},  {"ID_NextPage", 2, 1, 9},      {"ID_NextPage", 2, 1, 9},
        {"ID_View4Cameras", 1, 0, 0},  {"ID_View16Cameras", 3, 0, 0}, {"id_view1camera", 3, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        form->tbr_ToolClick(step.key);
        EXPECT_EQ(form->ViewMode(), step.mode);
        EXPECT_EQ(form->Page(), step.page);
        EXPECT_EQ(form->camWidget(step.shownRow)->pos(), QPoint(0, 0));
    }
    EXPECT_EQ(checked["ID_View1Camera"], 1);
    EXPECT_EQ(checked["ID_View16Cameras"], 1);
    EXPECT_EQ(otherTools, std::vector<std::string>{"id_view1camera"}) << "keys compare exactly";
    EXPECT_EQ(globals.active, 3) << "paging leaves the active camera";
}

TEST_F(frmCamTest, ListToolHidesTheViewAndBusyIgnoresClicks)
{
    AddCameras(1);
    auto form = Make();
    form->Form_Load();
    form->show();
    globals.busy = true;
    form->tbr_ToolClick("ID_ViewList");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(globals.statusCleared, 0);
    globals.busy = false;
    form->tbr_ToolClick("ID_ViewList");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(globals.listShown, 1);
    EXPECT_EQ(cams[0].playState, 1) << "hiding keeps the live picture";
}

}  // namespace

// The application outlives every test and goes before the platform does.
int main(int argc, char** argv)
{
    // Test discovery runs the binary outside the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
