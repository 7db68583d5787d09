/*
 * Counts has-loot notices until the hint is due, and treats signs that the player can loot as
 * learned. Loot notices drive both paths, while the hint context's close notice resets the count.
 */
#include "Game/Hint/HintLoot.h"

#include "Game/Char/Cli/ChCliPlayer.h"

namespace HintClient {

CHintLoot::CHintLoot(CContext* context) : CHintKind(context, u"Kx2.Common.Hint.Looting") {}

void CHintLoot::Start() {
    CHintKind::Start();
    m_hints.Set(Context());
}

void CHintLoot::Watch() {
    m_loot.Set(LootCliContextGet());
}

void CHintLoot::Unwatch() {
    m_loot.Clear();
    m_hints.Clear();
}

void CHintLoot::Learned() {
    if (!StopWhenDone())
        Complete();
}

void CHintLoot::OnLootableHasLootChanged(LootClient::ILootable*, uint32_t value) {
    if (!value) {
        Learned();
        return;
    }
    if (StopWhenDone() || !IsAvailable())
        return;
    // Notices 1 to 3 leave the count at 3 or less; the fourth makes it 4 and shows the hint.
    // Notices that come while the hint does not apply are not counted.
    if (++m_count > HINT_LOOT_QUIET_NOTICES)
        Show();
}

void CHintLoot::OnLootItemRemoved(LootClient::ILootable*, const LootClient::LootItemEntry* entry) {
    CharClient::CPlayer* player = HintControlledPlayer();
    // Loot taken by another player teaches nothing.
    if (entry && player && entry->playerId == player->GetPlayerId())
        Learned();
}

void CHintLoot::OnLootableFinished(LootClient::ILootable*) {
    Learned();
}

void CHintLoot::OnHintClosed(uint32_t hintIndex, bool) {
    if (GetDef() && hintIndex == Index() && !IsDone())
        m_count = 0;
}

}  // namespace HintClient
