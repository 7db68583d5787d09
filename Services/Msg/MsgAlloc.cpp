/*
 * Serves memory from one of two sources, depending on whether an array was given at construction.
 * Without one, m_block and m_used form a cursor that moves forward through the blocks, and Reset
 * and Rewind only move it back. Blocks are freed by the destructor alone.
 */
#include "Services/Msg/MsgAlloc.h"

#include "Core/Platform/Common/Mem.h"

namespace {

constexpr unsigned MSG_ALLOC_ALIGN = sizeof(void*);

}  // namespace

CMsgUnpackAllocator::~CMsgUnpackAllocator() {
    for (const Block& block : m_blocks)
        MemFree(block.data);
}

void* CMsgUnpackAllocator::Alloc(unsigned bytes) {
    if (!bytes)
        return nullptr;
    if (!m_append)
        return AllocFromBlocks(bytes);
    const unsigned count = m_append->Count();
    // Subtracting instead of adding keeps a huge request from wrapping past the test.
    if (bytes > m_append->Capacity() - count)
        return nullptr;
    m_append->SetCount(count + bytes);
    return m_append->Ptr() + count;
}

void* CMsgUnpackAllocator::AllocFromBlocks(unsigned bytes) {
    if (bytes > MAX_ALLOC - MSG_ALLOC_ALIGN)
        return nullptr;
    // With 8-byte pointers, 13 bytes become (13 + 7) & ~7 = 16.
    const unsigned rounded = (bytes + MSG_ALLOC_ALIGN - 1) & ~(MSG_ALLOC_ALIGN - 1);
    // A block with too little room is left behind; its tail stays unused until the cursor moves
    // back.
    for (; m_block < m_blocks.Count(); ++m_block, m_used = 0) {
        Block& block = m_blocks[m_block];
        if (block.bytes - m_used >= rounded) {
            void* result = block.data + m_used;
            m_used += rounded;
            return result;
        }
    }
    const unsigned size = rounded > MSG_ALLOC_BLOCK_BYTES ? rounded : MSG_ALLOC_BLOCK_BYTES;
    auto* data = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, size, MEM_CATEGORY_NETWORKING));
    m_blocks.Add(Block{data, size});
    m_block = m_blocks.Count() - 1;
    m_used = rounded;
    return data;
}

void CMsgUnpackAllocator::Reset() {
    if (m_append)
        m_append->Trim(0);
    m_block = 0;
    m_used = 0;
}

CMsgUnpackAllocator::Mark CMsgUnpackAllocator::GetMark() const {
    return m_append ? Mark{0, m_append->Count()} : Mark{m_block, m_used};
}

void CMsgUnpackAllocator::Rewind(const Mark& mark) {
    if (m_append) {
        if (mark.used <= m_append->Count())
            m_append->Trim(mark.used);
        return;
    }
    m_block = mark.block;
    m_used = mark.used;
}
