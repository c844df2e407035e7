#pragma once
// Owns one BSTR.

#include <string>
#include <string_view>

#include "platform/com/OleAuto.h"

namespace kcom {

class Bstr {
public:
    Bstr() = default;
    explicit Bstr(std::string_view utf8);
    explicit Bstr(std::u16string_view utf16);
    Bstr(const Bstr& other);
    Bstr(Bstr&& other) noexcept;
    Bstr& operator=(const Bstr& other);
    Bstr& operator=(Bstr&& other) noexcept;
    ~Bstr();

    // Adopts s (it will be freed here).
    static Bstr Attach(BSTR s);
    [[nodiscard]] BSTR Detach();
    // A new BSTR with the same text for the caller to own.
    [[nodiscard]] BSTR Copy() const;
    void Reset();

    BSTR Get() const { return s_; }
    // For out parameters: frees the current string first.
    BSTR* Put();
    UINT Length() const { return SysStringLen(s_); }
    bool Empty() const { return Length() == 0; }
    std::string ToUtf8() const;
    std::u16string_view View() const { return {s_ ? s_ : u"", Length()}; }

    friend bool operator==(const Bstr& a, const Bstr& b) { return a.View() == b.View(); }

private:
    BSTR s_ = nullptr;
};

}  // namespace kcom
