/*
 * Pins down how keyed tracks turn into values and events. Curve and step keys are evaluated at a
 * time and the result is brought under the property's rule (wrap, clamp, on/off or free), with the
 * property's default standing in when there are no keys. Trigger keys are instead found by a time
 * window, or as the latest key reached. The last tests work on a whole group: CTrackSet maps
 * property ids to tracks and refreshes their values on Update, and group properties are looked up
 * by type.
 */
#include "Engine/Cinema/CinTrack.h"
#include "Engine/Cinema/CinTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Cinema;
using NPackFile::CRecordHeap;
using NPackFile::TPackArray;

namespace {

// Only for ids in the table: TrackPropertyGet gives null past its end, which must not be
// dereferenced, so the test of ids outside it calls that function directly.
const STrackProperty& Property(unsigned id) {
    return *TrackPropertyGet(id);
}

// Shared by the curve and step tests: a time in seconds and the value due at it, after the
// property's rule.
struct SCurveCase {
    float time;
    float expected;
};

TEST(CinTrackCurve, HermiteSegmentsTakeBothTangentsFromTheFirstKey) {
    CRecordHeap heap;
    // Key 1's tangents are far off: a segment that read them would show it.
    const TPackArray<CurveKeyDataV33>& keys = CinTestArray<CurveKeyDataV33>(heap, {{0.0f, 0.0f, 2.0f, 4.0f},
                                                  {2.0f, 10.0f, 999.0f, -999.0f},
                                                  {4.0f, 0.0f, 0.0f, 0.0f}});
    // A key holds its time, its value, the tangent for the segment's end (m1) and the one for its
    // start (m0). Tangents count per segment, not per second: at 0.5 in the segment of length 2, s
    // is 0.25 and 0.25 * (4 + 0.25 * (20 + 0.25 * -14)) = 2.03125, with no scaling by 2.
    const SCurveCase cases[] = {
        {-1.0f, 0.0f},     // before the first key
        {0.0f, 0.0f},      // at it
        {0.5f, 2.03125f},  // s 0.25: m0 4, m1 2
        {1.0f, 5.25f},     // s 0.5
        {2.0f, 10.0f},     // the second key starts its own segment
        {4.0f, 0.0f},      // the last key
        {9.0f, 0.0f},      // after it
    };
    for (const SCurveCase& c : cases)
        EXPECT_FLOAT_EQ(TrackEvaluateCurve(Property(TRACK_POSITION_X), keys, c.time), c.expected) << c.time;
    // In the second segment both tangents are key 1's: v0 10, v1 0, m0 −999, m1 999, s 0.5.
    const float s = 0.5f, v0 = 10.0f, v1 = 0.0f, m0 = -999.0f, m1 = 999.0f;
    // The Hermite cubic in nested form, which comes to -244.75. With m1 read from the last key, 0
    // instead of 999, it would be -119.875, so the two readings cannot be confused.
    const float expected =
        v0 + s * (m0 + s * ((3 * v1 - 3 * v0 - 2 * m0 - m1) + s * (2 * v0 - 2 * v1 + m0 + m1)));
    EXPECT_FLOAT_EQ(TrackEvaluateCurve(Property(TRACK_POSITION_X), keys, 3.0f), expected);
}

TEST(CinTrackCurve, NoKeysGiveTheDefaultAndOneKeyItsValue) {
    CRecordHeap heap;
    const TPackArray<CurveKeyDataV33> none{};
    // 42 lies inside the field of view's bounds and differs from its default of 75, so neither a
    // clamp nor a fallback could pass for the key's value. The tangents of 7 must have no effect,
    // before or after the key.
    const TPackArray<CurveKeyDataV33>& one = CinTestArray<CurveKeyDataV33>(heap, {{5.0f, 42.0f, 7.0f, 7.0f}});
    struct SDefaultCase {
        unsigned id;
        float expected;
    };
    const SDefaultCase defaults[] = {
        {TRACK_FIELD_OF_VIEW, 75.0f}, {TRACK_COLOR_BLUE, 255.0f}, {TRACK_COLOR_RED, 255.0f},
        {17, 127.0f},                 {5, 0.25f},                  {TRACK_LIGHT_INTENSITY, 50.0f},
        {TRACK_VOLUME, 1.0f},         {48, 1.0f},                  {TRACK_POSITION_Z, 0.0f},
    };
    for (const SDefaultCase& c : defaults)
        EXPECT_FLOAT_EQ(TrackEvaluateCurve(Property(c.id), none, 3.0f), c.expected) << c.id;
    for (const float time : {-100.0f, 0.0f, 5.0f, 1000.0f})
        EXPECT_FLOAT_EQ(TrackEvaluateCurve(Property(TRACK_FIELD_OF_VIEW), one, time), 42.0f) << time;
}

TEST(CinTrackCurve, AKeyTimeThatIsNotANumberGivesTheLastKeysValue) {
    CRecordHeap heap;
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares false with everything, so the keys are no longer in order for a search. Time 2
    // lies between the valid keys at 0 and 4, yet the result is the last key's 3, not a blend and
    // not NaN.
    const TPackArray<CurveKeyDataV33>& keys = CinTestArray<CurveKeyDataV33>(
        heap, {{0.0f, 1.0f, 0.0f, 0.0f}, {nan, 2.0f, 0.0f, 0.0f}, {4.0f, 3.0f, 0.0f, 0.0f}});
    EXPECT_FLOAT_EQ(TrackEvaluateCurve(Property(TRACK_POSITION_X), keys, 2.0f), 3.0f);
    // The time asked for may be NaN as well, with the same outcome.
    EXPECT_FLOAT_EQ(TrackEvaluateCurve(Property(TRACK_POSITION_X), keys, nan), 3.0f);
}

TEST(CinTrackCurve, WrapKeyedAt170And190StaysInsideTheBounds) {
    CRecordHeap heap;
    const TPackArray<CurveKeyDataV33>& keys = CinTestArray<CurveKeyDataV33>(heap, {{0.0f, 170.0f, 0.0f, 0.0f}, {1.0f, 190.0f, 0.0f, 0.0f}});
    EXPECT_FLOAT_EQ(TrackEvaluateCurve(Property(TRACK_YAW), keys, 1.0f), -170.0f);
    EXPECT_FLOAT_EQ(TrackEvaluateCurve(Property(TRACK_ROLL), keys, 0.0f), 170.0f);
    // Steps of 0.125 are exact in binary, so the loop does reach 1.0. Between the keys only the
    // range is pinned, not the way the angle travels.
    for (float time = 0.0f; time <= 1.0f; time += 0.125f) {
        const float value = TrackEvaluateCurve(Property(TRACK_YAW), keys, time);
        EXPECT_GE(value, -180.0f) << time;
        EXPECT_LE(value, 180.0f) << time;
    }
}

struct SRuleCase {
    unsigned id;
    float value;
    float expected;
};

TEST(CinTrackRule, ValuesComeUnderTheirPropertysRule) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // Wrapping moves by whole spans of 360 and only until the value is inside: 540 - 360 = 180
    // stays 180, although -180 is the same angle. The on/off rule neither clamps nor rounds:
    // anything but 0 becomes 1, even -3.
    const SRuleCase cases[] = {
        {TRACK_YAW, 190.0f, -170.0f},
        {TRACK_YAW, -190.0f, 170.0f},
        {TRACK_YAW, 180.0f, 180.0f},    // the bounds are inside
        {TRACK_YAW, -180.0f, -180.0f},
        {TRACK_YAW, 540.0f, 180.0f},    // subtracting spans stops at the upper bound
        {TRACK_YAW, -540.0f, -180.0f},  // adding spans stops at the lower bound
        {TRACK_ROLL, 730.0f, 10.0f},
        {TRACK_ROLL, -1e6f, 80.0f},     // 2777 spans at once
        {TRACK_YAW, inf, 0.0f},         // not finite: the default
        {TRACK_YAW, -inf, 0.0f},
        {TRACK_YAW, nan, 0.0f},
        {TRACK_FIELD_OF_VIEW, nan, 75.0f},
        {TRACK_FIELD_OF_VIEW, 200.0f, 120.0f},
        {TRACK_FIELD_OF_VIEW, 1.0f, 10.0f},
        {TRACK_PITCH, -90.0f, -85.0f},
        {TRACK_VISIBLE, 0.0f, 0.0f},
        {TRACK_VISIBLE, 0.25f, 1.0f},
        {TRACK_VISIBLE, -3.0f, 1.0f},
        {TRACK_POSITION_Y, -1e9f, -1e9f},
        {1, 500.0f, 500.0f},            // screen rotation is free
    };
    for (const SRuleCase& c : cases)
        EXPECT_FLOAT_EQ(TrackApplyRule(Property(c.id), c.value), c.expected) << c.id << " " << c.value;
}

// Near 3e38 neighbouring floats lie much further apart than 360, so subtracting one span changes
// nothing and a loop doing that would never end. The exact angle means little at such sizes, so
// only the bounds are checked.
TEST(CinTrackRule, AHugeWrapKeyEndsInsideTheBounds) {
    for (const float value : {3.0e38f, -3.0e38f, 1.0e20f, 123456789.0f}) {
        const float wrapped = TrackApplyRule(Property(TRACK_ROLL), value);
        EXPECT_GE(wrapped, -180.0f) << value;
        EXPECT_LE(wrapped, 180.0f) << value;
    }
}

TEST(CinTrackRule, TheTableHasEveryPropertyAndNoMore) {
    EXPECT_EQ(TrackPropertyGet(TRACK_PROPERTIES), nullptr);
    EXPECT_EQ(TrackPropertyGet(255), nullptr);
    for (const unsigned id : {3u, 4u, 6u, 34u, 40u})
        EXPECT_EQ(Property(id).kind, ETrackKind::TRIGGER) << id;
    for (const unsigned id : {0u, 10u, 23u, 49u})
        EXPECT_EQ(Property(id).kind, ETrackKind::STEP) << id;
    EXPECT_EQ(Property(TRACK_ROLL).rule, ETrackRule::WRAP);
    EXPECT_EQ(Property(TRACK_YAW).rule, ETrackRule::WRAP);
    EXPECT_EQ(Property(43).rule, ETrackRule::FREE);
    EXPECT_FLOAT_EQ(Property(21).lower, 0.9f);
    EXPECT_FLOAT_EQ(Property(44).lower, 0.01f);
}

TEST(CinTrackStep, ATimeBeforeTheSecondKeyGivesTheFirstKeysValue) {
    CRecordHeap heap;
    const TPackArray<FlagKeyDataV33>& keys = CinTestArray<FlagKeyDataV33>(heap, {{1.0f, 1.0f}, {2.0f, 0.0f}, {3.0f, 5.0f}});
    // A key holds from its own time until the next one: 1.99 still gives the first key's 1, 2.0
    // already gives 0. Times before the first key take its value too.
    const SCurveCase cases[] = {
        {-1.0f, 1.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.99f, 1.0f},
        {2.0f, 0.0f},  {2.5f, 0.0f}, {3.0f, 1.0f},  // bool rule: 5 gives 1
        {10.0f, 1.0f},
    };
    for (const SCurveCase& c : cases)
        EXPECT_FLOAT_EQ(TrackEvaluateStep(Property(10), keys, c.time), c.expected) << c.time;
    const TPackArray<FlagKeyDataV33>& none = *CinTestNew<TPackArray<FlagKeyDataV33>>(heap);
    EXPECT_FLOAT_EQ(TrackEvaluateStep(Property(TRACK_VISIBLE), none, 1.0f), 1.0f);
    // The key's 0 differs from the visible default of 1, which shows that a single key counts even
    // before its time.
    const TPackArray<FlagKeyDataV33>& one = CinTestArray<FlagKeyDataV33>(heap, {{4.0f, 0.0f}});
    EXPECT_FLOAT_EQ(TrackEvaluateStep(Property(TRACK_VISIBLE), one, 0.0f), 0.0f);
}

TEST(CinTrackTrigger, AKeyAtThePresentTimeFiresNextFrame) {
    CRecordHeap heap;
    const TPackArray<TriggerKeyDataV33>& none = *CinTestNew<TPackArray<TriggerKeyDataV33>>(heap);
    TriggerKeyDataV33 k1{}, k2{}, k3{}, k4{};
    k1.time = 1.0f;
    k2.time = 2.0f;
    k3.time = 2.0f;
    k4.time = 3.0f;
    const TPackArray<TriggerKeyDataV33>& keys = CinTestArray<TriggerKeyDataV33>(heap, {k1, k2, k3, k4});
    struct SWindowCase {
        float previous;
        float current;
        uint32_t first;
        uint32_t count;
    };
    // The window includes its start and excludes its end. With each window starting where the last
    // one ended, every key fires exactly once. CAudio::RedeliversKeys relies on the same bounds: a
    // seek back exactly to a key makes it due again.
    const SWindowCase cases[] = {
        {0.0f, 1.0f, 0, 0},   // the key at 1 waits for the next window
        {1.0f, 1.5f, 0, 1},
        {1.5f, 2.0f, 0, 0},   // both keys at 2 wait
        {2.0f, 2.5f, 1, 2},   // and fire together
        {0.0f, 10.0f, 0, 4},
        {3.5f, 4.0f, 0, 0},
        {2.0f, 2.0f, 0, 0},   // an empty window
    };
    for (const SWindowCase& c : cases) {
        const STriggerRange range = TrackFindTriggers(keys, c.previous, c.current);
        EXPECT_EQ(range.count, c.count) << c.previous << ".." << c.current;
        // For an empty range only the count is pinned; the 0 in the table's first column is a
        // filler there.
        if (c.count) {
            EXPECT_EQ(range.first, c.first) << c.previous << ".." << c.current;
        }
    }
    EXPECT_EQ(TrackFindTriggers(none, 0.0f, 10.0f).count, 0u);

    struct SAtCase {
        float time;
        uint32_t index;
    };
    // Unlike the window, this lookup includes a key at the very time asked for. Of the two keys at
    // 2 the later one, index 2, wins.
    const SAtCase at[] = {{0.5f, TRACK_NONE}, {1.0f, 0}, {2.0f, 2}, {2.9f, 2}, {30.0f, 3}};
    for (const SAtCase& c : at)
        EXPECT_EQ(TrackFindTriggerAt(keys, c.time), c.index) << c.time;
    EXPECT_EQ(TrackFindTriggerAt(none, 1.0f), TRACK_NONE);
}

TEST(CinTrackSet, MissingTracksKeepTheirDefaultsAndTheFirstTrackOfATypeWins) {
    CRecordHeap heap;
    auto* group = CinTestNew<TrackGroupDataV33>(heap);
    // unknown type, field of view twice, yaw, camera cuts
    TrackDataV33* track = CinTestNewArray(heap, group->track, 5);
    // The unknown type comes first, so every known track's index is shifted by one and a skipped
    // entry that was not counted would show.
    const uint8_t types[] = {200, TRACK_FIELD_OF_VIEW, TRACK_FIELD_OF_VIEW, TRACK_YAW, TRACK_CAMERA_CUTS};
    for (unsigned i = 0; i < 5; ++i)
        track[i].type = types[i];
    CinTestSetArray<CurveKeyDataV33>(heap, track[1].curveKey, {{0.0f, 30.0f, 0.0f, 0.0f}});
    CinTestSetArray<CurveKeyDataV33>(heap, track[2].curveKey, {{0.0f, 90.0f, 0.0f, 0.0f}});
    CinTestSetArray<CurveKeyDataV33>(heap, track[3].curveKey, {{0.0f, 190.0f, 0.0f, 0.0f}});

    CTrackSet tracks(group);
    EXPECT_EQ(tracks.TrackOf(TRACK_FIELD_OF_VIEW), 1u);
    EXPECT_EQ(tracks.TrackOf(TRACK_YAW), 3u);
    EXPECT_EQ(tracks.TrackOf(TRACK_CAMERA_CUTS), 4u);
    EXPECT_EQ(tracks.TrackOf(TRACK_OPACITY), TRACK_NONE);
    EXPECT_EQ(tracks.TrackOf(200), TRACK_NONE);
    EXPECT_EQ(tracks.Track(TRACK_OPACITY), nullptr);
    // Until the first Update even a property with a track reads as its default; the key's 30
    // appears only afterwards.
    EXPECT_FLOAT_EQ(tracks.Value(TRACK_FIELD_OF_VIEW), 75.0f);
    tracks.Update(0.5f);
    EXPECT_FLOAT_EQ(tracks.Value(TRACK_FIELD_OF_VIEW), 30.0f);
    EXPECT_FLOAT_EQ(tracks.Value(TRACK_YAW), -170.0f);
    EXPECT_FLOAT_EQ(tracks.Value(TRACK_OPACITY), 100.0f);
    EXPECT_FLOAT_EQ(tracks.Value(TRACK_VISIBLE), 1.0f);

    // A null group is allowed and acts like one without tracks.
    CTrackSet empty(nullptr);
    empty.Update(1.0f);
    EXPECT_FLOAT_EQ(empty.Value(TRACK_COLOR_GREEN), 255.0f);
}

TEST(CinTrackGroup, AMissingPropertyReadsAsZero) {
    CRecordHeap heap;
    auto* group = CinTestNew<TrackGroupDataV33>(heap);
    PropertyDataV33* prop = CinTestNewArray(heap, group->prop, 2);
    prop[0].type = 3;
    // Wider than 32 bits, so a value cut short on the way would show.
    prop[0].value = 0x1234567890ull;
    prop[1].type = 7;
    prop[1].value = 9;
    EXPECT_EQ(TrackGroupPropertyValue(*group, 3), 0x1234567890ull);
    EXPECT_EQ(TrackGroupPropertyValue(*group, 7), 9u);
    EXPECT_EQ(TrackGroupPropertyValue(*group, 4), 0u);
    // A stored 0 and a missing property read alike through the value; only the null from the find
    // tells them apart.
    EXPECT_EQ(TrackGroupFindProperty(*group, 4), nullptr);
    ASSERT_NE(TrackGroupFindProperty(*group, 7), nullptr);
}

}  // namespace
