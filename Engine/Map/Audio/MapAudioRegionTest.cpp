/*
 * Checks the audio regions at two levels: shapes are asked directly for sound points, weights and
 * bounds, and whole regions are run through Update against a recording engine. Sources are judged
 * by the scripts and emitters that engine keeps, weighted overrides by what reaches a collecting
 * IMapAudioWeights. Tests that read a settled volume first run a hundred steps of a tenth of a
 * second. The engine is declared before the region and so destroyed after it, which keeps the
 * scripts and emitters alive for as long as the region may use them.
 */
#include "Engine/Map/Audio/MapAudioRegion.h"
#include "Engine/Map/Audio/MapAudioTestEngine.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace NMapAudio {
namespace {

// The tolerance leaves room for float rounding: near 300, the largest coordinate expected here,
// neighbouring floats are about 3e-5 apart. The text in what tells the rows of a table apart when
// one fails.
void MapAudioTestExpectVec(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Collects what weighted overrides hand the manager.
class CMapAudioTestWeights final : public IMapAudioWeights {
public:
    // Stores a copy, so a test can read the weight after Update has returned.
    void AddAmbientWeight(const CMapAudioWeight& weight) override { weights.push_back(weight); }
    std::vector<CMapAudioWeight> weights;
};

// The outside rows follow from scaling the offset to the radius: a listener at x 130 is 30 from
// the centre at 100, so the sound lies 10 along that line, at 110. The last row has an offset of
// length zero, which gives no direction to scale and must still yield the centre.
TEST(MapAudioRegionShapes, ASphereSoundsAtTheListenerInsideAndAtItsSurfaceOutside) {
    CMapAudioSphereSource sphere(nullptr, 1, 0);
    sphere.SetPosition({100, 0, 0});
    sphere.SetRadius(10);
    const struct {
        Vec3 listener;
        Vec3 sound;
    } cases[] = {
        {{104, 3, 0}, {104, 3, 0}},   // inside
        {{130, 0, 0}, {110, 0, 0}},   // east of it
        {{100, 0, -50}, {100, 0, -10}},  // above it
        {{100, 0, 0}, {100, 0, 0}},   // at the centre
    };
    for (const auto& c : cases)
        MapAudioTestExpectVec(sphere.SourcePoint(c.listener), c.sound, "sphere");
}

// A cylinder of height 100 reaches 50 below and 50 above its centre: a
// listener 60 below it is outside, for a source as for an override.
TEST(MapAudioRegionShapes, ACylinderReachesHalfItsHeightEachWayFromItsCentre) {
    CMapAudioCylinderSource source(nullptr, 1, 0);
    CMapAudioCylinderOverride override(nullptr, 2, 0);
    // The casts give both list elements one type, which the braced list needs. Setting both
    // through the shared base gives the source and the override the same shape, so one table can
    // serve both.
    for (CMapAudioCylinder* cylinder : {static_cast<CMapAudioCylinder*>(&source),
                                        static_cast<CMapAudioCylinder*>(&override)}) {
        cylinder->SetPosition({0, 0, 200});
        cylinder->SetRadius(20);
        cylinder->SetHeight(100);
    }
    // The cylinder spans z 150 to 250 and 20 around its axis. Height and radius are limited
    // separately, so the last row moves in both: x from 40 to 20 and z from 130 to 150.
    const struct {
        Vec3 listener;
        Vec3 sound;
        const char* what;
    } cases[] = {
        {{5, 0, 160}, {5, 0, 160}, "40 below the centre: inside"},
        {{5, 0, 240}, {5, 0, 240}, "40 above the centre: inside"},
        {{5, 0, 140}, {5, 0, 150}, "60 below the centre: under the bottom"},
        {{5, 0, 90}, {5, 0, 150}, "more than the height below"},
        {{5, 0, 260}, {5, 0, 250}, "over the top"},
        {{40, 0, 180}, {20, 0, 180}, "outside the radius"},
        {{40, 0, 130}, {20, 0, 150}, "outside the radius and under the bottom"},
    };
    for (const auto& c : cases) {
        MapAudioTestExpectVec(source.SourcePoint(c.listener), c.sound, c.what);
        MapAudioTestExpectVec(override.ClampedPoint(c.listener), c.sound, c.what);
    }
    // The bottom is at z 150 and the listener at 140, so with a band of 20 the weight is 1 - 10 /
    // 20.
    EXPECT_NEAR(override.OverrideWeight({5, 0, 140}, 20.0f), 0.5f, 1e-5f) << "10 units away";
}

// Away from the origin every offset is taken from the cylinder's own centre.
TEST(MapAudioRegionShapes, ACylinderAwayFromTheOriginMeasuresFromItsCentre) {
    CMapAudioCylinderSource source(nullptr, 1, 0);
    source.SetPosition({300, -200, 50});
    source.SetRadius(10);
    source.SetHeight(20);
    // The north-east row has a flat offset of (30, 40), length 50. Scaled to the radius of 10 it
    // becomes (6, 8), giving (306, -192), while z 75 is held to the top at 60. The last row has a
    // y of the opposite sign to the centre's, which would show an offset measured from the origin.
    const struct {
        Vec3 listener;
        Vec3 sound;
        const char* what;
    } cases[] = {
        {{304, -197, 55}, {304, -197, 55}, "inside"},
        {{330, -200, 50}, {310, -200, 50}, "east"},
        {{270, -200, 50}, {290, -200, 50}, "west"},
        {{300, -170, 50}, {300, -190, 50}, "north"},
        {{300, -230, 50}, {300, -210, 50}, "south"},
        {{330, -160, 75}, {306, -192, 60}, "north-east and over the top"},
        {{300, 200, 50}, {300, -190, 50}, "across the origin"},
    };
    for (const auto& c : cases)
        MapAudioTestExpectVec(source.SourcePoint(c.listener), c.sound, c.what);
}

// The square reaches from its points at z 0 to z -50, since height is counted towards negative z.
// A listener at x 105 is 5 from the edge at 100, so a band of 10 gives 1 - 5 / 10.
TEST(MapAudioRegionShapes, APolygonWeighsByTheDistanceToItsNearestEdge) {
    CMapAudioPolygonOverride square(nullptr, 1, 0);
    const Vec3 points[] = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
    square.SetPoints(points, 4);
    square.SetHeight(50);
    EXPECT_NEAR(square.OverrideWeight({105, 50, 0}, 10.0f), 0.5f, 1e-5f);
    EXPECT_EQ(square.OverrideWeight({50, 50, -20}, 10.0f), 1.0f) << "inside and within the height";
    // At 50 units away the plain formula would give 1 - 50 / 10, so this also checks that the
    // weight stops at 0.
    EXPECT_EQ(square.OverrideWeight({150, 50, 0}, 10.0f), 0.0f);
    MapAudioTestExpectVec(square.SourcePoint({50, 50, -80}), {50, 50, -50}, "z clamped to the top");
    MapAudioTestExpectVec(square.SourcePoint({50, -30, 20}), {50, 0, 0}, "z clamped to the first point");
}

// Each row passes a prefix of the same two points. The listener is 1 unit off the middle of the
// line, so a pair of points wrongly taken as an enclosing shape would return the listener instead
// of (50, 0, 0).
TEST(MapAudioRegionShapes, PolygonsOfFewerThanThreePointsEncloseNothing) {
    const Vec3 listener = {50, 1, 0};
    const Vec3 line[] = {{0, 0, 0}, {100, 0, 0}};
    const struct {
        uint32_t count;
        Vec3 sound;
    } cases[] = {
        {0, listener},       // the listener itself
        {1, {0, 0, 0}},      // the one point
        {2, {50, 0, 0}},     // the nearest point of the segment, never "inside"
    };
    for (const auto& c : cases) {
        CMapAudioPolygonSource polygon(nullptr, 1, 0);
        // With a count of 0 the pointer is still valid but none of its points may be used.
        polygon.SetPoints(line, c.count);
        MapAudioTestExpectVec(polygon.SourcePoint(listener), c.sound, "points");
    }
}

// The polygon's centre is the mean of its points, (0, 10, 0). The farthest point, (0, 30, 0), is
// 20 away, and that reach is applied along z as well as x and y. The cylinder takes half its
// height of 8 each way, z 26 to 34, and a point still gets half a unit on each side.
TEST(MapAudioRegionShapes, BoundsOfEveryShape) {
    CMapAudioPointSource point(nullptr, 1, 0);
    point.SetPosition({10, 20, 30});
    CMapAudioSphereSource sphere(nullptr, 2, 0);
    sphere.SetPosition({10, 20, 30});
    sphere.SetRadius(5);
    CMapAudioCylinderSource cylinder(nullptr, 3, 0);
    cylinder.SetPosition({10, 20, 30});
    cylinder.SetRadius(5);
    cylinder.SetHeight(8);
    CMapAudioPolygonSource polygon(nullptr, 4, 0);
    const Vec3 points[] = {{-10, 0, 0}, {10, 0, 0}, {0, 30, 0}};
    polygon.SetPoints(points, 3);
    CMapAudioPolygonSource empty(nullptr, 5, 0);
    const struct {
        const CMapAudioRegion* region;
        Vec3 min, max;
    } cases[] = {
        {&point, {9.5f, 19.5f, 29.5f}, {10.5f, 20.5f, 30.5f}},
        {&sphere, {5, 15, 25}, {15, 25, 35}},
        {&cylinder, {5, 15, 26}, {15, 25, 34}},
        {&polygon, {-20, -10, -20}, {20, 30, 20}},  // centre (0, 10, 0), reach 20
        {&empty, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},  // half the height of 1, no division
    };
    for (const auto& c : cases) {
        Vec3 min, max;
        c.region->GetBounds(&min, &max);
        MapAudioTestExpectVec(min, c.min, "min");
        MapAudioTestExpectVec(max, c.max, "max");
    }
}

// NaN belongs in the list because it fails every ordered comparison: a test for band <= 0 would
// let it through, while one for band > 0 refuses it. The sphere must keep the 4 set earlier and
// the polygon the 1 it was built with.
TEST(MapAudioRegionOverride, AFadeBandOfZeroOrLessIsRefusedAndTheOldBandStays) {
    CMapAudioSphereOverride sphere(nullptr, 1, 0);
    CMapAudioPolygonOverride polygon(nullptr, 2, 0);
    sphere.SetFadeBand(4.0f);
    // Created after the valid call and before the refused ones, so what it sees comes from the
    // loop. Two texts are looked for because the two shapes word their check differently.
    CAssertCatcher asserts;
    for (const float band : {0.0f, -2.0f, NAN}) {
        sphere.SetFadeBand(band);
        polygon.SetFadeBand(band);
    }
    EXPECT_EQ(sphere.GetFadeBand(), 4.0f);
    EXPECT_EQ(polygon.GetFadeBand(), 1.0f);
    EXPECT_TRUE(asserts.Saw("fadeband > 0"));
    EXPECT_TRUE(asserts.Saw("m_fadeband > 0"));
    // The weight divides a distance by the band, so a stored zero or NaN would show up here.
    EXPECT_TRUE(std::isfinite(sphere.OverrideWeight({3, 0, 0}, sphere.GetFadeBand())));
}

// With a radius of 0 the distance is measured from the centre, 3 units, and the band of 4 leaves a
// quarter. Both sounds must settle at that volume, and the collector must stay empty because mode
// 0 keeps the region from handing its weight on.
TEST(MapAudioRegionOverride, AnUnweightedOverridePlaysBothSoundsAtItsOwnWeight) {
    CMapAudioTestEngine engine;
    CMapAudioTestWeights weights;
    CMapAudioSphereOverride sphere(&weights, 1, 0);
    sphere.SetOverrideMode(0);
    sphere.SetRadius(0);
    sphere.SetFadeBand(4);
    sphere.SetAmbienceNames(u"Day", u"Night");
    sphere.SetInteriorName(u"Inside");
    const Vec3 listener = {3, 0, 0};  // weight 1 - 3 / 4
    for (int i = 0; i < 100; ++i)
        sphere.Update(false, 0.1f, listener, {1, 0, 0}, 1.0f);
    EXPECT_TRUE(weights.weights.empty());
    EXPECT_NEAR(engine.Volume(u"Day"), 0.25f, 1e-3f);
    EXPECT_NEAR(engine.Volume(u"Inside"), 0.25f, 1e-3f);
    EXPECT_EQ(engine.Live(u"Night"), nullptr);
    EXPECT_EQ(engine.Live(u"Day")->emitter, nullptr) << "overrides play without an emitter";
}

// The mode is left as constructed, which is the weighted one. At x 15 the listener is 5 outside
// the radius of 10, half of the band; at x 30 it is 20 outside, past the band, so the second
// Update must add nothing.
TEST(MapAudioRegionOverride, AWeightedOverrideHandsTheManagerItsWeightOnlyWhenAboveZero) {
    CMapAudioTestEngine engine;
    CMapAudioTestWeights weights;
    CMapAudioCylinderOverride cylinder(&weights, 1, 0);
    cylinder.SetRadius(10);
    cylinder.SetHeight(10);
    cylinder.SetFadeBand(10);
    cylinder.SetPriority(3);
    cylinder.SetExteriorVolume(0.4f);
    cylinder.SetInteriorName(u"Inside");
    cylinder.Update(false, 0.1f, {15, 0, 0}, {}, 1.0f);
    // Has to stop the test on failure, since the next line indexes the first element.
    ASSERT_EQ(weights.weights.size(), 1u);
    const CMapAudioWeight& weight = weights.weights[0];
    EXPECT_EQ(weight.region, &cylinder);
    EXPECT_NEAR(weight.weight, 0.5f, 1e-5f);
    EXPECT_EQ(weight.priority, 3u);
    EXPECT_EQ(weight.exteriorVolume, 0.4f);
    EXPECT_FALSE(weight.hasAmbience);
    EXPECT_TRUE(weight.hasInterior);
    cylinder.Update(false, 0.1f, {30, 0, 0}, {}, 1.0f);
    EXPECT_EQ(weights.weights.size(), 1u);
    // The region's own interior volume stays at 0, as a weighted override does not play the sound
    // itself.
    EXPECT_EQ(cylinder.GetVolume(MAP_AUDIO_VOLUME_INTERIOR), 0.0f);
}

// The rows pair the flags with the listener being under water. The disabled flag wins even when
// the underwater flag would allow the sound.
TEST(MapAudioRegionSource, UnderWaterOnlyRegionsWithTheirFlagAndNoDisabledRegionSound) {
    const struct {
        uint32_t flags;
        bool underwater;
        bool heard;
    } cases[] = {
        {0, false, true},
        {0, true, false},
        {MAP_AUDIO_REGION_UNDERWATER, true, true},
        {MAP_AUDIO_REGION_DISABLED | MAP_AUDIO_REGION_UNDERWATER, true, false},
        {MAP_AUDIO_REGION_DISABLED, false, false},
    };
    for (const auto& c : cases) {
        // A new engine for each row keeps scripts of an earlier row out of the lookup by name.
        CMapAudioTestEngine engine;
        CMapAudioSphereSource sphere(nullptr, 1, c.flags);
        sphere.m_activeRefs = 1;  // in the manager's query
        sphere.SetRadius(50);
        sphere.SetSourceNames(u"Day", nullptr);
        for (int i = 0; i < 100; ++i)
            sphere.Update(c.underwater, 0.1f, {100, 0, 0}, {}, 1.0f);
        EXPECT_EQ(engine.Volume(u"Day") > 0.99f, c.heard) << c.flags << " " << c.underwater;
        EXPECT_EQ(sphere.IsAudible(), c.heard);
        // Only a heard row is sure to have made an emitter, and back() needs one. The listener is
        // 100 from the centre, so the position is held to the radius of 50.
        if (c.heard)
            MapAudioTestExpectVec(engine.emitters.back()->position, {50, 0, 0}, "at the surface");
    }
}

// Two sounds share one emitter. The listener is 500 units away, yet the position stays the point's
// own, unlike the shapes with a volume, where it follows the listener.
TEST(MapAudioRegionSource, APointSourceHandsItsPlaceToBothPlayers) {
    CMapAudioTestEngine engine;
    CMapAudioPointSource point(nullptr, 1, 0);
    point.m_activeRefs = 1;
    point.SetSourceNames(u"Day", u"Night");
    point.SetPosition({7, 8, 9});
    point.SetOrientation({0, 0, 1});
    point.Update(false, 0.1f, {500, 0, 0}, {}, 1.0f);
    ASSERT_EQ(engine.emitters.size(), 1u);
    MapAudioTestExpectVec(engine.emitters[0]->position, {7, 8, 9}, "position");
    MapAudioTestExpectVec(engine.emitters[0]->vector, {0, 0, 1}, "vector");
    point.Cue(Token64FromStr("bell"), 0.0f);
    EXPECT_EQ(engine.Live(u"Day")->cues.size(), 1u);
}

// MAP_AUDIO_VOLUMES is the number of kinds and so the first index out of range. The setter must
// assert and write nothing, and the getter must answer 0. The name shows two spaces because
// nothing stands between the label and the id.
TEST(MapAudioRegion, VolumesOfAnUnknownKindAreRefused) {
    CMapAudioSphereSource sphere(nullptr, 42, 0);
    CAssertCatcher asserts;
    sphere.SetVolume(0.5f, MAP_AUDIO_VOLUMES);
    EXPECT_EQ(sphere.GetVolume(MAP_AUDIO_VOLUMES), 0.0f);
    EXPECT_TRUE(asserts.Saw("type < arrsize(m_volume)"));
    EXPECT_EQ(sphere.GetDisplayName(), "Map Audio Region:  (42)");
}

}  // namespace
}  // namespace NMapAudio
