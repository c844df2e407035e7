#pragma once
// Whether the settings store can keep a text as a string value. A string is
// written between quote marks without any escape, in ' when it holds a ", so
// one holding both kinds could not be written: the operator must hear so
// where the text is typed, before anything is saved.

#include <string>

namespace kestrum {

inline bool IsStorableText(const std::string& text)
{
    return text.find('\'') == std::string::npos || text.find('"') == std::string::npos;
}

}  // namespace kestrum
