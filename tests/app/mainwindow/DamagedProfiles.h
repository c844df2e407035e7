#pragma once
// Profiles damaged by hand or by a tool, as the gate that opens a profile
// must refuse them: the camera count as written, how many camera sections
// the file holds, what is added to camera 1, and the entry the operator's
// box must name.

#include <functional>
#include <ostream>
#include <string>

namespace kestrum::testing {

struct Damage {
    const char* what;
    const char* count;
    int sections;
    const char* camera1;
    const char* entry;
};

inline const Damage kDamages[] = {
    {"count -1", "n-1", 3, "", "[Camera] NumOfCamera"},
    {"count -2", "n-2", 3, "", "[Camera] NumOfCamera"},
    {"count as a yes", "b-1", 3, "", "[Camera] NumOfCamera"},
    {"count as a text", "s\"-1\"", 3, "", "[Camera] NumOfCamera"},
    {"count as a fraction", "d-2.0", 3, "", "[Camera] NumOfCamera"},
    {"count after a letter", "nx2", 3, "", "[Camera] NumOfCamera"},
    {"count of 17 with a leading zero", "n017", 3, "", "[Camera] NumOfCamera"},
    {"count above the sections", "n5", 2, "", "[2]"},
    {"camera 1 of 3 with a list for its rotation", "n3", 3, "\tRotateAngle = a 2 n 90 180\r\n",
        "[1] RotateAngle"},
    {"camera 1 of 3 with a rotation after a letter", "n3", 3, "\tRotateAngle = nx90\r\n",
        "[1] RotateAngle"},
    {"camera 1 of 3 with a value of no kind", "n3", 3, "\tCtrlEnable = x1\r\n", "[1] CtrlEnable"},
};

// Names a damage in the names of parameterised tests.
inline void PrintTo(const Damage& d, std::ostream* os)
{
    *os << d.what;
}

// The damaged profile; `entries` gives the lines each camera section holds
// before its MAC address.
inline std::string DamagedProfile(const Damage& d, const std::function<std::string(int)>& entries)
{
    std::string text = "[General]\r\n\tVersion = s\"3.42\"\r\n\tToolbar = b-1\r\n\tStatusbar = "
                       "b-1\r\n[Camera]\r\n\tNumOfCamera = " +
        std::string(d.count) + "\r\n";
    for (int r = 0; r < d.sections; ++r)
        text += "[" + std::to_string(r) + "]\r\n" + entries(r) + "\tSysMACAddress = s\"0.0.0.0.9." +
            std::to_string(r) + "\"\r\n" + (r == 1 ? d.camera1 : "");
    return text;
}

}  // namespace kestrum::testing
