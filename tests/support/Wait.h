#pragma once
// Waiting in tests: poll a condition until it holds or a deadline passes,
// with the event loop running in between (when there is one), never a
// fixed sleep.

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <chrono>
#include <thread>

namespace kestrum::testing {

// Polls pred() until it holds or ms milliseconds have passed; lets pending
// events run between two looks. Returns whether pred() holds at the end.
template <class Pred>
bool WaitFor(Pred pred, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // A short pause between looks so that a poll of another process
        // does not spin the processor.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Lets the event loop run for ms milliseconds: for a stretch of time that a
// test measures (a recording of three seconds) or in which nothing may
// happen. Waiting for something is WaitFor.
inline void RunEventsFor(int ms)
{
    WaitFor([] { return false; }, ms);
}

}  // namespace kestrum::testing
