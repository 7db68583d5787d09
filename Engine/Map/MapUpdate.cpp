// The per-frame update: the camera, then every module's advance in one fixed
// order, each in its profiler zone; and the bracket around the world's
// drawing.

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Map/Environment/EnvSettings.h"
#include "Engine/Map/MapDebug.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapPerf/MapPerf.h"
#include "Engine/Map/MapPrefs.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/Services/PagedImage/PagedImage.h"

#include <algorithm>

namespace NMap {

namespace {

// A first update stands for a long absence.
constexpr float MAP_FIRST_UPDATE_DT = 10.0f;
// Below a far distance of 12288 the half-distance rule would give less than this, so the decal
// range stops shrinking there.
constexpr float MAP_DECAL_RANGE_MIN = 6144.0f;
constexpr float MAP_CUBE_MAP_RANGE = 10000.0f;

// The far plane's share for each reflections level.
constexpr float s_reflectionFarFactor[MAP_PREF_REFLECTIONS_TERM] = {0.5f, 0.75f, 1.0f};

}  // namespace

void CMap::Update(float dt, const Vec3& eye, const Vec3& target, const Vec3& up) {
    CTelemetryZone zone("MapUpdate");
    RunUpdate(dt, eye, target, up);
}

// Forgets only that an update has happened, so the modules get the long time step and the
// first-update mode again. The flags used by CheckJump stay as they are.
void CMap::UpdateAfterJump(float dt, const Vec3& eye, const Vec3& target, const Vec3& up) {
    m_flags &= ~MAP_FLAG_UPDATED;
    RunUpdate(dt, eye, target, up);
}

void CMap::RunUpdate(float dt, const Vec3& eye, const Vec3& target, const Vec3& up) {
    // The view is stored first because the module advance and the jump check read the eye, target
    // and up from the members, not from these arguments.
    SetView(eye, target, up);
    const Vec3 direction = MapViewDirection(eye, target);
    NModel::ModelSetView(eye, direction);
    // Read before the flag is set at the end of the update, and used for the far distance, the
    // time step and the zone mode alike.
    const bool firstUpdate = !(m_flags & MAP_FLAG_UPDATED);
    const float farDistance = GetFarDistance(eye, firstUpdate);
    // The extra 10 seconds let the modules settle at once after an absence: a step of 0.05 reaches
    // them as 10.05.
    AdvanceModules(firstUpdate ? dt + MAP_FIRST_UPDATE_DT : dt, firstUpdate, direction,
                   farDistance);
    CheckJump();
    m_flags |= MAP_FLAG_UPDATED;
    // The tool's clock takes the frame's own time, not the first update's
    // long absence.
    MapPerf::MapPerfToolGet()->Advance(eye, direction, dt);
}

void CMap::AdvanceModules(float dt, bool firstUpdate, const Vec3& direction,
                          float farDistance) {
    IEnv::IEnvContext* environment = Find<IEnv::IEnvContext>(MAP_MODULE_ENVIRONMENT);
    ITerrainClient* terrainClient = Find<ITerrainClient>(MAP_MODULE_TERRAIN_CLIENT);
    IWater* water = Find<IWater>(MAP_MODULE_WATER);
    // Taken before the environment's own Update below, so lights and cube maps work with the time
    // as it stood when the frame began.
    const float timeOfDay = environment ? environment->GetTimeOfDay() : MAP_DEFAULT_TIME_OF_DAY;
    const MapRect rect = *GetRect();
    const Vec3 eye = m_eye;
    const Vec3 target = m_target;
    // Areas advance only while m_project is 0; the other modules do not depend on it.
    if (IAreaContext* areas = Find<IAreaContext>(MAP_MODULE_AREA); areas && m_project == 0) {
        CTelemetryZone zone("MapAreas");
        areas->Advance(dt);
    }
    if (IMapAudioContext* audio = Find<IMapAudioContext>(MAP_MODULE_AUDIO)) {
        CTelemetryZone zone("MapAudio");
        audio->Update(dt, eye, direction, m_up, farDistance * 0.333f, target);
    }
    if (IBlockContext* blocks = Find<IBlockContext>(MAP_MODULE_BLOCK)) {
        CTelemetryZone zone("MapBlock");
        blocks->Update(target);
    }
    if (IMapDecal* decal = Find<IMapDecal>(MAP_MODULE_DECAL)) {
        CTelemetryZone zone("MapDecal");
        // Half the far distance, but at least 6144: 10000 gives 6144 and 20000 gives 10000.
        decal->Advance(dt, eye, std::max(farDistance * 0.5f, MAP_DECAL_RANGE_MIN));
    }
    if (environment) {
        CTelemetryZone zone("MapEnvironment");
        environment->Update(dt, eye, direction, target, water);
    }
    if (IMapLight* light = Find<IMapLight>(MAP_MODULE_LIGHT)) {
        CTelemetryZone zone("MapLights");
        light->Advance(target, dt, timeOfDay);
    }
    if (IMapMorphRegion* morph = Find<IMapMorphRegion>(MAP_MODULE_MORPH_REGION)) {
        CTelemetryZone zone("MapMorphRegion");
        morph->Advance(dt, eye, target - eye);
    }
    if (IMapShadow* shadow = Find<IMapShadow>(MAP_MODULE_SHADOW)) {
        CTelemetryZone zone("MapShadows");
        shadow->Advance(m_mainCamera);
    }
    if (terrainClient) {
        CTelemetryZone zone("MapTrnUpdate");
        // The terrain receives the new view before it advances by the time step.
        terrainClient->Update(eye, target, 1);
        terrainClient->Advance(dt);
    }
    if (IMapShore* shore = Find<IMapShore>(MAP_MODULE_SHORE)) {
        CTelemetryZone zone("MapShoreUpdate");
        shore->Advance(eye, dt);
    }
    if (IMapCubeMap* cubeMap = Find<IMapCubeMap>(MAP_MODULE_CUBE_MAP)) {
        CTelemetryZone zone("MapCubeMapAdvance");
        cubeMap->Advance(eye, MAP_CUBE_MAP_RANGE, dt, timeOfDay);
    }
    if (IMapRiver* river = Find<IMapRiver>(MAP_MODULE_RIVER)) {
        CTelemetryZone zone("MapRiverAdvance");
        river->Advance(dt, eye, rect, farDistance, water);
    }
    // Starts from the default so that water still has valid settings on a map without an
    // environment. The environment fills them in after its own Update, so the water sees this
    // frame's state.
    IEnv::MapEnvWater waterEnvironment = IEnv::EnvDefaultWater();
    if (environment)
        environment->GetFrameWater(&waterEnvironment);
    if (water) {
        CTelemetryZone zone("MapWaterAdvance");
        water->Advance(dt, eye, direction, waterEnvironment);
    }
    if (IMapProp* prop = Find<IMapProp>(MAP_MODULE_PROP)) {
        CTelemetryZone zone("MapPropAdvance");
        prop->Advance(dt, eye, rect, farDistance, 0);
    }
    if (IMapZone* zoneModule = Find<IMapZone>(MAP_MODULE_ZONE)) {
        CTelemetryZone zone("MapZoneAdvance");
        // Mode 2 tells the zones that this is the first update or one after a jump.
        zoneModule->Advance(dt, eye, target, farDistance, firstUpdate ? 2 : 0);
    }
    PagedImagePoll();
    // This zone has no block of its own, so it lasts to the end of the function and also covers
    // the collision module's debug update.
    CTelemetryZone zone("MapDebugUpdate");
    MapDebugUpdate(this, eye);
    if (IMapCollide* collide = Find<IMapCollide>(MAP_MODULE_COLLIDE))
        collide->DebugUpdate(eye, target, m_up);
}

void CMap::CheckJump() {
    // The first call only remembers the eye. The second compares against it and clears
    // MAP_FLAG_JUMP_CHECK, so later calls return early and large moves are no longer reported.
    if (!(m_flags & MAP_FLAG_LIFE_STARTED)) {
        m_firstEye = m_eye;
        m_flags |= MAP_FLAG_LIFE_STARTED | MAP_FLAG_JUMP_CHECK;
        return;
    }
    if (!(m_flags & MAP_FLAG_JUMP_CHECK))
        return;
    // Squared lengths are compared, which avoids a square root. A large move is only logged; the
    // update has already run with the new position.
    if (MathLengthSq(m_eye - m_firstEye) > MAP_JUMP_DISTANCE_SQ)
        LogMsg(LOG_SEVERITY_ERROR,
               "First and second frame positions reported to map are more than 50 feet apart.");
    m_flags &= ~MAP_FLAG_JUMP_CHECK;
}

// Opens and closes the bracket with nothing drawn between, so the water's preparation and the
// shadows' end still take place.
void CMap::RenderEmpty(float fov, float farPlane, bool postProcess) {
    RenderBegin(fov, farPlane, postProcess);
    RenderEnd(postProcess);
}

void CMap::RenderBegin(float fov, float farPlane, bool postProcess) {
    // Leaves before anything is pushed, so the transform stacks stay balanced. Without a main
    // camera the water is not prepared either.
    if (!m_mainCamera)
        return;
    // Must come before the pushes below, while the main view's transforms are still the current
    // ones.
    GrCameraUpdateFrustum(m_mainCamera);
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransPush(GR_TRANSFORM_VIEW);
    GrTransLoadIdentity(GR_TRANSFORM_VIEW);
    // The view mirrored in the plane z = 0: the eye and target have z negated, and up is mirrored
    // and then reversed. An eye at (10,20,-30) becomes (10,20,30), and an up of (0,0,-1) stays
    // (0,0,-1).
    GrTransLookAt(GR_TRANSFORM_VIEW, {m_eye.x, m_eye.y, -m_eye.z},
                  {m_target.x, m_target.y, -m_target.z}, {-m_up.x, -m_up.y, m_up.z});
    // A setting past the last level is held to the last table entry, which keeps the index in
    // range.
    const uint32_t reflections =
        std::min<uint32_t>(MapPrefGet(MAP_PREF_REFLECTIONS), MAP_PREF_REFLECTIONS_TERM - 1);
    const float scaledFar = farPlane * s_reflectionFarFactor[reflections];
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    // The near plane is tied to the shortened far plane at 1 to 1024. At level 0, a far plane of
    // 20480 becomes 10240, with the near plane at 10.
    GrTransPerspective(GR_TRANSFORM_PROJECTION, fov, scaledFar / 1024.0f, scaledFar);
    // Has to stand between loading the mirrored transforms and popping them, so the reflection
    // camera is updated while they are current.
    GrCameraUpdateFrustum(m_reflectionCamera);
    // Both transforms return to the main view's before the water prepares its drawing and the
    // world is drawn.
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    if (IWater* water = Find<IWater>(MAP_MODULE_WATER))
        water->PrepareDraw();
}

// Does not depend on the main camera, so the shadows are told of the end even when RenderBegin
// returned early.
void CMap::RenderEnd(bool postProcess) {
    if (IMapShadow* shadow = Find<IMapShadow>(MAP_MODULE_SHADOW))
        shadow->RenderEnd();
}

}  // namespace NMap
