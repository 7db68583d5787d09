/*
 * Keeps missile visuals in a table indexed directly by missile key, where a null slot means no
 * visual. Add grows the table to reach a key, Remove and Find look the key up through the missile,
 * and Advance walks the slots in key order. Visuals still stored when the manager goes are deleted
 * with it.
 */
#include "Game/AgentView/AvMissileManager.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/AgentView/AvMissile.h"
#include "Game/AgentView/AvRegistry.h"

namespace AgentView {

namespace {

enum : uint32_t {
    AV_MISSILE_TABLE_GROW_SIZE = 64,
};

}  // namespace

AvMissileManager::AvMissileManager() {
    m_missileArray.SetGrowSize(AV_MISSILE_TABLE_GROW_SIZE);
}

AvMissileManager::~AvMissileManager() {
    DestroyAll();
}

bool AvMissileManager::Add(CAvMissile* visual) {
    const uint32_t key = visual && visual->GetMissile() ? visual->GetMissile()->GetKey() : AV_MISSILE_KEY_LIMIT;
    if (key >= AV_MISSILE_KEY_LIMIT) {
        LogMsg(LOG_SEVERITY_ERROR, "Missile visuals: key %u is out of range; the visual is not kept.", key);
        return false;
    }
    if (key >= m_missileArray.Count()) {
        const uint32_t oldCount = m_missileArray.Count();
        m_missileArray.SetCount(key + 1);
        // Growing from 3 slots for key 5 gives 6 and nulls slots 3 to 5, since null is what marks
        // a slot free.
        for (uint32_t i = oldCount; i <= key; ++i)
            m_missileArray[i] = nullptr;
    }
    ASSERTMSG(!m_missileArray[key], "!m_missileArray[missileId]");
    if (m_missileArray[key])
        return false;
    m_missileArray[key] = visual;
    return true;
}

void AvMissileManager::Remove(CAvMissile* visual) {
    const uint32_t key = visual->GetMissile()->GetKey();
    ASSERTMSG(key < m_missileArray.Count(), "index < m_count");
    // The pointer test keeps a visual refused as a duplicate from clearing the first one's slot.
    if (key < m_missileArray.Count() && m_missileArray[key] == visual)
        m_missileArray[key] = nullptr;
}

CAvMissile* AvMissileManager::Find(MissileClient::IMissile* missile) const {
    const uint32_t key = missile ? missile->GetKey() : AV_MISSILE_KEY_LIMIT;
    return key < m_missileArray.Count() ? m_missileArray[key] : nullptr;
}

void AvMissileManager::Advance(float dt) {
    Vec3 camera = {0.0f, 0.0f, 0.0f};
    if (!AvGetCameraSource()->GetCameraPosition(&camera))
        camera = {0.0f, 0.0f, 0.0f};
    for (uint32_t key = 0; key < m_missileArray.Count(); ++key)
        if (CAvMissile* visual = m_missileArray[key])
            visual->Advance(dt, camera);
}

void AvMissileManager::DestroyAll() {
    for (uint32_t key = 0; key < m_missileArray.Count(); ++key) {
        CAvMissile* visual = m_missileArray[key];
        // Cleared before the delete, so a Remove made while the visual dies matches nothing; the
        // table is freed only after the loop because Remove checks the key against its count.
        m_missileArray[key] = nullptr;
        delete visual;
    }
    m_missileArray.Free();
}

}  // namespace AgentView
