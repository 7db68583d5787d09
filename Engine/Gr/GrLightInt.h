#pragma once
// The scene membership that lights and wind points share: the held scene,
// the enabled flag and the compute object that stamps the frames in which
// the bound was visible.

#include "Core/Common/Assert.h"
#include "Engine/Map/Structure/FadeSet.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrScene.h"

#include <cmath>

struct GrEmitterPlace {
    GrEmitterPlace() = default;
    GrEmitterPlace(const GrEmitterPlace&) = delete;
    GrEmitterPlace& operator=(const GrEmitterPlace&) = delete;
    ~GrEmitterPlace() {
        if (compute)
            compute->DecRef();
        if (scene)
            scene->DecRef();
    }

    CIGrCompute* compute = nullptr;
    int32_t enabled = 1;
    CIGrScene* scene = nullptr;
};

inline void GrEmitterLink(CIGrScene* scene, CGrLight* light) {
    GrSceneAddLight(scene, light);
}
inline void GrEmitterLink(CIGrScene* scene, CGrWind* wind) {
    GrSceneAddWindPoint(scene, wind);
}

// Linked while it has a scene and is enabled.
template <class T>
void GrEmitterRelink(T* owner) {
    if (owner->m_place.scene && owner->m_place.enabled)
        GrEmitterLink(owner->m_place.scene, owner);
    else
        owner->m_sceneLink.Unlink();
}

template <class T>
void GrEmitterSetEnabled(T* owner, int32_t enabled) {
    owner->m_place.enabled = enabled;
    GrEmitterRelink(owner);
}

void GrEmitterStamp(void* stamp);

// One frame of the fade set's selection: a step of 1/30 s, then the
// candidates; sorted unless compare is null.
void GrEmitterFade(CFadeSet* fades, uint32_t count, void* const* items, const float* keys,
                   FadeSetCompare compare);

// Calls visit(T* member, float alpha) for each member of the set in order.
template <class T, class F>
void GrEmitterForEachFaded(const CFadeSet* fades, F&& visit) {
    void* object;
    float alpha;
    for (const FadeSetEntry* entry = fades->Next(nullptr, &object, &alpha); entry;
         entry = fades->Next(entry, &object, &alpha))
        visit(static_cast<T*>(object), alpha);
}

// The compute object is made on the first call and given the owner's
// bound (T::UpdateCompute); it leaves the old scene with the owner.
template <class T>
void GrEmitterSetScene(T* owner, CIGrScene* scene) {
    GrEmitterPlace& place = owner->m_place;
    if (scene == place.scene)
        return;
    if (scene)
        scene->IncRef();
    if (place.scene)
        place.scene->DecRef();
    place.scene = scene;
    if (!place.compute) {
        place.compute = GrComputeCreate(GrEmitterStamp, &owner->m_stamp, GR_COMPUTE_SKIP_RENDER_FLAG_10);
        owner->UpdateCompute();
    }
    GrComputeSetScene(place.compute, scene);
    GrEmitterRelink(owner);
}

inline void GrEmitterCheckRange(float nearDist, float farDist) {
    const bool ok = nearDist < HUGE_EXTENT && farDist < HUGE_EXTENT;
    ASSERTMSG(ok, "nearDist < HUGE_EXTENT && farDist < HUGE_EXTENT");
}

inline void GrEmitterCheckPosition(const Vec3& position) {
    ASSERTMSG(std::fabs(position.x) < HUGE_EXTENT && std::fabs(position.y) < HUGE_EXTENT &&
                  std::fabs(position.z) < HUGE_EXTENT,
              "fabsf(position.x) < HUGE_EXTENT && fabsf(position.y) < HUGE_EXTENT && fabsf(position.z) < HUGE_EXTENT");
}

// The bound's radius is the sphere's own, not its box's.
inline void GrEmitterSetSphere(GrBound* bound, CIGrCompute* compute, const Vec3& centre, float radius) {
    bound->m_boxExtent = {radius, radius, radius};
    bound->m_centre = centre;
    bound->m_sphereRadius = radius;
    if (compute)
        GrComputeSetBoundsSphere(compute, centre, radius);
}

// Point lights and wind points: records that begin with a position and
// keep a near and far distance, bounded by the sphere (position, far).
template <class T>
void GrEmitterUpdateSphere(T* owner) {
    GrEmitterSetSphere(&owner->m_bound, owner->m_place.compute, owner->m_record.position,
                       owner->m_record.farDist);
}

template <class T>
void GrEmitterSetRange(T* owner, float nearDist, float farDist) {
    GrEmitterCheckRange(nearDist, farDist);
    owner->m_record.nearDist = nearDist;
    owner->m_record.farDist = farDist;
    GrEmitterUpdateSphere(owner);
}

template <class T>
void GrEmitterSetPosition(T* owner, const Vec3& position) {
    GrEmitterCheckPosition(position);
    owner->m_record.position = position;
    GrEmitterUpdateSphere(owner);
}
