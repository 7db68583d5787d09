#pragma once
// What owns a kit body of the collision scene: the four map models and
// every collider. A collidable's user data names its entity: values below 4
// name none (1 marks a phantom being released); otherwise the value with its
// two low bits cleared points to the entity, and bit 0 marks a visibility
// phantom whose owner collider is the pointer.

#include <cstdint>

class ICollider;

namespace MapCollide {

class CModelObstacle;
class CModelProp;
class CModelTerrain;
class CModelZone;

inline constexpr uint64_t USER_DATA_BIT_MASK = 3;
inline constexpr uint64_t USER_DATA_VISIBILITY_PHANTOM = 1;
// The user data of a phantom on its way out of the world.
inline constexpr uint64_t USER_DATA_RELEASED = 1;
// Layers of colliders (1 to 10): the ones visibility and box queries report.
inline constexpr uint32_t COLLIDE_COLLIDER_LAYERS = 0x7FE;

class IEntity {
public:
    virtual uint32_t GetLayer() = 0;
    virtual void OnBroadphaseBorder() = 0;
    virtual ICollider* AsCollider() = 0;
    virtual CModelObstacle* AsObstacle() = 0;
    virtual CModelProp* AsProp() = 0;
    virtual CModelTerrain* AsTerrain() = 0;
    virtual CModelZone* AsZone() = 0;

protected:
    ~IEntity() = default;
};

// The user data that names the entity; asserts that the pointer leaves the
// two tag bits free.
uint64_t CollideEntityUserData(IEntity* entity);
// The user data of a visibility phantom owned by the entity.
uint64_t CollideVisibilityUserData(IEntity* owner);
// The entity a body's user data names: null below 4 and for visibility
// phantoms.
IEntity* CollideEntityFromUserData(uint64_t userData);
// The owner of a visibility phantom's user data, or null.
IEntity* CollideVisibilityOwnerFromUserData(uint64_t userData);

} // namespace MapCollide
