// A streak ribbon drawn through the whole front end on the surfaceless GL
// backend with a solid material, against the ribbon's triangles rasterised
// here. The camera at (0, 0, -3) looks at the plane z = 0, which shows x in
// [-3, 3] and y in [-1.5, 1.5] on 64 x 32 pixels.

#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Gr/Streak/GrStreak.h"
#include "Engine/Gr/Streak/GrStreakTestUtil.h"
#include "Tests/TestPicture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class GrStreakGlTest : public CDxGlSceneTest {
protected:
    void ReleaseResources() override {
        ReleaseSceneModel(m_model);
        if (m_streak)
            m_streak->DecRef();
        if (m_material)
            GrMaterialRelease(m_material);
        ReleaseScene();
        ReleaseDeviceObjects();
    }

    CIGrMaterial* m_material = nullptr;
    CIGrModel* m_model = nullptr;
    CGrStreak* m_streak = nullptr;
};

// Whether the point lies in the triangle (either winding).
bool GrStreakGlInside(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    const float d0 = MathCross(Vec2{b.x - a.x, b.y - a.y}, Vec2{p.x - a.x, p.y - a.y});
    const float d1 = MathCross(Vec2{c.x - b.x, c.y - b.y}, Vec2{p.x - b.x, p.y - b.y});
    const float d2 = MathCross(Vec2{a.x - c.x, a.y - c.y}, Vec2{p.x - c.x, p.y - c.y});
    return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

// The fill's triangles in z = 0 drawn white over the background, sampled
// where the device puts its pixel centres (the integer positions).
std::string GrStreakGlRasterise(const GrStreakTestOutput& out, uint32_t stride, uint32_t width, uint32_t height) {
    std::string rgb;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const Vec3 p = {-3 + float(x) * 6 / float(width), 1.5f - float(y) * 3 / float(height), 0};
            bool inside = false;
            for (size_t i = 0; i + 2 < out.indices.size() && !inside; i += 3) {
                Vec3 corner[3];
                for (uint32_t k = 0; k < 3; ++k)
                    std::memcpy(&corner[k], &out.vertices[size_t(out.indices[i + k]) * stride], sizeof(Vec3));
                inside = GrStreakGlInside(p, corner[0], corner[1], corner[2]);
            }
            const uint32_t colour = inside ? 0xFFFFFF : DX_GL_SCENE_BACKGROUND & 0xFFFFFF;
            rgb += {char(colour >> 16), char(colour >> 8), char(colour)};
        }
    return rgb;
}

// A ribbon of two anchors at y = -0.5 and 0.5 that moved from x = -2.5 to
// x = 2 in the plane z = 0.
TEST_F(GrStreakGlTest, ARibbonDrawsWhereItsTrianglesLie) {
    m_streak = GrStreakCreate(1, {0, 0, 0}, 0.25f, 1, 0, 0, 0, {0, 0, 0}, 0, 2);
    for (uint32_t i = 0; i < 2; ++i) {
        m_streak->AddAnchor(10, 1, 0, 0, i == 1);
        m_streak->SetAnchorColors(i, 0xFFFFFFFF, 0xFFFFFFFF);
    }
    m_streak->SetEmitting(true);
    for (uint32_t frame = 0; frame <= 10; ++frame) {
        const float x = -2.5f + 0.45f * float(frame);
        const float bend = 0.3f * std::sin(x);
        for (uint32_t i = 0; i < 2; ++i)
            m_streak->SetAnchorTransform(i, {{{1, 0, 0, x}, {0, 1, 0, float(i) - 0.5f + bend}, {0, 0, 1, 0}}}, true);
        m_streak->Advance(0.05f, {0, 0, 0}, 1);
    }
    ASSERT_GT(m_streak->GetIndexCount(), 0u);
    m_material = GrBuildColorMaterial(0xFFFFFFFF, 0, 0, 41 /* "Gr Material" */, MEM_ARENA_DEFAULT);
    ASSERT_NE(m_material, nullptr);
    CIGrGeometry* geometry = m_streak;
    m_model = GrModelCreate(1, &geometry, &m_material, 0, nullptr, nullptr);
    ASSERT_NE(m_model, nullptr);
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(m_model, 0);
    GrModelSetScene(m_model, m_scene);
    const std::string rgb = RenderCamera(nullptr);
    const std::string expected =
        GrStreakGlRasterise(GrStreakTestFill(m_streak), GrFvfVertexSize(m_streak->GetFvf()), kWidth, kHeight);
    if (const char* dump = getenv("KX_STREAK_GL_DUMP")) {
        for (const std::string* picture : {&rgb, &expected}) {
            const std::string path = std::string(dump) + (picture == &rgb ? "/drawn.ppm" : "/expected.ppm");
            if (FILE* file = fopen(path.c_str(), "wb")) {
                fprintf(file, "P6\n%u %u\n255\n", kWidth, kHeight);
                fwrite(picture->data(), 1, picture->size(), file);
                fclose(file);
            }
        }
    }
    uint32_t covered = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
        covered += expected[i] != char(0) ? 1 : 0;
    EXPECT_GT(covered, 300u);
    EXPECT_LT(TestCountDifferingPixels(rgb, expected, 0), 12u);  // pixels along the edges
}

}  // namespace
