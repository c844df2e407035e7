/*
 * Checks the rules that decide which settings count as changed: control names are looked up as
 * tracked entries, whose masks are merged into a group and a subgroup number. The wireless channel
 * check is tested on its own, as text in and text out.
 */
#include "app/propertydialog/ChangeTracking.h"

#include <gtest/gtest.h>

using namespace kestrum::propertydialog;

// Text within range comes back exactly as typed, blanks and fraction included. Below 1 gives "1",
// but empty or unreadable text gives "14", and so does -40000, unlike -3.
TEST(ValidateWlanChannel, BringsTheChannelIntoOneToFourteen)
{
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"", "14"}, {"0", "1"}, {"-3", "1"}, {".5", "1"}, {"1.5", "1.5"}, {"15", "14"},
        {"x", "14"}, {"7", "7"}, {" 7 ", " 7 "}, {"40000", "14"}, {"-40000", "14"}, {"14", "14"}};
    for (const auto& c : cases)
        EXPECT_EQ(ValidateWlanChannel(c.typed), c.kept) << "typed '" << c.typed << "'";
}

TEST(ChangeTracking, ArrayElementsFindTheirArrayAndOtherControlsNothing)
{
    // The lookup drops the "_1" of an array element; an unknown name gives null, so check before
    // dereferencing.
    ASSERT_NE(FindTracked("optDateMode_1"), nullptr);
    EXPECT_EQ(FindTracked("optDateMode_1")->control, "optDateMode");
    EXPECT_EQ(FindTracked("txtSysAdminPasswordConfirm"), nullptr);
    EXPECT_EQ(FindTracked("txtLimitTime"), nullptr);
    EXPECT_EQ(FindTracked("optNone"), nullptr);
}

TEST(ChangeTracking, MasksCombineGroupsAndOnlyGrow)
{
    std::int32_t groups = 0;
    std::int32_t subGroups = 0;
    const auto flag = [&](const char* control) {
        FlagChange(groups, subGroups, *FindTracked(control));
    };
    flag("txtImageHue");
    flag("cboDateSyncTimeZone");
    flag("chkTrigger1Output2");
    EXPECT_EQ(groups, 4);
    EXPECT_EQ(subGroups, 7);
    EXPECT_TRUE(ImageChanged(groups, subGroups));
    // Masks are merged bit by bit: 4 with 2 makes 6, and the subgroups stay 7.
    flag("txtSysDNS1IPAddress");
    EXPECT_EQ(groups, 6);
    EXPECT_EQ(subGroups, 7);
    // Flagging never clears a bit, so both start again from 0.
    groups = subGroups = 0;
    flag("txtTrigger2SendingTimes");
    EXPECT_EQ(groups, 4);
    EXPECT_EQ(subGroups, 4);
    EXPECT_FALSE(ImageChanged(groups, subGroups));
}
