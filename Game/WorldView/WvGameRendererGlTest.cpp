// The game renderer on the surfaceless GL backend: a map whose scene holds
// a square of ground and a wall standing on it east of the start point,
// seen through the game camera placed behind the start point at fixed
// facings and turned by the mouse, against expected pictures.

#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Engine/Gr/GrGeoTestUtil.h"
#include "Game/Pref/PrefStoreTestUtil.h"
#include "Game/WorldView/WvContext.h"
#include "Game/WorldView/WvMapTestUtil.h"
#include "Tests/TestPicture.h"

#include <memory>
#include <string>

namespace {

constexpr uint32_t kWvGlGround = 0xFF20C040;
constexpr uint32_t kWvGlWall = 0xFFC03020;

class WvGameRendererGlTest : public CDxGlFrontTest {
protected:
    void SetUp() override {
        CDxGlFrontTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The display mode has the picture's size: the projection needs one.
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CX, kWidth, false);
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CY, kHeight, false);
        // The preferences' event context holds the thread's map.
        m_prefs.Start();
        m_testMap = std::make_unique<CWvTestMap>();
        m_map = m_testMap->Get();
        CIGrScene* scene = GrSceneCreate();
        m_map->SetScene(scene);
        scene->DecRef();
        // Ground (z 0) 400 each way about the start point, a wall 300 east
        // of it from y -150 to 150, 200 high (z down).
        Add(GrGeoTestMake({{-400, -400, 0}, {400, -400, 0}, {400, 400, 0}, {-400, 400, 0}},
                          {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}),
            kWvGlGround);
        Add(GrGeoTestMake({{300, -150, 0}, {300, 150, 0}, {300, 150, -200}, {300, -150, -200}},
                          {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}),
            kWvGlWall);
        WorldViewCreate();
    }
    void ReleaseResources() override {
        WorldViewDestroy();
        GrDevEmptySortGroups();
        for (Part& part : m_parts) {
            GrModelSetScene(part.model, nullptr);
            GrModelRelease(part.model);
        }
        GrModelFlushFrees();
        for (Part& part : m_parts)
            GrMaterialRelease(part.material);
        m_parts.clear();
        m_testMap.reset();
        m_prefs.Stop();
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CX, 0, false);
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CY, 0, false);
        ReleaseDeviceObjects();
    }
    void Add(GrGeoTestPtr geoset, uint32_t colour) {
        Part part;
        part.material = GrBuildColorMaterial(colour, 0, 0, GR_GEOSET_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        CIGrGeometry* geometry = geoset.get();
        part.model = GrModelCreate(1, &geometry, &part.material, 0, nullptr, nullptr);
        ASSERT_NE(part.model, nullptr);
        GrTransLoadIdentity(GR_TRANSFORM_WORLD);
        GrModelSetTransform(part.model, 0);
        GrModelRefreshBounds(part.model);
        GrModelSetScene(part.model, m_map->GetScene());
        part.geoset = std::move(geoset);
        m_parts.push_back(std::move(part));
    }
    // The frame of the game camera placed behind the start point with the
    // facing, turned by a mouse drag of dx pixels, once it has come to rest.
    std::string Draw(float facing, float dx) {
        const Vec3 start = {0.0f, 0.0f, 0.0f};
        IWorldView* view = WorldView();
        view->PrepareGameRenderer(&start, facing, 0, 0.0f);
        view->BeginGameRender();
        const Vec2 drag = {dx, 0.0f};
        view->OnMouseLook(4, &drag);
        // Two seconds of frames: the camera comes to rest.
        for (int frame = 0; frame < 60; ++frame)
            view->Advance(1.0f / 30.0f, 1.0f / 30.0f);
        view->Render(0.1f, WORLD_VIEW_EYE_SINGLE);
        return Rgb();
    }

    struct Part {
        GrGeoTestPtr geoset;
        CIGrMaterial* material = nullptr;
        CIGrModel* model = nullptr;
    };
    CPrefStoreTestRig m_prefs;
    std::unique_ptr<CWvTestMap> m_testMap;
    NMap::CMap* m_map = nullptr;
    std::vector<Part> m_parts;
};

TEST_F(WvGameRendererGlTest, TheMapThroughTheGameCamera) {
    const struct {
        const char* picture;
        float facing;
        float dx;
    } cases[] = {
        {"WvGameEast", 0.0f, 0.0f},
        {"WvGameNorth", MATH_HALF_PI, 0.0f},
        {"WvGameEastTurned", 0.0f, 200.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        const std::string rgb = Draw(c.facing, c.dx);
        const std::string path = std::string(KX_SOURCE_DIR) + "/Game/WorldView/Pictures/" + c.picture + ".ppm";
        EXPECT_TRUE(TestComparePicture(path, kWidth, kHeight, rgb, 8, 4));
    }
}

}  // namespace
