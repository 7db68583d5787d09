#pragma once
// Values of 0 to 32 bits packed back to back in a byte stream, least
// significant bit first: a value continues in the low bits of the next byte.

#include "Core/Collections/Array.h"

#include <cstdint>

// Reads values from a byte range it does not own. A read that needs more bits
// than remain sets the error flag and reads the missing bits as 0.
class CBitReader {
    friend void BitReaderInit(CBitReader* reader, const void* bytes, unsigned length);
    friend uint32_t BitReaderRead(CBitReader* reader, unsigned bitCount);
    friend bool BitReaderFailed(const CBitReader* reader);

    void Init(const void* bytes, unsigned length);
    uint32_t Read(unsigned bitCount);

    uint32_t m_error = 0;
    unsigned m_rackBitCount = 0;
    uint64_t m_rackData = 0;  // the next bit to deliver is bit 0
    const uint8_t* m_cursor = nullptr;
    const uint8_t* m_end = nullptr;
};

// Appends values to a byte array; whole bytes leave at once, the last
// partial byte at the flush.
class CBitWriter {
    friend void BitWriterInit(CBitWriter* writer, TFArray<uint8_t>* array);
    friend void BitWriterClear(CBitWriter* writer);
    friend void BitWriterWrite(CBitWriter* writer, unsigned bitCount, uint32_t value);
    friend void BitWriterFlush(CBitWriter* writer);

    void Write(unsigned bitCount, uint32_t value);
    void Flush();

    unsigned m_rackBitCount = 0;
    uint64_t m_rackData = 0;
    TFArray<uint8_t>* m_targetArray = nullptr;
};

void BitReaderInit(CBitReader* reader, const void* bytes, unsigned length);
// The next bitCount (at most 32) bits; 0 for 0 bits.
uint32_t BitReaderRead(CBitReader* reader, unsigned bitCount);
// Whether a read ran past the end (or asked for more than 32 bits).
bool BitReaderFailed(const CBitReader* reader);

// Starts writing to the end of array; the array's contents stay.
void BitWriterInit(CBitWriter* writer, TFArray<uint8_t>* array);
// Empties the rack and drops the target.
void BitWriterClear(CBitWriter* writer);
// Appends the low bitCount (at most 32) bits; value must fit in them.
void BitWriterWrite(CBitWriter* writer, unsigned bitCount, uint32_t value);
// Appends the bits still held as one byte, upper bits 0.
void BitWriterFlush(CBitWriter* writer);
