#pragma once
// Records of chunk data keep the stored 32-bit layout in memory: a pointer
// field is a signed 32-bit offset from the field's own first byte to its
// target (0 is null) and resolves on access, so a chunk image is used where
// it lies and copies of an image stay valid. Fields have alignment 1 so that
// records can be declared byte-packed with fixed-width fields, e.g.
//
//   #pragma pack(push, 1)
//   struct PackMapPortalV0 { NPackFile::TPackArray<float[3]> portalVerts; };
//   #pragma pack(pop)
//   static_assert(sizeof(PackMapPortalV0) == 8);
//
// Records that the program builds for writing live in one CRecordHeap, so
// that every target is within reach of a 32-bit offset.

#include "Core/Common/Assert.h"

#include <cstdint>
#include <cstring>

namespace NPackFile {

// Unaligned little-endian access to the words of a record or image.
inline uint32_t PackReadU32(const void* address) {
    uint32_t value;
    std::memcpy(&value, address, sizeof(value));
    return value;
}
inline void PackWriteU32(void* address, uint32_t value) {
    std::memcpy(address, &value, sizeof(value));
}

// The target of the pointer field at `field`, or null.
inline uint8_t* PackPtrResolve(const void* field) {
    const int32_t offset = int32_t(PackReadU32(field));
    if (!offset)
        return nullptr;
    return const_cast<uint8_t*>(static_cast<const uint8_t*>(field)) + offset;
}

// Whether `target` can be stored in the pointer field at `field`.
inline bool PackPtrFits(const void* field, const void* target) {
    const int64_t distance = static_cast<const uint8_t*>(target) - static_cast<const uint8_t*>(field);
    return distance >= INT32_MIN && distance <= INT32_MAX;
}

// Stores `target` (null allowed) in the pointer field at `field`; a target
// out of reach stores null after the assertion.
inline void PackPtrStore(void* field, const void* target) {
    if (!target) {
        PackWriteU32(field, 0);
        return;
    }
    ASSERT(PackPtrFits(field, target));
    const int64_t distance = static_cast<const uint8_t*>(target) - static_cast<const uint8_t*>(field);
    PackWriteU32(field, PackPtrFits(field, target) ? uint32_t(int32_t(distance)) : 0);
}

template <class T>
class TPackPtr {
public:
    T* Get() const { return reinterpret_cast<T*>(PackPtrResolve(m_offset)); }
    void Set(const T* target) { PackPtrStore(m_offset, target); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return PackReadU32(m_offset) != 0; }

private:
    uint8_t m_offset[4];
};

// Array field (kind "array"): u32 count, then a pointer to count records.
template <class T>
class TPackArray {
public:
    uint32_t Count() const { return PackReadU32(m_count); }
    T* Data() const { return m_data.Get(); }
    void Set(const T* data, uint32_t count) {
        PackWriteU32(m_count, count);
        m_data.Set(data);
    }

private:
    uint8_t m_count[4];
    TPackPtr<T> m_data;
};

static_assert(sizeof(TPackPtr<int>) == 4 && alignof(TPackPtr<int>) == 1);
static_assert(sizeof(TPackArray<int>) == 8 && alignof(TPackArray<int>) == 1);

}  // namespace NPackFile
