#pragma once
// The program's own regular-expression engine: a dialect of its own, matched
// by backtracking directly on the pattern text, first match found wins. The
// engine keeps one state for the whole process (the last search and its
// groups) and is not re-entrant: call it from the user-interface thread.
//
// Errors (numbers 20050..20054, source "kestrums.RegExpr", description
// "Error in RegExpr.<procedure>: <text>") and the overflow of the 16-bit
// positions (6) reach the caller as rt::RuntimeError.

#include <cstdint>
#include <string>
#include <string_view>

#include <QString>

#include "platform/com/Variant.h"

namespace modRegEx {

inline constexpr std::int32_t reIgnoreCase = 1;
inline constexpr std::int32_t reSingleLine = 2;
inline constexpr std::int32_t reMultiline = 4;

// Result types of RegExprResult / RegExprIndex besides the group numbers.
inline constexpr std::int32_t reMatch = -3;
inline constexpr std::int32_t reBeforeMatch = -2;
inline constexpr std::int32_t reAfterMatch = -1;
inline constexpr std::int32_t reGroupCount = 0;

// Searches text for the first match of pattern; true when one was found.
bool RegExpr(const QString& text, const QString& pattern, std::int32_t flags = 0);
// The match (-3), the text before (-2) or after it (-1), group n's text
// (1..31) as a text; the group count (0) as a 16-bit integer; the empty
// value where nothing was recorded.
kcom::Variant RegExprResult(std::int32_t resultType);
void RegExprIndex(std::int32_t resultType, std::int32_t& start, std::int32_t& length);

// The compile steps and helpers, for tests; not for the program.
namespace internal {
std::u16string ExpandEspaces(std::u16string_view pattern);
// Numbers the groups from the current count on; RegExpr resets the count first.
std::u16string ProcessParentheses(std::u16string_view pattern);
// Both take the construct off the front of text, or return "" and leave it.
std::u16string ExtractGroup(std::u16string& text);
std::u16string ExtractClass(std::u16string& text);
std::u16string StripMarkers(std::u16string_view s);
std::u16string EscapeCharIfNeeded(std::uint8_t code);
int IsGroupMarker(std::u16string_view s);
// The compiled form of a pattern (resets the group count).
std::u16string Compile(std::u16string_view pattern);
// Bounds the matcher's steps per call (0: no bound) so that a fuzzer's
// random pattern cannot backtrack for ever; the program never sets it.
void SetStepLimit(long long steps);
}  // namespace internal

}  // namespace modRegEx
