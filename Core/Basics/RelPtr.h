#pragma once
// Self-relative pointers for data used where it lies: a pointer field is a
// signed 32-bit offset from the field's own first byte to its target (0 is
// null) and resolves on access, so a block of such records stays valid
// wherever it is copied. Fields have alignment 1, so records holding them
// can be declared byte-packed with fixed-width fields.

#include "Core/Common/Assert.h"

#include <cstdint>
#include <cstring>

// Unaligned little-endian access to the words of a record or image.
inline uint32_t RelReadU32(const void* address) {
    uint32_t value;
    std::memcpy(&value, address, sizeof(value));
    return value;
}
inline void RelWriteU32(void* address, uint32_t value) {
    std::memcpy(address, &value, sizeof(value));
}

// The target of the pointer field at `field`, or null.
// The empty asm hides where the address came from, so that the compiler
// does not take the target for part of the 4-byte field that designates it.
inline uint8_t* RelPtrResolve(const void* field) {
    const int32_t offset = int32_t(RelReadU32(field));
    if (!offset)
        return nullptr;
    uint8_t* target = const_cast<uint8_t*>(static_cast<const uint8_t*>(field)) + offset;
    asm("" : "+r"(target));
    return target;
}

// Whether `target` can be stored in the pointer field at `field`.
inline bool RelPtrFits(const void* field, const void* target) {
    const int64_t distance = static_cast<const uint8_t*>(target) - static_cast<const uint8_t*>(field);
    return distance >= INT32_MIN && distance <= INT32_MAX;
}

// Stores `target` (null allowed) in the pointer field at `field`; a target
// out of reach stores null after the assertion.
inline void RelPtrStore(void* field, const void* target) {
    if (!target) {
        RelWriteU32(field, 0);
        return;
    }
    ASSERT(RelPtrFits(field, target));
    const int64_t distance = static_cast<const uint8_t*>(target) - static_cast<const uint8_t*>(field);
    RelWriteU32(field, RelPtrFits(field, target) ? uint32_t(int32_t(distance)) : 0);
}

template <class T>
class TRelPtr {
public:
    T* Get() const { return reinterpret_cast<T*>(RelPtrResolve(m_offset)); }
    void Set(const T* target) { RelPtrStore(m_offset, target); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return RelReadU32(m_offset) != 0; }
    // The stored offset from the field's first byte (0 for null).
    int32_t Offset() const { return int32_t(RelReadU32(m_offset)); }
    void SetOffset(int32_t offset) { RelWriteU32(m_offset, uint32_t(offset)); }

private:
    uint8_t m_offset[4];
};

// Array field: u32 count, then a pointer to count records.
template <class T>
class TRelArray {
public:
    uint32_t Count() const { return RelReadU32(m_count); }
    T* Data() const { return m_data.Get(); }
    void Set(const T* data, uint32_t count) {
        RelWriteU32(m_count, count);
        m_data.Set(data);
    }
    void SetCount(uint32_t count) { RelWriteU32(m_count, count); }
    const TRelPtr<T>& Pointer() const { return m_data; }
    TRelPtr<T>& Pointer() { return m_data; }

private:
    uint8_t m_count[4];
    TRelPtr<T> m_data;
};

static_assert(sizeof(TRelPtr<int>) == 4 && alignof(TRelPtr<int>) == 1);
static_assert(sizeof(TRelArray<int>) == 8 && alignof(TRelArray<int>) == 1);
