#pragma once
// The recording schedule of one camera as the schedule dialog shows and
// stores it: the record's schedule properties into the dialog's controls,
// and back at OK. OK checks nothing: a stop before its start or a week
// without a day is stored as it stands.

#include "app/propertydialog/RecordDialogControls.h"

#include <array>
#include <cstdint>
#include <string>

namespace kestrum::propertydialog {

// AVIRecordingWeek: bit i for day i of the week, Sunday bit 0 .. Saturday bit 6.
using WeekDays = std::array<bool, 7>;
WeekDays DaysOfWeekMask(std::int32_t mask);
std::int16_t WeekMaskOf(const WeekDays& days);

// frmSchedule's LoadSchedule and the writes of its OK, for the camera row
// that activeCamera holds as text. Every step stands alone.
void LoadSchedule(const std::string& activeCamera, RecordDialogControls& controls);
void StoreSchedule(const std::string& activeCamera, const RecordDialogControls& controls);

}  // namespace kestrum::propertydialog
