/*
 * Keeps one CCombatantHistory per tracked agent in a table indexed by agent id, and the delivered
 * combat events in a list ordered by delivery. Agent view callbacks create and destroy histories;
 * a history hands finished events to AddEvent, which appends them and tells the listeners. Advance
 * runs the histories and then expires old events through RemoveEvent, which tells the listeners
 * before freeing. The per-agent reads go through Find. Initialize has to come before them, and
 * Shutdown before the tracker is destroyed.
 */
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Agent/AgWorld.h"
#include "Game/Ui/Services/CombatTracker/CombatTrackerHistory.h"

namespace Ui {

namespace {

uint32_t (*s_combatTrackerClock)() = TimeGetMs;

}  // namespace

uint32_t CombatTrackerNowMs() {
    return s_combatTrackerClock();
}

void CombatTrackerSetClock(uint32_t (*clock)()) {
    s_combatTrackerClock = clock ? clock : TimeGetMs;
}

CCombatTrackerEvent::CCombatTrackerEvent(uint32_t eventType, IAgent* source, IAgent* target,
                                         const Content::ISkillDef* cause, const Vec3& position)
    : m_creationTime(CombatTrackerNowMs()),
      m_eventType(eventType),
      m_source(source),
      m_cause(cause),
      m_target(target),
      m_position(position) {}

float CCombatTrackerEvent::GetAge() const {
    // Unsigned subtraction stays right when the 32-bit clock wraps: made at 4294967290 and read at
    // 10, the event is 16 ms old and the age is 0.016.
    return float(CombatTrackerNowMs() - m_creationTime) / 1000.0f;
}

float CCombatTrackerEvent::AmountOf(uint32_t type) const {
    ASSERTMSG(m_eventType == type, "m_eventType == COMBAT_TRACKER_EVENT_TYPE_...");
    return m_eventType == type ? m_amount : 0.0f;
}

float CCombatTrackerEvent::GetExperienceBonus() const {
    ASSERTMSG(m_eventType == COMBAT_TRACKER_EVENT_TYPE_EXPERIENCE_ADJUSTMENT,
              "m_eventType == COMBAT_TRACKER_EVENT_TYPE_EXPERIENCE_ADJUSTMENT");
    return m_eventType == COMBAT_TRACKER_EVENT_TYPE_EXPERIENCE_ADJUSTMENT ? m_secondAmount : 0.0f;
}

CCombatTracker::CCombatTracker() = default;

CCombatTracker::~CCombatTracker() {
    ASSERTMSG(!m_isInitialized, "!m_isInitialized");
}


bool CCombatTracker::HasCombatant(const IAgent* agent) const {
    if (!m_isInitialized || !agent)
        return false;
    const uint32_t agentId = agent->GetAgentId();
    return agentId < m_combatantHistories.size() && m_combatantHistories[agentId];
}

// Asserts its preconditions and also tests them, so a caller gets null if execution goes on past
// the assert. The getters turn that null into their default answer.
CCombatantHistory* CCombatTracker::Find(const IAgent* agent) {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    ASSERTMSG(agent, "agent");
    if (!m_isInitialized || !agent)
        return nullptr;
    const uint32_t agentId = agent->GetAgentId();
    ASSERTMSG(agentId < m_combatantHistories.size(), "agentId < m_combatantHistories.Count()");
    if (agentId >= m_combatantHistories.size())
        return nullptr;
    CCombatantHistory* combatantHistory = m_combatantHistories[agentId].get();
    ASSERTMSG(combatantHistory, "combatantHistory");
    return combatantHistory;
}

float CCombatTracker::GetPulse(const IAgent* agent) {
    const CCombatantHistory* history = Find(agent);
    return history ? history->GetPulse() : 0.0f;
}

uint32_t CCombatTracker::GetState(const IAgent* agent) {
    const CCombatantHistory* history = Find(agent);
    return history ? history->GetState() : uint32_t{COMBAT_TRACKER_STATE_NORMAL};
}

float CCombatTracker::GetHealthRatio(const IAgent* agent) {
    const CCombatantHistory* history = Find(agent);
    return history ? history->GetHealthRatio() : 0.0f;
}

float CCombatTracker::GetEnduranceRatio(const IAgent* agent) {
    const CCombatantHistory* history = Find(agent);
    return history ? history->GetEnduranceRatio() : 0.0f;
}

const ICombatTrackerEvent* CCombatTracker::GetFirstEvent() const {
    return m_events.empty() ? nullptr : m_events.front().get();
}

// Compares addresses and never dereferences the argument, so a pointer not in the list gives end()
// and GetNextEvent answers null. The search is linear, which makes a full walk through
// GetNextEvent quadratic in the number of events.
CCombatTracker::EventList::const_iterator CCombatTracker::FindEvent(const ICombatTrackerEvent* event) const {
    for (auto it = m_events.begin(); it != m_events.end(); ++it) {
        if (it->get() == event)
            return it;
    }
    return m_events.end();
}

const ICombatTrackerEvent* CCombatTracker::GetNextEvent(const ICombatTrackerEvent* event) const {
    ASSERTMSG(event, "event");
    auto at = event ? FindEvent(event) : m_events.end();
    if (at == m_events.end() || ++at == m_events.end())
        return nullptr;
    return at->get();
}

// Histories first, so that events they release this frame count too; then
// the events 30 s old or more, by their creation, oldest first.
void CCombatTracker::Advance(float seconds) {
    for (size_t agentId = 0; agentId < m_combatantHistories.size(); ++agentId) {
        if (CCombatantHistory* history = m_combatantHistories[agentId].get())
            history->Advance(seconds);
    }
    // The list is in delivery order while age counts from creation. A hit held back for 0.8 s is
    // already 0.8 s old when appended, and it can stand behind a younger event, in which case it
    // leaves only after that one.
    while (!m_events.empty() && m_events.front()->GetAge() >= COMBAT_TRACKER_EVENT_LIFETIME)
        RemoveEvent(m_events.begin());
}

void CCombatTracker::Initialize() {
    ASSERTMSG(!m_isInitialized, "!m_isInitialized");
    if (m_isInitialized)
        return;
    m_isInitialized = true;
    // Without an agent view the tracker still counts as initialized, but it has no histories and
    // hears of no visuals.
    IAvContext* view = AgentViewContextGet();
    if (!view)
        return;
    TFArray<AgentView::IAvBase*> visuals;
    view->GetAvAgents(&visuals);
    for (AgentView::IAvBase* visual : visuals) {
        if (AgentTypeCanBeCombatant(visual->GetType()))
            CreateHistory(visual->GetAgent());
    }
    view->AddNotify(this);
}

void CCombatTracker::AddNotify(ICombatTrackerNotify* notify) {
    if (notify && !m_notifier.Contains(notify))
        m_notifier.Add(notify);
}

// Every history goes, also one whose visual went without a word (the
// agent view's stop deletes its visuals silently); no listener is left to
// hear of the events going with them.
void CCombatTracker::Shutdown() {
    ASSERTMSG(m_isInitialized, "m_isInitialized");
    if (!m_isInitialized)
        return;
    // Each listener must remove itself from the list inside this call; the assert below checks
    // that none stayed.
    m_notifier.Walk([](ICombatTrackerNotify* notify) { notify->OnTrackerShutdown(); });
    ASSERTMSG(m_notifier.IsEmpty(), "m_notifier.IsEmpty()");
    if (IAvContext* view = AgentViewContextGet())
        view->RemoveNotify(this);
    m_combatantHistories.clear();
    m_events.clear();
    m_isInitialized = false;
}

void CCombatTracker::AddEvent(std::unique_ptr<CCombatTrackerEvent> event) {
    if (!event)
        return;
    // The raw pointer is taken before the move empties event. The append comes before the walk, so
    // a listener can already reach the event through GetNextEvent.
    const CCombatTrackerEvent* delivered = event.get();
    m_events.push_back(std::move(event));
    m_notifier.Walk([delivered](ICombatTrackerNotify* notify) { notify->OnCombatEvent(delivered); });
}

// Listeners are told while the event is still alive, then it is freed. The iterator is dead
// afterwards, so a caller that loops needs its successor beforehand.
void CCombatTracker::RemoveEvent(EventList::iterator at) {
    const CCombatTrackerEvent* event = at->get();
    m_notifier.Walk([event](ICombatTrackerNotify* notify) { notify->OnCombatEventRemoved(event); });
    m_events.erase(at);
}

// The table is indexed by agent id, so an id past the agent world's bound
// (which no agent of the world has) is refused rather than grown to.
void CCombatTracker::CreateHistory(IAgent* agent) {
    ASSERTMSG(agent, "agent");
    if (!agent)
        return;
    const uint32_t agentId = agent->GetAgentId();
    if (agentId >= Agent::AGENT_WORLD_ID_LIMIT) {
        LogMsg(LOG_SEVERITY_ERROR, "Combat tracker: agent %u is past the agent ids (%u); it is not tracked", agentId,
               unsigned{Agent::AGENT_WORLD_ID_LIMIT});
        return;
    }
    // Ids between the old end and the new one get null entries: a table of 3 that meets id 7 grows
    // to 8, with 3 to 6 empty.
    if (m_combatantHistories.size() <= agentId)
        m_combatantHistories.resize(agentId + 1);
    ASSERTMSG(!m_combatantHistories[agentId], "!m_combatantHistories[agentId]");
    if (m_combatantHistories[agentId])
        return;
    m_combatantHistories[agentId] = std::make_unique<CCombatantHistory>(agent, this);
}

// Every history forgets its held events naming the agent; then the
// agent's own history goes with the delivered events naming it. An agent
// refused at its creation was reported then.
void CCombatTracker::DestroyHistory(IAgent* agent) {
    ASSERTMSG(agent, "agent");
    // Held events store plain agent pointers, so they must go from every history, even when the
    // agent has none of its own; otherwise a later Advance would deliver an event naming a
    // departed agent.
    for (std::unique_ptr<CCombatantHistory>& history : m_combatantHistories) {
        if (history)
            history->PurgePending(agent);
    }
    const uint32_t agentId = agent ? agent->GetAgentId() : Agent::AGENT_WORLD_ID_LIMIT;
    if (agentId >= Agent::AGENT_WORLD_ID_LIMIT)
        return;
    const bool known = agentId < m_combatantHistories.size() && m_combatantHistories[agentId];
    ASSERTMSG(known, "combatantHistory");
    if (!known)
        return;
    // The history goes before its events, so a listener told of a removal already finds
    // HasCombatant false for the agent.
    m_combatantHistories[agentId].reset();
    for (auto it = m_events.begin(); it != m_events.end();) {
        // Taken first because RemoveEvent erases the current element; std::list keeps the other
        // iterators valid.
        const auto next = std::next(it);
        if ((*it)->Names(agent))
            RemoveEvent(it);
        it = next;
    }
}

void CCombatTracker::OnAvCharacterCreated(IAvCharacter* character) {
    CreateHistory(character->GetAgent());
}

void CCombatTracker::OnAvCharacterDestroyed(IAvCharacter* character) {
    DestroyHistory(character->GetAgent());
}

void CCombatTracker::OnAvAttackTargetCreated(IAvGadgetAttackTarget* attackTarget) {
    CreateHistory(attackTarget->GetAgent());
}

void CCombatTracker::OnAvAttackTargetDestroyed(IAvGadgetAttackTarget* attackTarget) {
    DestroyHistory(attackTarget->GetAgent());
}

void CCombatTracker::OnAvGadgetCreated(IAvGadget* gadget) {
    CreateHistory(gadget->GetAgent());
}

void CCombatTracker::OnAvGadgetDestroyed(IAvGadget* gadget) {
    DestroyHistory(gadget->GetAgent());
}

}  // namespace Ui

Ui::CCombatTracker* UiCombatTracker() {
    // Built on the first call and destroyed at program exit, where the destructor asserts that
    // Shutdown has run.
    static Ui::CCombatTracker s_tracker;
    return &s_tracker;
}
