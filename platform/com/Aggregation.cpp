/*
 * Implements reference counting and interface lookup for objects that can be built inside another
 * object, and for the factories that create them. An object's own count is refs_, reached through
 * its Inner. Interfaces other than IUnknown are counted on controlling_, which is that same Inner
 * unless an outer object was given. Objects and factories each hold one lock on their ModuleCount,
 * if they have one, from construction to destruction.
 */
#include "platform/com/Aggregation.h"

namespace kcom {

// The outer object is stored without AddRef: it owns this one through the inner unknown, so
// counting it back would form a cycle that never frees.
AggregatableObject::AggregatableObject(IUnknown* outer, ModuleCount* module)
    : controlling_(outer ? outer : &inner_), module_(module)
{
    if (module_)
        module_->Lock();
}

AggregatableObject::~AggregatableObject()
{
    if (module_)
        module_->Unlock();
}

HRESULT AggregatableObject::Inner::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    if (riid == IID_IUnknown) {
        *ppvObject = static_cast<IUnknown*>(this);
        // Counts on refs_ itself, even when aggregated, because this pointer is the non-delegating
        // IUnknown.
        AddRef();
        return S_OK;
    }
    void* own = owner_->OwnInterface(riid);
    *ppvObject = own;
    if (!own)
        return E_NOINTERFACE;
    // Interfaces handed out count on the controlling unknown, as their
    // AddRef/Release delegate to it.
    owner_->controlling_->AddRef();
    return S_OK;
}

ULONG AggregatableObject::Inner::AddRef()
{
    return ++owner_->refs_;
}

ULONG AggregatableObject::Inner::Release()
{
    // The count is kept in a local because the delete also destroys this Inner, a member of its
    // owner.
    const ULONG left = --owner_->refs_;
    if (left == 0)
        delete owner_;
    return left;
}

HRESULT ClassFactory::Create(Creator creator, ModuleCount* module, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    auto* factory = new (std::nothrow) ClassFactory(creator, module);
    if (!factory)
        return E_OUTOFMEMORY;
    const HRESULT hr = factory->QueryInterface(riid, ppv);
    // Drops the count of 1 from construction: after a successful query it goes 2 to 1, after a
    // failed one 1 to 0, which deletes the factory.
    factory->Release();
    return hr;
}

ClassFactory::ClassFactory(Creator creator, ModuleCount* module)
    : creator_(creator), module_(module)
{
    if (module_)
        module_->Lock();
}

ClassFactory::~ClassFactory()
{
    if (module_)
        module_->Unlock();
}

HRESULT ClassFactory::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
        *ppvObject = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG ClassFactory::AddRef()
{
    return ++refs_;
}

ULONG ClassFactory::Release()
{
    const ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT ClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    if (pUnkOuter && !(riid == IID_IUnknown))
        return CLASS_E_NOAGGREGATION;
    return creator_(pUnkOuter, riid, ppvObject);
}

HRESULT ClassFactory::LockServer(BOOL fLock)
{
    if (!module_)
        return S_OK;
    if (fLock)
        module_->Lock();
    else
        module_->Unlock();
    return S_OK;
}

}  // namespace kcom
