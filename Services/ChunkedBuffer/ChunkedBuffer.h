#pragma once
// Growable byte store in a chain of blocks: appends never move bytes already
// written, a range can be handed out as a list of (length, pointer) pieces,
// and the first block may be caller memory (a stack frame or the tail of the
// owning object), which the buffer never frees. One thread at a time.

#include "Core/Collections/List.h"

#include <cstdint>

// One piece of a gather list: `length` bytes at `data`.
struct ChunkedBufferPiece {
    uint32_t length;
    const uint8_t* data;
};

class CChunkedBuffer {
public:
    enum : unsigned {
        DEFAULT_CHUNK_SIZE = 4000,
        FILL_BYTE          = 0xDD,  // written by Align
    };

    // A chunk size of 0 means the larger of DEFAULT_CHUNK_SIZE and
    // initialBytes; smaller chunk sizes than MIN_FIRST_BLOCK_BYTES + 1 are
    // raised to it. Caller memory of at most MIN_FIRST_BLOCK_BYTES bytes
    // (or none) is not used: the buffer allocates its first block.
    CChunkedBuffer(unsigned initialBytes, void* initialMemory, unsigned chunkSize);
    ~CChunkedBuffer();
    CChunkedBuffer(const CChunkedBuffer&) = delete;
    CChunkedBuffer& operator=(const CChunkedBuffer&) = delete;

    // Writing. A byte count of -1 means a terminated text, copied without
    // its terminator.
    void Append(const void* data, int bytes);
    void AppendByte(uint8_t byte);
    void AppendString(const char* text);
    // Appends a copy of bytes already held (clamped to Bytes()).
    void AppendRange(unsigned offset, unsigned bytes);
    void Insert(unsigned offset, const void* data, unsigned bytes);
    void InsertBuffer(unsigned offset, const CChunkedBuffer& source);
    void Erase(unsigned offset, unsigned bytes);
    void Replace(unsigned offset, unsigned oldBytes, const void* data, unsigned newBytes);
    // Keeps the first count bytes.
    void Truncate(unsigned count);
    // Frees every block but the first and empties it.
    void Clear();
    // Appends FILL_BYTE until the write address is a multiple of alignment,
    // first starting a new block when the last one cannot hold the fill
    // bytes plus alignment bytes.
    void Align(unsigned alignment);

    // Reading.
    unsigned Bytes() const { return m_count; }
    // Bytes() plus the free room of the last block.
    unsigned Capacity() const;
    unsigned ChunkSize() const { return m_chunkSize; }
    unsigned BlockCount() const;
    // Copies the range (clamped to Bytes()); answers the bytes copied.
    unsigned CopyOut(void* dest, unsigned offset, unsigned bytes) const;
    // The range as one run of bytes: inside its block when it lies in one
    // block that starts below keepBelow (or is the first block), else a copy
    // in the gather area. Valid until the next write or gather.
    const uint8_t* GetContiguous(unsigned offset, unsigned bytes, unsigned keepBelow);
    // Moves everything into one block; answers the first byte.
    uint8_t* Linearize();
    // The range as pieces, one per block it touches, built in the buffer's
    // own spare room; *countOut receives the piece count. Valid until the
    // next write.
    const ChunkedBufferPiece* GetChunkList(unsigned* countOut, unsigned offset, unsigned bytes);

    // One block of the chain: a header (two link pointers and two counts, 24
    // bytes here) and then its data. The
    // buffer's content is the used bytes of the blocks in chain order, and
    // Bytes() is always the sum of their used counts.
    struct Block {
        TLink<Block> link;
        uint32_t reserved;  // data bytes after the header
        uint32_t used;
        uint8_t* Data() { return reinterpret_cast<uint8_t*>(this + 1); }
        uint32_t Room() const { return reserved - used; }
        static unsigned ReservedSize(unsigned blockBytes) { return blockBytes - unsigned(sizeof(Block)); }
    };

    // Block header bytes, and the largest caller memory that is not worth
    // using as a first block.
    static constexpr unsigned BLOCK_HEADER_BYTES    = sizeof(Block);
    static constexpr unsigned MIN_FIRST_BLOCK_BYTES = sizeof(Block) + 4;
    static constexpr unsigned BLOCK_ALIGN           = alignof(Block);

private:
    Block* NewBlock(unsigned blockBytes);
    void FreeBlock(Block* block);
    Block* AppendBlock(unsigned minData);
    void AppendFill(unsigned align);
    // The block holding offset and the offset of its first byte; the last
    // block (with offset == Bytes()) for the end.
    Block* Locate(unsigned offset, unsigned* blockStart) const;
    void SplitInsert(Block* block, unsigned at, const uint8_t* data, unsigned bytes);
    uint8_t* Gather(unsigned bytes);

    friend CChunkedBuffer* ChunkedBufferNew(unsigned chunkSize);
    friend void ChunkedBufferWriteAt(CChunkedBuffer* buffer, unsigned offset, unsigned count,
                                     const void* source);
    friend void ChunkedBufferDestroy(CChunkedBuffer* buffer);

    Block* m_firstBlock = nullptr;  // caller-supplied first block, or null
    bool m_heapObject = false;      // made by ChunkedBufferNew
    unsigned m_chunkSize;
    uint8_t* m_gather = nullptr;
    unsigned m_gatherBytes = 0;
    TList<Block> m_blocks;
    unsigned m_count = 0;
};

// Places the buffer object at the first suitably aligned address of memory
// and uses the rest as its first block; null when bytes cannot hold the
// object. Destroy it with ChunkedBufferDestroy, which frees no caller memory.
CChunkedBuffer* ChunkedBufferCreateIn(unsigned bytes, void* memory, unsigned chunkSize);
// A buffer object on the heap (arena Default) with its own first block.
CChunkedBuffer* ChunkedBufferNew(unsigned chunkSize);
// Destroys a buffer of either form; frees the object only when it came from
// ChunkedBufferNew.
void ChunkedBufferDestroy(CChunkedBuffer* buffer);

// Overwrites the content range [offset, offset + count), cut at Bytes(), with
// the bytes at source; a range starting at or after the end writes nothing.
// The size, the blocks' used counts and the chain never change.
void ChunkedBufferWriteAt(CChunkedBuffer* buffer, unsigned offset, unsigned count, const void* source);
// The same over a block chain from first (null for an empty one) holding
// total bytes.
void ChunkedBufferWriteBlocks(const TList<CChunkedBuffer::Block>& list, CChunkedBuffer::Block* first,
                              unsigned total, unsigned offset, unsigned count, const void* source);
