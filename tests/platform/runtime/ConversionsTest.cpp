/*
 * Checks the conversions between numbers and texts: rounding to integer types, strict and lenient
 * reading, and writing. Values outside a type raise the overflow error, whose number ErrorNumberOf
 * hands back for comparison. ParseNumber accepts a text as a whole or not at all, while Val takes
 * as much as it can from the front.
 */
#include "platform/runtime/Conversions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "platform/runtime/RuntimeError.h"
#include "tests/platform/runtime/RaisedError.h"

namespace {

TEST(ConversionsTest, IntegerConversionRoundsHalvesToEven)
{
    struct Case {
        double in;
        int out;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
        {2.4999, 2}, {2.5001, 3}, {32767.4, 32767}, {-32768.5, -32768}};
    for (const auto& c : cases)
        EXPECT_EQ(rt::CInt(c.in), c.out) << c.in;
    EXPECT_EQ(rt::CLng(2147483647.4), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the minus sign would be
    // applied to a wider type.
    EXPECT_EQ(rt::CLng(-2147483648.5), -2147483647 - 1);
    EXPECT_EQ(rt::CLng(4.5), 4);
}

// The range is checked after rounding: 32767.5 ties to the even 32768 and overflows, though
// 32767.4 still passes.
TEST(ConversionsTest, OutOfRangeIsOverflow)
{
    for (double v : {32767.5, -32768.6, 40000.0, std::nan("")})
        EXPECT_EQ(ErrorNumberOf([&] { rt::CInt(v); }), rt::kErrOverflow) << v;
    for (double v : {2147483647.5, -2147483649.0, 1e300})
        EXPECT_EQ(ErrorNumberOf([&] { rt::CLng(v); }), rt::kErrOverflow) << v;
    EXPECT_EQ(ErrorNumberOf([] { rt::CByte(-1); }), rt::kErrOverflow);
    EXPECT_EQ(ErrorNumberOf([] { rt::CByte(256); }), rt::kErrOverflow);
}

TEST(ConversionsTest, IntFloorsAndFixTruncates)
{
    EXPECT_EQ(rt::Int(-1.5), -2);
    EXPECT_EQ(rt::Fix(-1.5), -1);
    EXPECT_EQ(rt::Int(1.9), 1);
}

// Four hexadecimal digits are read as a signed 16-bit value, so &HFFFF is -1, while &H10000 needs
// more bits and is 65536. D marks an exponent just as E does, and digits outside ASCII are
// refused.
TEST(ConversionsTest, ParseNumberReadsWholeTextOnly)
{
    struct Case {
        const char16_t* text;
        std::optional<double> value;
    } cases[] = {{u"12", 12}, {u"  -3.5 ", -3.5}, {u"+7", 7}, {u"1e3", 1000}, {u"1.5D2", 150},
        {u".5", 0.5}, {u"5.", 5}, {u"&HFF", 255}, {u"&HFFFF", -1}, {u"&H10000", 65536},
        {u"&O17", 15}, {u"", {}}, {u"   ", {}}, {u"1,5", {}}, {u"12a", {}}, {u"-", {}}, {u".", {}},
        {u"1e", {}}, {u"&H", {}}, {u"&HG", {}}, {u"1 2", {}}, {u"١٢", {}}};
    for (const auto& c : cases) {
        EXPECT_EQ(rt::ParseNumber(QString::fromUtf16(c.text)), c.value)
            << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(rt::IsNumeric(QString::fromUtf16(c.text)), c.value.has_value());
    }
}

// Blanks, tabs and line feeds are skipped even between digits, so "1615 198th" reads as 1615198.
// An exponent or prefix without digits is ignored: "1e" gives 1 and "&HZ" gives 0.
TEST(ConversionsTest, ValReadsTheLeadingNumber)
{
    struct Case {
        const char16_t* text;
        double value;
    } cases[] = {{u"  1615 198th Street", 1615198}, {u"12abc", 12}, {u"abc", 0}, {u"", 0},
        {u"-3.5e2x", -350}, {u"1e", 1}, {u"&H1F", 31}, {u"&HZ", 0}, {u"2.5.3", 2.5},
        {u"\t4\n2", 42}, {u"1,5", 1}, {u"1\r2", 1},
        {u"\r12", 0}};  // a carriage return is no blank: it ends the number
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(rt::Val(QString::fromUtf16(c.text)), c.value);
}

TEST(ConversionsTest, NumberTextsIgnoreTheLocale)
{
    // A comma locale must not leak into texts the program writes and reads.
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the text the returned pointer refers to.
    std::string saved = old ? old : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    struct Case {
        double value;
        const char* text;
    } cases[] = {{1.5, "1.5"}, {-0.25, "-0.25"}, {100, "100"}, {0, "0"}, {-0.0, "0"}, {0.1, "0.1"},
        {1e20, "1E+20"}, {1.5e-5, "1.5E-05"}, {123456789012345.0, "123456789012345"},
        {1.0 / 3, "0.333333333333333"}};
    // Up to 15 significant digits are written, and exponents get a sign and at least two digits.
    // The checks here are EXPECTs, since a failing ASSERT would return before the locale is
    // restored.
    for (const auto& c : cases)
        EXPECT_EQ(rt::NumberText(c.value).toStdString(), c.text);
    EXPECT_EQ(rt::ParseNumber(u"1.5"), 1.5);
    std::setlocale(LC_ALL, saved.c_str());
    // As a double, 1.1f is about 1.10000002384186, so a Single has to be written with fewer digits
    // than a Double.
    EXPECT_EQ(rt::SingleText(1.1f).toStdString(), "1.1");
}

TEST(ConversionsTest, StrPutsABlankForTheSignAndZeroPaddingKeepsIt)
{
    EXPECT_EQ(rt::Str(5).toStdString(), " 5");
    EXPECT_EQ(rt::Str(-5).toStdString(), "-5");
    EXPECT_EQ(rt::Str(0.5).toStdString(), " 0.5");
    EXPECT_EQ(rt::ZeroPadded(5, 2).toStdString(), "05");
    EXPECT_EQ(rt::ZeroPadded(123, 2).toStdString(), "123");
    // The width counts digits without the sign, which goes in front of the zeros; a longer number
    // is not cut.
    EXPECT_EQ(rt::ZeroPadded(-5, 3).toStdString(), "-005");
}

}  // namespace
