/*
 * Feeds a byte stream to a block compression function, holding back a partial block in m_block and
 * counting the total length in m_bytes. That length modulo BLOCK_BYTES is also the fill level of
 * m_block, so no separate counter has to be kept in step. The hash state belongs to the caller,
 * who passes it in. A state can be saved or loaded only between whole blocks, since the buffered
 * bytes are not part of what is saved.
 */
#include "Services/Crypt/CryptInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace Crypt {

void CBlockBuffer::Wipe() {
    MemSecureZero(m_block, sizeof(m_block));
    m_bytes = 0;
}

void CBlockBuffer::SaveMid(const uint32_t* state, unsigned words, ShaMidState& out) const {
    ASSERT(words <= ShaMidState::MAX_WORDS);
    ASSERT(m_bytes % BLOCK_BYTES == 0);
    if (words > ShaMidState::MAX_WORDS || m_bytes % BLOCK_BYTES)
        return;
    MemCopy(out.words, state, words * sizeof(uint32_t));
    out.bytes = m_bytes;
}

void CBlockBuffer::LoadMid(uint32_t* state, unsigned words, const ShaMidState& in) {
    ASSERT(words <= ShaMidState::MAX_WORDS);
    ASSERT(in.bytes % BLOCK_BYTES == 0);
    if (words > ShaMidState::MAX_WORDS || in.bytes % BLOCK_BYTES)
        return;
    MemCopy(state, in.words, words * sizeof(uint32_t));
    m_bytes = in.bytes;
}

void CBlockBuffer::Update(uint32_t* state, FBlocks blocks, const uint8_t* data, size_t bytes) {
    if (!bytes)
        return;
    size_t used = size_t(m_bytes % BLOCK_BYTES);
    m_bytes += bytes;
    if (used) {
        const size_t take = bytes < BLOCK_BYTES - used ? bytes : BLOCK_BYTES - used;
        MemCopy(m_block + used, data, take);
        used += take;
        data += take;
        bytes -= take;
        if (used < BLOCK_BYTES)
            return;
        blocks(state, m_block, 1);
    }
    const size_t whole = bytes / BLOCK_BYTES;
    if (whole)
        blocks(state, data, whole);
    const size_t rest = bytes % BLOCK_BYTES;
    if (rest)
        MemCopy(m_block, data + whole * BLOCK_BYTES, rest);
}

// Pads copies of the state and the buffered bytes, so updates can go on afterwards. With 64-byte
// blocks, 55 buffered bytes plus the 0x80 byte and 8 count bytes fill one block exactly; 56 need
// two.
void CBlockBuffer::Finish(const uint32_t* state, unsigned words, FBlocks blocks,
                          uint8_t* out) const {
    enum : unsigned { MAX_WORDS = 8, COUNT_BYTES = 8 };
    ASSERT(words <= MAX_WORDS);
    uint32_t copy[MAX_WORDS];
    MemCopy(copy, state, words * sizeof(uint32_t));

    uint8_t tail[2 * BLOCK_BYTES] = {};
    const unsigned used = unsigned(m_bytes % BLOCK_BYTES);
    MemCopy(tail, m_block, used);
    tail[used] = 0x80;
    const unsigned tailBytes =
        used + 1 + COUNT_BYTES <= BLOCK_BYTES ? BLOCK_BYTES : 2 * BLOCK_BYTES;
    // The count is in bits, and its big-endian form must end at the last byte of the tail.
    const uint64_t bits = m_bytes * 8;
    for (unsigned i = 0; i < COUNT_BYTES; ++i)
        tail[tailBytes - 1 - i] = uint8_t(bits >> (8 * i));
    blocks(copy, tail, tailBytes / BLOCK_BYTES);

    for (unsigned i = 0; i < words; ++i)
        StoreBe32(out + 4 * i, copy[i]);
    MemSecureZero(copy, sizeof(copy));
    MemSecureZero(tail, sizeof(tail));
}

}  // namespace Crypt
