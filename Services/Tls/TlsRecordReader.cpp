/*
 * Reads and writes the big-endian numbers and length-prefixed vectors of TLS messages. The reader
 * walks its bytes in place and hands out nested readers from an arena; a failure sticks until
 * Rewind or Reset, so a caller may read several fields and check once. The writer reserves a
 * vector's prefix in BeginVector and fills it in at EndVector, when the length is known. Both
 * sides derive the prefix width from the vector's maximum, so they must be given the same one.
 */
#include "Services/Tls/TlsRecord.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <new>

unsigned TlsVectorPrefixBytes(unsigned maximum) {
    if (maximum <= 0xFF)
        return 1;
    if (maximum <= 0xFFFF)
        return 2;
    if (maximum <= 0xFFFFFF)
        return 3;
    return 4;
}

// ---------------------------------------------------------------------------
// Reading

void CTlsVectorReader::Reset(const uint8_t* data, unsigned size) {
    m_data = data;
    m_size = size;
    m_position = 0;
    m_error = false;
}

void CTlsVectorReader::Rewind() {
    m_position = 0;
    // A vector that failed to be read has size 0, so rewinding cannot clear its error; a truly
    // empty one becomes an error too.
    m_error = m_size == 0;
}

const uint8_t* CTlsVectorReader::Read(unsigned bytes) {
    if (m_error || bytes > Remaining()) {
        m_error = true;
        return nullptr;
    }
    const uint8_t* data = m_data + m_position;
    m_position += bytes;
    return data;
}

uint32_t CTlsVectorReader::ReadBigEndian(unsigned bytes) {
    const uint8_t* data = Read(bytes);
    uint32_t value = 0;
    for (unsigned i = 0; data && i < bytes; ++i)
        value = value << 8 | data[i];
    return value;
}

uint8_t CTlsVectorReader::ReadU8() {
    return uint8_t(ReadBigEndian(1));
}

uint16_t CTlsVectorReader::ReadU16() {
    return uint16_t(ReadBigEndian(2));
}

uint32_t CTlsVectorReader::ReadU24() {
    return ReadBigEndian(3);
}

uint32_t CTlsVectorReader::ReadU32() {
    return ReadBigEndian(4);
}

ITlsReader* CTlsVectorReader::ReadVector(unsigned maximum) {
    const uint32_t length = ReadBigEndian(TlsVectorPrefixBytes(maximum));
    // If the prefix could not be read, length is 0 but Read still fails on the error already set.
    // A failed vector is returned as an empty reader in error, not as null.
    const uint8_t* data = length <= maximum ? Read(length) : nullptr;
    if (!data)
        m_error = true;
    void* memory = m_heap->AllocAligned(sizeof(CTlsVectorReader), alignof(CTlsVectorReader));
    return new (memory) CTlsVectorReader(data, data ? length : 0, !data, m_heap);
}

// The base gets the address of m_heap before m_heap is constructed, so it must not allocate from
// it yet.
CTlsReader::CTlsReader(const void* data, unsigned bytes)
    : CTlsVectorReader(static_cast<const uint8_t*>(data), bytes, false, &m_heap),
      m_heap(MEM_ARENA_DEFAULT, MEM_CATEGORY_NETWORKING) {}

void CTlsReader::Reset(const void* data, unsigned bytes) {
    // Vectors handed out by ReadVector live in this heap, so they end here.
    m_heap.FreeAll();
    CTlsVectorReader::Reset(static_cast<const uint8_t*>(data), bytes);
}

ITlsReader* CTlsReaderCreate(const void* data, unsigned bytes) {
    return new CTlsReader(data, bytes);
}

// ---------------------------------------------------------------------------
// Writing

CTlsWriter::CTlsWriter() : m_buffer(FIRST_BLOCK_BYTES, m_firstBlock, CHUNK_BYTES) {}

void CTlsWriter::WriteU8(unsigned value) {
    m_buffer.AppendByte(uint8_t(value));
}

void CTlsWriter::WriteU16(unsigned value) {
    const uint8_t bytes[2] = {uint8_t(value >> 8), uint8_t(value)};
    m_buffer.Append(bytes, 2);
}

void CTlsWriter::WriteU24(unsigned value) {
    const uint8_t bytes[3] = {uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    m_buffer.Append(bytes, 3);
}

void CTlsWriter::WriteU32(uint32_t value) {
    const uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8),
                              uint8_t(value)};
    m_buffer.Append(bytes, 4);
}

void CTlsWriter::Write(const void* data, unsigned bytes) {
    if (bytes)
        m_buffer.Append(data, int(bytes));
}

void CTlsWriter::BeginVector(unsigned maximum) {
    ASSERT(m_openVectors < MAX_OPEN_VECTORS);
    if (m_openVectors >= MAX_OPEN_VECTORS)
        return;
    m_vectorStack[m_openVectors++] = {m_buffer.Bytes(), maximum};
    const uint8_t zeros[4] = {};
    m_buffer.Append(zeros, int(TlsVectorPrefixBytes(maximum)));
}

void CTlsWriter::EndVector() {
    ASSERT(m_openVectors);
    if (!m_openVectors)
        return;
    const OpenVector vector = m_vectorStack[--m_openVectors];
    const unsigned prefixBytes = TlsVectorPrefixBytes(vector.maximum);
    // Nested prefixes count: a vector with a 3-byte prefix, started at 2 in a buffer now 13 bytes
    // long, has length 13 - 2 - 3 = 8.
    const unsigned length = m_buffer.Bytes() - vector.start - prefixBytes;
    ASSERT(length <= vector.maximum);
    uint8_t prefix[4];
    for (unsigned i = 0; i < prefixBytes; ++i)
        prefix[i] = uint8_t(length >> (8 * (prefixBytes - 1 - i)));
    ChunkedBufferWriteAt(&m_buffer, vector.start, prefixBytes, prefix);
}

const uint8_t* CTlsWriter::Data() {
    return m_buffer.GetContiguous(0, m_buffer.Bytes(), UINT32_MAX);
}

void CTlsWriter::Clear() {
    ASSERT(!m_openVectors);
    // Vectors left open must not reach into the next message.
    m_openVectors = 0;
    m_buffer.Clear();
}
