#pragma once
// UTF-8 <-> UTF-16, the program's "ANSI code page". The string conversions
// stop at the first NUL, as for bytes that come from a C string; a BSTR made
// with ToBstr from text of known length keeps every character, NULs included. An unpaired surrogate
// becomes "?"; a byte sequence that is not UTF-8 becomes U+FFFD, one for each maximal invalid part
// (as the Unicode standard recommends), so text never turns into something that parses differently.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/com/ComTypes.h"

namespace kcom {

std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);
std::string ToUtf8(const OLECHAR* text, std::size_t length);
// A null BSTR is the empty string.
std::string ToUtf8(BSTR text);
// A new BSTR (free with SysFreeString) of the whole text; null only when out
// of memory.
BSTR ToBstr(std::string_view utf8);
BSTR ToBstr(std::u16string_view utf16);

}  // namespace kcom
