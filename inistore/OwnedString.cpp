/*
 * Manages one heap buffer per text, with the length stored beside it so that embedded NULs
 * survive. The copying constructors and copy assignment fill the buffer through assign, while
 * moves hand it over and leave the source null. A null text and an allocated empty one differ only
 * in isNull; comparison and joining treat them alike.
 */
#include "inistore/OwnedString.h"

#include <cstring>

namespace xerbini {

// Storage must be at least length; the surplus is zeroed and so supplies the terminators. The new
// buffer is filled before the old one is freed, so bytes may point into the current text, and a
// failed allocation leaves that text in place.
void OwnedString::assign(const char* bytes, std::size_t length, std::size_t storage)
{
    char* text = new char[storage];
    // An empty view may carry a null pointer, which memcpy must not be given.
    if (length)
        std::memcpy(text, bytes, length);
    std::memset(text + length, 0, storage - length);
    delete[] m_text;
    m_text = text;
    m_length = length;
}

// A null pointer leaves the object null, while "" allocates one byte and is not null.
OwnedString::OwnedString(const char* text)
{
    if (text)
        assign(text, std::strlen(text), std::strlen(text) + 1);
}

OwnedString::OwnedString(std::string_view text)
{
    assign(text.data(), text.size(), text.size() + 1);
}

// The text must really end in two NULs, as the scan stops at nothing else. For "a", NUL, "b", NUL,
// NUL it finds length 3 and copies 5 bytes.
OwnedString::OwnedString(DoubleNulTag, const char* text)
{
    if (!text)
        return;
    std::size_t length = 0;
    while (text[length] != '\0' || text[length + 1] != '\0')
        ++length;
    assign(text, length + 2, length + 2);
    // assign has just counted both terminators as text; the length is set back to exclude them.
    m_length = length;
}

OwnedString::OwnedString(const char* bytes, std::size_t length)
{
    assign(bytes, length, length + 1);
}

OwnedString::OwnedString(const OwnedString& other)
{
    if (other.m_text)
        assign(other.m_text, other.m_length, other.m_length + 1);
}

OwnedString::OwnedString(OwnedString&& other) noexcept
    : m_text(other.m_text), m_length(other.m_length)
{
    other.m_text = nullptr;
    other.m_length = 0;
}

OwnedString& OwnedString::operator=(const OwnedString& other)
{
    if (this == &other)
        return *this;
    if (other.m_text) {
        assign(other.m_text, other.m_length, other.m_length + 1);
    } else {
        delete[] m_text;
        m_text = nullptr;
        m_length = 0;
    }
    return *this;
}

// Without the self test, the delete would free the very buffer that is then kept.
OwnedString& OwnedString::operator=(OwnedString&& other) noexcept
{
    if (this == &other)
        return *this;
    delete[] m_text;
    m_text = other.m_text;
    m_length = other.m_length;
    other.m_text = nullptr;
    other.m_length = 0;
    return *this;
}

OwnedString::~OwnedString()
{
    delete[] m_text;
}

// Two empty parts give null even if both were allocated. Otherwise "ab" and "c" give length 3 in 4
// bytes; c_str() is never null, so an empty part is a harmless copy of 0 bytes.
OwnedString operator+(const OwnedString& a, const OwnedString& b)
{
    if (a.size() == 0 && b.size() == 0)
        return {};
    OwnedString joined;
    const std::size_t length = a.size() + b.size();
    joined.m_text = new char[length + 1];
    std::memcpy(joined.m_text, a.c_str(), a.size());
    std::memcpy(joined.m_text + a.size(), b.c_str(), b.size());
    joined.m_text[length] = '\0';
    joined.m_length = length;
    return joined;
}

bool operator==(const OwnedString& a, const OwnedString& b)
{
    return a.view() == b.view();
}

bool operator<(const OwnedString& a, const OwnedString& b)
{
    // std::string_view compares through char_traits<char>, which is unsigned.
    return a.view() < b.view();
}

// Unequal lengths settle it at once, as folding never changes a length. Only A to Z fold: "KEY"
// matches "key", but the UTF-8 bytes C3 84 and C3 A4, an umlaut in both cases, stay different.
bool EqualsAsciiNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

}  // namespace xerbini
