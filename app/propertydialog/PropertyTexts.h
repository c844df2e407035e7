#pragma once
// The property dialog's tabs, the language keys of its captions and the font
// each of its controls gets, as data. The window applies them; nothing here
// knows a widget.

#include <array>
#include <string>
#include <vector>

namespace kestrum::propertydialog {

inline constexpr const char* kSection = "frmProperty";

struct TabInfo {
    const char* key;            // what the code selects a tab by
    const char* designCaption;  // the caption before the language table is read
    const char* captionKey;     // read by the tab's position
};

// The thirteen tabs in their order (position 1 is element 0).
const std::array<TabInfo, 13>& Tabs();

struct Caption {
    std::string control;  // object name; an array element as name_index
    std::string key;
};

// Every control caption the dialog reads from the language table, the
// window title and tab captions excepted.
const std::vector<Caption>& ControlCaptions();
// "str_" followed by the control's name.
std::string CaptionKey(const std::string& control);

inline constexpr const char* kTitleKey = "str_frmProperty_Title";
inline constexpr std::array<const char*, 2> kUserColumnKeys = {
    "str_lstUser_Column_Name", "str_lstUser_Column_IOControl"};

// How a control's font is set for the language in use.
enum class FontRule {
    Normal,        // SetFont, Japanese size 9
    Small,         // SetFont, Japanese size 8.75
    TabFont,       // SetStdFont on the tab control's fonts
    ListFontName,  // SetFontAndFontName
    Keep,          // no font set: keeps the designed one
};
FontRule FontRuleOf(const std::string& control);

struct FontSizes {
    double japaneseSize;
    int weight;
    double size;
};
FontSizes SizesOf(FontRule rule);

}  // namespace kestrum::propertydialog
