#pragma once
// The texts of the camera view's recording-failure notices. The spacing is
// the system's own and is kept exactly.

#include <cstdint>
#include <optional>
#include <string>

namespace kestrum::cameraview {

// The status-bar notice for a recording that failed to start: code 0 (no
// room, the preparation failed), 1 (the preparation failed while recycling)
// or 3 (a motion start failed); empty for any other code. time is the time
// of day as text.
std::optional<std::string> OpenAviFileFailNotice(
    std::int32_t errorNo, const std::string& time, const std::string& address);

// The box of a recording stopped by a full disk: the address and the two
// language texts, one to a line.
std::string DiskSpaceFullText(
    const std::string& address, const std::string& msg1, const std::string& msg2);

}  // namespace kestrum::cameraview
