/*
 * Keeps one map's modules by id along with its view, scene and cameras, and answers map-wide
 * questions by finding the module concerned and forwarding to it. Where the map lacks that module,
 * the question gets a neutral answer and the command does nothing, so callers need not know the
 * map type. Slots are made by ReserveModules and filled by SetModule; the destructor hands them
 * all to the registry. Distance questions build on each other: the prefetch view takes its range
 * from GetFarDistance, which in turn asks the environment and the terrain client.
 */
#include "Engine/Map/MapObjectInt.h"

#include "Core/Common/Assert.h"
#include "Core/Common/RefObject.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Map/MapDebug.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapPerf/MapPerf.h"
#include "Engine/Map/MapPrefs.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelInt.h"

#include <algorithm>
#include <iterator>
#include <cstring>

namespace NMap {

namespace {

// View distance levels and what one level is worth in world units.
constexpr int32_t MAP_VIEW_LEVEL_MIN = 4;
constexpr int32_t MAP_VIEW_LEVEL_MAX = 20;

// Static, so the pointer that GetParamsGuid returns stays valid on a map without parameters.
const uint8_t s_zeroGuid[16] = {};

template <class T>
void MapHandleRelease(T** handle) {
    // The cast gives null the type T*; a bare nullptr offers no pointer type to deduce a template
    // argument from.
    RefObjectAssign(handle, static_cast<T*>(nullptr));
}
const MapRect s_zeroRect = {0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace

Vec3 MapViewDirection(const Vec3& eye, const Vec3& target) {
    const Vec3 direction = target - eye;
    const float length = MathLength(direction);
    // Written as a negated comparison so that a NaN length also ends here. Eye and target in one
    // place give the zero vector instead of a division by zero; an offset of (0, 3, 4) has length
    // 5 and gives (0, 0.6, 0.8).
    if (!(length >= 1e-6f))
        return {0.0f, 0.0f, 0.0f};
    return direction / length;
}

// A null name becomes an empty one, and a null registry means the process-wide one. The registry
// is kept by pointer and used again in the destructor, so it must outlive the map.
CMap::CMap(const char16_t* name, int32_t mapType, int32_t project,
           const CMapModuleRegistry* registry)
    : m_project(project),
      m_mapType(mapType),
      m_modules(MEM_ARENA_DEFAULT),
      m_name(name ? name : u""),
      m_registry(registry ? registry : MapModuleRegistryGet()) {
    m_modules.SetGrowSize(64);
    if (m_mapType != MAP_TYPE_SERVER)
        MapFileTableAcquire();
}

// Order matters here: the modules go before the scene and cameras, so that a module's teardown can
// still reach them through the map.
CMap::~CMap() {
    // The debug drawing's models live in this map's scene.
    if (m_mapType != MAP_TYPE_SERVER)
        MapDebugSetEnabled(this, false);
    // The count is the number of slots, empty ones included, not the number of modules set.
    if (m_modules.Count())
        m_registry->Destroy(uint32_t(m_mapType), m_modules.Count(), m_modules.Ptr());
    m_modules.Free();
    MapHandleRelease(&m_scene);
    MapHandleRelease(&m_mainCamera);
    MapHandleRelease(&m_reflectionCamera);
    MapHandleRelease(&m_secondaryCamera);
    // Pairs with the acquire in the constructor; both test the map type, which therefore must not
    // change while the map lives.
    if (m_mapType != MAP_TYPE_SERVER)
        MapFileTableRelease();
    MapPerfToolShow(false);
}

IMapModule* CMap::GetModule(uint32_t id) {
    ASSERTMSG(id < m_modules.Count(), "index < m_count");
    return id < m_modules.Count() ? m_modules[id] : nullptr;
}

// Unlike GetModule, this accepts an id beyond the slots without an assert, so it suits callers
// that only want to ask.
bool CMap::HasModule(uint32_t id) {
    return id < m_modules.Count() && m_modules[id];
}

// Overwrites the slot and does not destroy a module already in it. An id beyond the slots asserts
// and stores nothing.
void CMap::SetModule(uint32_t id, IMapModule* module) {
    ASSERTMSG(id < m_modules.Count(), "index < m_count");
    if (id < m_modules.Count())
        m_modules[id] = module;
}

// Only ever grows: a maxId of 31 gives 32 slots, and a later call with 10 changes nothing.
void CMap::ReserveModules(uint32_t maxId) {
    const unsigned old = m_modules.Count();
    if (maxId + 1 <= old)
        return;
    m_modules.SetCount(maxId + 1);
    // Only the new slots are cleared, so modules already set survive. The loops over m_modules
    // rely on null to mark an empty slot.
    std::fill(m_modules.begin() + old, m_modules.end(), nullptr);
}

IDecalContext* CMap::GetDecalModuleValue() {
    IMapDecal* decal = Find<IMapDecal>(MAP_MODULE_DECAL);
    return decal ? decal->GetDecalContext() : nullptr;
}

void CMap::GetView(Vec3* position, Vec3* target, Vec3* up) {
    ASSERT(position);
    if (position)
        *position = m_eye;
    if (target)
        *target = m_target;
    if (up)
        *up = m_up;
}

float CMap::GetTerrainViewDistance() {
    ITerrainClient* terrain = Find<ITerrainClient>(MAP_MODULE_TERRAIN_CLIENT);
    return terrain ? terrain->GetStreamRadius() : MAP_DEFAULT_FAR_DISTANCE;
}

float CMap::GetAltitude(const Vec3& point, float radius) {
    ITerrain* terrain = Find<ITerrain>(MAP_MODULE_TERRAIN);
    if (!terrain)
        return 0.0f;
    float altitude = 0.0f;
    // A radius of exactly 0 asks for the height at the point; any other value asks for the disc
    // around it.
    const bool found = radius == 0.0f ? terrain->GetAltitudePoint(point.x, point.y, &altitude)
                                      : terrain->GetAltitudeDisc(point.x, point.y, radius,
                                                                 &altitude);
    // Map data can leave a point of the map's rectangle without ground (a
    // terrain smaller than the rectangle, a streamed chunk not in): such a
    // point stands at height 0.
    if (!found)
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__, u"Map: no ground at (%.1f, %.1f).",
                        double(point.x), double(point.y));
    return found ? altitude : 0.0f;
}

// Moves the point at least one unit inside the map rectangle first: with x from 0 to 100, a point
// at 150 is looked up at 99. The lower bound is applied last and wins when the rectangle is under
// two units wide, so the zero rectangle gives (1, 1).
float CMap::GetAltitudeClamped(const Vec3& point, float radius) {
    const MapRect& rect = *GetRect();
    const float x = std::max(rect.x0 + 1.0f, std::min(point.x, rect.x1 - 1.0f));
    const float y = std::max(rect.y0 + 1.0f, std::min(point.y, rect.y1 - 1.0f));
    return GetAltitude({x, y, 0.0f}, radius);
}

uint32_t CMap::GetParamsFlags() {
    IMapParams* params = Find<IMapParams>(MAP_MODULE_PARAMS);
    return params ? params->GetFlags() : 0;
}

const uint8_t* CMap::GetParamsGuid() {
    IMapParams* params = Find<IMapParams>(MAP_MODULE_PARAMS);
    return params ? params->GetGuid() : s_zeroGuid;
}

const MapRect* CMap::GetRect() {
    IMapParams* params = Find<IMapParams>(MAP_MODULE_PARAMS);
    // Falls back to a static rectangle rather than null, since GetAltitudeClamped dereferences the
    // result unchecked.
    return params ? params->GetRect() : &s_zeroRect;
}

float CMap::GetLoadProgress() {
    // Asking for progress also moves model loading on, so this is more than a plain getter.
    NModel::ModelAdvanceFiles(MODEL_ADVANCE_LOAD_DONE, 1.0f);
    float progress = 1.0f;
    for (IMapModule* module : m_modules) {
        // As a product, two modules at 0.5 give 0.25, and a single module at 0 holds the whole map
        // at 0.
        if (module)
            progress *= module->GetLoadProgress();
    }
    return progress;
}

float CMap::GetShadowScale() {
    IMapShadow* shadow = Find<IMapShadow>(MAP_MODULE_SHADOW);
    return shadow ? shadow->GetScale() : 0.0f;
}

float CMap::GetFarDistance(const Vec3& eye, bool firstUpdate) {
    IEnv::IEnvContext* environment = Find<IEnv::IEnvContext>(MAP_MODULE_ENVIRONMENT);
    const float environmentFar =
        environment ? environment->GetVisibleDistance(eye.z) : MAP_DEFAULT_FAR_DISTANCE;
    // The nearer limit wins: an environment distance of 5000 and a terrain radius of 3000 give
    // 3000.
    return std::min(environmentFar, GetTerrainViewDistance());
}

uint32_t CMap::CollideQuery(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    IMapCollide* collide = Find<IMapCollide>(MAP_MODULE_COLLIDE);
    return collide ? collide->Query(a, b, c, d) : 0;
}

uint32_t CMap::CollideCast(const Vec3& a, const Vec3& b, Vec3* hitPosition) {
    IMapCollide* collide = Find<IMapCollide>(MAP_MODULE_COLLIDE);
    if (!collide)
        return 0;
    // Zeroed first, because hitPosition is copied out whether or not the cast hit; callers must go
    // by the return value. Without a collision module hitPosition is left untouched.
    MapCollideResult result = {};
    const uint32_t hit = collide->Cast(a, b, -1, &result);
    if (hitPosition)
        *hitPosition = result.hitPosition;
    return hit;
}

void CMap::ApplyPrefs() {
    if (ITerrainClient* terrain = Find<ITerrainClient>(MAP_MODULE_TERRAIN_CLIENT))
        terrain->ApplyPrefs();
    if (IMapDecal* decal = Find<IMapDecal>(MAP_MODULE_DECAL))
        decal->ApplyPrefs();
    if (IMapProp* prop = Find<IMapProp>(MAP_MODULE_PROP))
        prop->ApplyPrefs();
    if (IMapZone* zone = Find<IMapZone>(MAP_MODULE_ZONE))
        zone->ApplyPrefs();
    if (IMapShadow* shadow = Find<IMapShadow>(MAP_MODULE_SHADOW))
        shadow->ApplyPrefs();
}

// Each call replaces all three cameras, so camera pointers fetched before it must not be used
// afterwards.
void CMap::SetScene(CIGrScene* scene) {
    RefObjectAssign(&m_scene, scene);
    CIGrCamera** cameras[] = {&m_mainCamera, &m_reflectionCamera, &m_secondaryCamera};
    for (CIGrCamera** camera : cameras) {
        MapHandleRelease(camera);
        *camera = GrCameraCreate();
    }
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransLoadIdentity(GR_TRANSFORM_VIEW);
    for (CIGrCamera** camera : cameras) {
        GrCameraUpdateFrustum(*camera);
        GrCameraSetScene(*camera, m_scene);
    }
    // Set anew on each call because the cameras have just been created; the main camera keeps the
    // flags it was created with.
    GrCameraSetPassFlags(m_reflectionCamera, 1);
    GrCameraSetPassFlags(m_secondaryCamera, 2);
}

void CMap::RefreshEnvironment() {
    if (IEnv::IEnvContext* environment = Find<IEnv::IEnvContext>(MAP_MODULE_ENVIRONMENT))
        environment->ShowLightingPanel();
}

void CMap::ResetForReentry() {
    if (IMapProp* prop = Find<IMapProp>(MAP_MODULE_PROP))
        prop->ResetForVisit();
    if (IMapLight* light = Find<IMapLight>(MAP_MODULE_LIGHT))
        light->ResetForVisit();
    if (IEnv::IEnvContext* environment = Find<IEnv::IEnvContext>(MAP_MODULE_ENVIRONMENT))
        environment->ReleaseAllBindings();
    if (IMapAudioContext* audio = Find<IMapAudioContext>(MAP_MODULE_AUDIO))
        audio->ReapplyEnableStates();
    if (IMapDecal* decal = Find<IMapDecal>(MAP_MODULE_DECAL))
        decal->ResetForVisit();
    if (IMapCollide* collide = Find<IMapCollide>(MAP_MODULE_COLLIDE))
        collide->ResetForVisit();
    // Clears this one flag; a loading budget in progress stays marked.
    m_flags &= ~MAP_FLAG_UPDATED;
}

void CMap::SetViewDistanceLevel(int32_t level) {
    // Level 2 becomes 4 and level 25 becomes 20, so both modules get the same level within range.
    const int32_t clamped = std::clamp(level, MAP_VIEW_LEVEL_MIN, MAP_VIEW_LEVEL_MAX);
    if (IMapProp* prop = Find<IMapProp>(MAP_MODULE_PROP))
        prop->SetViewDistanceLevel(clamped);
    if (IMapZone* zone = Find<IMapZone>(MAP_MODULE_ZONE))
        zone->SetViewDistanceLevel(clamped);
}

// Only stores the view for GetView; no module is told of it here.
void CMap::SetView(const Vec3& eye, const Vec3& target, const Vec3& up) {
    m_eye = eye;
    m_target = target;
    m_up = up;
}

void CMap::ForwardToModule8(uint32_t a, uint32_t b) {
    if (IMapModule8* module = Find<IMapModule8>(MAP_MODULE_UNUSED_8))
        module->Forward(a, b);
}

void CMap::SetTerrainDetail(uint32_t flag) {
    if (ITerrainClient* terrain = Find<ITerrainClient>(MAP_MODULE_TERRAIN_CLIENT))
        terrain->SetLodDistanceMode(flag);
}

void CMap::NotifyListenerA(uint32_t a, uint32_t b, uint32_t c) {
    if (m_listener)
        m_listener->OnMapNotifyA(a, b, c);
}

void CMap::NotifyListenerB(uint32_t a, uint32_t b, uint32_t c) {
    if (m_listener)
        m_listener->OnMapNotifyB(a, b, c);
}

void CMap::BeginLoadingBudget() {
    // The flag is set even when there is no terrain client to give the budget to.
    m_flags |= MAP_FLAG_LOADING_BUDGET;
    if (ITerrainClient* terrain = Find<ITerrainClient>(MAP_MODULE_TERRAIN_CLIENT))
        terrain->SetBaseBudget(1);
}

void CMap::EndLoadingBudget() {
    m_flags &= ~MAP_FLAG_LOADING_BUDGET;
    if (ITerrainClient* terrain = Find<ITerrainClient>(MAP_MODULE_TERRAIN_CLIENT)) {
        terrain->SetBaseBudget(0);
        // Ending the budget also enables the terrain client, which BeginLoadingBudget does not do,
        // so this call matters even without a matching begin.
        terrain->SetEnabled(1);
    }
}

MapPrefetchView CMap::MakePrefetchView(const Vec3& eye, const Vec3& target, const Vec3& third,
                                       bool flag) {
    // The view carries a unit direction, not the target point; it is zero when eye and target
    // coincide.
    return {eye, MapViewDirection(eye, target), third, GetFarDistance(eye, false), 0,
            flag ? 1u : 0u};
}

void CMap::PrefetchView(const Vec3& eye, const Vec3& target, const Vec3& third, bool flag) {
    const MapPrefetchView view = MakePrefetchView(eye, target, third, flag);
    // Modules are visited by ascending id, not in creation order, so one module's prefetch cannot
    // count on those it depends on having gone first.
    for (IMapModule* module : m_modules) {
        if (module)
            module->PrefetchView(view);
    }
}

void CMap::PrefetchAhead(const Vec3& eye, const Vec3& target, const Vec3& third) {
    const MapPrefetchView view = MakePrefetchView(eye, target, third, false);
    for (IMapModule* module : m_modules) {
        if (module)
            module->PrefetchAhead(view);
    }
}

// Leaves out untouched on a map without a mission module, where GetInterestPointCount gives 0; ask
// for the count first.
void CMap::GetInterestPoint(uint32_t index, MapInterestPoint* out) {
    if (IMission* mission = Find<IMission>(MAP_MODULE_MISSION))
        mission->GetInterestPoint(index, out);
}

uint32_t CMap::GetInterestPointCount() {
    IMission* mission = Find<IMission>(MAP_MODULE_MISSION);
    return mission ? mission->GetInterestPointCount() : 0;
}

IWater* CMap::GetWater() {
    return Find<IWater>(MAP_MODULE_WATER);
}

}  // namespace NMap
