/*
 * Gathers every reason against a combination into one flag word, and reads from an item the
 * upgrade and skin state the dialog needs.
 */
#include "Game/Ui/Widgets/ItemTransmutation/ItemTransmutationRules.h"

#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Item/Cli/ItCliItemParts.h"
#include "Game/Item/ConstItem.h"

namespace Ui::ItemTransmutation {

namespace {

// The look a definition stands for: a consumable's own look, else itself.
const Content::IItemDef* ItemTransmutationLookOf(const Content::IItemDef* def) {
    if (!ItemDefIsTransmutationSkin(def))
        return def;
    // Followed without null checks, so the skin test above must come first.
    return def->GetItemConsumable()->GetItemConsumableTransmutation()->GetItemSkin();
}

}  // namespace

uint32_t ItemTransmutationResult(const Content::IItemDef* artDef, const Content::IItemDef* statsDef,
                                 const Content::IItemDef* upgradeDef, const Content::IItemDef* suffixUpgrade) {
    if (!artDef || !statsDef || !upgradeDef)
        return ConstItem::TRANSMUTABILITY_INVALID_SELECTION;
    // The art is judged by the look it stands for, so a skin consumable is tested through its
    // skin; the OR keeps the reasons of both definitions.
    uint32_t result = ItemDefCanTransmute(ItemTransmutationLookOf(artDef)) | ItemDefCanTransmute(statsDef);
    // The pair check gets artDef itself, not the look resolved above.
    result |= ConstItem::GetTransmutability(artDef, statsDef);
    // A null suffixUpgrade skips this test and adds no flag.
    if (suffixUpgrade && !ItemCanApplyUpgrade(statsDef, suffixUpgrade))
        result |= ConstItem::TRANSMUTABILITY_UPGRADE_MISMATCH;
    return result;
}

const Content::IItemDef* ItemTransmutationSuffixUpgrade(const ItemClient::IItem* item) {
    const ItemClient::IItemUpgradeable* upgradeable = item ? item->GetItemUpgradeable() : nullptr;
    return upgradeable ? upgradeable->GetUpgrade() : nullptr;
}

bool ItemTransmutationIsSkin(const ItemClient::IItem* item) {
    return item && ItemDefIsTransmutationSkin(item->GetDef());
}

}  // namespace Ui::ItemTransmutation
