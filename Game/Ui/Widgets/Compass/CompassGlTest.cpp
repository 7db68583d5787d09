// The compass on EGL, through the capture-mode harness, drawn with the
// demonstration set's art (Apps/ArtPack/Art/Ui.art): the map that the
// render manager draws into the compass's picture (here its left half blue,
// its right half orange) masked to the disc, the bezel about it with its
// north mark, the faint zoom control on the lower right of the rim. The
// picture turns with the map: with north kept up it stands as drawn and
// the player arrow that the render manager makes for the controlled
// character draws too; without a camera (a view straight down) the map is
// turned a quarter, its arrow's quad stays on the frame's centre and its
// pivot lies left of it.

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrTexture.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/MaterialCache/McShaders.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Art/UiArtGlTestUtil.h"
#include "Game/Ui/Services/WorldMapManagers/MmRenderManager.h"
#include "Game/Ui/Widgets/Compass/Compass.h"
#include "Game/Ui/Widgets/Compass/CompassArrow.h"
#include "Game/Ui/Widgets/Compass/CompassTestUtil.h"
#include "Game/WorldMapModel/WmmTestUtil.h"
#include "Tests/TestPicture.h"
#include "Tests/TestWait.h"

#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t COMPASS_GL_ART[] = {
    COMPASS_ART_PLAYER_ARROW, COMPASS_ART_MASK, COMPASS_ART_BEZEL, COMPASS_ART_ZOOM_IN, COMPASS_ART_ZOOM_IN + 3,
    COMPASS_ART_ZOOM_OUT, COMPASS_ART_ZOOM_OUT + 3, COMPASS_ART_TICK, COMPASS_ART_TICK_CURRENT};
constexpr Vec2 COMPASS_GL_AT = {420, 290};

constexpr uint32_t COMPASS_GL_ARROW_SHADER = 35;
// The disc's material pack: the picture masked to the disc.
constexpr uint32_t COMPASS_GL_DISC_SHADER = 24;
constexpr uint32_t COMPASS_GL_LEFT = 0xFF2040C0;
constexpr uint32_t COMPASS_GL_RIGHT = 0xFFE08020;

class CCompassGlAgent final : public WorldMapModel::TWmmTestObject<WorldMapModel::IWorldMapAgent> {
public:
    CCompassGlAgent() : TWmmTestObject(WorldMapModel::WORLD_MAP_MODEL_TYPE_AGENT) {}
    WorldMapModel::IWorldMapAgent* AsAgent() override { return this; }
    WorldMapModel::IWorldMapModelBase* AsModelBase() override { return this; }
    IAgent* GetAgent() const override { return nullptr; }
    uint32_t GetAgentId() const override { return 1; }
};

class CompassGlTest : public CUiArtGlTest {
protected:
    // The compass at COMPASS_GL_AT with its art loaded; with the arrow the
    // render manager would make.
    void MakeCompass(bool northUp) {
        StartGame(std::vector<FrameReplayTestStep>(4));
        PrefReinit();
        PrefSetFlag(PREF_FLAG_COMPASS_ROTATION, northUp);
        std::vector<CIGrMaterial*> materials;
        for (uint32_t art : COMPASS_GL_ART)
            materials.push_back(
                UiArtMaterial(art, art == COMPASS_ART_PLAYER_ARROW ? COMPASS_GL_ARROW_SHADER : 1));
        ASSERT_TRUE(LoadMaterials(materials));
        MmRenderManagerSetCreate(CCompassTestManager::Create);
        FrameSetPosAndSize(m_screen, {0, 0}, {1024, 768});
        m_compass = FrameCreate(m_screen, 0x30, 1, CompassFrameProc, nullptr);
        FrameSetPosAndSize(m_compass, COMPASS_GL_AT, {COMPASS_DISC_SIZE, COMPASS_DISC_SIZE});
        // The map: its left half blue, its right half orange.
        CCompassTestManager::s_last->onRender = [] {
            const uint32_t right = COMPASS_GL_RIGHT, left = COMPASS_GL_LEFT;
            GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &right);
            GrDevSetViewport({0, 0, 0.5f, 1});
            GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &left);
            GrDevSetViewport({0, 0, 1, 1});
        };
        m_params = {&m_agent, CCompassTestManager::s_last, 0};
        const uint32_t arrow = FrameCreate(m_compass, 0, 0x5000108, CompassPlayerArrowProc, &m_params);
        FrameSetPosAndSize(arrow, {0, 0}, FrameGetNativeSize(arrow));
        // The disc's mask comes as a texture of its own.
        ASSERT_TRUE(TestPumpUntil("the disc's mask", [] { return !GrTextureGetPendingCount(); }, [](int) {
            GrDevActive()->m_fileQueue->Poll();
            GrTextureCheckPending();
            std::this_thread::yield();
        }));
    }
    std::string Picture() {
        RunReplay();
        std::string picture = Capture(3);
        MmRenderManagerSetCreate(nullptr);
        PrefSetFlag(PREF_FLAG_COMPASS_ROTATION, 0);
        return picture;
    }
    // A pixel at a point of the compass.
    static uint32_t At(const std::string& picture, Vec2 local) {
        return CtlReplayTestColourAt(picture, {COMPASS_GL_AT.x + local.x, COMPASS_GL_AT.y + local.y});
    }
    void SetUp() override {
        SetUpArt([](uint32_t baseId) {
            if (baseId == Ui::MATERIAL_SHADER_TABLE[COMPASS_GL_DISC_SHADER].fileId)
                return true;
            for (uint32_t art : COMPASS_GL_ART)
                if (art == baseId)
                    return true;
            return false;
        });
    }

    ChCliTest::CChCliTestControlled m_controlled;
    CCompassGlAgent m_agent;
    Ui::WorldMapManagers::RendererObjectCreateParams m_params{};
    uint32_t m_compass = 0;
};

}  // namespace

// Turned a quarter (the heading of a view straight down), the map's left
// half lies below the disc's middle and its right half above; the corners
// of the picture outside the disc are masked away.
TEST_F(CompassGlTest, TheDiscShowsTheMapTurnedWithinItsMask) {
    ASSERT_NO_FATAL_FAILURE(MakeCompass(false));
    const std::string picture = Picture();
    ASSERT_FALSE(picture.empty());
    const uint32_t background = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    const uint32_t left = COMPASS_GL_LEFT & 0xFFFFFF, right = COMPASS_GL_RIGHT & 0xFFFFFF;
    const uint32_t above = At(picture, {95, 95 + 50}), below = At(picture, {95, 95 - 50});
    EXPECT_TRUE((CtlReplayTestNear(above, right, 8) && CtlReplayTestNear(below, left, 8)) ||
                (CtlReplayTestNear(above, left, 8) && CtlReplayTestNear(below, right, 8)))
        << "the halves lie above and below the middle";
    EXPECT_EQ(At(picture, {95 - 50, 95}), At(picture, {95 + 50, 95})) << "left and right of the middle alike";
    EXPECT_EQ(At(picture, {95 - 171 + 30, 95}), background) << "no arrow while the map turns";
    EXPECT_EQ(At(picture, {-20, -20}), background) << "the picture's corner outside the mask";
    EXPECT_NE(At(picture, {95, 95 + 102}), background) << "the bezel's ring above the disc";
    EXPECT_NE(At(picture, {95, 95 + 108}), background) << "its north mark";
    EXPECT_EQ(At(picture, {95 + 140, 95}), background) << "nothing beyond the bezel";
    EXPECT_NE(At(picture, CompassRimPoint({95, 95}, COMPASS_RIM_RADIUS, 1.408968f)), background)
        << "the zoom-in button";
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Compass/Pictures/Compass.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 24, 60));
}

// North up: the map stands as drawn, its left half left of the disc's
// middle; the arrow draws.
TEST_F(CompassGlTest, WithNorthUpTheMapStandsAndThePlayerArrowDraws) {
    ASSERT_NO_FATAL_FAILURE(MakeCompass(true));
    const std::string picture = Picture();
    ASSERT_FALSE(picture.empty());
    const uint32_t background = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    EXPECT_TRUE(CtlReplayTestNear(At(picture, {95 - 50, 95 + 30}), COMPASS_GL_LEFT & 0xFFFFFF, 8));
    EXPECT_TRUE(CtlReplayTestNear(At(picture, {95 + 50, 95 - 30}), COMPASS_GL_RIGHT & 0xFFFFFF, 8));
    EXPECT_NE(At(picture, {95 - 171 + 30, 95}), background) << "the arrow, pointing along +x from its pivot";
    EXPECT_EQ(At(picture, {95 + 171 - 30, 95 - 60}), background);
    EXPECT_TRUE(
        TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Compass/Pictures/CompassNorthUp.ppm",
                           FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 24, 60));
}
