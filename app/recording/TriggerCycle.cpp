/*
 * Works out where a trigger output stands in its pulse cycle and switches the camera's output to
 * match. TriggerOf binds the row's switch time and armed flag by reference, so a cycle begun in
 * ArmAtMotionStart is what SwitchAtMotionStart and PhaseNow later measure from. Arming therefore
 * has to come before switching.
 */
#include "app/recording/TriggerCycle.h"

#include "app/program/CamAccess.h"
#include "app/recording/RecordingPorts.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/DateTime.h"

namespace kestrum::recording {

TriggerOutput TriggerOf(int row, int output)
{
    // at() throws for a row outside the tables instead of binding the references to foreign
    // memory.
    const auto r = static_cast<std::size_t>(row);
    const bool first = output == 1;
    return TriggerOutput {row, output, first ? Trigger1SwitchTime.at(r) : Trigger2SwitchTime.at(r),
        first ? Trigger1Armed.at(r) : Trigger2Armed.at(r)};
}

std::int32_t TriggerOutput::enable() const
{
    return CamLong(row, output == 1 ? Trigger1Enable : Trigger2Enable);
}

std::int32_t TriggerOutput::onTime() const
{
    return CamLong(row, output == 1 ? Trigger1OnTime : Trigger2OnTime);
}

std::int32_t TriggerOutput::interval() const
{
    return CamLong(row, output == 1 ? Trigger1Interval : Trigger2Interval);
}

long long SecondsSinceSwitch(const TriggerOutput& t, DATE now)
{
    return rt::DateDiff(rt::Interval::Second, rt::CDate(QString::fromStdString(t.switchTime)), now);
}

TriggerPhase PhaseNow(const TriggerOutput& t, DATE now)
{
    // With an on-time of 5 and an interval of 20, seconds 0 to 4 are On, 5 to 19 Off, and 20
    // onward CycleOver.
    const long long d = SecondsSinceSwitch(t, now);
    if (d < t.onTime())
        return TriggerPhase::On;
    if (d < t.interval())
        return TriggerPhase::Off;
    return TriggerPhase::CycleOver;
}

void ArmAtMotionStart(TriggerOutput& t, DATE now)
{
    const std::string nowText = rt::DateText(now).toStdString();
    if (t.switchTime.empty()) {
        t.switchTime = nowText;
        t.armed = -1;
    }
    // A switch time that is no date cannot be evaluated and so counts as met: the bad text is
    // replaced with now and a fresh cycle begins.
    if (rt::CountsAsMet([&] { return SecondsSinceSwitch(t, now) > t.interval(); })) {
        t.switchTime = nowText;
        t.armed = -1;
    }
}

void SwitchAtMotionStart(const TriggerOutput& t, ILiveControl& c, DATE now)
{
    auto within = [&](auto limit) {
        return rt::CountsAsMet([&] { return SecondsSinceSwitch(t, now) < limit(); });
    };
    if (within([&] { return t.onTime(); })) {
        // The armed flag guards only switching on, so an output the operator switched off stays
        // off for the rest of the on-phase.
        if (rt::CountsAsMet([&] { return c.TriggerOutput(t.output) == 0 && t.armed != 0; }))
            rt::PassOver([&] { c.SetTriggerOutput(t.output, 1); });
    } else if (within([&] { return t.interval(); })) {
        if (rt::CountsAsMet([&] { return c.TriggerOutput(t.output) == 1; }))
            rt::PassOver([&] { c.SetTriggerOutput(t.output, 0); });
    }
}

}  // namespace kestrum::recording
