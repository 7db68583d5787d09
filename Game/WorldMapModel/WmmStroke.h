#pragma once
// A player's drawing on the map: a ribbon through its points
// (WmmStrokeMesh.h) in continent coordinates, one vertex set per renderer,
// rebuilt every frame as its points age; a point leaves at three seconds.
// The model context removes the stroke three seconds after its last point.
// Client context thread only.

#include "Game/WorldMapModel/WmmKinds.h"
#include "Game/WorldMapModel/WmmStrokeMesh.h"

class CIGrAppDynaset;

namespace WorldMapModel {

class CWorldMapStroke final : public CWorldMapModel, public IWorldMapStroke {
public:
    // The stroke keeps the low byte of the player id; it lies on floor.
    CWorldMapStroke(uint32_t playerId, uint32_t strokeId, uint32_t serial, int32_t floor);
    ~CWorldMapStroke() override;

    uint32_t GetPointCount() const { return m_points.Count(); }
    const WmmStrokePoint& GetPoint(uint32_t index) const { return m_points[index]; }
    // The vertex set of that renderer, or null.
    CIGrAppDynaset* FindDynaset(IWorldMapRenderer* renderer) const;

    // IWorldMapModel
    IWorldMapStroke* AsStroke() override { return this; }
    IWorldMapModelBase* AsModelBase() override { return this; }
    CIGrModel* CreateModel(IWorldMapRenderer* renderer) override;
    uint32_t GetCoordType() const override { return WORLD_MAP_COORD_CONTINENT; }
    void Advance(float elapsedSeconds) override;
    // IWorldMapObject: the mesh is in continent coordinates, so it sits at
    // the continent's origin.
    Vec2 GetPosition(IWorldMapRenderer*) override { return {0.0f, 0.0f}; }
    // IWorldMapModelBase
    void OnRendererRemoved(IWorldMapRenderer* renderer) override;
    void OnRendererAdded(IWorldMapRenderer* renderer, int32_t layer, float mapRotation) override;
    // No size of its own (edge pinning leaves it alone).
    Vec2 GetSize(IWorldMapRenderer*) override { return {WORLD_MAP_UNSET_POSITION, WORLD_MAP_UNSET_POSITION}; }
    IWorldMapModel* GetModel() override { return this; }
    // IWorldMapStroke
    void SetLastPoint(float x, float y) override;
    uint32_t GetStrokeId() const override { return m_strokeId; }
    uint32_t GetPlayerId() const override { return m_playerId; }
    void AddPoint(Vec2 position, float age) override;
    uint32_t GetSerial() const override { return m_serial; }

private:
    struct Mesh {
        CIGrAppDynaset* dynaset;
        IWorldMapRenderer* renderer;
    };

    void WriteMesh(const Mesh& mesh, const WmmStrokePoint* points, uint32_t count);

    uint32_t m_strokeId;
    TFArray<Mesh> m_meshes;
    uint8_t m_playerId;
    TFArray<WmmStrokePoint> m_points;
    uint32_t m_serial;
};

}  // namespace WorldMapModel
