/*
 * Joins three parts that each know half of a decal's life: the pool and the ring own decals, the
 * grid finds and draws them. A create or remove goes to a container, which calls back OnDecalAdded
 * or OnDecalRemoved, and that callback is what updates the grid. Box requests run the other way,
 * from the grid's list back to the containers. Ids carry the type bit outside this class and are
 * stripped of it before they reach a container.
 */
#include "Engine/Decal/DecalManager.h"

#include "Core/Common/Assert.h"

// Both containers get this before m_grid is constructed, so they must not call the listener from
// their constructors.
CDecalManager::CDecalManager(IDecalWorld* world, uint32_t dynamicCapacity)
    : m_pool(this), m_ring(dynamicCapacity, this), m_grid(world) {}

DecalId CDecalManager::CreateDecal(const DecalArgs& args, DecalId requestedId) {
    // Comes before the creation because the container calls back into AddDecal before Create
    // returns.
    m_grid.RegisterMaterial(args);
    switch (args.type) {
        case DECAL_TYPE_DYNAMIC:
            return DecalIdWithType(m_ring.Create(args), DECAL_TYPE_DYNAMIC);
        case DECAL_TYPE_STATIC: {
            // The invalid id goes through unstripped, since the pool recognises it by comparing
            // the whole value.
            const DecalId id = requestedId == DECAL_ID_INVALID ? requestedId : DecalIdWithoutType(requestedId);
            const DecalId created = m_pool.Create(args, id);
            return created == DECAL_ID_INVALID ? created : DecalIdWithType(created, DECAL_TYPE_STATIC);
        }
        default:
            ASSERT_ALWAYS("No valid case for switch variable 'args.type'");
            return DECAL_ID_INVALID;
    }
}

void CDecalManager::RemoveDecal(DecalId id) {
    if (DecalIdGetType(id) == DECAL_TYPE_DYNAMIC)
        m_ring.Remove(DecalIdWithoutType(id));
    else
        m_pool.Remove(DecalIdWithoutType(id));
}

void CDecalManager::SetDecalVisible(DecalId id, uint32_t visible) {
    const uint32_t type = DecalIdGetType(id);
    ASSERTMSG(type == DECAL_TYPE_STATIC, "type == DECAL_TYPE_STATIC");
    if (type == DECAL_TYPE_STATIC)
        m_pool.SetVisible(DecalIdWithoutType(id), visible);
}

void CDecalManager::RemoveDecalsInBox(const Vec3& centre, const Vec3& half) {
    std::vector<CDecal*> decals;
    // Hidden static decals are not in the grid, so a box removal leaves them in the pool.
    m_grid.FindDecalsInBox(centre, half, &decals);
    // Ids first: each removal frees its decal.
    std::vector<std::pair<uint32_t, DecalId>> found;
    for (const CDecal* decal : decals)
        found.emplace_back(decal->GetType(), decal->GetId());
    for (const auto& [type, id] : found) {
        switch (type) {
            case DECAL_TYPE_DYNAMIC:
                // GetId gives the container's own id without the type bit, so nothing is stripped
                // here.
                m_ring.Remove(id);
                break;
            case DECAL_TYPE_STATIC:
                m_pool.Remove(id);
                break;
            default:
                ASSERT_ALWAYS("No valid case for switch variable 'decal->GetType()'");
        }
    }
}

void CDecalManager::Clear() {
    m_ring.Clear();
    m_pool.Clear();
}

void CDecalManager::Advance(float frameTime, float viewerX, float viewerY, float radius) {
    // The ring goes first so that decals expiring this frame have left the grid before it
    // rebuilds.
    m_ring.Advance(frameTime);
    m_grid.Advance(viewerX, viewerY, radius, frameTime);
}

void CDecalManager::InvalidateRegion(const Vec2& centre, const Vec2& half, uint64_t filter) {
    m_grid.InvalidateRegion(centre, half, filter);
}

void CDecalManager::GetDecalsInBox(const Vec3& centre, const Vec3& half, std::vector<DecalId>* ids) {
    std::vector<CDecal*> decals;
    m_grid.FindDecalsInBox(centre, half, &decals);
    for (const CDecal* decal : decals)
        ids->push_back(DecalIdWithType(decal->GetId(), decal->GetType()));
}

void CDecalManager::SetEnabled(bool enabled) { m_grid.SetEnabled(enabled); }

bool CDecalManager::IsEnabled() { return m_grid.IsEnabled(); }

void CDecalManager::OnDecalAdded(CDecal* decal) { m_grid.AddDecal(decal); }

void CDecalManager::OnDecalRemoved(CDecal* decal) { m_grid.RemoveDecal(decal); }
