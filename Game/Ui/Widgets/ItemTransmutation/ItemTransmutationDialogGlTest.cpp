// The transmutation dialog on EGL, through the capture-mode harness: a
// sword on side A and a blade on side B, with the sword's art and the
// blade's statistics picked. The art is not in the test's game data, so
// the item images show the missing-art colour: the picture shows the drop
// areas, the rows of art and stats panels where the picks moved them, the
// result text and the confirm button.

#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/Common/ItemWidgetsTestUtil.h"
#include "Game/Ui/Widgets/ItemTransmutation/ItemTransmutationDialog.h"
#include "Tests/TestPicture.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Ui::ItemTransmutation;

constexpr Vec2 TRANSMUTATION_GL_POS = {100, 60};

class ItemTransmutationDialogGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        if (m_screen)
            FrameDestroy(std::exchange(m_screen, 0));
        m_world.Release();
        PrefReinit();
        CCtlReplayGameTest::ReleaseResources();
    }

    CContentTestThreadContext m_thread;
    CItemWidgetsTestWorld m_world;
};

TEST_F(ItemTransmutationDialogGlTest, PickedPanelsGlideToTheMiddle) {
    // Two seconds of frames: the glides end.
    StartGame(std::vector<FrameReplayTestStep>(120));
    PrefReinit();
    m_world.Load("<ItemDef Name='Sword' DataId='1' Type='Weapon' Rarity='Basic'>"
                 "<Weapon Type='Sword' DamageType='Physical'/></ItemDef>"
                 "<ItemDef Name='Blade' DataId='2' Type='Weapon' Rarity='Rare'>"
                 "<Weapon Type='Sword' DamageType='Physical'/></ItemDef>"
                 "<ItemDef Name='Stone' DataId='3' Type='Consumable' Rarity='Rare'>"
                 "<Consumable Type='Transmutation'><Transmutation/></Consumable></ItemDef>");
    ItemClient::CItem* consumable = CItemWidgetsTestWorld::Item(m_world.MakeItem(3));
    const uint32_t dialog = CtlDialogCreate(m_screen, 0x914, 1, 0, ItemTransmutationDialogProc, &consumable);
    ASSERT_NE(dialog, 0u);
    auto* page = static_cast<CItemTrasmutationDialog*>(
        CtlInstanceFromFrame<Ui::IItemTrasmutationDialog>(CtlDialogGetPage(dialog)));
    page->OnItemDropped(CHILD_DRAG_TARGET_A, CItemWidgetsTestWorld::Item(m_world.MakeItem(1)));
    page->OnItemDropped(CHILD_DRAG_TARGET_B, CItemWidgetsTestWorld::Item(m_world.MakeItem(2)));
    page->OnPartClicked(CHILD_ITEM_A_ART);
    page->OnPartClicked(CHILD_ITEM_B_STATS);
    FrameSetPosAndSize(dialog, TRANSMUTATION_GL_POS, FrameGetNativeSize(dialog));
    RunReplay();
    const std::string picture = Capture(3);
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(page->GetSelection(0).slide.target, 1.0f);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(CtlDialogGetPage(dialog), CHILD_CONFIRM)));
    const uint32_t art = FrameGetChild(CtlDialogGetPage(dialog), CHILD_ITEM_A_ART);
    const Vec2 size = FrameGetSize(art);
    const FrameRect rect = FrameLocalToScreenRect(art, {0, 0, size.x, size.y});
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    EXPECT_NE(CtlReplayTestColourAt(picture, {(rect.x0 + rect.x1) / 2, rect.y0 + 4}), ground);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) +
                                       "/Game/Ui/Widgets/ItemTransmutation/Pictures/TransmutationDialog.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}

}  // namespace
