/*
 * Checks the recording rules as plain functions, with no dialog open: how a limit box trims its
 * text and steps up or down, and how the folder list keeps its ticks, its working mark and two
 * numbers in agreement. In those numbers folder n is bit n - 1 of the enabled mask, while the
 * working folder is n itself; list rows count from 0. The folder tests build a fresh list for each
 * table row, apply one change and compare the numbers and the list.
 */
#include "app/propertydialog/RecordingRules.h"

#include <gtest/gtest.h>

using namespace kestrum::propertydialog;

TEST(LimitBoxes, OnlyTheLastTwoCharactersStay)
{
    // The rule looks at length alone: "30x" keeps its letter and becomes "0x". It returns no value
    // when the text already fits, as with "1." and the empty text.
    EXPECT_EQ(TwoCharacterRule("30x"), "0x");
    EXPECT_EQ(TwoCharacterRule("123"), "23");
    EXPECT_FALSE(TwoCharacterRule("1.").has_value());
    EXPECT_FALSE(TwoCharacterRule("").has_value());
}

TEST(LimitBoxes, UpDownSteps)
{
    // Time runs from 10 to 30 and FileSize from 10 to 50, in steps of 1 that stop at the ends. A
    // number outside the range isn't clamped but restarts at a default, 20 for Time and 30 for
    // FileSize, so Time "45" gives 20. For text that is no number the direction matters in Time
    // only: up gives 30, down 20.
    const struct {
        LimitBox box;
        bool up;
        const char* text;
        int value;
    } cases[] = {
        {LimitBox::Time, true, "30", 30},
        {LimitBox::Time, false, "10", 10},
        {LimitBox::Time, true, "9", 20},
        {LimitBox::Time, true, "45", 20},
        {LimitBox::Time, true, "ab", 30},
        {LimitBox::Time, false, "ab", 20},
        {LimitBox::Time, true, "15", 16},
        {LimitBox::Time, false, "15", 14},
        {LimitBox::FileSize, true, "ab", 30},
        {LimitBox::FileSize, false, "ab", 30},
        {LimitBox::FileSize, true, "9", 30},
        {LimitBox::FileSize, false, "51", 30},
        {LimitBox::FileSize, true, "50", 50},
        {LimitBox::FileSize, true, "49", 50},
        {LimitBox::FileSize, false, "10", 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepValue(c.box, c.up, c.text), c.value)
            << (c.box == LimitBox::Time ? "time " : "size ") << (c.up ? "up " : "down ") << c.text;
}

namespace {

// Four folder rows; `enabled` as iPathSele, `working` the working folder.
struct Folders {
    kui::ListModel list;
    // Members are initialised in declaration order, so both numbers must stand before `sel`, which
    // is built from them.
    std::int16_t iPathSele;
    std::int16_t iWorkingPath;
    PathSelection sel {iPathSele, iWorkingPath};

    Folders(std::int16_t enabled, std::int16_t working) : iPathSele(enabled), iWorkingPath(working)
    {
        list.SetCheckBoxes(true);
        for (int c = 0; c < 3; ++c)
            list.AddColumn(-1, "");
        for (int n = 1; n <= 4; ++n) {
            list.AddItem(n - 1, "Path" + std::to_string(n), 0, "Path" + std::to_string(n));
            // Ticks the row from its bit: 0b0101 ticks folders 1 and 3, which are rows 0 and 2.
            list.SetChecked(n - 1, (enabled >> (n - 1)) & 1);
            list.SetCellText(n - 1, 2, "/rec" + std::to_string(n));
        }
        MarkWorkingRow(list, working);
    }
    // The operator clears or ticks the box of folder n.
    void Tick(int n, bool on)
    {
        // The box changes first, as CheckRule is given only the row and must find the new state in
        // the list. It may tick the box again.
        list.SetChecked(n - 1, on);
        CheckRule(list, n - 1, sel);
    }
    int WorkingRowMarked() const
    {
        // Gathers the marked rows as decimal digits: a mark on folder 2 gives 2, marks on 2 and 4
        // give 24, and none gives 0. One comparison thus also catches a second or missing mark.
        int marked = 0;
        for (int r = 0; r < 4; ++r)
            if (list.CellText(r, 1) == "Working")
                marked = marked * 10 + r + 1;
        return marked;
    }
};

}  // namespace

TEST(FolderList, CheckRuleActsOnTheClickedRowAndMovesOnlyAnUncheckedWorkingFolder)
{
    // Taking folder 3 out of 0b1110 leaves 0b1010, whose lowest bit makes folder 2 the working
    // one. With 0b0010 nothing would be left, so the bit stays and the box is ticked again.
    const struct {
        const char* what;
        std::int16_t enabled, working;
        int row;
        bool on;
        std::int16_t enabledAfter, workingAfter;
        bool rowChecked;
    } cases[] = {
        {"ticking enables", 0b0001, 1, 3, true, 0b0101, 1, true},
        {"unchecking another row leaves the working folder", 0b0111, 3, 2, false, 0b0101, 3, false},
        {"rows 1 and 3, row 3 working, uncheck 1", 0b0101, 3, 1, false, 0b0100, 3, false},
        {"unchecking the working row hands it to the lowest other", 0b1110, 3, 3, false, 0b1010, 2,
            false},
        {"the last enabled folder stays on", 0b0010, 2, 2, false, 0b0010, 2, true},
    };
    for (const auto& c : cases) {
        Folders f(c.enabled, c.working);
        f.list.SetSelectedIndex(0);  // the selection is not what the rule acts on
        f.Tick(c.row, c.on);
        EXPECT_EQ(f.sel.iPathSele, c.enabledAfter) << c.what;
        EXPECT_EQ(f.sel.iWorkingPath, c.workingAfter) << c.what;
        EXPECT_EQ(f.list.Checked(c.row - 1), c.rowChecked) << c.what;
        EXPECT_EQ(f.WorkingRowMarked(), c.workingAfter) << c.what;
    }
}

TEST(FolderList, FolderEditOutcomes)
{
    // An edit holds the path, the enabled box and the working box, in that order.
    const struct {
        const char* what;
        std::int16_t enabled, working;
        int row;
        FolderEdit edit;
        std::int16_t enabledAfter, workingAfter;
        bool rowChecked;
    } cases[] = {
        {"working box on an enabled row makes it working", 0b0011, 1, 2, {"/x", true, true}, 0b0011,
            2, true},
        {"working box cleared on the working row changes nothing", 0b0011, 1, 1,
            {"/x", true, false}, 0b0011, 1, true},
        {"disabling the working row hands it over", 0b0011, 1, 1, {"/x", false, true}, 0b0010, 2,
            false},
        {"disabling the last enabled working row is refused", 0b0001, 1, 1, {"/x", false, true},
            0b0001, 1, true},
        {"both cleared on the working row leaves it named", 0b0011, 1, 1, {"", false, false},
            0b0010, 1, false},
    };
    for (const auto& c : cases) {
        Folders f(c.enabled, c.working);
        ApplyFolderEdit(f.list, c.row - 1, c.edit, f.sel);
        // The path is taken in every case, even where disabling the last enabled folder is
        // refused.
        EXPECT_EQ(f.list.CellText(c.row - 1, 2), c.edit.path) << c.what;
        EXPECT_EQ(f.sel.iPathSele, c.enabledAfter) << c.what;
        EXPECT_EQ(f.sel.iWorkingPath, c.workingAfter) << c.what;
        EXPECT_EQ(f.list.Checked(c.row - 1), c.rowChecked) << c.what;
    }
}
