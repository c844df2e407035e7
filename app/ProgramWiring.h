#pragma once
// The program's wiring of the main window to the camera view and the camera
// refresh, which sit on higher floors than the main window.

class QWidget;

namespace kestrum::program {

// Binds frmCam and frmMain to each other's services; call once before the
// first Forms::Get<frmMain>().
void BindWindows();

}  // namespace kestrum::program
