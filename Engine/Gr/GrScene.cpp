/*
 * Holds what a camera renders: intrusive lists of compute objects, lights, wind points and models
 * in area 0, plus a box tree of obstacles. The add functions append to area 0 through a link
 * inside each object, and the getters and GrSceneCompute walk those lists in order. Obstacles go a
 * separate way: their bounds are quantised, stored in the tree under the obstacle pointer, and
 * found again by box queries. All queries share the tree's single result list, so hits are copied
 * out at once.
 */
#include "Engine/Gr/GrScene.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dev/GrDevOcclusion.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrWind.h"
#include "Engine/Gr/GrPerf.h"

namespace {

enum : unsigned {
    GR_SCENE_AREA_GROWTH = 64,
};

constexpr Vec3 GR_SCENE_WORLD_MIN = {-64000, -64000, -25000};
constexpr Vec3 GR_SCENE_WORLD_MAX = {64000, 64000, 25000};

// May return null, also after the assertion, so callers test the result before using it.
GrSceneArea* GrSceneArea0(const CIGrScene* scene) {
    ASSERTMSG(scene->m_areas.Count() > 0, "index < m_count");
    return scene->m_areas.Count() ? scene->m_areas[0] : nullptr;
}

// The tree wants corners, while a bound stores centre and half size: centre 10 with extent 2 on an
// axis becomes 8 to 12.
BoxTreeBox GrSceneQuantize(const CIGrScene* scene, const GrBound& bound) {
    return scene->m_obstacles.QuantizeMinMax(bound.m_centre - bound.m_boxExtent,
                                             bound.m_centre + bound.m_boxExtent);
}

// The tree's hits for the box (obstacle pointers), its result list reset first.
const TFArray<uintptr_t>& GrSceneQuery(CIGrScene* scene, const Vec3& min, const Vec3& max,
                                       GrObstacleFilter filter, void* filterData) {
    scene->m_obstacles.ResetResults();
    scene->m_obstacles.Query(scene->m_obstacles.QuantizeMinMax(min, max), filter, filterData);
    // This refers to the tree's own list, so it holds only until the next query. A filter must not
    // query the same scene, as that would reset the list midway.
    return scene->m_obstacles.GetResults();
}

// Visits every area's list members in order.
template <class T, class F>
void GrSceneEachMember(const CIGrScene* scene, TList<T> GrSceneArea::*list, F visit) {
    for (GrSceneArea* area : scene->m_areas) {
        if (!area)
            continue;
        // The next member is read after the visit, so a visitor must not unlink the member it is
        // given.
        for (T* member = (area->*list).Head(); member; member = (area->*list).Next(member))
            visit(member);
    }
}

void GrSceneCopyValues(const TFArray<uintptr_t>& keys, uint32_t count, void** out) {
    for (uint32_t i = 0; i < count; ++i)
        out[i] = reinterpret_cast<void*>(keys[i]);
}

}  // namespace

CIGrScene::CIGrScene() : m_obstacles(GR_SCENE_WORLD_MIN, GR_SCENE_WORLD_MAX) {
    m_areas.SetGrowSize(GR_SCENE_AREA_GROWTH);
    // Taken before the cell is created and given back only after the cell is released in the
    // destructor.
    IGrDeviceUmbraAddRef();
    GrSceneArea* area = new GrSceneArea{new Umbra::Cell, {}, {}, {}, {}};
    area->cell->IncRef();
    m_areas.Add(area);
}

// Members still listed stay alive, unlinked.
CIGrScene::~CIGrScene() {
    for (GrSceneArea*& area : m_areas) {
        if (!area)
            continue;
        area->computes.UnlinkAll();
        area->lights.UnlinkAll();
        area->winds.UnlinkAll();
        area->cell->DecRef();
        delete area;
        area = nullptr;
    }
    IGrDeviceUmbraRelease();
}

CIGrScene* GrSceneCreate() {
    CIGrScene* scene = new CIGrScene;
    scene->IncRef();
    return scene;
}

// Only links the object and takes no reference on the scene; GrComputeSetScene is the way to a
// member that keeps its scene alive. As the object has a single link, adding it again moves it
// instead of listing it twice.
void GrSceneAddCompute(CIGrScene* scene, CIGrCompute* compute) {
    GrSceneArea* area = GrSceneArea0(scene);
    ASSERTMSG(compute, "node != existingNode");
    if (area && compute)
        area->computes.InsertTail(compute, compute->m_sceneLink);
}

void GrSceneCompute(CIGrScene* scene, uint32_t renderFlags, const CIGrFrustum* frustum,
                    uint32_t excludeMask) {
    GrPerfBegin("GrSceneCompute");
    // Without a frustum the planes stay null, which lets every bound pass.
    const Plane* planes = nullptr;
    float depthSpan = 0;
    if (frustum) {
        int32_t id;
        planes = GrFrustumGetPlanes(frustum, &id, &depthSpan);
    }
    for (GrSceneArea* area : scene->m_areas) {
        if (!area)
            continue;
        for (CIGrCompute* compute = area->computes.Head(); compute;) {
            // Read before the run, so an object may unlink itself while it runs.
            CIGrCompute* next = area->computes.Next(compute);
            // One shared bit is enough to skip: flags 2 is left out by mask 3 but not by mask 1.
            // Flags 0 passes every mask.
            if (!(compute->m_flags & excludeMask))
                GrComputeRunIfVisible(compute, renderFlags, planes, depthSpan);
            compute = next;
        }
    }
    GrPerfEnd();
}

// The point is ignored, because area 0 covers everything, even points outside the world box.
Umbra::Cell* GrSceneGetCellAt(const CIGrScene* scene, const Vec3&) {
    const GrSceneArea* area = GrSceneArea0(scene);
    return area ? area->cell : nullptr;
}

Umbra::Cell* GrSceneGetCellForBound(const CIGrScene* scene, const GrBound& bound) {
    return GrSceneGetCellAt(scene, bound.m_centre);
}

BoxTreeHandle* GrSceneAddObstacle(CIGrScene* scene, const GrBound& bound, void* obstacle) {
    return scene->m_obstacles.Insert(GrSceneQuantize(scene, bound), reinterpret_cast<uintptr_t>(obstacle));
}

void GrSceneUpdateObstacle(CIGrScene* scene, BoxTreeHandle* handle, const GrBound& bound) {
    // The handle stays valid after the move, so the caller keeps using it.
    scene->m_obstacles.Move(handle, GrSceneQuantize(scene, bound));
}

void GrSceneRemoveObstacle(CIGrScene* scene, BoxTreeHandle* handle) {
    if (handle)
        scene->m_obstacles.Remove(handle);
}

uint32_t GrSceneQueryObstacles(CIGrScene* scene, const Vec3& min, const Vec3& max,
                               void** out, uint32_t capacity, uint32_t enabled,
                               GrObstacleFilter filter, void* filterData) {
    if (!enabled)
        return 0;
    const TFArray<uintptr_t>& hits = GrSceneQuery(scene, min, max, filter, filterData);
    uint32_t count = hits.Count();
    // With 6 hits and a capacity of 4, the first 4 in the tree's order are copied, one message is
    // logged and 4 is returned. Slots past the returned count are not written.
    if (count > capacity) {
        LogMsg(LOG_SEVERITY_PERF, u"RTree max object query count exceed");
        count = capacity;
    }
    GrSceneCopyValues(hits, count, out);
    return count;
}

void GrSceneQueryObstaclesArray(CIGrScene* scene, const Vec3& min, const Vec3& max,
                                TFArray<void*>* out, GrObstacleFilter filter, void* filterData) {
    const TFArray<uintptr_t>& hits = GrSceneQuery(scene, min, max, filter, filterData);
    // Sized before the copy, which writes straight into the array's elements; no hits leaves it
    // empty.
    out->SetCount(hits.Count());
    GrSceneCopyValues(hits, hits.Count(), out->begin());
}

void GrSceneAddLight(CIGrScene* scene, CGrLight* light) {
    // The light must not be null, since its link is read here.
    if (GrSceneArea* area = GrSceneArea0(scene))
        area->lights.InsertTail(light, light->m_sceneLink);
}

void GrSceneAddWindPoint(CIGrScene* scene, CGrWind* wind) {
    if (GrSceneArea* area = GrSceneArea0(scene))
        area->winds.InsertTail(wind, wind->m_sceneLink);
}

void GrSceneAddModel(CIGrScene* scene, CIGrModel* model) {
    GrSceneArea* area = GrSceneArea0(scene);
    ASSERTMSG(model, "node != existingNode");
    if (area && model)
        area->models.InsertTail(model, model->m_sceneLink);
}

void GrSceneGetModels(const CIGrScene* scene, TFArray<CIGrModel*>* out) {
    GrPerfBegin("GrSceneGetModels");
    GrSceneEachMember(scene, &GrSceneArea::models, [&](CIGrModel* model) { out->Add(model); });
    GrPerfEnd();
}

void GrSceneGetVisibleLights(const CIGrScene* scene, uint32_t stamp, TFArray<CGrLight*>* visible,
                             TFArray<CGrLight*>* offline) {
    GrSceneEachMember(scene, &GrSceneArea::lights, [&](CGrLight* light) {
        // A light with a radius counts only if its stamp matches: asked for stamp 7, a light of
        // radius 10 last stamped 6 is skipped, while one of radius 0 is kept. This comes before
        // the offline test, so a stale offline light lands in neither array.
        if (light->m_bound.m_sphereRadius != 0 && light->m_stamp != stamp)
            return;
        const bool isOffline = light->m_flags & (GR_LIGHT_FLAG_OFFLINE << GR_LIGHT_FLAG_SHIFT);
        (isOffline ? offline : visible)->Add(light);
    });
}

void GrSceneGetAllLights(const CIGrScene* scene, TFArray<CGrLight*>* out) {
    GrSceneEachMember(scene, &GrSceneArea::lights, [&](CGrLight* light) { out->Add(light); });
}

void GrSceneGetWindPoints(const CIGrScene* scene, TFArray<CGrWind*>* out) {
    GrSceneEachMember(scene, &GrSceneArea::winds, [&](CGrWind* wind) { out->Add(wind); });
}
