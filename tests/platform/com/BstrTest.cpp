/*
 * Checks the BSTR functions and the kcom::Bstr wrapper against the memory layout they share: a
 * byte count in front of the text and a NUL behind it. The tests work on raw strings first,
 * including null, odd byte counts and a source inside the string being replaced. The last test
 * follows ownership through the wrapper, from copy and move to Detach, Attach and Put.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/com/com.h"

namespace {

// Reads the four bytes just in front of the text. memcpy keeps the read free of aliasing and
// alignment assumptions.
std::uint32_t PrefixOf(BSTR s)
{
    std::uint32_t prefix;
    std::memcpy(&prefix, reinterpret_cast<const char*>(s) - 4, 4);
    return prefix;
}

TEST(Bstr, LayoutIsByteLengthPrefixAndNulTerminator)
{
    const OLECHAR text[] = u"a\0bc";  // an embedded NUL is kept by the length forms
    BSTR s = SysAllocStringLen(text, 4);
    ASSERT_NE(s, nullptr);
    // Four UTF-16 units of two bytes give a prefix of 8; the terminator at s[4] is not counted.
    EXPECT_EQ(PrefixOf(s), 8u);
    EXPECT_EQ(SysStringLen(s), 4u);
    EXPECT_EQ(SysStringByteLen(s), 8u);
    EXPECT_EQ(s[4], 0);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s) % 8, 0u);
    SysFreeString(s);
}

TEST(Bstr, AllocationForms)
{
    struct Case {
        const char* name;
        BSTR value;
        UINT chars;
        UINT bytes;
    };
    // Three bytes hold one whole OLECHAR, so the odd case reports 1 character but still 3 bytes.
    const Case cases[] = {
        {"SysAllocString", SysAllocString(u"hello"), 5, 10},
        {"SysAllocString empty", SysAllocString(u""), 0, 0},
        {"SysAllocStringLen null source", SysAllocStringLen(nullptr, 3), 3, 6},
        {"SysAllocStringByteLen odd", SysAllocStringByteLen("abc", 3), 1, 3},
        {"SysAllocStringByteLen null", SysAllocStringByteLen(nullptr, 4), 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.value, nullptr);
        EXPECT_EQ(SysStringLen(c.value), c.chars);
        EXPECT_EQ(SysStringByteLen(c.value), c.bytes);
        EXPECT_EQ(PrefixOf(c.value), c.bytes);
        SysFreeString(c.value);
    }
    // A null source gives null, whereas u"" above gives a real string of length 0.
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
}

TEST(Bstr, NullIsTheEmptyString)
{
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);
    EXPECT_EQ(kcom::ToUtf8(static_cast<BSTR>(nullptr)), "");
    EXPECT_TRUE(kcom::Bstr().Empty());
}

TEST(Bstr, ReAllocFromItsOwnText)
{
    BSTR s = SysAllocString(u"abcdef");
    // The source points into the string being replaced, so its text has to be copied before the
    // old block is freed.
    ASSERT_TRUE(SysReAllocStringLen(&s, s + 2, 3));
    EXPECT_EQ(std::u16string_view(s, SysStringLen(s)), u"cde");
    ASSERT_TRUE(SysReAllocString(&s, u"xy"));
    EXPECT_EQ(std::u16string_view(s), u"xy");
    SysFreeString(s);
}

TEST(Bstr, RaiiWrapperCopiesMovesAndHandsOver)
{
    kcom::Bstr a("grün");
    kcom::Bstr b = a;
    EXPECT_EQ(b.ToUtf8(), "grün");
    EXPECT_NE(a.Get(), b.Get());
    kcom::Bstr c = std::move(b);
    EXPECT_EQ(b.Get(), nullptr);
    EXPECT_TRUE(a == c);
    BSTR raw = c.Detach();
    EXPECT_EQ(c.Get(), nullptr);
    kcom::Bstr d = kcom::Bstr::Attach(raw);
    // Length counts UTF-16 units: "grün" has 4, though its UTF-8 form takes 5 bytes.
    EXPECT_EQ(d.Length(), 4u);
    *d.Put() = SysAllocString(u"new");  // Put frees the old string first
    EXPECT_EQ(d.ToUtf8(), "new");
}

}  // namespace
