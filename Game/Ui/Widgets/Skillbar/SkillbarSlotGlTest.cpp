// A skill-bar slot on EGL, through the capture-mode harness: slot 5 of a
// character whose skill recharges, 3.3 of 8 seconds left, drawn with the
// demonstration set's art (Apps/ArtPack/Art/Ui.art) in the test's game
// data: the skill's icon under the recharge sweep, its border, the key
// glyph and the count-down.

#include "Engine/Frame/FrameKey.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliSkillbarTestUtil.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentPool.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Skillbar/SkillIconGlTestUtil.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarSlot.h"
#include "Tests/TestPicture.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Shared by the replay's step count and the captured index, so the picture is that of the last
// step, 19; the run itself is given ten more than the steps, 30.
constexpr uint32_t SLOT_GL_TEST_STEPS = 20;
// A 96 x 96 square centred on (512, 384), with y up, so y1 is its upper edge.
constexpr FrameRect SLOT_GL_TEST_RECT = {464, 336, 560, 432};
class SkillbarSlotGlTest : public CSkillIconGlTest {
protected:
    void SetUp() override {
        SetUpSkillArt([](uint32_t) { return false; });
    }
};

}  // namespace

TEST_F(SkillbarSlotGlTest, ARechargingSlotShowsItsSweepAndCountdown) {
    StartGame(std::vector<FrameReplayTestStep>(SLOT_GL_TEST_STEPS));
    ContentFixture::CDocuments documents;
    documents.Add(u"Test.Slot", ContentFixture::FixtureDoc("Test.Slot", "<SkillDef Name='Strike' DataId='1' "
                                                                       "Type='Ability'><Ability/></SkillDef>"));
    const std::unique_ptr<Content::CPool> pool = ContentFixture::FixtureParseSchema(documents);
    ASSERT_NE(pool, nullptr);
    const auto* skill = ContentFixture::FixtureFind<Content::ISkillDef>(*pool, 30, u"Test.Slot.Strike");
    ASSERT_NE(skill, nullptr);
    PrefInit();
    PrefSetFlagInternal(PREF_FLAG_SHOW_RECHARGE, 1);
    PrefSetFlagInternal(PREF_FLAG_GAMEPAD_UI_SHOWN, 0);
    const CSkillDigitKeys keys({5});

    // Locals go in reverse order: the character goes before the world its skill bar points to, and
    // both before the pool that holds the skill.
    CharClient::ChCliSkillbarTestUtil::CTestClock clock;
    CharClient::ChCliSkillbarTestUtil::CTestWorld world;
    ChCliTest::CChCliTestControlled controlled;
    CharClient::CCharacter* character = controlled.Get();
    world.Feed(5, skill);
    auto* bar = new CharClient::CSkillbar(character, &world);
    ASSERT_TRUE(character->AdoptSkillbar(bar));
    bar->RefreshSlots();
    // 3300 of 8000 ms leaves 0.4125 of the recharge, so 0.5875 has passed: 0.5875 * 12 is about 7,
    // the hour where the sweep's edge stands. Being under 5 s, the count-down is in tenths.
    bar->UpdateRecharge(skill, 3300, 8000);

    const uint32_t slot = FrameCreate(m_screen, 0x10, 1, SkillbarSlotProc, nullptr);
    FrameSetRect(slot, SLOT_GL_TEST_RECT);
    // The message takes the slot by pointer, hence a variable. The slot frame shows nothing until
    // it has both this and the character.
    uint32_t slotIndex = 5;
    FrameSendMsg(slot, SKILLBAR_SLOT_MSG_SET_SLOT, &slotIndex, nullptr);
    FrameSendMsg(slot, SKILLBAR_SLOT_MSG_SET_CHARACTER, character, nullptr);
    // The slot rewrites its display on an advance, so one runs with both bindings set before the
    // icon is looked up and its materials are loaded.
    FrameSystemAdvance(0.016f, 0.016f, 0.016f);
    const uint32_t icon = FrameGetChild(slot, SKILLBAR_SLOT_CHILD_ICON);
    ASSERT_TRUE(LoadMaterials(SkillIconMaterials({icon}, SLOT_GL_TEST_RECT)));

    RunReplay(SLOT_GL_TEST_STEPS + 10);
    const std::string picture = Capture(SLOT_GL_TEST_STEPS - 1);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    EXPECT_NE(CtlReplayTestColourAt(picture, {SLOT_GL_TEST_RECT.x0 + 20, SLOT_GL_TEST_RECT.y1 - 20}), ground)
        << "the icon";
    // The sweep covers what is left of the recharge (from 7 o'clock round to
    // 12): the upper left is darker than the upper right.
    const uint32_t left = CtlReplayTestColourAt(picture, {SLOT_GL_TEST_RECT.x0 + 20, SLOT_GL_TEST_RECT.y1 - 20});
    const uint32_t right = CtlReplayTestColourAt(picture, {SLOT_GL_TEST_RECT.x1 - 20, SLOT_GL_TEST_RECT.y1 - 20});
    // From the centre the samples lie at (-28, 28) and (28, 28), about half past 10 and half past
    // 1: the first under the sweep, the second outside it. Only the lowest colour byte is
    // compared.
    EXPECT_LT(left & 0xFF, right & 0xFF) << std::hex << left << " " << right;
    // A point well outside the slot's rectangle keeps the background.
    EXPECT_EQ(CtlReplayTestColourAt(picture, {100, 100}), ground);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Skillbar/Pictures/RechargingSlot.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
    // The frame was given the character's pointer, so it goes while the character still exists.
    FrameDestroy(slot);
}
