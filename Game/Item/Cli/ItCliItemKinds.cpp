/*
 * Turns item definitions and server messages into client-side item objects of the right kind, and
 * answers questions about their look and use. ItCliItemCreate picks a class by the definition's
 * type; the matching Create method then fills the new object from a creation message, and later
 * Set methods update single fields, in most cases broadcasting the change to listeners. Queries
 * read the item's definition, or its skin's definition where one is set, and give a neutral
 * colour, zero, null or false when a part is missing. Usability checks also depend on the
 * controlled character, so their answer can change while the item does not. The mini deck methods
 * that place and move minis only send requests; the deck's slots are written when the server's
 * slot messages arrive.
 */
#include "Game/Item/Cli/ItCliItemKinds.h"

#include "Core/Common/Assert.h"
#include "Game/Char/CharAppearance.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliMsgSend.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/CompositeData.h"
#include "Game/Config/Cfg.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Item/Cli/ItCliMsg.h"
#include "Game/Mission/MsnState.h"

#include <algorithm>
#include <iterator>

namespace ItemClient {

namespace {

// Both part flags use bit 0 without clashing, because each is tested against the flag word of its
// own definition part. The two mini types are also the values sent to the server in the miniType
// field of the deck requests.
enum : uint32_t {
    ITEM_CONTENT_TYPE_COLOR          = 4,
    ITEM_CONTENT_TYPE_MINIPET        = 22,
    ITEM_CONTENT_TYPE_MINIPET_ORDER  = 23,
    ITEM_CONTENT_TYPE_TEAM           = 111,
    ITEM_CONFIG_DEFAULT_DYE_COLOR    = 59,
    ITEM_PART_FLAG_STACKABLE         = 1u << 0,  // container and gizmo parts
    ITEM_PART_FLAG_UNLIMITED_USES    = 1u << 0,  // gathering part
    ITEM_MINI_TYPE_ORDER             = 0,
    ITEM_MINI_TYPE_MINIPET           = 1,
};

// Copied out wherever no colour can be found, so callers of the colour getters receive a fully
// written record instead of leftover memory.
constexpr float ITEM_COLOR_NEUTRAL[ITEM_COLOR_FLOATS] = {0.0f, 1.0f, 0.0f, 1.0f, 1.0f};
// Colour channel modes 0, 1 and 2.
constexpr uint32_t ITEM_MODE_MATERIALS[] = {CHAR_MATERIAL_CLOTH, CHAR_MATERIAL_LEATHER, CHAR_MATERIAL_METAL};

// The server's team ids that colour armour, by team index 1 to 4.
struct ItemTeamIndex {
    uint32_t teamId;
    uint32_t index;
};
// The indexes start at 1 so that 0 can stand for a team id that is not listed.
constexpr ItemTeamIndex ITEM_TEAM_INDEXES[] = {{15, 1}, {16, 2}, {17, 3}, {39, 4}};

// The record of the message id the handler was registered for.
template <class TMsg, class TBase>
const TMsg& ItemMsgAs(const TBase& msg) {
    // The cast checks nothing at run time. The type named by the caller must be the real layout of
    // the message, or the fields read are unrelated bytes.
    return static_cast<const TMsg&>(msg);
}

// A definition by data id without a report; null for 0 or an unknown id.
const Content::IItemDef* ItemFindDef(uint32_t itemDefId) {
    const Content::IContext* content = CnContextGet();
    return itemDefId && content ? content->GetItem(itemDefId) : nullptr;
}

// A definition by data id through the item context ("itemDef" when none).
const Content::IItemDef* ItemLookupDef(uint32_t itemDefId) {
    const CContext* context = ItCliContextGet();
    return context ? context->GetItemDef(itemDefId) : nullptr;
}

uint32_t ItemDefDataId(const Content::IItemDef* def) {
    return def ? def->GetDataId() : 0;
}

void ItemColorNeutral(float out[ITEM_COLOR_FLOATS]) {
    std::copy(std::begin(ITEM_COLOR_NEUTRAL), std::end(ITEM_COLOR_NEUTRAL), out);
}

// The colour's record for a material; neutral when the colour has neither
// that material nor a default one.
void ItemColorRecord(const Content::IColorDef& color, uint32_t material, float out[ITEM_COLOR_FLOATS]) {
    if (color.GetMaterial(material))
        color.GetMaterialColor(out, material);
    else
        ItemColorNeutral(out);
}

// Gives 0 for a team id outside the table. For example 17 gives 3, while 18 gives 0, which
// GetTeamColor treats as belonging to no side.
uint32_t ItemTeamIndexOf(uint32_t teamId) {
    for (const ItemTeamIndex& entry : ITEM_TEAM_INDEXES)
        if (entry.teamId == teamId)
            return entry.index;
    return 0;
}

uint32_t ItemMaterialOfMode(uint32_t mode) {
    if (mode < std::size(ITEM_MODE_MATERIALS))
        return ITEM_MODE_MATERIALS[mode];
    // A mode of 3 or more is reported and then handled as metal, so the caller still gets a usable
    // material.
    ASSERT_ALWAYS("No valid case for switch variable '\"Invalid material type\"'");
    return CHAR_MATERIAL_METAL;
}

CharClient::CCharacter* ItemControlledCharacter() {
    CharClient::CContext* characters = CharClientContext();
    return characters ? characters->GetControlledCharacter() : nullptr;
}

// A character without core stats counts as level 0 and therefore fails any restriction of level 1
// or higher.
uint32_t ItemCharacterLevel(const CharClient::CCharacter& character) {
    const CharClient::CCoreStats* stats = character.GetCoreStats();
    return stats ? stats->GetLevel() : 0;
}

bool ItemLevelReaches(const CharClient::CCharacter& character, const Content::IItemDef& def) {
    // Comparing as signed 64-bit values keeps a negative restriction below every level. In an
    // unsigned 32-bit comparison a restriction of -1 would become 4294967295 and no character
    // could reach it.
    return int64_t(ItemCharacterLevel(character)) >= int64_t(def.GetRestrictionLevel());
}

// Whether the player of the character may use an unlock of the given type.
bool ItemCanUnlock(const CharClient::CCharacter& character, const Content::IItemConsumableUnlock& unlock) {
    // Each case reports a missing object and also tests for it again in its result, so the answer
    // is false instead of a null access when execution goes on after the report.
    switch (unlock.GetType()) {
        case Content::ITEM_UNLOCK_TYPE_BAG_SLOT: {
            const CharClient::CInventory* inventory = character.GetInventory();
            ASSERTMSG(inventory, "inventory");
            return inventory && inventory->CanAddBagSlot();
        }
        // Bank tabs belong to the account, so the check goes from character to player to account
        // manager, and a character that is not a player is refused without a report.
        case Content::ITEM_UNLOCK_TYPE_BANK_TAB: {
            if (!character.IsPlayer())
                return false;
            const CharClient::CPlayer* player = character.GetPlayer();
            ASSERTMSG(player, "player");
            const CharClient::CAccountMgr* accountMgr = player ? player->GetAccountMgr() : nullptr;
            // Asserts only when there is a player, so a missing player is reported once and not a
            // second time as a missing account manager.
            ASSERTMSG(!player || accountMgr, "accountMgr");
            return accountMgr && accountMgr->CanExpandBank();
        }
        case Content::ITEM_UNLOCK_TYPE_CRAFTING_RECIPE: {
            if (!character.IsPlayer())
                return false;
            const CharClient::CPlayer* player = character.GetPlayer();
            ASSERTMSG(player, "player");
            ASSERTMSG(!player || player->GetCraftingMgr(), "craftingMgr");
            const Content::IItemConsumableUnlockCraftingRecipe* recipe = unlock.GetItemConsumableUnlockCraftingRecipe();
            ASSERTMSG(recipe, "unlockRecipe");
            ASSERTMSG(!recipe || recipe->GetCraftingRecipe(), "recipeDef");
            // The crafting manager learns no recipes yet: every recipe is new.
            return player && recipe && recipe->GetCraftingRecipe();
        }
        case Content::ITEM_UNLOCK_TYPE_DYE: {
            ASSERTMSG(unlock.GetItemConsumableUnlockDye(), "unlockDye");
            // The dye manager unlocks no dyes yet: every dye is new.
            return unlock.GetItemConsumableUnlockDye() != nullptr;
        }
        default:
            ASSERT_ALWAYS("No valid case for switch variable 'EItemUnlockType'");
            return false;
    }
}

// Shared by the kinds whose constructor also takes upgrade attributes. The pointer may be null,
// which is what the factory passes when the definition lacks its type's part.
template <class TKind>
CItem* ItemMakeUpgradeable(uint32_t itemId, const Content::IItemUpgradeDef* attributes) {
    return new TKind(itemId, attributes);
}

// Has the signature SkinModelFile expects, so it can be passed there as the reader for weapons.
// ItemBackModel plays the same role for back items.
CStrPtr ItemWeaponModel(const Content::IItemDef& def) {
    const Content::IItemWeapon* weapon = def.GetItemWeapon();
    return weapon ? weapon->GetFileModel() : CStrPtr{};
}

CStrPtr ItemBackModel(const Content::IItemDef& def) {
    const Content::IItemBack* back = def.GetItemBack();
    return back ? back->GetFileModel() : CStrPtr{};
}

}  // namespace

// Allocates the item with new and keeps no reference to it, so the caller takes over the raw
// pointer. The object starts with its id and, for upgradeable kinds, the upgrade attributes;
// quantity, uses, dyes and skin come later from the creation message. An unlisted type is reported
// and gives null, which the caller has to handle.
CItem* ItCliItemCreate(uint32_t itemId, const Content::IItemDef& itemDef) {
    switch (itemDef.GetItemType()) {
        case Content::ITEM_TYPE_ARMOR: {
            const Content::IItemArmor* part = itemDef.GetItemArmor();
            return ItemMakeUpgradeable<CItemArmor>(itemId, part ? part->GetUpgrade() : nullptr);
        }
        case Content::ITEM_TYPE_BACK: {
            const Content::IItemBack* part = itemDef.GetItemBack();
            return ItemMakeUpgradeable<CItemBack>(itemId, part ? part->GetUpgrade() : nullptr);
        }
        case Content::ITEM_TYPE_BAG: return new CItemBag(itemId);
        case Content::ITEM_TYPE_CONSUMABLE: return new CItemConsumable(itemId);
        case Content::ITEM_TYPE_CONTAINER: return new CItemContainer(itemId);
        case Content::ITEM_TYPE_CRAFTING_MATERIAL: return new CItemCraftingMaterial(itemId);
        case Content::ITEM_TYPE_GATHERING: {
            const Content::IItemGathering* part = itemDef.GetItemGathering();
            return ItemMakeUpgradeable<CItemGathering>(itemId, part ? part->GetUpgrade() : nullptr);
        }
        case Content::ITEM_TYPE_GIZMO: return new CItemGizmo(itemId);
        case Content::ITEM_TYPE_KEY: return new CItemKey(itemId);
        case Content::ITEM_TYPE_MINI_DECK: return new CItemMiniDeck(itemId);
        case Content::ITEM_TYPE_MINI_ORDER: return new CItemMiniOrder(itemId);
        case Content::ITEM_TYPE_MINIPET: return new CItemMinipet(itemId);
        case Content::ITEM_TYPE_PAGE: return new CItemPage(itemId);
        case Content::ITEM_TYPE_TOOL: return new CItemTool(itemId);
        case Content::ITEM_TYPE_TRAIT_GUIDE: return new CItemTraitGuide(itemId);
        case Content::ITEM_TYPE_TRINKET: {
            const Content::IItemTrinket* part = itemDef.GetItemTrinket();
            return ItemMakeUpgradeable<CItemTrinket>(itemId, part ? part->GetUpgrade() : nullptr);
        }
        case Content::ITEM_TYPE_TROPHY: return new CItemTrophy(itemId);
        case Content::ITEM_TYPE_UPGRADE_COMPONENT: return new CItemUpgradeComponent(itemId);
        case Content::ITEM_TYPE_WEAPON: {
            const Content::IItemWeapon* part = itemDef.GetItemWeapon();
            return ItemMakeUpgradeable<CItemWeapon>(itemId, part ? part->GetUpgrade() : nullptr);
        }
        default:
            ASSERT_ALWAYS("No valid case for switch variable 'itemDef->GetItemType()'");
            return nullptr;
    }
}

// ---- Stack ----

namespace {

// A stack above the limit is the server's fault: reported and kept, as the
// server's count is the truth the inventory shows.
void ItemCheckQuantity(uint32_t quantity) {
    ASSERTMSG(quantity <= ConstItem::MAX_STACK_QUANTITY, "msg.quantity <= ConstItem::MAX_STACK_QUANTITY");
}

}  // namespace

// Repeating the current count does nothing, so listeners hear only about real changes. The new
// value is stored before the hook runs: going from 5 to 8 calls OnQuantityChanged(5) while
// m_quantity already reads 8.
void CItemStackable::SetQuantity(const ItemMsgItem& msg) {
    const uint32_t quantity = ItemMsgAs<ItemMsgDword>(msg).value;
    if (quantity == m_quantity)
        return;
    ItemCheckQuantity(quantity);
    const uint32_t oldQuantity = m_quantity;
    m_quantity = quantity;
    OnQuantityChanged(oldQuantity);
}

// Writes the first count without calling OnQuantityChanged, because a starting value is not a
// change from an earlier one.
void CItemStackable::InitQuantity(const ItemMsgCreate& msg) {
    const uint32_t quantity = ItemMsgAs<ItemMsgCreateStackable>(msg).quantity;
    ItemCheckQuantity(quantity);
    m_quantity = quantity;
}

uint32_t CItemStackable::GetMaxQuantity() const {
    return ConstItem::MAX_STACK_QUANTITY;
}

// The id test comes first so that a message for another item cannot overwrite this one's count.
// The quantity is set before Create, so anything Create triggers already sees the right stack
// size.
void CItemStackKind::CreateStackable(const ItemMsgCreate& msg) {
    if (!CheckMsgId(msg.itemId))
        return;
    InitQuantity(msg);
    Create(msg);
}

void CItemStackKind::OnQuantityChanged(uint32_t oldQuantity) {
    Broadcast([&](IItemNotify* notify) { notify->OnItemQuantityChanged(this, oldQuantity); });
}

// ---- Uses ----

uint32_t CItemUses::GetMaxUses() const {
    const Content::IItemDef* def = GetDef();
    // ITEM_TYPES serves as a type that matches neither branch below, so an item without a
    // definition ends at the report and returns 0.
    const uint32_t type = def ? def->GetItemType() : Content::ITEM_TYPES;
    const Content::IItemGathering* gathering = def && type == Content::ITEM_TYPE_GATHERING ? def->GetItemGathering()
                                                                                          : nullptr;
    const Content::IItemTool* tool = def && type == Content::ITEM_TYPE_TOOL ? def->GetItemTool() : nullptr;
    // Negative charges are clamped before the cast: -1 gives 0, where a plain cast would give
    // 4294967295.
    if (gathering)
        return uint32_t(std::max(gathering->GetCharges(), 0));
    if (tool)
        return uint32_t(std::max(tool->GetCharges(), 0));
    ASSERT_ALWAYS("No valid case for switch variable 'itemDef'");
    return 0;
}

// Uses are held as one byte, so the range is 0 to 255. The old value is saved before the write
// because the hook receives it, while the new one is read from the item.
void CItemUses::ChangeUses(uint8_t uses) {
    if (uses == m_uses)
        return;
    const uint32_t oldUses = m_uses;
    m_uses = uses;
    OnUsesChanged(oldUses);
}

void CItemUsesKind::SetUses(const ItemMsgItem& msg) {
    if (CheckMsgId(msg.itemId))
        ChangeUses(ItemMsgAs<ItemMsgByte>(msg).value);
}

void CItemUsesKind::OnUsesChanged(uint32_t oldUses) {
    Broadcast([&](IItemNotify* notify) { notify->OnItemUsesChanged(this, oldUses); });
}

// ---- Upgrade ----

void CItemUpgradeable::InitUpgrade(uint32_t upgradeDefId) {
    // Uses the lookup that does not report, since id 0 simply means that no upgrade is fitted.
    m_suffixUpgrade = ItemFindDef(upgradeDefId);
    // A definition of another type is reported but still kept as the upgrade.
    ASSERTMSG(!m_suffixUpgrade || m_suffixUpgrade->GetItemType() == Content::ITEM_TYPE_UPGRADE_COMPONENT,
              "!m_suffixUpgrade || m_suffixUpgrade->GetItemType() == Content::ITEM_TYPE_UPGRADE_COMPONENT");
}

void CItemUpgradeable::SetUpgrade(const ItemMsgItem& msg) {
    // The comparison is between definitions, not ids. Going from no upgrade to an id that resolves
    // to nothing is null to null and raises no event.
    const Content::IItemDef* const oldUpgrade = m_suffixUpgrade;
    m_suffixUpgrade = ItemFindDef(ItemMsgAs<ItemMsgDword>(msg).value);
    // The hook gets data ids with 0 for none, so fitting upgrade 700 into an empty slot passes
    // (700, 0) and removing it passes (0, 700).
    if (m_suffixUpgrade != oldUpgrade)
        OnUpgradeChanged(ItemDefDataId(m_suffixUpgrade), ItemDefDataId(oldUpgrade));
}

void CItemUpgradeKind::OnUpgradeChanged(uint32_t newUpgradeId, uint32_t oldUpgradeId) {
    Broadcast([&](IItemNotify* notify) { notify->OnItemUpgradeChanged(this, newUpgradeId, oldUpgradeId); });
}

// ---- Skin ----

void CItemSkinKind::InitSkin(uint32_t skinDefId) {
    // A skin id of 0 skips the lookup and its report, leaving m_artItemDef null, which means the
    // item shows its own look.
    m_artItemDef = skinDefId ? ItemLookupDef(skinDefId) : nullptr;
    CheckSkin();
}

// There is no comparison with the previous skin, so listeners may be told of a change when the
// same skin is sent again and should cope with that.
void CItemSkinKind::SetSkin(const ItemMsgItem& msg) {
    if (!CheckMsgId(msg.itemId))
        return;
    m_artItemDef = ItemLookupDef(ItemMsgAs<ItemMsgDword>(msg).value);
    CheckSkin();
    Broadcast([this](IItemNotify* notify) { notify->OnItemSkinChanged(this); });
}

// The skin's definition replaces the item's own completely. If the skin lacks the part that
// partModel reads, the result is empty and the item's own model is not tried.
CStrPtr CItemSkinKind::SkinModelFile(CStrPtr (*partModel)(const Content::IItemDef&)) const {
    const Content::IItemDef* def = m_artItemDef ? m_artItemDef : GetDef();
    return def ? partModel(*def) : CStrPtr{};
}

// ---- Armour ----

void CItemArmor::CheckSkin() const {
    // Runs after InitSkin and SetSkin have stored the definition. It only reports a skin of the
    // wrong type and leaves it in place.
    ASSERTMSG(!m_artItemDef || m_artItemDef->GetItemType() == Content::ITEM_TYPE_ARMOR,
              "!m_artItemDef || m_artItemDef->GetItemType() == Content::ITEM_TYPE_ARMOR");
}

// Dyes and upgrade are in place before Create runs, while the skin is set after it. Code reached
// from inside Create therefore sees the final dyes but not yet the skin.
void CItemArmor::CreateArmor(const ItemMsgCreate& msg) {
    if (!CheckMsgId(msg.itemId))
        return;
    const auto& armor = ItemMsgAs<ItemMsgCreateArmor>(msg);
    std::copy(std::begin(armor.dyes), std::end(armor.dyes), m_dyes.begin());
    InitUpgrade(armor.upgradeDefId);
    Create(msg);
    InitSkin(armor.skinDefId);
}

// Every slot is compared and copied before anything is announced. A message that changes two slots
// raises one event, and one that changes none raises no event.
void CItemArmor::SetColors(const ItemMsgItem& msg) {
    if (!CheckMsgId(msg.itemId))
        return;
    const auto& colors = ItemMsgAs<ItemMsgColors>(msg);
    bool changed = false;
    for (uint32_t slot = 0; slot < ConstItem::COLOR_SLOTS; ++slot) {
        if (m_dyes[slot] == colors.dyes[slot])
            continue;
        m_dyes[slot] = colors.dyes[slot];
        changed = true;
    }
    if (changed)
        Broadcast([this](IItemNotify* notify) { notify->OnItemDyesChanged(this); });
}

uint32_t CItemArmor::GetDye(uint32_t colorSlot) const {
    return colorSlot < m_dyes.size() ? m_dyes[colorSlot] : 0;
}

// Follows the skin first, like the model lookup, so dye channels match the shape on display. It
// gives 0 when there is no armour part, which makes GetDyeColorIds leave every channel at the
// default colour.
uint64_t CItemArmor::GetCompositeToken() const {
    const Content::IItemDef* def = m_artItemDef ? m_artItemDef : GetDef();
    const Content::IItemArmor* part = def ? def->GetItemArmor() : nullptr;
    return part ? part->GetCompositeToken() : 0;
}

// An equipped piece shows its owner's team colours, except on the maps of
// types 9 to 12 where the controlled character's own side (or a side
// outside teams 1 to 3) sees dyes.
const Content::IColorDef* CItemArmor::GetTeamColor(uint32_t colorSlot) const {
    if (GetLocationType() != ConstItem::LOCATION_EQUIPMENT)
        return nullptr;
    // Starts out zeroed so that the inventory test below reads a null pointer, not a random one,
    // if the call leaves the location unfilled.
    ItemInventoryLocation location{};
    GetEquipmentLocation(&location);
    if (!location.inventory)
        return nullptr;
    const CharClient::CCharacter* owner = location.inventory->GetOwnerCharacter();
    ASSERTMSG(owner, "ownerCharacter");
    if (!owner)
        return nullptr;
    const CharClient::CCharacter* controlled = ItemControlledCharacter();
    // Without a controlled character there is no side to compare with, so the map test is skipped
    // and the owner's team colour is used.
    if (controlled && MissionMapTypeIs9To12()) {
        const uint32_t ownerIndex = ItemTeamIndexOf(owner->GetWvwTeam());
        const uint32_t controlledIndex = ItemTeamIndexOf(controlled->GetWvwTeam());
        // Team 15 viewed by team 17 gives indexes 1 and 3, which is opposing, so the team colour
        // shows. Team 39 gives index 4, outside 1 to 3, so null is returned and the dyes show.
        const bool opposing = ownerIndex >= 1 && ownerIndex <= 3 && controlledIndex >= 1 && controlledIndex <= 3 &&
                              ownerIndex != controlledIndex;
        if (!opposing)
            return nullptr;
    }
    // An owner whose team id has no definition ends with null here as well, and GetDyeColor then
    // falls back to the dye.
    const Content::IContext* content = CnContextGet();
    const auto* team = content ? static_cast<const Content::ITeamDef*>(
                                     content->FindByUid(ITEM_CONTENT_TYPE_TEAM, owner->GetWvwTeam()))
                               : nullptr;
    return team ? team->GetArmorColor(colorSlot) : nullptr;
}

void CItemArmor::GetDyeColor(uint64_t partToken, uint32_t colorSlot, float out[ITEM_COLOR_FLOATS]) const {
    ASSERTMSG(colorSlot < ConstItem::COLOR_SLOTS, "colorSlot < ConstItem::COLOR_SLOTS");
    // This has to come before any use of m_dyes, which is indexed below without a further check.
    if (colorSlot >= ConstItem::COLOR_SLOTS) {
        ItemColorNeutral(out);
        return;
    }
    // The channel mode depends on the body part and the composite, and it decides which material's
    // version of the colour is read at the end.
    const uint32_t mode = CpsIntGetColorChannelMode(colorSlot, partToken, GetCompositeToken());
    // The team colour is asked for first and wins over the dye. Null means that no team colour
    // applies, not that something failed.
    const Content::IColorDef* color = GetTeamColor(colorSlot);
    if (!color) {
        CContext* context = ItCliContextGet();
        color = context ? context->GetArmorColorDef(m_dyes[colorSlot]) : nullptr;
    }
    if (!color) {
        ItemColorNeutral(out);
        return;
    }
    ItemColorRecord(*color, ItemMaterialOfMode(mode), out);
}

// A dye id past the armour colour table gives the default colour.
void CItemArmor::GetDyeColorIds(uint64_t partToken, uint32_t* out, uint32_t count) const {
    ASSERTMSG(count == ConstItem::COLOR_SLOTS, "destCount == ConstItem::COLOR_SLOTS");
    // On a wrong count or a null buffer nothing is written, so the caller's array keeps its
    // earlier contents.
    if (count != ConstItem::COLOR_SLOTS || !out)
        return;
    // Looked up with the colour content type, which is what makes the cast to a colour definition
    // on the next statement valid. Without a configured default the id falls back to 0.
    const Content::IContentDef* fallback = CfgTableGetDef(ITEM_CONFIG_DEFAULT_DYE_COLOR, ITEM_CONTENT_TYPE_COLOR,
                                                          nullptr);
    const uint32_t defaultId = fallback ? static_cast<const Content::IColorDef*>(fallback)->GetDataId() : 0;
    const uint64_t token = GetCompositeToken();
    CContext* context = ItCliContextGet();
    for (uint32_t channel = 0; channel < ConstItem::COLOR_SLOTS; ++channel) {
        // The default goes in first, so each way of leaving the loop body early still leaves a
        // valid entry. With a table of 3 colours, dye 1 gives table[1], while dye 7 is reported
        // and keeps the default.
        out[channel] = defaultId;
        if (!token || !context || !CpsIntIsColorChannelUsed(channel, partToken, token))
            continue;
        const TFArray<uint32_t>& table = context->GetArmorColorTable();
        const uint32_t dye = m_dyes[channel];
        ASSERTMSG(dye < table.Count(), "index < m_count");
        if (dye < table.Count())
            out[channel] = table[dye];
    }
}

// ---- Back ----

CStrPtr CItemBack::GetModelFile() const {
    return SkinModelFile(ItemBackModel);
}

// Follows the same order as CreateArmor: the upgrade before Create, the skin after it.
void CItemBack::CreateBack(const ItemMsgCreate& msg) {
    if (!CheckMsgId(msg.itemId))
        return;
    const auto& back = ItemMsgAs<ItemMsgCreateBack>(msg);
    InitUpgrade(back.upgradeDefId);
    Create(msg);
    InitSkin(back.skinDefId);
}

// ---- Bag ----

void CItemBag::SetBagColor(const ItemMsgItem& msg) {
    if (!CheckMsgId(msg.itemId))
        return;
    // Only the low byte is kept, and the comparison uses the reduced value. A word of 0x0102
    // becomes 2, which counts as no change if the bag already has colour 2.
    const uint8_t color = uint8_t(ItemMsgAs<ItemMsgWord>(msg).value & 0xFF);
    if (color == m_color)
        return;
    m_color = color;
    Broadcast([this](IItemNotify* notify) { notify->OnItemBagColorChanged(this); });
}

void CItemBag::CreateBag(const ItemMsgCreate& msg) {
    if (!CheckMsgId(msg.itemId))
        return;
    m_color = ItemMsgAs<ItemMsgCreateBag>(msg).bagColor;
    Create(msg);
}

// The result comes from the colour in the bag's definition, read for the cloth material. The
// m_color value that the server sends plays no part in it.
void CItemBag::GetColor(float out[ITEM_COLOR_FLOATS]) const {
    const Content::IItemDef* def = GetDef();
    const Content::IItemBag* bag = def ? def->GetItemBag() : nullptr;
    const Content::IColorDef* color = bag ? bag->GetColor() : nullptr;
    if (color)
        ItemColorRecord(*color, CHAR_MATERIAL_CLOTH, out);
    else
        ItemColorNeutral(out);
}

uint32_t CItemBag::GetSlotCount() const {
    const Content::IItemDef* def = GetDef();
    const Content::IItemBag* bag = def ? def->GetItemBag() : nullptr;
    // A negative size is treated as no slots, so it cannot turn into a huge unsigned count.
    return bag ? uint32_t(std::max(bag->GetSize(), 0)) : 0;
}

// ---- Consumable ----

bool CItemConsumable::CanUse() const {
    const Content::IItemDef* def = GetStoredDef();
    ASSERTMSG(def, "itemDef");
    const CharClient::CCharacter* character = ItemControlledCharacter();
    // The level restriction applies to every consumable, before its type is considered. Types
    // other than unlocks are usable once it is met; unlocks go on to ItemCanUnlock.
    if (!def || !character || !ItemLevelReaches(*character, *def))
        return false;
    const Content::IItemConsumable* consumable = def->GetItemConsumable();
    ASSERTMSG(consumable, "itemConsumable");
    if (!consumable)
        return false;
    if (consumable->GetConsumableType() != Content::ITEM_CONSUMABLE_TYPE_UNLOCK)
        return true;
    const Content::IItemConsumableUnlock* unlock = consumable->GetItemConsumableUnlock();
    ASSERTMSG(unlock, "unlock");
    return unlock && ItemCanUnlock(*character, *unlock);
}

// ---- Container ----

bool CItemContainer::CanUse() const {
    const CharClient::CCharacter* character = ItemControlledCharacter();
    const CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
    // Having no controlled character is an ordinary state and gives false quietly; a character
    // without an inventory is reported.
    ASSERTMSG(!character || inventory, "inventory");
    return inventory && inventory->CanOpenContainer(this);
}

uint32_t CItemContainer::GetContentCount() const {
    const Content::IItemDef* def = GetStoredDef();
    ASSERTMSG(def, "itemDef");
    ASSERTMSG(!def || def->GetItemType() == Content::ITEM_TYPE_CONTAINER,
              "itemDef->GetItemType() == Content::ITEM_TYPE_CONTAINER");
    const Content::IItemContainer* container = def ? def->GetItemContainer() : nullptr;
    ASSERTMSG(container, "container");
    // Adds up the quantities of the guaranteed entries, not the number of entries. Entries with
    // counts 2, 5 and -1 give 7, since negative counts and null entries add nothing.
    uint32_t count = 0;
    for (uint32_t index = 0; container && index < container->GetGuaranteedItemCount(); ++index) {
        const Content::IItemContainerGuaranteedItem* entry = container->GetGuaranteedItem(index);
        count += entry ? uint32_t(std::max(entry->GetCount(), 0)) : 0;
    }
    return count;
}

bool CItemContainer::IsStackable() const {
    const Content::IItemDef* def = GetStoredDef();
    ASSERTMSG(def, "itemDef");
    const Content::IItemContainer* container = def ? def->GetItemContainer() : nullptr;
    ASSERTMSG(!def || container, "container");
    return container && (container->GetFlags() & ITEM_PART_FLAG_STACKABLE);
}

// ---- Gathering ----

CStrPtr CItemGathering::GetModelFile() const {
    // Reads the item's own gathering part directly; skins are not consulted for this kind.
    const Content::IItemDef* def = GetDef();
    const Content::IItemGathering* gathering = def ? def->GetItemGathering() : nullptr;
    return gathering ? gathering->GetFileModel() : CStrPtr{};
}

// This overload unpacks the server's byte and passes it to the one below, so both ways of setting
// the index share the same change handling.
void CItemGathering::SetAnimationIndex(const ItemMsgItem& msg) {
    if (CheckMsgId(msg.itemId))
        SetAnimationIndex(ItemMsgAs<ItemMsgByte>(msg).value);
}

void CItemGathering::SetAnimationIndex(uint32_t index) {
    ChangeAnimationIndex(&m_animationIndex, index);
}

void CItemGathering::CreateGathering(const ItemMsgCreate& msg) {
    // Uses and animation index are filled in only after Create has accepted the message, so a
    // refused one leaves both untouched.
    if (!Create(msg))
        return;
    const auto& gathering = ItemMsgAs<ItemMsgCreateGathering>(msg);
    InitUses(gathering.uses);
    m_animationIndex = gathering.animationIndex;
}

// Replaces the usual broadcast with a report. SetUpgrade has already stored the new definition by
// the time this runs, but listeners are not told.
void CItemGathering::OnUpgradeChanged(uint32_t, uint32_t) {
    ASSERT_ALWAYS("Can't upgrade gathering tools.");
}

bool CItemGathering::HasUnlimitedUses() const {
    const Content::IItemDef* def = GetStoredDef();
    ASSERTMSG(def, "GetDef()");
    const Content::IItemGathering* gathering = def ? def->GetItemGathering() : nullptr;
    ASSERTMSG(!def || gathering, "itemGathering");
    return gathering && (gathering->GetFlags() & ITEM_PART_FLAG_UNLIMITED_USES);
}

// ---- Gizmo ----

bool CItemGizmo::CanUse() const {
    const Content::IItemDef* def = GetStoredDef();
    const CharClient::CCharacter* character = ItemControlledCharacter();
    // TestBindAndTimer stands first and so runs on every call, even when there is no definition or
    // controlled character.
    return TestBindAndTimer() && def && character && ItemLevelReaches(*character, *def);
}

bool CItemGizmo::IsStackable() const {
    const Content::IItemDef* def = GetStoredDef();
    const Content::IItemGizmo* gizmo = def ? def->GetItemGizmo() : nullptr;
    return gizmo && (gizmo->GetFlags() & ITEM_PART_FLAG_STACKABLE);
}

// ---- Mini deck ----

namespace {

// Clears the slot, then stores the definition of the id when one exists;
// false for a slot past the deck (reported, nothing changed).
template <class TDef, size_t N>
bool ItemMiniDeckSetSlot(std::array<const TDef*, N>& slots, const ItemMsgMiniDeckSlot& msg, uint32_t contentType,
                         const char* slotText) {
    // N comes from the array passed in, so the same code enforces the separate limits for minipets
    // and orders.
    ASSERTMSG(msg.slot < N, slotText);
    if (msg.slot >= N)
        return false;
    // Clearing first means the old entry never survives: id 0 empties the slot, and so does an id
    // that matches no definition.
    slots[msg.slot] = nullptr;
    const Content::IContext* content = CnContextGet();
    if (msg.id && content)
        slots[msg.slot] = static_cast<const TDef*>(content->FindByDataId(contentType, msg.id));
    // True means the slot was in range, not that a definition was found. SetMiniDeckOrder checks
    // for that itself, while SetMiniDeckMinipet announces the change either way.
    return true;
}

template <class TDef, size_t N>
const TDef* ItemMiniDeckGet(const std::array<const TDef*, N>& slots, uint32_t index, const char* indexText) {
    ASSERTMSG(index < N, indexText);
    return index < N ? slots[index] : nullptr;
}

}  // namespace

void CItemMiniDeck::SetMiniDeckMinipet(const ItemMsgItem& msg) {
    if (!CheckMsgId(msg.itemId))
        return;
    if (ItemMiniDeckSetSlot(m_minipets, ItemMsgAs<ItemMsgMiniDeckSlot>(msg), ITEM_CONTENT_TYPE_MINIPET,
                            "msg.slot < ConstItem::MINI_DECK_MAX_MINIPET_COUNT"))
        MiniDeckChanged(msg);
}

// An order id naming no definition leaves the slot empty without an event.
void CItemMiniDeck::SetMiniDeckOrder(const ItemMsgItem& msg) {
    if (!CheckMsgId(msg.itemId))
        return;
    const auto& slot = ItemMsgAs<ItemMsgMiniDeckSlot>(msg);
    if (!ItemMiniDeckSetSlot(m_orders, slot, ITEM_CONTENT_TYPE_MINIPET_ORDER,
                             "msg.slot < ConstItem::MINI_DECK_MAX_ORDER_COUNT"))
        return;
    // Only a nonzero id that found nothing stops here. An id of 0 is a deliberate clearing of the
    // slot and is still announced.
    if (slot.id && !m_orders[slot.slot])
        return;
    MiniDeckChanged(msg);
}

const Content::IMinipetDef* CItemMiniDeck::GetMinipet(uint32_t index) const {
    return ItemMiniDeckGet(m_minipets, index, "index < ConstItem::MINI_DECK_MAX_MINIPET_COUNT");
}

const Content::IMinipetBattleOrderDef* CItemMiniDeck::GetOrder(uint32_t index) const {
    return ItemMiniDeckGet(m_orders, index, "index < ConstItem::MINI_DECK_MAX_ORDER_COUNT");
}

// Asks the server to put the mini into this deck and leaves m_minipets and m_orders alone, so the
// getters return the old contents until a slot message comes back.
void CItemMiniDeck::PlaceMiniItem(IItem* miniItem, uint32_t index) {
    ASSERTMSG(miniItem, "miniItem != NULL");
    const Content::IItemDef* def = miniItem ? miniItem->GetDef() : nullptr;
    if (!def)
        return;
    uint8_t miniType = 0;
    // The item's type decides both which slot limit applies and which mini type is sent, so an
    // order is checked against the order slots and a minipet against the minipet slots.
    switch (def->GetItemType()) {
        case Content::ITEM_TYPE_MINI_ORDER:
            ASSERTMSG(index < ConstItem::MINI_DECK_MAX_ORDER_COUNT, "index < ConstItem::MINI_DECK_MAX_ORDER_COUNT");
            if (index >= ConstItem::MINI_DECK_MAX_ORDER_COUNT)
                return;
            miniType = ITEM_MINI_TYPE_ORDER;
            break;
        case Content::ITEM_TYPE_MINIPET:
            ASSERTMSG(index < ConstItem::MINI_DECK_MAX_MINIPET_COUNT,
                      "index < ConstItem::MINI_DECK_MAX_MINIPET_COUNT");
            if (index >= ConstItem::MINI_DECK_MAX_MINIPET_COUNT)
                return;
            miniType = ITEM_MINI_TYPE_MINIPET;
            break;
        default:
            ASSERT_ALWAYS("No valid case for switch variable 'itemType'");
            return;
    }
    CharClient::ChMsgSendMiniAdd request;
    request.miniItemId = miniItem->GetId();
    request.miniType = miniType;
    request.deckItemId = GetId();
    // Narrowed to a byte after the range check above, which keeps an out-of-range index from
    // wrapping round to a valid slot.
    request.destSlot = uint8_t(index);
    CharClient::ChCliMsgSend(request);
}

// This deck is the target and sourceDeck the origin. As with PlaceMiniItem, only a request goes
// out and no slot changes here.
void CItemMiniDeck::MoveMiniItem(IItem* sourceDeck, uint32_t sourceSlot, uint32_t targetSlot, uint32_t isMinipet) {
    ASSERTMSG(sourceDeck, "sourceDeck != NULL");
    if (!sourceDeck)
        return;
    // The limit on the target slot depends on the kind of mini being moved. A slot past it drops
    // the request without a report.
    const bool fits = isMinipet == ITEM_MINI_TYPE_ORDER    ? targetSlot < ConstItem::MINI_DECK_MAX_ORDER_COUNT
                      : isMinipet == ITEM_MINI_TYPE_MINIPET ? targetSlot < ConstItem::MINI_DECK_MAX_MINIPET_COUNT
                                                            : true;
    if (!fits)
        return;
    CharClient::ChMsgSendMiniSwap request;
    request.sourceDeckItemId = sourceDeck->GetId();
    request.targetDeckItemId = GetId();
    request.miniType = uint8_t(isMinipet);
    request.sourceSlot = uint8_t(sourceSlot);
    request.targetSlot = uint8_t(targetSlot);
    CharClient::ChCliMsgSend(request);
}

// ---- Tool ----

bool CItemTool::CanUse() const {
    // A tool that will not soulbind is usable straight away; for one that will, flag bit 0
    // decides.
    return WillSoulbind() ? GetFlagBit0() : true;
}

// The uses are stored only when Create accepts the message, in the same way as for gathering
// tools.
void CItemTool::CreateTool(const ItemMsgCreate& msg) {
    if (Create(msg))
        InitUses(ItemMsgAs<ItemMsgCreateTool>(msg).uses);
}

// ---- Trinket ----

void CItemTrinket::CreateTrinket(const ItemMsgCreate& msg) {
    if (!CheckMsgId(msg.itemId))
        return;
    // Set before Create, as in the other upgradeable kinds, so the upgrade is known while Create
    // runs.
    InitUpgrade(ItemMsgAs<ItemMsgCreateTrinket>(msg).upgradeDefId);
    Create(msg);
}

// ---- Weapon ----

CStrPtr CItemWeapon::GetModelFile() const {
    return SkinModelFile(ItemWeaponModel);
}

void CItemWeapon::SetAnimationIndex(const ItemMsgItem& msg) {
    if (CheckMsgId(msg.itemId))
        SetAnimationIndex(ItemMsgAs<ItemMsgByte>(msg).value);
}

void CItemWeapon::SetAnimationIndex(uint32_t index) {
    ChangeAnimationIndex(&m_animationIndex, index);
}

// The upgrade is ready before Create; the skin, animation index and team follow after it. The last
// two are assigned directly, without going through their setters, so they count as starting values
// and not as changes.
void CItemWeapon::CreateWeapon(const ItemMsgCreate& msg) {
    if (!CheckMsgId(msg.itemId))
        return;
    const auto& weapon = ItemMsgAs<ItemMsgCreateWeapon>(msg);
    InitUpgrade(weapon.upgradeDefId);
    Create(msg);
    InitSkin(weapon.skinDefId);
    m_animationIndex = weapon.animationIndex;
    m_team = weapon.team;
}

// Stores the team without telling listeners, so anything that depends on it has to read the value
// again when needed.
void CItemWeapon::SetTeam(const ItemMsgItem& msg) {
    if (CheckMsgId(msg.itemId))
        m_team = ItemMsgAs<ItemMsgDword>(msg).value;
}

}  // namespace ItemClient
