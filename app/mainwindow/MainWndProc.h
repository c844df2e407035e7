#pragma once
// The main window's procedure for the camera controls' notifications and
// the procedure it replaced.
//
// The camera notifications (WM_USER .. WM_USER+3) go to the recording
// engine; the other messages go on to the replaced procedure.

#include "platform/ui/WindowMessages.h"

namespace kestrum {

// Set when the main window installs MainWndProc, put back when it unloads.
extern WNDPROC OldWndProc;

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace kestrum
