#pragma once
// The parts an item kind adds to the plain item, each an interface with its
// own state: a stack, an upgrade slot, a uses count, and one interface per
// kind. The item's GetItemStackable, GetItemUpgradeable, GetItemUses and
// kind getters answer them (null when the item has no such part). Client
// context thread only.

#include <cstdint>

namespace Content {
class IItemDef;
class IItemUpgradeDef;
class IMinipetBattleOrderDef;
class IMinipetDef;
}  // namespace Content

namespace ItemClient {

class IItem;
struct ItemMsgCreate;
struct ItemMsgItem;

enum : uint32_t {
    // A colour record: the five floats of a colour definition's material.
    ITEM_COLOR_FLOATS = 5,
};

// A stack of items of one definition.
class IItemStackable {
public:
    virtual uint32_t GetQuantity() const = 0;
    // The quantity message: when it differs, stored and OnQuantityChanged.
    // A quantity above ConstItem::MAX_STACK_QUANTITY is reported and kept.
    virtual void SetQuantity(const ItemMsgItem& msg) = 0;
    // The creating message's quantity: stored without an event.
    virtual void InitQuantity(const ItemMsgCreate& msg) = 0;
    virtual void OnQuantityChanged(uint32_t oldQuantity) = 0;
    // The most one stack holds (ConstItem::MAX_STACK_QUANTITY).
    virtual uint32_t GetMaxQuantity() const = 0;

protected:
    ~IItemStackable() = default;
};

// The upgrade slot of armour, back items, gathering tools, trinkets and
// weapons.
class IItemUpgradeable {
public:
    // The attribute upgrade of the definition's own armour, back,
    // gathering, trinket or weapon part; null when it names none.
    virtual const Content::IItemUpgradeDef* GetAttributes() const = 0;
    // The applied upgrade component; null for none.
    virtual const Content::IItemDef* GetUpgrade() const = 0;
    // The upgrade message: looked up, stored, OnUpgradeChanged when it
    // changed. Any definition is taken.
    virtual void SetUpgrade(const ItemMsgItem& msg) = 0;
    virtual void OnUpgradeChanged(uint32_t newUpgradeId, uint32_t oldUpgradeId) = 0;

protected:
    ~IItemUpgradeable() = default;
};

// The uses count of tools and of gathering tools with limited uses.
class IItemUses {
public:
    // The definition's tool or gathering part charges.
    virtual uint32_t GetMaxUses() const = 0;
    virtual uint32_t GetUses() const = 0;
    virtual void OnUsesChanged(uint32_t oldUses) = 0;
    virtual const Content::IItemDef* GetDef() const = 0;

protected:
    ~IItemUses() = default;
};

class IItemWeapon {
public:
    virtual uint32_t GetAnimationIndex() const = 0;
    // When it differs: stored, OnItemAnimationIndexChanged.
    virtual void SetAnimationIndex(uint32_t index) = 0;
    // The server's team value, stored as it came.
    virtual uint32_t GetTeam() const = 0;

protected:
    ~IItemWeapon() = default;
};

class IItemArmor {
public:
    // The colour record of a colour slot (0 to 3) for the wearer's part
    // token: the owner's team colour where it applies, else the dye's; the
    // neutral record {0, 1, 0, 1, 1} without a colour.
    virtual void GetDyeColor(uint64_t partToken, uint32_t colorSlot, float out[ITEM_COLOR_FLOATS]) const = 0;
    // The colour ids of the four channels; count must be 4 (anything else
    // is reported and nothing is written).
    virtual void GetDyeColorIds(uint64_t partToken, uint32_t* out, uint32_t count) const = 0;
    // The composite part token of the skin's armour part, else of the
    // item's own.
    virtual uint64_t GetCompositeToken() const = 0;
    // The dye id of a colour slot; 0 past the last slot.
    virtual uint32_t GetDye(uint32_t colorSlot) const = 0;

protected:
    ~IItemArmor() = default;
};

class IItemBag {
public:
    // The cloth colour record of the bag part's colour; neutral without.
    virtual void GetColor(float out[ITEM_COLOR_FLOATS]) const = 0;
    // The slots the bag adds: its bag part's size, 0 without one.
    virtual uint32_t GetSlotCount() const = 0;
    // The colour byte the server last sent.
    virtual uint8_t GetColorByte() const = 0;

protected:
    ~IItemBag() = default;
};

class IItemContainer {
public:
    // The sum of the counts of the container part's entries.
    virtual uint32_t GetContentCount() const = 0;
    virtual bool IsStackable() const = 0;

protected:
    ~IItemContainer() = default;
};

class IItemGizmo {
public:
    virtual bool IsStackable() const = 0;

protected:
    ~IItemGizmo() = default;
};

class IItemGathering {
public:
    virtual uint32_t GetAnimationIndex() const = 0;
    virtual void SetAnimationIndex(uint32_t index) = 0;
    virtual bool HasUnlimitedUses() const = 0;

protected:
    ~IItemGathering() = default;
};

class IItemMiniDeck {
public:
    // Null for an empty slot or an index past the last (reported).
    virtual const Content::IMinipetDef* GetMinipet(uint32_t index) const = 0;
    virtual const Content::IMinipetBattleOrderDef* GetOrder(uint32_t index) const = 0;
    // Asks the controlled character to place a minipet or an order item.
    virtual void PlaceMiniItem(IItem* miniItem, uint32_t index) = 0;
    // Asks the controlled character to move a slot of sourceDeck here.
    virtual void MoveMiniItem(IItem* sourceDeck, uint32_t sourceSlot, uint32_t targetSlot, uint32_t isMinipet) = 0;

protected:
    ~IItemMiniDeck() = default;
};

}  // namespace ItemClient
