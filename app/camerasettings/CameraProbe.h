#pragma once
// Who answers at an address: the edited camera's own server, known by the
// MAC address its record holds, or another device (one that took the
// camera's old address while it restarted, or holds an address typed for
// it). Once the record knows the camera's MAC, only that MAC makes the
// camera back after its restart, and only another device's answer makes an
// address in use or stops a write.

#include <string>

#include "app/program/Cameras.h"

namespace kestrum::camerasettings {

// Points `control` at `address` (with the program's proxy options) and
// probes it; `mac` is the camera record's MAC address.
Answerer WhoAnswers(kcam::Gif89a& control, const std::string& address, const std::string& mac);

// The check before a command of the property dialog reaches the server of
// camera record `row` at the record's address, probed through `control`:
// true when another device answers there, and then the operator has been
// told that another device uses the address (and it is logged); the command
// must not be sent. A probe that fails, nobody answering and a record
// without a MAC address let the command go, as before.
bool AnotherDeviceAtTheCamera(kcam::Gif89a& control, int row);

}  // namespace kestrum::camerasettings
