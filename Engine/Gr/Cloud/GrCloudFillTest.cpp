/*
 * Runs the cloud fill on the CPU into plain buffers and compares the result with an independent
 * reference, byte by byte. Most cases set up a small test cloud, add particles and call
 * ExpectFill, which sizes the buffers exactly, fills them through Fill and builds the same quads
 * with GrCloudRefBuild. Other cases call Fill themselves to give it wrong sizes or formats, or to
 * check single corners against numbers worked out by hand. Fill puts guard values behind both
 * buffers, so an overrun fails whichever test caused it. The tests at the end work on the depth
 * sort alone and need neither the fixture nor the ring.
 */
#include "Engine/Gr/Cloud/GrCloudFillTestUtil.h"

#include "Services/Ring/Ring.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

// Texture sets take one bit each from 0x0100 up, and the highest bit gives the count: 0x0300 is
// two sets, 0x0700 three, and 0x8000 alone eight.
constexpr uint32_t GR_CLOUD_FILL_TEST_FULL =
    GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | GR_FVF_TANGENT | GR_FVF_BITANGENT | 0x0300;
// Fills the buffers beforehand as well as the space behind them, so a test can also tell that a
// vertex was never written.
constexpr uint8_t GR_CLOUD_FILL_TEST_GUARD = 0xCD;

// A view from (0, 0, -10) towards +z, slightly turned so no axis is trivial.
GrMatrix GrCloudFillTestView() {
    GrMatrix view;
    GrMatrixLookAt(&view, {1.0f, 2.0f, -10.0f}, GrCloudRefNormalize({0.1f, -0.2f, 1.0f}), {0.0f, 1.0f, 0.0f});
    return view;
}

// A scale of 2 shows whether the owner was applied. Particles flagged as local take it; others
// don't, so one at (1, 2, 3) stays there.
Transform GrCloudFillTestOwner() {
    Transform owner;
    MathTransformScale(&owner, {2.0f, 2.0f, 2.0f});
    return owner;
}

class GrCloudFillTest : public ::testing::Test {
protected:
    void SetUp() override { RingInit(nullptr); }
    void TearDown() override { RingFinalize(); }

    // What a fill left behind, with the guard space already cut off.
    struct Written {
        std::vector<uint8_t> vertices;
        std::vector<uint16_t> indices;
        uint32_t worldSpace = 0;
    };

    // Fills into buffers of the counts given, with guard bytes behind them.
    Written Fill(const CGrCloudFillTestCloud& cloud, uint32_t drawFlags, uint32_t vertexCount, uint32_t indexCount,
                 uint32_t fvf = 0) {
        // An fvf of 0 means the cloud's own format; another value lets a test ask for a format the
        // cloud doesn't have.
        fvf = fvf ? fvf : cloud.Data()->fvf;
        const uint32_t stride = GrFvfVertexSize(fvf);
        Written out;
        // The 64 bytes and 32 indices of extra space also keep the pointers usable when a test
        // asks for zero vertices or indices. The sizes passed to the fill leave the extra space
        // out.
        std::vector<uint8_t> vertices(size_t(vertexCount) * stride + 64, GR_CLOUD_FILL_TEST_GUARD);
        std::vector<uint16_t> indices(size_t(indexCount) + 32, 0xCDCD);
        const Transform owner = GrCloudFillTestOwner();
        const GrMatrix view = GrCloudFillTestView();
        const GrDynasetFillArgs args = {vertexCount,     vertices.data(), vertexCount * stride, fvf,
                                        indexCount,      indices.data(),  indexCount * 2u,      nullptr,
                                        1,               &owner,          &view,                &out.worldSpace,
                                        drawFlags};
        GrCloudFill(cloud.Data(), args);
        for (size_t i = size_t(vertexCount) * stride; i < vertices.size(); ++i)
            EXPECT_EQ(vertices[i], GR_CLOUD_FILL_TEST_GUARD) << "vertex byte " << i << " past the buffer";
        for (size_t i = indexCount; i < indices.size(); ++i)
            EXPECT_EQ(indices[i], 0xCDCD) << "index " << i << " past the buffer";
        // Without the guard space the sizes match those of the reference, so whole vectors can be
        // compared.
        vertices.resize(size_t(vertexCount) * stride);
        indices.resize(indexCount);
        out.vertices = vertices;
        out.indices = indices;
        return out;
    }

    // Fills with exactly the counts and compares every byte with the reference.
    void ExpectFill(const CGrCloudFillTestCloud& cloud, bool sorted) {
        // Each particle is a quad of 4 vertices and 6 indices. Three particles in a format of 16
        // bytes a vertex give 192 vertex bytes and 18 indices.
        const Written got = Fill(cloud, sorted ? 0x01000000 : 0, 4 * cloud.Total(), 6 * cloud.Total());
        // The owner and view must be the ones Fill passes, or the two results would differ for
        // reasons outside the fill.
        const GrCloudRefFill want = GrCloudRefBuild(cloud.Data(), GrCloudFillTestOwner(), GrCloudFillTestView(), sorted);
        EXPECT_EQ(got.worldSpace, 1u);
        ASSERT_EQ(got.vertices.size(), want.vertices.size());
        for (size_t i = 0; i < want.vertices.size(); ++i) {
            // Only the first differing byte is reported, as one wrong field tends to repeat
            // through every vertex. With a stride of 16, byte 37 is named as vertex 2, byte 5.
            if (got.vertices[i] != want.vertices[i]) {
                const uint32_t stride = GrFvfVertexSize(cloud.Data()->fvf);
                ADD_FAILURE() << "vertex " << i / stride << " byte " << i % stride << ": " << int(got.vertices[i])
                              << " != " << int(want.vertices[i]);
                break;
            }
        }
        EXPECT_EQ(got.indices, want.indices);
    }
};

// Three particles in different places, moving differently, turned.
void GrCloudFillTestAddThree(CGrCloudFillTestCloud* cloud, uint32_t emitter, uint32_t flags) {
    // The first particle keeps the defaults apart from its flags, while the other two change
    // velocity, rotation, size, age and random value. Their places lie deeper in the view from a
    // to c, so the order of adding is nearest first and sorting has to reverse it.
    CloudParticle a = CGrCloudFillTestCloud::Particle({0.0f, 0.0f, 0.0f});
    a.flags = flags;
    CloudParticle b = CGrCloudFillTestCloud::Particle({1.0f, -2.0f, 3.0f});
    b.worldVelocity = {0.5f, 1.0f, -2.0f};
    b.rotation = 0.7f;
    b.width = 0.75f;
    b.lifeRemaining = 0.3f;
    b.random = 77;
    b.flags = flags;
    CloudParticle c = CGrCloudFillTestCloud::Particle({-3.0f, 1.0f, 6.0f});
    c.worldVelocity = {-1.0f, 0.0f, 0.0f};
    c.rotation = -2.0f;
    c.height = 1.25f;
    c.lifeRemaining = 1.9f;
    c.random = 200;
    c.flags = flags;
    cloud->Add(emitter, a);
    cloud->Add(emitter, b);
    cloud->Add(emitter, c);
}

struct GrCloudFillTestAlignCase {
    uint32_t alignment;
    uint32_t flags;
};

// The axis, depth offset, turned emitter and flipbook are set for every alignment, even where the
// rule makes no use of them, so a rule that picks up a wrong input shows as a difference. Flags
// are paired with the alignments instead of trying every combination.
TEST_F(GrCloudFillTest, EveryAlignmentSortedAndNotMatchesTheQuadRules) {
    const GrCloudFillTestAlignCase cases[] = {
        {CLOUD_ALIGN_AXIS, 0},
        {CLOUD_ALIGN_CAMERA, 0},
        {CLOUD_ALIGN_CAMERA, CLOUD_PARTICLE_WORLD_AXES | CLOUD_PARTICLE_ANCHORED},
        {CLOUD_ALIGN_VELOCITY, 0},
        {CLOUD_ALIGN_VELOCITY_BACK, CLOUD_PARTICLE_ANCHORED},
        {CLOUD_ALIGN_SCREEN_VELOCITY, CLOUD_PARTICLE_MIRROR},
        {CLOUD_ALIGN_SCREEN_VELOCITY, CLOUD_PARTICLE_WORLD_AXES},
        {CLOUD_ALIGN_STRETCH, CLOUD_PARTICLE_MIRROR},
        {CLOUD_ALIGNMENTS + 3, 0},  // unknown: camera-facing
    };
    for (const GrCloudFillTestAlignCase& c : cases) {
        for (const bool sorted : {false, true}) {
            SCOPED_TRACE("alignment " + std::to_string(c.alignment) + " flags " + std::to_string(c.flags) +
                         (sorted ? " sorted" : ""));
            CGrCloudFillTestCloud cloud(GR_CLOUD_FILL_TEST_FULL);
            cloud.Render(0).alignment = c.alignment;
            cloud.Render(0).axis = GrCloudRefNormalize({0.3f, 0.4f, 0.5f});
            // A depth offset other than zero, so that leaving it out can't go unnoticed.
            cloud.Render(0).depthOffset = 0.25f;
            Transform turned;
            MathTransformFromEuler(&turned, {0.2f, 0.4f, -0.3f}, {1.0f, 2.0f, 3.0f}, 1.5f);
            cloud.Emitter(0).transform = turned;
            cloud.Flipbook(0, {4, 2, 1, 5, 3.0f});
            GrCloudFillTestAddThree(&cloud, 0, c.flags);
            ExpectFill(cloud, sorted);
        }
    }
}

// Each format moves the later fields to other offsets, so a field written at a fixed place or out
// of order fails here. The formats range from a bare position of 12 bytes to eight texture sets.
TEST_F(GrCloudFillTest, EveryFormatWritesItsFieldsInOrder) {
    const uint32_t formats[] = {
        GR_FVF_POSITION,
        GR_FVF_POSITION | GR_FVF_DIFFUSE,
        GR_FVF_POSITION | GR_FVF_NORMAL,
        GR_FVF_POSITION | GR_FVF_TANGENT | GR_FVF_BITANGENT | 0x0100,
        GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x0100,
        GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | 0x0700,
        GR_FVF_POSITION | 0x8000,  // eight sets
        GR_CLOUD_FILL_TEST_FULL,
    };
    for (const uint32_t fvf : formats) {
        SCOPED_TRACE("fvf " + std::to_string(fvf));
        CGrCloudFillTestCloud cloud(fvf);
        // The left and top edges get different values, so swapped u and v coordinates can't match.
        cloud.Render(0).texRect[0] = 0.25f;
        cloud.Render(0).texRect[1] = 0.125f;
        GrCloudFillTestAddThree(&cloud, 0, 0);
        ExpectFill(cloud, false);
    }
}

// The particles have different ages and random values, so they can land on different cells within
// one case. The blended cases use three texture sets, the count that blending requires.
TEST_F(GrCloudFillTest, FlipbooksPickCellsWithRandomStartMirrorAndBlending) {
    struct Case {
        const char* name;
        uint32_t fvf;
        uint32_t emitterFlags;
        CloudFlipbook book;
        uint32_t alignment;
        uint32_t particleFlags;
    };
    const Case cases[] = {
        {"cells", GR_FVF_POSITION | 0x0100, 0, {4, 2, 1, 8, 3.0f}, CLOUD_ALIGN_CAMERA, 0},
        {"random start", GR_FVF_POSITION | 0x0100, CLOUD_PARTICLE_FLIPBOOK_RANDOM_START, {3, 3, 2, 7, 5.0f},
         CLOUD_ALIGN_CAMERA, 0},
        {"count 0", GR_FVF_POSITION | 0x0100, 0, {4, 4, 0, 0, 5.0f}, CLOUD_ALIGN_CAMERA, 0},
        {"mirrored", GR_FVF_POSITION | 0x0100, 0, {2, 2, 0, 4, 2.0f}, CLOUD_ALIGN_STRETCH, CLOUD_PARTICLE_MIRROR},
        {"blend", GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x0700, CLOUD_PARTICLE_FLIPBOOK_BLEND, {2, 2, 0, 4, 8.0f},
         CLOUD_ALIGN_CAMERA, 0},
        {"blend random start", GR_FVF_POSITION | 0x0700,
         CLOUD_PARTICLE_FLIPBOOK_BLEND | CLOUD_PARTICLE_FLIPBOOK_RANDOM_START, {4, 2, 3, 6, 2.5f},
         CLOUD_ALIGN_VELOCITY, 0},
        {"blend count 0", GR_FVF_POSITION | 0x0700, CLOUD_PARTICLE_FLIPBOOK_BLEND, {2, 2, 0, 0, 3.0f},
         CLOUD_ALIGN_CAMERA, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGrCloudFillTestCloud cloud(c.fvf);
        // Random start and blending are switched on for the emitter, while mirroring is a flag of
        // the particle itself, so the cases keep two flag fields.
        cloud.Emitter(0).particleFlags = c.emitterFlags;
        cloud.Render(0).alignment = c.alignment;
        cloud.Render(0).texRect[0] = 0.5f;
        cloud.Render(0).texRect[3] = 0.75f;
        cloud.Flipbook(0, c.book);
        GrCloudFillTestAddThree(&cloud, 0, c.particleFlags);
        ExpectFill(cloud, false);
    }
}

// With no second frame to blend towards, both rectangles are the same and the weight must be 0.
// The reference comparison covers every corner; the floats read afterwards pin the values without
// relying on the reference.
TEST_F(GrCloudFillTest, BlendingWithoutAFlipbookWritesTheRectangleTwiceAndWeightZero) {
    CGrCloudFillTestCloud cloud(GR_FVF_POSITION | 0x0700);
    cloud.Emitter(0).particleFlags = CLOUD_PARTICLE_FLIPBOOK_BLEND;
    cloud.Add(0, CGrCloudFillTestCloud::Particle({0, 0, 0}));
    ExpectFill(cloud, false);
    const Written got = Fill(cloud, 0, 4, 6);
    float uv[6];
    // The position takes the first 12 bytes, and the six floats behind it are the three texture
    // sets of two floats each.
    std::memcpy(uv, got.vertices.data() + 12 + 0, sizeof(uv));  // corner 0: (u0, v0) twice, then (b, 0)
    EXPECT_EQ(uv[0], 0.0f);
    EXPECT_EQ(uv[2], 0.0f);
    EXPECT_EQ(uv[4], 0.0f);
}

// Blending needs two rectangles and a weight, which two sets can't hold. The fill then has to
// assert and write what it would write without the blend flag, not run past the vertex.
TEST_F(GrCloudFillTest, BlendingInAFormatOfOtherThanThreeSetsAssertsAndWritesPlainCoordinates) {
    CGrCloudFillTestCloud cloud(GR_FVF_POSITION | 0x0300);
    cloud.Emitter(0).particleFlags = CLOUD_PARTICLE_FLIPBOOK_BLEND;
    cloud.Flipbook(0, {2, 2, 0, 4, 8.0f});
    GrCloudFillTestAddThree(&cloud, 0, 0);
    CAssertCatcher asserts;
    const Written got = Fill(cloud, 0, 12, 18);
    EXPECT_TRUE(asserts.Saw("uvCount == 3"));
    // The flag is cleared only after the fill, so the reference builds the plain coordinates from
    // an otherwise identical cloud.
    cloud.Emitter(0).particleFlags = 0;
    const GrCloudRefFill want = GrCloudRefBuild(cloud.Data(), GrCloudFillTestOwner(), GrCloudFillTestView(), false);
    EXPECT_EQ(got.vertices, want.vertices);
}

TEST_F(GrCloudFillTest, FlipbookFramesCountInSixtyFourBits) {
    // 5,000 s at 1,000,000 frames a second: 5e9 frames, past 32 bits.
    CGrCloudFillTestCloud cloud(GR_FVF_POSITION | 0x0100);
    cloud.Flipbook(0, {7, 1, 0, 7, 1.0e6f});
    CloudParticle p = CGrCloudFillTestCloud::Particle({0, 0, 0});
    // Age is lifetime minus what remains: 6000 - 1000 = 5000 s.
    p.lifetime = 6000.0f;
    p.lifeRemaining = 1000.0f;
    cloud.Add(0, p);
    const Written got = Fill(cloud, 0, 4, 6);
    float u0;
    std::memcpy(&u0, got.vertices.data() + 12, sizeof(u0));
    const uint64_t cell = 5000000000ull % 7;  // 5; 32 bits would wrap to cell 0
    // The comparison is exact, so the expected value multiplies by 1/7 as a rounded float;
    // dividing the cell by 7 could differ in the last bit.
    EXPECT_EQ(u0, float(cell) * (1.0f / 7.0f));
    ExpectFill(cloud, false);
}

// A cell's width is one over the column count, so zero columns would divide by zero. The flipbook
// is ignored instead and the coordinates run from 0 to 1.
TEST_F(GrCloudFillTest, AFlipbookWithoutColumnsOrRowsShowsTheWholeRectangle) {
    CGrCloudFillTestCloud cloud(GR_FVF_POSITION | 0x0100);
    cloud.Flipbook(0, {0, 3, 1, 5, 4.0f});
    cloud.Add(0, CGrCloudFillTestCloud::Particle({0, 0, 0}));
    const Written got = Fill(cloud, 0, 4, 6);
    float uv[2];
    // A vertex is 12 bytes of position and 8 of coordinates, so corner 1 starts at byte 20 and its
    // coordinates at 32.
    std::memcpy(uv, got.vertices.data() + 20 + 12, sizeof(uv));  // corner 1: (u1, v0)
    EXPECT_EQ(uv[0], 1.0f);
    EXPECT_EQ(uv[1], 0.0f);
}

// Compares the colour and opacity rules over ages from birth to the end of life. Only the diffuse
// colour follows the position, so a difference at byte 12 or later in a vertex is one of colour.
TEST_F(GrCloudFillTest, ColourCycleWindowScalesAndOpacityFollowTheRules) {
    struct Case {
        const char* name;
        float period;
        float window[2];
        uint32_t scaleState;
        float scales[4];
        uint32_t opacityPreset;
        bool opacityTable;
        uint32_t flags;
    };
    const Case cases[] = {
        {"straight", 0.0f, {0.0f, 1.0f}, 0, {1, 1, 1, 1}, 0, false, 0},
        {"window", 0.0f, {0.2f, 0.6f}, 0, {1, 1, 1, 1}, 1, false, 0},
        {"cycle", 0.3f, {0.0f, 1.0f}, 0, {1, 1, 1, 1}, 9, false, CLOUD_PARTICLE_OPACITY_REVERSE_AGE},
        {"point window", 0.25f, {0.5f, 0.5f}, 0, {1, 1, 1, 1}, 1, false, CLOUD_PARTICLE_OPACITY_INVERT},
        {"scales", 0.0f, {0.0f, 1.0f},
         CLOUD_EMITTER_STATE_SCALE_RED | CLOUD_EMITTER_STATE_SCALE_BLUE | CLOUD_EMITTER_STATE_SCALE_ALPHA,
         {0.5f, 9.0f, 3.0f, -1.0f}, 0, false, 0},
        {"green scale", 0.0f, {0.0f, 1.0f}, CLOUD_EMITTER_STATE_SCALE_GREEN, {1, 0.25f, 1, 1}, 12, false,
         CLOUD_PARTICLE_OPACITY_REVERSE_AGE | CLOUD_PARTICLE_OPACITY_INVERT},
        {"opacity table", 0.0f, {0.0f, 1.0f}, 0, {1, 1, 1, 1}, 0, true, CLOUD_PARTICLE_OPACITY_INVERT},
        {"overshooting preset", 0.0f, {0.0f, 1.0f}, 0, {1, 1, 1, 1}, 5, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGrCloudFillTestCloud cloud(GR_FVF_POSITION | GR_FVF_DIFFUSE);
        CloudEmitterRender& r = cloud.Render(0);
        // The channels differ within and between the colours, so a swapped channel shows.
        r.firstColor = 0xFF20A0F0;
        r.secondColor = 0x4080FF10;
        r.colorPeriod = c.period;
        r.colorWindow[0] = c.window[0];
        r.colorWindow[1] = c.window[1];
        std::memcpy(r.colorScale, c.scales, sizeof(r.colorScale));
        cloud.Emitter(0).state = c.scaleState;
        r.opacityPreset = c.opacityPreset;
        if (c.opacityTable) {
            r.opacityTable = cloud.RampTable();
            r.opacityEntries = CLOUD_CURVE_TABLE_ENTRIES;
        }
        GrCloudFillTestAddThree(&cloud, 0, c.flags);
        CloudParticle born = CGrCloudFillTestCloud::Particle({2, 2, 2});
        // The exact ends of life are added by hand: age 0 here and the full lifetime below, where
        // window, cycle and curves are at their limits.
        born.lifeRemaining = born.lifetime;
        born.flags = c.flags;
        cloud.Add(0, born);
        CloudParticle dead = CGrCloudFillTestCloud::Particle({-2, 2, 2});
        dead.lifeRemaining = 0.0f;
        dead.flags = c.flags;
        cloud.Add(0, dead);
        ExpectFill(cloud, false);
    }
}

TEST_F(GrCloudFillTest, TheColourAtBirthIsTheFirstAndSwingsBackAndForthWithAPeriod) {
    CGrCloudFillTestCloud cloud(GR_FVF_POSITION | GR_FVF_DIFFUSE);
    CloudEmitterRender& r = cloud.Render(0);
    r.firstColor = 0xFF000000;
    r.secondColor = 0xFFFFFFFF;
    r.colorPeriod = 0.5f;
    const float ages[] = {0.0f, 0.5f, 1.0f};  // first, second, first again
    for (const float age : ages) {
        CloudParticle p = CGrCloudFillTestCloud::Particle({0, 0, 0});
        // Ages are fractions of the lifetime. With a period of 0.5 the colour reaches the second
        // at 0.5 and is back at the first at 1.
        p.lifeRemaining = p.lifetime * (1.0f - age);
        cloud.Add(0, p);
    }
    const Written got = Fill(cloud, 0, 12, 18);
    const auto color = [&](uint32_t quad) {
        uint32_t c;
        // The stride is 16 and a quad has 4 vertices, so the colour of quad 1 is read at 64 + 12 =
        // 76.
        std::memcpy(&c, got.vertices.data() + quad * 4 * 16 + 12, 4);
        return c;
    };
    EXPECT_EQ(color(0), 0xFF000000u);
    EXPECT_EQ(color(1), 0xFFFFFFFFu);
    EXPECT_EQ(color(2), 0xFF000000u);
}

// Covers size curves from presets and from a table, with the age reversed, the curve inverted or
// both. Some combinations go below zero, and the local case has to pick up the owner's scale of 2.
TEST_F(GrCloudFillTest, SizePresetsTablesAndScalesShapeTheQuad) {
    struct Case {
        const char* name;
        uint32_t preset;
        bool table;
        uint32_t flags;
        float sizeScale;
    };
    const Case cases[] = {
        {"constant", 0, false, 0, 1.0f},
        {"linear", 1, false, 0, 2.0f},
        {"reversed", 10, false, CLOUD_PARTICLE_SIZE_REVERSE_AGE, 1.0f},
        {"inverted", 1, false, CLOUD_PARTICLE_SIZE_INVERT, 1.0f},
        {"overshoot below 0", 4, false, CLOUD_PARTICLE_SIZE_INVERT | CLOUD_PARTICLE_SIZE_REVERSE_AGE, 1.0f},
        {"table", 0, true, 0, 0.5f},
        {"local scaled by the owner", 1, false, CLOUD_PARTICLE_LOCAL, 1.0f},
        {"negative scale", 0, false, 0, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGrCloudFillTestCloud cloud(GR_FVF_POSITION | GR_FVF_NORMAL | 0x0100);
        CloudEmitterRender& r = cloud.Render(0);
        r.sizePreset = c.preset;
        r.sizeScale = c.sizeScale;
        if (c.table) {
            r.sizeTable = cloud.RampTable();
            r.sizeEntries = CLOUD_CURVE_TABLE_ENTRIES;
        }
        GrCloudFillTestAddThree(&cloud, 0, c.flags);
        ExpectFill(cloud, false);
    }
}

// A negative size counts as zero, so the quad doesn't turn inside out. All four corners fall
// exactly on the particle, which is why the comparison needs no tolerance.
TEST_F(GrCloudFillTest, ANegativeSizeGivesAQuadOfZeroSize) {
    CGrCloudFillTestCloud cloud(GR_FVF_POSITION);
    cloud.Render(0).sizeScale = -1.0f;
    cloud.Add(0, CGrCloudFillTestCloud::Particle({1, 2, 3}));
    const Written got = Fill(cloud, 0, 4, 6);
    for (uint32_t corner = 0; corner < 4; ++corner) {
        Vec3 p;
        std::memcpy(&p, got.vertices.data() + 12 * corner, 12);
        EXPECT_EQ(p.x, 1.0f);
        EXPECT_EQ(p.y, 2.0f);
        EXPECT_EQ(p.z, 3.0f);
    }
}

// Reads a corner of the first quad and holds only for a format of position alone, where a vertex
// is 12 bytes.
Vec3 GrCloudFillTestCorner(const std::vector<uint8_t>& vertices, uint32_t corner) {
    Vec3 p;
    std::memcpy(&p, vertices.data() + 12 * corner, 12);
    return p;
}

// Covers directions where the usual cross product would vanish, because the axis is parallel to
// the reference or the velocity is zero. The quad must still have its full size and a right angle
// instead of collapsing or turning into NaN.
TEST_F(GrCloudFillTest, EdgeAlignmentsGiveValidQuads) {
    struct Case {
        const char* name;
        uint32_t alignment;
        Vec3 axis;
        Vec3 place;
        Vec3 across;  // expected direction of c1 - c0 (2 W)
    };
    const Case cases[] = {
        // Along z the reference becomes x: e1 = z x x = y.
        {"axis along z", CLOUD_ALIGN_AXIS, {0, 0, 1}, {0, 0, 0}, {0, 1, 0}},
        {"axis along -z", CLOUD_ALIGN_AXIS, {0, 0, -1}, {0, 0, 0}, {0, -1, 0}},
        // At rest along the place from the origin: n = z, e1 = z x x = y.
        {"velocity at rest", CLOUD_ALIGN_VELOCITY, {0, 0, 1}, {0, 0, 5}, {0, 1, 0}},
        {"stretch at rest", CLOUD_ALIGN_STRETCH, {0, 0, 1}, {0, 3, 5}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGrCloudFillTestCloud cloud(GR_FVF_POSITION);
        cloud.Render(0).alignment = c.alignment;
        cloud.Render(0).axis = c.axis;
        cloud.Add(0, CGrCloudFillTestCloud::Particle(c.place));
        const Written got = Fill(cloud, 0, 4, 6);
        const Vec3 across = GrCloudFillTestCorner(got.vertices, 1) - GrCloudFillTestCorner(got.vertices, 0);
        EXPECT_NEAR(across.x, c.across.x, 1e-5f);
        EXPECT_NEAR(across.y, c.across.y, 1e-5f);
        EXPECT_NEAR(across.z, c.across.z, 1e-5f);
        // Corner 3 lies below corner 0, so this edge is the height. The half size of 0.5 makes it
        // 1 long.
        const Vec3 up = GrCloudFillTestCorner(got.vertices, 0) - GrCloudFillTestCorner(got.vertices, 3);
        EXPECT_NEAR(MathLength(up), 1.0f, 1e-5f);
        EXPECT_NEAR(MathDot(up, across), 0.0f, 1e-5f);
    }
}

// World axes keep the turned view out of the numbers. With a half width of 0.5 a centred quad
// would run from 0.5 to 1.5 in x; the anchored one runs from 1 to 1.5. The height stays centred,
// so the top is at 1.5.
TEST_F(GrCloudFillTest, AnAnchoredQuadStartsAtTheParticleAndIsHalfAsWide) {
    CGrCloudFillTestCloud cloud(GR_FVF_POSITION);
    CloudParticle p = CGrCloudFillTestCloud::Particle({1, 1, 1});
    p.flags = CLOUD_PARTICLE_ANCHORED | CLOUD_PARTICLE_WORLD_AXES;
    cloud.Add(0, p);
    const Written got = Fill(cloud, 0, 4, 6);
    const Vec3 c0 = GrCloudFillTestCorner(got.vertices, 0), c1 = GrCloudFillTestCorner(got.vertices, 1);
    EXPECT_EQ(c0.x, 1.0f);
    EXPECT_EQ(c1.x, 1.5f);
    EXPECT_EQ(c0.y, 1.5f);
}

// Emitter 1 stays empty, so the vertices of emitter 2 have to follow those of emitter 0 without a
// gap. When sorted, the indices of both must be ordered as one list, not emitter by emitter.
TEST_F(GrCloudFillTest, SeveralEmittersFollowEachOtherAndSortAcrossThem) {
    CGrCloudFillTestCloud cloud(GR_CLOUD_FILL_TEST_FULL, 3);
    cloud.Render(0).alignment = CLOUD_ALIGN_VELOCITY;
    cloud.Render(2).alignment = CLOUD_ALIGN_STRETCH;
    GrCloudFillTestAddThree(&cloud, 0, 0);
    GrCloudFillTestAddThree(&cloud, 2, CLOUD_PARTICLE_LOCAL);
    // Without the shift both emitters would hold the same three stored positions.
    for (CloudParticle& p : cloud.Particles(2))
        p.worldPosition = p.worldPosition + Vec3{0.5f, 0.25f, 1.5f};
    for (const bool sorted : {false, true})
        ExpectFill(cloud, sorted);
}

// One particle leaves nothing to sort, yet its indices must still be written under each of the
// three draw flags. The two triangles 0, 1, 3 and 3, 1, 2 share the edge from 1 to 3.
TEST_F(GrCloudFillTest, ASingleParticleWithSortingWritesItsSixIndices) {
    CGrCloudFillTestCloud cloud(GR_FVF_POSITION | GR_FVF_DIFFUSE);
    cloud.Add(0, CGrCloudFillTestCloud::Particle({4, 5, 6}));
    for (const uint32_t flags : {0x00800000u, 0x01000000u, 0x02000000u}) {
        const Written got = Fill(cloud, flags, 4, 6);
        EXPECT_EQ(got.indices, (std::vector<uint16_t>{0, 1, 3, 3, 1, 2}));
    }
    ExpectFill(cloud, true);
}

// No particles is a normal state: the fill raises no assert, still reports world space, and must
// leave the guard values at the very start of both buffers alone.
TEST_F(GrCloudFillTest, AnEmptyCloudWritesNothing) {
    CGrCloudFillTestCloud cloud(GR_CLOUD_FILL_TEST_FULL, 2);
    CAssertCatcher asserts;
    const Written got = Fill(cloud, 0x01000000, 0, 0);
    EXPECT_EQ(got.worldSpace, 1u);
    EXPECT_EQ(asserts.Count(), 0u);
}

// The quads that fit are the smaller of vertices / 4 and indices / 6, rounded down: 7 vertices
// hold one quad, and 5 indices hold none.
TEST_F(GrCloudFillTest, SmallerBuffersThanTheCountsAssertAndTakeOnlyWhatFits) {
    CGrCloudFillTestCloud cloud(GR_FVF_POSITION | GR_FVF_DIFFUSE);
    GrCloudFillTestAddThree(&cloud, 0, 0);
    struct Case {
        uint32_t vertexCount, indexCount, quads;
    };
    const Case cases[] = {{8, 18, 2}, {12, 12, 2}, {7, 18, 1}, {0, 18, 0}, {12, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vertexCount) + " vertices, " + std::to_string(c.indexCount) + " indices");
        CAssertCatcher asserts;
        const Written got = Fill(cloud, 0x01000000, c.vertexCount, c.indexCount);
        // This assert depends on the vertex buffer alone. Three particles need 12 vertices, so the
        // cases that are only short of indices don't raise it.
        EXPECT_EQ(asserts.Saw("currVertex == (byte *)vertices + vertexCount * vertexStride"), c.vertexCount != 12);
        const GrCloudRefFill want = GrCloudRefBuild(cloud.Data(), GrCloudFillTestOwner(), GrCloudFillTestView(), false);
        const size_t bytes = size_t(c.quads) * 4 * 16;
        EXPECT_TRUE(std::equal(got.vertices.begin(), got.vertices.begin() + bytes, want.vertices.begin()));
        // The indices of the quads written, then degenerate triangles.
        for (uint32_t i = 0; i < c.indexCount; ++i) {
            // The order within the sorted part isn't checked here, only that no index points at a
            // vertex of a quad that didn't fit. With 2 quads, the indices must stay below 8.
            if (i < 6 * c.quads)
                EXPECT_LT(got.indices[i], 4 * c.quads);
            else
                EXPECT_EQ(got.indices[i], 0);
        }
    }
}

// The one particle fills 4 of 8 vertices and 6 of 12 indices. The rest of the indices become 0,
// and triangles with three equal corners draw nothing, so the unwritten vertices are never shown.
TEST_F(GrCloudFillTest, LargerBuffersThanTheParticlesAssertAndEndInDegenerateTriangles) {
    CGrCloudFillTestCloud cloud(GR_FVF_POSITION);
    cloud.Add(0, CGrCloudFillTestCloud::Particle({0, 0, 0}));
    CAssertCatcher asserts;
    const Written got = Fill(cloud, 0, 8, 12);
    EXPECT_TRUE(asserts.Saw("currVertex == (byte *)vertices + vertexCount * vertexStride"));
    EXPECT_EQ(got.indices, (std::vector<uint16_t>{0, 1, 3, 3, 1, 2, 0, 0, 0, 0, 0, 0}));
}

// The buffer has 12 bytes a vertex but the cloud's format needs 16, so writing would overrun it:
// 192 bytes into 144. The vertices keep their guard values, while the indices are zeroed so that
// nothing is drawn from them.
TEST_F(GrCloudFillTest, AnotherFormatAssertsAndWritesNoVertex) {
    CGrCloudFillTestCloud cloud(GR_FVF_POSITION | GR_FVF_DIFFUSE);
    GrCloudFillTestAddThree(&cloud, 0, 0);
    CAssertCatcher asserts;
    const Written got = Fill(cloud, 0, 12, 18, GR_FVF_POSITION);
    EXPECT_TRUE(asserts.Saw("vertexFvf == m_cloudData->fvf"));
    EXPECT_EQ(got.vertices, std::vector<uint8_t>(12 * 12, GR_CLOUD_FILL_TEST_GUARD));
    EXPECT_EQ(got.indices, std::vector<uint16_t>(18, 0));
    EXPECT_EQ(got.worldSpace, 1u);
}

// A 16-bit index reaches 65,535, which is enough for 16,384 quads, and the two emitters hold
// 18,000 particles. Without the limit, later indices would wrap and point at the first quads.
TEST_F(GrCloudFillTest, MoreParticlesThanSixteenBitIndicesReachStopAtTheLimit) {
    CGrCloudFillTestCloud cloud(GR_FVF_POSITION, 2);
    for (uint32_t e = 0; e < 2; ++e) {
        for (uint32_t i = 0; i < 9000; ++i)
            cloud.Add(e, CGrCloudFillTestCloud::Particle({float(i), float(e), 1.0f}));
    }
    const uint32_t total = cloud.Total();  // 72,000 vertices would pass 16-bit indices
    CAssertCatcher asserts;
    const Written got = Fill(cloud, 0x01000000, 4 * total, 6 * total);
    uint32_t largest = 0;
    // Sorting mixes the order, so the largest index has to be searched for; it must be the last
    // corner of the last quad allowed.
    for (uint16_t index : got.indices)
        largest = std::max<uint32_t>(largest, index);
    EXPECT_EQ(largest, 4 * CLOUD_MAX_PARTICLES - 1);
    EXPECT_TRUE(std::all_of(got.indices.begin() + 6 * CLOUD_MAX_PARTICLES, got.indices.end(),
                            [](uint16_t i) { return i == 0; }));
}

// The cloud has room for one emitter, so index 1 is out of range. The call must return 0 vertices
// instead of reading past the emitter array.
TEST_F(GrCloudFillTest, EmitterIndexesPastTheCapacityAssertAndWriteNothing) {
    CGrCloudFillTestCloud cloud(GR_FVF_POSITION);
    cloud.Add(0, CGrCloudFillTestCloud::Particle({0, 0, 0}));
    CAssertCatcher asserts;
    uint8_t vertices[48] = {};
    const GrMatrix view = GrCloudFillTestView();
    EXPECT_EQ(CloudEmitterFillVertices(cloud.Data(), vertices, GrCloudFillTestOwner(), view, 1, 0, 1, nullptr), 0u);
    EXPECT_TRUE(asserts.Saw("index < m_cloudData->emitterCapacity"));
}

// ---- The sort ----

std::vector<CloudSortPair> GrCloudFillTestPairs(const std::vector<float>& keys) {
    // Each pair carries the position of its key in the input, which lets a check match it to its
    // origin after sorting.
    std::vector<CloudSortPair> pairs;
    for (size_t i = 0; i < keys.size(); ++i)
        pairs.push_back({keys[i], uint32_t(i)});
    return pairs;
}

// Checks both that the keys never rise and that the result is a rearrangement of the input: each
// particle appears once, with its own key. Pairs with equal keys may come out in either order.
void GrCloudFillTestExpectSorted(std::vector<CloudSortPair> pairs) {
    const std::vector<CloudSortPair> before = pairs;
    CloudSortPairs(pairs.data(), uint32_t(pairs.size()));
    for (size_t i = 1; i < pairs.size(); ++i)
        ASSERT_GE(pairs[i - 1].key, pairs[i].key) << "at " << i;
    std::vector<bool> seen(pairs.size());
    for (const CloudSortPair& p : pairs) {
        // Must stop the check when it fails, since the next lines use the particle as an index.
        ASSERT_LT(p.particle, pairs.size());
        EXPECT_EQ(p.key, before[p.particle].key);
        EXPECT_FALSE(seen[p.particle]);
        seen[p.particle] = true;
    }
}

// The fixed seed repeats the same depths on every run. Each count is tried with random keys, with
// ascending keys, which is the reverse of the order wanted, and with only three different keys, so
// that long runs of equals occur.
TEST(GrCloudSort, SortsFarthestFirstAndKeepsEveryPair) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> depth(-100.0f, 100.0f);
    for (const uint32_t count : {2u, 3u, 5u, 17u, 100u, 1000u, 16384u}) {
        std::vector<float> keys(count);
        for (float& k : keys)
            k = depth(random);
        GrCloudFillTestExpectSorted(GrCloudFillTestPairs(keys));
        std::sort(keys.begin(), keys.end());  // ascending: the worst order for a naive pivot
        GrCloudFillTestExpectSorted(GrCloudFillTestPairs(keys));
        std::vector<float> few(count);
        for (uint32_t i = 0; i < count; ++i)
            few[i] = float(i % 3);
        GrCloudFillTestExpectSorted(GrCloudFillTestPairs(few));
    }
}

// The result is checked only for order and completeness; a sort that became quadratic would show
// as a slow run, not as a failure.
TEST(GrCloudSort, OneDepthForAllSplitsEvenly) {
    // A sheet of particles facing the camera: every key equal. Passing equal
    // keys on both sides would take some 134 million comparisons here.
    GrCloudFillTestExpectSorted(GrCloudFillTestPairs(std::vector<float>(16384, 2.5f)));
}

// Every comparison with NaN is false, so no order can be expected. The sort must still end, stay
// inside the array and lose no particle, which is what the list of seen particles shows.
TEST(GrCloudSort, NanKeysEndTheSort) {
    std::vector<float> keys = {1.0f, NAN, 3.0f, NAN, -2.0f, NAN};
    std::vector<CloudSortPair> pairs = GrCloudFillTestPairs(keys);
    CloudSortPairs(pairs.data(), uint32_t(pairs.size()));
    std::vector<bool> seen(pairs.size());
    for (const CloudSortPair& p : pairs)
        seen[p.particle] = true;
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool s) { return s; }));
}

// A null pointer goes with a count of 0, so the sort has to look at the count before it touches
// the pairs.
TEST(GrCloudSort, ZeroAndOnePairsStayAsTheyAre) {
    CloudSortPair one = {1.0f, 9};
    CloudSortPairs(&one, 1);
    CloudSortPairs(nullptr, 0);
    EXPECT_EQ(one.particle, 9u);
}

}  // namespace
