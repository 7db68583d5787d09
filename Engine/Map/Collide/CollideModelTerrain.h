#pragma once
// The collision model of one terrain tile: a fixed body on layer 12 over a
// sampled height field of the terrain's heights (kit up = minus the
// terrain's z), rotated a quarter turn about x so that the field's up axis
// becomes the kit's.

#include "Engine/Map/Collide/CoEntity.h"
#include "Engine/Map/MapModuleApi.h"
#include "Kits/Physics/Physics.h"

#include <cstdint>

namespace MapCollide {

inline constexpr uint32_t COLLIDE_LAYER_PROP = 11;
inline constexpr uint32_t COLLIDE_LAYER_TERRAIN = 12;
inline constexpr uint32_t COLLIDE_LAYER_ZONE = 13;
inline constexpr uint32_t COLLIDE_LAYER_OBSTACLE = 14;
inline constexpr uint32_t COLLIDE_LAYER_FALLBACK = 15;

// Field samples 3 kit units (96 game units) apart; heights in game units.
inline constexpr float COLLIDE_FIELD_SPACING = 3.0f;
inline constexpr float COLLIDE_FIELD_HEIGHT_SCALE = 1.0f / 32.0f;

// The heights of one tile: sample (i, j) is minus the terrain's height at
// (first column + i, first row + j).
class CHeightFieldShape final : public IPhysHeightSource {
public:
    CHeightFieldShape(ITerrain* terrain, const MapSampleRect& rect);
    float GetHeight(unsigned i, unsigned j) const override;
    const TrnHeightSource& GetSource() const { return m_source; }

private:
    ITerrain* m_terrain;
    TrnHeightSource m_source;
};

class CModelTerrain final : public IEntity {
public:
    CModelTerrain(ITerrain* terrain, const MapSampleRect& rect);
    ~CModelTerrain();
    CModelTerrain(const CModelTerrain&) = delete;
    CModelTerrain& operator=(const CModelTerrain&) = delete;

    uint32_t GetLayer() override { return COLLIDE_LAYER_TERRAIN; }
    void OnBroadphaseBorder() override;
    ICollider* AsCollider() override { return nullptr; }
    CModelObstacle* AsObstacle() override { return nullptr; }
    CModelProp* AsProp() override { return nullptr; }
    CModelTerrain* AsTerrain() override { return this; }
    CModelZone* AsZone() override { return nullptr; }
    // The fixed body at the kit position (one reference held by the model);
    // user data is the caller's (the model's own for map tiles).
    CPhysBody* CreateBody(const Vec3& kitPosition, uint64_t userData);
    CPhysBody* GetModelRigidBody() const { return m_body; }
    const CHeightFieldShape& GetHeights() const { return m_heights; }
    unsigned GetXRes() const { return m_xRes; }
    unsigned GetZRes() const { return m_zRes; }

private:
    CHeightFieldShape m_heights;
    unsigned m_xRes;
    unsigned m_zRes;
    CPhysBody* m_body = nullptr;
};

}  // namespace MapCollide
