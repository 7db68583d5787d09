/*
 * Makes a missile for an agent from the agent's create record and keeps the thread's missiles in a
 * table sorted by key. The context is created through the thread's property slot and registers its
 * factory with the agent world, which then asks the factory for each missile. A missile belongs to
 * its agent and the table only points at it, so it must leave the table before it is deleted. The
 * listener list must outlive the missiles, because their going is announced through it.
 */
#include "Game/Missile/MslCliContext.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Agent/AgContext.h"
#include "Game/Agent/AgWorld.h"
#include "Game/Content/ContentContext.h"
#include "Game/Missile/MslCliMissile.h"
#include "Game/Missile/MslCliMsg.h"
#include "Game/Missile/MslMotion.h"

#include <cstring>

namespace MissileClient {

namespace {

constexpr unsigned MSL_TABLE_GROWTH = 32;

void* MslContextCreate() {
    return new CContext();
}

void MslContextDestroy(void* value) {
    delete static_cast<CContext*>(value);
}

// The one static object registers the slot's procs and the message tables while the program's
// statics are set up, ahead of the thread contexts made later.
struct MslContextSlotSetup {
    MslContextSlotSetup() {
        PropRegisterCreateProc(PROP_SLOT_MISSILE_CLIENT, MslContextCreate);
        PropRegisterDestroyProc(PROP_SLOT_MISSILE_CLIENT, MslContextDestroy);
        MslCliMsgRegisterTables();
    }
} s_mslContextSlotSetup;

bool MslStartIsFinite(const BehaviorSrvCreateData& record) {
    return MissileCommon::MslMotionIsValidPoint({record.startX, record.startY, record.startZ, record.startTag});
}

}  // namespace

// An assertion only reports, so each check is followed by its own return. A character agent trips
// the category assertion but is turned away by the null from AsKeyframed.
IAgentNotify* CMissileAgentFactory::Create(IAgent* agent, const AgentBehavior& behavior) {
    ASSERTMSG(agent, "agent");
    if (!agent)
        return nullptr;
    ASSERTMSG(agent->GetCategory() == AGENT_CATEGORY_KEYFRAMED, "agent->GetCategory() == AGENT_CATEGORY_KEYFRAMED");
    IAgentKeyframed* keyframed = agent->AsKeyframed();
    if (!keyframed)
        return nullptr;
    ASSERTMSG(behavior.bytes == sizeof(BehaviorSrvCreateData), "m_dataBytes == sizeof(T)");
    // The size must be exact and is checked before the copy, which would otherwise read past a
    // shorter record.
    if (behavior.bytes != sizeof(BehaviorSrvCreateData)) {
        LogMsg(LOG_SEVERITY_ERROR, "Missile client: the create record of agent %u has %u bytes, not %u; no missile",
               agent->GetAgentId(), behavior.bytes, unsigned(sizeof(BehaviorSrvCreateData)));
        return nullptr;
    }
    BehaviorSrvCreateData record;
    // Copied out because the bytes carry no promise of alignment for the record's fields.
    std::memcpy(&record, behavior.Data(), sizeof(record));
    if (!MslStartIsFinite(record)) {
        LogMsg(LOG_SEVERITY_ERROR, "Missile client: missile %u of agent %u starts at no finite point; no missile",
               record.missileKey, agent->GetAgentId());
        return nullptr;
    }
    const Content::CContext* content = CnContextGet();
    // A thread without content ends like an unknown skill: reported, no missile.
    const Content::ISkillDef* skillDef = content ? content->GetSkill(record.skillDefId) : nullptr;
    ASSERTMSG(skillDef, "skillDef");
    if (!skillDef)
        return nullptr;
    // The target is optional, unlike the skill: id 0 and an id without an agent both give null,
    // and the missile is still made.
    IAgent* target = record.targetAgentId ? AgentGetById(record.targetAgentId) : nullptr;
    LogMsg(LOG_SEVERITY_DEBUG, "Missile client: missile %u created for agent %u: skill %u, agent %u, flags 0x%x",
           record.missileKey, agent->GetAgentId(), record.skillDefId, record.targetAgentId, unsigned(record.flags));
    return new CMissile(m_context, keyframed, record, target, skillDef);
}

CContext::CContext() : m_missiles(MEM_ARENA_DEFAULT), m_agentFactory(this), m_notifyList(MEM_ARENA_DEFAULT) {
    m_missiles.SetGrowSize(MSL_TABLE_GROWTH);
    if (AgentContextGet())
        AgentRegisterFactory(AGENT_TYPE_MISSILE, &m_agentFactory);
}

CContext::~CContext() {
    // The factory goes first so that no missile is made during the teardown, and the listeners go
    // last so that they still hear the missiles go.
    if (AgentContextGet())
        AgentUnregisterFactory(AGENT_TYPE_MISSILE, &m_agentFactory);
    DestroyAllMissiles();
    while (TTagList<IContextNotify>::CNode* node = m_notifyList.Head())
        m_notifyList.Remove(node);
}

void CContext::Advance(float seconds) {
    // The count is read again at each step, so a table that shrinks during an advance is not read
    // past its end.
    for (unsigned index = 0; index < m_missiles.Count(); ++index)
        m_missiles[index].missile->Advance(seconds);
}

// Each missile leaves the table as it retires; one that did not is dropped
// from it all the same.
void CContext::DestroyAllMissiles() {
    // Works from the end, where taking an entry out moves no other. The count must fall in each
    // round or the loop would not end.
    while (const unsigned count = m_missiles.Count()) {
        m_missiles[count - 1].missile->Retire();
        if (m_missiles.Count() == count)
            m_missiles.SetCount(count - 1);
    }
    m_missiles.Free();
}

void CContext::AddNotify(IContextNotify* listener) {
    m_notifyList.AddUnique(listener);
}

void CContext::RemoveNotify(IContextNotify* listener) {
    m_notifyList.RemoveTag(listener);
}

IMissile* CContext::FindMissile(uint32_t key) {
    return GetMissile(key);
}

CMissile* CContext::GetMissile(uint32_t key) {
    const MissileEntry* entry = m_missiles.SortedFind(key);
    return entry ? entry->missile : nullptr;
}

bool CContext::AddMissile(CMissile* missile) {
    const uint32_t key = missile->GetKey();
    // Only the key is compared: a second missile of a taken key is refused and the first stays.
    const bool present = m_missiles.SortedFind(key) != nullptr;
    ASSERTMSG(!present, "!missileKey");
    if (present)
        return false;
    // The limit counts entries and does not bound the key values.
    if (m_missiles.Count() >= MSL_MISSILE_LIMIT) {
        LogMsg(LOG_SEVERITY_ERROR, "Missile client: %u missiles already; missile %u refused", m_missiles.Count(), key);
        return false;
    }
    m_missiles.SortedInsert(MissileEntry{key, missile});
    return true;
}

void CContext::RemoveMissile(CMissile* missile) {
    unsigned index = 0;
    const MissileEntry* entry = m_missiles.SortedFind(missile->GetKey(), &index);
    ASSERTMSG(entry && entry->missile == missile, "missileKey");
    // The pointer is compared too, since by key alone a refused missile could take out the entry
    // of the one that holds its key.
    if (entry && entry->missile == missile)
        m_missiles.Delete(index);
}

void CContext::NotifyMissileCreated(CMissile* missile) {
    m_notifyList.Notify1Value(&IContextNotify::OnMissileCreated, static_cast<IMissile*>(missile));
}

void CContext::NotifyMissileDestroyed(CMissile* missile) {
    m_notifyList.Notify1Value(&IContextNotify::OnMissileDestroyed, static_cast<IMissile*>(missile));
}

}  // namespace MissileClient

MissileClient::CContext* MslCliContextGet() {
    // Null both when the thread has no property context and when its slot is empty.
    PropContext* const context = PropContextGet();
    return context ? static_cast<MissileClient::CContext*>(context->slots[PROP_SLOT_MISSILE_CLIENT]) : nullptr;
}
