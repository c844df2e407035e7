/*
 * Wraps the runtime clock's serial in a DateValue; the one reader is stateless and built on first
 * use.
 */
#include "app/program/ProgramClock.h"

#include "platform/runtime/Clock.h"

namespace kestrum {

DateValue ProgramClockReader::Now() const
{
    return DateValue {rt::Now()};
}

ProgramClockReader& ProgramClock()
{
    static ProgramClockReader reader;
    return reader;
}

}  // namespace kestrum
