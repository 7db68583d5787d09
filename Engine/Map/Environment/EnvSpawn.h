#pragma once
// Models spawned around the camera: an environment's spawn lists (one per
// spawn mode), their records (what, how often, how many, where and when),
// the live instances, and the process-wide cache that keeps finished models
// for a while so a respawn of the same file reuses them.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Random.h"
#include "Engine/Map/Environment/EnvSettings.h"
#include "Engine/Map/MapShape.h"
#include "Services/Token/Token.h"

#include <cstdint>
#include <limits>

class CIGrScene;

namespace Audio {
class IScript;
}

namespace NMap::IEnv {

class CIEnvironment;
class CEnvSpawnCache;
class IEnvOwner;

// Spawn modes: around the camera (0 and 1), inside target environments (2).
enum : uint32_t {
    ENV_SPAWN_MODE_CAMERA = 0,
    ENV_SPAWN_MODE_CAMERA_ALT = 1,
    ENV_SPAWN_MODE_TARGETS = 2,
};

// MapEnvSpawn::flags.
enum : uint32_t {
    ENV_SPAWN_FLAG_VARIANTS = 0x2,         // the model has variant parts
    ENV_SPAWN_FLAG_VARIANT_OFFSETS = 0x4,  // variant parts at the model's offsets
    ENV_SPAWN_FLAG_ABSOLUTE_HEIGHT = 0x8,  // the height is not above the ground
    ENV_SPAWN_FLAG_DAY = 0x10,
    ENV_SPAWN_FLAG_NIGHT = 0x20,
    ENV_SPAWN_FLAG_UNDERWATER = 0x40,
    ENV_SPAWN_FLAGS_STORED = 0x7F,  // the bits a map's records keep
};

// Spawn list flags.
enum : uint32_t {
    ENV_SPAWN_LIST_ACTIVE = 0x1,
    ENV_SPAWN_LIST_DEBUG = 0x2,
};

inline constexpr int ENV_SPAWN_MAX_CONCURRENT = 100;
inline constexpr uint32_t ENV_SPAWN_MAX_VARIANTS = 4;
inline constexpr uint32_t ENV_SPAWN_MAX_MARKERS = 5;
inline constexpr uint32_t ENV_SPAWN_TRIES = 4;
// A life taken from the model's animations is at most this long.
inline constexpr uint32_t ENV_SPAWN_MAX_ANIM_LIFE = 30;
inline constexpr float ENV_SPAWN_MIN_LIFE = 0.05f;
// An ended instance waits at most this long for its sound.
inline constexpr float ENV_SPAWN_SOUND_WAIT = 10.0f;
// Variant parts placed at random lie this far from their instance.
inline constexpr uint32_t ENV_SPAWN_VARIANT_NEAR = 100;
inline constexpr uint32_t ENV_SPAWN_VARIANT_FAR = 4000;
inline constexpr uint32_t ENV_SPAWN_DRAW_GROUP = 6;
// The models' memory category, "Env Models": a model's files need one of
// the model asset categories.
inline constexpr unsigned ENV_SPAWN_MODEL_MEM_CATEGORY = 105;
inline constexpr float ENV_SPAWN_ANIM_BLEND = 0.01f;
inline constexpr uint32_t ENV_SPAWN_ANIM_DEFAULT_FLAGS = 0x10;
inline constexpr Token64 ENV_SPAWN_ANIM_DEFAULT = 0x0000002CDF07C8BAull;
// The variant animations: this token with the variant word in the high half.
inline constexpr uint32_t ENV_SPAWN_VARIANT_TOKEN = 0xAF09D9C5;
inline constexpr uint32_t ENV_SPAWN_VARIANT_WORDS[ENV_SPAWN_MAX_VARIANTS] = {0x0015CF13, 0x1015CF13,
                                                                             0x2015CF13, 0x3015CF13};
inline constexpr float ENV_SPAWN_MARKER_RADIUS = 50.0f;
inline constexpr float ENV_SPAWN_VARIANT_MARKER_RADIUS = 20.0f;
inline constexpr uint32_t ENV_SPAWN_MARKER_COLORS = 7;
// Marker colours as red, green, blue, alpha bytes.
inline constexpr uint8_t ENV_SPAWN_MARKER_RGBA[ENV_SPAWN_MARKER_COLORS][4] = {
    {0xFF, 0x9B, 0x9B, 0xFF}, {0x9B, 0xFF, 0x9B, 0xFF}, {0x9B, 0x9B, 0xFF, 0xFF}, {0xFF, 0xFF, 0x9B, 0xFF},
    {0xFF, 0x9B, 0xFF, 0xFF}, {0x9B, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}};
inline constexpr uint8_t ENV_SPAWN_VARIANT_MARKER_RGBA[4] = {25, 25, 255, 255};

// The process-wide cache.
inline constexpr uint32_t ENV_SPAWN_CACHE_SLOTS = 20;
inline constexpr float ENV_SPAWN_CACHE_KEEP = 30.0f;

// Growth steps.
inline constexpr unsigned ENV_SPAWNS_GROW = 2;
inline constexpr unsigned ENV_SPAWN_INSTANCES_GROW = 6;
inline constexpr unsigned ENV_SPAWN_TARGETS_GROW = 32;

// A spawn record: the map's data and its run-time state.
struct MapEnvSpawn {
    float probability;  // 0..1: chance that an eligible update spawns
    float delay;        // seconds: least cool-down between spawns
    int maxConcurrent;  // live instances allowed at once; at most 100
    uint32_t lifeSpan[2];    // seconds; an upper value of 0 takes the model's animations
    uint32_t spawnRange[2];  // distance from the spawn centre
    float scaleRange[2];
    float heightRange[2];
    float rotXRange[2];
    float rotYRange[2];
    float rotZRange[2];
    uint32_t flags;  // ENV_SPAWN_FLAG_*
    const char16_t* modelFile;  // interned
    Token64 animSequence;       // 0: the default
    int live;
    float coolDown;  // seconds since the last spawn
    uint8_t variantCount;
};

// A record with every range 0, no model and the run-time state fresh.
MapEnvSpawn EnvSpawnDefault();

// A model the spawn lists place. The host makes them; Release frees one.
class IEnvSpawnModel {
public:
    virtual void Release() = 0;
    // Position, uniform scale and rotation angles (radians about x, y, z).
    virtual void SetTransform(const Vec3& position, float scale, const Vec3& angles) = 0;
    // Joins the host's scene in the given draw group.
    virtual void JoinScene(uint32_t drawGroup) = 0;
    virtual void PlayAnimation(Token64 token, uint32_t flags, float blendTime) = 0;
    virtual void SetShown(bool shown) = 0;
    // Stops the effects: the longest time they still need.
    virtual float FinishEffects() = 0;
    virtual void ResumeEffects() = 0;
    // The sound script, not counted; null without one.
    virtual Audio::IScript* GetSoundScript() = 0;
    // The longest of the animation lengths in seconds; 0 without any.
    virtual float GetLongestAnimation() = 0;
    virtual bool HasAnimation(Token64 token) = 0;
    // Variant parts: their offset from the model and their own transform.
    virtual Vec3 GetVariantOffset(uint32_t index) = 0;
    virtual void SetVariantTransform(uint32_t index, const Vec3& position, float scale, const Vec3& angles) = 0;

protected:
    ~IEnvSpawnModel() = default;
};

// What the spawn lists ask of the map.
class IEnvSpawnHost {
public:
    // Null when the file does not load.
    virtual IEnvSpawnModel* LoadModel(const char16_t* fileName) = 0;
    // A debug sphere; null when the host draws none.
    virtual IEnvSpawnModel* CreateMarker(const Vec3& position, float radius, const uint8_t rgba[4]) = 0;
    virtual float GetGroundHeight(float x, float y) = 0;
    virtual CIEnvironment* FindEnvironment(uint64_t id) = 0;
    virtual const char16_t* InternFileName(const char16_t* name) = 0;
    // Null: finished models are released at once.
    virtual CEnvSpawnCache* GetSpawnCache() = 0;

protected:
    ~IEnvSpawnHost() = default;
};

// A live instance.
struct MapEnvSpawnInstance {
    IEnvSpawnModel* model;  // owned
    const char16_t* modelFile;
    float life;  // remaining seconds
    float cacheTime;
    uint32_t spawnIndex;
    IEnvSpawnModel* markers[ENV_SPAWN_MAX_MARKERS];  // owned; null past the last
};

// Finished models kept for reuse: a slot is free while its model is null.
class CEnvSpawnCache {
public:
    struct Slot {
        IEnvSpawnModel* model;
        const char16_t* modelFile;
        float age;
        float remaining;  // time the model's effects still need
    };

    CEnvSpawnCache() = default;
    ~CEnvSpawnCache() { Age(ENV_SPAWN_CACHE_KEEP + 1.0f); }
    CEnvSpawnCache(const CEnvSpawnCache&) = delete;
    CEnvSpawnCache& operator=(const CEnvSpawnCache&) = delete;

    // Hides the model and keeps it; without a free slot it is released.
    void Store(IEnvSpawnModel* model, const char16_t* modelFile);
    // A kept model of the same (interned) file whose effects are done, shown
    // again with its effects resumed; null when there is none.
    IEnvSpawnModel* Take(const char16_t* modelFile);
    // Ages every slot; models kept longer than 30 seconds are released.
    void Age(float dt);
    const Slot& GetSlot(uint32_t index) const { return m_slots[index]; }

private:
    Slot m_slots[ENV_SPAWN_CACHE_SLOTS] = {};
};

// The process-wide cache: made with the first environment context, emptied
// with the last; null between.
CEnvSpawnCache* EnvSpawnCacheGet();
void EnvSpawnServiceStart();
void EnvSpawnServiceStop();

// The map's host of the spawn lists: the environments of its owner, the
// map's file table, the scene models join and the process-wide cache.
class CEnvSpawnMapHost final : public IEnvSpawnHost {
public:
    explicit CEnvSpawnMapHost(IEnvOwner* owner) : m_owner(owner) {}

    IEnvSpawnModel* LoadModel(const char16_t* fileName) override;
    IEnvSpawnModel* CreateMarker(const Vec3&, float, const uint8_t*) override { return nullptr; }
    float GetGroundHeight(float, float) override { return 0.0f; }
    CIEnvironment* FindEnvironment(uint64_t id) override;
    const char16_t* InternFileName(const char16_t* name) override;
    CEnvSpawnCache* GetSpawnCache() override { return EnvSpawnCacheGet(); }
    void SetScene(CIGrScene* scene) { m_scene = scene; }

private:
    IEnvOwner* m_owner;
    CIGrScene* m_scene = nullptr;
};

class IEnvSpawnList {
public:
    virtual ~IEnvSpawnList() = default;
    virtual void GetTargets(TFArray<uint64_t>* out) const = 0;
    virtual void GetSpawn(unsigned index, MapEnvSpawn* out) const = 0;
    virtual bool IsDebugShown() const = 0;
    virtual uint32_t GetMode() const = 0;
    virtual unsigned GetSpawnCount() const = 0;
    virtual const char16_t* GetSpawnModel(unsigned index) const = 0;
    // -1 for a record without a model file.
    virtual int AddSpawn(const MapEnvSpawn& record) = 0;
    virtual void RemoveSpawn(unsigned index) = 0;
    virtual void SetMode(uint32_t mode) = 0;
    virtual void SetTargets(const TFArray<uint64_t>& ids) = 0;
    virtual void AddTargets(const uint64_t* ids, unsigned count) = 0;
    virtual void SetDebugShown(bool shown) = 0;
    virtual void SetSpawn(unsigned index, const MapEnvSpawn& record) = 0;
};

class CEnvModelList final : public IEnvSpawnList {
public:
    CEnvModelList(IEnvSpawnHost* host, uint32_t mode);
    ~CEnvModelList() override;
    CEnvModelList(const CEnvModelList&) = delete;
    CEnvModelList& operator=(const CEnvModelList&) = delete;

    // In the "Environment" arena.
    static void* operator new(size_t bytes);
    static void operator delete(void* memory);

    void GetTargets(TFArray<uint64_t>* out) const override;
    void GetSpawn(unsigned index, MapEnvSpawn* out) const override;
    bool IsDebugShown() const override { return (m_flags & ENV_SPAWN_LIST_DEBUG) != 0; }
    uint32_t GetMode() const override { return m_mode; }
    unsigned GetSpawnCount() const override { return m_spawns.Count(); }
    const char16_t* GetSpawnModel(unsigned index) const override;
    int AddSpawn(const MapEnvSpawn& record) override;
    void RemoveSpawn(unsigned index) override;
    void SetMode(uint32_t mode) override { m_mode = mode; }
    void SetTargets(const TFArray<uint64_t>& ids) override;
    void AddTargets(const uint64_t* ids, unsigned count) override;
    void SetDebugShown(bool shown) override;
    void SetSpawn(unsigned index, const MapEnvSpawn& record) override;

    // Set and cleared by the environment's spawn weight.
    void SetActive(bool active);
    bool IsActive() const { return (m_flags & ENV_SPAWN_LIST_ACTIVE) != 0; }
    // Ages the live instances (ending those whose life, effects and sound are
    // over) and, while active, the records' cool-downs.
    void Advance(float dt);
    // While active, spawns at most one instance (one a record with debug
    // markers) for the camera position and time of day (1 day, 0 night;
    // under water while the camera's z is above 0).
    void Update(const Vec3& camera, float time);
    void ClearInstances();

    const TFArray<MapEnvSpawnInstance>& GetInstances() const { return m_instances; }
    CRandom& GetRandom() { return m_random; }

private:
    bool Allows(const MapEnvSpawn& spawn, const Vec3& camera, float time) const;
    bool TrySpawn(unsigned index, const Vec3& camera);
    bool FindPosition(const MapEnvSpawn& spawn, const Vec3& camera, Vec3* out);
    bool TryPosition(const MapEnvSpawn& spawn, const Vec3& camera, Vec3* out);
    bool TryTarget(const MapEnvSpawn& spawn, const Vec3& camera, Vec3* out);
    Vec3 AroundCentre(const Vec3& centre, uint32_t nearest, uint32_t farthest);
    float HeightAt(const MapEnvSpawn& spawn, float x, float y);
    void Place(MapEnvSpawnInstance* instance, const MapEnvSpawn& spawn, const Vec3& position);
    void PlaceVariants(MapEnvSpawnInstance* instance, const MapEnvSpawn& spawn, const Vec3& position,
                       float scale, const Vec3& angles);
    void AddMarker(MapEnvSpawnInstance* instance, const Vec3& position, float radius, const uint8_t rgba[4]);
    void EndInstance(unsigned index);
    void InspectModel(MapEnvSpawn* spawn);
    float DrawFloat(const float range[2]);

    IEnvSpawnHost* m_host;
    TFArray<MapEnvSpawn> m_spawns;
    uint32_t m_mode;
    TFArray<MapEnvSpawnInstance> m_instances;
    CRandom m_random{0};
    TFArray<uint64_t> m_targets;
    uint32_t m_flags = 0;
};

}  // namespace NMap::IEnv
