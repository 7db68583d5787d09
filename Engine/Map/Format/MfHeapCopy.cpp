/*
 * Copies a string of the old image into the record heap, terminator included.
 */
#include "Engine/Map/Format/MfHeapCopy.h"

bool MfHeapCopyText(NPackFile::CRecordHeap* heap, const NPackFile::TPackPtr<char16_t>& from,
                    NPackFile::TPackPtr<char16_t>* to) {
    const auto* text = reinterpret_cast<const uint8_t*>(from.Get());
    if (!text) {
        to->Set(nullptr);
        return true;
    }
    unsigned units = 0;
    // The zero unit is counted too: "ab" gives 3 units, so 6 bytes are copied.
    for (char16_t unit = 1; unit; ++units)
        std::memcpy(&unit, text + units * sizeof(unit), sizeof(unit));
    const void* copy = heap->Dup(text, units * unsigned(sizeof(char16_t)), 2);
    to->Set(static_cast<const char16_t*>(copy));
    return copy != nullptr;
}
