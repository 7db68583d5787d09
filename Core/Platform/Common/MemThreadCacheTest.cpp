#include "Core/Platform/Common/MemThreadCache.h"

#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/MemAllocator.h"
#include "Core/Platform/Common/Thread.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

#ifdef KX_MEM_SYSTEM_HEAP
constexpr bool CACHE_TEST_SYSTEM_HEAP = true;
#else
constexpr bool CACHE_TEST_SYSTEM_HEAP = false;
#endif

struct CacheTestFigures {
    unsigned count;
    unsigned bytes;
    bool operator==(const CacheTestFigures&) const = default;
};

CacheTestFigures CacheTestFiguresOf(unsigned arena) {
    unsigned count, maxCount, bytes, maxBytes;
    MemArenaGetStats(arena, &count, &maxCount, &bytes, &maxBytes);
    return {count, bytes};
}

unsigned CacheTestHeld(unsigned arena) {
    CMemLockScope hold;
    unsigned blocks, bytes;
    MemCacheGetHeld(arena, &blocks, &bytes);
    return blocks;
}

void* CacheTestAlloc(unsigned arena, unsigned bytes, unsigned flags = 0, unsigned alignment = 0) {
    return MemAlloc(arena, bytes, alignment, false, __FILE__, __LINE__, MEM_CATEGORY_UNCATEGORIZED,
                    flags);
}

// A thread that runs its work, then lives on (its cache with it) until the
// object is destroyed.
class CCacheTestHolder {
public:
    explicit CCacheTestHolder(std::function<void()> work) {
        std::future<void> worked = m_worked.get_future();
        std::shared_future<void> finish = m_finish.get_future().share();
        m_thread = std::thread([this, work, finish] {
            work();
            m_worked.set_value();
            finish.wait_for(TEST_WAIT_LIMIT);
        });
        EXPECT_EQ(worked.wait_for(TEST_WAIT_LIMIT), std::future_status::ready);
    }
    ~CCacheTestHolder() {
        m_finish.set_value();
        m_thread.join();
    }
    CCacheTestHolder(const CCacheTestHolder&) = delete;
    CCacheTestHolder& operator=(const CCacheTestHolder&) = delete;

private:
    std::promise<void> m_worked;
    std::promise<void> m_finish;
    std::thread m_thread;
};

class CCacheTestNoDump final : public IMemDumpNotify {
public:
    void OnAllocation(const void*, unsigned, const char*, int) override {}
};

// Allocates and frees a few rounds of small blocks, so that the thread's
// cache holds some.
void CacheTestChurn(unsigned arena) {
    std::vector<void*> blocks;
    for (unsigned i = 0; i < 100; ++i)
        blocks.push_back(CacheTestAlloc(arena, 8 + i * 37 % 3000));
    for (void* block : blocks)
        MemFree(block);
}

TEST(MemThreadCache, EachRequestGetsTheSmallestClassThatHoldsIt) {
    for (unsigned bytes = 0; bytes <= MEM_CACHE_MAX_BYTES; ++bytes) {
        const unsigned sizeClass = MemCacheClassOf(bytes);
        ASSERT_LT(sizeClass, unsigned(MEM_CACHE_CLASS_COUNT)) << bytes;
        ASSERT_GE(MemCacheClassBytes(sizeClass), bytes) << bytes;
        if (sizeClass) {
            ASSERT_LT(MemCacheClassBytes(sizeClass - 1), bytes) << bytes;
        }
    }
    for (unsigned sizeClass = 0; sizeClass < MEM_CACHE_CLASS_COUNT; ++sizeClass) {
        // A usable size that the segregated-fit arena hands out as it is.
        EXPECT_EQ(MemCacheClassBytes(sizeClass) % 16, 8u) << sizeClass;
        EXPECT_EQ(MemCacheClassOf(MemCacheClassBytes(sizeClass)), sizeClass);
    }
    EXPECT_EQ(MemCacheClassBytes(MEM_CACHE_CLASS_COUNT - 1), unsigned(MEM_CACHE_MAX_BYTES));
}

// The sanitizer keeps the count in front of an array of objects with a
// destructor poisoned; the allocator's links go over it when the array is
// freed, and the next array of the size gets a clean block.
TEST(MemThreadCache, ArraysOfObjectsWithADestructorComeAndGo) {
    struct Counted {
        ~Counted() { ++*ends; }
        int* ends = nullptr;
    };
    // Cached sizes, and one past the cache that goes back to the arena.
    for (const int count : {1, 4, 40, 5000}) {
        int ends = 0;
        for (int round = 0; round < 3; ++round) {
            Counted* array = new Counted[size_t(count)];
            for (int i = 0; i < count; ++i)
                array[i].ends = &ends;
            delete[] array;
        }
        EXPECT_EQ(ends, 3 * count);
    }
}

// The figures of an arena and of a child arena are exact while this
// thread's cache and a live thread's cache hold freed blocks.
TEST(MemThreadCache, ArenaFiguresLeaveOutCachedBlocks) {
    for (unsigned arena : {MEM_ARENA_TRANSIENT, MEM_ARENA_EFFECTS}) {
        const CacheTestFigures before = CacheTestFiguresOf(arena);
        std::vector<void*> blocks;
        unsigned bytes = 0;
        for (unsigned i = 0; i < 200; ++i) {
            blocks.push_back(CacheTestAlloc(arena, i % 20 ? 1 + i * 53 % 2500 : 40000));
            bytes += MemSize(blocks.back());
        }
        EXPECT_EQ(CacheTestFiguresOf(arena), (CacheTestFigures{before.count + 200, before.bytes + bytes}));
        const std::vector<void*> theirs(blocks.begin() + 100, blocks.end());
        blocks.resize(100);
        for (void* block : blocks)
            MemFree(block);
        CCacheTestHolder holder([&] {
            for (void* block : theirs)
                MemFree(block);
        });
        EXPECT_GT(CacheTestHeld(arena), 0u) << arena;
        EXPECT_EQ(CacheTestFiguresOf(arena), before) << arena;
    }
}

uint32_t CacheTestChurnProc(IThreadContext*, void* seen) {
    const unsigned before = CacheTestHeld(MEM_ARENA_TRANSIENT);
    CacheTestChurn(MEM_ARENA_TRANSIENT);
    *static_cast<bool*>(seen) = CacheTestHeld(MEM_ARENA_TRANSIENT) > before;
    return 0;
}

// The blocks of a thread's cache go back to their arena as the thread
// ends, on a thread of the thread module and on any other thread.
TEST(MemThreadCache, AnEndingThreadGivesItsCacheBack) {
    const unsigned before = CacheTestHeld(MEM_ARENA_TRANSIENT);
    bool seen = false;
    IThread* thread = nullptr;
    ASSERT_TRUE(ThreadCreate(CacheTestChurnProc, &seen, u"CacheTestChurn", &thread));
    thread->Stop();
    thread->Release();
    EXPECT_TRUE(seen);
    EXPECT_EQ(CacheTestHeld(MEM_ARENA_TRANSIENT), before);

    seen = false;
    std::thread plain([&] { CacheTestChurnProc(nullptr, &seen); });
    plain.join();
    EXPECT_TRUE(seen);
    EXPECT_EQ(CacheTestHeld(MEM_ARENA_TRANSIENT), before);
}

void CacheTestNoEnd(void*) {}

// A thread whose end procedures are all taken gets no cache: the refused
// procedure is reported once and its requests take the memory lock.
TEST(MemThreadCache, AThreadWithoutRoomForAnEndProcedureWorksWithoutCache) {
    const unsigned held = CacheTestHeld(MEM_ARENA_TRANSIENT);
    std::vector<std::string> texts;
    bool served = false;
    std::thread full([&] {
        for (unsigned i = 0; i < THREAD_END_PROCS; ++i)
            ThreadAtEnd(CacheTestNoEnd, nullptr);
        CAssertCatcher catcher;
        void* block = CacheTestAlloc(MEM_ARENA_TRANSIENT, 40);
        served = block != nullptr;
        MemFree(block);
        texts = catcher.Texts();
    });
    full.join();
    EXPECT_TRUE(served);
    EXPECT_EQ(texts, std::vector<std::string>{"procs.count < THREAD_END_PROCS"});
    EXPECT_EQ(CacheTestHeld(MEM_ARENA_TRANSIENT), held);
}

// Blocks that a live thread's cache holds count as free when the arena is
// full: they go back before the arena overflows or answers null.
class MemThreadCacheBudget : public ::testing::Test {
protected:
    void SetUp() override {
        if (CACHE_TEST_SYSTEM_HEAP) {
            GTEST_SKIP() << "needs the capacity of a real arena";
        }
        // Fill Character with blocks of the largest class, then let a live thread
        // free four of them into its cache.
        while (void* block = CacheTestAlloc(MEM_ARENA_CHARACTER, MEM_CACHE_MAX_BYTES, MEM_FLAG_MAY_FAIL))
            m_blocks.push_back(block);
        ASSERT_GT(m_blocks.size(), 4u);
        const std::vector<void*> theirs(m_blocks.end() - 4, m_blocks.end());
        m_blocks.resize(m_blocks.size() - 4);
        m_holder = std::make_unique<CCacheTestHolder>([theirs] {
            for (void* block : theirs)
                MemFree(block);
        });
        ASSERT_EQ(CacheTestHeld(MEM_ARENA_CHARACTER), 4u);
    }
    void TearDown() override {
        m_holder.reset();
        for (void* block : m_blocks)
            MemFree(block);
    }

    std::vector<void*> m_blocks;
    std::unique_ptr<CCacheTestHolder> m_holder;
};

TEST_F(MemThreadCacheBudget, AFullArenaTakesBackCachedBlocksBeforeItOverflows) {
    const unsigned fallbackCount = CacheTestFiguresOf(MEM_ARENA_FALLBACK).count;
    const unsigned arenaCount = CacheTestFiguresOf(MEM_ARENA_CHARACTER).count;
    CLogCatcher log;
    void* block = CacheTestAlloc(MEM_ARENA_CHARACTER, MEM_CACHE_MAX_BYTES);
    m_blocks.push_back(block);
    EXPECT_EQ(CacheTestFiguresOf(MEM_ARENA_CHARACTER).count, arenaCount + 1);
    EXPECT_EQ(CacheTestFiguresOf(MEM_ARENA_FALLBACK).count, fallbackCount);
    EXPECT_EQ(CacheTestHeld(MEM_ARENA_CHARACTER), 0u);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(MemThreadCacheBudget, ARequestThatMayFailTakesBackCachedBlocksBeforeFailing) {
    CLogCatcher log;
    EXPECT_EQ(CacheTestAlloc(MEM_ARENA_CHARACTER, 0x200000, MEM_FLAG_MAY_FAIL), nullptr);
    EXPECT_EQ(CacheTestHeld(MEM_ARENA_CHARACTER), 0u);
    EXPECT_EQ(log.Count(), 0u);
}

// A second free of a block that this thread's cache holds is reported and
// changes nothing: the block is handed out once.
TEST(MemThreadCache, ABlockFreedTwiceAssertsAndStaysCachedOnce) {
    for (unsigned bytes : {8u, 40u, 5000u}) {
        void* block = CacheTestAlloc(MEM_ARENA_TRANSIENT, bytes);
        MemFree(block);
        const CacheTestFigures figures = CacheTestFiguresOf(MEM_ARENA_TRANSIENT);
        {
            CAssertCatcher catcher;
            MemFree(block);
            EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"A block was freed twice."}) << bytes;
        }
        EXPECT_EQ(CacheTestFiguresOf(MEM_ARENA_TRANSIENT), figures);
        void* first = CacheTestAlloc(MEM_ARENA_TRANSIENT, bytes);
        void* second = CacheTestAlloc(MEM_ARENA_TRANSIENT, bytes);
        EXPECT_NE(first, second);
        MemFree(first);
        MemFree(second);
    }
}

// An assertion raised while a cache's blocks go back to the arena is
// reported (its report allocates on the same thread) instead of waiting on
// the cache it came from.
TEST(MemThreadCache, AnAssertionWhileBlocksGoBackIsReported) {
    if (CACHE_TEST_SYSTEM_HEAP) {
        GTEST_SKIP() << "damages a header of the segregated-fit arena";
    }
    void* block = CacheTestAlloc(MEM_ARENA_TRANSIENT, 40);
    MemFree(block);
    uint32_t* size = static_cast<uint32_t*>(block) - 2;
    *size |= 4;
    {
        CAssertCatcher catcher;
        CCacheTestNoDump notify;
        MemArenaDump(MEM_ARENA_TRANSIENT, &notify);
        EXPECT_EQ(catcher.Count(), 1u);
    }
    // The arena refused the block, which is still taken.
    *size &= ~4u;
    MemFree(block);
}

// Destroying an arena takes its blocks out of every cache first, so that it
// has no live blocks and gives its range back.
TEST(MemThreadCache, DestroyingAnArenaEmptiesEveryCacheOfIt) {
    ASSERT_EQ(CacheTestFiguresOf(MEM_ARENA_COLLISION).count, 0u);
    CacheTestChurn(MEM_ARENA_COLLISION);
    {
        CCacheTestHolder holder([] { CacheTestChurn(MEM_ARENA_COLLISION); });
        const unsigned parentCount = CacheTestFiguresOf(MEM_ARENA_DEFAULT).count;
        EXPECT_GT(CacheTestHeld(MEM_ARENA_COLLISION), 0u);
        MemArenaDestroy(MEM_ARENA_COLLISION);
        EXPECT_EQ(CacheTestHeld(MEM_ARENA_COLLISION), 0u);
        if (!CACHE_TEST_SYSTEM_HEAP) {
            EXPECT_EQ(CacheTestFiguresOf(MEM_ARENA_DEFAULT).count, parentCount - 1);
        }
        MemArenaCreateTlsf(u"Collision", MEM_ARENA_COLLISION, MEM_ARENA_DEFAULT, 0x1E00000);
    }
    CacheTestChurn(MEM_ARENA_COLLISION);
    EXPECT_EQ(CacheTestFiguresOf(MEM_ARENA_COLLISION).count, 0u);
}

// Threads pass each block on to the next thread, which checks and frees
// it: sizes of every class, beyond the classes and aligned, in an arena and
// in a child arena.
struct CacheTestMailbox {
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<void*> blocks;
};

constexpr unsigned CACHE_TEST_THREADS = 8;
constexpr unsigned CACHE_TEST_BLOCKS = 3000;

struct CacheTestBlockHead {
    uint32_t bytes;
    uint32_t stamp;
};

void* CacheTestMakeBlock(uint32_t& state, uint32_t stamp) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const unsigned pick = state % 100;
    const unsigned bytes = pick < 70   ? 8 + state % 500
                           : pick < 97 ? 8 + state % 4000
                                       : 8 + state % (MEM_CACHE_MAX_BYTES + 8000);
    const unsigned arena = state & 0x100 ? MEM_ARENA_EFFECTS : MEM_ARENA_TRANSIENT;
    const unsigned alignment = state & 0x200 ? 64 : 0;
    auto* block = static_cast<unsigned char*>(CacheTestAlloc(arena, bytes, 0, alignment));
    const CacheTestBlockHead head{bytes, stamp};
    memcpy(block, &head, sizeof(head));
    memset(block + sizeof(head), int(stamp & 0xFF), bytes - sizeof(head));
    return block;
}

bool CacheTestBlockIsIntact(const void* address) {
    const auto* block = static_cast<const unsigned char*>(address);
    CacheTestBlockHead head;
    memcpy(&head, block, sizeof(head));
    for (unsigned i = sizeof(head); i < head.bytes; ++i)
        if (block[i] != (head.stamp & 0xFF))
            return false;
    return true;
}

TEST(MemThreadCache, BlocksFreedByAnotherThreadStayIntactAndGoBack) {
    const CacheTestFigures transient = CacheTestFiguresOf(MEM_ARENA_TRANSIENT);
    const CacheTestFigures effects = CacheTestFiguresOf(MEM_ARENA_EFFECTS);
    const unsigned held = CacheTestHeld(MEM_ARENA_TRANSIENT) + CacheTestHeld(MEM_ARENA_EFFECTS);
    CacheTestMailbox mailboxes[CACHE_TEST_THREADS];
    std::atomic<unsigned> broken{0};
    std::vector<std::thread> threads;
    for (unsigned index = 0; index < CACHE_TEST_THREADS; ++index) {
        threads.emplace_back([&, index] {
            CacheTestMailbox& next = mailboxes[(index + 1) % CACHE_TEST_THREADS];
            CacheTestMailbox& own = mailboxes[index];
            uint32_t state = 2463534242u + index * 7919;
            unsigned received = 0;
            for (unsigned sent = 0; sent < CACHE_TEST_BLOCKS || received < CACHE_TEST_BLOCKS;) {
                if (sent < CACHE_TEST_BLOCKS) {
                    void* block = CacheTestMakeBlock(state, index * CACHE_TEST_BLOCKS + sent++);
                    std::lock_guard<std::mutex> hold(next.lock);
                    next.blocks.push_back(block);
                    next.arrived.notify_one();
                }
                std::unique_lock<std::mutex> hold(own.lock);
                const bool waits = sent == CACHE_TEST_BLOCKS && received < CACHE_TEST_BLOCKS;
                if (waits && !own.arrived.wait_for(hold, TEST_WAIT_LIMIT, [&] { return !own.blocks.empty(); }))
                    return;
                while (!own.blocks.empty()) {
                    void* block = own.blocks.front();
                    own.blocks.pop_front();
                    broken += !CacheTestBlockIsIntact(block);
                    MemFree(block);
                    ++received;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(broken, 0u);
    EXPECT_EQ(CacheTestFiguresOf(MEM_ARENA_TRANSIENT), transient);
    EXPECT_EQ(CacheTestFiguresOf(MEM_ARENA_EFFECTS), effects);
    EXPECT_EQ(CacheTestHeld(MEM_ARENA_TRANSIENT) + CacheTestHeld(MEM_ARENA_EFFECTS), held);
}

// At shut-down a live thread's cache and this thread's cache hold blocks:
// every arena is destroyed with them taken back, and both threads' later
// requests are served late or ignored.
TEST(MemThreadCacheDeathTest, ShutdownTakesBackTheCachesOfLiveThreads) {
    EXPECT_EXIT(
        {
            CAssertCatcher catcher;
            CacheTestChurn(MEM_ARENA_TRANSIENT);
            std::promise<void> shutDown;
            std::shared_future<void> afterShutdown = shutDown.get_future().share();
            bool lateServed = false;
            auto holder = std::make_unique<CCacheTestHolder>([] { CacheTestChurn(MEM_ARENA_CHARACTER); });
            std::thread late([&] {
                CacheTestChurn(MEM_ARENA_DEFAULT);
                afterShutdown.wait_for(TEST_WAIT_LIMIT);
                void* block = CacheTestAlloc(MEM_ARENA_DEFAULT, 40);
                lateServed = block != nullptr;
                MemFree(block);
            });
            const bool cached = CacheTestHeld(MEM_ARENA_TRANSIENT) && CacheTestHeld(MEM_ARENA_CHARACTER);
            MemShutdown();
            bool empty = true;
            for (unsigned arena = 0; arena < MAX_MEM_ARENA_COUNT; ++arena)
                empty = empty && !CacheTestHeld(arena);
            shutDown.set_value();
            late.join();
            holder.reset();
            CacheTestChurn(MEM_ARENA_TRANSIENT);
            _exit(cached && empty && lateServed && catcher.Count() == 0 ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

// The process ends while a thread that holds cached blocks still runs: the
// main thread's cache goes back as its thread ends, then the memory system
// shuts down.
TEST(MemThreadCacheDeathTest, ExitWithALiveThreadsCacheEndsCleanly) {
    // exit() ends the thread pools, which a forked child does not have.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CacheTestChurn(MEM_ARENA_TRANSIENT);
            std::promise<void> worked;
            std::future<void> ready = worked.get_future();
            std::thread alive([&] {
                CacheTestChurn(MEM_ARENA_CHARACTER);
                worked.set_value();
                pause();
            });
            alive.detach();
            ready.wait_for(TEST_WAIT_LIMIT);
            exit(CacheTestHeld(MEM_ARENA_CHARACTER) ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
