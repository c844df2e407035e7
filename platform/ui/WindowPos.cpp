#include "platform/ui/WindowPos.h"

#include <QMetaObject>
#include <QObject>

bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    (void)x;
    (void)y;
    (void)cx;
    (void)cy;
    (void)flags;
    if (insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST)
        return false;
    QObject* owner = WindowOwner(hwnd);
    if (!owner)
        return false;
    // Forms offer the slot; anything else bound to a handle has no band.
    return QMetaObject::invokeMethod(
        owner, "SetTopMostBand", Qt::DirectConnection, Q_ARG(bool, insertAfter == HWND_TOPMOST));
}
