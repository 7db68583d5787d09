#pragma once
// Growable bit array over 32-bit words: bit n is bit n % 32 of word n / 32.
// Setting a bit beyond the stored words grows the array with cleared words;
// bits beyond them read as clear.

#include "Core/Collections/Array.h"
#include "Core/Common/MathBits.h"

#include <cstdint>

template <class A = CArenaAllocator>
class TBitArray {
public:
    enum : unsigned {
        NONE = 0xFFFFFFFF,  // FindNext: no set bit
        GROW_WORDS = 64,
    };

    explicit TBitArray(unsigned arena = MEM_ARENA_DEFAULT) : m_words(arena) {
        m_words.SetGrowSize(GROW_WORDS);
    }

    unsigned WordCount() const { return m_words.Count(); }
    const uint32_t* Words() const { return m_words.Ptr(); }

    // Replaces every bit with count words.
    void Assign(const uint32_t* words, unsigned count) { m_words.Set(words, count); }
    // Clears every bit.
    void Reset() { m_words.Trim(0); }

    // Sets bit n and answers its mask within its word.
    uint32_t Set(unsigned n) {
        const unsigned word = n / 32;
        const unsigned count = m_words.Count();
        if (word >= count) {
            m_words.SetCount(word + 1);
            MemZero(m_words.Ptr() + count, size_t(word + 1 - count) * sizeof(uint32_t));
        }
        const uint32_t mask = 1u << (n % 32);
        m_words[word] |= mask;
        return mask;
    }

    // Clears bit n; a bit beyond the stored words stays clear.
    void Clear(unsigned n) {
        const unsigned word = n / 32;
        if (word < m_words.Count())
            m_words[word] &= ~(1u << (n % 32));
    }

    bool Test(unsigned n) const {
        const unsigned word = n / 32;
        return word < m_words.Count() && (m_words[word] & (1u << (n % 32)));
    }

    // Index of the first set bit in the words from wordIndex on, the first
    // of them masked with firstWordMask; NONE when there is none.
    unsigned FindNext(unsigned wordIndex, uint32_t firstWordMask) const {
        for (unsigned word = wordIndex; word < m_words.Count(); ++word) {
            const uint32_t bits = m_words[word] & (word == wordIndex ? firstWordMask : ~0u);
            if (bits)
                return word * 32 + MathLowBitPos(bits);
        }
        return NONE;
    }

    // The first set bit after bit n; NONE when there is none.
    unsigned FindNextAfter(unsigned n) const {
        if (n >= NONE - 1)
            return NONE;
        const unsigned next = n + 1;
        return FindNext(next / 32, ~0u << (next % 32));
    }

private:
    TFArray<uint32_t, A> m_words;
};
