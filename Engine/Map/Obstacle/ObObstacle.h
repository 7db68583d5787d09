#pragma once
// One obstacle of the obstacle context: its two polygons, its flags and the
// link of the context's table, keyed by token.

#include "Core/Collections/Hash.h"
#include "Engine/Map/Obstacle/Obstacle.h"

#include <cstdint>

namespace MapObstacle {

// More vertices than 16-bit indices reach give no mesh.
inline constexpr uint32_t OBSTACLE_MESH_VERTICES_MAX = 65536;

class CObstacle final : public IObstacle, public THashKeyVal<uint32_t> {
public:
    // flags as given (the caller masks them).
    CObstacle(uint32_t token, uint32_t flags, const TFArray<Vec3>& bottom, const TFArray<Vec3>& top);
    // From a stored record: flag bit 0 only.
    CObstacle(uint32_t token, const PackMapEditCollision& record);

    void GetData(MapObstacleData* data) const override;
    bool BuildMesh(TFArray<uint16_t>* indices, TFArray<Vec3>* vertices) const override;
    uint32_t GetToken() const override { return GetKey(); }

private:
    bool CanMesh() const;

    TFArray<Vec3> m_botVertices;
    TFArray<Vec3> m_topVertices;
    uint32_t m_flags = 0;
};

}  // namespace MapObstacle
