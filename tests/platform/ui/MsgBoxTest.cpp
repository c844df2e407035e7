/*
 * Exercises message boxes and file dialogs with nobody at the screen. While a scripted object from
 * kui is alive, it takes the MsgBox or CommonDialog calls, answers them from a queue the test
 * filled beforehand, and records each request for later checks. The scripted object therefore has
 * to be declared before the code that asks. The pure helpers for default answers, escape answers
 * and filter text need no script and run through tables of cases.
 */
#include "platform/ui/CommonDialog.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/MsgBox.h"

#include <gtest/gtest.h>

namespace {

TEST(MsgBox, ScriptedRetryCancelSequenceIsConsumedInOrder)
{
    kui::ScriptedMessageBoxes boxes;
    boxes.SetNextAnswers({vbRetry, vbRetry, vbCancel});
    // A connection loop as the windows write it: ask until Cancel.
    int asked = 0;
    // The two vbRetry answers run the body and vbCancel ends the loop, so asked is 2 while three
    // boxes were shown.
    while (
        MsgBox("192.168.0.5 does not answer", vbExclamation + vbRetryCancel, "Kestrum") == vbRetry)
        ++asked;
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(boxes.Shown().size(), 3u);
    EXPECT_EQ(boxes.Shown()[2].prompt, "192.168.0.5 does not answer");
    EXPECT_EQ(boxes.Shown()[2].title, "Kestrum");
    EXPECT_EQ(boxes.Shown()[2].ButtonSet(), vbRetryCancel);
    EXPECT_EQ(boxes.Shown()[2].Icon(), vbExclamation);
    EXPECT_EQ(boxes.Pending(), 0u);
    EXPECT_EQ(boxes.Unanswered(), 0);
}

TEST(MsgBox, AnswersOutsideTheButtonSetAreCaughtAsScriptFaults)
{
    kui::ScriptedMessageBoxes boxes;
    boxes.SetNextAnswer(vbRetry);
    // vbRetry is not a button of vbYesNo, so the queued answer is used up and noted as a mismatch,
    // and the box answers with its first button.
    EXPECT_EQ(MsgBox("Save changes?", vbQuestion + vbYesNo), vbYes)
        << "falls back to the default button";
    EXPECT_EQ(boxes.Mismatches().size(), 1u);
    EXPECT_EQ(MsgBox("again", vbYesNoCancel + vbDefaultButton3), vbCancel)
        << "empty queue: default button";
    // Counts boxes that found the queue empty. The mismatched box had an answer waiting, so just
    // the second call is counted.
    EXPECT_EQ(boxes.Unanswered(), 1);
}

TEST(MsgBox, DefaultAndEscapeAnswersFollowTheButtonSet)
{
    // An escape answer of 0 means the set cannot be left with Escape: Yes/No has no Cancel, while
    // a lone OK button answers for itself.
    struct Case {
        int buttons;
        int defaultAnswer;
        int escapeAnswer;
    } cases[] = {
        {vbOKOnly, vbOK, vbOK}, {vbOKCancel + vbDefaultButton2, vbCancel, vbCancel},
        {vbYesNo, vbYes, 0}, {vbYesNo + vbDefaultButton2, vbNo, 0},
        {vbYesNoCancel + vbDefaultButton3, vbCancel, vbCancel}, {vbRetryCancel, vbRetry, vbCancel},
        {vbYesNo + vbDefaultButton3, vbYes, 0},  // no third button: the first
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kui::DefaultAnswer(c.buttons), c.defaultAnswer) << c.buttons;
        // The mask strips icon and default-button bits, leaving the button set: vbYesNo +
        // vbDefaultButton2 is 4 + 256 = 260, and 260 & 0x0F is 4.
        EXPECT_EQ(kui::EscapeAnswer(c.buttons & 0x0F), c.escapeAnswer) << c.buttons;
    }
}

TEST(MsgBox, ErrorBoxNamesNumberTextAndProcedure)
{
    kui::ScriptedMessageBoxes boxes;
    ShowErrorBox(76, "Path not found", "CreateDeepDirectory");
    // Sits between the two forms of ShowErrorBox, so it is entry 1 of the record and shows the
    // title used when none is passed.
    MsgBox("no title given");
    ShowErrorBox(rt::RuntimeError(6), "Fmt");
    ASSERT_EQ(boxes.Shown().size(), 3u);
    EXPECT_EQ(boxes.Shown()[2].prompt, "Error: 6. Overflow");
    EXPECT_EQ(boxes.Shown()[2].title, "Fmt");
    EXPECT_EQ(boxes.Shown()[0].prompt, "Error: 76. Path not found");
    EXPECT_EQ(boxes.Shown()[0].title, "CreateDeepDirectory");
    EXPECT_EQ(boxes.Shown()[0].buttons, vbOKOnly) << "OK only, no icon";
    EXPECT_EQ(boxes.Shown()[1].title, kui::kDefaultTitle);
}

TEST(MsgBox, ScriptedServiceRestoresThePreviousOne)
{
    kui::MessageBoxService* before = kui::CurrentMessageBoxService();
    {
        kui::ScriptedMessageBoxes outer;
        {
            kui::ScriptedMessageBoxes inner;
            MsgBox("to inner");
            EXPECT_EQ(inner.Shown().size(), 1u);
        }
        // The inner object is gone here, so this box must reach outer; a count of 1 also proves
        // that the earlier box was not recorded twice.
        MsgBox("to outer");
        EXPECT_EQ(outer.Shown().size(), 1u);
    }
    EXPECT_EQ(kui::CurrentMessageBoxService(), before);
}

TEST(CommonDialog, FilterTextSplitsIntoPairs)
{
    // A text without a bar still gives one pair, with an empty pattern, whereas an empty filter
    // gives none. Semicolons stay inside a single pattern.
    struct Case {
        const char* filter;
        std::vector<std::pair<std::string, std::string>> pairs;
    } cases[] = {
        {"Profile (*.kst)|*.kst", {{"Profile (*.kst)", "*.kst"}}},
        {"JPEG Image (*.jpg)|*.jpg|All|*.*", {{"JPEG Image (*.jpg)", "*.jpg"}, {"All", "*.*"}}},
        {"Firmware|*.bin;*.BIN", {{"Firmware", "*.bin;*.BIN"}}},
        {"Lonely text", {{"Lonely text", ""}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> got;
        for (const auto& f : kui::ParseFilter(c.filter))
            got.emplace_back(f.text, f.pattern);
        EXPECT_EQ(got, c.pairs) << c.filter;
    }
}

TEST(CommonDialog, CancelRaisesOnlyWithCancelErrorAndKeepsTheName)
{
    kui::ScriptedFileDialogs dialogs;
    kui::CommonDialog cdlg;
    // Set before the cancels so that a dialog which cleared or replaced the name would be noticed.
    cdlg.FileName = "/profiles/old.kst";

    dialogs.SetNextCancel();
    cdlg.CancelError = true;
    try {
        cdlg.ShowOpen();
        // Reached only if ShowOpen() returns normally; without it a missing error would go
        // unnoticed.
        FAIL() << "cancel with CancelError must raise";
    } catch (const kui::ControlError& e) {
        EXPECT_EQ(e.Number(), 32755);
    }
    EXPECT_EQ(cdlg.FileName, "/profiles/old.kst");

    dialogs.SetNextCancel();
    cdlg.CancelError = false;
    EXPECT_NO_THROW(cdlg.ShowSave());
    EXPECT_EQ(cdlg.FileName, "/profiles/old.kst");
}

TEST(CommonDialog, TheDialogSeesEveryPropertyAndTheNameComesBack)
{
    kui::ScriptedFileDialogs dialogs;
    dialogs.SetNextFileName("/shots/front door.jpg");
    kui::CommonDialog cdlg;
    cdlg.CancelError = true;
    cdlg.InitDir = "/opt/kestrum";
    cdlg.Flags = kui::cdlOFNOverwritePrompt + kui::cdlOFNHideReadOnly;
    cdlg.DialogTitle = "Save Image";
    cdlg.Filter = "JPEG Image (*.jpg)|*.jpg";
    cdlg.FilterIndex = 0;
    cdlg.ShowSave();
    EXPECT_EQ(cdlg.FileName, "/shots/front door.jpg");
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const kui::FileDialogRequest& shown = dialogs.Shown()[0];
    EXPECT_EQ(shown.kind, kui::FileDialogKind::Save);
    EXPECT_EQ(shown.title, "Save Image");
    EXPECT_EQ(shown.initDir, "/opt/kestrum");
    // The two flags arrive as their plain sum, 2 + 4.
    EXPECT_EQ(shown.flags, 6);
    ASSERT_EQ(shown.filters.size(), 1u);
    EXPECT_EQ(shown.filters[0].pattern, "*.jpg");
}

}  // namespace
