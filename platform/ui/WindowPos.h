#pragma once
// SetWindowPos for what the program uses of it: putting a window into or out
// of the topmost band by its handle (Form::hWnd()). QtCore only: the window
// is reached through its handle's owner, so logic needs no widgets.

#include "platform/ui/WindowMessages.h"

inline constexpr HWND HWND_TOPMOST = -1;
inline constexpr HWND HWND_NOTOPMOST = -2;
inline constexpr UINT SWP_NOSIZE = 0x1;
inline constexpr UINT SWP_NOMOVE = 0x2;

// Only the band changes: every caller passes SWP_NOMOVE | SWP_NOSIZE, and
// other insert-after handles are not offered. False for a handle that is no
// live window, or whose owner cannot change its band.
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
