#include "app/foundation/ui/SetTopMost.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "tests/platform/ui/UiTestApp.h"

namespace {

TEST(SetTopMostTest, StaysOnTopWithoutMovingOrHiding)
{
    UiTestApp();
    QWidget window;
    window.setGeometry(40, 50, 300, 200);
    window.show();
    for (bool topMost : {true, false, true}) {
        modHelpFunc::SetTopMost(&window, topMost);
        EXPECT_EQ(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), topMost);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.size(), QSize(300, 200));
    }
    QWidget hidden;
    modHelpFunc::SetTopMost(&hidden, true);
    EXPECT_FALSE(hidden.isVisible());
    modHelpFunc::SetTopMost(nullptr, true);
}

}  // namespace
