/*
 * Puts a COM settings object behind the program's ISettingsFile interface.
 * XerbSettingsFactory::Create makes the COM object by program id and wraps it in a
 * XerbSettingsFile, which turns each call into a COM call with converted arguments. Values go out
 * through ToVariant and come back through FromVariant, and keys go through KeyArgument. HRESULTs
 * from the store pass through Check, which throws a RunError on failure, so callers see exceptions
 * and no COM types.
 */
#include "app/mainwindow/XerbSettingsFile.h"

#include "inistore/IXerbIniFile.h"
#include "platform/runtime/Logging.h"
#include "app/program/RunError.h"
#include "platform/com/com.h"

#include <cstring>

namespace kestrum {

namespace {

// The store's failures arrive as HRESULT with error information; the program
// sees them as run-time errors numbered by the HRESULT, as its error boxes show.
[[noreturn]] void Raise(HRESULT hr)
{
    // The system's text for the HRESULT is the fallback when the store left no description.
    std::string text = kcom::HResultText(hr);
    kcom::ComPtr<IErrorInfo> info;
    // GetErrorInfo hands over the thread's error object and clears it, so it has to be asked right
    // after the failed call. It returns S_FALSE, which is a success code, when there is none;
    // hence the comparison with S_OK.
    if (GetErrorInfo(0, info.Put()) == S_OK && info) {
        BSTR description = nullptr;
        // The description belongs to the caller: it is converted first and freed after that.
        if (SUCCEEDED(info->GetDescription(&description)) && description) {
            text = kcom::ToUtf8(description);
            SysFreeString(description);
        }
    }
    qCDebug(klog::store) << "settings store failed:" << Qt::hex << static_cast<unsigned>(hr)
                         << Qt::dec << text.c_str();
    throw RunError(static_cast<int>(hr), text, "XerbCom.XerbIniFile");
}

// Lets success codes other than S_OK, such as S_FALSE, pass without an error.
void Check(HRESULT hr)
{
    if (FAILED(hr))
        Raise(hr);
}

// Tries the alternatives of the value's storage one after another; at most one matches, so their
// order does not matter. A value holding none of them goes out as a default Variant.
kcom::Variant ToVariant(const CamValue& value)
{
    const auto& s = value.storage();
    if (const auto* v = std::get_if<std::int16_t>(&s))
        return kcom::Variant(*v);
    if (const auto* v = std::get_if<std::int32_t>(&s))
        return kcom::Variant(*v);
    if (const auto* v = std::get_if<bool>(&s))
        return kcom::Variant(*v);
    if (const auto* v = std::get_if<double>(&s))
        return kcom::Variant(*v);
    if (const auto* v = std::get_if<std::string>(&s))
        return kcom::Variant(*v);
    // The tag marks the serial number as a date; without it the number could not be told from a
    // plain double.
    if (const auto* v = std::get_if<DateValue>(&s))
        return kcom::Variant(kcom::AsDate, v->serial);
    if (const auto* v = std::get_if<CamValue::Bytes>(&s)) {
        // Bytes travel as a one-dimensional array of VT_UI1 with lower bound 0, the same form
        // FromVariant reads back.
        SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(v->size()));
        if (!array)
            throw RunError(7, "Out of memory");
        void* data = nullptr;
        if (SUCCEEDED(SafeArrayAccessData(array, &data))) {
            if (!v->empty())
                std::memcpy(data, v->data(), v->size());
            SafeArrayUnaccessData(array);
        }
        kcom::Variant out;
        // Type and pointer are set together: the Variant now carries the array, and nothing here
        // destroys it.
        out.vt = VT_ARRAY | VT_UI1;
        out.parray = array;
        return out;
    }
    return kcom::Variant();
}

// Reads the VARIANT without taking anything from it, so the caller still has to release it. Some
// types widen on the way: a VT_UI1 of 200 comes back as a 32-bit 200, and a VT_R4 as a double.
// Empty and null both give an empty CamValue, and types not listed raise a type mismatch.
CamValue FromVariant(const VARIANT& v)
{
    switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return {};
    case VT_I2:
        return CamValue(static_cast<std::int16_t>(v.iVal));
    case VT_I4:
        return CamValue(static_cast<std::int32_t>(v.lVal));
    case VT_UI1:
        return CamValue(static_cast<std::int32_t>(v.bVal));
    case VT_BOOL:
        // COM's true is -1, not 1, so the test is against VARIANT_FALSE.
        return CamValue(v.boolVal != VARIANT_FALSE);
    case VT_R4:
        return CamValue(static_cast<double>(v.fltVal));
    case VT_R8:
        return CamValue(v.dblVal);
    case VT_DATE:
        return CamValue(DateValue {v.date});
    case VT_BSTR:
        return CamValue(kcom::ToUtf8(v.bstrVal));
    case VT_ARRAY | VT_UI1: {
        CamValue::Bytes bytes;
        // These start values describe an empty array, so the bytes stay empty if the bounds cannot
        // be read. Both bounds are inclusive: 0 and 3 mean 3 - 0 + 1 = 4 bytes.
        LONG lower = 0, upper = -1;
        SafeArrayGetLBound(v.parray, 1, &lower);
        SafeArrayGetUBound(v.parray, 1, &upper);
        void* data = nullptr;
        if (upper >= lower && SUCCEEDED(SafeArrayAccessData(v.parray, &data))) {
            const auto* p = static_cast<const std::uint8_t*>(data);
            bytes.assign(p, p + (upper - lower + 1));
            SafeArrayUnaccessData(v.parray);
        }
        return CamValue(std::move(bytes));
    }
    default:
        throw RunError(kErrTypeMismatch, "Type mismatch");
    }
}

// An encryption key argument: a text, or left out when empty.
kcom::Variant KeyArgument(const std::string& key)
{
    if (!key.empty())
        return kcom::Variant(key);
    // VT_ERROR with DISP_E_PARAMNOTFOUND is Automation's way of saying that an optional argument
    // was left out, which differs from passing an empty text.
    kcom::Variant missing;
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    return missing;
}

class XerbSettingsFile : public ISettingsFile {
public:
    explicit XerbSettingsFile(kcom::ComPtr<IXerbIniFile> ini) : ini_(std::move(ini)) { }

    void SetFilename(const std::string& path) override
    {
        Check(ini_->put_Filename(kcom::Bstr(path).Get()));
    }
    std::string Filename() override
    {
        BSTR name = nullptr;
        Check(ini_->get_Filename(&name));
        // The name is owned here once the call succeeds, so it is converted before it is freed.
        std::string out = kcom::ToUtf8(name);
        SysFreeString(name);
        return out;
    }
    void Load() override { Check(ini_->Load()); }
    void Save() override { Check(ini_->Save()); }
    void SaveAs(const std::string& path) override { Check(ini_->SaveAs(kcom::Bstr(path).Get())); }

    CamValue EntryGet(
        const std::string& section, const std::string& name, const std::string& key) override
    {
        kcom::Variant keyArg = KeyArgument(key);
        kcom::Variant result;
        // The temporary Bstr objects live until the end of the full expression, so their pointers
        // stay good for the whole call.
        Check(ini_->EntryGet(
            kcom::Bstr(section).Get(), kcom::Bstr(name).Get(), keyArg.Ptr(), result.Put()));
        return FromVariant(*result.Ptr());
    }

    void EntryCreateOrReplace(const std::string& section, const std::string& name,
        const CamValue& value, const std::string& key) override
    {
        kcom::Variant v = ToVariant(value);
        kcom::Variant keyArg = KeyArgument(key);
        // The store reports through this argument, but the interface returns nothing, so the
        // answer is dropped.
        VARIANT_BOOL deleted = VARIANT_FALSE;
        Check(ini_->EntryCreateOrReplace(
            kcom::Bstr(section).Get(), kcom::Bstr(name).Get(), v.Ptr(), keyArg.Ptr(), &deleted));
    }

    bool EntryDelete(const std::string& section, const std::string& name) override
    {
        VARIANT_BOOL deleted = VARIANT_FALSE;
        Check(ini_->EntryDelete(kcom::Bstr(section).Get(), kcom::Bstr(name).Get(), &deleted));
        return deleted != VARIANT_FALSE;
    }

private:
    kcom::ComPtr<IXerbIniFile> ini_;
};

}  // namespace

std::shared_ptr<ISettingsFile> XerbSettingsFactory::Create()
{
    kcom::ComPtr<IXerbIniFile> ini;
    const HRESULT hr = kcom::CreateInstanceByProgId(
        kXerbIniVersionIndependentProgId, IID_IXerbIniFile, ini.PutVoid());
    // A null pointer is refused even when the HRESULT reports success, since the wrapper uses the
    // pointer unchecked.
    if (FAILED(hr) || !ini)
        throw RunError(
            429, "ActiveX component can't create object (" + kcom::HResultText(hr) + ")");
    return std::make_shared<XerbSettingsFile>(std::move(ini));
}

}  // namespace kestrum
