#pragma once
// The current instance's boundary on the map: the world outside the
// boundary polygon is shaded (WmmBoundaryMesh.h). The mesh is built once,
// by the first renderer that asks, in that renderer's mesh space, and every
// renderer draws it. The instance feed replaces the object on every
// instance change. Client context thread only.

#include "Core/Collections/Array.h"
#include "Game/WorldMapModel/WmmBoundaryMesh.h"
#include "Game/WorldMapModel/WmmKinds.h"

namespace WorldMapModel {

inline constexpr uint32_t WMM_ICON_INSTANCE_BOUNDARY = 16935323;
inline constexpr uint32_t WMM_BOUNDARY_MATERIAL_FLAGS = 11;
inline constexpr uint32_t WMM_BOUNDARY_MODEL_GROUP = 9;

class CWorldMapInstanceBoundary final : public IWorldMapInstanceBoundary, public CWorldMapModel {
public:
    // The polygon in map coordinates, in order.
    CWorldMapInstanceBoundary(const Vec2* points, uint32_t count);

    bool IsMeshBuilt() const { return m_geometryFlags & GEOMETRY_FLAG_BUILT; }
    const TFArray<WmmBoundaryVertex>& GetVertices() const { return m_verticies; }
    const TFArray<uint16_t>& GetIndices() const { return m_indicies; }

    // IWorldMapModel
    IWorldMapInstanceBoundary* AsInstanceBoundary() override { return this; }
    IWorldMapModelBase* AsModelBase() override { return this; }
    CIGrModel* CreateModel(IWorldMapRenderer* renderer) override;
    uint32_t GetCoordType() const override { return WORLD_MAP_COORD_MAP; }
    // IWorldMapObject and IWorldMapModelBase
    Vec2 GetPosition(IWorldMapRenderer*) override { return m_centre; }
    Vec2 GetSize(IWorldMapRenderer*) override { return m_size; }
    IWorldMapModel* GetModel() override { return this; }

private:
    enum : uint32_t { GEOMETRY_FLAG_BUILT = 0x1 };

    void BuildMesh(IWorldMapRenderer* renderer);

    uint32_t m_geometryFlags = 0;
    TFArray<uint16_t> m_indicies;
    TFArray<Vec2> m_points;
    Vec2 m_centre = {0.0f, 0.0f};
    Vec2 m_size = {WORLD_MAP_UNSET_POSITION, WORLD_MAP_UNSET_POSITION};
    TFArray<WmmBoundaryVertex> m_verticies;
};

}  // namespace WorldMapModel
