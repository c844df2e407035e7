/*
 * Counts and builds the store's typed arrays and converts text between UTF-16 and UTF-8 bytes. An
 * array keeps its elements in the one vector that elementType selects, so sizing and counting
 * switch on that field and ignore the other vectors. The two text conversions are not exact
 * inverses: ToAnsi cuts the text at a NUL, while FromAnsi carries NUL bytes through.
 */
#include "inistore/IniValue.h"

namespace xerbini {

// Counts what is held, not what the bounds promise; any type other than the three numeric ones is
// taken to be strings.
std::size_t IniArray::ElementCount() const
{
    switch (elementType) {
    case kTypeUI1:
        return bytes.size();
    case kTypeI4:
        return longs.size();
    case kTypeR8:
        return doubles.size();
    default:
        return strings.size();
    }
}

// The smaller of the two counts wins. A 3 by 4 array holding 12 elements gives 3; a 5 by 0 array
// holds nothing and gives 0, so a loop up to this count stays inside the vector.
std::size_t IniArray::FirstDimensionCount() const
{
    if (isNull || bounds.empty())
        return 0;
    const std::size_t first = bounds.front().count;
    const std::size_t held = ElementCount();
    return first < held ? first : held;
}

IniArray IniArray::OneDimensional(std::uint16_t elementType, std::size_t count)
{
    IniArray a;
    a.elementType = elementType;
    // The lower bound is 0, and the resize below fills the elements with zeros or empty texts, so
    // bounds and contents agree from the start.
    a.bounds.push_back({static_cast<std::uint32_t>(count), 0});
    switch (elementType) {
    case kTypeUI1:
        a.bytes.resize(count);
        break;
    case kTypeI4:
        a.longs.resize(count);
        break;
    case kTypeR8:
        a.doubles.resize(count);
        break;
    default:
        a.strings.resize(count);
        break;
    }
    return a;
}

std::string ToAnsi(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == 0)
            break;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written below as F0 9F 98
            // 80. The extra step of i skips the low half, which would otherwise come out as "?".
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = '?';
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string FromAnsi(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t c = 0;
        // The smallest code point that needs this length; it rejects overlong forms such as C0 80,
        // which decodes to 0 although two bytes must reach 0x80.
        char32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            c = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            c = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            c = lead & 0x07;
            minimum = 0x10000;
        }
        // Length is still 0 for a stray continuation byte or a lead of F8 and above. The range
        // test comes first so that the loop never reads past the end.
        bool valid = length != 0 && i + length <= bytes.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (next & 0x3F);
        }
        if (valid && (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
            valid = false;
        // Only one byte is consumed, so decoding picks up again at the very next one: E2 82 41
        // gives U+FFFD, U+FFFD, "A".
        if (!valid) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += length;
    }
    return out;
}

}  // namespace xerbini
