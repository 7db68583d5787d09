/*
 * Exercises the allocator through its public calls, from the size arithmetic to a long random run
 * against a model. The fixture gives each of its tests a fresh 1 MB range without a parent arena,
 * and its Alloc may fail, so a full range shows up as null. Tests of misuse put a CAssertCatcher
 * in place before the bad call and compare the assert texts, so rewording an ASSERT condition in
 * the allocator breaks them. Several tests measure the largest possible request first and repeat
 * it at the end, which succeeds only if the freed blocks merged again.
 */
#include "Core/Platform/Common/MemAllocatorTLSF.h"

#include "Core/Platform/Common/Error.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <vector>

using MemAllocTlsf::CTLSFAllocator;
using MemAllocTlsf::TlsfBlockSize;
using MemAllocTlsf::TlsfListIndex;

namespace {

constexpr unsigned TLSF_TEST_RANGE = 1 << 20;

class TlsfTest : public ::testing::Test {
protected:
    // The default alignment of 0 is raised to 16 by the allocator. MEM_FLAG_MAY_FAIL is needed by
    // LargestRequest, which probes sizes that cannot be served.
    void* Alloc(unsigned bytes, unsigned alignment = 0, bool zeroFill = false) {
        return m_tlsf.Alloc(bytes, alignment, zeroFill, __FILE__, __LINE__,
                            MEM_CATEGORY_UNCATEGORIZED, MEM_FLAG_MAY_FAIL);
    }

    unsigned ActiveCount() const {
        unsigned count, maxCount, bytes, maxBytes;
        m_tlsf.GetStats(&count, &maxCount, &bytes, &maxBytes);
        return count;
    }

    unsigned ActiveBytes() const {
        unsigned count, maxCount, bytes, maxBytes;
        m_tlsf.GetStats(&count, &maxCount, &bytes, &maxBytes);
        return bytes;
    }

    // The largest request a fresh allocator serves; a fully merged one must
    // serve it again.
    unsigned LargestRequest() {
        // Binary search: `low` is 0 or a size that was served, `high` one that is refused. The
        // full range is a valid upper end, since the table and headers take part of it. Each block
        // is freed before the next probe, so every probe meets the same merged range.
        unsigned low = 0, high = TLSF_TEST_RANGE;
        while (low + 1 < high) {
            const unsigned mid = low + (high - low) / 2;
            void* block = Alloc(mid);
            if (block) {
                m_tlsf.Free(block);
                low = mid;
            } else {
                high = mid;
            }
        }
        return low;
    }

    CTLSFAllocator m_tlsf{MEM_ARENA_TEMP, MEM_ARENA_NONE, TLSF_TEST_RANGE};
};

// The pairs sit on the borders: 496 is the last size of class 0 and 512 the first of class 1, 1024
// and 1040 share a list while 1056 starts the next, and the last two are the first and last lists
// of class 23.
TEST(TlsfListIndex, MapsSizesToClassesAndLists) {
    const struct {
        uint32_t size;
        unsigned index;
    } cases[] = {
        {16, 1},     {32, 2},     {496, 31},   {512, 32},   {528, 33},
        {1008, 63},  {1024, 64},  {1040, 64},  {1056, 65},  {2048, 96},
        {4096, 128}, {0x80000000u, 736},       {0xFFFFFFF0u, 767},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TlsfListIndex(c.size), c.index) << c.size;
}

TEST(TlsfListIndex, ZeroAsserts) {
    CAssertCatcher catcher;
    // The catcher lets the call run on after the assert. Comparing the whole list also proves that
    // it fired just once.
    TlsfListIndex(0);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"value"});
}

TEST_F(TlsfTest, RequestSizesRoundToBlocks) {
    const struct {
        unsigned bytes;
        // The block size less its 8-byte header. For 9 bytes, 9 + 23 = 32 is already a multiple of
        // 16, so 24 are usable; 25 bytes need a 48-byte block and get 40.
        unsigned usable;
    } cases[] = {{0, 8}, {1, 8}, {8, 8}, {9, 24}, {24, 24}, {25, 40}, {1000, 1000}, {1001, 1016}};
    for (const auto& c : cases) {
        void* block = Alloc(c.bytes);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(m_tlsf.GetSize(block), c.usable) << c.bytes;
        EXPECT_EQ(TlsfBlockSize(c.bytes), c.usable + 8u);
        m_tlsf.Free(block);
    }
}

// A request of 0 still takes a 16-byte block, so the two addresses differ.
TEST_F(TlsfTest, ZeroByteRequestsAreDistinct) {
    void* a = Alloc(0);
    void* b = Alloc(0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    m_tlsf.Free(a);
    m_tlsf.Free(b);
}

TEST_F(TlsfTest, AlignmentsAreHonoured) {
    // Measured while the range is untouched, to be compared with the state after all the cutting
    // and merging.
    const unsigned largest = LargestRequest();
    for (unsigned alignment : {0u, 4u, 8u, 16u, 32u, 64u, 256u, 4096u}) {
        std::vector<void*> blocks;
        for (unsigned bytes : {1u, 40u, 600u}) {
            void* block = Alloc(bytes, alignment);
            ASSERT_NE(block, nullptr);
            // Alignments below 16, including 0, are served as 16.
            const unsigned want = alignment < 16 ? 16 : alignment;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % want, 0u) << alignment;
            EXPECT_GE(m_tlsf.GetSize(block), bytes);
            blocks.push_back(block);
        }
        for (void* block : blocks)
            m_tlsf.Free(block);
    }
    // Every remainder cut off in front or behind went back and merged.
    EXPECT_NE(Alloc(largest), nullptr);
}

TEST_F(TlsfTest, InvalidAlignmentAssertsAndFails) {
    CAssertCatcher catcher;
    // 48 is a multiple of 16 but not a power of two.
    EXPECT_EQ(Alloc(16, 48), nullptr);
    EXPECT_EQ(catcher.Texts(),
              std::vector<std::string>{"MathHighBitPos(align) == MathLowBitPos(align)"});
}

TEST_F(TlsfTest, FreeingMiddleLeftRightMergesIntoOneBlock) {
    char* a = static_cast<char*>(Alloc(8));
    char* b = static_cast<char*>(Alloc(8));
    char* c = static_cast<char*>(Alloc(8));
    // Keeps c apart from the large free remainder; without it the merged block would grow past 48
    // bytes and the exact list would stay empty.
    void* guard = Alloc(8);
    // The blocks are adjacent because each is cut from the front of the same free block.
    ASSERT_EQ(b, a + 16);
    ASSERT_EQ(c, b + 16);
    // b finds no free neighbour, a then takes in its successor, and c joins its predecessor, so
    // the three frees cover three different merge cases.
    m_tlsf.Free(b);
    m_tlsf.Free(a);
    m_tlsf.Free(c);
    // A 48-byte block comes from the exact list of the merged block.
    void* merged = Alloc(40);
    EXPECT_EQ(merged, a);
    EXPECT_EQ(m_tlsf.GetSize(merged), 40u);
    m_tlsf.Free(merged);
    m_tlsf.Free(guard);
}

TEST_F(TlsfTest, ResizeInPlaceNeedsAFreeSuccessorWithRoomToSpare) {
    void* a = Alloc(8);    // 16-byte block
    void* b = Alloc(24);   // 32-byte block
    void* guard = Alloc(8);
    EXPECT_FALSE(m_tlsf.ResizeInPlace(a, 24));  // successor in use
    m_tlsf.Free(b);
    // 16 + 32 bytes: a 48-byte block would absorb the successor whole.
    EXPECT_FALSE(m_tlsf.ResizeInPlace(a, 40));
    EXPECT_EQ(m_tlsf.GetSize(a), 8u);
    // Read after b was freed, so the differences below come from resizing a alone.
    const unsigned bytesBefore = ActiveBytes();
    // The new block takes 32 of the 48 bytes and leaves a 16-byte free block; the usable size goes
    // from 8 to 24, hence 16 more active bytes.
    EXPECT_TRUE(m_tlsf.ResizeInPlace(a, 24));
    EXPECT_EQ(m_tlsf.GetSize(a), 24u);
    EXPECT_EQ(ActiveBytes(), bytesBefore + 16);
    // Shrinking gives the bytes back to the free successor.
    EXPECT_TRUE(m_tlsf.ResizeInPlace(a, 1));
    EXPECT_EQ(m_tlsf.GetSize(a), 8u);
    EXPECT_EQ(ActiveBytes(), bytesBefore);
    void* again = Alloc(24);
    // Shrinking rebuilt the 32-byte free block at b's old place, and the exact list for that size
    // returns it.
    EXPECT_EQ(again, b);
    m_tlsf.Free(again);
    m_tlsf.Free(a);
    m_tlsf.Free(guard);
}

TEST_F(TlsfTest, ZeroFillClearsTheWholeUsableSize) {
    void* dirty = Alloc(100);
    ASSERT_NE(dirty, nullptr);
    // Dirties 104 bytes, 4 more than requested, so a fill limited to the request would be noticed.
    memset(dirty, 0xAB, m_tlsf.GetSize(dirty));
    m_tlsf.Free(dirty);
    unsigned char* clean = static_cast<unsigned char*>(Alloc(100, 0, true));
    // The check means something only if the same memory comes back. Freeing merged it with the
    // remainder behind it, and the next request is cut from the same front.
    ASSERT_EQ(clean, dirty);
    const unsigned usable = m_tlsf.GetSize(clean);
    EXPECT_TRUE(std::all_of(clean, clean + usable, [](unsigned char b) { return b == 0; }));
    m_tlsf.Free(clean);
}

TEST_F(TlsfTest, StatisticsCountUsableBytes) {
    EXPECT_EQ(ActiveCount(), 0u);
    void* a = Alloc(1);
    void* b = Alloc(100);
    EXPECT_EQ(ActiveCount(), 2u);
    // 1 byte takes a 16-byte block and 100 bytes a 112-byte one; less the headers that makes 8 and
    // 104.
    EXPECT_EQ(ActiveBytes(), 8u + 104u);
    m_tlsf.Free(a);
    EXPECT_EQ(ActiveCount(), 1u);
    EXPECT_EQ(ActiveBytes(), 104u);
    m_tlsf.Free(b);
    EXPECT_EQ(ActiveBytes(), 0u);
    EXPECT_EQ(m_tlsf.GetFootprint(), TLSF_TEST_RANGE);
    // Starting the maxima at 1 shows that GetStats really writes the 0 expected here, although two
    // blocks were alive at once.
    unsigned count, maxCount = 1, bytes, maxBytes = 1;
    m_tlsf.GetStats(&count, &maxCount, &bytes, &maxBytes);
    EXPECT_EQ(maxCount, 0u);
    EXPECT_EQ(maxBytes, 0u);
}

TEST_F(TlsfTest, DoubleFreeAssertsAndChangesNothing) {
    void* a = Alloc(8);
    void* b = Alloc(8);
    void* c = Alloc(8);
    // a and c are still in use, so b stays unmerged and its header intact. The neighbour checks
    // therefore pass on the second free, and only the flag check reports it.
    m_tlsf.Free(b);
    const unsigned count = ActiveCount();
    CAssertCatcher catcher;
    m_tlsf.Free(b);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"(activeBlock->size & 0xf) == 0x0"});
    EXPECT_EQ(ActiveCount(), count);
    m_tlsf.Free(a);
    m_tlsf.Free(c);
    // The later frees of a and c raise no further assert, so the refused call left the headers and
    // lists in order.
    EXPECT_EQ(catcher.Count(), 1u);
    EXPECT_EQ(ActiveCount(), 0u);
}

TEST_F(TlsfTest, ForeignPointersAssertWithoutFreeing) {
    char* a = static_cast<char*>(Alloc(64));
    ASSERT_NE(a, nullptr);
    // The second case reads its header from a's own contents. Zeros there give a predecessor
    // offset of 0, which means no predecessor and fails the check.
    memset(a, 0, 64);
    const struct {
        void* pointer;
        const char* text;
    } cases[] = {
        {a + 4, "((unsigned_ptr) memory & MEM_ALIGNMENT_SUB_MASK) == 0"},
        {a + 16, "activeBlock == MEM_BLOCK_NEXT(activeBlock->prevPhysicalBlock)"},
        {a - 512, "(unsigned_ptr) activeBlock > (unsigned_ptr) m_allocTable->startBlock"},
    };
    for (const auto& c : cases) {
        CAssertCatcher catcher;
        EXPECT_TRUE(m_tlsf.Owns(c.pointer));
        m_tlsf.Free(c.pointer);
        EXPECT_TRUE(catcher.Saw(c.text)) << c.text;
    }
    EXPECT_EQ(ActiveCount(), 1u);
    m_tlsf.Free(a);
    EXPECT_EQ(ActiveCount(), 0u);
}

TEST_F(TlsfTest, OwnsTheWholeRangeTableIncluded) {
    char* a = static_cast<char*>(Alloc(8));
    // The first block lies right behind the table and the start sentinel.
    EXPECT_TRUE(m_tlsf.Owns(a - 1000));
    // a already lies behind the start of the range, so adding the full size leads past its end.
    EXPECT_FALSE(m_tlsf.Owns(a + TLSF_TEST_RANGE));
    int local = 0;
    EXPECT_FALSE(m_tlsf.Owns(&local));
    // TryFree turns a foreign address away before Free runs its checks.
    EXPECT_FALSE(m_tlsf.TryFree(&local));
    EXPECT_TRUE(m_tlsf.TryFree(a));
    EXPECT_EQ(ActiveCount(), 0u);
}

TEST_F(TlsfTest, FullRangeAnswersNullWhenAllowed) {
    EXPECT_EQ(Alloc(TLSF_TEST_RANGE), nullptr);
    // The padded size comes to more than 3 billion bytes, far beyond the range, and must be
    // refused before it is narrowed to 32 bits.
    EXPECT_EQ(Alloc(0x7FFFFFFE, 1u << 30), nullptr);
    EXPECT_EQ(ActiveCount(), 0u);
}

TEST_F(TlsfTest, GetSizeOfNullAsserts) {
    CAssertCatcher catcher;
    EXPECT_EQ(m_tlsf.GetSize(nullptr), 0u);
    EXPECT_FALSE(m_tlsf.ResizeInPlace(nullptr, 8));
    // One assert comes from each of the two calls.
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"memory", "memory"}));
}

// Prints the report's message, file and line; the process then ends.
uint32_t TlsfTestPrintReport(const IErrorReportInfo* info) {
    fprintf(stderr, "[%s|%s|%u]\n", info->GetMessageText(), info->GetFile(), info->GetLine());
    return 0;
}

// The report must show the caller's 131072 bytes and not the size padded for alignment. The 104
// active bytes are the usable size of the 100-byte block.
TEST(TlsfDeathTest, FullRangeWithoutMayFailIsOutOfMemory) {
    CTLSFAllocator tlsf(MEM_ARENA_TEMP, MEM_ARENA_NONE, 1 << 16);
    void* block = tlsf.Alloc(100, 0, false, __FILE__, __LINE__, 1, 0);
    // The statement runs in a child process, so the report handler set there does not reach the
    // other tests and the block can still be freed below.
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(TlsfTestPrintReport, nullptr, ERROR_ASSERT_BEHAVIOR_TERMINATE,
                                  ERROR_EXCEPT_BEHAVIOR_TERMINATE);
            tlsf.Alloc(1 << 17, 32, false, "Caller.cpp", 12, 40, 0);
        },
        ::testing::ExitedWithCode(1),
        "\\[Out of memory: memArena=Temp, currArenaBytes=104, allocSize=131072, alignment=32, "
        "category=40 \\|Caller.cpp\\|12\\]");
    tlsf.Free(block);
}

TEST(TlsfSetUp, TooSmallRangeAssertsAndServesNothing) {
    CAssertCatcher catcher;
    // With 8-byte pointers the 768 list heads alone take 6144 bytes, more than the whole range.
    CTLSFAllocator tlsf(MEM_ARENA_TEMP, MEM_ARENA_NONE, 4096);
    EXPECT_TRUE(catcher.Saw(
        "m_addressableRange > MEM_ROUNDUP_TO_ALIGNMENT(sizeof(AllocationTable))+(MEM_ROUNDUP_TO_ALIGNMENT(sizeof(SignatureBlockHeader))*2)+MEM_ALIGNMENT"));
    EXPECT_EQ(tlsf.Alloc(8, 0, false, __FILE__, __LINE__, 1, MEM_FLAG_MAY_FAIL), nullptr);
    // StatsReserve is not reached when the set-up fails, so nothing counts as reserved.
    EXPECT_EQ(tlsf.GetFootprint(), 0u);
}

TEST(TlsfSetUp, RangeFromAParentArenaGoesBack) {
    unsigned count, maxCount, bytes, maxBytes;
    MemArenaGetStats(MEM_ARENA_DEFAULT, &count, &maxCount, &bytes, &maxBytes);
    const unsigned countBefore = count;
    {
        CTLSFAllocator tlsf(MEM_ARENA_TEMP, MEM_ARENA_DEFAULT, 1 << 16);
        MemArenaGetStats(MEM_ARENA_DEFAULT, &count, &maxCount, &bytes, &maxBytes);
        EXPECT_EQ(count, countBefore + 1);
        void* block = tlsf.Alloc(100, 0, false, __FILE__, __LINE__, 1, 0);
        ASSERT_NE(block, nullptr);
        // Without this free the destructor would keep the range, and the parent's count would stay
        // one higher.
        tlsf.Free(block);
    }
    MemArenaGetStats(MEM_ARENA_DEFAULT, &count, &maxCount, &bytes, &maxBytes);
    EXPECT_EQ(count, countBefore);
}

TEST(TlsfSetUp, RangeWithLiveBlocksOutlivesTheAllocator) {
    alignas(CTLSFAllocator) unsigned char storage[sizeof(CTLSFAllocator)];
    // Placement new allows the destructor to be called by hand while the block pointer remains in
    // use.
    auto* tlsf = new (storage) CTLSFAllocator(MEM_ARENA_TEMP, MEM_ARENA_NONE, 1 << 16);
    char* block = static_cast<char*>(tlsf->Alloc(32, 0, false, __FILE__, __LINE__, 1, 0));
    strcpy(block, "still here");
    tlsf->~CTLSFAllocator();
    EXPECT_STREQ(block, "still here");
}

// Random allocations, frees and resizes checked against a model of every
// live block: its size, its bytes, and that no two blocks overlap.
TEST_F(TlsfTest, RandomOperationsMatchAShadowModel) {
    struct Shadow {
        unsigned bytes;
        unsigned char fill;
    };
    // Ordered by address, so the sweep below finds overlaps by comparing each block with the end
    // of the one before.
    std::map<uintptr_t, Shadow> live;
    // The fixed seed makes a failing run repeatable.
    std::mt19937 random(12345);
    const unsigned largest = LargestRequest();
    // Mostly sizes up to 1199, on both sides of the 512-byte limit of the exact lists, with some
    // tiny requests and some large enough to fill the range.
    auto randomBytes = [&]() -> unsigned {
        switch (random() % 8) {
            case 0:
                return random() % 16;
            case 1:
                return 4096 + random() % 60000;
            default:
                return random() % 1200;
        }
    };
    auto check = [&](uintptr_t address, const Shadow& shadow) {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(address);
        for (unsigned i = 0; i < shadow.bytes; ++i)
            if (bytes[i] != shadow.fill)
                return false;
        return true;
    };
    auto pick = [&]() {
        auto it = live.begin();
        // Needs a live block, or the modulo would divide by zero; the step loop allocates whenever
        // the map is empty.
        std::advance(it, random() % live.size());
        return it;
    };

    CAssertCatcher catcher;
    for (int step = 0; step < 20000; ++step) {
        const unsigned op = random() % 10;
        // Half of the steps allocate, three in ten free and two in ten resize.
        if (op < 5 || live.empty()) {
            const unsigned bytes = randomBytes();
            // One request in four asks for an alignment between 16 and 512.
            const unsigned alignment = random() % 4 == 0 ? 16u << (random() % 6) : 0u;
            void* block = Alloc(bytes, alignment);
            // A full range is an expected outcome here, not an error.
            if (!block)
                continue;
            const unsigned want = alignment ? alignment : 16;
            ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % want, 0u);
            ASSERT_GE(m_tlsf.GetSize(block), bytes);
            const unsigned char fill = static_cast<unsigned char>(random());
            memset(block, fill, bytes);
            live[reinterpret_cast<uintptr_t>(block)] = {bytes, fill};
        } else if (op < 8) {
            auto it = pick();
            ASSERT_TRUE(check(it->first, it->second));
            m_tlsf.Free(reinterpret_cast<void*>(it->first));
            live.erase(it);
        } else {
            auto it = pick();
            const unsigned bytes = randomBytes();
            void* block = reinterpret_cast<void*>(it->first);
            if (m_tlsf.ResizeInPlace(block, bytes)) {
                ASSERT_GE(m_tlsf.GetSize(block), bytes);
                // Only the bytes within both the old and the new size must have survived. They are
                // checked first, then the whole new size is filled.
                const unsigned kept = std::min(bytes, it->second.bytes);
                it->second.bytes = kept;
                ASSERT_TRUE(check(it->first, it->second));
                memset(block, it->second.fill, bytes);
                it->second.bytes = bytes;
            }
        }
        if (step % 500 == 0) {
            uintptr_t end = 0;
            unsigned usable = 0;
            for (const auto& [address, shadow] : live) {
                ASSERT_GE(address, end) << "blocks overlap";
                end = address + m_tlsf.GetSize(reinterpret_cast<void*>(address));
                usable += m_tlsf.GetSize(reinterpret_cast<void*>(address));
                ASSERT_TRUE(check(address, shadow));
            }
            // Count and byte total must match the model exactly, so a lost or doubled statistics
            // update shows within 500 steps.
            ASSERT_EQ(ActiveCount(), live.size());
            ASSERT_EQ(ActiveBytes(), usable);
        }
    }
    for (const auto& [address, shadow] : live) {
        ASSERT_TRUE(check(address, shadow));
        m_tlsf.Free(reinterpret_cast<void*>(address));
    }
    // The catcher was in place for the whole run, so this covers the asserts of every step.
    EXPECT_EQ(catcher.Count(), 0u);
    EXPECT_EQ(ActiveCount(), 0u);
    EXPECT_NE(Alloc(largest), nullptr);
}

}  // namespace
