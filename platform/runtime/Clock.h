#pragma once
// The one clock and the one sleeper of the program. Code that needs the time
// or blocks for a while asks Clock() / Sleeper(); a test installs a
// FakeClock / FakeSleeper for its own scope.

#include <functional>
#include <vector>

#include "platform/com/ComTypes.h"

namespace rt {

class IClock {
public:
    virtual ~IClock() = default;
    // Local date and time, to the millisecond.
    virtual DATE Now() const = 0;
};

class ISleeper {
public:
    virtual ~ISleeper() = default;
    virtual void Sleep(int milliseconds) = 0;
};

class SystemClock final : public IClock {
public:
    DATE Now() const override;
};

class SystemSleeper final : public ISleeper {
public:
    void Sleep(int milliseconds) override;
};

// The installed clock and sleeper (the system ones unless replaced).
IClock& Clock();
ISleeper& Sleeper();
// Replace for the program; null puts the system one back.
void SetClock(IClock* clock);
void SetSleeper(ISleeper* sleeper);

// Basic's Now, Date, Time and Timer (seconds since midnight) on Clock().
DATE Now();
DATE Today();
DATE TimeOfDay();
double Timer();
// Blocks through Sleeper().
void Sleep(int milliseconds);

// Installs a clock or sleeper while it lives, and puts back the previous one.
class ScopedClock {
public:
    explicit ScopedClock(IClock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    IClock* previous_;
};

class ScopedSleeper {
public:
    explicit ScopedSleeper(ISleeper& sleeper);
    ~ScopedSleeper();
    ScopedSleeper(const ScopedSleeper&) = delete;
    ScopedSleeper& operator=(const ScopedSleeper&) = delete;

private:
    ISleeper* previous_;
};

// A clock that stands still until it is set or advanced.
class FakeClock final : public IClock {
public:
    explicit FakeClock(DATE now = 0) : now_(now) { }
    DATE Now() const override { return now_; }
    void Set(DATE now) { now_ = now; }
    void AdvanceMs(long long milliseconds);
    void AdvanceSeconds(long long seconds) { AdvanceMs(seconds * 1000); }

private:
    DATE now_;
};

// A sleeper that returns at once, remembers each wait, moves an attached
// FakeClock on by the wait, and runs an optional hook (to let a test change
// the world while the code under test "sleeps").
class FakeSleeper final : public ISleeper {
public:
    explicit FakeSleeper(FakeClock* clock = nullptr) : clock_(clock) { }
    void Sleep(int milliseconds) override;
    const std::vector<int>& Waits() const { return waits_; }
    long long TotalMs() const;
    void OnSleep(std::function<void(int)> hook) { hook_ = std::move(hook); }

private:
    FakeClock* clock_;
    std::vector<int> waits_;
    std::function<void(int)> hook_;
};

}  // namespace rt
