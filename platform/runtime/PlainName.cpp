/*
 * Tests or rewrites a text so that it can serve as a single file or folder name, with both
 * functions sharing one test for forbidden characters.
 */
#include "platform/runtime/PlainName.h"

#include <algorithm>

namespace rt {
namespace {

bool IsForbidden(char c)
{
    // Where char is signed, the bytes of non-ASCII UTF-8 text are negative and would pass for
    // control characters without this cast.
    const auto u = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || u < 0x20 || u == 0x7F;
}

}  // namespace

bool IsPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." &&
        std::none_of(name.begin(), name.end(), IsForbidden);
}

std::string PlainName(std::string_view name)
{
    // These two hold no forbidden character, so the replacement below would leave them unchanged.
    if (name == "." || name == "..")
        return "_";
    std::string plain(name);
    std::replace_if(plain.begin(), plain.end(), IsForbidden, '_');
    return plain;
}

}  // namespace rt
