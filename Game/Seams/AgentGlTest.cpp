// The stage view drawn on the surfaceless GL backend: a square of ground
// at the placed position, in the map's scene, lands in the middle of the
// picture, and what lies beyond it stays clear (no sky is drawn yet).

#include "Core/Common/Prop.h"
#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Engine/Gr/GrGeoTestUtil.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"
#include "Game/Seams/Agent.h"

#include <string>

namespace {

constexpr uint32_t kSeamStageGround = 0xFF20C040;

class SeamStageGlTest : public CDxGlFrontTest {
protected:
    void SetUp() override {
        CDxGlFrontTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
        PropContextSet(m_context);
        m_map = new NMap::CMap(u"maps/stage", MAP_TYPE_CLIENT, 0, &m_registry);
        CIGrScene* scene = GrSceneCreate();
        m_map->SetScene(scene);
        scene->DecRef();
        MapThunkSetMap(m_map);
    }
    void ReleaseResources() override {
        ReleaseGround();
        MapThunkDestroyMap();
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        ReleaseDeviceObjects();
    }
    void ReleaseGround() {
        GrDevEmptySortGroups();
        if (m_model) {
            GrModelSetScene(m_model, nullptr);
            GrModelRelease(m_model);
            m_model = nullptr;
        }
        GrModelFlushFrees();
        if (m_material)
            GrMaterialRelease(m_material);
        m_material = nullptr;
        m_geoset.reset();
    }
    // In place of the last: a square of ground (z 0) of the given half size
    // about (x, y), seen from either side.
    void PutGround(float x, float y, float half) {
        ReleaseGround();
        m_geoset = GrGeoTestMake({{x - half, y - half, 0}, {x + half, y - half, 0}, {x + half, y + half, 0},
                                  {x - half, y + half, 0}},
                                 {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2});
        m_material = GrBuildColorMaterial(kSeamStageGround, 0, 0, GR_GEOSET_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        CIGrGeometry* geometry = m_geoset.get();
        m_model = GrModelCreate(1, &geometry, &m_material, 0, nullptr, nullptr);
        ASSERT_NE(m_model, nullptr);
        GrTransLoadIdentity(GR_TRANSFORM_WORLD);
        GrModelSetTransform(m_model, 0);
        GrModelRefreshBounds(m_model);
        GrModelSetScene(m_model, m_map->GetScene());
    }
    // The picture's pixel, 0xRRGGBB.
    static uint32_t Pixel(const std::string& rgb, uint32_t column, uint32_t row) {
        const size_t at = (size_t(row) * kWidth + column) * 3;
        return uint32_t(uint8_t(rgb[at])) << 16 | uint32_t(uint8_t(rgb[at + 1])) << 8 | uint8_t(rgb[at + 2]);
    }

    // Whether two colours are within 8 in every channel (the colour
    // material's shading rounds).
    static bool Near(uint32_t a, uint32_t b) {
        for (uint32_t shift = 0; shift < 24; shift += 8) {
            const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
            if (d < -8 || d > 8)
                return false;
        }
        return true;
    }

    PropContext* m_context = nullptr;
    CMapModuleRegistry m_registry;
    NMap::CMap* m_map = nullptr;
    GrGeoTestPtr m_geoset;
    CIGrMaterial* m_material = nullptr;
    CIGrModel* m_model = nullptr;
};

TEST_F(SeamStageGlTest, TheGroundAtThePlacedPositionFillsTheMiddle) {
    const struct {
        Vec3 position;
        float facing;
    } cases[] = {
        {{0.0f, 0.0f, 0.0f}, 0.0f},
        {{2000.0f, -1000.0f, 0.0f}, MATH_HALF_PI},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.facing);
        PutGround(c.position.x, c.position.y, 150.0f);
        CSeamWorldView view;
        view.PlaceCamera(c.position, c.facing, 0, false);
        view.CameraStep(0.1f);
        view.Render(0.1f, 0);
        const std::string rgb = Rgb();
        ASSERT_EQ(rgb.size(), size_t(kWidth) * kHeight * 3);
        EXPECT_TRUE(Near(Pixel(rgb, kWidth / 2, kHeight / 2), kSeamStageGround)) << Pixel(rgb, kWidth / 2, kHeight / 2);
        // The top corners see the ground far beyond the square.
        EXPECT_EQ(Pixel(rgb, 0, 0), 0u);
        EXPECT_EQ(Pixel(rgb, kWidth - 1, 0), 0u);
    }
}

}  // namespace
