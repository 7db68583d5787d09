#include "Game/Gadget/Cli/GdCliContext.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Agent/AgContext.h"
#include "Game/Agent/AgWorld.h"
#include "Game/Gadget/Cli/GdCliAttackTarget.h"
#include "Game/Gadget/Cli/GdCliContextInt.h"
#include "Game/Gadget/Cli/GdCliGadget.h"
#include "Game/Gadget/Cli/GdCliKinds.h"

namespace GadgetClient {

namespace {

enum : unsigned { GADGET_TABLE_GROWTH = 64, GADGET_STAGING_GROWTH = 16 };

// Whether an agent may get an object of the table: keyframed, its id within
// the agent world's bound and its slot free.
template <class T>
bool GdCliContextSlotFree(const TFArray<T*>& table, IAgent* agent, const char* what) {
    const uint32_t agentId = agent->GetAgentId();
    if (agent->GetCategory() != AGENT_CATEGORY_KEYFRAMED || !agent->AsKeyframed()) {
        LogMsg(LOG_SEVERITY_ERROR, "Gadget client: %s agent %u is of category %u, not keyframed; no %s", what,
               agentId, agent->GetCategory(), what);
        return false;
    }
    if (agentId == 0 || agentId >= GADGET_AGENT_ID_LIMIT) {
        LogMsg(LOG_SEVERITY_ERROR, "Gadget client: %s agent id %u outside 1 to %u; no %s", what, agentId,
               GADGET_AGENT_ID_LIMIT - 1, what);
        return false;
    }
    if (agentId < table.Count() && table[agentId]) {
        LogMsg(LOG_SEVERITY_ERROR, "Gadget client: a second %s for agent %u; refused", what, agentId);
        return false;
    }
    return true;
}

// Grows the table to cover the id (zero-filled) and stores the object.
template <class T>
void GdCliContextStore(TFArray<T*>* table, uint32_t agentId, T* object) {
    while (table->Count() <= agentId)
        table->Add(nullptr);
    (*table)[agentId] = object;
}

template <class T>
T* GdCliContextEntry(const TFArray<T*>& table, uint32_t agentId) {
    return agentId < table.Count() ? table[agentId] : nullptr;
}

// Empties the slot when it holds the object (asserted: our own objects
// leave only once).
template <class T>
bool GdCliContextForget(TFArray<T*>* table, uint32_t agentId, const T* object) {
    const bool stored = agentId < table->Count() && (*table)[agentId] == object;
    ASSERTMSG(stored, "the stored object");
    if (stored)
        (*table)[agentId] = nullptr;
    return stored;
}

// Appends to a staging array unless it is full (reported).
template <class T>
bool GdCliContextStage(TFArray<T>* staging, const T& entry, const char* what) {
    if (staging->Count() >= GADGET_STAGED_LIMIT) {
        LogMsg(LOG_SEVERITY_ERROR, "Gadget client: more than %u %s staged; dropped", unsigned(GADGET_STAGED_LIMIT),
               what);
        return false;
    }
    staging->Add(entry);
    return true;
}

// Whether the object's agent is in the world and still bound to it.
template <class T>
bool GdCliContextBound(T* object) {
    IAgent* agent = object->GetAgent();
    return AgentGetById(agent->GetAgentId()) == agent &&
           agent->GetNotify() == static_cast<const IAgentNotify*>(static_cast<IAgentKeyframedNotify*>(object));
}

void* GdCliContextCreate() {
    return new CContext;
}

void GdCliContextDestroy(void* value) {
    delete static_cast<CContext*>(value);
}

const bool s_gdCliContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_GADGET_CLIENT, GdCliContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_GADGET_CLIENT, GdCliContextDestroy);
    GdCliMsgRegisterTables();
    return true;
}();

// A context set by a widget test answers instead of the thread's.
IContext* s_gdCliOverride = nullptr;

}  // namespace

IAgentNotify* CGadgetAgentFactory::Create(IAgent* agent, const AgentBehavior& behavior) {
    ASSERTMSG(agent, "agent");
    if (!agent)
        return nullptr;
    CGadget* gadget = m_context->CreateGadget(agent, behavior);
    return gadget ? static_cast<IAgentKeyframedNotify*>(gadget) : nullptr;
}

IAgentNotify* CAttackTargetAgentFactory::Create(IAgent* agent, const AgentBehavior& behavior) {
    ASSERTMSG(agent, "agent");
    if (!agent)
        return nullptr;
    CGadgetAttackTarget* attackTarget = m_context->CreateAttackTarget(agent, behavior);
    return attackTarget ? static_cast<IAgentKeyframedNotify*>(attackTarget) : nullptr;
}

CContext::CContext() {
    m_attackTargets.SetGrowSize(GADGET_TABLE_GROWTH);
    m_gadgets.SetGrowSize(GADGET_TABLE_GROWTH);
    m_capturePointVertices.SetGrowSize(GADGET_STAGING_GROWTH);
    m_propBossPhaseRecords.SetGrowSize(GADGET_STAGING_GROWTH);
    if (AgentContextGet()) {
        AgentRegisterFactory(AGENT_TYPE_GADGET, &m_gadgetFactory);
        AgentRegisterFactory(AGENT_TYPE_GADGET_ATTACK_TARGET, &m_attackTargetFactory);
    }
}

CContext::~CContext() {
    // The agent world outlives this context: its agents let go of their
    // gadgets and attack targets first, and the factories are not asked
    // again.
    if (AgentContext* agents = AgentContextGet()) {
        agents->world.Stop();
        AgentUnregisterFactory(AGENT_TYPE_GADGET, &m_gadgetFactory);
        AgentUnregisterFactory(AGENT_TYPE_GADGET_ATTACK_TARGET, &m_attackTargetFactory);
    }
    DestroyAllGadgets();
    for (CGadgetAttackTarget* attackTarget : m_attackTargets)
        if (attackTarget && !GdCliContextBound(attackTarget))
            DestroyAttackTarget(attackTarget);
    ASSERTMSG(m_notifyList.IsEmpty(), "m_notifyList.IsEmpty()");
    while (TTagList<IContextNotify>::CNode* node = m_notifyList.Head())
        m_notifyList.Remove(node);
}

IGadget* CContext::GetNextGadget(uint32_t* index) {
    ASSERTMSG(index, "index");
    if (!index)
        return nullptr;
    while (*index < m_gadgets.Count()) {
        if (CGadget* gadget = m_gadgets[(*index)++])
            return gadget;
    }
    return nullptr;
}

IGadget* CContext::GetGadget(uint32_t agentId) {
    ASSERTMSG(agentId, "agentId");
    IAgent* agent = agentId ? AgentGetById(agentId) : nullptr;
    if (!agent || agent->GetType() != AGENT_TYPE_GADGET)
        return nullptr;
    CGadget* gadget = GdCliContextEntry(m_gadgets, agentId);
    return gadget && gadget->GetAgent() == agent ? gadget : nullptr;
}

IGadgetAttackTarget* CContext::GetAttackTarget(uint32_t agentId) {
    ASSERTMSG(agentId, "agentId");
    IAgent* agent = agentId ? AgentGetById(agentId) : nullptr;
    if (!agent || agent->GetType() != AGENT_TYPE_GADGET_ATTACK_TARGET)
        return nullptr;
    CGadgetAttackTarget* attackTarget = GdCliContextEntry(m_attackTargets, agentId);
    return attackTarget && attackTarget->GetAgent() == agent ? attackTarget : nullptr;
}

// A gadget whose agent still holds it goes when the agent goes: deleting it
// now would leave the agent calling a freed object.
void CContext::DestroyAllGadgets() {
    bool kept = false;
    for (CGadget* gadget : m_gadgets) {
        if (!gadget)
            continue;
        if (GdCliContextBound(gadget)) {
            kept = true;
            continue;
        }
        DestroyGadget(gadget);
    }
    ASSERTMSG(!kept, "no gadget agent in the world");
    if (!kept)
        m_gadgets.SetAlloc(0, 0);
}

CGadget* CContext::FindGadget(uint32_t agentId) const {
    return agentId ? GdCliContextEntry(m_gadgets, agentId) : nullptr;
}

bool CContext::StageCaptureVertex(const CapturePointVertex& vertex) {
    return GdCliContextStage(&m_capturePointVertices, vertex, "capture point vertices");
}

bool CContext::StagePhaseRecord(const PropBossPhaseRecord& record) {
    return GdCliContextStage(&m_propBossPhaseRecords, record, "prop boss phase records");
}

CGadget* CContext::CreateGadget(IAgent* agent, const AgentBehavior& behavior) {
    if (!GdCliContextSlotFree(m_gadgets, agent, "gadget"))
        return nullptr;
    const uint32_t agentId = agent->GetAgentId();
    const uint32_t gadgetType = agent->GetCreationValue();
    if (!GdCliRecordFits("create record of a gadget", agentId, behavior.bytes, GdCliGadgetRecordBytes(gadgetType)))
        return nullptr;
    CGadget* gadget = GdCliGadgetCreate(this, agent, CRecordReader(behavior.Data(), behavior.bytes));
    LogMsg(LOG_SEVERITY_DEBUG, "Gadget client: gadget %u of type %u", agentId, gadgetType);
    GdCliContextStore(&m_gadgets, agentId, gadget);
    return gadget;
}

CGadgetAttackTarget* CContext::CreateAttackTarget(IAgent* agent, const AgentBehavior& behavior) {
    if (!GdCliContextSlotFree(m_attackTargets, agent, "attack target"))
        return nullptr;
    const uint32_t agentId = agent->GetAgentId();
    if (!GdCliRecordFits("create record of an attack target", agentId, behavior.bytes, ATTACK_TARGET_RECORD_BYTES))
        return nullptr;
    auto* attackTarget = new CGadgetAttackTarget(this, agent, behavior.Data());
    GdCliContextStore(&m_attackTargets, agentId, attackTarget);
    return attackTarget;
}

void CContext::OnGadgetCreated(CGadget* gadget) {
    Broadcast(&IContextNotify::OnGadgetCreated, static_cast<IGadget*>(gadget));
}

void CContext::OnGadgetAdded(CGadget* gadget) {
    Broadcast(&IContextNotify::OnGadgetAdded, static_cast<IGadget*>(gadget));
}

void CContext::OnGadgetRemoved(CGadget* gadget) {
    Broadcast(&IContextNotify::OnGadgetRemoved, static_cast<IGadget*>(gadget));
}

void CContext::DestroyGadget(CGadget* gadget) {
    Broadcast(&IContextNotify::OnGadgetDestroyed, static_cast<IGadget*>(gadget));
    if (!GdCliContextForget(&m_gadgets, gadget->GetAgent()->GetAgentId(), gadget))
        return;
    gadget->NotifyDestroyed();
    delete gadget;
}

void CContext::OnAttackTargetCreated(CGadgetAttackTarget* attackTarget) {
    Broadcast(&IContextNotify::OnAttackTargetCreated, static_cast<IGadgetAttackTarget*>(attackTarget));
}

void CContext::OnAttackTargetChanged(CGadgetAttackTarget* attackTarget) {
    Broadcast(&IContextNotify::OnAttackTargetChanged, static_cast<IGadgetAttackTarget*>(attackTarget));
}

void CContext::DestroyAttackTarget(CGadgetAttackTarget* attackTarget) {
    Broadcast(&IContextNotify::OnAttackTargetDestroyed, static_cast<IGadgetAttackTarget*>(attackTarget));
    if (GdCliContextForget(&m_attackTargets, attackTarget->GetAgent()->GetAgentId(), attackTarget))
        delete attackTarget;
}

CContext* GdCliContextOwn() {
    PropContext* props = GetContextSafe();
    if (!props->slots[PROP_SLOT_GADGET_CLIENT])
        PropSetSlot(PROP_SLOT_GADGET_CLIENT, GdCliContextCreate());
    return static_cast<CContext*>(props->slots[PROP_SLOT_GADGET_CLIENT]);
}

}  // namespace GadgetClient

GadgetClient::IContext* GdCliContextGet() {
    if (GadgetClient::s_gdCliOverride)
        return GadgetClient::s_gdCliOverride;
    return GadgetClient::GdCliContextOwn();
}

void GdCliContextSet(GadgetClient::IContext* context) {
    GadgetClient::s_gdCliOverride = context;
}

GadgetClient::IGadget* GdCliGadgetOf(const IAgent* agent) {
    if (!agent || agent->GetType() != AGENT_TYPE_GADGET)
        return nullptr;
    return GdCliContextGet()->GetGadget(agent->GetAgentId());
}

GadgetClient::IGadgetAttackTarget* GdCliAttackTargetOf(const IAgent* agent) {
    if (!agent || agent->GetType() != AGENT_TYPE_GADGET_ATTACK_TARGET)
        return nullptr;
    return GdCliContextGet()->GetAttackTarget(agent->GetAgentId());
}

GadgetClient::IHealth* GdCliHealthOf(GadgetClient::IGadget* gadget) {
    return gadget && gadget->IsCombatant() ? gadget->GetHealth() : nullptr;
}

void GdCliGadgetHealth(GadgetClient::IGadget* gadget, float* current, float* maximum) {
    GadgetClient::IHealth* health = GdCliHealthOf(gadget);
    *current = health ? health->GetValue() : 0.0f;
    *maximum = health ? health->GetMax() : 0.0f;
}
