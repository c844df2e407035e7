#pragma once
// The COM interfaces the program speaks. Each is an abstract class whose
// virtual functions are declared in the Windows slot order: with the Itanium
// ABI the vtable follows the declaration order, so an object made by one
// module is called correctly through these declarations by another. The
// destructors are protected and not virtual: objects die through Release,
// and the vtables hold no destructor slots.

#include "platform/com/ComTypes.h"

struct VARIANT;
using VARIANTARG = VARIANT;
class ITypeInfo;  // never implemented: GetTypeInfo answers E_NOTIMPL

class IUnknown {
public:
    virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

// ---- IDispatch ------------------------------------------------------------

// Arguments of Invoke: rgvarg holds the named arguments first, then the
// positional ones in reverse order (the last argument at rgvarg[cNamedArgs]).
struct DISPPARAMS {
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    PVOID pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};

inline constexpr WORD DISPATCH_METHOD = 0x1;
inline constexpr WORD DISPATCH_PROPERTYGET = 0x2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
inline constexpr DISPID DISPID_NEWENUM = -4;

inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

class IDispatch : public IUnknown {
public:
    virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    virtual HRESULT GetIDsOfNames(
        REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) = 0;
    virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
        DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;

protected:
    ~IDispatch() = default;
};
using LPDISPATCH = IDispatch*;

// ---- Class factory --------------------------------------------------------

class IClassFactory : public IUnknown {
public:
    // With an outer object, riid must be IID_IUnknown (else CLASS_E_NOAGGREGATION)
    // and the object returned is the inner, non-delegating IUnknown.
    virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
    virtual HRESULT LockServer(BOOL fLock) = 0;

protected:
    ~IClassFactory() = default;
};

// ---- Error information ----------------------------------------------------

class ISupportErrorInfo : public IUnknown {
public:
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

class IErrorInfo : public IUnknown {
public:
    virtual HRESULT GetGUID(GUID* pGUID) = 0;
    virtual HRESULT GetSource(BSTR* pBstrSource) = 0;
    virtual HRESULT GetDescription(BSTR* pBstrDescription) = 0;
    virtual HRESULT GetHelpFile(BSTR* pBstrHelpFile) = 0;
    virtual HRESULT GetHelpContext(DWORD* pdwHelpContext) = 0;

protected:
    ~IErrorInfo() = default;
};

class ICreateErrorInfo : public IUnknown {
public:
    virtual HRESULT SetGUID(REFGUID rguid) = 0;
    virtual HRESULT SetSource(LPOLESTR szSource) = 0;
    virtual HRESULT SetDescription(LPOLESTR szDescription) = 0;
    virtual HRESULT SetHelpFile(LPOLESTR szHelpFile) = 0;
    virtual HRESULT SetHelpContext(DWORD dwHelpContext) = 0;

protected:
    ~ICreateErrorInfo() = default;
};

// The error information of the calling thread. GetErrorInfo hands the object
// over (the caller releases it) and clears the slot; S_FALSE when none is set.
HRESULT SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo);
HRESULT GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo);
HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo);

// ---- Interface identifiers for templates ----------------------------------

namespace kcom {
// Maps an interface type to its IID (for ComPtr::As and QueryInterface<T>).
// Declare one with KCOM_INTERFACE_ID at global scope.
template <class T>
struct InterfaceId;
}  // namespace kcom

#define KCOM_INTERFACE_ID(Interface, iidValue)                                                     \
    namespace kcom {                                                                               \
    template <>                                                                                    \
    struct InterfaceId<Interface> {                                                                \
        static const IID& Get() { return iidValue; }                                               \
    };                                                                                             \
    }

KCOM_INTERFACE_ID(IUnknown, IID_IUnknown)
KCOM_INTERFACE_ID(IDispatch, IID_IDispatch)
KCOM_INTERFACE_ID(IClassFactory, IID_IClassFactory)
KCOM_INTERFACE_ID(ISupportErrorInfo, IID_ISupportErrorInfo)
KCOM_INTERFACE_ID(IErrorInfo, IID_IErrorInfo)
KCOM_INTERFACE_ID(ICreateErrorInfo, IID_ICreateErrorInfo)
