#pragma once
// The program's wiring of the main window to the camera view and the camera
// refresh, which sit on higher floors than the main window.

#include <string>

class QWidget;

namespace kestrum::recording {
class IFreeSpace;
}

namespace kestrum::program {

// Binds frmCam and frmMain to each other's services; call once before the
// first Forms::Get<frmMain>(). The program folder is the executable's unless
// one is given; the free space of recording folders is the file system's
// unless a measure is given.
void BindWindows(const std::string& programFolder = {}, recording::IFreeSpace* freeSpace = nullptr);

}  // namespace kestrum::program
