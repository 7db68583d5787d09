// Streaks: references, anchors and sub-streaks, the trail's emission,
// ageing and restarts, and the counts against what the fill writes.

#include "Engine/Gr/GrDebugModel.h"
#include "Engine/Gr/Streak/GrStreak.h"
#include "Engine/Gr/Streak/GrStreakTestUtil.h"
#include "Engine/Gr/GrDebugModelTestUtil.h"

#include "Tests/AssertCatcher.h"
#include "Tests/GrStreakTestDefs.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <set>

namespace {

// Builds streaks, moves their anchors frame by frame and checks the ring of records, the counts,
// the bounds and the filled buffers that result. A streak goes through a set order: creation, one
// AddAnchor call per anchor, SetEmitting, then pairs of anchor placement and Advance, and at the
// end a fill sized by the reported counts. The small helpers give the tests a plain streak with
// lifetimes of 10 and a steady walk of one unit a frame, so expected rows and lives can be worked
// out by hand. Catchers for assertions and logs surround the steps under test.
GrStreakTestPtr GrStreakTestPlain(uint32_t anchors, uint32_t flags = 0, float spawnDist = 1,
                                  uint32_t anchorFlags = 0) {
    // The pointer owns the streak from here on and drops its reference at the end of the test. The
    // capacity equals the number of anchors added, so a further AddAnchor needs a RemoveAnchors
    // first.
    GrStreakTestPtr streak(GrStreakCreate(1, {0, 0, 0}, spawnDist, 1, 0, 0, 0, {0, 0, 0}, flags, anchors));
    // Only the final call passes true as the last argument; the tests read sub-streaks and texture
    // coordinates after that call.
    for (uint32_t i = 0; i < anchors; ++i)
        streak->AddAnchor(10, 1, 0, anchorFlags, i + 1 == anchors);
    return streak;
}

// Anchors at x, one unit apart in y.
void GrStreakTestAt(CGrStreak* streak, float x) {
    // The translation is the last column of the three rows, so anchor i stands at (x, i, 0).
    for (uint32_t i = 0; i < streak->Common().anchorCount; ++i)
        streak->SetAnchorTransform(i, {{{1, 0, 0, x}, {0, 1, 0, float(i)}, {0, 0, 1, 0}}}, true);
}

// Emitting, frames of 0.1 s with the anchors at x = 0, 1, 2, ...
void GrStreakTestWalk(CGrStreak* streak, uint32_t frames) {
    // The anchors are placed before each Advance, which lays rows from the distance moved since
    // the frame before. After n frames they stand at x = n - 1: a walk of four ends at 3, which
    // the jump test counts on.
    streak->SetEmitting(true);
    for (uint32_t frame = 0; frame < frames; ++frame) {
        GrStreakTestAt(streak, float(frame));
        streak->Advance(0.1f, {0, 0, 0}, 1);
    }
}

// ---- References ----

// The object lives while either count holds it, in both orders of release:
// its id goes back to the pool only when it is destroyed.
TEST(GrStreakTest, TheStreakLivesUntilBothCountsAreZero) {
    for (bool handleFirst : {true, false}) {
        // A raw pointer, since the test itself drops both holds; an owning pointer would drop one
        // of them a second time.
        CGrStreak* streak = GrStreakCreate(1, {0, 0, 0}, 1, 1, 0, 0, 0, {0, 0, 0}, 0, 2);
        // Copied out, because the common data may not be read once the streak is destroyed.
        const uint16_t id = streak->Common().id;
        EXPECT_EQ(streak->GetRefCount(), 0u);
        streak->AddRef();
        // AddRef gives a reference count of 1 beside the hold from creation. DecRef drops the
        // creation hold and leaves that count alone, Release takes it to 0, and whichever comes
        // second destroys the streak.
        if (handleFirst) {
            streak->DecRef();
            EXPECT_EQ(streak->GetRefCount(), 1u);
            EXPECT_EQ(streak->Common().id, id);  // still alive
            streak->Release();
        } else {
            streak->Release();
            EXPECT_EQ(streak->Common().id, id);
            streak->DecRef();
        }
        // Taking the same id shows that the second release really destroyed the streak: a leaked
        // one would still occupy its id. This holds while no other streak is created or destroyed
        // in between.
        GrStreakTestPtr next(GrStreakCreate(1, {0, 0, 0}, 1, 1, 0, 0, 0, {0, 0, 0}, 0, 2));
        EXPECT_EQ(next->Common().id, id) << handleFirst;  // the released id is taken again
    }
}

// The count is still 0, so Release has nothing to drop. It must neither wrap the count nor destroy
// the streak, which the owning pointer still has to release at the end.
TEST(GrStreakTest, ReleasingWithoutAReferenceAssertsAndKeepsTheStreak) {
    GrStreakTestPtr streak = GrStreakTestPlain(2);
    CAssertCatcher asserts;
    streak->Release();
    EXPECT_TRUE(asserts.Saw("m_refCount.count"));
    EXPECT_EQ(streak->Common().anchorCount, 2u);
}

// ---- Creation ----

TEST(GrStreakTest, TheFormatFollowsTheFlags) {
    struct Case {
        uint32_t texCoords, flags, fvf, storedFlags;
    };
    // Texture coordinate sets take one bit each from bit 8 up: one set is 0x100, three are 0x700,
    // eight are 0xFF00. A lit streak with texture coordinates also stores the tangent flag, while
    // tangents alone bring no normal into the format.
    const Case cases[] = {
        {1, 0, GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x100, 0},
        {0, 0, GR_FVF_POSITION | GR_FVF_DIFFUSE, 0},
        {3, GR_STREAK_FLAG_LIT, GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | GR_FVF_TANGENT | GR_FVF_BITANGENT | 0x700,
         GR_STREAK_FLAG_LIT | GR_STREAK_FLAG_TANGENTS},
        {1, GR_STREAK_FLAG_TANGENTS, GR_FVF_POSITION | GR_FVF_DIFFUSE | GR_FVF_TANGENT | GR_FVF_BITANGENT | 0x100,
         GR_STREAK_FLAG_TANGENTS},
        {40, 0, GR_FVF_POSITION | GR_FVF_DIFFUSE | 0xFF00, 0},  // at most eight sets
    };
    for (const Case& c : cases) {
        GrStreakTestPtr streak(GrStreakCreate(c.texCoords, {0, 0, 0}, 1, 1, 0, 0, 0, {0, 0, 0}, c.flags, 2));
        EXPECT_EQ(streak->GetFvf(), c.fvf) << c.flags;
        EXPECT_EQ(streak->Common().flags, c.storedFlags);
        // Reads the count back from the expected format, so the encoding and GrStreakTexCoordCount
        // are held to each other; a request for 40 sets comes back as 8.
        EXPECT_EQ(GrStreakTexCoordCount(c.fvf), c.texCoords < 8 ? c.texCoords : 8);
        EXPECT_EQ(streak->GetDynasetType(), GR_DYNASET_TYPE_STREAK);
        EXPECT_EQ(GrStreakFromDynaset(streak.get()), &streak->Common());
        EXPECT_TRUE(streak->IsWorldSpace(0));
    }
}

TEST(GrStreakTest, CapacitiesAreHeldToSixteenBits) {
    CAssertCatcher asserts;
    // A loop stores one anchor more than asked for, and 0xFFFFFFFF plus one would wrap to 0 in 32
    // bits. The expected capacity is the 16-bit limit itself, with no extra slot on top.
    GrStreakTestPtr streak(GrStreakCreate(1, {0, 0, 0}, 1, 1, 0, 0, 0, {0, 0, 0}, GR_STREAK_FLAG_LOOP, 0xFFFFFFFF));
    EXPECT_TRUE(asserts.Saw("desiredAnchorCapacity <= GR_STREAK_MAX_WORD"));
    EXPECT_EQ(streak->Common().anchorCapacity, 0xFFFFu);
}

// ---- Anchors ----

TEST(GrStreakTest, SubStreaksSplitAtLastAnchors) {
    struct Case {
        std::vector<uint32_t> flags;
        std::vector<uint32_t> subStreaks;
        uint32_t subStreakCount, inner, quads, columns;
    };
    const uint32_t L = GR_STREAK_ANCHOR_LAST;
    // Each row gives the anchor flags, then the sub-streak of each anchor, then the counts. In {0,
    // L, L, 0, 0} the third anchor already belongs to sub-streak 1, so its own last flag opens no
    // further one; anchors 0-1 and 3-4 make the two quads, and the lone third anchor is left out
    // of the four columns.
    const Case cases[] = {
        {{0, L, 0, 0}, {0, 0, 1, 1}, 2, 0, 2, 4},
        {{0, 0, 0}, {0, 0, 0}, 1, 1, 2, 3},
        {{L, 0, 0}, {0, 0, 0}, 1, 0, 1, 2},        // a last anchor first makes no geometry
        {{0, L, L, 0, 0}, {0, 0, 1, 1, 1}, 2, 0, 2, 4},  // nor one right after another
        {{0, L, 0}, {0, 0, 1}, 2, 0, 1, 2},        // a one-anchor sub-streak: no quad
    };
    for (const Case& c : cases) {
        GrStreakTestPtr streak(GrStreakCreate(1, {0, 0, 0}, 1, 1, 0, 0, 0, {0, 0, 0}, 0, uint32_t(c.flags.size())));
        for (size_t i = 0; i < c.flags.size(); ++i)
            streak->AddAnchor(1, 1, 0, c.flags[i], i + 1 == c.flags.size());
        for (size_t i = 0; i < c.flags.size(); ++i) {
            EXPECT_EQ(streak->Common().anchors[i].subStreak, c.subStreaks[i]) << i;
            // The coordinate runs from 0 to 1 across all anchors and does not start again at a
            // sub-streak: four anchors give 0, 1/3, 2/3 and 1.
            EXPECT_EQ(streak->Common().anchors[i].texV, float(i) / float(c.flags.size() - 1));
        }
        EXPECT_EQ(streak->AdvanceRecord().subStreakCount, c.subStreakCount);
        EXPECT_EQ(streak->AdvanceRecord().innerAnchorCount, c.inner);
        // The shape is derived from the anchor flags alone, without any trail, and is checked
        // against the same table so that it agrees with the stored sub-streaks.
        const GrStreakRowShape shape = GrStreakGetRowShape(streak->Common().anchors, uint32_t(c.flags.size()));
        EXPECT_EQ(shape.quads, c.quads);
        EXPECT_EQ(shape.columns, c.columns);
    }
}

TEST(GrStreakTest, ALoopKeepsAClosingCopyOfItsFirstAnchor) {
    GrStreakTestPtr streak(GrStreakCreate(1, {0, 0, 0}, 1, 1, 0, 0, 0, {0, 0, 0}, GR_STREAK_FLAG_LOOP, 4));
    // Four anchors were asked for; the fifth place is for the closing copy.
    EXPECT_EQ(streak->Common().anchorCapacity, 5u);
    // The first anchor brings its copy along, so the count is 2 at once. Each later anchor takes
    // the index the copy had and pushes it one further: the second returns 1, and after four
    // anchors the copy sits at 4.
    EXPECT_EQ(streak->AddAnchor(1, 1, 0, 0, true), 0u);
    EXPECT_EQ(streak->Common().anchorCount, 2u);
    EXPECT_EQ(streak->AddAnchor(2, 1, 0, 0, true), 1u);
    EXPECT_EQ(streak->AddAnchor(3, 1, 0, 0, true), 2u);
    EXPECT_EQ(streak->AddAnchor(4, 1, 0, 0, true), 3u);
    EXPECT_EQ(streak->Common().anchorCount, 5u);
    EXPECT_EQ(streak->Common().anchors[4].lifetime, 1.0f);
    // A change to anchor 0 must reach the copy too, or the loop would show a seam where it closes.
    // Colours, parameters and transform are checked one by one, because each has its own setter.
    streak->SetAnchorColors(0, 0xFF112233, 0x00445566);
    EXPECT_EQ(streak->Common().anchors[4].colorStart, 0xFF112233u);
    streak->SetAnchor(0, 7, 2, 0, GR_STREAK_ANCHOR_BLEND_COLOR);
    EXPECT_EQ(streak->Common().anchors[4].lifetime, 7.0f);
    EXPECT_EQ(streak->Common().anchors[4].flags, GR_STREAK_ANCHOR_BLEND_COLOR);
    streak->SetAnchorTransform(0, {{{1, 0, 0, 5}, {0, 1, 0, 6}, {0, 0, 1, 7}}}, true);
    EXPECT_EQ(streak->Common().anchors[4].position, (Vec3{5, 6, 7}));
    CAssertCatcher asserts;
    EXPECT_EQ(streak->AddAnchor(1, 1, 0, 0, true), GR_STREAK_NO_ANCHOR);  // full
    EXPECT_TRUE(asserts.Saw("index < m_commonData->anchorCapacity"));
    // Five entries less two leave anchors 0 and 1 with the copy behind them at index 2. The copy
    // itself is not counted among the removed ones.
    streak->RemoveAnchors(2);
    EXPECT_EQ(streak->Common().anchorCount, 3u);
    EXPECT_EQ(streak->Common().anchors[2].position, (Vec3{5, 6, 7}));  // the closing copy stays last
}

TEST(GrStreakTest, ColoursFromChannelsReplaceOnlyTheGivenBytes) {
    GrStreakTestPtr streak = GrStreakTestPlain(2);
    streak->SetAnchorColors(1, 0x11223344, 0x55667788);
    const float half = 0.5f, over = 2, nan = NAN;
    // The first four pointers are red, green, blue and alpha of the start colour, the next four
    // those of the end colour; null keeps the old byte. 0.5 becomes 127 or 0x7F, 2 is held to 0xFF
    // and NaN gives 0, so 0x11223344 turns into 0x117F33FF.
    streak->SetAnchorColorsF(1, &half, nullptr, &over, nullptr, nullptr, &nan, nullptr, &half);
    EXPECT_EQ(streak->Common().anchors[1].colorStart, 0x117F33FFu);
    EXPECT_EQ(streak->Common().anchors[1].colorEnd, 0x7F660088u);
}

TEST(GrStreakTest, BadAnchorIndexesAssertAndChangeNothing) {
    GrStreakTestPtr streak = GrStreakTestPlain(2);
    CAssertCatcher asserts;
    // Index 2 is the first one past the two anchors. The five calls each assert once, even the
    // colour call that has no channel to set and the removal of three anchors out of two.
    streak->SetAnchor(2, 1, 1, 0, 0);
    streak->SetAnchorColors(5, 1, 2);
    streak->SetAnchorColorsF(2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    streak->SetAnchorTransform(9, {}, true);
    streak->RemoveAnchors(3);
    EXPECT_EQ(asserts.Count(), 5u);
    EXPECT_EQ(streak->Common().anchorCount, 2u);
}

// The first transform places all three positions, the second takes the
// matrix's -y scaled by the step, later ones the circle through the last
// three positions: from (1, 0, 0) over (0, 1, 0) to (-1, 0, 0) it heads -y.
TEST(GrStreakTest, TangentsFollowTheArcOfTheLastThreePositions) {
    GrStreakTestPtr streak = GrStreakTestPlain(2);
    // A reference into the streak's own anchor storage, so it shows the new values after each
    // SetAnchorTransform without being fetched again.
    const GrStreakAnchor& a = streak->Common().anchors[0];
    const Vec3 path[3] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
    const Transform turned = {{{1, 0, 0, 1}, {0, 0, 1, 0}, {0, -1, 0, 0}}};  // -y becomes +z
    streak->SetAnchorTransform(0, turned, true);
    EXPECT_EQ(a.prevPrevPosition, path[0]);
    EXPECT_EQ(a.tangent, (Vec3{0, 0, 1}));
    streak->SetAnchorTransform(0, {{{1, 0, 0, 0}, {0, 0, 1, 1}, {0, -1, 0, 0}}}, true);
    // The step from (1, 0, 0) to (0, 1, 0) is sqrt(2) long, and the turned matrix's -y is +z,
    // which gives (0, 0, sqrt(2)).
    EXPECT_NEAR(a.tangent.z, std::sqrt(2.0f), 1e-6f);
    // The third step is also sqrt(2) long, so the tangent keeps that length. Passing false for
    // visibility still moves the anchor and its history; only the state bit is cleared.
    streak->SetAnchorTransform(0, {{{1, 0, 0, -1}, {0, 1, 0, 0}, {0, 0, 1, 0}}}, false);
    EXPECT_NEAR(a.tangent.x, 0, 1e-5f);
    EXPECT_NEAR(a.tangent.y, -std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(a.tangent.z, 0, 1e-5f);
    EXPECT_EQ(a.position, path[2]);
    EXPECT_EQ(a.prevPrevPosition, path[0]);
    EXPECT_FALSE(a.state & GR_STREAK_STATE_VISIBLE);
}

// ---- The trail ----

TEST(GrStreakTest, FewerThanTwoAnchorsDrawNothing) {
    for (uint32_t anchors : {0u, 1u}) {
        // With one anchor there is no neighbour to form a quad with, and with none the capacity is
        // 0 as well. The second placement moves five units, more than the spacing, so a row would
        // be due if the anchors allowed one.
        GrStreakTestPtr streak = GrStreakTestPlain(anchors);
        streak->SetEmitting(true);
        GrStreakTestAt(streak.get(), 0);
        streak->Advance(0.1f, {0, 0, 0}, 1);
        GrStreakTestAt(streak.get(), 5);
        streak->Advance(0.1f, {0, 0, 0}, 1);
        EXPECT_EQ(streak->GetVertexCount(), 0u);
        EXPECT_EQ(streak->GetIndexCount(), 0u);
        EXPECT_EQ(streak->m_worldSpace, 0u);
        EXPECT_EQ(streak->m_bounds.centre, (Vec4{0, 0, 0, 0}));
    }
}

// At speed 10 with spacing 1, a frame of 0.1 s lays one row (the first
// frame only places the anchors).
TEST(GrStreakTest, EmissionLaysARowEverySpawnDistance) {
    GrStreakTestPtr streak = GrStreakTestPlain(2);
    GrStreakTestWalk(streak.get(), 8);
    EXPECT_EQ(streak->Common().segmentCount, 2u * 7);
    EXPECT_EQ(streak->Common().rowCount, 7u);
    // Every row but the oldest joins the one before, the anchors' row too.
    EXPECT_EQ(streak->GetIndexCount(), 6u * 7);
    // The seven laid rows and the live anchors' row make eight, with two vertices each.
    // Neighbouring quads share their vertices, so seven quads need 16 and not 28.
    EXPECT_EQ(streak->GetVertexCount(), 2u * 8);
    EXPECT_NEAR(streak->GetMaxLife(), 10 - 0.2f, 1e-5f);  // born 0.1 s ago, aged a frame
    EXPECT_EQ(streak->m_worldSpace, 1u);
    // The two anchors are at y = 0 and y = 1, so the box is centred between them.
    EXPECT_NEAR(streak->m_bounds.centre.y, 0.5f, 1e-5f);
}

TEST(GrStreakTest, AdvanceWithoutTimeChangesNothingAndLongFramesCountAsATenth) {
    GrStreakTestPtr a = GrStreakTestPlain(2);
    GrStreakTestPtr b = GrStreakTestPlain(2);
    // Both streaks get the same history and the same unfinished move to x = 1, so any later
    // difference can come only from the time steps.
    for (CGrStreak* s : {a.get(), b.get()}) {
        s->SetEmitting(true);
        for (float x : {0.0f, 0.5f}) {
            GrStreakTestAt(s, x);
            s->Advance(0.1f, {0, 0, 0}, 1);
        }
        GrStreakTestAt(s, 1.0f);
    }
    // Zero, negative and NaN times must leave the pending move alone as well. If one of them used
    // it up, the next Advance would lay fewer rows for a than for b.
    a->Advance(0, {0, 0, 0}, 1);
    a->Advance(-1, {0, 0, 0}, 1);
    a->Advance(NAN, {0, 0, 0}, 1);
    EXPECT_EQ(a->Common().segmentCount, 2u);
    // Equal lives after 0.5 s and 0.1 s show that a long frame ages the trail by 0.1 s only.
    a->Advance(0.5f, {0, 0, 0}, 1);
    b->Advance(0.1f, {0, 0, 0}, 1);
    ASSERT_EQ(a->Common().segmentCount, b->Common().segmentCount);
    for (uint32_t i = 0; i < a->Common().segmentCount; ++i)
        EXPECT_EQ(a->Common().segments[i].life, b->Common().segments[i].life);
}

TEST(GrStreakTest, ChangesRestartTheTrail) {
    GrStreakTestPtr streak = GrStreakTestPlain(3);
    GrStreakTestRun(streak.get(), 10, 0.05f, 5);
    ASSERT_GT(streak->GetVertexCount(), 0u);
    // The order matters, as all changes act on the same streak: it is created with room for three
    // anchors, so one has to be removed before another can be added.
    const std::function<void()> changes[] = {
        [&] { streak->SetAnchor(1, 5, 1, 0, 0); },
        [&] { streak->RemoveAnchors(1); },
        [&] { streak->AddAnchor(5, 1, 0, 0, false); },
        [&] { streak->SetParams(1, 1, 0, 0, 0, {0, 0, 0}, {0, 0, 0}, GR_STREAK_FLAG_SEPARATE_QUADS); },
    };
    for (const auto& change : changes) {
        // Lays a trail afresh, so that each change has rows to drop.
        GrStreakTestRun(streak.get(), 10, 0.05f, 5);
        change();
        EXPECT_EQ(streak->GetVertexCount(), 0u);  // nothing drawn until the next advance
        EXPECT_EQ(streak->GetIndexCount(), 0u);
        GrStreakTestPlace(streak.get(), 0.6f, 5);
        streak->Advance(0.05f, {0, 0, 0}, 1);
        EXPECT_LE(streak->Common().rowCount, 2u);  // the old rows are gone
    }
}

// A jump past 1000 units: the old trail ends at the previous positions, a
// new strip starts at the new ones, no quad between them.
TEST(GrStreakTest, AJumpStartsANewStrip) {
    GrStreakTestPtr streak = GrStreakTestPlain(2);
    GrStreakTestWalk(streak.get(), 4);
    // Taken before the jump; the last check counts the rows added since.
    const uint32_t rowsBefore = streak->Common().rowCount;
    GrStreakTestAt(streak.get(), 2000);
    streak->Advance(0.1f, {0, 0, 0}, 1);
    const GrStreakCommon& c = streak->Common();
    // A row has one record per anchor, here two, so the newest row begins two records before the
    // end. The records form a ring, hence the modulo with the capacity.
    const GrStreakSegment& last = c.segments[(c.segmentStart + c.segmentCount - 2) % c.segmentCapacity];
    EXPECT_EQ(last.position.x, 3.0f);  // the restart row at the previous positions
    EXPECT_EQ(c.detached, 1u);
    GrStreakTestAt(streak.get(), 2001);
    streak->Advance(0.1f, {0, 0, 0}, 1);
    // The index is worked out again because the new row moved the end of the ring; the reference c
    // itself stays current.
    const GrStreakSegment& broken = c.segments[(c.segmentStart + c.segmentCount - 2) % c.segmentCapacity];
    EXPECT_EQ(broken.position.x, 2001.0f);
    EXPECT_TRUE(broken.flags & GR_STREAK_SEGMENT_BREAK);
    // The two additions are the row that closes the old strip at x = 3 and the one that opens the
    // new strip at x = 2001.
    EXPECT_EQ(c.rowCount, rowsBefore + 2);
}

TEST(GrStreakTest, StoppingDetachesTheTrailWhichFadesOut) {
    GrStreakTestPtr streak = GrStreakTestPlain(2);
    // Set before the walk, since changing an anchor later would drop the trail. A lifetime of 0.5
    // s lets the fade finish within a few frames.
    for (uint32_t i = 0; i < 2; ++i)
        streak->SetAnchor(i, 0.5f, 1, 0, 0);
    GrStreakTestWalk(streak.get(), 5);
    const uint32_t vertices = streak->GetVertexCount();
    streak->SetEmitting(false);
    streak->Advance(0.1f, {0, 0, 0}, 1);
    EXPECT_EQ(streak->Common().detached, 1u);
    EXPECT_EQ(streak->GetVertexCount(), vertices - 2);  // the anchors' row is gone
    // Twenty frames of 0.1 s are four lifetimes, so the limit only keeps a trail that does not age
    // from looping without end.
    for (uint32_t frame = 0; frame < 20 && streak->GetMaxLife() > 0; ++frame)
        streak->Advance(0.1f, {0, 0, 0}, 1);
    EXPECT_EQ(streak->GetMaxLife(), 0.0f);
    // Further frames let the dead records leave the ring, after which both counts must be 0.
    for (uint32_t frame = 0; frame < 3; ++frame)
        streak->Advance(0.1f, {0, 0, 0}, 1);
    EXPECT_EQ(streak->Common().segmentCount, 0u);
    EXPECT_EQ(streak->GetVertexCount(), 0u);
}

TEST(GrStreakTest, UByAgeRunsFromZeroToOneOverTheLongestLifetime) {
    GrStreakTestPtr streak = GrStreakTestPlain(2, GR_STREAK_FLAG_U_BY_AGE);
    streak->SetAnchor(1, 2, 1, 0, 0);  // lifetimes 10 and 2: u over 10 s
    GrStreakTestWalk(streak.get(), 11);
    const GrStreakCommon& c = streak->Common();
    // The first record in the ring belongs to the oldest row and to anchor 0, whose lifetime of 10
    // is the longest.
    const GrStreakSegment& oldest = c.segments[c.segmentStart];
    // A frame of 0.1 s is 0.01 of the 10 s range, so the tolerance lets u and life lie one frame
    // apart and hardly more.
    EXPECT_NEAR(oldest.u, (10 - oldest.life) / 10, 0.011f);
    EXPECT_EQ(c.uOffset, 0.0f);
}

TEST(GrStreakTest, TheTextureOffsetWrapsFarOut) {
    // The scale of 0.001 makes 900 units of travel count as 900,000 in u, so the offset passes
    // -1,000,000 after very few frames.
    GrStreakTestPtr streak(GrStreakCreate(1, {0, 0, 0}, 100, 0.001f, 0, 0, 0, {0, 0, 0}, 0, 2));
    streak->AddAnchor(1, 1, 0, 0, false);
    streak->AddAnchor(1, 1, 0, 0, true);
    streak->SetEmitting(true);
    float x = 0;
    float before = 0;
    // The offset falls while the streak moves, so the first rise is the reset and ends the loop.
    // Steps of 900 stay below the 1000 units that would count as a jump.
    for (uint32_t frame = 0; frame < 30 && streak->Common().uOffset <= before; ++frame) {
        before = streak->Common().uOffset;
        GrStreakTestAt(streak.get(), x += 900);
        streak->Advance(0.1f, {0, 0, 0}, 1);
    }
    EXPECT_GT(streak->Common().uOffset, before);  // reset to 0 past -1,000,000
    EXPECT_GE(streak->Common().uOffset, -1000000.0f);
}

// A ribbon of many anchors in separate quads, laying hundreds of rows: the
// oldest rows go so the fill stays within 16-bit indices.
TEST(GrStreakTest, TheOldestRowsGoBeforeAFillPassesSixteenBits) {
    GrStreakTestPtr streak = GrStreakTestPlain(200, GR_STREAK_FLAG_SEPARATE_QUADS, 0.01f);
    GrStreakTestRun(streak.get(), 40, 0.1f, 5);
    EXPECT_LE(streak->GetVertexCount(), 0xFFFFu);
    // Separate quads do not share vertices, so one more row costs 199 quads of 4, or 796 vertices.
    // Being within one such row of the limit shows that no more rows were dropped than needed.
    EXPECT_GT(streak->GetVertexCount(), 0xFFFFu - 4 * 199);
    CAssertCatcher asserts;
    const GrStreakTestOutput out = GrStreakTestFill(streak.get());
    EXPECT_EQ(asserts.Count(), 0u);
}

// A spacing too small to count down from the travel still ends.
TEST(GrStreakTest, TinyOrBadSpacingsEnd) {
    // Taking 1e-30 from a travel of 1 leaves 1 in float, so a loop that only subtracts the spacing
    // would not finish. Negative, NaN and infinite spacings test the same loop; returning at all
    // is part of the check.
    for (float spawnDist : {1e-30f, -1.0f, NAN, INFINITY}) {
        GrStreakTestPtr streak = GrStreakTestPlain(2, 0, spawnDist);
        GrStreakTestRun(streak.get(), 3, 0.1f, 500);
        EXPECT_LE(streak->Common().segmentCount, 0xFFFFu);
        CAssertCatcher asserts;
        GrStreakTestFill(streak.get());
        EXPECT_EQ(asserts.Count(), 0u) << spawnDist;
    }
}

using GrStreakLogTest = GrDynTestLogAll;

TEST_F(GrStreakLogTest, InvalidBoundsAreLoggedAndReplaced) {
    // Local space makes the message say false and both world space values 0.
    GrStreakTestPtr streak = GrStreakTestPlain(2, GR_STREAK_FLAG_LOCAL_SPACE);
    streak->SetEmitting(true);
    CLogCatcher log;
    for (uint32_t frame = 0; frame < 3; ++frame) {
        // Steps of three million units push the box beyond what is accepted as bounds.
        GrStreakTestAt(streak.get(), 3e6f * float(frame));
        streak->Advance(0.1f, {0, 0, 0}, 1);
    }
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Invalid streak bounds (world space=false)"));
    EXPECT_EQ(streak->AdvanceRecord().boundsWorldSpace, 0u);
    EXPECT_EQ(streak->m_worldSpace, 0u);
}

// Each anchor: its three positions as red, green and blue spheres and its
// tangent as a red line.
TEST(GrStreakTest, DebugDrawShowsEachAnchorsPositionsAndTangent) {
    GrStreakTestPtr streak = GrStreakTestPlain(2);
    GrStreakTestWalk(streak.get(), 3);
    CGrDebugModelRecorder sketch;
    streak->DebugDraw(&sketch);
    // A null model must be accepted and add nothing to the counts checked next.
    streak->DebugDraw(nullptr);
    ASSERT_EQ(sketch.spheres.size(), 6u);
    ASSERT_EQ(sketch.lines.size(), 2u);
    const GrStreakAnchor& a = streak->Common().anchors[1];
    // Three spheres per anchor put those of anchor 1 at 3 to 5. The walk of three frames ended at
    // x = 2, so red is the current position, green the one before at 1 and blue the one before
    // that at 0.
    EXPECT_EQ(sketch.spheres[3], (CGrDebugModelRecorder::Sphere{{2, 1, 0}, 1, 0xFFFF0000, 8}));
    EXPECT_EQ(sketch.spheres[4], (CGrDebugModelRecorder::Sphere{{1, 1, 0}, 1, 0xFF00FF00, 8}));
    EXPECT_EQ(sketch.spheres[5], (CGrDebugModelRecorder::Sphere{{0, 1, 0}, 1, 0xFF0000FF, 8}));
    EXPECT_EQ(sketch.lines[1], (CGrDebugModelRecorder::Line{a.position, a.position + a.tangent, 0xFFFF0000}));
    EXPECT_EQ(a.tangent, (Vec3{1, 0, 0}));  // straight on: the last step
}

// ---- Counts against the fill ----

// Counts reported equal what Fill writes, over random definitions, anchor
// sets and motions: no builder assertion, every vertex used, every index
// inside.
TEST(GrStreakTest, CountsEqualWhatTheFillWritesOverRandomDefinitions) {
    // A constant seed repeats the run. The engine's sequence is set by the standard, but the float
    // distribution and the order in which call arguments draw from it are not, so another compiler
    // may build other streaks from it.
    std::mt19937 random(4919);
    auto unit = [&] { return std::uniform_real_distribution<float>(0, 1)(random); };
    const GrMatrix view = GrMatrixRows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 5}, 0);
    for (uint32_t round = 0; round < 150; ++round) {
        const uint32_t anchors = 1 + random() % 7;
        const uint32_t flags = random() & 0xFF;
        GrStreakTestPtr streak(GrStreakCreate(random() % 3, {0, unit() - 0.5f, 0}, 0.05f + unit() * 0.5f,
                                              unit() < 0.2f ? 0 : 1 + unit(), unit(), unit() * 0.05f, unit(),
                                              {unit(), 0, 0}, flags, anchors));
        for (uint32_t i = 0; i < anchors; ++i)
            streak->AddAnchor(0.2f + unit(), unit() * 3, unit(), random() & 7, i + 1 == anchors);
        uint32_t frames = 5 + random() % 30;
        for (uint32_t f = 0; f < frames; ++f) {
            // About one frame in ten switches emission at random; otherwise frame 0 turns it on,
            // so most rounds start with a trail.
            if (random() % 10 == 0)
                streak->SetEmitting(random() % 2);
            else if (f == 0)
                streak->SetEmitting(true);
            if (random() % 25 == 0)
                streak->SetAnchor(random() % anchors, 0.5f, 1, 0, random() & 7);
            // A jump of 1500 is past the 1000-unit limit and so brings strip breaks into the fill.
            const float jump = random() % 40 == 0 ? 1500.0f : 0.0f;
            GrStreakTestPlace(streak.get(), float(f) * 0.05f + jump, 4 + unit() * 4, 0.2f + unit());
            streak->Advance(0.02f + unit() * 0.1f, {1, 0, 0}, 0.5f + unit());
            // Created after Advance and anew for each frame, so it counts the assertions of this
            // one fill.
            CAssertCatcher asserts;
            const GrStreakTestOutput out = GrStreakTestFill(streak.get(), &view, unit() < 0.3f ? 0x00800000 : 0);
            ASSERT_EQ(asserts.Count(), 0u) << "round " << round << " frame " << f << " flags " << flags;
            std::set<uint16_t> used(out.indices.begin(), out.indices.end());
            // N distinct indices whose largest is below N must be exactly 0 to N - 1. The two
            // checks together thus show that no vertex is left unused and no index points outside.
            ASSERT_EQ(used.size(), streak->GetVertexCount()) << "round " << round << " frame " << f;
            if (!used.empty()) {
                ASSERT_LT(*used.rbegin(), streak->GetVertexCount());
            }
        }
    }
}

// The definitions of the shared table, each run along the path.
TEST(GrStreakTest, EveryTableDefinitionFillsWhatItCounts) {
    for (const GrStreakTestDef& def : GrStreakTestDefs()) {
        GrStreakTestPtr streak(GrStreakTestMake(def));
        GrStreakTestRun(streak.get(), 30, 0.05f, 6);
        CAssertCatcher asserts;
        const GrStreakTestOutput out = GrStreakTestFill(streak.get());
        EXPECT_EQ(asserts.Count(), 0u) << def.name;
        // The output starts as 0xFFFFFFFF, so a fill that does not report the space fails here as
        // well.
        EXPECT_EQ(out.worldSpace, def.flags & GR_STREAK_FLAG_LOCAL_SPACE ? 0u : 1u) << def.name;
        EXPECT_GT(streak->GetVertexCount(), 0u) << def.name;
    }
}

}  // namespace
