#pragma once
// Bits of 16- and 32-bit signed integers, and shifts with wrap-around.
// Bit 15 of an Integer and bit 31 of a Long are the sign bits; a bit number
// beyond the type addresses no bit (set and clear change nothing, tests are
// false) and a shift that far gives 0.

#include <cstdint>

namespace modBitOps {

void BitSetInteger(std::int16_t& value, std::uint8_t bit);
void BitClearInteger(std::int16_t& value, std::uint8_t bit);
void BitSetLong(std::int32_t& value, std::uint8_t bit);
bool BitTestInteger(std::int16_t value, std::uint8_t bit);
bool BitTestLong(std::int32_t value, std::uint8_t bit);
std::int16_t Shli(std::int16_t value, std::uint8_t count);
std::int32_t Shll(std::int32_t value, std::uint8_t count);
// The low 16 bits read as a signed value.
std::int16_t LongToInt(std::int32_t value);
// The value modulo 2^32 read as a signed 32-bit value; a fraction is rounded
// to the nearest integer first.
std::int32_t dblToLong(double value);

}  // namespace modBitOps
