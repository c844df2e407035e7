/*
 * Checks the progress wait's arithmetic with no window or timer: the step for an operation time,
 * the tick that ends the wait, and the percent label up to 1000.
 */
#include "app/propertydialog/ProgressTicks.h"

#include <gtest/gtest.h>

using kestrum::propertydialog::ProgressTicks;

namespace {
// The tick on which the wait ends.
int ClosingTick(ProgressTicks t)
{
    // The bound turns a wait that never ends into -1, which no case expects.
    for (int tick = 1; tick < 100000; ++tick)
        if (!t.Tick())
            return tick;
    return -1;
}
}  // namespace

TEST(ProgressWait, StepsAndTheClosingTick)
{
    const struct {
        // closingTick is 1000 / step rounded down, plus one: step 3 stands at 999 after tick 333,
        // and tick 334 would pass 1000.
        int opTime, step, closingTick;
    } cases[] = {
        {50000, 2, 501},
        {25000, 4, 251},
        {30000, 3, 334},
        {3000, 33, 31},
        {0, 1000, 2},
        {-5, 1000, 2},
        {200000, 1, 1001},  // the step would round to 0: one unit a tick
        {5000000, 1, 1001},
    };
    for (const auto& c : cases) {
        ProgressTicks t(c.opTime);
        EXPECT_EQ(t.Step(), c.step) << c.opTime;
        EXPECT_EQ(ClosingTick(t), c.closingTick) << c.opTime;
    }
}

TEST(ProgressWait, LabelRoundsHalvesToEven)
{
    ProgressTicks t(25000);
    const char* labels[] = {"0%", "1%", "1%", "2%", "2%"};  // values 4, 8, 12, 16, 20
    for (const char* expected : labels) {
        ASSERT_TRUE(t.Tick());
        EXPECT_EQ(t.Label(), expected) << t.Value();
    }
    // Tick 250 reaches 1000; the refused tick 251 must leave it there.
    while (t.Tick()) {
    }
    EXPECT_EQ(t.Value(), 1000);
    EXPECT_EQ(t.Label(), "100%");
}
