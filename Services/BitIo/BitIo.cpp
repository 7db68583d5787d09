/*
 * Moves values of up to 32 bits through a 64-bit rack. The reader ORs bytes in above the bits it
 * holds and takes values off the bottom; the writer ORs values in and drains whole bytes from the
 * bottom. Callers go through the free functions, which are friends of the two classes. Writing
 * needs BitWriterInit first and a flush after the last value, or up to 7 bits stay in the rack.
 */
#include "Services/BitIo/BitIo.h"

#include "Core/Common/Assert.h"

namespace {

// The low bitCount bits set (bitCount at most 32).
uint32_t BitIoMask(unsigned bitCount) {
    // Shifting a uint32_t by 32 is undefined, so the full width is a case of its own.
    return bitCount >= 32 ? UINT32_MAX : (uint32_t(1) << bitCount) - 1;
}

}  // namespace

void CBitReader::Init(const void* bytes, unsigned length) {
    m_error = 0;
    m_rackBitCount = 0;
    m_rackData = 0;
    m_cursor = static_cast<const uint8_t*>(bytes);
    m_end = m_cursor + length;
}

uint32_t CBitReader::Read(unsigned bitCount) {
    ASSERT(bitCount <= 32);
    if (bitCount > 32) {
        m_error = 1;
        return 0;
    }
    // A byte is added only while fewer than 32 bits are held, so the rack never exceeds 31 + 8 =
    // 39 bits.
    while (m_rackBitCount < bitCount) {
        if (m_cursor == m_end) {
            m_error = 1;  // the missing bits read as 0
            break;
        }
        ASSERT(m_rackBitCount + 8 <= 8 * sizeof(m_rackData));
        m_rackData |= uint64_t(*m_cursor++) << m_rackBitCount;
        m_rackBitCount += 8;
    }
    const uint32_t value = uint32_t(m_rackData) & BitIoMask(bitCount);
    m_rackData >>= bitCount;
    // A read past the end may ask for more bits than are held; the plain unsigned difference would
    // then wrap.
    m_rackBitCount = m_rackBitCount > bitCount ? m_rackBitCount - bitCount : 0;
    return value;
}

void CBitWriter::Write(unsigned bitCount, uint32_t value) {
    ASSERT(bitCount <= 32);
    ASSERTMSG(!(value & ~BitIoMask(bitCount)), "!(value & ~MathBitMaskCreate(bitCount))");
    ASSERT(m_targetArray);
    ASSERT(m_rackBitCount + bitCount <= 8 * sizeof(m_rackData));
    if (bitCount > 32 || !m_targetArray)
        return;
    // Bits above bitCount would corrupt the values that follow.
    m_rackData |= uint64_t(value & BitIoMask(bitCount)) << m_rackBitCount;
    m_rackBitCount += bitCount;
    // At most 7 bits remain afterwards, so the next write needs no more than 7 + 32 = 39 bits.
    for (; m_rackBitCount >= 8; m_rackBitCount -= 8) {
        m_targetArray->Add(uint8_t(m_rackData));
        m_rackData >>= 8;
    }
}

void CBitWriter::Flush() {
    ASSERT(m_targetArray);
    ASSERT(m_rackBitCount < 8);
    if (!m_targetArray || !m_rackBitCount)
        return;
    m_targetArray->Add(uint8_t(m_rackData));
    m_rackBitCount = 0;
    m_rackData = 0;
}

void BitReaderInit(CBitReader* reader, const void* bytes, unsigned length) {
    reader->Init(bytes, length);
}

uint32_t BitReaderRead(CBitReader* reader, unsigned bitCount) {
    return reader->Read(bitCount);
}

bool BitReaderFailed(const CBitReader* reader) {
    return reader->m_error != 0;
}

void BitWriterInit(CBitWriter* writer, TFArray<uint8_t>* array) {
    writer->m_rackBitCount = 0;
    writer->m_rackData = 0;
    writer->m_targetArray = array;
}

void BitWriterClear(CBitWriter* writer) {
    BitWriterInit(writer, nullptr);
}

void BitWriterWrite(CBitWriter* writer, unsigned bitCount, uint32_t value) {
    writer->Write(bitCount, value);
}

void BitWriterFlush(CBitWriter* writer) {
    writer->Flush();
}
