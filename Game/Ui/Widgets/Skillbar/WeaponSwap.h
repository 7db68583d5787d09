#pragma once
// The weapon swap button beside the weapon skills, and the swap cooldown
// sweep drawn over a swap button while the swap recharges.
//
// The button shows whether the character can switch to its other weapon
// set (label and art by the active set, the profession and the level, the
// required level below the level that unlocks the second set), carries the
// dark cooldown sweep while the swap recharges, and swaps when clicked.
// Parents create it with SkillbarWeaponSwapProc, no create parameter, and
// bind the character with control message 72 (the pointer itself, null for
// none); it answers the key of control 145. Until the character has its
// inventory, core stats and skill bar the button waits, hidden.
//
// The cooldown frame (SkillbarSwapCooldownProc) takes a pointer to its
// type as create parameter: 0 the weapon swap (the controlled character's
// skill bar), 1 the pet swap (its kennel). It draws nothing without a
// controlled character or once the progress reached 1.
// Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>

enum : uint32_t {
    WEAPON_SWAP_MSG_SET_CHARACTER = 72,
    WEAPON_SWAP_CHILD_BUTTON = 0,
    WEAPON_SWAP_CHILD_COOLDOWN = 1,
    WEAPON_SWAP_CHILD_ATTENTION = 2,
    WEAPON_SWAP_CONTROL = 145,
    WEAPON_SWAP_ANCHOR_POINT = 51,
    // Cooldown types.
    SKILLBAR_SWAP_COOLDOWN_WEAPON = 0,
    SKILLBAR_SWAP_COOLDOWN_PET = 1,
    SKILLBAR_SWAP_COOLDOWN_FRAME_TYPES = 2,
    // The button's art (archive file ids), 64 x 64 each.
    WEAPON_SWAP_ART_IDLE = 156580,
    WEAPON_SWAP_ART_BUNDLE = 60975,
    WEAPON_SWAP_ART_BUNDLE_HOVER = 156581,
    WEAPON_SWAP_ART_BUNDLE_PRESSED = 156582,
    WEAPON_SWAP_ART_TOY = 156583,
    WEAPON_SWAP_ART_TOY_HOVER = 156584,
    WEAPON_SWAP_ART_TOY_PRESSED = 156585,
    WEAPON_SWAP_ART_LOCKED = 156586,
    WEAPON_SWAP_ART_READY = 156587,
    WEAPON_SWAP_ART_READY_HOVER = 156588,
    WEAPON_SWAP_ART_READY_PRESSED = 156589,
    // Labels.
    WEAPON_SWAP_TEXT_BUNDLE = 46392,
    WEAPON_SWAP_TEXT_UNAVAILABLE = 46462,
    WEAPON_SWAP_TEXT_NO_WEAPONS = 47638,
    WEAPON_SWAP_TEXT_READY = 48364,
    WEAPON_SWAP_TEXT_TOY = 48376,
    WEAPON_SWAP_TEXT_SHAPESHIFT = 48496,
    WEAPON_SWAP_TEXT_REQUIRED_LEVEL = 194442,  // tag 1: the level
    // The configuration integers of the levels that unlock the second set.
    WEAPON_SWAP_CONFIG_AQUATIC_LEVEL = 222,
    WEAPON_SWAP_CONFIG_TERRESTRIAL_LEVEL = 223,
    // The one-byte orders the swap sends.
    WEAPON_SWAP_ORDER_SWAP = 40,
    WEAPON_SWAP_ORDER_PROFESSION_SWAP = 41,
};

namespace Ui::Skillbar {

enum WeaponSwapArt : uint32_t {
    WEAPON_SWAP_LOOK_IDLE,
    WEAPON_SWAP_LOOK_LOCKED,
    WEAPON_SWAP_LOOK_READY,
    WEAPON_SWAP_LOOK_BUNDLE,
    WEAPON_SWAP_LOOK_TOY,
};

// What the button's look depends on.
struct WeaponSwapFacts {
    bool hasCharacter;
    uint32_t weaponSet;
    uint32_t profession;
    uint32_t level;
    // The level that unlocks the active set's kind (aquatic or terrestrial).
    uint32_t requiredLevel;
    // The paired set holds a weapon in its main-hand or off-hand slot.
    bool pairedHasWeapon;
    float swapProgress;
};

// The label (0 none; WEAPON_SWAP_TEXT_REQUIRED_LEVEL takes the required
// level), art, enabling and showing. A set outside 0..11 reports "Weapon
// Swap active weapon set fell through." and goes on with the progress test.
struct WeaponSwapLook {
    uint32_t textId;
    WeaponSwapArt art;
    bool enabled;
    bool shown;
};
WeaponSwapLook WeaponSwapChooseLook(const WeaponSwapFacts& facts);

// Whether the profession may swap weapons (not the engineer, 3, nor the
// virozuzorida, 6).
bool WeaponSwapProfessionMaySwap(uint32_t profession);

// What a click does.
enum WeaponSwapAction : uint32_t {
    WEAPON_SWAP_ACTION_NONE,
    // The swap order at once (bundle and toy sets).
    WEAPON_SWAP_ACTION_SWAP_AT_ONCE,
    WEAPON_SWAP_ACTION_PROFESSION_SWAP,
    // Cancel what runs, then the swap order, if the other set has weapons.
    WEAPON_SWAP_ACTION_CANCEL_AND_SWAP,
};
WeaponSwapAction WeaponSwapChooseAction(uint32_t weaponSet, uint32_t profession, bool hasProfessionSwap);

// The main-hand and off-hand equipment slots a swap from the set needs
// (CHAR_EQUIP_SLOTS for none): in the aquatic mode the other aquatic set's
// main hand, otherwise the paired set's two hands.
struct WeaponSwapSlots {
    uint32_t mainHand, offHand;
};
WeaponSwapSlots WeaponSwapTargetSlots(uint32_t weaponSet, bool aquaticMode);

// The button's interface: the look it shows now.
class ISkillbarWeaponSwapFrame {
public:
    virtual WeaponSwapLook GetLook() const = 0;

protected:
    ~ISkillbarWeaponSwapFrame() = default;
};

// The sweep's progress drawn: nothing from 1 up.
bool SkillbarSwapCooldownIsDrawn(float progress);

}  // namespace Ui::Skillbar

void SkillbarWeaponSwapProc(const FrameMsgHdr* hdr, void* param, void* out);
void SkillbarSwapCooldownProc(const FrameMsgHdr* hdr, void* param, void* out);
