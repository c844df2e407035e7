#pragma once
// Why a file cannot be written, in the system's own words: a save that
// failed tells only that it failed, and the operator needs the reason (a
// read-only file system, a permission, a full disk) to put it right.

#include <string>

namespace fso {

// Tries at `path` what a save does there (an existing file may be replaced;
// a new file beside it is created, written with a block at least the size
// of the old file, flushed, and removed again) and returns the system's
// text for the first step that fails, for instance "No space left on
// device"; empty when every step succeeds.
std::string WriteFailureReason(const std::string& path);

}  // namespace fso
