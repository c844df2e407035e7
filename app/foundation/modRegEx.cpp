/*
 * Matches regular expressions by backtracking over the pattern text itself, without building a
 * tree. ExpandEspacesImpl first rewrites escapes into plain characters, escaped characters and
 * classes; ProcessParenthesesImpl then numbers the capturing groups by putting control-character
 * markers inside them; Matcher tries the outcome at each start position. Compiling and matching
 * run on the EngineThread, while the result stays in one process-wide ModuleState. RegExprIndex
 * and RegExprResult read that state, so they must be called before the next RegExpr replaces it.
 */
#include "app/foundation/modRegEx.h"

#include <pthread.h>

#include <array>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>

#include <QChar>

#include "platform/runtime/RuntimeError.h"

namespace modRegEx {
namespace {

using Str = std::u16string;
using View = std::u16string_view;
using internal::EscapeCharIfNeeded;
using internal::IsGroupMarker;
using internal::StripMarkers;

constexpr char16_t CR = 13;
constexpr char16_t LF = 10;
// A group's number is also the code of its marker character, and the markers have to stay below
// the blank (32), which leaves 1 to 31.
constexpr int kMaxGroups = 31;
constexpr int kMaxNesting = 1000;
// Positions and loop counters are 16-bit: texts this long do not fit.
constexpr std::size_t kMaxLength = 32767;
// Each step keeps little on the machine stack, but the nesting limit and
// deeply nested groups in a pattern still need more than a small thread has;
// the engine therefore always runs on a thread of its own with this stack
// (one thread, kept from match to match).
constexpr std::size_t kEngineStack = 64u << 20;

// Class bodies without their brackets, so that a shorthand can be dropped into a class that is
// already open.
const View kWordBody = u"a-zA-Z0-9_\u0080\uF8F8";
// The escaped n here is two characters, a backslash and an n, which ReadMember turns into the CR
// LF pair. It stands before the single CR and LF so that a pair is consumed whole.
const View kSpaceBody = u" \\n\t\r\n";

bool IsAsciiAlnum(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool IsHex(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
int HexValue(char16_t c)
{
    // Needs a character that passed IsHex. Setting bit 0x20 turns a capital into its small letter,
    // so both "A" and "a" give 10.
    return c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10;
}
char16_t Lower(char16_t c)
{
    return QChar(c).toLower().unicode();
}
char16_t Upper(char16_t c)
{
    return QChar(c).toUpper().unicode();
}

std::string Utf8(View s)
{
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())).toStdString();
}

[[noreturn]] void RaiseRegExError(View text, long number, const char* procedure)
{
    throw rt::RuntimeError(number, "Error in RegExpr." + std::string(procedure) + ": " + Utf8(text),
        rt::AppSource() + ".RegExpr");
}

Str Number(long long n)
{
    return QString::number(n).toStdU16String();
}

void CheckLength(std::size_t length)
{
    // The longest length that passes is therefore 32766.
    if (length >= kMaxLength)
        rt::Raise(rt::kErrOverflow);
}

// What one capturing group matched. Positions count from 1 and EndPos is inclusive, so a group
// that matched an empty text has EndPos equal to StartPos - 1. An OpenLevel of 0 means that the
// group's marker has not been met yet.
struct SubExprInfo {
    bool Matched = false;
    std::int32_t StartPos = 0;
    std::int32_t EndPos = 0;
    std::int16_t OpenLevel = 0;
};

// The module state: one for the process, overwritten by every call.
struct ModuleState {
    bool MatchFound = false;
    // Counted from 1, with MatchEnd inclusive; an empty match has MatchEnd one below MatchStart.
    std::int32_t MatchStart = 0;
    std::int32_t MatchEnd = 0;
    // Kept after the match because RegExprResult cuts its texts out of it.
    Str SearchText;
    std::array<SubExprInfo, kMaxGroups + 1> SubExprTable {};
    std::int16_t SubExprCount = 0;
    int NestingLevel = 0;
    std::int32_t MatchFlags = 0;
    // Zero or less means no limit. Unlike the fields above it is not reset by RegExpr, so a limit
    // stays in force for later calls.
    long long StepLimit = 0;
    long long Steps = 0;
};

ModuleState& State()
{
    static ModuleState state;
    return state;
}

void CreateMatch()
{
    ModuleState& s = State();
    // The count goes up before the check, so after this error it stands at 32, one past the
    // table's last entry; ClearSubExpressions clamps it for that reason.
    ++s.SubExprCount;
    if (s.SubExprCount > kMaxGroups)
        RaiseRegExError(
            u"Too many subexpressions in regular expression (max 31).", 20052, "CreateMatch");
}

Str MarkerChar(int n)
{
    return Str(1, static_cast<char16_t>(n));
}

void ClearSubExpressions()
{
    ModuleState& s = State();
    int last = std::min<int>(kMaxGroups, s.SubExprCount);
    for (int i = 1; i <= last; ++i)
        s.SubExprTable[static_cast<std::size_t>(i)] = SubExprInfo {};
    s.SubExprCount = 0;
}

// ---- Compile steps --------------------------------------------------------

Str ExpandEspacesImpl(View p)
{
    // Brings the pattern to a form in which a backslash is followed by exactly one character.
    // Control characters leave here escaped or inside a class, so a bare code from 1 to 31 in the
    // compiled pattern can only be a group marker added later.
    Str out;
    bool inClass = false;
    bool quoting = false;
    std::size_t i = 0;
    const std::size_t n = p.size();
    while (i < n) {
        char16_t c = p[i];
        // Between \Q and \E characters other than ASCII letters, digits and codes 128 to 255 get a
        // backslash: \Qa.b\E becomes a\.b. Without a closing \E the quoting runs to the end of the
        // pattern.
        if (quoting) {
            if (c == u'\\' && i + 1 < n && p[i + 1] == u'E') {
                quoting = false;
                i += 2;
            } else if (c == u'\\') {
                out += u"\\\\";
                ++i;
            } else {
                if (!(IsAsciiAlnum(c) || (c >= 128 && c <= 255)))
                    out += u'\\';
                out += c;
                ++i;
            }
            continue;
        }
        if (c < 32) {
            out += u'\\';
            out += c;
            ++i;
            continue;
        }
        if (c != u'\\') {
            if (c == u'[')
                inClass = true;
            if (c == u']')
                inClass = false;
            out += c;
            ++i;
            continue;
        }
        // A lone backslash at the end is passed on as it is; MatchAtom has a case for it.
        if (i + 1 == n) {
            out += c;
            ++i;
            continue;
        }
        char16_t x = p[i + 1];
        i += 2;
        // Outside a class the body gets its own brackets, so \d becomes [0-9]; inside one they are
        // left out, so [\d_] becomes [0-9_].
        auto shorthand = [&](bool negate, View body) {
            if (!inClass)
                out += u'[';
            if (negate)
                out += u'^';
            out += body;
            if (!inClass)
                out += u']';
        };
        switch (x) {
        case u'w':
            shorthand(false, kWordBody);
            break;
        case u'W':
            shorthand(true, kWordBody);
            break;
        case u'd':
            shorthand(false, u"0-9");
            break;
        case u'D':
            shorthand(true, u"0-9");
            break;
        case u's':
            shorthand(false, kSpaceBody);
            break;
        case u'S':
            shorthand(true, kSpaceBody);
            break;
        case u't':
            out += u"\\\t";
            break;
        case u'r':
            out += u"\\\r";
            break;
        case u'f':
            out += u"\\\n";
            break;
        case u'a':
            out += u'\\';
            out += char16_t {7};
            break;
        case u'e':
            out += u'\\';
            out += char16_t {27};
            break;
        case u'Q':
            quoting = true;
            break;
        case u'b':
            // Inside a class \b is the character with code 8; outside it stays an escape, which
            // MatchAtom reads as the word-boundary test.
            if (inClass) {
                out += u'\\';
                out += char16_t {8};
            } else {
                out += u"\\b";
            }
            break;
        case u'c': {
            if (i >= n)
                RaiseRegExError(
                    u"Control character missing in regular expression: " + StripMarkers(p), 20052,
                    "ExpandEspaces");
            // The character is upper-cased first, so \ca and \cA both give 65 - 64 = 1. Codes 64
            // to 95 are accepted and yield 0 to 31.
            int code = static_cast<int>(Upper(p[i])) - 64;
            if (code < 0 || code > 31)
                RaiseRegExError(
                    u"Invalid control character in regular expression: " + StripMarkers(p), 20052,
                    "ExpandEspaces");
            out += u'\\';
            out += static_cast<char16_t>(code);
            ++i;
            break;
        }
        case u'x': {
            // Takes at most two digits, so \x414 is the character 65 followed by a literal 4, and
            // the code cannot exceed 255. With no digit at all the escape is just the letter x.
            int digits = 0;
            int code = 0;
            while (digits < 2 && i < n && IsHex(p[i])) {
                code = code * 16 + HexValue(p[i]);
                ++i;
                ++digits;
            }
            if (digits == 0)
                out += u'x';
            else
                out += EscapeCharIfNeeded(static_cast<std::uint8_t>(code));
            break;
        }
        case u'0': {
            // Up to three octal digits after the zero: \0101 is 64 + 1 = 65. A code above 255
            // needs all three digits, so the error text can step back three characters.
            int digits = 0;
            int code = 0;
            while (digits < 3 && i < n && p[i] >= u'0' && p[i] <= u'7') {
                code = code * 8 + (p[i] - u'0');
                ++i;
                ++digits;
            }
            if (code > 255)
                RaiseRegExError(
                    u"Invalid octal value in regular expression \\0" + Str(p.substr(i - 3, 3)),
                    20052, "ExpandEspaces");
            out += EscapeCharIfNeeded(static_cast<std::uint8_t>(code));
            break;
        }
        // Everything else, such as \1, \A, \n or an escaped bracket, keeps its backslash and is
        // interpreted during matching.
        default:
            out += u'\\';
            out += x;
            break;
        }
    }
    return out;
}

// The length of the balanced group at the front of text, or 0.
std::size_t GroupLength(View t)
{
    // Counts parentheses while stepping over escaped characters and ignoring those inside a class,
    // so the text (a[)]b)c gives 7. Callers take 0 to mean that the group does not close.
    if (t.empty() || t[0] != u'(')
        return 0;
    int depth = 0;
    bool inClass = false;
    std::size_t i = 0;
    while (i < t.size()) {
        char16_t c = t[i];
        if (c == u'\\') {
            i += 2;
            continue;
        }
        if (c == u'[') {
            inClass = true;
        } else if (c == u']') {
            inClass = false;
        } else if (!inClass) {
            if (c == u'(')
                ++depth;
            else if (c == u')' && --depth == 0)
                return i + 1;
        }
        ++i;
    }
    return 0;
}

// The length of the bracket class at the front of text, or 0.
std::size_t ClassLength(View t)
{
    if (t.empty() || t[0] != u'[')
        return 0;
    // A closing bracket directly after the opening one, or after its ^, is a member and not the
    // end: []a] has length 4.
    std::size_t start = t.size() > 1 && t[1] == u'^' ? 2 : 1;
    std::size_t i = start;
    while (i < t.size()) {
        if (t[i] == u'\\') {
            i += 2;
            continue;
        }
        if (t[i] == u']' && i > start)
            return i + 1;
        ++i;
    }
    return 0;
}

Str ProcessParenthesesImpl(View p)
{
    // Copies escapes and classes whole, so that parentheses within them are not taken for groups,
    // and calls itself for the inside of each group. A capturing group gets the same marker after
    // its opening and before its closing parenthesis; with <1> for the character of code 1, (a(b))
    // becomes (<1>a(<2>b<2>)<1>).
    Str out;
    std::size_t i = 0;
    while (i < p.size()) {
        char16_t c = p[i];
        if (c == u'\\') {
            out += p.substr(i, 2);
            i += 2;
        } else if (c == u'[') {
            std::size_t len = ClassLength(p.substr(i));
            if (len == 0)
                RaiseRegExError(u"Invalid regular expression: A closing ] expected.", 20052,
                    "ProcessParentheses");
            out += p.substr(i, len);
            i += len;
        } else if (c == u'(') {
            std::size_t len = GroupLength(p.substr(i));
            if (len == 0)
                RaiseRegExError(u"Invalid regular expression: A closing ) expected: " +
                        StripMarkers(out) + Str(p.substr(i)),
                    20052, "ProcessParentheses");
            View group = p.substr(i, len);
            View inside = group.substr(1, len - 2);
            // As a comment leaves nothing behind, a quantifier after it applies to the atom before
            // it: a(?#x)* becomes a*.
            if (group.starts_with(u"(?#")) {
                // A comment: dropped.
            } else if (group.starts_with(u"(?:")) {
                // The group turns into plain parentheses without markers, which is how MatchPlain
                // knows that it captures nothing. The 4 is the three-character opening plus the
                // closing parenthesis.
                out += u'(';
                out += ProcessParenthesesImpl(group.substr(3, len - 4));
                out += u')';
            } else if (group.starts_with(u"(?=") || group.starts_with(u"(?!")) {
                out += group.substr(0, 3);
                out += ProcessParenthesesImpl(group.substr(3, len - 4));
                out += u')';
            } else if (len < 2 || group[1] != u'?') {
                CreateMatch();
                // The marker is taken before the inside is processed, since nested groups move the
                // count on. Groups are thus numbered by the order of their opening parentheses.
                Str marker = MarkerChar(State().SubExprCount);
                out += u'(';
                out += marker;
                out += ProcessParenthesesImpl(inside);
                out += marker;
                out += u')';
            } else {
                RaiseRegExError(u"Invalid extended regular expression syntax: " + Str(group), 20052,
                    "ProcessParentheses");
            }
            i += len;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// ---- Matching -------------------------------------------------------------

class Matcher {
public:
    Matcher() : s_(State()), subject_(s_.SearchText) { }

    // The leftmost start that succeeds wins, and the start after the last character is tried too,
    // so a pattern that can match nothing still succeeds there. Finding b in abc succeeds at i = 1
    // with pos = 2, giving MatchStart 2 and MatchEnd 2. A failed attempt puts the group table back
    // itself, so nothing is reset between starts.
    bool FindFirstMatch(View pattern)
    {
        for (std::size_t i = 0; i <= subject_.size(); ++i) {
            std::size_t pos = i;
            if (DoRegExpr(pos, pattern)) {
                s_.MatchStart = static_cast<std::int32_t>(i + 1);
                s_.MatchEnd = static_cast<std::int32_t>(pos);
                return true;
            }
        }
        return false;
    }

private:
    // Counts the depth of nested DoRegExpr calls and, when a limit is set, their total over all
    // start positions. The depth grows along the text because the rest of a pattern is matched by
    // recursion: a* uses two levels per repetition, so a run of 499 letters a matches and one of
    // 500 raises the error. An atom that can match nothing, as in (x*)*, also ends here, since it
    // repeats without moving on.
    struct LevelGuard {
        explicit LevelGuard(ModuleState& s) : state(s)
        {
            if (++state.NestingLevel > kMaxNesting)
                RaiseRegExError(
                    u"Maximum number of iterations exceeded. Possibly an infinite loop.", 20052,
                    "DoRegExpr");
            if (state.StepLimit > 0 && ++state.Steps > state.StepLimit)
                RaiseRegExError(
                    u"Maximum number of iterations exceeded. Possibly an infinite loop.", 20052,
                    "DoRegExpr");
        }
        ~LevelGuard() { --state.NestingLevel; }
        LevelGuard(const LevelGuard&) = delete;
        LevelGuard& operator=(const LevelGuard&) = delete;
        ModuleState& state;
    };

    bool IgnoreCase() const { return (s_.MatchFlags & reIgnoreCase) != 0; }
    bool SingleLine() const { return (s_.MatchFlags & reSingleLine) != 0; }
    bool Multiline() const { return (s_.MatchFlags & reMultiline) != 0; }
    bool AtEnd(std::size_t pos) const { return pos >= subject_.size(); }
    // Line ends are recognised only as a CR LF pair; a single CR or LF is an ordinary character to
    // the anchors and the dot.
    bool CrLfAt(std::size_t pos) const
    {
        return pos + 1 < subject_.size() && subject_[pos] == CR && subject_[pos + 1] == LF;
    }
    bool RemainingIsCrLf(std::size_t pos) const
    {
        return pos + 2 == subject_.size() && CrLfAt(pos);
    }

    // Tries pattern at pos; takes the new position over only on success.
    bool Try(std::size_t& pos, View pattern)
    {
        std::size_t copy = pos;
        if (!DoRegExpr(copy, pattern))
            return false;
        pos = copy;
        return true;
    }

    // Joins pattern pieces into a string of its own. In the calls to Try it is a temporary that
    // lives until the whole expression ends, which is long enough for the views that deeper levels
    // cut from it. The length is checked before anything is allocated.
    static Str Built(std::initializer_list<View> parts)
    {
        std::size_t size = 0;
        for (View v : parts)
            size += v.size();
        CheckLength(size);
        Str out;
        out.reserve(size);
        for (View v : parts)
            out += v;
        return out;
    }

    // The count must not be negative, as it is converted to an unsigned size; MatchQuantified
    // rejects such counts first.
    static Str Repeated(View atom, long count)
    {
        CheckLength(atom.size() * static_cast<std::size_t>(count));
        Str out;
        out.reserve(atom.size() * static_cast<std::size_t>(count));
        for (long k = 0; k < count; ++k)
            out += atom;
        return out;
    }

    // Matches the whole of pattern at pos, not just its first part: it takes off one atom with its
    // quantifier and hands the rest along to be matched after it. Success therefore means that
    // everything up to the pattern's end fitted, and returning false is what makes a caller try
    // its next choice. An empty pattern succeeds before the guard and costs no level.
    bool DoRegExpr(std::size_t& pos, View pattern)
    {
        if (pattern.empty())
            return true;
        LevelGuard level(s_);

        View left, right;
        // Alternation binds weakest, so it is split off before any atom is read; each branch holds
        // everything on its side of the bar.
        if (SplitAlternation(pattern, left, right))
            return Try(pos, left) || Try(pos, right);

        const int count = s_.SubExprCount;
        // A path that fails late may already have moved group markers. The table is copied on
        // entry and put back on failure, so that the next choice sees the groups as they were.
        std::array<SubExprInfo, kMaxGroups + 1> saved;
        if (count > 0)
            std::copy_n(s_.SubExprTable.begin() + 1, count, saved.begin() + 1);

        View rest = pattern;
        View quantifier;
        View atom = GetNextRegExpr(rest, quantifier);
        bool ok = quantifier.empty() ? MatchPlain(pos, atom, rest)
                                     : MatchQuantified(pos, atom, quantifier, rest);
        if (!ok && count > 0)
            std::copy_n(saved.begin() + 1, count, s_.SubExprTable.begin() + 1);
        return ok;
    }

    static bool IsQuantifierNext(View s)
    {
        if (s.empty())
            return false;
        if (s[0] == u'*' || s[0] == u'+' || s[0] == u'?')
            return true;
        // A brace without a closing one later in the pattern is no quantifier and is matched as a
        // literal character.
        return s[0] == u'{' && s.find(u'}', 1) != View::npos;
    }

    // Needs IsQuantifierNext to have said yes. A question mark right behind the quantifier belongs
    // to it and makes it lazy, so a+?b yields +? and leaves b.
    static View GetQuantifier(View& pattern)
    {
        std::size_t len = 0;
        if (pattern[0] == u'*' || pattern[0] == u'+' || pattern[0] == u'?')
            len = 1;
        else
            len = pattern.find(u'}') + 1;  // ExtractBraces: IsQuantifierNext saw the "}"
        if (len < pattern.size() && pattern[len] == u'?')
            ++len;
        View q = pattern.substr(0, len);
        pattern.remove_prefix(len);
        return q;
    }

    static View GetNextRegExpr(View& pattern, View& quantifier)
    {
        std::size_t len = 1;
        if (pattern[0] == u'\\')
            len = std::min<std::size_t>(2, pattern.size());
        else if (pattern[0] == u'(')
            len = GroupLength(pattern);
        else if (pattern[0] == u'[')
            len = ClassLength(pattern);
        // A group or class that does not close takes nothing off: the atom is
        // empty and the pattern stays as it was.
        View atom = pattern.substr(0, len);
        pattern.remove_prefix(len);
        quantifier = {};
        if (IsQuantifierNext(pattern)) {
            quantifier = GetQuantifier(pattern);
            // The lazy mark has been taken by now, so a+? passes, while a second quantifier as in
            // a** is refused.
            if (IsQuantifierNext(pattern))
                RaiseRegExError(u"Nested +?*{} in regular expression.", 20052, "GetNextRegExpr");
        }
        return atom;
    }

    static bool SplitAlternation(View pattern, View& left, View& right)
    {
        // This runs at every step of a match, so patterns without a bar are spared the scan over
        // groups and classes below.
        if (pattern.find(u'|') == View::npos)
            return false;
        std::size_t i = 0;
        while (i < pattern.size()) {
            char16_t c = pattern[i];
            std::size_t skip = 1;
            // Groups and classes are jumped over, so only a bar at the outer level splits. The
            // minimum of 1 keeps the loop moving past an opening that never closes.
            if (c == u'(')
                skip = std::max<std::size_t>(1, GroupLength(pattern.substr(i)));
            else if (c == u'[')
                skip = std::max<std::size_t>(1, ClassLength(pattern.substr(i)));
            else if (c == u'\\')
                skip = 2;
            else if (c == u'|') {
                // Splits at the first bar only: a|b|c gives a and b|c, and the right side is split
                // again by the caller's next round.
                left = pattern.substr(0, i);
                right = pattern.substr(i + 1);
                return true;
            }
            i += skip;
        }
        return false;
    }

    // A count of a brace quantifier: an optional sign and digits from the
    // start, 0 when the text does not begin with a number.
    static long ReadCount(View text)
    {
        std::size_t i = 0;
        bool negative = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            negative = text[i++] == u'-';
        long value = 0;
        bool any = false;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
            value = value * 10 + (text[i++] - u'0');
            any = true;
            // Checking inside the loop stops a long digit run before it can overflow. The bound is
            // 32768 so that -32768 still gets through; a positive 32768 is caught after the sign
            // is applied.
            if (value > 32768)
                rt::Raise(rt::kErrOverflow);
        }
        if (!any)
            return 0;
        value = negative ? -value : value;
        if (value > 32767)
            rt::Raise(rt::kErrOverflow);
        return value;
    }

    // Handles repetition by rewriting the pattern, where A is the atom, Q the quantifier and R the
    // rest. For a*b it tries aa*b and then b, so a greedy form attempts one more repetition first,
    // while the lazy forms try the rest first. Copies of a capturing group carry the same marker,
    // so the group ends up holding its last repetition.
    bool MatchQuantified(std::size_t& pos, View A, View Q, View R)
    {
        if (Q == u"*")
            return Try(pos, Built({A, A, u"*", R})) || Try(pos, R);
        if (Q == u"*?")
            return Try(pos, R) || Try(pos, Built({A, A, u"*?", R}));
        if (Q == u"+")
            return Try(pos, Built({A, A, u"*", R}));
        if (Q == u"+?")
            return Try(pos, Built({A, A, u"*?", R}));
        if (Q == u"?")
            return Try(pos, Built({A, R})) || Try(pos, R);
        if (Q == u"??")
            return Try(pos, R) || Try(pos, Built({A, R}));
        if (Q[0] != u'{')
            RaiseRegExError(u"Internal error: unknown quantifier " + Str(Q), 20054, "DoRegExpr");

        const bool lazy = Q.back() == u'?';
        View braces = lazy ? Q.substr(0, Q.size() - 1) : Q;
        View inside = braces.substr(1, braces.size() - 2);
        std::size_t comma = inside.find(u',');
        if (comma == View::npos) {
            long n = ReadCount(inside);
            if (n < 0)
                RaiseRegExError(u"Count is less than zero in regular expression " + Str(braces),
                    20050, "DoRegExpr");
            if (n < 1)
                return false;
            return Try(pos, Built({Repeated(A, n), R}));
        }
        // A missing lower limit reads as 0, so {,3} means {0,3}.
        long n = ReadCount(inside.substr(0, comma));
        View upper = inside.substr(comma + 1);
        if (upper.empty()) {
            if (n < 0)
                RaiseRegExError(u"Count is less than zero in regular expression " + Str(braces),
                    20050, "DoRegExpr");
            // The open form is the required copies followed by a starred atom: a{2,} becomes aaa*.
            return Try(pos, Built({Repeated(A, n), A, lazy ? u"*?" : u"*", R}));
        }
        long m = ReadCount(upper);
        if (m < n)
            RaiseRegExError(
                u"Upper limit is less than lower limit in regular expression " + Str(braces), 20050,
                "DoRegExpr");
        if (n < 0 || m < 0)
            RaiseRegExError(
                u"Upper or lower limit is less than zero in regular expression " + Str(braces),
                20050, "DoRegExpr");
        if (m < 1)
            return false;
        // The optional part, built from the inside out: a{1,3} is a(a(a)?)?.
        const long optional = m - n;
        const View close = lazy ? u")??" : u")?";
        // The length is worked out before the loops build the text, so a large count is refused
        // without allocating it. The 1 stands for the opening parenthesis of each optional copy.
        CheckLength((A.size() + 1 + close.size()) * static_cast<std::size_t>(optional) +
            A.size() * static_cast<std::size_t>(n));
        Str O;
        for (long k = 0; k < optional; ++k) {
            O += u'(';
            O += A;
        }
        // The nesting makes each optional copy depend on the one before it. The added parentheses
        // have no markers, so they do not count as groups.
        for (long k = 0; k < optional; ++k)
            O += close;
        return Try(pos, Built({Repeated(A, n), O, R}));
    }

    bool MatchPlain(std::size_t& pos, View A, View R)
    {
        // An empty atom compares with nothing: it holds only at the end, where
        // there is nothing to consume.
        if (A.empty())
            return AtEnd(pos) && TryFrom(pos, pos, R);
        // A lookahead matches its inside on a copy of the position, so it consumes nothing and the
        // rest starts at pos again. Groups set inside a successful (?= stay set and can be used by
        // the rest.
        if (A.size() >= 4 && (A.starts_with(u"(?=") || A.starts_with(u"(?!"))) {
            std::size_t probe = pos;
            bool found = DoRegExpr(probe, A.substr(3, A.size() - 4));
            if (found != (A[2] == u'='))
                return false;
            return Try(pos, R);
        }
        // A group is not matched on its own: each alternative is joined with the rest of the
        // pattern and tried as a whole. For (a|ab)c on abc, ac fails and abc then succeeds, which
        // would be impossible if the group had settled on a first.
        if (A[0] == u'(') {
            View X = A.substr(1, A.size() - 2);
            View H, T;
            // A capturing group has its marker at both ends of its inside. The two are cut off
            // here and put back around each alternative, so that the group is recorded whichever
            // alternative matches.
            if (X.size() >= 2 && IsGroupMarker(X.substr(0, 1)) >= 1 &&
                IsGroupMarker(X.substr(X.size() - 1)) >= 1) {
                H = X.substr(0, 1);
                T = X.substr(X.size() - 1);
                X = X.substr(1, X.size() - 2);
            }
            View alternative = X;
            View left, right;
            while (SplitAlternation(alternative, left, right)) {
                if (Try(pos, Built({H, left, T, R})))
                    return true;
                alternative = right;
            }
            return Try(pos, Built({H, alternative, T, R}));
        }
        std::size_t next = pos;
        if (A[0] == u'[') {
            if (!MatchSquareBrackets(next, A))
                return false;
        } else if (A.size() == 1 && IsGroupMarker(A) >= 1) {
            // A marker only records the position; next stays equal to pos, so no text is consumed.
            MarkGroup(IsGroupMarker(A), pos);
        } else if (!MatchAtom(next, A)) {
            return false;
        }
        return TryFrom(pos, next, R);
    }

    // Continues with the rest from behind the atom, and moves the caller's position only when that
    // rest matches as well.
    bool TryFrom(std::size_t& pos, std::size_t next, View R)
    {
        if (!DoRegExpr(next, R))
            return false;
        pos = next;
        return true;
    }

    // The opening and the closing marker are the same character, so the entry's state tells them
    // apart: a group not yet met, or already complete, is opened, and otherwise it is closed. For
    // (b) in abc the opening at pos 1 sets StartPos 2, and the closing at pos 2 sets EndPos 2.
    // NestingLevel is at least 1 during matching, so an opened group has a nonzero OpenLevel.
    void MarkGroup(int n, std::size_t pos)
    {
        SubExprInfo& r = s_.SubExprTable[static_cast<std::size_t>(n)];
        const auto current = static_cast<std::int32_t>(pos + 1);
        if (r.OpenLevel == 0 || r.Matched) {
            r.OpenLevel = static_cast<std::int16_t>(s_.NestingLevel);
            r.Matched = false;
            r.StartPos = current;
        } else {
            r.Matched = true;
            r.EndPos = current - 1;
        }
    }

    View SubExpressionText(int n) const
    {
        const SubExprInfo& r = s_.SubExprTable[static_cast<std::size_t>(n)];
        // An empty capture has its end before its start and yields an empty view.
        if (r.EndPos < r.StartPos)
            return {};
        return View(subject_).substr(static_cast<std::size_t>(r.StartPos - 1),
            static_cast<std::size_t>(r.EndPos - r.StartPos + 1));
    }

    bool SameChar(char16_t a, char16_t b) const
    {
        return IgnoreCase() ? Lower(a) == Lower(b) : a == b;
    }

    // Uses the same class body as \w, so the word-boundary test and the shorthand agree on what a
    // word character is.
    bool IsWordChar(std::size_t pos)
    {
        if (AtEnd(pos))
            return false;
        std::size_t probe = pos;
        return MatchClassBody(probe, kWordBody) != 0;
    }

    // Takes a single character or a backslash pair and moves pos only when it consumes text; the
    // anchors and boundary tests leave it alone. The atom must not be empty.
    bool MatchAtom(std::size_t& pos, View atom)
    {
        const char16_t c = atom[0];
        if (atom.size() == 1) {
            switch (c) {
            case u'^':
                // In multiline mode a line also starts right after a CR LF pair, hence the look
                // back at two characters.
                return pos == 0 ||
                    (Multiline() && pos >= 2 && subject_[pos - 2] == CR && subject_[pos - 1] == LF);
            case u'$':
                // Multiline accepts any CR LF ahead; otherwise only one that is the last thing in
                // the text counts as the end.
                return AtEnd(pos) || (Multiline() ? CrLfAt(pos) : RemainingIsCrLf(pos));
            case u'.':
                if (AtEnd(pos))
                    return false;
                // Without reSingleLine the dot refuses both halves of a CR LF pair, so it cannot
                // step into the middle of one; a CR or LF standing alone is matched.
                if (!SingleLine() &&
                    (CrLfAt(pos) || (subject_[pos] == LF && pos > 0 && subject_[pos - 1] == CR)))
                    return false;
                ++pos;
                return true;
            case u'\\':
                // A final "\": compared with nothing, so it matches only at the
                // end, and consumes nothing there.
                return AtEnd(pos);
            default:
                if (AtEnd(pos) || !SameChar(subject_[pos], c))
                    return false;
                ++pos;
                return true;
            }
        }
        const char16_t x = atom[1];
        if (x >= u'1' && x <= u'9') {
            int n = x - u'0';
            // All groups were numbered before matching began, so a number above the count is an
            // error in the pattern, whereas a group that exists but is not complete yet just fails
            // to match.
            if (n > s_.SubExprCount)
                RaiseRegExError(
                    u"Not so many sub-expressions in this regular expression: " + Str(atom), 20052,
                    "MatchAtom");
            if (!s_.SubExprTable[static_cast<std::size_t>(n)].Matched)
                return false;
            View text = SubExpressionText(n);
            // Clamping pos keeps the unsigned subtraction from wrapping. An empty capture passes
            // this test and matches without consuming anything.
            if (subject_.size() - std::min(pos, subject_.size()) < text.size())
                return false;
            for (std::size_t k = 0; k < text.size(); ++k)
                if (!SameChar(subject_[pos + k], text[k]))
                    return false;
            pos += text.size();
            return true;
        }
        switch (x) {
        case u'A':
            return pos == 0;
        case u'Z':
            return AtEnd(pos) || RemainingIsCrLf(pos);
        case u'n':
            if (!CrLfAt(pos))
                return false;
            pos += 2;
            return true;
        case u'b':
        case u'B': {
            bool before = pos > 0 && IsWordChar(pos - 1);
            bool here = IsWordChar(pos);
            // A boundary lies where exactly one side is a word character. At the start of ab the
            // left side is false and the right side true, so \b holds and \B does not.
            return (before != here) == (x == u'b');
        }
        default:
            if (AtEnd(pos) || !SameChar(subject_[pos], x))
                return false;
            ++pos;
            return true;
        }
    }

    bool MatchSquareBrackets(std::size_t& pos, View cls)
    {
        View body = cls.substr(1, cls.size() - 2);
        bool complement = !body.empty() && body[0] == u'^';
        if (complement)
            body.remove_prefix(1);
        // A complemented class needs a character as well, so [^a] fails at the end of the text. It
        // also keeps MatchClassBody from reading beyond the subject.
        if (AtEnd(pos))
            return false;
        std::size_t probe = pos;
        int consumed = MatchClassBody(probe, body);
        if (complement) {
            if (consumed != 0)
                return false;
            // The complement takes one character, even where the text goes on with a CR LF pair.
            ++pos;
            return true;
        }
        if (consumed == 0)
            return false;
        pos += static_cast<std::size_t>(consumed);
        return true;
    }

    // One member of a class body at i: one character, or "\" and one
    // character, or the CR LF pair for "\n" / "\N".
    Str ReadMember(View body, std::size_t& i) const
    {
        Str m;
        if (body[i] == u'\\' && i + 1 < body.size()) {
            char16_t x = body[i + 1];
            if (x == u'n' || x == u'N')
                m = u"\r\n";
            else
                m = Str(1, x);
            i += 2;
        } else {
            m = Str(1, body[i]);
            ++i;
        }
        // Range ends are lowered here just as the subject's characters are in MatchClassBody, so
        // with reIgnoreCase [A-Z] is compared as a to z.
        if (IgnoreCase())
            for (char16_t& ch : m)
                ch = Lower(ch);
        return m;
    }

    // How many characters the body's members match at pos (0: none, 2: the
    // CR LF member), scanning members in order and raising range errors as
    // the scan reaches them.
    int MatchClassBody(std::size_t pos, View body)
    {
        char16_t c1 = subject_[pos];
        // The current and the next character, for comparison with the CR LF member. At the end of
        // the text a blank fills the second place, which can never complete the pair.
        Str c2 {c1, pos + 1 < subject_.size() ? subject_[pos + 1] : u' '};
        if (IgnoreCase()) {
            c1 = Lower(c1);
            for (char16_t& ch : c2)
                ch = Lower(ch);
        }
        std::size_t i = 0;
        while (i < body.size()) {
            Str start = ReadMember(body, i);
            // A hyphen forms a range only when another member follows it, so in [a-] it stands for
            // itself.
            if (i + 1 < body.size() && body[i] == u'-') {
                ++i;
                Str end = ReadMember(body, i);
                if (start.size() != 1 || end.size() != 1)
                    RaiseRegExError(u"Range start or end longer than 1 character: [" +
                            StripMarkers(body) + u"]",
                        20050, "MatchSquareBrackets");
                if (start[0] > end[0])
                    RaiseRegExError(u"Invalid range in regular expression [" + Str(body) + u"]",
                        20050, "MatchSquareBrackets");
                if (start[0] <= c1 && c1 <= end[0])
                    return 1;
                continue;
            }
            if (start.size() == 1) {
                if (start[0] == c1)
                    return 1;
            } else if (start.size() == 2) {
                if (start == c2)
                    return 2;
            } else {
                RaiseRegExError(u"Internal error: class member of unexpected length.", 20054,
                    "MatchSquareBrackets");
            }
        }
        return 0;
    }

    ModuleState& s_;
    // A reference to the state's SearchText, which therefore must not change while a match is
    // running.
    const Str& subject_;
};

// The thread with the engine's stack: started at the first match and kept
// for the next ones, as starting a thread of 64 MiB costs about a
// millisecond of processor time on its own, more than most matches. Never
// destroyed: it waits for work until the process ends.
class EngineThread {
public:
    static EngineThread& Instance()
    {
        static EngineThread* const engine = new EngineThread();
        return *engine;
    }

    // Runs fn there, one caller at a time, and hands back its exception.
    void Run(const std::function<void()>& fn)
    {
        // Hands one job over and sleeps until it is finished. A non-null job_ marks the slot as
        // taken, from here until the caller has picked up its error; other callers wait on idle_
        // meanwhile. Storing a mere pointer to fn is enough because this call does not return
        // before the job is done.
        std::unique_lock lock(mutex_);
        // A call from the engine thread would wait for itself forever. started_ is tested first
        // because thread_ has no meaning before the thread exists.
        if (started_ && pthread_equal(pthread_self(), thread_)) {
            lock.unlock();
            fn();  // the engine calling itself: already on its stack
            return;
        }
        idle_.wait(lock, [this] { return job_ == nullptr; });
        // Start comes before the job is stored, so if it raises, the slot is still free and a
        // later call can try again.
        if (!started_)
            Start();
        job_ = &fn;
        done_ = false;
        error_ = nullptr;
        work_.notify_one();
        finished_.wait(lock, [this] { return done_; });
        // Copied before the slot is released, since the next caller clears error_.
        const std::exception_ptr error = error_;
        job_ = nullptr;
        idle_.notify_one();
        lock.unlock();
        if (error)
            std::rethrow_exception(error);
    }

private:
    // Under mutex_.
    void Start()
    {
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, kEngineStack);
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        // Run holds mutex_ during this call, and Loop begins by locking it, so the new thread
        // cannot look for a job before thread_ and started_ are set.
        const int rc = pthread_create(
            &thread_, &attr,
            [](void* self) -> void* {
                static_cast<EngineThread*>(self)->Loop();
                return nullptr;
            },
            this);
        pthread_attr_destroy(&attr);
        if (rc != 0)
            rt::Raise(7);  // no thread, no stack: out of memory
        started_ = true;
    }

    void Loop()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            // job_ stays set until the caller wakes up, so without the test of done_ the loop
            // would run the same job a second time.
            work_.wait(lock, [this] { return job_ != nullptr && !done_; });
            const std::function<void()>* job = job_;
            // The job runs without the lock, because a nested Run on this thread locks mutex_
            // again and further callers need it to queue up.
            lock.unlock();
            std::exception_ptr error;
            try {
                (*job)();
            } catch (...) {
                // An exception leaving a thread's function would end the process, so it is kept
                // here and thrown again in the caller by Run.
                error = std::current_exception();
            }
            lock.lock();
            error_ = error;
            done_ = true;
            finished_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_, finished_, idle_;
    const std::function<void()>* job_ = nullptr;  // the caller's, while it waits
    bool done_ = false;
    std::exception_ptr error_;
    bool started_ = false;
    pthread_t thread_ {};
};

// Runs fn on the thread with the engine's stack and hands back its exception.
void RunOnEngineStack(const std::function<void()>& fn)
{
    EngineThread::Instance().Run(fn);
}

}  // namespace

namespace internal {

std::u16string ExpandEspaces(std::u16string_view pattern)
{
    return ExpandEspacesImpl(pattern);
}
std::u16string ProcessParentheses(std::u16string_view pattern)
{
    return ProcessParenthesesImpl(pattern);
}

std::u16string ExtractGroup(std::u16string& text)
{
    // When the text does not start with a group that closes, the length is 0: the result is empty
    // and the text stays unchanged.
    std::size_t len = GroupLength(text);
    Str group = text.substr(0, len);
    text.erase(0, len);
    return group;
}

std::u16string ExtractClass(std::u16string& text)
{
    std::size_t len = ClassLength(text);
    Str cls = text.substr(0, len);
    text.erase(0, len);
    return cls;
}

// Takes the group markers out of a pattern, for use in error messages. Classes and escape pairs
// are copied whole, because a control character inside them belongs to the pattern.
std::u16string StripMarkers(std::u16string_view s)
{
    Str out;
    std::size_t i = 0;
    while (i < s.size()) {
        char16_t c = s[i];
        if (c == u'[') {
            std::size_t len = ClassLength(s.substr(i));
            if (len > 0) {
                out += s.substr(i, len);
                i += len;
                continue;
            }
        }
        if (c == u'\\') {
            out += s.substr(i, 2);
            i += 2;
            continue;
        }
        if (c < 1 || c > 31)
            out += c;
        ++i;
    }
    return out;
}

std::u16string EscapeCharIfNeeded(std::uint8_t code)
{
    char16_t c = code;  // ISO-8859-1: Chr(n) is the character with code n
    // A backslash in front of a letter or digit could give it a meaning: \x41 must stay a plain A,
    // as \A is an anchor. Other codes need the backslash, so that \x2A is a literal star and \x01
    // is not taken for a group marker.
    if (IsAsciiAlnum(c) || code >= 128)
        return Str(1, c);
    return Str {u'\\', c};
}

int IsGroupMarker(std::u16string_view s)
{
    if (s.empty())
        return 0;
    // Looks at the first character only, and the number returned is the group's own. A caller that
    // needs the whole text to be one marker has to check its length as well.
    return s[0] > 0 && s[0] < 32 ? s[0] : 0;
}

std::u16string Compile(std::u16string_view pattern)
{
    // CreateMatch counts in the shared state, so the numbering has to restart at 1; the groups of
    // an earlier match are lost by this.
    ClearSubExpressions();
    Str result;
    RunOnEngineStack([&] { result = ProcessParenthesesImpl(ExpandEspacesImpl(pattern)); });
    return result;
}

void SetStepLimit(long long steps)
{
    State().StepLimit = steps;
}

}  // namespace internal

using namespace internal;

bool RegExpr(const QString& text, const QString& pattern, std::int32_t flags)
{
    // Checked before the state is touched, so after this error the result of the previous call can
    // still be read.
    if ((flags & reSingleLine) && (flags & reMultiline))
        RaiseRegExError(u"Cannot specify both reSingleLine and reMultiline at the same time.",
            20053, "RegExpr");
    ModuleState& s = State();
    // Cleared first and set only after the engine returns, so that an error on the way leaves no
    // match for RegExprIndex to report.
    s.MatchFound = false;
    s.MatchStart = 0;
    s.MatchEnd = 0;
    ClearSubExpressions();
    // This reset is needed: when LevelGuard's constructor raises, its destructor does not run, and
    // the level it had counted would carry over into the next match.
    s.NestingLevel = 0;
    s.Steps = 0;
    s.MatchFlags = flags;
    s.SearchText = text.toStdU16String();
    CheckLength(s.SearchText.size());
    CheckLength(static_cast<std::size_t>(pattern.size()));
    const Str source = pattern.toStdU16String();
    bool found = false;
    RunOnEngineStack([&] {
        Str expanded = ExpandEspacesImpl(source);
        // Each rewriting step can lengthen the pattern, so the limit is tested again after it: a
        // \w of two characters becomes a class of 14.
        CheckLength(expanded.size());
        Str compiled = ProcessParenthesesImpl(expanded);
        CheckLength(compiled.size());
        Matcher matcher;
        found = matcher.FindFirstMatch(compiled);
    });
    s.MatchFound = found;
    return found;
}

// Gives a position counted from 1 and a length. For b found in abc, the match is 2 and 1, the text
// before it 1 and 1, and the text after it 3 and 1.
void RegExprIndex(std::int32_t resultType, std::int32_t& start, std::int32_t& length)
{
    const ModuleState& s = State();
    if (!s.MatchFound)
        RaiseRegExError(u"No match on last call to RegExpr, or RegExpr not called at all", 20051,
            "RegExprIndex");
    if (resultType == reMatch) {
        start = s.MatchStart;
        length = s.MatchEnd - s.MatchStart + 1;
    } else if (resultType == reBeforeMatch) {
        start = 1;
        length = s.MatchStart - 1;
    } else if (resultType == reAfterMatch) {
        start = s.MatchEnd + 1;
        length = static_cast<std::int32_t>(s.SearchText.size()) - s.MatchEnd;
    } else if (resultType == reGroupCount) {
        start = s.SubExprCount;
        length = s.SubExprCount;
    } else if (resultType >= 1 && resultType <= s.SubExprCount) {
        const SubExprInfo& r = s.SubExprTable[static_cast<std::size_t>(resultType)];
        // A group that took no part in the match gives 0 and 0, which differs from one that
        // matched an empty text: that has a real start and the length 0.
        start = r.Matched ? r.StartPos : 0;
        length = r.Matched ? r.EndPos - r.StartPos + 1 : 0;
    } else if (resultType >= 1 && resultType <= kMaxGroups) {
        RaiseRegExError(u"No match stored for regular sub-expression #" + Number(resultType), 20053,
            "RegExprIndex");
    } else {
        RaiseRegExError(
            u"Invalid value, parameter ResultType = " + Number(resultType), 20053, "RegExprIndex");
    }
}

kcom::Variant RegExprResult(std::int32_t resultType)
{
    const ModuleState& s = State();
    if (!s.MatchFound)
        RaiseRegExError(u"No match on last call to RegExpr, or RegExpr not called at all", 20051,
            "RegExprResult");
    std::int32_t start = 0;
    std::int32_t length = 0;
    RegExprIndex(resultType, start, length);
    // A start of 0 comes from a group that took no part, or from a group count of 0; both return a
    // default-built Variant.
    if (start <= 0)
        return kcom::Variant();
    if (resultType == reGroupCount)
        return kcom::Variant(static_cast<std::int16_t>(s.SubExprCount));
    // An empty part at the very end has a start one beyond the text; substr accepts that position
    // and returns an empty view.
    return kcom::Variant(
        View(s.SearchText)
            .substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length)));
}

}  // namespace modRegEx
