// A small window built only from the platform's services and controls, as
// the program's windows are: it shows they fit together and leaves a
// screenshot for review in build/artifacts/ui-example.png.

#include "platform/ui/CommonControls.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/DateControls.h"
#include "platform/ui/Form.h"
#include "platform/ui/LayoutSource.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/SSActiveToolBars.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WidgetFont.h"
#include "tests/platform/ui/UiTestApp.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The Layout section names the bands, each band lists its tools by key, and a Tool section
// describes one of them. The form looks tools up and tells clicks apart by these keys, so a key
// renamed here has to be renamed in tbr_ToolClick and UpdateToolbarState as well.
const char* kLayout =
    "[Layout]\r\n\tBands = s\"Menu Toolbar\"\r\n"
    "[Band.Menu]\r\n\tType = s\"Menu\"\r\n\tTools = s\"ID_File ID_Camera\"\r\n"
    "[Band.Toolbar]\r\n\tTools = s\"ID_FileOpen | ID_View1Camera ID_View4Cameras ID_View9Cameras "
    "ID_View16Cameras | ID_CameraEnable ID_CameraDelete ID_CameraCaptureVideoStart "
    "ID_CameraCaptureVideoStop\"\r\n"
    "[Tool.ID_File]\r\n\tCaption = s\"&File\"\r\n\tStyle = s\"Menu\"\r\n\tTools = "
    "s\"ID_FileOpen\"\r\n"
    "[Tool.ID_Camera]\r\n\tCaption = s\"&Camera\"\r\n\tStyle = s\"Menu\"\r\n"
    "\tTools = s\"ID_CameraEnable ID_CameraDelete\"\r\n"
    "[Tool.ID_FileOpen]\r\n\tCaption = s\"&Open...\"\r\n\tPicture = s\"open\"\r\n"
    "[Tool.ID_View1Camera]\r\n\tPicture = s\"view1\"\r\n\tGroup = s\"View\"\r\n"
    "[Tool.ID_View4Cameras]\r\n\tPicture = s\"view4\"\r\n\tGroup = s\"View\"\r\n\tChecked = n1\r\n"
    "[Tool.ID_View9Cameras]\r\n\tPicture = s\"view9\"\r\n\tGroup = s\"View\"\r\n"
    "[Tool.ID_View16Cameras]\r\n\tPicture = s\"view16\"\r\n\tGroup = s\"View\"\r\n"
    "[Tool.ID_CameraEnable]\r\n\tCaption = s\"Enable\"\r\n\tPicture = s\"enable\"\r\n\tStyle = "
    "s\"Check\"\r\n"
    "[Tool.ID_CameraDelete]\r\n\tCaption = s\"Delete\"\r\n\tPicture = s\"deletecamera\"\r\n"
    "[Tool.ID_CameraCaptureVideoStart]\r\n\tPicture = s\"record\"\r\n"
    "[Tool.ID_CameraCaptureVideoStop]\r\n\tPicture = s\"stop\"\r\n\tEnabled = b0\r\n";

// The constructor builds the widgets and wires their signals, Form_Load fills them with data, and
// Form_QueryUnload decides whether the window may close. Toolbar clicks and selection changes both
// end in UpdateToolbarState, which derives the state of the tools from the selected row.
class frmExample : public kui::Form {
public:
    frmExample()
    {
        setObjectName("frmExample");
        setWindowTitle("Kestrum - example");
        tbr = new kui::SSActiveToolBars(this);
        explorer = new kui::PVExplorer(this);
        tab = new kui::SSActiveTabs(this);
        StatusBar1 = new kui::StatusBar(this);
        // Adds the second panel, which timer1_Timer writes to; panel 1 shows the chosen file name.
        StatusBar1->AddPanel(120);
        timer1 = new kui::Timer(this, "timer1");

        auto* schedule = new QWidget;
        auto* row = new QHBoxLayout(schedule);
        row->addWidget(new QLabel("Start:"));
        row->addWidget(txtAVIStartDateOfDate = new kui::PVDate2);
        row->addWidget(txtAVIStartTimeOfDate = new kui::PVTime);
        row->addWidget(Slider1 = new kui::Slider);
        row->addWidget(udLimitTime = new kui::UpDown);
        row->addWidget(progressbar = new kui::ProgressBar);
        tab->AddTab("Recording1", "Recording", schedule);
        tab->AddTab("General", "General", new QLabel("General settings"));

        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tbr);
        layout->addWidget(explorer, 3);
        layout->addWidget(tab, 1);
        layout->addWidget(StatusBar1);

        // The signals come from the models behind the widgets, so a click or selection made
        // through the model, as the test does, takes the same path as one made by hand.
        connect(&tbr->Model(), &kui::ToolBarsModel::ToolClick, this,
            [this](const QString& key, int checked) { tbr_ToolClick(key.toStdString(), checked); });
        connect(timer1, &kui::Timer::Fired, this, [this] { timer1_Timer(); });
        connect(&explorer->Model(), &kui::ListModel::SelectionChanged, this,
            [this](int) { UpdateToolbarState(); });
    }

    // The widgets belong to the form through Qt's parent chain and are deleted with it, so these
    // pointers need no delete.
    kui::SSActiveToolBars* tbr;
    kui::PVExplorer* explorer;
    kui::SSActiveTabs* tab;
    kui::StatusBar* StatusBar1;
    kui::Timer* timer1;
    kui::PVDate2* txtAVIStartDateOfDate;
    kui::PVTime* txtAVIStartTimeOfDate;
    kui::Slider* Slider1;
    kui::UpDown* udLimitTime;
    kui::ProgressBar* progressbar;
    kui::CommonDialog cdlg;
    int ticks = 0;

protected:
    void Form_Load() override
    {
        kui::WidgetFontTarget(*explorer).SetFont({"DejaVu Sans", 9, 0, 400, false, false, false});
        // Has to come before anything that looks up a tool by key, as UpdateToolbarState does.
        tbr->Model().LoadLayout(kui::IniTextSource(kLayout));
        kui::ExplorerModel& list = explorer->Model();
        int j = list.AddColumn(-2, "Name", 100, 0);
        list.SetColumnWidth(j, 140);
        j = list.AddColumn(-2, "IP Address", 100, 0);
        list.SetColumnWidth(j, 120);
        j = list.AddColumn(-2, "MAC Address", 100, 0);
        // A hidden column keeps its index, so the MAC address is still cell 2 and the status cell
        // 3 in the loop below.
        list.SetColumnHidden(j, true);
        j = list.AddColumn(-2, "Status", 100, 0);
        list.SetColumnWidth(j, 100);
        list.AddRootFolder("Camera Explorer");
        const char* names[] = {"Lobby", "Front door", "Garage", "Loading bay"};
        const char* states[] = {"Disable", "Enable", "Broken", "Recording"};
        for (int i = 0; i < 4; ++i) {
            const int r = list.AddItem(-1, names[i], 0);
            list.SetItemIcon(r, i);
            list.SetCellText(r, 1, "127.0.0." + std::to_string(10 + i));
            list.SetCellText(r, 2, "00 11 22 33 44 5" + std::to_string(i));
            list.SetCellText(r, 3, states[i]);
        }
        txtAVIStartDateOfDate->SetValue("2026/12/17");
        txtAVIStartTimeOfDate->SetValue("8:30:00");
        Slider1->SetMin(1);
        Slider1->SetMax(30);
        Slider1->SetValue(16);
        progressbar->SetMax(1000);
        progressbar->SetValue(640);
        timer1->SetInterval(500);
        timer1->SetEnabled(true);
    }

    void Form_QueryUnload(int& cancel, int) override
    {
        // Only Cancel sets cancel to 1 and keeps the window; Yes and No both let it close.
        cancel =
            MsgBox("Save the profile?", vbQuestion + vbYesNoCancel, "Kestrum") == vbCancel ? 1 : 0;
    }

private:
    void tbr_ToolClick(const std::string& key, int checked)
    {
        // Clears the previous message, so a click that has nothing to report leaves the panel
        // empty.
        StatusBar1->SetPanelText(1, "");
        // Negative when no row is selected; the branches that touch a row check for it.
        const int sel = explorer->Model().SelectedIndex();
        if (key == "ID_FileOpen") {
            cdlg.CancelError = false;
            cdlg.DialogTitle = "Open Profile";
            cdlg.Filter = "Profile (*.kst)|*.kst";
            cdlg.FilterIndex = 1;
            cdlg.Flags = 4100;
            // Emptied before the dialog opens, so that a name found afterwards was chosen this
            // time and one from an earlier opening is not shown again.
            cdlg.FileName.clear();
            cdlg.ShowOpen();
            if (!cdlg.FileName.empty())
                StatusBar1->SetPanelText(1, cdlg.FileName);
        } else if (key == "ID_CameraDelete" && sel >= 0) {
            if (MsgBox("Delete " + explorer->Model().CellText(sel, 0) + "?", vbQuestion + vbYesNo,
                    "Kestrum") == vbYes)
                explorer->Model().RemoveItem(sel);
        } else if (key == "ID_CameraEnable" && sel >= 0) {
            // The icon holds the enabled state: 1 for checked, 0 for not. UpdateToolbarState reads
            // it back when the row is selected again.
            explorer->Model().SetItemIcon(sel, checked ? 1 : 0);
        }
        // Needed here as well as on selection changes, because setting an icon alters the row
        // without moving the selection.
        UpdateToolbarState();
    }

    void timer1_Timer()
    {
        ++ticks;
        StatusBar1->SetPanelText(2, "tick " + std::to_string(ticks));
    }

    void UpdateToolbarState()
    {
        const int sel = explorer->Model().SelectedIndex();
        kui::ToolBarsModel& tools = tbr->Model();
        tools.Tools("ID_CameraDelete").SetEnabled(sel >= 0);
        tools.Tools("ID_CameraEnable").SetEnabled(sel >= 0);
        // The icon may be read only with a row selected; without one the tool is disabled and its
        // check mark left alone.
        if (sel >= 0)
            tools.Tools("ID_CameraEnable").SetChecked(explorer->Model().ItemIcon(sel) == 1 ? 1 : 0);
    }
};

TEST(ExampleWindow, ServicesFitTogetherAndTheWindowIsSavedForReview)
{
    QApplication& app = UiTestApp();
    (void)app;
    // Set before the form exists, because Form_Load enables the timer; from then on only the
    // Tick() calls below move the counter.
    kui::Timer::SetManualMode(true);
    // Both scripted objects answer in place of the operator, so no modal window blocks the test.
    // They have to live until the last Unload, which asks its question through them.
    kui::ScriptedMessageBoxes boxes;
    kui::ScriptedFileDialogs dialogs;

    frmExample& form = kui::Forms::Get<frmExample>();
    // At 15 twips to a pixel this is 700 by 450 pixels; the width is checked on the screenshot.
    form.MoveTwips(0, 0, 10500, 6750);
    form.Show();

    // The operator picks the broken camera and deletes it, after a No first.
    form.explorer->Model().SetSelectedIndex(2);
    EXPECT_TRUE(form.tbr->Model().Tools("ID_CameraDelete").Enabled());
    // Answers are used in order: the first click on delete gets No and leaves four rows, the
    // second gets Yes and leaves three.
    boxes.SetNextAnswers({vbNo, vbYes});
    form.tbr->Model().Click("ID_CameraDelete");
    EXPECT_EQ(form.explorer->Model().ListCount(), 4);
    form.tbr->Model().Click("ID_CameraDelete");
    EXPECT_EQ(form.explorer->Model().ListCount(), 3);
    EXPECT_EQ(boxes.Shown().back().prompt, "Delete Garage?");
    EXPECT_FALSE(form.tbr->Model().Tools("ID_CameraDelete").Enabled())
        << "no row selected after the delete";

    dialogs.SetNextFileName("/profiles/site.kst");
    form.tbr->Model().Click("ID_FileOpen");
    EXPECT_EQ(form.StatusBar1->PanelText(1), "/profiles/site.kst");
    EXPECT_EQ(dialogs.Shown().back().flags, 4100);

    form.timer1->Tick();
    form.timer1->Tick();
    // Both ticks went through Fired and timer1_Timer, and the panel shows the latest count.
    EXPECT_EQ(form.StatusBar1->PanelText(2), "tick 2");

    // Row 1 is Front door with icon 1, so the screenshot shows the camera tools enabled and the
    // Enable tool checked.
    form.explorer->Model().SetSelectedIndex(1);
    QCoreApplication::processEvents();

    const QString dir = QStringLiteral(KESTRUM_ARTIFACTS_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));
    // Taken after pending events have run, so that layout and repaint requests from the steps
    // above are in the picture.
    const QImage shot = form.grab().toImage();
    EXPECT_EQ(shot.width(), 700);
    ASSERT_TRUE(shot.save(dir + "/ui-example.png"));

    // Closing asks to save; Cancel keeps the window, Yes lets it go.
    boxes.SetNextAnswers({vbCancel, vbYes});
    // The first Unload gets Cancel and returns false with the form still loaded, which is why a
    // second call is possible; that one gets Yes.
    EXPECT_FALSE(kui::Forms::Unload<frmExample>());
    EXPECT_TRUE(kui::Forms::Unload<frmExample>());
    // Zero shows that each scripted answer was asked for, so no expected question was skipped.
    EXPECT_EQ(boxes.Unanswered(), 0);
    EXPECT_TRUE(boxes.Mismatches().empty());
}

}  // namespace
