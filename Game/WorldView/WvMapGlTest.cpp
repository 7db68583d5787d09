// The demonstration set's map 15 through the game renderer on the
// surfaceless GL backend: its map file, terrain art and material pack and
// the model its environment spawns, as the map pack and material pack
// tools write them, served from a test archive and loaded by the map
// service as the view loads a map; then seen through the game camera
// placed behind the start point at fixed facings, by day and by night,
// against expected pictures: the terrain's valley and hills under the sky
// box.

#include "Apps/AssetContent/ContentDemo.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModule.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapPrefs.h"
#include "Engine/PostProc/PostProc.h"
#include "Services/QueuedFile/QueuedFile.h"
#include "Game/Main/Main.h"
#include "Game/Pref/PrefStoreTestUtil.h"
#include "Game/WorldView/WvContext.h"
#include "Tests/TestPicture.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the view's frame and the device's present do for the files: the
// completed reads are delivered, and the map's material and texture files
// complete as they would between the client's frames.
void WvMapGlCheckPending() {
    SerialLoaderPumpNotifications(0);
    GrDevActive()->m_fileQueue->Poll();
    GrMaterialAdvanceFileLoads();
    GrTextureCheckPending();
}

constexpr uint32_t kWvMapGlWidth = 160;
constexpr uint32_t kWvMapGlHeight = 96;

class WvMapGlTest : public CDxGlFrontTest {
protected:
    WvMapGlTest() {
        m_backBufferWidth = kWvMapGlWidth;
        m_backBufferHeight = kWvMapGlHeight;
    }
    void SetUp() override {
        CDxGlFrontTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CX, kWvMapGlWidth, false);
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CY, kWvMapGlHeight, false);
        m_prefs.Start();
        PostProcStartup(nullptr);
        ASSERT_TRUE(m_files.Open());
        m_opened = true;
        GrMatTestUseArchiveAssets();
        std::vector<ContentDemoFile> files;
        ASSERT_TRUE(ContentDemoMap15Files(ContentDemoSourceDir(), ContentDemoSources{}, &files));
        ASSERT_TRUE(ContentDemoArtFiles(ContentDemoSourceDir(), ContentDemoSources{}, &files));
        for (const ContentDemoFile& file : files)
            m_files.Store(file.baseId, file.bytes);
        ClientRegisterMapModules();
        ASSERT_NO_FATAL_FAILURE(LoadMap());
        WorldViewCreate();
    }
    void ReleaseResources() override {
        if (m_opened) {
            SerialLoaderPumpNotifications(0);  // none may outlive its reader
            WorldViewDestroy();
            if (MapServiceGet()->IsMapCreated())
                MapServiceGet()->DestroyMap();
            GrDevEmptySortGroups();
            GrModelFlushFrees();
            GrBuildReleaseCachedTextures();
            AssetClearBackend();
            m_files.Close();
            PostProcShutdown();
            m_prefs.Stop();
        }
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CX, 0, false);
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CY, 0, false);
        ReleaseDeviceObjects();
    }

    // Map 15 streamed and started as the view starts it; at most ten
    // seconds of reads.
    void LoadMap() {
        Map::IService* service = MapServiceGet();
        const std::u16string name = GrTexFileTestName(CONTENT_DEMO_MAP15_FILE_ID);
        Map::ILoader* loader = service->Load(name.c_str());
        ASSERT_NE(loader, nullptr);
        for (int step = 0; step < 1000; ++step) {
            const uint32_t state = loader->GetState();
            if (state == MAP_LOAD_DONE || state == MAP_LOAD_FAILED)
                break;
            loader->Advance(100);
            SerialLoaderPumpNotifications(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const uint32_t state = loader->GetState();
        if (state == MAP_LOAD_DONE)
            loader->SetMap();
        loader->Release();
        ASSERT_EQ(state, MAP_LOAD_DONE);
        service->SetSceneConstants();
        service->SetId(15);
        service->Start();
        service->BeginRuntime();
    }

    void SetDaylight(float daylight) {
        NMap::IMap* map = MapThunkGetMap();
        IMapModule* module = map ? map->GetModule(MAP_MODULE_ENVIRONMENT) : nullptr;
        ASSERT_NE(module, nullptr);
        static_cast<NMap::IEnv::IEnvContext*>(module)->SetTimeOfDay(daylight);
    }

    // The frame of the game camera placed behind the start point with the
    // facing, once the camera has come to rest (two seconds of frames) and
    // the map's material and texture files are in (ten quiet frames in a
    // row, within 20 seconds of frames).
    std::string Draw(float facing) {
        const Vec3 start = {0.0f, 0.0f, 0.0f};
        IWorldView* view = WorldView();
        view->PrepareGameRenderer(&start, facing, 0, 0.0f);
        view->BeginGameRender();
        unsigned quiet = 0;
        for (int frame = 0; frame < 600 && (frame < 60 || quiet < 10); ++frame) {
            view->Advance(1.0f / 30.0f, 1.0f / 30.0f);
            view->Render(0.1f, WORLD_VIEW_EYE_SINGLE);
            WvMapGlCheckPending();
            const bool pending = GrTextureGetPendingCount() || GrMaterialFileGetPendingCount();
            quiet = pending ? 0 : quiet + 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(pending ? 30 : 1));
        }
        EXPECT_GE(quiet, 10u) << "the map's files did not all load";
        view->Advance(1.0f / 30.0f, 1.0f / 30.0f);
        view->Render(0.1f, WORLD_VIEW_EYE_SINGLE);
        return Rgb();
    }

    CPrefStoreTestRig m_prefs;
    CGrTexFileTestArchive m_files;
    bool m_opened = false;
};

// Pixels of the device's placeholder for a missing texture (magenta).
size_t WvMapGlPlaceholderPixels(const std::string& rgb) {
    size_t count = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        const auto r = uint8_t(rgb[i]), g = uint8_t(rgb[i + 1]), b = uint8_t(rgb[i + 2]);
        count += r > 200 && g < 80 && b > 200;
    }
    return count;
}

TEST_F(WvMapGlTest, MapFifteenThroughTheGameCamera) {
    const struct {
        const char* picture;
        float facing;
        float daylight;
    } cases[] = {
        {"WvMapEastDay", 0.0f, 1.0f},
        {"WvMapNorthDay", MATH_HALF_PI, 1.0f},
        {"WvMapEastNight", 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        SetDaylight(c.daylight);
        const std::string rgb = Draw(c.facing);
        const std::string path = std::string(KX_SOURCE_DIR) + "/Game/WorldView/Pictures/" + c.picture + ".ppm";
        EXPECT_TRUE(TestComparePicture(path, kWvMapGlWidth, kWvMapGlHeight, rgb, 8, 4));
        EXPECT_EQ(WvMapGlPlaceholderPixels(rgb), 0u) << "a texture of the map is missing from the set";
    }
}

// Ground under the map's baked shadows draws darker than with baked
// shadows off, and nothing draws lighter (beyond the drift of the dust
// motes between the two pictures): the east view by day at shadow quality 1
// (baked shadows alone) against quality 0, where the crates ahead of the
// start point cast theirs on the valley floor.
TEST_F(WvMapGlTest, GroundUnderABakedShadowDrawsDarkerThanInTheSun) {
    SetDaylight(1.0f);
    Map::IService* map = MapServiceGet();
    const uint32_t quality = MapPrefGet(MAP_PREF_SHADOWS);
    std::string pictures[2];
    for (int32_t baked = 0; baked < 2; ++baked) {
        map->SetPref(MAP_PREF_SHADOWS, baked);
        map->ApplyPrefs();
        pictures[baked] = Draw(0.0f);
    }
    map->SetPref(MAP_PREF_SHADOWS, int32_t(quality));
    map->ApplyPrefs();
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    size_t darker = 0;
    size_t lighter = 0;
    for (size_t i = 0; i + 2 < pictures[0].size(); i += 3) {
        int sun = 0;
        int shade = 0;
        for (size_t c = 0; c < 3; ++c) {
            sun += uint8_t(pictures[0][i + c]);
            shade += uint8_t(pictures[1][i + c]);
        }
        darker += shade < sun * 4 / 5;
        lighter += shade > sun * 9 / 8;
    }
    EXPECT_GE(darker, 10u) << "no ground lies in a baked shadow";
    EXPECT_EQ(lighter, 0u);
}

}  // namespace
