/*
 * Drives a ring of 100 slots through its public calls and compares the listener's events, in
 * order, with the expected ones. The fixture's ring starts at serial 0, so the tests can name
 * decals by plain numbers. Take empties the record, so calling it after the setup leaves just the
 * events of the step under test.
 */
#include "Engine/Decal/DecalRing.h"

#include "Engine/Decal/DecalTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

DecalId Serial(uint64_t serial) {
    return DecalIdFromU64(serial);
}

class DecalRingTest : public ::testing::Test {
protected:
    DecalId Create(float lifeTime = 0, uint32_t flags = 0) {
        DecalArgs args = DecalTestArgs();
        args.lifeTime = lifeTime;
        args.flags = flags;
        return m_ring.Create(args);
    }

    // Declared before the ring, which takes its address: members are built in this order and
    // destroyed in reverse, so the listener outlives the ring.
    CDecalTestListener m_listener;
    CDecalRing m_ring{100, &m_listener};
};

// The 101st decal takes the first one's slot; the first id is stale.
TEST_F(DecalRingTest, TheNewestDecalReplacesTheOldest) {
    for (uint64_t i = 0; i < 100; ++i)
        EXPECT_EQ(Create(), Serial(i));
    std::vector<DecalTestEvent> expected;
    for (uint64_t i = 0; i < 100; ++i)
        expected.push_back(DecalTestAdded(i));
    EXPECT_EQ(m_listener.Take(), expected);

    EXPECT_EQ(Create(), Serial(100));
    // The old decal's removal comes before the new one's addition, so a listener does not see two
    // decals in one slot.
    EXPECT_EQ(m_listener.Take(), (std::vector{DecalTestRemoved(0), DecalTestAdded(100)}));
    EXPECT_EQ(m_ring.Find(Serial(0)), nullptr);
    ASSERT_NE(m_ring.Find(Serial(100)), nullptr);
    EXPECT_EQ(m_ring.Find(Serial(100))->GetId(), Serial(100));

    // Serial 0 leads to slot 0, where decal 100 now lives; the stale id must not remove it.
    m_ring.Remove(Serial(0));
    EXPECT_TRUE(m_listener.Take().empty());
    EXPECT_NE(m_ring.Find(Serial(100)), nullptr);
    EXPECT_EQ(m_ring.GetNextSerial(), 101u);
}

TEST_F(DecalRingTest, RemoveEmptiesTheSlotOnce) {
    Create();
    const DecalId id = Create();
    m_listener.Take();
    m_ring.Remove(id);
    EXPECT_EQ(m_listener.Take(), std::vector{DecalTestRemoved(1)});
    EXPECT_EQ(m_ring.Find(id), nullptr);
    m_ring.Remove(id);
    // Slot 57 was never filled, and DECAL_ID_INVALID, 2^64 - 1, leads to slot 15, which is empty
    // as well.
    m_ring.Remove(Serial(57));
    m_ring.Remove(DECAL_ID_INVALID);
    EXPECT_TRUE(m_listener.Take().empty());
    EXPECT_NE(m_ring.Find(Serial(0)), nullptr);
}

// A dynamic decal is part of the world from its creation, hidden or not.
TEST_F(DecalRingTest, HiddenDecalsAreAddedToo) {
    Create(0, DECAL_FLAG_HIDDEN);
    EXPECT_EQ(m_listener.Take(), std::vector{DecalTestAdded(0)});
}

// The Advance that brings the remaining life to 0 or below removes the
// decal; no life time means no end.
TEST_F(DecalRingTest, AdvanceEndsLivesThatRunOut) {
    struct Case {
        float lifeTime;
        float frameTime;
        int endingFrame;  // -1: never
    };
    // For a life of 2 at 0.75 a frame, 1.25 and 0.5 remain, then -0.25, so frame 3 ends it. A life
    // of 2 at 1 a frame ends at exactly 0 in frame 2.
    const Case cases[] = {
        {0, 1, -1}, {-3, 1, -1}, {2, 1, 2}, {2, 0.75f, 3}, {2.5f, 1, 3}, {0.5f, 1, 1},
    };
    for (const Case& c : cases) {
        const DecalId id = Create(c.lifeTime);
        m_listener.Take();
        for (int frame = 1; frame <= 5; ++frame) {
            m_ring.Advance(c.frameTime);
            const std::vector<DecalTestEvent> heard = m_listener.Take();
            if (frame == c.endingFrame) {
                EXPECT_EQ(heard, std::vector{DecalTestRemoved(DecalIdToU64(id))}) << c.lifeTime << " " << c.frameTime;
            } else {
                EXPECT_TRUE(heard.empty()) << c.lifeTime << " " << c.frameTime << " frame " << frame;
            }
        }
        EXPECT_EQ(m_ring.Find(id) != nullptr, c.endingFrame < 0) << c.lifeTime;
        // Decals without an end are still in the ring here; clearing them keeps their events out
        // of the next case.
        m_ring.Clear();
        m_listener.Take();
    }
}

TEST_F(DecalRingTest, ClearRemovesEveryDecalInUse) {
    for (int i = 0; i < 4; ++i)
        Create();
    m_ring.Remove(Serial(2));
    m_listener.Take();
    m_ring.Clear();
    // Clear goes by slot order and passes over slot 2, which is already empty, so its removal is
    // not told twice.
    EXPECT_EQ(m_listener.Take(), (std::vector{DecalTestRemoved(0), DecalTestRemoved(1), DecalTestRemoved(3)}));
    for (uint64_t i = 0; i < 4; ++i)
        EXPECT_EQ(m_ring.Find(Serial(i)), nullptr);
    m_ring.Clear();
    EXPECT_TRUE(m_listener.Take().empty());
    // Serials go on after a clear.
    EXPECT_EQ(Create(), Serial(4));
}

TEST_F(DecalRingTest, ADecalWithoutMaterialIsRefused) {
    DecalArgs args = DecalTestArgs();
    args.materialIndex = DECAL_MATERIAL_NONE;
    CAssertCatcher asserts;
    EXPECT_EQ(m_ring.Create(args), DECAL_ID_INVALID);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"args.materialIndex != DECAL_MATERIAL_NONE"});
    EXPECT_TRUE(m_listener.Take().empty());
    EXPECT_EQ(m_ring.GetNextSerial(), 0u);
}

TEST(DecalRing, AnEmptyRingCreatesNothing) {
    CDecalTestListener listener;
    CAssertCatcher asserts;
    CDecalRing ring(0, &listener);
    EXPECT_EQ(ring.Create(DecalTestArgs()), DECAL_ID_INVALID);
    ring.Remove(Serial(0));
    ring.Advance(1);
    ring.Clear();
    EXPECT_EQ(ring.Find(Serial(0)), nullptr);
    // The first text comes from the constructor and the second from Create; the other calls accept
    // an empty ring without an assert.
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"capacity", "m_capacity"}));
    EXPECT_TRUE(listener.Take().empty());
}

TEST(DecalRing, DestructionTellsNobody) {
    CDecalTestListener listener;
    {
        CDecalRing ring(4, &listener);
        DecalArgs args = DecalTestArgs();
        ring.Create(args);
        // Drops the creation event; decal 0 is still in use when the ring goes out of scope.
        listener.Take();
    }
    EXPECT_TRUE(listener.Take().empty());
}

}  // namespace
