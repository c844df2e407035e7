/*
 * Writes the camera list's row changes into the global camera table and the recording state kept
 * beside it. Table access goes through Row and PropertyIndex, which turn a bad row or name into a
 * RunError, while the recording arrays rely on at() for their bounds. Moving a camera takes the
 * MoveRow of both classes, since neither touches the other's data.
 */
#include "app/cameralist/ProgramBindings.h"

#include "app/mainwindow/CamRecord.h"
#include "app/mainwindow/RunError.h"
#include "app/mainwindow/modGlobals.h"

namespace kestrum::cameralist {

namespace {

CamInfo& Row(int row)
{
    // The test runs on the signed value: after the cast, -1 would be a huge index.
    if (row < 0 || row >= kMaxCameras)
        throw RunError(kErrSubscript, "Subscript out of range");
    return CamTable[static_cast<std::size_t>(row)];
}

int PropertyIndex(const std::string& name)
{
    for (int i = 0; i < kNumProperties; ++i) {
        if (name == CamPropertyName(i))
            return i;
    }
    throw RunError(kErrSubscript, "Subscript out of range");
}

}  // namespace

void GlobalCameraRows::SetInt32(int row, const std::string& property, std::int32_t value)
{
    Row(row).Prop[static_cast<std::size_t>(PropertyIndex(property))].Value = CamValue(value);
}

void GlobalCameraRows::SetNumOfCamera(int count)
{
    kestrum::NumOfCamera = static_cast<std::int16_t>(count);
}

void GlobalCameraRows::ClearRow(int row)
{
    for (CamProperty& p : Row(row).Prop)
        p.Value = CamValue();
}

void GlobalCameraRows::ApplyDefaults(int row)
{
    for (std::int16_t p = 0; p < kNumProperties; ++p) {
        // Copied first, so the argument does not alias the table entry during the call.
        const CamValue value = Row(row).Prop[static_cast<std::size_t>(p)].Value;
        PutNewSetting(static_cast<std::int16_t>(row), p, value);
    }
}

void GlobalCameraRows::MoveRow(int from, int to)
{
    // Both rows are resolved before anything is written, so a bad index leaves the table
    // untouched. The rows must differ: with from equal to to, each value would be copied onto
    // itself and then blanked.
    CamInfo& source = Row(from);
    CamInfo& target = Row(to);
    for (std::size_t p = 0; p < source.Prop.size(); ++p) {
        target.Prop[p].Value = source.Prop[p].Value;
        source.Prop[p].Value = CamValue(std::string());
    }
}

void GlobalRowState::MoveRow(int from, int to)
{
    const auto f = static_cast<std::size_t>(from);
    const auto t = static_cast<std::size_t>(to);
    LastMotionStartTime.at(t) = LastMotionStartTime.at(f);
    Trigger1SwitchTime.at(t) = Trigger1SwitchTime.at(f);
    Trigger2SwitchTime.at(t) = Trigger2SwitchTime.at(f);
    Trigger1Armed.at(t) = Trigger1Armed.at(f);
    Trigger2Armed.at(t) = Trigger2Armed.at(f);
}

void GlobalRowState::ClearRow(int row)
{
    const auto r = static_cast<std::size_t>(row);
    Trigger1SwitchTime.at(r).clear();
    Trigger2SwitchTime.at(r).clear();
    Trigger1Armed.at(r) = 0;
    Trigger2Armed.at(r) = 0;
}

}  // namespace kestrum::cameralist
