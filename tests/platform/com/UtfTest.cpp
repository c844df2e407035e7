/*
 * Checks the conversions between UTF-8, UTF-16 and BSTR. Two tables drive the string conversions,
 * including malformed input, which is replaced rather than refused. The last test covers text of
 * known length, where embedded NULs must survive.
 */
#include <gtest/gtest.h>

#include "platform/com/com.h"

namespace {

struct FromUtf8Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

TEST(Utf, Utf8ToUtf16)
{
    // A broken sequence yields one U+FFFD for the longest part that could have begun a character,
    // so E2 82 gives one. In ED A0 80 the second byte can never follow ED, so each of the three
    // bytes counts alone.
    const FromUtf8Case cases[] = {
        {"ascii", "abc", u"abc"},
        {"two, three and four bytes", "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80",
            u"\u00FC\u20AC\U0001F600"},
        {"stops at NUL", std::string("ab\0cd", 5), u"ab"},
        {"lone continuation byte", "a\x80z", u"a\uFFFDz"},
        {"truncated sequence", "a\xE2\x82", u"a\uFFFD"},
        {"truncated then ascii", "\xE2\x82z", u"\uFFFDz"},
        {"overlong form", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead byte", "\xFF", u"\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kcom::ToUtf16(c.utf8), c.utf16);
    }
}

struct ToUtf8Case {
    const char* name;
    std::u16string utf16;
    std::string utf8;
};

TEST(Utf, Utf16ToUtf8)
{
    // Unpaired surrogates become a question mark here, not U+FFFD. One literal is split because b
    // is a hex digit and would otherwise join the escape before it.
    const ToUtf8Case cases[] = {
        {"ascii", u"abc", "abc"},
        {"bmp and pair", u"\u00FC\u20AC\U0001F600", "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"stops at NUL", std::u16string(u"ab\0cd", 5), "ab"},
        {"lone high surrogate",
            u"a\xD83D"
            u"b",
            "a?b"},
        {"lone low surrogate", u"\xDE00x", "?x"},
        {"high surrogate at end", u"x\xD83D", "x?"},
        {"two highs then low", u"\xD83D\xD83D\xDE00", "?\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kcom::ToUtf8(c.utf16), c.utf8);
        // The BSTR carries all units, even those after a NUL, yet its conversion must stop there
        // as well.
        BSTR b = SysAllocStringLen(c.utf16.data(), static_cast<UINT>(c.utf16.size()));
        EXPECT_EQ(kcom::ToUtf8(b), c.utf8);
        SysFreeString(b);
    }
}

TEST(Utf, ToBstrKeepsEveryCharacterOfTextOfKnownLength)
{
    BSTR b = kcom::ToBstr(std::u16string_view(u"ab\0cd", 5));
    ASSERT_EQ(SysStringLen(b), 5u);
    EXPECT_EQ(std::u16string_view(b, 5), std::u16string_view(u"ab\0cd", 5));
    SysFreeString(b);
    // The length counts bytes: C3 A9 make one character, so five bytes become four units, both
    // NULs included.
    b = kcom::ToBstr(std::string_view("\xC3\xA9\0\0x", 5));
    ASSERT_EQ(SysStringLen(b), 4u);
    EXPECT_EQ(std::u16string_view(b, 4), std::u16string_view(u"\u00e9\0\0x", 4));
    SysFreeString(b);
    // Bytes from a C string end at their NUL.
    b = kcom::ToBstr("ab\0cd");
    EXPECT_EQ(SysStringLen(b), 2u);
    SysFreeString(b);
    b = kcom::ToBstr(std::string_view());
    ASSERT_NE(b, nullptr);  // an empty string, not a null BSTR
    EXPECT_EQ(SysStringLen(b), 0u);
    SysFreeString(b);
}

}  // namespace
