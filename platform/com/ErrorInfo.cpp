/*
 * Implements the error object and the per-thread slot that passes it from a failing call to its
 * caller. The creator fills the object through ICreateErrorInfo, queries it for IErrorInfo and
 * stores that with SetErrorInfo; GetErrorInfo later moves it out. The slot owns one reference, so
 * the creator can release its own after storing.
 */
#include <atomic>
#include <new>
#include <string>

#include "platform/com/OleAuto.h"

namespace {

class ErrorInfo final : public IErrorInfo, public ICreateErrorInfo {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        // Both bases carry their own IUnknown, so the answer for IID_IUnknown is fixed to the
        // IErrorInfo side: COM identity needs the same pointer each time.
        if (riid == IID_IUnknown || riid == IID_IErrorInfo) {
            *ppv = static_cast<IErrorInfo*>(this);
        } else if (riid == IID_ICreateErrorInfo) {
            *ppv = static_cast<ICreateErrorInfo*>(this);
        } else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override
    {
        // The count is kept in a local because refs_ is gone once the object deletes itself.
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT GetGUID(GUID* pGUID) override
    {
        if (!pGUID)
            return E_INVALIDARG;
        *pGUID = guid_;
        return S_OK;
    }
    HRESULT GetSource(BSTR* out) override { return Give(source_, out); }
    HRESULT GetDescription(BSTR* out) override { return Give(description_, out); }
    HRESULT GetHelpFile(BSTR* out) override { return Give(helpFile_, out); }
    HRESULT GetHelpContext(DWORD* out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = helpContext_;
        return S_OK;
    }

    HRESULT SetGUID(REFGUID rguid) override
    {
        guid_ = rguid;
        return S_OK;
    }
    HRESULT SetSource(LPOLESTR text) override { return Take(text, &source_); }
    HRESULT SetDescription(LPOLESTR text) override { return Take(text, &description_); }
    HRESULT SetHelpFile(LPOLESTR text) override { return Take(text, &helpFile_); }
    HRESULT SetHelpContext(DWORD context) override
    {
        helpContext_ = context;
        return S_OK;
    }

private:
    // Private, so code outside the class cannot delete the object and has to use Release.
    virtual ~ErrorInfo() = default;

    // Hands out a new BSTR on each call, which the caller frees with SysFreeString.
    static HRESULT Give(const std::u16string& text, BSTR* out)
    {
        if (!out)
            return E_INVALIDARG;
        *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    // Copies the text up to its NUL, so the caller's buffer may go afterwards; null stores an
    // empty string.
    static HRESULT Take(LPOLESTR text, std::u16string* into)
    {
        *into = text ? std::u16string(text) : std::u16string();
        return S_OK;
    }

    // Starts at 1, the reference that CreateErrorInfo hands to its caller.
    std::atomic<ULONG> refs_ {1};
    GUID guid_ {};
    std::u16string source_;
    std::u16string description_;
    std::u16string helpFile_;
    DWORD helpContext_ = 0;
};

// Releases what is left in the slot when the thread ends.
struct ThreadSlot {
    IErrorInfo* info = nullptr;
    ~ThreadSlot()
    {
        if (info)
            info->Release();
    }
};
thread_local ThreadSlot tSlot;

}  // namespace

HRESULT SetErrorInfo(ULONG, IErrorInfo* perrinfo)
{
    // The new object is referenced before the old one is released, so storing the object already
    // in the slot does not destroy it. A null perrinfo just empties the slot.
    if (perrinfo)
        perrinfo->AddRef();
    IErrorInfo* old = tSlot.info;
    tSlot.info = perrinfo;
    if (old)
        old->Release();
    return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo** pperrinfo)
{
    if (!pperrinfo)
        return E_INVALIDARG;
    *pperrinfo = tSlot.info;
    // The slot's reference passes to the caller, so there is no AddRef, and a second call returns
    // S_FALSE.
    tSlot.info = nullptr;
    return *pperrinfo ? S_OK : S_FALSE;
}

HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo)
{
    if (!pperrinfo)
        return E_INVALIDARG;
    auto* info = new (std::nothrow) ErrorInfo;
    *pperrinfo = info;
    return info ? S_OK : E_OUTOFMEMORY;
}
