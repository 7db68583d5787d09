// The program's kit initialiser, registered with the per-thread resource
// service before main, and the point converter it installs.

#include "Engine/Map/Collide/CoThread.h"

#include "Engine/Map/Collide/CollideScene.h"

namespace MapCollide {

namespace {

CPointConverter s_pointConverter;
CHavokInitializer s_havokInitializer(&s_pointConverter);
const unsigned s_havokInitializerSlot = TlsResourceRegister(&s_havokInitializer);

}  // namespace

CPointConverter& CollidePointConverterGet() {
    (void)s_havokInitializerSlot;
    return s_pointConverter;
}

void CPointConverter::ToWorldPoint(Point3f* pointInOut) {
    ICollideScene* scene = CollideSceneGet();
    if (!scene)
        return;
    Vec3 world = {pointInOut->x, pointInOut->y, pointInOut->z};
    scene->ToWorldPoint(&world, *pointInOut);
    pointInOut->x = world.x;
    pointInOut->y = world.y;
    pointInOut->z = world.z;
}

void CPointConverter::ToWorldPointInterpolated(Point3f* out, const Point3f& point) {
    // The scene keeps no interpolated platform frames: the frame as of the
    // last step serves.
    *out = point;
    ToWorldPoint(out);
}

void CPointConverter::DirectionToWorld(Vec3* out, int32_t, const Vec3& direction) {
    // The scene knows no sections yet.
    *out = direction;
}

void CPointConverter::DirectionToWorldInterpolated(Vec3* out, int32_t sectionId, const Vec3& direction) {
    DirectionToWorld(out, sectionId, direction);
}

void CPointConverter::DirectionToSection(Vec3* out, int32_t sectionId, const Vec3& direction) {
    DirectionToWorld(out, sectionId, direction);
}

void CPointConverter::DirectionToSectionInterpolated(Vec3* out, int32_t sectionId, const Vec3& direction) {
    DirectionToWorld(out, sectionId, direction);
}

}  // namespace MapCollide
