// The broken-equipment overlay's tool-tip figure on EGL, through the
// capture-mode harness, at its natural size: a broken head, a damaged
// chest, intact back, hands and feet, and no legs. The sheet's art is not
// in the test's game data, so each piece shows the missing-art colour in
// its wear's tint: the picture shows where each piece lies and how its
// wear colours it.

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentItem.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpBrokenOverlay.h"
#include "Tests/TestPicture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The figure's top-left corner on the screen.
constexpr Vec2 EQP_BROKEN_GL_TEST_CORNER = {100, 500};

class EqpBrokenOverlayGlTest : public CCtlReplayGameTest {
protected:
    // A point of the figure (its units, y from its top) on the screen.
    static Vec2 FigurePoint(float x, float y) {
        return {EQP_BROKEN_GL_TEST_CORNER.x + x, EQP_BROKEN_GL_TEST_CORNER.y - y};
    }
};

}  // namespace

TEST_F(EqpBrokenOverlayGlTest, TheFigureColoursEachPieceByItsWear) {
    StartGame();
    ChCliTest::CChCliTestControlled controlled;
    CharClient::CInventory& inventory = ChCliTest::ChCliTestAdoptInventory(controlled.Get());
    Content::CItemDef armor{};
    armor.m_Type = Content::ITEM_TYPE_ARMOR;
    const struct {
        uint32_t slot;
        uint8_t flags;
    } worn[] = {{1, 0},
                {2, ItemClient::ITEM_FLAG_BOUND},
                {3, 0},
                {4, 0},
                {5, ItemClient::ITEM_FLAG_BOUND | ItemClient::ITEM_FLAG_BIND_OWNER}};
    std::vector<std::unique_ptr<ChCliTest::CChCliTestItem>> items;
    for (const auto& piece : worn) {
        items.push_back(std::make_unique<ChCliTest::CChCliTestItem>(piece.slot, &armor));
        ASSERT_TRUE(inventory.EquipItem(items.back().get(), piece.slot));
        items.back()->SetFlags({piece.slot, piece.flags});
    }
    const uint32_t figure = FrameCreate(m_screen, 0, 1, EqpBrokenDollProc, nullptr);
    const Vec2 size = FrameGetNativeSize(figure);
    EXPECT_EQ(size.x, EQP_BROKEN_DOLL_SIZE.x);
    EXPECT_EQ(size.y, EQP_BROKEN_DOLL_SIZE.y);
    FrameSetRect(figure, {EQP_BROKEN_GL_TEST_CORNER.x, EQP_BROKEN_GL_TEST_CORNER.y - size.y,
                          EQP_BROKEN_GL_TEST_CORNER.x + size.x, EQP_BROKEN_GL_TEST_CORNER.y});
    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const auto channel = [](uint32_t rgb, int shift) { return int((rgb >> shift) & 0xFF); };
    const uint32_t head = CtlReplayTestColourAt(picture, FigurePoint(65, 30));
    const uint32_t chest = CtlReplayTestColourAt(picture, FigurePoint(17, 80));
    const uint32_t legs = CtlReplayTestColourAt(picture, FigurePoint(10, 185));
    const uint32_t feet = CtlReplayTestColourAt(picture, FigurePoint(10, 230));
    // The missing-art colour carries no green: the tints tell apart by red
    // and blue.
    const auto red = [&](uint32_t rgb) { return channel(rgb, 16); };
    const auto blue = [&](uint32_t rgb) { return channel(rgb, 0); };
    EXPECT_GT(red(head), 100) << "broken: dark red";
    EXPECT_EQ(blue(head), 0) << "broken: dark red";
    EXPECT_GT(red(chest), red(head)) << "damaged: the brighter orange";
    EXPECT_EQ(blue(chest), 0) << "damaged: orange";
    EXPECT_GT(blue(feet), red(feet)) << "intact: green, a little more blue than red";
    EXPECT_NEAR(red(legs), blue(legs), 16) << "empty: grey";
    EXPECT_GT(red(legs), red(feet)) << "empty: the lighter grey";
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) +
                                       "/Game/Ui/Widgets/HeroDialog/Equipment/Pictures/BrokenOverlayFigure.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
    EXPECT_EQ(CtlReplayTestColourAt(picture, FigurePoint(-10, 130)), FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF)
        << "nothing left of the figure";
    FrameDestroy(figure);
    for (auto& item : items)
        inventory.UnequipItem(item.get());
}
