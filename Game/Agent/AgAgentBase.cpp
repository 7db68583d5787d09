/*
 * Turns world steps, commands and collider answers into flag changes on the agent and callbacks on
 * its client object. A command passes through BeginCommand, which may first finish the active one;
 * if it stays, it waits in m_commandActive until CompleteCommand deletes it. Revealing and
 * concealing take two steps: the agent asks its collider, and the flag changes when the collider
 * answers. Destruction runs the same way, from DestroyAgent through the collider's release to
 * FinishDestroy. Flags change before the client is told, and a null client, world or collider is
 * skipped over.
 */
#include "Game/Agent/AgAgentBase.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Map/Collide/CoBase.h"
#include "Game/Agent/AgCommand.h"
#include "Game/Agent/AgContext.h"
#include "Game/Agent/AgWorld.h"

#include <vector>

namespace Agent {

namespace {

enum : uint32_t {
    AGENT_BASE_BITS_GROWTH = 64,
    AGENT_BASE_BITS_PER_WORD = 32,
    // Characters, dynamic and keyframed colliders.
    AGENT_BASE_TOUCH_KINDS = 0x7,
};

// Bits 3 and 5 (entered, revealed) are the agent's own to set.
const uint8_t AGENT_BASE_FLAGS_NOT_GIVEN = AGENT_FLAG_ENTERED_WORLD | AGENT_FLAG_REVEALED;

}  // namespace

CAgentBase::CAgentBase(CWorld* world, const AgentBaseSetup& setup)
    : m_creationValue(setup.creationValue),
      m_agentId(setup.agentId),
      m_agentType(setup.agentType),
      m_category(setup.category),
      m_agentFlags(setup.agentFlags),
      m_radius(setup.radius),
      m_secondSize(setup.secondSize),
      m_world(world) {
    ASSERTMSG(setup.agentType < AGENT_TYPE_LIMIT, "agentType < (1 << 8)");
    ASSERTMSG(!(setup.agentFlags & AGENT_BASE_FLAGS_NOT_GIVEN),
              "!(agentFlags & (AGENT_FLAG_ENTERED_WORLD | AGENT_FLAG_REVEALED))");
    // Masked as well as asserted, so that EnterWorld and Reveal start from the cleared bits their
    // own assertions expect.
    ClearFlags(AGENT_BASE_FLAGS_NOT_GIVEN);
    m_bits.SetGrowSize(AGENT_BASE_BITS_GROWTH);
}

CAgentBase::~CAgentBase() {
    m_worldLink.Unlink();
    // Relies on a command's destructor unlinking it from m_pending; otherwise Head() would return
    // the same command again. Unlike AbortCommands, nothing here completes the active command or
    // tells the client.
    while (CCommand* command = m_pending.Head())
        delete command;
    delete m_commandActive;
}

void CAgentBase::Register(IAgent* outer) {
    m_outer = outer;
    if (m_world)
        m_world->AddAgent(m_agentId, this);
}

void CAgentBase::BindClient(const AgentBehavior& behavior) {
    // The server names the type: one that no module of the client serves
    // gets no client object, and the agent lives on without one.
    IAgentFactoryNotify* factory = AgentGetFactory(m_agentType);
    if (!factory) {
        LogMsg(LOG_SEVERITY_ERROR, "Agent %u: no client object for agent type %u", m_agentId, m_agentType);
        return;
    }
    // The factory receives m_outer, so Register has to run first. Create may return null, which
    // leaves the agent without a client object.
    m_client = factory->Create(m_outer, behavior);
    if (m_client)
        m_client->OnCreated();
}

//============================================================================
// The collider's answers
//============================================================================

void CAgentBase::OnColliderReleased() {
    // Reached from the collider's answer, or straight from DestroyAgent when there is no collider
    // to answer.
    FinishDestroy();
}

void CAgentBase::OnRevealed() {
    SetFlags(AGENT_FLAG_REVEALED);
    if (m_client)
        m_client->OnRevealed();
}

void CAgentBase::OnConcealed() {
    ClearFlags(AGENT_FLAG_REVEALED);
    if (m_client)
        m_client->OnConcealed();
}

// Gives null for a collider whose listener is not an agent, so the client's overlap callbacks must
// accept a null agent.
IAgent* CAgentBase::AgentOf(ICollider* collider) const {
    CAgentBase* agent = AgentBaseFromCollider(collider);
    return agent ? agent->GetOuter() : nullptr;
}

void CAgentBase::OnOverlapBegin(ICollider* other) {
    if (m_client)
        m_client->OnOverlapBegin(AgentOf(other));
}

void CAgentBase::OnOverlapEnd(ICollider* other) {
    if (m_client)
        m_client->OnOverlapEnd(AgentOf(other));
}

void CAgentBase::OnColliderEvent() {
    if (m_client)
        m_client->OnColliderEvent();
}

//============================================================================
// Commands
//============================================================================

void CAgentBase::Advance(uint32_t) {
    // An active command's timeout is not checked before the agent has entered the world, nor once
    // destruction has begun.
    if (!TestFlags(AGENT_FLAG_ENTERED_WORLD) || TestFlags(AGENT_FLAG_DESTROYING))
        return;
    if (m_commandActive)
        m_commandActive->CheckTimeout();
}

void CAgentBase::BeginCommand(CCommand* command) {
    CCommand* active = m_commandActive;
    if (active && (command->m_flags & (COMMAND_FLAG_TAKES_OVER | COMMAND_FLAG_STAYS_ACTIVE))) {
        // Decides which callback the old command ends with. An active HOLD command met by a plain
        // TAKES_OVER one gives false and ends in OnCommandComplete; add CLIENT_RAISED to the new
        // one, or drop HOLD from the old, and it ends in OnCommandInterrupted.
        const bool interrupts = (command->m_flags & (COMMAND_FLAG_CLIENT_RAISED | COMMAND_FLAG_INTERRUPTS)) ||
                                !(active->m_flags & COMMAND_FLAG_HOLD);
        if (interrupts) {
            // Must be marked before CompleteCommand, which reads this flag and then deletes the
            // command.
            active->m_flags |= COMMAND_FLAG_INTERRUPTED;
            command->m_flags |= COMMAND_FLAG_INTERRUPTS;
        }
        CompleteCommand(active);
    }
    if (TestFlags(AGENT_FLAG_TRACED))
        TelemetryMessage("AgentCommand %u agent %u %s", command->m_commandId, m_agentId,
                         CCommand::KindName(command->m_kind));
    {
        CTelemetryZone zone("AgentBaseCommandBegin");
        // Runs before the command becomes active, so the client hears OnAction ahead of
        // OnCommandBegin.
        command->Apply();
    }
    // A command that does not stay is neither stored nor deleted here; it remains with the caller.
    if (!(command->m_flags & COMMAND_FLAG_STAYS_ACTIVE))
        return;
    command->m_flags |= COMMAND_FLAG_BECAME_ACTIVE;
    m_commandActive = command;
    if (m_client && !(command->m_flags & COMMAND_FLAG_SILENT))
        m_client->OnCommandBegin(command->m_flags, command->m_behavior);
}

void CAgentBase::CompleteCommand(CCommand* command) {
    if (command->m_flags & COMMAND_FLAG_STAYS_ACTIVE) {
        ASSERTMSG(m_commandActive == command, "m_commandActive == command");
        // Cleared before the callbacks, so a client asking for the active command while it ends
        // gets null.
        if (m_commandActive == command)
            m_commandActive = nullptr;
        if (m_client && !(command->m_flags & COMMAND_FLAG_SILENT)) {
            if (command->m_flags & COMMAND_FLAG_INTERRUPTED)
                m_client->OnCommandInterrupted(command->m_flags, command->m_behavior);
            else
                m_client->OnCommandComplete(command->m_flags, command->m_behavior);
        }
    }
    {
        CTelemetryZone zone("AgentBaseCommandComplete");
        command->Finish();
    }
    // Callers must not touch the command after this call.
    delete command;
}

void CAgentBase::AbortCommands() {
    if (CCommand* active = m_commandActive) {
        active->m_timeoutMs = 0;
        active->Complete();
        // If Complete went through CompleteCommand, the command is already gone and
        // m_commandActive no longer matches. The pointer is still equal only when that did not
        // happen, and the delete falls to this method.
        if (m_commandActive == active)
            delete active;
        m_commandActive = nullptr;
    }
    while (CCommand* command = m_pending.Head())
        delete command;
}

// The agent now owns the command: AbortCommands or the destructor deletes whatever is still
// queued.
void CAgentBase::AddPendingCommand(CCommand* command) {
    m_pending.InsertTail(command, command->m_pendingLink);
}

void CAgentBase::ApplyAbort(CCommand* command) {
    if (m_client)
        m_client->OnAbort(command->m_flags);
    command->SendIfClient();
}

void CAgentBase::ApplyAction(CCommand* command, uint32_t durationMs) {
    ASSERTMSG(durationMs, "command->m_durationMs");
    // The timeout is an absolute world time: 80 ms applied at time 1000 gives 1080. A zero
    // duration or a null world leaves it unchanged.
    if (durationMs && m_world)
        command->m_timeoutMs = m_world->GetTime() + durationMs;
    if (m_client)
        m_client->OnAction({1.0f, 0.0f, 0.0f}, durationMs, command->m_flags, command->m_behavior);
    command->SendIfClient();
}

void CAgentBase::ApplyEffect(CCommand* command) {
    if (m_client)
        m_client->OnEffect(command->m_flags, command->m_behavior);
    command->SendIfClient();
}

void CAgentBase::ApplySignal(CCommand* command) {
    if (m_client)
        m_client->OnSignal(command->m_flags, command->m_behavior);
    command->SendIfClient();
}

// Takes ownership either way; without a world the command is dropped unexecuted.
void CAgentBase::RaiseCommand(CCommand* command) {
    if (m_world)
        m_world->QueueCommand(command);
    else
        delete command;
}

//============================================================================
// World presence
//============================================================================

void CAgentBase::EnterWorld(const Vec3& extents, bool modeFlag) {
    ASSERTMSG(!TestFlags(AGENT_FLAG_ENTERED_WORLD), "!m_agentFlags.TestBits(AGENT_FLAG_ENTERED_WORLD)");
    // Only x and y count: (64, 0, 32) makes no phantom, (2, 2, 1) does.
    if (m_collider && extents.x != 0.0f && extents.y != 0.0f) {
        // The set mode is the single bit 4; the clear mode, -161 as unsigned, is every bit except
        // 0x20 and 0x80.
        const uint32_t mode = modeFlag ? AGENT_ENTER_PHANTOM_MODE_SET : AGENT_ENTER_PHANTOM_MODE_CLEAR;
        m_collider->GetColliderBase()->CreateVisibilityPhantom(mode, extents);
        m_hasPhantom = true;
    }
    SetFlags(AGENT_FLAG_ENTERED_WORLD);
    if (m_client)
        m_client->OnEnteredWorld();
}

// The collider's phantom goes only when it was made: agents of the client
// enter without extents and have none.
void CAgentBase::LeaveWorld() {
    ASSERTMSG(TestFlags(AGENT_FLAG_ENTERED_WORLD), "m_agentFlags.TestBits(AGENT_FLAG_ENTERED_WORLD)");
    if (m_collider && m_hasPhantom)
        m_collider->GetColliderBase()->DestroyVisibilityPhantom();
    m_hasPhantom = false;
    ClearFlags(AGENT_FLAG_ENTERED_WORLD);
    if (m_client)
        m_client->OnLeftWorld();
}

void CAgentBase::Reveal() {
    ASSERTMSG(!TestFlags(AGENT_FLAG_REVEALED), "!m_agentFlags.TestBits(AGENT_FLAG_REVEALED)");
    // Without a collider nobody answers, so the agent stays unrevealed and IsActive stays false.
    if (m_collider)
        ColliderEnterScene();
}

void CAgentBase::Conceal() {
    ASSERTMSG(TestFlags(AGENT_FLAG_REVEALED), "m_agentFlags.TestBits(AGENT_FLAG_REVEALED)");
    if (m_collider)
        ColliderLeaveScene();
}

bool CAgentBase::IsActive() const {
    // TestFlags needs both bits, so an agent that entered but is concealed is not active.
    return TestFlags(AGENT_FLAG_ENTERED_WORLD | AGENT_FLAG_REVEALED) && !TestFlags(AGENT_FLAG_DESTROYING);
}

bool CAgentBase::TestBitValue(uint32_t bit) const {
    const uint32_t word = bit / AGENT_BASE_BITS_PER_WORD;
    // Bit 37 lies in word 1 at position 5; with a single stored word it reads false instead of
    // running past the array.
    if (word >= m_bits.Count())
        return false;
    return (m_bits[word] >> (bit % AGENT_BASE_BITS_PER_WORD)) & 1u;
}

void CAgentBase::CollectTouching(TFArray<IAgent*>* agents) const {
    ASSERTMSG(!agents->Count(), "!agents->Count()");
    if (!m_collider)
        return;
    std::vector<ICollider*> colliders;
    m_collider->GetColliderBase()->GetVisibleColliders(AGENT_BASE_TOUCH_KINDS, &colliders);
    for (ICollider* collider : colliders) {
        CAgentBase* agent = AgentBaseFromCollider(collider);
        // Skips colliders of other listeners and agents that are hidden, outside the world or
        // being destroyed.
        if (agent && agent->IsActive())
            agents->Add(agent->GetOuter());
    }
}

//============================================================================
// Destruction
//============================================================================

void CAgentBase::RequestDestroy() {
    // Sent at once, even when the destruction itself is deferred.
    if (m_client)
        m_client->OnDestroyRequested();
    if (m_world && m_world->IsAdvancing())
        m_world->DeferDestroy(this);
    else
        DestroyAgent();
}

void CAgentBase::DestroyAgent() {
    CTelemetryZone zone("AgentDestroy");
    ASSERTMSG(!m_world || !m_world->IsAdvancing(), "!m_world->IsAdvancing()");
    // Set first, so the agent already counts as inactive during the callbacks and command aborts
    // below.
    SetFlags(AGENT_FLAG_DESTROYING);
    if (m_client)
        m_client->OnDestroy();
    AbortCommands();
    if (!m_collider) {
        OnColliderReleased();
        return;
    }
    // Cleared before the release, since the answer may arrive inside that call. A kind's
    // ColliderRelease therefore cannot use GetCollider and needs its own pointer.
    m_collider = nullptr;
    ColliderRelease();
}

void CAgentBase::FinishDestroy() {
    ASSERTMSG(!m_world || !m_world->IsAdvancing(), "!m_world->IsAdvancing()");
    // Keeps a repeated release answer from removing the agent twice.
    if (TestFlags(AGENT_FLAG_DELETING))
        return;
    // Repeats DestroyAgent's steps because the collider can also be destroyed without it; after
    // DestroyAgent they normally find nothing left to do.
    SetFlags(AGENT_FLAG_DESTROYING);
    AbortCommands();
    // Does not go through LeaveWorld, which would reach for the phantom of a collider that is
    // already released.
    if (TestFlags(AGENT_FLAG_ENTERED_WORLD)) {
        ClearFlags(AGENT_FLAG_ENTERED_WORLD);
        if (m_client)
            m_client->OnLeftWorld();
    }
    if (m_outer)
        m_outer->ClearRefs();
    if (IAgentNotify* client = m_client) {
        // Detached before the call, so OnUnbound is the last callback the client object gets from
        // this agent.
        m_client = nullptr;
        client->OnUnbound();
    }
    if (m_world)
        m_world->RemoveAgent(this);
}

CAgentBase* AgentBaseFromCollider(ICollider* collider) {
    if (!collider)
        return nullptr;
    // The cast yields null when the listener is null or belongs to another class.
    return dynamic_cast<CAgentBase*>(collider->GetColliderListener());
}

}  // namespace Agent
