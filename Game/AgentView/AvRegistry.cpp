/*
 * Keeps the visuals in an array whose index is the agent id, so a lookup is a bounds check and a
 * read, and a walk by index is a walk in id order. Add grows the array, Remove only nulls an
 * entry, and DestroyAll alone shrinks it. The camera source is shared by the whole process, not
 * held per registry, and Advance asks it once per pass.
 */
#include "Game/AgentView/AvRegistry.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Agent/Agent.h"
#include "Game/AgentView/AvVisual.h"

namespace {

// The world view's camera.
class CAvRegistryWorldCamera final : public IAvCameraSource {
public:
    bool GetCameraPosition(Vec3* position) override {
        Agent::IWorldView* view = WorldViewGet();
        Vec3 target = {};
        return view && view->GetCamera(position, &target);
    }
};

CAvRegistryWorldCamera s_avRegistryWorldCamera;
// Never null, so it is used without a check; AvSetCameraSource keeps it that way.
IAvCameraSource* s_avRegistryCamera = &s_avRegistryWorldCamera;

Vec3 AvRegistryCameraPosition() {
    Vec3 position = {0.0f, 0.0f, 0.0f};
    // A source may write the position and still answer false, so the zero vector is returned
    // explicitly.
    if (!s_avRegistryCamera->GetCameraPosition(&position))
        return {0.0f, 0.0f, 0.0f};
    return position;
}

}  // namespace

// The source is borrowed: it must stay alive until another one, or null, is set.
void AvSetCameraSource(IAvCameraSource* source) {
    s_avRegistryCamera = source ? source : &s_avRegistryWorldCamera;
}

IAvCameraSource* AvGetCameraSource() {
    return s_avRegistryCamera;
}

AvManager::AvManager() : m_agentArray(MEM_ARENA_DEFAULT) {
    m_agentArray.SetGrowSize(AV_REGISTRY_GROW_SIZE);
}

AvManager::~AvManager() = default;

bool AvManager::Add(AgentView::IAvBase* visual) {
    if (!visual) {
        LogMsg(LOG_SEVERITY_ERROR, "AvManager::Add: no visual");
        return false;
    }
    const uint32_t agentId = visual->GetAgentId();
    // Checked before the table grows, which also keeps agentId + 1 from wrapping.
    if (agentId >= AV_REGISTRY_ID_LIMIT) {
        LogMsg(LOG_SEVERITY_ERROR, "AvManager::Add: agent id %u is beyond the table", agentId);
        return false;
    }
    if (agentId < m_agentArray.Count() && m_agentArray[agentId]) {
        // A second visual for one agent: the first stays.
        LogMsg(LOG_SEVERITY_ERROR, "!m_agentArray[agentId] (agent %u already has a visual)", agentId);
        return false;
    }
    const unsigned oldCount = m_agentArray.Count();
    if (agentId >= oldCount) {
        m_agentArray.SetCount(agentId + 1);
        // Nulls only the gap. With a count of 3 and id 7 the count becomes 8, entries 3 to 6 are
        // nulled and entry 7 takes the visual below.
        for (unsigned i = oldCount; i < agentId; ++i)
            m_agentArray[i] = nullptr;
    }
    m_agentArray[agentId] = visual;
    return true;
}

void AvManager::Remove(AgentView::IAvBase* visual) {
    if (!visual)
        return;
    // The id must still be the one used in Add, or the visual's entry is not found and keeps its
    // pointer.
    const uint32_t index = visual->GetAgentId();
    if (index >= m_agentArray.Count()) {
        LogMsg(LOG_SEVERITY_ERROR, "index < m_count (agent %u)", index);
        return;
    }
    // A refused second visual leaves the entry of the first alone.
    if (m_agentArray[index] == visual)
        m_agentArray[index] = nullptr;
}

AgentView::IAvBase* AvManager::Find(const IAgent* agent) const {
    return agent ? FindById(agent->GetAgentId()) : nullptr;
}

AgentView::IAvBase* AvManager::FindById(uint32_t agentId) const {
    return agentId < m_agentArray.Count() ? m_agentArray[agentId] : nullptr;
}

AgentView::IAvBase* AvManager::FindNextOfType(uint32_t type, AgentView::IAvBase* after) const {
    unsigned index = 0;
    if (after) {
        const uint32_t afterId = after->GetAgentId();
        if (afterId >= m_agentArray.Count()) {
            LogMsg(LOG_SEVERITY_ERROR, "ptr <= term (agent %u)", afterId);
            return nullptr;
        }
        // Cannot wrap, since afterId is below the count here.
        index = afterId + 1;
    }
    for (; index < m_agentArray.Count(); ++index) {
        AgentView::IAvBase* visual = m_agentArray[index];
        if (visual && (type == AV_REGISTRY_TYPE_ANY || visual->GetType() == type))
            return visual;
    }
    return nullptr;
}

void AvManager::Advance(float dt) {
    // Read once, so the whole pass sees one position. The loop rereads the count: a visual added
    // at a higher id advances in this pass, one at a lower id waits for the next.
    const Vec3 camera = AvRegistryCameraPosition();
    // By index: a visual may add or remove visuals while it advances.
    for (unsigned index = 0; index < m_agentArray.Count(); ++index)
        if (AgentView::IAvBase* visual = m_agentArray[index])
            visual->Advance(dt, camera);
}

void AvManager::DestroyAll() {
    for (unsigned index = 0; index < m_agentArray.Count(); ++index) {
        AgentView::IAvBase* visual = m_agentArray[index];
        if (!visual)
            continue;
        // Cleared before the delete, so a destructor that calls Remove finds nothing left to
        // clear. The table is freed only after the loop because Remove still checks the id against
        // its count.
        m_agentArray[index] = nullptr;
        delete visual;
    }
    m_agentArray.Free();
}
