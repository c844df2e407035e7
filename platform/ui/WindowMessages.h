#pragma once
// Window handles, posted messages and replaceable window procedures.
//
// A message window is a handle (a small positive number) bound to a QObject
// on the user-interface thread. PostMessage may be called from any thread:
// the message is queued and delivered, in posting order, to the window's
// current procedure on the thread of the owning object. A procedure can be
// replaced; the replaced one is handed back so that the new procedure can
// pass on what it does not handle (CallWindowProc).

#include <cstdint>
#include <functional>

class QObject;

using HWND = std::int32_t;
using UINT = std::uint32_t;
using WPARAM = std::intptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr UINT WM_USER = 0x400;

using WNDPROC = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Binds a new handle to owner; messages go to defaultProc until replaced.
// The handle is released when owner is destroyed or by DestroyMessageWindow.
HWND CreateMessageWindow(QObject* owner, WNDPROC defaultProc);
void DestroyMessageWindow(HWND hwnd);
bool IsWindow(HWND hwnd);
// The object a live handle is bound to, else nullptr. Owner's thread only.
QObject* WindowOwner(HWND hwnd);

// Thread-safe; false when hwnd is not a live window.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Calls the current procedure at once; call on the owner's thread only.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Installs proc and returns the procedure it replaces (empty for a dead hwnd).
WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc);
WNDPROC GetWindowProc(HWND hwnd);
LRESULT CallWindowProc(const WNDPROC& proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
