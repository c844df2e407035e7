/*
 * Converts text between UTF-8 and UTF-16 and builds BSTRs from either form. The two decoding loops
 * check the input as they read it, put a replacement where it is malformed, and pass complete code
 * points to the Append helpers, which check nothing themselves. The pointer and BSTR overloads of
 * ToUtf8 come down to the one that takes a view. The UTF-8 ToBstr runs ToUtf16 once for each
 * stretch between NULs, because ToUtf16 alone would stop at the first.
 */
#include "platform/com/Utf.h"

#include "platform/com/OleAuto.h"

namespace kcom {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Expects a code point up to 0x10FFFF that is no surrogate, as the lead and continuation ranges in
// ToUtf16 ensure. U+1F600 less 0x10000 is 0xF600: the top ten bits, 0x3D, give 0xD83D and the low
// ten, 0x200, give 0xDE00.
void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// The lead byte tells the length and each later byte carries six bits. U+20AC takes three bytes:
// 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C, which is E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

std::u16string ToUtf16(std::string_view utf8)
{
    std::u16string out;
    // Enough for any input: no byte yields more than one unit, and a four-byte sequence yields
    // two.
    out.reserve(utf8.size());
    std::size_t i = 0;
    const std::size_t n = utf8.size();
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
    while (i < n) {
        const unsigned char b = byte(i);
        if (b == 0)
            break;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // The lead byte fixes the length and the allowed range of the first
        // continuation byte, which rules out overlong forms, surrogates and
        // values beyond U+10FFFF.
        int length = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        char32_t cp = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            cp = b & 0x0F;
            if (b == 0xE0)
                lo = 0xA0;
            if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            cp = b & 0x07;
            if (b == 0xF0)
                lo = 0x90;
            if (b == 0xF4)
                hi = 0x8F;
        } else {
            // 0x80 to 0xC1 and 0xF5 to 0xFF cannot start a sequence, so each such byte is replaced
            // on its own.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // k counts the accepted bytes, lead included, so it is at least 1 and the outer loop moves
        // on even after an error. For E2 82 41 it stops at 2: one U+FFFD is written and 41 is then
        // read afresh as "A".
        std::size_t k = 1;
        for (; k < static_cast<std::size_t>(length); ++k) {
            if (i + k >= n)
                break;
            const unsigned char c = byte(i + k);
            const unsigned char low = k == 1 ? lo : 0x80;
            const unsigned char high = k == 1 ? hi : 0xBF;
            if (c < low || c > high)
                break;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (k == static_cast<std::size_t>(length)) {
            AppendUtf16(out, cp);
        } else {
            out.push_back(kReplacement);  // the maximal invalid part, continuation bytes included
        }
        i += k;
    }
    return out;
}

std::string ToUtf8(std::u16string_view utf16)
{
    std::string out;
    // Only a first guess, since one unit can need three bytes; the string grows when it must.
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t c = utf16[i];
        if (c == 0)
            break;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
                const char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                    (static_cast<char32_t>(utf16[i + 1]) - 0xDC00);
                AppendUtf8(out, cp);
                // The low half is already part of cp; without this step the next round would see
                // it as unpaired and add a "?".
                ++i;
            } else {
                out.push_back('?');
            }
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            out.push_back('?');
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

std::string ToUtf8(const OLECHAR* text, std::size_t length)
{
    if (!text)
        return {};
    return ToUtf8(std::u16string_view(text, length));
}

std::string ToUtf8(BSTR text)
{
    return ToUtf8(text, SysStringLen(text));
}

BSTR ToBstr(std::string_view utf8)
{
    // Text of known length keeps its NULs: convert the runs between them.
    std::u16string text;
    // For "a", NUL, "b" the first round appends "a" and the NUL and drops two bytes, and the
    // second appends "b" and ends. A NUL at the very end leaves an empty rest, which adds nothing
    // more.
    for (;;) {
        const std::size_t nul = utf8.find('\0');
        text += ToUtf16(utf8.substr(0, nul));
        if (nul == std::string_view::npos)
            break;
        text += u'\0';
        utf8.remove_prefix(nul + 1);
    }
    return ToBstr(std::u16string_view(text));
}

BSTR ToBstr(std::u16string_view utf16)
{
    // An empty view may carry a null pointer, so a literal takes its place and the call gets a
    // real address.
    return SysAllocStringLen(utf16.empty() ? u"" : utf16.data(), static_cast<UINT>(utf16.size()));
}

}  // namespace kcom
