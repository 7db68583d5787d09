/*
 * Keeps one byte sequence in a linked chain of blocks and resolves offsets by walking the chain
 * and adding up used counts. Writes at the end fill the tail block and open a new one when it is
 * full, while edits in the middle find their block first, then shift bytes inside it or split it.
 * m_count must equal the sum of the used counts whenever Locate or GetContiguous runs, since both
 * derive the tail's start from it. Between calls the chain holds at least one block, which is why
 * Head() and Tail() are used without null checks.
 */
#include "Services/ChunkedBuffer/ChunkedBuffer.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace {

// Works for powers of two only, because the mask clears the low bits: with align 8, 13 becomes 20
// & ~7 = 16, and 16 stays 16.
unsigned_ptr ChunkedAlignUp(unsigned_ptr address, unsigned_ptr align) {
    return (address + align - 1) & ~(align - 1);
}

// Copies bytes [from, from + n) of the sequence head + middle + tail.
void ChunkedCopySpliced(uint8_t* dest, unsigned from, unsigned n, const uint8_t* head,
                        unsigned headBytes, const uint8_t* middle, unsigned middleBytes,
                        const uint8_t* tail) {
    const uint8_t* parts[3] = {head, middle, tail};
    const unsigned starts[3] = {0, headBytes, headBytes + middleBytes};
    for (unsigned i = 0; i < 3 && n; ++i) {
        // The tail has no length here, so the caller must not ask for more than it holds. With 4
        // head and 3 middle bytes, from 5 and n 6 take 2 bytes from the middle, then 4 from the
        // start of the tail.
        const unsigned end = i < 2 ? starts[i + 1] : UINT32_MAX;
        if (from >= end)
            continue;
        const unsigned take = std::min(n, end - from);
        MemCopy(dest, parts[i] + (from - starts[i]), take);
        dest += take;
        from += take;
        n -= take;
    }
}

}  // namespace

CChunkedBuffer::CChunkedBuffer(unsigned initialBytes, void* initialMemory, unsigned chunkSize)
    : m_chunkSize(std::max(chunkSize ? chunkSize : std::max<unsigned>(DEFAULT_CHUNK_SIZE, initialBytes),
                           MIN_FIRST_BLOCK_BYTES + 1)),
      m_blocks(offsetof(Block, link)) {
    if (initialMemory) {
        const unsigned_ptr start = reinterpret_cast<unsigned_ptr>(initialMemory);
        const unsigned_ptr aligned = ChunkedAlignUp(start, BLOCK_ALIGN);
        // The padding counts against the caller's memory, so a block placed there has at least 5
        // data bytes. With a 24-byte header, 40 bytes that need 5 of padding pass the test (40 >
        // 28 + 5) and leave 35 - 24 = 11 data bytes.
        if (initialBytes > MIN_FIRST_BLOCK_BYTES + (aligned - start)) {
            const unsigned bytes = initialBytes - unsigned(aligned - start);
            m_firstBlock = new (reinterpret_cast<void*>(aligned)) Block;
            m_firstBlock->reserved = Block::ReservedSize(bytes);
            m_firstBlock->used = 0;
            // This block stays at the head for the buffer's whole life: later blocks go behind it,
            // and FreeBlock, Clear and Linearize leave it linked.
            m_blocks.InsertTail(m_firstBlock);
            return;
        }
    }
    m_blocks.InsertTail(NewBlock(m_chunkSize));
}

CChunkedBuffer::~CChunkedBuffer() {
    // Unlinking makes the next block the head, so the loop ends when the chain is empty. The
    // caller's block is unlinked too, but its memory is left alone.
    while (Block* block = m_blocks.Head()) {
        block->link.Unlink();
        if (block != m_firstBlock) {
            block->~Block();
            MemFree(block);
        }
    }
    MemFree(m_gather);
}

CChunkedBuffer::Block* CChunkedBuffer::NewBlock(unsigned blockBytes) {
    // Guarantees at least one data byte; a block without room would be of no use to the append
    // loop.
    blockBytes = std::max(blockBytes, BLOCK_HEADER_BYTES + 1);
    void* memory = MEM_ALLOC(MEM_ARENA_DEFAULT, blockBytes, MEM_CATEGORY_NETWORKING);
    Block* block = new (memory) Block;
    block->reserved = Block::ReservedSize(blockBytes);
    block->used = 0;
    return block;
}

// Frees an emptied block unless it is the caller's or the only one left.
void CChunkedBuffer::FreeBlock(Block* block) {
    // The last block must stay even when empty, because Append, Capacity and Locate read through
    // Tail() at once.
    if (block == m_firstBlock || (m_blocks.Head() == block && m_blocks.Tail() == block))
        return;
    block->link.Unlink();
    block->~Block();
    MemFree(block);
}

CChunkedBuffer::Block* CChunkedBuffer::AppendBlock(unsigned minData) {
    // The chunk size includes the header, so a large minData enlarges the block beyond it instead
    // of being cut.
    Block* block = NewBlock(std::max(m_chunkSize, BLOCK_HEADER_BYTES + minData));
    m_blocks.InsertTail(block);
    return block;
}

CChunkedBuffer::Block* CChunkedBuffer::Locate(unsigned offset, unsigned* blockStart) const {
    unsigned start = 0;
    for (Block* block = m_blocks.Head(); block; block = m_blocks.Next(block)) {
        // An offset on a boundary belongs to the later block, and empty blocks never match. With
        // used counts 5, 0 and 3, offset 5 gives the third block with start 5, and offset 8 falls
        // through to the tail, also with start 5.
        if (offset < start + block->used) {
            *blockStart = start;
            return block;
        }
        start += block->used;
    }
    Block* tail = m_blocks.Tail();
    *blockStart = m_count - tail->used;
    return tail;
}

unsigned CChunkedBuffer::Capacity() const {
    return m_count + m_blocks.Tail()->Room();
}

unsigned CChunkedBuffer::BlockCount() const {
    unsigned count = 0;
    for (Block* block = m_blocks.Head(); block; block = m_blocks.Next(block))
        ++count;
    return count;
}

void CChunkedBuffer::Append(const void* data, int bytes) {
    const auto* source = static_cast<const uint8_t*>(data);
    unsigned left = bytes == -1 ? StrLen(static_cast<const char*>(data)) : unsigned(bytes);
    m_count += left;
    Block* block = m_blocks.Tail();
    // Fills the tail's room before opening a block: 10 bytes with 4 free put 4 in the tail and 6
    // at the front of a new block. Zero bytes change nothing.
    while (left) {
        if (!block->Room())
            block = AppendBlock(1);
        const unsigned take = std::min(left, block->Room());
        MemCopy(block->Data() + block->used, source, take);
        block->used += take;
        source += take;
        left -= take;
    }
}

void CChunkedBuffer::AppendByte(uint8_t byte) {
    Block* tail = m_blocks.Tail();
    if (!tail->Room()) {
        Append(&byte, 1);
        return;
    }
    tail->Data()[tail->used++] = byte;
    ++m_count;
}

void CChunkedBuffer::AppendString(const char* text) {
    Append(text, -1);
}

// Bytes already written never move, so each piece of the range can be
// appended while the end grows.
void CChunkedBuffer::AppendRange(unsigned offset, unsigned bytes) {
    offset = std::min(offset, m_count);
    // Fixed before anything is appended, so the walk ends at the old end even when the new bytes
    // land in the block being read.
    unsigned left = std::min(bytes, m_count - offset);
    if (!left)
        return;
    unsigned start;
    Block* block = Locate(offset, &start);
    unsigned at = offset - start;
    while (left) {
        const unsigned take = std::min(left, block->used - at);
        const uint8_t* piece = block->Data() + at;
        // Step on before appending; a piece that ends in the tail leaves block null, but then left
        // reaches 0 and the loop ends.
        block = m_blocks.Next(block);
        Append(piece, int(take));
        left -= take;
        at = 0;
    }
}

void CChunkedBuffer::Insert(unsigned off, const void* data, unsigned bytes) {
    ASSERT(off <= m_count);
    if (off > m_count || !bytes)
        return;
    unsigned start;
    Block* block = Locate(off, &start);
    const unsigned at = off - start;
    // An offset at the end yields the tail with at equal to used, so the move covers zero bytes
    // and the insert acts as an append.
    if (block->Room() >= bytes) {
        MemMove(block->Data() + at + bytes, block->Data() + at, block->used - at);
        MemCopy(block->Data() + at, data, bytes);
        block->used += bytes;
    } else {
        SplitInsert(block, at, static_cast<const uint8_t*>(data), bytes);
    }
    m_count += bytes;
}

// The block's bytes with the inserted ones in their place are shared between
// it and a new block after it, in proportion to their reserved sizes.
void CChunkedBuffer::SplitInsert(Block* block, unsigned at, const uint8_t* data, unsigned bytes) {
    const unsigned total = block->used + bytes;
    const unsigned overflow = total - block->reserved;
    // The new block can hold at least the overflow, so the two reserved sizes together cover
    // total. This is what lets the proportional split below fit both blocks.
    Block* next = NewBlock(std::max(m_chunkSize, overflow + BLOCK_HEADER_BYTES));
    m_blocks.InsertAfter(next, block);
    const uint64_t sumReserved = uint64_t(block->reserved) + next->reserved;
    // The product is taken in 64 bits to avoid overflow. With reserved sizes 100 and 300 and a
    // total of 200, 200 * 300 / 400 = 150 bytes move and 50 stay. Rounding down moved rounds keep
    // up, which still fits the old block since total does not exceed the sum.
    const unsigned moved = unsigned(uint64_t(total) * next->reserved / sumReserved);
    const unsigned keep = total - moved;
    uint8_t* old = block->Data();
    // The new block must be filled first, while the old one is still unchanged; the moves below
    // overwrite bytes that this copy reads.
    ChunkedCopySpliced(next->Data(), keep, moved, old, at, data, bytes, old + at);
    next->used = moved;
    // Old bytes behind the insertion point stay here only if keep reaches past the inserted ones,
    // and they must shift before the new bytes cover them. With at 10, 20 inserted and keep 50, 20
    // old bytes move from 10 to 30.
    if (keep > at + bytes)
        MemMove(old + at + bytes, old + at, keep - at - bytes);
    if (keep > at)
        MemCopy(old + at, data, std::min(bytes, keep - at));
    block->used = keep;
}

void CChunkedBuffer::InsertBuffer(unsigned offset, const CChunkedBuffer& source) {
    ASSERT(&source != this);
    // Inserting a buffer into itself would change the chain while it is being walked.
    if (&source == this)
        return;
    for (Block* block = source.m_blocks.Head(); block; block = source.m_blocks.Next(block)) {
        // The offset advances by what was just inserted, which keeps the source order; an empty
        // source block inserts nothing.
        Insert(offset, block->Data(), block->used);
        offset += block->used;
    }
}

void CChunkedBuffer::Erase(unsigned off, unsigned count) {
    ASSERT(off + count <= m_count);
    // Comparing count with the bytes left after off avoids a sum that could wrap for a huge count.
    if (off > m_count || count > m_count - off || !count)
        return;
    unsigned start;
    Block* block = Locate(off, &start);
    unsigned at = off - start;
    m_count -= count;
    while (count) {
        const unsigned take = std::min(count, block->used - at);
        MemMove(block->Data() + at, block->Data() + at + take, block->used - at - take);
        block->used -= take;
        count -= take;
        // Fetched before FreeBlock, which may release the block and its link. Once the first block
        // is done, the erased range goes on at the start of the next one, so at becomes 0.
        Block* next = m_blocks.Next(block);
        if (!block->used)
            FreeBlock(block);
        block = next;
        at = 0;
    }
}

void CChunkedBuffer::Replace(unsigned offset, unsigned oldBytes, const void* data,
                             unsigned newBytes) {
    const auto* source = static_cast<const uint8_t*>(data);
    // The common length is overwritten in place and just the difference shifts bytes: replacing 5
    // bytes by 2 writes 2 and erases 3 behind them, and equal lengths end in an erase of nothing.
    const unsigned same = std::min(oldBytes, newBytes);
    ChunkedBufferWriteAt(this, offset, same, source);
    if (newBytes > oldBytes)
        Insert(offset + same, source + same, newBytes - oldBytes);
    else
        Erase(offset + same, oldBytes - newBytes);
}

void CChunkedBuffer::Truncate(unsigned count) {
    ASSERT(count <= m_count);
    if (count <= m_count)
        Erase(count, m_count - count);
}

void CChunkedBuffer::Clear() {
    Block* first = m_blocks.Head();
    // Blocks behind the head are released one at a time, and the head stays as the one block the
    // chain needs, whether it is caller memory or not.
    while (Block* block = m_blocks.Next(first)) {
        block->link.Unlink();
        block->~Block();
        MemFree(block);
    }
    first->used = 0;
    m_count = 0;
}

void CChunkedBuffer::Align(unsigned align) {
    // Keeps the alignment small against the chunk size; zero is turned away below, since
    // AppendFill divides by it.
    ASSERT(2 * align < Block::ReservedSize(m_chunkSize));
    if (align && 2 * align < Block::ReservedSize(m_chunkSize))
        AppendFill(align);
}

// A new block, when one is needed, holds the fill and align bytes whatever
// the chunk size.
void CChunkedBuffer::AppendFill(unsigned align) {
    Block* tail = m_blocks.Tail();
    auto fillFor = [align](Block* block) {
        const unsigned_ptr address = reinterpret_cast<unsigned_ptr>(block->Data() + block->used);
        // The outer remainder turns a full step into none: with align 8, an address ending 5 past
        // a multiple needs 3 bytes, and an aligned one needs 8 % 8 = 0.
        return unsigned((align - address % align) % align);
    };
    if (tail->Room() < fillFor(tail) + align)
        tail = AppendBlock(2 * align);
    // Computed again because tail may now be a different block with a different write address.
    const unsigned fill = fillFor(tail);
    MemSet(tail->Data() + tail->used, FILL_BYTE, fill);
    tail->used += fill;
    m_count += fill;
}

unsigned CChunkedBuffer::CopyOut(void* dest, unsigned offset, unsigned bytes) const {
    if (offset >= m_count)
        return 0;
    const unsigned total = std::min(bytes, m_count - offset);
    auto* out = static_cast<uint8_t*>(dest);
    unsigned start;
    Block* block = Locate(offset, &start);
    unsigned at = offset - start;
    for (unsigned done = 0; done < total; block = m_blocks.Next(block), at = 0) {
        const unsigned take = std::min(total - done, block->used - at);
        MemCopy(out + done, block->Data() + at, take);
        done += take;
    }
    return total;
}

uint8_t* CChunkedBuffer::Gather(unsigned bytes) {
    // The area grows but does not shrink, and its old content is dropped, so a pointer returned
    // from an earlier gather dies when a larger one is needed.
    if (bytes > m_gatherBytes) {
        MemFree(m_gather);
        m_gather = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, bytes, MEM_CATEGORY_NETWORKING));
        m_gatherBytes = bytes;
    }
    return m_gather;
}

// Walks back from the end: callers mostly ask for recent bytes.
const uint8_t* CChunkedBuffer::GetContiguous(unsigned off, unsigned count, unsigned keepBelow) {
    ASSERT(off + count <= m_count);
    if (off > m_count || count > m_count - off)
        return nullptr;
    Block* block = m_blocks.Tail();
    unsigned start = m_count - block->used;
    while (off < start) {
        block = m_blocks.Prev(block);
        start -= block->used;
    }
    const bool inOne = off + count <= start + block->used;
    // keepBelow lets a caller that is about to cut the buffer refuse a pointer into a block
    // starting at or past the cut, as that block may be freed.
    if (inOne && (start < keepBelow || block == m_blocks.Head()))
        return block->Data() + (off - start);
    // Asking for at least one byte gives an empty range an allocated area to point at.
    uint8_t* gather = Gather(std::max(count, 1u));
    CopyOut(gather, off, count);
    return gather;
}

uint8_t* CChunkedBuffer::Linearize() {
    Block* holder = nullptr;
    // Looks for a single block with content; a second one resets holder and forces the merge. An
    // empty caller block in front of one full block therefore needs no copying.
    for (Block* block = m_blocks.Head(); block; block = m_blocks.Next(block)) {
        if (!block->used)
            continue;
        if (holder) {
            holder = nullptr;
            break;
        }
        holder = block;
    }
    if (holder || !m_count)
        return (holder ? holder : m_blocks.Head())->Data();
    // The copy is complete before the old blocks go. The caller's block remains in the chain with
    // zero used bytes, and the merged block follows it as the tail.
    Block* whole = NewBlock(m_count + BLOCK_HEADER_BYTES);
    CopyOut(whole->Data(), 0, m_count);
    whole->used = m_count;
    Block* block = m_blocks.Head();
    while (block) {
        Block* next = m_blocks.Next(block);
        if (block == m_firstBlock) {
            block->used = 0;
        } else {
            block->link.Unlink();
            block->~Block();
            MemFree(block);
        }
        block = next;
    }
    m_blocks.InsertTail(whole);
    return whole->Data();
}

// The pieces are appended in the buffer's own spare room behind the data,
// taken out as one run and cut off again.
const ChunkedBufferPiece* CChunkedBuffer::GetChunkList(unsigned* countOut, unsigned offset,
                                                       unsigned bytes) {
    offset = std::min(offset, m_count);
    unsigned left = std::min(bytes, m_count - offset);
    // The fill and the list itself raise m_count for a while; this is the size restored at the
    // end.
    const unsigned oldCount = m_count;
    // Aligns the write address so that the list can be read in place as an array of pieces.
    AppendFill(alignof(ChunkedBufferPiece));
    const unsigned arrayStart = m_count;
    unsigned pieces = 0;
    if (left) {
        unsigned start;
        Block* block = Locate(offset, &start);
        unsigned at = offset - start;
        for (; left; block = m_blocks.Next(block), at = 0) {
            // The tail's used count now includes the fill and earlier pieces, but left keeps the
            // walk within the requested range. Appending moves no stored bytes, so the addresses
            // already recorded stay right.
            const unsigned take = std::min(left, block->used - at);
            if (!take)
                continue;
            const ChunkedBufferPiece piece = {take, block->Data() + at};
            Append(&piece, sizeof(piece));
            ++pieces;
            left -= take;
        }
    }
    // Passing oldCount copies a list that lies in a later block begun for it, which Truncate would
    // free, into the gather area. A list in a block with older content stays behind the used
    // bytes, where the next write may overwrite it.
    const auto* list = reinterpret_cast<const ChunkedBufferPiece*>(
        GetContiguous(arrayStart, pieces * unsigned(sizeof(ChunkedBufferPiece)), oldCount));
    Truncate(oldCount);
    *countOut = pieces;
    return list;
}

CChunkedBuffer* ChunkedBufferCreateIn(unsigned bytes, void* memory, unsigned chunkSize) {
    if (!memory)
        return nullptr;
    const unsigned_ptr start = reinterpret_cast<unsigned_ptr>(memory);
    const unsigned_ptr object = ChunkedAlignUp(start, alignof(CChunkedBuffer));
    // Padding plus object size, summed in 64 bits before it is compared with bytes. What remains
    // goes to the constructor, which allocates a block of its own if the rest is too small.
    const uint64_t objectEnd = uint64_t(object - start) + sizeof(CChunkedBuffer);
    if (objectEnd > bytes)
        return nullptr;
    void* firstBlock = reinterpret_cast<void*>(start + unsigned_ptr(objectEnd));
    return new (reinterpret_cast<void*>(object))
        CChunkedBuffer(bytes - unsigned(objectEnd), firstBlock, chunkSize);
}

CChunkedBuffer* ChunkedBufferNew(unsigned chunkSize) {
    void* memory = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(CChunkedBuffer), MEM_CATEGORY_NETWORKING);
    auto* buffer = new (memory) CChunkedBuffer(0, nullptr, chunkSize);
    buffer->m_heapObject = true;
    return buffer;
}

void ChunkedBufferWriteAt(CChunkedBuffer* buffer, unsigned offset, unsigned count, const void* source) {
    ChunkedBufferWriteBlocks(buffer->m_blocks, buffer->m_blocks.Head(), buffer->m_count, offset, count,
                             source);
}

// The walk stops at the first block whose content ends at or after offset
// (passing over empty blocks); the source is read strictly in order.
void ChunkedBufferWriteBlocks(const TList<CChunkedBuffer::Block>& list, CChunkedBuffer::Block* first,
                              unsigned total, unsigned offset, unsigned count, const void* source) {
    if (!first || offset >= total)
        return;
    count = std::min(count, total - offset);
    const unsigned end = offset + count;
    const auto* from = static_cast<const uint8_t*>(source);
    CChunkedBuffer::Block* block = first;
    unsigned pos = block->used;
    while (pos < offset) {
        block = list.Next(block);
        if (!block)
            return;
        pos += block->used;
    }
    const unsigned head = std::min(pos, end) - offset;
    // pos is the offset just past the current block. With used counts 4 and 6, offset 2 and count
    // 5, this writes 2 bytes at position 2; in the next block pos is 10 and end is 7, so 6 - 3 = 3
    // bytes follow.
    if (head)
        MemCopy(block->Data() + block->used - (pos - offset), from, head);
    from += head;
    while (pos < end && (block = list.Next(block))) {
        pos += block->used;
        const unsigned take = pos < end ? block->used : block->used - (pos - end);
        if (take)
            MemCopy(block->Data(), from, take);
        from += take;
    }
}

void ChunkedBufferDestroy(CChunkedBuffer* buffer) {
    if (!buffer)
        return;
    // Read before the destructor runs, because the members may not be used after it.
    const bool heapObject = buffer->m_heapObject;
    buffer->~CChunkedBuffer();
    if (heapObject)
        MemFree(buffer);
}
