#pragma once
// The settings store's component interface, for clients that create
// "XerbCom.XerbIniFile" and call it through the vtable. The slots follow
// IDispatch's in this order; the DISPIDs serve late-bound callers.

#include "platform/com/OleAuto.h"

// {6E1F3A52-8C4D-4B7E-9A21-3F5D7C8B2E41}
inline constexpr CLSID CLSID_XerbIniFile {
    0x6E1F3A52, 0x8C4D, 0x4B7E, {0x9A, 0x21, 0x3F, 0x5D, 0x7C, 0x8B, 0x2E, 0x41}};
// {6E1F3A53-8C4D-4B7E-9A21-3F5D7C8B2E41}
inline constexpr IID IID_IXerbIniFile {
    0x6E1F3A53, 0x8C4D, 0x4B7E, {0x9A, 0x21, 0x3F, 0x5D, 0x7C, 0x8B, 0x2E, 0x41}};
// {6E1F3A51-8C4D-4B7E-9A21-3F5D7C8B2E41}
inline constexpr GUID LIBID_XerbIniFileLib {
    0x6E1F3A51, 0x8C4D, 0x4B7E, {0x9A, 0x21, 0x3F, 0x5D, 0x7C, 0x8B, 0x2E, 0x41}};

inline constexpr const char* kXerbIniProgId = "XerbCom.XerbIniFile.20";
inline constexpr const char* kXerbIniVersionIndependentProgId = "XerbCom.XerbIniFile";

// An optional VARIANT* argument may be a null pointer or VT_ERROR holding
// DISP_E_PARAMNOTFOUND; both mean "left out".
class IXerbIniFile : public IDispatch {
public:
    virtual HRESULT CreateIniFilename(BSTR strExeFilename, BSTR* pbstrIniFilename) = 0;  // DISPID 1
    virtual HRESULT get_Filename(BSTR* pVal) = 0;                                        // DISPID 2
    virtual HRESULT put_Filename(BSTR newVal) = 0;                                       // DISPID 2
    virtual HRESULT Load() = 0;                                                          // DISPID 3
    virtual HRESULT LoadNew(BSTR strFilename) = 0;                                       // DISPID 4
    virtual HRESULT Save() = 0;                                                          // DISPID 5
    virtual HRESULT SaveAs(BSTR strFilename) = 0;                                        // DISPID 6
    virtual HRESULT EntryCreate(BSTR strSection, BSTR strName, VARIANT* varValue,
        VARIANT* strEncryptionKey) = 0;  // DISPID 7
    virtual HRESULT EntryCreateOrReplace(BSTR strSection, BSTR strName, VARIANT* varValue,
        VARIANT* strEncryptionKey, VARIANT_BOOL* pvbDeleted) = 0;  // DISPID 8
    virtual HRESULT EntryDelete(
        BSTR strSection, BSTR strName, VARIANT_BOOL* pvbDeleted) = 0;  // DISPID 9
    virtual HRESULT EntryGet(BSTR strSection, BSTR strName, VARIANT* strEncryptionKey,
        VARIANT* pvarValue) = 0;                                               // DISPID 10
    virtual HRESULT get_Sorted(VARIANT_BOOL* pVal) = 0;                        // DISPID 11
    virtual HRESULT put_Sorted(VARIANT_BOOL newVal) = 0;                       // DISPID 11
    virtual HRESULT EntryCreateComment(BSTR strSection, BSTR strComment) = 0;  // DISPID 12
    virtual HRESULT EntryCreateOrReplaceComment(BSTR strSection, BSTR strComment,
        VARIANT_BOOL* pvbDeleted) = 0;  // DISPID 14

protected:
    ~IXerbIniFile() = default;
};

KCOM_INTERFACE_ID(IXerbIniFile, IID_IXerbIniFile)
