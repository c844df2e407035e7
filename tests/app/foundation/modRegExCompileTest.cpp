// The pattern language: what each pattern compiles to, and the errors of
// the compile steps.
#include <gtest/gtest.h>

#include "app/foundation/modRegEx.h"
#include "tests/app/foundation/RegExTestSupport.h"

namespace {

using namespace modRegEx::internal;

// The class body that \w expands to; the cases put it between brackets, with ^ in front for \W.
// The last two characters are appended by their code values, each as one code unit.
const std::u16string kWord = std::u16string(u"a-zA-Z0-9_") + char16_t {0x80} + char16_t {0xF8F8};
const std::u16string kSpace = u" \\n\t\r\n";

struct CompileCase {
    std::u16string pattern;
    std::u16string compiled;
};

TEST(modRegExCompileTest, PatternsCompileToTheInternalForm)
{
    // A capturing group carries its number as a control character just after "(" and again just
    // before ")". In (?:a)(b)(c) the first group loses its ?: and takes no number, so b gets 1 and
    // c gets 2. A control character that is part of the pattern gets a backslash, which keeps it
    // apart from a marker: character 1 after "a" becomes a, backslash, character 1. The case with
    // character 0 is joined from pieces, because a literal would end at the zero.
    const CompileCase cases[] = {
        {u"\\d*", u"[0-9]*"},
        {u"([A-Za-z0-9_]+|^$)", u"(\001[A-Za-z0-9_]+|^$\001)"},
        {u"(^\\w{5}$|^$|^\\w{13}$)", u"(\001^[" + kWord + u"]{5}$|^$|^[" + kWord + u"]{13}$\001)"},
        {u"\\W", u"[^" + kWord + u"]"},
        {u"\\s\\S", u"[" + kSpace + u"][^" + kSpace + u"]"},
        {u"[\\d_]", u"[0-9_]"},
        {u"[\\D]", u"[^0-9]"},
        {u"[a\\D]", u"[a^0-9]"},
        {u"a(?#any text)b", u"ab"},
        {u"(?:a)(b)(c)", u"(a)(\001b\001)(\002c\002)"},
        {u"((a)b)", u"(\001(\002a\002)b\001)"},
        {u"(?=x)(?!y)", u"(?=x)(?!y)"},
        {u"()", u"(\001\001)"},
        {u"\\x41a", u"Aa"},
        {u"\\x28", u"\\("},
        {u"\\x31", u"1"},
        {u"\\xg", u"xg"},
        {u"\\xe9", u"\u00e9"},
        {u"\\07ab", std::u16string(u"\\") + char16_t {7} + u"ab"},
        {u"\\0a", std::u16string(u"\\") + char16_t {0} + u"a"},
        {u"\\0101", u"A"},
        {u"\\Qa.b\\E", u"a\\.b"},
        {u"\\Qa\\b", u"a\\\\b"},
        {u"\\t[\\t]", u"\\\t[\\\t]"},
        {u"\\f\\r\\a\\e", u"\\\n\\\r\\\007\\\033"},
        {u"\\cA\\c[", u"\\\001\\\033"},
        {u"\\ca", u"\\\001"},
        {u"[\\b]\\b", u"[\\\010]\\b"},
        {std::u16string(u"a") + char16_t {1} + u"\t",
            std::u16string(u"a\\") + char16_t {1} + u"\\\t"},
        {u"a\\", u"a\\"},
        {u"\\E\\N\\5", u"\\E\\N\\5"},
        {u")]|{}", u")]|{}"},
        {u"[(]", u"[(]"},
        {u"[]a]", u"[]a]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U8(Compile(c.pattern)), U8(c.compiled)) << U8(c.pattern);
}

// Fills the numbering up to its last value, 31, then adds one more capturing group to reach the
// error.
TEST(modRegExCompileTest, GroupsAreCountedToThirtyOne)
{
    std::u16string groups;
    for (int i = 0; i < 31; ++i)
        groups += u"(a)";
    ASSERT_FALSE(ErrorOf([&] { Compile(groups); }));
    std::u16string compiled = Compile(groups);
    // These five characters are "(", marker, "a", marker and ")". The marker 037 is octal for 31,
    // the number of the last group.
    EXPECT_EQ(compiled.substr(compiled.size() - 5), std::u16string(u"(\037a\037)"));
    auto error = ErrorOf([&] { Compile(groups + u"(b)"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number, 20052);
    EXPECT_EQ(error->description,
        "Error in RegExpr.CreateMatch: Too many subexpressions in regular expression (max 31).");
    EXPECT_EQ(error->source, "kestrums.RegExpr");
    // Non-capturing groups and lookaheads take no number.
    EXPECT_FALSE(ErrorOf([&] { Compile(groups + u"(?:b)(?=c)(?!d)(?#e)"); }));
}

struct ErrorCase {
    std::u16string pattern;
    std::string description;
};

// The middle part of each description names the compile step that refused the pattern. Octal 0777
// is 511 and 0400 is 256, both refused, while 0101 is 65 and compiles to A. A "]" straight after
// "[" or "[^" is a member of the class, so [] and [^] are still open at their end. In (?#(a) the
// inner "(" uses up the one ")".
TEST(modRegExCompileTest, SyntaxErrorsNameTheStepAndThePattern)
{
    const ErrorCase cases[] = {
        {u"\\0777",
            "Error in RegExpr.ExpandEspaces: Invalid octal value in regular expression \\0777"},
        {u"\\0400",
            "Error in RegExpr.ExpandEspaces: Invalid octal value in regular expression \\0400"},
        {u"\\c?",
            "Error in RegExpr.ExpandEspaces: Invalid control character in regular expression: "
            "\\c?"},
        {u"\\c",
            "Error in RegExpr.ExpandEspaces: Control character missing in regular expression: \\c"},
        {u"x\\c",
            "Error in RegExpr.ExpandEspaces: Control character missing in regular expression: "
            "x\\c"},
        {u"[a",
            "Error in RegExpr.ProcessParentheses: Invalid regular expression: A closing ] "
            "expected."},
        {u"[]",
            "Error in RegExpr.ProcessParentheses: Invalid regular expression: A closing ] "
            "expected."},
        {u"[^]",
            "Error in RegExpr.ProcessParentheses: Invalid regular expression: A closing ] "
            "expected."},
        {u"(a",
            "Error in RegExpr.ProcessParentheses: Invalid regular expression: A closing ) "
            "expected: (a"},
        {u"(b)x(a",
            "Error in RegExpr.ProcessParentheses: Invalid regular expression: A closing ) "
            "expected: (b)x(a"},
        {u"((a)",
            "Error in RegExpr.ProcessParentheses: Invalid regular expression: A closing ) "
            "expected: ((a)"},
        {u"(?<a)",
            "Error in RegExpr.ProcessParentheses: Invalid extended regular expression syntax: "
            "(?<a)"},
        {u"(?#(a)",
            "Error in RegExpr.ProcessParentheses: Invalid regular expression: A closing ) "
            "expected: (?#(a)"},
    };
    for (const auto& c : cases) {
        auto error = ErrorOf([&] { Compile(c.pattern); });
        // The error must exist before its fields are read, so a missing one ends the test here.
        ASSERT_TRUE(error) << U8(c.pattern);
        EXPECT_EQ(error->number, 20052);
        EXPECT_EQ(error->description, c.description);
    }
}

// Both functions cut a construct from the front of their argument and return it. If the text does
// not start with one, or it never closes, they return an empty string and leave the argument
// whole. A ")" inside a class or after a backslash does not close a group.
TEST(modRegExCompileTest, ExtractionTakesOnlyClosedConstructs)
{
    struct Case {
        std::u16string text;
        std::u16string group;
        std::u16string cls;
    } cases[] = {
        {u"(a(b)c)d", u"(a(b)c)", u""},
        {u"(a[)]b)c", u"(a[)]b)", u""},
        {u"(a\\)b)c", u"(a\\)b)", u""},
        {u"(a", u"", u""},
        {u"[]a]b", u"", u"[]a]"},
        {u"[^]a]b", u"", u"[^]a]"},
        {u"[a\\]b]c", u"", u"[a\\]b]"},
        {u"[]", u"", u""},
        {u"x(a)", u"", u""},
    };
    for (const auto& c : cases) {
        // A copy is needed because the call shortens its argument: (a(b)c)d returns (a(b)c) and
        // leaves d.
        std::u16string text = c.text;
        EXPECT_EQ(U8(ExtractGroup(text)), U8(c.group));
        EXPECT_EQ(U8(text), U8(c.text.substr(c.group.size())));
        // Starts again from the full text, as ExtractGroup may have cut it.
        text = c.text;
        EXPECT_EQ(U8(ExtractClass(text)), U8(c.cls));
        EXPECT_EQ(U8(text), U8(c.text.substr(c.cls.size())));
    }
}

TEST(modRegExCompileTest, MarkersAndEscapedCharacters)
{
    // Marker 1 after "(" and marker 31 before ")" go. The 2 inside the class and the escaped 3 are
    // ordinary characters and stay.
    EXPECT_EQ(U8(StripMarkers(u"(\001a[\002]\\\003\037)")), U8(u"(a[\002]\\\003)"));
    // The result is the group number, or 0 when the first character is no marker. Codes 1 and 31
    // are the ends of the range; a blank, code 32, and code 0 lie just outside it.
    EXPECT_EQ(IsGroupMarker(u"\001x"), 1);
    EXPECT_EQ(IsGroupMarker(u"\037"), 31);
    EXPECT_EQ(IsGroupMarker(u" "), 0);
    // Built by count, since a literal holding a zero would give an empty string, which is the next
    // case.
    EXPECT_EQ(IsGroupMarker(std::u16string(1, u'\0')), 0);
    EXPECT_EQ(IsGroupMarker(u""), 0);
    // Takes a character code, not text: 200 is U+00C8 and needs no backslash, while "." would act
    // as an operator without one.
    EXPECT_EQ(U8(EscapeCharIfNeeded('A')), "A");
    EXPECT_EQ(U8(EscapeCharIfNeeded('.')), "\\.");
    EXPECT_EQ(U8(EscapeCharIfNeeded(200)), U8(u"\u00c8"));
}

}  // namespace
