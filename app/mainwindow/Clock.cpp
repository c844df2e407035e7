/*
 * Supplies local time through a replaceable clock pointer that is never null.
 */
#include "Clock.h"

#include <QDateTime>

namespace kestrum {

namespace {

class SystemClock : public IClock {
public:
    DateValue Now() override
    {
        // One reading serves both date and time, so midnight cannot fall between them.
        QDateTime now = QDateTime::currentDateTime();
        QDate d = now.date();
        QTime t = now.time();
        return DateFromParts(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
    }
};

SystemClock g_systemClock;
IClock* g_clock = &g_systemClock;

} // namespace

IClock& ProgramClock() { return *g_clock; }
void SetProgramClock(IClock* clock) { g_clock = clock ? clock : &g_systemClock; }

} // namespace kestrum
