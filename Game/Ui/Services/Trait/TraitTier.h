#pragma once
// How many trait tiers a player's character has unlocked: all three on a
// competitive map, else the stage the player's progress record of the
// configured "Kx2.Common.Configuration.Trait.Tier Unlock Progress" has
// reached (0 without a record). Client context thread only.

#include <cstdint>

namespace CharClient {
class CCharacter;
}

enum : uint32_t { TRAIT_TIERS_UNLOCKABLE = 3 };

// A character that is not a player's asserts "character->IsPlayer()" and
// answers 0.
uint32_t TraitGetUnlockedTier(CharClient::CCharacter* character);
