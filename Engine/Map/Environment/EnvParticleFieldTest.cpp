/*
 * Checks the particle-field system at three levels: the pure helper functions, a system run by
 * hand on a recording device, and a system driven by an environment and its context. The helper
 * tests repeat the builder's random draws from the same seed, so they depend on the exact order
 * and number of those draws. The device tests set fields on an environment, call Init and then
 * Update, and read the results back from the model's first submodel: vertex bytes, shader
 * constants and the enabled flag. Most of them start from one shared record whose values are
 * chosen so that each shader constant lane is easy to recognise. Both fixtures release systems
 * before the environment, and models before the scene.
 */
#include "Engine/Map/Environment/EnvParticleField.h"

#include "Core/Common/Random.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrBuildTestUtil.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/EnvEnvironment.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapTestModules.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

namespace NPf = NMap::IEnv;

// A dust field of eight particles in one cluster, blended by alpha.
NPf::MapEnvParticleField PfieldTestRecord() {
    // Members not set below stay zero, so the type is 0, which is a valid one.
    NPf::MapEnvParticleField f = {};
    f.angle = {0.0f, 3.0f};
    f.clusterCount = 2;
    f.clustering = {0.2f, 0.6f};
    f.depth = 4.0f;
    // Divided by the extent before it reaches the shader: 8 / 200 = 0.04, the third lane of the
    // extent constant.
    f.deviation = 8.0f;
    f.deviationSpeed = {0.5f, 1.5f};
    f.fade = 0.25f;
    f.extent = 200;
    // Deliberately not of unit length, so that a test can see the direction constant arrive
    // normalised as (0, 0, 1).
    f.fieldDirection = {0.0f, 0.0f, 2.0f};
    // The day flag ties the weight to the time of day; with neither day nor night set the field
    // would stay hidden above level 0.
    f.flags = NPf::MAP_ENV_PFIELD_DAY | NPf::MAP_ENV_PFIELD_BLEND;
    f.period = {2.0f, 4.0f};
    f.lifetime = {1.0f, 3.0f};
    f.opacity = {0.5f, 1.0f};
    f.particleCount = 8;
    f.rotation = {-1.0f, 1.0f};
    f.scaleX = {1.0f, 2.0f};
    f.scaleY = {3.0f, 4.0f};
    f.seed = 77;
    f.speed = {5.0f, 6.0f};
    // Two columns by three rows make 6 atlas frames, hence the modulus 6 and the limit 6 in the
    // tests below.
    f.texColRow[0] = 2;
    f.texColRow[1] = 3;
    f.texFPS = 4.0f;
    return f;
}

// Sizes the array with EnvParticleCount, the same count the builder uses, so a negative or capped
// particle count still gives the right room.
std::vector<NPf::EnvParticleVertex> PfieldTestVertices(const NPf::MapEnvParticleField& field) {
    std::vector<NPf::EnvParticleVertex> out(NPf::EnvParticleCount(field) * 4);
    NPf::EnvParticleBuildVertices(field, out.data());
    return out;
}

// Takes exactly one draw even when both ends are equal, which keeps the sequence in step. A draw
// of 0.5 on {0.2, 0.6} gives 0.4.
float PfieldTestRange(CRandom* random, const Vec2& range) {
    return random->GetFloatInclusive() * (range.y - range.x) + range.x;
}

// Looks the token up among the constants held by the first submodel. An empty result means the
// constant was never set, which differs from a constant set to zero.
std::optional<GrVec4A> PfieldTestConstant(CIGrModel* model, uint32_t token) {
    uint32_t count = 0;
    const uint32_t* tokens = nullptr;
    const GrVec4A* values = nullptr;
    GrSubmodelGetConstants(model->m_submodel[0].renderData, &count, &tokens, &values);
    for (uint32_t i = 0; i < count; ++i) {
        if (tokens[i] == token)
            return values[i];
    }
    return std::nullopt;
}

// The expected list must hold four values. A failed ASSERT here leaves only this helper, so the
// calling test goes on. The comparison does not tell -0 from 0.
void PfieldTestExpect(CIGrModel* model, uint32_t token, const std::vector<float>& expected) {
    const std::optional<GrVec4A> value = PfieldTestConstant(model, token);
    ASSERT_TRUE(value) << std::hex << token;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(value->v[i], expected[size_t(i)], 1e-4f) << std::hex << token << " lane " << i;
}

bool PfieldTestEnabled(CIGrModel* model) {
    return model->m_submodel[0].flags & GrSubmodel::ENABLED;
}

// An owner that is no environment context.
class CPfieldTestOwner final : public NPf::IEnvOwner {
public:
    // The stubs give the environment a valid owner to point to without offering any scene, context
    // or time of day.
    NPf::CIEnvironment* FindEnvironment(uint64_t) override { return nullptr; }
    NPf::CEnvShape* CreateShapeEnvironment() override { return nullptr; }
    void FileInPartition(NPf::CIEnvironment*) override {}
    void RemoveEnvironment(NPf::CIEnvironment*) override {}
};

// A recording device, a scene and a global environment holding fields.
class PfieldTestDevice : public CGrBuildTest {
protected:
    void SetUp() override {
        CGrBuildTest::SetUp();
        // Without a device the scene and the environment stay null, which is why TearDown tests
        // the scene before it releases it.
        if (!m_device)
            return;
        m_scene = GrSceneCreate();
        m_environment = std::make_unique<NPf::CEnvGlobal>();
        m_environment->SetIdAndContext(0, &m_owner);
    }
    void TearDown() override {
        // The system holds plain pointers to the environment and the scene, so it has to go first.
        m_system.reset();
        m_environment.reset();
        // Runs the pending model frees while the scene and the device still exist.
        GrModelFlushFrees();
        if (m_scene)
            m_scene->DecRef();
        CGrBuildTest::TearDown();
    }
    // Replaces the fixture's system and the environment's fields. A reference from an earlier call
    // dangles afterwards, so a loop must fetch the system again each time round. The items are
    // read only after an Update.
    NPf::CEnvParticleFieldInst& System(std::vector<NPf::MapEnvParticleField> fields) {
        m_environment->SetParticleFields(fields.data(), unsigned(fields.size()));
        m_system = std::make_unique<NPf::CEnvParticleFieldInst>();
        m_system->Init(m_scene, m_environment.get(), nullptr);
        return *m_system;
    }
    // The bytes returned belong to the model's primary vertex buffer and are valid only as long as
    // the model is.
    static const uint8_t* VertexBytes(CIGrModel* model, uint32_t* bytes) {
        const CGrGeosetVertexBuffer& buffer = model->m_submodel[0].pointer.geoset.base->Primary();
        *bytes = buffer.m_byteSize;
        return buffer.m_data;
    }

    CIGrScene* m_scene = nullptr;
    // Declared before the environment that points to it, so it is destroyed after it.
    CPfieldTestOwner m_owner;
    std::unique_ptr<NPf::CEnvGlobal> m_environment;
    std::unique_ptr<NPf::CEnvParticleFieldInst> m_system;
};

}  // namespace

// Wrapping steps each component once; folding gives the shortest offset
// on a cube that wraps around.
TEST(EnvParticleField, WrapUnitAndFoldHalfWorkPerComponent) {
    // Wrapping moves a component by one step at most: 2.5 becomes 1.5 and -1.5 becomes -0.5, both
    // still outside the cube. The limits are strict, so 0 and 1 stay. Folding 0.7 gives -(1 - 0.7)
    // = -0.3, while exactly 0.5 stays and 1 becomes 0.
    const struct {
        void (*op)(Vec3*);
        Vec3 in, out;
    } cases[] = {
        {NPf::EnvParticleWrapUnit, {1.2f, -0.3f, 0.5f}, {0.2f, 0.7f, 0.5f}},
        {NPf::EnvParticleWrapUnit, {0.0f, 1.0f, 0.25f}, {0.0f, 1.0f, 0.25f}},
        {NPf::EnvParticleWrapUnit, {2.5f, -1.5f, 1.0001f}, {1.5f, -0.5f, 0.0001f}},
        {NPf::EnvParticleFoldHalf, {0.7f, -0.7f, 0.2f}, {-0.3f, 0.3f, 0.2f}},
        {NPf::EnvParticleFoldHalf, {0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}},
        {NPf::EnvParticleFoldHalf, {0.9f, -0.51f, 1.0f}, {-0.1f, 0.49f, 0.0f}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Vec3 v = cases[i].in;
        cases[i].op(&v);
        // A tolerance is needed because 1.2 - 1, for example, is not exactly 0.2 in float.
        EXPECT_NEAR(v.x, cases[i].out.x, 1e-5f) << i;
        EXPECT_NEAR(v.y, cases[i].out.y, 1e-5f) << i;
        EXPECT_NEAR(v.z, cases[i].out.z, 1e-5f) << i;
    }
}

// The first particle drawn by hand in the documented order: one cluster's
// centre, the position, the clustering, then (when it is not 0) the
// cluster index, the phase, the opacity, the scales, rotation, angle and frame.
TEST(EnvParticleField, ParticlesAreDrawnFromTheSeedInOrder) {
    // The cases cover no clustering, a fixed clustering of one half, and the same with one scale
    // for both axes. Equal range ends make the clustering exact whatever is drawn.
    const struct {
        Vec2 clustering;
        int32_t flags;
    } cases[] = {{{0.0f, 0.0f}, 0}, {{0.5f, 0.5f}, 0}, {{0.5f, 0.5f}, NPf::MAP_ENV_PFIELD_UNIFORM_SCALE}};
    for (const auto& c : cases) {
        NPf::MapEnvParticleField field = PfieldTestRecord();
        // A count of 0 still draws one centre, so three values are used up before the first
        // particle.
        field.clusterCount = 0;  // one cluster
        field.clustering = c.clustering;
        field.flags = c.flags;
        const std::vector<NPf::EnvParticleVertex> vertices = PfieldTestVertices(field);
        // The same seed gives the same sequence, so from here on each draw must match the
        // builder's. One draw more or less would shift every later value.
        CRandom random(field.seed);
        Vec3 centre;
        // One draw per statement fixes the order x, y, z. Drawn as arguments of one function call,
        // their order would be unspecified.
        centre.x = random.GetFloatInclusive();
        centre.y = random.GetFloatInclusive();
        centre.z = random.GetFloatInclusive();
        Vec3 p;
        p.x = random.GetFloatInclusive();
        p.y = random.GetFloatInclusive();
        p.z = random.GetFloatInclusive();
        // Drawn even when the range is 0 to 0; only the cluster index depends on the result.
        const float k = PfieldTestRange(&random, field.clustering);
        if (k != 0.0f) {
            // The cluster index. With one cluster it can only be 0, so the value is dropped, but
            // the draw still has to be made.
            random.GetUnsigned();
            // Moves the particle the fraction k of the shortest way to the centre. With a centre
            // at 0.9, a particle at 0.05 and k = 0.5, the offset 0.85 folds to -0.15, the particle
            // lands at -0.025, and wrapping brings it to 0.975.
            Vec3 d = centre - p;
            NPf::EnvParticleFoldHalf(&d);
            p = p + d * k;
            NPf::EnvParticleWrapUnit(&p);
        }
        // The modulus is 255, not 256, so the phase runs from 0 to 254.
        const uint32_t phase = random.GetUnsigned() % 255;
        const float opacity = PfieldTestRange(&random, field.opacity);
        float sx = 0.0f;
        float sy = 0.0f;
        if (c.flags & NPf::MAP_ENV_PFIELD_UNIFORM_SCALE) {
            // A uniform scale takes a single draw from the x range and leaves the y range unused.
            sx = sy = PfieldTestRange(&random, field.scaleX);
        } else {
            // The y scale is drawn before the x scale; swapping the two lines would swap the
            // random values between the axes.
            sy = PfieldTestRange(&random, field.scaleY);
            sx = PfieldTestRange(&random, field.scaleX);
        }
        const float rotation = PfieldTestRange(&random, field.rotation);
        const float angle = PfieldTestRange(&random, field.angle);
        const uint32_t frame = random.GetUnsigned() % 6;
        const NPf::EnvParticleVertex& v = vertices[0];
        EXPECT_FLOAT_EQ(v.position.x, p.x);
        EXPECT_FLOAT_EQ(v.position.y, p.y);
        EXPECT_FLOAT_EQ(v.position.z, p.z);
        EXPECT_EQ(v.phase, phase);
        // The conversion truncates: an opacity of 0.5 gives 127.5 and is stored as 127.
        EXPECT_EQ(v.opacity, uint8_t(opacity * 255.0f));
        EXPECT_FLOAT_EQ(v.scale[0], sx);
        EXPECT_FLOAT_EQ(v.scale[1], sy);
        EXPECT_FLOAT_EQ(v.rotation, rotation);
        EXPECT_FLOAT_EQ(v.angle, angle);
        // Exact equality is right here, since small whole numbers have an exact float form.
        EXPECT_EQ(v.frame, float(frame));
    }
}

TEST(EnvParticleField, EachParticleIsFourCornersAndSixIndices) {
    const NPf::MapEnvParticleField field = PfieldTestRecord();
    const std::vector<NPf::EnvParticleVertex> vertices = PfieldTestVertices(field);
    // Eight particles of four vertices each.
    ASSERT_EQ(vertices.size(), 32u);
    // The sign of the code follows u and its size follows v: positive for u 0, negative for u 255,
    // 0.25 for v 0 and 0.75 for v 255.
    const struct {
        uint8_t u, v;
        float code;
    } corners[4] = {{0, 0, 0.25f}, {0, 255, 0.75f}, {255, 0, -0.25f}, {255, 255, -0.75f}};
    for (size_t i = 0; i < vertices.size(); ++i) {
        const NPf::EnvParticleVertex& v = vertices[i];
        // Clearing the low two bits finds the particle's first vertex: vertex 6 compares with
        // vertex 4.
        const NPf::EnvParticleVertex& first = vertices[i & ~size_t(3)];
        EXPECT_EQ(v.cornerU, corners[i % 4].u) << i;
        EXPECT_EQ(v.cornerV, corners[i % 4].v) << i;
        EXPECT_EQ(v.corner, corners[i % 4].code) << i;
        // Compares bits, since the four corners must share one position exactly and differ only in
        // their corner data.
        EXPECT_EQ(std::memcmp(&v.position, &first.position, sizeof(Vec3)), 0) << i;
        EXPECT_EQ(v.phase, first.phase) << i;
        EXPECT_EQ(v.frame, first.frame) << i;
        EXPECT_LT(v.phase, 255) << i;
        EXPECT_LT(v.frame, 6.0f) << i;
        for (float a : {v.position.x, v.position.y, v.position.z}) {
            EXPECT_GE(a, 0.0f) << i;
            EXPECT_LE(a, 1.0f) << i;
        }
    }
    uint16_t indices[12];
    NPf::EnvParticleBuildIndices(2, indices);
    // The two triangles share the edge between corners 1 and 2, and the second particle repeats
    // the pattern with 4 added.
    const uint16_t expected[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    EXPECT_EQ(std::memcmp(indices, expected, sizeof(expected)), 0);
}

// 16-bit indices reach 16,384 particles; a negative count is none.
TEST(EnvParticleField, ParticleCountsAreCappedForSixteenBitIndices) {
    // The cases sit on both sides of the cap, and 1 << 30 shows that the clamp comes before the
    // count is multiplied by four or six.
    const struct {
        int32_t count;
        uint32_t particles;
    } cases[] = {{-5, 0}, {0, 0}, {16384, 16384}, {16385, 16384}, {1 << 30, 16384}};
    for (const auto& c : cases) {
        NPf::MapEnvParticleField field = PfieldTestRecord();
        field.particleCount = c.count;
        EXPECT_EQ(NPf::EnvParticleCount(field), c.particles) << c.count;
    }
    NPf::MapEnvParticleField field = PfieldTestRecord();
    field.particleCount = 20000;
    std::vector<uint16_t> indices(NPf::EnvParticleCount(field) * 6);
    NPf::EnvParticleBuildIndices(NPf::EnvParticleCount(field), indices.data());
    // The count is capped at 16384, so the last index is 16384 x 4 - 1 = 65535, the largest that
    // 16 bits can hold.
    EXPECT_EQ(indices.back(), 65535);
}

// An empty atlas (no columns or no rows) shows frame 0 and still draws the
// value, so the next particle is the same as with an atlas.
TEST(EnvParticleField, AnEmptyAtlasShowsFrameZero) {
    NPf::MapEnvParticleField atlas = PfieldTestRecord();
    const struct {
        uint32_t columns, rows;
    } cases[] = {{0, 4}, {3, 0}, {0, 0}};
    // Either factor at 0 makes the frame count 0, which could not serve as a modulus; the cases
    // try each one alone and then both.
    for (const auto& c : cases) {
        NPf::MapEnvParticleField empty = atlas;
        empty.texColRow[0] = c.columns;
        empty.texColRow[1] = c.rows;
        const std::vector<NPf::EnvParticleVertex> a = PfieldTestVertices(atlas);
        const std::vector<NPf::EnvParticleVertex> e = PfieldTestVertices(empty);
        for (size_t i = 0; i < e.size(); ++i) {
            EXPECT_EQ(e[i].frame, 0.0f) << i;
            // From the second particle on, the positions agree only if the frame draw was made for
            // the empty atlas too.
            EXPECT_EQ(std::memcmp(&e[i].position, &a[i].position, sizeof(Vec3)), 0) << i;
        }
    }
}

// With a full clustering every particle lands on a centre; 100 centres are
// more than the inline ones.
TEST(EnvParticleField, ManyClusterCentresAreAllUsable) {
    // Of the 100 centres, 64 fit the inline storage and the other 36 need the heap allocation.
    NPf::MapEnvParticleField field = PfieldTestRecord();
    field.clusterCount = 100;
    // A fraction of exactly 1 carries each particle the whole way to its centre, so its position
    // tells which centre it chose.
    field.clustering = {1.0f, 1.0f};
    field.particleCount = 300;
    const std::vector<NPf::EnvParticleVertex> vertices = PfieldTestVertices(field);
    CRandom random(field.seed);
    std::vector<Vec3> centres(100);
    // The builder draws the centres before any particle, so they are the first 300 values of the
    // sequence.
    for (Vec3& centre : centres) {
        centre.x = random.GetFloatInclusive();
        centre.y = random.GetFloatInclusive();
        centre.z = random.GetFloatInclusive();
    }
    size_t pastInline = 0;
    // Steps by four because the corners of a particle share its position.
    for (size_t i = 0; i < vertices.size(); i += 4) {
        const Vec3& p = vertices[i].position;
        size_t best = 0;
        float bestDistance = 1e9f;
        for (size_t j = 0; j < centres.size(); ++j) {
            Vec3 d = centres[j] - p;
            // Folding measures across the cube's faces, so a particle wrapped to just above 0
            // still counts as close to a centre near 1.
            NPf::EnvParticleFoldHalf(&d);
            const float distance = std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = j;
            }
        }
        EXPECT_LT(bestDistance, 1e-4f) << i;
        // Adds 1 when the nearest centre lies past the inline ones. The seed is fixed, so the
        // final count is the same on every run.
        pastInline += best >= NPf::ENV_PFIELD_INLINE_CLUSTERS;
    }
    EXPECT_GT(pastInline, 0u);
}

TEST(EnvParticleField, WeightFollowsCameraHeightAndTimeOfDay) {
    using NPf::MAP_ENV_PFIELD_DAY;
    using NPf::MAP_ENV_PFIELD_NIGHT;
    using NPf::MAP_ENV_PFIELD_NO_SURFACE_FADE;
    using NPf::MAP_ENV_PFIELD_UNDERWATER;
    // Height 5 gives half the surface fade, squared to 0.25, and at 50 the fade is full. Day
    // scales with the time and night with one minus the time, so night at 0.25 gives 0.75. With
    // both flags the factors add up to 1, and the system's weight of 0.8 caps it. Without the
    // surface fade, height 1 costs nothing and the time of 0.6 remains.
    const struct {
        int32_t flags;
        float weight, z, time, expected;
    } cases[] = {
        {MAP_ENV_PFIELD_DAY, 1.0f, -5.0f, 1.0f, 0.25f},  // s = 0.5: s squared
        {MAP_ENV_PFIELD_DAY, 0.1f, -5.0f, 1.0f, 0.1f},
        {MAP_ENV_PFIELD_DAY, 1.0f, -5.0f, 0.0f, 0.0f},
        {MAP_ENV_PFIELD_DAY, 1.0f, -50.0f, 0.5f, 0.5f},
        {MAP_ENV_PFIELD_NIGHT, 1.0f, -50.0f, 0.25f, 0.75f},
        {MAP_ENV_PFIELD_DAY | MAP_ENV_PFIELD_NIGHT, 0.8f, -50.0f, 0.25f, 0.8f},
        {0, 1.0f, -50.0f, 1.0f, 0.0f},
        {MAP_ENV_PFIELD_DAY | MAP_ENV_PFIELD_NO_SURFACE_FADE, 1.0f, -1.0f, 0.6f, 0.6f},
        {MAP_ENV_PFIELD_DAY, 1.0f, 0.0f, 1.0f, 0.0f},  // at level 0 only the under-water flag shows
        {MAP_ENV_PFIELD_UNDERWATER, 1.0f, 0.0f, 1.0f, 0.0f},  // its surface fade is 0 there
        {MAP_ENV_PFIELD_UNDERWATER | MAP_ENV_PFIELD_NO_SURFACE_FADE, 0.7f, 0.0f, 0.0f, 0.7f},
        {MAP_ENV_PFIELD_UNDERWATER, 1.0f, 5.0f, 0.0f, 0.25f},  // no day or night factor below
        {MAP_ENV_PFIELD_DAY, 1.0f, 5.0f, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        NPf::MapEnvParticleField field = PfieldTestRecord();
        field.flags = c.flags;
        EXPECT_FLOAT_EQ(NPf::EnvParticleFieldWeight(field, c.weight, c.z, c.time), c.expected)
            << std::hex << c.flags << std::dec << " z " << c.z << " time " << c.time;
    }
}

TEST(EnvParticleField, CutoutIdsStepPerSlot) {
    EXPECT_EQ(NPf::EnvParticleCutoutConstant(0, 0), 0x3002AAD2u);
    EXPECT_EQ(NPf::EnvParticleCutoutConstant(0, 1), 0x3064E0C9u);
    EXPECT_EQ(NPf::EnvParticleCutoutConstant(0, 2), 0x30C716C0u);
    // Five slot steps of 0x44521 make 0x1559A5, and 0x3002AAD2 + 0x1559A5 = 0x30180477. The rows
    // lie 0x6235F7 apart in each slot.
    EXPECT_EQ(NPf::EnvParticleCutoutConstant(5, 0), 0x30180477u);
    EXPECT_EQ(NPf::EnvParticleCutoutConstant(5, 1), 0x307A3A6Eu);
    EXPECT_EQ(NPf::EnvParticleCutoutConstant(5, 2), 0x30DC7065u);
}

namespace {

// A unit box at the centre, scaled by half its size: rows map the world
// point into -1..1.
NPf::MapEnvCutout PfieldTestBox(const Vec3& centre, float half) {
    // The half size must not be 0. For a centre at x = 20 and a half size of 2, the scale is 0.5
    // and the offset -10, so x = 22 maps to 1 and x = 18 to -1.
    const float s = 1.0f / half;
    return {{s, 0.0f, 0.0f, -centre.x * s}, {0.0f, s, 0.0f, -centre.y * s}, {0.0f, 0.0f, s, -centre.z * s}};
}

}  // namespace

TEST(EnvParticleField, SixCutoutsOrFewerAreTakenInOrder) {
    TFArray<NPf::MapEnvCutout> cutouts;
    // The boxes stand up to 5000 away, yet none is dropped: with six or fewer, distance and
    // direction play no part.
    for (int i = 0; i < 6; ++i)
        cutouts.Push(PfieldTestBox({float(i) * 1000.0f, 0.0f, 0.0f}, 1.0f));
    NPf::MapEnvCutout out[NPf::ENV_PFIELD_CUTOUT_SLOTS] = {};
    ASSERT_EQ(NPf::EnvParticleSelectCutouts(cutouts, {}, {1.0f, 0.0f, 0.0f}, out), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(std::memcmp(&out[i], &cutouts[unsigned(i)], sizeof(NPf::MapEnvCutout)), 0) << i;
}

// Seven far boxes behind the camera and one it stands in: the one around
// the camera and the near ones ahead win.
TEST(EnvParticleField, MoreThanSixCutoutsKeepTheBestScored) {
    TFArray<NPf::MapEnvCutout> cutouts;
    // The order matters below: indices 0 to 5 are the far boxes, 6 is the near one and 7 the one
    // around the camera.
    for (int i = 0; i < 6; ++i)
        cutouts.Push(PfieldTestBox({-500.0f - float(i) * 10.0f, 0.0f, 0.0f}, 1.0f));  // far, behind
    cutouts.Push(PfieldTestBox({20.0f, 0.0f, 0.0f}, 1.0f));                            // near, ahead
    cutouts.Push(PfieldTestBox({0.0f, 0.0f, 0.0f}, 2.0f));                             // around the camera
    NPf::MapEnvCutout out[NPf::ENV_PFIELD_CUTOUT_SLOTS] = {};
    ASSERT_EQ(NPf::EnvParticleSelectCutouts(cutouts, {}, {1.0f, 0.0f, 0.0f}, out), 6u);
    // The best box comes first although it was pushed last, so the output is ordered by score and
    // not by position in the array.
    EXPECT_EQ(std::memcmp(&out[0], &cutouts[7], sizeof(NPf::MapEnvCutout)), 0);
    EXPECT_EQ(std::memcmp(&out[1], &cutouts[6], sizeof(NPf::MapEnvCutout)), 0);
    // Counts how often the winning box appears, since a selection that did not set aside what it
    // had picked could fill several slots with it.
    int inside = 0;
    for (const NPf::MapEnvCutout& c : out)
        inside += std::memcmp(&c, &cutouts[7], sizeof(c)) == 0;
    EXPECT_EQ(inside, 1);
}

TEST_F(PfieldTestDevice, OneRecordGivesIdenticalBuffersTwice) {
    const NPf::MapEnvParticleField field = PfieldTestRecord();
    NPf::CEnvParticleFieldInst& first = System({field});
    first.Update(0.0f, 1.0f, {0.0f, 0.0f, -50.0f}, {1.0f, 0.0f, 0.0f});
    ASSERT_EQ(first.GetItems().Count(), 1u);
    CIGrModel* a = first.GetItems()[0].model;
    ASSERT_NE(a, nullptr);
    // A local system beside the fixture's own, so both models are alive while their buffers are
    // compared.
    NPf::CEnvParticleFieldInst second;
    second.Init(m_scene, m_environment.get(), nullptr);
    second.Update(0.0f, 1.0f, {0.0f, 0.0f, -50.0f}, {1.0f, 0.0f, 0.0f});
    CIGrModel* b = second.GetItems()[0].model;
    ASSERT_NE(b, nullptr);
    uint32_t bytesA = 0;
    uint32_t bytesB = 0;
    const uint8_t* dataA = VertexBytes(a, &bytesA);
    const uint8_t* dataB = VertexBytes(b, &bytesB);
    // 8 particles x 4 vertices x 40 bytes = 1280 bytes.
    ASSERT_EQ(bytesA, 8u * 4u * sizeof(NPf::EnvParticleVertex));
    ASSERT_EQ(bytesA, bytesB);
    EXPECT_EQ(std::memcmp(dataA, dataB, bytesA), 0);
    const std::vector<NPf::EnvParticleVertex> expected = PfieldTestVertices(field);
    // Comparing raw bytes is valid because the members of the vertex add up to its 40 bytes,
    // leaving no padding. It also shows that the builder's output reaches the buffer unchanged.
    EXPECT_EQ(std::memcmp(dataA, expected.data(), bytesA), 0);
    EXPECT_EQ(a->m_submodel[0].pointer.geoset.base->Primary().m_fvf, NPf::ENV_PFIELD_FVF);
    EXPECT_EQ(GrGeoGetIndexCount(a->m_submodel[0].pointer.geoset.base), 48u);
    EXPECT_EQ(a->Group(), NPf::ENV_PFIELD_MODEL_GROUP);
    EXPECT_EQ(a->m_scene, m_scene);
    // TearDown resets only the fixture's system, so this one gives up its model here, while the
    // scene and the environment exist.
    second.Destroy();
}

TEST_F(PfieldTestDevice, FrameConstantsCarryTheFieldAndTheCamera) {
    const NPf::MapEnvParticleField field = PfieldTestRecord();
    NPf::CEnvParticleFieldInst& system = System({field});
    const Vec3 camera = {300.0f, -100.0f, -50.0f};
    const Vec3 view = {0.0f, 1.0f, 0.0f};
    system.Update(0.6f, 0.5f, camera, view);
    CIGrModel* model = system.GetItems()[0].model;
    ASSERT_NE(model, nullptr);
    EXPECT_FLOAT_EQ(system.GetTime(), 100.6f);
    const float half = 100.0f;
    // The cube is pushed along the view by half its extent plus the fixed offset, about 165.05.
    const float ahead = half + NPf::ENV_PFIELD_VIEW_OFFSET;
    // In units of the extent: x is (300 - 100) / 200 = 1, y is (-100 - 100 + 165.05) / 200, about
    // -0.175, and z is (-50 - 100) / 200 = -0.75. The last lane is the clock, 100 + 0.6.
    PfieldTestExpect(model, NPf::ENV_PFIELD_CONSTANT_ORIGIN,
                   {(camera.x - half) / 200.0f, (camera.y - half + ahead) / 200.0f, (camera.z - half) / 200.0f, 100.6f});
    PfieldTestExpect(model, NPf::ENV_PFIELD_CONSTANT_EXTENT, {200.0f, 0.5f, 8.0f / 200.0f, -0.0f});
    // The fourth lane carries the record's depth.
    PfieldTestExpect(model, NPf::ENV_PFIELD_CONSTANT_DIRECTION, {0.0f, 0.0f, 1.0f, 4.0f});
    // 100.6 s at 4 frames a second: frame 402.
    PfieldTestExpect(model, NPf::ENV_PFIELD_CONSTANT_ATLAS, {402.0f, 2.0f, 3.0f, 0.25f});
    // Two ranges share one constant: the speed, then the deviation speed. The next constant pairs
    // the period with the lifetime in the same way.
    PfieldTestExpect(model, NPf::ENV_PFIELD_CONSTANT_SPEED, {5.0f, 6.0f, 0.5f, 1.5f});
    PfieldTestExpect(model, NPf::ENV_PFIELD_CONSTANT_PERIOD, {2.0f, 4.0f, 1.0f, 3.0f});
    // Stays 0 without the frame-blend flag, even though the clock stands at 402.4 frames.
    PfieldTestExpect(model, NPf::ENV_PFIELD_CONSTANT_FRAME_BLEND, {0.0f, 0.0f, 0.0f, 0.0f});
    PfieldTestExpect(model, NPf::ENV_PFIELD_CONSTANT_CUTOUT_COUNT, {0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(PfieldTestEnabled(model));
}

TEST_F(PfieldTestDevice, FrameBlendIsTheClocksFraction) {
    NPf::MapEnvParticleField field = PfieldTestRecord();
    field.flags |= NPf::MAP_ENV_PFIELD_FRAME_BLEND;
    NPf::MapEnvParticleField still = field;
    // A rate of 0 frames a second must hold frame 0 with no blend, instead of dividing by the
    // rate.
    still.texFPS = 0.0f;
    NPf::CEnvParticleFieldInst& system = System({field, still});
    system.Update(0.1f, 1.0f, {0.0f, 0.0f, -50.0f}, {1.0f, 0.0f, 0.0f});
    // 100.1 s x 4: frame 400, 0.4 of the way to the next.
    PfieldTestExpect(system.GetItems()[0].model, NPf::ENV_PFIELD_CONSTANT_FRAME_BLEND, {0.0f, 0.0f, 0.0f, 0.4f});
    PfieldTestExpect(system.GetItems()[1].model, NPf::ENV_PFIELD_CONSTANT_ATLAS, {0.0f, 2.0f, 3.0f, 0.25f});
    PfieldTestExpect(system.GetItems()[1].model, NPf::ENV_PFIELD_CONSTANT_FRAME_BLEND, {0.0f, 0.0f, 0.0f, 0.0f});
}

TEST_F(PfieldTestDevice, BlendFlagsPickTheSubmodelParameters) {
    // Add wins over modulate when both are set. With no blend flag the model falls back to the
    // alpha parameters and an assertion is reported.
    const struct {
        int32_t flags;
        uint64_t key;
        uint32_t paramFlags;
        bool reported;
    } cases[] = {
        {NPf::MAP_ENV_PFIELD_BLEND_ADD, 0x1081, 0, false},
        {NPf::MAP_ENV_PFIELD_BLEND_ADD | NPf::MAP_ENV_PFIELD_BLEND_MODULATE, 0x1081, 0, false},
        {NPf::MAP_ENV_PFIELD_BLEND_MODULATE, 0xC32A0AB3, 160, false},
        {NPf::MAP_ENV_PFIELD_BLEND, 0x2CC22, 0, false},
        {0, 0x2CC22, 0, true},
    };
    for (const auto& c : cases) {
        NPf::MapEnvParticleField field = PfieldTestRecord();
        // None of these flag sets includes day or night, so the fields have weight 0 here; their
        // models are built all the same.
        field.flags = c.flags;
        // A fresh catcher for each case, so an assertion from one case cannot count for the next.
        CAssertCatcher asserts;
        NPf::CEnvParticleFieldInst& system = System({field});
        system.Update(0.0f, 1.0f, {0.0f, 0.0f, -50.0f}, {1.0f, 0.0f, 0.0f});
        CIGrModel* model = system.GetItems()[0].model;
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(GrSubmodelGetShaderKey(model->m_submodel[0].renderData), c.key) << c.flags;
        EXPECT_EQ(GrSubmodelGetParamFlags(model->m_submodel[0].renderData), c.paramFlags) << c.flags;
        EXPECT_EQ(asserts.Saw("particleField->flags & MAP_ENV_PFIELD_BLEND"), c.reported) << c.flags;
    }
}

// A type past the packs gets no model (the others keep theirs); so does
// an extent of 0, which the origin would divide by.
TEST_F(PfieldTestDevice, BadTypesAndExtentsGetNoModel) {
    NPf::MapEnvParticleField good = PfieldTestRecord();
    NPf::MapEnvParticleField type4 = good;
    // The eight packs are two sets of four types, so 4 is the first type out of range.
    type4.type = 4;
    NPf::MapEnvParticleField negative = good;
    negative.type = -1;
    NPf::MapEnvParticleField flat = good;
    flat.extent = 0;
    CAssertCatcher asserts;
    CLogCatcher log;
    NPf::CEnvParticleFieldInst& system = System({good, type4, negative, flat});
    system.Update(0.0f, 1.0f, {0.0f, 0.0f, -50.0f}, {1.0f, 0.0f, 0.0f});
    // Rejected fields still take an item, which keeps items and fields at matching indices.
    ASSERT_EQ(system.GetItems().Count(), 4u);
    EXPECT_NE(system.GetItems()[0].model, nullptr);
    EXPECT_EQ(system.GetItems()[1].model, nullptr);
    EXPECT_EQ(system.GetItems()[2].model, nullptr);
    EXPECT_EQ(system.GetItems()[3].model, nullptr);
    // The two asserts match the two bad types; the extent of 0 shows up as a logged error instead.
    EXPECT_EQ(asserts.Count(), 2u);
    EXPECT_TRUE(asserts.Saw("particleField->type < MAP_ENV_PARTICLE_FIELD_TYPES"));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    // A later frame has to pass over the items without a model.
    system.Update(0.1f, 1.0f, {0.0f, 0.0f, -60.0f}, {1.0f, 0.0f, 0.0f});
}

// Hidden fields are disabled, not destroyed, and come back when shown.
TEST_F(PfieldTestDevice, ModelsAreDisabledWhileTheirWeightIsZero) {
    NPf::CEnvParticleFieldInst& system = System({PfieldTestRecord()});
    const Vec3 view = {1.0f, 0.0f, 0.0f};
    // The third step has full system weight but a camera below level 0, where a field without the
    // under-water flag is hidden.
    const struct {
        float weight, z;
        bool enabled;
    } steps[] = {{1.0f, -50.0f, true}, {0.0f, -50.0f, false}, {1.0f, 10.0f, false}, {0.3f, -50.0f, true}};
    CIGrModel* model = nullptr;
    for (const auto& s : steps) {
        system.Update(0.1f, s.weight, {0.0f, 0.0f, s.z}, view);
        if (!model)
            model = system.GetItems()[0].model;
        // The same pointer after each step shows that the model was never rebuilt.
        ASSERT_EQ(system.GetItems()[0].model, model);
        EXPECT_EQ(PfieldTestEnabled(model), s.enabled) << s.weight << " " << s.z;
        EXPECT_EQ(system.GetItems()[0].shown, s.enabled ? 1u : 0u);
    }
    PfieldTestExpect(model, NPf::ENV_PFIELD_CONSTANT_EXTENT, {200.0f, 0.3f, 0.04f, -0.0f});
}

// Cut-outs reach the shader only when the camera's dot with the view changes.
TEST_F(PfieldTestDevice, CutoutsAreSentWhenTheViewChanges) {
    const NPf::MapEnvCutout boxes[2] = {PfieldTestBox({10.0f, 0.0f, 0.0f}, 1.0f), PfieldTestBox({0.0f, 0.0f, 0.0f}, 3.0f)};
    m_environment->SetCutouts(boxes, 2);
    NPf::CEnvParticleFieldInst& system = System({PfieldTestRecord()});
    const Vec3 view = {1.0f, 0.0f, 0.0f};
    // The dot of position and view is 0 here, equal to the stored start value; the cut-outs go out
    // because no dot has been recorded yet.
    system.Update(0.1f, 1.0f, {0.0f, 0.0f, -50.0f}, view);
    CIGrModel* model = system.GetItems()[0].model;
    PfieldTestExpect(model, NPf::ENV_PFIELD_CONSTANT_CUTOUT_COUNT, {2.0f, 2.0f, 2.0f, 2.0f});
    // The second box has a half size of 3 and is centred on the origin, so its z row is (0, 0,
    // 1/3, 0).
    PfieldTestExpect(model, NPf::EnvParticleCutoutConstant(1, 2), {0.0f, 0.0f, 1.0f / 3.0f, 0.0f});
    // An unused slot is present and zero, not absent; the helper would fail on a constant that was
    // never set.
    PfieldTestExpect(model, NPf::EnvParticleCutoutConstant(2, 0), {0.0f, 0.0f, 0.0f, 0.0f});
    m_environment->SetCutouts(boxes, 1);
    // The camera moves only across the view direction, so the dot stays 0 and the new cut-out list
    // is not picked up.
    system.Update(0.1f, 1.0f, {0.0f, 5.0f, -60.0f}, view);  // the same dot: kept
    PfieldTestExpect(model, NPf::ENV_PFIELD_CONSTANT_CUTOUT_COUNT, {2.0f, 2.0f, 2.0f, 2.0f});
    // One unit along the view changes the dot to 1, which sends the new list.
    system.Update(0.1f, 1.0f, {1.0f, 0.0f, -50.0f}, view);
    PfieldTestExpect(model, NPf::ENV_PFIELD_CONSTANT_CUTOUT_COUNT, {1.0f, 1.0f, 1.0f, 1.0f});
    // The second slot keeps its old box; only the count of 1 tells the shader to leave it out.
    PfieldTestExpect(model, NPf::EnvParticleCutoutConstant(1, 2), {0.0f, 0.0f, 1.0f / 3.0f, 0.0f});
}

// The field count decides: a new count rebuilds (and restarts the clock).
TEST_F(PfieldTestDevice, ANewFieldCountRebuilds) {
    NPf::MapEnvParticleField field = PfieldTestRecord();
    NPf::CEnvParticleFieldInst& system = System({field});
    const Vec3 view = {1.0f, 0.0f, 0.0f};
    system.Update(1.0f, 1.0f, {0.0f, 0.0f, -50.0f}, view);
    // A new seed under the same field count is not noticed: the clock runs on to 102 and nothing
    // is rebuilt.
    field.seed = 5;
    m_environment->SetParticleFields(&field, 1);
    system.Update(1.0f, 1.0f, {0.0f, 0.0f, -50.0f}, view);
    EXPECT_FLOAT_EQ(system.GetTime(), 102.0f);
    const NPf::MapEnvParticleField two[2] = {field, field};
    m_environment->SetParticleFields(two, 2);
    system.Update(1.0f, 1.0f, {0.0f, 0.0f, -50.0f}, view);
    // The rebuild puts the clock back to 100 before this frame's second is added.
    EXPECT_FLOAT_EQ(system.GetTime(), 101.0f);
    ASSERT_EQ(system.GetItems().Count(), 2u);
    EXPECT_NE(system.GetItems()[1].model, nullptr);
    system.Destroy();
    EXPECT_EQ(system.GetItems().Count(), 0u);
    EXPECT_FLOAT_EQ(system.GetTime(), 100.0f);
}

namespace {

// A client map of the test parameters and its environment context, whose
// scene and time of day reach the global's particle-field system.
class PfieldTestContext : public CGrBuildTest {
protected:
    void SetUp() override {
        CGrBuildTest::SetUp();
        if (!m_device)
            return;
        // The registry is filled before the map is made with a pointer to it.
        MapTestFillRegistry(&m_registry);
        m_map = std::make_unique<NMap::CMap>(u"maps/test", MAP_TYPE_CLIENT, 0, &m_registry);
        m_map->ReserveModules(MODULE_COUNT_MAX - 1);
        m_map->SetModule(MAP_MODULE_PARAMS, new CMapTestParams(&m_log, "Params"));
        m_context = std::make_unique<NPf::CEnvContext>(m_map.get(), 5000.0f);
        m_scene = GrSceneCreate();
        m_context->SetScene(m_scene);
    }
    void TearDown() override {
        // The context was built on the map, so it goes first; the scene is released last, after
        // the pending model frees.
        m_context.reset();
        m_map.reset();
        GrModelFlushFrees();
        if (m_scene)
            m_scene->DecRef();
        CGrBuildTest::TearDown();
    }
    // A camera 100 above level 0 has the full surface fade, so the time of day alone decides
    // whether a day field shows.
    void Frame() { m_context->Update(0.1f, {0.0f, 0.0f, -100.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, nullptr); }

    // The registry and the log come before the map that uses them, so they are destroyed after it.
    CMapModuleRegistry m_registry;
    MapTestLog m_log;
    std::unique_ptr<NMap::CMap> m_map;
    std::unique_ptr<NPf::CEnvContext> m_context;
    CIGrScene* m_scene = nullptr;
};

}  // namespace

// With no zone around, the global keeps the whole weight; a day field goes
// out at night and comes back by day.
TEST_F(PfieldTestContext, TheContextsFrameDrivesTheGlobalsFields) {
    NPf::CEnvGlobal* global = m_context->GetGlobal();
    const NPf::MapEnvParticleField field = PfieldTestRecord();
    global->SetParticleFields(&field, 1);
    const struct {
        float time;
        bool enabled;
    } steps[] = {{1.0f, true}, {0.0f, false}, {0.5f, true}};
    for (const auto& s : steps) {
        m_context->SetTimeOfDay(s.time);
        Frame();
        // The test never sets a particle weight itself; the system exists because the context's
        // frame gave the global one.
        ASSERT_NE(global->m_particleFieldInst, nullptr) << s.time;
        const auto& items = global->m_particleFieldInst->GetItems();
        ASSERT_EQ(items.Count(), 1u);
        ASSERT_NE(items[0].model, nullptr);
        EXPECT_EQ(items[0].model->m_scene, m_scene);
        EXPECT_EQ(PfieldTestEnabled(items[0].model), s.enabled) << s.time;
    }
    // The last step ran at time 0.5, so the day factor brings the full weight down to 0.5.
    PfieldTestExpect(global->m_particleFieldInst->GetItems()[0].model, NPf::ENV_PFIELD_CONSTANT_EXTENT,
                   {200.0f, 0.5f, 0.04f, -0.0f});
}

// The environment makes its system when its weight turns positive and the
// group is set, and destroys it at 0; an owner that is no context makes none.
TEST_F(PfieldTestContext, TheEnvironmentsWeightMakesAndDestroysItsSystem) {
    // The weight is kept clamped to 0..1: 1.7 becomes 1 and -1 becomes 0. In the last step the
    // group is absent, so the call answers false and makes no system, yet the weight of 0.6 is
    // still stored.
    NPf::CEnvGlobal* environment = m_context->GetGlobal();
    const NPf::MapEnvParticleField field = PfieldTestRecord();
    environment->SetParticleFields(&field, 1);
    const struct {
        float weight;
        bool present, system;
        float kept;
    } steps[] = {
        {0.5f, true, true, 0.5f}, {1.7f, true, true, 1.0f}, {0.0f, true, false, 0.0f},
        {0.4f, true, true, 0.4f}, {-1.0f, true, false, 0.0f}, {0.6f, false, false, 0.6f},
    };
    // Remembers the previous step's system, so that two positive weights in a row can be shown to
    // keep the same object.
    NPf::CEnvParticleFieldInst* before = nullptr;
    for (const auto& s : steps) {
        if (!s.present)
            environment->m_present &= ~uint32_t(NPf::ENV_PRESENT_PARTICLE_FIELDS);
        EXPECT_EQ(environment->SetParticleFieldWeight(s.weight), s.present) << s.weight;
        EXPECT_FLOAT_EQ(environment->m_particleFieldWeight, s.kept) << s.weight;
        EXPECT_EQ(environment->m_particleFieldInst != nullptr, s.system) << s.weight;
        if (s.system && before) {
            EXPECT_EQ(environment->m_particleFieldInst, before) << "kept while positive";
        }
        before = environment->m_particleFieldInst;
    }
    // Marks every group present again, undoing the bit cleared in the last step.
    environment->m_present = ~0u;
    CPfieldTestOwner owner;  // outlives the environment it owns
    NPf::CEnvGlobal orphan;
    orphan.SetIdAndContext(0, &owner);
    orphan.SetParticleFields(&field, 1);
    // The answer reports only that the group is present, so it is true even though no system can
    // be made.
    EXPECT_TRUE(orphan.SetParticleFieldWeight(1.0f));
    EXPECT_EQ(orphan.m_particleFieldInst, nullptr);
    environment->SetParticleFields(nullptr, 0);
    environment->SetParticleFieldWeight(1.0f);
    EXPECT_EQ(environment->m_particleFieldInst, nullptr) << "no fields, no system";
    environment->SetParticleFields(&field, 1);
    environment->SetParticleFieldWeight(1.0f);
    // Setting the weight makes the system, but its items are read only after an update has built
    // them.
    environment->UpdateParticleFieldSystem(0.1f, {0.0f, 0.0f, -50.0f}, {1.0f, 0.0f, 0.0f});
    const auto& items = environment->m_particleFieldInst->GetItems();
    ASSERT_EQ(items.Count(), 1u);
    EXPECT_EQ(items[0].model->m_scene, m_scene);
    PfieldTestExpect(items[0].model, NPf::ENV_PFIELD_CONSTANT_EXTENT, {200.0f, 1.0f, 0.04f, -0.0f});
}
