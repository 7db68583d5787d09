#pragma once
// The sums of a character's equipped defence and attack power, with the
// sidekick rules applied while the character's player is sidekicked (unless
// the caller ignores them). The character client's side of the equipment
// sums of ConstCharEquip.h. Client context thread only.

#include "Game/Item/ConstItem.h"

namespace CharClient {
class CCharacter;
}

// The (minimum, maximum) attack power of the equipped items, the active
// weapon set's weapons averaged; (0, 0) without an inventory.
ItemStrength CharComputeEquipmentStrength(const CharClient::CCharacter& character, bool ignoreSidekick);
// The defence of the equipped items; 0 without an inventory.
int32_t CharComputeEquipmentDefense(const CharClient::CCharacter& character, bool ignoreSidekick);
// The level the sidekick rules scale the character's items to: its
// effective level while its player is sidekicked, else 0.
uint32_t CharComputeSidekickLevel(const CharClient::CCharacter& character);
