// The weapon sets: the second set by profession and level, the slots of
// the competitive sets, the swap button's state by the sets' weapons, the
// swap order (none for the bundle and shapeshift sets), the native sizes.

#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpWeaponSet.h"

#include "Engine/Controls/CtlBtn.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliOrderTestUtil.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpSlot.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// The unlock level of the second sets in the tests' configuration.
constexpr uint32_t EQP_WEAPON_SETS_TEST_UNLOCK_LEVEL = 7;

// Asks the slot which equip slot it is bound to, so a test sees the outcome of BindSlots. The
// child must exist and be a slot frame.
uint32_t EqpWeaponSetsTestSlotOf(uint32_t frame, uint32_t child) {
    return CtlInstanceFromFrame<Ui::Equipment::ISlotFrame>(FrameGetChild(frame, child))->GetEquipSlot();
}

// Holds one test character and the frames made for it. The character sits in an optional so that a
// test can drop it and start again with a new one, and so that a skipped test does not build it.
class EqpWeaponSetTest : public CCtlSkinTestBase {
public:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        // A skip inside the base's SetUp returns only from that function, so it has to be checked
        // again here. m_test then stays empty, which TearDown allows for.
        if (IsSkipped())
            return;
        m_test.emplace(true);
    }
    void TearDown() override {
        if (m_test) {
            // The frames go before the inventory. In the other order they would destroy themselves
            // with it, and the ids in m_frames would be stale.
            DestroyFrames();
            m_test->character.DestroyInventory();
        }
        m_test.reset();
        CCtlSkinTestBase::TearDown();
    }

    CharClient::CInventory& Give(uint32_t weaponSet, uint32_t level, uint32_t profession = 1) {
        CharClient::CInventory& inventory = SkillbarTest::SkillbarTestGiveManagers(Character(), weaponSet, level);
        // The same level goes into both level fields, so these tests do not cover a character
        // whose two values differ.
        Character()->GetCoreStats()->SetBasics(CharClient::CoreStatsBasics{{}, level, level, profession});
        return inventory;
    }
    uint32_t Make(bool aquatic, CharClient::CInventory& inventory) {
        // Codes run from 20 in the order of creation, so the first frame is 20 and the second 21.
        // TheFrameGoesWithItsInventory looks its frames up by these numbers.
        const uint32_t code = 20 + uint32_t(m_frames.size());
        const uint32_t frame =
            aquatic ? EqpWeaponSetsAquaticCreate(m_parent, 0, code) : EqpWeaponSetsCreate(m_parent, 0, code);
        m_frames.push_back(frame);
        // The inventory is set before the size is read, because the underwater frame's native size
        // depends on whether its second slot is shown.
        EqpWeaponSetsSetInventory(frame, &inventory);
        FrameSetPosAndSize(frame, {100, 0}, FrameGetNativeSize(frame));
        Advance();
        return frame;
    }
    void DestroyFrames() {
        for (uint32_t frame : m_frames)
            FrameDestroy(frame);
        // Emptying the list also makes Make count its child codes from 20 again.
        m_frames.clear();
    }
    CharClient::CCharacter* Character() { return &m_test->character; }

    std::optional<ChCliOrderTest::CChCliOrderTestCharacter> m_test;
    std::vector<uint32_t> m_frames;
};

}  // namespace

TEST_F(EqpWeaponSetTest, TheSecondSetShowsByProfessionAndLevel) {
    const struct {
        const char* name;
        uint32_t profession, level;
        bool available;
    } cases[] = {
        // The competitive twin of the second land set is open at every
        // level: below the unlock level set B shows, its slots locked.
        {"below the unlock level", 1, EQP_WEAPON_SETS_TEST_UNLOCK_LEVEL - 1, true},
        {"at the unlock level", 1, EQP_WEAPON_SETS_TEST_UNLOCK_LEVEL, true},
        {"an engineer never", CHAR_PROFESSION_ENGINEER, 80, false},
        {"a virozuzorida never", CHAR_PROFESSION_VIROZUZORIDA, 80, false},
    };
    CAssertCatcher asserts;
    for (const auto& c : cases) {
        CharClient::CInventory& inventory = Give(CHAR_WEAPON_SET_TERRESTRIAL_A, c.level, c.profession);
        EXPECT_EQ(EqpWeaponSetsSecondAvailable(inventory), c.available) << c.name;
        const uint32_t land = Make(false, inventory);
        const uint32_t water = Make(true, inventory);
        for (uint32_t child : {EQP_WEAPON_SETS_CHILD_B_PRIMARY, EQP_WEAPON_SETS_CHILD_B_SECONDARY,
                               EQP_WEAPON_SETS_CHILD_B_LABEL, EQP_WEAPON_SETS_CHILD_SWAP})
            EXPECT_EQ(FrameIsShown(FrameGetChild(land, child)), c.available) << c.name << " " << child;
        EXPECT_TRUE(FrameIsShown(FrameGetChild(land, EQP_WEAPON_SETS_CHILD_A_PRIMARY))) << c.name;
        for (uint32_t child : {EQP_WEAPON_SETS_AQUATIC_CHILD_B, EQP_WEAPON_SETS_AQUATIC_CHILD_SWAP,
                               EQP_WEAPON_SETS_AQUATIC_CHILD_B_LABEL})
            EXPECT_EQ(FrameIsShown(FrameGetChild(water, child)), c.available) << c.name << " " << child;
        // Only the underwater frame shrinks without a second set. The land frame keeps its full
        // height and leaves set B's place empty.
        EXPECT_EQ(FrameGetNativeSize(water).x, c.available ? 120.0f : 40.0f) << c.name;
        EXPECT_EQ(FrameGetNativeSize(land).y, EQP_WEAPON_SETS_NATIVE_SIZE.y) << c.name;
        // Frames, inventory and character go in the same order as in TearDown, so the next case
        // starts with a new character and no frame that still belongs to the old one.
        DestroyFrames();
        ASSERT_TRUE(Character()->DestroyInventory());
        m_test.reset();
        m_test.emplace(true);
    }
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

TEST_F(EqpWeaponSetTest, ACompetitiveSetShowsTheCompetitiveLandSlots) {
    CharClient::CInventory& inventory = Give(CHAR_WEAPON_SET_PVP_TERRESTRIAL_A, 80);
    const uint32_t land = Make(false, inventory);
    // The four land slots share one offset, so one slot from set A and one from set B are enough
    // to check it.
    EXPECT_EQ(EqpWeaponSetsTestSlotOf(land, EQP_WEAPON_SETS_CHILD_A_PRIMARY),
              uint32_t(CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_A_PRIMARY));
    EXPECT_EQ(EqpWeaponSetsTestSlotOf(land, EQP_WEAPON_SETS_CHILD_B_SECONDARY),
              uint32_t(CHAR_EQUIP_SLOT_PVP_WEAPON_TERRESTRIAL_B_SECONDARY));
    // Without a competitive map the underwater frame keeps the usual slots.
    const uint32_t water = Make(true, inventory);
    EXPECT_EQ(EqpWeaponSetsTestSlotOf(water, EQP_WEAPON_SETS_AQUATIC_CHILD_A),
              uint32_t(CHAR_EQUIP_SLOT_WEAPON_AQUATIC_A));
}

// The swap needs a weapon in each land set, or both underwater weapons
// while an underwater set is active; a click orders it (one byte, 40)
// except while a bundle or shapeshift set is active.
TEST_F(EqpWeaponSetTest, TheSwapButtonFollowsTheWeaponsAndOrdersTheSwap) {
    CAssertCatcher asserts;
    // The items are locals and end before TearDown destroys the inventory, which is why the test
    // unequips them at its end.
    SkillbarTest::CSkillbarTestItem first(1), second(2);
    CharClient::CInventory& inventory = Give(CHAR_WEAPON_SET_TERRESTRIAL_A, 80);
    const uint32_t land = Make(false, inventory);
    auto* sets = CtlInstanceFromFrame<Ui::Equipment::IWeaponSets>(land);
    const uint32_t button = FrameGetChild(land, EQP_WEAPON_SETS_CHILD_SWAP);
    // The state is checked with no weapon, with set A armed, and with both sets armed. One
    // secondary and one primary weapon suffice, since a land set counts with either hand filled.
    EXPECT_FALSE(sets->CanSwap());
    ASSERT_TRUE(inventory.EquipItem(&first, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_SECONDARY));
    EXPECT_FALSE(sets->CanSwap());
    ASSERT_TRUE(inventory.EquipItem(&second, CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY));
    EXPECT_TRUE(sets->CanSwap());
    EXPECT_TRUE(FrameIsEnabled(button));
    // An underwater set needs both underwater weapons.
    ASSERT_TRUE(inventory.SetActiveWeaponSet(CHAR_WEAPON_SET_AQUATIC_A));
    // The land weapons are still equipped, but an active underwater set looks only at the
    // underwater slots, which are empty here. The change of active set alone has refreshed the
    // button.
    EXPECT_FALSE(sets->CanSwap());
    EXPECT_FALSE(FrameIsEnabled(button));

    const struct {
        uint32_t set;
        bool sent;
    } cases[] = {{CHAR_WEAPON_SET_TERRESTRIAL_A, true},
                 {CHAR_WEAPON_SET_BUNDLE, false},
                 {CHAR_WEAPON_SET_SHAPESHIFT, false},
                 {CHAR_WEAPON_SET_TERRESTRIAL_B, true}};
    // Both land weapons stay equipped throughout, so the two cases without an order are down to
    // the active set and not to empty slots.
    for (const auto& c : cases) {
        ASSERT_TRUE(inventory.SetActiveWeaponSet(c.set));
        // Discards what the agent has recorded so far, so that the next Take returns only what the
        // click sent.
        m_test->agent.Take();
        FrameNotify(button, CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
        const ChCliOrderTest::Lines lines = m_test->agent.Take();
        ASSERT_EQ(lines.size(), c.sent ? 1u : 0u) << c.set;
        if (c.sent) {
            EXPECT_NE(lines[0].find("[40]"), std::string::npos) << lines[0];
        }
    }
    ASSERT_TRUE(inventory.UnequipItem(&first));
    ASSERT_TRUE(inventory.UnequipItem(&second));
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

TEST_F(EqpWeaponSetTest, TheFrameGoesWithItsInventory) {
    CharClient::CInventory& inventory = Give(CHAR_WEAPON_SET_TERRESTRIAL_A, 80);
    Make(false, inventory);
    Make(true, inventory);
    ASSERT_TRUE(Character()->DestroyInventory());
    // Both frames have destroyed themselves through OnInventoryDestroyed, so nothing is found
    // under their codes.
    EXPECT_FALSE(FrameGetChild(m_parent, 20));
    EXPECT_FALSE(FrameGetChild(m_parent, 21));
    // The ids are stale by now, and TearDown would otherwise pass them to FrameDestroy.
    m_frames.clear();
}

// The land sets stack from the top, centred, with the set labels reaching
// 16 into the slot above them; the underwater sets sit side by side.
TEST_F(EqpWeaponSetTest, TheSetsLayOutTheirSlotsButtonAndLabels) {
    CharClient::CInventory& inventory = Give(CHAR_WEAPON_SET_TERRESTRIAL_A, 80);
    const uint32_t land = Make(false, inventory);
    const uint32_t water = Make(true, inventory);
    FrameSetRect(land, {0, 0, 50, 424});
    FrameSetRect(water, {0, 0, 120, 40});
    Advance();
    // The button's height is read from the button and not assumed. With a height of 32, setB, the
    // top edge of B's primary slot, is 290, and its label spans 224 to 256.
    const float swap = FrameGetNativeSize(FrameGetChild(land, EQP_WEAPON_SETS_CHILD_SWAP)).y;
    const float setB = 424 - 50 - 4 - 40 - 4 - swap - 4;
    const struct {
        uint32_t frame, child;
        FrameRect rect;
    } cases[] = {
        {land, EQP_WEAPON_SETS_CHILD_A_PRIMARY, {0, 374, 50, 424}},
        {land, EQP_WEAPON_SETS_CHILD_A_SECONDARY, {5, 330, 45, 370}},
        {land, EQP_WEAPON_SETS_CHILD_A_LABEL, {9, 358, 41, 390}},
        {land, EQP_WEAPON_SETS_CHILD_B_PRIMARY, {0, setB - 50, 50, setB}},
        {land, EQP_WEAPON_SETS_CHILD_B_LABEL, {9, setB - 66, 41, setB - 34}},
        {land, EQP_WEAPON_SETS_CHILD_B_SECONDARY, {5, setB - 94, 45, setB - 54}},
        {water, EQP_WEAPON_SETS_AQUATIC_CHILD_A, {0, 0, 40, 40}},
        {water, EQP_WEAPON_SETS_AQUATIC_CHILD_A_LABEL, {4, -16, 36, 16}},
        {water, EQP_WEAPON_SETS_AQUATIC_CHILD_SWAP, {44, 4, 76, 36}},
        {water, EQP_WEAPON_SETS_AQUATIC_CHILD_B, {80, 0, 120, 40}},
    };
    for (const auto& c : cases) {
        // Rectangles are compared relative to the parent's lower left corner, so the parent's own
        // position does not matter. A child reaching below the parent gets a negative y, such as
        // -16 for the underwater label.
        const FrameRect local = FrameGetRect(FrameGetChild(c.frame, c.child));
        const FrameRect parent = FrameGetRect(c.frame);
        EXPECT_EQ(local.x0 - parent.x0, c.rect.x0) << c.frame << " " << c.child;
        EXPECT_EQ(local.y0 - parent.y0, c.rect.y0) << c.frame << " " << c.child;
        EXPECT_EQ(local.x1 - parent.x0, c.rect.x1) << c.frame << " " << c.child;
        EXPECT_EQ(local.y1 - parent.y0, c.rect.y1) << c.frame << " " << c.child;
    }
}
