#pragma once
// The texts of the recording-folder list ListViewPath and of the data-rate
// list that the program shows in English unless the language table gives
// them in its own language. The rows keep their keys "Path1".."Path4"
// whatever they show.

#include <string>

namespace kestrum::camerasettings {

// The key of folder row n (1..4): "Path1".."Path4".
std::string PathRowKey(int n);
// What row n shows: "Path1".."Path4", or the table's name for it and n.
std::string PathRowName(int n);
// Sub-item 1 of the row of the folder in use: "Working".
std::string WorkingPathMark();
// The column headers: "Index", an empty one, "Path".
std::string PathColumnHeader(int column);
// Entry 0 of cboKBytesPerSecond, the rate without a limit: "Normal".
std::string UnlimitedRateEntry();

}  // namespace kestrum::camerasettings
