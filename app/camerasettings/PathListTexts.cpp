/*
 * Supplies the row names, headers and marks of the folder list and the rate list, each looked up
 * in the language table with an English fallback.
 */
#include "app/camerasettings/PathListTexts.h"

#include "app/program/modGlobals.h"

namespace kestrum::camerasettings {

namespace {
constexpr const char* kSection = "frmProperty";
}  // namespace

std::string PathRowKey(int n)
{
    // Skips the language table, so a row can be found by its key in any language.
    return "Path" + std::to_string(n);
}

std::string PathRowName(int n)
{
    // The number is appended after the lookup, so the table holds only the name.
    return LangTextOr(kSection, "str_ListViewPath_Row", "Path") + std::to_string(n);
}

std::string WorkingPathMark()
{
    return LangTextOr(kSection, "str_ListViewPath_Working", "Working");
}

std::string PathColumnHeader(int column)
{
    if (column == 0)
        return LangTextOr(kSection, "str_ListViewPath_Column_Index", "Index");
    if (column == 2)
        return LangTextOr(kSection, "str_ListViewPath_Column_Path", "Path");
    return {};
}

std::string UnlimitedRateEntry()
{
    return LangTextOr(kSection, "str_cboKBytesPerSecond_0", "Normal");
}

}  // namespace kestrum::camerasettings
