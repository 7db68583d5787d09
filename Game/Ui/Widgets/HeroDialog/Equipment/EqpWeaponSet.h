#pragma once
// The weapon sets of the hero window: the character's two land sets
// (Ui::Equipment::CWeaponSets, a primary and a secondary hand per set,
// stacked) or two underwater sets (Ui::Equipment::CWeaponSetsAquatic, side
// by side), with a swap button between them that asks the server to swap
// weapon sets. The second set, its label and the swap button show only
// when the character's profession and level give it a second set. Owners
// create one with EqpWeaponSetsCreate / EqpWeaponSetsAquaticCreate and hand
// it the inventory (control message 72, the pointer itself). The frame
// goes when its inventory goes. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace CharClient {
class CInventory;
}

enum : uint32_t {
    EQP_WEAPON_SETS_MSG_SET_INVENTORY = 72,

    // Children of the land sets.
    EQP_WEAPON_SETS_CHILD_A_PRIMARY = 0,
    EQP_WEAPON_SETS_CHILD_A_SECONDARY = 1,
    EQP_WEAPON_SETS_CHILD_SWAP = 2,
    EQP_WEAPON_SETS_CHILD_B_PRIMARY = 3,
    EQP_WEAPON_SETS_CHILD_B_SECONDARY = 4,
    EQP_WEAPON_SETS_CHILD_A_LABEL = 5,
    EQP_WEAPON_SETS_CHILD_B_LABEL = 6,
    // Children of the underwater sets.
    EQP_WEAPON_SETS_AQUATIC_CHILD_A = 0,
    EQP_WEAPON_SETS_AQUATIC_CHILD_B = 1,
    EQP_WEAPON_SETS_AQUATIC_CHILD_SWAP = 2,
    EQP_WEAPON_SETS_AQUATIC_CHILD_A_LABEL = 3,
    EQP_WEAPON_SETS_AQUATIC_CHILD_B_LABEL = 4,

    // The anchor point of the land set B primary slot.
    EQP_WEAPON_SETS_ANCHOR_POINT = 50,

    // Art: the set labels, the swap button's icons (32 x 32).
    EQP_WEAPON_SETS_ART_LABEL_A = 156323,
    EQP_WEAPON_SETS_ART_LABEL_B = 156324,
    EQP_WEAPON_SETS_ART_AQUATIC_LABEL_A = 156325,
    EQP_WEAPON_SETS_ART_AQUATIC_LABEL_B = 156326,
    EQP_WEAPON_SETS_ART_SWAP = 156328,
    EQP_WEAPON_SETS_ART_SWAP_HOVER = 156329,
    EQP_WEAPON_SETS_ART_SWAP_PRESSED = 156330,

    // The swap button's label: a swap is possible, or not.
    EQP_WEAPON_SETS_TEXT_SWAP = 48364,
    EQP_WEAPON_SETS_TEXT_NO_SWAP = 46462,

    // The one-byte order of a weapon swap.
    EQP_WEAPON_SETS_ORDER_SWAP = 40,
};

// Native sizes: the land sets, the underwater sets with and without the
// second set.
inline constexpr Vec2 EQP_WEAPON_SETS_NATIVE_SIZE = {50, 424};
inline constexpr Vec2 EQP_WEAPON_SETS_AQUATIC_NATIVE_SIZE = {120, 40};
inline constexpr Vec2 EQP_WEAPON_SETS_AQUATIC_NATIVE_SIZE_ONE = {40, 40};

namespace Ui::Equipment {

class IWeaponSets {
public:
    virtual CharClient::CInventory* GetInventory() const = 0;
    // Whether the swap button is enabled now.
    virtual bool CanSwap() const = 0;

protected:
    ~IWeaponSets() = default;
};

}  // namespace Ui::Equipment

uint32_t EqpWeaponSetsCreate(uint32_t parent, uint32_t style, uint32_t childCode);
uint32_t EqpWeaponSetsAquaticCreate(uint32_t parent, uint32_t style, uint32_t childCode);
// Control message 72 to either frame.
void EqpWeaponSetsSetInventory(uint32_t frame, CharClient::CInventory* inventory);

// Whether the inventory's owner may use its second weapon set (land set
// B or its competitive twin), by profession and level.
bool EqpWeaponSetsSecondAvailable(const CharClient::CInventory& inventory);
// Whether the inventory's active weapon set could be swapped now.
bool EqpWeaponSetsCanSwap(const CharClient::CInventory& inventory);

void EqpWeaponSetsFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void EqpWeaponSetsAquaticFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
