#pragma once
// The COM class of the settings store: converts the interface's BSTRs and
// VARIANTs, runs the operation on its IniStore, and reports failures as
// error information with DISP_E_EXCEPTION.

#include "inistore/IXerbIniFile.h"
#include "inistore/IniStore.h"
#include "platform/com/Aggregation.h"

namespace xerbini {

// Objects, class factories and locks of this library (DllCanUnloadNow).
kcom::ModuleCount& XerbIniModule();

class XerbIniFile final : public IXerbIniFile,
                          public ISupportErrorInfo,
                          public kcom::AggregatableObject {
public:
    explicit XerbIniFile(IUnknown* outer);
    static HRESULT Create(IUnknown* outer, REFIID riid, void** ppv);

    KCOM_DELEGATING_IUNKNOWN

    // IDispatch
    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(
        REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
        DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
        UINT* puArgErr) override;

    // IXerbIniFile
    HRESULT CreateIniFilename(BSTR strExeFilename, BSTR* pbstrIniFilename) override;
    HRESULT get_Filename(BSTR* pVal) override;
    HRESULT put_Filename(BSTR newVal) override;
    HRESULT Load() override;
    HRESULT LoadNew(BSTR strFilename) override;
    HRESULT Save() override;
    HRESULT SaveAs(BSTR strFilename) override;
    HRESULT EntryCreate(
        BSTR strSection, BSTR strName, VARIANT* varValue, VARIANT* strEncryptionKey) override;
    HRESULT EntryCreateOrReplace(BSTR strSection, BSTR strName, VARIANT* varValue,
        VARIANT* strEncryptionKey, VARIANT_BOOL* pvbDeleted) override;
    HRESULT EntryDelete(BSTR strSection, BSTR strName, VARIANT_BOOL* pvbDeleted) override;
    HRESULT EntryGet(
        BSTR strSection, BSTR strName, VARIANT* strEncryptionKey, VARIANT* pvarValue) override;
    HRESULT get_Sorted(VARIANT_BOOL* pVal) override;
    HRESULT put_Sorted(VARIANT_BOOL newVal) override;
    HRESULT EntryCreateComment(BSTR strSection, BSTR strComment) override;
    HRESULT EntryCreateOrReplaceComment(
        BSTR strSection, BSTR strComment, VARIANT_BOOL* pvbDeleted) override;

    // ISupportErrorInfo
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

protected:
    void* OwnInterface(REFIID iid) override;

private:
    ~XerbIniFile() override = default;
    HRESULT Report(const StoreStatus& status);
    HRESULT Report(const std::string& message);
    HRESULT Finish(const StoreStatus& status) { return status.ok ? S_OK : Report(status); }

    IniStore m_store;
};

// VARIANT <-> store value. TakeValue gives the failure message of a value of
// a type the store does not keep (empty on success).
std::string TakeValue(const VARIANT* in, IniValue& out);
HRESULT GiveValue(const IniValue& in, VARIANT* out);

}  // namespace xerbini
