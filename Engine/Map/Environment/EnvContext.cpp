/*
 * Keeps a map's environments and blends those around a focus point into the look of the current
 * frame. A global environment with id 0 supplies the defaults, and further environments are held
 * in a hash table, with those that have a shape also filed in a 2D partition. On an update the
 * partition yields the active list, the active environments are weighed into the effect, haze,
 * light, water, wind and ring frames, and the global fills what remains. Sky, particle and spawn
 * systems then run from those results, so the steps depend on their order. Scripts skip the
 * partition and act through requests applied late in the update.
 */
#include "Engine/Map/Environment/EnvContext.h"

#include "Core/Common/RefObject.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/PostProc/PostProc.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

namespace NMap::IEnv {

namespace {

// Map parameter bits: bit 1 set switches the glow off, bit 3 on the
// flattening.
constexpr uint32_t ENV_PARAM_NO_BLOOM = 0x2;
constexpr uint32_t ENV_PARAM_FLATTENING = 0x8;
// The view light: 40 degrees to the side, 30 above the view.
constexpr float ENV_VIEW_LIGHT_YAW = 0.6981316804885864f;
constexpr float ENV_VIEW_LIGHT_PITCH = 0.5235987901687622f;
constexpr float ENV_NORMALIZE_EPSILON = 1e-6f;
constexpr unsigned ENV_ACTIVE_GROW = 64;
// Remaining weights of the frame's cloud, particle-field and sky-card
// systems.
enum : unsigned { ENV_REMAIN_CLOUDS, ENV_REMAIN_PARTICLES, ENV_REMAIN_SKY_CARDS, ENV_REMAINS };

// A vector no longer than the epsilon becomes zero instead of being divided by a tiny length, so
// parallel inputs to a cross product give a zero axis and not infinities.
Vec3 EnvCtxNormalize(const Vec3& v) {
    const float length = MathLength(v);
    return length > ENV_NORMALIZE_EPSILON ? v / length : Vec3{0.0f, 0.0f, 0.0f};
}

void EnvCtxSetConstant(uint32_t token, const Vec4& value) {
    const float values[4] = {value.x, value.y, value.z, value.w};
    GrDevSetShaderConstant(token, values);
}

// The exact bits of both rates form the key, night in the high half and day in the low half. Rates
// 1.0 and 0.5 give 0x3F8000003F000000. Rates that differ in the last bit get separate entries.
uint64_t EnvCtxScrollKey(float nightRate, float dayRate) {
    return (uint64_t(std::bit_cast<uint32_t>(nightRate)) << 32) | std::bit_cast<uint32_t>(dayRate);
}

// Used for an environment that has dropped out of the active list or has no weight at the focus.
// Nothing else in the frame would lower its weights, so its systems would go on with those of an
// earlier frame.
void EnvCtxClearSystems(CIEnvironment* environment) {
    environment->SetCloudWeight(0.0f);
    environment->SetParticleFieldWeight(0.0f);
    environment->SetSkyCardWeight(0.0f);
    environment->SetSpawnWeight(0.0f);
}

}  // namespace

// The global environment has to exist before the partition link offset is measured on it and
// before SetupFrames reads its groups. The view distance scales both the skybox and the stars, so
// it is set in the initialiser list.
CEnvContext::CEnvContext(IMap* map, float viewDistance)
    : m_map(map),
      m_active(MEM_ARENA_ENVIRONMENT),
      m_previousActive(MEM_ARENA_ENVIRONMENT),
      m_viewDistance(viewDistance),
      m_frameSky(EnvDefaultSky()),
      m_isClientMap(map->GetMapType() == MAP_TYPE_CLIENT),
      m_environments(EnvTable::DEFAULT_MAX_SLOT_COUNT, MEM_ARENA_ENVIRONMENT),
      m_scripts(MEM_ARENA_DEFAULT) {
    m_active.SetGrowSize(ENV_ACTIVE_GROW);
    m_previousActive.SetGrowSize(ENV_ACTIVE_GROW);
    m_scripts.SetGrowSize(ENV_ACTIVE_GROW);
    m_environments.Init();
    m_scrollValues.Init();
    // Paired with EnvSpawnServiceStop, which is the last call in the destructor's body, after the
    // environments are gone.
    EnvSpawnServiceStart();
    m_global = new CEnvGlobal();
    m_global->SetIdAndContext(0, this);
    // The global is marked as having all groups, since it is the fallback that other environments
    // are resolved against. AddEnvironment starts the others with none.
    m_global->m_present = ENV_PRESENT_ALL;
    m_environments.Add(m_global);
    // Every environment is filed as its CIEnvironment base.
    const auto linkOffset = uint32_t(reinterpret_cast<const char*>(&m_global->m_partitionRecord) -
                                     reinterpret_cast<const char*>(static_cast<CIEnvironment*>(m_global)));
    m_partition.Init(MEM_ARENA_ENVIRONMENT, ENV_MEM_CATEGORY);
    // The partition reaches its record inside an item by this byte offset, so items must be handed
    // over as CIEnvironment pointers. Another base pointer could shift the address.
    m_partition.SetItemLinkOffset(linkOffset);
    const MapRect rect = *map->GetRect();
    m_partition.Create({rect.x0, rect.y0, rect.x1, rect.y1}, ENV_PARTITION_CHUNK, ENV_PARTITION_SCALE);
    SetupFrames();
    if (m_isClientMap)
        m_ringsFrame.SetEnabled(true);
    m_skybox.Init(this);
    m_skybox.SetSize(m_viewDistance * ENV_SKYBOX_SIZE_SCALE);
    m_stars.Init(this);
    m_stars.SetRadius(m_viewDistance * ENV_STARS_RADIUS_SCALE);
}

// Pairs with the operator delete below, which returns the block through MemFree. The two must keep
// using the same allocator.
void* CEnvContext::operator new(size_t bytes) {
    return MemAlloc(MEM_ARENA_ENVIRONMENT, unsigned(bytes), 0, false, __FILE__, __LINE__, ENV_MEM_CATEGORY, 0);
}

void CEnvContext::operator delete(void* memory) {
    MemFree(memory);
}

// The active lists only borrow their pointers, so they are emptied before the table, which owns
// the environments, is drained. m_scripts borrows as well and is not deleted from separately.
CEnvContext::~CEnvContext() {
    m_hazeFrame.SetEnabled(false);
    PostProcResetEnvParams();
    m_active.Trim(0);
    m_previousActive.Trim(0);
    while (CIEnvironment* environment = m_environments.Head()) {
        // Taken out before the delete, so that Head moves on to the next entry and the table never
        // links to freed memory.
        m_environments.Remove(environment);
        // Id 0 belongs to the global, which sits in the same table. Its extra pointer is cleared
        // before the object goes.
        if (!environment->GetId())
            m_global = nullptr;
        delete environment;
    }
    while (EnvScrollValue* value = m_scrollValues.Head()) {
        m_scrollValues.Remove(value);
        delete value;
    }
    m_skybox.Release();
    m_stars.Release();
    m_ringsFrame.ReleaseTexture();
    // By now each AcquireFallbackTextures must have been matched by a ReleaseFallbackTextures. The
    // last release also clears both texture pointers.
    ASSERT(!m_texRefCount);
    ASSERT(!m_invalidTexture);
    ASSERT(!m_transparentTexture);
    EnvSpawnServiceStop();
}

// The frame objects start from the global environment's day groups.
void CEnvContext::SetupFrames() {
    const CIEnvironment& global = *m_global;
    m_effectFrame.Init(global.m_effect[MAP_ENV_GROUP_DAY]);
    Vec2 day = {}, night = {};
    global.GetHazeRanges(&day, &night);
    // The haze ranges travel as one four-part value: day near and far first, then night near and
    // far.
    m_hazeFrame.Init(m_isClientMap != 0, global.m_haze[MAP_ENV_GROUP_DAY], {day.x, day.y, night.x, night.y});
    m_lights.Init(&m_effectFrame, 1.0f, global.m_lighting[MAP_ENV_GROUP_DAY], global.m_lightingChar);
    m_windFrame.Init(global.m_wind[MAP_ENV_GROUP_DAY]);
    m_ringsFrame.Init(global.m_coloredLightRings[MAP_ENV_GROUP_DAY]);
}

// Initialises all the frame objects again, not just the lights. The argument only serves the check
// that the caller means this context's global.
void CEnvContext::SetupLights(const CIEnvironment& global) {
    ASSERT(&global == m_global);
    SetupFrames();
}

// ---------------------------------------------------------------------------
// Environments

CIEnvironment* CEnvContext::FindEnvironment(uint64_t id) {
    return THashTableFindKey64(m_environments, id);
}

// Walks the table without showing the global. Pass null to start; null comes back at the end. The
// global can turn up anywhere in table order, so the skip is tested at each step.
CIEnvironment* CEnvContext::GetNextEnvironment(CIEnvironment* prev) {
    CIEnvironment* next = prev ? m_environments.Next(prev) : m_environments.Head();
    if (next == m_global)
        next = m_environments.Next(next);
    return next;
}

// The new environment starts from the global's values, but its present mask is cleared after the
// copy, so the copied groups do not count as its own. The highest id seen is kept as the starting
// point for CreateShapeEnvironment.
void CEnvContext::AddEnvironment(CIEnvironment* environment) {
    environment->CopyGroups(*m_global, ENV_PRESENT_CUTOUTS);
    environment->m_present = 0;
    m_environments.Add(environment);
    m_lastFreshId = std::max(m_lastFreshId, environment->GetId());
}

// Returns null, with a log entry, for id 0, for an id in use and for a kind other than shape or
// script. The context keeps ownership of what is returned, through the table.
CIEnvironment* CEnvContext::CreateEnvironment(uint64_t id, uint32_t kind) {
    if (!id || FindEnvironment(id)) {
        LogMsg(LOG_SEVERITY_ERROR, "Environment: id %llu is the global's or already used",
               static_cast<unsigned long long>(id));
        return nullptr;
    }
    CIEnvironment* environment = nullptr;
    if (kind == ENV_ZONE_SHAPE) {
        environment = new CEnvShape();
    } else if (kind == ENV_ZONE_SCRIPT) {
        auto* script = new CEnvScript();
        // Scripts are also listed here because Update has to reach them apart from the active
        // list, which is filled from the partition.
        m_scripts.Push(script);
        environment = script;
    } else {
        LogMsg(LOG_SEVERITY_ERROR, "Environment %llu: kind %u cannot be created",
               static_cast<unsigned long long>(id), kind);
        return nullptr;
    }
    environment->SetIdAndContext(id, this);
    AddEnvironment(environment);
    return environment;
}

// Starts one above the highest id so far, so with 41 as the highest the first try is 42. If the
// sum wraps to 0 the loop steps past it, as 0 is the global's, and past ids already taken.
CEnvShape* CEnvContext::CreateShapeEnvironment() {
    uint64_t id = m_lastFreshId + 1;
    while (!id || FindEnvironment(id))
        ++id;
    return static_cast<CEnvShape*>(CreateEnvironment(id, ENV_ZONE_SHAPE));
}

// Call again after a shape changes. The old entry is removed first, so an environment that no
// longer has a shape ends up unfiled instead of staying in its former cells. Scripts are not
// placed by position.
void CEnvContext::FileInPartition(CIEnvironment* environment) {
    if (environment->QueryType() == ENV_ZONE_SCRIPT)
        return;
    m_partition.RemoveItem(environment);
    const IMapShape* shape = environment->GetShape(-1);
    if (!shape)
        return;
    MathRect bounds = {};
    shape->GetBounds2d(&bounds);
    m_partition.UpdateItem(environment, {bounds.x0, bounds.y0, bounds.x1, bounds.y1});
}

// Frees nothing; it clears the partition entry and both active lists. The previous list matters
// too, because the next FindActive writes weights to environments found there.
void CEnvContext::RemoveEnvironment(CIEnvironment* environment) {
    m_partition.RemoveItem(environment);
    const auto drop = [environment](TFArray<CIEnvironment*>* list) {
        // Counting down keeps the indexes still to be visited valid when an entry is deleted.
        for (unsigned i = list->Count(); i-- > 0;) {
            if ((*list)[i] == environment)
                list->Delete(i);
        }
    };
    drop(&m_active);
    drop(&m_previousActive);
}

// Follows the binds from the target and reports whether they lead back to the environment. Binding
// a script to itself is caught on the first step. The hop limit, taken from the number of scripts,
// ends the walk in any case.
bool CEnvContext::BindClosesLoop(const CIEnvironment& environment, const CIEnvironment& target) {
    const CIEnvironment* step = &target;
    for (unsigned hops = 0; step && hops <= m_scripts.Count(); ++hops) {
        if (step == &environment)
            return true;
        step = step->m_bindTarget ? FindEnvironment(step->m_bindTarget) : nullptr;
    }
    return false;
}

// Binds are taken in the table's order; a loop is looked for among those
// already taken, so the bind that would close it is the one refused.
void CEnvContext::BindToScripts() {
    std::vector<std::pair<CIEnvironment*, uint64_t>> binds;
    for (CIEnvironment* environment = m_environments.Head(); environment;
         environment = m_environments.Next(environment)) {
        if (environment->m_bindTarget)
            binds.emplace_back(environment, environment->m_bindTarget);
        // All binds are cleared before any is checked, so BindClosesLoop walks only those already
        // accepted. If 5 binds to 7 and 7 to 5, and 5 comes first, 5 is bound; the walk for 7 then
        // goes from 5 to 7 and that bind is refused.
        environment->m_bindTarget = 0;
    }
    for (const auto& [environment, targetId] : binds) {
        CIEnvironment* target = FindEnvironment(targetId);
        const char* refusal = nullptr;
        // The null test comes first, and the type test is what makes the cast to CEnvScript below
        // valid.
        if (!target || target->QueryType() != ENV_ZONE_SCRIPT)
            refusal = "is missing or not a script environment";
        else if (BindClosesLoop(*environment, *target))
            refusal = "would close a loop of binds";
        if (refusal) {
            LogMsg(LOG_SEVERITY_ERROR, "Environment %llu: bind target %llu %s; left unbound",
                   static_cast<unsigned long long>(environment->GetId()), static_cast<unsigned long long>(targetId),
                   refusal);
            continue;
        }
        environment->m_bindTarget = targetId;
        static_cast<CEnvScript*>(target)->AddBound(environment->GetId());
    }
}

void CEnvContext::ReleaseAllBindings() {
    const auto release = [](CIEnvironment* environment) {
        // The blend is set to zero before the short step, so Advance runs with the new values.
        environment->SetBindBlend(0.0f, 0.0f);
        environment->Advance(0.01f);
    };
    for (CIEnvironment* environment = m_environments.Head(); environment;
         environment = m_environments.Next(environment))
        release(environment);
    release(m_global);
}

// ---------------------------------------------------------------------------
// The frame

namespace {

// The map's water as the surface that the water look is handed to.
class CEnvMapWaterSurface final : public IEnvWaterSurface {
public:
    explicit CEnvMapWaterSurface(IWater* water) : m_water(water) {}
    void SetMaterial(const MapEnvWaterMaterial& material, bool aboveWater) override {
        m_water->SetMaterial(material, aboveWater);
    }

private:
    // Borrowed, and null when the map has no water. EndFrames then passes a null surface instead
    // of this object, so SetMaterial is not reached with a null pointer.
    IWater* m_water;
};

}  // namespace

// The frame objects follow a strict cycle: BeginFrame, one AddEnvironment for each weighed
// environment, then EndFrame. Sun, sky and view light are read only after that, and script
// requests are settled after the active environments and the global have run their spawns.
void CEnvContext::Update(float dt, const Vec3& cameraPos, const Vec3& viewDir, const Vec3& focusPos,
                         IWater* water) {
    EnvCtxSetConstant(ENV_CONSTANT_TIME_OF_DAY, {m_timeOfDay, m_timeOfDay, m_timeOfDay, m_timeOfDay});
    for (CIEnvironment* environment = m_environments.Head(); environment;
         environment = m_environments.Next(environment))
        environment->Advance(dt);
    // Height grows downwards, with the water surface at zero: a camera at z 12 is under water, one
    // at z -12 is above it.
    const bool underwater = cameraPos.z > 0.0f;
    m_effectFrame.BeginFrame();
    m_hazeFrame.BeginFrame();
    m_lights.BeginFrame(m_timeOfDay);
    m_waterFrame.BeginFrame();
    m_windFrame.BeginFrame();
    m_ringsFrame.BeginFrame();
    // Last frame's requests are dropped before anything in this frame can add new ones.
    for (CEnvScript* script : m_scripts)
        script->ClearRequests();
    FindActive(focusPos);
    WeighActive(focusPos, underwater, &m_frameSky);
    EndFrames(dt, viewDir, underwater, water);
    UpdateViewLight(viewDir);
    UpdateSkySystems(dt, focusPos, false);
    UpdateSystems(dt, cameraPos, viewDir);
    for (CIEnvironment* environment : m_active)
        environment->UpdateSpawns(cameraPos, m_timeOfDay);
    m_global->UpdateSpawns(cameraPos, m_timeOfDay);
    // Two separate loops, so that all scripts have pushed before the first one applies. In a
    // single loop the result would depend on the order of the scripts.
    for (CEnvScript* script : m_scripts)
        script->PushRequestsToTarget();
    for (CEnvScript* script : m_scripts)
        script->ApplyRequests();
    m_skybox.Update(dt, m_frameSky, m_lights.GetSunDirection(), m_lights.GetSunColor(), cameraPos);
    m_stars.Update(m_frameSky, focusPos);
    // The scripts' sky systems wait until here because their requests have only just been applied.
    // The first pass covered the global and the active environments.
    UpdateSkySystems(dt, focusPos, true);
    for (CEnvScript* script : m_scripts) {
        script->UpdateParticleFieldSystem(dt, cameraPos, viewDir);
        script->RunSpawns(cameraPos, m_timeOfDay, script->m_spawnWeight);
    }
    if (CEnvSpawnCache* cache = EnvSpawnCacheGet())
        cache->Age(dt);
    // The scroll speed is mixed between the night and day rates. With rates 0.2 and 0.6 and time
    // 0.25 it is 0.3, so a step of 0.1 adds 0.03.
    for (EnvScrollValue* value = m_scrollValues.Head(); value; value = m_scrollValues.Next(value))
        value->value += dt * (value->nightRate + (value->dayRate - value->nightRate) * m_timeOfDay);
}

// The systems of the global, then of the environments around the focus.
void CEnvContext::UpdateSystems(float dt, const Vec3& cameraPos, const Vec3& viewDir) {
    m_global->UpdateParticleFieldSystem(dt, cameraPos, viewDir);
    for (CIEnvironment* environment : m_active)
        environment->UpdateParticleFieldSystem(dt, cameraPos, viewDir);
}

// The environments filed in the cells under the square at the focus, each
// once; those that left the list lose their systems' weights.
void CEnvContext::FindActive(const Vec3& focusPos) {
    // The swap keeps last frame's list without copying it; the trim then empties the older one for
    // refilling.
    m_previousActive.Swap(m_active);
    m_active.Trim(0);
    // The stamp marks which environments this query has already taken. Zero is skipped when the
    // counter wraps, so it is never used as a stamp.
    if (++m_queryStamp == 0)
        m_queryStamp = 1;
    m_partition.ResetResults();
    m_partition.QueryCells(m_partition.GetCellRect(
        {focusPos.x, focusPos.y, focusPos.x + ENV_QUERY_SIDE, focusPos.y + ENV_QUERY_SIDE}));
    for (PartitionCell* cell : m_partition.GetResults()) {
        for (PartitionNode* node = cell->nodes.Head(); node; node = cell->nodes.Next(node)) {
            auto* environment = static_cast<CIEnvironment*>(node->item);
            // An environment filed in several cells is met once per cell. The stamp in its record
            // lets only the first meeting through, without searching the list.
            if (environment->m_partitionRecord.word == m_queryStamp)
                continue;
            environment->m_partitionRecord.word = m_queryStamp;
            m_active.Push(environment);
        }
    }
    m_partition.ResetResults();
    for (CIEnvironment* environment : m_previousActive) {
        if (std::find(m_active.begin(), m_active.end(), environment) == m_active.end())
            EnvCtxClearSystems(environment);
    }
}

// Resets the frame's totals, weighs the active environments, and then lets the global fill the
// gaps. It must run between the frame objects' BeginFrame and EndFrame calls, since
// WeighEnvironment adds to them.
void CEnvContext::WeighActive(const Vec3& focusPos, bool underwater, MapEnvSky* sky) {
    CEnvSkyAccum skyAccum;
    skyAccum.Clear();
    *sky = EnvDefaultSky();
    // Shares of the cloud, particle and sky-card systems that are left for the global. If two
    // environments take clouds at 0.3 and 0.5, the global's clouds get 0.2.
    float remains[ENV_REMAINS] = {1.0f, 1.0f, 1.0f};
    m_skyPresence = 0.0f;
    m_strongestWeight = 0.0f;
    m_dominantId = 0;
    m_strongestAudio[0] = m_strongestAudio[1] = 0;
    float bestWeight = 0.0f;
    for (CIEnvironment* environment : m_active) {
        float weight = 0.0f;
        if (!environment->GetWeight(focusPos, &weight)) {
            // Being in a queried cell does not mean having a weight at the focus. Such an
            // environment adds nothing to the frame, so its systems must be silenced here;
            // FindActive clears only those that left the list.
            EnvCtxClearSystems(environment);
            continue;
        }
        WeighEnvironment(environment, weight, underwater, &bestWeight, remains);
        MapEnvSky environmentSky = {};
        float presence = 0.0f;
        environment->Resolve(*m_global, m_timeOfDay, &environmentSky, &presence);
        skyAccum.Add(environmentSky, presence, weight);
    }
    m_global->SetCloudWeight(remains[ENV_REMAIN_CLOUDS]);
    m_global->SetParticleFieldWeight(remains[ENV_REMAIN_PARTICLES]);
    m_global->SetSkyCardWeight(remains[ENV_REMAIN_SKY_CARDS]);
    m_global->SetSpawnWeight(1.0f);
    MapEnvSky globalSky = {};
    float globalPresence = 0.0f;
    m_global->Resolve(*m_global, m_timeOfDay, &globalSky, &globalPresence);
    // Comes after the loop because the global's sky fills only what the accumulated environments
    // left open. It also sets m_skyPresence.
    skyAccum.ResolveFill(globalSky, sky, &m_skyPresence, globalPresence);
}

// Hands one environment's weight to its own systems and to the frame objects. The best dominant
// weight and the remaining shares live in WeighActive and carry over between calls.
void CEnvContext::WeighEnvironment(CIEnvironment* environment, float weight, bool underwater, float* bestWeight,
                                   float remains[ENV_REMAINS]) {
    // The comparison is strict, so on a tie the earlier environment keeps the audio, and a weight
    // of zero never sets it.
    if (weight > m_strongestWeight) {
        m_strongestWeight = weight;
        environment->GetAudio(0, &m_strongestAudio[0]);
        environment->GetAudio(1, &m_strongestAudio[1]);
    }
    // The dominant id needs a minimum weight and stays 0 when no environment reaches it. The id
    // test lets the first candidate in; later ones must beat the best so far.
    if (weight >= ENV_DOMINANT_WEIGHT && (!m_dominantId || weight > *bestWeight)) {
        m_dominantId = environment->GetId();
        *bestWeight = weight;
    }
    // The setter's result tells whether this environment takes the share. If it does not, the
    // weight stays with the global, so an environment without clouds does not thin out the
    // global's.
    if (environment->SetCloudWeight(weight))
        remains[ENV_REMAIN_CLOUDS] -= weight;
    if (environment->SetParticleFieldWeight(weight))
        remains[ENV_REMAIN_PARTICLES] -= weight;
    if (environment->SetSkyCardWeight(weight))
        remains[ENV_REMAIN_SKY_CARDS] -= weight;
    environment->SetSpawnWeight(weight);
    const CIEnvironment& global = *m_global;
    m_effectFrame.AddEnvironment(global, *environment, weight, underwater, m_timeOfDay);
    m_hazeFrame.AddEnvironment(global, *environment, weight, underwater, m_timeOfDay);
    m_lights.AddEnvironment(global, *environment, weight, underwater, m_timeOfDay, environment->GetId());
    m_waterFrame.AddEnvironment(global, *environment, weight, underwater, m_timeOfDay);
    m_windFrame.AddEnvironment(global, *environment, weight, underwater, m_timeOfDay);
    m_ringsFrame.AddEnvironment(global, *environment, weight, underwater, m_timeOfDay);
}

void CEnvContext::EndFrames(float dt, const Vec3& viewDir, bool underwater, IWater* water) {
    const CIEnvironment& global = *m_global;
    CEnvMapWaterSurface surface(water);
    // Water ends first, because the effect frame below takes its distortion amount from the water
    // result.
    m_waterFrame.EndFrame(global, water ? &surface : nullptr, underwater, m_timeOfDay);
    m_effectFrame.EndFrame(global, viewDir, dt, m_waterFrame.GetResult().distortAmount, underwater,
                           !ParamFlag(ENV_PARAM_NO_BLOOM), ParamFlag(ENV_PARAM_FLATTENING), m_timeOfDay);
    m_hazeFrame.EndFrame(global, underwater, m_timeOfDay);
    m_lights.EndFrame(global, underwater, m_timeOfDay);
    m_windFrame.EndFrame(global, dt, underwater, m_timeOfDay);
    m_ringsFrame.EndFrame(global, underwater, m_timeOfDay);
}

// A light from the side and above the view, for what is drawn with the view.
void CEnvContext::UpdateViewLight(const Vec3& viewDir) {
    // Since height grows downwards, the vector (0, 0, -1) points up. A view straight up or down
    // makes the cross product vanish, and both side and up become zero.
    const Vec3 side = EnvCtxNormalize(MathCross(viewDir, Vec3{0.0f, 0.0f, -1.0f}));
    const Vec3 up = EnvCtxNormalize(MathCross(side, viewDir));
    const float cosPitch = std::cos(ENV_VIEW_LIGHT_PITCH);
    // The factors come to about -0.663 for side, 0.5 for up and 0.557 for view. Their squares add
    // up to 1, so with unit axes at right angles the light direction needs no normalising.
    m_viewLightDir = side * (-std::cos(ENV_VIEW_LIGHT_YAW) * cosPitch) + up * std::sin(ENV_VIEW_LIGHT_PITCH) +
                     viewDir * (std::sin(ENV_VIEW_LIGHT_YAW) * cosPitch);
    const float level = ENV_VIEW_LIGHT_LEVEL;
    m_viewLightColor = {level, level, level, level};
    EnvCtxSetConstant(ENV_CONSTANT_VIEW_LIGHT_DIR, {m_viewLightDir.x, m_viewLightDir.y, m_viewLightDir.z, 0.0f});
    EnvCtxSetConstant(ENV_CONSTANT_VIEW_LIGHT_COLOR, m_viewLightColor);
}

// Runs in two passes per frame: the global and active environments first, then the scripts once
// their requests are applied. FileInPartition keeps scripts out of the partition, so the passes do
// not update the same environment twice.
void CEnvContext::UpdateSkySystems(float dt, const Vec3& focusPos, bool scripts) {
    const Vec4& colour = m_lights.GetSunColor();
    const Vec3 sunColour = {colour.x, colour.y, colour.z};
    const Vec3& sunDirection = m_lights.GetSunDirection();
    const bool cloudsShown = (m_options & ENV_OPTION_CLOUDS) != 0;
    const auto update = [&](CIEnvironment* environment) {
        environment->UpdateSkyCards(dt, m_frameSky, sunDirection, sunColour, focusPos);
        environment->UpdateClouds(dt, m_frameSky, cloudsShown, sunDirection, sunColour, focusPos);
    };
    if (scripts) {
        for (CEnvScript* script : m_scripts)
            update(script);
        return;
    }
    update(m_global);
    for (CIEnvironment* environment : m_active)
        update(environment);
}

bool CEnvContext::ParamFlag(uint32_t bit) {
    return (m_map->GetParamsFlags() & bit) != 0;
}

// ---------------------------------------------------------------------------
// Readers

MapEnvLighting* CEnvContext::GetFrameLighting(MapEnvLighting* out) {
    m_lights.GetLighting(out);
    return out;
}

// Tokens and weight are all zero when the last weighing found no environment with a weight above
// zero.
void CEnvContext::GetStrongestAudio(uint64_t tokens[2], float* weight) {
    tokens[0] = m_strongestAudio[0];
    tokens[1] = m_strongestAudio[1];
    *weight = m_strongestWeight;
}

// Writes bytes in the order blue, green, red, alpha. The type picks near, far or height colour, as
// 0, 1 or 2. The output is zeroed first, so an invalid type yields a defined colour.
uint8_t* CEnvContext::GetHazeColor(uint8_t out[4], uint32_t type) {
    std::fill(out, out + 4, uint8_t(0));
    if (type >= MAP_ENV_HAZE_COLORS) {
        LogMsg(LOG_SEVERITY_ERROR, "Environment: haze colour %u of %u", type, MAP_ENV_HAZE_COLORS);
        return out;
    }
    MapEnvHaze haze = {};
    m_hazeFrame.Get(&haze);
    const Vec4 colors[MAP_ENV_HAZE_COLORS] = {haze.nearColor, haze.farColor, haze.heightColor};
    const MapEnvByteColor color = EnvFloatToByteColorNearest(colors[type]);
    out[0] = color.b;
    out[1] = color.g;
    out[2] = color.r;
    out[3] = color.a;
    return out;
}

// Callers with the same two rates share one value, which starts at zero and is advanced by Update.
// The pointer leads into an entry owned by this context and must not be used after the context is
// destroyed.
float* CEnvContext::GetScrollValue(float nightRate, float dayRate) {
    const uint64_t key = EnvCtxScrollKey(nightRate, dayRate);
    EnvScrollValue* value = THashTableFindKey64(m_scrollValues, key);
    if (!value) {
        value = new EnvScrollValue();
        value->SetKey(key);
        value->nightRate = nightRate;
        value->dayRate = dayRate;
        value->value = 0.0f;
        m_scrollValues.Add(value);
    }
    return &value->value;
}

// Estimates how far one can see through the haze, capped at the view distance. Relies on the haze
// result of the last finished frame.
float CEnvContext::GetVisibleDistance(float height) {
    MapEnvHaze haze = {};
    m_hazeFrame.Get(&haze);
    Vec2 range = haze.distRange;
    if (height >= 0.0f && height <= ENV_GROUND_HAZE_HEIGHT) {
        Vec2 ground = {};
        m_hazeFrame.GetDistanceRange(m_timeOfDay, &ground);
        // Near the ground the range slides from the ground haze to the frame's haze. At a quarter
        // of the height, ground 100 to 500 and frame 200 to 900 give 125 to 600.
        const float h = height / ENV_GROUND_HAZE_HEIGHT;
        range = {ground.x * (1.0f - h) + range.x * h, ground.y * (1.0f - h) + range.y * h};
    }
    // A range with no far end, or less than one unit wide, is treated as no haze, so the full view
    // distance applies.
    if (range.y == 0.0f || range.y - range.x < 1.0f)
        return m_viewDistance;
    return std::min(m_viewDistance, range.x + ENV_VISIBLE_HAZE_RANGES * (range.y - range.x));
}

void CEnvContext::GetRingsState(Vec2* range, uint32_t* enabled) {
    CIGrTexture* texture = nullptr;
    m_ringsFrame.GetRangeAndTexture(range, &texture);
    *enabled = m_ringsFrame.IsEnabled();
}

// ---------------------------------------------------------------------------
// Settings

void CEnvContext::SetScene(CIGrScene* scene) {
    m_scene = scene;
    m_lights.SetScene(scene);
    m_spawnHost.SetScene(scene);
}

void CEnvContext::SetSkyModeTextures(const EnvSkyModeTextures& textures) {
    SetSkyModeTextures(textures.textures, textures.starFile);
}

void CEnvContext::SetSkyModeTextures(
    const char16_t* const (&textures)[MAP_ENV_SKYBOX_MODES][MAP_ENV_SKYBOX_TEXTURES], const char16_t* starFile) {
    // The names are resolved through the map file table, and the resolved pointers are what is
    // stored. A null name stays null and marks an unused slot.
    for (uint32_t mode = 0; mode < MAP_ENV_SKYBOX_MODES; ++mode) {
        for (uint32_t i = 0; i < MAP_ENV_SKYBOX_TEXTURES; ++i)
            m_skyModeTextures.textures[mode][i] = InternFileName(textures[mode][i]);
    }
    m_skyModeTextures.starFile = InternFileName(starFile);
}

const char16_t* CEnvContext::InternFileName(const char16_t* name) {
    return name ? MapFileTableResolve(name) : nullptr;
}

void CEnvContext::SetTimeOfDay(float time) {
    if (time >= 0.0f && time <= 1.0f) {
        m_timeOfDay = time;
        return;
    }
    LogMsg(LOG_SEVERITY_ERROR, "Environment: time of day %f outside 0..1", double(time));
    if (std::isfinite(time))
        m_timeOfDay = std::clamp(time, 0.0f, 1.0f);
}

// Has no effect on other map types, matching the constructor, which switches rings on for client
// maps only.
void CEnvContext::EnableRings(uint32_t enabled) {
    if (m_isClientMap)
        m_ringsFrame.SetEnabled(enabled != 0);
}

void CEnvContext::EnableEffect(bool enabled) {
    m_effectFrame.SetEnabled(enabled, !ParamFlag(ENV_PARAM_NO_BLOOM));
}

void CEnvContext::SetOption(uint32_t bit, bool on) {
    m_options = on ? m_options | bit : m_options & ~bit;
}

CIGrScene* CEnvContext::GetSkyScene() {
    return m_map->GetScene();
}

CIGrTexture* CEnvContext::LoadSkyTexture(const char16_t* name) {
    return GrTextureCreateFromFile(name, 0, ENV_MEM_CATEGORY, MEM_ARENA_ENVIRONMENT);
}

// The first caller has both textures built; later ones share them. Either output may be null if
// not wanted, but the count rises all the same, so each call needs one ReleaseFallbackTextures.
void CEnvContext::AcquireFallbackTextures(CIGrTexture** invalid, CIGrTexture** transparent) {
    if (!m_texRefCount) {
        m_invalidTexture = GrBuildCheckerTextureDefault();
        m_transparentTexture = GrBuildColorTextureDefault(0);
    }
    ++m_texRefCount;
    if (invalid)
        *invalid = m_invalidTexture;
    if (transparent)
        *transparent = m_transparentTexture;
}

void CEnvContext::ReleaseFallbackTextures() {
    ASSERT(m_texRefCount);
    // Returns early while users remain, and also when the count is already zero, so it cannot drop
    // below that. After two acquires the first release goes from 2 to 1 and stops here; the second
    // reaches 0 and lets both textures go.
    if (!m_texRefCount || --m_texRefCount)
        return;
    RefObjectAssign(&m_invalidTexture, static_cast<CIGrTexture*>(nullptr));
    RefObjectAssign(&m_transparentTexture, static_cast<CIGrTexture*>(nullptr));
}

}  // namespace NMap::IEnv
