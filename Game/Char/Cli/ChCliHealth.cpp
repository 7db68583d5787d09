/*
 * Applies the server's health messages to a meter and passes on what the meter accepted. Each
 * setter asks the meter first and tells nobody when it refuses the value; accepted values are read
 * back from the meter for the listeners. A change that lowers health also goes to the combat log.
 */
#include "Game/Char/Cli/ChCliHealth.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Agent/AgTimer.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"

#include <cmath>
#include <iterator>

namespace {

// The agent world's time; 0 without one.
uint32_t ChCliHealthNow() {
    const Agent::CAgentTimerHeap* heap = Agent::AgentTimerHeapGet();
    return heap ? heap->GetTime() : 0;
}

// The client kind of a wire kind: 1 and 2 trade places.
uint32_t ChCliHealthClientKind(uint32_t wireKind) {
    static const uint32_t s_clientKinds[] = {0, 2, 1};
    if (wireKind < std::size(s_clientKinds))
        return s_clientKinds[wireKind];
    LogMsg(LOG_SEVERITY_ERROR, "%s", "wireKind < 3");
    return CharClient::HEALTH_CHANGE_KIND_UNKNOWN;
}

}  // namespace

namespace CharClient {

CHealth::CHealth(CCharacter* owner, float value, float maximum, float rate) : m_ownerCharacter(owner) {
    m_meter.Init(ChCliHealthNow());
    // The maximum comes before the value, since the meter refuses a value above its maximum, which
    // would still be 0.
    m_meter.SetMaximum(maximum);
    m_meter.SetValue(value);
    m_meter.SetRate(rate);
}

CHealth::~CHealth() {
    m_notifyList.BroadcastDestroyed(&IHealthNotify::OnHealthDestroyed, m_ownerCharacter);
}

void CHealth::ApplyHealthChange(float change, uint32_t wireKind, const Content::ISkillDef* skillDef,
                                IAgent* sourceAgent, uint32_t flags) {
    if (!m_meter.AddValue(change))
        return;
    // Gains are not logged. A loss is logged as a positive whole number, halves rounded away from
    // zero: -10.5 becomes 11.
    if (change < 0.0f)
        m_ownerCharacter->GetContext()->GetCombatLog()->LogHit(m_ownerCharacter->GetAgent(), sourceAgent,
                                                               uint32_t(std::lround(-change)), flags, skillDef);
    // Translated after the meter's check, so a refused change reports no kind error as well.
    const uint32_t kind = ChCliHealthClientKind(wireKind);
    m_notifyList.Broadcast(&IHealthNotify::OnHealthChanged, m_ownerCharacter, change, kind, skillDef, sourceAgent,
                           flags);
}

void CHealth::SetHealth(float value) {
    if (m_meter.SetValue(value))
        m_notifyList.Broadcast(&IHealthNotify::OnHealthSet, m_ownerCharacter, m_meter.GetValue());
}

void CHealth::SetHealthMax(float maximum) {
    // A new maximum can move the health too (50 of 100 becomes 100 of 200), but listeners are told
    // the maximum alone and must read the health themselves.
    if (m_meter.SetMaximum(maximum))
        m_notifyList.Broadcast(&IHealthNotify::OnHealthMaxSet, m_ownerCharacter, m_meter.GetMaximum());
}

void CHealth::SetHealthRate(float rate) {
    if (m_meter.SetRate(rate))
        m_notifyList.Broadcast(&IHealthNotify::OnHealthRateSet, m_ownerCharacter, m_meter.GetRate());
}

void CHealth::Advance() {
    m_meter.Advance(ChCliHealthNow());
}

}  // namespace CharClient
