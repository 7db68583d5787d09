#pragma once
// Fuzz input as a run of records {choice, length, body}: the choice byte
// taken modulo the number of choices, a body of up to 255 bytes cut at the
// end of the input.

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Calls apply(choice, body, bytes) for each record while it answers true;
// whether every call did.
template <class F>
bool FuzzForEachRecord(const uint8_t* data, size_t size, uint8_t choices, F apply) {
    for (size_t at = 0; at + 2 <= size;) {
        const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
        if (!apply(uint8_t(data[at] % choices), data + at + 2, bytes))
            return false;
        at += 2 + bytes;
    }
    return true;
}
