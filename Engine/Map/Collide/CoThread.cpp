// The program's kit initialiser, registered with the per-thread resource
// service before main, and the point converter it installs.

#include "Engine/Map/Collide/CoThread.h"

#include "Engine/Map/Collide/CoBase.h"
#include "Engine/Map/Collide/CollideScene.h"

namespace MapCollide {

namespace {

// Order matters here: objects of one file are initialised from top to bottom, so the converter
// exists before the initialiser takes its address, and the initialiser before it is registered.
CPointConverter s_pointConverter;
CHavokInitializer s_havokInitializer(&s_pointConverter);
const unsigned s_havokInitializerSlot = TlsResourceRegister(&s_havokInitializer);

}  // namespace

// Naming the slot keeps the constant from counting as unused; its value has no use here, as the
// registration itself is the point.
CPointConverter& CollidePointConverterGet() {
    (void)s_havokInitializerSlot;
    return s_pointConverter;
}

// The same object serves as input and output. That works because ConvertPoint reads the point into
// a local before it writes the result.
void CPointConverter::ToWorldPoint(Point3f* pointInOut) {
    ConvertPoint(pointInOut, *pointInOut, false);
}

void CPointConverter::ToWorldPointInterpolated(Point3f* out, const Point3f& point) {
    ConvertPoint(out, point, true);
}

void CPointConverter::DirectionToWorld(Vec3* out, int32_t sectionId, const Vec3& direction) {
    ConvertDirection(out, sectionId, direction, false, true);
}

void CPointConverter::DirectionToWorldInterpolated(Vec3* out, int32_t sectionId, const Vec3& direction) {
    ConvertDirection(out, sectionId, direction, true, true);
}

void CPointConverter::DirectionToSection(Vec3* out, int32_t sectionId, const Vec3& direction) {
    ConvertDirection(out, sectionId, direction, false, false);
}

void CPointConverter::DirectionToSectionInterpolated(Vec3* out, int32_t sectionId, const Vec3& direction) {
    ConvertDirection(out, sectionId, direction, true, false);
}

// A converted point keeps its section but is no longer local.
void CPointConverter::ConvertPoint(Point3f* out, const Point3f& point, bool interpolated) {
    ICollideScene* scene = CollideSceneGet();
    // Null covers no scene as well as a point that is not local to a known section. As a converted
    // point is no longer local, converting it twice changes nothing more.
    IMovingPlatform* platform = scene ? CollideLocalPointPlatform(*scene, point) : nullptr;
    if (!platform) {
        *out = point;
        return;
    }
    PhysPoint kit = PhysPointFromGame(point);
    const CPhysSectionFrame frame =
        interpolated ? platform->GetInterpolatedSectionFrame() : platform->GetSectionFrame();
    frame.TransformToWorld(&kit);
    *out = PhysPointToGame(kit);
}

void CPointConverter::ConvertDirection(Vec3* out, int32_t sectionId, const Vec3& direction, bool interpolated,
                                       bool toWorld) {
    ICollideScene* scene = CollideSceneGet();
    // A negative section means none and is stopped before the lookup.
    IMovingPlatform* platform = scene && sectionId >= 0 ? scene->GetSectionCollider(sectionId) : nullptr;
    if (!platform) {
        *out = direction;
        return;
    }
    const CPhysSectionFrame frame =
        interpolated ? platform->GetInterpolatedSectionFrame() : platform->GetSectionFrame();
    // Only the frame's turn applies, not its position. The local copy also lets `out` and
    // `direction` be the same vector.
    const Vec3 kit = PhysVecFromGame(direction);
    *out = PhysVecToGame(toWorld ? frame.DirectionToWorld(kit) : frame.DirectionToLocal(kit));
}

}  // namespace MapCollide
