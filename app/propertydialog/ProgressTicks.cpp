/*
 * Turns a wait length into bar steps: 50000 ms makes 500 ticks and a step of 2, so the 501st tick
 * is the first to pass 1000 and ends the wait.
 */
#include "app/propertydialog/ProgressTicks.h"

#include <algorithm>
#include <cmath>

namespace kestrum::propertydialog {

ProgressTicks::ProgressTicks(std::int32_t opTimeMs)
{
    if (opTimeMs <= 0) {
        step_ = kMaximum;
        return;
    }
    const double ticks = static_cast<double>(opTimeMs) / kIntervalMs;
    const double step = std::nearbyint(kMaximum / ticks);  // halves to even
    // A step of 0 would never pass the maximum, and Tick would return true forever.
    step_ = static_cast<int>(std::clamp(step, 1.0, static_cast<double>(kMaximum)));
}

std::string ProgressTicks::Label() const
{
    return std::to_string(static_cast<int>(std::nearbyint(value_ / 10.0))) + "%";
}

bool ProgressTicks::Tick()
{
    const int next = value_ + step_;
    if (next > kMaximum)
        return false;
    value_ = next;
    return true;
}

}  // namespace kestrum::propertydialog
