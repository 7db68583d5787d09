/*
 * Checks the scratch memory through the addresses it hands out, since the blocks themselves are
 * hidden. The tests share the thread's state, so the fixture empties it around each one, and the
 * expected block sizes rely on that fresh start.
 */
#include "Engine/Model/AnimScratch.h"

#include "Engine/Model/ModelInt.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace NModel;

namespace {

class AnimScratchTest : public testing::Test {
protected:
    // Other tests of the thread may have grown its block.
    void SetUp() override { AnimScratchFreeThreadMemory(); }
    // Regions are locals of the test bodies, so they are gone by now and the free does not assert.
    void TearDown() override { AnimScratchFreeThreadMemory(); }
};

uint8_t* AnimScratchTestBytes(const CAnimScratch& scratch) {
    return static_cast<uint8_t*>(scratch.Ptr());
}

TEST_F(AnimScratchTest, NestedRegionsAreAlignedApartAndKeepTheirContents) {
    // With outer holding 48 bytes of a 64 KB block, 1, 100 and 5 fit beside it, while 70 KB and
    // 300 KB each push a block that is popped again at the end of the pass.
    const size_t sizes[] = {1, 100, 70 * 1024, 300 * 1024, 5};
    CAnimScratch outer(40);
    std::memset(outer.Ptr(), 0xA5, 40);
    for (size_t bytes : sizes) {
        SCOPED_TRACE(bytes);
        CAnimScratch inner(bytes);
        ASSERT_TRUE(inner.Ptr());
        EXPECT_EQ(reinterpret_cast<uintptr_t>(inner.Ptr()) % CAnimScratch::ALIGNMENT, 0u);
        EXPECT_GE(inner.Bytes(), bytes);
        std::memset(inner.Ptr(), 0x5A, bytes);
        // A separate block may lie at a lower address, so either side counts as apart.
        const bool apart = AnimScratchTestBytes(inner) >= AnimScratchTestBytes(outer) + outer.Bytes() ||
                           AnimScratchTestBytes(inner) + inner.Bytes() <= AnimScratchTestBytes(outer);
        EXPECT_TRUE(apart);
        for (size_t i = 0; i < 40; ++i)
            ASSERT_EQ(AnimScratchTestBytes(outer)[i], 0xA5) << i;
    }
}

TEST_F(AnimScratchTest, AfterAGrowthTheNextStepsFitInOneKeptBlock) {
    const size_t first = 100 * 1024;
    const size_t second = 200 * 1024;
    {
        CAnimScratch a(first);
        CAnimScratch b(second);  // past the first block: a block of its own
        // Even if the two blocks were neighbours in memory, the second one's header would sit
        // between the regions.
        EXPECT_NE(AnimScratchTestBytes(b), AnimScratchTestBytes(a) + a.Bytes());
    }
    void* kept = nullptr;
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        CAnimScratch a(first);
        CAnimScratch b(second);
        EXPECT_EQ(AnimScratchTestBytes(b), AnimScratchTestBytes(a) + a.Bytes());
        // Step 0 allocates the merged block; only step 1 can show that it was kept.
        if (step) {
            EXPECT_EQ(a.Ptr(), kept);
        }
        kept = a.Ptr();
    }
}

TEST_F(AnimScratchTest, FreeingWhileARegionIsTakenAssertsAndKeepsTheRegion) {
    CAnimScratch region(64);
    std::memset(region.Ptr(), 0x3C, 64);
    {
        CAssertCatcher asserts;
        AnimScratchFreeThreadMemory();
        // The text must match the condition asserted in AnimScratchFreeThreadMemory.
        EXPECT_TRUE(asserts.Saw("!thread.inUse"));
    }
    CAnimScratch next(64);
    // Landing right behind region shows that its block is still the top one with its fill
    // unchanged.
    EXPECT_EQ(AnimScratchTestBytes(next), AnimScratchTestBytes(region) + region.Bytes());
    EXPECT_EQ(AnimScratchTestBytes(region)[63], 0x3C);
}

}  // namespace
