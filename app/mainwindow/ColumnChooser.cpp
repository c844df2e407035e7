/*
 * Hides and reorders columns directly in the shared ColumnTable, so edits count at once and need
 * no commit.
 */
#include "app/mainwindow/ColumnChooser.h"

#include <utility>

namespace kestrum {

namespace {
ColumnInfo& Column(int row)
{
    return ColumnTable.at(static_cast<std::size_t>(row));
}
}  // namespace

void ColumnChooser::Open()
{
    saved_ = ColumnTable;
    savedLastMovedRow_ = LastMovedRow;
    open_ = true;
}

void ColumnChooser::Cancel()
{
    // Without a preceding Open the saved copy is empty, so restoring it would wipe the table; a
    // second Cancel does nothing.
    if (open_) {
        ColumnTable = saved_;
        LastMovedRow = savedLastMovedRow_;
    }
    open_ = false;
}

const std::string& ColumnChooser::Caption(int row) const
{
    return Column(row).Caption;
}

bool ColumnChooser::Checked(int row) const
{
    return !Column(row).Hidden;
}

bool ColumnChooser::CheckChanged(int row, bool checked)
{
    if (row < 0 || row >= NumOfColumn)
        return false;
    if (row == 0) {
        Column(0).Hidden = false;
        return checked;
    }
    Column(row).Hidden = !checked;
    return true;
}

bool ColumnChooser::MoveUp(int s)
{
    // Row 1 never takes the place of row 0.
    if (s < 2 || s >= NumOfColumn)
        return false;
    std::swap(Column(s - 1), Column(s));
    LastMovedRow = s - 1;
    return true;
}

bool ColumnChooser::MoveDown(int s)
{
    // With five columns, rows 1 to 3 can move down; row 4 is last and row 0 is fixed.
    if (s < 1 || s + 1 >= NumOfColumn)
        return false;
    std::swap(Column(s), Column(s + 1));
    LastMovedRow = s + 1;
    return true;
}

}  // namespace kestrum
