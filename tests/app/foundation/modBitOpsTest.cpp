/*
 * Checks shifting, narrowing and single-bit helpers for signed 16 and 32 bit integers, mostly at
 * the sign bit and beyond the width of the type.
 */
#include "app/foundation/modBitOps.h"

#include <gtest/gtest.h>

namespace {

using namespace modBitOps;

TEST(modBitOpsTest, ShiftsWrapIntoTheSignBit)
{
    // 2147483647 shifted by 1 is 0xFFFFFFFE, read as -2. Counts of 32 and more must give 0,
    // although the plain C++ operator is undefined for them.
    struct Case {
        std::int32_t value;
        std::uint8_t count;
        std::int32_t shl32;
    } cases[] = {
        {1, 31, INT32_MIN}, {2147483647, 1, -2}, {-1, 4, -16}, {5, 32, 0}, {5, 255, 0}, {3, 0, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(Shll(c.value, c.count), c.shl32) << c.value << "<<" << int(c.count);
    EXPECT_EQ(Shli(1, 15), -32768);
    EXPECT_EQ(Shli(-1, 4), -16);
    EXPECT_EQ(Shli(12345, 16), 0);
    EXPECT_EQ(Shli(3, 2), 12);
}

TEST(modBitOpsTest, NarrowingKeepsTheLowBits)
{
    // 98304 is 65536 + 32768; the low 16 bits are 0x8000, which is -32768.
    struct IntCase {
        std::int32_t in;
        std::int16_t out;
    } ints[] = {{65535, -1}, {32768, -32768}, {98304, -32768}, {-1, -1}, {32767, 32767}};
    for (const auto& c : ints)
        EXPECT_EQ(LongToInt(c.in), c.out) << c.in;
    // The input is a double because these values exceed 32 bits. -4294967297 is -1 once a multiple
    // of 2^32 is taken off.
    struct LongCase {
        double in;
        std::int32_t out;
    } longs[] = {{4294967296.0, 0}, {4294967295.0, -1}, {-1, -1}, {-4294967297.0, -1},
        {2147483648.0, INT32_MIN}, {12, 12}};
    for (const auto& c : longs)
        EXPECT_EQ(dblToLong(c.in), c.out) << c.in;
}

TEST(modBitOpsTest, SetClearAndTestBits)
{
    std::int16_t i = 0;
    BitSetInteger(i, 15);
    EXPECT_EQ(i, -32768);
    EXPECT_TRUE(BitTestInteger(i, 15));
    BitClearInteger(i, 15);
    EXPECT_EQ(i, 0);
    BitSetInteger(i, 3);
    EXPECT_EQ(i, 8);
    // Bits past the width change nothing and test as clear, even in -1, where every real bit is
    // set.
    for (std::uint8_t bit : {16, 40, 255}) {
        std::int16_t v = 5;
        BitSetInteger(v, bit);
        BitClearInteger(v, bit);
        EXPECT_EQ(v, 5);
        EXPECT_FALSE(BitTestInteger(-1, bit));
    }
    std::int32_t l = 0;
    BitSetLong(l, 31);
    EXPECT_EQ(l, INT32_MIN);
    EXPECT_TRUE(BitTestLong(INT32_MIN, 31));
    EXPECT_FALSE(BitTestLong(INT32_MAX, 31));
    BitSetLong(l, 32);
    EXPECT_EQ(l, INT32_MIN);
    EXPECT_FALSE(BitTestLong(-1, 32));
}

}  // namespace
