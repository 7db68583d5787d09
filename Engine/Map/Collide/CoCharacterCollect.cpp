// The character collider's collectors.

#include "Engine/Map/Collide/CoCharacterCollect.h"

#include "Core/Common/Assert.h"
#include "Engine/Map/Collide/CoBase.h"

#include <algorithm>

namespace MapCollide {

// Gathers the proxy's contact points and rewrites the normals of steep ones. CProxyCollector asks
// the shared CStepPhantomOverlaps whether a steep point's body is also in the step phantom; the
// first such question runs the penetration query, which fills the root list. A body found there
// keeps its real normal.
void CStepPhantomPenetrationCollector::AddPoint(const PhysContact& point) {
    if (point.b && !Contains(point.b))
        m_roots.push_back(point.b);
}

bool CStepPhantomPenetrationCollector::Contains(const CPhysCollidable* root) const {
    return std::find(m_roots.begin(), m_roots.end(), root) != m_roots.end();
}

bool CStepPhantomOverlaps::Contains(const CPhysCollidable* root) {
    if (!m_gathered) {
        m_phantom->GetPenetrations(&m_roots, m_layerMask);
        m_gathered = true;
    }
    return m_roots.Contains(root);
}

CProxyCollector::CProxyCollector(CStepPhantomOverlaps* stepList, const Vec3& moveDirection,
                                 float maxSlopeCosine)
    : m_stepList(stepList), m_maxSlopeCosine(maxSlopeCosine) {
    // Dropping z keeps the ramp independent of vertical movement: direction (1, 0, 0) gives the
    // normal (-0.707, 0, 0.707), a 45 degree slope facing the mover.
    Vec3 back = {-moveDirection.x, -moveDirection.y, 0.0f};
    back = MathNormalizeCopy(back, 1e-6f);
    m_stepNormal = MathNormalizeCopy(back + Vec3{0, 0, 1}, 1e-6f);
}

// The step list keeps its gathered roots, so passes after a reset reuse one query.
void CProxyCollector::Reset() {
    CPhysAllPointCollector::Reset();
    m_platformSection = -1;
}

void CProxyCollector::AddPoint(const PhysContact& point) {
    const float up = point.normal.z;
    // With a slope cosine of 0.707, a normal z of 0.5 is steep, while 0.8 counts as ground and 0
    // as a sheer wall; both of those pass unchanged.
    if (up >= 0.01f && up <= m_maxSlopeCosine) {
        if (m_stepList->Contains(point.b))
            return CPhysAllPointCollector::AddPoint(point);
        PhysContact ramp = point;
        ramp.normal = m_stepNormal;
        CPhysAllPointCollector::AddPoint(ramp);
    } else {
        CPhysAllPointCollector::AddPoint(point);
    }
    NotePlatform(point);
}

void CProxyCollector::NotePlatform(const PhysContact& point) {
    if (!point.b)
        return;
    const unsigned layer = point.b->GetLayer();
    if (layer < 4 || layer > 7)
        return;
    ICollider* collider = CollideEntityCollider(CollideEntityFromUserData(point.b->GetUserData()));
    ASSERTMSG(collider, "collider");
    if (!collider || collider->GetColliderKind() != COLLIDER_KIND_KEYFRAMED)
        return;
    // The last platform point since the reset wins.
    if (IMovingPlatform* platform = collider->GetColliderBase()->AsMovingPlatform())
        m_platformSection = platform->GetSectionFrame().GetSectionId();
}

uint32_t CoCharLayerRow(CCollideScene* scene, const CPhysCollidable* collidable) {
    CPhysWorld* world = scene->GetWorld()->GetKitWorld();
    // Without a kit world the mask is 0, so no layer matches.
    return world ? world->GetLayerTable().GetRow(collidable->GetLayer()) : 0;
}

}  // namespace MapCollide
