#pragma once
// The trait lesson: after five minutes with more than one unspent trait
// point the hint shows; spending points counts as learned. Demo sessions
// leave it idle.

#include "Game/Char/Cli/ChCliTraitMgr.h"
#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintTraitPoints final : public CHintKind, public CharClient::ITraitMgrNotify {
public:
    explicit CHintTraitPoints(CContext* context);

    // CharClient::ITraitMgrNotify
    void OnTraitMgrDestroyed(CharClient::CTraitMgr* traitMgr) override;
    void OnUnspentPointsChanged(CharClient::CTraitMgr* traitMgr, uint32_t previousUnspentPoints) override;

private:
    enum : uint32_t { TIMER_SHOW = 0 };

    void Watch() override;
    void Unwatch() override { m_traitMgr.Clear(); }
    void OnHintTimer(uint32_t id) override;
    // With more than one unspent point the hint shows after the wait.
    void ArmWhenUnspent();

    THintWatch<CharClient::CTraitMgr, CharClient::ITraitMgrNotify> m_traitMgr{this};
};

}  // namespace HintClient
