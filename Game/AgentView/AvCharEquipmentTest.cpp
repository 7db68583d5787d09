/*
 * Drives the equipment component with a fake owner and recording models, and checks where items
 * are linked, how visible they are and which animations are asked for. The owner answers from
 * plain fields, and the models it hands out note links, alpha and animation tokens for the tests
 * to read back. A test normally equips items, sets the owner's state, calls Ready and then
 * compares points and model records. Changing an owner field notifies nobody, so the test must
 * call the component afterwards to have the new state applied. The slot, bone and placement
 * functions are also tested directly with tables, without a component.
 */
#include "Game/AgentView/AvCharEquipment.h"

#include "Game/Content/ContentItem.h"
#include "Tests/AssertCatcher.h"
#include "Services/Token/Token.h"
#include "Tests/ModelStub.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace AgentView {

namespace {

// A model that remembers its links, its alpha and the animations asked of it.
class CEquipTestModel final : public CModelStub {
public:
    // Recorded on the parent, keyed by the child: linking the same child again overwrites its
    // bone, while the flags are those of the last link of any child.
    uint32_t LinkModel(Token64 parentBone, IModel* child, Token64, uint32_t flags, const Transform*) override {
        links[child] = parentBone;
        linkFlags = flags;
        return 1;
    }
    void UnlinkModel(IModel* child) override { links.erase(child); }
    void SetAlpha(float value, uint32_t) override { alpha = value; }
    void SetVisible(bool on) override { visible = on; }
    // Ids are counted up before use, so the first is 1. Zero has to stay free because a socket
    // record reads 0 as no running animation.
    void PlayAnimation(uint32_t, const ModelAnimRequest* request, unsigned* outControlId) override {
        played.push_back(request->token);
        flags.push_back(request->flags);
        *outControlId = ++nextId;
    }
    // Answers just whether the control still runs. Id 0 never matches, and the pointer is a
    // non-null mark, not a control to call methods on.
    IAnimationControl* FindControl(uint32_t id) override {
        return id != 0 && id == running ? reinterpret_cast<IAnimationControl*>(this) : nullptr;
    }

    std::map<IModel*, Token64> links;
    uint32_t linkFlags = 0;
    // Starts outside the 0 to 1 range, so a test that expects 0 also proves that the component
    // really set the alpha.
    float alpha = -1.0f;
    bool visible = false;
    std::vector<uint64_t> played;
    std::vector<uint32_t> flags;
    unsigned nextId = 0;
    // The control that still runs (0: none does).
    unsigned running = 0;
};

// By the slot table tested below, these go to sockets 6, 7, 8, 9, 17 and 3 in this order, which is
// why tests ask for GetSocket(6) after equipping kMainA.
constexpr uint32_t kMainA = 29, kOffA = 30, kMainB = 31, kOffB = 32, kBack = 1, kTool = 34;

class CEquipTestOwner final : public IAvCharEquipmentOwner {
public:
    // Without an inventory no inventory event reaches the component, so tests call ShowSlot,
    // HideSlot, PlaceWeapons or ReloadItem themselves.
    CharClient::CInventory* GetInventory() override { return nullptr; }
    // Looks up with find because the map is const here and an empty slot must give null rather
    // than gain an entry.
    ItemClient::CItem* GetEquippedItem(uint32_t slot) const override {
        auto at = equipped.find(slot);
        return at == equipped.end() ? nullptr : at->second;
    }
    ItemClient::CItem* GetActiveMainHandItem() const override { return GetEquippedItem(GetActiveMainHandSlot()); }
    ItemClient::CItem* GetActiveOffHandItem() const override { return GetEquippedItem(GetActiveOffHandSlot()); }
    uint32_t GetActiveMainHandSlot() const override { return setB ? kMainB : kMainA; }
    uint32_t GetActiveOffHandSlot() const override { return setB ? kOffB : kOffA; }
    uint32_t GetActiveGatherSlot() const override { return kTool; }
    uint32_t GetOutfitBackSlot() const override { return kBack; }
    // Just the two hand slots of the active set count. The back and tool slots answer false, so
    // their placement cannot depend on this.
    bool IsEquipSlotInUse(uint32_t slot) const override {
        return slot == GetActiveMainHandSlot() || slot == GetActiveOffHandSlot();
    }
    bool IsEquipSlotHidden(uint32_t slot) const override { return hiddenSlot == slot; }
    bool SlotFitsOutfit(uint32_t) const override { return true; }
    uint32_t GetOutfit() const override { return 0; }
    uint32_t GetMovementState() const override { return 0; }
    uint32_t GetArmorPieceSlot(uint32_t, uint32_t, uint32_t) const override { return AVCHAREQUIP_SLOT_NONE; }
    // An item that was not equipped through Equip is unknown: the answer is false and the output
    // stays untouched.
    bool DescribeItem(const ItemClient::CItem* item, AvCharEquipItem* out) const override {
        auto at = kinds.find(item);
        if (at == kinds.end())
            return false;
        *out = at->second;
        return true;
    }
    bool IsItemUsable(const ItemClient::CItem*) const override { return true; }
    bool IsAlert() const override { return alert; }
    bool IsGathering() const override { return gathering; }
    bool IsAlive() const override { return alive; }
    bool IsControlled() const override { return true; }
    bool IsWeaponless() const override { return weaponless; }
    bool IsBodyReplaced() const override { return false; }
    IModel* GetCharacterModel() override { return &body; }
    float GetCharacterScale() const override { return 1.0f; }
    bool IsCharacterModelLoaded() const override { return true; }
    // The map owns the object and AddRef supplies the reference the caller expects, so a test can
    // still read the reference count after the component has let go. Loading an item again deletes
    // its previous model when the entry is overwritten, so the component must be done with that
    // one by then. The new model is built before that, so its address differs from the old one.
    IModel* LoadItemModel(const ItemClient::CItem* item, uint32_t) override {
        auto model = std::make_unique<CEquipTestModel>();
        model->AddRef();
        IModel* raw = model.get();
        models[item] = std::move(model);
        return raw;
    }
    void OnArmorShown(ItemClient::CItem* item, bool shown) override { armorEvents.push_back({item, shown}); }

    // Equips an item of the kind in the slot.
    ItemClient::CItem* Equip(uint32_t slot, const AvCharEquipItem& kind) {
        items.push_back(std::make_unique<ItemClient::CItem>(uint32_t(items.size() + 1)));
        ItemClient::CItem* item = items.back().get();
        kinds[item] = kind;
        equipped[slot] = item;
        return item;
    }
    // Null means that LoadItemModel was not called for the item, which is how a test sees that
    // nothing was loaded.
    CEquipTestModel* ModelOf(const ItemClient::CItem* item) {
        auto at = models.find(item);
        return at == models.end() ? nullptr : at->second.get();
    }

    CEquipTestModel body;
    // Held by pointer so that item addresses stay the same when the vector grows; the maps below
    // and the component's sockets refer to items by address.
    std::vector<std::unique_ptr<ItemClient::CItem>> items;
    std::map<const ItemClient::CItem*, AvCharEquipItem> kinds;
    std::map<uint32_t, ItemClient::CItem*> equipped;
    std::map<const ItemClient::CItem*, std::unique_ptr<CEquipTestModel>> models;
    std::vector<std::pair<ItemClient::CItem*, bool>> armorEvents;
    bool setB = false;
    // Alert by default, so Ready draws the active set's weapons. A test that wants them stowed
    // clears this before Ready, or calls PlaceWeapons after changing it.
    bool alert = true;
    bool gathering = false;
    bool alive = true;
    bool weaponless = false;
    uint32_t hiddenSlot = AVCHAREQUIP_SLOT_NONE;
};

// The wield letter and the pose letter are separate: 'b' here marks a bow, while the pose index
// stays 0, so the animation tokens carry 'a' for bows as well.
AvCharEquipItem Weapon(uint32_t type, char wield = 'a') {
    AvCharEquipItem item;
    item.itemType = AVCHAREQUIP_ITEM_WEAPON;
    item.weaponType = type;
    item.wieldFirst = wield;
    return item;
}

AvCharEquipItem Kind(uint32_t itemType) {
    AvCharEquipItem item;
    item.itemType = itemType;
    return item;
}

// The equipment of an owner: items first, then OnModelReady shows them.
struct EquipFixture {
    CEquipTestOwner owner;
    std::unique_ptr<CAvCharEquipment> equipment;

    // The owner's fields have to be set before this call, because OnModelReady shows the equipped
    // slots by the state it finds then.
    void Ready() {
        equipment = std::make_unique<CAvCharEquipment>();
        equipment->Init(&owner);
        equipment->OnModelReady();
    }
    // The component goes before the owner, as Init asks for an owner that outlives it.
    ~EquipFixture() { equipment.reset(); }
    // Tells two kinds of nowhere apart. AVCHAREQUIP_POINT_NONE (8) means that a socket holds the
    // item but it is linked to no point, as for the inactive weapon set; 99 means that no socket
    // holds the item at all.
    uint32_t PointOf(const ItemClient::CItem* item) const {
        for (uint32_t socket = 0; socket < AVCHAREQUIP_SOCKETS; ++socket) {
            if (equipment->GetSocket(socket).GetItem() == item)
                return equipment->GetSocket(socket).GetLinkedSocket();
        }
        return 99;
    }
};

}  // namespace

TEST(AvCharEquipment, SlotsMapToSocketsAndClasses) {
    struct Case {
        uint32_t slot;
        uint32_t socket;
        EAvCharSocketClass socketClass;
    };
    // Sockets do not follow slot order, and slots can share one: 34 and 36 both give 3. The last
    // rows cover slots without a socket, among them 1000, which lies past the 59 equipment slots
    // and must still give 19.
    const Case cases[] = {
        {24, 0, EAvCharSocketClass::MainHand}, {25, 1, EAvCharSocketClass::MainHand},
        {26, 2, EAvCharSocketClass::MainHand}, {34, 3, EAvCharSocketClass::Gathering},
        {36, 3, EAvCharSocketClass::Gathering}, {27, 4, EAvCharSocketClass::MainHand},
        {28, 5, EAvCharSocketClass::OffHand},  {29, 6, EAvCharSocketClass::MainHand},
        {30, 7, EAvCharSocketClass::OffHand},  {31, 8, EAvCharSocketClass::MainHand},
        {32, 9, EAvCharSocketClass::OffHand},  {33, 10, EAvCharSocketClass::MainHand},
        {48, 11, EAvCharSocketClass::MainHand}, {51, 14, EAvCharSocketClass::OffHand},
        {52, 15, EAvCharSocketClass::MainHand}, {53, 16, EAvCharSocketClass::OffHand},
        {1, 17, EAvCharSocketClass::Back},     {41, 18, EAvCharSocketClass::Back},
        {0, 19, EAvCharSocketClass::None},     {23, 19, EAvCharSocketClass::None},
        {54, 19, EAvCharSocketClass::None},    {1000, 19, EAvCharSocketClass::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AvCharEquipSocketOfSlot(c.slot), c.socket) << c.slot;
        // Asks for the class of the returned socket, not of the expected one, so the rows without
        // a socket also check that 19 is accepted and has class None.
        EXPECT_EQ(AvCharEquipSocketClass(AvCharEquipSocketOfSlot(c.slot)), c.socketClass) << c.slot;
    }
}

// The points are the bones the demonstration skeleton carries by these names.
TEST(AvCharEquipment, PointsAreTheSkeletonsBones) {
    // In the order of the point constants, 0 to 7: the index is the point, so the names cannot be
    // reordered on their own.
    const char* names[AVCHAREQUIP_POINTS] = {"attachback", "attachlong", "attachwide", "gripoff",
                                             "gripmain",   "gripshield", "stowmain",   "stowoff"};
    for (uint32_t point = 0; point < AVCHAREQUIP_POINTS; ++point)
        EXPECT_EQ(AvCharEquipPointBone(point), Token64FromStr(names[point])) << names[point];
    // The value just past the last point gives token 0 instead of reading beyond the eight bones.
    EXPECT_EQ(AvCharEquipPointBone(AVCHAREQUIP_POINT_NONE), 0u);
}

TEST(AvCharEquipment, PlacementRules) {
    using namespace Content;
    struct Case {
        const char* what;
        uint32_t socket;
        AvCharEquipItem item;
        // The rows are filled by position, so this order matters. In the "gathering" row the first
        // 6 is the socket, then come alert, gathering and inUse, all true, and the second 6 is the
        // main stow point.
        bool alert, gathering, inUse;
        uint32_t point;
        bool drawn;
    };
    // A weapon is drawn when it is in use, the character is alert and nobody gathers; gathering
    // wins over alert and stows it. Out of combat the weapon type picks the stow point, and a
    // bundle has none. A weapon of the other set goes nowhere even when alert. The tool follows
    // gathering alone, and the back item takes point 0 although its slot is not in use.
    const Case cases[] = {
        {"drawn sword", 6, Weapon(ITEM_WEAPON_TYPE_SWORD), true, false, true, 4, true},
        {"stowed sword", 6, Weapon(ITEM_WEAPON_TYPE_SWORD), false, false, true, 6, false},
        {"drawn bow", 6, Weapon(ITEM_WEAPON_TYPE_BOW_LONG, 'b'), true, false, true, 3, true},
        {"stowed bow", 6, Weapon(ITEM_WEAPON_TYPE_BOW_SHORT, 'b'), false, false, true, 2, false},
        {"drawn shield", 7, Weapon(ITEM_WEAPON_TYPE_SHIELD), true, false, true, 5, true},
        {"stowed shield", 7, Weapon(ITEM_WEAPON_TYPE_SHIELD), false, false, true, 0, false},
        {"drawn torch", 7, Weapon(ITEM_WEAPON_TYPE_TORCH), true, false, true, 3, true},
        {"stowed torch", 7, Weapon(ITEM_WEAPON_TYPE_TORCH), false, false, true, 7, false},
        {"stowed hammer", 6, Weapon(ITEM_WEAPON_TYPE_HAMMER), false, false, true, 1, false},
        {"stowed staff", 6, Weapon(ITEM_WEAPON_TYPE_STAFF), false, false, true, 1, false},
        {"stowed greatsword", 6, Weapon(ITEM_WEAPON_TYPE_GREATSWORD), false, false, true, 2, false},
        {"stowed rifle", 6, Weapon(ITEM_WEAPON_TYPE_RIFLE), false, false, true, 2, false},
        {"stowed harpoon", 0, Weapon(ITEM_WEAPON_TYPE_HARPOON), false, false, true, 1, false},
        {"stowed speargun", 1, Weapon(ITEM_WEAPON_TYPE_SPEARGUN), false, false, true, 2, false},
        {"other set", 8, Weapon(ITEM_WEAPON_TYPE_SWORD), true, false, false, AVCHAREQUIP_POINT_NONE, false},
        {"gathering", 6, Weapon(ITEM_WEAPON_TYPE_SWORD), true, true, true, 6, false},
        {"drawn bundle", 2, Weapon(ITEM_WEAPON_TYPE_BUNDLE_LARGE), true, false, true, 4, true},
        {"stowed bundle", 2, Weapon(ITEM_WEAPON_TYPE_BUNDLE_SMALL), false, false, true, AVCHAREQUIP_POINT_NONE, false},
        {"back item", 17, Kind(AVCHAREQUIP_ITEM_BACK), true, false, false, 0, false},
        {"tool, gathering", 3, Kind(AVCHAREQUIP_ITEM_GATHERING), false, true, false, 4, true},
        {"tool, idle", 3, Kind(AVCHAREQUIP_ITEM_GATHERING), true, false, false, AVCHAREQUIP_POINT_NONE, false},
    };
    for (const Case& c : cases) {
        AvCharEquipPlaceInput input;
        input.socket = c.socket;
        input.item = c.item;
        // Needed for the stowed rows: while the model is missing, a weapon in use counts as drawn
        // and the alert flag has no effect.
        input.modelLoaded = true;
        input.alert = c.alert;
        input.gathering = c.gathering;
        input.inUse = c.inUse;
        const AvCharEquipPlacement placement = AvCharEquipPlace(input);
        EXPECT_EQ(placement.point, c.point) << c.what;
        EXPECT_EQ(placement.drawn, c.drawn) << c.what;
    }
    // Without a model a weapon of the active set is drawn whatever the alert state.
    AvCharEquipPlaceInput unloaded;
    // Alert and modelLoaded keep their default of false. With a loaded model this same input is
    // the "stowed sword" row, so the missing model alone makes the difference.
    unloaded.socket = 6;
    unloaded.item = Weapon(ITEM_WEAPON_TYPE_SWORD);
    unloaded.inUse = true;
    EXPECT_TRUE(AvCharEquipPlace(unloaded).drawn);
}

TEST(AvCharEquipment, PlacementsOutsideTheRulesAreReported) {
    struct Case {
        uint32_t socket;
        AvCharEquipItem item;
        bool alert;
        const char* text;
    };
    // One row for each way out of the rules: a land weapon stowed from aquatic socket 0, a weapon
    // in gathering socket 3, and an item kind in a hand socket that is neither weapon, tool nor
    // back item. The texts are compared with the reported ones, so rewording an assertion means
    // changing them here too.
    const Case cases[] = {
        {0, Weapon(Content::ITEM_WEAPON_TYPE_SWORD), false, "Aquatic weapons should always be handled by weapon-type"},
        {3, Weapon(Content::ITEM_WEAPON_TYPE_SWORD), true, "No valid case for switch variable 'weapon'"},
        {6, Kind(3), true, "No valid case for switch variable 'm_item->GetDef()->GetItemType()'"},
    };
    for (const Case& c : cases) {
        // A new catcher for each row, so a report from an earlier row cannot satisfy a later one.
        CAssertCatcher catcher;
        AvCharEquipPlaceInput input;
        input.socket = c.socket;
        input.item = c.item;
        input.modelLoaded = true;
        input.alert = c.alert;
        input.inUse = true;
        EXPECT_EQ(AvCharEquipPlace(input).point, AVCHAREQUIP_POINT_NONE);
        EXPECT_TRUE(catcher.Saw(c.text)) << c.text;
    }
}

TEST(AvCharEquipment, LeavingCombatStowsSwordAndShieldAndUnlinksTheBackItem) {
    EquipFixture f;
    ItemClient::CItem* sword = f.owner.Equip(kMainA, Weapon(Content::ITEM_WEAPON_TYPE_SWORD));
    ItemClient::CItem* shield = f.owner.Equip(kOffA, Weapon(Content::ITEM_WEAPON_TYPE_SHIELD));
    ItemClient::CItem* back = f.owner.Equip(kBack, Kind(AVCHAREQUIP_ITEM_BACK));
    f.Ready();
    EXPECT_EQ(f.PointOf(sword), AVCHAREQUIP_POINT_MAIN_GRIP);
    EXPECT_EQ(f.PointOf(shield), AVCHAREQUIP_POINT_SHIELD_GRIP);
    EXPECT_EQ(f.PointOf(back), AVCHAREQUIP_POINT_BACK);
    EXPECT_EQ(f.owner.body.links[f.owner.ModelOf(sword)], AvCharEquipPointBone(AVCHAREQUIP_POINT_MAIN_GRIP));
    EXPECT_EQ(f.owner.body.linkFlags, AVCHAREQUIP_LINK_FLAGS);

    f.owner.alert = false;
    // Changing the owner's flag moves nothing by itself; this call makes the component read it
    // again.
    f.equipment->PlaceWeapons();
    EXPECT_EQ(f.PointOf(sword), AVCHAREQUIP_POINT_MAIN_STOW);
    // The stowed shield and the back item both want point 0, and the shield wins. The back item
    // keeps its socket and model, so its point becomes none and not 99.
    EXPECT_EQ(f.PointOf(shield), AVCHAREQUIP_POINT_BACK);
    EXPECT_EQ(f.PointOf(back), AVCHAREQUIP_POINT_NONE);
    // Counted rather than indexed, because indexing the map would insert an entry for the missing
    // child.
    EXPECT_EQ(f.owner.body.links.count(f.owner.ModelOf(back)), 0u);
    EXPECT_EQ(f.owner.body.links[f.owner.ModelOf(shield)], AvCharEquipPointBone(AVCHAREQUIP_POINT_BACK));
    EXPECT_FALSE(f.equipment->GetSocket(6).IsDrawn());
    // The stow animation carries the pose letter in slot 7.
    EXPECT_EQ(f.owner.ModelOf(sword)->played.back(),
              AvUtil::TokenWithLetter(AVCHAREQUIP_TOKEN_STOW, AVCHAREQUIP_SLOT_DRAW_LETTER, 'a'));
    EXPECT_EQ(f.owner.ModelOf(sword)->flags.back(), AVCHAREQUIP_ANIM_FLAGS);
}

TEST(AvCharEquipment, SwappingSetsLinksTheNewSetAndUnlinksTheOld) {
    EquipFixture f;
    ItemClient::CItem* swordA = f.owner.Equip(kMainA, Weapon(Content::ITEM_WEAPON_TYPE_SWORD));
    ItemClient::CItem* axeB = f.owner.Equip(kMainB, Weapon(Content::ITEM_WEAPON_TYPE_AXE));
    f.owner.alert = false;
    f.Ready();
    EXPECT_EQ(f.PointOf(swordA), AVCHAREQUIP_POINT_MAIN_STOW);
    // The inactive set's axe already has its socket and is merely not linked, so a swap only has
    // to place it.
    EXPECT_EQ(f.PointOf(axeB), AVCHAREQUIP_POINT_NONE);
    f.owner.setB = true;
    // The inventory's event with the old set's hands, through the placement it triggers.
    f.equipment->ShowSlot(kMainA, 0);
    f.equipment->PlaceWeapons();
    EXPECT_EQ(f.PointOf(swordA), AVCHAREQUIP_POINT_NONE);
    EXPECT_EQ(f.PointOf(axeB), AVCHAREQUIP_POINT_MAIN_STOW);
    f.owner.alert = true;
    f.equipment->PlaceWeapons();
    EXPECT_EQ(f.PointOf(axeB), AVCHAREQUIP_POINT_MAIN_GRIP);
}

TEST(AvCharEquipment, LinkedModelFadesInOverAQuarterSecond) {
    EquipFixture f;
    ItemClient::CItem* sword = f.owner.Equip(kMainA, Weapon(Content::ITEM_WEAPON_TYPE_SWORD));
    f.Ready();
    CEquipTestModel* model = f.owner.ModelOf(sword);
    EXPECT_FLOAT_EQ(model->alpha, 0.0f);
    // Pairs of elapsed seconds and expected alpha at 4 per second: 0.125 s adds 0.5, then 0.0625 s
    // adds 0.25 twice, which makes 1.0. The last step would add 4 and must stop at 1.
    const float steps[][2] = {{0.125f, 0.5f}, {0.0625f, 0.75f}, {0.0625f, 1.0f}, {1.0f, 1.0f}};
    for (const auto& step : steps) {
        f.equipment->Advance(step[0]);
        EXPECT_FLOAT_EQ(model->alpha, step[1]) << step[0];
    }
    // Hidden weapons show nothing at once and come back fully.
    f.equipment->HideAllWeapons();
    EXPECT_FLOAT_EQ(model->alpha, 0.0f);
    // Full alpha returns without another Advance, so hiding must leave the fade value alone
    // instead of restarting it.
    f.equipment->ShowAllWeapons();
    EXPECT_FLOAT_EQ(model->alpha, 1.0f);
}

TEST(AvCharEquipment, BackEffectsHideTheBackPointUntilTheLastGoes) {
    EquipFixture f;
    ItemClient::CItem* shield = f.owner.Equip(kOffA, Weapon(Content::ITEM_WEAPON_TYPE_SHIELD));
    // Not alert, so the shield sits on the back point, the one that back effects hide.
    f.owner.alert = false;
    f.Ready();
    // Finishes the fade-in first, so an alpha of 0 further down can come only from hiding.
    f.equipment->Advance(1.0f);
    CEquipTestModel* model = f.owner.ModelOf(shield);
    const uint64_t back = AvCharEquipPointBone(AVCHAREQUIP_POINT_BACK);
    // An effect on another bone must not count toward the back point.
    f.equipment->OnBoneEffectAdded(AvCharEquipPointBone(AVCHAREQUIP_POINT_MAIN_GRIP));
    EXPECT_FLOAT_EQ(model->alpha, 1.0f);
    f.equipment->OnBoneEffectAdded(back);
    // Two effects make the count 2, so the first removal leaves 1 and the shield stays hidden
    // until the second.
    f.equipment->OnBoneEffectAdded(back);
    EXPECT_FLOAT_EQ(model->alpha, 0.0f);
    f.equipment->OnBoneEffectRemoved(back);
    EXPECT_FLOAT_EQ(model->alpha, 0.0f);
    f.equipment->OnBoneEffectRemoved(back);
    EXPECT_FLOAT_EQ(model->alpha, 1.0f);
    // One removal too many changes nothing.
    f.equipment->OnBoneEffectRemoved(back);
    // The count is unsigned: taking one from 0 would wrap to a huge number and break later hiding,
    // so it has to stop at 0.
    EXPECT_EQ(f.equipment->GetBackEffectCount(), 0u);
    EXPECT_FLOAT_EQ(model->alpha, 1.0f);
}

TEST(AvCharEquipment, HiddenSlotShowsNothingAndUnhidingRestoresIt) {
    EquipFixture f;
    ItemClient::CItem* sword = f.owner.Equip(kMainA, Weapon(Content::ITEM_WEAPON_TYPE_SWORD));
    f.owner.hiddenSlot = kMainA;
    f.Ready();
    // 99 and not 8: a hidden slot's item does not even enter its socket.
    EXPECT_EQ(f.PointOf(sword), 99u);
    EXPECT_TRUE(f.equipment->GetArmorItems().empty());
    f.owner.hiddenSlot = AVCHAREQUIP_SLOT_NONE;
    // Flag value 2 is bit 1, which skips the hidden test.
    f.equipment->ShowSlot(kMainA, 2);
    EXPECT_EQ(f.PointOf(sword), AVCHAREQUIP_POINT_MAIN_GRIP);
    // The list that GetArmorItems returns also takes a shown weapon, not just armor pieces.
    ASSERT_EQ(f.equipment->GetArmorItems().size(), 1u);
    f.equipment->HideSlot(sword, kMainA, 2);
    EXPECT_EQ(f.PointOf(sword), 99u);
    EXPECT_TRUE(f.equipment->GetArmorItems().empty());
    // One event for showing and one for hiding. The exact count also proves that the hidden slot
    // sent none during Ready.
    ASSERT_EQ(f.owner.armorEvents.size(), 2u);
    EXPECT_FALSE(f.owner.armorEvents[1].second);
}

TEST(AvCharEquipment, GatheringMovesTheWeaponOffTheGripBeforeTheTool) {
    EquipFixture f;
    ItemClient::CItem* sword = f.owner.Equip(kMainA, Weapon(Content::ITEM_WEAPON_TYPE_SWORD));
    ItemClient::CItem* tool = f.owner.Equip(kTool, Kind(AVCHAREQUIP_ITEM_GATHERING));
    f.Ready();
    EXPECT_EQ(f.PointOf(sword), AVCHAREQUIP_POINT_MAIN_GRIP);
    EXPECT_EQ(f.PointOf(tool), AVCHAREQUIP_POINT_NONE);
    // Neither change links two records to the grip at once.
    const auto gather = [&](bool on) {
        CAssertCatcher catcher;
        f.owner.gathering = on;
        f.equipment->PlaceForGathering(on);
        EXPECT_FALSE(catcher.Saw("!socket->GetLinkedEquipment()")) << on;
    };
    gather(true);
    EXPECT_EQ(f.PointOf(sword), AVCHAREQUIP_POINT_MAIN_STOW);
    EXPECT_EQ(f.PointOf(tool), AVCHAREQUIP_POINT_MAIN_GRIP);
    gather(false);
    EXPECT_EQ(f.PointOf(tool), AVCHAREQUIP_POINT_NONE);
    EXPECT_EQ(f.PointOf(sword), AVCHAREQUIP_POINT_MAIN_GRIP);
}

// Two drawn weapons that want the same grip (a bow in the main hand and a
// torch in the off hand both take point 3): the second link is reported and
// the first weapon leaves the point, so no record keeps a point that holds
// another.
TEST(AvCharEquipment, ASecondWeaponOnAHeldPointIsReportedAndTakesIt) {
    EquipFixture f;
    ItemClient::CItem* bow = f.owner.Equip(kMainA, Weapon(Content::ITEM_WEAPON_TYPE_BOW_SHORT, 'b'));
    ItemClient::CItem* torch = f.owner.Equip(kOffA, Weapon(Content::ITEM_WEAPON_TYPE_TORCH));
    // Set up before Ready, because the clash is reported while Ready shows the slots.
    CAssertCatcher catcher;
    f.Ready();
    EXPECT_TRUE(catcher.Saw("!socket->GetLinkedEquipment()"));
    EXPECT_EQ(f.PointOf(torch), AVCHAREQUIP_POINT_OFF_GRIP);
    // The bow keeps its socket and loses only its point.
    EXPECT_EQ(f.PointOf(bow), AVCHAREQUIP_POINT_NONE);
    EXPECT_EQ(f.equipment->GetPoint(AVCHAREQUIP_POINT_OFF_GRIP).linked, &f.equipment->GetSocket(7));
    EXPECT_EQ(f.owner.body.links.count(f.owner.ModelOf(bow)), 0u);
    // Unequipping the bow leaves the torch where it is.
    f.equipment->HideSlot(bow, kMainA, 0);
    EXPECT_EQ(f.PointOf(torch), AVCHAREQUIP_POINT_OFF_GRIP);
    EXPECT_EQ(f.equipment->GetPoint(AVCHAREQUIP_POINT_OFF_GRIP).linked, &f.equipment->GetSocket(7));
}

// An item that goes while it is shown takes its model along.
TEST(AvCharEquipment, AnItemDestroyedWhileShownIsReleased) {
    EquipFixture f;
    ItemClient::CItem* sword = f.owner.Equip(kMainA, Weapon(Content::ITEM_WEAPON_TYPE_SWORD));
    f.Ready();
    // Fetched while the item exists. The owner's map keeps the model object, so its count can
    // still be read after the item is gone.
    CEquipTestModel* model = f.owner.ModelOf(sword);
    ASSERT_EQ(model->GetRefCount(), 1u);
    // Taken out of the slot first, so the owner cannot hand out a pointer to the item while it is
    // being destroyed.
    f.owner.equipped.erase(kMainA);
    f.owner.items.clear();
    EXPECT_EQ(f.equipment->GetSocket(6).GetItem(), nullptr);
    EXPECT_EQ(model->GetRefCount(), 0u);
    EXPECT_EQ(f.equipment->GetPoint(AVCHAREQUIP_POINT_MAIN_GRIP).linked, nullptr);
}

// A transmuted weapon gets its new model at the same point, fading in again.
TEST(AvCharEquipment, ATransmutedWeaponIsLoadedAgain) {
    EquipFixture f;
    ItemClient::CItem* sword = f.owner.Equip(kMainA, Weapon(Content::ITEM_WEAPON_TYPE_SWORD));
    ItemClient::CItem* coat = f.owner.Equip(3, Kind(0));
    f.Ready();
    // Completes the fade, so the 0 checked after the reload shows that it started anew.
    f.equipment->Advance(1.0f);
    IModel* before = f.equipment->GetSocket(6).GetModel();
    f.equipment->ReloadItem(sword);
    IModel* after = f.equipment->GetSocket(6).GetModel();
    EXPECT_NE(after, before);
    EXPECT_EQ(after, f.owner.ModelOf(sword));
    EXPECT_EQ(f.PointOf(sword), AVCHAREQUIP_POINT_MAIN_GRIP);
    EXPECT_EQ(f.owner.body.links[after], AvCharEquipPointBone(AVCHAREQUIP_POINT_MAIN_GRIP));
    EXPECT_FLOAT_EQ(f.equipment->GetSocket(6).GetFade(), 0.0f);
    // An armor piece has no model of its own: the armor list is told.
    f.equipment->ClearArmorDirty();
    f.equipment->ReloadItem(coat);
    EXPECT_TRUE(f.equipment->IsArmorDirty());
}

TEST(AvCharEquipment, WeaponlessMonsterLoadsNoWeapons) {
    EquipFixture f;
    ItemClient::CItem* sword = f.owner.Equip(kMainA, Weapon(Content::ITEM_WEAPON_TYPE_SWORD));
    f.owner.weaponless = true;
    f.Ready();
    // No model exists for the sword, so loading was skipped altogether; it was not loaded and then
    // hidden.
    EXPECT_EQ(f.owner.ModelOf(sword), nullptr);
    EXPECT_EQ(f.equipment->GetMainHandWeaponModel(), nullptr);
    std::vector<IModel*> models;
    f.equipment->CollectEquipmentModels(&models);
    EXPECT_TRUE(models.empty());
}

TEST(AvCharEquipment, WeaponModelQueriesAnswerTheActiveHands) {
    EquipFixture f;
    ItemClient::CItem* sword = f.owner.Equip(kMainA, Weapon(Content::ITEM_WEAPON_TYPE_SWORD));
    ItemClient::CItem* shield = f.owner.Equip(kOffA, Weapon(Content::ITEM_WEAPON_TYPE_SHIELD));
    f.owner.Equip(kMainB, Weapon(Content::ITEM_WEAPON_TYPE_AXE));
    f.Ready();
    EXPECT_EQ(f.equipment->GetMainHandWeaponModel(), f.owner.ModelOf(sword));
    EXPECT_EQ(f.equipment->GetOffHandWeaponModel(), f.owner.ModelOf(shield));
    std::vector<IModel*> models;
    f.equipment->CollectEquipmentModels(&models);
    // Three, although only two are linked: the inactive set's axe has a loaded model and is
    // collected too.
    EXPECT_EQ(models.size(), 3u);
    f.owner.setB = true;
    // Set B has nothing in its off hand. The answer changes without any placement call, so the
    // query asks the owner for the active slot each time.
    EXPECT_EQ(f.equipment->GetOffHandWeaponModel(), nullptr);
    {
        CAssertCatcher catcher;
        f.equipment->CollectEquipmentModels(nullptr);
        EXPECT_TRUE(catcher.Saw("models"));
    }
}

TEST(AvCharEquipment, ProfessionFormKeepsWeaponsHiddenThroughEmotesAndSkills) {
    EquipFixture f;
    ItemClient::CItem* sword = f.owner.Equip(kMainA, Weapon(Content::ITEM_WEAPON_TYPE_SWORD));
    f.Ready();
    f.equipment->Advance(1.0f);
    CEquipTestModel* model = f.owner.ModelOf(sword);
    f.equipment->HideAllWeapons(true);
    EXPECT_FLOAT_EQ(model->alpha, 0.0f);
    // Both the skill variant and the aliveOnly variant must do nothing while the form lasts; the
    // formLeft call further down clears the form and shows the weapons.
    f.equipment->ShowWeaponsForSkill();
    f.equipment->ShowAllWeapons(false, true);
    EXPECT_FLOAT_EQ(model->alpha, 0.0f);
    f.equipment->ShowAllWeapons(true);
    EXPECT_FLOAT_EQ(model->alpha, 1.0f);
    // A dead character's emote end shows nothing either.
    f.equipment->HideAllWeapons();
    f.owner.alive = false;
    f.equipment->ShowAllWeapons(false, true);
    EXPECT_FLOAT_EQ(model->alpha, 0.0f);
}

TEST(AvCharEquipment, EmoteFlagsAndSkillHands) {
    struct Case {
        uint32_t emoteFlags;
        bool alert;
        bool hidden;
    };
    // Flags 3 while alert is the telling row: bit 1 alone would hide the weapons there, so bit 0
    // has to win. Flags 2 gives opposite results with the alert state.
    const Case cases[] = {{0, true, true}, {0, false, true}, {1, true, false}, {3, true, false},
                          {2, true, true}, {2, false, false}};
    for (const Case& c : cases) {
        EquipFixture f;
        f.owner.Equip(kMainA, Weapon(Content::ITEM_WEAPON_TYPE_SWORD));
        f.owner.alert = c.alert;
        f.Ready();
        f.equipment->HideWeaponsForEmote(c.emoteFlags);
        // Looks at the grip point even in the rows that are not alert, where the sword is at the
        // stow point: hiding works on the points, whatever is linked to them.
        EXPECT_EQ(f.equipment->GetPoint(AVCHAREQUIP_POINT_MAIN_GRIP).hidden == 1.0f, c.hidden) << c.emoteFlags;
    }
    struct HandCase {
        uint32_t skillFlags;
        bool off, main, shield;
    };
    // 0x1000 frees the off hand and therefore hides the shield grip as well, while 0x2000 hides
    // the main grip alone. No item is equipped, so points without a model must take the hidden
    // value too.
    const HandCase hands[] = {{0x1000, true, false, true}, {0x2000, false, true, false},
                              {0x3000, true, true, true}, {0, false, false, false}};
    for (const HandCase& c : hands) {
        EquipFixture f;
        f.Ready();
        f.equipment->HideHandsForSkill(c.skillFlags);
        EXPECT_EQ(f.equipment->GetPoint(AVCHAREQUIP_POINT_OFF_GRIP).hidden == 1.0f, c.off) << c.skillFlags;
        EXPECT_EQ(f.equipment->GetPoint(AVCHAREQUIP_POINT_MAIN_GRIP).hidden == 1.0f, c.main) << c.skillFlags;
        EXPECT_EQ(f.equipment->GetPoint(AVCHAREQUIP_POINT_SHIELD_GRIP).hidden == 1.0f, c.shield) << c.skillFlags;
        // Set even for skill flags 0, which hide no point; the bow events depend on this flag and
        // not on a hidden grip.
        EXPECT_TRUE(f.equipment->GetFlags() & AVCHAREQUIP_FLAG_HANDS_HIDDEN);
    }
}

TEST(AvCharEquipment, BowEventsCountOnlyWhileHandsAreHidden) {
    EquipFixture f;
    f.Ready();
    f.equipment->OnBowEvent(AVCHAREQUIP_TOKEN_BOW_GRAB);
    EXPECT_FALSE(f.equipment->GetFlags() & AVCHAREQUIP_FLAG_BOW_HELD);
    // Flags 0 set the hands flag without hiding a point, which is all that the bow events need.
    f.equipment->HideHandsForSkill(0);
    f.equipment->OnBowEvent(AVCHAREQUIP_TOKEN_BOW_GRAB);
    EXPECT_TRUE(f.equipment->GetFlags() & AVCHAREQUIP_FLAG_BOW_HELD);
    // A token that is neither grab nor loose leaves the bow flag as it was.
    f.equipment->OnBowEvent(AVCHAREQUIP_TOKEN_POSE);
    EXPECT_TRUE(f.equipment->GetFlags() & AVCHAREQUIP_FLAG_BOW_HELD);
    f.equipment->OnBowEvent(AVCHAREQUIP_TOKEN_BOW_LOOSE);
    EXPECT_FALSE(f.equipment->GetFlags() & AVCHAREQUIP_FLAG_BOW_HELD);
}

TEST(AvCharEquipment, HeldPoseFollowsTheDrawAnimation) {
    EquipFixture f;
    ItemClient::CItem* sword = f.owner.Equip(kMainA, Weapon(Content::ITEM_WEAPON_TYPE_SWORD));
    f.Ready();
    CEquipTestModel* model = f.owner.ModelOf(sword);
    // Loading asks for the stowed pose, then the draw animation.
    ASSERT_EQ(model->played.size(), 2u);
    EXPECT_EQ(model->played[0], AvUtil::TokenWithLetter(AVCHAREQUIP_TOKEN_POSE, AVCHAREQUIP_SLOT_POSE_STOWED, 'a'));
    EXPECT_EQ(model->played[1], AvUtil::TokenWithLetter(AVCHAREQUIP_TOKEN_DRAW, AVCHAREQUIP_SLOT_DRAW_LETTER, 'a'));
    // Marks the latest animation, the draw with id 2, as still running, so the next Advance must
    // wait and ask for nothing.
    model->running = model->nextId;
    f.equipment->Advance(0.1f);
    EXPECT_EQ(model->played.size(), 2u);
    // With the draw over, the next Advance asks for the held pose. It uses letter slot 5, where
    // the stowed pose uses slot 6.
    model->running = 0;
    f.equipment->Advance(0.1f);
    ASSERT_EQ(model->played.size(), 3u);
    EXPECT_EQ(model->played[2], AvUtil::TokenWithLetter(AVCHAREQUIP_TOKEN_POSE, AVCHAREQUIP_SLOT_POSE_DRAWN, 'a'));
    // The item's pose change restarts the fade and asks for pose "c".
    f.equipment->GetSocket(6);
    // Calls the notification directly, as the item would. Index 2 picks the third letter of
    // "abcdef", which is 'c'.
    const_cast<CCharSocketedEquipment&>(f.equipment->GetSocket(6)).OnItemAnimationIndexChanged(sword, 2);
    // Two advances of 0.1 s had brought the fade to 0.8, so 0.05 shows a restart, and one that
    // begins just above zero, unlike a first link.
    EXPECT_FLOAT_EQ(f.equipment->GetSocket(6).GetFade(), AVCHAREQUIP_FADE_RESTART);
    EXPECT_EQ(model->played.back(), AvUtil::TokenWithLetter(AVCHAREQUIP_TOKEN_POSE, AVCHAREQUIP_SLOT_POSE_DRAWN, 'c'));
}

}  // namespace AgentView
