#pragma once
// The rules that keep the Recording tab consistent: the two limit boxes with
// their up-down buttons, and the four recording folders of ListViewPath
// (enabled folders in iPathSele, bits 0..3; the working folder 1..4 in
// iWorkingPath; column 1 "Working" on the working row, column 2 the folder).

#include "platform/ui/ListModel.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrum::propertydialog {

// Only the last two characters of a typed limit stay; nothing when the text
// is short enough.
std::optional<std::string> TwoCharacterRule(const std::string& text);

enum class LimitBox { FileSize, Time };
// The value an up-down click gives its box: a step within the limits (10..50
// MB, 10..30 minutes); a text that is no number or lies outside them starts
// over at 30 MB or 20 minutes (30 when the time goes up).
int StepValue(LimitBox box, bool up, const std::string& text);

// The enabled folders (bits 0..3) and the one in use (1..4).
struct PathSelection {
    std::int16_t& iPathSele;
    std::int16_t& iWorkingPath;
};

// The folder number 1..4 of a row, by its key "Path1".."Path4"; 0 for any
// other key or row.
int PathNumberOf(const kui::ListModel& paths, int row);

// The operator ticked or cleared the box of a row. A ticked folder is
// enabled. A cleared one is disabled; when it was the working folder, the
// lowest-numbered other enabled folder takes over. The last enabled folder
// cannot be switched off: its box is ticked again.
void CheckRule(kui::ListModel& paths, int row, PathSelection sel);

// What the folder dialog returns for a row.
struct FolderEdit {
    std::string path;
    bool checked = false;
    bool working = false;
};
// The row-edit rule: the folder text as returned, then the two boxes.
void ApplyFolderEdit(kui::ListModel& paths, int row, const FolderEdit& edit, PathSelection sel);

// Column 1 "Working" (in the table's language) on the row of folder n, empty
// on the others.
void MarkWorkingRow(kui::ListModel& paths, int n);

}  // namespace kestrum::propertydialog
