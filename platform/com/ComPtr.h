#pragma once
// A smart pointer that holds one reference to a COM interface.

#include <memory>
#include <utility>

#include "platform/com/Interfaces.h"

namespace kcom {

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) { }
    // Takes a new reference (AddRef); use Attach to adopt one.
    ComPtr(T* p) : p_(p)
    {
        if (p_)
            p_->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.p_) { }
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) { }
    ~ComPtr() { Reset(); }

    ComPtr& operator=(const ComPtr& other)
    {
        if (other.p_)
            other.p_->AddRef();
        Reset();
        p_ = other.p_;
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        if (this != std::addressof(other)) {
            Reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }
    ComPtr& operator=(std::nullptr_t)
    {
        Reset();
        return *this;
    }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // Adopts a reference the caller owns (no AddRef).
    void Attach(T* p)
    {
        Reset();
        p_ = p;
    }
    static ComPtr Adopt(T* p)
    {
        ComPtr result;
        result.p_ = p;
        return result;
    }
    // Gives up the reference without Release.
    [[nodiscard]] T* Detach() { return std::exchange(p_, nullptr); }
    void Reset()
    {
        if (T* p = std::exchange(p_, nullptr))
            p->Release();
    }

    // For out parameters: releases the current reference first.
    T** Put()
    {
        Reset();
        return &p_;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }
    T** operator&() { return Put(); }

    // QueryInterface for Q; null when the object does not have it.
    template <class Q>
    ComPtr<Q> As() const
    {
        ComPtr<Q> result;
        if (p_)
            p_->QueryInterface(InterfaceId<Q>::Get(), result.PutVoid());
        return result;
    }
    template <class Q>
    HRESULT As(ComPtr<Q>* out) const
    {
        if (!p_)
            return E_POINTER;
        return p_->QueryInterface(InterfaceId<Q>::Get(), out->PutVoid());
    }
    HRESULT AsIid(REFIID iid, void** out) const
    {
        if (!p_)
            return E_POINTER;
        return p_->QueryInterface(iid, out);
    }

    friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }
    friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace kcom
