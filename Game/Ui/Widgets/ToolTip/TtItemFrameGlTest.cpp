// The item tool tip on EGL, through the capture-mode harness: an equipped
// sword of the controlled character, compared with a plainer one, with
// its header, icon, name, lines, empty upgrade row and value. The icon
// and coin art are not in the test's game data, so each shows the
// missing-art colour: the picture shows where the tool tip puts them.

#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/ToolTip/TtItemTestUtil.h"
#include "Tests/TestPicture.h"

#include <optional>
#include <string>

namespace TtItemFrameGlTests {

using namespace Ui::ToolTip;
using namespace TtItemTest;

constexpr Vec2 TT_ITEM_GL_POS = {120, 80};

class TtItemFrameGlTest : public CCtlReplayGameTest {
protected:
    // The tool tip goes before the character, the character before its items.
    void ReleaseResources() override {
        if (m_screen)
            FrameDestroy(std::exchange(m_screen, 0));
        m_world.reset();
        CCtlReplayGameTest::ReleaseResources();
    }

    CTtItemTestDefs m_defs;
    std::optional<CTtItemTestWorld> m_world;
};

}  // namespace TtItemFrameGlTests

using namespace TtItemFrameGlTests;

TEST_F(TtItemFrameGlTest, AnEquippedSwordComparedWithAnother) {
    StartGame();
    m_world.emplace();
    m_defs.sword.m_FileIcon = CStrPtr::Make(u"TtItemGlSwordIcon");
    Content::CItemDef plain = m_defs.sword;
    plain.m_Rarity = Content::ITEM_RARITY_BASIC;
    CTtItemTestItem* sword = m_world->Make(&m_defs.sword);
    ASSERT_TRUE(m_world->m_inventory->EquipItem(sword, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY));
    ItemToolTipData data;
    ItemToolTipDataInitItem(&data, sword, ITEM_TOOL_TIP_FLAG_CURRENTLY_EQUIPPED, &plain);
    const uint32_t toolTip = FrameCreate(m_screen, 0, 1, ItemToolTipFrameProc, &data);
    ASSERT_NE(toolTip, 0u);
    const Vec2 size = FrameGetNativeSize(toolTip);
    ASSERT_GT(size.x, 0);
    ASSERT_GT(size.y, 0);
    FrameSetPosAndSize(toolTip, TT_ITEM_GL_POS, size);
    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    // The icon sits at the left of the name, the header on top.
    const FrameRect name = FrameGetRect(FrameGetChild(toolTip, ITEM_TOOL_TIP_CHILD_NAME));
    EXPECT_NE(CtlReplayTestColourAt(picture, {TT_ITEM_GL_POS.x + ITEM_TOOL_TIP_ICON_SIZE / 2, (name.y0 + name.y1) / 2}),
              ground);
    const FrameRect header = FrameGetRect(FrameGetChild(toolTip, ITEM_TOOL_TIP_CHILD_HEADER));
    EXPECT_GE(header.y0, name.y1 - 0.5f) << "the header lies above the name";
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/ToolTip/Pictures/ItemToolTip.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}
