#pragma once
// Internal to the COM layer: how many bytes a value of a given VARTYPE takes
// in an array element or behind a VT_BYREF pointer.

#include "platform/com/OleAuto.h"

namespace kcom::detail {

// 0 for a type that has no fixed value size here (VT_EMPTY, VT_DECIMAL, ...).
constexpr ULONG ValueSize(VARTYPE vt)
{
    switch (vt) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
        return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
        return 8;
    case VT_BSTR:
        return sizeof(BSTR);
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return sizeof(IUnknown*);
    case VT_VARIANT:
        return sizeof(VARIANT);
    default:
        return 0;
    }
}

}  // namespace kcom::detail
