/*
 * Exercises the view, world and projection matrix stacks and the view frustums built from them.
 * The fixture brings up a device and loads identity, the tests then drive the shared module state
 * through the GrTrans calls and read it back as matrices, flags, depth pairs, planes or projected
 * points. Expected values come from GLM, from Eigen's double precision inverse or from hand-worked
 * numbers. Refused calls are watched through an assert catcher, and the state is compared before
 * and after. Operations accumulate on the current matrix, so a test that needs a fresh start
 * within its body loads identity again.
 */
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrBound.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrMatrixTestUtil.h"
#include "Engine/Gr/GrTrans.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Stands in for a render target of the given size, so that the device's
// aspect is that size's.
struct GrTransTestTarget {
    // The info callback below reads this through a cast texture pointer, so a target handed to the
    // device must be one of these and not a real texture.
    GrDevTextureInfo info;
};

// Installed as the device's texture info callback for the whole test; it casts the opaque pointer
// back to the fixture's own struct.
void GrTransTestTargetInfo(const CIGrTexture* texture, GrDevTextureInfo* info) {
    *info = reinterpret_cast<const GrTransTestTarget*>(texture)->info;
}

// A device on the recording driver (which starts the transform module);
// every stack loaded with identity.
class GrTransTest : public ::testing::Test {
protected:
    // The info callback goes in before the device exists, so a size lookup finds it from the
    // start. The identity loads come last because they need the transform module that the device
    // starts.
    void SetUp() override {
        GrDevSetTextureInfoProc(GrTransTestTargetInfo);
        m_device = GrDevCreate(0, 0);
        ASSERT_NE(m_device, nullptr);
        GrDevFlush();
        for (uint32_t transform = 0; transform < GR_TRANSFORMS; ++transform)
            GrTransLoadIdentity(transform);
    }
    // Undoes the setup in reverse. The target is cleared first, since the device would otherwise
    // keep a pointer into this fixture, and the info callback goes only once the device is
    // released.
    void TearDown() override {
        GrDevSetRenderTarget(nullptr, true);
        GrDevRelease(m_device);
        GrDevSetTextureInfoProc(nullptr);
    }
    void SetAspect(uint32_t width, uint32_t height) {
        // A target changes only between sub-frames.
        GrDevFlush();
        // Kept in a member and not a local, because the device holds the pointer after this call
        // returns.
        m_target = {{5, nullptr, width, height}};
        GrDevSetRenderTarget(reinterpret_cast<const CIGrTexture*>(&m_target), false);
        // Exact equality is fine here, as both sides are the same float division. A fatal failure
        // leaves only this helper, not the calling test.
        ASSERT_EQ(GrDevGetAspect(), float(width) / float(height));
    }

    // Being a member, it is constructed before SetUp creates the device and destroyed after
    // TearDown has released it.
    CGrTestDriver m_driver;
    CIGrDevice* m_device = nullptr;
    GrTransTestTarget m_target{};
};

// Compares the perspective flag exactly and the four extents with a small tolerance, since the
// extents come out of float arithmetic.
void GrTransTestExpectParams(const GrProjectionParams& params, uint32_t perspective,
                             const GrRect& extents) {
    EXPECT_EQ(params.perspective, perspective);
    EXPECT_NEAR(params.left, extents.x0, 1e-5f);
    EXPECT_NEAR(params.bottom, extents.y0, 1e-5f);
    EXPECT_NEAR(params.right, extents.x1, 1e-5f);
    EXPECT_NEAR(params.top, extents.y1, 1e-5f);
}

// The current matrix against a GLM matrix (column vectors, m[column][row]).
void GrTransTestExpectGlm(uint32_t transform, const glm::mat4& want, float tolerance) {
    // The indices swap because GLM stores columns first: our translation m[0..2][3] meets
    // want[3][0..2]. Only three rows are compared, so GLM's bottom row is not checked here.
    const GrMatrix& m = *GrTransGetCurrent(transform);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(m.m[i][j], want[j][i], tolerance) << "row " << i << " column " << j;
}

// Normalised device coordinates of a view-space point through the device
// projection and through GLM's.
void GrTransTestExpectProjects(const glm::mat4& want, const Vec3& p) {
    // The comparison comes after the divide by w, so two matrices that differ by a common factor
    // still agree.
    Vec4 q = {p.x, p.y, p.z, 1};
    GrTransProjectPoints(1, &q);
    const glm::vec4 g = want * glm::vec4(p.x, p.y, p.z, 1);
    EXPECT_NEAR(q.x / q.w, g.x / g.w, 1e-4) << p.x << " " << p.y << " " << p.z;
    EXPECT_NEAR(q.y / q.w, g.y / g.w, 1e-4) << p.x << " " << p.y << " " << p.z;
    EXPECT_NEAR(q.z / q.w, g.z / g.w, 1e-4) << p.x << " " << p.y << " " << p.z;
}

// Every z is positive, so a perspective divide by the view depth never meets zero. Points off the
// axis on both sides catch a wrong sign or swapped axes.
const Vec3 GR_TRANS_TEST_VIEW_POINTS[] = {{0, 0, 1}, {3, -2, 10}, {-50, 20, 100}, {1, 1, 0.5f}};

// Our rotations turn by -angle (column vectors): the transpose of GLM's.
glm::mat4 GrTransTestRotation(float angle, const glm::vec3& axis) {
    // The transpose of a pure rotation is its inverse, which is the turn by the negated angle.
    return glm::transpose(glm::rotate(glm::mat4(1), angle, axis));
}

// The normals point outwards: a positive distance to any plane puts the point outside. The
// tolerance lets a point lying on a plane count as inside.
bool GrTransTestInside(const CIGrFrustum* frustum, const Vec3& p) {
    int32_t id = 0;
    float span = 0;
    const Plane* planes = GrFrustumGetPlanes(frustum, &id, &span);
    for (uint32_t i = 0; i < GR_FRUSTUM_PLANES; ++i)
        if (MathDot(planes[i].normal, p) + planes[i].d > 1e-4f)
            return false;
    return true;
}

}  // namespace

TEST_F(GrTransTest, APushedTranslationLandsInANewSlotAndAPopRestoresIt) {
    const GrMatrix* loaded = GrTransGetCurrent(GR_TRANSFORM_WORLD);
    GrTransPush(GR_TRANSFORM_WORLD);
    GrTransTranslate(GR_TRANSFORM_WORLD, {1, 2, 3});
    const GrMatrix* moved = GrTransGetCurrent(GR_TRANSFORM_WORLD);
    // Slots of a stack are contiguous, and the first change after a push writes the next one,
    // leaving the loaded matrix as it was for the pop.
    EXPECT_EQ(moved, loaded + 1);
    EXPECT_EQ(moved->m[2][3], 3.0f);
    EXPECT_EQ(loaded->m[2][3], 0.0f);
    GrTransPop(GR_TRANSFORM_WORLD, 1);
    EXPECT_EQ(GrTransGetCurrent(GR_TRANSFORM_WORLD), loaded);
    // No push open: in place.
    GrTransTranslate(GR_TRANSFORM_WORLD, {1, 2, 3});
    // Translations add up in the same slot: x becomes 1 + 1 = 2. Their flags stay 0, because a
    // pure translation sets none.
    GrTransTranslate(GR_TRANSFORM_WORLD, {1, 0, 0});
    EXPECT_EQ(GrTransGetCurrent(GR_TRANSFORM_WORLD), loaded);
    EXPECT_EQ(loaded->m[0][3], 2.0f);
    EXPECT_EQ(loaded->flags, 0u);
}

TEST_F(GrTransTest, AFullStackRefusesTheNextSlotAndStaysUntouched) {
    // No push is open, yet each rotation takes a slot of its own, unlike a translation, so 94 of
    // them after the loaded identity fill the stack.
    for (int i = 0; i < 94; ++i)
        GrTransRotate(GR_TRANSFORM_PROJECTION, {0, 0, 1}, 0.01f);
    const GrMatrix* last = GrTransGetCurrent(GR_TRANSFORM_PROJECTION);
    // A copy is needed beside the pointer, since the pointer alone would compare the slot with
    // itself.
    const GrMatrix before = *last;
    Vec3 inverse = {1, 2, 3};
    // Records what the inverse gives before the refused calls, so that a change to the inverse
    // alone would show up as well.
    GrTransTransformPoints(GR_TRANSFORM_PROJECTION, true, 1, &inverse);
    CAssertCatcher asserts;
    GrTransRotate(GR_TRANSFORM_PROJECTION, {0, 0, 1}, 0.01f);
    GrTransScaleUniform(GR_TRANSFORM_PROJECTION, 2);
    // The push itself needs no matrix slot and raises nothing. The translation after it does need
    // one, which makes the third assert, after the rotation and the uniform scale.
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransTranslate(GR_TRANSFORM_PROJECTION, {1, 0, 0});
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>(3, "m_matrixIndex != MATRIX_COUNT"));
    asserts.Clear();
    EXPECT_EQ(GrTransGetCurrent(GR_TRANSFORM_PROJECTION), last);
    EXPECT_EQ(std::memcmp(last, &before, sizeof(GrMatrix)), 0);
    Vec3 again = {1, 2, 3};
    GrTransTransformPoints(GR_TRANSFORM_PROJECTION, true, 1, &again);
    // Exact equality: a refused operation must not advance the inverse either, or matrix and
    // inverse would no longer belong together.
    EXPECT_EQ(again, inverse);
    // Back at the level of the load, which finds room again.
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    EXPECT_TRUE(asserts.Texts().empty());
    EXPECT_EQ(GrTransGetCurrent(GR_TRANSFORM_PROJECTION)->flags, 0u);
}

TEST_F(GrTransTest, PushesAndPopsKeepTheirLimits) {
    const GrMatrix* base = GrTransGetCurrent(GR_TRANSFORM_VIEW);
    // Each level gets its own translation, so x tells the depth: 1 at the first level, 29 at the
    // last. The next push is the one refused.
    for (int i = 0; i < 29; ++i) {
        GrTransPush(GR_TRANSFORM_VIEW);
        GrTransTranslate(GR_TRANSFORM_VIEW, {1, 0, 0});
    }
    const GrMatrix* top = GrTransGetCurrent(GR_TRANSFORM_VIEW);
    CAssertCatcher asserts;
    GrTransPush(GR_TRANSFORM_VIEW);
    EXPECT_TRUE(asserts.Saw("m_pushIndex != PUSH_COUNT"));
    GrTransPop(GR_TRANSFORM_VIEW, 0);
    EXPECT_TRUE(asserts.Saw("popCount"));
    // One more than the 29 open levels. The whole call is refused and does not pop as far as it
    // can, which the unchanged top below confirms.
    GrTransPop(GR_TRANSFORM_VIEW, 30);
    EXPECT_TRUE(asserts.Saw("m_pushIndex >= popCount"));
    EXPECT_EQ(asserts.Count(), 3u);
    EXPECT_EQ(GrTransGetCurrent(GR_TRANSFORM_VIEW), top);
    EXPECT_EQ(top->m[0][3], 29.0f);
    // 29 - 28 leaves one level open, whose x is 1.
    GrTransPop(GR_TRANSFORM_VIEW, 28);
    EXPECT_EQ(GrTransGetCurrent(GR_TRANSFORM_VIEW)->m[0][3], 1.0f);
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    EXPECT_EQ(GrTransGetCurrent(GR_TRANSFORM_VIEW), base);
    // Back at level 0: the refused push left nothing to pop.
    asserts.Clear();
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    EXPECT_TRUE(asserts.Saw("m_pushIndex >= popCount"));
}

TEST_F(GrTransTest, DepthPairsFollowTheProjection) {
    // The pair that belongs to an identity projection; the near value is 1/1024, which a float
    // holds exactly.
    EXPECT_EQ(GrTransGetDepthPair().nearDepth, 0.0009765625f);
    EXPECT_EQ(GrTransGetDepthPair().farDepth, 1.0f);
    // Depth maps as z' = 2z + 1, so the pair is carried back through it: near becomes
    // (0.0009765625 - 1) / 2, about -0.4995, and far (1 - 1) / 2 = 0.
    GrTransScaleTranslate(GR_TRANSFORM_PROJECTION, {1, 1, 2}, {0, 0, 1});
    EXPECT_FLOAT_EQ(GrTransGetDepthPair().nearDepth, (0.0009765625f - 1) / 2);
    EXPECT_FLOAT_EQ(GrTransGetDepthPair().farDepth, 0.0f);
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransOrtho(GR_TRANSFORM_PROJECTION, {-1, -1, 1, 1}, 5, 50);
    EXPECT_EQ(GrTransGetDepthPair().nearDepth, 5.0f);
    // The pair is kept per level like the matrix: the pop brings back the far depth of 0 from
    // before the ortho.
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    EXPECT_FLOAT_EQ(GrTransGetDepthPair().farDepth, 0.0f);
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    EXPECT_EQ(GrTransGetDepthPair().farDepth, 1.0f);
    // The world keeps no depth pair.
    GrTransFrustum(GR_TRANSFORM_WORLD, {-1, -1, 1, 1}, 3, 30);
    EXPECT_EQ(GrTransGetDepthPair().farDepth, 1.0f);
}

// Applies one operation at a time to an identity world and checks the exact flag bits it leaves.
TEST_F(GrTransTest, FlagsOfScalesAndFrustums) {
    struct Case {
        const char* name;
        // The lambdas capture nothing, which is what lets them convert to plain function pointers.
        void (*operation)();
        uint32_t flags;
    };
    const Case cases[] = {
        {"scale 1.005",
         [] {
             // Factors this close to each other get the same flags as a uniform scale; at 1.02 in
             // the next case the difference is large enough to give 0x6.
             GrTransScale(GR_TRANSFORM_WORLD, {1, 1, 1.005f});
         },
         GR_MATRIX_SCALE},
        {"scale 1.02",
         [] {
             GrTransScale(GR_TRANSFORM_WORLD, {1, 1, 1.02f});
         },
         0x6},
        {"uniform", [] { GrTransScaleUniform(GR_TRANSFORM_WORLD, 3); }, GR_MATRIX_SCALE},
        {"centred frustum",
         [] {
             GrTransFrustum(GR_TRANSFORM_WORLD, {-2, -1, 2, 1}, 1, 10);
         },
         0x6},
        {"off-centre frustum",
         [] {
             // A rect whose centre is off the axis adds the bit 0x8 to the 0x6 of the centred
             // frustum.
             GrTransFrustum(GR_TRANSFORM_WORLD, {-1, -1, 2, 1}, 1, 10);
         },
         0xE},
        {"ortho",
         [] {
             GrTransOrtho(GR_TRANSFORM_WORLD, {-1, -1, 2, 1}, 1, 10);
         },
         0x16},
        {"euler",
         [] {
             GrTransComposeEuler(GR_TRANSFORM_WORLD, {1, 2, 3}, {0, 0.5f, 0}, 1);
         },
         0x1},
        {"euler scaled", [] { GrTransComposeEuler(GR_TRANSFORM_WORLD, {}, {}, 2); }, 0x2},
        {"translate",
         [] {
             GrTransTranslate(GR_TRANSFORM_WORLD, {1, 2, 3});
         },
         0},
    };
    for (const Case& c : cases) {
        // Without this reload the flags of the earlier cases would mix with those of the current
        // one.
        GrTransLoadIdentity(GR_TRANSFORM_WORLD);
        c.operation();
        EXPECT_EQ(GrTransGetCurrent(GR_TRANSFORM_WORLD)->flags, c.flags) << c.name;
    }
}

// Each bad argument must raise its assert and leave all the matrices and the far depth as they
// were, so the cases can run one after another without a reload.
TEST_F(GrTransTest, RefusedArgumentsChangeNothing) {
    struct Case {
        const char* name;
        void (*operation)();
        const char* assertion;
    };
    const Case cases[] = {
        {"scale of the view",
         [] {
             GrTransScale(GR_TRANSFORM_VIEW, {2, 2, 2});
         },
         "transform != GR_TRANSFORM_VIEW"},
        {"frustum on the view",
         [] {
             GrTransFrustum(GR_TRANSFORM_VIEW, {-1, -1, 1, 1}, 1, 2);
         },
         "transform != GR_TRANSFORM_VIEW"},
        {"zero scale",
         [] {
             GrTransScale(GR_TRANSFORM_PROJECTION, {0, 1, 1});
         },
         "scale.x > 0"},
        {"negative scale",
         [] {
             // Each component is checked on its own, so one bad factor refuses the whole
             // operation, translation included.
             GrTransScaleTranslate(GR_TRANSFORM_PROJECTION, {1, 1, -1}, {});
         },
         "scale.z > 0"},
        {"huge scale", [] { GrTransScaleUniform(GR_TRANSFORM_PROJECTION, 100000); },
         "scale < 100000.0f"},
        {"euler scale", [] { GrTransComposeEuler(GR_TRANSFORM_PROJECTION, {}, {}, 0); },
         "scale > 0"},
        {"long axis",
         [] {
             // The squared length is 1.21, which is 0.21 from one and beyond the 0.02 allowed.
             GrTransRotate(GR_TRANSFORM_VIEW, {0, 0, 1.1f}, 1);
         },
         "fabs(magSq - 1.0f) < 0.02f"},
        {"long up",
         [] {
             // The up vector is held to a tighter limit than a rotation axis, on its length and
             // not its square: 1.02 is off by 0.02 where 0.01 is allowed.
             GrTransLookAt(GR_TRANSFORM_VIEW, {}, {0, 0, 1}, {0, 1.02f, 0});
         },
         "fabs(upMag - 1.0f) < 0.01f"},
        {"selector",
         [] {
             GrTransTranslate(3, {1, 1, 1});
         },
         "transform < GR_TRANSFORMS"},
        {"selector push", [] { GrTransPush(7); }, "transform < GR_TRANSFORMS"},
    };
    for (const Case& c : cases) {
        // Every stack is saved, not just the one named, because a bad selector could write to any
        // of them.
        std::vector<GrMatrix> before;
        for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
            before.push_back(*GrTransGetCurrent(t));
        const GrDepthPair depth = GrTransGetDepthPair();
        CAssertCatcher asserts;
        c.operation();
        EXPECT_TRUE(asserts.Saw(c.assertion)) << c.name;
        for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
            EXPECT_EQ(std::memcmp(GrTransGetCurrent(t), &before[t], sizeof(GrMatrix)), 0) << c.name;
        EXPECT_EQ(GrTransGetDepthPair().farDepth, depth.farDepth) << c.name;
    }
}

TEST_F(GrTransTest, RotationsEulerAndLookAtMatchGlm) {
    // The vector has length 3, so the axis is (1/3, -2/3, 2/3), with no zero component that could
    // hide a wrong term.
    const glm::vec3 axis = glm::normalize(glm::vec3(1, -2, 2));
    GrTransRotate(GR_TRANSFORM_WORLD, {axis.x, axis.y, axis.z}, 0.8f);
    GrTransTestExpectGlm(GR_TRANSFORM_WORLD, GrTransTestRotation(0.8f, axis), 1e-6f);
    EXPECT_EQ(GrTransGetCurrent(GR_TRANSFORM_WORLD)->flags, GR_MATRIX_ROTATION);

    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransComposeEuler(GR_TRANSFORM_WORLD, {4, 5, 6}, {0.3f, -0.7f, 1.1f}, 2.5f);
    // Read from the right, a point is scaled first, then turned about z, x and y. GLM's scale
    // multiplies on the right, which puts it innermost.
    glm::mat4 euler = glm::scale(GrTransTestRotation(-0.7f, {0, 1, 0}) *
                                     GrTransTestRotation(0.3f, {1, 0, 0}) *
                                     GrTransTestRotation(1.1f, {0, 0, 1}),
                                 glm::vec3(2.5f));
    // Written after the scale, so the translation stays 4, 5, 6 and is not multiplied by 2.5.
    euler[3] = glm::vec4(4, 5, 6, 1);
    GrTransTestExpectGlm(GR_TRANSFORM_WORLD, euler, 1e-5f);

    const glm::vec3 eye(1, 2, 3), target(-4, 0, 9), up(0, 1, 0);
    GrTransLookAt(GR_TRANSFORM_VIEW, {1, 2, 3}, {-4, 0, 9}, {0, 1, 0});
    GrTransTestExpectGlm(GR_TRANSFORM_VIEW, glm::lookAtLH(eye, target, up), 1e-5f);
    Matrix view, projection;
    GrTransGetDeviceMatrices(&view, &projection);
    const glm::mat4 want = glm::lookAtLH(eye, target, up);
    // Here the indices run alike on both sides: the device matrix has its translation in row 3,
    // the layout for row vectors, so it is the transpose of the stack's matrix.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(view.m[i][j], want[i][j], 1e-5f);
}

TEST_F(GrTransTest, ProjectionsMatchGlm) {
    GrTransFrustum(GR_TRANSFORM_PROJECTION, {-50, -20, 50, 20}, 2, 100);
    // The rect is given at the far distance, while GLM takes near extents. Scaling by near / far =
    // 2 / 100 turns 50 into 1 and 20 into 0.4.
    const glm::mat4 frustum = glm::frustumLH_ZO(-1.0f, 1.0f, -0.4f, 0.4f, 2.0f, 100.0f);
    for (const Vec3& p : GR_TRANS_TEST_VIEW_POINTS)
        GrTransTestExpectProjects(frustum, p);

    // Off centre (where GLM's left-handed frustum mirrors the offset): the
    // rect's corners at the far distance reach the corners of the cube.
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransFrustum(GR_TRANSFORM_PROJECTION, {-30, -10, 50, 20}, 2, 100);
    // The second point lies on the left and bottom edges halfway to the far plane, where the rect
    // is half its size: -30 * 50 / 100 = -15 and -10 * 50 / 100 = -5.
    Vec4 corners[2] = {{50, 20, 100, 1}, {-15, -5, 50, 1}};
    GrTransProjectPoints(2, corners);
    EXPECT_NEAR(corners[0].x / corners[0].w, 1.0f, 1e-5f);
    EXPECT_NEAR(corners[0].y / corners[0].w, 1.0f, 1e-5f);
    EXPECT_NEAR(corners[0].z / corners[0].w, 1.0f, 1e-5f);
    EXPECT_NEAR(corners[1].x / corners[1].w, -1.0f, 1e-5f);
    EXPECT_NEAR(corners[1].y / corners[1].w, -1.0f, 1e-5f);

    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransOrtho(GR_TRANSFORM_PROJECTION, {-4, -3, 6, 5}, 1, 80);
    // The depth range starts at 0 although the near distance passed is 1: the orthographic matrix
    // maps z to z / 80, so z = 10 gives 0.125.
    const glm::mat4 ortho = glm::orthoLH_ZO(-4.0f, 6.0f, -3.0f, 5.0f, 0.0f, 80.0f);
    for (const Vec3& p : GR_TRANS_TEST_VIEW_POINTS)
        GrTransTestExpectProjects(ortho, p);
}

TEST_F(GrTransTest, PerspectiveSpansTheDiagonalUpToSixteenByNine) {
    struct Case {
        uint32_t width;
        uint32_t height;
        float heightAspect;  // the aspect whose diagonal the height follows
    };
    // At 2:1 the height still uses the diagonal of 16:9, so a wider target sees more at the sides
    // and loses nothing in height. The width takes the real aspect in every case.
    const Case cases[] = {{4, 3, 4.0f / 3}, {16, 9, 1.777778f}, {2, 1, 1.777778f}, {3, 4, 0.75f}};
    const float fov = 1.2f;
    for (const Case& c : cases) {
        SetAspect(c.width, c.height);
        // The aspect is set first, because the perspective call reads it from the device; the
        // identity keeps the previous case's projection from multiplying in.
        GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
        GrTransPerspective(GR_TRANSFORM_PROJECTION, fov, 0.5f, 500);
        const float fovy =
            2 * std::atan(std::tan(fov / 2) / std::sqrt(c.heightAspect * c.heightAspect + 1));
        const glm::mat4 want =
            glm::perspectiveLH_ZO(fovy, float(c.width) / float(c.height), 0.5f, 500.0f);
        SCOPED_TRACE(c.width);
        for (const Vec3& p : GR_TRANS_TEST_VIEW_POINTS)
            GrTransTestExpectProjects(want, p);
    }
}

TEST_F(GrTransTest, TheInverseProjectionStaysInStepAndMatchesEigen) {
    GrTransFrustum(GR_TRANSFORM_PROJECTION, {-3, -1, 5, 2}, 1, 50);
    // Everything below happens inside this level, so that the pop at the end can show the inverse
    // returning together with the matrix.
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransTranslate(GR_TRANSFORM_PROJECTION, {0.5f, -1, 2});
    GrTransRotate(GR_TRANSFORM_PROJECTION, {0, 0.6f, 0.8f}, 0.4f);
    GrTransScaleTranslate(GR_TRANSFORM_PROJECTION, {2, 3, 4}, {1, 1, 1});
    GrTransComposeEuler(GR_TRANSFORM_PROJECTION, {1, 2, 3}, {0.1f, 0.2f, 0.3f}, 1.5f);
    GrTransMultiply(GR_TRANSFORM_PROJECTION, {0, 1, 0, 4}, {-1, 0, 0, 5}, {0, 0, 1, 6});
    GrTransScaleUniform(GR_TRANSFORM_PROJECTION, 0.25f);
    GrTransScale(GR_TRANSFORM_PROJECTION, {1, 2, 1});
    GrTransLookAt(GR_TRANSFORM_PROJECTION, {1, 1, 1}, {2, 3, 4}, {0, 0, 1});
    GrTransOrtho(GR_TRANSFORM_PROJECTION, {-2, -1, 3, 4}, 1, 9);
    // Inverts the finished matrix in double precision, independently of the module's own inverse.
    const Eigen::Matrix4d inverse =
        GrMatrixTestToEigen(*GrTransGetCurrent(GR_TRANSFORM_PROJECTION)).inverse();
    const Vec3 points[] = {{0.1f, 0.2f, 0.3f}, {-1, 1, 1}, {0.5f, -0.5f, 0}};
    for (const Vec3& p : points) {
        Vec3 q = p;
        GrTransTransformPoints(GR_TRANSFORM_PROJECTION, true, 1, &q);
        const Eigen::Vector4d want = inverse * Eigen::Vector4d(p.x, p.y, p.z, 1);
        // The tolerance grows with the value, since float error builds up over the long chain of
        // operations.
        EXPECT_NEAR(q.x, want.x(), 1e-3 * (1 + std::fabs(want.x())));
        EXPECT_NEAR(q.y, want.y(), 1e-3 * (1 + std::fabs(want.y())));
        EXPECT_NEAR(q.z, want.z(), 1e-3 * (1 + std::fabs(want.z())));
    }
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    // The stack's matrix is applied without a divide and takes the far corner (5, 2, 50) to (1, 1,
    // 1), so the inverse must lead back to that corner.
    Vec3 far = {1, 1, 1};
    GrTransTransformPoints(GR_TRANSFORM_PROJECTION, true, 1, &far);
    EXPECT_NEAR(far.x, 5.0f, 1e-5f);
    EXPECT_NEAR(far.y, 2.0f, 1e-5f);
    EXPECT_NEAR(far.z, 50.0f, 1e-4f);
}

TEST_F(GrTransTest, ViewAndWorldInversesAndUnproject) {
    GrTransLookAt(GR_TRANSFORM_VIEW, {10, 0, 0}, {10, 0, 5}, {0, 1, 0});
    GrTransScale(GR_TRANSFORM_WORLD, {1, 2, 3});
    GrTransTranslate(GR_TRANSFORM_WORLD, {1, 1, 1});
    for (const uint32_t t : {GR_TRANSFORM_VIEW, GR_TRANSFORM_WORLD}) {
        const Eigen::Matrix4d inverse = GrMatrixTestToEigen(*GrTransGetCurrent(t)).inverse();
        Vec3 p = {3, -4, 5};
        GrTransTransformPoints(t, true, 1, &p);
        const Eigen::Vector4d want = inverse * Eigen::Vector4d(3, -4, 5, 1);
        EXPECT_NEAR(p.x, want.x(), 1e-5);
        EXPECT_NEAR(p.y, want.y(), 1e-5);
        EXPECT_NEAR(p.z, want.z(), 1e-5);
        // Running the same point forwards again must undo the inverse and return z to its starting
        // 5.
        GrTransTransformPoints(t, false, 1, &p);
        EXPECT_NEAR(p.z, 5.0f, 1e-5f);
    }
    GrTransFrustum(GR_TRANSFORM_PROJECTION, {-4, -2, 4, 2}, 1, 20);
    Vec3 onFar, onNear;
    // At the far distance the point (1, -1) is (4, -2, 20) in view space, and the eye at x = 10
    // moves it to 14. The world's scale and translation, still loaded, play no part in the result.
    GrTransUnproject(&onFar, true, 1, -1);
    GrTransUnproject(&onNear, false, 0, 0);
    EXPECT_NEAR(onFar.x, 14.0f, 1e-4f);
    EXPECT_NEAR(onFar.y, -2.0f, 1e-4f);
    EXPECT_NEAR(onFar.z, 20.0f, 1e-4f);
    EXPECT_NEAR(onNear.x, 10.0f, 1e-5f);
    EXPECT_NEAR(onNear.z, 1.0f, 1e-5f);
}

TEST_F(GrTransTest, TheFrustumIsCachedRebuiltAndRecycled) {
    // The first call builds the frustum; as long as view and projection stay unchanged, later
    // calls return the same object.
    CIGrFrustum* first = GrTransGetFrustum();
    EXPECT_EQ(GrTransGetFrustum(), first);
    EXPECT_EQ(GrIdLookup(DDI_ID_FRUSTUM, first->DdiId()), first);
    EXPECT_EQ(first->IdType(), uint32_t(DDI_ID_FRUSTUM));
    // A camera keeps it across a change.
    first->IncRef();
    const int32_t firstId = first->DdiId();
    // The push alone, with no change to the matrix, is enough to make the next request build
    // another frustum.
    GrTransPush(GR_TRANSFORM_VIEW);
    CIGrFrustum* second = GrTransGetFrustum();
    EXPECT_NE(second, first);
    EXPECT_EQ(first->DdiId(), firstId);
    // Only the reference taken above remains, so the module no longer holds the old frustum.
    EXPECT_EQ(first->GetRefCount(), 1u);
    // The world does not drop it.
    GrTransTranslate(GR_TRANSFORM_WORLD, {1, 0, 0});
    EXPECT_EQ(GrTransGetFrustum(), second);
    // The camera lets go: spare, without an id, and built again next.
    GrFrustumRelease(first);
    EXPECT_EQ(first->DdiId(), int32_t(DDI_INVALID_ID));
    EXPECT_EQ(first->IdType(), uint32_t(DDI_IDS));
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    // The pop invalidates the cached frustum again, and the rebuild reuses the released object,
    // same address, with an id assigned anew.
    EXPECT_EQ(GrTransGetFrustum(), first);
    EXPECT_NE(first->DdiId(), int32_t(DDI_INVALID_ID));
}

TEST_F(GrTransTest, PerspectivePlanesCornersAndBounds) {
    // The eye sits at z = -10 looking along +z, so world z is view depth minus 10: the near
    // distance lies at -9 and the far one at 90.
    GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    GrTransFrustum(GR_TRANSFORM_PROJECTION, {-100, -50, 100, 50}, 1, 100);
    const CIGrFrustum* frustum = GrTransGetFrustum();
    const Vec3* eye = GrFrustumGetEye(frustum);
    EXPECT_NEAR(eye->z, -10.0f, 1e-5f);
    const Plane* planes = nullptr;
    const Vec3* corners = nullptr;
    GrFrustumGetPlanesAndCorners(frustum, &planes, &corners);
    EXPECT_NEAR(corners[3].x, 100.0f, 1e-3f);
    EXPECT_NEAR(corners[3].y, 50.0f, 1e-3f);
    EXPECT_NEAR(corners[3].z, 90.0f, 1e-3f);
    EXPECT_NEAR(frustum->m_rect.x0, -100.0f, 1e-3f);
    EXPECT_NEAR(frustum->m_rect.y1, 50.0f, 1e-3f);
    float span = 0;
    const Vec4 depthRow = GrFrustumGetDepthRow(frustum, &span);
    // The span is far minus near, 100 - 1. The depth row turns a world position into view depth: z
    // = 5 gives 5 + 10 = 15.
    EXPECT_EQ(span, 99.0f);
    EXPECT_NEAR(depthRow.z * 5 + depthRow.w, 15.0f, 1e-5f);

    struct Case {
        Vec3 point;
        bool inside;
    };
    // No near plane: between the eye and the near distance is inside.
    const Case points[] = {{{0, 0, -9.5f}, true}, {{0, 0, 50}, true},   {{0, 0, 91}, false},
                           {{-60, 0, 90}, true},  {{-60, 0, 0}, false}, {{0, 20, 40}, true},
                           {{0, 30, 30}, false},  {{0, 0, -11}, false}};
    // The half width equals the depth and the half height is half of it. So x = -60 is inside at
    // depth 100 but outside at depth 10, and y = 20 is inside at depth 50, where the limit is 25.
    for (const Case& c : points)
        EXPECT_EQ(GrTransTestInside(frustum, c.point), c.inside)
            << c.point.x << " " << c.point.y << " " << c.point.z;

    struct BoundCase {
        Vec4 sphere;
        bool visible;
    };
    // A sphere at z = 95 has depth 105 and reaches back to 99, inside the far distance; at 97 it
    // only reaches 101. The one at x = -80 lies about 35 from the side plane, so radius 5 misses
    // and 40 touches. The last ends at depth 0.6, before the near distance: the depth span rejects
    // it though the planes would not.
    const BoundCase bounds[] = {{{0, 0, 40, 5}, true},   {{0, 0, 95, 6}, true},
                                {{0, 0, 97, 6}, false},  {{-80, 0, 20, 5}, false},
                                {{-80, 0, 20, 40}, true}, {{0, 0, -9.5f, 0.1f}, false}};
    for (const BoundCase& c : bounds) {
        GrBound bound{};
        GrBoundSetSphere(&bound, c.sphere);
        int32_t id = 0;
        float depthSpan = 0;
        const Plane* p = GrFrustumGetPlanes(frustum, &id, &depthSpan);
        EXPECT_EQ(id, frustum->DdiId());
        EXPECT_EQ(GrBoundTestFrustum(bound, p, depthSpan, nullptr), c.visible)
            << c.sphere.x << " " << c.sphere.z << " r " << c.sphere.w;
    }

    GrProjectionParams params{};
    GrFrustumGetProjectionParams(frustum, &params);
    // The near plane's extents.
    GrTransTestExpectParams(params, 1, {-1, -0.5f, 1, 0.5f});
    EXPECT_EQ(params.farDepth, 100.0f);
}

TEST_F(GrTransTest, OrthographicPlanesAndParams) {
    // The view is still identity, so the points below are in view space, and the rect bounds them
    // equally at every depth.
    GrTransOrtho(GR_TRANSFORM_PROJECTION, {-4, -2, 6, 3}, 1, 50);
    const CIGrFrustum* frustum = GrTransGetFrustum();
    struct Case {
        Vec3 point;
        bool inside;
    };
    const Case points[] = {{{0, 0, 10}, true},  {{-3.9f, 2.9f, 49}, true}, {{-4.1f, 0, 10}, false},
                           {{6.1f, 0, 10}, false}, {{0, 3.1f, 10}, false},  {{0, 0, 51}, false}};
    for (const Case& c : points)
        EXPECT_EQ(GrTransTestInside(frustum, c.point), c.inside)
            << c.point.x << " " << c.point.y << " " << c.point.z;
    GrProjectionParams params{};
    GrFrustumGetProjectionParams(frustum, &params);
    GrTransTestExpectParams(params, 0, {-4, -2, 6, 3});
    EXPECT_EQ(params.nearDepth, 1.0f);
}

TEST_F(GrTransTest, TheDriverLayerReadsAFrustumById) {
    GrTransLookAt(GR_TRANSFORM_VIEW, {3, 4, 5}, {3, 4, 6}, {0, 1, 0});
    GrTransFrustum(GR_TRANSFORM_PROJECTION, {-1, -1, 1, 1}, 1, 10);
    const CIGrFrustum* frustum = GrTransGetFrustum();
    Matrix view, projection, viewProjection;
    Vec3 eye{};
    GrDepthPair depth{};
    GrProjectionParams params{};
    // Looks the frustum up by its id, not by its pointer, and fills every output in one call.
    GrFrustumDdiGetParams(frustum->DdiId(), &view, &projection, &eye, &depth, &params);
    EXPECT_NEAR(eye.x, 3.0f, 1e-5f);
    EXPECT_NEAR(eye.z, 5.0f, 1e-5f);
    EXPECT_EQ(depth.farDepth, 10.0f);
    // The near extent, reduced from the far rect: 1 * 1 / 10 = 0.1.
    EXPECT_NEAR(params.right, 0.1f, 1e-6f);
    EXPECT_EQ(projection.m[2][3], 1.0f);
    GrFrustumGetViewProjection(frustum, &viewProjection);
    // The eye's forward point at the far distance lands on z / w = 1.
    const float p[4] = {3, 4, 15, 1};
    float q[4] = {};
    // Multiplies a row vector by the matrix, matching the device layout with its translation in
    // row 3.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            q[j] += p[i] * viewProjection.m[i][j];
    EXPECT_NEAR(q[2] / q[3], 1.0f, 1e-5f);

    CAssertCatcher asserts;
    CLogCatcher log;
    // A marker value: the failed lookup must leave the output as the caller had it.
    eye = {7, 7, 7};
    GrFrustumDdiGetParams(frustum->DdiId() + 100, &view, &projection, &eye, &depth, nullptr);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Dereferenced id object of type 3 is null.\n"));
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(eye, (Vec3{7, 7, 7}));
}

// A loaded matrix replaces the current one, also inside a pushed level
// (which the pop restores); the projection and a bad selector refuse it.
TEST_F(GrTransTest, ALoadedMatrixReplacesTheCurrentOne) {
    // A quarter turn about z scaled by 2, with a translation in the last column, so the load has
    // to work out both the rotation and the scale flag from the numbers.
    const Vec4 rows[3] = {{0, -2, 0, 10}, {2, 0, 0, 20}, {0, 0, 2, 30}};
    for (uint32_t transform : {GR_TRANSFORM_VIEW, GR_TRANSFORM_WORLD}) {
        SCOPED_TRACE(transform);
        // Gives the outer level a matrix different from both identity and the loaded one, so the
        // pop has something distinct to bring back.
        GrTransTranslate(transform, {5, 5, 5});
        GrTransPush(transform);
        GrTransLoadMatrix(transform, rows[0], rows[1], rows[2]);
        Vec4 got[3];
        GrTransGetMatrix(transform, &got[0], &got[1], &got[2]);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(got[row], rows[row]) << row;
        EXPECT_EQ(GrTransGetCurrent(transform)->flags, uint32_t(GR_MATRIX_ROTATION | GR_MATRIX_SCALE));
        GrTransPop(transform, 1);
        GrTransGetMatrix(transform, &got[0], &got[1], &got[2]);
        EXPECT_EQ(got[0], (Vec4{1, 0, 0, 5}));
    }
    const struct {
        uint32_t transform;
        const char* assertion;
    } refused[] = {
        {GR_TRANSFORM_PROJECTION, "transform != GR_TRANSFORM_PROJECTION"},
        {GR_TRANSFORMS, "transform < GR_TRANSFORMS"},
    };
    for (const auto& c : refused) {
        const GrMatrix before = *GrTransGetCurrent(GR_TRANSFORM_PROJECTION);
        CAssertCatcher asserts;
        GrTransLoadMatrix(c.transform, rows[0], rows[1], rows[2]);
        EXPECT_TRUE(asserts.Saw(c.assertion)) << c.transform;
        EXPECT_EQ(std::memcmp(GrTransGetCurrent(GR_TRANSFORM_PROJECTION), &before, sizeof(GrMatrix)), 0);
    }
}

TEST_F(GrTransTest, InitCountsItsUsers) {
    // A second user beside the device; the shutdown below takes away this one only.
    GrTransInit();
    CIGrFrustum* frustum = GrTransGetFrustum();
    GrTransShutdown();
    // The device still counts: the frustum stays.
    EXPECT_EQ(GrTransGetFrustum(), frustum);
    GrTransScale(GR_TRANSFORM_WORLD, {2, 2, 2});
    Transform* matrices = GrTransAllocMatrices(4);
    ASSERT_NE(matrices, nullptr);
    // Writes to the last of the four, so the block must have room for all of them. The caller
    // frees it with MemFree.
    matrices[3].m[2][3] = 1;
    MemFree(matrices);
}

// Runs without the fixture: no device has started the module, so the count is zero and the
// shutdown has no user to remove.
TEST(GrTransLifetimeTest, ShutdownWithoutUsersAsserts) {
    CAssertCatcher asserts;
    GrTransShutdown();
    EXPECT_TRUE(asserts.Saw("s_refCount"));
}
