/*
 * Checks the plain-name test and the name maker against one table: a text that passes comes back
 * unchanged, and separators or control characters in a refused one become underscores.
 */
#include "platform/runtime/PlainName.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    bool plain;
    const char* made;
};

TEST(PlainName, OutsideTextNeverLeavesItsFolder)
{
    const Case cases[] = {
        {"english", true, "english"},
        {"a..b", true, "a..b"},
        {"", false, ""},
        {".", false, "_"},
        {"..", false, "_"},
        {"../english", false, ".._english"},
        {"..\\x", false, ".._x"},
        {"a/b", false, "a_b"},
        {"tab\there", false, "tab_here"},
        {"del\x7f", false, "del_"},
        {"カメラ 1", true, "カメラ 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::IsPlainName(c.text), c.plain) << c.text;
        EXPECT_EQ(rt::PlainName(c.text), c.made) << c.text;
    }
    // The explicit length 3 keeps the NUL and the b; from the literal alone the string would end
    // at "a".
    const std::string withNul("a\0b", 3);
    EXPECT_FALSE(rt::IsPlainName(withNul));
    EXPECT_EQ(rt::PlainName(withNul), "a_b");
}

}  // namespace
