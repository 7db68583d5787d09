#pragma once
// The map travel lesson: once the controlled character has gone 10000
// units or more from where the watch began (checked every five seconds,
// never in combat) the hint shows; confirming a waypoint travel counts as
// learned. A hint closed from the tray re-arms from where the character
// stands then. While the hint does not apply yet (its level or profession)
// the character's core stats are watched until it does.

#include "Core/Basics/Math.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Hint/HintKind.h"

namespace HintClient {

// At least this squared distance (10000 units) is far enough.
inline constexpr float HINT_MAP_TRAVEL_DISTANCE_SQ = 100000000.0f;

class CHintMapTravel final : public CHintKind,
                             public IHintContextNotify,
                             public CharClient::ICoreStatsNotify {
public:
    explicit CHintMapTravel(CContext* context);

    void OnWaypointTravelConfirmed() override;

    // IHintContextNotify
    void OnHintClosed(uint32_t hintIndex, bool dismissOnly) override;
    void OnHintContextDestroyed() override { Stop(); }

    // CharClient::ICoreStatsNotify: the conditions of the hint may be met.
    void OnLevelChanged(CharClient::CCharacter* character, uint32_t previousLevel) override;
    void OnProfessionChanged(CharClient::CCharacter* character, uint32_t previousProfession) override;
    void OnCoreStatsDestroyed(CharClient::CCharacter* character) override;

private:
    enum : uint32_t { TIMER_CHECK = 0 };

    void Watch() override;
    void Unwatch() override;
    void OnHintTimer(uint32_t id) override;
    // From the character's place now, checked every five seconds.
    void ArmFromHere();
    // Arms once the hint applies, then leaves the core stats.
    void OnCoreStatsChanged(CharClient::CCharacter* character);

    Vec3 m_start = {0.0f, 0.0f, 0.0f};
    THintWatch<CContext, IHintContextNotify> m_hints{this};
    THintWatch<CharClient::CCoreStats, CharClient::ICoreStatsNotify> m_stats{this};
};

}  // namespace HintClient
