/*
 * Checks the scratch heap from outside, by the addresses it returns and by the number of live
 * blocks in its arena. Block counts are compared with a base taken beforehand, so blocks that were
 * already live do not matter. Where a request breaks a precondition or is too large, an assertion
 * catcher collects the expected texts and the test goes on to look at the result.
 */
#include "Services/TempHeap/TempHeap.h"

#include "Core/Platform/Common/Mem.h"
#include "Tests/ArenaStats.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Shares its name with the header's size function; the single pointer argument selects this one.
uint8_t* TempHeapBytes(void* data) {
    return static_cast<uint8_t*>(data);
}

}  // namespace

TEST(TempHeap, SmallRequestsArePackedIntoBlocks) {
    const unsigned base = TestArenaLiveBlocks(MEM_ARENA_TRANSIENT);
    CTempHeap heap(MEM_ARENA_TRANSIENT, MEM_CATEGORY_SERVICES);
    uint8_t* first = TempHeapBytes(heap.Alloc(4000));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 1);
    // 96 bytes are left: they fit exactly, one more byte does not.
    EXPECT_EQ(TempHeapBytes(heap.Alloc(96)), first + 4000);
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 1);
    uint8_t* second = TempHeapBytes(heap.Alloc(200));
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 2);
    EXPECT_EQ(TempHeapBytes(heap.Alloc(3)), second + 200);
    // An empty request still answers the current position, 200 + 3, and uses up nothing.
    EXPECT_EQ(TempHeapBytes(heap.Alloc(0)), second + 203);
    heap.FreeAll();
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base);
}

TEST(TempHeap, LargeRequestsGetABlockOfTheirOwn) {
    const unsigned base = TestArenaLiveBlocks(MEM_ARENA_TRANSIENT);
    {
        CTempHeap heap(MEM_ARENA_TRANSIENT, MEM_CATEGORY_SERVICES);
        // Without a current block first.
        uint8_t* alone = TempHeapBytes(heap.Alloc(5000));
        memset(alone, 1, 5000);
        uint8_t* small = TempHeapBytes(heap.Alloc(100));
        uint8_t* large = TempHeapBytes(heap.Alloc(5000));
        memset(large, 2, 5000);
        EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 3);
        // The current block is kept.
        EXPECT_EQ(TempHeapBytes(heap.Alloc(100)), small + 100);
        // A request of exactly the block size is not below it, so it gets the fourth block instead
        // of a place in the current one.
        heap.Alloc(CTempHeap::DEFAULT_BLOCK_SIZE);
        EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 4);
        EXPECT_EQ(TempHeapBytes(heap.Alloc(100)), small + 200);
    }
    // Destruction frees every block.
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base);
}

TEST(TempHeap, BlockSizeCanBeGiven) {
    const unsigned base = TestArenaLiveBlocks(MEM_ARENA_TRANSIENT);
    CTempHeap heap(64, MEM_ARENA_TRANSIENT, MEM_CATEGORY_SERVICES);
    uint8_t* first = TempHeapBytes(heap.Alloc(63));
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 1);
    // 63 of the 64 bytes are taken. This request goes to a block of its own, so the last byte
    // stays available to the next call at offset 63.
    heap.Alloc(64);
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 2);
    EXPECT_EQ(TempHeapBytes(heap.Alloc(1)), first + 63);
}

TEST(TempHeap, AllocZeroClears) {
    CTempHeap heap(MEM_ARENA_TRANSIENT, MEM_CATEGORY_SERVICES);
    // Dirties a block before freeing it, so that zeros found later come from the clearing if the
    // arena hands the same memory out again.
    memset(heap.Alloc(4000), 0xFF, 4000);
    heap.FreeAll();
    const std::vector<uint8_t> zeros(300, 0);
    for (unsigned bytes : {300u, 5000u}) {
        uint8_t* data = TempHeapBytes(heap.AllocZero(bytes));
        EXPECT_EQ(memcmp(data, zeros.data(), zeros.size()), 0);
        // The comparison covers only the first 300 bytes; for 5000 this checks the far end too.
        EXPECT_EQ(data[bytes - 1], 0);
    }
}

TEST(TempHeap, AlignedRequests) {
    CTempHeap heap(MEM_ARENA_TRANSIENT, MEM_CATEGORY_SERVICES);
    for (unsigned align : {0u, 1u, 2u, 8u, 16u, 64u, 128u}) {
        // Three bytes shift the position, so that most alignments have padding to add.
        uint8_t* before = TempHeapBytes(heap.Alloc(3));
        uint8_t* data = TempHeapBytes(heap.AllocAligned(10, align));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(reinterpret_cast<unsigned_ptr>(data) % (align ? align : 1), 0u) << align;
        // The padding is taken from the current block.
        EXPECT_GE(data, before + 3);
        EXPECT_LT(data, before + 3 + (align ? align : 1));
        memset(data, 0, 10);
    }
    // Without room for the padding, a new piece of n + align bytes is rounded.
    const unsigned base = TestArenaLiveBlocks(MEM_ARENA_TRANSIENT);
    // The loop took 7 * 13 = 91 bytes and at most 213 of padding, so at least 3792 are left. These
    // 3787 still fit and leave no more than 218.
    heap.Alloc(4096 - 8 - 1 - 300);
    uint8_t* data = TempHeapBytes(heap.AllocAligned(16, 128));
    EXPECT_EQ(reinterpret_cast<unsigned_ptr>(data) % 128, 0u);
    memset(data, 0, 16);
    uint8_t* large = TempHeapBytes(heap.AllocAligned(6000, 64));
    EXPECT_EQ(reinterpret_cast<unsigned_ptr>(large) % 64, 0u);
    memset(large, 0, 6000);
    EXPECT_LE(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 3);
}

TEST(TempHeap, AlignmentAssertionsStaySafe) {
    CAssertCatcher catcher;
    CTempHeap heap(MEM_ARENA_TRANSIENT, MEM_CATEGORY_SERVICES);
    // 12 gives the mask 11, which moves the address by at most 11 bytes. The 8 bytes therefore
    // stay inside the 20 requested.
    uint8_t* odd = TempHeapBytes(heap.AllocAligned(8, 12));
    ASSERT_NE(odd, nullptr);
    memset(odd, 0, 8);
    // 256 is a power of two, so only the upper limit asserts and the rounding is still exact.
    uint8_t* wide = TempHeapBytes(heap.AllocAligned(8, 256));
    EXPECT_EQ(reinterpret_cast<unsigned_ptr>(wide) % 256, 0u);
    memset(wide, 0, 8);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"MathIsPow2(align)", "align <= 128"}));
}

TEST(TempHeap, ImpossibleSizesFailInTheArena) {
    CAssertCatcher catcher;
    CTempHeap heap(MEM_ARENA_TRANSIENT, MEM_CATEGORY_SERVICES);
    EXPECT_EQ(heap.Alloc(0xFFFFFFFF), nullptr);
    EXPECT_EQ(heap.AllocZero(0xFFFFFFF0), nullptr);
    // In 32 bits 0xFFFFFFF0 + 64 would wrap to 48 and succeed; the saturated sum is refused
    // instead.
    EXPECT_EQ(heap.AllocAligned(0xFFFFFFF0, 64), nullptr);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>(3, "bytes < MAX_ALLOC"));
    // The failed requests linked no block, so the heap still works.
    EXPECT_NE(heap.Alloc(10), nullptr);
}
