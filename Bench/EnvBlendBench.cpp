// One environment frame: 32 weighted zones and the global fill blended group
// by group (effect, haze, lighting, character lighting, wind, rings, water,
// sky) through the accumulators, against the same blends written as plain
// loops over the records' fields. The two frames' results are compared
// before the times count.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Map/Environment/EnvBlend.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

namespace NE = NMap::IEnv;

// Builds 32 random zones and one global record from a fixed seed, blends them in two ways and
// times both. EnvBlendBenchOurs clears the shared accumulators, adds every zone and resolves each
// group with the global record as the fill. EnvBlendBenchPlain sums the same fields into a fresh
// EnvBlendBenchPlainSums, adds the global record for the weight still lacking and divides by the
// total. Both write an EnvBlendBenchFrame, and EnvBlendBenchSame has to accept the pair before the
// timed loops start. Those loops reuse the accumulators and the two frames, so nothing of one
// frame may leak into the next.
enum : unsigned { ENV_BLEND_BENCH_ZONES = 32, ENV_BLEND_BENCH_FRAMES = 20000 };

// One record of every blended group.
struct EnvBlendBenchRecords {
    NE::MapEnvEffect effect;
    NE::MapEnvHaze haze;
    NE::MapEnvLighting lighting;
    NE::MapEnvLightingChar lightingChar;
    NE::MapEnvWind wind;
    NE::MapEnvColoredLightRings rings;
    NE::MapEnvWater water;
    NE::MapEnvSky sky;
};

struct EnvBlendBenchZone : EnvBlendBenchRecords {
    float weight;
};

// A zone's sky is either on or off, but a blend of zones is on to a degree, so that degree is kept
// beside the records. Zones of weight 0.3 with the sky on and 0.7 with it off give 0.3.
struct EnvBlendBenchFrame : EnvBlendBenchRecords {
    float skyPresence;
};

// All values come from one engine in sequence, so adding, removing or reordering a draw changes
// every value drawn after it.
class CEnvBlendBenchRandom {
public:
    explicit CEnvBlendBenchRandom(uint32_t seed) : m_random(seed) {}
    float Unit() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(m_random); }
    // Maps a unit draw linearly onto the range: 0.25 between -90 and 90 gives -45.
    float Range(float low, float high) { return low + (high - low) * Unit(); }
    // Braced lists are evaluated left to right, unlike function arguments, so the draws reach the
    // members in a fixed order.
    Vec4 Color() { return {Unit(), Unit(), Unit(), Unit()}; }
    NE::MapEnvByteColor Bytes() {
        // Each cast keeps the low 8 bits of a 32-bit draw, so the whole range 0 to 255 comes up
        // evenly.
        return {uint8_t(m_random()), uint8_t(m_random()), uint8_t(m_random()), uint8_t(m_random())};
    }

private:
    std::mt19937 m_random;
};

// Groups with a default record start from it and then get a few random fields. Fields left at
// their default are alike in every zone, so a blend should return them nearly unchanged; the
// random ones are what expose a wrong weight.
EnvBlendBenchZone EnvBlendBenchMakeZone(CEnvBlendBenchRandom& r, float weight) {
    EnvBlendBenchZone z;
    z.effect = NE::EnvDefaultEffect();
    z.effect.glow = r.Color();
    z.effect.tintColor = r.Color();
    z.effect.saturation = r.Range(0.0f, 2.0f);
    z.effect.focalDepth = r.Range(1000.0f, 9000.0f);
    z.haze = NE::EnvDefaultHaze();
    z.haze.nearColor = r.Color();
    z.haze.farColor = r.Color();
    // The two ranges do not overlap, so the first distance stays below the second in every zone
    // and in their average.
    z.haze.distRange = {r.Range(0.0f, 500.0f), r.Range(1000.0f, 9000.0f)};
    z.lighting = NE::EnvDefaultLighting();
    for (NE::MapEnvLight& light : z.lighting.lights) {
        light.color = r.Color();
        light.intensity = r.Range(0.0f, 2.0f);
        light.azimuth = r.Range(0.0f, 360.0f);
        light.elevation = r.Range(-90.0f, 90.0f);
    }
    // The flag is set in about half the zones, while the other fields are random either way. A
    // blend that counted an unflagged record would therefore show up in the comparison.
    z.lightingChar = {r.Unit() < 0.5f ? 1u : 0u, r.Unit(), r.Unit(), r.Unit(), r.Unit(), r.Unit()};
    z.wind = {r.Range(0, 360), r.Range(-90, 90), r.Range(0, 2000), r.Range(0, 10), r.Range(0, 2), r.Unit(),
              r.Range(0, 2000)};
    z.rings = NE::EnvDefaultRings();
    for (unsigned i = 0; i < NE::MAP_ENV_RING_KEYS; ++i) {
        z.rings.lightColors[i] = r.Bytes();
        z.rings.shadowColors[i] = r.Bytes();
    }
    z.water = NE::EnvDefaultWater();
    z.water.surfaceDeepColor = r.Bytes();
    z.water.foamColor1 = r.Bytes();
    z.water.bumpAmount = r.Range(0.0f, 500.0f);
    // The plain side does not average this field but copies it from the one water record it
    // chooses. Being random, it tells which record was chosen.
    z.water.animAmplitude = r.Range(0.0f, 5.0f);
    z.sky = NE::EnvDefaultSky();
    z.sky.flags = r.Unit() < 0.5f ? 1u : 0u;
    z.sky.dayHazeFalloff = r.Range(1.0f, 32.0f);
    z.weight = weight;
    return z;
}

// ---------------------------------------------------------------------------
// Ours: the accumulators.

struct EnvBlendBenchAccums {
    NE::CEnvEffectAccum effect;
    NE::CEnvHazeAccum haze;
    NE::CEnvLightingAccum lighting;
    NE::CEnvLightingCharAccum lightingChar;
    NE::CEnvWindAccum wind;
    NE::CEnvRingsAccum rings;
    NE::CEnvWaterAccum water;
    NE::CEnvSkyAccum sky;
};

void EnvBlendBenchOurs(EnvBlendBenchAccums& a, const std::vector<EnvBlendBenchZone>& zones,
                       const EnvBlendBenchZone& global, EnvBlendBenchFrame* out) {
    // The accumulators outlive the frame, so each one is emptied before the first Add; otherwise
    // the previous frame's sums would count again.
    a.effect.Clear();
    a.haze.Clear();
    a.lighting.Clear();
    a.lightingChar.Clear();
    a.wind.Clear();
    a.rings.Clear();
    a.water.Clear();
    a.sky.Clear();
    for (const EnvBlendBenchZone& z : zones) {
        a.effect.Add(z.effect, 1.0f, z.weight);
        // This accumulator takes the haze together with four more values. The plain side has no
        // counterpart for them, so they are zero here and in the fill.
        a.haze.Add({z.haze, {0, 0, 0, 0}}, 1.0f, z.weight);
        a.lighting.Add(z.lighting, 1.0f, z.weight);
        a.lightingChar.Add(z.lightingChar, z.weight);
        a.wind.Add(z.wind, 0.0f, z.weight);
        a.rings.Add(z.rings, 1.0f, z.weight);
        a.water.Add(z.water, 1.0f, z.weight);
        // The flag goes in as a presence of 1 or 0, the same measure the plain side weighs into
        // skyPresence.
        a.sky.Add(z.sky, z.sky.flags ? 1.0f : 0.0f, z.weight);
    }
    a.effect.ResolveFill(global.effect, &out->effect, nullptr);
    // ResolveFill writes haze and extra values as one struct, so a local receives them and only
    // the haze part goes to the frame.
    NE::MapEnvHazeTerms haze = {out->haze, {0, 0, 0, 0}};
    a.haze.ResolveFill({global.haze, {0, 0, 0, 0}}, &haze, nullptr);
    out->haze = haze.haze;
    a.lighting.ResolveFill(global.lighting, &out->lighting, nullptr);
    a.lightingChar.ResolveFill(global.lightingChar, &out->lightingChar);
    a.wind.ResolveFill(global.wind, &out->wind, nullptr);
    a.rings.ResolveFill(global.rings, &out->rings, nullptr);
    a.water.ResolveFill(global.water, &out->water, nullptr);
    // The global's sky presence is passed separately from its record, because skyPresence needs a
    // fill value too.
    a.sky.ResolveFill(global.sky, &out->sky, &out->skyPresence, global.sky.flags ? 1.0f : 0.0f);
}

// ---------------------------------------------------------------------------
// The peer: the same blends as plain loops over each record's fields.

void EnvBlendBenchMadd(Vec4* sum, const Vec4& v, float w) {
    sum->x += v.x * w;
    sum->y += v.y * w;
    sum->z += v.z * w;
    sum->w += v.w * w;
}

Vec4 EnvBlendBenchScale(const Vec4& v, float s) {
    return {v.x * s, v.y * s, v.z * s, v.w * s};
}

Vec4 EnvBlendBenchBytes(const NE::MapEnvByteColor& c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// Written so that a NaN fails the first test and becomes 0, which keeps the later conversion to a
// byte in range.
float EnvBlendBenchClamp01(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// The bias picks the rounding. With 0.5 a scaled value of 127.6 becomes 128, the nearest; with
// 0.001 it becomes 127, and the small nudge only saves a value such as 127.9995 from dropping to
// 127. Even 255 plus 0.5 floors to 255, so the byte cannot wrap.
NE::MapEnvByteColor EnvBlendBenchToBytes(const Vec4& c, float bias) {
    const auto b = [bias](float v) { return uint8_t(std::floor(EnvBlendBenchClamp01(v) * 255.0f + bias)); };
    // The list fills the members by position, blue first: EnvBlendBenchBytes put red in x and blue
    // in z, so z and x trade places on the way back.
    return {b(c.z), b(c.y), b(c.x), b(c.w)};
}

// Running sums of value times weight for one frame. They must start at zero, since
// EnvBlendBenchPlainAdd only adds to them and compares against waterChoiceWeight.
struct EnvBlendBenchPlainSums {
    float total;
    // This array, haze, wind and sky each mirror a run of consecutive floats in their record. The
    // lengths 25, 19, 7 and 13 recur in the add, resolve and compare steps, so a change to a
    // record's layout has to be carried through all of them.
    float effect[25];
    float haze[19];
    Vec4 backlightColor;
    float backlightIntensity;
    Vec4 lightColor[NE::MAP_ENV_LIGHTS];
    float lightIntensity[NE::MAP_ENV_LIGHTS], lightAzimuth[NE::MAP_ENV_LIGHTS],
        lightElevation[NE::MAP_ENV_LIGHTS];
    float shadowInfluence;
    float charFields[5];
    uint32_t charFlags;
    float wind[7];
    Vec2 ringRange;
    float ringDistances[NE::MAP_ENV_RING_KEYS];
    Vec4 ringLight[NE::MAP_ENV_RING_KEYS], ringShadow[NE::MAP_ENV_RING_KEYS];
    float waterFloats[14];
    Vec4 waterColors[5];
    float waterChoiceWeight;
    // Points into the caller's zone or global record, which must therefore stay alive and in place
    // until the resolve has copied it.
    const NE::MapEnvWater* waterChoice;
    float sky[13];
    float skyPresence;
};

// The weight comes as an argument instead of from the zone, so that the global record can be added
// with whatever weight is left over.
void EnvBlendBenchPlainAdd(EnvBlendBenchPlainSums& s, const EnvBlendBenchZone& z, float w) {
    s.total += w;
    const float* effect = &z.effect.glow.x;
    for (unsigned i = 0; i < 25; ++i)
        s.effect[i] += effect[i] * w;
    const float* haze = &z.haze.nearColor.x;
    for (unsigned i = 0; i < 19; ++i)
        s.haze[i] += haze[i] * w;
    EnvBlendBenchMadd(&s.backlightColor, z.lighting.backlightColor, w);
    s.backlightIntensity += z.lighting.backlightIntensity * w;
    for (unsigned i = 0; i < NE::MAP_ENV_LIGHTS; ++i) {
        const NE::MapEnvLight& light = z.lighting.lights[i];
        EnvBlendBenchMadd(&s.lightColor[i], light.color, w);
        s.lightIntensity[i] += light.intensity * w;
        s.lightAzimuth[i] += light.azimuth * w;
        s.lightElevation[i] += light.elevation * w;
    }
    s.shadowInfluence += z.lighting.shadowInfluence * w;
    // An unflagged record adds nothing here, yet its weight is already in the total. If half the
    // weight is flagged with a saturation of 1, the result is 0.5, not 1.
    if (z.lightingChar.flags) {
        const NE::MapEnvLightingChar& c = z.lightingChar;
        const float fields[5] = {c.saturation, c.sunScale, c.sunFill, c.ambScale, c.ambFill};
        for (unsigned i = 0; i < 5; ++i)
            s.charFields[i] += fields[i] * w;
        s.charFlags = 1;
    }
    const float* wind = &z.wind.azimuth;
    for (unsigned i = 0; i < 7; ++i)
        s.wind[i] += wind[i] * w;
    s.ringRange = {s.ringRange.x + z.rings.range.x * w, s.ringRange.y + z.rings.range.y * w};
    for (unsigned i = 0; i < NE::MAP_ENV_RING_KEYS; ++i) {
        s.ringDistances[i] += z.rings.distances[i] * w;
        // Colors are summed as floats and turned back into bytes once at the end, so rounding does
        // not build up over the zones.
        EnvBlendBenchMadd(&s.ringLight[i], EnvBlendBenchBytes(z.rings.lightColors[i]), w);
        EnvBlendBenchMadd(&s.ringShadow[i], EnvBlendBenchBytes(z.rings.shadowColors[i]), w);
    }
    const NE::MapEnvWater& water = z.water;
    // The order of this list sets the meaning of each waterFloats slot; the pointer list in
    // EnvBlendBenchPlainResolve must name the same fields in the same order.
    const float waterFloats[14] = {water.bumpAmount,   water.bumpAngle0,     water.bumpAngle1, water.bumpScale0,
                                   water.bumpScale1,   water.bumpSpeed0,     water.bumpSpeed1, water.bumpTile0,
                                   water.bumpTile1,    water.surfaceFresnel, water.foamSpawn,  water.foamDissolve,
                                   water.foamDepthAttenuation,               water.distortAmount};
    for (unsigned i = 0; i < 14; ++i)
        s.waterFloats[i] += waterFloats[i] * w;
    const NE::MapEnvByteColor* colors[5] = {&water.surfaceDeepColor, &water.surfaceShallowColor,
                                            &water.patternColor, &water.foamColor0, &water.foamColor1};
    for (unsigned i = 0; i < 5; ++i)
        EnvBlendBenchMadd(&s.waterColors[i], EnvBlendBenchBytes(*colors[i]), w);
    // Every chosen field comes from one record here: the largest weight.
    if (w > s.waterChoiceWeight) {
        s.waterChoiceWeight = w;
        s.waterChoice = &water;
    }
    const float* sky = &z.sky.dayBrightness;
    for (unsigned i = 0; i < 13; ++i)
        s.sky[i] += sky[i] * w;
    s.skyPresence += (z.sky.flags ? 1.0f : 0.0f) * w;
}

// Needs a positive total and a chosen water record, so at least one record must have been added
// with a weight above zero.
void EnvBlendBenchPlainResolve(const EnvBlendBenchPlainSums& s, EnvBlendBenchFrame* out) {
    // Once the global has filled the gap the total is about 1 and this changes little. Zones that
    // sum to 1.25 are scaled by 0.8 instead.
    const float k = 1.0f / s.total;
    float* effect = &out->effect.glow.x;
    for (unsigned i = 0; i < 25; ++i)
        effect[i] = s.effect[i] * k;
    float* haze = &out->haze.nearColor.x;
    for (unsigned i = 0; i < 19; ++i)
        haze[i] = s.haze[i] * k;
    out->lighting.backlightColor = EnvBlendBenchScale(s.backlightColor, k);
    out->lighting.backlightIntensity = s.backlightIntensity * k;
    for (unsigned i = 0; i < NE::MAP_ENV_LIGHTS; ++i) {
        NE::MapEnvLight& light = out->lighting.lights[i];
        light.color = EnvBlendBenchScale(s.lightColor[i], k);
        light.intensity = s.lightIntensity[i] * k;
        light.azimuth = s.lightAzimuth[i] * k;
        light.elevation = s.lightElevation[i] * k;
    }
    out->lighting.shadowInfluence = s.shadowInfluence * k;
    // Filled by position: the five sums follow the order of the fields list in
    // EnvBlendBenchPlainAdd.
    out->lightingChar = {s.charFlags, s.charFields[0] * k, s.charFields[1] * k, s.charFields[2] * k,
                         s.charFields[3] * k, s.charFields[4] * k};
    float* wind = &out->wind.azimuth;
    for (unsigned i = 0; i < 7; ++i)
        wind[i] = s.wind[i] * k;
    out->rings.range = {s.ringRange.x * k, s.ringRange.y * k};
    for (unsigned i = 0; i < NE::MAP_ENV_RING_KEYS; ++i) {
        out->rings.distances[i] = s.ringDistances[i] * k;
        // Ring colors are all but truncated while the water colors below are rounded to nearest.
        // The comparison wants equal bytes, so each bias has to match what the accumulators give.
        out->rings.lightColors[i] = EnvBlendBenchToBytes(EnvBlendBenchScale(s.ringLight[i], k), 0.001f);
        out->rings.shadowColors[i] = EnvBlendBenchToBytes(EnvBlendBenchScale(s.ringShadow[i], k), 0.001f);
    }
    NE::MapEnvWater& water = out->water;
    // The whole chosen record is copied first and the blended fields are written over it. In the
    // other order the copy would wipe out the blends.
    water = *s.waterChoice;
    float* waterFloats[14] = {&water.bumpAmount, &water.bumpAngle0,     &water.bumpAngle1, &water.bumpScale0,
                              &water.bumpScale1, &water.bumpSpeed0,     &water.bumpSpeed1, &water.bumpTile0,
                              &water.bumpTile1,  &water.surfaceFresnel, &water.foamSpawn,  &water.foamDissolve,
                              &water.foamDepthAttenuation,              &water.distortAmount};
    for (unsigned i = 0; i < 14; ++i)
        *waterFloats[i] = s.waterFloats[i] * k;
    NE::MapEnvByteColor* colors[5] = {&water.surfaceDeepColor, &water.surfaceShallowColor, &water.patternColor,
                                      &water.foamColor0, &water.foamColor1};
    for (unsigned i = 0; i < 5; ++i)
        *colors[i] = EnvBlendBenchToBytes(EnvBlendBenchScale(s.waterColors[i], k), 0.5f);
    float* sky = &out->sky.dayBrightness;
    for (unsigned i = 0; i < 13; ++i)
        sky[i] = s.sky[i] * k;
    out->skyPresence = s.skyPresence * k;
}

void EnvBlendBenchPlain(const std::vector<EnvBlendBenchZone>& zones, const EnvBlendBenchZone& global,
                        EnvBlendBenchFrame* out) {
    EnvBlendBenchPlainSums sums = {};
    for (const EnvBlendBenchZone& z : zones)
        EnvBlendBenchPlainAdd(sums, z, z.weight);
    // The global takes just the missing weight: zones summing to 0.8 leave it 0.2. With no zones
    // at all it gets the full 1, which also keeps the division in the resolve valid.
    if (sums.total < 1.0f)
        EnvBlendBenchPlainAdd(sums, global, 1.0f - sums.total);
    EnvBlendBenchPlainResolve(sums, out);
}

// ---------------------------------------------------------------------------

bool EnvBlendBenchNear(const float* a, const float* b, unsigned count) {
    for (unsigned i = 0; i < count; ++i)
        if (std::fabs(a[i] - b[i]) > 1e-3f * (1.0f + std::fabs(b[i])))
            return false;
    return true;
}

bool EnvBlendBenchSame(const EnvBlendBenchFrame& a, const EnvBlendBenchFrame& b) {
    // Averaged floats are compared with the tolerance, but flags, byte colors and the copied
    // animAmplitude must match exactly. A single byte step or a different chosen water record
    // fails the check.
    bool same = EnvBlendBenchNear(&a.effect.glow.x, &b.effect.glow.x, 25) &&
                EnvBlendBenchNear(&a.haze.nearColor.x, &b.haze.nearColor.x, 19) &&
                EnvBlendBenchNear(&a.wind.azimuth, &b.wind.azimuth, 7) &&
                EnvBlendBenchNear(&a.sky.dayBrightness, &b.sky.dayBrightness, 13) &&
                EnvBlendBenchNear(&a.skyPresence, &b.skyPresence, 1) &&
                EnvBlendBenchNear(&a.lightingChar.saturation, &b.lightingChar.saturation, 5) &&
                a.lightingChar.flags == b.lightingChar.flags &&
                EnvBlendBenchNear(&a.lighting.shadowInfluence, &b.lighting.shadowInfluence, 1) &&
                EnvBlendBenchNear(&a.water.bumpAmount, &b.water.bumpAmount, 1) &&
                a.water.animAmplitude == b.water.animAmplitude && a.water.foamColor1 == b.water.foamColor1 &&
                a.water.surfaceDeepColor == b.water.surfaceDeepColor;
    // Seven floats from color.x cover a light's four color components, intensity, azimuth and
    // elevation.
    for (unsigned i = 0; i < NE::MAP_ENV_LIGHTS; ++i)
        same = same && EnvBlendBenchNear(&a.lighting.lights[i].color.x, &b.lighting.lights[i].color.x, 7);
    for (unsigned i = 0; i < NE::MAP_ENV_RING_KEYS; ++i)
        same = same && a.rings.lightColors[i] == b.rings.lightColors[i] &&
               a.rings.shadowColors[i] == b.rings.shadowColors[i] &&
               EnvBlendBenchNear(&a.rings.distances[i], &b.rings.distances[i], 1);
    return same;
}

void BM_EnvBlendFrame(benchmark::State& state) {
    CEnvBlendBenchRandom random(83);
    std::vector<EnvBlendBenchZone> zones;
    // Weights summing to about 0.8, so the global fills the rest.
    for (unsigned i = 0; i < ENV_BLEND_BENCH_ZONES; ++i)
        zones.push_back(EnvBlendBenchMakeZone(random, random.Range(0.005f, 0.045f)));
    // Its weight of 0 is never read: the plain side works out the remainder itself, and the
    // accumulators get only its records.
    const EnvBlendBenchZone global = EnvBlendBenchMakeZone(random, 0.0f);

    EnvBlendBenchAccums accums;
    EnvBlendBenchFrame ours = {}, plain = {};
    EnvBlendBenchOurs(accums, zones, global, &ours);
    EnvBlendBenchPlain(zones, global, &plain);
    // Times of two blends that disagree would mean nothing, so the run is reported as an error
    // before any timing.
    if (!EnvBlendBenchSame(ours, plain)) {
        state.SkipWithError("the accumulators and the plain loops blended different frames");
        return;
    }
    BenchRatioLoop(
        state,
        [&] {
            for (unsigned frame = 0; frame < ENV_BLEND_BENCH_FRAMES; ++frame) {
                EnvBlendBenchOurs(accums, zones, global, &ours);
                // Marks the result as used, so the compiler cannot drop the blend as dead work.
                benchmark::DoNotOptimize(ours.effect.saturation);
            }
        },
        [&] {
            for (unsigned frame = 0; frame < ENV_BLEND_BENCH_FRAMES; ++frame) {
                EnvBlendBenchPlain(zones, global, &plain);
                benchmark::DoNotOptimize(plain.effect.saturation);
            }
        });
}

BENCHMARK(BM_EnvBlendFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // The counts in this text are typed by hand and do not follow the enum.
    return BenchMainWithRatios(argc, argv,
                               "20,000 environment frames of 32 weighted zones and the global fill, "
                               "every group blended by the accumulators against plain loops over the "
                               "same fields (EnvBlendFrame):");
}
