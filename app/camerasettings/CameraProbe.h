#pragma once
// Who answers at an address: the edited camera's own server, known by the
// MAC address its record holds, or another device (one that took the
// camera's old address while it restarted, or holds an address typed for
// it). Only the camera's own MAC makes the camera back after its restart,
// and only another device's answer makes an address in use.

#include <string>

namespace kcam {
class Gif89a;
}

namespace kestrum::camerasettings {

enum class Answerer { Nobody, Camera, Other };

// Points `control` at `address` (with the program's proxy options) and
// probes it; `mac` is the camera record's MAC address.
Answerer WhoAnswers(kcam::Gif89a& control, const std::string& address, const std::string& mac);

}  // namespace kestrum::camerasettings
