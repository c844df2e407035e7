#pragma once
// A profile read whole into a configuration of its own, aside from the one in
// use. Only a profile whose every camera reads as the program writes it may
// take the place of the cameras that run: the file holds a camera count of 0
// to 16 written as the program writes it, a section for each camera it
// counts, and in those sections only values of the kinds the program writes. Anything else is
// refused, naming the file, the entry and why, before anything in use has changed.

#include "app/program/CamRecord.h"
#include "app/program/SettingsFile.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrum {

struct ProfileRefusal {
    std::string file;
    // "[1] RotateAngle", "[Camera] NumOfCamera"; empty when the whole file
    // could not be read.
    std::string entry;
    std::string why;

    // The file, then the entry and why, one per line.
    std::string Text() const;
};

struct ProfileAside {
    std::string path;
    // The file, loaded: it becomes the profile's store once the profile is taken.
    std::shared_ptr<ISettingsFile> store;
    // Whether the file holds [General] Toolbar, which File -> Open asks of a
    // profile; without it the bars are hidden.
    bool hasToolbarEntry = false;
    bool toolbar = false;
    bool statusbar = false;
    // Each counted camera's 63 values as the store read them; the values of a
    // pending snapshot (run-time properties) are left empty.
    std::vector<std::array<CamValue, kNumProperties>> cameras;
    // Set when the profile must not be used.
    std::optional<ProfileRefusal> refusal;
};

// Reads the profile at `path` from `store`, which has loaded it, and from
// `text`, the file's bytes, which show how each value was written. Linear in
// the size of the text.
ProfileAside ReadProfileAside(
    std::shared_ptr<ISettingsFile> store, const std::string& path, std::string_view text);

}  // namespace kestrum
