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
//
// The writer starts every record, array and pointer array at an offset that
// is a multiple of PACK_RECORD_ALIGNMENT; the reader hands them out at
// addresses aligned so (docs/pack-files.md). Fields inside records keep the
// packed layout and may lie anywhere.

#include "Core/Basics/RelPtr.h"

#include <cstring>

namespace NPackFile {

inline constexpr uint32_t PACK_RECORD_ALIGNMENT = 4;

inline bool PackIsAligned(const void* address) {
    return !(reinterpret_cast<uintptr_t>(address) & (PACK_RECORD_ALIGNMENT - 1));
}
inline uint32_t PackAlignUp(uint32_t offset) {
    return (offset + PACK_RECORD_ALIGNMENT - 1) & ~(PACK_RECORD_ALIGNMENT - 1);
}

// The pack-file names of the self-relative pointer primitives.
inline uint32_t PackReadU32(const void* address) {
    return RelReadU32(address);
}
inline void PackWriteU32(void* address, uint32_t value) {
    RelWriteU32(address, value);
}
inline uint8_t* PackPtrResolve(const void* field) {
    return RelPtrResolve(field);
}
inline bool PackPtrFits(const void* field, const void* target) {
    return RelPtrFits(field, target);
}
inline void PackPtrStore(void* field, const void* target) {
    RelPtrStore(field, target);
}

template <class T>
using TPackPtr = TRelPtr<T>;
// Array field (kind "array"): u32 count, then a pointer to count records.
template <class T>
using TPackArray = TRelArray<T>;

// A string field's text into buffer (chars units with the terminator; a
// longer text is cut), read unit by unit: strings lie unaligned in the
// image. False, with an empty buffer, when the field is null.
inline bool PackReadString(const TPackPtr<char16_t>& field, char16_t* buffer, unsigned chars) {
    if (!chars)
        return false;
    buffer[0] = 0;
    const auto* text = reinterpret_cast<const uint8_t*>(field.Get());
    if (!text)
        return false;
    unsigned i = 0;
    for (; i + 1 < chars; ++i) {
        char16_t unit;
        std::memcpy(&unit, text + sizeof(unit) * i, sizeof(unit));
        if (!unit)
            break;
        buffer[i] = unit;
    }
    buffer[i] = 0;
    return true;
}

}  // namespace NPackFile
