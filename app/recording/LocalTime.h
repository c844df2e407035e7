#pragma once
// File times as the program's local dates.

#include "platform/com/ComTypes.h"

#include <chrono>
#include <string>

namespace kestrum::recording {

DATE LocalDate(std::chrono::system_clock::time_point time);
// The moment of a local date, for tests that date files.
std::chrono::system_clock::time_point MomentOf(DATE localDate);

}  // namespace kestrum::recording

namespace kestrum::recording {

// The time of day of a local date as the status-bar notices show it, H:mm:ss.
std::string TimeOfDayText(DATE localDate);

}  // namespace kestrum::recording
