#pragma once
// Bringing configured cameras back into a known state: UpdateCamInfo for one
// camera and RefreshAllCameras for all, as the main window runs them. The
// camera name a server reports is stored in the record as given and goes
// into the list only as text. Another device that answers at a camera's
// address is not the camera: its values stay out of the record and the
// camera is not reached.

#include <cstdint>
#include <string>

namespace kcam {
class Gif89a;
}

namespace kestrum::cameralist {

// The server clock as the record keeps it: "2003-6-17  9:5:3".
std::string ClockText(int year, int month, int day, int hour, int minute, int second);

void UpdateCamInfo(std::int16_t i);
void RefreshAllCameras();

}  // namespace kestrum::cameralist
