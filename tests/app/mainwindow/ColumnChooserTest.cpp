// The column chooser's rules: column 0 fixed and shown, whole entries move,
// Cancel leaves the table as it was.

#include "app/mainwindow/ColumnChooser.h"

#include <gtest/gtest.h>

namespace kestrum::test {
namespace {

class ColumnChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The column table is global, so each run rebuilds it: four columns with widths 100 to
        // 103, and SysStatus at index 2 is the hidden one. That lets a test tell whether flag and
        // width travel with a key.
        NumOfColumn = 4;
        ColumnTable = {};
        const char* keys[] = {"SysName", "SysIPAddress", "SysStatus", "SysLocation"};
        for (int i = 0; i < 4; ++i)
            ColumnTable[static_cast<std::size_t>(i)] = {
                keys[i], std::string("Caption ") + keys[i], i == 2, 100 + i};
        // Open comes after the table is filled, because Cancel goes back to what the table held at
        // the last Open.
        chooser.Open();
    }
    static std::string Keys()
    {
        std::string out;
        for (int i = 0; i < NumOfColumn; ++i)
            out += ColumnTable[static_cast<std::size_t>(i)].Key + (i + 1 < NumOfColumn ? "," : "");
        return out;
    }
    ColumnChooser chooser;
};

TEST_F(ColumnChooserTest, MovesKeepTheFirstColumnInPlace)
{
    struct Case {
        const char* name;
        bool up;
        int row;
        bool moves;
        const char* keys;
        // Row the entry ends up on: moving row 2 up gives 1 and moving it down gives 3. Refused
        // moves expect 0.
        int lastMoved;
    };
    const Case cases[] = {
        {"row 1 up", true, 1, false, "SysName,SysIPAddress,SysStatus,SysLocation", 0},
        {"row 0 down", false, 0, false, "SysName,SysIPAddress,SysStatus,SysLocation", 0},
        {"last row down", false, 3, false, "SysName,SysIPAddress,SysStatus,SysLocation", 0},
        {"no row down", false, -1, false, "SysName,SysIPAddress,SysStatus,SysLocation", 0},
        {"row 2 up", true, 2, true, "SysName,SysStatus,SysIPAddress,SysLocation", 1},
        {"row 2 down", false, 2, true, "SysName,SysIPAddress,SysLocation,SysStatus", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Run again by hand for each case, since a move made by the case before would otherwise
        // still be in the global table.
        SetUp();
        EXPECT_EQ(c.up ? chooser.MoveUp(c.row) : chooser.MoveDown(c.row), c.moves);
        EXPECT_EQ(Keys(), c.keys);
        EXPECT_EQ(chooser.LastMovedRow, c.lastMoved);
    }
    // The hidden column moved with its flag and its width.
    SetUp();
    chooser.MoveUp(2);
    EXPECT_TRUE(ColumnTable[1].Hidden);
    EXPECT_EQ(ColumnTable[1].Width, 102);
    EXPECT_FALSE(ColumnChooser::MoveButtonsEnabled(0));
    EXPECT_TRUE(ColumnChooser::MoveButtonsEnabled(1));
}

TEST_F(ColumnChooserTest, FirstColumnCannotBeHidden)
{
    EXPECT_FALSE(chooser.CheckChanged(0, false));
    EXPECT_FALSE(ColumnTable[0].Hidden);
    EXPECT_TRUE(chooser.CheckChanged(3, false));
    EXPECT_TRUE(ColumnTable[3].Hidden);
    EXPECT_FALSE(chooser.Checked(3));
}

TEST_F(ColumnChooserTest, CancelPutsBackChecksAndMoves)
{
    chooser.CheckChanged(1, false);
    // The column hidden at row 1 now sits at row 2, so Cancel has both a check and a move to undo.
    chooser.MoveDown(1);
    chooser.Cancel();
    EXPECT_EQ(Keys(), "SysName,SysIPAddress,SysStatus,SysLocation");
    EXPECT_FALSE(ColumnTable[1].Hidden);
    EXPECT_EQ(chooser.LastMovedRow, 0);

    // Changes confirmed with OK stay: the next opening starts from them.
    chooser.Open();
    chooser.CheckChanged(1, false);
    // This second Open makes the hidden state the new starting point, so the Cancel after it keeps
    // column 1 hidden.
    chooser.Open();
    chooser.Cancel();
    EXPECT_TRUE(ColumnTable[1].Hidden);
}

}  // namespace
}  // namespace kestrum::test
