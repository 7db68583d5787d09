#pragma once
// One process-wide ring of memory for short-lived blocks, taken without
// touching the heap. Blocks are allocated on one thread (the client thread);
// a block stays allocated until its user clears the block's in-use flag,
// from any thread. The space of freed blocks is taken back lazily, oldest
// first, when a later allocation needs it. There is no lock.

#include <cstdint>

struct RingSetup {
    uint32_t bufferBytes = 0x200000;
    uint32_t blockCount = 256;  // block records: at most this many blocks listed
};

// Allocates the buffer and the block records (arena "Default", category
// "Services"); a null setup takes the defaults.
void RingInit(const RingSetup* setup);

// A block of at least max(bytes, 1) bytes rounded up to 16, aligned to 16;
// *inUse receives the block's in-use flag. Null, after an assertion, when
// the request cannot be met: when the space it needs is held by blocks still
// in use (however long they stay in use), or when it is larger than the
// buffer.
void* RingAlloc(unsigned bytes, volatile uint32_t** inUse);

// Frees a block through its in-use flag; its writes to the block are seen
// by the thread that reuses the space.
inline void RingBlockFree(volatile uint32_t* inUse) {
    __atomic_store_n(inUse, 0u, __ATOMIC_RELEASE);
}

// Asserts once for every block still in use, then frees the ring.
void RingFinalize();
