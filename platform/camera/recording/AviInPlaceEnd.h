#pragma once
// Ends an AVI file that a full disk cut short, without asking the disk for
// a byte more: the chunk cut in the middle (a frame, a partial index) is cut
// off, and the sizes and frame counts the header left open are written where
// they stand. The file keeps every whole frame and plays without an index.

#include "platform/camera/recording/RecordingFile.h"

namespace kestrum::recording {

// `file` is open on the AVI, for reading and writing. Returns 0 or an errno
// value (EINVAL for a file that is no AVI).
int EndAviInPlace(RecordingFile& file);

}  // namespace kestrum::recording
