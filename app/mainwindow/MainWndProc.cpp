#include "app/mainwindow/MainWndProc.h"

#include "app/recording/Recording.h"

namespace kestrum {

WNDPROC OldWndProc;

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The camera controls' notifications; one whose handling failed goes on
    // to the previous procedure like any other message.
    bool handled = false;
    rt::PassOver(
        [&] { handled = recording::ProgramRecording().notifications.Handle(msg, wParam, lParam); });
    if (handled)
        return 0;
    return CallWindowProc(OldWndProc, hwnd, msg, wParam, lParam);
}

}  // namespace kestrum
