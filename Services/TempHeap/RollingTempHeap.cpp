/*
 * Hands out scratch memory to several threads under one lock: small requests are cut in sequence
 * from the current block, larger ones get a block each. A hash table keyed by page leads from an
 * address back to its block, so callers pass Free nothing but the address. Each block counts its
 * live allocations, and the count reaching 0 resets the current block or deletes another one.
 */
#include "Services/TempHeap/RollingTempHeap.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/TempHeap/TempHeap.h"

#include <new>

namespace {

constexpr unsigned_ptr ROLLING_TEMP_PAGE_MASK = ~unsigned_ptr(0xFFF);

}  // namespace

CRollingTempHeap::CRollingTempHeap(unsigned arena, unsigned category)
    : m_arena(arena), m_category(category), m_blocks(BlockTable::DEFAULT_MAX_SLOT_COUNT,
                                                     MEM_ARENA_DEFAULT) {
    m_blocks.Init();
}

CRollingTempHeap::~CRollingTempHeap() {
    FreeAll();
}

CRollingTempHeap::CRollingBlock* CRollingTempHeap::NewBlock(unsigned dataBytes) {
    void* memory = MemAlloc(m_arena, TempHeapBytes(dataBytes, sizeof(CRollingBlock)), 0, false,
                            __FILE__, __LINE__, m_category, 0);
    if (!memory)
        return nullptr;
    auto* block = new (memory) CRollingBlock;
    block->start = reinterpret_cast<uint8_t*>(block + 1);
    block->end = block->start + dataBytes;
    block->count = 0;
    block->bytesLeft = 0;
    block->SetKey(unsigned_ptr(block->start) & ROLLING_TEMP_PAGE_MASK);
    m_blocks.Add(block);
    return block;
}

void CRollingTempHeap::DeleteBlock(CRollingBlock* block) {
    block->~CRollingBlock();  // leaves the table
    MemFree(block);
}

CRollingTempHeap::CRollingBlock* CRollingTempHeap::FindBlock(unsigned_ptr address) const {
    // The data start lies in the page of the address or in the page before.
    for (const unsigned_ptr probe : {address, address - BLOCK_SIZE}) {
        // Example: data starting at 0x5030 is filed under 0x5000 and, in a 4096-byte block, ends
        // at 0x6030. Address 0x6010 finds no match through page 0x6000 and is then found through
        // 0x5010.
        CRollingBlock* block = m_blocks.Find(probe & ROLLING_TEMP_PAGE_MASK);
        // The end is included because a request of 0 bytes from a used-up block answers the end
        // itself.
        if (block && address >= unsigned_ptr(block->start) && address <= unsigned_ptr(block->end))
            return block;
    }
    return nullptr;
}

void* CRollingTempHeap::Alloc(unsigned bytes) {
    CCritSectScope hold(m_lock);
    if (bytes < BLOCK_SIZE) {
        if (!m_current || m_current->bytesLeft < bytes) {
            CRollingBlock* block = NewBlock(BLOCK_SIZE);
            if (!block)
                return nullptr;
            block->bytesLeft = BLOCK_SIZE;
            m_current = block;  // the previous one goes when its count reaches 0
        }
        uint8_t* data = m_current->start + (BLOCK_SIZE - m_current->bytesLeft);
        m_current->bytesLeft -= bytes;
        ++m_current->count;
        return data;
    }
    CRollingBlock* block = NewBlock(bytes);
    if (!block)
        return nullptr;
    block->count = 1;
    return block->start;
}

void* CRollingTempHeap::AllocAligned(unsigned bytes, unsigned align) {
    ASSERT(align <= ROLLING_TEMP_MAX_ALIGN_ALLOC);
    ASSERT(MathIsPow2(align));
    // The spare align - 1 bytes leave room for rounding up: 8 bytes at 32 ask for 39. Free still
    // finds the block, since it accepts addresses past the data start.
    void* data = Alloc(TempHeapBytes(bytes, align ? align - 1 : 0));
    return data ? TempHeapAlignUp(data, align) : nullptr;
}

char16_t* CRollingTempHeap::StrDup(const char16_t* text) {
    const unsigned bytes = StrBytes(text);
    // Packed allocations may start at any byte; wide text needs two.
    auto* copy = static_cast<char16_t*>(AllocAligned(bytes, alignof(char16_t)));
    if (copy)
        MemCopy(copy, text, bytes);
    return copy;
}

void CRollingTempHeap::Free(void* address) {
    CCritSectScope hold(m_lock);
    CRollingBlock* block = FindBlock(reinterpret_cast<unsigned_ptr>(address));
    ASSERT(block);
    if (!block)
        return;
    ASSERT(block->count);
    if (!block->count || --block->count)
        return;
    if (block == m_current)
        block->bytesLeft = unsigned(block->end - block->start);
    else
        DeleteBlock(block);
}

void CRollingTempHeap::FreeAll() {
    CCritSectScope hold(m_lock);
    m_current = nullptr;
    while (CRollingBlock* block = m_blocks.Head())
        DeleteBlock(block);
}
