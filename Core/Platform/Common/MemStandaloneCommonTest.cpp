/*
 * Drives the memory interface from outside: a request goes in, and the result is judged by the
 * returned pointer, by the arena's counts before and after, and by the assertion or log texts
 * caught meanwhile. The arenas belong to the process and outlive a single test, so counts are
 * compared with a snapshot and blocks are freed before a test ends. Some cases depend on order,
 * since an arena logs its overflow once per process. What cannot be undone, the fatal flag and the
 * shut-down, runs in a child process that answers through its exit code.
 */
#include "Core/Platform/Common/Mem.h"

#include "Core/Platform/Common/MemAllocator.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

#ifdef KX_MEM_SYSTEM_HEAP
// With the system heap there is no arena range to run out of, so the overflow cases skip
// themselves, and destroying an arena is not expected to give a block back to its parent.
constexpr bool MEM_TEST_SYSTEM_HEAP = true;
#else
constexpr bool MEM_TEST_SYSTEM_HEAP = false;
#endif

struct ArenaStats {
    unsigned count;
    unsigned bytes;
};

// MemArenaGetStats asserts on any null output, so the two maxima are received here and dropped.
// The result is a snapshot: take it again after a change instead of keeping it.
ArenaStats StatsOf(unsigned arena) {
    unsigned count, maxCount, bytes, maxBytes;
    MemArenaGetStats(arena, &count, &maxCount, &bytes, &maxBytes);
    return {count, bytes};
}

// Asks for alignment 0 and no zero fill, so the contents of the block are not to be relied on. The
// source position passed on is this helper's, the same for all its callers.
void* Alloc(unsigned arena, unsigned bytes, unsigned flags = 0, unsigned category = 1) {
    return MemAlloc(arena, bytes, 0, false, __FILE__, __LINE__, category, flags);
}

// Both blocks are live when they are compared; had the first been freed before, its address could
// rightly come back. The thread cache's arithmetic also gives 0 bytes a real block: class (0 + 7)
// >> 4 = 0, which holds 0 * 16 + 8 = 8 bytes.
TEST(MemAlloc, ZeroBytesGiveDistinctBlocks) {
    void* a = Alloc(MEM_ARENA_DEFAULT, 0);
    void* b = Alloc(MEM_ARENA_DEFAULT, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    MemFree(a);
    MemFree(b);
}

// Null is an ordinary argument here and raises no assertion, unlike in MemResize, which asserts on
// it.
TEST(MemAlloc, NullAddressesAreIgnored) {
    CAssertCatcher catcher;
    MemFree(nullptr);
    MemTrack(nullptr, MEM_ARENA_DEFAULT_DX, 100, __FILE__, __LINE__, 1);
    MemUntrack(nullptr);
    EXPECT_EQ(MemSize(nullptr), 0u);
    EXPECT_EQ(catcher.Count(), 0u);
}

TEST(MemAlloc, ZeroFillAndAlignment) {
    for (unsigned arena : {MEM_ARENA_DEFAULT, MEM_ARENA_FALLBACK, MEM_ARENA_TEMP}) {
        // Alignment 64 is above the 16 that MemCacheServes accepts, so these blocks come from the
        // arena's allocator and not from a thread's cache.
        unsigned char* block = static_cast<unsigned char*>(
            MemAlloc(arena, 300, 64, true, __FILE__, __LINE__, 1, 0));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u) << arena;
        EXPECT_TRUE(std::all_of(block, block + 300, [](unsigned char b) { return b == 0; }));
        // MemSize answers the usable size, which may be more than was asked for, hence no test for
        // equality.
        EXPECT_GE(MemSize(block), 300u);
        MemFree(block);
    }
}

TEST(MemAlloc, RefusedRequestsAssertAndAnswerNull) {
    CAssertCatcher catcher;
    // The limit is exclusive: a request of exactly MAX_ALLOC bytes is already refused.
    EXPECT_EQ(Alloc(MEM_ARENA_DEFAULT, MAX_ALLOC), nullptr);
    EXPECT_EQ(Alloc(MAX_MEM_ARENA_COUNT, 8), nullptr);
    // 24 is no power of two: 24 & 23 = 16, not 0.
    EXPECT_EQ(MemAlloc(MEM_ARENA_FALLBACK, 8, 24, false, __FILE__, __LINE__, 1, 0), nullptr);
    // Texts are compared in the order they were raised. The single request with the bad alignment
    // reports it twice, so three calls leave four texts.
    EXPECT_EQ(catcher.Texts(),
              (std::vector<std::string>{"bytes < MAX_ALLOC", "memArena < MAX_MEM_ARENA_COUNT",
                                        "MathIsPow2(alignment)", "MathIsPow2(alignment)"}));
}

// MemFree gets an address and no arena, so the owner has to be found. Temp has id 6 and its parent
// Default id 5; a search from the highest id down meets the child first. Were the parent asked
// first, it could take an address inside the range it lent out for its own.
TEST(MemFree, BlockOfAChildArenaIsFreedByTheChild) {
    const ArenaStats temp = StatsOf(MEM_ARENA_TEMP);
    const ArenaStats parent = StatsOf(MEM_ARENA_DEFAULT);
    void* block = Alloc(MEM_ARENA_TEMP, 100);
    EXPECT_EQ(StatsOf(MEM_ARENA_TEMP).count, temp.count + 1);
    // The child serves the request from the range it already has, so its parent sees no new block.
    EXPECT_EQ(StatsOf(MEM_ARENA_DEFAULT).count, parent.count);
    EXPECT_GE(MemSize(block), 100u);
    MemFree(block);
    // The count has to drop at once, even if the freed block is kept in a thread's cache for
    // reuse.
    EXPECT_EQ(StatsOf(MEM_ARENA_TEMP).count, temp.count);
    EXPECT_EQ(StatsOf(MEM_ARENA_TEMP).bytes, temp.bytes);
    EXPECT_EQ(StatsOf(MEM_ARENA_DEFAULT).count, parent.count);
}

TEST(MemRealloc, KeepsTheBytesThatFit) {
    // A null block makes this a plain allocation, and 0 bytes still give a block that must be
    // freed.
    void* fresh = MemRealloc(MEM_ARENA_DEFAULT, nullptr, 0, __FILE__, __LINE__, 1, 0);
    EXPECT_NE(fresh, nullptr);
    MemFree(fresh);
    char* block = static_cast<char*>(Alloc(MEM_ARENA_DEFAULT, 64));
    // Allocated right after the block, so that it may occupy the space the block would need to
    // grow in place.
    void* guard = Alloc(MEM_ARENA_DEFAULT, 8);
    for (int i = 0; i < 64; ++i)
        block[i] = static_cast<char>(i);
    // The arena named here differs from the one the block came from; the 64 old bytes must survive
    // either way. On success the old pointer is given up and only the returned one may be used.
    char* larger = static_cast<char*>(MemRealloc(MEM_ARENA_TEMP, block, 5000, __FILE__, __LINE__, 1, 0));
    ASSERT_NE(larger, nullptr);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(larger[i], static_cast<char>(i));
    // When shrinking, just the first 16 bytes are promised.
    char* smaller = static_cast<char*>(MemRealloc(MEM_ARENA_DEFAULT, larger, 16, __FILE__, __LINE__, 1, 0));
    ASSERT_NE(smaller, nullptr);
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(smaller[i], static_cast<char>(i));
    MemFree(smaller);
    MemFree(guard);
}

TEST(MemRealloc, FailureLeavesTheOldBlock) {
    if (MEM_TEST_SYSTEM_HEAP) {
        GTEST_SKIP() << "needs the capacity of a real arena";
    }
    char* block = static_cast<char*>(Alloc(MEM_ARENA_TEMP, 100));
    strcpy(block, "kept");
    CLogCatcher log;
    // 0x200000 bytes are more than Temp can hold. With the flag the call answers null instead of
    // turning to another arena, and the caller still owns the old block, which is why it is read
    // and freed below.
    EXPECT_EQ(MemRealloc(MEM_ARENA_TEMP, block, 0x200000, __FILE__, __LINE__, 1, MEM_FLAG_MAY_FAIL),
              nullptr);
    EXPECT_STREQ(block, "kept");
    EXPECT_EQ(log.Count(), 0u);
    MemFree(block);
}

TEST(MemResize, ChecksItsArguments) {
    CAssertCatcher catcher;
    EXPECT_FALSE(MemResize(nullptr, 8));
    void* block = Alloc(MEM_ARENA_DEFAULT, 8);
    // A refused resize leaves the block as it was, so it still has to be freed.
    EXPECT_FALSE(MemResize(block, MAX_ALLOC));
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"userPtr", "bytes < MAX_ALLOC"}));
    MemFree(block);
}

TEST(MemDup, CopiesTheBytes) {
    // sizeof counts the terminator, 12 characters + 1 = 13 bytes; the string comparison below
    // needs it copied too.
    const char text[] = "duplicate me";
    char* copy = static_cast<char*>(
        MemDup(MEM_ARENA_DEFAULT, text, sizeof(text), __FILE__, __LINE__, 1, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, text);
    MemFree(copy);
}

// Must hold the first overflow without MEM_FLAG_MAY_FAIL of both Temp and Audio in the process,
// since their one log line would otherwise be used up. The earlier MemRealloc case overflows Temp
// with the flag and so leaves the line unspent.
TEST(MemOverflow, FirstOverflowOfEachArenaIsLoggedOnce) {
    if (MEM_TEST_SYSTEM_HEAP) {
        GTEST_SKIP() << "needs the capacity of a real arena";
    }
    CLogCatcher log;
    const unsigned fallbackCount = StatsOf(MEM_ARENA_FALLBACK).count;
    void* first = Alloc(MEM_ARENA_TEMP, 0x200000, 0, MEM_CATEGORY_STRING);
    void* second = Alloc(MEM_ARENA_TEMP, 0x200000, 0, MEM_CATEGORY_STRING);
    void* audio = Alloc(MEM_ARENA_AUDIO, 0x3000000, 0, MEM_CATEGORY_ARRAY);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(audio, nullptr);
    // The three requests are all served, by Fallback; the log line is a notice and not a failure.
    EXPECT_EQ(StatsOf(MEM_ARENA_FALLBACK).count, fallbackCount + 3);
    // Two lines for three overflows: the second one of Temp is silent. Sizes are printed in
    // decimal, 0x200000 as 2097152 and 0x3000000 as 50331648.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{
                  u"Mem Arena 'Temp' capacity exceeded. Attempted alloc category: 'String' Size: 2097152",
                  u"Mem Arena 'Audio' capacity exceeded. Attempted alloc category: 'Array' Size: 50331648"}));
    MemFree(first);
    MemFree(second);
    MemFree(audio);
    EXPECT_EQ(StatsOf(MEM_ARENA_FALLBACK).count, fallbackCount);
}

TEST(MemOverflow, MayFailAnswersNullAndLogsNothing) {
    if (MEM_TEST_SYSTEM_HEAP) {
        GTEST_SKIP() << "needs the capacity of a real arena";
    }
    CLogCatcher log;
    // Collision is created further down with 0x1E00000 bytes (31457280), so 0x2000000 (33554432)
    // cannot fit even when it is empty.
    EXPECT_EQ(Alloc(MEM_ARENA_COLLISION, 0x2000000, MEM_FLAG_MAY_FAIL), nullptr);
    EXPECT_EQ(log.Count(), 0u);
    // The arena's first overflow is still to come.
    void* block = Alloc(MEM_ARENA_COLLISION, 0x2000000);
    // The failed request above did not use up the arena's one log line; the same size without the
    // flag writes it.
    EXPECT_EQ(log.Count(), 1u);
    MemFree(block);
}

TEST(MemAllocLarge, BeyondTheArenaComesFromTheSystemHeapWithoutALogLine) {
    if (MEM_TEST_SYSTEM_HEAP) {
        GTEST_SKIP() << "needs the capacity of a real arena";
    }
    CLogCatcher log;
    const unsigned fallbackCount = StatsOf(MEM_ARENA_FALLBACK).count;
    void* block = MemAllocLarge(MEM_ARENA_COLLISION, 0x2000000, __FILE__, __LINE__,
                                MEM_CATEGORY_UNCATEGORIZED);
    ASSERT_NE(block, nullptr);
    // The block from the system heap is counted under Fallback, not under the arena that was
    // asked.
    EXPECT_EQ(StatsOf(MEM_ARENA_FALLBACK).count, fallbackCount + 1);
    EXPECT_EQ(log.Count(), 0u);
    MemFree(block);
    EXPECT_EQ(StatsOf(MEM_ARENA_FALLBACK).count, fallbackCount);
    const unsigned arenaCount = StatsOf(MEM_ARENA_COLLISION).count;
    void* small = MemAllocLarge(MEM_ARENA_COLLISION, 4096, __FILE__, __LINE__, MEM_CATEGORY_UNCATEGORIZED);
    EXPECT_EQ(StatsOf(MEM_ARENA_COLLISION).count, arenaCount + 1) << "the arena first while it has room";
    MemFree(small);
}

TEST(MemArena, StandardArenasAndVideoMemoryPairs) {
    // Indexed by arena id, so the order of this table is the order of the ids.
    const char16_t* names[MAX_MEM_ARENA_COUNT] = {
        u"Fallback", u"Default DX", u"Environment DX", u"Char DirectX", u"Effects DX",
        u"Default",  u"Temp",       u"Transient",      u"Audio",        u"Effects",
        u"Animation", u"Collision", u"Character",      u"Environment"};
    for (unsigned arena = 0; arena < MAX_MEM_ARENA_COUNT; ++arena)
        EXPECT_EQ(std::u16string(MemArenaGetName(arena)), names[arena]);
    // Entry i is the id of the video memory arena paired with arena i, and 0 means no pair:
    // Default (5) has 1, Default DX, while Animation (10) and Environment (13) share 2,
    // Environment DX. Since 0 is also the id of Fallback, Fallback cannot serve as a pair.
    const unsigned pairs[MAX_MEM_ARENA_COUNT] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 4, 2, 0, 3, 2};
    for (unsigned arena = 0; arena < MAX_MEM_ARENA_COUNT; ++arena)
        EXPECT_EQ(MemArenaGetVramPair(arena), pairs[arena]) << arena;
    CAssertCatcher catcher;
    // A pair can be set once. Default already has one, so this call asserts and the old pair
    // stays, as the last check shows.
    MemArenaSetVramPair(MEM_ARENA_DEFAULT, MEM_ARENA_CHAR_DX);
    MemArenaSetVramPair(MAX_MEM_ARENA_COUNT, MEM_ARENA_CHAR_DX);
    MemArenaSetVramPair(MEM_ARENA_TEMP, MAX_MEM_ARENA_COUNT);
    EXPECT_EQ(catcher.Texts(),
              (std::vector<std::string>{"!s_vramPairs[systemArena]",
                                        "systemArena < MAX_MEM_ARENA_COUNT",
                                        "vramArena < MAX_MEM_ARENA_COUNT"}));
    EXPECT_EQ(MemArenaGetVramPair(MEM_ARENA_DEFAULT), static_cast<unsigned>(MEM_ARENA_DEFAULT_DX));
}

TEST(MemArena, StatsAndDumpNeedTheirOutputs) {
    unsigned value = 7;
    CAssertCatcher catcher;
    MemArenaGetStats(MEM_ARENA_DEFAULT, nullptr, &value, &value, &value);
    MemArenaGetStats(MEM_ARENA_DEFAULT, &value, nullptr, &value, &value);
    MemArenaGetStats(MEM_ARENA_DEFAULT, &value, &value, nullptr, &value);
    MemArenaGetStats(MEM_ARENA_DEFAULT, &value, &value, &value, nullptr);
    MemArenaDump(MEM_ARENA_DEFAULT, nullptr);
    EXPECT_EQ(catcher.Texts(),
              (std::vector<std::string>{"activeAllocCount", "maxActiveAllocCount",
                                        "activeAllocBytes", "maxActiveAllocBytes", "notify"}));
    // The outputs are checked before any is written: a call with one null output leaves the other
    // three alone.
    EXPECT_EQ(value, 7u);
}

TEST(MemArena, RegistrationChecks) {
    CAssertCatcher catcher;
    EXPECT_EQ(MemArenaRegister(u"X", MAX_MEM_ARENA_COUNT, MEM_ARENA_NONE), nullptr);
    // Temp exists already, yet the one text raised is about the parent's id, which is therefore
    // checked first.
    EXPECT_EQ(MemArenaRegister(u"X", MEM_ARENA_TEMP, 20), nullptr);
    // Creating an existing arena raises two assertions, so the seven refused calls leave eight
    // texts.
    MemArenaCreateTlsf(u"X", MEM_ARENA_TEMP, MEM_ARENA_DEFAULT, 0x100000);
    MemArenaSetAllocator(MEM_ARENA_DEFAULT, nullptr);
    MemArenaSetAllocator(20, nullptr);
    MemArenaDestroy(20);
    EXPECT_EQ(std::u16string(MemArenaGetName(20)), u"");
    EXPECT_EQ(catcher.Texts(),
              (std::vector<std::string>{
                  "Memory arena id is too large. Expand the maximum memory arena count.",
                  "Parent memory arena id is too large. Expand the maximum memory arena count.",
                  "Cannot create the same arena twice without destroying the first instance.",
                  "Cannot create the same memory arena twice without destroying the first instance.",
                  "Memory arena already has an allocator.",
                  "Memory arena id is too large. Expand the maximum memory arena count.",
                  "memArena < MAX_MEM_ARENA_COUNT", "memArena < MAX_MEM_ARENA_COUNT"}));
    // None of the refused calls may have touched Temp: it keeps its name and still serves
    // requests.
    EXPECT_EQ(std::u16string(MemArenaGetName(MEM_ARENA_TEMP)), u"Temp");
    void* block = Alloc(MEM_ARENA_TEMP, 8);
    EXPECT_NE(block, nullptr);
    MemFree(block);
}

TEST(MemArena, DestroyedArenaCanBeCreatedAgain) {
    // The arena is about to lose its range, so no block of it may be live; earlier tests have to
    // free theirs.
    ASSERT_EQ(StatsOf(MEM_ARENA_COLLISION).count, 0u);
    const unsigned parentCount = StatsOf(MEM_ARENA_DEFAULT).count;
    MemArenaDestroy(MEM_ARENA_COLLISION);
    if (!MEM_TEST_SYSTEM_HEAP) {
        // The whole range is a single block of the parent, so the parent's count drops by exactly
        // one.
        EXPECT_EQ(StatsOf(MEM_ARENA_DEFAULT).count, parentCount - 1);  // its range went back
    }
    {
        CAssertCatcher catcher;
        EXPECT_EQ(std::u16string(MemArenaGetName(MEM_ARENA_COLLISION)), u"");
        MemArenaDestroy(MEM_ARENA_COLLISION);
        MemArenaSetAllocator(MEM_ARENA_COLLISION, nullptr);
        // Character is still registered, but the missing parent is what gets reported.
        EXPECT_EQ(MemArenaRegister(u"X", MEM_ARENA_CHARACTER, MEM_ARENA_COLLISION), nullptr);
        // An arena that is gone answers null; the request is not passed on to Fallback as an
        // overflow is.
        EXPECT_EQ(Alloc(MEM_ARENA_COLLISION, 8), nullptr);
        EXPECT_EQ(catcher.Texts(),
                  (std::vector<std::string>{"Memory arena has not been created.",
                                            "Cannot destroy an arena that has not been created.",
                                            "Cannot set the allocator for an unregistered memory arena.",
                                            "Parent memory arena has not yet been created.",
                                            "s_arenas[memArena].registered"}));
    }
    // Same name, id and parent as before, because later tests allocate from Collision.
    MemArenaCreateTlsf(u"Collision", MEM_ARENA_COLLISION, MEM_ARENA_DEFAULT, 0x1E00000);
    EXPECT_EQ(StatsOf(MEM_ARENA_DEFAULT).count, parentCount);
    void* block = Alloc(MEM_ARENA_COLLISION, 100);
    EXPECT_EQ(StatsOf(MEM_ARENA_COLLISION).count, 1u);
    MemFree(block);
    EXPECT_EQ(StatsOf(MEM_ARENA_COLLISION).count, 0u);
}

TEST(MemTrack, TrackingArenaCountsDeviceResources) {
    // A made-up address that nothing may read or write. Tracking uses it as a key and takes the
    // size from the call, so MemSize answers 4096 for it.
    const void* resource = reinterpret_cast<const void*>(uintptr_t{0x1000});
    const ArenaStats before = StatsOf(MEM_ARENA_DEFAULT_DX);
    MemTrack(resource, MEM_ARENA_DEFAULT_DX, 4096, __FILE__, __LINE__, MEM_CATEGORY_PLATFORM);
    EXPECT_EQ(StatsOf(MEM_ARENA_DEFAULT_DX).count, before.count + 1);
    EXPECT_EQ(StatsOf(MEM_ARENA_DEFAULT_DX).bytes, before.bytes + 4096);
    EXPECT_EQ(MemSize(resource), 4096u);
    MemUntrack(resource);
    EXPECT_EQ(StatsOf(MEM_ARENA_DEFAULT_DX).count, before.count);
    EXPECT_EQ(StatsOf(MEM_ARENA_DEFAULT_DX).bytes, before.bytes);
}

// A device object is itself a block of an ordinary arena, which claims its
// address too; untracking still reaches the record.
TEST(MemTrack, UntrackFindsTheRecordBesideTheObjectsOwnArena) {
    // The pairs cover both orders of a search by id. Default (5), Environment (13) and Temp (6)
    // have higher ids than their tracking arenas and are met first from the top; Fallback (0) lies
    // below Effects DX (4), so there the tracking arena is met first.
    const struct {
        unsigned objectArena, trackingArena;
    } cases[] = {
        {MEM_ARENA_DEFAULT, MEM_ARENA_DEFAULT_DX},
        {MEM_ARENA_ENVIRONMENT, MEM_ARENA_ENVIRONMENT_DX},
        {MEM_ARENA_TEMP, MEM_ARENA_CHAR_DX},
        {MEM_ARENA_FALLBACK, MEM_ARENA_EFFECTS_DX},
    };
    for (const auto& c : cases) {
        CAssertCatcher catcher;
        void* object = Alloc(c.objectArena, 64);
        ASSERT_NE(object, nullptr);
        const ArenaStats before = StatsOf(c.trackingArena);
        // The recorded 8192 bytes differ from the object's own 64, so the two entries for one
        // address can be told apart.
        MemTrack(object, c.trackingArena, 8192, __FILE__, __LINE__, MEM_CATEGORY_PLATFORM);
        EXPECT_EQ(StatsOf(c.trackingArena).count, before.count + 1);
        MemUntrack(object);
        EXPECT_EQ(StatsOf(c.trackingArena).count, before.count) << c.objectArena;
        EXPECT_EQ(StatsOf(c.trackingArena).bytes, before.bytes) << c.objectArena;
        // The object is still its own arena's block (other threads may use
        // that arena meanwhile, so its counts prove nothing here).
        EXPECT_GE(MemSize(object), 64u);
        MemFree(object);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{}) << c.objectArena;
    }
}

// The object comes from an arena that no other code of the core's tests
// uses, so that no other thread changes its counts meanwhile (the default
// arena's dropped by one under load as a block of another thread's went).
TEST(MemTrack, UntrackingWhatNoArenaRecordsChangesNothing) {
    void* object = Alloc(MEM_ARENA_COLLISION, 64);
    // Taken after the allocation, so the object is included and the count must stay the same, not
    // drop by one.
    const ArenaStats objectBefore = StatsOf(MEM_ARENA_COLLISION);
    const ArenaStats before = StatsOf(MEM_ARENA_DEFAULT_DX);
    {
        CAssertCatcher catcher;
        // Default claims no such address, and no tracking arena has a record. Collision does own
        // it, but untracking must not free a block.
        MemUntrack(object);
        EXPECT_EQ(catcher.Texts(),
                  std::vector<std::string>{"No allocator exists for the given address."});
    }
    // The object stays recorded: the count does not drop.
    EXPECT_EQ(StatsOf(MEM_ARENA_COLLISION).count, objectBefore.count);
    EXPECT_GE(MemSize(object), 64u);
    EXPECT_EQ(StatsOf(MEM_ARENA_DEFAULT_DX).count, before.count);
    MemFree(object);
}

// The caught text is the asserted expression itself, here a literal false.
TEST(MemTrack, OnlyTrackingArenasTrack) {
    int resource = 0;
    CAssertCatcher catcher;
    MemTrack(&resource, MEM_ARENA_DEFAULT, 16, __FILE__, __LINE__, 1);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"false"});
}

TEST(MemBytes, CompareCopyMoveSet) {
    const unsigned char low[] = {1, 2, 0x7F};
    const unsigned char high[] = {1, 2, 0x80};
    // Bytes compare as unsigned: 0x7F is below 0x80, which as a signed char would be -128 and sort
    // first. The answer is exactly -1, 0 or 1, not just a sign.
    EXPECT_EQ(MemCompare(low, high, 3), -1);
    EXPECT_EQ(MemCompare(high, low, 3), 1);
    EXPECT_EQ(MemCompare(low, high, 2), 0);
    EXPECT_EQ(MemCompare(low, high, 0), 0);

    char buffer[] = "abcdefgh";
    // Source 0..4 and target 2..6 overlap. A plain forward copy would read bytes it had already
    // overwritten and give "abababah".
    MemMove(buffer + 2, buffer, 5);
    EXPECT_STREQ(buffer, "ababcdeh");
    MemCopy(buffer, "XY", 2);
    EXPECT_STREQ(buffer, "XYabcdeh");
    MemSet(buffer, '-', 3);
    EXPECT_STREQ(buffer, "---bcdeh");
    MemZero(buffer + 4, 2);
    EXPECT_EQ(buffer[4], 0);
    // Bytes 4 and 5 are cleared; the 'e' after them shows that the count is kept.
    EXPECT_EQ(buffer[6], 'e');
    char secret[16] = "password";
    MemSecureZero(secret, sizeof(secret));
    EXPECT_TRUE(std::all_of(secret, secret + 16, [](char c) { return c == 0; }));
}

TEST(MemDeathTest, FatalFlagStaysSet) {
    // The flag is set in the child process, so the tests' own process keeps it clear. Exit code 0
    // means that it was clear before and set after; anything else fails.
    EXPECT_EXIT(
        {
            const bool before = MemGetFatalFlag();
            MemSetFatalFlag();
            _exit(!before && MemGetFatalFlag() ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

// After shut-down every arena is gone; late frees are ignored and late
// allocations still work.
TEST(MemDeathTest, ShutdownUnregistersEveryArena) {
    // Asking a gone arena for its name raises one assertion, so as many equal texts as there are
    // ids prove that none is left. The texts are copied before the late request, which therefore
    // cannot change the verdict.
    EXPECT_EXIT(
        {
            CAssertCatcher catcher;
            MemShutdown();
            for (unsigned arena = 0; arena < MAX_MEM_ARENA_COUNT; ++arena)
                MemArenaGetName(arena);
            const std::vector<std::string> texts = catcher.Texts();
            const bool allGone =
                texts.size() == MAX_MEM_ARENA_COUNT &&
                std::all_of(texts.begin(), texts.end(), [](const std::string& text) {
                    return text == "Memory arena has not been created.";
                });
            char* late = static_cast<char*>(Alloc(MEM_ARENA_DEFAULT, 100));
            strcpy(late, "late");
            MemFree(late);
            _exit(allGone && late ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

// A thread that allocates and frees while the memory system shuts down
// (threads that end as the process exits): each request is served by an
// arena, served late from the C heap, or ignored; none reaches an arena
// that is gone.
TEST(MemDeathTest, RequestsRacingTheShutdownNeverReachAGoneArena) {
    EXPECT_EXIT(
        {
            CAssertCatcher catcher;
            std::atomic<unsigned> rounds{0};
            std::atomic<bool> stop{false};
            std::thread worker([&] {
                while (!stop) {
                    void* blocks[8];
                    // 48 bytes fall in class (48 + 7) >> 4 = 3, of 3 * 16 + 8 = 56 bytes, so while
                    // the arena is cached these requests can be served under the cache's own lock
                    // alone. MemCacheAlloc asks under that lock whether the arena is still cached,
                    // and the drain takes the same lock.
                    for (void*& block : blocks)
                        block = Alloc(MEM_ARENA_DEFAULT, 48);
                    // Blocks taken before the shut-down may be freed here after it, which is one
                    // of the races wanted.
                    for (void* block : blocks)
                        MemFree(block);
                    // Counted after the frees, so a round stands for eight allocations and eight
                    // frees completed.
                    ++rounds;
                }
            });
            // A worker that stops making rounds ends the child with 3.
            auto waitRounds = [&](unsigned count) {
                // Relative to the count at the call, so the second wait asks for 1000 further
                // rounds once MemShutdown has returned.
                const unsigned target = rounds + count;
                // Each wait gets its own 30 seconds, on a clock that changes of the system time do
                // not move.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (rounds < target)
                    if (std::chrono::steady_clock::now() > deadline)
                        _exit(3);
            };
            waitRounds(1000);
            MemShutdown();
            waitRounds(1000);
            stop = true;
            worker.join();
            _exit(catcher.Count() == 0 ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
