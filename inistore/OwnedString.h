#pragma once
// The store's one string class: a single owned, NUL-terminated ANSI text or
// null. Null reads as the empty text everywhere, so callers never test for it.

#include <cstddef>
#include <string_view>

namespace xerbini {

class OwnedString {
public:
    OwnedString() = default;
    OwnedString(const char* text);  // NOLINT: a text converts implicitly, as the store's keys do
    OwnedString(std::string_view text);
    // Copies a text that ends in two NULs, keeping both NULs.
    struct DoubleNulTag { };
    OwnedString(DoubleNulTag, const char* text);
    // Copies exactly `length` bytes and terminates them.
    OwnedString(const char* bytes, std::size_t length);
    OwnedString(const OwnedString& other);
    OwnedString(OwnedString&& other) noexcept;
    OwnedString& operator=(const OwnedString& other);
    OwnedString& operator=(OwnedString&& other) noexcept;
    ~OwnedString();

    bool isNull() const { return m_text == nullptr; }
    const char* c_str() const { return m_text ? m_text : ""; }
    std::size_t size() const { return m_length; }
    std::string_view view() const { return {c_str(), m_length}; }

    // Null when both parts are empty.
    friend OwnedString operator+(const OwnedString& a, const OwnedString& b);

    // Byte-wise, unsigned, case significant; a prefix sorts first; null is "".
    friend bool operator==(const OwnedString& a, const OwnedString& b);
    friend bool operator<(const OwnedString& a, const OwnedString& b);

private:
    void assign(const char* bytes, std::size_t length, std::size_t storage);
    char* m_text = nullptr;
    std::size_t m_length = 0;
};

// Compares the ASCII letters A to Z without regard to case and every other
// byte exactly; the store's lookups use this and nothing locale-dependent.
bool EqualsAsciiNoCase(std::string_view a, std::string_view b);

}  // namespace xerbini
