/*
 * Runs the cloth through its public calls and compares its arrays and filled buffers with values
 * worked out here. Meshes are built from a table of definitions, or by hand where one or two
 * particles are enough. Bad input to creation, links, parameters and levels of detail must be
 * refused or clamped, the stepping tests drive GrClothAdvance with chosen times and transforms,
 * and the fill tests compare whole vertex and index buffers. The first advance of a cloth resets
 * it, so many tests spend one step on that before they measure.
 */
#include "Engine/Gr/GrCloth.h"

#include "Engine/Gr/GrClothTestUtil.h"
#include "Engine/Gr/GrDebugModel.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrModelTestUtil.h"
#include "Engine/Gr/GrDebugModelTestUtil.h"
#include "Engine/Map/Structure/MeshAccumulate.h"
#include "Tests/AssertCatcher.h"
#include "Tests/GrClothTestDefs.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

const Vec3 kNoForce = {0, 0, 0};

GrClothTestPtr GrClothTestMake(const GrClothTestMesh& mesh) {
    return GrClothTestPtr(mesh.Create());
}

// One vertex at p, unlocked, with no triangles.
GrClothTestPtr GrClothTestParticle(const Vec3& p, uint32_t lockCount = 0) {
    // lockCount is passed as the group count too, since a locked vertex needs a vertex group to
    // follow: with 1 the particle is locked, with 0 it is free. The single influence has weight 1
    // and group 0.
    const float vertex[3] = {p.x, p.y, p.z};
    const GrClothInfluence influence = {0, 1};
    const GrClothVertexGroup group = {1, &influence};
    const uint32_t transform = 0;
    return GrClothTestPtr(GrClothCreate(0, 1, vertex, 0, nullptr, lockCount, nullptr, nullptr, nullptr, 0, nullptr,
                                        lockCount, &group, 1, &transform, 0));
}

void GrClothTestStep(CIGrCloth* cloth, CIGrModel* model = nullptr, float dt = GR_CLOTH_STEP,
                     const Transform& world = GrClothTestIdentity()) {
    // Without a model the palette is empty, so locked and soft-locked vertices are skinned to
    // their rest positions. The default dt is one full step, which brings the timer from 0 back to
    // 0 and makes each such call step once.
    GrClothAdvance(cloth, model, dt, 0, kNoForce, world);
}

float GrClothTestMaxSpeed(const CIGrCloth& cloth) {
    float speed = 0;
    const GrClothLevel& l = cloth.Level();
    for (uint32_t v = 0; v < l.vertexCount; ++v)
        speed = std::max(speed, MathLength(l.positions[v] - l.prevPositions[v]));
    return speed;
}

// ---- Counts, formats and the switch ----

TEST(GrClothTest, EveryDefinitionReportsItsFormatAndCounts) {
    for (const GrClothTestDef& def : GR_CLOTH_TEST_DEFS) {
        SCOPED_TRACE(def.name);
        const GrClothTestMesh mesh = GrClothTestBuild(def);
        GrClothTestPtr cloth = GrClothTestMake(mesh);
        ASSERT_NE(cloth, nullptr);
        const bool twoSided = def.flags & GR_CLOTH_FLAG_DOUBLE_SIDED;
        const bool tangents = def.flags & GR_CLOTH_FLAG_TANGENTS;
        // Texture sets fill bits from 8 up, one per set: 2 sets add (4 - 1) << 8 = 0x300. The
        // vertex size follows the same flags: tangents and 2 sets make 24 + 24 + 16 = 64 bytes.
        const uint32_t fvf = 0x09 | (tangents ? 0x60u : 0u) | ((1u << def.uvSets) - 1) << 8;
        EXPECT_EQ(cloth->GetFvf(), fvf);
        EXPECT_EQ(cloth->m_vertexSize, 24 + 24 * uint32_t(tangents) + 8 * def.uvSets);
        EXPECT_TRUE(cloth->IsWorldSpace(0));
        EXPECT_EQ(cloth->GetDynasetType(), GR_DYNASET_TYPE_CLOTH);
        EXPECT_EQ(cloth->GetVertexCount(), mesh.vertexCount * (twoSided ? 2 : 1));
        EXPECT_EQ(cloth->GetIndexCount(), mesh.indices.size() * (twoSided ? 2 : 1));
        EXPECT_EQ(bool(cloth->m_flags & GR_CLOTH_FLAG_SOFT_LOCKS), def.softLocks != 0);
        EXPECT_EQ(cloth->m_levels[0].links.Count(), mesh.links.size());
        EXPECT_EQ(cloth->m_lodLevels, def.lod ? 2u : 1u);
    }
}

// The example of ten vertices and twelve indices, double-sided.
TEST(GrClothTest, ADoubleSidedClothReportsTheBackCopy) {
    std::vector<float> vertices(30);
    for (uint32_t v = 0; v < 10; ++v)
        vertices[3 * v] = float(v);
    // Twelve front indices, so the back copy starts at index 12. Its triangles run the other way
    // round, and its vertices follow the ten front ones.
    const uint16_t indices[12] = {0, 1, 2, 2, 3, 4, 4, 5, 6, 7, 8, 9};
    GrClothTestPtr cloth(GrClothCreate(0, 10, vertices.data(), 12, indices, 0, nullptr, nullptr, nullptr, 0, nullptr,
                                       0, nullptr, 0, nullptr, GR_CLOTH_FLAG_DOUBLE_SIDED));
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->GetVertexCount(), 20u);
    EXPECT_EQ(cloth->GetIndexCount(), 24u);
    const uint16_t back[3] = {cloth->m_levels[0].indices[12], cloth->m_levels[0].indices[13],
                              cloth->m_levels[0].indices[14]};
    EXPECT_EQ(back[0], 12);  // (0, 1, 2) reversed, + 10
    EXPECT_EQ(back[1], 11);
    EXPECT_EQ(back[2], 10);
}

// GrClothAdvance returns before the reset while the switch is off, so the pending reset shows that
// no step ran. The switch belongs to all cloths and has to be turned on again for the tests that
// follow.
TEST(GrClothTest, WithTheSwitchOffNothingIsReportedOrStepped) {
    GrClothTestPtr cloth = GrClothTestMake(GrClothTestBuild(GR_CLOTH_TEST_DEFS[0]));
    GrClothSetParams(cloth.get(), 1, 0, -1, 1, 0, 0, 0, 1, 0);
    GrClothSetEnabled(false);
    EXPECT_EQ(cloth->GetVertexCount(), 0u);
    EXPECT_EQ(cloth->GetIndexCount(), 0u);
    GrClothTestStep(cloth.get());
    EXPECT_TRUE(cloth->m_resetPending);
    GrClothSetEnabled(true);
    EXPECT_NE(cloth->GetVertexCount(), 0u);
    GrClothTestStep(cloth.get());
    EXPECT_FALSE(cloth->m_resetPending);
}

// ---- What model files may get wrong ----

TEST(GrClothTest, CreationRefusesWhatWouldReachOutsideItsArrays) {
    const uint32_t transform = 0;
    const GrClothInfluence influence = {0, 1};
    const GrClothVertexGroup group = {1, &influence};
    const uint32_t packed = 0x00808000;
    // One vertex more than the limit, at 11 floats each: 3 for the position and 8 for four texture
    // sets. The refused counts can then be passed with a buffer that really is that long.
    std::vector<float> vertices(size_t(GR_CLOTH_MAX_VERTICES + 1) * 11, 0.0f);
    const uint16_t good[3] = {0, 1, 2};
    const uint16_t past[3] = {0, 1, 9};
    const GrClothSoftLockDef softPast = {9, 0.5f};
    struct Case {
        const char* name;
        uint32_t uvSets, vertexCount, indexCount;
        const uint16_t* indices;
        uint32_t lockCount;
        const uint32_t *normals, *tangents, *bitangents;
        uint32_t softCount;
        const GrClothSoftLockDef* soft;
        uint32_t groupCount;
        uint32_t flags;
    };
    // Each row aims at one rule, so that the refusal can be put down to it: four locks on three
    // vertices, for example, come with a group count of four, so that the group count is not what
    // fails.
    const Case cases[] = {
        {"five texture sets", 5, 3, 3, good, 0, nullptr, nullptr, nullptr, 0, nullptr, 0, 0},
        {"65537 vertices", 0, GR_CLOTH_MAX_VERTICES + 1, 3, good, 0, nullptr, nullptr, nullptr, 0, nullptr, 0, 0},
        {"32769 double-sided", 0, GR_CLOTH_MAX_DOUBLE_SIDED_VERTICES + 1, 3, good, 0, nullptr, nullptr, nullptr, 0,
         nullptr, 0, GR_CLOTH_FLAG_DOUBLE_SIDED},
        {"no vertices", 0, 0, 0, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr, 0, 0},
        {"index past", 0, 3, 3, past, 0, nullptr, nullptr, nullptr, 0, nullptr, 0, 0},
        {"partial triangle", 0, 3, 2, good, 0, nullptr, nullptr, nullptr, 0, nullptr, 0, 0},
        {"more locks", 0, 3, 3, good, 4, nullptr, nullptr, nullptr, 0, nullptr, 4, 0},
        {"soft lock past", 0, 3, 3, good, 0, nullptr, nullptr, nullptr, 1, &softPast, 1, 0},
        {"too few groups", 0, 3, 3, good, 1, nullptr, nullptr, nullptr, 0, nullptr, 0, 0},
        {"tangents alone", 0, 3, 3, good, 1, &packed, &packed, nullptr, 0, nullptr, 1, 0},
        {"tangents without normals", 0, 3, 3, good, 1, nullptr, &packed, &packed, 0, nullptr, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLogCatcher log;
        CIGrCloth* cloth = GrClothCreate(c.uvSets, c.vertexCount, vertices.data(), c.indexCount, c.indices,
                                         c.lockCount, c.normals, c.tangents, c.bitangents, c.softCount, c.soft,
                                         c.groupCount, &group, 1, &transform, c.flags);
        EXPECT_EQ(cloth, nullptr);
        ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR)[0].rfind(u"Cloth refused: ", 0), 0u);
    }
    // The limits themselves are accepted.
    for (auto [count, flags] : {std::pair{uint32_t(GR_CLOTH_MAX_VERTICES), 0u},
                                std::pair{uint32_t(GR_CLOTH_MAX_DOUBLE_SIDED_VERTICES), 1u}}) {
        // The flag value 1 is the double-sided one, so it doubles the reported count: 32768 * 2 =
        // 65536, the most that 16-bit indices can reach.
        GrClothTestPtr cloth(GrClothCreate(0, count, vertices.data(), 3, good, 0, nullptr, nullptr, nullptr, 0,
                                           nullptr, 0, nullptr, 1, &transform, flags));
        ASSERT_NE(cloth, nullptr);
        EXPECT_EQ(cloth->GetVertexCount(), count * (flags + 1));
    }
}

// A refusal must leave the level as it was, so the first row puts a good link before the bad one;
// the link count would show a partial takeover.
TEST(GrClothTest, ABadLinkLevelIsRefusedAndTheLinksBeforeStay) {
    const GrClothTestMesh mesh = GrClothTestBuild(GR_CLOTH_TEST_DEFS[0]);
    GrClothTestPtr cloth = GrClothTestMake(mesh);
    const uint32_t kept = cloth->m_levels[0].links.Count();
    const uint16_t n = uint16_t(mesh.vertexCount);
    const Half one = Half(MathFloatToHalf(1.0f));
    struct Case {
        const char* name;
        std::vector<GrClothLink> links;
    };
    // Each link is index A, index B, relationship and distance as a half. n is the first index
    // past the vertices, relationship 2 is a weld, which has to come after the links, and setting
    // bit 15 of a half makes it negative.
    const Case cases[] = {
        {"index A past", {{0, 1, 1, one}, {n, 1, 1, one}}},
        {"index B past", {{0, n, 1, one}}},
        {"weld before a link", {{0, 1, 2, 0}, {1, 2, 1, one}}},
        {"zero distance", {{0, 1, 1, 0}}},
        {"negative distance", {{0, 1, 0, Half(one | 0x8000)}}},
        {"unknown relationship", {{0, 1, 3, one}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLogCatcher log;
        EXPECT_FALSE(GrClothSetConstraints(cloth.get(), 0, uint32_t(c.links.size()), c.links.data()));
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
        EXPECT_EQ(cloth->m_levels[0].links.Count(), kept);
    }
    const GrClothLink link = {0, 1, 1, one};
    EXPECT_FALSE(GrClothSetConstraints(cloth.get(), 1, 1, &link));  // no second level
    // A weld may have distance 0, unlike a link, and the first weld's index is what splits the
    // list for the solver.
    const GrClothLink weldsLast[2] = {{0, 1, 1, one}, {2, 3, 2, 0}};
    EXPECT_TRUE(GrClothSetConstraints(cloth.get(), 0, 2, weldsLast));
    EXPECT_EQ(cloth->m_levels[0].firstWeld, 1u);
}

TEST(GrClothTest, ABadSecondLevelIsRefused) {
    const GrClothTestMesh mesh = GrClothTestBuild(GR_CLOTH_TEST_DEFS[0]);
    GrClothTestPtr cloth = GrClothTestMake(mesh);
    const uint32_t n = mesh.vertexCount;
    std::vector<float> weights(3 * 8, 0.3f);
    std::vector<uint16_t> rebuild(3 * 8, 0);
    CLogCatcher log;
    EXPECT_FALSE(GrClothAddLod(cloth.get(), n + 1, 0, nullptr, nullptr, nullptr));
    EXPECT_FALSE(GrClothAddLod(cloth.get(), 1, 0, nullptr, weights.data(), rebuild.data()));  // below the locks
    // Entry 4 is the second index of record 1. The smaller level has vertices 0 to n - 9, so n - 8
    // is the first one out of reach; the same limit is tried on a triangle index below.
    rebuild[4] = uint16_t(n - 8);
    EXPECT_FALSE(GrClothAddLod(cloth.get(), n - 8, 0, nullptr, weights.data(), rebuild.data()));
    const uint16_t past[3] = {0, 1, uint16_t(n - 8)};
    rebuild[4] = 0;
    EXPECT_FALSE(GrClothAddLod(cloth.get(), n - 8, 3, past, weights.data(), rebuild.data()));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 4u);
    EXPECT_EQ(cloth->m_lodLevels, 1u);
    EXPECT_TRUE(GrClothAddLod(cloth.get(), n - 8, 0, nullptr, weights.data(), rebuild.data()));
    // A cloth takes one extra level; the call repeats the arguments that were just accepted.
    EXPECT_FALSE(GrClothAddLod(cloth.get(), n - 8, 0, nullptr, weights.data(), rebuild.data()));  // twice
}

TEST(GrClothTest, ParametersAreClampedWhenSet) {
    GrClothTestPtr cloth = GrClothTestMake(GrClothTestBuild(GR_CLOTH_TEST_DEFS[0]));
    const GrClothParams& p = cloth->m_params;
    EXPECT_EQ(p.iterations, 1u);
    EXPECT_EQ(p.wind, 0.5f);
    EXPECT_EQ(p.stretchStiffness, 1.0f);
    // Arguments in order: iterations, drag, gravity, weight, compressibility, stretchiness, slack,
    // translate weight, wind. Compressibility and stretchiness are stored as 1 minus the value: 2
    // ends at stiffness 0, while stretchiness 1 stops at 0.3. A weight of 0 becomes 1, which keeps
    // the motion force's division finite.
    GrClothSetParams(cloth.get(), 0, 3, -5, 0, 2, 1, -1, 7, 9);
    EXPECT_EQ(p.iterations, 1u);
    EXPECT_EQ(p.drag, 1.0f);
    EXPECT_EQ(p.gravity, -2.0f);
    EXPECT_EQ(p.weight, 1.0f);
    EXPECT_EQ(p.compressStiffness, 0.0f);
    EXPECT_FLOAT_EQ(p.stretchStiffness, 0.3f);
    EXPECT_EQ(p.slack, 0.0f);
    EXPECT_EQ(p.translateWeight, 1.0f);
    EXPECT_EQ(p.wind, 2.0f);
    // Clamping has to settle NaN as well, since a NaN in one parameter would spread to the
    // particles through the step.
    GrClothSetParams(cloth.get(), 20, NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN);
    EXPECT_EQ(p.iterations, 8u);
    EXPECT_EQ(p.drag, 0.0f);  // NaN takes the low end
    EXPECT_EQ(p.weight, 1.0f);
    EXPECT_FLOAT_EQ(p.stretchStiffness, 0.3f);
    EXPECT_EQ(p.wind, -2.0f);
}

// ---- The fixed step ----

TEST(GrClothTest, StepsComeAtThirtyASecondAndMissedOnesAreDropped) {
    GrClothTestPtr cloth = GrClothTestMake(GrClothTestBuild(GR_CLOTH_TEST_DEFS[0]));
    GrClothSetParams(cloth.get(), 1, 0, -1, 1, 0, 0, 0, 1, 0);
    struct Case {
        float dt;
        bool steps;
        float timer;
    };
    // Traced with a step of 0.0333: 0 - 0.02 + 0.0333 = 0.0133 steps; 0.0133 - 0.02 + 0.0333 =
    // 0.0267 steps; 0.0267 - 0.02 = 0.0067 does not. A dt of 0.5 makes one step and drops the
    // rest, leaving 0, and a timer at 0 steps again even with dt 0.
    const Case cases[] = {
        {0.02f, true, 0.013333335f},  {0.02f, true, 0.026666671f}, {0.02f, false, 0.0066666715f},
        {0.0f, false, 0.0066666715f}, {0.5f, true, 0.0f},           {0.0f, true, GR_CLOTH_STEP},
    };
    for (const Case& c : cases) {
        // A free particle under gravity moves in every step here, so a changed position tells that
        // a step ran.
        const Vec3 before = cloth->Level().positions[4];
        GrClothTestStep(cloth.get(), nullptr, c.dt);
        EXPECT_NEAR(cloth->m_timer, c.timer, 1e-6f) << c.dt;
        EXPECT_EQ(!(cloth->Level().positions[4] == before), c.steps) << c.dt;
    }
}

TEST(GrClothTest, TheFillBlendsTheLastTwoStepsByTheTimeLeft) {
    GrClothTestPtr cloth = GrClothTestMake(GrClothTestBuild(GR_CLOTH_TEST_DEFS[0]));
    GrClothSetParams(cloth.get(), 1, 0, -1, 1, 0, 0, 0, 1, 0);
    for (uint32_t i = 0; i < 4; ++i)
        GrClothTestStep(cloth.get());
    GrClothTestStep(cloth.get(), nullptr, 0.01f);  // a step, then 0.0233 s to the next
    // Four full steps leave the timer at 0; 0.01 then leaves 0.0233, seven tenths of a step, so
    // the output stands 0.3 of the way from the previous positions to the current ones.
    const float f = 1 - cloth->m_timer / GR_CLOTH_STEP;
    EXPECT_NEAR(f, 0.3f, 1e-5f);
    GrClothTestFill fill(*cloth, 0);
    fill.Run(cloth.get());
    const GrClothLevel& l = cloth->Level();
    const uint32_t stride = cloth->m_vertexSize;
    // The last vertices hang free, and the check at the end makes sure the two steps differ,
    // without which any blend would pass.
    for (uint32_t v = l.vertexCount - 3; v < l.vertexCount; ++v) {
        Vec3 written;
        std::memcpy(&written, &fill.vertices[v * stride], sizeof(written));
        const Vec3 expected = l.prevPositions[v] + (l.positions[v] - l.prevPositions[v]) * f;
        EXPECT_EQ(written, expected) << v;
        EXPECT_FALSE(l.prevPositions[v] == l.positions[v]);
    }
}

// ---- Moving models ----

TEST(GrClothTest, AJumpMovesTheClothRigidlyAndASmallMoveAddsMotionForce) {
    GrClothTestMesh mesh = GrClothTestBuild(GR_CLOTH_TEST_DEFS[0]);
    mesh.links.clear();  // no half-rounded rest lengths to correct
    GrClothTestPtr cloth = GrClothTestMake(mesh);
    // Gravity 0 and no links, so whatever moves a free particle comes from the model's move;
    // weight 2 halves the motion force and translate weight 0 leaves small moves entirely to it.
    GrClothSetParams(cloth.get(), 1, 0, 0, 2, 0, 0, 0, 0, 0);
    GrClothTestStep(cloth.get());
    const Vec3 before = cloth->Level().positions[20];
    Transform world = GrClothTestIdentity();
    // 50 units is past the 40 of a jump: 2500 against 1600. Both position arrays shift alike, so
    // the cloth gains no speed.
    world.m[0][3] = 50;
    GrClothTestStep(cloth.get(), nullptr, 0.001f, world);
    EXPECT_EQ(cloth->Level().positions[20], ((before + Vec3{50, 0, 0})));
    EXPECT_EQ(cloth->Level().prevPositions[20], ((before + Vec3{50, 0, 0})));
    EXPECT_EQ(cloth->m_motionForce, (Vec3{0, 0, 0}));
    // The call before stepped and left 0.0323 s, so this one does not step and the force stays to
    // be read: -(1 / 0.001) / 2 = -500.
    world.m[0][3] = 51;  // translate weight 0: nothing moves, force -(d / dt) / weight
    GrClothTestStep(cloth.get(), nullptr, 0.001f, world);
    EXPECT_EQ(cloth->Level().positions[20], ((before + Vec3{50, 0, 0})));
    EXPECT_NEAR(cloth->m_motionForce.x, -500.0f, 0.05f);
}

// The scale of 2 and the lift of 10 reach the particles through the reset. A fresh timer is 0, so
// the call steps even with dt 0, and equal position arrays afterwards show that the reset leaves
// no speed.
TEST(GrClothTest, TheFirstStepPlacesTheClothByTheWorldTransformAndRescalesItsLinks) {
    const GrClothTestMesh mesh = GrClothTestBuild(GR_CLOTH_TEST_DEFS[9]);  // nothing locked
    GrClothTestPtr cloth = GrClothTestMake(mesh);
    Transform world = GrClothTestIdentity();
    for (uint32_t r = 0; r < 3; ++r)
        world.m[r][r] = 2;
    world.m[2][3] = 10;
    GrClothTestStep(cloth.get(), nullptr, 0.0f, world);
    const GrClothLevel& l = cloth->Level();
    // It steps at once too: the shear links' half-rounded rest lengths move
    // it a little.
    EXPECT_NEAR(l.positions[10].x, mesh.points[10].x * 2, 1e-2f);
    EXPECT_NEAR(l.positions[10].y, mesh.points[10].y * 2, 1e-2f);
    EXPECT_EQ(l.positions[10].z, 10);
    EXPECT_EQ(l.prevPositions[10], l.positions[10]);
    EXPECT_EQ(cloth->m_scale, 2.0f);
    EXPECT_EQ(MathHalfToFloat(l.links[0].distance), 2.0f * MathHalfToFloat(mesh.links[0].distance));
}

// A shrinking model never rounds a rest distance to 0 (the solver divides by
// it); a transform of no scale leaves the distances.
TEST(GrClothTest, RescaledDistancesStayPositive) {
    const GrClothTestMesh mesh = GrClothTestBuild(GR_CLOTH_TEST_DEFS[9]);
    GrClothTestPtr cloth = GrClothTestMake(mesh);
    // A quarter of the smallest half rounds to 0, and the rescale lifts it back to 1.
    const GrClothLink tiny = {0, 1, 1, 1};  // the smallest positive half
    ASSERT_TRUE(GrClothSetConstraints(cloth.get(), 0, 1, &tiny));
    Transform world = GrClothTestIdentity();
    for (uint32_t r = 0; r < 3; ++r)
        world.m[r][r] = 0.25f;
    GrClothTestStep(cloth.get(), nullptr, GR_CLOTH_STEP, world);
    EXPECT_EQ(cloth->m_scale, 0.25f);
    EXPECT_EQ(cloth->Level().links[0].distance, 1);
    EXPECT_GT(cloth->Level().linkRest[0].x, 0.0f);
    // A matrix of zeros has no usable scale, so the rescale returns early and both m_scale and the
    // distance keep their last values.
    for (uint32_t r = 0; r < 3; ++r)
        world.m[r][r] = 0;
    GrClothTestStep(cloth.get(), nullptr, GR_CLOTH_STEP, world);
    EXPECT_EQ(cloth->m_scale, 0.25f);
    EXPECT_EQ(cloth->Level().links[0].distance, 1);
}

// ---- Settling and obstacles ----

class GrClothModelTest : public GrModelTestDevice {
protected:
    CIGrModel* ModelOf(CIGrCloth* cloth) {
        m_models.push_back(Make(1, cloth));
        return m_models.back().get();
    }
    void TearDown() override {
        m_models.clear();
        GrModelTestDevice::TearDown();
    }
    std::vector<GrModelTestPtr> m_models;
};

TEST_F(GrClothModelTest, AClothOnTwoLockedCornersSettlesUnderGravity) {
    const GrClothTestMesh mesh = GrClothTestBuild(GR_CLOTH_TEST_DEFS[0]);
    GrClothTestPtr cloth = GrClothTestMake(mesh);
    CIGrModel* model = ModelOf(cloth.get());
    GrClothSetParams(cloth.get(), 8, 0.5f, -0.05f, 1, 0, 0, 0, 1, 0);
    for (uint32_t i = 0; i < 900; ++i)  // 30 seconds
        GrClothTestStep(cloth.get(), model);
    const GrClothLevel& l = cloth->Level();
    // The locked corners are copied from the skinned positions after each pass, so they match
    // exactly and not just nearly.
    EXPECT_EQ(l.positions[0], mesh.points[0]);
    EXPECT_EQ(l.positions[1], mesh.points[1]);
    EXPECT_LT(GrClothTestMaxSpeed(*cloth), 1e-4f);
    float lowest = 0;
    for (uint32_t v = mesh.lockCount; v < l.vertexCount; ++v) {
        EXPECT_LT(l.positions[v].z, -0.1f) << v;
        lowest = std::min(lowest, l.positions[v].z);
    }
    // Hanging from the corners: the bottom row's middle is lowest, the two
    // halves mirror each other, and no link is stretched far past its rest.
    const Vec3 bottomMiddle = l.positions[l.vertexCount - 4];
    EXPECT_NEAR(bottomMiddle.z, lowest, 0.2f);
    EXPECT_NEAR(l.positions[l.vertexCount - 8].z, l.positions[l.vertexCount - 1].z, 0.05f);
    for (uint32_t i = 0; i < l.firstWeld; ++i) {
        const GrClothLink& link = l.links[i];
        EXPECT_LT(MathLength(l.positions[link.vertIndexB] - l.positions[link.vertIndexA]),
                  1.3f * MathHalfToFloat(link.distance));
    }
    EXPECT_LT(cloth->m_bounds.centre.z, 0.0f);
}

TEST_F(GrClothModelTest, AStepTakesTheModelsDebugToken) {
    GrClothTestPtr cloth = GrClothTestMake(GrClothTestBuild(GR_CLOTH_TEST_DEFS[0]));
    CIGrModel* model = ModelOf(cloth.get());
    EXPECT_EQ(cloth->GetDebugToken(), 0u);
    model->m_debugToken = 0x1234;
    // A short dt still steps while the timer is 0; it leaves 0.0323 s, so the next call with 0.001
    // does not step and the new token is not taken over.
    GrClothTestStep(cloth.get(), model, 0.001f);
    EXPECT_EQ(cloth->GetDebugToken(), 0x1234u);
    model->m_debugToken = 0x99;
    GrClothTestStep(cloth.get(), model, 0.001f);  // no step: the token stays
    EXPECT_EQ(cloth->GetDebugToken(), 0x1234u);
}

TEST_F(GrClothModelTest, LockedVerticesFollowTheModelsMatrices) {
    const GrClothTestMesh mesh = GrClothTestBuild(GR_CLOTH_TEST_DEFS[1]);
    GrClothTestPtr cloth = GrClothTestMake(mesh);
    CIGrModel* model = ModelOf(cloth.get());
    // The model's matrix moves by 3 while the world transform stays identity, so the locked
    // vertices jump at once and the free ones follow through the links alone.
    Transform moved = GrClothTestIdentity();
    moved.m[1][3] = 3;
    GrModelSetTransforms(model, 1, &moved);
    GrClothTestStep(cloth.get(), model);
    for (uint32_t v = 0; v < mesh.lockCount; ++v)
        EXPECT_EQ(cloth->Level().positions[v], (mesh.points[v] + Vec3{0, 3, 0})) << v;
    EXPECT_LT(cloth->Level().positions[mesh.lockCount].y, 2.9f);  // the rest falls behind
}

struct GrClothCollisionCase {
    const char* name;
    GrObstacleData obstacle;
    Vec3 start;
    Vec3 end;
};

// One step of a lone particle at the case's start with the obstacle, which
// the cloth holds a reference on while it lives.
void GrClothTestCollide(const GrClothCollisionCase& c, IGrObstacle* obstacle) {
    // One pass of the default parameters without links, so the end position is what the obstacle's
    // single push gives.
    GrClothTestPtr cloth = GrClothTestParticle(c.start);
    GrClothAddObstacle(cloth.get(), obstacle);
    // One reference is the caller's and one the cloth's; destroying the cloth must give back its
    // own, and the Release at the end gives up the caller's.
    EXPECT_EQ(obstacle->GetRefCount(), 2u);
    GrClothTestStep(cloth.get());
    const Vec3 p = cloth->Level().positions[0];
    EXPECT_NEAR(p.x, c.end.x, 1e-5f);
    EXPECT_NEAR(p.y, c.end.y, 1e-5f);
    EXPECT_NEAR(p.z, c.end.z, 1e-5f);
    cloth.reset();
    EXPECT_EQ(obstacle->GetRefCount(), 1u);
    obstacle->Release();
}

// Surface points worked out by hand.
TEST(GrClothTest, EachObstacleShapePushesParticlesOutOfIt) {
    const Vec3 up = {0, 0, 1};
    const float s = 0.70710678f;
    // The upper 3 x 3 part of the sphere's transform is doubled, and a radius of 1 then acts as 2:
    // (0, 1, 1) at distance 1.414 is pushed out to (0, 1.414, 1.414).
    Transform doubled = GrClothTestObstacleData(GR_OBSTACLE_SPHERE, {0, 0, 0}, up, 1, 0).transform;
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 3; ++c)
            doubled.m[r][c] *= 2;
    GrObstacleData doubledSphere = GrClothTestObstacleData(GR_OBSTACLE_SPHERE, {0, 0, 0}, up, 1, 0);
    doubledSphere.transform = doubled;
    const GrObstacleData sphere = GrClothTestObstacleData(GR_OBSTACLE_SPHERE, {0, 0, 0}, up, 2, 0);
    const GrObstacleData plane = GrClothTestObstacleData(GR_OBSTACLE_PLANE, {0, 0, 1}, up, 0, 0);
    const GrObstacleData tilted = GrClothTestObstacleData(GR_OBSTACLE_PLANE, {0, 0, 0}, {s, 0, s}, 0, 0);
    const GrObstacleData cylinder = GrClothTestObstacleData(GR_OBSTACLE_CYLINDER, {0, 0, 0}, up, 1, 0);
    const GrObstacleData capsule = GrClothTestObstacleData(GR_OBSTACLE_CAPSULE, {0, 0, 0}, up, 1, 4);
    // The tilted plane has (-1, 0, 0) at depth 0.707 and moves it by 0.707 * (0.707, 0, 0.707) =
    // (0.5, 0, 0.5). In the capsule, 0.5 along the axis meets the sphere centred at z = 1 and 3.5
    // the one at z = 3; 4.5 is past the height of 4 and -0.1 before the origin, so both stay.
    const GrClothCollisionCase cases[] = {
        {"inside the sphere", sphere, {1, 0, 0}, {2, 0, 0}},
        {"outside the sphere", sphere, {3, 0, 0}, {3, 0, 0}},
        {"the sphere's radius scales", doubledSphere, {0, 1, 1}, {0, 2 * s, 2 * s}},
        {"under the plane", plane, {5, 5, 0}, {5, 5, 1}},
        {"over the plane", plane, {5, 5, 2}, {5, 5, 2}},
        {"under a tilted plane", tilted, {-1, 0, 0}, {-0.5f, 0, 0.5f}},
        {"inside the cylinder", cylinder, {0.5f, 0, 3}, {1, 0, 3}},
        {"behind the cylinder", cylinder, {0.5f, 0, -1}, {0.5f, 0, -1}},
        {"far up the open cylinder", cylinder, {0, -0.5f, 300}, {0, -1, 300}},
        {"the capsule's first cap", capsule, {0.5f, 0, 0.5f}, {s, 0, 1 - s}},
        {"the capsule's side", capsule, {0.5f, 0, 2}, {1, 0, 2}},
        {"the capsule's last cap", capsule, {0, 0.5f, 3.5f}, {0, s, 3 + s}},
        {"past the capsule", capsule, {0, 0.5f, 4.5f}, {0, 0.5f, 4.5f}},
        {"behind the capsule", capsule, {0, 0.5f, -0.1f}, {0, 0.5f, -0.1f}},
    };
    for (const GrClothCollisionCase& c : cases)
        for (bool real : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (real ? " (the obstacle module's)" : " (a record)"));
            GrClothTestCollide(c, real ? GrClothTestMakeRealObstacle(c.obstacle) : GrClothTestMakeObstacle(c.obstacle));
        }
}

// The particle sits inside the sphere of radius 2 but is locked, so the collision loop starts
// after it. The fill skins it with an identity matrix and has to reach the same place.
TEST(GrClothTest, LockedParticlesAreNotPushed) {
    GrClothTestPtr cloth = GrClothTestParticle({1, 0, 0}, 1);
    IGrObstacle* obstacle = GrClothTestMakeObstacle(GrClothTestObstacleData(GR_OBSTACLE_SPHERE, {}, {0, 0, 1}, 2, 0));
    GrClothAddObstacle(cloth.get(), obstacle);
    const uint32_t group = 0;
    const Transform identity = GrClothTestIdentity();
    GrClothTestStep(cloth.get());
    EXPECT_EQ(cloth->Level().positions[0], (Vec3{1, 0, 0}));  // no model: at rest
    GrClothTestFill fill(*cloth, 0);
    fill.Run(cloth.get(), &group, &identity, 1);
    Vec3 written;
    std::memcpy(&written, fill.vertices.data(), sizeof(written));
    EXPECT_EQ(written, (Vec3{1, 0, 0}));
    obstacle->Release();
}

TEST(GrClothTest, AnObstacleOfUnknownTypeIsSkippedAndTheStepGoesOn) {
    GrClothTestPtr cloth = GrClothTestParticle({1, 0, 0});
    GrObstacleData unknown = GrClothTestObstacleData(GR_OBSTACLE_SPHERE, {}, {0, 0, 1}, 5, 0);
    // The unknown obstacle comes first and has radius 5: if it were treated as a sphere, the
    // second one would leave the particle at 5, and if it ended the loop the particle would stay
    // at 1. Reaching 2 shows that the second obstacle alone was met.
    unknown.type = 9;
    IGrObstacle* first = GrClothTestMakeObstacle(unknown);
    IGrObstacle* second = GrClothTestMakeObstacle(GrClothTestObstacleData(GR_OBSTACLE_SPHERE, {}, {0, 0, 1}, 2, 0));
    GrClothAddObstacle(cloth.get(), first);
    GrClothAddObstacle(cloth.get(), second);
    CAssertCatcher asserts;
    GrClothTestStep(cloth.get());
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'curr->type'"));
    EXPECT_NEAR(cloth->Level().positions[0].x, 2.0f, 1e-5f);
    EXPECT_NE(cloth->m_bounds.extent.x, 0.0f);  // the step went on to the bounds
    first->Release();
    second->Release();
}

TEST(GrClothTest, AFallingClothDrapesOverASphere) {
    const GrClothTestMesh mesh = GrClothTestBuild(GR_CLOTH_TEST_DEFS[9]);
    GrClothTestPtr cloth = GrClothTestMake(mesh);
    IGrObstacle* sphere =
        GrClothTestMakeObstacle(GrClothTestObstacleData(GR_OBSTACLE_SPHERE, {1.5f, -1.5f, -3}, {0, 0, 1}, 2, 0));
    GrClothAddObstacle(cloth.get(), sphere);
    GrClothSetParams(cloth.get(), 4, 0.3f, -1, 1, 0, 0, 0, 1, 0);
    for (uint32_t i = 0; i < 60; ++i) {
        // Collision is the last part of each pass, so after a step no particle may be inside; the
        // margin covers rounding and the small epsilon in the push.
        GrClothTestStep(cloth.get());
        for (const Vec3& p : cloth->Level().positions)
            ASSERT_GE(MathLength(p - Vec3{1.5f, -1.5f, -3}), 2 - 1e-4f) << i;
    }
    EXPECT_LT(cloth->Level().positions[5].z, -0.5f);  // it did fall onto the sphere
    sphere->Release();
}

// Soft-locked vertices move towards their skinned positions by
// min(1, pull / 30) a pass, onto them in hard-lock mode; pull = (50/3) w^2 +
// (5/3) w.
TEST(GrClothTest, SoftLocksPullTowardsTheSkeletonAndHardLocksPlace) {
    const float vertices[6] = {0, 0, 0, 4, 0, 0};
    const GrClothInfluence influence = {0, 1};
    const GrClothVertexGroup group = {1, &influence};
    const GrClothSoftLockDef soft = {1, 0.5f};
    const uint32_t transform = 0;
    GrClothTestPtr cloth(GrClothCreate(0, 2, vertices, 0, nullptr, 0, nullptr, nullptr, nullptr, 1, &soft, 1, &group,
                                       1, &transform, 0));
    ASSERT_NE(cloth, nullptr);
    // Weight 0.5 gives 4.167 + 0.833 = 5, so one pass closes 5 / 30 = 1/6 of the distance and y
    // goes from 6 to 5 further down.
    EXPECT_FLOAT_EQ(cloth->m_softLocks[0].pull, 50.0f / 3 * 0.25f + 5.0f / 3 * 0.5f);
    GrClothTestStep(cloth.get());  // the first step places it: at rest
    EXPECT_EQ(cloth->Level().positions[1], (Vec3{4, 0, 0}));
    Transform moved = GrClothTestIdentity();
    moved.m[0][3] = 3;
    const uint32_t groupTable = 0;
    // No model: the step skins by nothing and leaves the vertex at rest, so
    // move the particle off it instead.
    cloth->Level().positions[1] = {4, 6, 0};
    // Both arrays are set, or the difference would count as speed in the next step.
    cloth->Level().prevPositions[1] = {4, 6, 0};
    GrClothTestStep(cloth.get());
    const float share = std::min(1.0f, cloth->m_softLocks[0].pull / 30);
    EXPECT_NEAR(cloth->Level().positions[1].y, 6 * (1 - share), 1e-5f);
    GrClothSetHardLock(cloth.get());
    cloth->Level().positions[1] = {4, 6, 0};
    cloth->Level().prevPositions[1] = {4, 6, 0};
    GrClothTestStep(cloth.get());
    EXPECT_EQ(cloth->Level().positions[1], (Vec3{4, 0, 0}));
    GrClothSetSoftLock(cloth.get());
    EXPECT_FALSE(cloth->m_hardLock);
    // The fill blends the output towards the skinned position by the weight.
    GrClothTestFill fill(*cloth, 0);
    fill.Run(cloth.get(), &groupTable, &moved, 1);
    Vec3 written;
    std::memcpy(&written, &fill.vertices[cloth->m_vertexSize], sizeof(written));
    // The particle is at x = 4 and its skinned position at 4 + 3 = 7; weight 0.5 puts the output
    // halfway, at 5.5.
    EXPECT_EQ(written, (Vec3{5.5f, 0, 0}));
}

// Gravity, the external force times wind and the motion force add up, times
// the scale; h = 1/30, so a step moves a resting particle by a / 900.
TEST(GrClothTest, TheAccelerationSumsGravityWindAndMotion) {
    GrClothTestPtr cloth = GrClothTestParticle({0, 0, 0});
    GrClothSetParams(cloth.get(), 1, 0, 1, 1, 0, 0, 0, 1, 2);
    // This step resets the cloth, which ends with equal position arrays, so the next one starts
    // from rest and its move is the acceleration alone.
    GrClothTestStep(cloth.get(), nullptr, GR_CLOTH_STEP);
    GrClothAdvance(cloth.get(), nullptr, GR_CLOTH_STEP, 0, {450, 0, 0}, GrClothTestIdentity());
    const Vec3 step = cloth->Level().positions[0] - cloth->Level().prevPositions[0];
    EXPECT_NEAR(step.x, 450.0f * 2 / 900, 1e-5f);
    EXPECT_NEAR(step.z, 384.0f / 900, 1e-5f);  // the first step's motion went with the reset
}

namespace {

// Two particles d apart on x under one link of rest length 1; no gravity, so
// one step solves the link once. Returns how far each particle moved on x.
std::pair<float, float> GrClothTestLinkMoves(float d, uint16_t relationship, float compressibility,
                                             float stretchiness, float slack) {
    const float vertices[6] = {0, 0, 0, d, 0, 0};
    const GrClothInfluence influence = {0, 1};
    const GrClothVertexGroup group = {1, &influence};
    const uint32_t transform = 0;
    GrClothTestPtr cloth(GrClothCreate(0, 2, vertices, 0, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr, 1,
                                       &group, 1, &transform, 0));
    const GrClothLink link = {0, 1, relationship, Half(MathFloatToHalf(1.0f))};
    EXPECT_TRUE(GrClothSetConstraints(cloth.get(), 0, 1, &link));
    // Drag, gravity, translate weight and wind are 0, so nothing but the link moves the particles.
    // The step is also the reset, which places them by the identity and leaves them where they
    // started.
    GrClothSetParams(cloth.get(), 1, 0, 0, 1, compressibility, stretchiness, slack, 0, 0);
    GrClothTestStep(cloth.get());
    // The start of each particle is taken off, so a stretched link gives a positive first and a
    // negative second value, a squeezed one the reverse.
    return {cloth->Level().positions[0].x, cloth->Level().positions[1].x - d};
}

}  // namespace

// A stretched link pulls by the stretch stiffness, a squeezed one pushes by
// the compression stiffness; a one-sided link shares its move by the slack.
TEST(GrClothTest, LinksMoveByTheirStiffnessAndSlack) {
    // Stiffness is 1 minus the parameter: stretchiness 0.6 leaves 0.4 of the move when d is 1.5
    // and changes nothing when d is 0.5. In the last row half stiffness meets slack 0.25: 0.5 *
    // 0.25 = 0.125 for A and 0.5 * 1.75 = 0.875 for B.
    const struct {
        float d, compressibility, stretchiness, slack;
        bool oneSided;
        float shareA, shareB;  // of the move of a two-sided link of stiffness 1
    } cases[] = {
        {1.5f, 0.5f, 0, 0, false, 1, 1},    {1.5f, 0, 0.6f, 0, false, 0.4f, 0.4f},
        {0.5f, 0.5f, 0, 0, false, 0.5f, 0.5f}, {0.5f, 0, 0.6f, 0, false, 1, 1},
        {1.5f, 0, 0, 0.25f, true, 0.25f, 1.75f}, {0.5f, 0.5f, 0.6f, 0.25f, true, 0.125f, 0.875f},
    };
    for (const auto& c : cases) {
        // The move of a plain stiff link serves as the unit, so the table need not repeat the
        // solver's approximate length. It must not be near 0, or every share would match.
        const float unit = GrClothTestLinkMoves(c.d, GR_CLOTH_CONSTRAINT_RELATIONSHIP_TWO_SIDED, 0, 0, 0).first;
        EXPECT_GT(std::fabs(unit), 0.01f);
        const uint16_t relationship =
            c.oneSided ? GR_CLOTH_CONSTRAINT_RELATIONSHIP_ONE_SIDED : GR_CLOTH_CONSTRAINT_RELATIONSHIP_TWO_SIDED;
        const auto [a, b] = GrClothTestLinkMoves(c.d, relationship, c.compressibility, c.stretchiness, c.slack);
        EXPECT_NEAR(a, unit * c.shareA, 1e-6f) << c.d << " " << c.shareA;
        EXPECT_NEAR(b, -unit * c.shareB, 1e-6f) << c.d << " " << c.shareB;
    }
}

TEST(GrClothTest, NullAndReleasedHandlesAreRefused) {
    GrClothTestPtr cloth = GrClothTestMake(GrClothTestBuild(GR_CLOTH_TEST_DEFS[0]));
    cloth->ReleaseDdiId();
    // Each of the three calls asserts once and returns: a null handle fails the pointer check, the
    // released one the type check.
    for (CIGrCloth* handle : {static_cast<CIGrCloth*>(nullptr), cloth.get()}) {
        CAssertCatcher asserts;
        GrClothSetParams(handle, 3, 0, 0, 0, 0, 0, 0, 0, 0);
        GrClothAdvance(handle, nullptr, 1, 0, kNoForce, GrClothTestIdentity());
        EXPECT_FALSE(GrClothSetConstraints(handle, 0, 0, nullptr));
        EXPECT_EQ(asserts.Count(), 3u);
        EXPECT_TRUE(asserts.Saw(handle ? "ptr->m_type == type" : "ptr"));
    }
    EXPECT_EQ(cloth->m_params.iterations, 1u);
    EXPECT_TRUE(cloth->m_resetPending);
    cloth.release()->DecRef();  // GrClothRelease refuses the released handle too
}

TEST(GrClothTest, DebugDrawingShowsLinksWeldsNormalsAndObstacles) {
    const GrClothTestMesh mesh = GrClothTestBuild(GR_CLOTH_TEST_DEFS[6]);  // welds
    GrClothTestPtr cloth = GrClothTestMake(mesh);
    std::vector<IGrObstacle*> obstacles;
    for (uint32_t type : {0u, 1u, 2u, 3u, 7u}) {  // capsule, cylinder, plane, sphere, unknown
        obstacles.push_back(GrClothTestMakeObstacle(GrClothTestObstacleData(type, {0, 0, -50}, {0, 0, 1}, 1, 3)));
        GrClothAddObstacle(cloth.get(), obstacles.back());
    }
    CGrDebugModelRecorder debug;
    // Type 7 has no shape, and the step asserts on it and goes on; the catcher has to stand before
    // the step.
    CAssertCatcher asserts;
    GrClothTestStep(cloth.get());
    GrClothDebugDraw(cloth.get(), &debug);
    const uint32_t welds = cloth->Level().links.Count() - cloth->Level().firstWeld;
    ASSERT_GT(welds, 0u);
    // One line per link and one per vertex for its normal; a link has two boxes and a weld one.
    EXPECT_EQ(debug.lines.size(), cloth->Level().firstWeld + mesh.vertexCount);
    EXPECT_EQ(debug.boxes, 2 * cloth->Level().firstWeld + welds);
    // A capsule is drawn as two spheres and a cylinder, which makes 3 spheres and 2 cylinders with
    // the plain shapes; the unknown type draws nothing.
    EXPECT_EQ(debug.spheres.size(), 3u);  // the capsule's two and the sphere
    EXPECT_EQ(debug.cylinders, 2u);
    EXPECT_EQ(debug.grids, 1u);
    cloth.reset();
    for (IGrObstacle* obstacle : obstacles)
        obstacle->Release();
}

// ---- Levels of detail ----

TEST(GrClothTest, TheSecondLevelSimulatesFewerParticlesAndRebuildsTheDroppedOnes) {
    const GrClothTestMesh mesh = GrClothTestBuild(GR_CLOTH_TEST_DEFS[8]);
    GrClothTestPtr cloth = GrClothTestMake(mesh);
    GrClothSetParams(cloth.get(), 2, 0, -1, 1, 0, 0, 0, 1, 0);
    GrClothTestStep(cloth.get());
    // A level past the last means the last. Changing the level sets the timer to 0, so the next
    // advance steps at once and the new level does not wait.
    GrClothSetLod(cloth.get(), 5);  // clamped to 1
    EXPECT_EQ(cloth->m_lod, 1u);
    EXPECT_EQ(cloth->m_timer, 0.0f);
    EXPECT_EQ(cloth->GetVertexCount(), mesh.lodVertexCount);
    EXPECT_EQ(cloth->GetIndexCount(), mesh.lodIndices.size());
    EXPECT_EQ(cloth->m_normals.Count(), mesh.lodVertexCount);
    for (uint32_t i = 0; i < 5; ++i)
        GrClothTestStep(cloth.get());
    GrClothSetLod(cloth.get(), 0);
    const GrClothLevel& l = cloth->Level();
    const GrClothLevel& small = cloth->m_levels[1];
    EXPECT_EQ(l.positions[3], small.positions[3]);
    for (uint32_t r = 0; r < cloth->m_rebuild.Count(); ++r) {
        const GrClothRebuild& record = cloth->m_rebuild[r];
        const Vec3 a = small.positions[record.index[0]], b = small.positions[record.index[1]];
        // The records of this mesh weight their particles 2, -1 and 0, which places a dropped
        // particle past a, as far from it as b is on the other side: a at 3 and b at 2 give 4.
        const Vec3 expected = a * 2.0f + b * -1.0f + a * 0.0f;
        EXPECT_EQ(l.positions[mesh.lodVertexCount + r], expected) << r;
    }
}

TEST(GrClothTest, ASecondLevelOfAllParticlesRebuildsNothing) {
    const GrClothTestMesh mesh = GrClothTestBuild(GR_CLOTH_TEST_DEFS[0]);
    GrClothTestPtr cloth = GrClothTestMake(mesh);
    // With no vertex dropped there are no records, so the weights and indices may be null.
    ASSERT_TRUE(GrClothAddLod(cloth.get(), mesh.vertexCount, uint32_t(mesh.indices.size()), mesh.indices.data(),
                              nullptr, nullptr));
    EXPECT_EQ(cloth->m_rebuild.Count(), 0u);
    GrClothSetLod(cloth.get(), 1);
    GrClothTestStep(cloth.get());
    const std::vector<Vec3> level1(cloth->Level().positions.begin(), cloth->Level().positions.end());
    GrClothSetLod(cloth.get(), 0);
    EXPECT_TRUE(std::equal(level1.begin(), level1.end(), cloth->Level().positions.begin()));
}

// ---- Fill ----

// The vertices a fill writes right after one step of a cloth without links
// or forces: the rest positions; normals summed over the front triangles in
// index order, normalised after the step when the flags ask and again by the
// fill, or unpacked for locked vertices that have them; tangents alike.
std::vector<uint8_t> GrClothTestExpectedVertices(const GrClothTestMesh& mesh) {
    const uint32_t n = mesh.vertexCount;
    const bool tangents = mesh.flags & GR_CLOTH_FLAG_TANGENTS;
    const bool normalise = mesh.flags & (GR_CLOTH_FLAG_NORMALIZE | GR_CLOTH_FLAG_TANGENTS);
    std::vector<Vec3> normals(n), tangent(n), bitangent(n);
    // The cross product is not normalised, so larger triangles weigh more, as in the cloth's own
    // sums. The order of the triangles counts too, as float sums depend on it and the bytes must
    // match.
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const Vec3 p0 = mesh.points[mesh.indices[t]];
        const Vec3 face = MathCross(mesh.points[mesh.indices[t + 1]] - p0, mesh.points[mesh.indices[t + 2]] - p0);
        for (size_t k = 0; k < 3; ++k)
            normals[mesh.indices[t + k]] = normals[mesh.indices[t + k]] + face;
    }
    const uint32_t floats = 3 + 2 * mesh.uvSets;
    if (tangents && mesh.uvSets)
        for (size_t t = 0; t < mesh.indices.size(); t += 3)
            MathAccumulateTangents(mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2], mesh.points.data(),
                                   mesh.vertices.data() + 3, 4 * floats, tangent.data(), bitangent.data());
    const uint32_t framed = uint32_t(mesh.lockedNormals.size());
    for (uint32_t v = 0; v < n; ++v) {
        // Locked vertices with a packed normal take it unpacked, while the others are normalised.
        // The rough normalisation is not exact, so doing it once or twice can give different
        // bytes, and the number of times has to match the cloth's.
        if (v < framed) {
            normals[v] = MathVec3UnpackUnorm8(mesh.lockedNormals[v]);
        } else {
            normals[v] = MathNormalizeRough(normalise ? MathNormalizeRough(normals[v]) : normals[v]);
        }
        if (v < mesh.lockedTangents.size()) {
            tangent[v] = MathVec3UnpackUnorm8(mesh.lockedTangents[v]);
            bitangent[v] = MathVec3UnpackUnorm8(mesh.lockedBitangents[v]);
        } else if (tangents) {
            tangent[v] = MathNormalizeRough(MathNormalizeRough(tangent[v]));
            bitangent[v] = MathNormalizeRough(MathNormalizeRough(bitangent[v]));
        }
    }
    std::vector<float> out;
    // The back copy repeats positions, tangents and texture pairs and turns the normals alone.
    for (float side : {1.0f, -1.0f}) {
        if (side < 0 && !(mesh.flags & GR_CLOTH_FLAG_DOUBLE_SIDED))
            break;
        for (uint32_t v = 0; v < n; ++v) {
            const Vec3 p = mesh.points[v], nv = normals[v] * side, t = tangent[v], b = bitangent[v];
            out.insert(out.end(), {p.x, p.y, p.z, nv.x, nv.y, nv.z});
            if (tangents)
                out.insert(out.end(), {t.x, t.y, t.z, b.x, b.y, b.z});
            out.insert(out.end(), mesh.vertices.begin() + v * floats + 3, mesh.vertices.begin() + (v + 1) * floats);
        }
    }
    std::vector<uint8_t> bytes(out.size() * 4);
    std::memcpy(bytes.data(), out.data(), bytes.size());
    return bytes;
}

std::vector<uint16_t> GrClothTestExpectedIndices(const GrClothTestMesh& mesh) {
    // Back triangles are added corner 2 first, then 1, then 0: (0, 1, 2) of 10 vertices becomes
    // (12, 11, 10).
    std::vector<uint16_t> indices = mesh.indices;
    if (mesh.flags & GR_CLOTH_FLAG_DOUBLE_SIDED)
        for (size_t t = 0; t < mesh.indices.size(); t += 3)
            for (size_t k = 3; k-- > 0;)
                indices.push_back(uint16_t(mesh.indices[t + k] + mesh.vertexCount));
    return indices;
}

TEST(GrClothTest, EveryFillWritesTheBytesBuiltHere) {
    for (const GrClothTestDef& def : GR_CLOTH_TEST_DEFS) {
        SCOPED_TRACE(def.name);
        GrClothTestMesh mesh = GrClothTestBuild(def);
        // Links are removed and the second level left out, so after a step without forces the
        // particles are exactly at their mesh points and the result can be built without the
        // solver.
        mesh.links.clear();
        mesh.lodVertexCount = 0;
        GrClothTestPtr cloth = GrClothTestMake(mesh);
        GrClothSetParams(cloth.get(), 1, 0, 0, 1, 0, 0, 0, 1, 0);
        // One whole step leaves the timer at 0, so the fill's blend takes the newest step in full.
        GrClothTestStep(cloth.get());
        const uint32_t group = 0;
        const Transform identity = GrClothTestIdentity();
        GrClothTestFill fill(*cloth, 0xEE);
        fill.Run(cloth.get(), &group, &identity, 1);
        EXPECT_EQ(fill.worldSpace, 1u);
        const std::vector<uint8_t> expected = GrClothTestExpectedVertices(mesh);
        ASSERT_EQ(expected.size(), fill.vertexBytes);
        EXPECT_EQ(std::memcmp(fill.vertices.data(), expected.data(), expected.size()), 0);
        // On a mismatch this names the first float that differs and stops, since one shifted field
        // would make many later ones fail too.
        for (size_t i = 0; i < expected.size(); i += 4)
            if (std::memcmp(&fill.vertices[i], &expected[i], 4)) {
                float a, b;
                std::memcpy(&a, &fill.vertices[i], 4);
                std::memcpy(&b, &expected[i], 4);
                ADD_FAILURE() << "float " << i / 4 << ": " << a << " vs " << b;
                break;
            }
        const std::vector<uint16_t> indices = GrClothTestExpectedIndices(mesh);
        ASSERT_EQ(indices.size() * 2, fill.indexBytes);
        EXPECT_EQ(std::memcmp(fill.indices.data(), indices.data(), fill.indexBytes), 0);
    }
}

TEST(GrClothTest, AFillIntoBuffersTooSmallWritesNothing) {
    GrClothTestPtr cloth = GrClothTestMake(GrClothTestBuild(GR_CLOTH_TEST_DEFS[2]));
    GrClothTestStep(cloth.get());
    GrClothTestFill fill(*cloth, 0xEE);
    GrDynasetFillArgs args = {};
    args.vertexCount = cloth->GetVertexCount();
    args.vertices = fill.vertices.data();
    // One byte short, with the other arguments as they should be. The index buffer is large
    // enough, yet it has to stay untouched as well.
    args.vertexBytes = uint32_t(fill.vertexBytes - 1);
    args.fvf = cloth->GetFvf();
    args.indexCount = cloth->GetIndexCount();
    args.indices = reinterpret_cast<uint16_t*>(fill.indices.data());
    args.indexBytes = uint32_t(fill.indexBytes);
    CAssertCatcher asserts;
    cloth->Fill(args);
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_TRUE(std::all_of(fill.vertices.begin(), fill.vertices.end(), [](uint8_t b) { return b == 0xEE; }));
    EXPECT_TRUE(std::all_of(fill.indices.begin(), fill.indices.end(), [](uint8_t b) { return b == 0xEE; }));
}

// Over random definitions and states, every byte of the reported sizes is
// written (two fills over different patterns agree) and nothing past them.
TEST(GrClothTest, TheReportedCountsAreWhatTheFillWrites) {
    // The fixed seed makes each run draw the same cases. Sides of 3 to 10, 0 to 4 texture sets and
    // any mix of the three flags are drawn.
    std::mt19937 random(4919);
    for (uint32_t round = 0; round < 60; ++round) {
        GrClothTestDef def = GR_CLOTH_TEST_DEFS[random() % std::size(GR_CLOTH_TEST_DEFS)];
        def.columns = 3 + random() % 8;
        def.rows = 3 + random() % 8;
        def.uvSets = random() % 5;
        def.flags = random() & (GR_CLOTH_FLAG_DOUBLE_SIDED | GR_CLOTH_FLAG_NORMALIZE | GR_CLOTH_FLAG_TANGENTS);
        // A drawn mesh can be narrower than the definition's own, so its soft locks are cut to at
        // most one per column.
        def.softLocks = std::min(def.softLocks, def.columns);
        SCOPED_TRACE(testing::Message() << def.name << " " << def.columns << "x" << def.rows << " uv " << def.uvSets
                                        << " flags " << def.flags);
        const GrClothTestMesh mesh = GrClothTestBuild(def);
        GrClothTestPtr cloth = GrClothTestMake(mesh);
        ASSERT_NE(cloth, nullptr);
        // Draws 0 to 8 iterations, with 0 clamped to 1. The number of steps may be 0 as well, so a
        // cloth that was never advanced is filled too.
        GrClothSetParams(cloth.get(), int32_t(random() % 9), 0.2f, -1, 1, 0.1f, 0.1f, 0.5f, 1, 0);
        const uint32_t steps = random() % 5;
        for (uint32_t s = 0; s < steps; ++s)
            GrClothTestStep(cloth.get(), nullptr, 0.02f);
        if (def.lod && random() % 2)
            GrClothSetLod(cloth.get(), 1);
        // A byte that the fill leaves out would be 0x11 in one buffer and 0xEE in the other. The
        // two runs must also agree, so a fill may not change what the next one writes.
        GrClothTestFill a(*cloth, 0x11), b(*cloth, 0xEE);
        a.Run(cloth.get());
        b.Run(cloth.get());
        EXPECT_EQ(a.vertexBytes, size_t(cloth->GetVertexCount()) * cloth->m_vertexSize);
        EXPECT_EQ(std::memcmp(a.vertices.data(), b.vertices.data(), a.vertexBytes), 0);
        EXPECT_EQ(std::memcmp(a.indices.data(), b.indices.data(), a.indexBytes), 0);
        EXPECT_TRUE(std::all_of(a.vertices.begin() + ptrdiff_t(a.vertexBytes), a.vertices.end(),
                                [](uint8_t x) { return x == 0x11; }));
        EXPECT_TRUE(std::all_of(b.indices.begin() + ptrdiff_t(b.indexBytes), b.indices.end(),
                                [](uint8_t x) { return x == 0xEE; }));
        const auto* indices = reinterpret_cast<const uint16_t*>(a.indices.data());
        for (uint32_t i = 0; i < cloth->GetIndexCount(); ++i)
            ASSERT_LT(indices[i], cloth->GetVertexCount());
    }
}

// ---- The shared sums ----

TEST(GrClothTest, TheRoughRootIsWithinAPercentAndKeepsZeroVectorsZero) {
    for (float x : {1e-6f, 0.01f, 0.5f, 1.0f, 2.0f, 3.7f, 100.0f, 1e6f})
        EXPECT_NEAR(MathRsqrtRough(x) * std::sqrt(x), 1.0f, 0.01f) << x;
    EXPECT_EQ(MathRsqrtRough(1.0f), 1.0f);
    EXPECT_EQ(MathNormalizeRough({0, 0, 0}), (Vec3{0, 0, 0}));
    // The root of 0 must be finite because a zero vector is multiplied by it: 0 times infinity
    // would be NaN.
    EXPECT_TRUE(std::isfinite(MathRsqrtRough(0.0f)));
}

TEST(GrClothTest, FaceNormalsAndTangentsAddUpOverTriangles) {
    // Two triangles make a 2 x 3 rectangle. Each has the cross product (0, 0, 6), twice its area,
    // so corner 1, shared by both, gets 12 and corner 0 gets 6.
    const Vec3 p[4] = {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {2, 3, 0}};
    const float uv[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    Vec3 normals[4] = {}, tangents[4] = {}, bitangents[4] = {};
    MathAccumulateFaceNormal(0, 1, 2, p, normals);
    MathAccumulateFaceNormal(1, 3, 2, p, normals);
    EXPECT_EQ(normals[0], (Vec3{0, 0, 6}));
    EXPECT_EQ(normals[1], (Vec3{0, 0, 12}));  // both triangles, area-weighted
    MathAccumulateTangents(0, 1, 2, p, uv, 8, tangents, bitangents);
    MathAccumulateTangents(1, 3, 2, p, uv, 8, tangents, bitangents);
    EXPECT_NEAR(tangents[1].x, 2.0f, 0.02f);  // a unit (1, 0, 0) from each
    EXPECT_NEAR(tangents[1].y, 0.0f, 1e-4f);
    EXPECT_NEAR(bitangents[0].y, 1.0f, 0.01f);
    EXPECT_NEAR(bitangents[0].x, 0.0f, 1e-4f);
}

}  // namespace
