#pragma once
// The timed progress wait: a bar of 0..1000 that fills in equal steps, one
// per timer tick, over the wait's length, and ends on the tick that would
// overfill it.

#include <cstdint>
#include <string>

namespace kestrum::propertydialog {

class ProgressTicks {
public:
    static constexpr int kMaximum = 1000;
    static constexpr int kIntervalMs = 100;

    // The step is 1000 / (opTime / interval), rounded with halves to even. A
    // wait of 0 ms or less fills the bar at the first tick; one so long that
    // the step would round to 0 still fills it, one unit a tick.
    explicit ProgressTicks(std::int32_t opTimeMs);

    int Step() const { return step_; }
    int Value() const { return value_; }
    // The percentage shown: the value / 10, rounded with halves to even, and "%".
    std::string Label() const;
    // One tick: false when the bar is full and the wait ends.
    bool Tick();

private:
    int step_;
    int value_ = 0;
};

}  // namespace kestrum::propertydialog
