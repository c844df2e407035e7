#pragma once
// A VARIANT that clears itself. It is a VARIANT (public base), so a Variant*
// goes wherever a VARIANT* does, and an array of them can be rgvarg.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com/OleAuto.h"

namespace kcom {

struct DateTag { };
inline constexpr DateTag AsDate {};

class Variant : public VARIANT {
public:
    Variant();                           // VT_EMPTY
    Variant(std::int16_t value);         // VT_I2
    Variant(std::int32_t value);         // VT_I4
    Variant(std::uint8_t value);         // VT_UI1
    Variant(float value);                // VT_R4
    Variant(double value);               // VT_R8
    Variant(bool value);                 // VT_BOOL (VARIANT_TRUE / VARIANT_FALSE)
    Variant(DateTag, DATE value);        // VT_DATE
    Variant(const char* utf8);           // VT_BSTR (null gives the empty string)
    Variant(std::string_view utf8);      // VT_BSTR
    Variant(const std::string& utf8);    // VT_BSTR
    Variant(std::u16string_view utf16);  // VT_BSTR
    Variant(IDispatch* object);          // VT_DISPATCH, AddRef'ed
    Variant(IUnknown* object);           // VT_UNKNOWN, AddRef'ed
    // Deep copy (VariantCopy).
    Variant(const VARIANT& other);
    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const VARIANT& other);
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant();

    // Adopts the contents of v (v is left VT_EMPTY).
    static Variant Take(VARIANT* v);
    // Hands the contents to dest (which must be cleared or fresh); this becomes VT_EMPTY.
    void Detach(VARIANT* dest);
    void Clear();

    VARTYPE Type() const { return vt; }
    bool IsEmpty() const { return vt == VT_EMPTY; }
    VARIANT* Ptr() { return this; }
    const VARIANT* Ptr() const { return this; }
    // For out parameters: clears first.
    VARIANT* Put();
};

}  // namespace kcom
