#pragma once
// The item kinds: one class per item type, each a plain item with the parts
// of its kind. The creating messages, the quantity, uses, upgrade, skin,
// team, colour and mini deck messages reach the kinds that support them;
// every other kind reports the message's "not supported" text and changes
// nothing. Wire values are checked: a quantity above the stack limit is
// reported and kept, a dye id past the armour colour table colours
// neutrally, a mini deck slot past the deck is reported and ignored.
// Client context thread only.

#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Item/Cli/ItCliItemParts.h"
#include "Game/Item/ConstItem.h"

#include <array>
#include <cstdint>

namespace Content {
class IColorDef;
}

namespace ItemClient {

// A new item of the definition's item type; null (reported) for a type
// without a kind.
CItem* ItCliItemCreate(uint32_t itemId, const Content::IItemDef& itemDef);

// ---- Parts ----

class CItemStackable : public IItemStackable {
public:
    uint32_t GetQuantity() const override { return m_quantity; }
    void SetQuantity(const ItemMsgItem& msg) override;
    void InitQuantity(const ItemMsgCreate& msg) override;
    uint32_t GetMaxQuantity() const override;

protected:
    ~CItemStackable() = default;

private:
    uint32_t m_quantity = 1;
};

class CItemUses : public IItemUses {
public:
    uint32_t GetMaxUses() const override;
    uint32_t GetUses() const override { return m_uses; }

protected:
    ~CItemUses() = default;
    // The uses message: stored and OnUsesChanged when it differs.
    void ChangeUses(uint8_t uses);
    // A creating message's uses: stored without an event.
    void InitUses(uint8_t uses) { m_uses = uses; }

private:
    uint32_t m_uses = 0;
};

class CItemUpgradeable : public IItemUpgradeable {
public:
    explicit CItemUpgradeable(const Content::IItemUpgradeDef* attributes) : m_attributes(attributes) {}

    const Content::IItemUpgradeDef* GetAttributes() const override { return m_attributes; }
    const Content::IItemDef* GetUpgrade() const override { return m_suffixUpgrade; }
    void SetUpgrade(const ItemMsgItem& msg) override;

protected:
    ~CItemUpgradeable() = default;
    // A creating message's upgrade: 0 or an unknown id is none; a
    // definition that is no upgrade component is reported and kept.
    void InitUpgrade(uint32_t upgradeDefId);

private:
    const Content::IItemUpgradeDef* m_attributes;
    const Content::IItemDef* m_suffixUpgrade = nullptr;
};

// ---- Shared bases of the kinds ----

// Consumables, containers, crafting materials, gizmos, keys, trophies and
// upgrade components.
class CItemStackKind : public CItem, public CItemStackable {
public:
    using CItem::CItem;

    IItemStackable* GetItemStackable() override { return HasStack() ? this : nullptr; }
    // 1 without a stack part.
    uint32_t GetQuantity() const override { return HasStack() ? CItemStackable::GetQuantity() : 1; }
    void SetQuantity(const ItemMsgItem& msg) override { CItemStackable::SetQuantity(msg); }
    void CreateStackable(const ItemMsgCreate& msg) override;
    void OnQuantityChanged(uint32_t oldQuantity) override;

protected:
    // Containers and gizmos have a stack only when their definition says so.
    virtual bool HasStack() const { return true; }
};

// Armour, back items, trinkets and weapons.
class CItemUpgradeKind : public CItem, public CItemUpgradeable {
public:
    CItemUpgradeKind(uint32_t itemId, const Content::IItemUpgradeDef* attributes)
        : CItem(itemId), CItemUpgradeable(attributes) {}

    IItemUpgradeable* GetItemUpgradeable() override { return this; }
    void SetUpgrade(const ItemMsgItem& msg) override { CItemUpgradeable::SetUpgrade(msg); }
    void OnUpgradeChanged(uint32_t newUpgradeId, uint32_t oldUpgradeId) override;
};

// Armour, back items and weapons: an upgrade and a skin.
class CItemSkinKind : public CItemUpgradeKind {
public:
    using CItemUpgradeKind::CItemUpgradeKind;

    const Content::IItemDef* GetSkinDef() const override { return m_artItemDef; }
    // An id naming no definition (0 too) reports "itemDef" and clears the
    // skin; the event comes in every case.
    void SetSkin(const ItemMsgItem& msg) override;

protected:
    // A creating message's skin: 0 is none, an unknown id is reported.
    void InitSkin(uint32_t skinDefId);
    // The skin's model, else the own definition's (weapon or back part).
    CStrPtr SkinModelFile(CStrPtr (*partModel)(const Content::IItemDef&)) const;
    // Armour checks the skin's type.
    virtual void CheckSkin() const {}

    const Content::IItemDef* m_artItemDef = nullptr;
};

// Tools and gathering tools.
class CItemUsesKind : public CItem, public CItemUses {
public:
    using CItem::CItem;

    IItemUses* GetItemUses() override { return this; }
    const Content::IItemDef* GetDef() const override { return CItem::GetDef(); }
    void SetUses(const ItemMsgItem& msg) override;
    void OnUsesChanged(uint32_t oldUses) override;
};

// ---- The kinds, by item type ----

class CItemArmor final : public CItemSkinKind, public IItemArmor {
public:
    using CItemSkinKind::CItemSkinKind;

    IItemArmor* GetItemArmor() override { return this; }
    const IItemArmor* GetItemArmor() const override { return this; }
    void CreateArmor(const ItemMsgCreate& msg) override;
    void SetColors(const ItemMsgItem& msg) override;

    void GetDyeColor(uint64_t partToken, uint32_t colorSlot, float out[ITEM_COLOR_FLOATS]) const override;
    void GetDyeColorIds(uint64_t partToken, uint32_t* out, uint32_t count) const override;
    uint64_t GetCompositeToken() const override;
    uint32_t GetDye(uint32_t colorSlot) const override;

private:
    void CheckSkin() const override;
    // The owner's team colour of the slot when it applies, else null.
    const Content::IColorDef* GetTeamColor(uint32_t colorSlot) const;

    std::array<uint16_t, ConstItem::COLOR_SLOTS> m_dyes{};
};

class CItemBack final : public CItemSkinKind {
public:
    using CItemSkinKind::CItemSkinKind;

    CStrPtr GetModelFile() const override;
    void CreateBack(const ItemMsgCreate& msg) override;
};

class CItemBag final : public CItem, public IItemBag {
public:
    using CItem::CItem;

    IItemBag* GetItemBag() override { return this; }
    const IItemBag* GetItemBag() const override { return this; }
    void SetBagColor(const ItemMsgItem& msg) override;
    void CreateBag(const ItemMsgCreate& msg) override;

    void GetColor(float out[ITEM_COLOR_FLOATS]) const override;
    uint32_t GetSlotCount() const override;
    uint8_t GetColorByte() const override { return m_color; }

private:
    uint8_t m_color = 0;
};

class CItemConsumable final : public CItemStackKind {
public:
    using CItemStackKind::CItemStackKind;

    bool CanUse() const override;
};

class CItemContainer final : public CItemStackKind, public IItemContainer {
public:
    using CItemStackKind::CItemStackKind;

    bool CanUse() const override;
    IItemContainer* GetItemContainer() override { return this; }
    const IItemContainer* GetItemContainer() const override { return this; }

    uint32_t GetContentCount() const override;
    bool IsStackable() const override;

private:
    bool HasStack() const override { return IsStackable(); }
};

class CItemCraftingMaterial final : public CItemStackKind {
public:
    using CItemStackKind::CItemStackKind;
};

class CItemGathering final : public CItemUsesKind, public CItemUpgradeable, public IItemGathering {
public:
    CItemGathering(uint32_t itemId, const Content::IItemUpgradeDef* attributes)
        : CItemUsesKind(itemId), CItemUpgradeable(attributes) {}

    CStrPtr GetModelFile() const override;
    IItemGathering* GetItemGathering() override { return this; }
    const IItemGathering* GetItemGathering() const override { return this; }
    // Null with unlimited uses.
    IItemUses* GetItemUses() override { return HasUnlimitedUses() ? nullptr : this; }
    IItemUpgradeable* GetItemUpgradeable() override { return this; }
    void SetAnimationIndex(const ItemMsgItem& msg) override;
    void CreateGathering(const ItemMsgCreate& msg) override;
    // The upgrade message itself is not supported: CItem::SetUpgrade.
    void OnUpgradeChanged(uint32_t newUpgradeId, uint32_t oldUpgradeId) override;

    uint32_t GetAnimationIndex() const override { return m_animationIndex; }
    void SetAnimationIndex(uint32_t index) override;
    bool HasUnlimitedUses() const override;

private:
    uint32_t m_animationIndex = 0;
};

class CItemGizmo final : public CItemStackKind, public IItemGizmo {
public:
    using CItemStackKind::CItemStackKind;

    bool CanUse() const override;
    IItemGizmo* GetItemGizmo() override { return this; }
    const IItemGizmo* GetItemGizmo() const override { return this; }

    bool IsStackable() const override;

private:
    bool HasStack() const override { return IsStackable(); }
};

class CItemKey final : public CItemStackKind {
public:
    using CItemStackKind::CItemStackKind;
};

class CItemMiniDeck final : public CItem, public IItemMiniDeck {
public:
    using CItem::CItem;

    IItemMiniDeck* GetItemMiniDeck() override { return this; }
    void CreateMiniDeck(const ItemMsgCreate& msg) override { Create(msg); }
    void SetMiniDeckMinipet(const ItemMsgItem& msg) override;
    void SetMiniDeckOrder(const ItemMsgItem& msg) override;

    const Content::IMinipetDef* GetMinipet(uint32_t index) const override;
    const Content::IMinipetBattleOrderDef* GetOrder(uint32_t index) const override;
    void PlaceMiniItem(IItem* miniItem, uint32_t index) override;
    void MoveMiniItem(IItem* sourceDeck, uint32_t sourceSlot, uint32_t targetSlot, uint32_t isMinipet) override;

private:
    std::array<const Content::IMinipetDef*, ConstItem::MINI_DECK_MAX_MINIPET_COUNT> m_minipets{};
    std::array<const Content::IMinipetBattleOrderDef*, ConstItem::MINI_DECK_MAX_ORDER_COUNT> m_orders{};
};

class CItemMiniOrder final : public CItem {
public:
    using CItem::CItem;
};

class CItemMinipet final : public CItem {
public:
    using CItem::CItem;

    bool CanUse() const override { return true; }
};

class CItemPage final : public CItem {
public:
    using CItem::CItem;
};

class CItemTool final : public CItemUsesKind {
public:
    using CItemUsesKind::CItemUsesKind;

    bool CanUse() const override;
    void CreateTool(const ItemMsgCreate& msg) override;
};

class CItemTraitGuide final : public CItem {
public:
    using CItem::CItem;
};

class CItemTrinket final : public CItemUpgradeKind {
public:
    using CItemUpgradeKind::CItemUpgradeKind;

    void CreateTrinket(const ItemMsgCreate& msg) override;
};

class CItemTrophy final : public CItemStackKind {
public:
    using CItemStackKind::CItemStackKind;
};

class CItemUpgradeComponent final : public CItemStackKind {
public:
    using CItemStackKind::CItemStackKind;
};

class CItemWeapon final : public CItemSkinKind, public IItemWeapon {
public:
    using CItemSkinKind::CItemSkinKind;

    CStrPtr GetModelFile() const override;
    IItemWeapon* GetItemWeapon() override { return this; }
    const IItemWeapon* GetItemWeapon() const override { return this; }
    void SetAnimationIndex(const ItemMsgItem& msg) override;
    void CreateWeapon(const ItemMsgCreate& msg) override;
    void SetTeam(const ItemMsgItem& msg) override;

    uint32_t GetAnimationIndex() const override { return m_animationIndex; }
    void SetAnimationIndex(uint32_t index) override;
    uint32_t GetTeam() const override { return m_team; }

private:
    uint32_t m_animationIndex = 0;
    uint32_t m_team = 0;
};

}  // namespace ItemClient
