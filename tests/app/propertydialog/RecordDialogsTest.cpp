// The schedule and motion dialogs offscreen, opened from the Recording tab's
// buttons as the operator opens them: what they show of the camera record,
// what their OK writes into it, and what the recording schedule then reads.

#include "tests/app/propertydialog/FakePropertyHost.h"

#include "app/program/CamAccess.h"
#include "app/propertydialog/PropertyPages.h"
#include "app/propertydialog/frmMotionSetting.h"
#include "app/propertydialog/frmProperty.h"
#include "app/propertydialog/frmSchedule.h"
#include "app/recording/RecordingSchedule.h"
#include "platform/runtime/DateTime.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/DateControls.h"
#include "platform/ui/MsgBox.h"
#include "tests/support/FakeWindows.h"
#include "tests/support/ProgramFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::propertydialog;
using kestrum::test::FakePropertyHost;

namespace {

// The camera row that the tests here store into, open and compare; the property dialog gets the
// same number as text, "3".
constexpr int kRow = 3;

// Holds an open property dialog on one camera record whose properties all start as empty
// CamValues. A test stores what it needs, opens a sub-dialog through Open, and then reads the
// record, main.configDirty and the recorded boxes and modals. Values stored after the constructor
// still reach a sub-dialog, since each Open loads it anew.
class RecordDialogs : public kestrum::testing::ProgramFixture {
protected:
    RecordDialogs()
    {
        // QApplication keeps a reference to argc and the argv pointers for as long as it lives, so
        // these must outlive the fixture. The application is created once per process and shared
        // by the tests that follow.
        static int argc = 1;
        static char name[] = "kestrum-record-dialogs-test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
        // Every property gets a value before the property dialog is fetched and shown, so nothing
        // an earlier test stored in this row carries over.
        for (std::int16_t p = 0; p < kNumProperties; ++p)
            PutNewSetting(kRow, p, CamValue());
        dlg = &kui::Forms::Get<frmProperty>();
        // The dialog is told its camera before Show. It is shown modeless so that the constructor
        // returns with the dialog still open; the modal script is then used for the sub-dialogs
        // alone.
        dlg->m_iActiveCamera = std::to_string(kRow);
        dlg->Show(vbModeless);
        QApplication::processEvents();
        page = &dlg->RecordingPage();
    }
    // The destructor body runs before the members are destroyed, so the dialog goes while the fake
    // host, main window and scripts it may call still exist.
    ~RecordDialogs() override { kui::Forms::Unload<frmProperty>(); }

    // The Recording tab's Advance Setting button of the start mode, answered
    // by `step` (none: the close box).
    template <class Dialog>
    void Open(std::function<void(Dialog&)> step = {})
    {
        // The dialog type alone chooses the radio button and the settings button: frmSchedule
        // takes the schedule pair, any other type the motion pair.
        const bool schedule = std::is_same_v<Dialog, frmSchedule>;
        (schedule ? page->ui.optSchedule : page->ui.optMotion)->setChecked(true);
        // The step is queued before the click because the click runs the sub-dialog to its end
        // before it returns. With no step nothing is queued, and the script counts that dialog as
        // unanswered. The cast to a reference throws if some other form comes up.
        if (step)
            modals.OnNextModal([step](kui::Form& f) { step(dynamic_cast<Dialog&>(f)); });
        (schedule ? page->ui.cmdScheduleSetting : page->ui.cmdMotionActiveSetting)->click();
        // The sub-dialog must be unloaded once the click returns; otherwise the next Open could
        // show leftover control contents in place of the record.
        EXPECT_FALSE(kui::Forms::IsLoaded<Dialog>());
    }

    // These members are built before the constructor body opens the dialog, so the host, main
    // window and scripts are in place when it first needs them.
    FakePropertyHost host;
    kestrum::testing::FakeMainWindow main;
    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    frmProperty* dlg = nullptr;
    PageRecording1* page = nullptr;
};

void ExpectSameRecord(const CamInfo& now, const CamInfo& before)
{
    // Compares the stored values one property at a time, so a failure names the property that
    // changed.
    for (int p = 0; p < kNumProperties; ++p)
        EXPECT_EQ(now.Prop[static_cast<std::size_t>(p)].Value,
            before.Prop[static_cast<std::size_t>(p)].Value)
            << CamPropertyName(p);
}

DATE At(int y, int mo, int d, int h, int mi, int s = 0)
{
    return rt::Combine(rt::DateSerial(y, mo, d), rt::TimeSerial(h, mi, s));
}

}  // namespace

TEST_F(RecordDialogs, ScheduleDateAndTimeTextsReadAsTheRecordingScheduleReadsThem)
{
    // Each text is stored, shown by its control and written back by OK with no edit, so `written`
    // is the control's own form. Dates gain leading zeros ("2026-1-5" becomes "2026/01/05"), while
    // times gain seconds but keep a single-digit hour ("9:05" becomes "9:05:00"). A text with both
    // parts loses the half its control doesn't hold.
    const struct {
        CamPropertyIndex property;
        bool date;  // a date control, else a time control
        const char* stored;
        const char* written;
    } cases[] = {
        {AVIStartDateOfDateMode, true, "2026/12/17", "2026/12/17"},
        {AVIStartDateOfDateMode, true, "2026-1-5", "2026/01/05"},
        {AVIStopDateOfDateMode, true, "2027/02/28 10:30:00", "2027/02/28"},
        {AVIStartTimeOfDateMode, false, "9:05", "9:05:00"},
        {AVIStopTimeOfDateMode, false, "2026/12/17 22:30:15", "22:30:15"},
        {AVIStartTimeOfWeekMode, false, "0:00:00", "0:00:00"},
        {AVIStopTimeOfWeekMode, false, "23:59:59", "23:59:59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SetCamText(kRow, c.property, c.stored);
        Open<frmSchedule>([](frmSchedule& s) { s.cmdOK->click(); });
        EXPECT_EQ(CamText(kRow, c.property), c.written);
        // The schedule must read the rewritten text as the matching half of the original:
        // "2026/12/17 22:30:15" in a time control leaves 22:30:15 with no date.
        const DATE shown = recording::RecordDate(CamValue(c.stored));
        EXPECT_EQ(recording::RecordDate(CamProp(kRow, c.property)),
            c.date ? rt::DateOnly(shown) : rt::TimeOnly(shown));
    }
}

TEST_F(RecordDialogs, ScheduleByWeekOverMidnightStartsAndStopsOnTheTickedDays)
{
    // The week is a bit mask with box i at bit i, so 16 is 1 << 4 and ticks box 4 alone.
    CamProp(kRow, AVIRecordingWeek) = CamValue(std::int32_t {16});
    Open<frmSchedule>([](frmSchedule& s) {
        EXPECT_TRUE(s.OptScheduleMode[0]->isChecked());
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(s.chkWeek[static_cast<std::size_t>(i)]->isChecked(), i == 4) << i;
        s.OptScheduleMode[1]->setChecked(true);
        // Boxes 1, 3 and 5 give 2 + 8 + 32 = 42, the mask expected after OK. Box 4 has to be
        // cleared as well, or its 16 would stay in the sum.
        for (int i : {1, 3, 5})
            s.chkWeek[static_cast<std::size_t>(i)]->setChecked(true);
        s.chkWeek[4]->setChecked(false);
        s.txtAVIStartTimeOfWeek->setTime(QTime(22, 0));
        s.txtAVIStopTimeOfWeek->setTime(QTime(6, 0));
        s.cmdOK->click();
    });
    EXPECT_TRUE(main.configDirty);
    EXPECT_EQ(CamProp(kRow, AVIRecordingWeek), CamValue(std::int16_t {42}));
    EXPECT_EQ(CamProp(kRow, AVIRecordingScheduleMode), CamValue(std::int16_t {1}));

    const DATE wednesday = At(2026, 12, 16, 22, 1);
    // Weekday counts from 1 for Sunday, so Wednesday's 4 belongs to box 3, one of those ticked.
    ASSERT_EQ(rt::Weekday(wednesday), 4);
    EXPECT_TRUE(recording::CheckScheduleStart(kRow, wednesday));
    EXPECT_FALSE(recording::CheckScheduleStart(kRow, At(2026, 12, 17, 22, 1)));  // Thursday
    // The stop time 6:00 is earlier than the start time 22:00, so the window opened on Wednesday
    // runs into Thursday. At 5:59 it is still open although Thursday isn't ticked; one second past
    // 6:00 it is over.
    EXPECT_FALSE(recording::CheckScheduleStop(kRow, At(2026, 12, 17, 5, 59)));
    EXPECT_TRUE(recording::CheckScheduleStop(kRow, At(2026, 12, 17, 6, 0, 1)));
}

TEST_F(RecordDialogs, ScheduleOkChecksNothingAndCancelKeepsTheRecord)
{
    Open<frmSchedule>([](frmSchedule& s) {
        s.txtAVIStartDateOfDate->SetValue("2026/12/24");
        s.txtAVIStartTimeOfDate->SetValue("18:00:00");
        s.txtAVIStopDateOfDate->SetValue("2026/12/24");
        s.txtAVIStopTimeOfDate->SetValue("17:00:00");
        s.cmdOK->click();
    });
    // OK stores a stop an hour before the start and shows no message; it is the schedule that
    // copes with such a window, as the two checks below show.
    EXPECT_EQ(CamText(kRow, AVIStartTimeOfDateMode), "18:00:00");
    EXPECT_EQ(CamText(kRow, AVIStopTimeOfDateMode), "17:00:00");
    EXPECT_TRUE(boxes.Shown().empty());
    // A window that ends before it begins starts no recording.
    EXPECT_FALSE(recording::CheckScheduleStart(kRow, At(2026, 12, 24, 18, 0, 30)));
    EXPECT_TRUE(recording::CheckScheduleStop(kRow, At(2026, 12, 24, 18, 0, 31)));

    // The OK above changed the record, so the flag is reset and the table copied here; what
    // follows is measured against this state.
    main.configDirty = false;
    const CamTableType before = CamTable;
    Open<frmSchedule>([](frmSchedule& s) {
        s.chkWeek[0]->setChecked(false);
        s.txtAVIStartTimeOfWeek->SetValue("1:00");
        s.cmdCancel->click();
    });
    Open<frmSchedule>();  // the close box
    EXPECT_FALSE(main.configDirty);
    ExpectSameRecord(CamTable[kRow], before[kRow]);
    // Only the close-box run had no step queued, so exactly one dialog counts as unanswered.
    EXPECT_EQ(modals.Unanswered(), 1);
}

TEST_F(RecordDialogs, MotionRulesWhileFillingAndTypingThenOkWritesTheRecord)
{
    SetCamText(kRow, SendNextTime, "75");  // a profile edited by hand
    // 6 is 4 + 2, with the alarm bit 1 still clear. Ticking chkAlarm later must add that bit and
    // keep the other two, giving 7.
    CamProp(kRow, MotionDetectMode) = CamValue(std::int32_t {6});
    SetCamInt16(kRow, Trigger2Enable, 1);
    SetCamLong(kRow, Trigger2Interval, 90);
    Open<frmMotionSetting>([this](frmMotionSetting& m) {
        // The stored value was corrected while the dialog filled itself.
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].prompt, "[str_frmProperty_Msg73]");
        EXPECT_EQ(boxes.Shown()[0].Icon(), vbCritical);
        EXPECT_EQ(boxes.Shown()[0].title, "Kestrum");
        EXPECT_EQ(m.txtNextTime->text(), "60");
        EXPECT_EQ(m.Slider1->Value(), 16);
        EXPECT_FALSE(m.Trigger[0].onTime->isEnabled());
        EXPECT_FALSE(m.Trigger[0].intervalUnit->isEnabled());
        EXPECT_TRUE(m.Trigger[1].interval->isEnabled());
        // The record holds the interval in seconds and the field shows minutes: 90 / 60 = 1.5.
        // Trigger[1] in the dialog is Trigger2 in the record, as the array counts from 0.
        EXPECT_EQ(m.Trigger[1].interval->text(), "1.5");

        // The message from loading is dropped, so the count of two below covers just the three
        // edits that follow.
        boxes.ClearShown();
        // The on-time is held within 0 to 300 as the text changes, without waiting for OK: -20
        // becomes 0 and 301 becomes 300.
        m.Trigger[1].onTime->setText("-20");
        EXPECT_EQ(m.Trigger[1].onTime->text(), "0");
        m.Trigger[1].onTime->setText("301");
        EXPECT_EQ(m.Trigger[1].onTime->text(), "300");
        m.Trigger[0].interval->setText("");
        EXPECT_EQ(m.Trigger[0].interval->text(), "5");
        ASSERT_EQ(boxes.Shown().size(), 2u);
        EXPECT_EQ(boxes.Shown()[0].prompt, "[str_frmProperty_Msg74]");
        EXPECT_EQ(boxes.Shown()[1].prompt, "[str_frmProperty_Msg74]");

        m.Trigger[0].box->setChecked(true);
        EXPECT_TRUE(m.Trigger[0].onTimeLabel->isEnabled());
        // Clearing the box disables the row's fields but doesn't erase them: OK still writes the
        // on-time of 300, and the interval stays 90.
        m.Trigger[1].box->setChecked(false);
        EXPECT_FALSE(m.Trigger[1].interval->isEnabled());
        m.chkAlarm->setChecked(true);
        m.txtTo->setText("ops@example");
        m.cmdOK->click();
    });
    EXPECT_TRUE(main.configDirty);
    EXPECT_EQ(CamProp(kRow, SendNextTime), CamValue("60"));
    EXPECT_EQ(CamProp(kRow, MotionDetectMode), CamValue(std::int16_t {7}))
        << "record on motion and dynamic recording stay";
    EXPECT_EQ(CamProp(kRow, MailTo), CamValue("ops@example"));
    EXPECT_EQ(CamProp(kRow, Trigger1Enable), CamValue(std::int16_t {1}));
    // The 5 minutes shown are written back as 5 * 60 = 300 seconds.
    EXPECT_EQ(CamProp(kRow, Trigger1Interval), CamValue(std::int16_t {300}))
        << "the emptied field shows the loaded 5 again";
    EXPECT_EQ(CamProp(kRow, Trigger2Enable), CamValue(std::int16_t {0}));
    EXPECT_EQ(CamProp(kRow, Trigger2OnTime), CamValue(std::int32_t {300}));
    EXPECT_EQ(CamProp(kRow, Trigger2Interval), CamValue(std::int16_t {90})) << "left alone";
}

TEST_F(RecordDialogs, MotionSliderMinimumAndTheMinuteUnitHaveKeysOfTheirOwn)
{
    // One word in English, two in other languages: the slider's left end is
    // the least sensitivity, the trigger rows count minutes.
    Open<frmMotionSetting>([](frmMotionSetting& m) {
        // Under this fixture a label shows its text key in brackets, so comparing texts shows
        // which key each label asks for.
        EXPECT_EQ(m.labMin->text(), "[str_labMin]");
        for (const auto& row : m.Trigger)
            EXPECT_EQ(row.intervalUnit->text(), "[str_labIntervalMin]");
        m.cmdCancel->click();
    });
}

TEST_F(RecordDialogs, MotionCancelAndTheCloseBoxWriteNothing)
{
    const CamTableType before = CamTable;
    Open<frmMotionSetting>([](frmMotionSetting& m) {
        m.chkSendEMail->setChecked(true);
        m.txtMailServer->setText("elsewhere");
        m.cmdCancel->click();
    });
    Open<frmMotionSetting>();
    EXPECT_FALSE(main.configDirty);
    ExpectSameRecord(CamTable[kRow], before[kRow]);
    // Both runs must have really shown the dialog; without this, an unchanged record could also
    // mean that it never opened.
    EXPECT_EQ(modals.Shown(), (std::vector<std::string> {"frmMotionSetting", "frmMotionSetting"}));
}

// The profile could not keep a mail text holding both quote marks: OK says so
// on that field and the dialog stays open; the record keeps what it had.
TEST_F(RecordDialogs, MotionMailTextWithBothQuoteMarksIsRefusedOnItsField)
{
    const CamTableType before = CamTable;
    // The names are the Qt object names of the four mail fields, which findChild looks up below.
    // Each is tried alone, so the message and the focus can be tied to that field.
    for (const char* field : {"txtMailServer", "txtFrom", "txtTo", "txtSubject"}) {
        SCOPED_TRACE(field);
        boxes.ClearShown();
        Open<frmMotionSetting>([field, this](frmMotionSetting& m) {
            auto* box = m.findChild<QLineEdit*>(field);
            ASSERT_NE(box, nullptr);
            // The text holds an apostrophe and double quotes together, the combination that OK
            // refuses.
            box->setText("Gate's \"A\"");
            m.cmdOK->click();
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].prompt, "[str_frmProperty_Msg79]");
            EXPECT_EQ(boxes.Shown()[0].Icon(), vbCritical);
            EXPECT_TRUE(m.isVisible());
            EXPECT_EQ(m.focusWidget(), box);
            // The refused OK left the dialog open, so Cancel has to end it before Open can return.
            m.cmdCancel->click();
        });
        EXPECT_FALSE(main.configDirty);
        ExpectSameRecord(CamTable[kRow], before[kRow]);
    }
}
