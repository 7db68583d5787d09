#pragma once
// A point of the controlled character's trail: it fades by 1/200 with each
// point that comes after it. Client context thread only.

#include "Game/WorldMapModel/WmmKinds.h"

namespace WorldMapModel {

inline constexpr uint32_t WMM_ICON_TRAIL = 16935327;
inline constexpr float WMM_TRAIL_SIZE = 8.0f;

class CWorldMapPath final : public CWorldMapModel, public IWorldMapPath {
public:
    CWorldMapPath(Vec2 position, int32_t floor);

    // IWorldMapModel
    IWorldMapPath* AsPath() override { return this; }
    IWorldMapModelBase* AsModelBase() override { return this; }
    CIGrModel* CreateModel(IWorldMapRenderer* renderer) override;
    uint32_t GetCoordType() const override { return WORLD_MAP_COORD_MAP; }
    // IWorldMapObject
    Vec2 GetPosition(IWorldMapRenderer*) override { return m_position; }
    // IWorldMapModelBase
    float GetOpacityFactor() const override;
    Vec2 GetSize(IWorldMapRenderer*) override { return {WMM_TRAIL_SIZE, WMM_TRAIL_SIZE}; }
    IWorldMapModel* GetModel() override { return this; }
    // IWorldMapPath
    uint32_t GetAge() const override { return m_age; }
    void AgeStep() override;

private:
    uint32_t m_age = 0;
    Vec2 m_position;
};

}  // namespace WorldMapModel
