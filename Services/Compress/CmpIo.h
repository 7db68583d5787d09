#pragma once
// Bit packing of the codec: 32-bit little-endian words, each read and written
// from its most significant bit.

#include "Core/Common/Assert.h"

#include <cstdint>

// Widest field the readers fill at once.
enum : unsigned { CMP_MAX_ENCODED_BITS = 32 };

// The little-endian word at bytes.
inline uint32_t CmpIoLoadWord(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

// Writes fields into whole words. Words that do not fit before the end are
// dropped and not counted.
class CCmpBitWriter {
public:
    // end - start must be a multiple of 4.
    CCmpBitWriter(uint8_t* start, uint8_t* end);

    // Appends the low bitCount bits of value (bitCount below 32).
    void Write(uint32_t value, unsigned bitCount);
    // Stores a partly filled word; answers the bytes written.
    unsigned Finish();
    // True once a word has been dropped.
    bool Overflowed() const { return m_overflow; }

private:
    void StoreWord(uint32_t word);

    uint8_t* m_start;
    uint8_t* m_pos;
    uint8_t* m_end;
    uint32_t m_acc = 0;
    unsigned m_free = 32;
    bool m_overflow = false;
};

// Reads fields from whole words. The next bits sit at the top of a 64-bit
// buffer; bits past the end of the input read as 0 but cannot be taken.
struct CCmpBitReader {
    using dword = uint32_t;

    const uint8_t* input = nullptr;  // next unread byte
    unsigned inputBytes = 0;         // bytes left; 1 to 3 bytes are never loaded
    uint64_t bitBuffer = 0;
    unsigned bitsHeld = 0;

    // Loads one word when fewer than bitCount bits are held and a whole word
    // is left; answers whether bitCount bits are now held.
    bool Fill(unsigned bitCount) {
        ASSERT(bitCount <= CMP_MAX_ENCODED_BITS);
        if (bitsHeld >= bitCount)
            return true;
        if (inputBytes < 4 || bitCount > CMP_MAX_ENCODED_BITS)
            return false;
        bitBuffer |= uint64_t(CmpIoLoadWord(input)) << (32 - bitsHeld);
        bitsHeld += 32;
        input += 4;
        inputBytes -= 4;
        return true;
    }

    // The next 32 bits without taking them.
    uint32_t Peek32() const { return uint32_t(bitBuffer >> 32); }

    // Takes bitCount bits (at most 32); false when fewer are held.
    bool Take(unsigned bitCount, uint32_t* value) {
        ASSERT(bitCount <= 8 * sizeof(dword));
        if (bitCount > bitsHeld || bitCount > 8 * sizeof(dword))
            return false;
        *value = uint32_t((bitBuffer >> 1) >> (63 - bitCount));
        bitBuffer <<= bitCount;
        bitsHeld -= bitCount;
        return true;
    }

    // Fills and takes one field; false when its bits are missing.
    bool Read(unsigned bitCount, uint32_t* value) {
        Fill(bitCount);
        return Take(bitCount, value);
    }
};
