#include "app/foundation/ui/SetTopMost.h"

#include <QWidget>

namespace modHelpFunc {

void SetTopMost(QWidget* window, bool topMost)
{
    if (!window)
        return;  // an invalid window is not reported
    const bool visible = window->isVisible();
    const QRect geometry = window->geometry();
    // Changing a window flag hides the window; show it again where it was.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    if (visible) {
        window->setGeometry(geometry);
        window->show();
    }
    window->raise();
    window->activateWindow();
}

}  // namespace modHelpFunc
