/*
 * Exposes one IniStore to COM callers, both through direct interface calls and through late-bound
 * Invoke. Incoming BSTRs become ANSI texts and VARIANTs become IniValues; the store does the work,
 * and its result is converted back or its failure text is turned into a COM error. Invoke unpacks
 * its arguments and calls the same methods as a direct caller, so checks and messages are shared.
 * The conversions check types before the store is touched, which matters most for a replace, where
 * an existing entry is deleted first.
 */
#include "inistore/XerbIniFile.h"

#include <cstring>
#include <string>

#include "platform/com/ComApi.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Utf.h"
#include "platform/com/Variant.h"
#include "inistore/XerbIniTypeLib.h"

namespace xerbini {

// A function-local static is constructed on first use, so the count exists however early the first
// object or export asks for it.
kcom::ModuleCount& XerbIniModule()
{
    static kcom::ModuleCount module;
    return module;
}

namespace {

// The length comes from the BSTR, but ToAnsi still ends the text at an embedded NUL. A null BSTR
// is a valid empty text.
std::string Ansi(BSTR text)
{
    return text ? ToAnsi(std::u16string_view(text, SysStringLen(text))) : std::string();
}

// The caller owns the new BSTR. Null means that the allocation failed, which the methods below
// turn into E_OUTOFMEMORY; an empty text still gives a non-null BSTR.
BSTR NewBstr(std::string_view ansi)
{
    const std::u16string wide = FromAnsi(ansi);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

enum class KeyResult { Absent, Text, WrongType };

// An omitted key and an empty text both leave key empty, so the callers here test only for
// WrongType. Numbers are refused, not converted to text.
KeyResult TakeKey(const VARIANT* v, std::string& key)
{
    key.clear();
    if (!v || kcom::IsMissing(*v))
        return KeyResult::Absent;
    if (v->vt == VT_BSTR) {
        key = Ansi(v->bstrVal);
        return KeyResult::Text;
    }
    if (v->vt == (VT_BSTR | VT_BYREF)) {
        key = v->pbstrVal ? Ansi(*v->pbstrVal) : std::string();
        return KeyResult::Text;
    }
    return KeyResult::WrongType;
}

constexpr const char* kKeyMismatch = "Type mismatch 'EncryptionKey'. String value required!";

// Guards the default branch of TakeArray, which reads the elements as BSTR pointers; a type let
// through here without its own case there would be misread.
bool IsKeptElementType(VARTYPE vt)
{
    return vt == VT_UI1 || vt == VT_I4 || vt == VT_R8 || vt == VT_BSTR;
}

// The number is the VARIANT type without its by-reference flag, so a date is reported as 7.
std::string IllegalType(int vt)
{
    return "Illegal Variant Type (" + std::to_string(vt) +
        ")! Please pass only Integer, Decimal, Boolean or String types.";
}

std::string IllegalArrayType(int vt)
{
    return "Illegal Variant Array Type (" + std::to_string(vt) +
        ")! Please pass only ByteArrays, LongArrays, DecimalArrays, or StringArray types.";
}

// Copies the elements in memory order and the bounds from the first dimension on, which is what
// GiveValue needs to rebuild the same array. The element type must have passed IsKeptElementType.
std::string TakeArray(SAFEARRAY* psa, VARTYPE elementType, IniValue& out)
{
    IniArray array;
    array.elementType = elementType;
    // An array variant without an array is a value of its own: isNull brings it back as a null
    // array, not as an empty one.
    if (!psa) {
        array.isNull = true;
        array.bounds.push_back({0, 0});
        out = IniValue::Array(std::move(array));
        return {};
    }
    const UINT dims = SafeArrayGetDim(psa);
    // Becomes the product of the counts: 2 by 3 gives 6, and one empty dimension makes it 0. An
    // array without dimensions starts at 0, so its data isn't read.
    std::size_t total = dims ? 1 : 0;
    for (UINT d = 1; d <= dims; ++d) {
        LONG lower = 0, upper = -1;
        SafeArrayGetLBound(psa, d, &lower);
        SafeArrayGetUBound(psa, d, &upper);
        // Widened to 64 bits before subtracting, so distant bounds don't overflow. Bounds 1 to 3
        // give 3; 0 to -1, an empty dimension, gives 0.
        const auto count = static_cast<std::uint32_t>(static_cast<std::int64_t>(upper) - lower + 1);
        array.bounds.push_back({count, lower});
        total *= count;
    }
    void* data = nullptr;
    // If the data can't be accessed, the element vectors stay empty while the bounds remain;
    // FirstDimensionCount allows for that by capping at what is held.
    if (total && SUCCEEDED(SafeArrayAccessData(psa, &data))) {
        switch (elementType) {
        case VT_UI1: {
            auto* p = static_cast<const std::uint8_t*>(data);
            array.bytes.assign(p, p + total);
            break;
        }
        case VT_I4: {
            auto* p = static_cast<const std::int32_t*>(data);
            array.longs.assign(p, p + total);
            break;
        }
        case VT_R8: {
            auto* p = static_cast<const double*>(data);
            array.doubles.assign(p, p + total);
            break;
        }
        default: {
            auto* p = static_cast<const BSTR*>(data);
            for (std::size_t i = 0; i < total; ++i)
                array.strings.emplace_back(
                    p[i] ? std::u16string(p[i], SysStringLen(p[i])) : std::u16string());
            break;
        }
        }
        SafeArrayUnaccessData(psa);
    }
    out = IniValue::Array(std::move(array));
    return {};
}

}  // namespace

// Returns an empty text on success and the refusal message otherwise; out is assigned only for an
// accepted value. A null pointer counts as an empty VARIANT.
std::string TakeValue(const VARIANT* in, IniValue& out)
{
    VARIANT empty;
    VariantInit(&empty);
    const VARIANT* v = in ? in : &empty;
    // Owns the dereferenced copy. It is declared at function level because v points to it until
    // the value has been taken.
    kcom::Variant followed;
    if (v->vt & VT_BYREF) {
        if (FAILED(VariantCopyInd(&followed, v)))
            return IllegalType(v->vt & ~VT_BYREF);
        v = &followed;
    }
    if (v->vt & VT_ARRAY) {
        // The mask strips the array flag: 0x2011 leaves 0x11, which is 17, a byte array.
        const VARTYPE element = v->vt & VT_TYPEMASK;
        if (!IsKeptElementType(element))
            return IllegalArrayType(element);
        return TakeArray(v->parray, element, out);
    }
    switch (v->vt) {
    case VT_EMPTY:
        out = IniValue::Empty();
        return {};
    case VT_I2:
        out = IniValue::I2(v->iVal);
        return {};
    case VT_I4:
        out = IniValue::I4(v->lVal);
        return {};
    case VT_R4:
        out = IniValue::R4(v->fltVal);
        return {};
    case VT_R8:
        out = IniValue::R8(v->dblVal);
        return {};
    case VT_BOOL:
        out = IniValue::Bool(v->boolVal);
        return {};
    case VT_UI1:
        out = IniValue::UI1(v->bVal);
        return {};
    case VT_BSTR:
        out = IniValue::String(
            v->bstrVal ? std::u16string(v->bstrVal, SysStringLen(v->bstrVal)) : std::u16string());
        return {};
    default:
        return IllegalType(v->vt);
    }
}

// Overwrites out without releasing earlier contents, so the caller must pass a fresh or already
// cleared VARIANT. On success the caller owns the array or string in it.
HRESULT GiveValue(const IniValue& in, VARIANT* out)
{
    VariantInit(out);
    if (in.isArray) {
        const IniArray& a = in.array;
        out->vt = static_cast<VARTYPE>(VT_ARRAY | a.elementType);
        out->parray = nullptr;
        // Type set and pointer null: the form in which TakeArray received it.
        if (a.isNull)
            return S_OK;
        std::vector<SAFEARRAYBOUND> bounds;
        for (const ArrayBound& b : a.bounds)
            bounds.push_back({b.count, b.lowerBound});
        SAFEARRAY* psa =
            SafeArrayCreate(a.elementType, static_cast<UINT>(bounds.size()), bounds.data());
        if (!psa) {
            out->vt = VT_EMPTY;
            return E_OUTOFMEMORY;
        }
        void* data = nullptr;
        // The copy is sized by the elements held, while the new array is sized by its bounds; the
        // bounds must therefore multiply to at least this count.
        const std::size_t count = a.ElementCount();
        if (count && SUCCEEDED(SafeArrayAccessData(psa, &data))) {
            switch (a.elementType) {
            case VT_UI1:
                std::memcpy(data, a.bytes.data(), count);
                break;
            case VT_I4:
                std::memcpy(data, a.longs.data(), count * sizeof(std::int32_t));
                break;
            case VT_R8:
                std::memcpy(data, a.doubles.data(), count * sizeof(double));
                break;
            default: {
                auto* p = static_cast<BSTR*>(data);
                // Each string is allocated separately and belongs to the array, which frees it
                // when destroyed.
                for (std::size_t i = 0; i < count; ++i)
                    p[i] = SysAllocStringLen(
                        a.strings[i].data(), static_cast<UINT>(a.strings[i].size()));
                break;
            }
            }
            SafeArrayUnaccessData(psa);
        }
        out->parray = psa;
        return S_OK;
    }
    out->vt = in.type;
    switch (in.type) {
    case VT_I2:
        out->iVal = static_cast<SHORT>(in.integer);
        break;
    case VT_I4:
        out->lVal = in.integer;
        break;
    case VT_R4:
        // The double came from a float, so narrowing it returns exactly that float.
        out->fltVal = static_cast<float>(in.real);
        break;
    case VT_R8:
        out->dblVal = in.real;
        break;
    case VT_BOOL:
        out->boolVal = static_cast<VARIANT_BOOL>(in.integer);
        break;
    case VT_UI1:
        out->bVal = static_cast<BYTE>(in.integer);
        break;
    case VT_BSTR:
        out->bstrVal = SysAllocStringLen(in.text.data(), static_cast<UINT>(in.text.size()));
        if (!out->bstrVal) {
            // Resetting the type keeps a caller from treating a failed result as a string.
            out->vt = VT_EMPTY;
            return E_OUTOFMEMORY;
        }
        break;
    default:
        out->vt = VT_EMPTY;
        break;
    }
    return S_OK;
}

XerbIniFile::XerbIniFile(IUnknown* outer) : AggregatableObject(outer, &XerbIniModule())
{
}

HRESULT XerbIniFile::Create(IUnknown* outer, REFIID riid, void** ppv)
{
    return kcom::AggregatableObject::Create<XerbIniFile>(outer, riid, ppv);
}

// The casts matter because the two bases lie at different addresses and the result is an untyped
// pointer. IDispatch is answered with the main interface, which derives from it; null means that
// the id isn't one of the class's own.
void* XerbIniFile::OwnInterface(REFIID iid)
{
    if (iid == IID_IXerbIniFile || iid == IID_IDispatch)
        return static_cast<IXerbIniFile*>(this);
    if (iid == IID_ISupportErrorInfo)
        return static_cast<ISupportErrorInfo*>(this);
    return nullptr;
}

// Rich errors are promised for the main interface only; asking about IDispatch gives S_FALSE.
HRESULT XerbIniFile::InterfaceSupportsErrorInfo(REFIID riid)
{
    return riid == IID_IXerbIniFile ? S_OK : S_FALSE;
}

// Publishes the message as COM error information and returns the code the failing method passes
// on. If the registry knows no program id, the built-in one serves as the source.
HRESULT XerbIniFile::Report(const std::string& message)
{
    // The source is the program id the registry gives for the class.
    std::string source = kXerbIniProgId;
    LPOLESTR progId = nullptr;
    if (SUCCEEDED(ProgIDFromCLSID(CLSID_XerbIniFile, &progId)) && progId) {
        source = kcom::ToUtf8(std::u16string_view(progId));
        // ProgIDFromCLSID allocates the text with the COM task allocator, so it has to be freed
        // here once copied.
        CoTaskMemFree(progId);
    }
    return kcom::SetError(GUID_NULL, source, message);
}

HRESULT XerbIniFile::Report(const StoreStatus& status)
{
    return Report(status.message);
}

HRESULT XerbIniFile::CreateIniFilename(BSTR strExeFilename, BSTR* pbstrIniFilename)
{
    if (!pbstrIniFilename)
        return E_POINTER;
    *pbstrIniFilename = NewBstr(IniStore::CreateIniFilename(Ansi(strExeFilename)));
    return *pbstrIniFilename ? S_OK : E_OUTOFMEMORY;
}

HRESULT XerbIniFile::get_Filename(BSTR* pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = NewBstr(m_store.Filename());
    return *pVal ? S_OK : E_OUTOFMEMORY;
}

HRESULT XerbIniFile::put_Filename(BSTR newVal)
{
    m_store.SetFilename(Ansi(newVal));
    return S_OK;
}

HRESULT XerbIniFile::Load()
{
    return Finish(m_store.Load());
}

HRESULT XerbIniFile::LoadNew(BSTR strFilename)
{
    return Finish(m_store.LoadNew(Ansi(strFilename)));
}

HRESULT XerbIniFile::Save()
{
    return Finish(m_store.Save());
}

HRESULT XerbIniFile::SaveAs(BSTR strFilename)
{
    return Finish(m_store.SaveAs(Ansi(strFilename)));
}

// The key is checked before the value, so when both have a wrong type, the key is what gets
// reported.
HRESULT XerbIniFile::EntryCreate(
    BSTR strSection, BSTR strName, VARIANT* varValue, VARIANT* strEncryptionKey)
{
    std::string key;
    if (TakeKey(strEncryptionKey, key) == KeyResult::WrongType)
        return Report(kKeyMismatch);
    IniValue value;
    const std::string refused = TakeValue(varValue, value);
    if (!refused.empty())
        return Report(refused);
    return Finish(m_store.EntryCreate(Ansi(strSection), Ansi(strName), value, key));
}

HRESULT XerbIniFile::EntryCreateOrReplace(BSTR strSection, BSTR strName, VARIANT* varValue,
    VARIANT* strEncryptionKey, VARIANT_BOOL* pvbDeleted)
{
    if (pvbDeleted)
        *pvbDeleted = VARIANT_FALSE;
    // Everything the create could refuse is checked before the old entry goes,
    // so that a refused replace leaves the store as it was.
    std::string key;
    if (TakeKey(strEncryptionKey, key) == KeyResult::WrongType)
        return Report(kKeyMismatch);
    // Converted only to learn whether it would be refused; the final EntryCreate converts the
    // caller's VARIANT again.
    IniValue value;
    const std::string refused = TakeValue(varValue, value);
    if (!refused.empty())
        return Report(refused);
    const std::string unreadable = CheckReadableKey(Ansi(strSection), Ansi(strName));
    if (!unreadable.empty())
        return Report(unreadable);
    // The flag is set before the create runs, so it still says that an entry was removed if the
    // create then fails.
    const bool deleted = m_store.EntryDelete(Ansi(strSection), Ansi(strName));
    if (pvbDeleted && deleted)
        *pvbDeleted = VARIANT_TRUE;
    return EntryCreate(strSection, strName, varValue, strEncryptionKey);
}

// A missing entry is no error: the call succeeds and the flag is false.
HRESULT XerbIniFile::EntryDelete(BSTR strSection, BSTR strName, VARIANT_BOOL* pvbDeleted)
{
    const bool deleted = m_store.EntryDelete(Ansi(strSection), Ansi(strName));
    if (pvbDeleted)
        *pvbDeleted = deleted ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Prepares the result VARIANT before the lookup, so a failed lookup leaves it empty. An omitted
// key reaches the store as an empty one.
HRESULT XerbIniFile::EntryGet(
    BSTR strSection, BSTR strName, VARIANT* strEncryptionKey, VARIANT* pvarValue)
{
    std::string key;
    if (TakeKey(strEncryptionKey, key) == KeyResult::WrongType)
        return Report(kKeyMismatch);
    if (!pvarValue)
        return E_POINTER;
    VariantInit(pvarValue);
    IniValue value;
    const StoreStatus status = m_store.EntryGet(Ansi(strSection), Ansi(strName), key, value);
    if (!status.ok)
        return Report(status);
    return GiveValue(value, pvarValue);
}

HRESULT XerbIniFile::get_Sorted(VARIANT_BOOL* pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = m_store.Sorted() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Only VARIANT_TRUE, which is -1, switches sorting on; any other number, 1 included, switches it
// off.
HRESULT XerbIniFile::put_Sorted(VARIANT_BOOL newVal)
{
    m_store.SetSorted(newVal == VARIANT_TRUE);
    return S_OK;
}

HRESULT XerbIniFile::EntryCreateComment(BSTR strSection, BSTR strComment)
{
    return Finish(m_store.EntryCreateComment(Ansi(strSection), Ansi(strComment)));
}

// The flag is passed on before the status is examined, so it is written on failure too.
HRESULT XerbIniFile::EntryCreateOrReplaceComment(
    BSTR strSection, BSTR strComment, VARIANT_BOOL* pvbDeleted)
{
    bool deleted = false;
    const StoreStatus status =
        m_store.EntryCreateOrReplaceComment(Ansi(strSection), Ansi(strComment), deleted);
    if (pvbDeleted)
        *pvbDeleted = deleted ? VARIANT_TRUE : VARIANT_FALSE;
    return Finish(status);
}

// ---- Late binding ----------------------------------------------------------

HRESULT XerbIniFile::GetTypeInfoCount(UINT* pctinfo)
{
    if (!pctinfo)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

// Matches the count of 0 given above: late-bound callers have to go through GetIDsOfNames and
// Invoke.
HRESULT XerbIniFile::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
    if (ppTInfo)
        *ppTInfo = nullptr;
    return E_NOTIMPL;
}

// Resolves the member name only, ignoring the case of ASCII letters. Names after the first would
// be parameter names, which are not supported: their ids stay DISPID_UNKNOWN and the call fails,
// though the member's own id is filled in.
HRESULT XerbIniFile::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId)
{
    if (!rgszNames || !rgDispId || cNames == 0)
        return E_INVALIDARG;
    for (UINT i = 0; i < cNames; ++i)
        rgDispId[i] = DISPID_UNKNOWN;
    const std::string wanted = kcom::ToUtf8(std::u16string_view(rgszNames[0] ? rgszNames[0] : u""));
    for (const MemberFacts& member : kMembers) {
        if (EqualsAsciiNoCase(wanted, member.name)) {
            rgDispId[0] = member.dispid;
            return cNames == 1 ? S_OK : DISP_E_UNKNOWNNAME;
        }
    }
    return DISP_E_UNKNOWNNAME;
}

namespace {

// A BSTR argument: VT_BSTR or a reference to one; the BSTR stays the caller's.
HRESULT BstrArg(DISPPARAMS* params, UINT position, BSTR& out, UINT* puArgErr)
{
    // Positions follow the declared parameter order, with 0 for the first.
    VARIANT* arg = kcom::DispArg(params, position);
    if (!arg) {
        if (puArgErr)
            *puArgErr = position;
        return DISP_E_PARAMNOTFOUND;
    }
    // A text can arrive by value, by reference or inside a referenced VARIANT, as scripts pass
    // their variables. Nothing is converted, so a number is a type mismatch.
    if (arg->vt == VT_BSTR)
        out = arg->bstrVal;
    else if (arg->vt == (VT_BSTR | VT_BYREF) && arg->pbstrVal)
        out = *arg->pbstrVal;
    else if (arg->vt == (VT_VARIANT | VT_BYREF) && arg->pvarVal && arg->pvarVal->vt == VT_BSTR)
        out = arg->pvarVal->bstrVal;
    else
        return DISP_E_TYPEMISMATCH;
    return S_OK;
}

VARIANT* OptionalArg(DISPPARAMS* params, UINT position)
{
    // Null for an omitted argument is what TakeKey reads as an absent key.
    return kcom::DispArg(params, position);
}

// The value of a property put: the named DISPID_PROPERTYPUT argument, or the only one.
VARIANT* PutValue(DISPPARAMS* params)
{
    VARIANT* value = kcom::DispArg(params, static_cast<UINT>(DISPID_PROPERTYPUT));
    return value ? value : kcom::DispArg(params, 0);
}

}  // namespace

// Each case checks the call kind, unpacks its arguments, calls the matching method and stores a
// result only on success. Argument errors return directly; failures of the methods run on to the
// end, where the exception details are filled in.
HRESULT XerbIniFile::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS* pDispParams,
    VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
    DISPPARAMS none {nullptr, nullptr, 0, 0};
    DISPPARAMS* params = pDispParams ? pDispParams : &none;
    // Scripting clients often set the method and property-get flags together, so either counts as
    // a call. For the two writable properties the put flag is tested first and wins.
    const bool call = (wFlags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) != 0;
    const bool put = (wFlags & DISPATCH_PROPERTYPUT) != 0;
    BSTR a = nullptr;
    BSTR b = nullptr;
    HRESULT hr = S_OK;
    auto resultBool = [&](VARIANT_BOOL value) {
        if (pVarResult) {
            VariantInit(pVarResult);
            pVarResult->vt = VT_BOOL;
            pVarResult->boolVal = value;
        }
    };
    // Takes over the BSTR: it goes to the caller's result or, if none was asked for, is freed
    // here.
    auto resultBstr = [&](BSTR value) {
        if (pVarResult) {
            VariantInit(pVarResult);
            pVarResult->vt = VT_BSTR;
            pVarResult->bstrVal = value;
        } else {
            SysFreeString(value);
        }
    };
    switch (dispIdMember) {
    case 1:
        if (!call)
            return DISP_E_MEMBERNOTFOUND;
        if (FAILED(hr = BstrArg(params, 0, a, puArgErr)))
            return hr;
        {
            BSTR name = nullptr;
            hr = CreateIniFilename(a, &name);
            if (SUCCEEDED(hr))
                resultBstr(name);
        }
        break;
    case 2:
        if (put) {
            VARIANT* value = PutValue(params);
            if (!value)
                return DISP_E_PARAMNOTFOUND;
            // Wraps the value as a single unnamed argument, so that BstrArg finds it at position 0
            // whether it arrived named or not.
            DISPPARAMS one {value, nullptr, 1, 0};
            if (FAILED(hr = BstrArg(&one, 0, a, puArgErr)))
                return hr;
            hr = put_Filename(a);
        } else if (call) {
            BSTR name = nullptr;
            hr = get_Filename(&name);
            if (SUCCEEDED(hr))
                resultBstr(name);
        } else {
            return DISP_E_MEMBERNOTFOUND;
        }
        break;
    case 3:
        if (!call)
            return DISP_E_MEMBERNOTFOUND;
        hr = Load();
        break;
    case 4:
    case 6:
        if (!call)
            return DISP_E_MEMBERNOTFOUND;
        if (FAILED(hr = BstrArg(params, 0, a, puArgErr)))
            return hr;
        hr = dispIdMember == 4 ? LoadNew(a) : SaveAs(a);
        break;
    case 5:
        if (!call)
            return DISP_E_MEMBERNOTFOUND;
        hr = Save();
        break;
    case 7:
    case 8: {
        if (!call)
            return DISP_E_MEMBERNOTFOUND;
        if (FAILED(hr = BstrArg(params, 0, a, puArgErr)) ||
            FAILED(hr = BstrArg(params, 1, b, puArgErr)))
            return hr;
        VARIANT* value = kcom::DispArg(params, 2);
        if (!value)
            return DISP_E_PARAMNOTFOUND;
        // Stays null when the caller gave only three arguments.
        VARIANT* key = OptionalArg(params, 3);
        if (dispIdMember == 7) {
            hr = EntryCreate(a, b, value, key);
        } else {
            VARIANT_BOOL deleted = VARIANT_FALSE;
            hr = EntryCreateOrReplace(a, b, value, key, &deleted);
            if (SUCCEEDED(hr))
                resultBool(deleted);
        }
        break;
    }
    case 9:
    case 14: {
        if (!call)
            return DISP_E_MEMBERNOTFOUND;
        if (FAILED(hr = BstrArg(params, 0, a, puArgErr)) ||
            FAILED(hr = BstrArg(params, 1, b, puArgErr)))
            return hr;
        VARIANT_BOOL deleted = VARIANT_FALSE;
        hr = dispIdMember == 9 ? EntryDelete(a, b, &deleted)
                               : EntryCreateOrReplaceComment(a, b, &deleted);
        if (SUCCEEDED(hr))
            resultBool(deleted);
        break;
    }
    case 10: {
        if (!call)
            return DISP_E_MEMBERNOTFOUND;
        if (FAILED(hr = BstrArg(params, 0, a, puArgErr)) ||
            FAILED(hr = BstrArg(params, 1, b, puArgErr)))
            return hr;
        // Holds the result until it is detached into pVarResult; if the caller wants no result,
        // its destructor releases the string or array.
        kcom::Variant value;
        hr = EntryGet(a, b, OptionalArg(params, 2), &value);
        if (SUCCEEDED(hr) && pVarResult) {
            VariantInit(pVarResult);
            value.Detach(pVarResult);
        }
        break;
    }
    case 11:
        if (put) {
            VARIANT* value = PutValue(params);
            if (!value)
                return DISP_E_PARAMNOTFOUND;
            // A put through Invoke accepts only a Boolean, direct or by reference; a number is
            // refused, not converted.
            if (value->vt == VT_BOOL)
                hr = put_Sorted(value->boolVal);
            else if (value->vt == (VT_BOOL | VT_BYREF) && value->pboolVal)
                hr = put_Sorted(*value->pboolVal);
            else
                return DISP_E_TYPEMISMATCH;
        } else if (call) {
            VARIANT_BOOL sorted = VARIANT_FALSE;
            hr = get_Sorted(&sorted);
            resultBool(sorted);
        } else {
            return DISP_E_MEMBERNOTFOUND;
        }
        break;
    case 12:
        if (!call)
            return DISP_E_MEMBERNOTFOUND;
        if (FAILED(hr = BstrArg(params, 0, a, puArgErr)) ||
            FAILED(hr = BstrArg(params, 1, b, puArgErr)))
            return hr;
        hr = EntryCreateComment(a, b);
        break;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    // Late-bound callers read EXCEPINFO, so the error recorded by Report has to be carried over
    // there.
    if (hr == DISP_E_EXCEPTION)
        kcom::FillExcepInfo(pExcepInfo, hr);
    return hr;
}

}  // namespace xerbini
