#pragma once
// A typed value of the store, independent of COM. The type numbers are the
// VARIANT type numbers that the component interface accepts, so that a value
// goes back to a caller with the type it came in with.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xerbini {

enum ValueType : std::uint16_t {
    kTypeEmpty = 0,
    kTypeI2 = 2,
    kTypeI4 = 3,
    kTypeR4 = 4,
    kTypeR8 = 5,
    kTypeString = 8,
    kTypeBool = 11,
    kTypeUI1 = 17,
};

struct ArrayBound {
    std::uint32_t count = 0;
    std::int32_t lowerBound = 0;
    bool operator==(const ArrayBound&) const = default;
};

// Elements of one type (kTypeUI1, kTypeI4, kTypeR8 or kTypeString) in memory
// order; bounds[0] is the first dimension, the one the file stores.
struct IniArray {
    std::uint16_t elementType = kTypeUI1;
    bool isNull = false;  // an array value that holds no array at all
    std::vector<ArrayBound> bounds;
    std::vector<std::uint8_t> bytes;
    std::vector<std::int32_t> longs;
    std::vector<double> doubles;
    std::vector<std::u16string> strings;

    std::size_t ElementCount() const;
    // What the file holds: the first dimension's count, never more than there are.
    std::size_t FirstDimensionCount() const;
    static IniArray OneDimensional(std::uint16_t elementType, std::size_t count);
    bool operator==(const IniArray&) const = default;
};

struct IniValue {
    std::uint16_t type = kTypeEmpty;
    bool isArray = false;
    std::int32_t integer = 0;  // I2, I4, Bool (the 16-bit value), UI1
    double real = 0;           // R4 (exactly representable) and R8
    std::u16string text;
    IniArray array;

    static IniValue Empty() { return {}; }
    static IniValue I2(std::int16_t v)
    {
        IniValue x;
        x.type = kTypeI2;
        x.integer = v;
        return x;
    }
    static IniValue I4(std::int32_t v)
    {
        IniValue x;
        x.type = kTypeI4;
        x.integer = v;
        return x;
    }
    static IniValue R4(float v)
    {
        IniValue x;
        x.type = kTypeR4;
        x.real = v;
        return x;
    }
    static IniValue R8(double v)
    {
        IniValue x;
        x.type = kTypeR8;
        x.real = v;
        return x;
    }
    static IniValue Bool(std::int16_t v)
    {
        IniValue x;
        x.type = kTypeBool;
        x.integer = v;
        return x;
    }
    static IniValue UI1(std::uint8_t v)
    {
        IniValue x;
        x.type = kTypeUI1;
        x.integer = v;
        return x;
    }
    static IniValue String(std::u16string v)
    {
        IniValue x;
        x.type = kTypeString;
        x.text = std::move(v);
        return x;
    }
    static IniValue Array(IniArray a)
    {
        IniValue x;
        x.type = a.elementType;
        x.isArray = true;
        x.array = std::move(a);
        return x;
    }

    bool IsByteArray() const { return isArray && array.elementType == kTypeUI1; }
    bool operator==(const IniValue&) const = default;
};

// The store's "ANSI code page" is UTF-8. A UTF-16 text converts up to its
// first NUL, an unpaired surrogate becoming "?"; bytes that are not UTF-8
// become U+FFFD.
std::string ToAnsi(std::u16string_view text);
std::u16string FromAnsi(std::string_view bytes);

}  // namespace xerbini
