// The Recording tab offscreen: the limit boxes with their up-down buttons,
// the operator's ticks in the folder list, and the folder dialog.

#include "tests/app/propertydialog/FakePropertyHost.h"

#include "app/propertydialog/PropertyPages.h"
#include "app/propertydialog/frmFilePath.h"
#include "app/propertydialog/frmProperty.h"
#include "platform/ui/MsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace kestrum::propertydialog;
using kestrum::test::FakePropertyHost;

namespace {

// Drives the Recording page of a loaded property dialog and checks three things side by side: the
// cells and ticks of its folder list, the dialog state behind them, and the dirty flag. SetUp
// fills the list and the state through the fake host's load hook, then shows the dialog and keeps
// pointers to its page and state. Tests then act as the operator would, through edits, clicks and
// user ticks. A step for a modal dialog has to be queued before EditSelectedPath opens it, because
// the call returns after the dialog has closed.
class RecordingTab : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so these
        // must outlast SetUp. The application is created once and shared by the tests that follow.
        static int argc = 1;
        static char name[] = "kestrum-recording-tab-test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
        // Set before Show so that the page starts from a known profile. Bit r of iPathSele stands
        // for row r, while iWorkingPath counts from one: 0b0101 ticks rows 0 and 2, and working
        // path 3 is row 2.
        host.load = [](frmProperty& d) {
            kui::ListModel& paths = d.RecordingPage().ui.ListViewPath->Model();
            for (int r = 0; r < 4; ++r)
                paths.SetCellText(r, 2, "/rec" + std::to_string(r + 1));
            paths.SetChecked(0, true);
            paths.SetChecked(2, true);
            d.Members().iPathSele = 0b0101;
            d.Members().iWorkingPath = 3;
            MarkWorkingRow(paths, 3);
        };
        frmProperty& dlg = kui::Forms::Get<frmProperty>();
        dlg.Members().m_iActiveCamera = "0";
        dlg.Show(vbModeless);
        QApplication::processEvents();
        page = &dlg.RecordingPage();
        state = &dlg.Members();
    }
    // Unloading gives the next test a fresh dialog; page and state point into this one and must
    // not be used afterwards.
    void TearDown() override { kui::Forms::Unload<frmProperty>(); }

    kui::ListModel& Paths() { return page->ui.ListViewPath->Model(); }

    FakePropertyHost host;
    PageRecording1* page = nullptr;
    DialogState* state = nullptr;
};

}  // namespace

TEST_F(RecordingTab, LimitBoxesKeepTwoCharactersAndStepWithinTheirRange)
{
    // Filling the page while it loads must not count as an edit.
    EXPECT_FALSE(state->RecordingDirty);
    page->ui.txtLimitTime->setText("30");
    // The box keeps the last two characters: "30" with "x" typed at its end is "30x", which
    // becomes "0x". Letters are accepted here.
    page->ui.txtLimitTime->insert("x");
    EXPECT_EQ(page->ui.txtLimitTime->text(), "0x");
    EXPECT_TRUE(state->RecordingDirty);

    page->ui.txtLimitTime->setText("30");
    // 30 is the upper end for the time limit, so a further step up leaves it there.
    page->ui.udLimitTime->ClickUp();
    EXPECT_EQ(page->ui.txtLimitTime->text(), "30");
    // Text that is no number still gives a number after a step, and the box and the button's own
    // value agree on it.
    page->ui.txtLimitTime->setText("ab");
    page->ui.udLimitTime->ClickDown();
    EXPECT_EQ(page->ui.txtLimitTime->text(), "20");
    EXPECT_EQ(page->ui.udLimitTime->Value(), 20);
    // A step down from 51 lands on 30, not 50. The step up further down then gives 31, so it goes
    // on from the number shown.
    page->ui.txtLimitFileSize->setText("51");
    page->ui.udLimitFileSize->ClickDown();
    EXPECT_EQ(page->ui.txtLimitFileSize->text(), "30");
    // The edits above have already set the flag; clearing it shows that a click on the buttons
    // sets it by itself.
    state->RecordingDirty = false;
    page->ui.udLimitFileSize->ClickUp();
    EXPECT_EQ(page->ui.txtLimitFileSize->text(), "31");
    EXPECT_TRUE(state->RecordingDirty);
}

TEST_F(RecordingTab, TheOperatorsTickActsOnItsOwnRow)
{
    Paths().SetSelectedIndex(2);  // the working row is selected, row 1 is clicked
    // Clearing bit 0 of 0b0101 leaves 0b0100. Had the selected row been used instead, bit 2 would
    // have gone and left 0b0001.
    Paths().UserSetChecked(0, false);
    EXPECT_EQ(state->iPathSele, 0b0100);
    EXPECT_EQ(state->iWorkingPath, 3);
    EXPECT_EQ(Paths().CellText(2, 1), "Working");
    EXPECT_TRUE(state->RecordingDirty);

    // One folder must stay enabled, so the tick comes back and the mask keeps bit 2.
    Paths().UserSetChecked(2, false);  // the last enabled folder
    EXPECT_TRUE(Paths().Checked(2));
    EXPECT_EQ(state->iPathSele, 0b0100);
}

TEST_F(RecordingTab, FolderDialogEditsTheSelectedRow)
{
    kui::ScriptedModals modals;
    // The answer to the Browse button, with spaces around it that must be gone once the folder
    // reaches the row.
    host.folders = {std::string(" /mnt/disk2/rec ")};
    modals.OnNextModal([](kui::Form& f) {
        auto& dlg = static_cast<frmFilePath&>(f);
        // The dialog opens with the selected row's values: row 1 holds /rec2 and bit 1 of 0b0101
        // is clear, so its box is not ticked.
        EXPECT_EQ(dlg.txtWorkingPath->text(), "/rec2");
        EXPECT_FALSE(dlg.chkPath->isChecked());
        dlg.cmdBrowse->click();
        dlg.chkPath->setChecked(true);
        dlg.chkWorkingPath->setChecked(true);
        dlg.cmdOK->click();
    });
    Paths().SetSelectedIndex(1);
    page->EditSelectedPath();
    EXPECT_EQ(Paths().CellText(1, 2), "/mnt/disk2/rec");
    EXPECT_TRUE(Paths().Checked(1));
    // Row 1 adds bit 1 to 0b0101, which gives 0b0111.
    EXPECT_EQ(state->iPathSele, 0b0111);
    // Row 1 is working path 2 counted from one. There is a single working folder, so the mark has
    // to leave row 2.
    EXPECT_EQ(state->iWorkingPath, 2);
    EXPECT_EQ(Paths().CellText(1, 1), "Working");
    EXPECT_EQ(Paths().CellText(2, 1), "");
    EXPECT_FALSE(kui::Forms::IsLoaded<frmFilePath>());

    // Cancel, and the close box, change nothing but the dirty flag.
    state->RecordingDirty = false;
    modals.OnNextModal([](kui::Form& f) {
        static_cast<frmFilePath&>(f).txtWorkingPath->setText("/elsewhere");
        static_cast<frmFilePath&>(f).cmdCancel->click();
    });
    page->EditSelectedPath();
    page->EditSelectedPath();  // no step queued: closed from its close box
    EXPECT_EQ(Paths().CellText(1, 2), "/mnt/disk2/rec");
    EXPECT_TRUE(state->RecordingDirty);
}

// The profile could not keep a typed folder holding both quote marks: OK says
// so on the field and the dialog stays open; the row keeps its folder.
TEST_F(RecordingTab, TypedFolderHoldingBothQuoteMarksIsRefusedOnItsField)
{
    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    bool stayed = false;
    modals.OnNextModal([&](kui::Form& f) {
        auto& dlg = static_cast<frmFilePath&>(f);
        dlg.txtWorkingPath->setText("/rec/Gate's \"A\"");
        dlg.cmdOK->click();
        // Read inside the step, while the dialog is still up; after EditSelectedPath returns it
        // would say nothing about OK.
        stayed = dlg.isVisible();
        EXPECT_EQ(dlg.focusWidget(), dlg.txtWorkingPath);
        dlg.cmdCancel->click();
    });
    Paths().SetSelectedIndex(1);
    page->EditSelectedPath();
    EXPECT_TRUE(stayed);
    // Stops the test here when no box was shown, since the next line reads the first one.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, host.LanguageText("frmProperty", "str_frmProperty_Msg79"));
    EXPECT_EQ(Paths().CellText(1, 2), "/rec2");
}
