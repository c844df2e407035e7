/*
 * Routes the program's time queries and waits through two atomic pointers, which point at the
 * system clock and sleeper until replaced. The free functions load the pointer on each call, so a
 * replacement takes effect at once. The pointers own nothing: an installed object has to outlive
 * its installation.
 */
#include "platform/runtime/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <QDateTime>

#include "platform/runtime/DateTime.h"

namespace rt {
namespace {

SystemClock g_systemClock;
SystemSleeper g_systemSleeper;
std::atomic<IClock*> g_clock {&g_systemClock};
std::atomic<ISleeper*> g_sleeper {&g_systemSleeper};

}  // namespace

DATE SystemClock::Now() const
{
    QDateTime now = QDateTime::currentDateTime();
    QDate d = now.date();
    QTime t = now.time();
    DATE day = DateSerial(d.year(), d.month(), d.day());
    // The time is the fraction of a day: 18:00 is 64800000 / 86400000 = 0.75, which Timer turns
    // back into 64800 seconds.
    return day + (t.msecsSinceStartOfDay() / 86400000.0);
}

void SystemSleeper::Sleep(int milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

IClock& Clock()
{
    return *g_clock.load();
}
ISleeper& Sleeper()
{
    return *g_sleeper.load();
}
void SetClock(IClock* clock)
{
    g_clock.store(clock ? clock : &g_systemClock);
}
void SetSleeper(ISleeper* sleeper)
{
    g_sleeper.store(sleeper ? sleeper : &g_systemSleeper);
}

DATE Now()
{
    return Clock().Now();
}
DATE Today()
{
    return DateOnly(Now());
}
DATE TimeOfDay()
{
    return TimeOnly(Now());
}
double Timer()
{
    return TimeOfDay() * 86400.0;
}
void Sleep(int milliseconds)
{
    Sleeper().Sleep(milliseconds);
}

// Nested scopes must end in reverse order, since each puts back the pointer it found.
ScopedClock::ScopedClock(IClock& clock) : previous_(g_clock.exchange(&clock))
{
}
ScopedClock::~ScopedClock()
{
    g_clock.store(previous_);
}
ScopedSleeper::ScopedSleeper(ISleeper& sleeper) : previous_(g_sleeper.exchange(&sleeper))
{
}
ScopedSleeper::~ScopedSleeper()
{
    g_sleeper.store(previous_);
}

void FakeClock::AdvanceMs(long long milliseconds)
{
    now_ = AddMilliseconds(now_, milliseconds);
}

void FakeSleeper::Sleep(int milliseconds)
{
    waits_.push_back(milliseconds);
    // The clock moves before the hook runs, so the hook sees the time at the end of the wait.
    if (clock_)
        clock_->AdvanceMs(milliseconds);
    if (hook_)
        hook_(milliseconds);
}

long long FakeSleeper::TotalMs() const
{
    long long total = 0;
    for (int w : waits_)
        total += w;
    return total;
}

}  // namespace rt
