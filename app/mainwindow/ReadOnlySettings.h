#pragma once
// Settings files that the program reads and never writes (kestrum.ini, the
// language tables). Nothing of them is lost by reading what an editor or an
// `echo ... >>` left behind as it was meant, so their line ends and the
// marks editors add are mended before the store reads them; what was mended
// is logged.

#include "app/program/SettingsFile.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QTemporaryDir;

namespace kestrum {

struct MendedSettingsText {
    std::string text;
    // One line for each kind of mend; empty when the text was whole.
    std::vector<std::string> mends;
};

// A leading UTF-8 byte-order mark and a trailing end-of-file mark (0x1A) are
// dropped, every line ending in LF alone or CR alone ends in CR LF, and a
// last line without a line end gets one. CR LF pairs are left as they are.
MendedSettingsText MendLineEnds(std::string_view bytes);

// A private folder in the system's temporary folder, removed with the
// object. A temporary folder that does not exist (TMPDIR naming a folder
// that is not there) or takes no folder raises an error that names it.
std::unique_ptr<QTemporaryDir> MakeScratchFolder();

// Loads `path` into `store` as MendLineEnds gives it; `store` keeps `path`
// as its file name. A file the store refuses even so raises the store's
// error, naming `path`.
void LoadReadOnlySettings(ISettingsFile& store, const std::string& path);

}  // namespace kestrum
