// The world map's chrome on EGL, through the capture-mode harness, drawn
// with the demonstration set's art (Apps/ArtPack/Art/Ui.art): the map's
// ground (while its picture comes from the renderer), the border strips,
// the close button and the zoom changer on the right, the world's
// progress panel on the upper left; and the floor
// changer of a two-floor map with its second floor shown and the player's
// marker beside the first.

#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Art/UiArtGlTestUtil.h"
#include "Game/Ui/Widgets/MapCompletion/MapCompletion.h"
#include "Game/Ui/Widgets/GamePanel/GpnWorldTrimming.h"
#include "Game/Ui/Widgets/WorldMap/WorldMapChrome.h"
#include "Game/Ui/Widgets/WorldMap/WorldMapFloorChanger.h"
#include "Game/Ui/Widgets/WorldMap/WorldMapFrame.h"
#include "Game/Ui/Widgets/WorldMap/WorldMapTestUtil.h"
#include "Game/Ui/Widgets/WorldMap/WorldMapZoomChanger.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPicture.h"

#include <string>
#include <vector>

namespace {

constexpr uint32_t WORLD_MAP_GL_ART[] = {
    ZOOM_CHANGER_ART_IN_NORMAL,      ZOOM_CHANGER_ART_IN_HOVERED,  ZOOM_CHANGER_ART_IN_PRESSED,
    ZOOM_CHANGER_ART_IN_DISABLED,    ZOOM_CHANGER_ART_OUT_NORMAL,  ZOOM_CHANGER_ART_OUT_HOVERED,
    ZOOM_CHANGER_ART_OUT_PRESSED,    ZOOM_CHANGER_ART_OUT_DISABLED, ZOOM_CHANGER_ART_TICK,
    WORLD_MAP_ART_CLOSE,             WORLD_MAP_ART_CLOSE_HOVERED,  WORLD_MAP_ART_CLOSE_PRESSED,
    FLOOR_CHANGER_ART_PANEL,         FLOOR_CHANGER_ART_BUTTON,     FLOOR_CHANGER_ART_BUTTON_HOVERED,
    FLOOR_CHANGER_ART_PLAYER,        GAME_PANEL_WORLD_TRIMMING_ART,
    // The panels' dialog frames: background 1.
    CTL_DIALOG_ART_FILE_ID_FIRST + 1,
    // The world's progress panel.
    MAP_COMPLETION_ART_LANDMARKS, MAP_COMPLETION_ART_SKILL_CHALLENGES, MAP_COMPLETION_ART_TASKS,
    MAP_COMPLETION_ART_SHRINES, MAP_COMPLETION_ART_MAP, MAP_COMPLETION_ART_WORLD,
};
// The renderer's picture where it has no map art: its clear, black. The
// frame's ground colour shows only while the map has no picture at all.
constexpr uint32_t WORLD_MAP_GL_NO_ART = 0x000000;

class WorldMapGlTest : public CUiArtGlTest {
protected:
    void SetUp() override {
        SetUpArt([](uint32_t baseId) {
            for (uint32_t art : WORLD_MAP_GL_ART)
                if (art == baseId)
                    return true;
            return false;
        });
    }
    void TearDown() override {
        MmRenderManagerSetCreate(nullptr);
        CUiArtGlTest::TearDown();
    }
    void Start() {
        StartGame(std::vector<FrameReplayTestStep>(4));
        PrefReinit();
        std::vector<CIGrMaterial*> materials;
        for (uint32_t art : WORLD_MAP_GL_ART)
            materials.push_back(UiArtMaterial(art, 1));
        ASSERT_TRUE(LoadMaterials(materials));
        MmRenderManagerSetCreate(CWorldMapTestManager::Create);
        FrameSetPosAndSize(m_screen, {0, 0}, {FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT});
    }
    std::string Picture() {
        RunReplay();
        return Capture(3);
    }
    static uint32_t At(const std::string& picture, Vec2 point) { return CtlReplayTestColourAt(picture, point); }

    ChCliTest::CChCliTestControlled m_controlled;
};

class CWorldMapGlFloors final : public Ui::IFloorChangerNotify {
public:
    void OnFloorChosen(int32_t) override {}
};

}  // namespace

TEST_F(WorldMapGlTest, TheMapShowsItsBorderCloseButtonAndZoomChanger) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const uint32_t map = WorldMapHostShow(m_screen, true);
    ASSERT_NE(map, 0u);
    // The fade in, to the end.
    FrameSystemAdvance(0.5f, 0.5f, 0.5f);
    FrameSystemAdvance(0.5f, 0.5f, 0.5f);
    const std::string picture = Picture();
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(CtlReplayTestNear(At(picture, {320, 240}), WORLD_MAP_GL_NO_ART, 8)) << "the renderer's picture";
    const FrameRect close = FrameGetRect(FrameGetChild(map, WORLD_MAP_CHILD_CLOSE));
    EXPECT_NE(At(picture, {(close.x0 + close.x1) / 2, (close.y0 + close.y1) / 2}), WORLD_MAP_GL_NO_ART)
        << "the close button";
    const FrameRect zoom = FrameGetRect(FrameGetChild(map, WORLD_MAP_CHILD_ZOOM_CHANGER));
    EXPECT_GT(zoom.y1 - zoom.y0, 200.f) << "the zoom changer's column";
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/WorldMap/Pictures/WorldMapFrame.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 24, 60));
}

TEST_F(WorldMapGlTest, TheFloorChangerShowsTheShownFloorBrightAndThePlayersMarker) {
    ASSERT_NO_FATAL_FAILURE(Start());
    CWorldMapTestManager manager(nullptr);
    CWorldMapGlFloors listener;
    const uint32_t changer = FrameCreate(m_screen, FRAME_STYLE_NOTIFY, 4, FloorChangerProc,
                                         static_cast<Ui::IFloorChangerNotify*>(&listener));
    FrameSetPosAndSize(changer, {256, 176}, {FLOOR_CHANGER_SIZE, FLOOR_CHANGER_SIZE});
    const int32_t floors[] = {0, 1};
    CtlInstanceFromFrame<Ui::IFloorChanger>(changer)->Init(&manager, 2, floors, 1, 0);
    const std::string picture = Picture();
    ASSERT_FALSE(picture.empty());
    const Vec2 shown = FloorChangerButtonPos(1, 2), other = FloorChangerButtonPos(0, 2);
    const uint32_t bright = At(picture, {256 + shown.x + 32, 176 + shown.y + 32});
    const uint32_t faint = At(picture, {256 + other.x + 32, 176 + other.y + 32});
    EXPECT_GT(bright & 0xFF0000, faint & 0xFF0000) << "the shown floor at full opacity, the other at half";
    const Vec2 icon = FloorChangerPlayerIconPos(0, 2);
    EXPECT_NE(At(picture, {256 + icon.x + 14, 176 + icon.y + 16}), At(picture, {256 + icon.x + 2, 176 + icon.y + 2}))
        << "the player's marker";
    EXPECT_TRUE(TestComparePicture(
        std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/WorldMap/Pictures/WorldMapFloorChanger.ppm",
        FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 24, 60));
    FrameDestroy(changer);
}
