/*
 * Checks the tracking allocator on its own, built directly on the stack with a made-up address.
 * The tests follow the two records it keeps, the size per address and the running totals, and show
 * where they part. Calls that assert run under a catcher, so the test goes on and can compare the
 * assertion texts.
 */
#include "Core/Platform/Common/MemAllocatorTracking.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

using Platform::CTrackingAllocator;

namespace {

// Only the number matters, as the allocator uses an address as a key and does not read through it.
const void* const TRACKING_TEST_RESOURCE = reinterpret_cast<const void*>(uintptr_t{0xABC0});

void TrackingStats(const CTrackingAllocator& tracking, unsigned* count, unsigned* bytes) {
    unsigned maxCount, maxBytes;
    tracking.GetStats(count, &maxCount, bytes, &maxBytes);
}

TEST(TrackingAllocator, TrackingTwiceOverwritesTheSizeButCountsTwice) {
    CTrackingAllocator tracking(MEM_ARENA_DEFAULT_DX);
    EXPECT_FALSE(tracking.Owns(TRACKING_TEST_RESOURCE));
    tracking.Track(TRACKING_TEST_RESOURCE, 100, __FILE__, __LINE__, 1);
    // The second size replaces the first in the table, but the totals add both: 100 + 300 = 400
    // bytes in 2 records.
    tracking.Track(TRACKING_TEST_RESOURCE, 300, __FILE__, __LINE__, 1);
    unsigned count, bytes;
    TrackingStats(tracking, &count, &bytes);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(bytes, 400u);
    EXPECT_EQ(tracking.GetFootprint(), 400u);
    EXPECT_TRUE(tracking.Owns(TRACKING_TEST_RESOURCE));
    EXPECT_EQ(tracking.GetSize(TRACKING_TEST_RESOURCE), 300u);
    // Takes off the stored 300 bytes and one record, which leaves 1 record of 100 bytes though the
    // address is gone.
    tracking.Untrack(TRACKING_TEST_RESOURCE);
    TrackingStats(tracking, &count, &bytes);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(bytes, 100u);
    EXPECT_FALSE(tracking.Owns(TRACKING_TEST_RESOURCE));
    EXPECT_EQ(tracking.GetParentArena(), static_cast<unsigned>(MEM_ARENA_NONE));
}

TEST(TrackingAllocator, AllocatesNothing) {
    CTrackingAllocator tracking(MEM_ARENA_DEFAULT_DX);
    int local = 0;
    CAssertCatcher catcher;
    // Starts at a value other than 0, so that the check below proves it was written.
    unsigned usable = 5;
    EXPECT_EQ(tracking.AllocSized(8, 0, false, __FILE__, __LINE__, 1, 0, &usable), nullptr);
    EXPECT_EQ(usable, 0u);
    EXPECT_EQ(tracking.Alloc(8, 0, false, __FILE__, __LINE__, 1, 0), nullptr);
    tracking.Free(&local);
    EXPECT_FALSE(tracking.ResizeInPlace(&local, 8));
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"false", "false", "false", "false"}));
    EXPECT_FALSE(tracking.TryFree(&local));
}

TEST(TrackingAllocator, SizeOfAnUnrecordedAddressAsserts) {
    CTrackingAllocator tracking(MEM_ARENA_DEFAULT_DX);
    CAssertCatcher catcher;
    EXPECT_EQ(tracking.GetSize(TRACKING_TEST_RESOURCE), 0u);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"m_table[index].hash != 0"});
}

}  // namespace
