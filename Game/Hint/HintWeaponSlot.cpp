/*
 * Waits for the weapon sets to be shown, then looks at the primary slot of the controlled
 * character's second terrestrial set: a filled slot completes the lesson, an empty one arms the
 * timer. Nothing happens until Start has found the definition.
 */
#include "Game/Hint/HintWeaponSlot.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/ConstChar.h"

namespace HintClient {

namespace {

enum : uint32_t {
    HINT_WEAPON_SLOT_DELAY_MS = 500,
    HINT_WEAPON_SLOT_RETRY_MS = 5000,
};

}  // namespace

CHintWeaponSlot::CHintWeaponSlot(CContext* context) : CHintKind(context, u"Kx2.Common.Hint.Weapon Slot") {}

CHintWeaponSlot::~CHintWeaponSlot() = default;

void CHintWeaponSlot::Start() {
    Stop();
    FindDef();
}

void CHintWeaponSlot::OnWeaponSetsShown() {
    const CharClient::CCharacter* character = HintControlledCharacter();
    const CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
    if (!GetDef() || !inventory)
        return;
    if (inventory->GetEquippedItem(CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY))
        Complete();
    else
        AddTimer(0, HINT_WEAPON_SLOT_DELAY_MS);
}

void CHintWeaponSlot::OnHintTimer(uint32_t) {
    // Armed first so that a paused or unavailable hint is tried again; ClearTimers below drops it
    // once Show has been called.
    AddTimer(0, HINT_WEAPON_SLOT_RETRY_MS);
    if (IsPaused() || !IsAvailable())
        return;
    Show();
    StopWhenDone();
    ClearTimers();
}

}  // namespace HintClient
