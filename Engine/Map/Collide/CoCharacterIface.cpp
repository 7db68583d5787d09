// The facing both character colliders keep in their platform's frame.

#include "Engine/Map/Collide/CoCharacterIface.h"

namespace MapCollide {

// Turns facings between a platform's kit frame and game orientation, whose z has the opposite
// sign.
Vec3 CollideCharacterFacingWorld(const CColliderBase& collider, const Vec3& kitFacing) {
    Vec3 world = kitFacing;
    if (IMovingPlatform* platform = collider.GetParentPlatform())
        world = platform->GetSectionFrame().DirectionToWorld(kitFacing);
    // The flip follows the rotation because the section frame works in kit axes.
    return {world.x, world.y, -world.z};
}

// Undoes the world conversion in reverse order, flipping z before rotating.
Vec3 CollideCharacterFacingLocal(const CColliderBase& collider, const Vec3& gameDirection) {
    const Vec3 kit = {gameDirection.x, gameDirection.y, -gameDirection.z};
    if (IMovingPlatform* platform = collider.GetParentPlatform())
        return platform->GetSectionFrame().DirectionToLocal(kit);
    return kit;
}

}  // namespace MapCollide
