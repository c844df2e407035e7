#pragma once
// The program's wiring of the main window to the camera view and the camera
// refresh, which sit on higher floors than the main window.

#include <string>

class QWidget;

namespace kestrum::program {

// Binds frmCam and frmMain to each other's services; call once before the
// first Forms::Get<frmMain>(). The program folder is the executable's unless
// one is given.
void BindWindows(const std::string& programFolder = {});

}  // namespace kestrum::program
