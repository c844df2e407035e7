/*
 * Implements initialising, clearing and copying of VARIANTs, with or without following a VT_BYREF
 * pointer. Clearing and copying first reject types that IsValidVariantType does not know, so the
 * helpers below can rely on a supported type. Both copy functions build the new value in a local
 * VARIANT, clear the destination and only then assign, so a copy that cannot be built leaves the
 * destination untouched. A VT_BYREF value owns nothing: clearing it only forgets the pointer.
 */
#include <cstring>

#include "platform/com/OleAuto.h"
#include "platform/com/ValueSize.h"

namespace {

// The fixed-size types; VT_VARIANT, VT_BSTR and the interfaces have sizes too
// but are not plain values.
bool IsScalarBase(VARTYPE base)
{
    return kcom::detail::ValueSize(base) != 0 && base != VT_VARIANT && base != VT_BSTR &&
        base != VT_UNKNOWN && base != VT_DISPATCH;
}

// The types a VARIANT may hold here; VT_DECIMAL and VT_RECORD are not supported.
bool IsValidVariantType(VARTYPE vt)
{
    // Refuses flag bits other than VT_ARRAY and VT_BYREF, for example VT_VECTOR.
    if (vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF))
        return false;
    const VARTYPE base = vt & VT_TYPEMASK;
    const bool flagged = (vt & (VT_ARRAY | VT_BYREF)) != 0;
    // These two carry no value, so there is nothing to point to or to make an array of.
    if (base == VT_EMPTY || base == VT_NULL)
        return !flagged;
    // A VARIANT cannot directly contain another; it can only refer to one or hold an array of
    // them.
    if (base == VT_VARIANT)
        return flagged;
    return IsScalarBase(base) || base == VT_BSTR || base == VT_DISPATCH || base == VT_UNKNOWN;
}

// Copies by byte length, so embedded NULs and an odd number of bytes survive. A null source is a
// valid empty string and gives null with S_OK, which keeps it apart from a failed allocation.
HRESULT CopyBstr(BSTR source, BSTR* out)
{
    *out = nullptr;
    if (!source)
        return S_OK;
    *out = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(source), SysStringByteLen(source));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Copies src (not BYREF) into a fresh dst.
HRESULT CopyValue(VARIANT* dst, const VARIANT* src)
{
    // The raw copy is all that scalars and VT_BYREF pointers need. The cases below replace or
    // AddRef what the two VARIANTs would otherwise both believe they own.
    std::memcpy(static_cast<void*>(dst), static_cast<const void*>(src), sizeof(VARIANT));
    if (src->vt & VT_BYREF)
        return S_OK;
    if (src->vt & VT_ARRAY) {
        // Drops the pointer that memcpy brought over, so dst does not go on naming the source's
        // array.
        dst->parray = nullptr;
        return SafeArrayCopy(src->parray, &dst->parray);
    }
    switch (src->vt) {
    case VT_BSTR:
        return CopyBstr(src->bstrVal, &dst->bstrVal);
    case VT_DISPATCH:
    case VT_UNKNOWN:
        // Serves VT_DISPATCH as well: IDispatch derives from IUnknown and both pointers share the
        // union's storage.
        if (src->punkVal)
            src->punkVal->AddRef();
        return S_OK;
    default:
        return S_OK;
    }
}

// Fills dst with the value src refers to (src is BYREF, not VT_VARIANT).
HRESULT CopyReferenced(VARIANT* dst, const VARIANT* src)
{
    const VARTYPE base = src->vt & static_cast<VARTYPE>(~VT_BYREF);
    // Comes before the null check because VariantCopyInd clears dst after a failure and needs a
    // valid type there.
    VariantInit(dst);
    if (!src->byref)
        return E_INVALIDARG;
    dst->vt = base;
    if (base & VT_ARRAY)
        return SafeArrayCopy(*src->pparray, &dst->parray);
    switch (base) {
    case VT_BSTR:
        return CopyBstr(*src->pbstrVal, &dst->bstrVal);
    case VT_DISPATCH:
    case VT_UNKNOWN:
        dst->punkVal = *src->ppunkVal;
        if (dst->punkVal)
            dst->punkVal->AddRef();
        return S_OK;
    default:
        // The union members start at the same address, so copying the type's own size fills the
        // right one: 2 bytes for VT_BOOL, 8 for VT_DATE.
        std::memcpy(&dst->llVal, src->byref, kcom::detail::ValueSize(base));
        return S_OK;
    }
}

}  // namespace

void VariantInit(VARIANTARG* pvarg)
{
    if (!pvarg)
        return;
    // Releases nothing: a value still owned here must be cleared or handed on first.
    pvarg->vt = VT_EMPTY;
    pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
}

HRESULT VariantClear(VARIANTARG* pvarg)
{
    if (!pvarg)
        return E_INVALIDARG;
    if (!IsValidVariantType(pvarg->vt))
        return DISP_E_BADVARTYPE;
    if (!(pvarg->vt & VT_BYREF)) {
        if (pvarg->vt & VT_ARRAY) {
            // On failure, as with a locked array, the function returns before the reset, so the
            // caller still holds the array.
            const HRESULT hr = SafeArrayDestroy(pvarg->parray);
            if (FAILED(hr))
                return hr;
        } else if (pvarg->vt == VT_BSTR) {
            SysFreeString(pvarg->bstrVal);
        } else if (pvarg->vt == VT_DISPATCH || pvarg->vt == VT_UNKNOWN) {
            if (pvarg->punkVal)
                pvarg->punkVal->Release();
        }
    }
    VariantInit(pvarg);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc)
{
    if (!pvargDest || !pvargSrc)
        return E_INVALIDARG;
    if (!IsValidVariantType(pvargSrc->vt))
        return DISP_E_BADVARTYPE;
    if (pvargDest == pvargSrc)
        return S_OK;
    // The source may lie inside something the destination owns, such as an element of its array,
    // so it is copied before the destination is cleared.
    VARIANT copy;
    HRESULT hr = CopyValue(&copy, pvargSrc);
    if (FAILED(hr))
        return hr;
    hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
        // The destination kept its old value, so the finished copy has no owner and must be
        // released here.
        VariantClear(&copy);
        return hr;
    }
    *pvargDest = copy;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc)
{
    if (!pvarDest || !pvargSrc)
        return E_INVALIDARG;
    if (!IsValidVariantType(pvargSrc->vt))
        return DISP_E_BADVARTYPE;
    if (!(pvargSrc->vt & VT_BYREF))
        return VariantCopy(pvarDest, pvargSrc);
    VARIANT copy;
    HRESULT hr;
    if (pvargSrc->vt == (VT_VARIANT | VT_BYREF)) {
        const VARIANT* inner = pvargSrc->pvarVal;
        // A reference to a reference to a variant is not allowed, as on Windows.
        if (!inner || inner->vt == (VT_VARIANT | VT_BYREF))
            return E_INVALIDARG;
        VariantInit(&copy);
        // The inner variant may itself be a reference, say to a VT_I4, and is then followed once
        // more. The check above keeps the recursion from going deeper.
        hr = VariantCopyInd(&copy, inner);
    } else {
        hr = CopyReferenced(&copy, pvargSrc);
    }
    if (FAILED(hr)) {
        VariantClear(&copy);
        return hr;
    }
    hr = VariantClear(pvarDest);
    if (FAILED(hr)) {
        VariantClear(&copy);
        return hr;
    }
    *pvarDest = copy;
    return S_OK;
}
