#pragma once
// Base of shared handle objects: a reference count changed with locked
// increments and decrements. A new object counts 0 and its creator takes
// the first reference; the release that brings the count to 0 deletes the
// object through its virtual destructor, on the releasing thread.

#include "Core/Platform/Common/Sync.h"

#include <cstdint>

class CRefObject {
public:
    CRefObject() = default;
    CRefObject(const CRefObject&) = delete;
    CRefObject& operator=(const CRefObject&) = delete;

    void IncRef() { AtomicIncrement(&m_refCount); }
    // Drops one reference and deletes the object with the last. Releasing
    // an object that holds none asserts and changes nothing.
    void DecRef();
    uint32_t GetRefCount() const { return __atomic_load_n(&m_refCount, __ATOMIC_ACQUIRE); }

protected:
    // Asserts that no reference is left.
    virtual ~CRefObject();

private:
    volatile uint32_t m_refCount = 0;
};

// *slot := object, taking a reference on the new object before dropping the
// old one's (so the same object stays alive); either may be null.
template <class T>
void RefObjectAssign(T** slot, T* object) {
    if (object)
        object->IncRef();
    if (*slot)
        (*slot)->DecRef();
    *slot = object;
}
