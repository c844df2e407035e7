#pragma once
// The property dialog's host: the program's language table and options, the
// camera table, the main window's timer1, the camera controls of the camera
// view, the folder selector and the settings exchange.

#include "app/cameralist/PropertyDialogPort.h"

namespace kestrum::program {

// Installs the host once; the dialog reaches it when it loads.
void BindPropertyDialog();

// frmProperty as the camera list's property command opens it.
cameralist::IPropertyDialog& PropertyDialogOpener();

}  // namespace kestrum::program
