#pragma once
// SetTopMost of modHelpFunc: a window into or out of the band of windows that
// stay above all others. Position and size stay; the window comes to the top
// of its band and is activated.

class QWidget;

namespace modHelpFunc {

void SetTopMost(QWidget* window, bool topMost);

}  // namespace modHelpFunc
