// Model casts against Bullet's ray test over the same moved triangles, the
// rules of which submodels take part, and the vertex read-back.
#include "Engine/Gr/GrModelCast.h"

#include "Engine/Gr/GrCastTestBullet.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrModelQueue.h"
#include "Engine/Gr/GrModelTestUtil.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrSoftBody.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

// Triangles of one geoset whose one group is driven by palette entry
// transform.
struct GrModelCastTestPart {
    std::vector<Vec3> positions;
    std::vector<uint16_t> indices;
    uint32_t transform = 0;
};

// Two triangles covering |x|, |y| <= 1 at depth z, facing a ray along +z.
GrModelCastTestPart GrModelCastTestSquare(float z, float x = 0) {
    // Index order 0, 2, 1 crosses edges (2, 2) and (2, 0) to a normal along -z, towards the ray.
    // The two triangles share the diagonal from corner 0 to corner 2, and at x = 0 a ray down the
    // z axis lands on it, so the tests also rely on edge hits counting.
    return {{{x - 1, -1, z}, {x + 1, -1, z}, {x + 1, 1, z}, {x - 1, 1, z}}, {0, 2, 1, 0, 3, 2}, 0};
}

Transform GrModelCastTestPlace(std::mt19937& random) {
    std::uniform_real_distribution<float> angle(-3, 3);
    std::uniform_real_distribution<float> shift(-3, 3);
    std::uniform_real_distribution<float> scale(1, 1.5f);
    Transform m;
    MathTransformFromEuler(&m, {angle(random), angle(random), angle(random)},
                           {shift(random), shift(random), shift(random)}, scale(random));
    return m;
}

std::vector<Transform> GrModelCastTestPlaces(std::mt19937& random, uint32_t count) {
    std::vector<Transform> places(count);
    for (Transform& m : places)
        m = GrModelCastTestPlace(random);
    return places;
}

// The centre of triangle t of the part, moved by m: rays aimed there meet
// the triangle inside, away from its edges.
Vec3 GrModelCastTestCentroid(const Transform& m, const GrModelCastTestPart& part, uint32_t t) {
    // Averaging before the move is enough, since an affine transform takes the centroid to the
    // centroid of the moved corners.
    const Vec3 sum = part.positions[part.indices[3 * t]] + part.positions[part.indices[3 * t + 1]] +
                     part.positions[part.indices[3 * t + 2]];
    return MathTransformPoint(m, sum / 3);
}

// Moves the corners ahead of time for the Bullet mesh, while the model gets them unmoved along
// with the matrix; agreement then shows that the cast applied the matrix itself.
std::vector<Vec3> GrModelCastTestMoved(const Transform& m, const std::vector<Vec3>& positions) {
    std::vector<Vec3> moved;
    for (const Vec3& p : positions)
        moved.push_back(MathTransformPoint(m, p));
    return moved;
}

constexpr Vec3 GR_MODEL_CAST_TEST_ALONG_Z = {0, 0, 1};

class GrModelCastTest : public GrModelTestDevice {
protected:
    void TearDown() override {
        // The geosets are released before the base class's TearDown runs; as members they would
        // otherwise live on until the fixture's destructor.
        m_geosets.clear();
        GrModelTestDevice::TearDown();
    }
    // A geoset over the part's memory, kept for the test.
    CIGrGeoset* Geoset(GrModelCastTestPart part) {
        // The geoset is given pointers into the part, its transform index included, so the kept
        // copy must stay put. A deque's emplace_back does not move earlier elements; a vector
        // would when it grows.
        const GrModelCastTestPart& kept = m_parts.emplace_back(std::move(part));
        m_geosets.emplace_back(GrGeoCreateExternal(uint32_t(kept.positions.size()), GR_FVF_POSITION,
                                                   kept.positions.data(), uint32_t(kept.indices.size()),
                                                   kept.indices.data(), 1, &kept.transform));
        EXPECT_NE(m_geosets.back(), nullptr);
        return m_geosets.back().get();
    }
    // A model of the geometries with its palette set and its bounds computed.
    GrModelTestPtr Model(const std::vector<CIGrGeometry*>& geometries, const std::vector<Transform>& palette = {},
                         const std::vector<uint8_t>& enables = {}) {
        const std::vector<CIGrMaterial*> materials(geometries.size(), m_material);
        GrModelTestPtr model(GrModelCreate(uint32_t(geometries.size()), geometries.data(), materials.data(),
                                           uint32_t(palette.size()), enables.empty() ? nullptr : enables.data(),
                                           nullptr));
        EXPECT_NE(model, nullptr);
        if (!palette.empty())
            GrModelSetTransforms(model.get(), uint32_t(palette.size()), palette.data());
        // Must follow the palette: casts reject by submodel bound, and one computed from earlier
        // transforms could lose hits.
        GrModelUpdateBounds(model.get());
        return model;
    }
    // One submodel per depth, numbered in list order. From the usual start at z = -10 a square at
    // depth z is z + 10 away, so 5 reads as 15 and 8 as 18 in the tests below.
    GrModelTestPtr Squares(const std::vector<float>& depths) {
        std::vector<CIGrGeometry*> geometries;
        for (float z : depths)
            geometries.push_back(Geoset(GrModelCastTestSquare(z)));
        return Model(geometries);
    }

    std::deque<GrModelCastTestPart> m_parts;
    std::vector<GrGeoTestPtr> m_geosets;
};

// A ray from (0, 0, -10) along +z: whether it hit, the distance, the
// submodel and the instance reported (-5 when untouched).
struct GrModelCastTestResult {
    bool hit;
    float distance;
    int32_t submodel;
    int32_t instance;
};

GrModelCastTestResult GrModelCastTestAlongZ(CIGrModel* model, float k = 0, float distance = GR_CAST_TEST_LENGTH,
                                            uint32_t flags = 0, bool cylinder = false) {
    // -5 can be told from both a valid index and the -1 that a model without instances reports.
    GrModelCastTestResult r{false, distance, -5, -5};
    const Vec3 start = {0, 0, -10};
    r.hit = cylinder ? GrModelCastCylinder(model, start, GR_MODEL_CAST_TEST_ALONG_Z, k, &r.distance, &r.submodel,
                                           &r.instance, flags)
                     : GrModelCastCone(model, start, GR_MODEL_CAST_TEST_ALONG_Z, k, &r.distance, &r.submodel,
                                       &r.instance, flags);
    return r;
}

}  // namespace

// ---- Against Bullet ----

TEST_F(GrModelCastTest, RayCastsMatchBulletOverMovedSubmodels) {
    std::mt19937 random(104);
    const std::vector<Transform> palette = GrModelCastTestPlaces(random, 3);
    CGrCastTestMesh mesh;
    std::vector<CIGrGeometry*> geometries;
    for (uint32_t s = 0; s < 3; ++s) {
        GrModelCastTestPart part;
        GrCastTestSoup(random, 40, 6, 2, &part.positions, &part.indices);
        part.transform = 2 - s;  // not the submodel's own index
        // Parts are added in submodel order, so Bullet's part number can be compared with the
        // reported submodel directly.
        mesh.AddPart(GrModelCastTestMoved(palette[part.transform], part.positions), part.indices);
        geometries.push_back(Geoset(part));
    }
    GrModelTestPtr model = Model(geometries, palette);
    std::uniform_real_distribution<float> coord(-15, 15);
    // 120 is a multiple of both 3 and 40, so the two remainders taken below stay evenly spread.
    std::uniform_int_distribution<uint32_t> pick(0, 119);  // 40 triangles in each of 3 parts
    unsigned hits = 0;
    for (int ray = 0; ray < 2000; ++ray) {
        const Vec3 origin{coord(random), coord(random), coord(random)};
        // Every other ray aims at a triangle.
        const GrModelCastTestPart& part = m_parts[pick(random) % 3];
        const Vec3 target = GrModelCastTestCentroid(palette[part.transform], part, pick(random) % 40);
        const Vec3 direction = ray % 2 ? GrCastTestUnit(random) : MathNormalizeSafe(target - origin, 1e-6f);
        const GrCastTestHit want = mesh.Cast(origin, direction);
        // With k = 0 both shapes must act as the same ray and give the same answer.
        for (bool cylinder : {false, true}) {
            float d = GR_CAST_TEST_LENGTH;
            int32_t submodel = -5;
            int32_t instance = -5;
            const bool hit = cylinder ? GrModelCastCylinder(model.get(), origin, direction, 0, &d, &submodel, &instance, 0)
                                      : GrModelCastCone(model.get(), origin, direction, 0, &d, &submodel, &instance, 0);
            // The Bullet helper marks a miss by a distance that is not finite.
            ASSERT_EQ(hit, std::isfinite(want.distance)) << "ray " << ray;
            if (!hit)
                continue;
            // The tolerance grows with distance: 0.001 up to 1 unit, 0.02 at 20.
            EXPECT_NEAR(d, want.distance, 1e-3f * std::max(1.0f, want.distance)) << "ray " << ray;
            EXPECT_EQ(submodel, want.part) << "ray " << ray;
            EXPECT_EQ(instance, -1) << "ray " << ray;
            hits += !cylinder;
        }
        // A wider shape meets what the ray meets, no farther.
        if (std::isfinite(want.distance)) {
            float cone = GR_CAST_TEST_LENGTH;
            float tube = GR_CAST_TEST_LENGTH;
            // A hit is required, not just allowed: the ray is the axis of both shapes, so what it
            // meets lies inside them. The null pointers also exercise the casts without submodel
            // and instance outputs.
            EXPECT_TRUE(GrModelCastCone(model.get(), origin, direction, 0.05f, &cone, nullptr, nullptr, 0));
            EXPECT_TRUE(GrModelCastCylinder(model.get(), origin, direction, 0.3f, &tube, nullptr, nullptr, 0));
            EXPECT_LE(cone, want.distance + 1e-3f) << "ray " << ray;
            EXPECT_LE(tube, want.distance + 1e-3f) << "ray " << ray;
        }
    }
    // Guards against passing because nearly every ray missed: 1000 of the 2000 are aimed at a
    // triangle.
    EXPECT_GT(hits, 500u);
}

TEST_F(GrModelCastTest, InstancedRayCastsMatchBulletAndReportTheInstance) {
    std::mt19937 random(1040);
    const std::vector<Transform> instances = GrModelCastTestPlaces(random, 3);
    CGrCastTestMesh mesh;
    std::vector<CIGrGeometry*> geometries;
    std::vector<GrModelCastTestPart> parts(2);
    for (GrModelCastTestPart& part : parts) {
        GrCastTestSoup(random, 30, 5, 2, &part.positions, &part.indices);
        for (const Transform& m : instances)
            mesh.AddPart(GrModelCastTestMoved(m, part.positions), part.indices);
        geometries.push_back(Geoset(part));
    }
    // The palette moves nothing here: instances carry their own matrices.
    Transform far;
    // Were the palette applied, the triangles would lie 500 units along x and the distances would
    // no longer agree with Bullet.
    MathTransformTranslation(&far, {500, 0, 0});
    GrModelTestPtr model = Model(geometries, {far});
    // The bounds are not updated after this; the instanced path builds its own from the blob's
    // group boxes.
    GrModelSetInstances(model.get(), 3, instances.data(), nullptr);
    std::uniform_real_distribution<float> coord(-15, 15);
    std::uniform_int_distribution<uint32_t> pick(0, 89);  // 30 triangles of 3 instances
    unsigned hits = 0;
    for (int ray = 0; ray < 1500; ++ray) {
        const Vec3 origin{coord(random), coord(random), coord(random)};
        const Vec3 target = GrModelCastTestCentroid(instances[pick(random) % 3], parts[ray % 2], pick(random) % 30);
        // Two rays in three are aimed, 1000 of 1500; the rest go in random directions, so that
        // misses are compared too.
        const Vec3 direction = ray % 3 ? MathNormalizeSafe(target - origin, 1e-6f) : GrCastTestUnit(random);
        const GrCastTestHit want = mesh.Cast(origin, direction);
        float d = GR_CAST_TEST_LENGTH;
        int32_t submodel = -5;
        int32_t instance = -5;
        const bool hit = GrModelCastCone(model.get(), origin, direction, 0, &d, &submodel, &instance, 0);
        ASSERT_EQ(hit, std::isfinite(want.distance)) << "ray " << ray;
        if (!hit) {
            EXPECT_EQ(submodel, -5);
            continue;
        }
        EXPECT_NEAR(d, want.distance, 1e-3f * std::max(1.0f, want.distance)) << "ray " << ray;
        // Parts were added three per submodel, one for each instance, so part 5 is submodel 1 (5 /
        // 3) and instance 2 (5 % 3).
        EXPECT_EQ(submodel, want.part / 3) << "ray " << ray;
        EXPECT_EQ(instance, want.part % 3) << "ray " << ray;
        ++hits;
    }
    EXPECT_GT(hits, 500u);
}

// ---- Which submodels take part ----

TEST_F(GrModelCastTest, TheDirectionMustBeAUnitVector) {
    GrModelTestPtr model = Squares({5});
    // The lengths sit on either side of the tolerance: 1.009 squares to 1.018081, inside 0.02;
    // 1.01 to 1.0201, just outside; 0.9 to 0.81, well short. The cylinder cases differ in the
    // assertion text and expect no log line.
    struct Case {
        float length;
        bool cylinder;
        std::vector<std::string> asserts;
        size_t logLines;
    } cases[] = {
        {1.009f, false, {}, 0},
        {1.01f, false, {"Invalid unit vector"}, 1},
        {0.9f, false, {"Invalid unit vector"}, 1},
        {1.009f, true, {}, 0},
        {1.01f, true, {"fabs(magSq - 1.0f) < 0.02f"}, 0},
    };
    for (const Case& c : cases) {
        CAssertCatcher asserts;
        CLogCatcher log;
        float d = GR_CAST_TEST_LENGTH;
        const Vec3 start = {0, 0, -10};
        const Vec3 direction = {0, 0, c.length};
        if (c.cylinder)
            GrModelCastCylinder(model.get(), start, direction, 0, &d, nullptr, nullptr, 0);
        else
            GrModelCastCone(model.get(), start, direction, 0, &d, nullptr, nullptr, 0);
        EXPECT_EQ(asserts.Texts(), c.asserts) << c.length;
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.logLines) << c.length;
    }
    CLogCatcher log;
    CAssertCatcher asserts;
    float d = GR_CAST_TEST_LENGTH;
    // The logged magnitude is the length, 0.9, not the squared 0.81 that the check compares.
    GrModelCastCone(model.get(), {0, 0, -10}, {0, 0, 0.9f}, 0, &d, nullptr, nullptr, 0);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"(0, 0, 0.9) magnitude 0.9"));
}

TEST_F(GrModelCastTest, ARayNeverTestsTrianglesOfABoundBeyondTheDistance) {
    GrModelTestPtr model = Squares({5});
    // The record's bound claims the submodel lies far behind its triangles.
    GrBoundSetBox(&model->m_submodel[0].bound, {-1, -1, 50}, {1, 1, 60});
    // The replaced bound starts 60 from the ray's origin, beyond the limit of 30, so the square 15
    // away is never tested. A limit of 100 lets the bound pass, and the distance then comes from
    // the triangles, not the bound.
    EXPECT_FALSE(GrModelCastTestAlongZ(model.get(), 0, 30).hit);
    const GrModelCastTestResult r = GrModelCastTestAlongZ(model.get(), 0, 100);
    EXPECT_TRUE(r.hit);
    EXPECT_NEAR(r.distance, 15, 1e-4f);
}

TEST_F(GrModelCastTest, DynasetsAndDisabledSubmodelsNeverHit) {
    const GrModelCastTestPart square = GrModelCastTestSquare(3);
    IGrSoftBody* body = GrSoftBodyCreate(4, GR_FVF_POSITION, square.positions.data(), 6, square.indices.data(), 0,
                                         nullptr, 0);
    ASSERT_NE(body, nullptr);
    // From the ray's origin the disabled square is 11 away, the dynaset 13 and the enabled geoset
    // 18; an answer of 18 shows that both nearer ones were left out.
    GrModelTestPtr model =
        Model({Geoset(GrModelCastTestSquare(1)), body->GetDynaset(), Geoset(GrModelCastTestSquare(8))}, {},
              {0, 1, 1});
    const GrModelCastTestResult r = GrModelCastTestAlongZ(model.get());
    EXPECT_TRUE(r.hit);
    EXPECT_NEAR(r.distance, 18, 1e-4f);
    EXPECT_EQ(r.submodel, 2);
    GrModelSetSubmodelEnabled(model.get(), 2, false);
    EXPECT_FALSE(GrModelCastTestAlongZ(model.get()).hit);
    // The model was built on the body's dynaset, so it is released before the dynaset and the
    // body.
    model.reset();
    GrSoftBodyReleaseDynaset(body);
    body->Release();
}

TEST_F(GrModelCastTest, OverlappingSubmodelsReportTheNearest) {
    // Both orders are needed because the cast runs from the last submodel down. With {5, 8} the
    // hit at 18 is replaced by the one at 15; with {8, 5} the 15 is found first and the square at
    // 18 must not displace it.
    for (const std::vector<float>& depths : {std::vector<float>{5, 8}, std::vector<float>{8, 5}}) {
        GrModelTestPtr model = Squares(depths);
        const GrModelCastTestResult r = GrModelCastTestAlongZ(model.get());
        EXPECT_TRUE(r.hit);
        EXPECT_NEAR(r.distance, 15, 1e-4f);
        EXPECT_EQ(r.submodel, depths[0] == 5 ? 0 : 1);
        EXPECT_EQ(r.instance, -1);
    }
}

TEST_F(GrModelCastTest, AMissLeavesTheOutputsAndTheDistance) {
    GrModelTestPtr model = Squares({5});
    // The limit of 12 falls short of the square at 15. The distance is compared exactly below, as
    // a miss must not change it at all.
    const GrModelCastTestResult r = GrModelCastTestAlongZ(model.get(), 0, 12);
    EXPECT_FALSE(r.hit);
    EXPECT_EQ(r.distance, 12);
    EXPECT_EQ(r.submodel, -5);
    EXPECT_EQ(r.instance, -5);
}

TEST_F(GrModelCastTest, FlaggedShadersAreSkippedWhenAsked) {
    GrModelTestPtr model = Squares({5, 8});
    // The nearer square carries the flag, so it wins until the query asks to skip it and the one
    // behind answers.
    GrSubmodelSetShaderFlags(model->m_submodel[0].renderData, GR_MODEL_CAST_SHADER_SKIP);
    EXPECT_EQ(GrModelCastTestAlongZ(model.get(), 0, GR_CAST_TEST_LENGTH, 0).submodel, 0);
    const GrModelCastTestResult r = GrModelCastTestAlongZ(model.get(), 0, GR_CAST_TEST_LENGTH, GR_MODEL_CAST_SKIP_FLAGGED);
    EXPECT_EQ(r.submodel, 1);
    EXPECT_NEAR(r.distance, 18, 1e-4f);
}

// A square beside the axis: the ray passes it, the wider shapes meet it.
TEST_F(GrModelCastTest, ConesAndCylindersReachBesideTheAxis) {
    // The square spans x from 0.5 to 2.5 at a depth of 20. A cone of 0.05 has radius 1 there and
    // reaches it, 0.01 has 0.2 and does not; a cylinder reaches it with radius 0.75 but not with
    // 0.25.
    GrModelTestPtr model = Model({Geoset(GrModelCastTestSquare(10, 1.5f))});
    struct Case {
        float k;
        bool cylinder;
        bool hit;
    } cases[] = {
        {0, false, false},   {0, true, false},   {0.05f, false, true}, {0.01f, false, false},
        {0.75f, true, true}, {0.25f, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GrModelCastTestAlongZ(model.get(), c.k, GR_CAST_TEST_LENGTH, 0, c.cylinder).hit, c.hit)
            << c.k << " " << c.cylinder;
}

// ---- The scene ----

TEST_F(GrModelCastTest, TheSceneRayTestKeepsTheNearestOfEveryModel) {
    CIGrScene* scene = GrSceneCreate();
    // The squares lie 19 and 14 ahead of the ray's origin, and the third 10 behind it, where it
    // must not count.
    GrModelTestPtr far = Squares({9});
    GrModelTestPtr near = Squares({4});
    GrModelTestPtr behind = Squares({-20});
    for (CIGrModel* model : {far.get(), near.get(), behind.get()})
        GrModelSetScene(model, scene);
    float d = GR_CAST_TEST_LENGTH;
    EXPECT_TRUE(GrSceneRayTest(scene, {0, 0, -10}, GR_MODEL_CAST_TEST_ALONG_Z, 0, &d, 0));
    EXPECT_NEAR(d, 14, 1e-4f);
    // Shorter than the nearest hit at 14, so no model answers and d stays as it was.
    d = 10;
    EXPECT_FALSE(GrSceneRayTest(scene, {0, 0, -10}, GR_MODEL_CAST_TEST_ALONG_Z, 0, &d, 0));
    EXPECT_EQ(d, 10);
    // The model pointers live to the end of the test, past the DecRef below, so the models leave
    // the scene first.
    for (CIGrModel* model : {far.get(), near.get(), behind.get()})
        GrModelSetScene(model, nullptr);
    scene->DecRef();
}

// ---- Vertex read-back ----

TEST_F(GrModelCastTest, AGeosetsVerticesComeBackMovedByThePalette) {
    struct Vertex {
        Vec3 p;
        Vec3 n;
    };
    const Vertex vertices[3] = {{{0, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}}, {{0, 2, 0}, {1, 0, 0}}};
    const uint16_t indices[3] = {0, 1, 2};
    constexpr uint32_t fvf = GR_FVF_POSITION | GR_FVF_NORMAL;
    m_geosets.emplace_back(GrGeoCreate(3, fvf, vertices, 3, indices, GR_GEOSET_MEM_CATEGORY, MEM_ARENA_DEFAULT));
    Transform place;
    // A scale of 1 keeps the normals at unit length, so the expected ones need no normalising.
    MathTransformFromEuler(&place, {0.3f, -0.4f, 1.2f}, {3, 4, 5}, 1);
    GrModelTestPtr model = Model({m_geosets.back().get()}, {place});
    // The second format drops the normal, so the conversion must change the stride, from 24 bytes
    // to 12, as well as move the points.
    for (uint32_t destination : {fvf, uint32_t(GR_FVF_POSITION)}) {
        TFArray<uint8_t> out;
        EXPECT_EQ(GrModelGetSubmodelVertices(model.get(), 0, destination, &out), 3u);
        const uint32_t stride = GrFvfVertexSize(destination);
        ASSERT_EQ(out.Count(), 3 * stride);
        for (uint32_t i = 0; i < 3; ++i) {
            // Zeroed because a position-only vertex fills just the first half.
            Vertex got = {};
            std::memcpy(&got, out.Ptr() + i * stride, stride);
            const Vec3 p = MathTransformPoint(place, vertices[i].p);
            EXPECT_NEAR(got.p.x, p.x, 1e-5f);
            EXPECT_NEAR(got.p.y, p.y, 1e-5f);
            EXPECT_NEAR(got.p.z, p.z, 1e-5f);
            if (destination != fvf)
                continue;
            const Vec3 n = MathTransformVector(place, vertices[i].n);
            EXPECT_NEAR(got.n.x, n.x, 1e-5f);
            EXPECT_NEAR(got.n.y, n.y, 1e-5f);
            EXPECT_NEAR(got.n.z, n.z, 1e-5f);
        }
    }
    TFArray<uint8_t> big;
    // Three vertices of 24 bytes need 72, less than the 100 already there.
    big.SetCount(100);
    GrModelGetSubmodelVertices(model.get(), 0, fvf, &big);
    EXPECT_EQ(big.Count(), 100u);  // grown only when short
}

TEST_F(GrModelCastTest, ADynasetFillsItsVerticesIntoTheArray) {
    const GrModelCastTestPart square = GrModelCastTestSquare(3);
    IGrSoftBody* body = GrSoftBodyCreate(4, GR_FVF_POSITION, square.positions.data(), 6, square.indices.data(), 0,
                                         nullptr, 0);
    ASSERT_NE(body, nullptr);
    GrModelTestPtr model = Model({body->GetDynaset()});
    TFArray<uint8_t> out;
    CAssertCatcher asserts;
    EXPECT_EQ(GrModelGetSubmodelVertices(model.get(), 0, GR_FVF_POSITION, &out), 4u);
    EXPECT_EQ(asserts.Count(), 0u);
    ASSERT_EQ(out.Count(), 48u);
    // No transforms were set and the fill gets an identity view, so the bytes must match exactly:
    // 4 positions of 12 bytes.
    EXPECT_EQ(std::memcmp(out.Ptr(), square.positions.data(), 48), 0);
    model.reset();
    GrSoftBodyReleaseDynaset(body);
    body->Release();
}

TEST_F(GrModelCastTest, AReadBackPastTheSubmodelsAssertsAndWritesNothing) {
    GrModelTestPtr model = Squares({5});
    TFArray<uint8_t> out;
    CAssertCatcher asserts;
    // Index 1 equals the submodel count, the first value out of range; the refusal comes before
    // out is grown.
    EXPECT_EQ(GrModelGetSubmodelVertices(model.get(), 1, GR_FVF_POSITION, &out), 0u);
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(out.Count(), 0u);
}

// Model data names a palette entry past the palette: the submodel is
// asserted and left out, never read through.
TEST_F(GrModelCastTest, APaletteEntryPastThePaletteIsAssertedAndSkipped) {
    GrModelTestPtr model = Squares({5, 8});
    const GrModelBlob& blob = *GrModelGetBlob(model.get());
    // The lookup's first also marks where the submodel's run starts in the palette indexes, so
    // this changes the entry of submodel 0's first group.
    GrModelBlobPaletteIndexes(blob)[GrModelBlobBoundsLookup(blob)[0].first] = 1000;
    CAssertCatcher asserts;
    // Submodel 1 is cast first and hits at 18. Submodel 0's bound, 15 away, still passes, so its
    // palette is checked and asserted before any of its triangles are tested.
    const GrModelCastTestResult r = GrModelCastTestAlongZ(model.get());
    EXPECT_EQ(r.submodel, 1);
    EXPECT_NEAR(r.distance, 18, 1e-4f);
    TFArray<uint8_t> out;
    EXPECT_EQ(GrModelGetSubmodelVertices(model.get(), 0, GR_FVF_POSITION, &out), 0u);
    EXPECT_EQ(out.Count(), 0u);
    // One assertion comes from the cast, the other from the read-back.
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"The submodel's palette covers its groups",
                                                         "The submodel's palette covers its groups"}));
}
