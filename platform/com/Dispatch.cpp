/*
 * Reads the arguments of an Invoke call and carries error details between the thread's error slot
 * and the caller. Both argument readers go through ArgIndex, which turns a left-to-right position
 * or a named DISPID into an index in rgvarg. SetError fills the slot, while TakeErrorInfo and
 * FillExcepInfo each empty it, so only the first of them to run sees a given error.
 */
#include "platform/com/Dispatch.h"

#include <algorithm>
#include <cstring>

#include "platform/com/ComPtr.h"
#include "platform/com/Utf.h"

namespace kcom {

namespace {

// Index in rgvarg of the argument, or -1.
long ArgIndex(const DISPPARAMS* params, UINT position)
{
    if (!params || !params->rgvarg)
        return -1;
    if (params->rgdispidNamedArgs) {
        // Named arguments sit at the front of rgvarg in the order of their ids, so the same index
        // serves both arrays. DISPID_PROPERTYPUT passed as a UINT casts back to -3 here.
        for (UINT i = 0; i < params->cNamedArgs && i < params->cArgs; ++i)
            if (params->rgdispidNamedArgs[i] == static_cast<DISPID>(position))
                return static_cast<long>(i);
    }
    // The min keeps the unsigned subtraction from wrapping when cNamedArgs exceeds cArgs.
    const UINT positional = params->cArgs - std::min(params->cNamedArgs, params->cArgs);
    if (position >= positional)
        return -1;
    // Positional arguments are stored last first: with cArgs 3 and cNamedArgs 1, position 0 is
    // rgvarg[2], position 1 is rgvarg[1] and position 2 is absent.
    return static_cast<long>(params->cArgs - 1 - position);
}

}  // namespace

VARIANT* DispArg(const DISPPARAMS* params, UINT position)
{
    const long index = ArgIndex(params, position);
    return index < 0 ? nullptr : &params->rgvarg[index];
}

bool IsMissing(const VARIANT& v)
{
    return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND;
}

HRESULT DispGetParam(
    const DISPPARAMS* params, UINT position, VARTYPE vtTarg, VARIANT* result, UINT* puArgErr)
{
    if (!result)
        return E_INVALIDARG;
    const long index = ArgIndex(params, position);
    if (index < 0) {
        if (puArgErr)
            *puArgErr = position;
        return DISP_E_PARAMNOTFOUND;
    }
    const VARIANT& arg = params->rgvarg[index];
    const bool exact = arg.vt == vtTarg;
    const bool byRef = arg.vt == (vtTarg | VT_BYREF) ||
        (arg.vt == (VT_VARIANT | VT_BYREF) && arg.pvarVal && arg.pvarVal->vt == vtTarg);
    if (!exact && !byRef) {
        if (puArgErr)
            *puArgErr = static_cast<UINT>(index);
        return DISP_E_TYPEMISMATCH;
    }
    // VariantCopyInd clears its destination first, so an uninitialised result must be made empty
    // before it. A value already in result is overwritten without being freed.
    VariantInit(result);
    return VariantCopyInd(result, &arg);
}

HRESULT SetError(REFGUID iid, std::string_view source, std::string_view description, HRESULT result)
{
    ComPtr<ICreateErrorInfo> create;
    if (FAILED(CreateErrorInfo(create.Put())))
        return result;
    // The setters take mutable pointers, so the converted text needs named, non-const strings.
    std::u16string source16 = ToUtf16(source);
    std::u16string description16 = ToUtf16(description);
    create->SetGUID(iid);
    create->SetSource(source16.data());
    create->SetDescription(description16.data());
    if (ComPtr<IErrorInfo> info = create.As<IErrorInfo>())
        SetErrorInfo(0, info.Get());
    return result;
}

std::optional<ErrorText> TakeErrorInfo()
{
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.Put()) != S_OK || !info)
        return std::nullopt;
    ErrorText text;
    info->GetGUID(&text.guid);
    BSTR s = nullptr;
    if (SUCCEEDED(info->GetSource(&s)))
        text.source = ToUtf8(s);
    SysFreeString(s);
    // Keeps the second SysFreeString from freeing the source again if GetDescription fails without
    // writing s.
    s = nullptr;
    if (SUCCEEDED(info->GetDescription(&s)))
        text.description = ToUtf8(s);
    SysFreeString(s);
    return text;
}

void FillExcepInfo(EXCEPINFO* excepInfo, HRESULT failure)
{
    if (!excepInfo)
        return;
    // Strings already in the structure are not freed here; use ClearExcepInfo first if it may hold
    // any.
    std::memset(excepInfo, 0, sizeof(EXCEPINFO));
    excepInfo->scode = failure;
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.Put()) != S_OK || !info)
        return;
    // The structure now owns these strings, until ClearExcepInfo or the receiver frees them.
    info->GetSource(&excepInfo->bstrSource);
    info->GetDescription(&excepInfo->bstrDescription);
    info->GetHelpFile(&excepInfo->bstrHelpFile);
    info->GetHelpContext(&excepInfo->dwHelpContext);
}

void ClearExcepInfo(EXCEPINFO* excepInfo)
{
    if (!excepInfo)
        return;
    SysFreeString(excepInfo->bstrSource);
    SysFreeString(excepInfo->bstrDescription);
    SysFreeString(excepInfo->bstrHelpFile);
    std::memset(excepInfo, 0, sizeof(EXCEPINFO));
}

}  // namespace kcom
