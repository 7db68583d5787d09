/*
 * Keeps the agents of one context by id, steps them as a collision scene advances, and runs
 * commands and timers from one heap. Start hooks the world to the scene. Each scene step then
 * frees agents that were already destroyed, moves the time on, advances the live agents and fires
 * what is due, and the step's end carries out deferred destroys. Server commands pass through an
 * adaptive delay before they are scheduled, while client-raised ones are due at the current time.
 * An agent goes from the live list to the deleting list and is freed later, so pointers to it
 * outlast its destruction for a while. The free functions at the end reach the world of the
 * calling thread's context and answer null, 0 or false without one.
 */
#include "Game/Agent/AgWorld.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Map/Collide/CollideScene.h"
#include "Game/Agent/AgAgentBase.h"
#include "Game/Agent/AgCommand.h"
#include "Game/Agent/AgContext.h"
#include "Game/Agent/AgMsg.h"
#include "Game/Agent/AgMsgQueue.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Agent {

namespace {

enum : uint32_t {
    AGENT_WORLD_ARRAY_GROWTH = 64,
    AGENT_WORLD_TYPE_CAPACITY = 8,
    AGENT_WORLD_SECTION_LIMIT = 1u << 16,
    AGENT_WORLD_TICK_MS = 40,
    // The delay: a margin of 3 ticks, at most 24 (3 in the first minute),
    // the lead rises by at most 2 per command and falls by one per 12 ticks
    // of early commands.
    AGENT_DELAY_MARGIN_TICKS = 3,
    // In time this is 24 * 40 = 960 ms, the largest delay ComputeCommandDelay returns.
    AGENT_DELAY_MAX_TICKS = 24,
    AGENT_DELAY_EARLY_TICKS = 1500,
    AGENT_DELAY_LEAD_STEP = 2,
    AGENT_DELAY_SLACK_TICKS = 12,
    AGENT_DELAY_MAX_MS = AGENT_DELAY_MAX_TICKS * AGENT_WORLD_TICK_MS,
};

CMsgSendToServer s_agentWorldServerSender;

}  // namespace

CWorld::CWorld()
    : m_typeCounts(AGENT_WORLD_TYPE_CAPACITY), m_sender(&s_agentWorldServerSender) {
    m_agents.SetGrowSize(AGENT_WORLD_ARRAY_GROWTH);
    m_deferred.SetGrowSize(AGENT_WORLD_ARRAY_GROWTH);
}

// Stop is expected to have run by now. The call here does nothing on an inactive world and still
// empties one that is active.
CWorld::~CWorld() {
    ASSERTMSG(!IsActive(), "!m_flags.TestBits(AGENT_WORLD_FLAG_ACTIVE)");
    Stop();
}

bool CWorld::IsClient() const {
    return m_context && m_context->contextType == CONTEXT_TYPE_CLIENT;
}

bool CWorld::IsServer() const {
    return m_context && m_context->contextType == CONTEXT_TYPE_SERVER;
}

void CWorld::SetSender(IMsgSender* sender) {
    m_sender = sender ? sender : &s_agentWorldServerSender;
}

//============================================================================
// Start and stop
//============================================================================

void CWorld::Start(AgentContext* context, ICollideScene* scene) {
    // A second Start changes nothing: the first context, scene and delay state stay.
    if (IsActive())
        return;
    m_flags |= AGENT_WORLD_FLAG_ACTIVE;
    m_context = context;
    m_scene = scene;
    // The delay state is reset here and not in Stop, so the last delay can still be read after a
    // stop.
    m_delay = {};
    if (m_scene)
        m_scene->AddNotify(this, COLLIDE_NOTIFY_PRIORITY_AGENTS);
    AgMsgQueueStart(this);
}

// The order matters. The world leaves the scene first, so no step reaches it during the teardown.
// The agents are destroyed while the id table and the context are still in place, because
// RemoveAgent clears the agent's slot and asks IsClient. Only then are the agents freed and the
// rest reset.
void CWorld::Stop() {
    if (!IsActive())
        return;
    AgMsgQueueStop(this);
    if (m_scene) {
        m_scene->RemoveNotify(this);
        m_scene->Settle();
    }
    for (CAgentBase* agent = m_live.Head(); agent;) {
        // The next agent is read first because RemoveAgent moves the agent's link to the deleting
        // list.
        CAgentBase* next = m_live.Next(agent);
        agent->DestroyAgent();
        agent = next;
    }
    m_agents.Free();
    m_deferred.Free();
    DeleteAll();
    m_flags &= ~AGENT_WORLD_FLAG_ACTIVE;
    m_scene = nullptr;
    m_context = nullptr;
    m_time = 0;
    std::fill(std::begin(m_categoryCounts), std::end(m_categoryCounts), 0u);
    m_typeCounts.Clear();
}

//============================================================================
// Agents
//============================================================================

CAgentBase* CWorld::GetAgent(uint32_t agentId) const {
    return agentId < m_agents.Count() ? m_agents[agentId] : nullptr;
}

uint32_t CWorld::GetTypeCount(uint32_t agentType) {
    const uint32_t* count = m_typeCounts.Find(agentType);
    return count ? *count : 0;
}

uint32_t CWorld::GetCategoryCount(uint32_t category) const {
    return category < AGENT_CATEGORY_COUNT ? m_categoryCounts[category] : 0;
}

// The change is +1 or -1, added as an unsigned number: -1 becomes 0xFFFFFFFF and a count of 3
// wraps round to 2. An agent must report the same type and category when it leaves as when it
// joined, or the counts drift. A category out of range is counted by type alone.
void CWorld::CountAgent(const CAgentBase* agent, int32_t change) {
    const uint32_t type = agent->GetAgentTypeValue();
    m_typeCounts.Set(type, GetTypeCount(type) + static_cast<uint32_t>(change));
    const uint32_t category = agent->GetCategoryValue();
    if (category < AGENT_CATEGORY_COUNT)
        m_categoryCounts[category] += static_cast<uint32_t>(change);
}

void CWorld::AddAgent(uint32_t agentId, CAgentBase* agent) {
    ASSERTMSG(agentId < AGENT_WORLD_ID_LIMIT, "agentId < (1 << 16)");
    if (agentId < AGENT_WORLD_ID_LIMIT) {
        // The table is indexed by id, so gaps are filled with nulls: id 5 in an empty table makes
        // six slots.
        while (m_agents.Count() <= agentId)
            m_agents.Add(nullptr);
        ASSERTMSG(!m_agents[agentId], "!m_agents[agentId]");
        m_agents[agentId] = agent;
    }
    m_live.InsertTail(agent, agent->m_worldLink);
    CountAgent(agent, 1);
    // The controlled id may be set before its character exists, in which case SetControlledAgent
    // found nobody to mark and the marking happens here.
    if (IsClient() && m_controlledId && agentId == m_controlledId &&
        agent->GetCategoryValue() == AGENT_CATEGORY_CHAR)
        agent->SetControlled(true);
}

// Takes the agent out of the id table, the counts and the live list but leaves its memory to
// DeleteAll, at the start of the next step or in Stop. The deleting flag makes a second call
// return before it could count the agent down twice.
void CWorld::RemoveAgent(CAgentBase* agent) {
    ASSERTMSG(agent->TestFlags(AGENT_FLAG_DESTROYING), "agent->m_agentFlags.TestBits(AGENT_FLAG_DESTROYING)");
    ASSERTMSG(!agent->TestFlags(AGENT_FLAG_DELETING), "!agent->m_agentFlags.TestBits(AGENT_FLAG_DELETING)");
    if (agent->TestFlags(AGENT_FLAG_DELETING))
        return;
    const uint32_t agentId = agent->GetAgentIdValue();
    if (IsClient() && m_controlledId && agentId == m_controlledId)
        m_controlledId = 0;
    CountAgent(agent, -1);
    // The slot is cleared only if it holds this very agent, so another one under the same id keeps
    // its place.
    const bool owned = GetAgent(agentId) == agent;
    ASSERTMSG(owned, "m_agents[agent->m_agentId] == agent");
    if (owned)
        m_agents[agentId] = nullptr;
    agent->SetFlags(AGENT_FLAG_DELETING);
    // One link serves both lists, so an agent is on the live list or the deleting list, never on
    // both.
    agent->m_worldLink.Unlink();
    m_deleting.InsertTail(agent, agent->m_worldLink);
}

void CWorld::DestroyAgentId(uint32_t agentId) {
    if (agentId < AGENT_WORLD_ID_LIMIT) {
        while (m_agents.Count() <= agentId)
            m_agents.Add(nullptr);
    }
    if (CAgentBase* agent = GetAgent(agentId))
        agent->DestroyAgent();
}

// The agent keeps its id and its place among the live agents until OnSceneAdvanceEnd. Setting the
// destroying flag now keeps it from being listed twice and makes both queue methods drop new
// commands for it.
void CWorld::DeferDestroy(CAgentBase* agent) {
    if (agent->TestFlags(AGENT_FLAG_DESTROYING))
        return;
    m_deferred.Add(agent);
    agent->SetFlags(AGENT_FLAG_DESTROYING);
}

void CWorld::DeleteAll() {
    CTelemetryZone zone("AgentDeleteAll");
    while (CAgentBase* agent = m_deleting.Head()) {
        ASSERTMSG(agent->TestFlags(AGENT_FLAG_DELETING), "agent->m_agentFlags.TestBits(AGENT_FLAG_DELETING)");
        agent->m_worldLink.Unlink();
        delete agent;
    }
}

bool CWorld::IsControlledChar(const CAgentBase* agent) const {
    return agent && m_controlledId && agent->GetAgentIdValue() == m_controlledId &&
           agent->GetCategoryValue() == AGENT_CATEGORY_CHAR;
}

void CWorld::MarkControlled(uint32_t agentId, bool controlled) {
    CAgentBase* agent = agentId ? GetAgent(agentId) : nullptr;
    if (agent && agent->GetCategoryValue() == AGENT_CATEGORY_CHAR)
        agent->SetControlled(controlled);
}

void CWorld::SetControlledAgent(uint32_t agentId) {
    if (!IsClient())
        return;
    // The old character is unmarked before the id changes, since the id is the only record of it.
    // An id of 0 leaves no agent controlled.
    MarkControlled(m_controlledId, false);
    m_controlledId = agentId;
    MarkControlled(m_controlledId, true);
}

// Works in two passes: the scene yields colliders for the box around the sphere, then the squared
// distance to the agent's position decides. With radius 10, an offset of (8, 8, 0) lies in the box
// but gives 128 > 100 and is left out. Results are appended, so what is already in the array
// stays.
void CWorld::FindAgentsInSphere(const Vec3& centre, float radius, uint32_t categoryMask, TFArray<IAgent*>* out) {
    if (!m_scene)
        return;
    const Vec3 reach = {radius, radius, radius};
    std::vector<ICollider*> colliders;
    m_scene->FindColliders(categoryMask & AGENT_CATEGORY_MASK_ALL, {centre - reach, centre + reach}, &colliders);
    const float radiusSquared = radius * radius;
    for (ICollider* collider : colliders) {
        CAgentBase* agent = AgentBaseFromCollider(collider);
        IAgent* outer = agent ? agent->GetOuter() : nullptr;
        if (!outer || !agent->IsActive())
            continue;
        const Vec3 offset = outer->GetPosition() - centre;
        if (offset.x * offset.x + offset.y * offset.y + offset.z * offset.z <= radiusSquared)
            out->Add(outer);
    }
}

//============================================================================
// Commands and timers
//============================================================================

uint32_t CWorld::NextCommandId() {
    ++m_commandId;
    // Id 0 is skipped when the counter wraps, so 0xFFFFFFFF is followed by 1.
    if (!m_commandId)
        m_commandId = 1;
    return m_commandId;
}

void CWorld::AddTimer(CAgentTimer* timer) {
    m_timers.Add(timer);
}

// The lead is the number of ticks added to a command's server tick to get its due tick. A first
// command at local 3000 for server 2980 has diff 20, so the lead becomes 23 and it waits 3 ticks,
// or 120 ms. One at local 3010 for server 2992 has diff 18 and waits 5 ticks, due at 2992 + 23 =
// 3015. Early commands thus wait longer and late ones less, which evens out uneven arrival.
uint32_t CWorld::ComputeCommandDelay(uint32_t localTick, uint32_t serverTick) {
    CommandDelayState& state = m_delay;
    // Subtracting unsigned and then reading the result as signed allows for a server that is
    // ahead: local 5 and server 8 give -3.
    const int32_t diff = static_cast<int32_t>(localTick - serverTick);
    if (!state.hasCommand) {
        state.lead = diff + AGENT_DELAY_MARGIN_TICKS;
    } else if (diff >= state.lead) {
        // A late command raises the lead gradually: with lead 23 and diff 27 it becomes 25, and
        // this command does not wait at all.
        state.lead += std::min<int32_t>(diff - state.lead, AGENT_DELAY_LEAD_STEP);
        state.slack = 0;
    } else {
        // Slack counts local ticks between commands, not commands. A gap of 40 ticks still lowers
        // the lead by just one, since slack restarts at 0.
        state.slack += localTick - state.lastLocalTick;
        if (state.slack >= AGENT_DELAY_SLACK_TICKS) {
            state.lead -= 1;
            state.slack = 0;
        }
    }
    int32_t wait = std::max<int32_t>(0, state.lead - diff);
    state.lastLocalTick = localTick;
    // A wait this long means the lead no longer fits the server's ticks, so it is set afresh as
    // for a first command. With lead 13, local 2010 and server 2040, diff is -30 and the wait
    // would be 43; the lead becomes -27 and the wait 3.
    if (wait > int32_t(AGENT_DELAY_MAX_TICKS) ||
        (localTick < AGENT_DELAY_EARLY_TICKS && wait > int32_t(AGENT_DELAY_MARGIN_TICKS))) {
        state.lead = diff + AGENT_DELAY_MARGIN_TICKS;
        wait = AGENT_DELAY_MARGIN_TICKS;
        state.slack = 0;
    }
    uint32_t due = localTick + static_cast<uint32_t>(wait);
    // Keeps commands in arrival order: none falls due before the one queued earlier. If the last
    // was due at 2003 and this one would be due at 2001 on arrival, it moves to 2003 and waits 2
    // ticks, or 80 ms.
    if (state.hasCommand && static_cast<int32_t>(due - state.lastDueTick) < 0) {
        due = state.lastDueTick;
        wait = std::max<int32_t>(0, static_cast<int32_t>(state.lastDueTick - localTick));
    }
    state.lastDueTick = due;
    state.hasCommand = true;
    // The wait can exceed 24 ticks only through the previous due tick above. Comparing before
    // multiplying also keeps a huge wait from overflowing.
    state.delayMs = wait >= int32_t(AGENT_DELAY_MAX_TICKS) ? AGENT_DELAY_MAX_MS : uint32_t(wait) * AGENT_WORLD_TICK_MS;
    return state.delayMs;
}

void CWorld::ReportCommandDelay(uint32_t delayMs) {
    CAgMsgRecord record;
    if (AgMsgEncode(AgMsgMakeCommandDelay(delayMs), &record))
        m_sender->Send(record.Bytes(), record.Data());
}

// The growing sequence number orders commands that share a due time by arrival. A run-at-once
// command is executed here and is not added to its agent's pending ones. Execute may delete the
// command, so nothing may touch it afterwards.
void CWorld::Schedule(CCommand* command, uint32_t dueMs) {
    ++m_timerSequence;
    command->ScheduleAtKey(dueMs, m_timerSequence, command->IsBatched());
    if (command->m_flags & COMMAND_FLAG_RUN_AT_ONCE)
        command->Execute();
    else if (command->m_agent)
        command->m_agent->AddPendingCommand(command);
}

// Takes ownership at once: the command may be deleted before this returns, so the caller must not
// use it again.
void CWorld::QueueCommandAtTick(uint32_t agentId, uint32_t serverTick, CCommand* command) {
    CAgentBase* agent = GetAgent(agentId);
    const uint32_t flags = command->m_flags;
    // A command that creates its agent replaces the one holding the id and
    // belongs to none.
    command->SetTarget(this, (flags & COMMAND_FLAG_CREATES_AGENT) ? nullptr : agent);
    // A command for an agent that is going is late, not wrong; one for an
    // agent the client never had is the server's fault.
    const bool unknown = IsActive() && !agent && !(flags & COMMAND_FLAG_CREATES_AGENT);
    if (unknown)
        LogMsg(LOG_SEVERITY_ERROR, "Agent command %s for agent %u dropped: no such agent",
               CCommand::KindName(command->m_kind), agentId);
    if (!IsActive() || unknown || (agent && agent->TestFlags(AGENT_FLAG_DESTROYING))) {
        delete command;
        return;
    }
    if (IsClient() && agent && agent->GetCategoryValue() == AGENT_CATEGORY_CHAR) {
        if ((flags & COMMAND_FLAG_FORCED) && (flags & COMMAND_FLAG_HOLD))
            agent->SetClientControlLayer((flags & COMMAND_FLAG_LAYER) ? 1 : 0, false);
        // On the client the controlled character ignores unforced server commands. The control
        // layer above is handled first, and only forced commands that hold change it.
        if (IsControlledChar(agent) && !(flags & COMMAND_FLAG_FORCED)) {
            delete command;
            return;
        }
    }
    // Dropped commands have returned by now, so they do not affect the delay estimate.
    const uint32_t delayMs = ComputeCommandDelay(m_tick, serverTick);
    // The comparison is strict: after a report at tick 13, a command at 25 sends none and one at
    // 26 does.
    if (m_tick - m_delay.lastReportTick > AGENT_COMMAND_DELAY_REPORT_TICKS) {
        m_delay.lastReportTick = m_tick;
        if (IsClient())
            ReportCommandDelay(delayMs);
    }
    Schedule(command, m_time + delayMs);
}

void CWorld::QueueCommand(CCommand* command) {
    CAgentBase* agent = command->m_agent;
    command->SetTarget(this, agent);
    command->m_flags |= COMMAND_FLAG_CLIENT_RAISED;
    if (!IsActive() || (agent && agent->TestFlags(AGENT_FLAG_DESTROYING))) {
        delete command;
        return;
    }
    if (!(command->m_flags & COMMAND_FLAG_NO_SEND) && (!agent || !agent->TestFlags(AGENT_FLAG_KEEP_LOCAL)))
        command->m_flags |= COMMAND_FLAG_SEND;
    // Everything but a character on the client is accepted without asking. Such a character must
    // be the controlled one, and only then is AcceptClientCommand called.
    const bool accepted = !agent || agent->GetCategoryValue() != AGENT_CATEGORY_CHAR || !IsClient() ||
                          (IsControlledChar(agent) && agent->AcceptClientCommand(command));
    if (!accepted) {
        delete command;
        return;
    }
    // Due at the current time, with no server delay, so it runs the next time the timers fire.
    Schedule(command, m_time);
}

// Remembers whether a batch is open, so a run of batched commands makes one BatchBegin and one
// BatchEnd on the scene.
void CWorld::SetBatch(bool open) {
    if (open == m_batchOpen)
        return;
    m_batchOpen = open;
    if (!m_scene)
        return;
    if (open)
        m_scene->BatchBegin();
    else
        m_scene->BatchEnd();
}

void CWorld::OnCommandTimer(const CCommand* command) {
    if (IsAdvancing())
        SetBatch(command->IsBatched());
}

void CWorld::FireTimers() {
    CTelemetryZone zone("AgentTimers");
    m_timers.FireUntil(m_time);
    // Closes the batch when the last command to fire was a batched one and no other followed to
    // end it.
    SetBatch(false);
}

//============================================================================
// The scene's steps
//============================================================================

void CWorld::OnSceneAdvanceBegin(uint32_t stepMs, uint32_t tick) {
    if (!IsActive())
        return;
    CTelemetryZone zone("AgentSceneAdvanceBegin");
    m_flags |= AGENT_WORLD_FLAG_ADVANCING;
    m_time += stepMs;
    m_tick = tick;
    // Agents destroyed since the last step are freed before anything advances, so pointers to them
    // must not be kept past this point.
    DeleteAll();
    {
        CTelemetryZone advance("AgentsAdvanceAll");
        for (CAgentBase* agent = m_live.Head(); agent;) {
            CAgentBase* next = m_live.Next(agent);
            agent->Advance(stepMs);
            agent = next;
        }
    }
    // Timers fire after the agents have advanced, and both see the time already moved on.
    FireTimers();
}

void CWorld::OnSceneAdvanceEnd(uint32_t stepMs, uint32_t) {
    if (!IsActive())
        return;
    CTelemetryZone zone("AgentAdvanceEnd");
    // The flag is cleared before the deferred destroys run, because the step no longer counts as
    // advancing from here on.
    m_flags &= ~AGENT_WORLD_FLAG_ADVANCING;
    // The count is read again on each pass, so an agent added during the loop is destroyed too.
    // This comes before AdvanceEnd, which therefore skips the agents just removed from the live
    // list.
    for (unsigned i = 0; i < m_deferred.Count(); ++i)
        m_deferred[i]->DestroyAgent();
    m_deferred.SetCount(0);
    for (CAgentBase* agent = m_live.Head(); agent;) {
        CAgentBase* next = m_live.Next(agent);
        agent->AdvanceEnd(stepMs);
        agent = next;
    }
}

void CWorld::OnObjectSection(uint32_t sectionId, uint64_t objectId) {
    ASSERTMSG(sectionId < AGENT_WORLD_SECTION_LIMIT, "sectionId < (1 << 16)");
    // The limit is checked again so that an id past 65535 is refused even where the assert lets
    // execution continue.
    if (sectionId >= AGENT_WORLD_SECTION_LIMIT || !m_scene)
        return;
    m_scene->SetObjectSection(sectionId, objectId);
}

}  // namespace Agent

//============================================================================
// The agent API
//============================================================================

Agent::CWorld* AgentWorldGet() {
    AgentContext* context = AgentContextGet();
    return context ? &context->world : nullptr;
}

void AgentWorldStart() {
    if (AgentContext* context = AgentContextGet())
        context->world.Start(context, CollideSceneGet());
}

void AgentWorldStop() {
    if (Agent::CWorld* world = AgentWorldGet())
        world->Stop();
}

bool AgentWorldIsServer() {
    Agent::CWorld* world = AgentWorldGet();
    return world && world->IsServer();
}

IAgent* AgentGetById(uint32_t agentId) {
    Agent::CWorld* world = AgentWorldGet();
    Agent::CAgentBase* agent = world ? world->GetAgent(agentId) : nullptr;
    return agent ? agent->GetOuter() : nullptr;
}

uint32_t AgentGetControlledId() {
    Agent::CWorld* world = AgentWorldGet();
    return world ? world->GetControlledId() : 0;
}

void AgentFindInSphere(const Vec3& centre, float radius, uint32_t categoryMask, TFArray<IAgent*>* out) {
    if (Agent::CWorld* world = AgentWorldGet())
        world->FindAgentsInSphere(centre, radius, categoryMask, out);
}

// Goes straight from the collider to its agent, without needing a world on this thread.
IAgent* AgentFromCollider(ICollider* collider) {
    Agent::CAgentBase* agent = Agent::AgentBaseFromCollider(collider);
    return agent ? agent->GetOuter() : nullptr;
}

uint32_t AgentWorldGetTime() {
    Agent::CWorld* world = AgentWorldGet();
    return world ? world->GetTime() : 0;
}

// Gives the delay of the last command measured, and 0 until the first one after a start.
uint32_t AgentWorldGetCommandDelay(uint32_t) {
    Agent::CWorld* world = AgentWorldGet();
    return world ? world->GetDelayState().delayMs : 0;
}

uint32_t AgentWorldGetServerDelay(uint32_t) {
    Agent::CWorld* world = AgentWorldGet();
    return world ? world->GetDelayState().serverDelayMs : 0;
}
