#pragma once
// The current local date and time, replaceable by tests.

#include "CamValue.h"

namespace kestrum {

class IClock {
public:
    virtual ~IClock() = default;
    virtual DateValue Now() = 0;
};

// The clock the program reads; the system clock unless a test set another.
IClock& ProgramClock();
void SetProgramClock(IClock* clock); // nullptr restores the system clock

} // namespace kestrum
