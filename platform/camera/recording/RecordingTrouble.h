#pragma once

namespace kestrum::recording {

// The codes the camera control posts as lParam of WM_USER.
enum class RecordingTrouble : int {
    DiskFull = 0,
    FrameNotAdded = 1,
    FileTooLarge = 2,
    FileSetUp = 3,
    StopFailed = 4,
};

}  // namespace kestrum::recording
