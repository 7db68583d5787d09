/*
 * Measures how far the controlled character has gone from a remembered start and shows the hint
 * once that is far enough. If the hint applies when the watch begins, the start is taken at once;
 * otherwise the core stats are watched and the start is taken when a level or profession change
 * makes it apply. A timer then repeats the check until the hint shows or the lesson is done.
 */
#include "Game/Hint/HintMapTravel.h"

#include "Core/Common/Assert.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"

namespace HintClient {

namespace {

constexpr uint32_t HINT_MAP_TRAVEL_CHECK_MS = 5000;

// The controlled character's place; the origin without one.
Vec3 HintControlledPosition() {
    CharClient::CCharacter* character = HintControlledCharacter();
    IAgent* agent = character ? character->GetAgent() : nullptr;
    return agent ? agent->GetPosition() : Vec3{0.0f, 0.0f, 0.0f};
}

// Squared, so no root is needed; the limit it is compared with is squared too. Height counts like
// the other axes.
float HintDistanceSq(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

CHintMapTravel::CHintMapTravel(CContext* context) : CHintKind(context, u"Kx2.Common.Hint.Map Travel") {}

void CHintMapTravel::Watch() {
    m_hints.Set(Context());
    CharClient::CCharacter* character = HintControlledCharacter();
    if (!character)
        return;
    if (IsAvailable()) {
        ArmFromHere();
        return;
    }
    m_stats.Set(character->GetCoreStats());
}

void CHintMapTravel::Unwatch() {
    m_hints.Clear();
    m_stats.Clear();
}

void CHintMapTravel::ArmFromHere() {
    m_start = HintControlledPosition();
    AddTimer(TIMER_CHECK, HINT_MAP_TRAVEL_CHECK_MS);
}

void CHintMapTravel::OnCoreStatsChanged(CharClient::CCharacter* character) {
    ASSERTMSG(character->GetCoreStats() == m_stats.Get(), "character->GetCoreStats() == m_stats");
    if (StopWhenDone() || !IsAvailable())
        return;
    // Leaving the stats first keeps later level or profession changes from moving the start and
    // restarting the check.
    m_stats.Clear();
    ArmFromHere();
}

void CHintMapTravel::OnLevelChanged(CharClient::CCharacter* character, uint32_t) {
    OnCoreStatsChanged(character);
}

void CHintMapTravel::OnProfessionChanged(CharClient::CCharacter* character, uint32_t) {
    OnCoreStatsChanged(character);
}

void CHintMapTravel::OnCoreStatsDestroyed(CharClient::CCharacter* character) {
    ASSERTMSG(character->GetCoreStats() == m_stats.Get(), "character->GetCoreStats() == m_stats");
    Stop();
}

void CHintMapTravel::OnHintTimer(uint32_t) {
    if (StopWhenDone())
        return;
    // The limit itself counts as far: a move of 6000 by 8000 units gives 36000000 + 64000000 =
    // 100000000, which passes.
    const bool far = HintDistanceSq(HintControlledPosition(), m_start) >= HINT_MAP_TRAVEL_DISTANCE_SQ;
    if (far && !IsPaused() && !HintIsInCombat(HintControlledCharacter()))
        Show();
    else
        AddTimer(TIMER_CHECK, HINT_MAP_TRAVEL_CHECK_MS);
}

void CHintMapTravel::OnWaypointTravelConfirmed() {
    if (GetDef() && !StopWhenDone())
        Complete();
}

void CHintMapTravel::OnHintClosed(uint32_t hintIndex, bool) {
    if (!GetDef() || hintIndex != Index() || IsDone() || !IsAvailable())
        return;
    ArmFromHere();
}

}  // namespace HintClient
