#pragma once
// Component objects in the shape the kits' callers expect: result codes,
// interface ids, IUnknown with its reference count, and a holder that
// releases what it holds.

#include "Core/Common/Guid.h"

#include <cstdint>

using HRESULT = int32_t;

// Results shared by the kits.
enum : HRESULT {
    S_OK = 0,
    S_FALSE = 1,
    E_NOTIMPL = int32_t(0x80004001),
    E_NOINTERFACE = int32_t(0x80004002),
    E_FAIL = int32_t(0x80004005),
    E_UNEXPECTED = int32_t(0x8000FFFF),
    E_OUTOFMEMORY = int32_t(0x8007000E),
    E_INVALIDARG = int32_t(0x80070057),
};
constexpr bool FAILED(HRESULT result) { return result < 0; }
constexpr bool SUCCEEDED(HRESULT result) { return result >= 0; }

constexpr bool WinGuidEqual(const Guid& a, const Guid& b) {
    for (int i = 0; i < 8; ++i) {
        if (a.data4[i] != b.data4[i])
            return false;
    }
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3;
}

// Every interface names its id as IID. QueryInterface hands out a
// referenced pointer or answers E_NOINTERFACE with null.
class IUnknown {
public:
    static constexpr Guid IID = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    virtual HRESULT QueryInterface(const Guid& iid, void** object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

// Holds one reference and releases it.
template <class TInterface>
class TWinComPtr {
public:
    TWinComPtr() = default;
    // Takes over the caller's reference.
    explicit TWinComPtr(TInterface* object) : m_object(object) {}
    TWinComPtr(const TWinComPtr&) = delete;
    TWinComPtr& operator=(const TWinComPtr&) = delete;
    TWinComPtr(TWinComPtr&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    TWinComPtr& operator=(TWinComPtr&& other) noexcept {
        if (this != &other) {
            Reset(other.m_object);
            other.m_object = nullptr;
        }
        return *this;
    }
    ~TWinComPtr() { Reset(); }

    TInterface* operator->() const { return m_object; }
    TInterface* Get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // Releases the held object; the address receives a new one.
    TInterface** Out() {
        Reset();
        return &m_object;
    }
    // Takes a reference of its own.
    void Hold(TInterface* object) {
        if (object)
            object->AddRef();
        Reset(object);
    }
    void Reset(TInterface* object = nullptr) {
        if (m_object)
            m_object->Release();
        m_object = object;
    }

private:
    TInterface* m_object = nullptr;
};

// The interface T of an object, or null.
template <class T>
TWinComPtr<T> WinQuery(IUnknown* object) {
    void* found = nullptr;
    if (!object || FAILED(object->QueryInterface(T::IID, &found)))
        return TWinComPtr<T>();
    return TWinComPtr<T>(static_cast<T*>(found));
}

// An object that implements the interfaces given: QueryInterface hands out
// each of them (IUnknown through the first), the count starts at 1 and the
// last Release deletes the object.
template <class TFirst, class... TOthers>
class TWinObject : public TFirst, public TOthers... {
public:
    HRESULT QueryInterface(const Guid& iid, void** object) override {
        if (!object)
            return E_INVALIDARG;
        *object = nullptr;
        if (WinGuidEqual(iid, IUnknown::IID))
            *object = static_cast<IUnknown*>(static_cast<TFirst*>(this));
        Offer<TFirst>(iid, object);
        (Offer<TOthers>(iid, object), ...);
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return ++m_refCount; }
    uint32_t Release() override {
        const uint32_t left = --m_refCount;
        if (!left)
            delete this;
        return left;
    }

protected:
    TWinObject() = default;
    virtual ~TWinObject() = default;

private:
    template <class TInterface>
    void Offer(const Guid& iid, void** object) {
        if (!*object && WinGuidEqual(iid, TInterface::IID))
            *object = static_cast<TInterface*>(this);
    }

    uint32_t m_refCount = 1;
};
