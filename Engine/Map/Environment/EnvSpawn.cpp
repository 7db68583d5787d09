/*
 * Spawns short-lived models near the camera or in target environments, from records that give
 * range, height, life, delay and probability. An environment's UpdateSpawns hands its weight to
 * RunSpawns, which updates the lists it has; a list picks a record that is due, finds a position,
 * takes a model from the shared cache or loads one, and places it. Time moves in Advance and not
 * in Update: it wears down the lives, raises the cool-downs, and sends a finished model to the
 * cache, where it waits for its effects to run out before it can be used again. The cache exists
 * between the first EnvSpawnServiceStart and the matching last EnvSpawnServiceStop.
 */
#include "Engine/Map/Environment/EnvSpawn.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Audio/AudioEmitter.h"
#include "Engine/Map/Environment/EnvEnvironment.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace NMap::IEnv {

namespace {

// coolDown counts the time since the record last spawned, so the largest float means "never yet":
// no delay is greater, and the record is due at once.
constexpr float ENV_SPAWN_NEVER = std::numeric_limits<float>::max();

// Null while no user is counted. It is made by the first start and deleted by the last stop.
CEnvSpawnCache* s_envSpawnCache = nullptr;
unsigned s_envSpawnUsers = 0;

// The variant's word goes into the high 32 bits and the shared token into the low 32. The index is
// not checked, so callers keep it below ENV_SPAWN_MAX_VARIANTS.
Token64 EnvSpawnVariantToken(uint32_t variant) {
    return (Token64(ENV_SPAWN_VARIANT_WORDS[variant]) << 32) | ENV_SPAWN_VARIANT_TOKEN;
}

// Horizontal distance, rounded to whole units.
uint32_t EnvSpawnRoundedDistance(const Vec3& a, const Vec3& b) {
    const double distance = std::hypot(double(a.x) - b.x, double(a.y) - b.y);
    // A distance too large for 32 bits, or not a number, fails the comparison and gives the
    // largest value. Halves round up: 2.5 becomes 3.
    return distance < 4294967295.0 ? uint32_t(std::lround(distance)) : 0xFFFFFFFFu;
}

}  // namespace

MapEnvSpawn EnvSpawnDefault() {
    MapEnvSpawn spawn{};
    spawn.coolDown = ENV_SPAWN_NEVER;
    return spawn;
}

// ---------------------------------------------------------------------------

void CEnvSpawnCache::Store(IEnvSpawnModel* model, const char16_t* modelFile) {
    // Takes over the caller's reference: the model ends in a free slot or, with all slots taken,
    // is released. The time its effects still need is kept with it, since Take must not hand it
    // out earlier.
    model->SetShown(false);
    const float remaining = model->FinishEffects();
    for (Slot& slot : m_slots) {
        if (!slot.model) {
            slot = {model, modelFile, 0.0f, remaining};
            return;
        }
    }
    model->Release();
}

IEnvSpawnModel* CEnvSpawnCache::Take(const char16_t* modelFile) {
    for (Slot& slot : m_slots) {
        // Names are compared as pointers, so a hit needs the pointer that was stored; the same
        // text at another address misses. Lists pass names interned by their host.
        if (slot.model && slot.modelFile == modelFile && slot.remaining <= 0.0f) {
            IEnvSpawnModel* model = slot.model;
            // The slot is emptied without a release, because its reference passes to the caller.
            slot = {};
            model->SetShown(true);
            model->ResumeEffects();
            return model;
        }
    }
    return nullptr;
}

void CEnvSpawnCache::Age(float dt) {
    for (Slot& slot : m_slots) {
        if (!slot.model)
            continue;
        slot.age += dt;
        slot.remaining -= dt;
        // The age limit holds even for a model whose effects have not run out yet.
        if (slot.age > ENV_SPAWN_CACHE_KEEP) {
            slot.model->Release();
            slot = {};
        }
    }
}

CEnvSpawnCache* EnvSpawnCacheGet() {
    return s_envSpawnCache;
}

void EnvSpawnServiceStart() {
    if (s_envSpawnUsers++ == 0)
        s_envSpawnCache = new CEnvSpawnCache();
}

void EnvSpawnServiceStop() {
    // A stop without a start is ignored, which keeps the unsigned count from wrapping.
    if (s_envSpawnUsers == 0 || --s_envSpawnUsers != 0)
        return;
    delete s_envSpawnCache;
    s_envSpawnCache = nullptr;
}

// ---------------------------------------------------------------------------

CEnvModelList::CEnvModelList(IEnvSpawnHost* host, uint32_t mode)
    : m_host(host),
      m_spawns(MEM_ARENA_DEFAULT),
      m_mode(mode),
      m_instances(MEM_ARENA_DEFAULT),
      m_targets(MEM_ARENA_DEFAULT) {
    m_spawns.SetGrowSize(ENV_SPAWNS_GROW);
    m_instances.SetGrowSize(ENV_SPAWN_INSTANCES_GROW);
    m_targets.SetGrowSize(ENV_SPAWN_TARGETS_GROW);
}

CEnvModelList::~CEnvModelList() {
    ClearInstances();
}

void* CEnvModelList::operator new(size_t bytes) {
    return MemAlloc(MEM_ARENA_ENVIRONMENT, unsigned(bytes), 0, false, __FILE__, __LINE__, ENV_MEM_CATEGORY, 0);
}

void CEnvModelList::operator delete(void* memory) {
    MemFree(memory);
}

void CEnvModelList::GetTargets(TFArray<uint64_t>* out) const {
    out->Set(m_targets.Ptr(), m_targets.Count());
}

// With an index out of range, out is left as it was.
void CEnvModelList::GetSpawn(unsigned index, MapEnvSpawn* out) const {
    ASSERTMSG(index < m_spawns.Count(), "index < m_count");
    if (index < m_spawns.Count())
        *out = m_spawns[index];
}

const char16_t* CEnvModelList::GetSpawnModel(unsigned index) const {
    ASSERTMSG(index < m_spawns.Count(), "index < m_count");
    return index < m_spawns.Count() ? m_spawns[index].modelFile : nullptr;
}

// Returns the new record's index, or -1 without a model name. The live instances of the whole list
// end here. The model is not inspected, as SetSpawn does it, so the variant count starts at 0 and
// the life span stays as given.
int CEnvModelList::AddSpawn(const MapEnvSpawn& record) {
    if (!record.modelFile)
        return -1;
    ClearInstances();
    MapEnvSpawn spawn = record;
    spawn.modelFile = m_host->InternFileName(record.modelFile);
    spawn.maxConcurrent = std::min(spawn.maxConcurrent, ENV_SPAWN_MAX_CONCURRENT);
    spawn.live = 0;
    spawn.coolDown = ENV_SPAWN_NEVER;
    spawn.variantCount = 0;
    return int(m_spawns.Add(spawn));
}

void CEnvModelList::RemoveSpawn(unsigned index) {
    ASSERTMSG(index < m_spawns.Count(), "index < (TFArray<T,A>::Count())");
    if (index >= m_spawns.Count())
        return;
    // Instances refer to their record by index, and the deletion shifts the later records down.
    // Instances left alive would lower the live count of the wrong record when they end.
    ClearInstances();
    m_spawns.Delete(index);
}

void CEnvModelList::SetTargets(const TFArray<uint64_t>& ids) {
    m_targets.Set(ids.Ptr(), ids.Count());
}

// Ids are not checked for duplicates. One listed twice has two chances in TryTarget's draw.
void CEnvModelList::AddTargets(const uint64_t* ids, unsigned count) {
    m_targets.Add(ids, count);
}

void CEnvModelList::SetDebugShown(bool shown) {
    m_flags = shown ? (m_flags | ENV_SPAWN_LIST_DEBUG) : (m_flags & ~ENV_SPAWN_LIST_DEBUG);
}

void CEnvModelList::SetActive(bool active) {
    m_flags = active ? (m_flags | ENV_SPAWN_LIST_ACTIVE) : (m_flags & ~ENV_SPAWN_LIST_ACTIVE);
}

void CEnvModelList::SetSpawn(unsigned index, const MapEnvSpawn& record) {
    if (!record.modelFile)
        return;
    ASSERTMSG(index < m_spawns.Count(), "index < m_count");
    if (index >= m_spawns.Count())
        return;
    MapEnvSpawn& spawn = m_spawns[index];
    spawn = record;
    spawn.modelFile = m_host->InternFileName(record.modelFile);
    spawn.maxConcurrent = std::min(spawn.maxConcurrent, ENV_SPAWN_MAX_CONCURRENT);
    // Comes last because it reads the new record's interned name, flags and life span, and writes
    // its results into the stored record.
    InspectModel(&spawn);
}

// Counts the variant animations and, without an upper life, takes the life
// from the longest animation.
void CEnvModelList::InspectModel(MapEnvSpawn* spawn) {
    // Loaded just to be asked and released at the end. If it does not load, the record keeps the
    // values it was given.
    IEnvSpawnModel* model = m_host->LoadModel(spawn->modelFile);
    if (!model)
        return;
    if (spawn->flags & ENV_SPAWN_FLAG_VARIANTS) {
        uint8_t count = 0;
        // Counting stops at the first gap: with animations for variants 0, 1 and 3 the count is 2.
        while (count < ENV_SPAWN_MAX_VARIANTS && model->HasAnimation(EnvSpawnVariantToken(count)))
            ++count;
        spawn->variantCount = count;
    }
    // An upper life of 0 means none was set, and the lower one is then overwritten too. The length
    // is cut to whole units: a longest animation of 7.9, if within the limit, gives a span of 7 to
    // 7.
    if (spawn->lifeSpan[1] == 0) {
        const float longest = std::clamp(model->GetLongestAnimation(), 0.0f, float(ENV_SPAWN_MAX_ANIM_LIFE));
        spawn->lifeSpan[0] = spawn->lifeSpan[1] = uint32_t(longest);
    }
    model->Release();
}

void CEnvModelList::ClearInstances() {
    // Models are released here rather than stored in the cache. The model needs no null check,
    // since TrySpawn adds an instance only once it has one.
    for (MapEnvSpawnInstance& instance : m_instances) {
        for (IEnvSpawnModel* marker : instance.markers)
            if (marker)
                marker->Release();
        instance.model->Release();
    }
    m_instances.SetCount(0);
    for (MapEnvSpawn& spawn : m_spawns)
        spawn.live = 0;
}

void CEnvModelList::Advance(float dt) {
    // The index moves on only past an instance that stays. EndInstance fills the hole with another
    // instance, which has to be looked at under the same index.
    for (unsigned i = 0; i < m_instances.Count();) {
        MapEnvSpawnInstance& instance = m_instances[i];
        instance.life -= dt;
        if (instance.life > 0.0f) {
            ++i;
            continue;
        }
        // A spent life first lets the effects run out. With 0.1 left and a dt of 0.2 the life is
        // -0.1; effects that need 1.5 more set it to 1.5, and the instance is asked again after
        // that.
        const float effects = instance.model->FinishEffects();
        instance.cacheTime = effects;
        if (effects > 0.0f) {
            instance.life = effects;
            ++i;
            continue;
        }
        Audio::IScript* sound = instance.model->GetSoundScript();
        const bool playing = sound && sound->IsPlaying();
        // GetSoundScript's reference is given back here, so whether it plays is read before.
        if (sound)
            sound->Release();
        // Life goes on falling below 0 while the sound plays, which makes it the clock for this
        // wait: at -ENV_SPAWN_SOUND_WAIT the instance ends even if the sound has not.
        if (playing && instance.life > -ENV_SPAWN_SOUND_WAIT) {
            ++i;
            continue;
        }
        EndInstance(i);
    }
    // An inactive list still ends its instances, but its cool-downs stand still.
    if (!IsActive())
        return;
    // The cap keeps a record that has never spawned at ENV_SPAWN_NEVER.
    for (MapEnvSpawn& spawn : m_spawns)
        spawn.coolDown = std::min(spawn.coolDown + dt, ENV_SPAWN_NEVER);
}

void CEnvModelList::EndInstance(unsigned index) {
    MapEnvSpawnInstance& instance = m_instances[index];
    if (instance.spawnIndex < m_spawns.Count())
        --m_spawns[instance.spawnIndex].live;
    for (IEnvSpawnModel* marker : instance.markers)
        if (marker)
            marker->Release();
    CEnvSpawnCache* cache = m_host->GetSpawnCache();
    // Store takes the reference over, so the model is released here only when there is no cache.
    if (cache)
        cache->Store(instance.model, instance.modelFile);
    else
        instance.model->Release();
    // The last step, because the instance reference above no longer names this instance
    // afterwards.
    m_instances.DeleteUnordered(index);
}

bool CEnvModelList::Allows(const MapEnvSpawn& spawn, const Vec3& camera, float time) const {
    // z grows downward, so a positive z is below the water's surface. There the underwater flag
    // alone decides; above it the time does, with 0.5 counting as day and 0.49 as night.
    if (camera.z > 0.0f)
        return (spawn.flags & ENV_SPAWN_FLAG_UNDERWATER) != 0;
    return (spawn.flags & (time >= 0.5f ? ENV_SPAWN_FLAG_DAY : ENV_SPAWN_FLAG_NIGHT)) != 0;
}

void CEnvModelList::Update(const Vec3& camera, float time) {
    if (!IsActive())
        return;
    for (unsigned i = 0; i < m_spawns.Count(); ++i) {
        const MapEnvSpawn& spawn = m_spawns[i];
        if (spawn.live >= spawn.maxConcurrent || spawn.coolDown < spawn.delay)
            continue;
        // A failed roll leaves the cool-down alone, so the record rolls again on the next call:
        // the probability is per update, not per delay.
        if (m_random.GetFloat() > spawn.probability || !Allows(spawn, camera, time))
            continue;
        // One spawn ends the call, so earlier records go first when several are due. A failed try
        // goes on to the next record, and the debug display lets all due records spawn in one
        // call.
        if (TrySpawn(i, camera) && !IsDebugShown())
            return;
    }
}

bool CEnvModelList::TrySpawn(unsigned index, const Vec3& camera) {
    Vec3 position;
    if (!FindPosition(m_spawns[index], camera, &position)) {
        // Half the delay counts as already waited: with a delay of 10 the next try comes after 5
        // more, instead of a new search on each update.
        m_spawns[index].coolDown = m_spawns[index].delay * 0.5f;
        return false;
    }
    MapEnvSpawn& spawn = m_spawns[index];
    CEnvSpawnCache* cache = m_host->GetSpawnCache();
    IEnvSpawnModel* model = cache ? cache->Take(spawn.modelFile) : nullptr;
    if (!model)
        model = m_host->LoadModel(spawn.modelFile);
    ASSERTMSG(model, "newSpawn->model");
    if (!model) {
        LogMsg(LOG_SEVERITY_ERROR, "Environment: a spawned model does not load");
        spawn.coolDown = spawn.delay * 0.5f;
        return false;
    }
    spawn.coolDown = 0.0f;
    ++spawn.live;
    MapEnvSpawnInstance instance{};
    instance.model = model;
    instance.modelFile = spawn.modelFile;
    instance.life = std::max(float(m_random.GetRange(spawn.lifeSpan[0], spawn.lifeSpan[1])), ENV_SPAWN_MIN_LIFE);
    instance.spawnIndex = index;
    // Added before Place adds the variants' markers, so the instance's own marker gets the first
    // slot.
    if (IsDebugShown())
        AddMarker(&instance, position, ENV_SPAWN_MARKER_RADIUS, ENV_SPAWN_MARKER_RGBA[index % ENV_SPAWN_MARKER_COLORS]);
    Place(&instance, spawn, position);
    // Added only now because Place writes the variants' markers into the local instance.
    m_instances.Add(instance);
    return true;
}

bool CEnvModelList::FindPosition(const MapEnvSpawn& spawn, const Vec3& camera, Vec3* out) {
    for (uint32_t attempt = 0; attempt < ENV_SPAWN_TRIES; ++attempt) {
        if (!TryPosition(spawn, camera, out))
            continue;
        // Rounding keeps a point drawn at exactly 200 from failing a nearest limit of 200 because
        // the sine and cosine put it at 199.99998.
        const uint32_t distance = EnvSpawnRoundedDistance(*out, camera);
        // The two ends may come in either order: 500 and 200 allow 200 to 500. The distance is
        // measured from the camera even when the point was drawn inside a target.
        const uint32_t nearest = std::min(spawn.spawnRange[0], spawn.spawnRange[1]);
        const uint32_t farthest = std::max(spawn.spawnRange[0], spawn.spawnRange[1]);
        if (distance >= nearest && distance <= farthest)
            return true;
    }
    return false;
}

bool CEnvModelList::TryPosition(const MapEnvSpawn& spawn, const Vec3& camera, Vec3* out) {
    if (m_mode == ENV_SPAWN_MODE_TARGETS) {
        if (!TryTarget(spawn, camera, out))
            return false;
    } else {
        *out = AroundCentre(camera, spawn.spawnRange[0], spawn.spawnRange[1]);
    }
    // Replaces whatever z the draw left; a point from a polygon has only x and y set.
    out->z = HeightAt(spawn, out->x, out->y);
    return true;
}

Vec3 CEnvModelList::AroundCentre(const Vec3& centre, uint32_t nearest, uint32_t farthest) {
    const float distance = float(m_random.GetRange(nearest, farthest));
    // A whole number of degrees, turned into radians. Distance 100 at 90 degrees lands 100 along y
    // from the centre.
    const float angle = float(m_random.GetRange(0, 360)) * (std::numbers::pi_v<float> / 180.0f);
    return {centre.x + distance * std::cos(angle), centre.y + distance * std::sin(angle), centre.z};
}

namespace {

// A random point of the polygon's triangles: the triangle by a random area
// in [0, total), the point uniform inside it.
bool EnvSpawnPointInPolygon(CRandom* random, CEnvShape* shape, Vec3* out) {
    TFArray<MapShapeTriangle> triangles(MEM_ARENA_DEFAULT);
    const float total = shape->GetTriangles(&triangles);
    if (triangles.Count() == 0 || !(total > 0.0f))
        return false;
    const float area = random->GetFloat() * total;
    // areaSum is the running total, so larger triangles are hit more often. Areas 2, 3 and 5 have
    // the sums 2, 5 and 10: a draw of 4.9 picks the second, one of 5 the third.
    const MapShapeTriangle* picked = std::upper_bound(
        triangles.begin(), triangles.end(), area,
        [](float value, const MapShapeTriangle& triangle) { return value < triangle.areaSum; });
    // Rounding in the product can bring the area up to the total, which lies past the last sum.
    if (picked == triangles.end())
        picked = triangles.end() - 1;
    const float a[2] = {picked->corners[0].x, picked->corners[0].y};
    float b[2] = {picked->corners[1].x, picked->corners[1].y};
    float c[2] = {picked->corners[2].x, picked->corners[2].y};
    // The draw wants the triangle wound clockwise.
    if ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]) > 0.0f)
        std::swap(b, c);
    float point[2];
    random->PointInTriangle(point, a, b, c);
    out->x = point[0];
    out->y = point[1];
    return true;
}

// The outer radius of a sphere or cylinder; false for another shape.
bool EnvSpawnRoundShape(const IMapShape* shape, Vec3* centre, float* radius) {
    if (shape->QueryType() == MAP_SHAPE_SPHERE) {
        const auto* sphere = static_cast<const CMapSphere*>(shape);
        *centre = sphere->m_center;
        *radius = sphere->m_outerRadius;
        return true;
    }
    if (shape->QueryType() == MAP_SHAPE_CYLINDER) {
        const auto* cylinder = static_cast<const CMapCylinder*>(shape);
        *centre = cylinder->m_center;
        *radius = cylinder->m_outerRadius;
        return true;
    }
    return false;
}

}  // namespace

bool CEnvModelList::TryTarget(const MapEnvSpawn& spawn, const Vec3& camera, Vec3* out) {
    // Also guards the draw below, where Count() - 1 would wrap on an empty list.
    if (m_targets.Count() == 0)
        return false;
    const uint64_t id = m_targets[m_random.GetRange(0, m_targets.Count() - 1)];
    CIEnvironment* target = m_host->FindEnvironment(id);
    ASSERTMSG(target, "target");
    if (!target)
        return false;
    // The global environment gives no area of its own to draw in, so the ring around the camera is
    // used, as in the mode without targets.
    if (target->QueryType() == ENV_ZONE_GLOBAL) {
        *out = AroundCentre(camera, spawn.spawnRange[0], spawn.spawnRange[1]);
        return true;
    }
    if (target->QueryType() != ENV_ZONE_SHAPE) {
        ASSERT_ALWAYS("false");
        return false;
    }
    const IMapShape* shape = target->GetShape(-1);
    if (!shape)
        return false;
    // The record's range plays no part in this draw; FindPosition throws away points at the wrong
    // distance from the camera. The cast rests on the zone type checked above.
    if (shape->QueryType() == MAP_SHAPE_POLYGON)
        return EnvSpawnPointInPolygon(&m_random, static_cast<CEnvShape*>(target), out);
    Vec3 centre;
    float radius;
    if (!EnvSpawnRoundShape(shape, &centre, &radius))
        return false;
    // The limit is the largest float below 2 to the 32nd, so the conversion stays in range. A
    // radius of 300 turns a spawn range of 200 to 500 into 200 to 300 around the target's centre.
    const uint32_t cap = radius > 0.0f ? uint32_t(std::min(radius, 4294967040.0f)) : 0u;
    *out = AroundCentre(centre, std::min(spawn.spawnRange[0], cap), std::min(spawn.spawnRange[1], cap));
    return true;
}

float CEnvModelList::DrawFloat(const float range[2]) {
    return range[0] + m_random.GetFloat() * (range[1] - range[0]);
}

float CEnvModelList::HeightAt(const MapEnvSpawn& spawn, float x, float y) {
    float height = 0.0f;
    // A range of 0 to 0 means no offset and skips the random draw.
    if (spawn.heightRange[0] != 0.0f || spawn.heightRange[1] != 0.0f)
        height = DrawFloat(spawn.heightRange);
    if (spawn.flags & ENV_SPAWN_FLAG_ABSOLUTE_HEIGHT)
        return height;
    // z grows downward, so a negative height lifts the model: -50 over ground at -100 gives -150.
    return height + m_host->GetGroundHeight(x, y);
}

void CEnvModelList::Place(MapEnvSpawnInstance* instance, const MapEnvSpawn& spawn, const Vec3& position) {
    Vec3 angles;
    angles.x = DrawFloat(spawn.rotXRange);
    angles.y = DrawFloat(spawn.rotYRange);
    angles.z = DrawFloat(spawn.rotZRange);
    const float scale = DrawFloat(spawn.scaleRange);
    IEnvSpawnModel* model = instance->model;
    model->SetTransform(position, scale, angles);
    model->JoinScene(ENV_SPAWN_DRAW_GROUP);
    model->PlayAnimation(spawn.animSequence ? spawn.animSequence : ENV_SPAWN_ANIM_DEFAULT,
                         ENV_SPAWN_ANIM_DEFAULT_FLAGS, ENV_SPAWN_ANIM_BLEND);
    // Variants share the scale and angles drawn above, so these are passed on rather than drawn
    // again.
    PlaceVariants(instance, spawn, position, scale, angles);
}

void CEnvModelList::PlaceVariants(MapEnvSpawnInstance* instance, const MapEnvSpawn& spawn, const Vec3& position,
                                  float scale, const Vec3& angles) {
    // InspectModel sets the count only for records with the variants flag whose model loads.
    // Otherwise it is the caller's number, hence the limit.
    const uint32_t count = std::min<uint32_t>(spawn.variantCount, ENV_SPAWN_MAX_VARIANTS);
    for (uint32_t i = 0; i < count; ++i) {
        Vec3 at;
        if (spawn.flags & ENV_SPAWN_FLAG_VARIANT_OFFSETS) {
            const Vec3 offset = instance->model->GetVariantOffset(i);
            at = {position.x + offset.x, position.y + offset.y, position.z + offset.z};
        } else {
            at = AroundCentre(position, ENV_SPAWN_VARIANT_NEAR, ENV_SPAWN_VARIANT_FAR);
        }
        // Each variant gets its own height draw and the ground under its own spot, so it follows
        // uneven ground.
        at.z = HeightAt(spawn, at.x, at.y);
        instance->model->SetVariantTransform(i, at, scale, angles);
        if (IsDebugShown())
            AddMarker(instance, at, ENV_SPAWN_VARIANT_MARKER_RADIUS, ENV_SPAWN_VARIANT_MARKER_RGBA);
    }
}

void CEnvModelList::AddMarker(MapEnvSpawnInstance* instance, const Vec3& position, float radius,
                              const uint8_t rgba[4]) {
    // Takes the first free slot; with none left, no marker is made. The instance owns the marker,
    // and EndInstance or ClearInstances releases it.
    for (IEnvSpawnModel*& marker : instance->markers) {
        if (!marker) {
            marker = m_host->CreateMarker(position, radius, rgba);
            return;
        }
    }
}

}  // namespace NMap::IEnv

// ---------------------------------------------------------------------------
// An environment's spawn lists

namespace NMap::IEnv {

CEnvModelList* CIEnvironment::GetSpawnList(uint32_t mode) const {
    ASSERTMSG(mode < MAP_ENV_SPAWN_MODES, "mode < MAP_ENV_SPAWN_MODES");
    return mode < MAP_ENV_SPAWN_MODES ? m_spawnLists[mode] : nullptr;
}

CEnvModelList* CIEnvironment::CreateSpawnList(uint32_t mode) {
    ASSERTMSG(mode < MAP_ENV_SPAWN_MODES, "mode < MAP_ENV_SPAWN_MODES");
    if (mode >= MAP_ENV_SPAWN_MODES)
        return nullptr;
    // Made on first request. Without a host nothing is stored, so a later call can still succeed.
    if (!m_spawnLists[mode]) {
        IEnvSpawnHost* host = m_context ? m_context->GetSpawnHost() : nullptr;
        if (!host)
            return nullptr;
        m_spawnLists[mode] = new CEnvModelList(host, mode);
        m_spawnLists[mode]->SetActive(m_spawnWeight > 0.5f);
    }
    return m_spawnLists[mode];
}

void CIEnvironment::UpdateSpawns(const Vec3& camera, float time) {
    RunSpawns(camera, time, PassSystemWeight(ENV_SYSTEM_SPAWNS, m_spawnWeight));
}

void CIEnvironment::RunSpawns(const Vec3& camera, float time, float weight) {
    // Written as a negation so that a weight that is not a number also stops the spawning.
    if (!(weight >= 0.5f))
        return;
    for (CEnvModelList* list : m_spawnLists)
        if (list)
            list->Update(camera, time);
}

}  // namespace NMap::IEnv
