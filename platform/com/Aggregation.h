#pragma once
// What an in-process server needs for its objects and class factories:
// aggregation support, a module-wide count for DllCanUnloadNow, and a class
// factory that keeps the aggregation rules.
//
// An aggregatable object:
//
//   class Thing final : public IThing, public kcom::AggregatableObject {
//    public:
//     Thing(IUnknown* outer) : AggregatableObject(outer, gModule) {}
//     KCOM_DELEGATING_IUNKNOWN
//     ... IThing's members ...
//    protected:
//     void* OwnInterface(REFIID iid) override {
//       if (iid == IID_IThing || iid == IID_IDispatch) return static_cast<IThing*>(this);
//       return nullptr;
//     }
//   };
//   HRESULT CreateThing(IUnknown* outer, REFIID iid, void** ppv) {
//     return kcom::AggregatableObject::Create<Thing>(outer, iid, ppv);
//   }
//
// The object's own IUnknown methods (KCOM_DELEGATING_IUNKNOWN) go to the
// controlling unknown: the outer object when aggregated, else the object's
// inner, non-delegating IUnknown, which holds the reference count and is
// what an aggregating outer object receives from CreateInstance.

#include <atomic>
#include <new>

#include "platform/com/Interfaces.h"

namespace kcom {

// Counts the live objects, class factories and LockServer locks of one
// server library; its DllCanUnloadNow answers S_OK when the count is zero.
class ModuleCount {
public:
    void Lock() { count_.fetch_add(1); }
    void Unlock() { count_.fetch_sub(1); }
    long Count() const { return count_.load(); }
    HRESULT CanUnloadNow() const { return count_.load() == 0 ? S_OK : S_FALSE; }

private:
    std::atomic<long> count_ {0};
};

class AggregatableObject {
public:
    AggregatableObject(const AggregatableObject&) = delete;
    AggregatableObject& operator=(const AggregatableObject&) = delete;

    // CLASS_E_NOAGGREGATION when outer is given and iid is not IID_IUnknown.
    template <class T>
    static HRESULT Create(IUnknown* outer, REFIID iid, void** ppv);

    IUnknown* ControllingUnknown() const { return controlling_; }
    IUnknown* InnerUnknown() { return &inner_; }

protected:
    // module may be null when nothing counts the object.
    AggregatableObject(IUnknown* outer, ModuleCount* module);
    virtual ~AggregatableObject();
    // The interface pointer for iid (not AddRef'ed), or null. Not asked for IID_IUnknown.
    virtual void* OwnInterface(REFIID iid) = 0;

private:
    class Inner final : public IUnknown {
    public:
        explicit Inner(AggregatableObject* owner) : owner_(owner) { }
        virtual ~Inner() = default;
        HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
        ULONG AddRef() override;
        ULONG Release() override;

    private:
        AggregatableObject* owner_;
    };

    Inner inner_ {this};
    IUnknown* controlling_;
    ModuleCount* module_;
    std::atomic<ULONG> refs_ {1};
};

template <class T>
HRESULT AggregatableObject::Create(IUnknown* outer, REFIID iid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (outer && !(iid == IID_IUnknown))
        return CLASS_E_NOAGGREGATION;
    T* object = new (std::nothrow) T(outer);
    if (!object)
        return E_OUTOFMEMORY;
    IUnknown* inner = object->InnerUnknown();
    HRESULT hr = inner->QueryInterface(iid, ppv);
    inner->Release();  // drops the reference the object was born with
    return hr;
}

#define KCOM_DELEGATING_IUNKNOWN                                                                   \
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override                                 \
    {                                                                                              \
        return ControllingUnknown()->QueryInterface(riid, ppvObject);                              \
    }                                                                                              \
    ULONG AddRef() override                                                                        \
    {                                                                                              \
        return ControllingUnknown()->AddRef();                                                     \
    }                                                                                              \
    ULONG Release() override                                                                       \
    {                                                                                              \
        return ControllingUnknown()->Release();                                                    \
    }

// A class factory for one class. It counts on the module while it lives and
// answers CLASS_E_NOAGGREGATION itself when an outer object asks for
// anything but IID_IUnknown; the creator decides whether it aggregates at all.
class ClassFactory final : public IClassFactory {
public:
    using Creator = HRESULT (*)(IUnknown* outer, REFIID riid, void** ppv);
    // A new factory queried for riid (the usual body of DllGetClassObject).
    static HRESULT Create(Creator creator, ModuleCount* module, REFIID riid, void** ppv);

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
    HRESULT LockServer(BOOL fLock) override;

private:
    ClassFactory(Creator creator, ModuleCount* module);
    virtual ~ClassFactory();

    Creator creator_;
    ModuleCount* module_;
    std::atomic<ULONG> refs_ {1};
};

}  // namespace kcom
