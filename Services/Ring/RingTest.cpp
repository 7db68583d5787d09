/*
 * Drives the ring through its public functions and checks block offsets, null answers, assertion
 * texts and, last, blocks freed by other threads. There is one ring per process, so a test builds
 * a scope object that starts it and finalizes it on leaving, and a second ring must wait until the
 * first scope has closed. Flags are cleared before that point, because finalizing asserts for
 * blocks still in use and releases the records the flags live in. Where a refusal is expected, an
 * assertion catcher is in place and its collected texts are compared whole and in order.
 */
#include "Services/Ring/Ring.h"

#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Tests/ArenaStats.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Must match the text in RingAlloc word for word, since the tests compare whole strings.
const char* const RING_TEST_FRAGMENTED =
    "Allocation will not fit in ring buffer because it is fragmented.";
const char* const RING_TEST_TOO_LARGE = "Allocation will not fit in ring buffer.";
// Bounds each wait on the consumers, so that a stuck thread fails the test instead of hanging it.
constexpr uint32_t RING_TEST_TIMEOUT_MS = 30000;

// A ring for the life of the object. Blocks are addressed by their offset
// from the first block, which a fresh ring places at its buffer start.
class CRingTestScope {
public:
    CRingTestScope(uint32_t bufferBytes, uint32_t blockCount) : m_setup{bufferBytes, blockCount} {
        RingInit(&m_setup);
    }
    CRingTestScope() { RingInit(nullptr); }
    ~CRingTestScope() { RingFinalize(); }

    // The offset of a new block, or -1 when none was given.
    ptrdiff_t Alloc(unsigned bytes, volatile uint32_t** flag) {
        // The first block that succeeds fixes the base; a refused request leaves it alone, so
        // later offsets still count from the buffer start.
        auto* block = static_cast<uint8_t*>(RingAlloc(bytes, flag));
        if (block && !m_base)
            m_base = block;
        return block ? block - m_base : -1;
    }
    // Drops the flag, so a block given here stays in use until the ring ends. It suits requests
    // that should fail and blocks meant to be left over.
    ptrdiff_t Alloc(unsigned bytes) {
        volatile uint32_t* flag;
        return Alloc(bytes, &flag);
    }
    uint8_t* Base() const { return m_base; }

private:
    RingSetup m_setup;
    uint8_t* m_base = nullptr;
};

TEST(Ring, DefaultBlocksFollowEachOtherFromTheBufferStart) {
    CRingTestScope ring;
    volatile uint32_t* first;
    volatile uint32_t* second;
    EXPECT_EQ(ring.Alloc(1, &first), 0);
    EXPECT_EQ(ring.Alloc(1, &second), 16);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(ring.Base()) % 16, 0u);
    // The first block is the start of the buffer's allocation.
    EXPECT_GE(MemSize(ring.Base()), 0x200000u);
    EXPECT_EQ(*first, 1u);
    EXPECT_NE(first, second);
    RingBlockFree(first);
    RingBlockFree(second);
}

// The second block starts where the first one ends, so its offset shows the rounded size: 100 + 15
// = 115, cut to a multiple of 16, is 112. Zero bytes count as one.
TEST(Ring, BlockSizesRoundUpToSixteen) {
    const struct {
        unsigned bytes;
        ptrdiff_t size;
    } cases[] = {{0, 16}, {1, 16}, {15, 16}, {16, 16}, {17, 32}, {100, 112}, {4096, 4096}};
    for (const auto& c : cases) {
        CRingTestScope ring(8192, 8);
        volatile uint32_t* flags[2];
        EXPECT_EQ(ring.Alloc(c.bytes, &flags[0]), 0);
        EXPECT_EQ(ring.Alloc(1, &flags[1]), c.size) << c.bytes;
        RingBlockFree(flags[0]);
        RingBlockFree(flags[1]);
    }
}

TEST(Ring, TheDefaultRingHoldsTwoMegabytesAndTwoHundredFiftySixBlocks) {
    {
        CRingTestScope ring;
        volatile uint32_t* flag;
        // A block of exactly the buffer's size fits while the ring is empty; put then wraps back
        // to the start.
        EXPECT_EQ(ring.Alloc(0x200000, &flag), 0);
        RingBlockFree(flag);
        CAssertCatcher catcher;
        // 0x200001 rounds up to 0x200010, past the end. The size test comes before the search, so
        // it makes no difference that the whole buffer has just been freed.
        EXPECT_EQ(ring.Alloc(0x200001), -1);
        EXPECT_EQ(ring.Alloc(0xFFFFFFFF), -1);
        EXPECT_EQ(catcher.Texts(),
                  (std::vector<std::string>{RING_TEST_TOO_LARGE, RING_TEST_TOO_LARGE}));
    }
    CRingTestScope ring;
    std::vector<volatile uint32_t*> flags(256);
    for (unsigned i = 0; i < 256; ++i)
        ASSERT_EQ(ring.Alloc(16, &flags[i]), ptrdiff_t(i) * 16);
    {
        CAssertCatcher catcher;
        // The 256 blocks cover just 4096 bytes, so it is the records that have run out. The search
        // passes every block once, which brings the list back to its old order, and gives up.
        EXPECT_EQ(ring.Alloc(16), -1);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{RING_TEST_FRAGMENTED});
    }
    // A freed record serves the next block, which goes behind the newest.
    RingBlockFree(flags[7]);
    // Block 7 leaves a gap from 112 to 128, but a gap in front of a listed block must be larger
    // than the request. The search therefore goes on past block 255 and finds the space at 4096.
    EXPECT_EQ(ring.Alloc(16, &flags[7]), 4096);
    for (volatile uint32_t* flag : flags)
        RingBlockFree(flag);
}

TEST(Ring, AllocationsWrapToTheStartOnceTheOldestBlocksAreFreed) {
    CRingTestScope ring(256, 8);
    volatile uint32_t* a;
    volatile uint32_t* b;
    volatile uint32_t* c;
    volatile uint32_t* d;
    EXPECT_EQ(ring.Alloc(96, &a), 0);
    EXPECT_EQ(ring.Alloc(96, &b), 96);
    // This just clears the flag; the next allocation takes the space back. Its 65 bytes round to
    // 80, too many for the 64 at the end but below the 96 that a leaves, so c covers 0 to 80.
    RingBlockFree(a);
    // 64 bytes remain at the end; a's space at the start is free.
    EXPECT_EQ(ring.Alloc(65, &c), 0);
    // c ends 16 bytes short of b; the search passes b and finds the end.
    EXPECT_EQ(ring.Alloc(64, &d), 192);
    RingBlockFree(b);
    RingBlockFree(c);
    RingBlockFree(d);
}

TEST(Ring, AFullRingTakesBackOnlyFreedSpace) {
    CRingTestScope ring(256, 8);
    volatile uint32_t* flags[4];
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(ring.Alloc(64, &flags[i]), ptrdiff_t(i) * 64);
    {
        CAssertCatcher catcher;
        // Starts non-null, so the check below proves that a refused request clears the caller's
        // pointer.
        volatile uint32_t* flag = flags[0];
        EXPECT_EQ(ring.Alloc(1, &flag), -1);
        EXPECT_EQ(flag, nullptr);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{RING_TEST_FRAGMENTED});
    }
    // A freed block's space serves only a smaller block: a new block never
    // ends exactly where the oldest listed one starts.
    RingBlockFree(flags[2]);
    {
        CAssertCatcher catcher;
        EXPECT_EQ(ring.Alloc(64), -1);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{RING_TEST_FRAGMENTED});
    }
    // The refused call above already took block 2 off the list and left put at 128 and get at 192,
    // so 48 bytes fit there at once.
    EXPECT_EQ(ring.Alloc(48, &flags[2]), 128);
    for (volatile uint32_t* flag : flags)
        RingBlockFree(flag);
}

TEST(Ring, ABlockStillInUseWithNothingBehindItStopsTheSearch) {
    CRingTestScope ring(256, 8);
    volatile uint32_t* a;
    EXPECT_EQ(ring.Alloc(176, &a), 0);
    {
        CAssertCatcher catcher;
        // 100 rounds to 112, and behind a there are 80 bytes. With a single block listed there is
        // no other stretch to try, so the search ends without passing it.
        EXPECT_EQ(ring.Alloc(100), -1);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{RING_TEST_FRAGMENTED});
    }
    RingBlockFree(a);
    volatile uint32_t* b;
    // Once a is reclaimed, put and get both stand at 176. 112 exceeds the 80 bytes behind them but
    // is below the 176 in front, so b starts at 0.
    EXPECT_EQ(ring.Alloc(100, &b), 0);
    RingBlockFree(b);
}

TEST(Ring, RunningOutOfBlockRecordsNeedsAFreedBlock) {
    CRingTestScope ring(4096, 2);
    volatile uint32_t* a;
    volatile uint32_t* b;
    EXPECT_EQ(ring.Alloc(16, &a), 0);
    EXPECT_EQ(ring.Alloc(16, &b), 16);
    {
        CAssertCatcher catcher;
        EXPECT_EQ(ring.Alloc(16), -1);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{RING_TEST_FRAGMENTED});
    }
    RingBlockFree(a);
    volatile uint32_t* c;
    // c takes over a's record, so a and c now point to the same flag. Its space comes from put, at
    // 32, and not from a's old place.
    EXPECT_EQ(ring.Alloc(16, &c), 32);
    RingBlockFree(b);
    RingBlockFree(c);
}

TEST(Ring, MisuseAnswersNull) {
    CAssertCatcher catcher;
    volatile uint32_t* flag;
    EXPECT_EQ(RingAlloc(16, &flag), nullptr);
    {
        CRingTestScope ring(256, 4);
        EXPECT_EQ(RingAlloc(16, nullptr), nullptr);
        // A second start asserts and leaves the running ring as it is: the 257 bytes below are
        // still refused, though a default ring would hold them.
        RingInit(nullptr);
        EXPECT_EQ(ring.Alloc(257), -1);
    }
    {
        CRingTestScope ring(256, 0);
        // With no block records, even a request that fits the buffer gets the "will not fit" text.
        EXPECT_EQ(ring.Alloc(16), -1);
    }
    EXPECT_EQ(catcher.Texts(),
              (std::vector<std::string>{"s_ring.buffer", "inUse", "!s_ring.buffer",
                                        RING_TEST_TOO_LARGE, RING_TEST_TOO_LARGE}));
}

TEST(Ring, FinalizeAssertsForEveryBlockStillInUse) {
    const unsigned before = TestArenaLiveBlocks(MEM_ARENA_DEFAULT);
    {
        CAssertCatcher catcher;
        {
            CRingTestScope ring(1024, 8);
            volatile uint32_t* freed;
            ring.Alloc(16);
            ring.Alloc(16, &freed);
            ring.Alloc(16);
            RingBlockFree(freed);
        }
        const std::string text =
            "Cannot finalize shared ring buffer because not all blocks have been freed.";
        EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{text, text}));
    }
    // The same count as before shows that finalizing released both the buffer and the records,
    // even with blocks still in use.
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_DEFAULT), before);
    // The ring can start again.
    CRingTestScope ring(256, 4);
    volatile uint32_t* flag;
    EXPECT_EQ(ring.Alloc(1, &flag), 0);
    RingBlockFree(flag);
}

// Random sizes and frees, in any order: every block lies in the buffer,
// aligned, apart from every block in use. With at most seven blocks of at
// most 256 bytes in use, one of the eight stretches between them holds 288
// bytes, and the search, which visits every stretch, never refuses.
TEST(Ring, BlocksNeverOverlapBlocksInUse) {
    constexpr ptrdiff_t RING_BYTES = 4096;
    CRingTestScope ring(RING_BYTES, 64);
    struct Live {
        ptrdiff_t offset;
        ptrdiff_t size;
        volatile uint32_t* flag;
    };
    std::vector<Live> live;
    std::mt19937 random(12345);
    CAssertCatcher catcher;
    for (unsigned step = 0; step < 20000; ++step) {
        // At seven live blocks the step has to free one, which keeps the bound that the test's
        // reasoning rests on. The fixed seed repeats the same sequence on each run.
        if (!live.empty() && (live.size() == 7 || random() % 3 == 0)) {
            const size_t index = random() % live.size();
            RingBlockFree(live[index].flag);
            live.erase(live.begin() + ptrdiff_t(index));
            continue;
        }
        const unsigned bytes = random() % 257;
        // Repeats RingAlloc's rounding: 0 gives 16 and 17 gives 32.
        const ptrdiff_t size = (std::max(bytes, 1u) + 15) / 16 * 16;
        volatile uint32_t* flag;
        const ptrdiff_t offset = ring.Alloc(bytes, &flag);
        ASSERT_GE(offset, 0) << step;
        ASSERT_EQ(offset % 16, 0);
        ASSERT_LE(offset + size, RING_BYTES);
        for (const Live& other : live)
            ASSERT_TRUE(offset + size <= other.offset || other.offset + other.size <= offset)
                << step;
        live.push_back({offset, size, flag});
    }
    EXPECT_EQ(catcher.Count(), 0u);
    for (const Live& block : live)
        RingBlockFree(block.flag);
}

// One allocating thread hands blocks to consumer threads, which check the
// contents and free them.
class CRingTestConsumers {
public:
    struct Block {
        uint8_t* data;
        unsigned bytes;
        uint8_t pattern;
        volatile uint32_t* flag;
    };

    // The threads start in the constructor's body, when the queue, the mutex and the event they
    // use already exist.
    explicit CRingTestConsumers(unsigned count) {
        for (unsigned i = 0; i < count; ++i)
            m_threads.emplace_back([this] { Consume(); });
    }
    ~CRingTestConsumers() {
        // One block with null data per thread is the stop mark. The queue is first in, first out,
        // so blocks pushed earlier are still checked and freed.
        Push({nullptr, 0, 0, nullptr}, m_threads.size());
        for (std::thread& thread : m_threads)
            thread.join();
    }

    void Push(const Block& block, size_t copies = 1) {
        std::lock_guard<std::mutex> hold(m_mutex);
        for (size_t i = 0; i < copies; ++i)
            m_queue.push_back(block);
        // Raised under the lock, so no consumer can take the block and lower the count first,
        // which would wrap it below zero.
        ++m_outstanding;
        m_ready.notify_one();
        if (copies > 1)
            m_ready.notify_all();
    }
    // Waits until fewer than limit blocks are outstanding.
    bool WaitBelow(unsigned limit) {
        // Reads the count again after each wake, as one signal need not bring it below limit. The
        // limit must be at least 1, since an unsigned count is never below 0.
        while (m_outstanding.load() >= limit) {
            if (!m_freed.Wait(RING_TEST_TIMEOUT_MS))
                return false;
        }
        return true;
    }
    unsigned Mismatches() const { return m_mismatches.load(); }

private:
    void Consume() {
        for (;;) {
            Block block;
            {
                // The lock covers just the removal, so consumers check contents in parallel.
                std::unique_lock<std::mutex> hold(m_mutex);
                m_ready.wait(hold, [this] { return !m_queue.empty(); });
                block = m_queue.front();
                m_queue.pop_front();
            }
            if (!block.data)
                return;
            for (unsigned i = 0; i < block.bytes; ++i) {
                if (block.data[i] != block.pattern) {
                    ++m_mismatches;
                    break;
                }
            }
            // Must follow the last read of the data, as the allocating thread may reuse the space
            // at once. The count drops after the flag is cleared, so a block no longer counted is
            // already free.
            RingBlockFree(block.flag);
            --m_outstanding;
            m_freed.Signal();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Block> m_queue;
    std::atomic<unsigned> m_outstanding{0};
    std::atomic<unsigned> m_mismatches{0};
    CEvent m_freed{false, true};
    std::vector<std::thread> m_threads;
};

TEST(Ring, ConsumersFreeBlocksFromOtherThreads) {
    // At most 31 blocks of up to 512 bytes are in use when a new one is requested. They leave
    // 65536 - 15872 = 49664 bytes in at most 32 stretches, so one holds at least 1552 and no
    // request should be refused.
    constexpr unsigned OUTSTANDING = 32;
    CRingTestScope ring(0x10000, 64);
    CAssertCatcher catcher;
    std::mt19937 random(777);
    {
        // Declared in an inner block so that the threads are joined before the ring is finalized.
        CRingTestConsumers consumers(3);
        struct Handed {
            uint8_t* data;
            unsigned size;
            volatile uint32_t* flag;
        };
        std::vector<Handed> handed;
        for (unsigned i = 0; i < 20000; ++i) {
            ASSERT_TRUE(consumers.WaitBelow(OUTSTANDING));
            const unsigned bytes = 1 + random() % 512;
            volatile uint32_t* flag;
            auto* data = static_cast<uint8_t*>(RingAlloc(bytes, &flag));
            ASSERT_NE(data, nullptr) << i;
            const unsigned size = (bytes + 15) / 16 * 16;
            // A block is gone once its flag is clear, or once its record
            // carries this very block (its flag was cleared and reclaimed).
            std::erase_if(handed, [flag](const Handed& h) {
                return h.flag == flag || !__atomic_load_n(h.flag, __ATOMIC_ACQUIRE);
            });
            // What remains was still in use after the new block was given, so an overlap here is a
            // real one.
            for (const Handed& other : handed)
                ASSERT_TRUE(data + size <= other.data || other.data + other.size <= data) << i;
            handed.push_back({data, size, flag});
            // Setting the low bit keeps the pattern from being 0: 4 and 5 both give 5, and 256
            // gives 1.
            const auto pattern = static_cast<uint8_t>(i | 1);
            memset(data, pattern, bytes);
            // The fill comes first; the queue's mutex makes it visible to the consumer.
            consumers.Push({data, bytes, pattern, flag});
        }
        // Zero outstanding means each block has been checked, and mismatches are counted before
        // that, so the total is final.
        ASSERT_TRUE(consumers.WaitBelow(1));
        EXPECT_EQ(consumers.Mismatches(), 0u);
    }
    EXPECT_EQ(catcher.Count(), 0u);
}

}  // namespace
