/*
 * Serves each thread's scratch regions from its own list of heap blocks, so no locking is needed.
 * The constructor bumps the top block's fill, first pushing a bigger block when the rest is too
 * small, and the destructor puts the fill back to its mark. An emptied block is dropped if another
 * lies below it or if it is smaller than the recorded peak, which makes the next push large enough
 * for a whole step.
 */
#include "Engine/Model/AnimScratch.h"

#include "Engine/Model/ModelInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <cstdint>
#include <new>

namespace NModel {
namespace {

enum : size_t {
    SCRATCH_MIN_BLOCK = 64 * 1024,
    SCRATCH_MAX_BLOCK = size_t(1) << 30,
};

// The alignment also pads the header to a multiple of 16, so the bytes right behind it start
// aligned.
struct alignas(CAnimScratch::ALIGNMENT) AnimScratchBlock {
    AnimScratchBlock* below;  // the block taken before this one filled up
    size_t size;              // bytes after the header
    size_t used;

    uint8_t* Data() { return reinterpret_cast<uint8_t*>(this + 1); }
};

// The blocks of one thread, newest on top. When every region is given back
// the blocks fold into one that holds the most that was ever taken at once.
struct AnimScratchThread {
    AnimScratchBlock* top = nullptr;
    size_t inUse = 0;
    size_t wanted = 0;

    ~AnimScratchThread() { FreeAll(); }

    void FreeAll() {
        while (top)
            Pop();
    }
    void Pop() {
        AnimScratchBlock* block = top;
        top = block->below;
        MemFree(block);
    }
    bool Push(size_t bytes) {
        // A first block starts at the peak, later ones at twice the block below.
        size_t size = top ? top->size * 2 : wanted;
        size = size < bytes ? bytes : size;
        size = size < SCRATCH_MIN_BLOCK ? size_t(SCRATCH_MIN_BLOCK) : size;
        // When doubling or the peak overshoots the limit, only the request is allocated; the
        // constructor has already capped that, so the sum below fits in unsigned.
        size = size > SCRATCH_MAX_BLOCK ? bytes : size;
        void* memory = MemAlloc(MODEL_MEM_ARENA, unsigned(sizeof(AnimScratchBlock) + size),
                                CAnimScratch::ALIGNMENT, false, __FILE__, __LINE__, MODEL_MEM_CATEGORY, 0);
        if (!memory)
            return false;
        top = new (memory) AnimScratchBlock{top, size, 0};
        return true;
    }
};

thread_local AnimScratchThread t_animScratch;

size_t AnimScratchRound(size_t bytes) {
    return (bytes + CAnimScratch::ALIGNMENT - 1) & ~size_t(CAnimScratch::ALIGNMENT - 1);
}

}  // namespace

CAnimScratch::CAnimScratch(size_t bytes) {
    AnimScratchThread& thread = t_animScratch;
    // Zero bytes still take 16, so an empty region gets an address of its own; 40 becomes 48.
    const size_t rounded = AnimScratchRound(bytes ? bytes : 1);
    ASSERT(rounded <= SCRATCH_MAX_BLOCK);
    if (rounded > SCRATCH_MAX_BLOCK)
        return;
    if (!thread.top || thread.top->size - thread.top->used < rounded) {
        if (!thread.Push(rounded))
            return;
    }
    m_mark = thread.top->used;
    m_memory = thread.top->Data() + m_mark;
    m_bytes = rounded;
    thread.top->used += rounded;
    thread.inUse += rounded;
    thread.wanted = thread.wanted < thread.inUse ? thread.inUse : thread.wanted;
}

CAnimScratch::~CAnimScratch() {
    if (!m_memory)
        return;
    AnimScratchThread& thread = t_animScratch;
    ASSERT(thread.top && thread.top->Data() + m_mark == m_memory);
    if (!thread.top || thread.top->Data() + m_mark != m_memory)
        return;
    thread.top->used = m_mark;
    thread.inUse -= m_bytes;
    // After regions of 100 KB and 200 KB in two blocks, wanted is 300 KB: the upper block goes
    // because one lies below, the lower because 100 < 300. The next push then allocates 300 KB,
    // which is kept.
    if (!thread.top->used && (thread.top->below || thread.top->size < thread.wanted))
        thread.Pop();
}

void AnimScratchFreeThreadMemory() {
    AnimScratchThread& thread = t_animScratch;
    ASSERT(!thread.inUse);
    if (thread.inUse)
        return;
    thread.FreeAll();
    // Forgetting the peak lets the next block start small again.
    thread.wanted = 0;
}

}  // namespace NModel
