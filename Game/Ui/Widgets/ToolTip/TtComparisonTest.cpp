// The comparison tool tip: which equipped items a hovered item is compared
// with (hands, two-handed weapons, the dagger's side-by-side mode, the
// competitive slots, an equipped item itself), and the frame's children,
// rebuild, release and the side of its equipped column.

#include "Game/Ui/Widgets/ToolTip/TtComparison.h"

#include "Game/Char/Cli/ChCliOrderTestUtil.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentItem.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Ui::ToolTip;

// Concrete enough to stand in for an inventory item. The definition is set in the constructor, so
// code that reads it from the item finds the one the test chose, and the quantity is fixed at one.
class CTtCmpTestItem final : public ItemClient::CItem {
public:
    CTtCmpTestItem(uint32_t id, const Content::IItemDef* def) : CItem(id) { SetDef(def); }
    uint32_t GetQuantity() const override { return 1; }
};

// Equipment and fits set by the test: fits[slot] holds the definitions that
// fit there, levelOnly those refused only for the level.
class CTtCmpTestSource final : public IItemComparisonSource {
public:
    CharClient::CCharacter* GetCharacter() override { return character; }
    bool HasInventory() override { return true; }
    bool IsPvpMap() override { return pvp; }
    // The answer and the reason are separate: a slot listed in levelOnly still returns false, but
    // reports the level flag instead of the slot flag. A slot in neither map counts as the wrong
    // slot. This lets a test tell "would fit at a higher level" from "does not go there". Indexing
    // the maps with an unknown slot just adds an empty set.
    bool CanEquip(const Content::IItemDef* def, uint32_t slot, uint32_t* failFlags) override {
        const bool fits = this->fits[slot].count(def) > 0;
        if (failFlags)
            *failFlags = fits ? 0u : levelOnly[slot].count(def) ? uint32_t{CHAR_ITEM_RESTRICT_LEVEL} : uint32_t{CHAR_ITEM_RESTRICT_SLOT};
        return fits;
    }
    // A slot without an entry answers null, which is how a test expresses an empty hand: it leaves
    // the slot out or erases it.
    ItemClient::CItem* GetEquippedItem(uint32_t slot) override {
        auto it = equipped.find(slot);
        return it == equipped.end() ? nullptr : it->second;
    }
    // Both weapon getters go through the equipped map, so a test sets up hands by slot number
    // alone. Underwater reads slot 24 and any other locale reads slot 29; the off hand ignores the
    // locale.
    ItemClient::CItem* GetActiveWeapon(uint32_t locale) override {
        return GetEquippedItem(locale == CharClient::CHAR_LOCALE_UNDERWATER ? aquaticSlot : mainSlot);
    }
    ItemClient::CItem* GetActiveOffHandWeapon(uint32_t) override { return GetEquippedItem(offSlot); }
    uint32_t GetActiveMainHandSlot() override { return mainSlot; }
    uint32_t GetActiveOffHandSlot() override { return offSlot; }
    void AddNotify(CharClient::IInventoryNotify* l, const char*) override { listener = l; }
    // The checks run whenever the frame unregisters, teardown included: it must pass the same
    // listener it added and the module name spelled exactly like this.
    void RemoveNotify(CharClient::IInventoryNotify* l, const char* name) override {
        EXPECT_EQ(l, listener);
        EXPECT_STREQ(name, "CItemComparisonToolTipFrame");
        listener = nullptr;
    }

    CharClient::CCharacter* character = nullptr;
    bool pvp = false;
    uint32_t mainSlot = 29, offSlot = 30, aquaticSlot = 24;
    std::map<uint32_t, std::set<const Content::IItemDef*>> fits, levelOnly;
    std::map<uint32_t, ItemClient::CItem*> equipped;
    // Holds a single listener, the last one added. Tests call it directly to play the part of the
    // inventory, and a null here means that nobody is registered.
    CharClient::IInventoryNotify* listener = nullptr;
};

// The definitions point into the records of the same object through m_Variant, so a fixture keeps
// one instance for its whole life and the tests refer to it instead of copying it. The comparison
// matches definitions by address in the fits maps, which also depends on them staying put.
struct TtCmpTestDefs {
    TtCmpTestDefs() {
        Weapon(&sword, &swordRecord, Content::ITEM_WEAPON_TYPE_SWORD);
        Weapon(&greatsword, &greatswordRecord, Content::ITEM_WEAPON_TYPE_GREATSWORD);
        Weapon(&dagger, &daggerRecord, Content::ITEM_WEAPON_TYPE_DAGGER);
        Weapon(&focus, &focusRecord, Content::ITEM_WEAPON_TYPE_FOCUS);
        Weapon(&harpoon, &harpoonRecord, Content::ITEM_WEAPON_TYPE_HARPOON);
        Weapon(&bundle, &bundleRecord, Content::ITEM_WEAPON_TYPE_BUNDLE_LARGE);
        Trinket(&ring, &ringRecord, Content::ITEM_TRINKET_TYPE_RING);
        Trinket(&amulet, &amuletRecord, Content::ITEM_TRINKET_TYPE_AMULET);
        helm.m_Type = Content::ITEM_TYPE_ARMOR;
    }
    static void Weapon(Content::CItemDef* def, Content::CItemWeapon* record, uint32_t type) {
        def->m_Type = Content::ITEM_TYPE_WEAPON;
        def->m_Variant = record;
        record->m_Type = type;
    }
    static void Trinket(Content::CItemDef* def, Content::CItemTrinket* record, uint32_t type) {
        def->m_Type = Content::ITEM_TYPE_TRINKET;
        def->m_Variant = record;
        record->m_Type = type;
    }
    Content::CItemWeapon swordRecord{}, greatswordRecord{}, daggerRecord{}, focusRecord{}, harpoonRecord{},
        bundleRecord{};
    Content::CItemTrinket ringRecord{}, amuletRecord{};
    Content::CItemDef sword{}, greatsword{}, dagger{}, focus{}, harpoon{}, bundle{}, ring{}, amulet{}, helm{};
};

class TtComparisonTest : public ::testing::Test {
protected:
    // The fixture owns the item and the source only borrows it. Ids count up from 1 with the
    // number of items made so far. Equipping a slot again replaces the pointer in the map, while
    // the earlier item stays alive in m_items.
    ItemClient::CItem* Equip(const Content::IItemDef* def, uint32_t slot) {
        m_items.push_back(std::make_unique<CTtCmpTestItem>(uint32_t(m_items.size() + 1), def));
        m_source.equipped[slot] = m_items.back().get();
        return m_items.back().get();
    }
    void Fit(const Content::IItemDef* def, std::initializer_list<uint32_t> slots) {
        for (uint32_t slot : slots)
            m_source.fits[slot].insert(def);
    }
    // Copies the result into a std::vector, so that expectations compare contents and order in one
    // step and print both on failure.
    std::vector<ItemClient::CItem*> Candidates(const Content::IItemDef* def) {
        TFArray<ItemClient::CItem*> out{MEM_ARENA_DEFAULT};
        ItemToolTipCollectComparableItems(m_source, def, &out);
        return {out.begin(), out.end()};
    }

    // The character must be set before a collection, since without one the collector returns
    // nothing, whatever is equipped.
    void SetUp() override { m_source.character = &m_character.character; }

    ChCliOrderTest::CChCliOrderTestCharacter m_character{false};
    TtCmpTestDefs m_defs;
    CTtCmpTestSource m_source;
    std::vector<std::unique_ptr<CTtCmpTestItem>> m_items;
};

// Weapons by hands and sets: M is the active main hand (29), O the off
// hand (30), A the aquatic weapon (24).
TEST_F(TtComparisonTest, WeaponsAreComparedWithTheHandsTheyWouldReplace) {
    // In each case the hovered definition fits the slots of the second list, while the third says
    // what is held. The two can differ on purpose: the competitive case accepts the sword in slot
    // 50, yet expects the item held in slot 29, because the fit is asked of one slot and the item
    // is read from the active hand. The two-handed case fits slot 29 alone and still expects slot
    // 30 as well, since both hands would be emptied.
    enum Held { M, O, A };
    struct Case {
        const char* name;
        const Content::IItemDef* hovered;
        std::vector<uint32_t> fits;
        std::vector<std::pair<const Content::IItemDef*, uint32_t>> equip;
        bool pvp;
        std::vector<uint32_t> expectedSlots;
        bool multi;
    };
    const TtCmpTestDefs& d = m_defs;
    const Case cases[] = {
        {"two-handed against both hands", &d.greatsword, {29}, {{&d.sword, 29}, {&d.focus, 30}}, false, {29, 30}, false},
        {"two-handed against a two-handed", &d.greatsword, {29}, {{&d.greatsword, 29}}, false, {29}, false},
        {"both hands fit, main hand empty", &d.sword, {29, 30}, {{&d.focus, 30}}, false, {}, false},
        {"off hand only", &d.focus, {30}, {{&d.focus, 30}}, false, {30}, false},
        {"dagger against both hands", &d.dagger, {29, 30}, {{&d.sword, 29}, {&d.dagger, 30}}, false, {29, 30}, true},
        {"normal slots off a competitive map", &d.sword, {50}, {{&d.sword, 29}}, false, {}, false},
        {"competitive slots on a competitive map", &d.sword, {50}, {{&d.sword, 29}}, true, {29}, false},
        {"normal slots not on a competitive map", &d.sword, {29}, {{&d.sword, 29}}, true, {}, false},
        {"aquatic", &d.harpoon, {24}, {{&d.harpoon, 24}}, false, {24}, false},
        {"bundles are never compared", &d.greatsword, {29}, {{&d.bundle, 29}}, false, {}, false},
    };
    for (const Case& c : cases) {
        // A fresh source per case drops the fits and equipment of the one before; the character
        // has to be set again because the assignment clears it too. Items of earlier cases stay in
        // m_items until the fixture goes.
        m_source = CTtCmpTestSource{};
        m_source.character = &m_character.character;
        m_source.pvp = c.pvp;
        for (uint32_t slot : c.fits)
            m_source.fits[slot].insert(c.hovered);
        // Equipping comes before the expected list is built, because that list looks up the new
        // items by slot.
        for (const auto& [def, slot] : c.equip)
            Equip(def, slot);
        std::vector<ItemClient::CItem*> expected;
        for (uint32_t slot : c.expectedSlots)
            expected.push_back(m_source.equipped[slot]);
        EXPECT_EQ(Candidates(c.hovered), expected) << c.name;
        // The candidate count alone does not decide: greatsword and dagger both reach two
        // candidates here, but the greatsword fits only slot 29 and the dagger fits 29 and 30, so
        // only the dagger is side by side.
        EXPECT_EQ(ItemToolTipIsMultiComparison(m_source, c.hovered, uint32_t(expected.size())), c.multi) << c.name;
    }
}

// Other items: every slot that takes them, a level refusal included; rings
// compare side by side, a single amulet does not.
TEST_F(TtComparisonTest, OtherItemsAreComparedWithEverySlotThatTakesThem) {
    ItemClient::CItem* left = Equip(&m_defs.ring, 21);
    ItemClient::CItem* right = Equip(&m_defs.ring, 22);
    ItemClient::CItem* amulet = Equip(&m_defs.amulet, 23);
    Fit(&m_defs.ring, {21});
    // Slot 22 refuses the ring, but only for the level, so the ring worn there must still appear.
    // Had it been left out of levelOnly, the refusal would be for the slot.
    m_source.levelOnly[22].insert(&m_defs.ring);
    Fit(&m_defs.amulet, {23});
    const std::vector<ItemClient::CItem*> rings = {left, right};
    EXPECT_EQ(Candidates(&m_defs.ring), rings);
    EXPECT_TRUE(ItemToolTipIsMultiComparison(m_source, &m_defs.ring, 2));
    EXPECT_EQ(Candidates(&m_defs.amulet), std::vector<ItemClient::CItem*>{amulet});
    // The count of 2 is passed by hand, although just one amulet is equipped, to show that the
    // kind of trinket refuses the mode even when the count would allow it.
    EXPECT_FALSE(ItemToolTipIsMultiComparison(m_source, &m_defs.amulet, 2)) << "an amulet has one slot";
    // No slot was given a fit for the helm, so each one refuses it for the slot.
    EXPECT_TRUE(Candidates(&m_defs.helm).empty());

    // The ring in slot 22 would otherwise bring both rings, as the definition did above; asking
    // with the equipped item itself must cut this down to one.
    TFArray<ItemClient::CItem*> out{MEM_ARENA_DEFAULT};
    ItemToolTipCollectComparableItemsForItem(m_source, right, &out);
    ASSERT_EQ(out.Count(), 1u) << "an equipped item is compared with itself only";
    EXPECT_EQ(out[0], right);

    // Equipment and fits are still in place and HasInventory still answers true, so the empty
    // result can come only from the missing character.
    m_source.character = nullptr;
    EXPECT_TRUE(Candidates(&m_defs.ring).empty()) << "no controlled character, no candidates";
}

// What the fake item tool tips were created with.
struct TtCmpTestRecord {
    uint32_t childCode;
    uint32_t flags;
    std::vector<const Content::IItemDef*> compare;
};
// Global because a frame procedure is a plain function with no fixture to reach. Records are in
// order of creation, which the tests rely on, and SetUp clears them so that none leak from one
// test to the next.
std::vector<TtCmpTestRecord> s_ttCmpRecords;

// 200 x 100 (120 wide with the equipped header, whose height is 10).
void TtCmpTestItemProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_CREATE && param) {
        // The create parameter arrives as a pointer to the caller's pointer, hence the double
        // dereference. The child code is taken from the parent, because this procedure runs in the
        // content of a dialog frame and it is the dialog that is the comparison's child.
        const auto* data = *static_cast<const ItemToolTipData* const*>(param);
        s_ttCmpRecords.push_back({FrameGetChildCode(FrameGetParent(hdr->frameId)), data->flags,
                                  {data->compareList.begin(), data->compareList.end()}});
        // The record is available only on creation, so the flags are kept as user data for the
        // size and header answers of later messages.
        FrameSetUserData(hdr->frameId, reinterpret_cast<void*>(uintptr_t(data->flags)));
    }
    const bool equipped = uintptr_t(FrameGetUserData(hdr->frameId)) & ITEM_TOOL_TIP_FLAG_CURRENTLY_EQUIPPED;
    if (hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE) {
        float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
        answer[0] = equipped ? 120 : 200;
        answer[1] = 100;
        return;
    }
    if (hdr->msgId == 72 && out) {
        *static_cast<float*>(out) = equipped ? 10 : 0;
        return;
    }
    FrameDefProc(hdr, param, out);
}

// Runs the real comparison frame with fake item tool tips inside, so sizes are fixed and each
// creation is recorded.
class TtComparisonFrameTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        // The registered procedures are shared by the whole process, so the previous ones are
        // saved here and put back in TearDown.
        m_savedProcs = ItemToolTipGetProcs();
        ItemToolTipRegisterProcs({TtCmpTestItemProc, ItemComparisonToolTipProc});
        m_source.character = &m_character.character;
        ItemComparisonSourceSet(&m_source);
        s_ttCmpRecords.clear();
    }
    void TearDown() override {
        // The frame goes first, while the source it listens to and the items it shows still exist;
        // both are members that die after TearDown.
        if (m_frame)
            FrameDestroy(m_frame);
        ItemComparisonSourceSet(nullptr);
        ItemToolTipRegisterProcs(m_savedProcs);
        CCtlSkinTestBase::TearDown();
    }
    ItemClient::CItem* Equip(const Content::IItemDef* def, uint32_t slot) {
        m_items.push_back(std::make_unique<CTtCmpTestItem>(uint32_t(m_items.size() + 1), def));
        m_source.equipped[slot] = m_items.back().get();
        return m_items.back().get();
    }
    // The record is a local, which is enough because the frame rebuilds from its own
    // m_createParams. A failed ASSERT here leaves only this helper, not the calling test.
    void Open(const Content::IItemDef* def) {
        ItemToolTipData data;
        data.itemDef = def;
        m_frame = FrameCreate(m_parent, 0, 5, ItemComparisonToolTipProc, &data);
        ASSERT_TRUE(m_frame);
    }
    // The position is a screen point, converted to the parent's coordinates. The advances let the
    // frame system carry the move through before a test reads the children's positions.
    void PlaceAt(Vec2 screenPoint) {
        FrameSetPosAndSize(m_frame, FrameScreenToLocal(m_parent, screenPoint), {340, 220});
        for (int step = 0; step < 3; ++step)
            FrameSystemAdvance(0.01f, 0.01f, 0.01f);
    }
    Vec2 At(uint32_t childCode) const { return FrameGetPosition(FrameGetChild(m_frame, childCode)); }

    ItemToolTipProcs m_savedProcs;
    ChCliOrderTest::CChCliOrderTestCharacter m_character{false};
    TtCmpTestDefs m_defs;
    CTtCmpTestSource m_source;
    std::vector<std::unique_ptr<CTtCmpTestItem>> m_items;
    uint32_t m_frame = 0;
};

// A dagger against two daggers: side by side, each equipped tool tip
// compared with the dagger; a weapon-set change rebuilds.
TEST_F(TtComparisonFrameTest, ADaggerComparesSideBySideAndRebuildsOnASetChange) {
    Equip(&m_defs.sword, 29);
    Equip(&m_defs.dagger, 30);
    m_source.fits[29].insert(&m_defs.dagger);
    m_source.fits[30].insert(&m_defs.dagger);
    Open(&m_defs.dagger);
    ASSERT_EQ(s_ttCmpRecords.size(), 3u);
    for (uint32_t index = 0; index < 2; ++index) {
        EXPECT_EQ(s_ttCmpRecords[index].childCode, index + 1);
        EXPECT_EQ(s_ttCmpRecords[index].flags, ITEM_TOOL_TIP_FLAG_CURRENTLY_EQUIPPED);
        EXPECT_EQ(s_ttCmpRecords[index].compare, std::vector<const Content::IItemDef*>{&m_defs.dagger});
    }
    EXPECT_EQ(s_ttCmpRecords[2].childCode, 0u) << "the hovered tool tip last";
    EXPECT_TRUE(s_ttCmpRecords[2].compare.empty());
    ASSERT_TRUE(m_source.listener);

    // With the off hand empty a single candidate is left, so the roles switch: record 0 is the
    // equipped sword and record 1 the hovered dagger, now carrying the sword in its compare list.
    // Child 2 of the first build must be gone.
    m_source.equipped.erase(30);
    s_ttCmpRecords.clear();
    m_source.listener->OnActiveWeaponSetChanged(&m_character.character, 29, 30);
    ASSERT_EQ(s_ttCmpRecords.size(), 2u);
    EXPECT_EQ(s_ttCmpRecords[1].compare, std::vector<const Content::IItemDef*>{&m_defs.sword})
        << "one candidate: the hovered tool tip compares";
    EXPECT_FALSE(FrameGetChild(m_frame, 2));
}

// Left of the screen's middle the equipped column is on the right; moved
// across, it flips to the left.
TEST_F(TtComparisonFrameTest, MovingAcrossTheMiddleFlipsTheEquippedColumn) {
    Equip(&m_defs.sword, 29);
    m_source.fits[29].insert(&m_defs.greatsword);
    Open(&m_defs.greatsword);
    // The equipped tool tip takes 120 + 2 * 5 = 130 and the hovered one 200 + 2 * 5 = 210; with 20
    // that belong to neither, the width is 360. The height is 100 + 2 * 5 plus the header's 10, so
    // 120.
    const Vec2 native = FrameGetNativeSize(m_frame);
    // Each tool tip in a dialog frame with margins of 5.
    EXPECT_EQ(native.x, 130 + 20 + 210.0f);
    EXPECT_EQ(native.y, 110 + 10.0f) << "the hovered tool tip lowered by the header";
    const Vec2 screen = FrameGetScreenSize();
    PlaceAt({10, 10});
    EXPECT_GT(At(1).x, At(0).x) << "left half: equipped on the right";
    // At 340 wide this leaves 10 free on the right, mirroring the first placement. The y stays at
    // 10, so only the left or right half changes.
    PlaceAt({screen.x - 350, 10});
    EXPECT_LT(At(1).x, At(0).x) << "right half: equipped on the left";
}

// The equipped header is refused on the hovered record; a released item
// stops the rebuilds.
TEST_F(TtComparisonFrameTest, TheEquippedFlagIsRefusedAndAReleasedItemStopsRebuilding) {
    Equip(&m_defs.sword, 29);
    m_source.fits[29].insert(&m_defs.sword);
    // Owned apart from m_items, so that the test can destroy it while the frame is still open.
    auto hovered = std::make_unique<CTtCmpTestItem>(99, &m_defs.sword);
    ItemToolTipData data;
    data.item = hovered.get();
    data.flags = ITEM_TOOL_TIP_FLAG_CURRENTLY_EQUIPPED;
    {
        CAssertCatcher asserts;
        m_frame = FrameCreate(m_parent, 0, 5, ItemComparisonToolTipProc, &data);
        EXPECT_TRUE(asserts.Saw("!IS_TRUE(m_createParams.flags & ToolTip::ITEM_TOOL_TIP_FLAG_CURRENTLY_EQUIPPED)"));
    }
    // One equipped sword and the hovered item. The hovered record is created last, and its flag
    // must have been removed, not just reported.
    ASSERT_EQ(s_ttCmpRecords.size(), 2u);
    EXPECT_EQ(s_ttCmpRecords[1].flags, 0u);

    hovered.reset();
    s_ttCmpRecords.clear();
    // The listener must still be registered; otherwise the missing rebuild below would prove
    // nothing about the released item.
    ASSERT_TRUE(m_source.listener);
    m_source.listener->OnActiveWeaponSetChanged(&m_character.character, 29, 30);
    EXPECT_TRUE(s_ttCmpRecords.empty()) << "it keeps what it shows";
    EXPECT_TRUE(FrameGetChild(m_frame, 0));
}

}  // namespace
