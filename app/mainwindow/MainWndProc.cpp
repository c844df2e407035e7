#include "app/mainwindow/MainWndProc.h"

namespace kestrum {

WNDPROC OldWndProc;

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProc(OldWndProc, hwnd, msg, wParam, lParam);
}

}  // namespace kestrum
