// Geoset ray casts against Bullet's ray test over the same triangles, with
// back faces filtered on both sides; and the casts through the geoset's
// tree of boxes against a linear cast that moves every vertex and tests
// every triangle in index order with the same triangle test.
#include "Engine/Gr/GrGeo.h"

#include "Engine/Gr/GrCastTestBullet.h"
#include "Engine/Gr/GrGeoCastInt.h"
#include "Engine/Gr/GrGeoTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace {

// What one cast is asked: the pose or transform, the sweep and the ray.
struct GrGeoCastTestQuery {
    const GrMatrix* matrices = nullptr;
    const uint32_t* groupMatrixIndices = nullptr;
    const GrMatrix* transform = nullptr;
    GrGeoSweep sweep{EGrGeoShape::Ray, 0};
    Vec3 origin;
    Vec3 direction;
};

// Vertex v's group: the run of m_groupVertexCount it falls in, or the group
// count past the last run.
uint32_t GrGeoCastTestRun(const CIGrGeoset& geoset, uint32_t v) {
    uint32_t start = 0;
    for (uint32_t g = 0; g < geoset.m_groupCount; ++g) {
        start += geoset.m_groupVertexCount[g];
        if (v < start)
            return g;
    }
    return geoset.m_groupCount;
}

// The linear cast: every vertex into shape space (by its run's matrix when
// posed, by the view alone past the runs), every whole triangle in order.
float GrGeoCastTestLinear(const CIGrGeoset& geoset, const std::vector<Vec3>& rest, const GrGeoCastTestQuery& q,
                          float entry) {
    GrMatrix view;
    GrGeoCastView(q.origin, q.direction, &view);
    const bool posed = !q.transform && q.matrices && q.groupMatrixIndices;
    std::vector<Vec3> p(rest.size());
    for (uint32_t v = 0; v < rest.size(); ++v) {
        GrMatrix m = view;
        const uint32_t group = posed ? GrGeoCastTestRun(geoset, v) : geoset.m_groupCount;
        if (q.transform)
            GrMatrixMultiply(&m, view, *q.transform);
        else if (group < geoset.m_groupCount)
            GrMatrixMultiply(&m, view, q.matrices[q.groupMatrixIndices[group]]);
        p[v] = GrMatrixTransformPoint(m, rest[v]);
    }
    const uint16_t* idx = geoset.m_indexBuffer->Indices();
    float d = entry;
    for (uint32_t i = 0; i + 3 <= geoset.m_indexBuffer->m_count; i += 3) {
        const Vec3 v[3] = {p[idx[i]], p[idx[i + 1]], p[idx[i + 2]]};
        GrGeoCastTriangle(q.sweep, v, entry, &d);
    }
    return d;
}

// The cast through the tree, its nodes tested eight lanes at once where the
// processor can (wide) or four at a time.
float GrGeoCastTestTree(CIGrGeoset* geoset, const GrGeoCastTestQuery& q, float entry, bool wide, bool* hit) {
    GrGeoCastSetWide(geoset, wide);
    float d = entry;
    *hit = q.sweep.shape == EGrGeoShape::Cylinder
               ? GrGeoCastCylinder(geoset, q.matrices, q.groupMatrixIndices, q.transform, q.origin, q.direction,
                                   q.sweep.k, &d)
               : GrGeoCastCone(geoset, q.matrices, q.groupMatrixIndices, q.transform, q.origin, q.direction,
                               q.sweep.k, &d);
    return d;
}

// Casts of every shape from random points around the soup, through the
// tree and linearly: the same hits at the same distances, to the bit.
// poseFor(ray) sets the pose or transform of each query.
template <class F>
void GrGeoCastTestCompare(CIGrGeoset* geoset, const std::vector<Vec3>& rest, std::mt19937& random, F&& poseFor) {
    const GrGeoSweep sweeps[] = {{EGrGeoShape::Ray, 0},       {EGrGeoShape::Cone, 0.05f},
                                 {EGrGeoShape::Cone, 0.4f},   {EGrGeoShape::Cylinder, 0.2f},
                                 {EGrGeoShape::Cylinder, 1.5f}};
    std::uniform_real_distribution<float> coord(-18, 18);
    uint32_t hits = 0, casts = 0;
    for (const GrGeoSweep& sweep : sweeps) {
        for (uint32_t ray = 0; ray < 600; ++ray) {
            GrGeoCastTestQuery q;
            poseFor(ray, &q);
            q.sweep = sweep;
            q.origin = {coord(random), coord(random), coord(random)};
            // Half the rays aim at the soup's middle, so that most hit.
            const Vec3 aim = ray % 2 ? Vec3{coord(random), coord(random), coord(random)} * 0.3f - q.origin
                                     : GrCastTestUnit(random);
            q.direction = aim / MathLength(aim);
            const float entry = ray % 5 ? GR_CAST_TEST_LENGTH : 12;
            const float linear = GrGeoCastTestLinear(*geoset, rest, q, entry);
            for (const bool wide : {false, true}) {
                bool hit = false;
                const float tree = GrGeoCastTestTree(geoset, q, entry, wide, &hit);
                ASSERT_EQ(hit, linear != entry)
                    << "shape " << int(sweep.shape) << " k " << sweep.k << " ray " << ray << " wide " << wide;
                ASSERT_EQ(tree, linear) << "shape " << int(sweep.shape) << " k " << sweep.k << " ray " << ray
                                        << " wide " << wide;
            }
            hits += linear != entry;
            ++casts;
        }
    }
    EXPECT_GT(hits, casts / 4);  // enough hits to compare distances
}

GrMatrix GrGeoCastTestAffine(std::mt19937& random) {
    std::uniform_real_distribution<float> entry(-1.2f, 1.2f);
    std::uniform_real_distribution<float> shift(-3, 3);
    return GrMatrixRows({1 + entry(random), entry(random) * 0.5f, entry(random) * 0.5f, shift(random)},
                        {entry(random) * 0.5f, 1 + entry(random), entry(random) * 0.5f, shift(random)},
                        {entry(random) * 0.5f, entry(random) * 0.5f, 1 + entry(random), shift(random)}, 0);
}

// A soup whose triangles belong to groups in vertex runs: vertex v in group
// v * groups / count. The geoset reads *vertices, which must outlive it.
GrGeoTestPtr GrGeoCastTestGrouped(const std::vector<Vec3>& positions, const std::vector<uint16_t>& indices,
                                  uint32_t groups, std::vector<GrGeoTestGroupVertex>* vertices) {
    vertices->resize(positions.size());
    for (size_t v = 0; v < positions.size(); ++v)
        (*vertices)[v] = {positions[v], {uint8_t(v * groups / positions.size()), 0, 0, 0}};
    return GrGeoTestPtr(GrGeoCreateExternal(uint32_t(vertices->size()), GR_GEO_TEST_GROUP_FVF, vertices->data(),
                                            uint32_t(indices.size()), indices.data(), groups, nullptr));
}

// A soup of triangles whose vertices fall in groups vertex runs, and poses
// of random affine matrices.
struct GrGeoCastTestPosedSoup {
    std::vector<Vec3> positions;
    std::vector<uint16_t> indices;
    std::vector<GrGeoTestGroupVertex> vertices;  // read by the geoset
    GrGeoTestPtr geoset;
    std::vector<std::vector<GrMatrix>> poses;

    GrGeoCastTestPosedSoup(std::mt19937& random, uint32_t triangles, uint32_t groups, uint32_t poseCount,
                           uint32_t matrices)
        : poses(poseCount) {
        GrCastTestSoup(random, triangles, 10, 2.5f, &positions, &indices);
        geoset = GrGeoCastTestGrouped(positions, indices, groups, &vertices);
        for (std::vector<GrMatrix>& pose : poses)
            for (uint32_t m = 0; m < matrices; ++m)
                pose.push_back(GrGeoCastTestAffine(random));
    }
};

// Six jittered sheets of 12 x 12 quads, 0.2 apart in z, every other one
// wound the other way.
void GrGeoCastTestSheets(std::mt19937& random, std::vector<Vec3>* positions, std::vector<uint16_t>* indices) {
    std::uniform_real_distribution<float> jitter(-0.05f, 0.05f);
    constexpr uint32_t across = 13;
    for (uint32_t sheet = 0; sheet < 6; ++sheet) {
        const uint16_t base = uint16_t(positions->size());
        for (uint32_t y = 0; y < across; ++y)
            for (uint32_t x = 0; x < across; ++x)
                positions->push_back({float(x) * 1.5f - 9 + jitter(random), float(y) * 1.5f - 9 + jitter(random),
                                      0.2f * float(sheet) + jitter(random)});
        for (uint32_t y = 0; y + 1 < across; ++y) {
            for (uint32_t x = 0; x + 1 < across; ++x) {
                const uint16_t a = uint16_t(base + y * across + x), b = uint16_t(a + 1);
                const uint16_t c = uint16_t(a + across), d = uint16_t(c + 1);
                if (sheet % 2)
                    indices->insert(indices->end(), {a, d, b, a, c, d});
                else
                    indices->insert(indices->end(), {a, b, d, a, d, c});
            }
        }
    }
}

}  // namespace

TEST(GrGeoCastTest, RayCastsMatchBulletOnATriangleSoup) {
    std::mt19937 random(36);
    std::uniform_real_distribution<float> coord(-10, 10);
    std::vector<Vec3> positions;
    std::vector<uint16_t> indices;
    GrCastTestSoup(random, 150, 10, 3, &positions, &indices);
    GrGeoTestPtr geoset = GrGeoTestMake(positions, indices);
    ASSERT_TRUE(geoset);
    CGrCastTestMesh mesh;
    mesh.AddPart(positions, indices);
    unsigned hits = 0;
    for (int ray = 0; ray < 3000; ++ray) {
        const Vec3 origin{coord(random) * 1.5f, coord(random) * 1.5f, coord(random) * 1.5f};
        const Vec3 direction = GrCastTestUnit(random);
        const float want = mesh.Cast(origin, direction).distance;
        float d = GR_CAST_TEST_LENGTH;
        const bool hit = GrGeoCastCone(geoset.get(), nullptr, nullptr, nullptr, origin, direction, 0, &d);
        ASSERT_EQ(hit, std::isfinite(want)) << "ray " << ray;
        if (hit) {
            EXPECT_NEAR(d, want, 1e-3f * std::max(1.0f, want)) << "ray " << ray;
        }
        hits += hit;
    }
    EXPECT_GT(hits, 300u);  // the soup is hit often enough to compare distances
}

// A soup, and sheets stacked close together (many hits a short way apart,
// both faces), at rest and under transforms.
TEST(GrGeoCastTest, TreeCastsMatchTheLinearCastAtRestAndUnderATransform) {
    std::mt19937 random(81);
    std::vector<Vec3> soup, sheets;
    std::vector<uint16_t> soupIndices, sheetIndices;
    GrCastTestSoup(random, 700, 10, 2.5f, &soup, &soupIndices);
    GrGeoCastTestSheets(random, &sheets, &sheetIndices);
    const GrMatrix transforms[2] = {GrGeoCastTestAffine(random), GrGeoCastTestAffine(random)};
    for (const auto& [positions, indices] : {std::pair{&soup, &soupIndices}, std::pair{&sheets, &sheetIndices}}) {
        GrGeoTestPtr geoset = GrGeoTestMake(*positions, *indices);
        ASSERT_TRUE(geoset);
        GrGeoCastTestCompare(geoset.get(), *positions, random, [&](uint32_t ray, GrGeoCastTestQuery* q) {
            q->transform = ray % 3 ? nullptr : &transforms[ray / 3 % 2];
        });
    }
}

// Poses change between casts (the boxes are refit), come back, and give
// way to casts at rest; each cast agrees with the linear one.
TEST(GrGeoCastTest, TreeCastsMatchTheLinearCastAcrossPoses) {
    std::mt19937 random(82);
    const GrGeoCastTestPosedSoup soup(random, 500, 5, 3, 6);
    ASSERT_TRUE(soup.geoset);
    const uint32_t palette[5] = {5, 1, 3, 0, 2};
    GrGeoCastTestCompare(soup.geoset.get(), soup.positions, random, [&](uint32_t ray, GrGeoCastTestQuery* q) {
        const uint32_t step = ray / 7 % 4;  // runs of casts per pose, then at rest
        q->matrices = step < 3 ? soup.poses[step].data() : nullptr;
        q->groupMatrixIndices = step < 3 ? palette : nullptr;
    });
}

// A ray's direction need not be a unit: short and long ones are walked as
// given, the shortest and longest through the view's inverse; either way
// the answers are the linear cast's, at rest and posed.
TEST(GrGeoCastTest, RaysOfAnyDirectionLengthMatchTheLinearCast) {
    std::mt19937 random(84);
    const GrGeoCastTestPosedSoup soup(random, 400, 3, 1, 3);
    ASSERT_TRUE(soup.geoset);
    const uint32_t palette[3] = {2, 0, 1};
    std::uniform_real_distribution<float> coord(-14, 14);
    const float lengths[] = {1e-7f, 1e-3f, 0.5f, 7.5f, 2e5f, 1e7f};
    for (const float length : lengths) {
        uint32_t hits = 0;
        for (uint32_t ray = 0; ray < 300; ++ray) {
            GrGeoCastTestQuery q;
            q.matrices = ray % 2 ? soup.poses[0].data() : nullptr;
            q.groupMatrixIndices = ray % 2 ? palette : nullptr;
            q.origin = {coord(random), coord(random), coord(random)};
            const Vec3 aim = Vec3{coord(random), coord(random), coord(random)} * 0.3f - q.origin;
            q.direction = aim * (length / MathLength(aim));
            const float entry = GR_CAST_TEST_LENGTH * std::max(1.0f, length);
            const float linear = GrGeoCastTestLinear(*soup.geoset, soup.positions, q, entry);
            for (const bool wide : {false, true}) {
                bool hit = false;
                const float tree = GrGeoCastTestTree(soup.geoset.get(), q, entry, wide, &hit);
                ASSERT_EQ(hit, linear != entry) << "length " << length << " ray " << ray << " wide " << wide;
                ASSERT_EQ(tree, linear) << "length " << length << " ray " << ray << " wide " << wide;
            }
            hits += linear != entry;
        }
        EXPECT_GT(hits, 60u) << "length " << length;  // enough hits to compare distances
    }
}

// The tree keeps its own triangles: a depth sort that reorders the index
// list in place changes no answer.
TEST(GrGeoCastTest, ReorderedIndicesLeaveCastsAsTheyWere) {
    std::mt19937 random(83);
    std::vector<Vec3> positions;
    std::vector<uint16_t> indices;
    GrCastTestSoup(random, 300, 10, 2.5f, &positions, &indices);
    GrGeoTestPtr geoset = GrGeoTestMake(positions, indices);
    ASSERT_TRUE(geoset);
    float first = GR_CAST_TEST_LENGTH;
    GrGeoCastCone(geoset.get(), nullptr, nullptr, nullptr, {-30, 0, 0}, {1, 0, 0}, 0, &first);  // builds the tree
    int32_t id = 0, vertexId = 0;
    GrGeoGetIds(geoset.get(), &id, &vertexId);
    uint32_t count = 0;
    uint16_t* live = nullptr;
    ASSERT_TRUE(GrGeoIdGetIndices(id, &count, &live));
    for (uint32_t t = 0; t < count / 6; ++t)
        std::swap_ranges(live + 3 * t, live + 3 * t + 3, live + count - 3 * (t + 1));
    GrGeoCastTestCompare(geoset.get(), positions, random, [](uint32_t, GrGeoCastTestQuery*) {});
}

// A vertex with no weight lies past the group runs: a posed cast leaves it
// at rest, moved by the view like every other vertex.
TEST(GrGeoCastTest, AVertexPastTheGroupRunsStaysAtRest) {
    const std::vector<GrGeoTestWeightedVertex> vertices = {
        {{-1, -1, 5}, {255, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 2, 5}, {255, 0, 0, 0}, {0, 0, 0, 0}},
        {{2, -1, 5}, {0, 0, 0, 0}, {0, 0, 0, 0}}};
    const std::vector<uint16_t> tri = {0, 1, 2};
    GrGeoTestPtr geoset(GrGeoCreateExternal(3, GR_GEO_TEST_WEIGHTED_FVF, vertices.data(), 3, tri.data(), 1, nullptr));
    ASSERT_TRUE(geoset);
    ASSERT_EQ(geoset->m_groupVertexCount[0], 2u);
    GrMatrix identity;
    GrMatrixSetIdentity(&identity);
    const uint32_t palette[1] = {0};
    for (const Vec3& origin : {Vec3{0, 0, -10}, Vec3{0.3f, 0, 0}}) {
        float posed = 100, rest = 100;
        EXPECT_TRUE(GrGeoCastCone(geoset.get(), &identity, palette, nullptr, origin, {0, 0, 1}, 0, &posed));
        EXPECT_TRUE(GrGeoCastCone(geoset.get(), nullptr, nullptr, nullptr, origin, {0, 0, 1}, 0, &rest));
        EXPECT_FLOAT_EQ(posed, 5 - origin.z);
        EXPECT_EQ(posed, rest);
    }
}
