/*
 * Moves the motion detection settings between a camera's stored properties and the dialog's
 * controls, and checks the number fields. Loading and storing each find the camera's row once,
 * then handle one property per RecordStep, driven by two tables that pair properties with control
 * names. Trigger intervals are stored in seconds but shown in minutes, so storing compares the
 * field with the loaded form before converting. CheckNumberText and UnstorableMailText only
 * report; the caller has to act on their answers.
 */
#include "app/propertydialog/MotionSetting.h"

#include "app/program/CamAccess.h"
#include "app/program/StorableText.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/RuntimeError.h"

#include <QString>

#include <cmath>

namespace kestrum::propertydialog {

namespace {

// Loading, checking and storing all walk this table, so a mail field added here takes part in all
// three.
const struct {
    CamPropertyIndex property;
    const char* control;
} kMailTexts[] = {
    {MailServer, "txtMailServer"},
    {MailFrom, "txtFrom"},
    {MailTo, "txtTo"},
    {MailSubject, "txtSubject"},
};

// Pairs the properties of each trigger with its box and its two fields, so that loading and
// storing cannot disagree about which belongs where.
const struct Trigger {
    CamPropertyIndex enable, onTime, interval;
    const char *box, *onTimeField, *intervalField;
} kTriggers[] = {
    {Trigger1Enable, Trigger1OnTime, Trigger1Interval, "ChkTrigger1", "txtTrigger1sec",
        "txtTrigger1min"},
    {Trigger2Enable, Trigger2OnTime, Trigger2Interval, "ChkTrigger2", "txtTrigger2sec",
        "txtTrigger2min"},
};

// The field's number rounded to a whole number (halves to the even one).
std::int32_t WholeNumberOf(const std::string& text)
{
    const std::optional<double> n = rt::ParseNumber(QString::fromStdString(text));
    // Text that is no number raises a type mismatch instead of being stored as zero.
    if (!n)
        rt::Raise(rt::kErrTypeMismatch);
    return rt::CLng(*n);
}

// A trigger interval as the dialog shows it: minutes, fractions kept (90
// seconds show 1.5).
std::string MinutesText(int row, CamPropertyIndex interval)
{
    return rt::NumberText(CamNumber(row, interval) / 60).toStdString();
}

}  // namespace

// The replacement text is for input that is no number; the limit is the largest value accepted.
// The last member makes the trigger fields refuse negatives, which txtNextTime does not.
const std::array<NumberRule, 5>& NumberRules()
{
    static const std::array<NumberRule, 5> rules {{
        {"txtNextTime", "0", 60, "str_frmProperty_Msg73", false},
        {"txtTrigger1sec", "1", 300, "str_frmProperty_Msg74", true},
        {"txtTrigger1min", "5", 60, "str_frmProperty_Msg75", true},
        {"txtTrigger2sec", "1", 300, "str_frmProperty_Msg74", true},
        {"txtTrigger2min", "5", 60, "str_frmProperty_Msg75", true},
    }};
    return rules;
}

// No value means the text may stay. With a limit of 60, "75" is corrected to "60", while "60.5"
// passes because halves round to the even number. For a trigger field "-3" becomes "0". The flag
// is true when a number was out of bounds and false when the text was no number.
std::optional<NumberCorrection> CheckNumberText(const NumberRule& rule, const std::string& text)
{
    const std::optional<double> n = rt::ParseNumber(QString::fromStdString(text));
    if (!n)
        return NumberCorrection {rule.replacement, false};
    // A number beyond the 16-bit range lies beyond every limit as well.
    const double whole = std::nearbyint(*n);
    if (whole > rule.limit)
        return NumberCorrection {std::to_string(rule.limit), true};
    if (rule.refusesNegative && whole < 0)
        return NumberCorrection {"0", true};
    return std::nullopt;
}

// Each control is filled in a step of its own, named after the property it reads.
void LoadMotionSetting(const std::string& activeCamera, RecordDialogControls& controls)
{
    const int row = RowOf(activeCamera);
    for (const auto& m : kMailTexts)
        RecordStep(CamPropertyName(m.property), row,
            [&] { controls.SetText(m.control, CamText(row, m.property)); });
    RecordStep("MotionSensitivity", row,
        [&] { controls.SetPosition("Slider1", CamLong(row, MotionSensitivity)); });
    // Only a stored 1 ticks this box, whereas the trigger boxes below are ticked by any value
    // other than 0.
    RecordStep("UseMotionDetect", row,
        [&] { controls.SetChecked("chkMotion", CamLong(row, UseMotionDetect) == 1); });
    RecordStep("MotionDetectMode", row, [&] {
        // One number holds several actions as bits; just the beep and mail bits have a box here.
        const std::int32_t actions = CamLong(row, MotionDetectMode);
        controls.SetChecked("chkAlarm", (actions & kActionBeep) != 0);
        controls.SetChecked("chkSendEMail", (actions & kActionMail) != 0);
    });
    RecordStep(
        "SendNextTime", row, [&] { controls.SetText("txtNextTime", CamText(row, SendNextTime)); });
    for (const Trigger& t : kTriggers) {
        RecordStep(CamPropertyName(t.enable), row,
            [&] { controls.SetChecked(t.box, CamLong(row, t.enable) != 0); });
        RecordStep(CamPropertyName(t.onTime), row,
            [&] { controls.SetText(t.onTimeField, CamText(row, t.onTime)); });
        RecordStep(CamPropertyName(t.interval), row,
            [&] { controls.SetText(t.intervalField, MinutesText(row, t.interval)); });
    }
}

// Returns the name of the first control whose text cannot be stored, in table order from server to
// subject, or null when the four texts are fine.
const char* UnstorableMailText(const RecordDialogControls& controls)
{
    for (const auto& m : kMailTexts)
        if (!IsStorableText(controls.Text(m.control)))
            return m.control;
    return nullptr;
}

// The current time comes from the caller and is written as LastSendsec. Mail texts are not checked
// here, so UnstorableMailText has to be asked beforehand.
void StoreMotionSetting(
    const std::string& activeCamera, const RecordDialogControls& controls, DateValue now)
{
    const int row = RowOf(activeCamera);
    for (const auto& m : kMailTexts)
        RecordStep(CamPropertyName(m.property), row,
            [&] { SetCamText(row, m.property, controls.Text(m.control)); });
    RecordStep("MotionSensitivity", row, [&] {
        CamProp(row, MotionSensitivity) = CamValue(std::int32_t {controls.Position("Slider1")});
    });
    RecordStep("UseMotionDetect", row,
        [&] { SetCamInt16(row, UseMotionDetect, controls.Checked("chkMotion") ? 1 : 0); });
    RecordStep(
        "SendNextTime", row, [&] { SetCamText(row, SendNextTime, controls.Text("txtNextTime")); });
    RecordStep("MotionDetectMode", row, [&] {
        // Recording on motion and dynamic recording belong to the Recording
        // tab; the dialog's boxes own only the beep and the mail.
        std::int32_t kept = 0;
        // The stored bits must be read before the property is overwritten below. If recording and
        // beep are stored and only the mail box is ticked, the result is recording and mail.
        RecordStep("MotionDetectMode kept", row,
            [&] { kept = CamLong(row, MotionDetectMode) & (kActionRecord | kActionDynamic); });
        const std::int32_t actions = kept | (controls.Checked("chkAlarm") ? kActionBeep : 0) |
            (controls.Checked("chkSendEMail") ? kActionMail : 0);
        SetCamInt16(row, MotionDetectMode, static_cast<std::int16_t>(actions));
    });
    RecordStep("LastSendsec", row, [&] { SetCamText(row, LastSendsec, DateToText(now)); });
    for (const Trigger& t : kTriggers) {
        RecordStep(CamPropertyName(t.enable), row,
            [&] { SetCamInt16(row, t.enable, controls.Checked(t.box) ? 1 : 0); });
        // Halves go to the even number, so "2.5" is stored as 2.
        RecordStep(CamPropertyName(t.onTime), row, [&] {
            CamProp(row, t.onTime) = CamValue(WholeNumberOf(controls.Text(t.onTimeField)));
        });
        RecordStep(CamPropertyName(t.interval), row, [&] {
            const std::string shown = controls.Text(t.intervalField);
            // Typed minutes are whole ones; a field that still shows the
            // stored seconds keeps them (90 s stays 90 s, 30 s stays 30 s).
            bool untouched = false;
            // The comparison is made on text, using the same conversion that filled the field. A
            // stored 90 shows as "1.5"; if the field still reads "1.5", nothing is written and 90
            // stays.
            RecordStep("interval as loaded", row,
                [&] { untouched = shown == MinutesText(row, t.interval); });
            if (untouched)
                return;
            // A changed field is rounded to whole minutes first: "2.5" typed over "5" becomes 2
            // minutes, stored as 120. The factor 60.0 keeps the product in floating point, so a
            // large entry cannot overflow a 32-bit multiplication before CLng converts it.
            CamProp(row, t.interval) = CamValue(rt::CLng(WholeNumberOf(shown) * 60.0));
        });
    }
}

}  // namespace kestrum::propertydialog
