// The dye slot tray: one patch per colour channel of the armour in its
// slot, rebuilt when the piece changes; a patch's colour, its left click
// applying the service's choice and its right click toggling the channel's
// dye as a favourite; the restore mode's cursor.

#include "Game/Ui/Widgets/HeroDialog/Dye/DyeSlotTray.h"

#include "Core/Common/Prop.h"
#include "Game/Char/CompositeDataTestUtil.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Char/ConstChar.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Item/Cli/ItCliTestUtil.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeWidgetsTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr uint32_t kTrayTestHands = CHAR_EQUIP_SLOT_ARMOR_HANDS;

class DyeSlotTrayTest : public CDyeWidgetsTestBase {
protected:
    void SetUp() override {
        CDyeWidgetsTestBase::SetUp();
        if (IsSkipped())
            return;
        m_previousRace = CompositeGetPlayerRace();
        CompositeRememberPlayerRace(DyeTrayTestRace());
        ASSERT_TRUE(DyeTrayTestLoadParts());
        m_character = std::make_unique<CharClient::CCharacter>(CharClientContext(), &m_agent);
        m_character->AdoptInventory(new CharClient::CInventory(m_character.get()));
        m_service.m_character = m_character.get();
        m_service.m_selected = DyeWidgetsTestDye(101);
        m_service.m_ownDye = DyeWidgetsTestDye(105);
    }
    void TearDown() override {
        if (m_character) {
            FrameDestroyChildren(m_parent);
            OwnItems([this] { m_character.reset(); });
            CpsDataUnload();
            CompositeRememberPlayerRace(m_previousRace);
        }
        CDyeWidgetsTestBase::TearDown();
    }
    // The pieces are the test's own: while the call runs no item context
    // takes back what the inventory lets go.
    template <class F>
    static void OwnItems(F call) {
        PropContext* const context = PropContextGet();
        PropContextSet(nullptr);
        call();
        PropContextSet(context);
    }
    CDyeTrayTestArmor* Wear(const char* part, uint32_t slot = kTrayTestHands) {
        m_items.push_back(std::make_unique<CDyeTrayTestArmor>(uint32_t(m_items.size() + 1), &m_armorDef, part));
        EXPECT_TRUE(m_character->GetInventory()->EquipItem(m_items.back().get(), slot)) << part;
        return m_items.back().get();
    }
    uint32_t MakeTray(uint32_t slot = kTrayTestHands) {
        const uint32_t tray = FrameCreate(m_parent, DYE_SLOT_TRAY_STYLE, DYE_SLOT_TRAY_CHILD, DyeSlotTrayProc, nullptr);
        FrameSetPosAndSize(tray, {100, 100}, {DYE_SLOT_TRAY_SIZE, DYE_SLOT_TRAY_SIZE});
        CtlInstanceFromFrame<Ui::IDyeSlotTray>(tray)->SetEquipSlot(slot);
        Settle();
        return tray;
    }
    static std::vector<uint32_t> Channels(uint32_t tray) {
        std::vector<uint32_t> channels;
        const uint32_t count = CtlInstanceFromFrame<Ui::IDyeSlotTray>(tray)->GetSlotCount();
        for (uint32_t code = 0; code < count; ++code)
            if (const uint32_t patch = FrameGetChild(tray, code))
                channels.push_back(Patch(patch)->GetColorSlot());
        return channels;
    }
    static Ui::Dye::ISlot* Patch(uint32_t patch) { return CtlInstanceFromFrame<Ui::Dye::ISlot>(patch); }
    static uint32_t ClothArgb(uint32_t dataId, uint32_t material = 1) {
        return Ui::Dye::DyeArgb(DyeGetColorRgb(DyeWidgetsTestDye(dataId), material, DyePaletteGet()));
    }

    Content::CItemDef m_armorDef = ItCliTestItemDef(Content::ITEM_TYPE_ARMOR);
    std::vector<std::unique_ptr<CDyeTrayTestArmor>> m_items;
    ChCliTest::CChCliTestAgent m_agent{5, CharClient::CHAR_KIND_MONSTER};
    std::unique_ptr<CharClient::CCharacter> m_character;
    uint64_t m_previousRace = 0;
};

}  // namespace

// A patch per channel the part has, in channel order; none for a part
// without dyes, an empty slot or no character.
TEST_F(DyeSlotTrayTest, OnePatchPerColourChannel) {
    struct Case {
        const char* part;
        std::vector<uint32_t> channels;
    };
    const Case cases[] = {{"helm", {0, 1, 2, 3}}, {"gloves", {0, 2}}, {"coat", {1, 2, 3}},
                          {"plain", {}},          {"veiled", {}},     {"unknown", {}}};
    uint32_t slot = CHAR_EQUIP_SLOT_ARMOR_BACK;
    for (const Case& c : cases) {
        Wear(c.part, slot);
        const uint32_t tray = MakeTray(slot);
        EXPECT_EQ(Channels(tray), c.channels) << c.part;
        const Vec2 size = FrameGetNativeSize(tray);
        EXPECT_FLOAT_EQ(size.x, DYE_SLOT_TRAY_SIZE) << c.part;
        EXPECT_FLOAT_EQ(size.y, DYE_SLOT_TRAY_SIZE) << c.part;
        FrameDestroy(tray);
        ++slot;
    }
    EXPECT_TRUE(Channels(MakeTray(CHAR_EQUIP_SLOT_ARMOR_HANDS + 20)).empty());
    m_service.m_character = nullptr;
    Wear("helm", CHAR_EQUIP_SLOT_AQUATIC_HEAD);
    EXPECT_TRUE(Channels(MakeTray(CHAR_EQUIP_SLOT_AQUATIC_HEAD)).empty());
}

// Three channels: the first patch takes the upper half, the other two
// share the lower one.
TEST_F(DyeSlotTrayTest, ThreePatchesUpperHalfAndTwoQuarters) {
    Wear("coat");
    const uint32_t tray = MakeTray();
    const FrameRect r0 = FrameGetRect(FrameGetChild(tray, 0));
    const FrameRect r1 = FrameGetRect(FrameGetChild(tray, 1));
    const FrameRect r2 = FrameGetRect(FrameGetChild(tray, 2));
    EXPECT_GT(r0.y0, r1.y1);
    EXPECT_FLOAT_EQ(r0.x1 - r0.x0, 55);
    EXPECT_FLOAT_EQ(r1.y0, r2.y0);
    EXPECT_LT(r1.x1, r2.x0);
}

// Taking the gloves off empties the tray; the helm put on in their place
// rebuilds it with four patches.
TEST_F(DyeSlotTrayTest, ReplacingThePieceRebuildsTheTray) {
    CDyeTrayTestArmor* gloves = Wear("gloves");
    const uint32_t tray = MakeTray();
    EXPECT_EQ(Channels(tray), (std::vector<uint32_t>{0, 2}));
    OwnItems([&] { EXPECT_TRUE(m_character->GetInventory()->UnequipItem(gloves)); });
    Settle();
    EXPECT_TRUE(Channels(tray).empty());
    Wear("helm");
    Settle();
    EXPECT_EQ(Channels(tray), (std::vector<uint32_t>{0, 1, 2, 3}));
}

// A left click applies the choice to the patch's channel (the selected dye,
// in restore mode the piece's own) and the patch shows it in the channel's
// material; a right click toggles the channel's dye as a favourite.
TEST_F(DyeSlotTrayTest, ClicksApplyAndToggleFavourites) {
    Wear("gloves");
    const uint32_t tray = MakeTray();
    const uint32_t first = FrameGetChild(tray, 0);
    const uint32_t metal = FrameGetChild(tray, 1);
    EXPECT_EQ(Patch(first)->GetColor(), Ui::Dye::DyeArgb(DyeGetColorRgb(DyeGetDefault(), 1, DyePaletteGet())));
    ClickWith(0, first);
    EXPECT_EQ(m_service.m_applied, (std::vector<std::pair<uint32_t, uint32_t>>{{kTrayTestHands, 0}}));
    EXPECT_EQ(Patch(first)->GetColor(), ClothArgb(101));
    m_service.BeginRemoveMode();
    ClickWith(0, metal);
    EXPECT_EQ(m_service.GetDye(kTrayTestHands, 2), DyeWidgetsTestDye(105));
    EXPECT_EQ(Patch(metal)->GetColor(), ClothArgb(105, 3));
    EXPECT_NE(ClothArgb(105, 3), ClothArgb(105));
    ClickWith(2, first);
    EXPECT_EQ(m_service.m_toggled, (std::vector<const Content::IColorDef*>{DyeWidgetsTestDye(101)}));
    EXPECT_TRUE(m_service.IsFavorite(DyeWidgetsTestDye(101)));
}

// The patches leave the layout and the service when the tray goes.
TEST_F(DyeSlotTrayTest, PatchesLeaveTheirSourcesWithTheTray) {
    Wear("helm");
    const uint32_t tray = MakeTray();
    EXPECT_FALSE(m_service.m_layoutListeners.empty());
    FrameDestroy(tray);
    EXPECT_TRUE(m_service.m_layoutListeners.empty());
    EXPECT_TRUE(m_service.m_managerListeners.empty());
}
