/*
 * Manages the lifetime of one BSTR: copies duplicate the string, while moves, Attach and Detach
 * only pass the pointer on and leave null behind in the source object.
 */
#include "platform/com/Bstr.h"

#include <utility>

#include "platform/com/Utf.h"

namespace kcom {

Bstr::Bstr(std::string_view utf8) : s_(ToBstr(utf8))
{
}
Bstr::Bstr(std::u16string_view utf16) : s_(ToBstr(utf16))
{
}
Bstr::Bstr(const Bstr& other) : s_(other.Copy())
{
}
Bstr::Bstr(Bstr&& other) noexcept : s_(std::exchange(other.s_, nullptr))
{
}

Bstr& Bstr::operator=(const Bstr& other)
{
    if (this != &other) {
        // Copied before Reset, so the old string is freed only once the new one exists.
        BSTR copy = other.Copy();
        Reset();
        s_ = copy;
    }
    return *this;
}

Bstr& Bstr::operator=(Bstr&& other) noexcept
{
    if (this != &other) {
        Reset();
        s_ = std::exchange(other.s_, nullptr);
    }
    return *this;
}

Bstr::~Bstr()
{
    Reset();
}

Bstr Bstr::Attach(BSTR s)
{
    Bstr result;
    result.s_ = s;
    return result;
}

BSTR Bstr::Detach()
{
    return std::exchange(s_, nullptr);
}

BSTR Bstr::Copy() const
{
    // Copies by byte length, so embedded NULs survive; a null string stays null.
    return s_ ? SysAllocStringByteLen(reinterpret_cast<LPCSTR>(s_), SysStringByteLen(s_)) : nullptr;
}

void Bstr::Reset()
{
    SysFreeString(std::exchange(s_, nullptr));
}

BSTR* Bstr::Put()
{
    Reset();
    return &s_;
}

std::string Bstr::ToUtf8() const
{
    return kcom::ToUtf8(s_);
}

}  // namespace kcom
