#include "platform/ui/TitleRoom.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace kui {

namespace {

// The frame on both sides, the window icon and three title-bar buttons, as
// the common window managers draw them.
constexpr int kTitleBarAllowance = 150;

}  // namespace

int TitleRoomWidth(const QString& title)
{
    // Title bars usually show their text in bold, in the size of the
    // system's own font.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarAllowance;
}

void GiveTitleRoom(QWidget& window)
{
    int needed = TitleRoomWidth(window.windowTitle());
    if (const QScreen* screen = window.screen())
        needed = std::min(needed, screen->availableGeometry().width());
    if (window.width() >= needed)
        return;
    const bool fixed = window.minimumWidth() == window.maximumWidth();
    if (fixed)
        window.setFixedWidth(needed);
    else
        window.resize(needed, window.height());
}

}  // namespace kui
