#pragma once
// The decals of one map: the static pool, the dynamic ring and the grid
// that turns them into models. Requests are dispatched by decal type; as
// the containers' listener the manager files every decal that enters or
// leaves the world into the grid. Client context thread only.

#include "Engine/Decal/Decal.h"
#include "Engine/Decal/DecalGrid.h"
#include "Engine/Decal/DecalPool.h"
#include "Engine/Decal/DecalRing.h"

#include <vector>

// The map's dynamic capacity.
inline constexpr uint32_t DECAL_MANAGER_MAP_CAPACITY = 100;

class IDecalContext {
public:
    virtual ~IDecalContext() = default;
    // Registers the material description when its index is new; type 0
    // makes a dynamic decal (requestedId ignored), type 1 a static one with
    // requestedId. Answers the id with the type bit set from the type.
    virtual DecalId CreateDecal(const DecalArgs& args, DecalId requestedId) = 0;
    // Stale and unknown ids do nothing.
    virtual void RemoveDecal(DecalId id) = 0;
    // Static decals only.
    virtual void SetDecalVisible(DecalId id, uint32_t visible) = 0;
    // Removes the decals whose centres lie in the box.
    virtual void RemoveDecalsInBox(const Vec3& centre, const Vec3& half) = 0;
    virtual void Clear() = 0;
    virtual void Advance(float frameTime, float viewerX, float viewerY, float radius) = 0;
    virtual void InvalidateRegion(const Vec2& centre, const Vec2& half, uint64_t filter) = 0;
    // Appends the ids (with their type bits) of the decals centred in the box.
    virtual void GetDecalsInBox(const Vec3& centre, const Vec3& half, std::vector<DecalId>* ids) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() = 0;
};

class CDecalManager : public IDecalContext, public IDecalListener {
public:
    CDecalManager(IDecalWorld* world, uint32_t dynamicCapacity);
    ~CDecalManager() override = default;

    DecalId CreateDecal(const DecalArgs& args, DecalId requestedId) override;
    void RemoveDecal(DecalId id) override;
    void SetDecalVisible(DecalId id, uint32_t visible) override;
    void RemoveDecalsInBox(const Vec3& centre, const Vec3& half) override;
    void Clear() override;
    void Advance(float frameTime, float viewerX, float viewerY, float radius) override;
    void InvalidateRegion(const Vec2& centre, const Vec2& half, uint64_t filter) override;
    void GetDecalsInBox(const Vec3& centre, const Vec3& half, std::vector<DecalId>* ids) override;
    void SetEnabled(bool enabled) override;
    bool IsEnabled() override;

    void OnDecalAdded(CDecal* decal) override;
    void OnDecalRemoved(CDecal* decal) override;

    const CDecalGrid& Grid() const { return m_grid; }

private:
    // Destroyed after the grid: the containers free their decals silently.
    CDecalPool m_pool;
    CDecalRing m_ring;
    CDecalGrid m_grid;
};
