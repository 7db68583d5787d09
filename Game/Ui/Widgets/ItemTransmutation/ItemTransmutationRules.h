#pragma once
// The rules of the transmutation dialog: whether a combination of a look
// (art), statistics and suffix upgrade can be made, as a transmutability
// flag word (ConstItem::TRANSMUTABILITY_...), and the parts of an item the
// dialog shows. Stateless. Client context thread only.

#include "Game/Content/ContentInterfaces.h"

#include <cstdint>

namespace ItemClient {
class IItem;
}

namespace Ui::ItemTransmutation {

// The flag word of a new item with the art of artDef, the statistics of
// statsDef and the suffix upgrade of the upgrade item (upgradeDef, whose
// applied upgrade is suffixUpgrade, null for none): an item missing gives
// INVALID_SELECTION alone; otherwise the reasons of the two definitions
// (each must be transmutable, and the two together) and UPGRADE_MISMATCH
// when the upgrade does not fit the statistics item.
uint32_t ItemTransmutationResult(const Content::IItemDef* artDef, const Content::IItemDef* statsDef,
                                 const Content::IItemDef* upgradeDef, const Content::IItemDef* suffixUpgrade);
// The applied upgrade of the item's upgradeable part; null for none.
const Content::IItemDef* ItemTransmutationSuffixUpgrade(const ItemClient::IItem* item);
// A transmutation consumable that carries its own look.
bool ItemTransmutationIsSkin(const ItemClient::IItem* item);

}  // namespace Ui::ItemTransmutation
