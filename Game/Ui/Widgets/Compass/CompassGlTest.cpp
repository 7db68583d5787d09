// The compass on EGL, through the capture-mode harness, drawn with the
// demonstration set's art (Apps/ArtPack/Art/Ui.art): the blank disc while
// the map draws nothing, the bezel about it with its north mark, the faint
// zoom control on the lower right of the rim: what the running client
// shows until the world map's renderer draws into the disc. With north
// kept up the player arrow that the render manager makes for the
// controlled character draws too; without a camera (a view straight down)
// its quad stays on the frame's centre and its pivot lies left of it.

#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Art/UiArtGlTestUtil.h"
#include "Game/Ui/Services/WorldMapManagers/MmRenderManager.h"
#include "Game/Ui/Widgets/Compass/Compass.h"
#include "Game/Ui/Widgets/Compass/CompassArrow.h"
#include "Game/Ui/Widgets/Compass/CompassTestUtil.h"
#include "Game/WorldMapModel/WmmTestUtil.h"
#include "Tests/TestPicture.h"

#include <string>
#include <vector>

namespace {

constexpr uint32_t COMPASS_GL_ART[] = {
    COMPASS_ART_PLAYER_ARROW, COMPASS_ART_MASK, COMPASS_ART_BEZEL, COMPASS_ART_ZOOM_IN, COMPASS_ART_ZOOM_IN + 3,
    COMPASS_ART_ZOOM_OUT, COMPASS_ART_ZOOM_OUT + 3, COMPASS_ART_TICK, COMPASS_ART_TICK_CURRENT};
constexpr Vec2 COMPASS_GL_AT = {420, 290};

constexpr uint32_t COMPASS_GL_ARROW_SHADER = 35;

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
        m_params = {&m_agent, CCompassTestManager::s_last, 0};
        const uint32_t arrow = FrameCreate(m_compass, 0, 0x5000108, CompassPlayerArrowProc, &m_params);
        FrameSetPosAndSize(arrow, {0, 0}, FrameGetNativeSize(arrow));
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

TEST_F(CompassGlTest, TheCompassShowsItsBezelAndZoomControl) {
    ASSERT_NO_FATAL_FAILURE(MakeCompass(false));
    const std::string picture = Picture();
    ASSERT_FALSE(picture.empty());
    const uint32_t background = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    const uint32_t disc = COMPASS_DISC_COLOR & 0xFFFFFF;
    EXPECT_TRUE(CtlReplayTestNear(At(picture, {95, 40}), disc, 8)) << "the blank disc";
    EXPECT_EQ(At(picture, {95 - 171 + 30, 95}), background) << "no arrow while the map turns";
    EXPECT_NE(At(picture, {95, 95 + 102}), background) << "the bezel's ring above the disc";
    EXPECT_NE(At(picture, {95, 95 + 108}), background) << "its north mark";
    EXPECT_EQ(At(picture, {95 + 140, 95}), background) << "nothing beyond the bezel";
    EXPECT_NE(At(picture, CompassRimPoint({95, 95}, COMPASS_RIM_RADIUS, 1.408968f)), background)
        << "the zoom-in button";
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Compass/Pictures/Compass.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 24, 60));
}

TEST_F(CompassGlTest, WithNorthUpThePlayerArrowDraws) {
    ASSERT_NO_FATAL_FAILURE(MakeCompass(true));
    const std::string picture = Picture();
    ASSERT_FALSE(picture.empty());
    const uint32_t background = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    EXPECT_NE(At(picture, {95 - 171 + 30, 95}), background) << "the arrow, pointing along +x from its pivot";
    EXPECT_EQ(At(picture, {95 + 171 - 30, 95 - 60}), background);
    EXPECT_TRUE(
        TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Compass/Pictures/CompassNorthUp.ppm",
                           FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 24, 60));
}
