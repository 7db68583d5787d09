// Arbitrary string blocks of input-method records: the strings read are
// no more than asked for, each ends with its one 0, and laid end to end
// with their 0s they are the block's start (the last one may have lost its
// 0 at the block's end). Nothing past the block is read.
#include "Engine/Controls/CtlImeInt.h"

#include "Core/Platform/Common/Error.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t CTL_IME_FUZZ_CAPACITY = 32;

void CtlImeFuzzIgnoreAssert(const char*, const char*, unsigned) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(CtlImeFuzzIgnoreAssert);
    return 0;
}

// Input: the first byte gives how many strings to read (its low five bits),
// the rest is the block.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint32_t capacity = data[0] % CTL_IME_FUZZ_CAPACITY;
    // The block in a buffer of its own size, so that a read past it is seen.
    const std::vector<uint8_t> block(data + 1, data + size);
    TFArray<char16_t> strings[CTL_IME_FUZZ_CAPACITY];
    const uint32_t count = CtlImeReadStrings(block.data(), uint32_t(block.size()), strings, capacity);
    if (count > capacity)
        abort();
    std::vector<char16_t> units(block.size() / 2);
    if (!units.empty())
        std::memcpy(units.data(), block.data(), units.size() * 2);
    size_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const TFArray<char16_t>& string = strings[i];
        if (!string.Count() || string[string.Count() - 1] != 0)
            abort();  // no terminator
        for (unsigned k = 0; k < string.Count(); ++k, ++at) {
            const bool last = k + 1 == string.Count();
            if (last && at == units.size())
                break;  // cut at the block's end
            if (at >= units.size() || units[at] != string[k] || (!last && !string[k]))
                abort();  // not the block's next characters
        }
    }
    return 0;
}
