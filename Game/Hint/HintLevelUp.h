#pragma once
// The levelling lesson: a second after the controlled character gains a
// level the hint shows, and a minute after it showed it counts as learned.

#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintLevelUp final : public CHintKind, public CharClient::ICoreStatsNotify {
public:
    explicit CHintLevelUp(CContext* context);

    // CharClient::ICoreStatsNotify
    void OnLevelChanged(CharClient::CCharacter* character, uint32_t previousLevel) override;
    void OnCoreStatsDestroyed(CharClient::CCharacter* character) override;

private:
    enum : uint32_t {
        TIMER_SHOW = 0,
        TIMER_COMPLETE = 1,
    };

    void Watch() override;
    void Unwatch() override { m_coreStats.Clear(); }
    void OnHintTimer(uint32_t id) override;

    THintWatch<CharClient::CCoreStats, CharClient::ICoreStatsNotify> m_coreStats{this};
};

}  // namespace HintClient
