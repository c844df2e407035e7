#pragma once
// The property dialog's host: the program's language table and options, the
// camera table, the main window's timer1, the camera controls of the camera
// view, the folder selector and the settings exchange.

namespace kestrum::program {

// Installs the host once; the dialog reaches it when it loads.
void BindPropertyDialog();

}  // namespace kestrum::program
