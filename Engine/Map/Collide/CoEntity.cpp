/*
 * Packs an entity pointer and a visibility mark into one 64-bit value and unpacks it again. The
 * two unpacking functions split the values between them: above the tag range, one answers for a
 * set visibility bit and the other for a clear one.
 */
#include "Engine/Map/Collide/CoEntity.h"

#include "Core/Common/Assert.h"

#include <cstdint>

namespace MapCollide {

uint64_t CollideEntityUserData(IEntity* entity) {
    const uint64_t userData = reinterpret_cast<uintptr_t>(entity);
    ASSERTMSG(!(userData & USER_DATA_BIT_MASK), "!(userData & USER_DATA_BIT_MASK)");
    return userData & ~USER_DATA_BIT_MASK;
}

uint64_t CollideVisibilityUserData(IEntity* owner) {
    return CollideEntityUserData(owner) | USER_DATA_VISIBILITY_PHANTOM;
}

IEntity* CollideEntityFromUserData(uint64_t userData) {
    // A value of 1 carries the visibility bit yet points nowhere, so the range test catches it in
    // both unpackers.
    if (userData <= USER_DATA_BIT_MASK || (userData & USER_DATA_VISIBILITY_PHANTOM))
        return nullptr;
    return reinterpret_cast<IEntity*>(static_cast<uintptr_t>(userData & ~USER_DATA_BIT_MASK));
}

IEntity* CollideVisibilityOwnerFromUserData(uint64_t userData) {
    if (userData <= USER_DATA_BIT_MASK || !(userData & USER_DATA_VISIBILITY_PHANTOM))
        return nullptr;
    return reinterpret_cast<IEntity*>(static_cast<uintptr_t>(userData & ~USER_DATA_BIT_MASK));
}

} // namespace MapCollide
