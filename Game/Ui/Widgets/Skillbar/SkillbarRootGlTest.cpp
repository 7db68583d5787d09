// The skill bar's whole row on EGL, through the capture-mode harness: ten
// empty slots on their group frames (the weapon skills merged, since the
// character's hands are empty; heal, utilities and elite apart, 11 pixels
// between groups) and the weapon swap button beside them in its locked
// look, drawn with the demonstration set's art (Apps/ArtPack/Art/Ui.art).

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Skillbar/SkillIconGlTestUtil.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarRoot.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarSlot.h"
#include "Game/Ui/Widgets/Skillbar/WeaponSwap.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarTestUtil.h"
#include "Tests/TestPicture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Ui::Skillbar;

constexpr uint32_t SKILLBAR_GL_TEST_ART[] = {
    SKILLBAR_ROOT_ART_GROUP_1, SKILLBAR_ROOT_ART_GROUP_3, SKILLBAR_ROOT_ART_GROUP_5, WEAPON_SWAP_ART_LOCKED,
};

class SkillbarRootGlTest : public CSkillIconGlTest {
protected:
    void SetUp() override {
        SetUpSkillArt([](uint32_t baseId) { return std::ranges::count(SKILLBAR_GL_TEST_ART, baseId) != 0; });
    }
    // The root's art with the buttons' shaders, and each slot icon's.
    ::testing::AssertionResult LoadArt(uint32_t root) {
        std::vector<uint32_t> icons;
        for (uint32_t i = 0; i < Ui::SKILLBAR_KEY_INDICES; ++i)
            icons.push_back(FrameGetChild(FrameGetChild(root, SKILLBAR_ROOT_CHILD_FIRST_SLOT + i),
                                          SKILLBAR_SLOT_CHILD_ICON));
        std::vector<CIGrMaterial*> materials = SkillIconMaterials(icons, {0, 0, 52, 52});
        for (uint32_t art : SKILLBAR_GL_TEST_ART) {
            materials.push_back(UiArtMaterial(art, CTL_BTN_ICON_STATE_SHADER));
            materials.push_back(UiArtMaterial(art, CTL_BTN_ICON_NORMAL_SHADER));
        }
        return LoadMaterials(materials);
    }
};

}  // namespace

TEST_F(SkillbarRootGlTest, TenEmptySlotsInTheirGroupsAndTheSwapButton) {
    StartGame();
    PrefInit();
    PrefSetFlagInternal(PREF_FLAG_GAMEPAD_UI_SHOWN, 0);
    std::vector<uint32_t> slots;
    for (uint32_t i = 0; i < Ui::SKILLBAR_KEY_INDICES; ++i)
        slots.push_back(Ui::SkillbarKeyIndexToSlot(i));
    const CSkillDigitKeys keys(slots);
    ChCliTest::CChCliTestControlled controlled;
    CharClient::CCharacter* character = controlled.Get();
    SkillbarTest::SkillbarTestGiveManagers(character, 4, 2);

    const uint32_t root = FrameCreate(m_screen, 0, 1, SkillbarRootProc, nullptr);
    const Vec2 rootSize = FrameGetNativeSize(root);
    const Vec2 rootPos = {260, 300};
    FrameSetPosAndSize(root, rootPos, rootSize);
    FrameSendMsg(root, SKILLBAR_ROOT_MSG_SET_CHARACTER, character, nullptr);
    const uint32_t swap = FrameCreate(m_screen, 0, 2, SkillbarWeaponSwapProc, nullptr);
    const Vec2 swapPos = {200, 300 + 22 + 4};
    FrameSetPosAndSize(swap, swapPos, FrameGetNativeSize(swap));
    FrameSendMsg(swap, WEAPON_SWAP_MSG_SET_CHARACTER, character, nullptr);
    FrameSystemAdvance(0.016f, 0.016f, 0.016f);
    ASSERT_TRUE(LoadArt(root));
    EXPECT_EQ(rootSize.x, 564);
    EXPECT_TRUE(FrameIsShown(swap));

    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    // A slot's middle, the gap after the merged weapon group, the elite
    // slot, the swap button, and nothing above the row.
    const float middle = rootPos.y + 22 + 26;
    EXPECT_NE(CtlReplayTestColourAt(picture, {rootPos.x + 26, middle}), ground) << "the first slot";
    EXPECT_EQ(CtlReplayTestColourAt(picture, {rootPos.x + 260 + 5, middle}), ground) << "the gap";
    EXPECT_NE(CtlReplayTestColourAt(picture, {rootPos.x + 553 - 26, middle}), ground) << "the elite slot";
    EXPECT_NE(CtlReplayTestColourAt(picture, {swapPos.x + 22, swapPos.y + 22}), ground) << "the swap button";
    EXPECT_EQ(CtlReplayTestColourAt(picture, {rootPos.x + 100, rootPos.y + 120}), ground);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Skillbar/Pictures/Root.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
    FrameDestroy(swap);
    FrameDestroy(root);
}
