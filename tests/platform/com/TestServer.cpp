// A tiny in-process server for the creation tests: one aggregatable class
// with an IDispatch interface, registered under a program id with CurVer.

#include "tests/platform/com/TestServer.h"

#include <cstring>
#include <string>

#include "platform/com/com.h"
#include "platform/com/ServerExports.h"

namespace {

// Shared by the objects and the class factory, and read by DllCanUnloadNow to tell whether the
// library is still in use.
kcom::ModuleCount gModule;

std::string ClsidText()
{
    OLECHAR buffer[39];
    StringFromGUID2(CLSID_TestEcho, buffer, 39);
    // The length 38 leaves out the NUL, which the buffer of 39 does hold.
    return kcom::ToUtf8(buffer, 38);
}

// The object behind the class id. AggregatableObject receives the outer object, if there is one,
// and the module count; this class adds the IDispatch methods and names its own interface in
// OwnInterface. The one piece of state is value_, reached through the Value property.
class TestEcho final : public IDispatch, public kcom::AggregatableObject {
public:
    explicit TestEcho(IUnknown* outer) : AggregatableObject(outer, &gModule) { }

    KCOM_DELEGATING_IUNKNOWN

    HRESULT GetTypeInfoCount(UINT* pctinfo) override
    {
        if (!pctinfo)
            return E_POINTER;
        *pctinfo = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override
    {
        if (ppTInfo)
            *ppTInfo = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        HRESULT hr = S_OK;
        // Goes on after an unknown name so that every id gets filled in: "Echo" and "Bogus" give 1
        // and DISPID_UNKNOWN, with DISP_E_UNKNOWNNAME as the result. Names must match in case.
        for (UINT i = 0; i < count; ++i) {
            const std::string name = kcom::ToUtf8(std::u16string_view(names[i]));
            if (name == "Echo")
                ids[i] = DISPID_TestEcho_Echo;
            else if (name == "Fail")
                ids[i] = DISPID_TestEcho_Fail;
            else if (name == "Value")
                ids[i] = DISPID_TestEcho_Value;
            else {
                ids[i] = DISPID_UNKNOWN;
                hr = DISP_E_UNKNOWNNAME;
            }
        }
        return hr;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
        EXCEPINFO* excepInfo, UINT* argErr) override
    {
        switch (id) {
        case DISPID_TestEcho_Echo: {
            kcom::Variant text;
            const HRESULT hr = kcom::DispGetParam(params, 0, VT_BSTR, &text, argErr);
            if (FAILED(hr))
                return hr;
            // Detach passes ownership of the string to the caller. If no result is wanted, text
            // frees it on return.
            if (result)
                text.Detach(result);
            return S_OK;
        }
        case DISPID_TestEcho_Fail:
            // Comes before FillExcepInfo, which is passed only the code and so needs the source
            // and description set beforehand.
            kcom::SetError(IID_IDispatch, "TestEcho", "Echo failed");
            kcom::FillExcepInfo(excepInfo, DISP_E_EXCEPTION);
            return DISP_E_EXCEPTION;
        case DISPID_TestEcho_Value:
            if (flags & DISPATCH_PROPERTYPUT) {
                kcom::Variant v;
                // The new value of a property put is a named argument marked DISPID_PROPERTYPUT,
                // so it is looked up by that id and not by position.
                const HRESULT hr = kcom::DispGetParam(
                    params, static_cast<UINT>(DISPID_PROPERTYPUT), VT_I4, &v, argErr);
                if (FAILED(hr))
                    return hr;
                // Reached only when the argument could be fetched as VT_I4, so a failed put keeps
                // the old value.
                value_ = v.lVal;
                return S_OK;
            }
            if (result)
                kcom::Variant(value_).Detach(result);
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

protected:
    void* OwnInterface(REFIID iid) override
    {
        // The cast comes before the conversion to void*, because the class has two bases and the
        // pointer must address the IDispatch part.
        if (iid == IID_IDispatch)
            return static_cast<IDispatch*>(this);
        return nullptr;
    }

private:
    LONG value_ = 0;
};

HRESULT CreateTestEcho(IUnknown* outer, REFIID iid, void** ppv)
{
    return kcom::AggregatableObject::Create<TestEcho>(outer, iid, ppv);
}

}  // namespace

extern "C" HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // The output is already null here, so a caller asking for another class never sees a stale
    // pointer.
    if (!(rclsid == CLSID_TestEcho))
        return CLASS_E_CLASSNOTAVAILABLE;
    return kcom::ClassFactory::Create(&CreateTestEcho, &gModule, riid, ppv);
}

extern "C" HRESULT DllCanUnloadNow()
{
    return gModule.CanUnloadNow();
}

extern "C" HRESULT DllRegisterServer()
{
    kcom::Registry registry;
    // The existing entries are loaded first because Save writes the registry as a whole. A file
    // that cannot be read stops the registration before anything is changed.
    if (FAILED(registry.Load()))
        return SELFREG_E_CLASS;
    const std::string clsid = ClsidText();
    registry.SetValue("CLSID\\" + clsid, "", "TestEcho");
    // An address inside this library identifies the file to register, wherever it was loaded from.
    registry.SetValue("CLSID\\" + clsid + "\\InprocServer32", "",
        kcom::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer)));
    registry.SetValue("CLSID\\" + clsid + "\\ProgID", "", kTestEchoProgId);
    registry.SetValue(kTestEchoProgId + std::string("\\CLSID"), "", clsid);
    // Gives a chain of lookups: the independent id leads by CurVer to the versioned id, that one
    // by CLSID to the class, and the class by InprocServer32 to the library.
    registry.SetValue(kTestEchoIndependentProgId + std::string("\\CurVer"), "", kTestEchoProgId);
    return SUCCEEDED(registry.Save()) ? S_OK : SELFREG_E_CLASS;
}

extern "C" HRESULT DllUnregisterServer()
{
    kcom::Registry registry;
    if (FAILED(registry.Load()))
        return SELFREG_E_CLASS;
    // The results of the three deletes are ignored, so unregistering a class that is not
    // registered still succeeds.
    registry.DeleteTree("CLSID\\" + ClsidText());
    registry.DeleteTree(kTestEchoProgId);
    registry.DeleteTree(kTestEchoIndependentProgId);
    return SUCCEEDED(registry.Save()) ? S_OK : SELFREG_E_CLASS;
}
