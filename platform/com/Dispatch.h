#pragma once
// Helpers for implementing IDispatch::Invoke and for raising errors the
// Basic way (error information plus DISP_E_EXCEPTION).

#include <optional>
#include <string>
#include <string_view>

#include "platform/com/OleAuto.h"

namespace kcom {

// Argument `position` (0 = first, left to right) of an Invoke call, or the
// named argument whose DISPID equals position (DISPID_PROPERTYPUT for the
// value of a property put). Null when absent.
VARIANT* DispArg(const DISPPARAMS* params, UINT position);
// A missing optional argument as callers pass it: VT_ERROR, DISP_E_PARAMNOTFOUND.
bool IsMissing(const VARIANT& v);

// Fetches an argument of exactly type vtTarg, or a BYREF to one, into result
// (a deep copy, dereferenced). No other coercion happens here.
// DISP_E_PARAMNOTFOUND when absent, DISP_E_TYPEMISMATCH otherwise; on either
// failure *puArgErr (if given) receives the index in rgvarg.
HRESULT DispGetParam(
    const DISPPARAMS* params, UINT position, VARTYPE vtTarg, VARIANT* result, UINT* puArgErr);

// Sets the thread's error information (interface, source, description) and
// returns result, DISP_E_EXCEPTION unless told otherwise.
HRESULT SetError(REFGUID iid, std::string_view source, std::string_view description,
    HRESULT result = DISP_E_EXCEPTION);

struct ErrorText {
    GUID guid {};
    std::string source;
    std::string description;
};
// Takes (and clears) the thread's error information; nullopt when none.
std::optional<ErrorText> TakeErrorInfo();

// Fills excepInfo (if not null) from the thread's error information, which it
// takes: source, description, scode = failure. Zeroes the structure first;
// a missing error information leaves only scode set.
void FillExcepInfo(EXCEPINFO* excepInfo, HRESULT failure);
// Frees the strings of an EXCEPINFO and zeroes it.
void ClearExcepInfo(EXCEPINFO* excepInfo);

}  // namespace kcom
