/*
 * Copies one camera's recording schedule from its record into the dialog's controls and back. Both
 * directions use the same table of properties and controls, so each value returns to where it was
 * read from. The camera text is resolved to a row once, and each property then runs as its own
 * RecordStep; a failure in one can leave the record partly stored.
 */
#include "app/propertydialog/ScheduleSetting.h"

#include "app/program/CamAccess.h"

namespace kestrum::propertydialog {

namespace {

// AVIRecordingScheduleMode
constexpr std::int16_t kByDate = 0;
constexpr std::int16_t kByWeek = 1;

// Indexed by the mode value, so the order must follow kByDate and kByWeek.
const char* const kModeOption[] = {"OptScheduleMode_0", "OptScheduleMode_1"};

// The date and time properties in the order OK stores them, with their
// controls.
const struct {
    CamPropertyIndex property;
    const char* control;
} kTimes[] = {
    {AVIStartDateOfDateMode, "txtAVIStartDateOfDate"},
    {AVIStartTimeOfDateMode, "txtAVIStartTimeOfDate"},
    {AVIStopDateOfDateMode, "txtAVIStopDateOfDate"},
    {AVIStopTimeOfDateMode, "txtAVIStopTimeOfDate"},
    {AVIStartTimeOfWeekMode, "txtAVIStartTimeOfWeek"},
    {AVIStopTimeOfWeekMode, "txtAVIStopTimeOfWeek"},
};

std::string DayBox(std::size_t day)
{
    // The number is both the control's array index and the day's bit in the mask.
    return "chkWeek_" + std::to_string(day);
}

}  // namespace

WeekDays DaysOfWeekMask(std::int32_t mask)
{
    WeekDays days {};
    // A mask of 65 (1 + 64) gives Sunday and Saturday; bits above 6 are ignored.
    for (std::size_t i = 0; i < days.size(); ++i)
        days[i] = (mask & (1 << i)) != 0;
    return days;
}

std::int16_t WeekMaskOf(const WeekDays& days)
{
    std::int16_t mask = 0;
    // With all seven days set the result is 127, so it fits the 16-bit field.
    for (std::size_t i = 0; i < days.size(); ++i)
        if (days[i])
            mask = static_cast<std::int16_t>(mask | (1 << i));
    return mask;
}

void LoadSchedule(const std::string& activeCamera, RecordDialogControls& controls)
{
    const int row = RowOf(activeCamera);
    RecordStep("schedule mode", row, [&] {
        // Any other value leaves both options unselected.
        const std::int32_t mode = CamLong(row, AVIRecordingScheduleMode);
        // The test also keeps the index within the two elements of kModeOption.
        if (mode == kByDate || mode == kByWeek)
            controls.SetChecked(kModeOption[mode], true);
    });
    for (const auto& t : kTimes)
        RecordStep(CamPropertyName(t.property), row,
            [&] { controls.SetText(t.control, CamText(row, t.property)); });
    RecordStep("week days", row, [&] {
        const WeekDays days = DaysOfWeekMask(CamLong(row, AVIRecordingWeek));
        for (std::size_t i = 0; i < days.size(); ++i)
            controls.SetChecked(DayBox(i), days[i]);
    });
}

void StoreSchedule(const std::string& activeCamera, const RecordDialogControls& controls)
{
    const int row = RowOf(activeCamera);
    // Only the date option is asked, so week mode is stored when neither option is selected.
    RecordStep("schedule mode", row, [&] {
        SetCamInt16(row, AVIRecordingScheduleMode,
            controls.Checked(kModeOption[kByDate]) ? kByDate : kByWeek);
    });
    for (const auto& t : kTimes)
        RecordStep(CamPropertyName(t.property), row,
            [&] { SetCamText(row, t.property, controls.Text(t.control)); });
    RecordStep("week days", row, [&] {
        // All boxes are read before the write: if one of them fails, the record keeps its old mask
        // as a whole.
        WeekDays days {};
        for (std::size_t i = 0; i < days.size(); ++i)
            days[i] = controls.Checked(DayBox(i));
        SetCamInt16(row, AVIRecordingWeek, WeekMaskOf(days));
    });
}

}  // namespace kestrum::propertydialog
