/*
 * Checks the pool on its own, with a listener that records events in place of the manager. Each
 * test makes a few calls, takes the events heard so far and compares them, then looks into the
 * pool through Find and Count. Taking empties the record, so each comparison covers just the calls
 * since the last one. Ids go in bare here, without the type handling the manager adds.
 */
#include "Engine/Decal/DecalPool.h"

#include "Engine/Decal/DecalTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr DecalId kFirst = {7, 0};
// A nonzero high word, so that an id cut down to its low half would be noticed.
constexpr DecalId kSecond = {8, 0x12};

class DecalPoolTest : public ::testing::Test {
protected:
    DecalId CreateAt(DecalId id, const Vec3& centre, uint32_t flags = 0) {
        DecalArgs args = DecalTestArgs(centre);
        args.type = DECAL_TYPE_STATIC;
        args.flags = flags;
        return m_pool.Create(args, id);
    }

    // Declared before the pool, which keeps its address; members die in reverse order, so the
    // listener outlives the pool.
    CDecalTestListener m_listener;
    CDecalPool m_pool{&m_listener};
};

TEST_F(DecalPoolTest, CreateAndRemoveTellTheListenerOfVisibleDecals) {
    EXPECT_EQ(CreateAt(kFirst, {1, 2, 3}), kFirst);
    EXPECT_EQ(CreateAt(kSecond, {4, 5, 6}, DECAL_FLAG_HIDDEN), kSecond);
    // Only the first decal is heard of. The hidden one is still stored, counted and found.
    EXPECT_EQ(m_listener.Take(), std::vector{DecalTestAdded(7)});
    EXPECT_EQ(m_pool.Count(), 2u);
    ASSERT_NE(m_pool.Find(kSecond), nullptr);
    EXPECT_EQ(m_pool.Find(kSecond)->GetCentre(), (Vec3{4, 5, 6}));
    EXPECT_EQ(m_pool.Find(kSecond)->GetType(), DECAL_TYPE_STATIC);

    m_pool.Remove(kSecond);
    EXPECT_TRUE(m_listener.Take().empty());
    m_pool.Remove(kFirst);
    EXPECT_EQ(m_listener.Take(), std::vector{DecalTestRemoved(7)});
    EXPECT_EQ(m_pool.Count(), 0u);
    EXPECT_EQ(m_pool.Find(kFirst), nullptr);
}

// A decal enters the world when shown and leaves when hidden; asking for
// the current state says nothing.
TEST_F(DecalPoolTest, VisibilityChangesAloneReachTheListener) {
    CreateAt(kFirst, {0, 0, 0}, DECAL_FLAG_HIDDEN);
    struct Step {
        uint32_t visible;
        std::vector<DecalTestEvent> heard;
    };
    // The steps run in order on one decal, each starting from the state the last one left. The 5
    // follows a 1: any nonzero value means visible, so nothing is heard.
    const Step steps[] = {
        {0, {}},
        {1, {DecalTestAdded(7)}},
        {5, {}},
        {0, {DecalTestRemoved(7)}},
        {0, {}},
    };
    for (const Step& step : steps) {
        m_pool.SetVisible(kFirst, step.visible);
        EXPECT_EQ(m_listener.Take(), step.heard) << "visible " << step.visible;
        EXPECT_EQ(m_pool.Find(kFirst)->IsVisible(), step.visible != 0);
    }
}

TEST_F(DecalPoolTest, UnknownIdsChangeNothing) {
    CreateAt(kFirst, {0, 0, 0});
    m_listener.Take();
    CAssertCatcher asserts;
    // The second id shares its low word with the held decal and differs just in the type bit. The
    // pool matches whole ids, so it counts as unknown. The invalid id asserts in Create but not in
    // these two calls.
    for (const DecalId id : {kSecond, DecalId{7, DECAL_ID_TYPE_BIT}, DECAL_ID_INVALID}) {
        m_pool.Remove(id);
        m_pool.SetVisible(id, 0);
    }
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_TRUE(m_listener.Take().empty());
    EXPECT_EQ(m_pool.Count(), 1u);
    ASSERT_NE(m_pool.Find(kFirst), nullptr);
    EXPECT_TRUE(m_pool.Find(kFirst)->IsVisible());

    m_pool.Remove(kFirst);
    // The second call finds no entry and returns, so the decal is neither reported nor freed
    // twice.
    m_pool.Remove(kFirst);
    EXPECT_EQ(m_listener.Take(), std::vector{DecalTestRemoved(7)});
}

TEST_F(DecalPoolTest, TheInvalidIdAssertsAndCreatesNothing) {
    CAssertCatcher asserts;
    EXPECT_EQ(CreateAt(DECAL_ID_INVALID, {0, 0, 0}), DECAL_ID_INVALID);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"decalId != DECAL_ID_INVALID"});
    EXPECT_EQ(m_pool.Count(), 0u);
    EXPECT_TRUE(m_listener.Take().empty());
}

// The decal held under the id leaves the world first.
TEST_F(DecalPoolTest, CreatingAHeldIdReplacesItsDecal) {
    CreateAt(kFirst, {1, 0, 0});
    CreateAt(kFirst, {2, 0, 0});
    // All three events carry id 7; the removal between the two adds belongs to the decal at x = 1.
    EXPECT_EQ(m_listener.Take(), (std::vector{DecalTestAdded(7), DecalTestRemoved(7), DecalTestAdded(7)}));
    EXPECT_EQ(m_pool.Count(), 1u);
    EXPECT_EQ(m_pool.Find(kFirst)->GetCentre(), (Vec3{2, 0, 0}));
}

TEST_F(DecalPoolTest, ClearTellsOfTheVisibleDecalsAndFreesAll) {
    CreateAt(kFirst, {0, 0, 0});
    CreateAt(kSecond, {0, 0, 0}, DECAL_FLAG_HIDDEN);
    CreateAt({9, 0}, {0, 0, 0});
    m_listener.Take();
    m_pool.Clear();
    std::vector<DecalTestEvent> heard = m_listener.Take();
    // Clear reports in the order of the table's slots, which callers can't rely on, so the events
    // are sorted by id before comparing.
    std::sort(heard.begin(), heard.end(), [](auto& a, auto& b) { return a.id < b.id; });
    EXPECT_EQ(heard, (std::vector{DecalTestRemoved(7), DecalTestRemoved(9)}));
    EXPECT_EQ(m_pool.Count(), 0u);
    for (const DecalId id : {kFirst, kSecond, DecalId{9, 0}})
        EXPECT_EQ(m_pool.Find(id), nullptr);
    // The pool can be used again after Clear. The event's id packs the low word 8 under the high
    // word 0x12.
    CreateAt(kSecond, {0, 0, 0});
    EXPECT_EQ(m_listener.Take(), std::vector{DecalTestAdded(kSecond.low | uint64_t(kSecond.high) << 32)});
}

// Removing from a crowded table keeps every other decal under its own id.
TEST_F(DecalPoolTest, ManyDecalsKeepTheirIdsThroughRemovals) {
    std::vector<DecalId> ids;
    // Varies both words of the id: i = 5 gives a low word of 0x50005 and a high word of 2.
    for (uint32_t i = 0; i < 40; ++i)
        ids.push_back({i * 0x10001u, i % 3});
    for (uint32_t i = 0; i < ids.size(); ++i)
        CreateAt(ids[i], {float(i), 0, 0});
    // Takes out the even indices, leaving 20 of 40 decals.
    for (uint32_t i = 0; i < ids.size(); i += 2)
        m_pool.Remove(ids[i]);
    EXPECT_EQ(m_pool.Count(), ids.size() / 2);
    for (uint32_t i = 0; i < ids.size(); ++i) {
        CDecal* decal = m_pool.Find(ids[i]);
        if (i % 2 == 0) {
            EXPECT_EQ(decal, nullptr) << i;
        } else {
            ASSERT_NE(decal, nullptr) << i;
            // The x coordinate was set to the index, so a pointer that ended up under another
            // decal's id would show here.
            EXPECT_EQ(decal->GetCentre().x, float(i));
            EXPECT_EQ(decal->GetId(), ids[i]);
        }
    }
}

// The listener may be gone by then: a pool dies silently.
TEST(DecalPool, DestructionTellsNobody) {
    // Outside the fixture, because the listener has to be read after the pool is gone; the inner
    // scope ends the pool first.
    CDecalTestListener listener;
    {
        CDecalPool pool(&listener);
        pool.Create(DecalTestArgs(), kFirst);
        // Discards the add, so anything heard later could come only from the destructor.
        listener.Take();
    }
    EXPECT_TRUE(listener.Take().empty());
}

}  // namespace
