/*
 * Holds small byte-level helpers that work in place or compare: word byte swapping, a seeded
 * shuffle of elements of any size, and a comparison whose loop does not depend on the contents.
 */
#include "Services/Crypt/CryptInt.h"

#include "Core/Common/Random.h"

void CryptSwapEndian32(unsigned wordCount, void* words) {
    auto* bytes = static_cast<uint8_t*>(words);
    for (unsigned i = 0; i < wordCount; ++i, bytes += 4) {
        uint32_t word;
        // Copied through a local word, so words needs no particular alignment.
        __builtin_memcpy(&word, bytes, sizeof(word));
        word = __builtin_bswap32(word);
        __builtin_memcpy(bytes, &word, sizeof(word));
    }
}

void ArrayShuffle(uint32_t seed, unsigned count, unsigned elementBytes, void* elements) {
    if (count < 2)
        return;
    auto* base = static_cast<uint8_t*>(elements);
    CRandom random(seed);
    for (unsigned i = 0; i + 1 < count; ++i) {
        // Picks from the elements not yet placed: with count 5 and i 3, j is 0 or 1. The same seed
        // and count repeat the same order.
        const unsigned j = random.GetUnsigned() % (count - i);
        if (!j)
            continue;
        uint8_t* a = base + size_t(i) * elementBytes;
        uint8_t* b = base + size_t(i + j) * elementBytes;
        for (unsigned k = 0; k < elementBytes; ++k) {
            const uint8_t swap = a[k];
            a[k] = b[k];
            b[k] = swap;
        }
    }
}

bool CryptEqualConstTime(const void* a, const void* b, unsigned bytes) {
    const auto* left = static_cast<const volatile uint8_t*>(a);
    const auto* right = static_cast<const volatile uint8_t*>(b);
    uint8_t difference = 0;
    // Differences are gathered without an early exit, and volatile keeps each byte read; zero
    // bytes compare equal.
    for (unsigned i = 0; i < bytes; ++i)
        difference |= left[i] ^ right[i];
    return difference == 0;
}
