#pragma once
// Settings files that the program reads and never writes (kestrum.ini, the
// language tables). Nothing of them is lost by reading what an editor or an
// `echo ... >>` left behind as it was meant, so their line ends are mended
// before the store reads them; what was mended is logged.

#include "app/program/SettingsFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestrum {

struct MendedSettingsText {
    std::string text;
    // One line for each kind of mend; empty when the text was whole.
    std::vector<std::string> mends;
};

// Every line ending in LF alone or CR alone ends in CR LF, a trailing
// end-of-file mark (0x1A) is dropped, and a last line without a line end
// gets one. CR LF pairs are left as they are.
MendedSettingsText MendLineEnds(std::string_view bytes);

// Loads `path` into `store` as MendLineEnds gives it; `store` keeps `path`
// as its file name. A file the store refuses even so raises the store's
// error, naming `path`.
void LoadReadOnlySettings(ISettingsFile& store, const std::string& path);

}  // namespace kestrum
