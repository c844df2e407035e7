/*
 * Pins down the pure rules behind the view's commands: which tool a toolbar key stands for, which
 * angle follows a quarter turn, and which motion actions remain when motion is switched off. The
 * functions are called directly with values, so no form or camera is needed.
 */
#include "app/cameraview/ViewCommandRules.h"

#include <gtest/gtest.h>

#include <climits>

using namespace kestrum::cameraview;

namespace {

TEST(ViewToolOf, MatchesKeysExactly)
{
    EXPECT_EQ(ViewToolOf("ID_CameraEnable"), ViewTool::CameraEnable);
    EXPECT_EQ(ViewToolOf("ID_CW"), ViewTool::CW);
    EXPECT_EQ(ViewToolOf("ID_Trigger2OFF"), ViewTool::Trigger2OFF);
    EXPECT_EQ(ViewToolOf("ID_CameraCaptureVideoPause"), ViewTool::CameraCaptureVideoPause);
    // Near misses: other letter case, a blank at either end, a bare prefix and the empty key.
    // "ID_CameraFullScreen" is a real toolbar key, yet it must not map to a command.
    for (const char* near : {"id_cameraenable", "ID_CAMERAENABLE", "ID_Cw", "ID_Trigger1Off",
             "ID_CW ", " ID_CW", "ID_C", "ID_CameraFullScreen", ""})
        EXPECT_EQ(ViewToolOf(near), std::nullopt) << '"' << near << '"';
}

struct TurnCase {
    std::int32_t from;
    std::int32_t clockwise;
    std::int32_t counterClockwise;
};

// Clockwise subtracts 90 and gives 270 when the result would fall below 0, so 45 gives 270 and 300
// gives 210. Counter-clockwise adds 90 and gives 0 from 270 upwards, so 179 comes from 89 and 0
// from 300. The INT_MIN and INT_MAX rows require the limit to be handled without overflowing.
TEST(Rotation, TurnsAQuarterFromEveryAngle)
{
    const TurnCase cases[] {
        {0, 270, 90},
        {90, 0, 180},
        {180, 90, 270},
        {270, 180, 0},
        // Angles a control may report that are no quarter turn.
        {45, 270, 135},
        {89, 270, 179},
        {300, 210, 0},
        {359, 269, 0},
        {-90, 270, 0},
        {1000, 910, 0},
        {INT_MIN, 270, INT_MIN + 90},
        {INT_MAX, INT_MAX - 90, 0},
    };
    for (const TurnCase& c : cases) {
        EXPECT_EQ(RotateClockwise(c.from), c.clockwise) << c.from;
        EXPECT_EQ(RotateCounterClockwise(c.from), c.counterClockwise) << c.from;
    }
}

TEST(Rotation, ThreeClockwiseTurnsFromZero)
{
    std::int32_t r = 0;
    r = RotateClockwise(r);
    EXPECT_EQ(r, 270);
    r = RotateClockwise(r);
    EXPECT_EQ(r, 180);
    r = RotateClockwise(r);
    EXPECT_EQ(r, 90);
}

// With motion on, the actions pass unchanged. With it off only bit 4 survives: 14 is 8+4+2 and
// leaves 4, while 11 is 8+2+1 and leaves 0.
TEST(MotionActionsFor, OffKeepsOnlyTheDynamicRecordingBit)
{
    EXPECT_EQ(MotionActionsFor(1, 14), 14);
    EXPECT_EQ(MotionActionsFor(0, 14), 4);
    EXPECT_EQ(MotionActionsFor(0, 11), 0);
    EXPECT_EQ(MotionActionsFor(1, 0), 0);
}

}  // namespace
