#include "app/foundation/ui/SetTopMost.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>

#include "tests/platform/ui/HideCounter.h"
#include "tests/platform/ui/UiTestApp.h"

namespace {

TEST(SetTopMostTest, StaysOnTopWithoutMovingOrHiding)
{
    UiTestApp();
    QWidget window;
    window.setGeometry(40, 50, 300, 200);
    window.show();
    // Another program (a script typing into the window) holds on to the
    // native window: it stays the same and is never unmapped.
    const WId native = window.winId();
    HideCounter hides;
    window.installEventFilter(&hides);
    for (bool topMost : {true, false, true}) {
        modHelpFunc::SetTopMost(&window, topMost);
        EXPECT_EQ(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), topMost);
        ASSERT_NE(window.windowHandle(), nullptr);
        EXPECT_EQ(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), topMost)
            << "the native window has the flag";
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.size(), QSize(300, 200));
        EXPECT_EQ(window.winId(), native);
    }
    EXPECT_EQ(hides.count, 0);

    // A window not shown yet takes the flag at its first show.
    QWidget hidden;
    modHelpFunc::SetTopMost(&hidden, true);
    EXPECT_FALSE(hidden.isVisible());
    hidden.show();
    EXPECT_TRUE(hidden.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    modHelpFunc::SetTopMost(nullptr, true);
}

}  // namespace
