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

// Whether a record's MAC address is one learnt from its server (not empty,
// not the placeholder a record holds before).
bool KnowsItsMac(const std::string& mac);

// Who answers the probe of `control` at its address: nobody, the camera
// whose record holds `mac`, or another device that took the address (a
// different MAC). A record that has not learnt its MAC takes whatever
// answers as its camera. After an answer the control's Info members
// describe the server that answered.
enum class Answerer { Nobody, Camera, Other };
Answerer WhoAnswers(kcam::Gif89a& control, const std::string& mac);

// The server clock as the record keeps it: "2003-6-17  9:5:3".
std::string ClockText(int year, int month, int day, int hour, int minute, int second);

void UpdateCamInfo(std::int16_t i);
void RefreshAllCameras();

}  // namespace kestrum::cameralist
