#pragma once
// The current local date and time as the camera record stores it, read from
// the program's one clock (the runtime's, which tests replace).

#include "app/program/CamValue.h"

namespace kestrum {

class ProgramClockReader {
public:
    DateValue Now() const;
};

ProgramClockReader& ProgramClock();

}  // namespace kestrum
