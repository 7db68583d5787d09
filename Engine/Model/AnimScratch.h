#pragma once
// Scratch memory of the calling thread for the animate step: the sample
// state's block and the layers' scratch poses. Regions are taken and given
// back in nested order; the thread's block grows as needed (arena Default,
// "Model-Programmer") and is kept for the next step, so nothing large ever
// lives on the thread's stack.

#include <cstddef>

namespace NModel {

class CAnimScratch {
public:
    enum : size_t { ALIGNMENT = 16 };

    // bytes of scratch memory, 16-aligned and not cleared; null (after an
    // assertion) for a size the memory system cannot give.
    explicit CAnimScratch(size_t bytes);
    ~CAnimScratch();
    CAnimScratch(const CAnimScratch&) = delete;
    CAnimScratch& operator=(const CAnimScratch&) = delete;

    void* Ptr() const { return m_memory; }
    size_t Bytes() const { return m_bytes; }

private:
    void* m_memory = nullptr;
    size_t m_bytes = 0;
    size_t m_mark = 0;  // the block's fill before this region
};

// Frees the calling thread's scratch memory when no region is taken.
void AnimScratchFreeThreadMemory();

}  // namespace NModel
