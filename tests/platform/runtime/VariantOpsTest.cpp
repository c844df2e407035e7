/*
 * Fixes the rules by which loosely typed values are compared, converted and turned into text.
 * Tables pair a value with its expected result, and failing conversions are checked by the error
 * number that ErrorNumberOf catches, 0 meaning nothing was raised. Empty and Null are kept apart
 * throughout: Empty acts as zero or an empty text, while Null equals nothing and makes the
 * conversions tried on it raise.
 */
#include "platform/runtime/VariantOps.h"

#include <gtest/gtest.h>

#include "platform/com/com.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/platform/runtime/RaisedError.h"

namespace {

using kcom::Variant;

// A default Variant is Empty, so Null has to be made by setting the type tag; VT_NULL has no
// payload to fill in.
Variant Null()
{
    Variant v;
    v.vt = VT_NULL;
    return v;
}

TEST(VariantOpsTest, LooseComparison)
{
    // Empty matches the zero value of the other side's type, so it equals 0, False and "" but not
    // the text "0". True equals -1 because a true boolean has all bits set.
    struct Case {
        Variant a;
        Variant b;
        bool equal;
    } cases[] = {{Variant(), Variant(std::int16_t {0}), true}, {Variant(), Variant(""), true},
        {Variant(), Variant(), true}, {Variant(), Variant(false), true},
        {Variant(), Variant(0.0), true}, {Variant(), Variant("0"), false},
        {Variant(), Variant(std::int32_t {1}), false},
        {Variant(std::int16_t {5}), Variant(5.0), true},
        {Variant(true), Variant(std::int32_t {-1}), true},
        {Variant("5"), Variant(std::int16_t {5}), false},  // a number never equals a text
        {Variant("abc"), Variant("abc"), true}, {Variant("abc"), Variant("ABC"), false},
        {Null(), Null(), false}, {Null(), Variant(), false}};
    for (const auto& c : cases)
        EXPECT_EQ(rt::LooseEquals(c.a, c.b), c.equal) << c.a.vt << " " << c.b.vt;
    // A number sorts before a text whatever their values: 99 comes before "1". Texts go by
    // character code, so "B" (66) comes before "a" (97), the reverse of alphabetical order.
    EXPECT_LT(rt::LooseCompare(Variant(std::int32_t {99}), Variant("1")), 0);
    EXPECT_LT(rt::LooseCompare(Variant("B"), Variant("a")), 0);
    // Equality with Null is simply false, but an ordering has no such answer and raises.
    EXPECT_EQ(ErrorNumberOf([] { rt::LooseCompare(Null(), Variant()); }), rt::kErrInvalidNull);
}

TEST(VariantOpsTest, EmptyValueIsWhatCountsAsNotSet)
{
    // A single blank counts as set, and so does Null; only zero values, the empty text and Empty
    // do not.
    struct Case {
        Variant v;
        bool empty;
    } cases[] = {{Variant(), true}, {Variant(std::int16_t {0}), true}, {Variant(0.0f), true},
        {Variant(false), true}, {Variant(""), true}, {Variant(kcom::AsDate, 0.0), true},
        {Variant(" "), false}, {Variant(std::uint8_t {1}), false}, {Variant(true), false},
        {Null(), false}};
    for (const auto& c : cases)
        EXPECT_EQ(rt::IsEmptyValue(c.v), c.empty) << c.v.vt;
}

TEST(VariantOpsTest, ConversionsAndTheirErrors)
{
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; blanks around the number
    // are ignored.
    EXPECT_EQ(rt::CInt(Variant("2.5")), 2);
    EXPECT_EQ(rt::CInt(Variant(" 3.5 ")), 4);
    EXPECT_EQ(rt::CInt(Variant()), 0);
    EXPECT_EQ(rt::CInt(Variant(true)), -1);
    // A hexadecimal text takes the width of the target: the same digits are
    // -1 as a 16-bit integer and 65535 as a 32-bit one.
    struct Hex {
        const char* text;
        std::int16_t asInt;
        std::int32_t asLong;
    } hex[] = {{"&HFFFF", -1, 65535}, {"&H8000", -32768, 32768}, {"&H7FFF", 32767, 32767},
        {"&O177777", -1, 65535}};
    for (const auto& h : hex) {
        EXPECT_EQ(rt::CInt(Variant(h.text)), h.asInt) << h.text;
        EXPECT_EQ(rt::CLng(Variant(h.text)), h.asLong) << h.text;
    }
    // Eight hexadecimal digits fill all 32 bits and give -1 here, while the same text overflows
    // CInt.
    EXPECT_EQ(rt::CLng(Variant("&HFFFFFFFF")), -1);
    EXPECT_EQ(rt::CLng(Variant(std::int16_t {-7})), -7);
    EXPECT_DOUBLE_EQ(rt::CDbl(Variant("1e3")), 1000);
    EXPECT_TRUE(rt::CBool(Variant("True")));
    EXPECT_FALSE(rt::CBool(Variant(" false ")));
    EXPECT_TRUE(rt::CBool(Variant("-2")));
    EXPECT_FALSE(rt::CBool(Variant(std::int32_t {0})));
    // 32767.5 rounds to 32768, one past the 16-bit range. An empty text is a mismatch although an
    // Empty value converts to 0, and "True" is refused here although CBool reads it.
    struct Bad {
        Variant v;
        long error;
    } bad[] = {{Variant("abc"), rt::kErrTypeMismatch}, {Variant(""), rt::kErrTypeMismatch},
        {Variant("1,5"), rt::kErrTypeMismatch}, {Variant("True"), rt::kErrTypeMismatch},
        {Variant("2024/03/05"), rt::kErrTypeMismatch}, {Variant("40000"), rt::kErrOverflow},
        {Variant(32767.5), rt::kErrOverflow}, {Variant("&H10000"), rt::kErrOverflow},
        {Variant("&HFFFFFFFF"), rt::kErrOverflow}, {Null(), rt::kErrInvalidNull}};
    for (const auto& b : bad)
        EXPECT_EQ(ErrorNumberOf([&] { rt::CInt(b.v); }), b.error) << b.v.vt;
    Variant object;
    object.vt = VT_DISPATCH;
    object.pdispVal = nullptr;
    EXPECT_EQ(ErrorNumberOf([&] { rt::CDbl(object); }), rt::kErrTypeMismatch);
}

TEST(VariantOpsTest, TextsAndDates)
{
    // The float 0.1 must print with a float's precision; widened to double it would show digits
    // such as 0.10000000149.
    struct Case {
        Variant v;
        const char* text;
    } cases[] = {{Variant(), ""}, {Variant(std::int16_t {-3}), "-3"}, {Variant(1.5), "1.5"},
        {Variant(0.1f), "0.1"}, {Variant(true), "True"}, {Variant(false), "False"},
        {Variant("ü"), "ü"},
        {Variant(kcom::AsDate, rt::DateSerial(2024, 3, 5) + 0.5), "2024/03/05 12:00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(rt::CStr(c.v).toStdString(), c.text);
    EXPECT_EQ(rt::CDate(Variant("2024/03/05 12:00:00")), rt::DateSerial(2024, 3, 5) + 0.5);
    EXPECT_EQ(rt::CDate(Variant(2.0)), 2.0);
    // In a negative date the whole part counts days and the fraction still runs forward from
    // midnight, so .5 is noon of day -657434, not half a day before it.
    EXPECT_EQ(rt::CDate(Variant(-657434.5)), -657434.5);  // noon of the first day there is
    EXPECT_EQ(ErrorNumberOf([] { rt::CDate(Variant("tomorrow")); }), rt::kErrTypeMismatch);
    EXPECT_EQ(ErrorNumberOf([] { rt::CDate(Variant(1e9)); }), rt::kErrOverflow);
    EXPECT_EQ(ErrorNumberOf([] { rt::CStr(Null()); }), rt::kErrInvalidNull);
}

TEST(VariantOpsTest, ByReferenceReadsTheTarget)
{
    // The bare VARIANT only points at inner and s, so both must outlive the reads.
    Variant inner(std::int32_t {42});
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_VARIANT | VT_BYREF;
    ref.pvarVal = &inner;
    EXPECT_EQ(rt::CLng(ref), 42);
    SHORT s = 7;
    ref.vt = VT_I2 | VT_BYREF;
    ref.piVal = &s;
    EXPECT_EQ(rt::CStr(ref).toStdString(), "7");
}

// A date is not numeric although it is stored as a double; booleans and Empty are.
TEST(VariantOpsTest, IsNumeric)
{
    struct Case {
        Variant v;
        bool numeric;
    } cases[] = {{Variant(), true}, {Variant(std::int16_t {1}), true}, {Variant(true), true},
        {Variant(" 12 "), true}, {Variant("1.5e2"), true}, {Variant("12a"), false},
        {Variant(""), false}, {Variant(kcom::AsDate, 1.0), false}, {Null(), false}};
    for (const auto& c : cases)
        EXPECT_EQ(rt::IsNumeric(c.v), c.numeric) << c.v.vt;
}

}  // namespace
