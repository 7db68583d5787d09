// Lightning fills: every bolt's vertices and indices against arrays built
// here from the bolts' records, the documented examples, the fill's limits,
// and random definitions whose reported counts must be what the fill
// writes.

#include "Engine/Gr/Lightning/GrLightning.h"

#include "Engine/Gr/GrDynTestUtil.h"
#include "Engine/Gr/Lightning/GrLightningTestUtil.h"
#include "Engine/Gr/Lightning/JobCommon/GrLightningJobCommon.h"
#include "Tests/AssertCatcher.h"
#include "Tests/GrLightningTestDefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float kLightningFillTwoPi = 6.28318530717958647692f;
const Vec3 kLightningFillDepth = MathNormalizeCopy(Vec3{0.3f, -0.2f, 0.9f}, 0.0f);
// Position, normal, colour, tangent frame and three pairs.
constexpr uint32_t kLightningFullFvf = GR_LIGHTNING_TEST_FVF | GR_FVF_TANGENT | GR_FVF_BITANGENT | 0x700;
constexpr uint32_t kLightningPlainFvf = GR_FVF_POSITION | GR_FVF_DIFFUSE;

// ---- The arrays a fill should write, built from the records ----

float LightningRefClamp01(float x) {
    return x > 0 ? std::min(x, 1.0f) : 0;
}

Vec3 LightningRefUnit(const Vec3& v) {
    return MathNormalizeCopy(v, 0.0f);
}

uint32_t LightningRefBlend(uint32_t a, uint32_t b, float x) {
    uint32_t g = x > 0 ? std::min(uint32_t(std::floor(x * 255)), 255u) : 0;
    g += g >> 7;
    uint32_t out = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8)
        out |= ((((a >> shift) & 0xFF) * (256 - g) + ((b >> shift) & 0xFF) * g) >> 8) << shift;
    return out;
}

uint32_t LightningRefPreset(const GrLightningPathData& path, uint32_t shift) {
    return (path.presets >> shift) & 0x1F;
}

float LightningRefCurve(const GrLightningPathData& path, uint32_t shift, float x, uint32_t reverse, uint32_t invert) {
    const float c = MathCurve(LightningRefPreset(path, shift), (path.flags & reverse) ? 1 - x : x);
    return (path.flags & invert) ? 1 - c : c;
}

struct LightningRefSample {
    Vec3 position;
    Vec3 direction;
};

LightningRefSample LightningRefSampleAt(const GrLightningBolt& bolt, uint32_t type, float t) {
    const Vec3* p = bolt.positions;
    const uint32_t n = bolt.nodeCount;
    const uint32_t s = uint32_t(LightningRefClamp01(t) * float(n - 1));
    if (s + 1 >= n)
        return {p[n - 1], LightningRefUnit(p[n - 1] - p[n - 2])};
    const float f = std::fmod(t, 1.0f / float(n - 1)) * float(n - 1);
    if (type == 0)
        return {p[s] + (p[s + 1] - p[s]) * f, LightningRefUnit(p[s + 1] - p[s])};
    if (type != 1)
        return {};
    const Vec3 a = s ? p[s - 1] : p[s];
    const Vec3 b = p[s];
    const Vec3 c = p[s + 1];
    const Vec3 d = s + 2 < n ? p[s + 2] : p[s + 1];
    const Vec3 c1 = (c - a) * 0.5f;
    const Vec3 c2 = a - b * 2.5f + c * 2.0f - d * 0.5f;
    const Vec3 c3 = (b * 3.0f - a - c * 3.0f + d) * 0.5f;
    return {b + c1 * f + c2 * (f * f) + c3 * (f * f * f), LightningRefUnit(c1 + c2 * (2 * f) + c3 * (3 * f * f))};
}

void LightningRefRows(const GrLightningPathData& path, uint64_t frames, float* base, float* size) {
    const float range = path.texRange[1] - path.texRange[0];
    if (!path.flipbookCount || !path.flipbookColumns) {
        *base = path.texRange[0];
        *size = range;
        return;
    }
    const uint64_t frame = frames % path.flipbookCount + path.flipbookStart;
    *base = path.texRange[0] + float(frame % path.flipbookColumns) / float(path.flipbookColumns) * range;
    *size = range / float(path.flipbookColumns);
}

template <class T>
void LightningRefPut(std::vector<uint8_t>* out, const T& value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out->insert(out->end(), bytes, bytes + sizeof(T));
}

// One bolt's vertices in fvf and its indices from start.
void LightningRefBolt(const GrLightningBolt& bolt, const GrLightningPathData& path, uint32_t fvf, uint32_t start,
                  std::vector<uint8_t>* vertices, std::vector<uint16_t>* indices) {
    CRandom random(bolt.seed);
    const uint32_t flags = path.flags;
    // This instant's colours.
    const float used = bolt.lifetime > 0 ? 1 - bolt.life / bolt.lifetime : 1;
    const float k = LightningRefCurve(path, 0, (flags & GR_LIGHTNING_FLAG_REVERSE_OPACITY) ? 1 - used : used, 0,
                          GR_LIGHTNING_FLAG_INVERT_OPACITY);
    const float alphaScale = LightningRefClamp01(bolt.opacity * k);
    const float x = used * path.colorRate;
    float w = 0;
    if (std::isfinite(x)) {
        const float whole = std::floor(x);
        w = std::fmod(whole, 2.0f) == 0 ? x - whole : 1 - (x - whole);
    }
    const float span = path.colorFalloff[1] - path.colorFalloff[0];
    const float cycle = span != 0 ? LightningRefClamp01((w - path.colorFalloff[0]) / span) : 0;
    uint32_t colors[3];
    for (int i = 0; i < 3; ++i) {
        const uint32_t c = path.colorBegin[i] == path.colorEnd[i] ? path.colorBegin[i]
                                                                   : LightningRefBlend(path.colorBegin[i], path.colorEnd[i], cycle);
        colors[i] = (c & 0xFFFFFF) | uint32_t(float(c >> 24) * alphaScale) << 24;
    }
    // Texture rows.
    const double frameTime = double(path.flipbookFps * bolt.age);
    uint64_t frames = frameTime > 0 ? uint64_t(frameTime) : 0;
    if (flags & GR_LIGHTNING_FLAG_RANDOM_START_FRAME)
        frames += bolt.seed;
    float vBase, vSize, vBaseNext = 0, vSizeNext = 0, blend = 0;
    LightningRefRows(path, frames, &vBase, &vSize);
    const bool blended = flags & GR_LIGHTNING_FLAG_BLEND_FRAMES;
    if (blended) {
        LightningRefRows(path, frames + 1, &vBaseNext, &vSizeNext);
        blend = float(frameTime - std::floor(frameTime));
    }
    // The strip.
    const uint32_t points = path.pointCount;
    const uint32_t type = (path.presets >> 15) & 7;
    const float step = points > 1 ? 1.0f / float(points - 1) : 0;
    std::vector<LightningRefSample> samples;
    float t = 0;
    for (uint32_t i = 0; i < points; ++i, t += step)
        samples.push_back(LightningRefSampleAt(bolt, type, t));
    float polyline = 0;
    for (uint32_t i = 1; i < bolt.nodeCount; ++i)
        polyline += MathLength(bolt.positions[i] - bolt.positions[i - 1]);
    float sampled = 0;
    for (uint32_t i = 1; i < points; ++i)
        sampled += MathLength(samples[i].position - samples[i - 1].position);
    sampled = std::max(sampled, 0.001f);
    const bool stretched = flags & GR_LIGHTNING_FLAG_STRETCH_TEXTURE;
    const float du = step * polyline / path.texScale;
    float angle = random.GetFloatInclusive() * kLightningFillTwoPi;
    float amp = 1;
    float u = bolt.age * path.texSpeed + bolt.texOffset;
    const uint32_t texBits = fvf & GR_FVF_TEXCOORD_BITS;
    const uint32_t sets = texBits ? MathHighBitPos(texBits) - 7 : 0;
    t = 0;
    for (uint32_t i = 0; i < points; ++i, t += step) {
        const LightningRefSample& sample = samples[i];
        if (stretched && i)
            u += MathLength(sample.position - samples[i - 1].position) / sampled;
        const Vec3 side = LightningRefUnit(MathCross(kLightningFillDepth, sample.direction));
        angle += (random.GetFloatInclusive() - 0.5f) * path.noise;
        amp += (random.GetFloatInclusive() * path.noise + 0.5f - amp) * 0.5f;
        const float m = path.variance * amp *
                        LightningRefCurve(path, 10, t, GR_LIGHTNING_FLAG_REVERSE_VARIANCE, GR_LIGHTNING_FLAG_INVERT_VARIANCE);
        const Vec3 centre =
            sample.position + Vec3{std::cos(angle), std::sin(angle), -std::sin(angle) * std::cos(angle)} * m;
        const float half = bolt.thickness * LightningRefCurve(path, 5, t, GR_LIGHTNING_FLAG_REVERSE_THICKNESS,
                                                  GR_LIGHTNING_FLAG_INVERT_THICKNESS);
        uint32_t color;
        if (t < 0.5f)
            color = colors[0] == colors[1] ? colors[0] : LightningRefBlend(colors[0], colors[1], 2 * t);
        else
            color = colors[1] == colors[2] ? colors[1] : LightningRefBlend(colors[1], colors[2], 2 * (t - 0.5f));
        for (int edge = 0; edge < 2; ++edge) {
            LightningRefPut(vertices, centre + side * (edge ? -half : half));
            if (fvf & GR_FVF_NORMAL)
                LightningRefPut(vertices, LightningRefUnit(MathCross(side, sample.direction)));
            if (fvf & GR_FVF_DIFFUSE)
                LightningRefPut(vertices, color);
            if (fvf & GR_FVF_TANGENT) {
                LightningRefPut(vertices, -sample.direction);
                LightningRefPut(vertices, -side);
            }
            const float e = float(edge);
            const float pairs[3][2] = {{u, vBase + e * vSize}, {u, vBaseNext + e * vSizeNext}, {blend, vBase + e * vSize}};
            for (uint32_t set = 0; set < sets; ++set) {
                if (!blended) {
                    LightningRefPut(vertices, pairs[0]);
                } else if (set < 3) {
                    LightningRefPut(vertices, pairs[set]);
                } else {
                    const float zero[2] = {0, 0};
                    LightningRefPut(vertices, zero);
                }
            }
        }
        if (!stretched)
            u += du;
    }
    for (uint32_t segment = 0; segment + 1 < points; ++segment) {
        const uint16_t b = uint16_t(start + 2 * segment);
        for (uint16_t index : {b, uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 3)})
            indices->push_back(index);
    }
}

struct LightningRefFill {
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
};

LightningRefFill LightningRefFillOf(const GrLightningData& data, uint32_t fvf) {
    LightningRefFill expected;
    uint32_t start = 0;
    for (uint32_t i = 0; i < data.boltCount; ++i) {
        const GrLightningPathData& path = data.paths[data.bolts[i].pathIndex];
        LightningRefBolt(data.bolts[i], path, fvf, start, &expected.vertices, &expected.indices);
        start += 2 * path.pointCount;
    }
    return expected;
}

// The fill against the expected arrays, byte for byte, with nothing past the
// reported sizes and no assertion.
void LightningExpectFillAsBuilt(IGrLightningSystem* system, const std::string& what) {
    const GrMatrix view = GrLightningTestView(kLightningFillDepth);
    CAssertCatcher asserts;
    const GrLightningTestFill fill = GrLightningTestFillSystem(system, view);
    EXPECT_EQ(asserts.Count(), 0u) << what;
    EXPECT_EQ(fill.worldSpace, 1u) << what;
    EXPECT_TRUE(fill.GuardsIntact()) << what;
    const GrLightningData& data = *GrLightningFromDynaset(system->GetDynaset());
    const LightningRefFill expected = LightningRefFillOf(data, system->GetDynaset()->GetFvf());
    ASSERT_EQ(expected.vertices.size(), size_t(fill.vertexCount) * fill.stride) << what;
    ASSERT_EQ(expected.indices.size(), fill.indexCount) << what;
    EXPECT_TRUE(std::equal(expected.vertices.begin(), expected.vertices.end(), fill.vertices.begin())) << what;
    EXPECT_TRUE(std::equal(expected.indices.begin(), expected.indices.end(), fill.indices.begin())) << what;
}

// Moves every node a little, as bones do.
void LightningMoveNodes(const GrLightningTestDef& def, const std::vector<IGrLightningNode*>& nodes, float time) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        Transform transform;
        const Vec3& at = def.nodes[i].at;
        MathTransformFromEuler(&transform, {0.3f * time, 0.2f * float(i), time}, {at.x, at.y + 0.5f * time, at.z},
                               1.0f + 0.1f * time);
        nodes[i]->SetTransform(transform);
    }
}

class GrLightningFillTest : public GrDynTestLogAll {};

TEST_F(GrLightningFillTest, EveryDefinitionFillsAsBuiltInEveryFormat) {
    for (const GrLightningTestDef& def : GrLightningTestDefs()) {
        for (uint32_t fvf : {GR_LIGHTNING_TEST_FVF, kLightningFullFvf, kLightningPlainFvf}) {
            GrLightningTestPtr system(GrLightningCreate(1, fvf, 0x1234));
            std::vector<IGrLightningNode*> nodes;
            GrLightningTestAddPath(system.get(), def, &nodes);
            for (int step = 0; step < 6; ++step) {
                LightningMoveNodes(def, nodes, 0.1f * float(step));
                system->Advance(0.07f);
            }
            const std::string what = std::string(def.name) + " in " + std::to_string(fvf);
            if (std::string(def.name) != "Stopped") {
                EXPECT_GT(GrLightningFromDynaset(system->GetDynaset())->boltCount, 0u) << what;
            }
            LightningExpectFillAsBuilt(system.get(), what);
        }
    }
}

TEST_F(GrLightningFillTest, TwoFillsOfAnUnchangedBoltAreEqual) {
    GrLightningTestPtr system(GrLightningTestBuild(GrLightningTestDefs()[2], GR_LIGHTNING_TEST_FVF));
    system->Advance(0.1f);
    const GrMatrix view = GrLightningTestView(kLightningFillDepth);
    const GrLightningTestFill first = GrLightningTestFillSystem(system.get(), view);
    const GrLightningTestFill second = GrLightningTestFillSystem(system.get(), view);
    ASSERT_GT(first.vertexCount, 0u);
    EXPECT_EQ(first.vertices, second.vertices);
    EXPECT_EQ(first.indices, second.indices);
}

// A bolt of two points is one quad: 4 vertices and the indices b, b + 2,
// b + 1, b + 1, b + 2, b + 3 from its first vertex.
TEST_F(GrLightningFillTest, TwoPointBoltsAreOneQuadEach) {
    GrLightningTestDef def = GrLightningTestDefs()[0];
    GrLightningTestPtr system(GrLightningTestBuild(def, GR_LIGHTNING_TEST_FVF));
    system->Advance(0.1f);
    system->Advance(0.05f);
    ASSERT_EQ(system->GetDynaset()->GetVertexCount(), 8u);
    const GrMatrix view = GrLightningTestView({0, 0, 1});
    const GrLightningTestFill fill = GrLightningTestFillSystem(system.get(), view);
    const std::vector<uint16_t> indices(fill.indices.begin(), fill.indices.begin() + fill.indexCount);
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7}));
    // Along +x seen along +z: the strip spans y = +-0.5, first edge first.
    const float corners[4][2] = {{-1.5f, 0.5f}, {-1.5f, -0.5f}, {1.5f, 0.5f}, {1.5f, -0.5f}};
    for (uint32_t i = 0; i < 4; ++i) {
        const GrLightningTestVertex vertex = GrLightningTestReadVertex(fill.Vertex(i), GR_LIGHTNING_TEST_FVF);
        EXPECT_EQ(vertex.position.x, corners[i][0]) << i;
        EXPECT_EQ(vertex.position.y, corners[i][1]) << i;
        EXPECT_EQ(vertex.normal.z, -1.0f) << i;  // side x direction faces the eye
        EXPECT_EQ(vertex.color, 0xFFFFFFFFu) << i;
        EXPECT_EQ(vertex.pairs[0][1], i % 2 ? 1.0f : 0.0f) << i;
    }
}

// One-shot bolts of the definition, filled when age seconds old.
GrLightningTestFill LightningFillAtAge(GrLightningTestDef def, float age, uint32_t fvf = GR_LIGHTNING_TEST_FVF) {
    def.flags |= GR_LIGHTNING_FLAG_ONE_SHOT;
    GrLightningTestPtr system(GrLightningTestBuild(def, fvf));
    system->Advance(0.1f);
    system->Advance(age);
    EXPECT_EQ(GrLightningFromDynaset(system->GetDynaset())->boltCount, 1u) << def.name;
    return GrLightningTestFillSystem(system.get(), GrLightningTestView({0, 0, 1}));
}

TEST_F(GrLightningFillTest, ColoursBlendAlongTheBoltWithAnEightBitWeight) {
    GrLightningTestDef def = GrLightningTestDefs()[0];
    def.numSegments = 4;
    const uint32_t three[3] = {0xFFFF0000, 0xFF0000FF, 0xFF00FF00};
    std::copy(three, three + 3, def.colorBegin);
    std::copy(three, three + 3, def.colorEnd);
    GrLightningTestFill fill = LightningFillAtAge(def, 0);
    auto colorOf = [&](uint32_t vertex) {
        return GrLightningTestReadVertex(fill.Vertex(vertex), GR_LIGHTNING_TEST_FVF).color;
    };
    EXPECT_EQ(colorOf(0), 0xFFFF0000u);
    // t = 0.25: weight floor(0.5 x 255) = 127: (255 x 129) >> 8 and (255 x 127) >> 8.
    EXPECT_EQ(colorOf(2), 0xFF80007Eu);
    EXPECT_EQ(colorOf(3), 0xFF80007Eu);
    EXPECT_EQ(colorOf(4), 0xFF0000FFu);
    EXPECT_EQ(colorOf(8), 0xFF00FF00u);
    def.colorBegin[1] = def.colorEnd[1] = 0xFFFF0000;
    fill = LightningFillAtAge(def, 0);
    for (uint32_t vertex = 0; vertex < 6; ++vertex)
        EXPECT_EQ(colorOf(vertex), 0xFFFF0000u) << vertex;
    EXPECT_EQ(GrLightningBlendColor(0x12345678, 0x9ABCDEF0, 0), 0x12345678u);
    EXPECT_EQ(GrLightningBlendColor(0x12345678, 0x9ABCDEF0, 1), 0x9ABCDEF0u);
    EXPECT_EQ(GrLightningBlendColor(0x12345678, 0x9ABCDEF0, std::nanf("")), 0x12345678u);
}

TEST_F(GrLightningFillTest, AStretchedTextureSpansOneRepeatWhateverTheLength) {
    for (float scale : {1.0f, 7.0f}) {
        GrLightningTestDef def = GrLightningTestDefs()[6];  // StretchedTexture
        for (GrLightningTestNode& node : def.nodes)
            node.at = node.at * scale;
        const float age = 0.5f;
        const GrLightningTestFill fill = LightningFillAtAge(def, age);
        const float start = age * def.texSpeed + 0;  // texOffset x a draw of the system generator
        const GrLightningTestVertex first = GrLightningTestReadVertex(fill.Vertex(0), GR_LIGHTNING_TEST_FVF);
        const GrLightningTestVertex last =
            GrLightningTestReadVertex(fill.Vertex(fill.vertexCount - 1), GR_LIGHTNING_TEST_FVF);
        EXPECT_GE(first.pairs[0][0], start) << scale;
        EXPECT_LE(first.pairs[0][0], start + def.texOffset) << scale;
        EXPECT_NEAR(last.pairs[0][0] - first.pairs[0][0], 1.0f, 1e-5f) << scale;
    }
}

TEST_F(GrLightningFillTest, AFlipbookShowsTheFrameOfItsAge) {
    const GrLightningTestDef& def = GrLightningTestDefs()[4];  // 4 frames of 4 columns, 10 fps, v 0.25-0.75
    const GrLightningTestFill fill = LightningFillAtAge(def, 0.25f);  // frame 2
    const GrLightningTestVertex top = GrLightningTestReadVertex(fill.Vertex(0), GR_LIGHTNING_TEST_FVF);
    const GrLightningTestVertex bottom = GrLightningTestReadVertex(fill.Vertex(1), GR_LIGHTNING_TEST_FVF);
    EXPECT_EQ(top.pairs[0][1], 0.5f);
    EXPECT_EQ(bottom.pairs[0][1], 0.625f);
}

TEST_F(GrLightningFillTest, BlendedFramesTakeThreePairsAndFitSmallerFormats) {
    GrLightningTestDef def = GrLightningTestDefs()[5];  // 5 frames of 3 columns from 1, 7.5 fps
    def.flipRandomStart = false;
    const float age = 0.5f;  // 3.75 frames: frame 3 + 1 = 4, next 0 + 1 = 1, blend 0.75
    const GrLightningTestFill fill = LightningFillAtAge(def, age, kLightningFullFvf);
    const GrLightningTestVertex bottom = GrLightningTestReadVertex(fill.Vertex(1), kLightningFullFvf);
    EXPECT_FLOAT_EQ(bottom.pairs[0][1], 1.0f / 3 + 1.0f / 3);
    EXPECT_FLOAT_EQ(bottom.pairs[1][1], 2.0f / 3 + 1.0f / 3);
    EXPECT_EQ(bottom.pairs[2][0], 0.75f);
    EXPECT_FLOAT_EQ(bottom.pairs[2][1], bottom.pairs[0][1]);
    const GrLightningTestFill small = LightningFillAtAge(def, age);
    EXPECT_TRUE(small.GuardsIntact());
}

TEST_F(GrLightningFillTest, AnUnknownTypeGivesADegenerateStrip) {
    const GrLightningTestDef& def = GrLightningTestDefs()[12];  // DegenerateType: 5 points over 3 nodes
    const GrLightningTestFill fill = LightningFillAtAge(def, 0);
    for (uint32_t vertex = 0; vertex < 8; ++vertex) {
        const GrLightningTestVertex v = GrLightningTestReadVertex(fill.Vertex(vertex), GR_LIGHTNING_TEST_FVF);
        EXPECT_EQ(MathLength(v.position), 0.0f) << vertex;
        EXPECT_EQ(MathLength(v.normal), 0.0f) << vertex;
    }
    const GrLightningTestVertex top = GrLightningTestReadVertex(fill.Vertex(8), GR_LIGHTNING_TEST_FVF);
    const GrLightningTestVertex bottom = GrLightningTestReadVertex(fill.Vertex(9), GR_LIGHTNING_TEST_FVF);
    EXPECT_NEAR((top.position.x + bottom.position.x) / 2, 2.0f, 1e-6f);  // the last node
}

TEST_F(GrLightningFillTest, WithoutBoltsOnlyTheWorldSpaceFlagIsWritten) {
    GrLightningTestPtr system(GrLightningTestBuild(GrLightningTestDefs()[0], GR_LIGHTNING_TEST_FVF));
    CAssertCatcher asserts;
    const GrLightningTestFill fill = GrLightningTestFillSystem(system.get(), GrLightningTestView({0, 0, 1}));
    EXPECT_EQ(fill.worldSpace, 1u);
    EXPECT_TRUE(fill.GuardsIntact());
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(GrLightningFillTest, FillsOfAnotherFormatOrSmallerBuffersWriteNothingPastThem) {
    GrLightningTestPtr system(GrLightningTestBuild(GrLightningTestDefs()[1], GR_LIGHTNING_TEST_FVF));
    system->Advance(0.1f);
    const uint32_t vertices = system->GetDynaset()->GetVertexCount();
    const uint32_t indices = system->GetDynaset()->GetIndexCount();
    ASSERT_EQ(vertices, 30u);
    const GrMatrix view = GrLightningTestView({0, 0, 1});
    {
        CAssertCatcher asserts;
        const GrLightningTestFill fill = GrLightningTestFillSystem(system.get(), view, vertices, indices, kLightningFullFvf);
        EXPECT_TRUE(asserts.Saw("vertexFvf == m_fvf"));
        EXPECT_TRUE(std::all_of(fill.vertices.begin(), fill.vertices.end(),
                                [](uint8_t byte) { return byte == GR_LIGHTNING_TEST_GUARD; }));
        EXPECT_EQ(fill.worldSpace, 1u);
    }
    const struct {
        int64_t vertices;
        int64_t indices;
        uint32_t bolts;
    } cases[] = {{vertices - 1, indices, 2}, {vertices, indices - 1, 2}, {0, 0, 0}, {9, 100, 0}};
    for (const auto& c : cases) {
        CAssertCatcher asserts;
        const GrLightningTestFill fill = GrLightningTestFillSystem(system.get(), view, c.vertices, c.indices);
        EXPECT_TRUE(fill.GuardsIntact()) << c.vertices;
        EXPECT_TRUE(asserts.Saw("startIndex == (word)vertexCount")) << c.vertices;
        const std::vector<uint16_t> written(fill.indices.begin(), fill.indices.begin() + fill.indexCount);
        const uint32_t built = c.bolts * 24;  // the bolts that fit; the rest stays cleared
        for (uint32_t i = 0; i < written.size(); ++i)
            EXPECT_TRUE(i < built ? written[i] < c.bolts * 10 : written[i] == 0) << c.vertices << " " << i;
    }
}

// A path fired before its segments were set has one point: two vertices,
// no indices, and the device hands the fill no index memory.
TEST_F(GrLightningFillTest, ABoltOfOnePointNeedsNoIndexMemory) {
    GrLightningTestPtr system(GrLightningCreate(1, GR_LIGHTNING_TEST_FVF, 0));
    IGrLightningBolt* path = system->AddPath();
    path->SetPeriod(0.05f);
    IGrLightningNode* root = path->AddNode();
    root->AddChild(path->AddNode());
    root->SetRoot(true);
    system->UpdateBoltCapacity();
    system->Advance(0.1f);
    ASSERT_EQ(system->GetDynaset()->GetVertexCount(), 2u);
    ASSERT_EQ(system->GetDynaset()->GetIndexCount(), 0u);
    std::vector<uint8_t> vertices(2 * GrFvfVertexSize(GR_LIGHTNING_TEST_FVF), GR_LIGHTNING_TEST_GUARD);
    const GrMatrix view = GrLightningTestView({0, 0, 1});
    uint32_t worldSpace = 0;
    GrDynasetFillArgs args = {};
    args.vertexCount = 2;
    args.vertices = vertices.data();
    args.vertexBytes = uint32_t(vertices.size());
    args.fvf = GR_LIGHTNING_TEST_FVF;
    args.view = &view;
    args.worldSpace = &worldSpace;
    CAssertCatcher asserts;
    system->GetDynaset()->Fill(args);
    EXPECT_EQ(asserts.Count(), 0u);
    const GrLightningTestVertex first = GrLightningTestReadVertex(vertices.data(), GR_LIGHTNING_TEST_FVF);
    EXPECT_EQ(first.color, 0xFFFFFFFFu);  // written: white at full opacity
    EXPECT_TRUE(std::isfinite(first.pairs[0][0]));
}

// ---- Random definitions ----

struct LightningRandomDefs {
    std::mt19937 engine{4919};

    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(engine); }
    uint32_t Below(uint32_t bound) { return std::uniform_int_distribution<uint32_t>(0, bound - 1)(engine); }
    bool Chance(float p) { return Uniform(0, 1) < p; }

    GrLightningTestDef Make() {
        GrLightningTestDef def = {.name = "random"};
        def.flags = Below(0x800) & ~(Chance(0.8f) ? GR_LIGHTNING_FLAG_STOPPED : 0u);
        def.opacityPreset = Below(18);
        def.thicknessPreset = Below(18);
        def.variancePreset = Below(18);
        def.type = Below(4);
        def.numSegments = Chance(0.1f) ? 40 + Below(60) : Below(12);
        def.thickness[0] = Uniform(0, 1);
        def.thickness[1] = def.thickness[0] + Uniform(0, 1);
        def.opacity[0] = Uniform(0, 1.5f);
        def.opacity[1] = def.opacity[0] + Uniform(0, 1);
        def.lifetime[0] = Uniform(0, 1);
        def.lifetime[1] = def.lifetime[0] + Uniform(0, 1);
        def.variance = Uniform(0, 0.5f);
        def.noise = Uniform(0, 2);
        for (int i = 0; i < 3; ++i) {
            def.colorBegin[i] = uint32_t(engine());
            def.colorEnd[i] = Chance(0.3f) ? def.colorBegin[i] : uint32_t(engine());
        }
        def.colorFalloff[0] = Uniform(0, 1);
        def.colorFalloff[1] = Chance(0.2f) ? def.colorFalloff[0] : Uniform(0, 1);
        def.colorPeriod = Chance(0.2f) ? 0 : Uniform(0.1f, 3);
        def.flipbook = Chance(0.5f);
        def.flipRandomStart = Chance(0.5f);
        def.flipColumns = Below(5);
        def.flipStart = Below(4);
        def.flipCount = Below(9);
        def.flipFps = Uniform(0, 30);
        def.texRange[0] = Uniform(0, 1);
        def.texRange[1] = Uniform(0, 1);
        def.texScale = Chance(0.1f) ? 0.0001f : Uniform(-3, 3);
        def.texSpeed = Uniform(-2, 2);
        def.texOffset = Uniform(0, 2);
        def.period = Uniform(0.01f, 0.3f);
        def.probability = Uniform(0, 120);
        def.group[0] = Uniform(0, 2);
        def.group[1] = def.group[0] + Uniform(0, 2);
        def.flickerFps = Chance(0.5f) ? 0 : Uniform(1, 30);
        def.nodes.resize(1 + Below(10));
        for (size_t i = 0; i < def.nodes.size(); ++i) {
            GrLightningTestNode& node = def.nodes[i];
            node.parent = i && Chance(0.8f) ? int(Below(uint32_t(i))) : -1;
            node.shape = Below(3);
            node.radius[0] = Chance(0.3f) ? 0 : Uniform(0, 1);
            node.radius[1] = node.radius[0] + Uniform(0, 1);
            node.at = {Uniform(-3, 3), Uniform(-3, 3), Uniform(-3, 3)};
            node.probability = Uniform(0, 110);
            node.enabled = Chance(0.9f);
            node.updatePos = Chance(0.3f) ? 0 : Uniform(0, 1.2f);
        }
        return def;
    }
};

TEST_F(GrLightningFillTest, TheCountsOfRandomDefinitionsAreWhatTheFillWrites) {
    LightningRandomDefs random;
    uint32_t filledBolts = 0;
    for (int round = 0; round < 60; ++round) {
        const uint32_t pathCount = 1 + random.Below(3);
        GrLightningTestPtr system(GrLightningCreate(pathCount, round % 2 ? kLightningFullFvf : GR_LIGHTNING_TEST_FVF, 0x1234));
        std::vector<GrLightningTestDef> defs;
        std::vector<std::vector<IGrLightningNode*>> nodes(pathCount);
        for (uint32_t p = 0; p < pathCount; ++p) {
            defs.push_back(random.Make());
            GrLightningTestAddPath(system.get(), defs.back(), &nodes[p]);
            for (int link = 0; link < 3; ++link)  // links across the tree; cycles are refused
                nodes[p][random.Below(uint32_t(nodes[p].size()))]->AddChild(
                    nodes[p][random.Below(uint32_t(nodes[p].size()))]);
        }
        system->UpdateBoltCapacity();
        for (int step = 0; step < 20; ++step) {
            for (uint32_t p = 0; p < pathCount; ++p)
                LightningMoveNodes(defs[p], nodes[p], random.Uniform(0, 2));
            system->Advance(random.Uniform(0, 0.2f));
            const GrLightningData& data = *GrLightningFromDynaset(system->GetDynaset());
            uint32_t vertices = 0;
            uint32_t indices = 0;
            for (uint32_t i = 0; i < data.boltCount; ++i) {
                vertices += 2 * data.paths[data.bolts[i].pathIndex].pointCount;
                indices += 6 * (data.paths[data.bolts[i].pathIndex].pointCount - 1u);
            }
            ASSERT_EQ(system->GetDynaset()->GetVertexCount(), vertices) << round << " " << step;
            ASSERT_EQ(system->GetDynaset()->GetIndexCount(), indices) << round << " " << step;
            filledBolts += data.boltCount;
            LightningExpectFillAsBuilt(system.get(), "round " + std::to_string(round) + " step " + std::to_string(step));
            if (HasFailure())
                return;
        }
    }
    EXPECT_GT(filledBolts, 1000u);
}

}  // namespace
