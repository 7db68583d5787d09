#pragma once
// Allocation interface of scratch heaps whose memory is released all at once
// by their owner.

class ITempHeap {
public:
    // bytes > 0; alignment 0 or 1 for none, else a power of two.
    virtual void* Alloc(unsigned bytes, bool zeroFill, unsigned alignment) = 0;
    virtual ~ITempHeap() = default;
};
