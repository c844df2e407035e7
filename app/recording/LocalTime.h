#pragma once
// File times as the program's local dates.

#include "platform/com/ComTypes.h"

#include <chrono>
#include <string>

namespace kestrum::recording {

DATE LocalDate(std::chrono::system_clock::time_point time);

// LocalDate for many times in a row, as a listing of a folder needs them:
// the system's time zone is looked up once, when the converter is made,
// instead of once for every time (a file-system call each).
class LocalDates {
public:
    LocalDates();
    DATE operator()(std::chrono::system_clock::time_point time) const;
};

// The moment of a local date, for tests that date files.
std::chrono::system_clock::time_point MomentOf(DATE localDate);

}  // namespace kestrum::recording

namespace kestrum::recording {

// The time of day of a local date as the status-bar notices show it, H:mm:ss.
std::string TimeOfDayText(DATE localDate);

}  // namespace kestrum::recording
