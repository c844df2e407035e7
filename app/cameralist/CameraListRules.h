#pragma once
// Small rules of camera-list maintenance that need no camera: the second web
// port, address texts, alert-picture names, free live controls and the
// motion mask after a settings change.

#include <cstdint>
#include <string>

namespace kestrum::cameralist {

// A server moves its web interface to SysWebServerPort when its capability
// string has "1" as fifth character, bit 0 of SysPortFlag is set and the
// port is not 0.
bool UsesSecondWebPort(const std::string& protocol, std::int32_t portFlag, std::int32_t webPort);
// "a.b.c.d" or "a.b.c.d:p" pointed at port: the text up to its first ":"
// (or all of it) followed by ":" and the port.
std::string WithWebPort(const std::string& address, std::int32_t port);

// Four dotted parts of up to three digits (a three-digit part beginning
// with 1 or 2), each at most 255.
bool IsAddressText(const std::string& text);

// The lowest live-control index 0..15 that no configured camera holds; 0
// when all are taken.
std::int16_t FindFreeCtrlIndex();

// MotionDetectMode with its record bit (2) set for motion recording
// (RecordingActionMode 2) and cleared otherwise.
std::int32_t MotionModeForAction(std::int32_t motionDetectMode, int recordingActionMode);
// The live control's MotionActions: the whole mode with motion detection
// on, else only its dynamic-recording bit (4).
std::int32_t MotionActionsFor(std::int32_t motionDetectMode, int useMotionDetect);

}  // namespace kestrum::cameralist
