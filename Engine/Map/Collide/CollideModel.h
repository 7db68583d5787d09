#pragma once
// The collision models of placed geometry: obstacles, props and ground-cover
// zones, each one fixed body over its geometry's shape for an animation at
// a scale, or over a small box on the fallback layer when the geometry has
// no shape for it.

#include "Engine/Map/Collide/CollideModelTerrain.h"
#include "Engine/Map/Collide/CollideScene.h"
#include "Kits/Physics/Physics.h"

#include <cstdint>

namespace MapCollide {

class CCollideScene;
class CGeometry;

// The default animation token, and the zones' token.
inline constexpr uint32_t COLLIDE_DEFAULT_TOKEN[2] = {0xDF07C8BA, 44};
inline constexpr uint32_t COLLIDE_ZONE_TOKEN[2] = {0xE502B9FA, 131};
// Half side of the fallback box, kit units.
inline constexpr float COLLIDE_FALLBACK_BOX = 0.05f;

// What the three kinds share: the geometry and the body (one reference),
// whose user data names the model.
class CModelGeometryBody : public ISceneOwned, public IEntity {
public:
    explicit CModelGeometryBody(CGeometry* geometry) : m_geometry(geometry) {}
    ~CModelGeometryBody() override;
    CModelGeometryBody(const CModelGeometryBody&) = delete;
    CModelGeometryBody& operator=(const CModelGeometryBody&) = delete;

    CGeometry* GetGeometry() const { return m_geometry; }
    CPhysBody* GetModelRigidBody() const { return m_body; }
    void SetDebugColour(uint32_t argb);
    // Clears the body's user data and drops it.
    void ReleaseBody();

    ICollider* AsCollider() override { return nullptr; }
    CModelObstacle* AsObstacle() override { return nullptr; }
    CModelProp* AsProp() override { return nullptr; }
    CModelTerrain* AsTerrain() override { return nullptr; }
    CModelZone* AsZone() override { return nullptr; }

protected:
    // The body over the token's shape at the scale on the layer, or over the
    // fallback box on layer 15: fixed, or keyframed (driven by velocities).
    CPhysBody* CreateGeometryBody(const uint32_t token[2], float scale, unsigned layer, const Vec3& position,
                                  const Quat& rotation, bool keyframed = false);

private:
    CGeometry* m_geometry;
    CPhysBody* m_body = nullptr;
};

class CModelObstacle final : public CModelGeometryBody {
public:
    using CModelGeometryBody::CModelGeometryBody;
    uint32_t GetLayer() override { return COLLIDE_LAYER_OBSTACLE; }
    void OnBroadphaseBorder() override;
    CModelObstacle* AsObstacle() override { return this; }
    CPhysBody* CreateBody(const Vec3& kitPosition);
    // The surface of a triangle of the obstacle's shape (part index 0).
    uint16_t MaterialAt(uint32_t partIndex, uint32_t shapeKey) const;
};

class CModelZone final : public CModelGeometryBody {
public:
    using CModelGeometryBody::CModelGeometryBody;
    uint32_t GetLayer() override { return COLLIDE_LAYER_ZONE; }
    void OnBroadphaseBorder() override;
    CModelZone* AsZone() override { return this; }
    CPhysBody* CreateBody(const Vec3& kitPosition, const Quat& kitRotation, float scale);

private:
    float m_scale = 1.0f;
};

class CModelProp final : public CModelGeometryBody {
public:
    // A token of (0, 0) becomes the default token; a token the geometry
    // lacks is logged.
    CModelProp(CGeometry* geometry, uint64_t propId, const uint32_t token[2], const Vec3& kitPosition,
               const Quat& kitRotation, float scale);
    uint32_t GetLayer() override { return COLLIDE_LAYER_PROP; }
    void OnBroadphaseBorder() override;
    CModelProp* AsProp() override { return this; }
    // A new body on the layer. Without a body the prop's own transform and
    // its requested token place it; a body the prop had is replaced where it
    // stands with the current token, and the new one enters the world at
    // once when the old one was in it.
    CPhysBody* CreateBody(CCollideScene* scene, unsigned layer, bool keyframed = false);
    uint64_t GetPropId() const { return m_propId; }
    const uint32_t* GetCurrentToken() const { return m_currentToken; }
    const uint32_t* GetRequestedToken() const { return m_requestedToken; }

    // Where the body belongs: the scene's prop refresh moves it there.
    void SetTransform(const Vec3& kitPosition, const Quat& kitRotation);
    // Whether the token's shape differs from the current token's.
    bool ShapeChangesWith(const uint32_t token[2]) const;
    // Requests the token for the next refresh; answers whether the shape
    // changes with it.
    bool SetAnimation(const uint32_t token[2]);
    void SetCurrentAnimation(const uint32_t token[2]);
    // The surface of a triangle of the current animation's part, or
    // COLLIDE_NO_SURFACE.
    uint16_t MaterialAt(uint32_t partIndex, uint32_t shapeKey) const;
    // Whether the requested token or the transform no longer match the body.
    bool NeedsRebuild() const;

private:
    uint64_t m_propId;
    uint32_t m_currentToken[2];
    uint32_t m_requestedToken[2];
    Vec3 m_position;
    Quat m_rotation;
    float m_scale;
};

// The terrain tile model as the scene owns it.
class CModelTerrainOwned final : public ISceneOwned {
public:
    CModelTerrainOwned(ITerrain* terrain, const MapSampleRect& rect) : m_model(terrain, rect) {}
    CModelTerrain& Model() { return m_model; }

private:
    CModelTerrain m_model;
};

}  // namespace MapCollide
