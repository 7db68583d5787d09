/*
 * Answers a zone placement's questions about bounds, height and normal from the map, with an empty
 * rectangle when the map has none and an upright normal when it has no terrain client.
 */
#include "Engine/Map/MapModule.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/Zones/ZnPlacement.h"

namespace MapZone {

namespace {

inline constexpr float ZN_GROUND_NORMAL_RADIUS = 15.0f;

}  // namespace

MathRect CZnMapGround::GetBounds() {
    const MapRect* rect = m_map->GetRect();
    return rect ? *rect : MathRect{};
}

float CZnMapGround::GetHeight(float x, float y) {
    return m_map->GetAltitude(Vec3{x, y, 0.0f}, 0.0f);
}

// Up is negative z here, so flat ground reads (0, 0, -1).
Vec3 CZnMapGround::GetNormal(float x, float y) {
    Vec3 normal = {0.0f, 0.0f, -1.0f};
    if (!m_map->HasModule(MAP_MODULE_TERRAIN_CLIENT))
        return normal;
    if (auto* client = static_cast<ITerrainClient*>(m_map->GetModule(MAP_MODULE_TERRAIN_CLIENT)))
        client->GetNormalInCircle(NTerrain::TrnCircle{x, y, ZN_GROUND_NORMAL_RADIUS}, &normal);
    return normal;
}

}  // namespace MapZone
