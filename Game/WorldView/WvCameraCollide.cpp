// The camera's sweeps through the map: which hits stop the camera, and the
// world of the thread's map (its ground, its collision scene, its tool).

#include "Game/WorldView/WvCameraCollide.h"

#include "Core/Basics/Point3f.h"
#include "Engine/Map/Collide/CoShapeSphere.h"
#include "Engine/Map/Collide/CollideSceneInt.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapObject.h"

namespace WorldViewInt::Camera {

namespace {

// The world of the calling thread's map; every answer asks the map anew.
class CWvCameraMapWorld final : public ICameraWorld {
public:
    // The map pointer is asked for only once a map is known to exist, and both answers have to
    // hold.
    bool IsCameraAvailable() override { return MapThunkIsMapCreated() && MapThunkGetMap(); }

    float GetHeight(const Vec3& point) override {
        NMap::IMap* map = MapThunkIsMapCreated() ? MapThunkGetMap() : nullptr;
        return map ? map->GetAltitude(point, 0.0f) : 0.0f;
    }

    ICollideShapeSphere* CreateSphere(float radius) override {
        if (!MapThunkIsMapCreated())
            return nullptr;
        // The cast gives null when there is no scene or it is of another type, and that null is
        // handed on as the scene.
        return MapCollide::CollideCreateSphere(dynamic_cast<MapCollide::CCollideScene*>(CollideSceneGet()), radius);
    }

    void Sweep(ICollideShapeSphere* sphere, const Vec3& from, const Vec3& to,
               std::vector<CollideHit>* hits) override {
        CameraCollideSweep(sphere, from, to, hits);
    }

    Vec3 HitCenter(const CollideHit& hit) override {
        // Without a scene the hit's position comes back as stored, with its tag left unused.
        ICollideScene* scene = MapThunkIsMapCreated() ? CollideSceneGet() : nullptr;
        return scene ? CameraCollideHitCenter(*scene, hit) : hit.position;
    }

    // No gadget marks itself as letting the camera through yet.
    bool IsCameraPassThrough(ICollider*) override { return false; }

    bool GetToolView(Vec3* eye, Vec3* center, Vec3* up, float* fov) override {
        Map::IService* service = MapServiceGet();
        // The probe is asked for its camera last, after it is known to exist and be active. Up and
        // field of view are written only on success.
        if (!service || !service->ProbeIsActive() || !service->ProbeTakeCamera(eye, center))
            return false;
        *up = {0.0f, 0.0f, -1.0f};
        *fov = CAMERA_TOOL_FOV;
        return true;
    }
};

}  // namespace

ICollideShapeSphere* CCameraSceneWorld::CreateSphere(float radius) {
    return MapCollide::CollideCreateSphere(m_scene, radius);
}

void CCameraSceneWorld::Sweep(ICollideShapeSphere* sphere, const Vec3& from, const Vec3& to,
                              std::vector<CollideHit>* hits) {
    CameraCollideSweep(sphere, from, to, hits);
}

Vec3 CCameraSceneWorld::HitCenter(const CollideHit& hit) {
    return CameraCollideHitCenter(*m_scene, hit);
}

ICameraWorld* CameraWorldOfMap() {
    // One object serves all threads. It has no fields, so sharing it is harmless, and callers must
    // not delete it.
    static CWvCameraMapWorld s_world;
    return &s_world;
}

void CameraCollideSweep(ICollideShapeSphere* sphere, const Vec3& from, const Vec3& to,
                        std::vector<CollideHit>* hits) {
    // The mask drops other kinds during the cast, yet CameraCollideResolve tests kinds again,
    // since its hits may come from another world.
    sphere->CastAll({from.x, from.y, from.z, 0}, {to.x, to.y, to.z, 0}, CAMERA_BLOCKING_KINDS, hits);
}

Vec3 CameraCollideHitCenter(ICollideScene& scene, const CollideHit& hit) {
    Vec3 center;
    scene.ToWorldPoint(&center, {hit.position.x, hit.position.y, hit.position.z, uint32_t(hit.positionTag)});
    return center;
}

// The hits must be ordered along the sweep, because the first blocking one decides. With kind 10
// at 0.1 and kind 12 at 0.6, the first is skipped and the second gives the result.
Vec3 CameraCollideResolve(ICameraWorld* world, const std::vector<CollideHit>& hits, const Vec3& from,
                          const Vec3& to) {
    for (const CollideHit& hit : hits) {
        if (!CameraCollideKindBlocks(hit.layer) || (hit.owner && world->IsCameraPassThrough(hit.owner)))
            continue;
        // The limit is inclusive: on a sweep from x 0 to 100, a hit at 0.02 ends at x 1, while one
        // at 0.021 ends at its own center.
        if (hit.fraction <= CAMERA_SWEEP_EARLY_FRACTION)
            return MathLerp(from, to, CAMERA_SWEEP_EARLY_RESULT);
        return world->HitCenter(hit);
    }
    return to;
}

}  // namespace WorldViewInt::Camera
