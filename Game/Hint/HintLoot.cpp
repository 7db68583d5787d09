#include "Game/Hint/HintLoot.h"

#include "Game/Char/Cli/ChCliPlayer.h"

namespace HintClient {

CHintLoot::CHintLoot(CContext* context) : CHintKind(context, u"Kx2.Common.Hint.Looting") {}

void CHintLoot::Start() {
    CHintKind::Start();
    Context()->AddNotify(this);
    m_listening = true;
}

void CHintLoot::Watch() {
    m_loot = LootCliContextGet();
    if (m_loot)
        m_loot->AddNotify(this);
}

void CHintLoot::Unwatch() {
    if (m_loot)
        m_loot->RemoveNotify(this);
    m_loot = nullptr;
    if (m_listening)
        Context()->RemoveNotify(this);
    m_listening = false;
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
    if (++m_count > HINT_LOOT_QUIET_NOTICES)
        Show();
}

void CHintLoot::OnLootItemRemoved(LootClient::ILootable*, const LootClient::LootItemEntry* entry) {
    CharClient::CPlayer* player = HintControlledPlayer();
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
