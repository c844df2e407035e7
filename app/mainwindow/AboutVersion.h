#pragma once
// The version line of the about box.

#include <string>

namespace kestrum {

inline constexpr int kVersionMajor = 3;
inline constexpr int kVersionMinor = 43;
inline constexpr int kVersionRevision = 1;

// Major, minor and revision in plain decimals, then the fixed build stamp.
inline std::string AboutVersionText(
    int major = kVersionMajor, int minor = kVersionMinor, int revision = kVersionRevision)
{
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision) +
        ".20030617.163000";
}

}  // namespace kestrum
