/*
 * Checks both free lists through the addresses they hand out and the number of live blocks in the
 * transient arena. Tests that count blocks read a base number first and compare against it after
 * allocating, freeing and destroying, so blocks that were there before do not matter. BlockSizes
 * finds where one block ends and the next begins by watching that number change from one Alloc to
 * the next.
 */
#include "Services/SpareList/SpareList.h"

#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Mem.h"
#include "Tests/ArenaStats.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Objects taken from each block, in order, while `blocks` blocks are made.
std::vector<unsigned> BlockSizes(CSpareList& list, unsigned objectSize, unsigned blocks) {
    // The list must hold no spare objects on entry: the first Alloc has to make a block, because
    // that is what gives sizes an element to count in. The loop runs until one object of an extra
    // block is out, since only then is the block before it known to be used up. For 1000-byte
    // objects and 3 blocks that is 1 + 2 + 4 + 1 = 8 calls.
    std::vector<unsigned> sizes;
    unsigned made = TestArenaLiveBlocks(MEM_ARENA_TRANSIENT);
    while (sizes.size() <= blocks) {
        void* object = list.Alloc(objectSize, "SpareListTest.cpp");
        // Overwrites the whole object, including anything the list stored in it while it was free.
        memset(object, 0xEE, objectSize);
        if (TestArenaLiveBlocks(MEM_ARENA_TRANSIENT) != made) {
            made = TestArenaLiveBlocks(MEM_ARENA_TRANSIENT);
            sizes.push_back(0);
        }
        ++sizes.back();
    }
    // Drops the extra block, of which one object was counted.
    sizes.pop_back();
    return sizes;
}

}  // namespace

TEST(SpareList, BlocksDoubleUpToTheirLimit) {
    CSpareList list(MEM_ARENA_TRANSIENT, MEM_CATEGORY_SERVICES);
    EXPECT_EQ(BlockSizes(list, 16, 9),
              (std::vector<unsigned>{16, 32, 64, 128, 256, 512, 1024, 2048, 2048}));
    // The last block still has 16-byte spares, which must be gone before the list is asked for
    // 100-byte objects.
    list.FreeAll();
    EXPECT_EQ(BlockSizes(list, 100, 10),
              (std::vector<unsigned>{2, 4, 8, 16, 32, 64, 128, 256, 512, 512}));
    list.FreeAll();
    EXPECT_EQ(BlockSizes(list, 1000, 3), (std::vector<unsigned>{1, 2, 4}));
}

TEST(SpareList, HighestAddressFirstAndLastFreedFirst) {
    const unsigned base = TestArenaLiveBlocks(MEM_ARENA_TRANSIENT);
    CSpareList list(MEM_ARENA_TRANSIENT, MEM_CATEGORY_SERVICES);
    std::vector<uint8_t*> objects;
    for (unsigned i = 0; i < 16; ++i)
        objects.push_back(static_cast<uint8_t*>(list.Alloc(16, __FILE__)));
    // Sixteen 16-byte objects use up exactly the first block, so they are all neighbours, handed
    // out from the top down.
    for (unsigned i = 1; i < 16; ++i)
        EXPECT_EQ(objects[i], objects[i - 1] - 16);
    list.Free(objects[3]);
    list.Free(objects[7]);
    EXPECT_EQ(list.Alloc(16, __FILE__), objects[7]);
    EXPECT_EQ(list.Alloc(16, __FILE__), objects[3]);
    // The two objects taken again came from the free list, so there is still one block.
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 1);
    list.FreeAll();
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base);
    // Unaligned sizes keep working.
    std::vector<uint8_t*> odd;
    for (unsigned i = 0; i < 40; ++i)
        odd.push_back(static_cast<uint8_t*>(list.Alloc(13, __FILE__)));
    for (uint8_t* object : odd)
        list.Free(object);
    EXPECT_EQ(list.Alloc(13, __FILE__), odd.back());
}

TEST(SpareList, DestructionFreesEveryBlock) {
    const unsigned base = TestArenaLiveBlocks(MEM_ARENA_TRANSIENT);
    {
        CSpareList list(MEM_ARENA_TRANSIENT, MEM_CATEGORY_SERVICES);
        // No object is given back, so the destructor alone must bring the number down to base.
        for (unsigned i = 0; i < 100; ++i)
            list.Alloc(32, __FILE__);
        EXPECT_GT(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base);
    }
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base);
}

TEST(SpareList, ObjectsSmallerThanAPointerAreRefused) {
    CAssertCatcher catcher;
    CSpareList list(MEM_ARENA_TRANSIENT, MEM_CATEGORY_SERVICES);
    // Four bytes cannot hold the link where pointers are 8 bytes wide.
    EXPECT_EQ(list.Alloc(4, __FILE__), nullptr);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"objectSize >= sizeof(void *)"});
}

TEST(SparePool, ObjectsComeFromOneBlockThenFromTheArena) {
    const unsigned base = TestArenaLiveBlocks(MEM_ARENA_TRANSIENT);
    {
        CSparePool pool;
        pool.Init(24, 4, __FILE__, MEM_ARENA_TRANSIENT, MEM_CATEGORY_SERVICES);
        EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 1);
        std::vector<uint8_t*> objects;
        for (unsigned i = 0; i < 4; ++i) {
            objects.push_back(static_cast<uint8_t*>(pool.Alloc(24)));
            EXPECT_EQ(reinterpret_cast<unsigned_ptr>(objects.back()) % 16, 0u);
        }
        // 24 bytes round up to 32, which is the distance between neighbours.
        for (unsigned i = 1; i < 4; ++i)
            EXPECT_EQ(objects[i], objects[i - 1] - 32);
        EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 1);
        void* extra = pool.Alloc(24);
        EXPECT_EQ(reinterpret_cast<unsigned_ptr>(extra) % 16, 0u);
        EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 2);
        // The count falls at once, which shows that the fifth object went back to the arena and
        // not into the pool.
        pool.Free(extra);
        EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base + 1);
        pool.Free(objects[2]);
        EXPECT_EQ(pool.Alloc(24), objects[2]);
    }
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), base);
}

TEST(SparePool, TinyObjectsStillHoldTheLink) {
    CSparePool pool;
    // Size 0 is raised to 16 bytes, enough for a pointer, so the two freed objects below can be
    // chained.
    pool.Init(0, 3, __FILE__, MEM_ARENA_TRANSIENT, MEM_CATEGORY_SERVICES);
    auto* first = static_cast<uint8_t*>(pool.Alloc(0));
    auto* second = static_cast<uint8_t*>(pool.Alloc(0));
    EXPECT_EQ(second, first - 16);
    pool.Free(first);
    pool.Free(second);
    EXPECT_EQ(pool.Alloc(0), second);
}
