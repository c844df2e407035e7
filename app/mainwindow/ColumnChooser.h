#pragma once
// The column chooser without its window: which columns the camera list shows
// and in which order. It edits ColumnTable in place; Cancel puts back the
// table as it was when the dialog opened. Column 0 is always shown and never
// moves.

#include "app/program/modGlobals.h"

#include <array>
#include <string>

namespace kestrum {

class ColumnChooser {
public:
    // The dialog opens: remember the table for Cancel.
    void Open();
    // Cancel (or the close box): the table as it was at Open.
    void Cancel();

    int Rows() const { return NumOfColumn; }
    const std::string& Caption(int row) const;
    bool Checked(int row) const;
    // The check box of row changed to checked; false when the row refuses it
    // (row 0 stays checked).
    bool CheckChanged(int row, bool checked);
    static bool MoveButtonsEnabled(int selectedRow) { return selectedRow != 0; }
    // False when the selected row cannot move that way.
    bool MoveUp(int selectedRow);
    bool MoveDown(int selectedRow);

    // The row selected whenever the list is refilled.
    int LastMovedRow = 0;

private:
    std::array<ColumnInfo, kMaxColumns> saved_ {};
    int savedLastMovedRow_ = 0;
    bool open_ = false;
};

}  // namespace kestrum
