#include "Game/Ui/Widgets/Skillbar/SkillbarRoot.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarSlot.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Skillbar;

constexpr SkillbarKeyRange SKILLBAR_ROOT_TEST_ALL = {0, 10};
constexpr SkillbarKeyRange SKILLBAR_ROOT_TEST_WEAPONS = {0, 5};
constexpr SkillbarKeyRange SKILLBAR_ROOT_TEST_UTILITIES = {5, 10};

}  // namespace

// The groups by key index: the weapon skills merge into one group with a
// two-handed weapon, else split three and two; heal, utilities and elite
// stand alone, each with its colour.
TEST(SkillbarRootTest, EachKeyIndexBelongsToItsColouredGroup) {
    const struct {
        uint32_t keyIndex;
        bool twoHanded;
        SkillbarGroup group;
    } cases[] = {
        {0, true, {0, 5, 0xFFA50A0A}},  {4, true, {0, 5, 0xFFA50A0A}},  {0, false, {0, 3, 0xFFA50A0A}},
        {2, false, {0, 3, 0xFFA50A0A}}, {3, false, {3, 5, 0xFFA77A22}}, {4, false, {3, 5, 0xFFA77A22}},
        {5, false, {5, 6, 0xFF398E17}}, {5, true, {5, 6, 0xFF398E17}},  {6, true, {6, 9, 0xFFC0C0C0}},
        {8, false, {6, 9, 0xFFC0C0C0}}, {9, false, {9, 10, 0xFFD0AB00}},
    };
    for (const auto& c : cases) {
        const SkillbarGroup group = SkillbarRootGroupOf(c.keyIndex, c.twoHanded);
        EXPECT_EQ(group.first, c.group.first) << c.keyIndex << " " << c.twoHanded;
        EXPECT_EQ(group.end, c.group.end) << c.keyIndex << " " << c.twoHanded;
        EXPECT_EQ(group.color, c.group.color) << c.keyIndex << " " << c.twoHanded;
    }
    CAssertCatcher asserts;
    EXPECT_EQ(SkillbarRootGroupOf(10, false).end, 0u);
    EXPECT_TRUE(asserts.Saw("slotIndex"));
}

// Slot offsets, row widths and the weapon half's shift: 52 per slot and 11
// before each group after the first; a merged weapon group is one gap
// narrower and the weapon half moves its row right by that gap.
TEST(SkillbarRootTest, SlotsAreFiftyTwoWideWithElevenBetweenGroups) {
    const struct {
        SkillbarKeyRange range;
        bool twoHanded;
        uint32_t keyIndex;
        float offset;
    } offsets[] = {
        {SKILLBAR_ROOT_TEST_ALL, false, 0, 0},         {SKILLBAR_ROOT_TEST_ALL, false, 3, 167},
        {SKILLBAR_ROOT_TEST_ALL, true, 3, 156},         {SKILLBAR_ROOT_TEST_ALL, false, 5, 271 + 11},
        {SKILLBAR_ROOT_TEST_ALL, true, 5, 260 + 11},    {SKILLBAR_ROOT_TEST_ALL, false, 9, 271 + 11 + 52 + 11 + 156 + 11},
        {SKILLBAR_ROOT_TEST_UTILITIES, false, 5, 0},    {SKILLBAR_ROOT_TEST_UTILITIES, false, 6, 63},
        {SKILLBAR_ROOT_TEST_UTILITIES, true, 9, 230},   {SKILLBAR_ROOT_TEST_WEAPONS, false, 4, 219},
    };
    for (const auto& c : offsets)
        EXPECT_FLOAT_EQ(SkillbarRootSlotOffset(c.range, c.twoHanded, c.keyIndex), c.offset) << c.keyIndex;
    const struct {
        SkillbarKeyRange range;
        bool twoHanded;
        float width;
    } widths[] = {
        {SKILLBAR_ROOT_TEST_WEAPONS, false, 271},   {SKILLBAR_ROOT_TEST_WEAPONS, true, 260},
        {SKILLBAR_ROOT_TEST_UTILITIES, false, 282}, {SKILLBAR_ROOT_TEST_UTILITIES, true, 282},
        {SKILLBAR_ROOT_TEST_ALL, false, 564},       {SKILLBAR_ROOT_TEST_ALL, true, 553},
        {{3, 3}, false, 0},
    };
    for (const auto& c : widths)
        EXPECT_FLOAT_EQ(SkillbarRootRowWidth(c.range, c.twoHanded), c.width) << c.range.first << " " << c.twoHanded;
    EXPECT_FLOAT_EQ(SkillbarRootRowShift(SKILLBAR_ROOT_STYLE_WEAPON_HALF, true), 11);
    EXPECT_FLOAT_EQ(SkillbarRootRowShift(SKILLBAR_ROOT_STYLE_WEAPON_HALF, false), 0);
    EXPECT_FLOAT_EQ(SkillbarRootRowShift(SKILLBAR_ROOT_STYLE_UTILITY_HALF, true), 0);
    EXPECT_FLOAT_EQ(SkillbarRootRowShift(0x300, true), 0);
}

// The style chooses the half; the group frames' art by group length.
TEST(SkillbarRootTest, TheStyleChoosesTheHalfAndTheLengthTheArt) {
    const struct {
        uint32_t style;
        SkillbarKeyRange range;
    } halves[] = {{0x100, {0, 5}}, {0x130, {0, 5}}, {0x200, {5, 10}}, {0x230, {5, 10}}, {0x300, {0, 10}}, {0x10, {0, 10}}};
    for (const auto& c : halves) {
        EXPECT_EQ(SkillbarRootKeyRange(c.style).first, c.range.first) << c.style;
        EXPECT_EQ(SkillbarRootKeyRange(c.style).end, c.range.end) << c.style;
    }
    const struct {
        uint32_t length;
        uint32_t fileId;
        Vec2 artSize;
        float subRight;
    } arts[] = {{1, 157166, {128, 64}, 60}, {2, 157168, {128, 64}, 114}, {3, 157167, {256, 64}, 166}, {5, 157165, {512, 64}, 272}};
    for (const auto& c : arts) {
        SkillbarGroupArt art = {};
        ASSERT_TRUE(SkillbarRootGroupArt(c.length, &art)) << c.length;
        EXPECT_EQ(art.fileId, c.fileId);
        EXPECT_EQ(art.artSize.x, c.artSize.x);
        EXPECT_EQ(art.subRect.x0, 8);
        EXPECT_EQ(art.subRect.y0, 14);
        EXPECT_EQ(art.subRect.x1, c.subRight);
        EXPECT_EQ(art.subRect.y1, 66);
    }
    CAssertCatcher asserts;
    SkillbarGroupArt art = {};
    EXPECT_FALSE(SkillbarRootGroupArt(4, &art));
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'size'"));
}

class SkillbarRootFrameTest : public CCtlDialogTestBase {
protected:
    uint32_t MakeRoot(uint32_t style) {
        const uint32_t root = FrameCreate(m_parent, style, 1, SkillbarRootProc, nullptr);
        FrameSetPosAndSize(root, {100, 0}, FrameGetNativeSize(root));
        Advance();
        return root;
    }
    static float SlotLeft(uint32_t root, uint32_t keyIndex) {
        return FrameGetPosition(FrameGetChild(root, SKILLBAR_ROOT_CHILD_FIRST_SLOT + keyIndex)).x;
    }
};

// The halves make the slots of their key indices with the skill-bar slots
// bound, at their native sizes; the weapon half holds the virtue display.
TEST_F(SkillbarRootFrameTest, EachHalfHoldsTheSlotsOfItsKeyIndices) {
    CAssertCatcher asserts;
    const struct {
        uint32_t style;
        uint32_t first, end;
        float width;
        bool virtue;
    } cases[] = {{0x130, 0, 5, 271, true}, {0x230, 5, 10, 282, false}, {0x30, 0, 10, 564, false}};
    for (const auto& c : cases) {
        const uint32_t root = MakeRoot(c.style);
        EXPECT_EQ(FrameGetNativeSize(root).x, c.width) << c.style;
        EXPECT_EQ(FrameGetNativeSize(root).y, SKILLBAR_ROOT_HEIGHT) << c.style;
        EXPECT_EQ(FrameGetSize(root).y, SKILLBAR_ROOT_HEIGHT) << c.style;
        EXPECT_EQ(FrameGetChild(root, SKILLBAR_ROOT_CHILD_VIRTUE) != 0, c.virtue) << c.style;
        for (uint32_t i = 0; i < Ui::SKILLBAR_KEY_INDICES; ++i) {
            const uint32_t slotFrame = FrameGetChild(root, SKILLBAR_ROOT_CHILD_FIRST_SLOT + i);
            const bool inRange = i >= c.first && i < c.end;
            ASSERT_EQ(slotFrame != 0, inRange) << c.style << " " << i;
            if (!inRange)
                continue;
            const auto* slot = CtlInstanceFromFrame<ISkillbarSlotFrame>(slotFrame);
            ASSERT_TRUE(slot);
            EXPECT_EQ(slot->GetSkillbarSlot(), Ui::SkillbarKeyIndexToSlot(i));
            EXPECT_EQ(FrameGetLayer(slotFrame), 1);
            EXPECT_EQ(FrameGetSize(slotFrame).x, SKILLBAR_ROOT_SLOT_WIDTH);
            EXPECT_EQ(FrameGetSize(slotFrame).y, SKILLBAR_ROOT_HEIGHT);
        }
        FrameDestroy(root);
    }
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// Without a character (or inventory) the weapon group is merged: the
// weapon half moves its row right by one gap, keeping its right end, and
// the whole row's utilities follow the merged group's single gap.
TEST_F(SkillbarRootFrameTest, TheLayoutFollowsTheWeaponGrouping) {
    CAssertCatcher asserts;
    const uint32_t weapons = MakeRoot(0x130);
    const float merged[5] = {11, 63, 115, 167, 219};
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(SlotLeft(weapons, i), merged[i]) << i;
    const uint32_t whole = MakeRoot(0x30);
    EXPECT_FLOAT_EQ(SlotLeft(whole, 3), 156);
    EXPECT_FLOAT_EQ(SlotLeft(whole, 5), 271);
    EXPECT_FLOAT_EQ(SlotLeft(whole, 6), 334);
    EXPECT_FLOAT_EQ(SlotLeft(whole, 9), 334 + 156 + 11);
    const uint32_t utilities = MakeRoot(0x230);
    EXPECT_FLOAT_EQ(SlotLeft(utilities, 5), 0);
    EXPECT_FLOAT_EQ(SlotLeft(utilities, 6), 63);
    EXPECT_FLOAT_EQ(SlotLeft(utilities, 9), 230);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// Message 72 binds every slot to the character and back to none; the
// inventory going away while bound, rebinding and the root's end leave no
// listener behind (a second removal would assert).
TEST_F(SkillbarRootFrameTest, TheCharacterReachesEverySlot) {
    CAssertCatcher asserts;
    ChCliTest::CChCliTestControlled controlled;
    CharClient::CCharacter* character = controlled.Get();
    ChCliTest::ChCliTestAdoptInventory(character);
    const uint32_t root = MakeRoot(0x130);
    FrameSendMsg(root, SKILLBAR_ROOT_MSG_SET_CHARACTER, character, nullptr);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(CtlInstanceFromFrame<ISkillbarSlotFrame>(FrameGetChild(root, 1 + i))->GetCharacter(), character);
    FrameSendMsg(root, SKILLBAR_ROOT_MSG_SET_CHARACTER, nullptr, nullptr);
    EXPECT_EQ(CtlInstanceFromFrame<ISkillbarSlotFrame>(FrameGetChild(root, 1))->GetCharacter(), nullptr);
    FrameSendMsg(root, SKILLBAR_ROOT_MSG_SET_CHARACTER, character, nullptr);
    EXPECT_TRUE(character->DestroyInventory());
    FrameSendMsg(root, SKILLBAR_ROOT_MSG_SET_CHARACTER, character, nullptr);
    ChCliTest::ChCliTestAdoptInventory(character);
    FrameSendMsg(root, SKILLBAR_ROOT_MSG_SET_CHARACTER, character, nullptr);
    FrameDestroy(root);
    EXPECT_TRUE(character->DestroyInventory());
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// A main hand that holds another item than the off hand splits the weapon
// group again: the weapon half's row starts at its left edge and the whole
// row gains the gap; emptying the hands merges the group again.
TEST_F(SkillbarRootFrameTest, DifferentHandsSplitTheWeaponGroup) {
    CAssertCatcher asserts;
    SkillbarTest::CSkillbarTestItem mainHand(1);
    ChCliTest::CChCliTestControlled controlled;
    CharClient::CCharacter* character = controlled.Get();
    CharClient::CInventory& inventory = ChCliTest::ChCliTestAdoptInventory(character);
    ASSERT_TRUE(inventory.SelectWeaponSet(CharClient::CHAR_LOCALE_LAND, 4));
    const uint32_t weapons = MakeRoot(0x130);
    const uint32_t whole = MakeRoot(0x30);
    FrameSendMsg(weapons, SKILLBAR_ROOT_MSG_SET_CHARACTER, character, nullptr);
    FrameSendMsg(whole, SKILLBAR_ROOT_MSG_SET_CHARACTER, character, nullptr);
    Advance();
    EXPECT_TRUE(SkillbarRootIsTwoHanded(character));
    EXPECT_FLOAT_EQ(SlotLeft(weapons, 0), 11);
    ASSERT_TRUE(inventory.EquipItem(&mainHand, 29));
    Advance();
    EXPECT_FALSE(SkillbarRootIsTwoHanded(character));
    const float split[5] = {0, 52, 104, 167, 219};
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(SlotLeft(weapons, i), split[i]) << i;
    EXPECT_FLOAT_EQ(SlotLeft(whole, 5), 282);
    ASSERT_TRUE(inventory.UnequipItem(&mainHand));
    Advance();
    EXPECT_FLOAT_EQ(SlotLeft(weapons, 0), 11);
    EXPECT_FLOAT_EQ(SlotLeft(whole, 5), 271);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// The root takes no notify target.
TEST_F(SkillbarRootFrameTest, ANotifyTargetAsserts) {
    CAssertCatcher asserts;
    const uint32_t root = FrameCreate(0, 0x130 | FRAME_STYLE_NOTIFY, 1, SkillbarRootProc, nullptr);
    EXPECT_TRUE(asserts.Count() > 0);
    FrameDestroy(root);
}
