#pragma once
// What the conversion steps of this folder share: new records in the step's
// record heap, and copies of the old image's arrays and strings there. The
// old image does not lie in that heap, so a new record can designate old
// data only through such a copy (docs/pack-files.md).

#include "Services/Packfile/PackPtr.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <cstdint>
#include <cstring>

// count zeroed records of the heap; null for none, for more than a 32-bit
// size holds, or when the heap is full.
template <class T>
T* MfHeapNew(NPackFile::CRecordHeap* heap, uint64_t count) {
    if (!count || count * sizeof(T) > UINT32_MAX)
        return nullptr;
    return static_cast<T*>(heap->Alloc(unsigned(count * sizeof(T))));
}

// A copy of from's elements set into *to (an empty array for an empty
// one); false when the heap is full.
template <class T>
bool MfHeapCopyArray(NPackFile::CRecordHeap* heap, const NPackFile::TPackArray<T>& from,
                     NPackFile::TPackArray<T>* to) {
    const uint32_t count = from.Count();
    if (!count) {
        to->Set(nullptr, 0);
        return true;
    }
    const void* copy = heap->Dup(from.Data(), unsigned(count * sizeof(T)));
    to->Set(static_cast<const T*>(copy), copy ? count : 0);
    return copy != nullptr;
}

// A copy of from's text (read unit by unit: strings lie unaligned in an
// image) set into *to; null stays null. False when the heap is full.
bool MfHeapCopyText(NPackFile::CRecordHeap* heap, const NPackFile::TPackPtr<char16_t>& from,
                    NPackFile::TPackPtr<char16_t>* to);
