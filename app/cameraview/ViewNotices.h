#pragma once
// The recording-failure notices that the recording engine gives through the
// camera view while the view is shown: a recording stopped by a full disk,
// and a recording that failed to start.

#include <cstdint>

namespace kestrum::cameraview {

// The camera's list icon back to enabled, then a box; the status bar and
// the tools stay as they are.
void DiskSpaceFull(std::int32_t iIndex);
// The status-bar notice of the failure code (0, 1 or 3; others show
// nothing); code 1 also switches the recycling off in memory. A row outside
// the table raises the run-time error to the caller.
void HandleOpenAviFileFail(std::int32_t iIndex, std::int32_t ErrorNo);

}  // namespace kestrum::cameraview
