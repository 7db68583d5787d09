/*
 * Exercises the heap allocator through its public calls, once as the fallback arena, which claims
 * any address, and once as another arena, which tracks its own blocks. Block counts and active
 * bytes from GetStats show that frees and resizes balance. The address set is also driven alone
 * and compared with a std::set.
 */
#include "Core/Platform/Posix/PosixHeapAllocator.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

using Platform::CHeapBlockSet;
using Platform::CWin32HeapAllocator;

namespace {

// Passes no flags, so running out of memory does not come back as null here; a rejected alignment
// does.
void* HeapAlloc(CWin32HeapAllocator& heap, unsigned bytes, unsigned alignment = 0,
                bool zeroFill = false) {
    return heap.Alloc(bytes, alignment, zeroFill, __FILE__, __LINE__, 1, 0);
}

unsigned HeapCount(const CWin32HeapAllocator& heap, unsigned* bytes = nullptr) {
    unsigned count, maxCount, active, maxBytes;
    heap.GetStats(&count, &maxCount, &active, &maxBytes);
    if (bytes)
        *bytes = active;
    return count;
}

TEST(HeapAllocator, ZeroBytesGiveAnAlignedBlockOfSizeZero) {
    CWin32HeapAllocator heap(MEM_ARENA_FALLBACK, MEM_ARENA_NONE);
    // The request is the 16-byte header alone, so the user pointer is the end of the requested
    // bytes: not null, but with nothing to write to.
    void* block = HeapAlloc(heap, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    EXPECT_EQ(heap.GetSize(block), 0u);
    heap.Free(block);
}

TEST(HeapAllocator, HonoursEveryPowerOfTwoAlignment) {
    CWin32HeapAllocator heap(MEM_ARENA_FALLBACK, MEM_ARENA_NONE);
    for (unsigned alignment : {0u, 1u, 8u, 16u, 32u, 64u, 4096u}) {
        void* block = HeapAlloc(heap, 24, alignment);
        ASSERT_NE(block, nullptr);
        // Alignments below 16 are raised to 16, hence the max.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % std::max(alignment, 16u), 0u);
        EXPECT_EQ(heap.GetSize(block), 24u);
        heap.Free(block);
    }
    CAssertCatcher catcher;
    // 24 is not a power of two: Alloc asserts and answers null before it touches the heap or the
    // statistics, so the count below stays 0.
    EXPECT_EQ(HeapAlloc(heap, 24, 24), nullptr);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"MathIsPow2(alignment)"});
    EXPECT_EQ(HeapCount(heap), 0u);
}

TEST(HeapAllocator, ZeroFillClearsTheBlock) {
    CWin32HeapAllocator heap(MEM_ARENA_FALLBACK, MEM_ARENA_NONE);
    // Alignment 64 can shift the user pointer by up to 48 bytes, so the zeroed range has to cover
    // the slack as well.
    unsigned char* block = static_cast<unsigned char*>(HeapAlloc(heap, 1000, 64, true));
    EXPECT_TRUE(std::all_of(block, block + 1000, [](unsigned char b) { return b == 0; }));
    heap.Free(block);
}

TEST(HeapAllocator, ResizeInPlaceStaysWithinTheHeapBlock) {
    CWin32HeapAllocator heap(MEM_ARENA_FALLBACK, MEM_ARENA_NONE);
    void* block = HeapAlloc(heap, 100);
    unsigned bytes = 0;
    EXPECT_TRUE(heap.ResizeInPlace(block, 40));
    EXPECT_EQ(heap.GetSize(block), 40u);
    EXPECT_EQ(HeapCount(heap, &bytes), 1u);
    EXPECT_EQ(bytes, 40u);
    // Growing back works because the shrink to 40 left the heap block as it was.
    EXPECT_TRUE(heap.ResizeInPlace(block, 100));
    EXPECT_FALSE(heap.ResizeInPlace(block, 1 << 20));
    EXPECT_EQ(heap.GetSize(block), 100u);
    heap.Free(block);
    EXPECT_EQ(HeapCount(heap, &bytes), 0u);
    EXPECT_EQ(bytes, 0u);
}

TEST(HeapAllocator, FallbackClaimsEveryAddressOthersOnlyTheirOwn) {
    int local = 0;
    CWin32HeapAllocator fallback(MEM_ARENA_FALLBACK, MEM_ARENA_NONE);
    EXPECT_TRUE(fallback.Owns(&local));
    // Null is the one address to try here: for &local the fallback would read a header off the
    // stack and pass its contents to free.
    EXPECT_TRUE(fallback.TryFree(nullptr));

    CWin32HeapAllocator temp(MEM_ARENA_TEMP, MEM_ARENA_DEFAULT);
    EXPECT_EQ(temp.GetParentArena(), static_cast<unsigned>(MEM_ARENA_DEFAULT));
    void* block = HeapAlloc(temp, 10);
    EXPECT_TRUE(temp.Owns(block));
    EXPECT_FALSE(temp.Owns(&local));
    EXPECT_FALSE(temp.TryFree(&local));
    EXPECT_TRUE(temp.TryFree(block));
    EXPECT_FALSE(temp.Owns(block));
    EXPECT_EQ(HeapCount(temp), 0u);
}

TEST(HeapBlockSet, MatchesASetUnderRandomAddsAndRemoves) {
    CHeapBlockSet set;
    std::set<uintptr_t> shadow;
    // The fixed seed repeats the same sequence on each run.
    std::mt19937 random(7);
    for (int step = 0; step < 50000; ++step) {
        // Few distinct values, so that probe runs collide and wrap.
        const uintptr_t key = 16 * (1 + random() % 3000);
        const void* address = reinterpret_cast<const void*>(key);
        // Two steps in three add, so about 2000 of the 3000 keys are present once the mix settles,
        // and the table doubles several times on the way. Repeated adds and removals of absent
        // keys occur too.
        if (random() % 3) {
            ASSERT_TRUE(set.Add(address));
            shadow.insert(key);
        } else {
            set.Remove(address);
            shadow.erase(key);
        }
        // A full sweep makes 3000 lookups, so it runs only once in 1000 steps; it also catches
        // members lost when Remove shifts entries.
        if (step % 1000 == 0) {
            for (uintptr_t probe = 16; probe <= 16 * 3000; probe += 16)
                ASSERT_EQ(set.Contains(reinterpret_cast<const void*>(probe)), shadow.count(probe) == 1);
        }
    }
    set.Clear();
    // No table is left after Clear, so Contains must answer without probing.
    EXPECT_FALSE(set.Contains(reinterpret_cast<const void*>(uintptr_t{16})));
}

}  // namespace
