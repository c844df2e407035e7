#pragma once
// A window as wide as its own title needs: a window manager shortens a title
// that does not fit its title bar ("Admin…ssword"), and a dialog laid out
// for its few controls is often narrower than its title.

#include <QString>

class QWidget;

namespace kui {

// The width that shows `title` whole: the title in the title-bar font, plus
// the window's frame, its icon and the title bar's buttons.
int TitleRoomWidth(const QString& title);

// Widens `window` (a fixed size stays fixed) to TitleRoomWidth of its
// window title, within the screen's width; a window that is wide enough
// keeps its size.
void GiveTitleRoom(QWidget& window);

}  // namespace kui
