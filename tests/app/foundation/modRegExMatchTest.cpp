// Matching: text x pattern -> match, groups and results, the matcher's
// errors, the nesting limit and the module state.
#include <gtest/gtest.h>

#include <pthread.h>

#include <vector>

#include "app/foundation/modRegEx.h"
#include "platform/runtime/VariantOps.h"
#include "tests/app/foundation/RegExTestSupport.h"

namespace {

using namespace modRegEx;

// Short names keep the table rows below readable. S and M exclude each other, so no row combines
// them.
constexpr int I = reIgnoreCase;
constexpr int S = reSingleLine;
constexpr int M = reMultiline;

// A group's expected text; nullopt for a group that took no part.
using Group = std::optional<std::u16string>;

// The defaults let a row that expects no match stop after its found field. A start of 0 can't be a
// real match position, because positions count from 1.
struct MatchCase {
    std::u16string pattern;
    std::u16string text;
    int flags;
    bool found;
    int start = 0;  // 1-based start of the match
    std::u16string match = {};
    // Expected groups in order, the first being group 1. Groups beyond the end of this list are
    // not checked.
    std::vector<Group> groups = {};
};

// RegExpr takes the text first and the pattern second, the reverse of the field order in the
// tables. The return value tells whether a match was found; its details are kept by the module and
// read afterwards with RegExprResult and RegExprIndex.
bool Rx(const std::u16string& text, const std::u16string& pattern, int flags = 0)
{
    return RegExpr(Q(text), Q(pattern), flags);
}

std::string Describe(const MatchCase& c)
{
    return "/" + U8(c.pattern) + "/ on \"" + U8(c.text) + "\" flags " + std::to_string(c.flags);
}

// Runs each row as a fresh search, then reads the match, the text after it and the groups back
// from the module.
TEST(modRegExMatchTest, FirstMatchAndItsGroups)
{
    // Alternatives are tried from left to right and the first that lets the whole pattern succeed
    // wins, not the longest: (a|ab) on ab gives a. A CR LF pair is special: "." refuses it without
    // S, and with S takes its two characters one at a time, so x..y matches where x.y does not. In
    // a pattern \n takes the whole pair. A count of zero, as in a{0}, finds nothing, not even an
    // empty match. An empty match may start one past the end, as "$" does at 4 in xyz.
    const MatchCase cases[] = {
        {u"|a", u"a", 0, true, 1, u""},
        {u"a|", u"ab", 0, true, 1, u"a"},
        {u"b|a", u"ab", 0, true, 1, u"a"},
        {u"(a|ab)", u"ab", 0, true, 1, u"a", {u"a"}},
        {u"(a|ab)(c|bcd)", u"abcd", 0, true, 1, u"abcd", {u"a", u"bcd"}},
        {u"a+?", u"aaa", 0, true, 1, u"a"},
        {u"a+", u"baaa", 0, true, 2, u"aaa"},
        {u"a*?b", u"aab", 0, true, 1, u"aab"},
        {u"a??a", u"aa", 0, true, 1, u"a"},
        {u"a{2,3}", u"aaaa", 0, true, 1, u"aaa"},
        {u"a{2,3}?", u"aaaa", 0, true, 1, u"aa"},
        {u"a{2,}?", u"aaaa", 0, true, 1, u"aa"},
        {u"a{2,}", u"aaaa", 0, true, 1, u"aaaa"},
        {u"a{,3}", u"aaaa", 0, true, 1, u"aaa"},
        {u"a{2}", u"aaaa", 0, true, 1, u"aa"},
        {u"a{0}", u"a", 0, false},
        {u"a{0,0}", u"a", 0, false},
        {u"a{}", u"a", 0, false},
        {u"(a)*", u"aaa", 0, true, 1, u"aaa", {u"a"}},
        {u"(a)(x)?b", u"ab", 0, true, 1, u"ab", {u"a", std::nullopt}},
        {u"y", u"xyz", 0, true, 2, u"y"},
        {u"$", u"xyz", 0, true, 4, u""},
        {u"x.y", u"x\r\ny", 0, false},
        {u"x.y", u"x\r\ny", S, false},
        {u"x.y", u"x\ry", 0, true, 1, u"x\ry"},
        {u"x.y", u"x\ny", 0, true, 1, u"x\ny"},
        {u"x..y", u"x\r\ny", S, true, 1, u"x\r\ny"},
        {u"x\\ny", u"x\r\ny", 0, true, 1, u"x\r\ny"},
        {u"^cd", u"ab\r\ncd", 0, false},
        {u"^cd", u"ab\r\ncd", M, true, 5, u"cd"},
        {u"ab$", u"ab\r\ncd", 0, false},
        {u"ab$", u"ab\r\ncd", M, true, 1, u"ab"},
        {u"ab$", u"ab\r\n", 0, true, 1, u"ab"},
        {u"ab\\Z", u"ab\r\n", 0, true, 1, u"ab"},
        {u"\\Acd", u"ab\r\ncd", M, false},
        {u"\\bbar", u"foo bar", 0, true, 5, u"bar"},
        {u"\\Bbar", u"foobar", 0, true, 4, u"bar"},
        {u"\\b", u"", 0, false},
        {u"o\\b", u"foo", 0, true, 3, u"o"},
        {u"[a-bz-a]", u"a", 0, true, 1, u"a"},
        {u"a|\\5", u"a", 0, true, 1, u"a"},
        {u"(a)\\1", u"aA", I, true, 1, u"aA", {u"a"}},
        {u"(a)\\1", u"aA", 0, false},
        {u"(a)|\\1", u"b", 0, false},
        {u"[A-Z]+", u"abc", I, true, 1, u"abc"},
        {u"ABC", u"abc", I, true, 1, u"abc"},
        {u"[\\N]", u"\r\n", 0, true, 1, u"\r\n"},
        {u"\\N", u"N", 0, true, 1, u"N"},
        {u"x[^\\n]", u"x\r\n", 0, false},
        {u"x[^\\n]", u"x\ry", 0, true, 1, u"x\r"},
        {u"\\s+", u"a \r\n\tb", 0, true, 2, u" \r\n\t"},
        {u"(?!x)", u"x", 0, true, 2, u""},
        {u"(?=(a))a", u"a", 0, true, 1, u"a", {u"a"}},
        {u"a(?=b)", u"acab", 0, true, 3, u"a"},
        {u"*a", u"*a", 0, true, 1, u"*a"},
        {u"{2}", u"{2}", 0, true, 1, u"{2}"},
        {u"x{", u"x{", 0, true, 1, u"x{"},
        {u"\\t[\\t]", u"\t\t", 0, true, 1, u"\t\t"},
        {u"\\f", u"\n", 0, true, 1, u"\n"},
        {u"\\Qa.b\\E", u"a.b", 0, true, 1, u"a.b"},
        {u"\\Qa.b\\E", u"axb", 0, false},
        {u"[\\b]", u"\b", 0, true, 1, u"\b"},
        {u"[a\\D]", u"^", 0, true, 1, u"^"},
        {u"[a\\D]", u"5", 0, true, 1, u"5"},
        {u"[a\\D]", u"x", 0, false},
        {u")", u")", 0, true, 1, u")"},
        {u"a\\", u"a", 0, true, 1, u"a"},
        {u"a\\", u"ab", 0, false},
        {u"(a|)\\", u"a", 0, true, 1, u"a", {u"a"}},
        {u"\\x41", u"A", 0, true, 1, u"A"},
        {u"[-a]+", u"-a-", 0, true, 1, u"-a-"},
        {u"[a-]+", u"-a", 0, true, 1, u"-a"},
        {u"((a)b)+", u"abab", 0, true, 1, u"abab", {u"ab", u"a"}},
        {u"(a|b)*c", u"abac", 0, true, 1, u"abac", {u"a"}},
        {u"\u00e9", u"\u00c9", I, true, 1, u"\u00c9"},
        {u"[\\x00-\\xff]*", u"a\u00ff\u0100", 0, true, 1, u"a\u00ff"},
        // Chr(0) is a character like any other, in the match and in a group.
        {u"a(.)b", std::u16string(u"xa\0bz", 5), 0, true, 2, std::u16string(u"a\0b", 3),
            {std::u16string(1, u'\0')}},
        // The unclosable group of the rewrite fails before the end: no error.
        {u"x[](]{0,1}", u"x(", 0, false},
    };
    for (const auto& c : cases) {
        // Adds the pattern, text and flags to each failure message inside this pass of the loop.
        SCOPED_TRACE(Describe(c));
        // A wrong outcome ends the test, because reading results after a failed search would raise
        // an error of its own.
        ASSERT_EQ(RegExpr(Q(c.text), Q(c.pattern), c.flags), c.found);
        if (!c.found)
            continue;
        std::int32_t start = 0, length = 0;
        RegExprIndex(reMatch, start, length);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(rt::CStr(RegExprResult(reMatch)), Q(c.match));
        // The rest of the text starts at the 0-based offset start - 1 + length. For y in xyz that
        // is 2 - 1 + 1 = 2, which leaves z.
        EXPECT_EQ(rt::CStr(RegExprResult(reAfterMatch)),
            Q(c.text.substr(static_cast<std::size_t>(c.start) - 1 + c.match.size())));
        for (std::size_t g = 0; g < c.groups.size(); ++g) {
            // Group numbers start at 1 while the list index starts at 0.
            kcom::Variant v = RegExprResult(static_cast<std::int32_t>(g + 1));
            // A group that took no part is told by its type, VT_EMPTY, and not by its text.
            if (c.groups[g])
                EXPECT_EQ(rt::CStr(v), Q(*c.groups[g])) << "group " << g + 1;
            else
                EXPECT_EQ(v.vt, VT_EMPTY) << "group " << g + 1;
        }
    }
}

// Each search replaces the stored results, so the checks after a search describe that search
// alone.
TEST(modRegExMatchTest, ResultsAndIndexesDescribeTheLastSearch)
{
    ASSERT_TRUE(Rx(u"xyz", u"y"));
    EXPECT_EQ(rt::CStr(RegExprResult(reBeforeMatch)), u"x");
    EXPECT_EQ(rt::CStr(RegExprResult(reAfterMatch)), u"z");
    EXPECT_EQ(RegExprResult(reGroupCount).vt, VT_EMPTY);  // no groups: empty, not 0

    ASSERT_TRUE(Rx(u"ab", u"(a)(x)?b"));
    // The count is a 16-bit Variant, so its value is read from iVal once the type has been
    // checked.
    kcom::Variant count = RegExprResult(reGroupCount);
    EXPECT_EQ(count.vt, VT_I2);
    EXPECT_EQ(count.iVal, 2);
    // Starting at -1 proves that the call writes 0 for the group (x)? that took no part, and does
    // not merely leave the variables as they were.
    std::int32_t start = -1, length = -1;
    RegExprIndex(2, start, length);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 0);

    // A repeated group keeps its last pass. In aaa the third a is stored, at 3 with length 1; in
    // abab below, the second ab is stored, at 3 with length 2.
    ASSERT_TRUE(Rx(u"aaa", u"(a)*"));
    RegExprIndex(1, start, length);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(length, 1);
    ASSERT_TRUE(Rx(u"abab", u"(ab)+"));
    RegExprIndex(1, start, length);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(length, 2);

    // Two groups are stored here. Types -4 and 32 are outside the accepted range, while 5 and 31
    // are valid group numbers for which this pattern has no group, hence the two different
    // messages.
    ASSERT_TRUE(Rx(u"abc", u"(a)(b)"));
    struct Bad {
        std::int32_t type;
        long number;
        std::string description;
    } bad[] = {
        {-4, 20053, "Error in RegExpr.RegExprIndex: Invalid value, parameter ResultType = -4"},
        {32, 20053, "Error in RegExpr.RegExprIndex: Invalid value, parameter ResultType = 32"},
        {5, 20053, "Error in RegExpr.RegExprIndex: No match stored for regular sub-expression #5"},
        {31, 20053,
            "Error in RegExpr.RegExprIndex: No match stored for regular sub-expression #31"}};
    for (const auto& b : bad) {
        // The call is to RegExprResult, yet the message names RegExprIndex, so the check of the
        // type is made there.
        auto error = ErrorOf([&] { RegExprResult(b.type); });
        ASSERT_TRUE(error) << b.type;
        EXPECT_EQ(error->number, b.number);
        EXPECT_EQ(error->description, b.description);
    }
}

// Conflicting flags are refused before the stored results are dropped, so the match y from the
// search before can still be read.
TEST(modRegExMatchTest, FlagsConflictKeepsThePreviousResults)
{
    ASSERT_TRUE(Rx(u"xyz", u"y"));
    auto error = ErrorOf([] { Rx(u"a", u"a", S | M); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number, 20053);
    EXPECT_EQ(error->description,
        "Error in RegExpr.RegExpr: Cannot specify both reSingleLine and reMultiline at the same "
        "time.");
    EXPECT_EQ(rt::CStr(RegExprResult(reMatch)), u"y");
}

// A search that finds nothing, or that raises an error while matching, leaves no match to read.
// This differs from the flags conflict above, which keeps the old one.
TEST(modRegExMatchTest, NoStoredMatchAfterAFailedOrFruitlessCall)
{
    const std::string text = "No match on last call to RegExpr, or RegExpr not called at all";
    ASSERT_FALSE(Rx(u"abc", u"x"));
    auto error = ErrorOf([] { RegExprResult(reMatch); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number, 20051);
    // The missing match is reported under the name of the function that was called, unlike a bad
    // result type, which is reported under RegExprIndex from either.
    EXPECT_EQ(error->description, "Error in RegExpr.RegExprResult: " + text);
    std::int32_t start, length;
    error = ErrorOf([&] { RegExprIndex(reMatch, start, length); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description, "Error in RegExpr.RegExprIndex: " + text);

    // Stores a good match first, so that the checks show it is gone once the next call has raised
    // its error on [z-a].
    ASSERT_TRUE(Rx(u"abc", u"b"));
    ASSERT_TRUE(ErrorOf([] { Rx(u"q", u"[z-a]"); }));
    error = ErrorOf([] { RegExprResult(reMatch); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number, 20051);
}

struct MatchErrorCase {
    std::u16string pattern;
    std::u16string text;
    long number;
    std::string description;
};

// Such patterns compile; the error comes when matching arrives at the faulty part. [a-bz-a] raises
// on q, which fails a-b and goes on to z-a, while on a the first range already matches, as the
// table of matches shows.
TEST(modRegExMatchTest, MatcherErrorsAreRaisedWhenReached)
{
    const std::string nesting = "Error in RegExpr.DoRegExpr: Maximum number of iterations "
                                "exceeded. Possibly an infinite loop.";
    // The texts quote the part as the matcher holds it at that point: [^z-a] is reported without
    // its ^, and {3,2}? without its question mark. The count 40000 is above 32767, the largest
    // 16-bit value, so it ends as an overflow, number 6. In ^* the repeated part matches without
    // using up text, so the steps go on until the nesting limit.
    const MatchErrorCase cases[] = {
        {u"[a-bz-a]", u"q", 20050,
            "Error in RegExpr.MatchSquareBrackets: Invalid range in regular expression [a-bz-a]"},
        {u"[^z-a]", u"q", 20050,
            "Error in RegExpr.MatchSquareBrackets: Invalid range in regular expression [z-a]"},
        {u"[\\n-z]", u"q", 20050,
            "Error in RegExpr.MatchSquareBrackets: Range start or end longer than 1 character: "
            "[\\n-z]"},
        {u"a|\\5", u"b", 20052,
            "Error in RegExpr.MatchAtom: Not so many sub-expressions in this regular expression: "
            "\\5"},
        {u"a**", u"a", 20052,
            "Error in RegExpr.GetNextRegExpr: Nested +?*{} in regular expression."},
        {u"a{2}*", u"a", 20052,
            "Error in RegExpr.GetNextRegExpr: Nested +?*{} in regular expression."},
        {u"a{3,2}", u"a", 20050,
            "Error in RegExpr.DoRegExpr: Upper limit is less than lower limit in regular "
            "expression {3,2}"},
        {u"a{3,2}?", u"a", 20050,
            "Error in RegExpr.DoRegExpr: Upper limit is less than lower limit in regular "
            "expression {3,2}"},
        {u"a{-1,2}", u"a", 20050,
            "Error in RegExpr.DoRegExpr: Upper or lower limit is less than zero in regular "
            "expression {-1,2}"},
        {u"a{-1}", u"a", 20050,
            "Error in RegExpr.DoRegExpr: Count is less than zero in regular expression {-1}"},
        {u"a{-1,}?", u"a", 20050,
            "Error in RegExpr.DoRegExpr: Count is less than zero in regular expression {-1,}"},
        {u"^*", u"a", 20052, nesting},
        {u"a{40000}", u"a", 6, "Overflow"},
        // Wrapped by the optional-part rewrite, a class holding a lone "("
        // leaves a group that never closes: its empty atom matches only at the
        // end and leaves the pattern as it was, so the steps nest to the limit.
        {u"[](]{0,1}", u"(", 20052, nesting},
    };
    for (const auto& c : cases) {
        auto error = ErrorOf([&] { RegExpr(Q(c.text), Q(c.pattern)); });
        ASSERT_TRUE(error) << U8(c.pattern);
        EXPECT_EQ(error->number, c.number) << U8(c.pattern);
        EXPECT_EQ(error->description, c.description);
    }
    // A construct on a branch never tried raises nothing.
    EXPECT_TRUE(Rx(u"a", u"a|[z-a]"));
    EXPECT_TRUE(Rx(u"a", u"a|b**"));
}

// The nesting limit: each character under "*" costs two steps.
struct BoundaryCase {
    std::u16string pattern;
    char16_t fill;
    // Greatest number of fill characters that the pattern still matches whole; one more must raise
    // the nesting error.
    int longestWhole;
};

// Pins the limit from both sides. At two steps a character, 499 characters cost 998 steps and
// pass, while 500 would cost 1000 and raise. The enclosing group in the third pattern uses up some
// of the steps, which leaves room for 498 characters.
TEST(modRegExMatchTest, NestingLimitBoundaries)
{
    const BoundaryCase cases[] = {
        {u"[\\x00-\\xff]*", u'x', 499},
        {u"\\d*", u'7', 499},
        {u"([A-Za-z0-9_]+|^$)", u'a', 498},
    };
    for (const auto& c : cases) {
        QString fits(c.longestWhole, QChar(c.fill));
        EXPECT_TRUE(RegExpr(fits, Q(c.pattern))) << U8(c.pattern);
        EXPECT_EQ(rt::CStr(RegExprResult(reMatch)), fits);
        // One character too many must raise an error; a shorter match returned without one would
        // hide that the text was not covered.
        auto error = ErrorOf([&] { RegExpr(fits + QChar(c.fill), Q(c.pattern)); });
        ASSERT_TRUE(error) << U8(c.pattern);
        EXPECT_EQ(error->number, 20052);
    }
}

// Text and pattern are each refused from 32767 characters on; 32766 still works. The pattern a
// would match the long text at its first character, so the overflow comes from the length and not
// from the matching.
TEST(modRegExMatchTest, SixteenBitLimitIsAnOverflow)
{
    EXPECT_TRUE(RegExpr(QString(32766, u'a'), QStringLiteral("^a")));
    // The unary plus turns each lambda into a plain function pointer. Two lambdas have different
    // types and could not share one list without it.
    for (auto call : {+[] { RegExpr(QString(32767, u'a'), QStringLiteral("a")); },
             +[] { RegExpr(QStringLiteral("a"), QString(32767, u'a')); }}) {
        auto error = ErrorOf(call);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->number, 6);
    }
}

// Deep patterns and the nesting limit on a thread with a small stack: the
// engine must raise its error, never overflow the stack.
TEST(modRegExMatchTest, SmallStackThreadSurvivesTheDeepestCases)
{
    // Collects what the worker thread saw, so that the test's own thread can check it. The
    // starting values would fail the checks below, so a step that did not happen shows up.
    struct Outcome {
        bool wholeFits = false;
        long deepError = 0;
        long nestedError = 0;
        bool deepGroups = false;
    } outcome;
    // Without a capture the lambda converts to the function pointer that pthread_create needs, so
    // outcome has to come in through arg.
    auto body = [](void* arg) -> void* {
        auto* o = static_cast<Outcome*>(arg);
        // The longest text this pattern matches under the nesting limit, so nearly the deepest run
        // that still succeeds.
        o->wholeFits = RegExpr(QString(499, u'x'), QStringLiteral("[\\x00-\\xff]*"));
        if (auto e = ErrorOf([] { RegExpr(QString(4000, u'x'), QStringLiteral("(x|y)*")); }))
            o->deepError = e->number;
        // Non-capturing groups take no number, so the limit of 31 does not get in the way. The
        // pattern is 6000 * 3 + 1 + 6000 = 24001 characters long, below the 16-bit limit, so the
        // nesting limit is what it meets.
        QString nested = QStringLiteral("(?:").repeated(6000) + QStringLiteral("a") +
            QStringLiteral(")").repeated(6000);
        if (auto e = ErrorOf([&] { RegExpr(QStringLiteral("a"), nested); }))
            o->nestedError = e->number;
        // At 300 levels the nesting is deep but within the limit, so the search must succeed on
        // the small stack.
        QString groups = QStringLiteral("(?:").repeated(300) + QStringLiteral("a") +
            QStringLiteral(")").repeated(300);
        o->deepGroups = RegExpr(QStringLiteral("a"), groups);
        return nullptr;
    };
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // Sets 256 KiB explicitly, so the test does not depend on the platform's default stack size
    // for threads.
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, body, &outcome), 0);
    // Waiting here is required: the thread writes to outcome, a local of this test, and its values
    // are complete once the thread has ended.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_TRUE(outcome.wholeFits);
    EXPECT_EQ(outcome.deepError, 20052);
    EXPECT_EQ(outcome.nestedError, 20052);  // each group level is a step: over the limit
    EXPECT_TRUE(outcome.deepGroups);
}

}  // namespace
