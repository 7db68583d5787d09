#pragma once
// The item grids' tests: items whose stack count and flags the test sets,
// the definitions the cases use, equipment rules the test decides, the
// inventory's requests written as lines instead of sent, and an inventory
// of two bags (20 and 10 slots) with an account vault and a thread
// context of its own (the item context answers which items stack).

#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliInventoryTestUtil.h"
#include "Game/Char/Cli/ChCliMsgInventory.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentItem.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Item/Cli/ItCliTestUtil.h"
#include "Game/Item/ConstItem.h"
#include "Game/Ui/Widgets/Inventory/InvInt.h"
#include "Tests/TestPropContext.h"

#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace InvSlotTest {
constexpr uint32_t INV = ConstItem::LOCATION_INVENTORY;
constexpr uint32_t VAULT = ConstItem::LOCATION_INVENTORY_ACCOUNT;
constexpr uint32_t OVERFLOW = ConstItem::LOCATION_INVENTORY_OVERFLOW;
constexpr uint32_t EQUIP = ConstItem::LOCATION_EQUIPMENT;
}  // namespace InvSlotTest

// An item with a definition, a stack count and the server's flags; its
// stack part, when the definition stacks, is the test's count.
class CInvSlotTestItem final : public ItemClient::CItem, public ItemClient::IItemStackable {
public:
    CInvSlotTestItem(uint32_t id, const Content::IItemDef* def, uint32_t quantity) : CItem(id), m_quantity(quantity) {
        SetDef(def);
    }
    uint32_t GetQuantity() const override { return m_quantity; }
    void SetQuantity(const ItemClient::ItemMsgItem&) override {}
    void InitQuantity(const ItemClient::ItemMsgCreate&) override {}
    void OnQuantityChanged(uint32_t) override {}
    uint32_t GetMaxQuantity() const override { return ConstItem::MAX_STACK_QUANTITY; }
    ItemClient::IItemStackable* GetItemStackable() override { return ItemDefIsStackable(GetDef()) ? this : nullptr; }
    const ItemClient::IItemStackable* GetItemStackable() const override {
        return ItemDefIsStackable(GetDef()) ? this : nullptr;
    }
    void SetTestFlags(uint8_t flags) { SetFlags({GetId(), flags}); }

private:
    uint32_t m_quantity;
};

// The equipment rules of the test: which definitions fit which slots.
class CInvSlotTestEquipRules final : public Ui::Inventory::IItemEquipRules {
public:
    CInvSlotTestEquipRules() { Ui::Inventory::InvIntSetEquipRules(this); }
    ~CInvSlotTestEquipRules() { Ui::Inventory::InvIntSetEquipRules(nullptr); }

    void Fit(const Content::IItemDef* def, uint32_t slot) { m_fits.insert({def, slot}); }
    void Reset() {
        m_fits.clear();
        m_refusal = 0;
        equipped.clear();
    }
    // Every slot refuses, with these flags.
    void RefuseWith(uint32_t flags) { m_refusal = flags; }

    bool CanEquipItemDef(const CharClient::CInventory&, const Content::IItemDef* def) const override {
        for (const auto& fit : m_fits) {
            if (fit.first == def)
                return true;
        }
        return false;
    }
    bool CanEquipItemInSlot(const CharClient::CInventory&, const ItemClient::CItem* item, uint32_t slot,
                            uint32_t* failed) const override {
        const bool fits = item && !m_refusal && m_fits.count({item->GetDef(), slot});
        if (failed)
            *failed = fits ? 0 : m_refusal | CHAR_ITEM_RESTRICT_SLOT;
        return fits;
    }
    uint32_t GetDefaultEquipSlot(const CharClient::CInventory& inventory, const ItemClient::CItem* item) const override {
        for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot) {
            if (CanEquipItemInSlot(inventory, item, slot, nullptr))
                return slot;
        }
        return CHAR_EQUIP_SLOTS;
    }
    bool RequestEquip(CharClient::CInventory&, ItemClient::CItem* item, uint32_t slot) const override {
        equipped.push_back("equip #" + std::to_string(item->GetId()) + " " + std::to_string(slot));
        return true;
    }

    mutable std::vector<std::string> equipped;

private:
    std::set<std::pair<const Content::IItemDef*, uint32_t>> m_fits;
    uint32_t m_refusal = 0;
};

// The inventory's requests as lines: "move #3 x150 -> 3:5", "use #4",
// "equip bag #7 -> 2", "unequip bag 1 -> 5", "unequip #9 -> 5",
// "salvage #5 on #6"; other requests by message id.
class CInvSlotTestRequests final : public CharClient::IInventoryRequests {
public:
    CInvSlotTestRequests() { CharClient::ChCliInventorySetRequests(this); }
    ~CInvSlotTestRequests() { CharClient::ChCliInventorySetRequests(nullptr); }

    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(m_sent);
        return taken;
    }
    bool SendInventoryRequest(const CharClient::ChMsgInventoryRequest& request) override {
        m_sent.push_back(std::visit([](const auto& msg) { return Line(msg); }, request));
        return true;
    }

private:
    static std::string Id(uint32_t id) { return "#" + std::to_string(id); }
    static std::string Line(const CharClient::ChMsgSendInventoryMove& m) {
        return "move " + Id(m.itemId) + " x" + std::to_string(m.quantity) + " -> " +
               std::to_string(m.destLocationType) + ":" + std::to_string(m.destSlotIndex);
    }
    static std::string Line(const CharClient::ChMsgSendInventoryUse& m) { return "use " + Id(m.itemId); }
    static std::string Line(const CharClient::ChMsgSendInventoryEquipBag& m) {
        return "equip bag " + Id(m.a) + " -> " + std::to_string(m.b);
    }
    static std::string Line(const CharClient::ChMsgSendInventoryUnequipBag& m) {
        return "unequip bag " + std::to_string(m.a) + " -> " + std::to_string(m.b);
    }
    static std::string Line(const CharClient::ChMsgSendInventoryUnequipToSlot& m) {
        return "unequip " + Id(m.a) + " -> " + std::to_string(m.b);
    }
    static std::string Line(const CharClient::ChMsgSendInventorySalvage& m) {
        return "salvage " + Id(m.b) + " with " + Id(m.a);
    }
    template <class T>
    static std::string Line(const T&) {
        return "message " + std::to_string(T::ID);
    }

    std::vector<std::string> m_sent;
};

// The definitions of the cases.
struct InvSlotTestDefs {
    InvSlotTestDefs() {
        bag20Record.m_Size = 20;
        bag10Record.m_Size = 10;
        Variant(&bag20, Content::ITEM_TYPE_BAG, &bag20Record);
        Variant(&bag10, Content::ITEM_TYPE_BAG, &bag10Record);
        salvageKitRecord.m_Type = Content::ITEM_TOOL_TYPE_SALVAGE;
        Variant(&salvageKit, Content::ITEM_TYPE_TOOL, &salvageKitRecord);
        Variant(&sword, Content::ITEM_TYPE_WEAPON, &swordRecord);
        Variant(&axe, Content::ITEM_TYPE_WEAPON, &axeRecord);
        ore.m_DataId = 1;
        wood.m_DataId = 2;
        potion.m_DataId = 3;
        sword.m_DataId = 4;
        axe.m_DataId = 5;
        precious.m_Rarity = Content::ITEM_RARITY_LEGENDARY;
        megaphoneRecord.m_Type = Content::ITEM_CONSUMABLE_TYPE_MEGAPHONE;
        Variant(&megaphone, Content::ITEM_TYPE_CONSUMABLE, &megaphoneRecord);
        unlockRecord.m_Type = Content::ITEM_CONSUMABLE_TYPE_UNLOCK;
        Variant(&unlock, Content::ITEM_TYPE_CONSUMABLE, &unlockRecord);
    }
    static void Variant(Content::CItemDef* def, uint32_t type, const void* record) {
        def->m_Type = type;
        def->m_Variant = record;
    }

    Content::CItemBag bag20Record{}, bag10Record{};
    Content::CItemTool salvageKitRecord{};
    Content::CItemConsumable megaphoneRecord{}, unlockRecord{};
    Content::CItemWeapon swordRecord{}, axeRecord{};
    Content::CItemDef bag20{}, bag10{}, salvageKit{}, sword{}, axe{}, megaphone{}, unlock{};
    Content::CItemDef ore = ItCliTestItemDef(Content::ITEM_TYPE_CRAFTING_MATERIAL);
    Content::CItemDef wood = ItCliTestItemDef(Content::ITEM_TYPE_CRAFTING_MATERIAL);
    Content::CItemDef potion = ItCliTestItemDef(Content::ITEM_TYPE_CONSUMABLE);
    Content::CItemDef trophy = ItCliTestItemDef(Content::ITEM_TYPE_TROPHY);
    Content::CItemDef upgrade = ItCliTestItemDef(Content::ITEM_TYPE_UPGRADE_COMPONENT);
    Content::CItemDef key = ItCliTestItemDef(Content::ITEM_TYPE_KEY);
    Content::CItemDef precious = ItCliTestItemDef(Content::ITEM_TYPE_TROPHY);
};

// An inventory (owner: a tag) with bag 0 of 20 slots (inventory slots
// 0..19) and bag 1 of 10 (20..29), 30 account slots, and its items.
class CInvSlotTestWorld {
public:
    explicit CInvSlotTestWorld(const InvSlotTestDefs& defs) {
        m_bag0 = Make(&defs.bag20);
        m_bag1 = Make(&defs.bag10);
        EXPECT_TRUE(m_inventory->SetBag(0, m_bag0));
        EXPECT_TRUE(m_inventory->SetBag(1, m_bag1));
        EXPECT_TRUE(m_inventory->SetInventorySlotCount(m_inventory->GetInventorySlotCount()));
        EXPECT_TRUE(m_inventory->GrowAccountSlots(30));
    }
    // The inventory lets its items go first.
    ~CInvSlotTestWorld() {
        OwnItems([this] { m_inventory.reset(); });
    }

    // The items are the test's own: while the call runs no item context
    // takes back what the inventory lets go.
    template <class F>
    static void OwnItems(F call) {
        PropContext* const context = PropContextGet();
        PropContextSet(nullptr);
        call();
        PropContextSet(context);
    }

    CharClient::CInventory& Inventory() { return *m_inventory; }
    CInvSlotTestItem* Bag(uint32_t index) const { return index ? m_bag1 : m_bag0; }

    CInvSlotTestItem* Make(const Content::IItemDef* def, uint32_t quantity = 1) {
        m_items.push_back(std::make_unique<CInvSlotTestItem>(uint32_t(m_items.size() + 1), def, quantity));
        return m_items.back().get();
    }
    // A new item at the place.
    CInvSlotTestItem* Put(uint32_t locationType, uint32_t slot, const Content::IItemDef* def, uint32_t quantity = 1) {
        CInvSlotTestItem* item = Make(def, quantity);
        bool placed = false;
        if (locationType == ConstItem::LOCATION_INVENTORY)
            placed = m_inventory->AddInventoryItem(item, slot, 0);
        else if (locationType == ConstItem::LOCATION_INVENTORY_ACCOUNT)
            placed = m_inventory->AddAccountItem(item, slot, 0);
        else if (locationType == ConstItem::LOCATION_INVENTORY_OVERFLOW)
            placed = m_inventory->AddOverflowItem(item, slot, 0);
        else if (locationType == ConstItem::LOCATION_EQUIPMENT)
            placed = m_inventory->EquipItem(item, slot);
        EXPECT_TRUE(placed) << locationType << ":" << slot;
        return item;
    }

private:
    std::vector<std::unique_ptr<CInvSlotTestItem>> m_items;
    std::unique_ptr<CharClient::CInventory> m_inventory = std::make_unique<CharClient::CInventory>(nullptr);
    CInvSlotTestItem* m_bag0 = nullptr;
    CInvSlotTestItem* m_bag1 = nullptr;
};

// A thread context (the item context answers which items stack), the
// test's equipment rules and request sink, and the definitions.
class CInvSlotTestBase : public CTestPropContext {
public:
    CInvTestBagPrefs m_bagPrefs{0, 0};
    InvSlotTestDefs m_defs;
    CInvSlotTestEquipRules m_rules;
    CInvSlotTestRequests m_requests;
};
