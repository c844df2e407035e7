#pragma once
// How the program reacts to motion on one camera, as the motion dialog shows
// and stores it: motion detection and its sensitivity, the alarm beep and the
// alert mail, and the two forced trigger outputs. The dialog works on the
// camera record only.

#include "app/program/CamValue.h"
#include "app/propertydialog/RecordDialogControls.h"

#include <array>
#include <optional>
#include <string>

namespace kestrum::propertydialog {

// The input rules of the dialog's five number fields: a text that is no
// number is replaced at once; a number (rounded to a whole one) above the
// limit brings the field's message and the limit. The trigger outputs' on
// times and intervals refuse negative numbers the same way, with 0.
struct NumberRule {
    const char* control;
    const char* replacement;
    int limit;
    const char* messageKey;  // section "frmProperty"
    bool refusesNegative;
};
const std::array<NumberRule, 5>& NumberRules();

struct NumberCorrection {
    std::string text;
    bool message = false;  // the rule's message comes first
};
// Nothing when the text keeps to the rule.
std::optional<NumberCorrection> CheckNumberText(const NumberRule& rule, const std::string& text);

// MotionDetectMode: the bits of the actions.
inline constexpr std::int32_t kActionBeep = 1;
inline constexpr std::int32_t kActionRecord = 2;
inline constexpr std::int32_t kActionDynamic = 4;
inline constexpr std::int32_t kActionMail = 8;

// frmMotionSetting's LoadMotionSetting and the writes of its OK, for the
// camera row that activeCamera holds as text. Every step stands alone. OK
// sets LastSendsec to `now`, which restarts the wait before the next mail.
void LoadMotionSetting(const std::string& activeCamera, RecordDialogControls& controls);
void StoreMotionSetting(
    const std::string& activeCamera, const RecordDialogControls& controls, DateValue now);

// The first of the mail texts that the profile could not keep (a text
// holding both quote marks), or null when all can be kept.
const char* UnstorableMailText(const RecordDialogControls& controls);

}  // namespace kestrum::propertydialog
