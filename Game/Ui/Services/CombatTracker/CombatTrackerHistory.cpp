/*
 * Turns the callbacks of one agent's character, core stats, endurance and health into combat
 * events, and drives the agent's low-health pulse and smoothed ratios. The constructor registers
 * with whichever of those objects it finds, and a flag bit per registration lets Leave undo each
 * just once. The combat callbacks check IsOwn, build an event and pass it to the parent, except
 * that condition hits on the player's side wait in m_pending. Advance moves the pulse first, then
 * the ratios, and last releases waiting events, which do not come out without it.
 */
#include "Game/Ui/Services/CombatTracker/CombatTrackerHistory.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Random.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Content/ContentInterfaces.h"

#include <algorithm>
#include <cmath>

namespace Ui {

namespace {

enum : uint32_t {
    COMBAT_TRACKER_CONTENT_TYPE_SKILL = 30,
    // The hit flags of a character's hit: critical, and the second switch.
    COMBAT_TRACKER_HIT_FLAG_CRITICAL = 1u << 0,
    COMBAT_TRACKER_HIT_FLAG_SWITCH = 1u << 4,
    // The profession state that carries a life-force pool.
    COMBAT_TRACKER_PROFESSION_STATE_LIFE_FORCE = 5,
};

constexpr float COMBAT_TRACKER_LOW_RATIO = 0.5f;
// Applies to the controlled character only: at a ratio of 0.3 it turns critical, while another
// character stays low. A ratio of exactly 0.33 is still low.
constexpr float COMBAT_TRACKER_CRITICAL_RATIO = 0.33f;
constexpr float COMBAT_TRACKER_LOW_PERIOD = 1.0f;
constexpr float COMBAT_TRACKER_CRITICAL_PERIOD = 0.5f;
constexpr float COMBAT_TRACKER_PULSE_DELAY_MAX = 0.5f;

const Content::ISkillDef* CombatTrackerSkillOf(const Content::IContentDef* def) {
    return def && def->GetContentType() == COMBAT_TRACKER_CONTENT_TYPE_SKILL
               ? static_cast<const Content::ISkillDef*>(def)
               : nullptr;
}

bool CombatTrackerIsBuff(const Content::ISkillDef* skill) {
    return skill && skill->GetType() == Content::SKILL_TYPE_BUFF;
}

// The controlled character's agent; its party's members join it when the
// party manager comes.
bool AgentIsPlayerOrPartyMember(const IAgent* agent) {
    const CharClient::CCharacter* controlled = CharClientContext()->GetControlledCharacter();
    return agent && controlled && controlled->GetAgent() == agent;
}

Vec3 CombatTrackerPositionOf(IAgent* agent) {
    if (!agent)
        return {0, 0, 0};
    const Point3f position = agent->GetPosition4();
    return {position.x, position.y, position.z};
}

// The character's health over its maximum, 0..1, or false without one.
bool CombatTrackerHealthRatio(const CharClient::CCharacter* character, float* healthRatio) {
    ASSERTMSG(healthRatio, "healthRatio");
    const CharClient::CHealth* health = character ? character->GetHealth() : nullptr;
    // The negated comparison also turns away a NaN maximum, and it keeps the division below from a
    // zero. On false, *healthRatio is left as it was.
    if (!healthRatio || !health || !(health->GetHealthMax() > 0))
        return false;
    *healthRatio = std::clamp(health->GetHealth() / health->GetHealthMax(), 0.0f, 1.0f);
    return true;
}

// The health the meters glide to: a character in its life-force state
// shows that pool instead of its health.
float CombatTrackerHealthTarget(const CharClient::CCharacter* character) {
    CharClient::CProfession* profession = character->GetProfession();
    if (profession && profession->GetState() == COMBAT_TRACKER_PROFESSION_STATE_LIFE_FORCE) {
        const CharClient::IProfessionNecro* necro = profession->GetNecro();
        ASSERTMSG(necro, "necro");
        // A pool without a positive maximum reads as 0; there is no fallback to health, since the
        // profession state alone decides which meter is shown.
        if (!necro || !(necro->GetMaximum() > 0))
            return 0;
        return std::clamp(necro->GetValue() / necro->GetMaximum(), 0.0f, 1.0f);
    }
    float ratio = 0;
    return CombatTrackerHealthRatio(character, &ratio) ? ratio : 0.0f;
}

// Clearing value and velocity as well as target makes the meter drop to 0 at once instead of
// gliding there.
void CombatTrackerZero(MathSmoothDampState* state) {
    state->target = state->value = state->velocity = 0;
}

}  // namespace

bool AgentTypeCanBeCombatant(uint32_t agentType) {
    return agentType == AGENT_TYPE_CHAR || agentType == AGENT_TYPE_GADGET ||
           agentType == AGENT_TYPE_GADGET_ATTACK_TARGET;
}

CCombatantHistory::CCombatantHistory(IAgent* agent, ICombatantHistoryParent* parent)
    : m_agent(agent), m_agentType(agent->GetType()), m_parent(parent) {
    ASSERTMSG(AgentTypeCanBeCombatant(m_agentType), "AgentTypeCanBeCombatant(EAgentType(agent->GetType()))");
    // Gadgets and attack targets are not looked up and have no character here. Such a history,
    // like one whose lookup finds nothing, registers nowhere and keeps its ratios at 0.
    CharClient::CCharacter* character =
        m_agentType == AGENT_TYPE_CHAR ? CharClientContext()->GetCharacter(agent->GetAgentId()) : nullptr;
    if (character) {
        m_character = character;
        character->AddNotify(this);
        m_flags |= COMBATANT_HISTORY_FLAG_CHARACTER;
        if ((m_coreStats = character->GetCoreStats())) {
            m_coreStats->AddNotify(this);
            m_flags |= COMBATANT_HISTORY_FLAG_CORE_STATS;
        }
        if (character->IsPlayer() && (m_enduranceObject = character->GetEndurance())) {
            m_enduranceObject->AddNotify(this);
            m_flags |= COMBATANT_HISTORY_FLAG_ENDURANCE;
        }
        RegisterHealth(character);
    }
    // The smoothed values start on their targets, so a new combatant at 80% health shows 0.8 from
    // the start and does not climb from 0.
    UpdateTargets();
    m_health.value = m_health.target;
    m_endurance.value = m_endurance.target;
}

CCombatantHistory::~CCombatantHistory() {
    UnregisterAll();
}

// The flag test keeps a health from being registered twice, should OnHealthCreated come for one
// the constructor already found.
void CCombatantHistory::RegisterHealth(CharClient::CCharacter* character) {
    if ((m_flags & BIT_FLAG_HEALTH_IS_REGISTERED) || !(m_healthObject = character->GetHealth()))
        return;
    m_healthObject->AddNotify(this);
    m_flags |= BIT_FLAG_HEALTH_IS_REGISTERED;
}

// Leaves one registration when its bit is set.
template <class T>
void CCombatantHistory::Leave(T** object, uint32_t flag) {
    // A clear bit means there is nothing to leave, so the destroy callbacks, UnregisterAll and the
    // destructor can follow each other in any order.
    if (!(m_flags & flag))
        return;
    (*object)->RemoveNotify(this);
    *object = nullptr;
    m_flags &= ~flag;
}

void CCombatantHistory::UnregisterAll() {
    Leave(&m_coreStats, COMBATANT_HISTORY_FLAG_CORE_STATS);
    Leave(&m_enduranceObject, COMBATANT_HISTORY_FLAG_ENDURANCE);
    Leave(&m_healthObject, BIT_FLAG_HEALTH_IS_REGISTERED);
    Leave(&m_character, COMBATANT_HISTORY_FLAG_CHARACTER);
}

bool CCombatantHistory::IsOwn(const CharClient::CCharacter* character) const {
    const bool own = character && character->GetAgent() == m_agent;
    ASSERTMSG(own, "character->GetAgent() == m_agent");
    return own;
}

// --- Pulse and ratios ---

void CCombatantHistory::Advance(float dt) {
    // Negative and NaN steps count as 0. The state is still evaluated then, but no time passes and
    // no held event is released.
    if (!(dt > 0))
        dt = 0;
    m_pulseTimer = std::max(0.0f, m_pulseTimer - dt);
    UpdateState();
    // Runs once per pulse. The clamp above makes the timer exactly 0 at its end, and while the
    // target stays low or critical the pulse starts over and the listeners are told again, every 1
    // s or 0.5 s at the soonest.
    if (m_pulseTimer == 0 &&
        (m_targetState == COMBAT_TRACKER_STATE_LOW || m_targetState == COMBAT_TRACKER_STATE_CRITICAL)) {
        m_currentState = m_targetState;
        m_pulseTimer =
            m_currentState == COMBAT_TRACKER_STATE_LOW ? COMBAT_TRACKER_LOW_PERIOD : COMBAT_TRACKER_CRITICAL_PERIOD;
        IAgent* agent = m_agent;
        const uint32_t state = m_currentState;
        m_parent->GetNotifier()->Walk([agent, state](ICombatTrackerNotify* notify) {
            notify->OnCombatantState(agent, state);
        });
    }
    UpdateTargets();
    MathSmoothDamp(&m_health, dt);
    MathSmoothDamp(&m_endurance, dt);
    // Last, because it delivers events: a listener that reads the tracker then finds this frame's
    // state and ratios.
    ReleasePending(dt);
}

void CCombatantHistory::UpdateState() {
    const CharClient::CCharacter* character = m_character;
    float ratio = 0;
    uint32_t newState = COMBAT_TRACKER_STATE_NORMAL;
    if (character && character->IsAlive() && CombatTrackerHealthRatio(character, &ratio)) {
        if (AgentIsPlayerOrPartyMember(m_agent) && ratio < COMBAT_TRACKER_CRITICAL_RATIO)
            newState = COMBAT_TRACKER_STATE_CRITICAL;
        else if (ratio < COMBAT_TRACKER_LOW_RATIO)
            newState = COMBAT_TRACKER_STATE_LOW;
    }
    // Once a pulse has started, only the target changes; the running pulse plays out and Advance
    // picks up the new target when the timer reaches 0.
    if (m_currentState != COMBAT_TRACKER_STATE_NORMAL) {
        m_targetState = newState;
    } else if (m_targetState == COMBAT_TRACKER_STATE_NORMAL && newState != COMBAT_TRACKER_STATE_NORMAL) {
        // The first pulse waits a random 0 to 0.5 s, so combatants that drop low in the same frame
        // need not pulse in step.
        m_targetState = newState;
        m_pulseTimer = RandomGetFloatInclusive() * COMBAT_TRACKER_PULSE_DELAY_MAX;
    } else if (m_targetState != COMBAT_TRACKER_STATE_NORMAL && newState == COMBAT_TRACKER_STATE_NORMAL) {
        m_targetState = COMBAT_TRACKER_STATE_NORMAL;
        m_pulseTimer = 0;
    } else {
        m_targetState = newState;
    }
}

// Gadgets have no health meter in the client yet: their ratios stay 0.
void CCombatantHistory::UpdateTargets() {
    const CharClient::CCharacter* character = m_character;
    if (character)
        m_health.target = CombatTrackerHealthTarget(character);
    else
        CombatTrackerZero(&m_health);
    if (character && !character->IsMonster()) {
        const CharClient::CEndurance* endurance = character->GetEndurance();
        m_endurance.target = endurance ? std::clamp(endurance->GetEffectiveFraction(), 0.0f, 1.0f) : 0.0f;
    } else {
        CombatTrackerZero(&m_endurance);
    }
}

// Rises from 0 to 1 over the first half of the period and then stays at 1. In the low state a
// timer of 0.75 gives t = 0.25 and a pulse of 0.5; in the critical state a timer of 0.4 gives t =
// 0.1 and a pulse of 0.4.
float CCombatantHistory::GetPulse() const {
    switch (m_currentState) {
        case COMBAT_TRACKER_STATE_LOW: {
            const float t = COMBAT_TRACKER_LOW_PERIOD - m_pulseTimer;
            return t < 0.5f ? 2 * t : 1.0f;
        }
        case COMBAT_TRACKER_STATE_NORMAL:
            return 0;
        case COMBAT_TRACKER_STATE_CRITICAL: {
            const float t = COMBAT_TRACKER_CRITICAL_PERIOD - m_pulseTimer;
            return t < 0.25f ? 4 * t : 1.0f;
        }
        default:
            ASSERT_SWITCH_DEFAULT(m_currentState);
            return 0;
    }
}

// Reports low or critical only while the pulse is rising. After a recovery m_currentState keeps
// its old value with the timer at 0, so the pulse rests at 1 and this answers normal.
uint32_t CCombatantHistory::GetState() const {
    return GetPulse() < 1.0f ? m_currentState : COMBAT_TRACKER_STATE_NORMAL;
}

// --- Events ---

std::unique_ptr<CCombatTrackerEvent> CCombatantHistory::MakeEvent(uint32_t type, IAgent* source, IAgent* target,
                                                                  const Content::IContentDef* cause) const {
    // Position and creation time are taken now, so an event that is held back still tells where
    // and when the hit landed.
    return std::make_unique<CCombatTrackerEvent>(type, source, target,
                                                 CombatTrackerSkillOf(cause), CombatTrackerPositionOf(m_agent));
}

void CCombatantHistory::Deliver(uint32_t type, IAgent* source, const Content::IContentDef* cause) {
    m_parent->AddEvent(MakeEvent(type, source, m_agent, cause));
}

void CCombatantHistory::DeliverLife(uint32_t type, const CharClient::CharacterLifeEvent& event, uint8_t flag) {
    std::unique_ptr<CCombatTrackerEvent> made = MakeEvent(type, event.agent, m_agent, event.def);
    // Callers differ in what they pass: OnDeath gives only bit 0 of value2, OnDowned the whole
    // value. A value2 of 2 leaves the flag clear for a death and sets it for a downing.
    made->SetFlags(flag ? COMBAT_TRACKER_EVENT_FLAG_1 : 0);
    m_parent->AddEvent(std::move(made));
}

void CCombatantHistory::DeliverAdjustment(uint32_t type, IAgent* source, float amount, float secondAmount) {
    std::unique_ptr<CCombatTrackerEvent> made = MakeEvent(type, source, m_agent, nullptr);
    made->SetAmounts(amount, secondAmount);
    m_parent->AddEvent(std::move(made));
}

void CCombatantHistory::OnBlock(CharClient::CCharacter* character, Def skill, IAgent* source) {
    if (IsOwn(character))
        Deliver(COMBAT_TRACKER_EVENT_TYPE_BLOCK, source, skill);
}

void CCombatantHistory::OnEvade(CharClient::CCharacter* character, Def skill, IAgent* source) {
    if (IsOwn(character))
        Deliver(COMBAT_TRACKER_EVENT_TYPE_EVADE, source, skill);
}

void CCombatantHistory::OnInvulnerable(CharClient::CCharacter* character, Def def, IAgent* source) {
    if (IsOwn(character))
        Deliver(COMBAT_TRACKER_EVENT_TYPE_INVULNERABLE, source, def);
}

void CCombatantHistory::OnMiss(CharClient::CCharacter* character, Def skill, IAgent* source) {
    if (IsOwn(character))
        Deliver(COMBAT_TRACKER_EVENT_TYPE_MISS, source, skill);
}

void CCombatantHistory::OnAgentEvent53(CharClient::CCharacter* character, Def skill, IAgent* source) {
    if (IsOwn(character))
        Deliver(COMBAT_TRACKER_EVENT_TYPE_EVENT_53, source, skill);
}

// The own agent is the source; the event stands where the other agent is.
void CCombatantHistory::OnAgentDefEvent(CharClient::CCharacter* character, Def def, IAgent* agent) {
    if (!IsOwn(character))
        return;
    m_parent->AddEvent(std::make_unique<CCombatTrackerEvent>(COMBAT_TRACKER_EVENT_TYPE_DEF_EVENT, m_agent, agent,
                                                             CombatTrackerSkillOf(def), CombatTrackerPositionOf(agent)));
}

void CCombatantHistory::OnResist(CharClient::CCharacter* character, IAgent* agent, uint8_t resistance) {
    if (!IsOwn(character))
        return;
    std::unique_ptr<CCombatTrackerEvent> made = MakeEvent(COMBAT_TRACKER_EVENT_TYPE_RESIST, agent, m_agent, nullptr);
    made->SetValue(resistance);
    m_parent->AddEvent(std::move(made));
}

// The per-target status: kinds 0, 1 and 2; another kind is a broken
// message and makes no event.
void CCombatantHistory::OnServerByte137(CharClient::CCharacter* character, IAgent* controlledAgent, uint8_t value) {
    static const uint32_t s_types[] = {COMBAT_TRACKER_EVENT_TYPE_TARGET_STATUS_0,
                                       COMBAT_TRACKER_EVENT_TYPE_TARGET_STATUS_1,
                                       COMBAT_TRACKER_EVENT_TYPE_TARGET_STATUS_2};
    if (!IsOwn(character))
        return;
    ASSERTMSG(value < std::size(s_types), "");
    if (value < std::size(s_types))
        Deliver(s_types[value], controlledAgent, nullptr);
}

void CCombatantHistory::OnDeath(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) {
    if (IsOwn(character))
        DeliverLife(COMBAT_TRACKER_EVENT_TYPE_DEATH, event, event.value2 & 1);
}

void CCombatantHistory::OnDowned(CharClient::CCharacter* character, const CharClient::CharacterLifeEvent& event) {
    if (IsOwn(character))
        DeliverLife(COMBAT_TRACKER_EVENT_TYPE_DOWNED, event, event.value2);
}

// The hit's first byte holds its flags.
void CCombatantHistory::OnHit(CharClient::CCharacter* character, float amount, Def skill, int32_t index,
                              IAgent* source, const uint8_t (&bytes)[3], const CharClient::CharacterHitPair*,
                              uint32_t) {
    if (!IsOwn(character))
        return;
    const uint8_t flags = uint8_t(((bytes[0] & COMBAT_TRACKER_HIT_FLAG_CRITICAL) ? COMBAT_TRACKER_EVENT_FLAG_1 : 0) |
                                  ((bytes[0] & COMBAT_TRACKER_HIT_FLAG_SWITCH) ? COMBAT_TRACKER_EVENT_FLAG_2 : 0));
    // A positive hit size becomes a loss rounded to a whole number: 12.4 gives -12 and 12.5 gives
    // -13.
    MakeHealthEvent(-std::floor(amount + 0.5f), CombatTrackerSkillOf(skill), source, flags);
}

// A change applied count times (the message's count byte): each one a
// share; losses count only when a condition or a client kind caused them.
void CCombatantHistory::OnHealthChanged(CharClient::CCharacter* character, float change, uint32_t kind,
                                        const Content::ISkillDef* skillDef, IAgent* sourceAgent, uint32_t count) {
    if (!IsOwn(character) || count == 0)
        return;
    if (change < 0 && !CombatTrackerIsBuff(skillDef) && kind == 0)
        return;
    // A change of -30 with a count of 3 makes three events of -10. The shares are not rounded,
    // unlike the amounts from OnHit.
    for (uint32_t i = 0; i < count; ++i)
        MakeHealthEvent(change / float(count), skillDef, sourceAgent, 0);
}

// A condition's hit on the player's side waits its turn: n held-back hits
// come out 1/n s apart, so that they spread over at most a second.
void CCombatantHistory::MakeHealthEvent(float amount, const Content::ISkillDef* cause, IAgent* source,
                                        uint8_t flags) {
    std::unique_ptr<CCombatTrackerEvent> made = MakeEvent(COMBAT_TRACKER_EVENT_TYPE_HEALTH_ADJUSTMENT, source, m_agent, cause);
    made->SetFlags(flags);
    made->SetAmounts(amount, 0);
    // Held only when all of this is true: a loss without flag bit 0, caused by a buff skill, with
    // the controlled character as source or target. Heals, and hits by other skills, are delivered
    // at once.
    const bool held = !(flags & COMBAT_TRACKER_EVENT_FLAG_0) && amount < 0 && CombatTrackerIsBuff(cause) &&
                      (AgentIsPlayerOrPartyMember(source) || AgentIsPlayerOrPartyMember(m_agent));
    if (!held)
        return m_parent->AddEvent(std::move(made));
    const bool wasEmpty = m_pending.empty();
    m_pending.push_back(std::move(made));
    // The interval shrinks as the queue grows: with 4 waiting it is 0.25 s, and a fifth makes it
    // 0.2 s. The minimum cuts a longer wait already running down to that, while the first hit into
    // an empty queue gets 0 and comes out on the next advance that has time to spend.
    m_releaseInterval = 1.0f / float(m_pending.size());
    m_releaseTimer = wasEmpty ? 0.0f : std::min(m_releaseTimer, m_releaseInterval);
}

void CCombatantHistory::ReleasePending(float dt) {
    float remaining = dt;
    while (!m_pending.empty() && remaining > 0) {
        if (m_releaseTimer > remaining) {
            m_releaseTimer -= remaining;
            return;
        }
        // Off the queue before AddEvent runs the listeners, so a purge or a new hit they set off
        // finds the queue in order.
        std::unique_ptr<CCombatTrackerEvent> oldest = std::move(m_pending.front());
        m_pending.pop_front();
        m_parent->AddEvent(std::move(oldest));
        // One release uses up one interval of the step, so a long frame catches up: with four
        // waiting, an interval of 0.25 s and no wait left, a step of 1 s brings out all four, and
        // a step of 0.016 s just one.
        m_releaseTimer = m_releaseInterval;
        remaining -= m_releaseInterval;
    }
}

void CCombatantHistory::PurgePending(const IAgent* agent) {
    // Held events have the own agent as target, so purging for that agent empties the queue; for
    // another agent only the hits it dealt go.
    std::erase_if(m_pending, [agent](const std::unique_ptr<CCombatTrackerEvent>& event) { return event->Names(agent); });
}

// A health that comes after the visual is listened to as well.
void CCombatantHistory::OnHealthCreated(CharClient::CCharacter* character) {
    if (IsOwn(character))
        RegisterHealth(character);
}

// The character goes before its visual: nothing of it is heard or read
// after.
void CCombatantHistory::OnCharacterDestroyed(CharClient::CCharacter* character) {
    // Clears m_character too, so from the next advance the target state is normal and both ratios
    // are 0, while the history lives on until its visual goes.
    if (IsOwn(character))
        UnregisterAll();
}

void CCombatantHistory::OnExperienceChanged(CharClient::CCharacter* character, uint32_t previousExperience,
                                            uint32_t, uint32_t) {
    if (!IsOwn(character) || !m_coreStats)
        return;
    // Widened to 64 bits before subtracting, so a drop from 150 to 100 gives -50 instead of a
    // wrapped unsigned value.
    const float gain = float(int64_t{m_coreStats->GetExperience()} - int64_t{previousExperience});
    DeliverAdjustment(COMBAT_TRACKER_EVENT_TYPE_EXPERIENCE_ADJUSTMENT, m_agent, gain, 0);
}

void CCombatantHistory::OnKarmaChanged(CharClient::CCharacter* character, uint32_t previousKarma) {
    if (!IsOwn(character) || !m_coreStats)
        return;
    const float change = float(int64_t{m_coreStats->GetKarma()} - int64_t{previousKarma});
    DeliverAdjustment(COMBAT_TRACKER_EVENT_TYPE_KARMA_ADJUSTMENT, m_agent, change, 0);
}

void CCombatantHistory::OnEnduranceChanged(CharClient::CCharacter* character, uint32_t oldPoints) {
    if (!IsOwn(character) || !m_enduranceObject)
        return;
    const float change = float(int64_t{m_enduranceObject->GetPoints()} - int64_t{oldPoints});
    DeliverAdjustment(COMBAT_TRACKER_EVENT_TYPE_ENERGY_ADJUSTMENT, nullptr, change, 0);
    UpdateTargets();
}

void CCombatantHistory::OnCoreStatsDestroyed(CharClient::CCharacter* character) {
    // After this m_coreStats is null, so the experience and karma callbacks return early.
    if (IsOwn(character))
        Leave(&m_coreStats, COMBATANT_HISTORY_FLAG_CORE_STATS);
}

void CCombatantHistory::OnEnduranceDestroyed(CharClient::CCharacter* character) {
    if (IsOwn(character))
        Leave(&m_enduranceObject, COMBATANT_HISTORY_FLAG_ENDURANCE);
}

void CCombatantHistory::OnHealthDestroyed(CharClient::CCharacter* character) {
    ASSERTMSG(m_flags & BIT_FLAG_HEALTH_IS_REGISTERED, "m_flags.TestBit(BIT_FLAG_HEALTH_IS_REGISTERED)");
    if (IsOwn(character))
        Leave(&m_healthObject, BIT_FLAG_HEALTH_IS_REGISTERED);
}

}  // namespace Ui
