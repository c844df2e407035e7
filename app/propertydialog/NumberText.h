#pragma once
// Numbers typed into the property dialog, read as the dialog reads them: a
// 16-bit signed integer, blanks around it and a sign allowed, a fraction
// rounded with halves to the even neighbour.

#include <cstdint>
#include <optional>
#include <string>

namespace kestrum::propertydialog {

// Nothing for text that is no number or lies outside -32768..32767.
std::optional<std::int16_t> TextToInteger(const std::string& text);

}  // namespace kestrum::propertydialog
