/*
 * Exercises the heap mainly by counting the arena's live blocks against the number taken before
 * the heap was built, which shows when blocks are made, kept and deleted. Once all allocations are
 * released one block, the current one, must remain; FreeAll or the destructor must give that one
 * back too. Further tests write through the returned memory, share a heap between threads and
 * collect the texts of failed assertions.
 */
#include "Services/TempHeap/RollingTempHeap.h"

#include "Core/Platform/Common/Mem.h"
#include "Tests/ArenaStats.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

uint8_t* RollingBytes(void* data) {
    return static_cast<uint8_t*>(data);
}

}  // namespace

TEST(RollingTempHeap, TheCurrentBlockIsKeptAndReused) {
    const unsigned base = TestArenaLiveBlocks(MEM_ARENA_TRANSIENT);
    CRollingTempHeap heap(MEM_ARENA_TRANSIENT, MEM_CATEGORY_SERVICES);
    uint8_t* a = RollingBytes(heap.Alloc(1000));
    uint8_t* b = RollingBytes(heap.Alloc(1000));
    EXPECT_EQ(b, a + 1000);
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 1);
    heap.Free(a);
    // The second release brings the count to 0 and the space left from 2096 back to 4096; without
    // that, 4000 bytes would need a new block.
    heap.Free(b);
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 1);
    // The whole block is available again.
    EXPECT_EQ(RollingBytes(heap.Alloc(4000)), a);
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 1);
}

TEST(RollingTempHeap, AnOlderBlockGoesWithItsLastAllocation) {
    const unsigned base = TestArenaLiveBlocks(MEM_ARENA_TRANSIENT);
    CRollingTempHeap heap(MEM_ARENA_TRANSIENT, MEM_CATEGORY_SERVICES);
    void* a = heap.Alloc(3000);
    void* a2 = heap.Alloc(1000);
    // Only 96 bytes are left after 4000, so this opens a second block; the first lives on until
    // both a and a2 are released.
    void* b = heap.Alloc(3000);
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 2);
    heap.Free(a);
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 2);
    heap.Free(a2);
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 1);
    heap.Free(b);
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 1);
    heap.FreeAll();
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base);
}

TEST(RollingTempHeap, LargeRequestsLeaveTheCurrentBlock) {
    const unsigned base = TestArenaLiveBlocks(MEM_ARENA_TRANSIENT);
    {
        CRollingTempHeap heap(MEM_ARENA_TRANSIENT, MEM_CATEGORY_SERVICES);
        uint8_t* small = RollingBytes(heap.Alloc(10));
        uint8_t* large = RollingBytes(heap.Alloc(100000));
        memset(large, 0, 100000);
        uint8_t* exact = RollingBytes(heap.Alloc(CRollingTempHeap::BLOCK_SIZE));
        EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 3);
        // Continues right behind the first 10 bytes: the two large requests did not replace the
        // current block.
        EXPECT_EQ(RollingBytes(heap.Alloc(10)), small + 10);
        heap.Free(large);
        heap.Free(exact);
        EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 1);
        // Still live when the heap goes out of scope; the destructor has to free it.
        heap.Alloc(50000);
    }
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base);
}

TEST(RollingTempHeap, AlignedAllocationsAndCopies) {
    const unsigned base = TestArenaLiveBlocks(MEM_ARENA_TRANSIENT);
    CRollingTempHeap heap(MEM_ARENA_TRANSIENT, MEM_CATEGORY_SERVICES);
    std::vector<void*> live;
    // Rounding can turn a small request into a large one: 4000 bytes at 128 ask for 4127 and get
    // their own block, while at 32 they ask for 4031 and are still packed.
    for (unsigned align : {0u, 1u, 4u, 32u, 128u}) {
        for (unsigned bytes : {1u, 100u, 4000u, 9000u}) {
            void* data = heap.AllocAligned(bytes, align);
            EXPECT_EQ(reinterpret_cast<unsigned_ptr>(data) % (align ? align : 1), 0u);
            memset(data, 0, bytes);
            live.push_back(data);
        }
    }
    const char16_t* copy = heap.StrDup(u"scratch text");
    EXPECT_EQ(std::u16string(copy), u"scratch text");
    for (void* data : live)
        heap.Free(data);
    heap.Free(const_cast<char16_t*>(copy));
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 1);
}

TEST(RollingTempHeap, RandomLifetimesFreeEveryOlderBlock) {
    const unsigned base = TestArenaLiveBlocks(MEM_ARENA_TRANSIENT);
    CRollingTempHeap heap(MEM_ARENA_TRANSIENT, MEM_CATEGORY_SERVICES);
    // The fixed seed makes runs repeatable; about two steps in three allocate, so the live list
    // grows and releases hit blocks of different ages.
    std::mt19937 random(7);
    std::vector<std::pair<uint8_t*, unsigned>> live;
    for (unsigned round = 0; round < 4000; ++round) {
        if (live.empty() || random() % 3) {
            // About one size in 16 is drawn from up to 9000 bytes, so blocks of their own mix with
            // packed ones.
            const unsigned bytes = 1 + random() % (random() % 16 ? 700 : 9000);
            uint8_t* data = RollingBytes(heap.Alloc(bytes));
            memset(data, int(round), bytes);
            live.push_back({data, bytes});
        } else {
            const size_t index = random() % live.size();
            heap.Free(live[index].first);
            live[index] = live.back();
            live.pop_back();
        }
    }
    for (const auto& [data, bytes] : live)
        heap.Free(data);
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 1);
}

TEST(RollingTempHeap, ThreadsShareOneHeap) {
    const unsigned base = TestArenaLiveBlocks(MEM_ARENA_TRANSIENT);
    CRollingTempHeap heap(MEM_ARENA_TRANSIENT, MEM_CATEGORY_SERVICES);
    std::vector<std::thread> threads;
    // One slot per thread, read only after the joins, so no lock is needed.
    std::vector<unsigned> damaged(4, 0);
    for (unsigned t = 0; t < 4; ++t) {
        threads.emplace_back([&heap, &damaged, t] {
            std::vector<uint8_t*> mine;
            for (unsigned i = 0; i < 2000; ++i) {
                uint8_t* data = RollingBytes(heap.Alloc(64));
                // Each thread fills its memory with its own number; overlapping allocations would
                // show as a foreign first or last byte.
                memset(data, int(t), 64);
                mine.push_back(data);
                if (mine.size() == 16) {
                    for (uint8_t* old : mine)
                        damaged[t] += old[0] != t || old[63] != t;
                    for (uint8_t* old : mine)
                        heap.Free(old);
                    mine.clear();
                }
            }
            for (uint8_t* old : mine)
                heap.Free(old);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(damaged, std::vector<unsigned>(4, 0));
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 1);
}

TEST(RollingTempHeap, Assertions) {
    // With the catcher in place the code runs on after a failed assertion, so the paths behind
    // each one are tested too.
    CAssertCatcher catcher;
    CRollingTempHeap heap(MEM_ARENA_TRANSIENT, MEM_CATEGORY_SERVICES);
    void* data = heap.Alloc(100);
    heap.Free(data);
    heap.Free(data);  // the count is already 0
    int local = 0;
    // A stack address belongs to no block, so the lookup fails and nothing is released.
    heap.Free(&local);
    void* odd = heap.AllocAligned(8, 12);
    memset(odd, 0, 8);
    void* wide = heap.AllocAligned(8, 256);
    EXPECT_EQ(reinterpret_cast<unsigned_ptr>(wide) % 256, 0u);
    memset(wide, 0, 8);
    EXPECT_EQ(catcher.Texts(),
              (std::vector<std::string>{"block->count", "block", "MathIsPow2(align)",
                                        "align <= ROLLING_TEMP_MAX_ALIGN_ALLOC"}));
}
