/*
 * Checks which buffers the space manager keeps, reuses, grows and frees, mostly on a local manager
 * so that each test starts with no spaces. Buffer addresses show reuse, the two counts show the
 * bookkeeping, and the number of live blocks in the transient arena shows what is really
 * allocated. The last test goes through the process-wide functions from several threads.
 */
#include "Services/Space/Space.h"

#include "Core/Platform/Common/Mem.h"
#include "Services/Space/SpaceManager.h"
#include "Tests/ArenaStats.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Writes every requested byte, which proves the buffer is large enough and leaves a non-zero
// pattern behind for the zero-fill test.
void* Alloc(CSpaceManager& manager, unsigned bytes, bool zeroFill = false) {
    void* buffer = manager.Alloc(bytes, zeroFill, MEM_CATEGORY_SERVICES, MEM_ARENA_TRANSIENT);
    memset(buffer, 0x5A, bytes);
    return buffer;
}

}  // namespace

TEST(Space, LargeBuffersAreFreedAtOnce) {
    // Blocks may already be live in the arena, so counts are compared with this starting value.
    const unsigned base = TestArenaLiveBlocks(MEM_ARENA_TRANSIENT);
    CSpaceManager manager;
    void* buffer = Alloc(manager, 70000);
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 1);
    manager.Free(buffer);
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base);
    EXPECT_EQ(manager.GetSpaceCount(), 0u);
}

TEST(Space, SmallBuffersServeLaterRequests) {
    const unsigned base = TestArenaLiveBlocks(MEM_ARENA_TRANSIENT);
    CSpaceManager manager;
    void* buffer = Alloc(manager, 60000);
    manager.Free(buffer);
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 1);
    EXPECT_EQ(manager.GetReleasedCount(), 1u);
    EXPECT_EQ(Alloc(manager, 50000), buffer);
    manager.Free(buffer);
    // Serving 50000 bytes did not shrink the recorded size, so the buffer still holds 60000
    // without growing.
    EXPECT_EQ(Alloc(manager, 60000), buffer);
    manager.Free(buffer);
    // A request above the limit never takes a released buffer.
    void* large = Alloc(manager, 70000);
    EXPECT_NE(large, buffer);
    EXPECT_EQ(manager.GetReleasedCount(), 1u);
    manager.Free(large);
    EXPECT_EQ(manager.GetSpaceCount(), 1u);
}

TEST(Space, TheLargestReleasedBufferGoesFirst) {
    CSpaceManager manager;
    void* small = Alloc(manager, 10000);
    void* large = Alloc(manager, 30000);
    void* middle = Alloc(manager, 20000);
    // Released neither in ascending nor in descending order, so the order of the requests below
    // can come only from the sizes.
    for (void* buffer : {small, large, middle})
        manager.Free(buffer);
    EXPECT_EQ(Alloc(manager, 5), large);
    EXPECT_EQ(Alloc(manager, 5), middle);
    EXPECT_EQ(Alloc(manager, 5), small);
    for (void* buffer : {small, large, middle})
        manager.Free(buffer);
}

TEST(Space, ATooSmallBufferGrows) {
    const unsigned base = TestArenaLiveBlocks(MEM_ARENA_TRANSIENT);
    CSpaceManager manager;
    manager.Free(Alloc(manager, 1000));
    // The one released space has 1000 bytes and is grown to 50000 rather than joined by a second.
    // Its address may change, so the count of spaces is checked instead.
    void* grown = Alloc(manager, 50000);  // written in full
    EXPECT_EQ(manager.GetSpaceCount(), 1u);
    EXPECT_EQ(manager.GetReleasedCount(), 0u);
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 1);
    manager.Free(grown);
    EXPECT_EQ(Alloc(manager, 50000), grown);
    manager.Free(grown);
}

TEST(Space, ZeroFillClearsTheRequestedBytes) {
    CSpaceManager manager;
    // Leaves 1000 patterned bytes for reuse. The request for 500 clears bytes 0 to 499, and byte
    // 500 must still show the pattern.
    manager.Free(Alloc(manager, 1000));
    auto* buffer = static_cast<uint8_t*>(
        manager.Alloc(500, true, MEM_CATEGORY_UNCATEGORIZED, MEM_ARENA_TRANSIENT));
    const std::vector<uint8_t> zeros(500, 0);
    EXPECT_EQ(memcmp(buffer, zeros.data(), zeros.size()), 0);
    EXPECT_EQ(buffer[500], 0x5A);
    manager.Free(buffer);
}

TEST(Space, Assertions) {
    CAssertCatcher catcher;
    CSpaceManager manager;
    int local = 0;
    // An address that is not in the table raises "space" and changes nothing.
    manager.Free(&local);
    void* buffer = Alloc(manager, 100);
    manager.Free(buffer);
    // The second release trips the queue's own check, and the space stays queued once.
    manager.Free(buffer);
    EXPECT_EQ(manager.GetReleasedCount(), 1u);
    // With the assertion caught, the call goes on and takes the released 100-byte buffer.
    void* empty = manager.Alloc(0, false, MEM_CATEGORY_SERVICES, MEM_ARENA_TRANSIENT);
    EXPECT_EQ(empty, buffer);
    manager.Free(empty);
    EXPECT_EQ(catcher.Texts(),
              (std::vector<std::string>{"space", "!priority->IsLinked()", "bytes > 0"}));
}

TEST(Space, DestructionFreesEverySpace) {
    const unsigned base = TestArenaLiveBlocks(MEM_ARENA_TRANSIENT);
    CAssertCatcher catcher;
    {
        CSpaceManager manager;
        // Must come before the 1000 bytes are released, or it would grow that buffer and leave
        // only two blocks. Of the three spaces, two are still in use at destruction, hence two
        // reports.
        Alloc(manager, 2000);  // never released
        manager.Free(Alloc(manager, 1000));
        Alloc(manager, 80000);
        EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 3);
    }
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"spaceReleased", "spaceReleased"}));
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base);
}

TEST(Space, ProcessWideFunctions) {
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (unsigned i = 0; i < 200; ++i) {
                // Odd rounds exceed the limit and are freed at once. Even rounds use 1000 to 4000
                // bytes, depending on the thread, and so compete for the kept buffers.
                const unsigned bytes = (i % 2) ? 70000 : 1000 + 1000 * t;
                auto* buffer = static_cast<uint8_t*>(
                    SpaceAlloc(bytes, true, MEM_CATEGORY_UNCATEGORIZED, MEM_ARENA_DEFAULT));
                EXPECT_EQ(buffer[bytes - 1], 0);
                // Dirties the buffer, so that a later user of it depends on the zero fill.
                memset(buffer, int(t), bytes);
                SpaceFree(buffer);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}
