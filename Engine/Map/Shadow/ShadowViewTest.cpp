#include "Engine/Map/Shadow/ShadowView.h"

#include "Engine/Map/Shadow/ShadowTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The test chunk's matrix: world (x, y) in 0..dims is sample (x, y).
struct ShadowViewTestMap {
    explicit ShadowViewTestMap(uint32_t tiles) : data(ShadowTestChunk(tiles, tiles, {})) {}
    const float* Matrix() const { return data.header.worldToShadow; }
    const int32_t* Dims() const { return data.header.shadowDims; }
    ShadowChunkData data;
};

TEST(ShadowViewTest, WorldPointsLandOnTheirSamplesAndOffTheMapOnItsBorder) {
    const ShadowViewTestMap map(16);  // 1,024 samples a side
    struct Case {
        Vec3 point;
        ShadowSample sample;
    };
    for (const Case& c : {Case{{0, 0, 0}, {0, 0}}, Case{{100.5f, 700.9f, 3}, {100, 700}}, Case{{1023.9f, 1, 0}, {1023, 1}},
                          Case{{-50, 2000, 0}, {0, 1024}}, Case{{5000, -1, 0}, {1024, 0}}}) {
        const ShadowSample s = ShadowToSample(map.Matrix(), map.Dims(), c.point);
        EXPECT_EQ(s.x, c.sample.x) << c.point.x;
        EXPECT_EQ(s.y, c.sample.y) << c.point.y;
    }
    EXPECT_EQ(ShadowToDepth(map.Matrix(), {1, 2, 42}), 42.0f);
}

// A flat frustum from (100, 100) reaching 4,000 samples along x: the
// window holds only the part up to window - 64 samples across (the last
// step of the bisection may lie a sample past it).
TEST(ShadowViewTest, TheFootprintIsTheLargestPartOfTheFrustumTheWindowHolds) {
    const ShadowViewTestMap map(128);  // 8,192 samples a side
    const Vec3 points[5] = {{100, 100, 0}, {4100, 90, 0}, {4100, 110, 0}, {4100, 90, 10}, {4100, 110, 10}};
    struct Case {
        uint32_t window;
        int32_t width;  // the footprint's, within a sample or so
    };
    for (const Case& c : {Case{512, 448}, Case{1024, 960}, Case{2048, 1984}}) {
        float fraction = 0;
        const ShadowRect rect = ShadowFitFootprint(map.Matrix(), map.Dims(), points, c.window, &fraction);
        SCOPED_TRACE(c.window);
        EXPECT_EQ(rect.x0, 100);
        EXPECT_LE(rect.x1 - rect.x0, c.width + 1);
        EXPECT_GE(rect.x1 - rect.x0, c.width - 2);
        EXPECT_NEAR(fraction, float(c.width) / 4000.0f, 1.0f / 2048);
        EXPECT_GE(fraction * 4000.0f, float(rect.x1 - rect.x0));
    }
    // A frustum that fits whole: the footprint is all of it.
    const Vec3 small[5] = {{100, 100, 0}, {300, 90, 0}, {300, 110, 0}, {300, 90, 0}, {300, 110, 0}};
    float fraction = 0;
    const ShadowRect rect = ShadowFitFootprint(map.Matrix(), map.Dims(), small, 1024, &fraction);
    EXPECT_EQ(rect, (ShadowRect{100, 90, 299, 109}));
    EXPECT_EQ(fraction, 1.0f);
}

TEST(ShadowViewTest, TheWindowHoldsRectanglesHalfOpen) {
    struct Case {
        ShadowRect rect;
        bool inside;
    };
    // The window of 512 samples at page (2, 1): 128..640 x 64..576.
    for (const Case& c : {Case{{128, 64, 639, 575}, true}, Case{{127, 64, 300, 300}, false},
                          Case{{128, 64, 640, 300}, false}, Case{{200, 63, 300, 300}, false},
                          Case{{200, 100, 300, 576}, false}}) {
        EXPECT_EQ(ShadowRectInWindow(c.rect, 2, 1, 512), c.inside) << c.rect.x0 << " " << c.rect.y1;
    }
}

TEST(ShadowViewTest, QualityAndDetailTables) {
    struct Quality {
        uint32_t quality;
        float softness;
        uint32_t nearSize;
        bool baked;
        bool nearPass;
    };
    for (const Quality& q : {Quality{0, 0.0f, 4, false, false}, Quality{1, 0.0f, 4, true, false},
                             Quality{2, 2.0f, 512, true, true}, Quality{3, 1.5f, 1024, true, true},
                             Quality{4, 1.0f, 2048, true, true}, Quality{40, 1.0f, 2048, true, true}}) {
        const ShadowQuality settings = ShadowQualityFor(q.quality);
        EXPECT_EQ(settings.nearSoftness, q.softness) << q.quality;
        EXPECT_EQ(settings.nearMapSize, q.nearSize) << q.quality;
        EXPECT_EQ(settings.baked, q.baked) << q.quality;
        EXPECT_EQ(settings.near, q.nearPass) << q.quality;
    }
    struct Detail {
        uint32_t detail;
        uint32_t quality;
        uint32_t size;
    };
    for (const Detail& d : {Detail{0, 2, 512}, Detail{1, 2, 1024}, Detail{2, 2, 2048}, Detail{9, 1, 2048},
                            Detail{0, 4, 2048}, Detail{1, 4, 2048}, Detail{0, 3, 512}}) {
        EXPECT_EQ(ShadowWindowSizeFor(d.detail, d.quality), d.size) << d.detail << " at " << d.quality;
    }
}

}  // namespace

namespace {

// The projection as the transform stacks make it: look-at, orthographic,
// the device's view and projection multiplied.
Matrix ShadowViewTestStacks(const Vec3& eye, const Vec3& dir, const Vec3& up, const GrRect& rect, float depth) {
    GrTransInit();
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransPush(GR_TRANSFORM_VIEW);
    GrTransLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransLookAt(GR_TRANSFORM_VIEW, eye, eye + dir, up);
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransOrtho(GR_TRANSFORM_PROJECTION, rect, depth / 1024, depth);
    Matrix view;
    Matrix projection;
    GrTransGetDeviceMatrices(&view, &projection);
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    GrTransShutdown();
    Matrix m;
    MathMatrixMultiply(&m, view, projection);
    return m;
}

}  // namespace

// The baked shadows' projection, made without a device for the map tools,
// is the one the transform stacks make: straight down, and along a slanted
// sun over an off-centre rectangle (the stacks lose a little to the
// look-at's target less its eye, far from the origin).
TEST(ShadowViewTest, TheProjectionIsTheTransformStacksLookAtAndOrtho) {
    const struct {
        Vec3 eye;
        Vec3 dir;
        Vec3 up;
        GrRect rect;
        float depth;
    } cases[] = {
        {{512, 512, -1000}, {0, 0, 1}, {0, 1, 0}, {-512, -512, 512, 512}, 2000},
        {{-300, 200, -5000}, {0.6f, 0, 0.8f}, {0, 1, 0}, {-900, -100, 1500, 700}, 12000},
        {{10, 20, 30}, {0.5f, 0.3f, 0.8f}, {0.8f, -0.6f, 0}, {0, 0, 64, 32}, 100},
    };
    for (const auto& c : cases) {
        const Vec3 dir = MathNormalizeCopy(c.dir, 0.0f);
        const Vec3 up = MathNormalizeCopy(c.up - dir * MathDot(c.up, dir), 0.0f);
        const Matrix want = ShadowViewTestStacks(c.eye, dir, up, c.rect, c.depth);
        const Matrix got = ShadowProjection(c.eye, dir, up, c.rect, c.depth);
        for (unsigned i = 0; i < 4; ++i)
            for (unsigned j = 0; j < 4; ++j)
                EXPECT_NEAR(got.m[i][j], want.m[i][j], 1e-3f * (1.0f + std::fabs(want.m[i][j])))
                    << c.depth << ": " << i << ", " << j;
    }
}
