/*
 * Checks how RefreshUserList copies account records into a two-column list, given a fixed-size
 * table and a record count reported from elsewhere. The count decides how many rows appear, and it
 * is held to the table's size.
 */
#include "app/propertydialog/UserTable.h"

#include <gtest/gtest.h>

using namespace kestrum::propertydialog;

TEST(UserTable, ListShowsExactlyTheValidRecords)
{
    kui::ListModel list;
    list.AddColumn(-1, "Name");
    list.AddColumn(-1, "I/O");
    std::array<UserAccount, kUserTableRows> table {};
    table[0] = {"alice", "x", 1};
    // Bit 0 alone decides the mark: 0xFFFE has it clear and stays blank, 0x8001 has it set and
    // shows Yes.
    table[1] = {"bob", "y", static_cast<std::int16_t>(0xFFFE)};
    table[2] = {"carol", "z", static_cast<std::int16_t>(0x8001)};
    table[3] = {"stale", "s", 1};
    RefreshUserList(table, 3, list, "Yes");
    ASSERT_EQ(list.ListCount(), 3);
    EXPECT_EQ(list.CellText(0, 0), "alice");
    EXPECT_EQ(list.CellText(0, 1), "Yes");
    EXPECT_EQ(list.CellText(1, 1), "");
    EXPECT_EQ(list.CellText(2, 1), "Yes");

    // A count of zero must also remove the three rows already listed.
    RefreshUserList(table, 0, list, "Yes");
    EXPECT_EQ(list.ListCount(), 0);
}

TEST(UserTable, NeverReadsPastItsLastRecord)
{
    kui::ListModel list;
    list.AddColumn(-1, "Name");
    list.AddColumn(-1, "I/O");
    std::array<UserAccount, kUserTableRows> table {};
    for (int i = 0; i < kUserTableRows; ++i)
        table[static_cast<std::size_t>(i)].name = "u" + std::to_string(i);
    // 500 is cut to kUserTableRows; -4 then has to empty the full list.
    for (std::int16_t reported : {std::int16_t {500}, std::int16_t {-4}}) {
        RefreshUserList(table, reported, list, "Yes");
        EXPECT_EQ(list.ListCount(), reported < 0 ? 0 : kUserTableRows);
        if (reported > 0) {
            EXPECT_EQ(list.CellText(100, 0), "u100");
        }
    }
}
