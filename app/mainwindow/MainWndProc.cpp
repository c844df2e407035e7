#include "MainWndProc.h"

#include "app/recording/Recording.h"
#include "modGlobals.h"

namespace kestrum {

WNDPROC OldWndProc;

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A frame asked for with CaptureFrame has been written: save it.
    if (msg == WM_USER + 2) {
        const auto error = rt::PassOver([&] {
            if (!AppClosing)
                recording::ProgramRecording().capture.HandleCapture(
                    static_cast<std::int32_t>(wParam));
        });
        if (!error)
            return 0;
    }
    return CallWindowProc(OldWndProc, hwnd, msg, wParam, lParam);
}

}  // namespace kestrum
