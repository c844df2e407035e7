/*
 * Shifts and tests bits of signed integers by computing in a wider type and folding the result
 * back through LongToInt or dblToLong. The bit functions take their masks from Shli and Shll, so
 * the sign bit comes out as a negative mask.
 */
#include "app/foundation/modBitOps.h"

#include <cmath>

namespace modBitOps {

std::int16_t LongToInt(std::int32_t value)
{
    std::int32_t low = value & 65535;
    return static_cast<std::int16_t>(low > 32767 ? low - 65536 : low);
}

std::int32_t dblToLong(double value)
{
    const double M = 4294967296.0;
    if (!std::isfinite(value))
        return 0;
    value = std::nearbyint(value);
    if (value < 0 || value > M)
        value -= std::floor(value / M) * M;
    // Exactly 2^32 passes the test above unfolded and becomes 0 here.
    if (value >= M)
        value -= M;
    return static_cast<std::int32_t>(value > 2147483647.0 ? value - M : value);
}

std::int16_t Shli(std::int16_t value, std::uint8_t count)
{
    if (count >= 16)
        return 0;
    // The product is at most 2^30 in size, so it fits 32 bits: 3 shifted by 15 is 98304, which
    // folds to -32768.
    return LongToInt(static_cast<std::int32_t>(value) * (std::int32_t {1} << count));
}

std::int32_t Shll(std::int32_t value, std::uint8_t count)
{
    if (count >= 32)
        return 0;
    return dblToLong(static_cast<double>(value) * std::ldexp(1.0, count));
}

void BitSetInteger(std::int16_t& value, std::uint8_t bit)
{
    value = static_cast<std::int16_t>(value | Shli(1, bit));
}
void BitClearInteger(std::int16_t& value, std::uint8_t bit)
{
    value = static_cast<std::int16_t>(value & ~Shli(1, bit));
}
void BitSetLong(std::int32_t& value, std::uint8_t bit)
{
    value |= Shll(1, bit);
}
bool BitTestInteger(std::int16_t value, std::uint8_t bit)
{
    return (value & Shli(1, bit)) != 0;
}
bool BitTestLong(std::int32_t value, std::uint8_t bit)
{
    return (value & Shll(1, bit)) != 0;
}

}  // namespace modBitOps
