/*
 * Watches two objects for one hint, a character and its inventory, and turns their events into
 * hint changes.
 */
#include "Game/Hint/HintWvwSupply.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliCharacter.h"

namespace HintClient {

CHintWvwSupply::CHintWvwSupply(CContext* context) : CHintCharacterKind(context, u"Kx2.Common.Hint.WvW Supply") {}

void CHintWvwSupply::Watch() {
    // The inventory is reached through the character, so it is watched only once a character is
    // held.
    if (WatchCharacter())
        m_inventory.Set(Character()->GetInventory());
}

void CHintWvwSupply::Unwatch() {
    m_inventory.Clear();
    CHintCharacterKind::Unwatch();
}

// No character is asked for here, so the counter shows the hint even with none watched.
void CHintWvwSupply::OnWvwSupplyCounterShown() {
    if (IsAvailable() && !StopWhenDone())
        Show();
}

void CHintWvwSupply::OnSupplyChanged(CharClient::CCharacter* owner, uint32_t supply) {
    ASSERTMSG(owner == Character(), "owner == m_character");
    if (!StopWhenDone() && supply)
        Complete();
}

void CHintWvwSupply::OnFlag5Changed(CharClient::CCharacter* character, uint32_t value) {
    ASSERTMSG(character == Character(), "character == m_character");
    if (!StopWhenDone() && !value)
        Withdraw();
}

void CHintWvwSupply::OnInventoryDestroyed(CharClient::CCharacter* owner) {
    ASSERTMSG(owner == Character(), "owner == m_character");
    Stop();
}

}  // namespace HintClient
