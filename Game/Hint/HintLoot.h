#pragma once
// The looting lesson: the fourth has-loot notice while the hint applies
// shows it; loot taken by the controlled player, a lootable finished or a
// lootable that reports no loot counts as learned. Closing the hint from
// the tray starts the count again.

#include "Game/Hint/HintKind.h"
#include "Game/Loot/Cli/LootCliContext.h"

namespace HintClient {

// Has-loot notices up to this many never show the hint.
inline constexpr uint32_t HINT_LOOT_QUIET_NOTICES = 3;

class CHintLoot final : public CHintKind, public IHintContextNotify, public LootClient::IContextNotify {
public:
    explicit CHintLoot(CContext* context);

    // Joins the hint context's listeners also while the hint is done.
    void Start() override;

    // IHintContextNotify
    void OnHintClosed(uint32_t hintIndex, bool dismissOnly) override;
    void OnHintContextDestroyed() override { Stop(); }

    // LootClient::IContextNotify
    void OnLootableHasLootChanged(LootClient::ILootable* lootable, uint32_t value) override;
    void OnLootItemRemoved(LootClient::ILootable* lootable, const LootClient::LootItemEntry* entry) override;
    void OnLootableFinished(LootClient::ILootable* lootable) override;
    void OnLootReset() override { Stop(); }

private:
    void Watch() override;
    void Unwatch() override;
    // Complete unless the hint is done already.
    void Learned();

    THintWatch<CContext, IHintContextNotify> m_hints{this};
    THintWatch<LootClient::IContext, LootClient::IContextNotify> m_loot{this};
    uint32_t m_count = 0;
};

}  // namespace HintClient
