#include "app/foundation/ui/SetTopMost.h"

#include "platform/ui/Form.h"

#include <QWidget>

namespace modHelpFunc {

void SetTopMost(QWidget* window, bool topMost)
{
    if (!window)
        return;  // an invalid window is not reported
    // Position, size and the native window stay; a shown window stays shown.
    kui::SetStaysOnTop(*window, topMost);
    window->raise();
    window->activateWindow();
}

}  // namespace modHelpFunc
