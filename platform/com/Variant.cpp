/*
 * Gives a VARIANT value semantics: constructors fill it, copies duplicate what it holds, and the
 * destructor releases it. The filling constructors first delegate to the default one, so they
 * start from VT_EMPTY. Moves, Take and Detach transfer the raw bits and then reset the source with
 * VariantInit, which releases nothing, so that a single owner is left to clear the value.
 */
#include "platform/com/Variant.h"

#include <cstring>

#include "platform/com/Utf.h"

namespace kcom {

namespace {
// Takes over s and frees nothing, so v must not own a value yet. If the allocation failed, v is a
// VT_BSTR with a null pointer.
void SetBstr(VARIANT* v, BSTR s)
{
    v->vt = VT_BSTR;
    v->bstrVal = s;
}
}  // namespace

Variant::Variant() : VARIANT()
{
    VariantInit(this);
}

Variant::Variant(std::int16_t value) : Variant()
{
    vt = VT_I2;
    iVal = value;
}
Variant::Variant(std::int32_t value) : Variant()
{
    vt = VT_I4;
    lVal = value;
}
Variant::Variant(std::uint8_t value) : Variant()
{
    vt = VT_UI1;
    bVal = value;
}
Variant::Variant(float value) : Variant()
{
    vt = VT_R4;
    fltVal = value;
}
Variant::Variant(double value) : Variant()
{
    vt = VT_R8;
    dblVal = value;
}
Variant::Variant(bool value) : Variant()
{
    vt = VT_BOOL;
    // VARIANT_TRUE is -1, all bits set, so the bool cannot be stored as it is.
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}
Variant::Variant(DateTag, DATE value) : Variant()
{
    vt = VT_DATE;
    date = value;
}
Variant::Variant(const char* utf8) : Variant(std::string_view(utf8 ? utf8 : ""))
{
}
Variant::Variant(std::string_view utf8) : Variant()
{
    SetBstr(this, ToBstr(utf8));
}
Variant::Variant(const std::string& utf8) : Variant(std::string_view(utf8))
{
}
Variant::Variant(std::u16string_view utf16) : Variant()
{
    SetBstr(this, ToBstr(utf16));
}
Variant::Variant(IDispatch* object) : Variant()
{
    vt = VT_DISPATCH;
    pdispVal = object;
    if (object)
        object->AddRef();
}
Variant::Variant(IUnknown* object) : Variant()
{
    vt = VT_UNKNOWN;
    punkVal = object;
    if (object)
        object->AddRef();
}

Variant::Variant(const VARIANT& other) : Variant()
{
    // When the copy fails, this object stays VT_EMPTY, because VariantCopy writes the destination
    // last.
    VariantCopy(this, &other);
}
Variant::Variant(const Variant& other) : Variant()
{
    VariantCopy(this, &other);
}
Variant::Variant(Variant&& other) noexcept : VARIANT(other)
{
    VariantInit(&other);
}

Variant& Variant::operator=(const VARIANT& other)
{
    VariantCopy(this, &other);
    return *this;
}
Variant& Variant::operator=(const Variant& other)
{
    VariantCopy(this, &other);
    return *this;
}
Variant& Variant::operator=(Variant&& other) noexcept
{
    // Moving onto itself must do nothing: Clear would release the value before it could be taken.
    if (this != &other) {
        Clear();
        static_cast<VARIANT&>(*this) = other;
        VariantInit(&other);
    }
    return *this;
}

Variant::~Variant()
{
    Clear();
}

Variant Variant::Take(VARIANT* v)
{
    Variant result;
    if (v) {
        static_cast<VARIANT&>(result) = *v;
        VariantInit(v);
    }
    return result;
}

void Variant::Detach(VARIANT* dest)
{
    if (!dest)
        return;
    *dest = *this;
    VariantInit(this);
}

void Variant::Clear()
{
    if (FAILED(VariantClear(this))) {
        // A locked array or an unknown type: forget it rather than leave a value
        // this wrapper cannot own.
        VariantInit(this);
    }
}

VARIANT* Variant::Put()
{
    // A callee that fills an out parameter overwrites it without releasing the old value, which
    // would then leak.
    Clear();
    return this;
}

}  // namespace kcom
