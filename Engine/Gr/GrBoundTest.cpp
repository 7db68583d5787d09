/*
 * Checks the bound setters, the visibility tests and the outcode builders against values worked
 * out by hand, and the expansion of halves against the processor's own conversion. Helpers build a
 * zeroed bound from a sphere or a box, and tables of cases run through one loop that prints which
 * case failed. Where an assert is expected, a catcher is created before the call and questioned
 * after it. The tests share only constants, so they do not depend on their order.
 */
#include "Engine/Gr/GrBound.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <cpuid.h>
#include <gtest/gtest.h>
#include <immintrin.h>

#include <vector>

namespace {

// F16C is VEX-encoded: it needs the AVX state enabled by the system too.
bool GrBoundTestHasF16c() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_F16C) && (c & bit_AVX) && (c & bit_OSXSAVE);
}

// The target attribute allows F16C in this one function, so the rest of the tests need no such
// processor. Call it only after GrBoundTestHasF16c has returned true.
__attribute__((target("f16c"))) float GrBoundTestHalfToFloat(Half half) {
    return _cvtsh_ss(half);
}

void GrBoundTestExpectVec(const Vec3& got, const Vec3& want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.z, want.z);
}

GrBound GrBoundTestSphere(const Vec3& c, float r) {
    // Zeroed first because the setters leave m_stored alone.
    GrBound bound{};
    GrBoundSetSphere(&bound, {c.x, c.y, c.z, r});
    return bound;
}

GrBound GrBoundTestBox(const Vec3& min, const Vec3& max) {
    GrBound bound{};
    GrBoundSetBox(&bound, min, max);
    return bound;
}

// A view down +z from the origin: side planes at 45 degrees, far at 100,
// near at 1 (span 99).
const Plane GR_BOUND_TEST_FRUSTUM[5] = {
    {{-0.70710678f, 0, -0.70710678f}, 0},  // left
    {{0, -0.70710678f, -0.70710678f}, 0},  // bottom
    {{0.70710678f, 0, -0.70710678f}, 0},   // right
    {{0, 0.70710678f, -0.70710678f}, 0},   // top
    {{0, 0, 1}, -100},                     // far
};
constexpr float GR_BOUND_TEST_SPAN = 99.0f;

}  // namespace

TEST(GrBoundTest, BoxesAndPointsGiveCentreExtentsAndRadius) {
    const GrBound box = GrBoundTestBox({-1, 0, 2}, {3, 4, 2});
    GrBoundTestExpectVec(box.m_centre, {1, 2, 2});
    GrBoundTestExpectVec(box.m_boxExtent, {2, 2, 0});
    EXPECT_FLOAT_EQ(box.m_sphereRadius, std::sqrt(8.0f));

    const Vec3 points[] = {{1, 0, 0}, {-1, 0, 0}, {0, 2, 0}, {0, -2, 0}};
    GrBound bound{};
    GrBoundSetPoints(&bound, 4, points, sizeof(Vec3));
    GrBoundTestExpectVec(bound.m_boxExtent, {1, 2, 0});
    GrBoundTestExpectVec(bound.m_centre, {0, 0, 0});
    EXPECT_FLOAT_EQ(bound.m_sphereRadius, 2.0f);

    // The bound still holds the previous result, so the zeros below prove that an empty set
    // overwrites it. With a count of 0 the null pointer is not read.
    GrBoundSetPoints(&bound, 0, nullptr, 0);
    GrBoundTestExpectVec(bound.m_boxExtent, {0, 0, 0});
    GrBoundTestExpectVec(bound.m_centre, {0, 0, 0});
    EXPECT_EQ(bound.m_sphereRadius, 0.0f);
}

TEST(GrBoundTest, PointsAreReadWithTheirStride) {
    struct Vertex {
        Vec3 position;
        float u;
    };
    // The u values expose a wrong step: read sizeof(Vec3) apart, the second point would be (99, 4,
    // 0).
    const Vertex vertices[] = {{{0, 0, 0}, 99}, {{4, 0, 0}, -99}, {{0, 0, 2}, 7}};
    GrBound bound{};
    GrBoundSetPoints(&bound, 3, &vertices[0].position, sizeof(Vertex));
    GrBoundTestExpectVec(bound.m_centre, {2, 0, 1});
    GrBoundTestExpectVec(bound.m_boxExtent, {2, 0, 1});
    EXPECT_FLOAT_EQ(bound.m_sphereRadius, std::sqrt(5.0f));
}

TEST(GrBoundTest, NonFiniteBoxesAreReported) {
    CAssertCatcher asserts;
    CLogCatcher log;
    // The NaN in max.x reaches the x half extent and, through the length, the radius. All three
    // comparisons then fail, even those against the finite y and z.
    const GrBound bound = GrBoundTestBox({0, 0, 0}, {NAN, 0, 0});
    (void)bound;
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    asserts.Clear();
    const Vec3 points[] = {{-1, 0, 5}, {1, 0, -5}};
    GrBound sound{};
    GrBoundSetPoints(&sound, 2, points, sizeof(Vec3));
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST(GrBoundTest, SpheresAndVectorBoxes) {
    GrBound bound{};
    const Vec4 one[] = {{1, 2, 3, 2}};
    GrBoundSetSpheres(&bound, 1, one);
    GrBoundTestExpectVec(bound.m_boxExtent, {2, 2, 2});
    GrBoundTestExpectVec(bound.m_centre, {1, 2, 3});
    EXPECT_FLOAT_EQ(bound.m_sphereRadius, std::sqrt(12.0f));

    // In x the spheres span min(0 - 1, 10 - 3) = -1 to max(0 + 1, 10 + 3) = 13, hence centre 6 and
    // half extent 7. In y and z the larger sphere alone decides, giving 3.
    const Vec4 two[] = {{0, 0, 0, 1}, {10, 0, 0, 3}};
    GrBoundSetSpheres(&bound, 2, two);
    GrBoundTestExpectVec(bound.m_centre, {6, 0, 0});
    GrBoundTestExpectVec(bound.m_boxExtent, {7, 3, 3});

    CAssertCatcher asserts;
    // An empty list of spheres asserts and leaves the bound as it was, unlike an empty set of
    // points, which clears it.
    GrBoundSetSpheres(&bound, 0, nullptr);
    EXPECT_TRUE(asserts.Saw("count"));
    GrBoundTestExpectVec(bound.m_centre, {6, 0, 0});

    GrBoundSetVectorBox(&bound, GrVectorBox{{1, 2, 3, 1}, {3, 0, 4, 0}});
    GrBoundTestExpectVec(bound.m_centre, {1, 2, 3});
    EXPECT_FLOAT_EQ(bound.m_sphereRadius, 5.0f);
}

TEST(GrBoundTest, PackedBoxesExpandAsTheProcessorReadsHalves) {
    if (!GrBoundTestHasF16c())
        GTEST_SKIP() << "no F16C";
    // Every half below exponent 31, where the processor's infinities begin.
    for (uint32_t bits = 0; bits < 0x10000; ++bits) {
        const Half h = Half(bits);
        if ((h & 0x7C00) == 0x7C00)
            continue;
        const GrVectorBox box = GrPackedBoxExpand({{h, 0, 0}, {0, 0, h}});
        ASSERT_EQ(box.centre.x, GrBoundTestHalfToFloat(h)) << bits;
        ASSERT_EQ(box.extent.z, GrBoundTestHalfToFloat(h)) << bits;
    }
    // Exponent 31 expands as one more ordinary exponent: 0x7C00 is 2^16 = 65536 and 0x7FFF is
    // 65536 * (1 + 1023 / 1024) = 131008.
    const GrVectorBox top = GrPackedBoxExpand({{0x7C00, 0x7FFF, 0}, {0, 0, 0}});
    EXPECT_EQ(top.centre.x, 65536.0f);
    EXPECT_EQ(top.centre.y, 131008.0f);
    EXPECT_EQ(top.centre.w, 1.0f);
}

TEST(GrBoundTest, ConeAndCylinderTouchTheSphere) {
    struct Case {
        Vec3 centre;
        float radius;
        bool cone;
        bool cylinder;
    };
    // Apex or start at the origin along +z; cone slope 0.5, cylinder radius 1.
    const Case cases[] = {
        {{0, 0, 10}, 0.1f, true, true},
        {{5.5f, 0, 10}, 0.6f, true, false},  // the cone is 5 wide at z = 10
        {{5.5f, 0, 10}, 0.4f, false, false},
        {{1.5f, 0, 1}, 0.6f, false, true},
        {{0, 0, -2}, 1.9f, false, true},     // behind: distance 2 from the apex
        {{0, 0, -2}, 2.0f, true, true},
        {{0, 3, -4}, 4.5f, false, true},      // behind: |w| = 5
    };
    // Behind the origin both tests use the distance to it. Centre (0, 0, -2) with radius 1.9 fails
    // the cone, as 1.9 < 2, but passes the cylinder, as 1.9 + 1 >= 2.
    for (const Case& c : cases) {
        const GrBound bound = GrBoundTestSphere(c.centre, c.radius);
        EXPECT_EQ(GrBoundTestCone(bound, {0, 0, 0}, {0, 0, 1}, 0.5f), c.cone)
            << c.centre.x << " " << c.centre.z << " r " << c.radius;
        EXPECT_EQ(GrBoundTestCylinder(bound, {0, 0, 0}, {0, 0, 1}, 1.0f), c.cylinder)
            << c.centre.x << " " << c.centre.z << " r " << c.radius;
    }
}

TEST(GrBoundTest, RayDistances) {
    struct Case {
        Vec3 centre;
        float radius;
        float distance;
    };
    // In the grazing case the squared offset 4 equals the squared radius, so nothing is taken off
    // and the distance is the full 10. With the centre at 0.5 the result 0.5 - 2 is negative and
    // becomes 0.
    const Case cases[] = {
        {{0, 0, 10}, 2, 8},
        {{0, 0, 0.5f}, 2, 0},    // origin inside
        {{3, 0, 10}, 2, INFINITY},
        {{0, 0, -5}, 2, INFINITY},  // behind
        {{0, 0, -1}, 2, 0},     // behind, origin inside
        {{0, 2, 10}, 2, 10},    // grazing
    };
    for (const Case& c : cases)
        EXPECT_EQ(GrBoundRayDistance(GrBoundTestSphere(c.centre, c.radius), {0, 0, 0}, {0, 0, 1}),
                  c.distance)
            << c.centre.x << " " << c.centre.y << " " << c.centre.z;
}

TEST(GrBoundTest, FrustumCases) {
    struct Case {
        const char* name;
        GrBound bound;
        bool visible;
    };
    // A sphere is nearer than near when z + radius < 1: 0.5 + 0.1 is, 0.95 + 0.1 is not. A
    // sphere's half extents equal its radius, so it never marks a plane for the corner test; here
    // only the two flat boxes get that far.
    const Case cases[] = {
        {"centre", GrBoundTestSphere({0, 0, 50}, 1), true},
        {"beyond far", GrBoundTestSphere({0, 0, 102}, 1), false},
        {"straddling far", GrBoundTestSphere({0, 0, 100.5f}, 1), true},
        {"outside left", GrBoundTestSphere({-20, 0, 10}, 1), false},
        {"outside top", GrBoundTestSphere({0, 20, 10}, 1), false},
        {"straddling right", GrBoundTestSphere({10.5f, 0, 10}, 1), true},
        // Wholly nearer than the near distance (far - span).
        {"nearer than near", GrBoundTestSphere({0, 0, 0.5f}, 0.1f), false},
        {"across near", GrBoundTestSphere({0, 0, 0.95f}, 0.1f), true},
        {"behind the eye", GrBoundTestSphere({0, 0, -5}, 1), false},
        // The sphere straddles the left plane but the box's nearest corner
        // is outside it.
        {"flat box outside left", GrBoundTestBox({-30, -1, 9.9f}, {-12, 1, 10.1f}), false},
        {"flat box across left", GrBoundTestBox({-30, -1, 9.9f}, {-8, 1, 10.1f}), true},
        // Straddling both side planes.
        {"wider than the frustum", GrBoundTestBox({-3, -0.1f, 1}, {3, 0.1f, 1.2f}), true},
    };
    for (const Case& c : cases) {
        float depth = -1;
        EXPECT_EQ(GrBoundTestFrustum(c.bound, GR_BOUND_TEST_FRUSTUM, GR_BOUND_TEST_SPAN, &depth),
                  c.visible)
            << c.name;
    }
}

TEST(GrBoundTest, FrustumDepthFraction) {
    float depth = -1;
    ASSERT_TRUE(GrBoundTestFrustum(GrBoundTestSphere({0, 0, 50}, 1), GR_BOUND_TEST_FRUSTUM,
                                   GR_BOUND_TEST_SPAN, &depth));
    // The centre is 50 inside the far plane. Adding the span and taking off the radius gives the
    // depth of the sphere's near side past the near limit, 48 of 99.
    EXPECT_FLOAT_EQ(depth, (-50 + 99 - 1) / 99.0f);
    // A null depth pointer is allowed when only visibility is wanted.
    ASSERT_TRUE(GrBoundTestFrustum(GrBoundTestSphere({0, 0, 99}, 1), GR_BOUND_TEST_FRUSTUM,
                                   GR_BOUND_TEST_SPAN, nullptr));
}

TEST(GrBoundTest, FrustumAssertsARadiusBelowTheSmallestExtent) {
    CAssertCatcher asserts;
    GrBound bound = GrBoundTestSphere({0, 0, 50}, 2);
    // The helper made all half extents 2, so a radius of 1 breaks the rule that the smallest half
    // extent must not exceed the radius.
    bound.m_sphereRadius = 1;
    GrBoundTestFrustum(bound, GR_BOUND_TEST_FRUSTUM, GR_BOUND_TEST_SPAN, nullptr);
    EXPECT_TRUE(asserts.Saw("minBoxDist <= m_sphereRadius"));
}

TEST(GrBoundTest, Outcodes) {
    enum Shape { BOX, CONE, CYLINDER, RAY };
    // Points on a limit get no bit for it: at z = 4 the cone is 2 wide, so x = 2 codes as 0 and x
    // = 2.1 sets bit 2.
    struct Case {
        Shape shape;
        std::vector<Vec3> points;
        std::vector<uint8_t> codes;
        // The AND of the codes. Codes 2 and 1 share no bit and give 0, although both points are
        // outside.
        uint8_t all;
    };
    // Cone slope 0.5, cylinder radius 2, far distance 10.
    const Case cases[] = {
        {BOX, {{2, 0, 0}, {3, 0.5f, 0}}, {2, 2}, 2},
        {BOX, {{2, 0, 0}, {-2, 0, 0}}, {2, 1}, 0},
        {BOX, {}, {}, 63},
        {BOX, {{1, -1, 1}, {-1.5f, 1.5f, -1.5f}, {0, 0, 3}}, {0, 1 | 8 | 16, 32}, 0},
        {CONE, {{0, 0, 0}, {-1, -1, -1}}, {16 | 2 | 8, 16 | 1 | 4}, 16},
        {CONE, {{2, 0, 4}, {2.1f, -3, 4}, {0, 0, 11}}, {0, 2 | 4, 32}, 0},
        {CYLINDER, {{2, -2, 0}, {0, 2.5f, -1}, {-3, 0, 12}}, {0, 8 | 16, 1 | 32}, 0},
        {RAY, {{0, 0, 1}, {-1, -1, -1}, {0, 0, 11}}, {2 | 8, 1 | 4 | 16, 2 | 8 | 32}, 0},
        {RAY, {{0, 0, 1}, {0.5f, 3, 11}}, {2 | 8, 2 | 8 | 32}, 2 | 8},
    };
    for (const Case& c : cases) {
        // No builder produces 0xFF, so an entry left unwritten fails the comparison.
        std::vector<uint8_t> codes(c.points.size(), 0xFF);
        const uint32_t n = uint32_t(c.points.size());
        uint8_t all = 0;
        switch (c.shape) {
            case BOX: all = GrBuildOutcodesBox(n, c.points.data(), codes.data()); break;
            case CONE: all = GrBuildOutcodesCone(n, c.points.data(), codes.data(), 0.5f, 10); break;
            case CYLINDER:
                all = GrBuildOutcodesCylinder(n, c.points.data(), codes.data(), 2, 10);
                break;
            case RAY: all = GrBuildOutcodesRay(n, c.points.data(), codes.data(), 10); break;
        }
        EXPECT_EQ(codes, c.codes) << "shape " << c.shape << " case of " << n;
        EXPECT_EQ(all, c.all) << "shape " << c.shape << " case of " << n;
    }
}
