/*
 * Applies the Recording tab's rules to the two limit boxes and the folder list. The limit
 * functions only compute a result from the text. The folder functions identify a row by its key
 * and then change the list model together with the enabled mask and working number; PathSelection
 * is passed by value but holds references, so these writes reach the caller's variables.
 */
#include "app/propertydialog/RecordingRules.h"

#include "app/camerasettings/PathListTexts.h"
#include "app/foundation/modBitOps.h"
#include "platform/runtime/Conversions.h"

#include <QString>

#include <cmath>

namespace kestrum::propertydialog {

namespace {

constexpr int kWorkingColumn = 1;
constexpr int kFolderColumn = 2;

// The lowest-numbered enabled folder other than n, or 0.
int OtherEnabled(PathSelection sel, int n)
{
    // Folder m has bit m - 1. With folders 1 and 3 enabled the mask is 5, and for n = 1 the result
    // is 3.
    for (int m = 1; m <= 4; ++m)
        if (m != n && modBitOps::BitTestInteger(sel.iPathSele, static_cast<std::uint8_t>(m - 1)))
            return m;
    return 0;
}

// Folder n was switched off: a working folder moves to another enabled
// folder; the last enabled one is switched on again.
void SwitchOff(kui::ListModel& paths, int row, int n, PathSelection sel, bool handOver)
{
    const int m = OtherEnabled(sel, n);
    // No other folder is left: this returns before the bit of n is cleared, so the mask keeps it.
    if (m == 0) {
        paths.SetChecked(row, true);
        sel.iWorkingPath = static_cast<std::int16_t>(n);
        return;
    }
    if (handOver) {
        sel.iWorkingPath = static_cast<std::int16_t>(m);
        MarkWorkingRow(paths, m);
    }
    modBitOps::BitClearInteger(sel.iPathSele, static_cast<std::uint8_t>(n - 1));
}

}  // namespace

std::optional<std::string> TwoCharacterRule(const std::string& text)
{
    // Converted first so that characters are counted in UTF-16 units and not in UTF-8 bytes; "123"
    // gives "23".
    const QString t = QString::fromStdString(text);
    if (t.size() <= 2)
        return std::nullopt;
    return t.right(2).toStdString();
}

int StepValue(LimitBox box, bool up, const std::string& text)
{
    const bool time = box == LimitBox::Time;
    const int lo = 10;
    const int hi = time ? 30 : 50;
    const int reset = time ? 20 : 30;
    const std::optional<double> number = rt::ParseNumber(QString::fromStdString(text));
    if (!number)
        return time && up ? 30 : reset;
    // Rounding comes before the range test, so "9.5" becomes 10 and is still within the limits.
    // The test is made on the double, which keeps a huge number away from the cast to int.
    const double v = std::nearbyint(*number);  // halves to the even neighbour
    if (v < lo || v > hi)
        return reset;
    const int n = static_cast<int>(v);
    // Stops at the limit instead of wrapping: 50 MB stays 50 on a click up, 10 stays 10 on a click
    // down.
    if (up)
        return n == hi ? n : n + 1;
    return n == lo ? n : n - 1;
}

int PathNumberOf(const kui::ListModel& paths, int row)
{
    if (row < 0 || row >= paths.ListCount())
        return 0;
    // By the row's key: what the row shows depends on the language.
    const std::string key = paths.ItemKey(row);
    for (int n = 1; n <= 4; ++n)
        if (key == camerasettings::PathRowKey(n))
            return n;
    return 0;
}

void MarkWorkingRow(kui::ListModel& paths, int n)
{
    // Rewrites the column in every row, so the old mark goes in the same pass. n has to be 1..4:
    // with 0, rows whose key names no folder would be marked.
    for (int row = 0; row < paths.ListCount(); ++row)
        paths.SetCellText(row, kWorkingColumn,
            PathNumberOf(paths, row) == n ? camerasettings::WorkingPathMark() : "");
}

void CheckRule(kui::ListModel& paths, int row, PathSelection sel)
{
    const int n = PathNumberOf(paths, row);
    if (n == 0)
        return;
    if (paths.Checked(row)) {
        modBitOps::BitSetInteger(sel.iPathSele, static_cast<std::uint8_t>(n - 1));
        return;
    }
    SwitchOff(paths, row, n, sel, sel.iWorkingPath == n);
}

void ApplyFolderEdit(kui::ListModel& paths, int row, const FolderEdit& edit, PathSelection sel)
{
    const int n = PathNumberOf(paths, row);
    if (n == 0)
        return;
    paths.SetCellText(row, kFolderColumn, edit.path);
    if (edit.checked) {
        modBitOps::BitSetInteger(sel.iPathSele, static_cast<std::uint8_t>(n - 1));
        paths.SetChecked(row, true);
        // A folder that is ticked but not working leaves the present working folder alone.
        if (edit.working) {
            sel.iWorkingPath = static_cast<std::int16_t>(n);
            MarkWorkingRow(paths, n);
        }
        return;
    }
    paths.SetChecked(row, false);
    if (edit.working)
        SwitchOff(paths, row, n, sel, true);
    else
        modBitOps::BitClearInteger(sel.iPathSele, static_cast<std::uint8_t>(n - 1));
}

}  // namespace kestrum::propertydialog
