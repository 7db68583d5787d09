// The world map's progress panel on EGL: the bar of the world over the
// tasks', shrines' and landmarks' rows (no skill challenges), at full
// opacity under the cursor.

#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliGuildRecord.h"
#include "Game/Ui/Widgets/MapCompletion/MapCompletionGlTestUtil.h"
#include "Game/Ui/Widgets/WorldMap/WorldMapProgress.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

// Renders the panel with fixed counts and compares the result with a stored picture, after
// checking that each expected icon was drawn at all. The player it needs is taken down before the
// base fixture.
class WorldMapProgressGlTest : public CMapCompletionGlTest {
protected:
    void TearDown() override {
        // Cleared before DestroyAll, so the context does not keep a pointer to a destroyed player.
        CharClientContext()->SetControlledPlayer(nullptr);
        CharClientContext()->DestroyAll();
        CMapCompletionGlTest::TearDown();
    }
};

}  // namespace

TEST_F(WorldMapProgressGlTest, TheBarOverTheCategoryRows) {
    StartGame(std::vector<FrameReplayTestStep>(4));
    ASSERT_TRUE(LoadArt());
    CharClient::CContext* characters = CharClientContext();
    characters->SetControlledPlayer(characters->CreatePlayer(4, u"Alda", CharClient::PlayerGuid{}.bytes));
    // Landmarks, skill challenges, tasks, shrines; the 0 of 0 is why no skill challenge row
    // appears. Set before the map, since the rows are built from the counts at that moment.
    SetCounts({{3, 5}, {0, 0}, {4, 9}, {1, 2}});
    const uint32_t panel = WorldMapProgressCreate(m_screen, 0, 1);
    // On a new panel null still builds the rows and the bar.
    WorldMapProgressSetMap(panel, nullptr);
    ASSERT_TRUE(WorldMapProgressHasCategoryRow(panel));
    FrameSetPosAndSize(panel, {412, 300}, FrameGetNativeSize(panel));

    RunReplay();
    const std::string picture = Capture(3);
    ASSERT_FALSE(picture.empty());
    // The mask drops the top byte, leaving 24 bits to compare with the sampled colour.
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    for (const uint32_t code : {WORLD_MAP_PROGRESS_CHILD_TASKS, WORLD_MAP_PROGRESS_CHILD_SHRINES,
                                WORLD_MAP_PROGRESS_CHILD_LANDMARKS}) {
        const FrameRect icon = FrameGetRect(FrameGetChild(FrameGetChild(panel, code), WORLD_MAP_PROGRESS_ROW_CHILD_ICON));
        EXPECT_NE(CtlReplayTestColourAt(picture, {(icon.x0 + icon.x1) / 2, (icon.y0 + icon.y1) / 2 - 4}), ground)
            << code;
    }
    EXPECT_EQ(FrameGetChild(panel, WORLD_MAP_PROGRESS_CHILD_SKILL_CHALLENGES), 0u);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/WorldMap/Pictures/Progress.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}
