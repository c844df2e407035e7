#include "app/recording/TriggerCycle.h"

#include "app/program/CamAccess.h"
#include "app/recording/RecordingPorts.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/DateTime.h"

namespace kestrum::recording {

TriggerPhase PhaseAt(long long d, std::int32_t onTime, std::int32_t interval)
{
    if (d < onTime)
        return TriggerPhase::On;
    if (d < interval)
        return TriggerPhase::Off;
    return TriggerPhase::CycleOver;
}

TriggerOutput TriggerOf(int row, int output)
{
    const auto r = static_cast<std::size_t>(row);
    const bool first = output == 1;
    return TriggerOutput {output, CamLong(row, first ? Trigger1Enable : Trigger2Enable),
        CamLong(row, first ? Trigger1OnTime : Trigger2OnTime),
        CamLong(row, first ? Trigger1Interval : Trigger2Interval),
        first ? Trigger1SwitchTime.at(r) : Trigger2SwitchTime.at(r),
        first ? Trigger1Armed.at(r) : Trigger2Armed.at(r)};
}

long long SecondsSinceSwitch(const TriggerOutput& t, DATE now)
{
    return rt::DateDiff(rt::Interval::Second, rt::CDate(QString::fromStdString(t.switchTime)), now);
}

void ArmAtMotionStart(TriggerOutput& t, DATE now)
{
    const std::string nowText = rt::DateText(now).toStdString();
    if (t.switchTime.empty()) {
        t.switchTime = nowText;
        t.armed = -1;
    }
    if (SecondsSinceSwitch(t, now) > t.interval) {
        t.switchTime = nowText;
        t.armed = -1;
    }
}

void SwitchAtMotionStart(const TriggerOutput& t, ILiveControl& c, DATE now)
{
    switch (PhaseAt(SecondsSinceSwitch(t, now), t.onTime, t.interval)) {
    case TriggerPhase::On:
        if (c.TriggerOutput(t.output) == 0 && t.armed != 0)
            c.SetTriggerOutput(t.output, 1);
        break;
    case TriggerPhase::Off:
        if (c.TriggerOutput(t.output) == 1)
            c.SetTriggerOutput(t.output, 0);
        break;
    case TriggerPhase::CycleOver:
        break;
    }
}

}  // namespace kestrum::recording
