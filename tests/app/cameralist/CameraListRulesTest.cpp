// The small rules of camera-list maintenance, as tables.

#include "app/cameralist/CameraListRules.h"

#include <gtest/gtest.h>

#include "app/program/CamAccess.h"
#include "tests/support/FakeCameraServer.h"
#include "tests/support/ProgramFixture.h"

using namespace kestrum;
using namespace kestrum::cameralist;
using namespace kestrum::testing;

class FreeControlTest : public ProgramFixture { };

TEST(CameraListRulesTest, SecondWebPortMovesOnlyWhenAllFourHold)
{
    // The first three rows move the port, with flags 1 and 3. Each later row breaks one condition:
    // a web port of 0, flag 2, another protocol number, and a protocol text cut short.
    struct Case {
        std::string address, protocol;
        std::int32_t portFlag, webPort;
        std::string expected;
    } cases[] = {
        {"192.168.0.20", "KCP0110001", 1, 81, "192.168.0.20:81"},
        {"192.168.0.20:80", "KCP0110001", 1, 81, "192.168.0.20:81"},
        {"192.168.0.20", "KCP0110001", 3, 8080, "192.168.0.20:8080"},
        {"192.168.0.20", "KCP0110001", 1, 0, "192.168.0.20"},
        {"192.168.0.20", "KCP0110001", 2, 81, "192.168.0.20"},
        {"192.168.0.20", "KCP0000001", 1, 81, "192.168.0.20"},
        {"192.168.0.20", "KCP0", 1, 81, "192.168.0.20"},
    };
    for (const Case& c : cases) {
        const std::string moved = UsesSecondWebPort(c.protocol, c.portFlag, c.webPort)
            ? WithWebPort(c.address, c.webPort)
            : c.address;
        EXPECT_EQ(moved, c.expected) << c.address << " " << c.protocol << " " << c.portFlag;
    }
}

TEST(CameraListRulesTest, AddressTextsHaveFourPartsUpTo255)
{
    for (const char* good : {"10.0.0.1", "192.168.0.20", "255.255.255.0", "0.0.0.0", "127.0.0.9"})
        EXPECT_TRUE(IsAddressText(good)) << good;
    // Besides parts above 255, the refused texts have too many or too few parts, a zero written as
    // "000", a leading space, a port, letters or a sign.
    for (const char* bad :
        {"300.1.1.1", "299.1.1.1", "256.1.1.1", "1.2.3.256", "1.2.3.4.5", "192.168.0.1000",
            "192.168.000.1", "192.168.0", "", " 1.2.3.4", "1.2.3.4:80", "a.b.c.d", "-1.2.3.4"})
        EXPECT_FALSE(IsAddressText(bad)) << bad;
}

TEST_F(FreeControlTest, TheLowestNotHeld)
{
    EXPECT_EQ(FindFreeCtrlIndex(), 0);
    for (int k : {0, 1, 3})
        AddCamera(k, "10.0.0.1");
    // Controls 0, 1 and 3 are held, so the gap at 2 wins over the row count, which is 3.
    EXPECT_EQ(FindFreeCtrlIndex(), 2);
    NumOfCamera = 0;
    // Filled downwards so that row and control numbers differ: row 0 holds control 15.
    for (int k = 15; k >= 0; --k)
        AddCamera(k, "10.0.0.1");
    // A full table also answers 0, so the caller must check the camera count before trusting the
    // index.
    EXPECT_EQ(FindFreeCtrlIndex(), 0) << "all taken";
}

TEST(CameraListRulesTest, MotionMaskAfterSettings)
{
    // Action 2 adds the value 2 to the mask (9 becomes 11); actions 0 and 1 take it out (6 becomes
    // 4, 15 becomes 13). With motion detection on, the actions equal the new mask.
    struct Case {
        std::int32_t mode;
        int action, useMotion;
        std::int32_t newMode, actions;
    } cases[] = {
        {9, 2, 0, 11, 0},
        {6, 0, 1, 4, 4},
        {15, 1, 1, 13, 13},
        {0, 2, 1, 2, 2},
    };
    for (const Case& c : cases) {
        const std::int32_t mode = MotionModeForAction(c.mode, c.action);
        EXPECT_EQ(mode, c.newMode) << c.mode;
        EXPECT_EQ(MotionActionsFor(mode, c.useMotion), c.actions) << c.mode;
    }
}
