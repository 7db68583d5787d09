// A decal cut from a flat quad and drawn with a checker texture on the
// surfaceless GL backend, planar and mirrored, against the picture of its
// texture coordinates computed here. The eye at (0, 0, -3) sees x in
// [-3, 3] and y in [-1.5, 1.5] at z = 0: 64 x 32 pixels, 32/3 a unit.

#include "Engine/Decal/DecalGeometry.h"
#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Tests/DecalTestWorld.h"

#include <cmath>

namespace {

// The checker's squares: 16 of its 512 texels, 1/32 of a coordinate. A
// texel a pixel keeps the drawing on the first level (whose squares these
// are): two squares across, half of one down.
constexpr float kDecalGlSquares = 32;
constexpr DecalUvSet kDecalGlPlain = {{0.0625f, 0.03125f}, {0, 0}};
constexpr DecalUvSet kDecalGlMirrored = {{0.0625f, 0.03125f}, {-1, 0}};

class DecalGeometryGlTest : public CDxGlSceneTest {
protected:
    void ReleaseResources() override {
        GrDevEmptySortGroups();
        GrModelRelease(m_model);
        GrModelFlushFrees();
        if (m_material)
            GrMaterialRelease(m_material);
        ReleaseScene();
        ReleaseDeviceObjects();
    }

    // The decal (3 x 1.5 units, z axis toward the eye) on a quad at z = 1,
    // lifted by its z axis onto z = 0.
    std::string Draw(const DecalUvSet& set) {
        std::vector<Vec3> quad = DecalTestFlatGround(4, 1, {-2, -2});
        for (size_t t = 0; t < quad.size(); t += 3) {
            std::swap(quad[t + 1], quad[t + 2]);  // facing the eye
            for (size_t i = t; i < t + 3; ++i)
                quad[i].z = 1;
        }
        const DecalFrame frame = {{0, 0, 1}, {1.5f, 0.75f, 0.5f}, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
        std::vector<DecalVertex> vertices;
        std::vector<uint16_t> indices;
        DecalBuildGeometry(frame, set, set, quad, 0, &vertices, &indices, DECAL_PROJECTION_PLANAR, false);
        CIGrGeoset* geoset =
            GrGeoCreate(uint32_t(vertices.size()), DECAL_VERTEX_FVF, vertices.data(), uint32_t(indices.size()),
                        indices.data(), GR_MODEL_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        EXPECT_NE(geoset, nullptr);
        if (!m_material) {
            CIGrTexture* checker = GrBuildCheckerTextureDefault();
            m_material = GrMaterialCreateOpaque(checker, 0, 0);
            GrTextureRelease(checker);
        }
        CIGrGeometry* geometry = geoset;
        GrModelRelease(m_model);
        m_model = GrModelCreate(1, &geometry, &m_material, 0, nullptr, nullptr);
        GrGeoRelease(geoset);
        EXPECT_NE(m_model, nullptr);
        GrModelSetFrustum(m_model);
        GrTransLoadIdentity(GR_TRANSFORM_WORLD);
        GrModelSetTransform(m_model, 0);
        const uint32_t background = DX_GL_SCENE_BACKGROUND;
        GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &background);
        GrDevDrawModels(1, &m_model, nullptr, 0);
        GrDevFlush();
        return Rgb();
    }

    // The colour at a point of the plane z = 0: the checker inside the
    // decal, from the planar coordinates u = (x + 1.5) / 3 and
    // v = (0.75 - y) / 1.5, else the background.
    static uint32_t ColourAt(const DecalUvSet& set, float x, float y) {
        if (std::fabs(x) >= 1.5f || std::fabs(y) >= 0.75f)
            return DX_GL_SCENE_BACKGROUND;
        const float u = (x + 1.5f) / 3, v = (0.75f - y) / 1.5f;
        const float tu = set.scale.x * (set.offset.x + (set.offset.x < 0 ? 1 - u : u));
        const float tv = set.scale.y * (set.offset.y + v);
        const auto square = [](float t) { return int(std::floor(t * kDecalGlSquares)); };
        return ((square(tu) ^ square(tv)) & 1) ? 0xFFFFFFFF : 0xFF000000;
    }

    // Pixels whose corners all see one colour must show it; pixels on an
    // edge of the decal or of a square may blend (the device's pixel centres
    // lie half a pixel from GL's). Answers the pixels that differ.
    static unsigned CountWrongPixels(const std::string& rgb, const DecalUvSet& set) {
        const float unit = float(kWidth) / 6;
        constexpr float kEdge = 0.01f;  // an edge on a pixel's border counts as crossing it
        unsigned wrong = 0;
        for (uint32_t row = 0; row < kHeight; ++row)
            for (uint32_t column = 0; column < kWidth; ++column) {
                const auto at = [&](float dx, float dy) {
                    return ColourAt(set, (float(column) + dx) / unit - 3, 1.5f - (float(row) + dy) / unit);
                };
                const uint32_t c = at(0.5f, 0.5f);
                if (at(-kEdge, -kEdge) != c || at(1 + kEdge, -kEdge) != c || at(-kEdge, 1 + kEdge) != c ||
                    at(1 + kEdge, 1 + kEdge) != c)
                    continue;
                const size_t i = 3 * (size_t(row) * kWidth + column);
                for (int k = 0; k < 3; ++k)
                    if (std::abs(int(uint8_t(rgb[i + k])) - int(uint8_t(c >> (16 - 8 * k)))) > 8) {
                        ++wrong;
                        break;
                    }
            }
        return wrong;
    }

    CIGrMaterial* m_material = nullptr;
    CIGrModel* m_model = nullptr;
};

TEST_F(DecalGeometryGlTest, PlanarAndMirroredCheckers) {
    for (const DecalUvSet* set : {&kDecalGlPlain, &kDecalGlMirrored}) {
        SCOPED_TRACE(set->offset.x < 0 ? "mirrored" : "plain");
        const std::string rgb = Draw(*set);
        ASSERT_EQ(rgb.size(), size_t{kWidth} * kHeight * 3);
        EXPECT_EQ(CountWrongPixels(rgb, *set), 0u);
    }
    // The two pictures differ: the mirror is seen.
    EXPECT_NE(ColourAt(kDecalGlPlain, -1, 0), ColourAt(kDecalGlMirrored, -1, 0));
}

}  // namespace
