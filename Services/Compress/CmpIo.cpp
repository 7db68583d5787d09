/*
 * Packs bit fields into 32-bit words, gathering them from the top of m_acc and storing each word
 * once it is full.
 */
#include "Services/Compress/CmpIo.h"

CCmpBitWriter::CCmpBitWriter(uint8_t* start, uint8_t* end)
    : m_start(start), m_pos(start), m_end(end) {
    ASSERT(!((end - start) & 3));
}

void CCmpBitWriter::StoreWord(uint32_t word) {
    if (m_end - m_pos < 4) {
        m_overflow = true;
        return;
    }
    m_pos[0] = uint8_t(word);
    m_pos[1] = uint8_t(word >> 8);
    m_pos[2] = uint8_t(word >> 16);
    m_pos[3] = uint8_t(word >> 24);
    m_pos += 4;
}

void CCmpBitWriter::Write(uint32_t value, unsigned bitCount) {
    const bool fits = bitCount < 32 && value < (uint32_t{1} << bitCount);
    ASSERTMSG(fits, "!(value & ~((1 << bitCount) - 1))");
    if (!fits)
        return;
    if (bitCount < m_free) {
        m_free -= bitCount;
        m_acc |= uint32_t(uint64_t(value) << m_free);
        return;
    }
    // The field fills the word: its high part ends it, the rest starts the next.
    const unsigned rest = bitCount - m_free;
    // With 4 bits free, a 10-bit field puts its top 4 bits here and its other 6 in the next word.
    // An exact fit leaves m_free at 32, and that shift needs the 64-bit value.
    StoreWord(m_acc | value >> rest);
    m_free = 32 - rest;
    m_acc = uint32_t(uint64_t(value) << m_free);
}

unsigned CCmpBitWriter::Finish() {
    if (m_free < 32) {
        StoreWord(m_acc);
        m_acc = 0;
        m_free = 32;
    }
    return unsigned(m_pos - m_start);
}
