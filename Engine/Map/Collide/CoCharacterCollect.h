#pragma once
// The character collider's collectors: the bodies that reach into the
// space above the step height, and the proxy's points with the walls low
// enough to step over turned into ramps.

#include "Engine/Map/Collide/CollideSceneInt.h"
#include "Kits/Physics/PhysCharacter.h"

#include <cstdint>
#include <vector>

namespace MapCollide {

// The root collidables that overlap the step phantom, each once.
class CStepPhantomPenetrationCollector final : public IPhysPointCollector {
public:
    void AddPoint(const PhysContact& point) override;
    void Reset() { m_roots.clear(); }
    bool Contains(const CPhysCollidable* root) const;
    unsigned GetCount() const { return unsigned(m_roots.size()); }

private:
    std::vector<const CPhysCollidable*> m_roots;
};

// The step phantom's penetrations in the layers, gathered when first asked
// about: the world must stay as it is meanwhile (the proxy's held step).
class CStepPhantomOverlaps {
public:
    CStepPhantomOverlaps(const CPhysPhantom* phantom, uint32_t layerMask)
        : m_phantom(phantom), m_layerMask(layerMask) {}
    bool Contains(const CPhysCollidable* root);

private:
    const CPhysPhantom* m_phantom;
    uint32_t m_layerMask;
    bool m_gathered = false;
    CStepPhantomPenetrationCollector m_roots;
};

class CProxyCollector final : public CPhysAllPointCollector {
public:
    CProxyCollector(CStepPhantomOverlaps* stepList, const Vec3& moveDirection, float maxSlopeCosine);

    // A surface too steep to stand on that does not reach above the step
    // height gets the step normal (it is climbed); moving keyframed
    // colliders under the points name the platform section.
    void AddPoint(const PhysContact& point) override;
    void Reset() override;
    int32_t GetPlatformSection() const { return m_platformSection; }
    const Vec3& GetStepNormal() const { return m_stepNormal; }

private:
    void NotePlatform(const PhysContact& point);

    CStepPhantomOverlaps* m_stepList;
    float m_maxSlopeCosine;
    Vec3 m_stepNormal = {0, 0, 1};
    int32_t m_platformSection = -1;
};

// The layers that a collidable of the scene's kit world meets.
uint32_t CoCharLayerRow(CCollideScene* scene, const CPhysCollidable* collidable);

}  // namespace MapCollide
