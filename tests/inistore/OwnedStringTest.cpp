// The store's string: its order decides sorted insertion, its null form
// must behave as the empty text, and the two special constructors copy
// exactly what they promise.

#include <gtest/gtest.h>

#include "inistore/OwnedString.h"

namespace xerbini {
namespace {

TEST(OwnedString, OrdersBytesUnsignedWithPrefixesFirst)
{
    struct Case {
        OwnedString a, b;
        bool less;
    };
    const Case cases[] = {
        {"Zebra", "apple", true},    // upper case before lower case
        {"abc", "abcd", true},       // a prefix first
        {"z", "\xC3\xA9", true},     // bytes above 127 after ASCII
        {OwnedString(), "a", true},  // null as the empty text
        {"", OwnedString(), false},
        {"b", "a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a < c.b, c.less) << c.a.c_str() << " < " << c.b.c_str();
    EXPECT_TRUE(OwnedString() == OwnedString(""));
    EXPECT_FALSE(OwnedString("A") == OwnedString("a"));
}

TEST(OwnedString, NullReadsAsEmptyAndJoiningEmptiesGivesNull)
{
    const OwnedString null;
    EXPECT_STREQ(null.c_str(), "");
    EXPECT_TRUE((OwnedString("") + OwnedString()).isNull());
    EXPECT_EQ((OwnedString("ab") + OwnedString()).view(), "ab");
    OwnedString copy = OwnedString("x");
    copy = null;
    EXPECT_TRUE(copy.isNull());
}

TEST(OwnedString, SpecialConstructorsCopyExactly)
{
    const char doubleNul[] = "one\0two\0\0tail";
    const OwnedString list(OwnedString::DoubleNulTag {}, doubleNul);
    EXPECT_EQ(list.size(), 7u);
    EXPECT_EQ(std::string_view(list.c_str(), 9), std::string_view("one\0two\0\0", 9));
    const OwnedString counted("abcdef", 3);
    EXPECT_EQ(counted.view(), "abc");
    EXPECT_EQ(counted.c_str()[3], '\0');
}

TEST(AsciiNoCase, FoldsOnlyAToZ)
{
    EXPECT_TRUE(EqualsAsciiNoCase("General##__##UserName", "general##__##USERNAME"));
    EXPECT_FALSE(EqualsAsciiNoCase("\xC3\x89", "\xC3\xA9"));
    EXPECT_FALSE(EqualsAsciiNoCase("[", "{"));
    EXPECT_FALSE(EqualsAsciiNoCase("ab", "abc"));
}

}  // namespace
}  // namespace xerbini
