/*
 * Serves scratch memory from a linked chain of arena blocks and gives it all back in one sweep.
 * Alloc cuts small requests from the current block and links larger ones behind it; AllocZero and
 * AllocAligned both go through Alloc. FreeAll resets the chain, the current block and the bytes
 * left together, so the heap can be used again.
 */
#include "Services/TempHeap/TempHeap.h"

#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"
#include "Core/Platform/Common/Mem.h"

CTempHeap::CTempHeap(unsigned arena, unsigned category)
    : CTempHeap(DEFAULT_BLOCK_SIZE, arena, category) {}

CTempHeap::CTempHeap(unsigned blockSize, unsigned arena, unsigned category)
    : m_blockSize(blockSize), m_arena(arena), m_category(category) {}

CTempHeap::~CTempHeap() {
    FreeAll();
}

CTempHeap::Block* CTempHeap::NewBlock(unsigned dataBytes) {
    return static_cast<Block*>(MemAlloc(m_arena, TempHeapBytes(dataBytes, sizeof(Block)), 0, false,
                                        __FILE__, __LINE__, m_category, 0));
}

void* CTempHeap::Alloc(unsigned bytes) {
    if (bytes < m_blockSize) {
        // A request that does not fit abandons the rest of the old block: with 96 bytes left, 200
        // bytes start a new one.
        if (!m_current || m_bytesLeft < bytes) {
            Block* block = NewBlock(m_blockSize);
            if (!block)
                return nullptr;
            block->next = m_chain;
            m_chain = m_current = block;
            m_bytesLeft = m_blockSize;
        }
        uint8_t* data = Data(m_current) + (m_blockSize - m_bytesLeft);
        m_bytesLeft -= bytes;
        return data;
    }
    // A block of its own, second in the chain so the current block stays first.
    Block* block = NewBlock(bytes);
    if (!block)
        return nullptr;
    Block*& link = m_current ? m_current->next : m_chain;
    block->next = link;
    link = block;
    return Data(block);
}

void* CTempHeap::AllocZero(unsigned bytes) {
    void* data = Alloc(bytes);
    if (data)
        MemZero(data, bytes);
    return data;
}

void* CTempHeap::AllocAligned(unsigned bytes, unsigned align) {
    ASSERT(MathIsPow2(align));
    ASSERT(align <= 128);
    if (m_current && bytes < m_blockSize) {
        uint8_t* next = Data(m_current) + (m_blockSize - m_bytesLeft);
        const auto padding = unsigned(static_cast<uint8_t*>(TempHeapAlignUp(next, align)) - next);
        // The padding is compared first because the unsigned subtraction would wrap otherwise.
        // Alloc then has room and starts exactly at the aligned address.
        if (padding <= m_bytesLeft && m_bytesLeft - padding >= bytes) {
            m_bytesLeft -= padding;
            return Alloc(bytes);
        }
    }
    // Rounding up skips at most align - 1 bytes, so the request still fits behind it.
    void* data = Alloc(TempHeapBytes(bytes, align));
    return data ? TempHeapAlignUp(data, align) : nullptr;
}

void CTempHeap::FreeAll() {
    while (Block* block = m_chain) {
        m_chain = block->next;
        MemFree(block);
    }
    m_current = nullptr;
    m_bytesLeft = 0;
}
