/*
 * Checks the weighted blends of environment settings by adding hand-made records with chosen
 * weights and comparing the divided result with numbers worked out beforehand. A case typically
 * runs Clear, some Add calls and then Resolve, which reports a total below 1, or ResolveFill,
 * which first gives a fallback record the weight that is lacking. Out often starts with a distinct
 * value, so that a field the blend must leave alone can be told from one it wrote. Where a report
 * matters, a CAssertCatcher is made before the call that divides or converts. Many tests are
 * tables of cases, with the case name printed on failure.
 */
#include "Engine/Map/Environment/EnvBlend.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

namespace NEnvB = NMap::IEnv;

// One Add call of a fill case: value goes through EnvBlendEffect to become a record, and weight is
// passed on as it is.
struct EnvBlendEntry {
    float value;
    float weight;
};

// The entries are added in order, then fallback goes to ResolveFill. The expected number is the
// blended saturation; glow.x is checked against half of it.
struct EnvBlendFillCase {
    const char* name;
    std::vector<EnvBlendEntry> entries;
    float fallback;
    float expected;
};

// Ties glow.x to half the saturation, so that two separate fields of the record have results that
// follow from one input number. The remaining fields hold the defaults.
NEnvB::MapEnvEffect EnvBlendEffect(float saturation) {
    NEnvB::MapEnvEffect effect = NEnvB::EnvDefaultEffect();
    effect.saturation = saturation;
    effect.glow = {saturation * 0.5f, 0.0f, 0.0f, 1.0f};
    return effect;
}

}  // namespace

// Weights below 1 are completed by the fallback; weights of 1 or more are
// only normalised.
TEST(EnvBlend, FillCompletesAndNormalises) {
    // In the first row the entries give 0.3 * 10 + 0.5 * 20 = 13 at a total of 0.8, so the
    // fallback adds 0.2 * 100 and the result is 33. In the second row the total is 1.5, the
    // fallback adds nothing, and 22 / 1.5 is about 14.67. With no entries the fallback gets the
    // whole weight of 1.
    const EnvBlendFillCase cases[] = {
        {"fallback takes 0.2", {{10.0f, 0.3f}, {20.0f, 0.5f}}, 100.0f, 3.0f + 10.0f + 20.0f},
        {"sum 1.5 is divided", {{10.0f, 0.8f}, {20.0f, 0.7f}}, 100.0f, (8.0f + 14.0f) / 1.5f},
        {"exactly 1", {{10.0f, 1.0f}}, 100.0f, 10.0f},
        {"nothing but the fallback", {}, 100.0f, 100.0f},
    };
    for (const EnvBlendFillCase& c : cases) {
        NEnvB::CEnvEffectAccum accum;
        accum.Clear();
        for (const EnvBlendEntry& e : c.entries)
            accum.Add(EnvBlendEffect(e.value), 1.0f, e.weight);
        NEnvB::MapEnvEffect out = {};
        float side = 0.0f;
        // The fallback's side value is left at its default of 1, the same as that of the entries,
        // so side must come out as 1 whatever the weights are.
        accum.ResolveFill(EnvBlendEffect(c.fallback), &out, &side);
        EXPECT_NEAR(out.saturation, c.expected, 1e-3f) << c.name;
        EXPECT_NEAR(out.glow.x, c.expected * 0.5f, 1e-3f) << c.name;
        EXPECT_NEAR(side, 1.0f, 1e-6f) << c.name;
    }
}

// Covers both totals that Resolve reports: one between 0 and 1, which is still divided, and one of
// 0, where no division takes place.
TEST(EnvBlend, ResolveBelowOneReportsAndEmptyKeepsOut) {
    NEnvB::CEnvWindAccum accum;
    accum.Clear();
    // The seventh number is speed. The sum is 0.5 * 8 = 4 and dividing by the total of 0.5 gives 8
    // again.
    accum.Add({0, 0, 0, 0, 0, 0, 8.0f}, 0.0f, 0.5f);
    NEnvB::MapEnvWind out = {};
    {
        // The inner block ends this catcher's life before the second one is made further down, so
        // the two never overlap.
        CAssertCatcher asserts;
        accum.Resolve(&out, nullptr);
        EXPECT_TRUE(asserts.Saw("m_totalWeight >= 1.0f"));
    }
    EXPECT_FLOAT_EQ(out.speed, 8.0f);  // still divided

    // Nothing added: out keeps its values instead of turning non-finite.
    accum.Clear();
    // 3 differs both from the 8 resolved before and from 0, so a stale sum or a zeroed field would
    // show.
    out.speed = 3.0f;
    CAssertCatcher asserts;
    accum.Resolve(&out, nullptr);
    EXPECT_TRUE(asserts.Saw("m_totalWeight >= 1.0f"));
    EXPECT_FLOAT_EQ(out.speed, 3.0f);
}

// Angles blend as plain numbers in degrees, with no wrapping.
TEST(EnvBlend, WindAnglesDoNotWrap) {
    NEnvB::CEnvWindAccum accum;
    accum.Clear();
    // Azimuth gives 0.5 * 350 + 0.5 * 10 = 180, although the shorter way round the circle would
    // meet at 0.
    accum.Add({350.0f, -80.0f, 100.0f, 1.0f, 0.5f, 0.2f, 40.0f}, 0.0f, 0.5f);
    accum.Add({10.0f, 80.0f, 300.0f, 3.0f, 1.5f, 0.4f, 60.0f}, 0.0f, 0.5f);
    NEnvB::MapEnvWind out = {};
    accum.Resolve(&out, nullptr);
    EXPECT_FLOAT_EQ(out.azimuth, 180.0f);
    EXPECT_FLOAT_EQ(out.elevation, 0.0f);
    EXPECT_FLOAT_EQ(out.gust, 200.0f);
    EXPECT_FLOAT_EQ(out.gustFreq, 2.0f);
    EXPECT_FLOAT_EQ(out.gustSpeed, 1.0f);
    // 0.2 and 0.4 have no exact binary form, hence the tolerance here.
    EXPECT_NEAR(out.noise, 0.3f, 1e-6f);
    EXPECT_FLOAT_EQ(out.speed, 50.0f);
}

// Light angles blend unwrapped; the enabled words are not blended and keep
// what out held.
TEST(EnvBlend, LightingKeepsEnabledWords) {
    NEnvB::MapEnvLighting a = NEnvB::EnvDefaultLighting();
    NEnvB::MapEnvLighting b = NEnvB::EnvDefaultLighting();
    // Differences sit in lights 2 and 7 and in the fields after the light array, so a slip in the
    // order in which the codec writes and reads its floats would move a value to the wrong place.
    a.lights[2].azimuth = 350.0f;
    b.lights[2].azimuth = 10.0f;
    a.lights[7].color = {1, 0, 0, 1};
    b.lights[7].color = {0, 0, 1, 1};
    a.shadowInfluence = 0.2f;
    b.shadowInfluence = 0.6f;
    a.backlightIntensity = 2.0f;
    NEnvB::CEnvLightingAccum accum;
    accum.Clear();
    accum.Add(a, 1.0f, 0.5f);
    accum.Add(b, 1.0f, 0.5f);
    NEnvB::MapEnvLighting out = NEnvB::EnvDefaultLighting();
    // These words are set in out alone, not in a or b. Light 4 is left at its default of 1, which
    // must survive as well.
    out.lights[3].enabled = 0;
    out.backlightEnabled = 7;
    accum.Resolve(&out, nullptr);
    EXPECT_FLOAT_EQ(out.lights[2].azimuth, 180.0f);
    EXPECT_EQ(out.lights[7].color, (Vec4{0.5f, 0, 0.5f, 1}));
    EXPECT_FLOAT_EQ(out.shadowInfluence, 0.4f);
    EXPECT_FLOAT_EQ(out.backlightIntensity, 1.0f);
    EXPECT_EQ(out.lights[3].enabled, 0u);
    EXPECT_EQ(out.lights[4].enabled, 1u);
    EXPECT_EQ(out.backlightEnabled, 7u);
}

// Records without flags count toward the total only; the result's flags
// say whether any record had them.
TEST(EnvBlend, CharacterLightingFlags) {
    // The zone record is added with weight 0.5 and the global one is the fallback, which takes the
    // other 0.5.
    struct Case {
        const char* name;
        uint32_t zoneFlags;
        uint32_t globalFlags;
        float sunScale;
        uint32_t flags;
    };
    // With the zone off, its 0.5 still counts in the total, so the global scale of 1 ends as 0.5
    // and is not brought back up to 1. With both on the result is 0.5 * 3 + 0.5 * 1 = 2.
    const Case cases[] = {
        {"zone off, global on", 0, 1, 0.5f, 1},
        {"both on", 1, 1, 0.5f * 3.0f + 0.5f, 1},
        {"both off", 0, 0, 0.0f, 0},
        {"zone on, global off", 1, 0, 1.5f, 1},
    };
    for (const Case& c : cases) {
        NEnvB::CEnvLightingCharAccum accum;
        accum.Clear();
        // The first number is the flags word and the third is sunScale: 3 here against 1 in the
        // fallback.
        accum.Add({c.zoneFlags, 1.0f, 3.0f, 0.0f, 1.0f, 0.0f}, 0.5f);
        NEnvB::MapEnvLightingChar out = {};
        accum.ResolveFill({c.globalFlags, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f}, &out);
        EXPECT_FLOAT_EQ(out.sunScale, c.sunScale) << c.name;
        EXPECT_EQ(out.flags, c.flags) << c.name;
    }
}

// Chosen fields come from the largest weight, the first on equal weights;
// the fill is a record like any other.
TEST(EnvBlend, WaterByLargestWeight) {
    // The two weights are those of the first and second record; the fallback takes the rest. That
    // rest is 0.2 in the first two rows, too little to win, and 0.7 in the last, where it beats
    // 0.1 and 0.2.
    struct Case {
        const char* name;
        float first;
        float second;
        float expectedAmplitude;
        uint32_t expectedFlags;
    };
    // Amplitudes 1 (first), 2 (second), 9 (fallback).
    const Case cases[] = {
        {"equal weights keep the first", 0.4f, 0.4f, 1.0f, 11},
        {"a larger second wins", 0.3f, 0.5f, 2.0f, 12},
        {"the fill's remainder wins", 0.1f, 0.2f, 9.0f, 19},
    };
    const char16_t* const texturesA[] = {u"a.dds"};
    for (const Case& c : cases) {
        NEnvB::MapEnvWater first = NEnvB::EnvDefaultWater();
        first.animAmplitude = 1.0f;
        first.flags = 11;
        first.material.materialFile = u"first.mat";
        first.material.textures.Set(texturesA, 1);
        first.bumpAmount = 100.0f;
        NEnvB::MapEnvWater second = NEnvB::EnvDefaultWater();
        second.animAmplitude = 2.0f;
        second.flags = 12;
        second.material.materialFile = u"second.mat";
        second.bumpAmount = 200.0f;
        NEnvB::MapEnvWater fallback = NEnvB::EnvDefaultWater();
        fallback.animAmplitude = 9.0f;
        fallback.flags = 19;
        fallback.bumpAmount = 300.0f;

        // No Clear call comes before the first Add, so this also relies on the constructor leaving
        // the accumulator empty.
        NEnvB::CEnvWaterAccum accum;
        accum.Add(first, 1.0f, c.first);
        accum.Add(second, 1.0f, c.second);
        NEnvB::MapEnvWater out;
        accum.ResolveFill(fallback, &out, nullptr);
        EXPECT_FLOAT_EQ(out.animAmplitude, c.expectedAmplitude) << c.name;
        EXPECT_EQ(out.flags, c.expectedFlags) << c.name;
        // bumpAmount is blended even while the amplitude and flags are chosen whole: weights of
        // 0.4 and 0.4 give 40 + 80 + 60 = 180.
        const float rest = 1.0f - c.first - c.second;
        EXPECT_NEAR(out.bumpAmount, 100.0f * c.first + 200.0f * c.second + 300.0f * rest, 1e-3f) << c.name;
        // Only the first record has a texture list set here, so the material is compared just in
        // the case where that record wins.
        if (c.expectedFlags == 11) {
            EXPECT_EQ(out.material.materialFile, first.material.materialFile) << c.name;
            ASSERT_EQ(out.material.textures.Count(), 1u) << c.name;
            EXPECT_EQ(out.material.textures[0], texturesA[0]) << c.name;
        }
    }
}

// Clear empties every choice, so the next frame's first record sets them.
TEST(EnvBlend, WaterClearResetsChoices) {
    // If the 0.9 of the heavy record outlived Clear, neither the light record's 0.1 nor the fill's
    // remainder of 0.9 would be larger, and patternTile would stay 7.
    NEnvB::MapEnvWater heavy = NEnvB::EnvDefaultWater();
    heavy.patternTile = 7.0f;
    NEnvB::MapEnvWater light = NEnvB::EnvDefaultWater();
    light.patternTile = 3.0f;
    NEnvB::CEnvWaterAccum accum;
    accum.Add(heavy, 1.0f, 0.9f);
    accum.Clear();
    accum.Add(light, 1.0f, 0.1f);
    NEnvB::MapEnvWater out;
    accum.ResolveFill(light, &out, nullptr);
    EXPECT_FLOAT_EQ(out.patternTile, 3.0f);
}

// Water colours round to nearest, ring colours down.
TEST(EnvBlend, ColourBytesRound) {
    // a and b fill all four components of the two records, b has the weight 1 - weightA, and ring
    // and water are the bytes expected from each way of rounding.
    struct Case {
        const char* name;
        uint8_t a;
        uint8_t b;
        float weightA;
        uint8_t ring;
        uint8_t water;
    };
    // 128 and 127 in equal parts meet at 127.5, which gives 127 when rounded down and 128 when
    // rounded to nearest. The rows with equal bytes check that float error does not pull 255 down
    // to 254.
    const Case cases[] = {
        {"255 survives", 255, 255, 0.5f, 255, 255},
        {"255 survives uneven weights", 255, 255, 0.3f, 255, 255},
        {"0 survives", 0, 0, 0.7f, 0, 0},
        {"128 and 127", 128, 127, 0.5f, 127, 128},
        {"1 and 2", 1, 2, 0.5f, 1, 2},
    };
    for (const Case& c : cases) {
        NEnvB::MapEnvColoredLightRings ringA = NEnvB::EnvDefaultRings();
        NEnvB::MapEnvColoredLightRings ringB = NEnvB::EnvDefaultRings();
        ringA.lightColors[2] = {c.a, c.a, c.a, c.a};
        ringB.lightColors[2] = {c.b, c.b, c.b, c.b};
        NEnvB::CEnvRingsAccum rings;
        rings.Clear();
        rings.Add(ringA, 1.0f, c.weightA);
        rings.Add(ringB, 1.0f, 1.0f - c.weightA);
        NEnvB::MapEnvColoredLightRings ringOut = {};
        // The weights already add up to 1, apart from rounding, so the fallback has next to no
        // part in the result.
        rings.ResolveFill(ringA, &ringOut, nullptr);
        EXPECT_EQ(ringOut.lightColors[2], (NEnvB::MapEnvByteColor{c.ring, c.ring, c.ring, c.ring})) << c.name;

        NEnvB::MapEnvWater waterA = NEnvB::EnvDefaultWater();
        NEnvB::MapEnvWater waterB = NEnvB::EnvDefaultWater();
        waterA.foamColor1 = {c.a, c.a, c.a, c.a};
        waterB.foamColor1 = {c.b, c.b, c.b, c.b};
        NEnvB::CEnvWaterAccum water;
        water.Add(waterA, 1.0f, c.weightA);
        water.Add(waterB, 1.0f, 1.0f - c.weightA);
        NEnvB::MapEnvWater waterOut;
        water.ResolveFill(waterA, &waterOut, nullptr);
        EXPECT_EQ(waterOut.foamColor1, (NEnvB::MapEnvByteColor{c.water, c.water, c.water, c.water})) << c.name;
    }
}

// Every byte survives a blend of identical records, at uneven weights too.
TEST(EnvBlend, IdenticalRingColoursSurvive) {
    // Rounding down would lose a whole step if the blend came out even slightly below the byte it
    // started from, so all 256 values are tried. The weights add up to 1.2, which makes the
    // division take part too.
    for (unsigned value = 0; value < 256; ++value) {
        NEnvB::MapEnvColoredLightRings ring = NEnvB::EnvDefaultRings();
        const uint8_t v = uint8_t(value);
        ring.shadowColors[5] = {v, v, v, v};
        NEnvB::CEnvRingsAccum accum;
        accum.Clear();
        accum.Add(ring, 1.0f, 0.3f);
        accum.Add(ring, 1.0f, 0.2f);
        accum.Add(ring, 1.0f, 0.7f);
        NEnvB::MapEnvColoredLightRings out = {};
        accum.Resolve(&out, nullptr);
        ASSERT_EQ(out.shadowColors[5], ring.shadowColors[5]) << value;
    }
}

// A colour above 1 after blending is reported, clamped to 0..1 and only
// then turned into bytes.
TEST(EnvBlend, ColoursAboveOneAreClamped) {
    NEnvB::MapEnvColoredLightRings bright = NEnvB::EnvDefaultRings();
    NEnvB::MapEnvColoredLightRings dark = NEnvB::EnvDefaultRings();
    bright.lightColors[0] = {255, 255, 255, 255};
    dark.lightColors[0] = {0, 0, 0, 0};
    NEnvB::CEnvRingsAccum accum;
    accum.Clear();
    // Weights that are not negative could never lift a mean above its largest input. Here 1.5 * 1
    // - 0.5 * 0 gives 1.5 at a total of exactly 1.
    accum.Add(bright, 1.0f, 1.5f);
    accum.Add(dark, 1.0f, -0.5f);
    NEnvB::MapEnvColoredLightRings out = {};
    CAssertCatcher asserts;
    accum.Resolve(&out, nullptr);
    EXPECT_TRUE(asserts.Saw("c.x <= 1.0f"));
    EXPECT_TRUE(asserts.Saw("c.w <= 1.0f"));
    EXPECT_EQ(out.lightColors[0], (NEnvB::MapEnvByteColor{255, 255, 255, 255}));
    EXPECT_FALSE(asserts.Saw("color.x <= 1.0f"));
}

// The byte lists run z, y, x, w of the float colour: x = 0.5 turns up as the third byte, 128 to
// nearest and 127 rounded down.
TEST(EnvBlend, ByteConversionsClampEachComponent) {
    struct Case {
        const char* name;
        Vec4 color;
        NEnvB::MapEnvByteColor nearest;
        NEnvB::MapEnvByteColor floor;
        size_t reports;
    };
    // Values above 1 and the value that is no number are reported, while -0.2 becomes 0 silently;
    // so the second row has two reports for three components out of range.
    const Case cases[] = {
        {"in range", {0.5f, 0.25f, 1.0f, 0.0f}, {255, 64, 128, 0}, {255, 63, 127, 0}, 0},
        {"above and below", {1.5f, -0.2f, 0.5f, 2.0f}, {128, 0, 255, 255}, {127, 0, 255, 255}, 2},
        {"not a number", {NAN, 0.0f, 0.0f, 0.0f}, {0, 0, 0, 0}, {0, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        CAssertCatcher asserts;
        EXPECT_EQ(NEnvB::EnvFloatToByteColorNearest(c.color), c.nearest) << c.name;
        EXPECT_EQ(NEnvB::EnvFloatToByteColorFloor(c.color), c.floor) << c.name;
        // Both conversions run under the same catcher and each one reports, hence twice the count.
        EXPECT_EQ(asserts.Count(), 2 * c.reports) << c.name;
    }
}

// The sky blends its 13 floats, keeps out's flags, and fills with the
// fallback's own side value.
TEST(EnvBlend, SkyKeepsFlagsAndFillsWithFallbackPresence) {
    NEnvB::MapEnvSky zone = NEnvB::EnvDefaultSky();
    zone.flags = 1;
    zone.dayHazeFalloff = 32.0f;
    zone.verticalOffset = 10.0f;
    NEnvB::MapEnvSky global = NEnvB::EnvDefaultSky();
    NEnvB::CEnvSkyAccum accum;
    accum.Clear();
    accum.Add(zone, 1.0f, 0.25f);
    NEnvB::MapEnvSky out = NEnvB::EnvDefaultSky();
    out.flags = 5;
    // Starts outside 0..1 so that a side value left unwritten would be noticed.
    float presence = -1.0f;
    // The last argument replaces the default fallback side of 1 with 0, so presence is 0.25 * 1 +
    // 0.75 * 0 = 0.25. The falloff is 0.25 * 32 + 0.75 * 16 = 20.
    accum.ResolveFill(global, &out, &presence, 0.0f);
    EXPECT_FLOAT_EQ(out.dayHazeFalloff, 0.25f * 32.0f + 0.75f * 16.0f);
    EXPECT_FLOAT_EQ(out.verticalOffset, 2.5f);
    EXPECT_FLOAT_EQ(out.nightStarDensity, 1.0f);
    EXPECT_EQ(out.flags, 5u);
    EXPECT_FLOAT_EQ(presence, 0.25f);
}

// Haze blends its 19 floats and the extra terms beside them.
TEST(EnvBlend, HazeBlendsExtraTerms) {
    NEnvB::MapEnvHaze near = NEnvB::EnvDefaultHaze();
    near.distRange = {100.0f, 200.0f};
    near.farColor = {1, 0, 0, 1};
    NEnvB::MapEnvHaze far = NEnvB::EnvDefaultHaze();
    far.distRange = {300.0f, 600.0f};
    far.depthCue = 4.0f;
    NEnvB::CEnvHazeAccum accum;
    accum.Clear();
    // The sides 0.5 and 1 at equal weights give 0.75. Halves are exact in floats, so the vectors
    // below can be compared without a tolerance.
    accum.Add({near, {1, 2, 3, 4}}, 0.5f, 0.5f);
    accum.Add({far, {3, 4, 5, 6}}, 1.0f, 0.5f);
    NEnvB::MapEnvHazeTerms out = {};
    float side = 0.0f;
    accum.Resolve(&out, &side);
    EXPECT_EQ(out.haze.distRange, (Vec2{200.0f, 400.0f}));
    EXPECT_EQ(out.haze.farColor, (Vec4{0.5f, 0, 0, 1}));
    EXPECT_FLOAT_EQ(out.haze.depthCue, 2.0f);
    EXPECT_EQ(out.extra, (Vec4{2, 3, 4, 5}));
    EXPECT_FLOAT_EQ(side, 0.75f);
}
