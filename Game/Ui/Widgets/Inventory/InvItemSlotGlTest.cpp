// Item slots on EGL, through the capture-mode harness, at twice their
// natural size in a row from the left: an empty slot, a slot with a stack
// of 12, and a slot with an item under the cursor (its hover overlay). The
// slot, icon and overlay art are not in the test's game data, so each
// shows the missing-art colour: the picture shows where the slot art lies
// (its cell on the slot, its rim past it) and the count text.

#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/Inventory/InvDropTestUtil.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Inventory/InvInt.h"
#include "Game/Ui/Widgets/Inventory/InvItemSlot.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Game/Ui/Widgets/ToolTip/TtTestUtil.h"
#include "Tests/TestPicture.h"

#include <optional>
#include <string>

namespace {

using namespace InvSlotTest;

constexpr float INV_SLOT_GL_SIDE = 108;
constexpr float INV_SLOT_GL_Y = 400;
constexpr float INV_SLOT_GL_X[3] = {100, 300, 500};

class InvItemSlotGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        m_world.reset();
        CCtlReplayGameTest::ReleaseResources();
    }
    uint32_t Make(uint32_t index, uint32_t slot) {
        const float x = INV_SLOT_GL_X[index];
        const uint32_t frame = FrameCreate(m_screen, 0, index + 1, ItemSlotFrameProc, nullptr);
        FrameSetRect(frame, {x, INV_SLOT_GL_Y, x + INV_SLOT_GL_SIDE, INV_SLOT_GL_Y + INV_SLOT_GL_SIDE});
        CtlInstanceFromFrame<Ui::Inventory::IItemSlotFrame>(frame)->SetLocation(&m_world->Inventory(), slot, INV);
        return frame;
    }
    static Vec2 Centre(uint32_t index) {
        return {INV_SLOT_GL_X[index] + INV_SLOT_GL_SIDE / 2, INV_SLOT_GL_Y + INV_SLOT_GL_SIDE / 2};
    }

    InvSlotTestDefs m_defs;
    CInvSlotTestEquipRules m_rules;
    std::optional<CInvSlotTestWorld> m_world;
    // The hovered item's tool tip would cover the slots; its look is the
    // tool tips' own pictures'.
    CItemToolTipProcsScope m_noToolTips{{}};
};

}  // namespace

TEST_F(InvItemSlotGlTest, EmptyStackedAndHovered) {
    const Vec2 hover = Centre(2);
    StartGame({{},
               {FrameReplayTestMouse(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, hover.x / 1024, hover.y / 768, 0)},
               {},
               {}});
    FrameShowCursor(true);
    m_defs.ore.m_FileIcon = CStrPtr::Make(u"InvItemSlotGlTestIcon");
    m_defs.key.m_FileIcon = CStrPtr::Make(u"InvItemSlotGlTestIcon");
    m_world.emplace(m_defs);
    m_world->Put(INV, 1, &m_defs.ore, 12);
    m_world->Put(INV, 2, &m_defs.key);
    Make(0, 0);
    Make(1, 1);
    const uint32_t hovered = Make(2, 2);

    RunReplay();
    EXPECT_TRUE(FrameIsMouseOver(hovered));
    const std::string picture = Capture(3);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    for (uint32_t index = 0; index < 3; ++index)
        EXPECT_NE(CtlReplayTestColourAt(picture, Centre(index)), ground) << index;
    // The count text in the top band of the stack's 50 x 50 picture only.
    const uint32_t art = CtlReplayTestColourAt(picture, Centre(0));
    const auto textPixels = [&](uint32_t index) {
        uint32_t count = 0;
        for (float x = Centre(index).x - 25; x < Centre(index).x + 25; x += 1)
            for (float y = Centre(index).y + 10; y < Centre(index).y + 25; y += 1)
                count += CtlReplayTestColourAt(picture, {x, y}) != art;
        return count;
    };
    EXPECT_GT(textPixels(1), 0u);
    EXPECT_EQ(textPixels(0), 0u);
    EXPECT_EQ(textPixels(2), 0u) << "a single item shows no count";
    const auto* overlay = CtlInstanceFromFrame<Ui::ISimpleImageFrame>(FrameGetChild(hovered, ITEM_SLOT_CHILD_OVERLAY));
    ASSERT_NE(overlay->GetImageName(), nullptr);
    EXPECT_EQ(std::u16string(overlay->GetImageName()), std::u16string(CUiArtName(INV_INT_ART_HOVER_ITEM).Get()));
    // The slot art's cell fills the slot: its rim reaches 10 units past the
    // slot's sides at twice the size, not 20.
    EXPECT_NE(CtlReplayTestColourAt(picture, {INV_SLOT_GL_X[0] - 6, INV_SLOT_GL_Y + 50}), ground);
    EXPECT_EQ(CtlReplayTestColourAt(picture, {INV_SLOT_GL_X[0] - 16, INV_SLOT_GL_Y + 50}), ground);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Inventory/Pictures/ItemSlots.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}
