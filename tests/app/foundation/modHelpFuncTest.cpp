// Whole-text validation with the program's patterns, and MAC text forms.
#include "app/foundation/modHelpFunc.h"

#include <gtest/gtest.h>

#include "tests/app/foundation/RegExTestSupport.h"

namespace {

using namespace modHelpFunc;

// One row of the table: whether the pattern's match covers the text from end to end.
struct WholeCase {
    QString pattern;
    QString text;
    bool whole;
};

TEST(modHelpFuncTest, ProgramPatternsAcceptOnlyWholeValidTexts)
{
    const QString any = kPatternAnyLatin1;
    // The long rows stay just below the engine's limit of 500 characters, which the next test
    // crosses. The WEP key rows accept 5 or 13 characters as text and 10 or 26 digits as hex, so
    // "abcdef" and an 11 digit key fail. In the last row the engine's first match on "ab" is "a";
    // it is shorter than the text, so the answer is false even though the other alternative would
    // fit.
    const WholeCase cases[] = {
        {any, "", true}, {any, QString::fromUtf16(u"caf\u00e9 \u00ff!"), true},
        {any, QString::fromUtf16(u"\u0100"), false}, {any, QString(499, u'x'), true},
        {kPatternDigits, "", true}, {kPatternDigits, "0123", true}, {kPatternDigits, "12a", false},
        {kPatternDigits, QString(499, u'9'), true}, {kPatternUserName12, "", true},
        {kPatternUserName12, "abcdefghijkl", true}, {kPatternUserName12, "abcdefghijklm", false},
        {kPatternUserName12, "ab-c", false}, {kPatternUserName8, "Admin_01", true},
        {kPatternUserName8, "Admin_012", false}, {kPatternWordOrEmpty, "", true},
        {kPatternWordOrEmpty, "cam_01", true}, {kPatternWordOrEmpty, "ab c", false},
        {kPatternWordOrEmpty, QString(498, u'a'), true}, {kPatternIPAddress, "", true},
        {kPatternIPAddress, "192.168.0.1", true}, {kPatternIPAddress, "2.10.100.255", true},
        {kPatternIPAddress, "299.1.1.1", true},  // the range is the caller's to check
        {kPatternIPAddress, "1.2.3", false}, {kPatternIPAddress, "1.2.3.4.5", false},
        {kPatternIPAddress, "1234.1.1.1", false}, {kPatternIPAddress, "a.b.c.d", false},
        {kPatternIPAddress, " 1.2.3.4", false}, {kPatternWepKeyText, "", true},
        {kPatternWepKeyText, "abcde", true}, {kPatternWepKeyText, "abcdefghij123", true},
        {kPatternWepKeyText, "abcd", false}, {kPatternWepKeyText, "abcdef", false},
        {kPatternWepKeyText, "ab_C9", true},
        {kPatternWepKeyText, QStringLiteral(u"abcd\u0080"), false},
        {kPatternWepKeyText, QStringLiteral(u"abcdefghij12\uF8F8"), false},
        {kPatternWepKeyText, QStringLiteral(u"\u00e9bcde"), false}, {kPatternWepKeyHex, "", true},
        {kPatternWepKeyHex, "0123456789", true},
        {kPatternWepKeyHex, "0123456789abcdefABCDEF0123", true},
        {kPatternWepKeyHex, "012345678G", false}, {kPatternWepKeyHex, "01234567891", false},
        {"(a|ab)", "ab", false},  // the first match found is "a"
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegExprMatchWhole(c.text, c.pattern), c.whole)
            << c.pattern.toStdString() << " on " << c.text.toStdString();
}

TEST(modHelpFuncTest, EngineErrorsPassThrough)
{
    // 499 characters are accepted in the table above, and one more raises an error instead of
    // answering false. A caller has to expect both outcomes.
    auto tooLong = ErrorOf([] { RegExprMatchWhole(QString(500, u'x'), kPatternAnyLatin1); });
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(tooLong->number, 20052);
    // The unclosed group raises the same number as the overlong text, so the number alone does not
    // tell the two apart.
    auto badPattern = ErrorOf([] { RegExprMatchWhole("a", "(a"); });
    ASSERT_TRUE(badPattern);
    EXPECT_EQ(badPattern->number, 20052);
}

TEST(modHelpFuncTest, MacTextForms)
{
    // Each part is read as decimal even with leading zeros: 064 is 64 and becomes 40. The hex form
    // has two upper-case digits for every byte, so 1 becomes 01 and 171 becomes AB.
    struct Case {
        const char* dec;
        const char* hex;
    } toHex[] = {
        {"0.64.26.1.171.255", "00 40 1A 01 AB FF"},
        {"0.0.0.0.0.0", "00 00 00 00 00 00"},
        {"000.064.26.1.171.255", "00 40 1A 01 AB FF"},
    };
    for (const auto& c : toHex)
        EXPECT_EQ(MACDecToHex(c.dec).toStdString(), c.hex) << c.dec;
    // Reading hex is more lenient than writing it: either case is accepted, and so are single
    // digits.
    Case toDec[] = {
        {"0.64.26.1.171.255", "00 40 1a 01 AB FF"},
        {"10.11.12.13.14.15", "0A 0B 0C 0D 0E 0F"},
        {"1.2.3.4.5.6", "1 2 3 4 5 6"},
    };
    for (const auto& c : toDec)
        EXPECT_EQ(MACHexToDec(c.hex).toStdString(), c.dec) << c.hex;
}

// Only six bytes make a MAC text: anything else would show as, or be sent
// to, another device's MAC address.
TEST(modHelpFuncTest, MalformedMacTextsRaiseCleanErrors)
{
    // Error 9 means the number of parts is not six, 13 a part that is not made of plain digits,
    // and 6 a value above 255. The count is checked first: "1.2.3.4.5.6." splits into seven parts
    // and gives 9, while "00  01 02 03 04" splits into exactly six, one of them empty, and gives
    // 13. Signs, blanks, exponents, prefixes such as "&H" or "0x" and digits of other scripts are
    // all refused with 13. Hex 100 is 256, so it gives 6.
    struct Case {
        const char* text;
        bool fromDec;
        long number;
    } cases[] = {
        {"", true, 9},
        {"1.2.3.4.5", true, 9},
        {"0.64.26.1.171.255.9", true, 9},  // would show as 00 40 1A 01 AB FF
        {"1.2.3.4.5.6.", true, 9},
        {"1.2.x.4.5.6", true, 13},
        {"1..3.4.5.6", true, 13},
        {" 1.2.3.4.5.6", true, 13},
        {"-1.2.3.4.5.6", true, 13},
        {"1e2.2.3.4.5.6", true, 13},
        {"&H10.2.3.4.5.6", true, 13},
        {"1.2.3.4.5.6.5", true, 9},
        {"1.2.3.4.5.\u0661", true, 13},
        {"256.0.0.0.0.10", true, 6},
        {"1.2.3.4.5.99999999999", true, 6},
        {"", false, 9},
        {"00 01", false, 9},
        {"1 2 3 4 5 6 7", false, 9},
        {"00  01 02 03 04", false, 13},  // two blanks: an empty part
        {"zz 1g 00 00 00 00", false, 13},
        {"0x 01 02 03 04 05", false, 13},
        {"-1 01 02 03 04 05", false, 13},
        {"100 00 00 00 00 00", false, 6},
        {"00 01 02 03 04 05 ", false, 9},
    };
    for (const auto& c : cases) {
        // The converted text is dropped, since only the error raised matters here; fromDec picks
        // the direction.
        auto error = ErrorOf([&] { c.fromDec ? MACDecToHex(c.text) : MACHexToDec(c.text); });
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->number, c.number) << c.text;
    }
}

}  // namespace
