#pragma once
// Text from outside (a language name, a folder name typed in a dialog, a
// camera server's name) that becomes one name inside a folder must never
// reach another folder.

#include <string>
#include <string_view>

namespace rt {

// Not empty, not "." or "..", and no "/", "\", NUL or control character.
bool IsPlainName(std::string_view name);

// The text made into such a name: separators and control characters become
// "_", and "." or ".." becomes "_". Empty stays empty.
std::string PlainName(std::string_view name);

}  // namespace rt
