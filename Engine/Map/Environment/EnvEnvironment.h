#pragma once
// Environments: the settings of one zone of a map. The global environment
// is every group's fallback; shape environments weigh by their map shape;
// script environments are switched by game scripts, and other environments
// bind to them and blend toward them over time. The grouped records come in
// day, night and under-water variants; character lighting and audio in day
// and night.

#include "Core/Basics/MathRect.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Engine/Map/Environment/EnvSettings.h"
#include "Engine/Map/Environment/EnvSpawn.h"
#include "Engine/Map/MapShape.h"
#include "Services/Partition/Partition.h"

#include <cstddef>
#include <cstdint>

namespace NMap::IEnv {

class CIEnvironment;
class CEnvContext;
class CEnvShape;
class CEnvParticleFieldInst;
class CEnvSkyCardInst;
class CEnvClouds;

// Bound chains longer than this are cut (and reported): a chain that closes
// a loop must not recurse for ever.
inline constexpr unsigned ENV_BIND_DEPTH_MAX = 16;

// Growth steps of the arrays.
inline constexpr unsigned ENV_CLOUDS_GROW = 2;
inline constexpr unsigned ENV_CUTOUTS_GROW = 5;
inline constexpr unsigned ENV_PARTICLE_FIELDS_GROW = 1;
inline constexpr unsigned ENV_SKY_CARDS_GROW = 2;
inline constexpr unsigned ENV_TRIANGLES_GROW = 9;
inline constexpr unsigned ENV_BOUND_GROW = 32;

// The systems an environment weighs each frame.
enum : unsigned {
    ENV_SYSTEM_CLOUDS,
    ENV_SYSTEM_PARTICLE_FIELDS,
    ENV_SYSTEM_SKY_CARDS,
    ENV_SYSTEM_SPAWNS,
    ENV_SYSTEMS,
};

// Memory category of environments.
inline constexpr unsigned ENV_MEM_CATEGORY = 56;

// What an environment asks of the context that owns it.
class IEnvOwner {
public:
    // Null when no environment has the id.
    virtual CIEnvironment* FindEnvironment(uint64_t id) = 0;
    // A new shape environment with a fresh id, or null.
    virtual CEnvShape* CreateShapeEnvironment() = 0;
    // The environment's shape was set or changed: file it again.
    virtual void FileInPartition(CIEnvironment* environment) = 0;
    // The environment is being destroyed: forget it.
    virtual void RemoveEnvironment(CIEnvironment* environment) = 0;
    // The context the environment's systems draw with; null for owners
    // that are no environment context (their environments make no systems).
    virtual CEnvContext* GetEnvContext() { return nullptr; }
    // What spawn lists load their models through; null: no spawn lists.
    virtual IEnvSpawnHost* GetSpawnHost() { return nullptr; }

protected:
    ~IEnvOwner() = default;
};

// Keyed by the environment's 64-bit id.
class IEnvironmentTool : public THashKeyVal<uint64_t> {
public:
    virtual ~IEnvironmentTool() = default;
};

// Group indexes: MAP_ENV_GROUP_DAY, _NIGHT, _UNDERWATER.
class IEnvironment : public IEnvironmentTool {
public:
    virtual void SetBindBlend(float time, float goal) = 0;
    virtual const TFArray<MapEnvCloudLayer>* GetClouds() const = 0;
    virtual void GetAudio(unsigned index, uint64_t* out) const = 0;
    virtual void GetEffect(unsigned group, MapEnvEffect* out) const = 0;
    virtual void GetHaze(unsigned group, MapEnvHaze* out) const = 0;
    virtual void GetLighting(unsigned group, MapEnvLighting* out) const = 0;
    virtual const TFArray<MapEnvParticleField>* GetParticleFields() const = 0;
    // Script environments answer their own cut-outs unless merged is set.
    virtual void GetCutouts(const TFArray<MapEnvCutout>** out, bool merged) const = 0;
    virtual const MapEnvSky* GetSky() const = 0;
    virtual const TFArray<MapEnvSkyCard>* GetSkyCards() const = 0;
    virtual void GetWater(unsigned group, MapEnvWater* out) const = 0;
    virtual void GetWind(unsigned group, MapEnvWind* out) const = 0;
    virtual void GetColoredLightRings(unsigned group, MapEnvColoredLightRings* out) const = 0;
    virtual void GetInfo(MapEnvInfo* out) const = 0;
    virtual uint64_t GetId() const = 0;
    // -1: the shape itself; otherwise a compound's child (null past them).
    virtual IMapShape* GetShape(int index) const = 0;
    virtual uint32_t QueryType() const = 0;  // ENV_ZONE_*
    virtual bool GetWeight(const Vec3& position, float* weight) const = 0;
    virtual bool IsInsideRect(const MathRect& rect) const = 0;
    virtual void SplitCompound() = 0;
    virtual void SetShape(IMapShape* shape, bool owned) = 0;
    virtual void OnShapeChanged() = 0;
    virtual bool SetCloudWeight(float weight) = 0;
    virtual bool SetParticleFieldWeight(float weight) = 0;
    virtual bool SetSkyCardWeight(float weight) = 0;
    virtual void SetSpawnWeight(float weight) = 0;
};

class CIEnvironment : public IEnvironment {
public:
    CIEnvironment();
    ~CIEnvironment() override;
    CIEnvironment(const CIEnvironment&) = delete;
    CIEnvironment& operator=(const CIEnvironment&) = delete;

    static void* operator new(size_t bytes);
    static void operator delete(void* memory);

    // IEnvironment
    void SetBindBlend(float time, float goal) override;
    const TFArray<MapEnvCloudLayer>* GetClouds() const override { return &m_clouds; }
    void GetAudio(unsigned index, uint64_t* out) const override;
    void GetEffect(unsigned group, MapEnvEffect* out) const override;
    void GetHaze(unsigned group, MapEnvHaze* out) const override;
    void GetLighting(unsigned group, MapEnvLighting* out) const override;
    const TFArray<MapEnvParticleField>* GetParticleFields() const override { return &m_particleFields; }
    void GetCutouts(const TFArray<MapEnvCutout>** out, bool merged) const override;
    const MapEnvSky* GetSky() const override { return &m_sky; }
    const TFArray<MapEnvSkyCard>* GetSkyCards() const override { return &m_skyCards; }
    void GetWater(unsigned group, MapEnvWater* out) const override;
    void GetWind(unsigned group, MapEnvWind* out) const override;
    void GetColoredLightRings(unsigned group, MapEnvColoredLightRings* out) const override;
    void GetInfo(MapEnvInfo* out) const override;
    uint64_t GetId() const override { return GetKey(); }
    bool SetCloudWeight(float weight) override;
    bool SetParticleFieldWeight(float weight) override;
    bool SetSkyCardWeight(float weight) override;
    void SetSpawnWeight(float weight) override;

    void SetIdAndContext(uint64_t id, IEnvOwner* context);
    IEnvOwner* GetContext() const { return m_context; }

    // One variant of a group; a bad group or index is reported and ignored.
    void SetEffect(unsigned group, const MapEnvEffect& record);
    void SetHaze(unsigned group, const MapEnvHaze& record);
    void SetLighting(unsigned group, const MapEnvLighting& record);
    void SetWind(unsigned group, const MapEnvWind& record);
    void SetWater(unsigned group, const MapEnvWater& record);
    void SetColoredLightRings(unsigned group, const MapEnvColoredLightRings& record);
    void SetAudio(unsigned index, uint64_t token);
    // Day (0) or night (1); a bad group reads the day record.
    void SetLightingChar(unsigned group, const MapEnvLightingChar& record);
    const MapEnvLightingChar& GetLightingChar(unsigned group) const;
    void SetSky(const MapEnvSky& sky) { m_sky = sky; }
    // Texture names are stored as given (the caller interns them).
    void SetClouds(const MapEnvCloudLayer* layers, unsigned count);
    void SetParticleFields(const MapEnvParticleField* fields, unsigned count);
    void SetSkyCards(const MapEnvSkyCard* cards, unsigned count);
    virtual void SetCutouts(const MapEnvCutout* cutouts, unsigned count);

    // Copies every group the source sets and exceptMask does not name (all
    // variants) and marks it present. Spawns are never copied.
    void CopyGroups(const CIEnvironment& source, uint32_t exceptMask);

    // Advances the spawn lists, then moves the bind blend toward its goal by
    // at most dt / m_bindTime.
    void Advance(float dt);

    // The list of a spawn mode, or null (a bad mode is reported).
    CEnvModelList* GetSpawnList(uint32_t mode) const;
    // The list of the mode, made when missing; null for a bad mode or an
    // owner without a spawn host.
    CEnvModelList* CreateSpawnList(uint32_t mode);
    // The frame's spawn update: the kept spawn weight (after the bound
    // target's share) lets every list spawn when it is at least 0.5.
    void UpdateSpawns(const Vec3& camera, float time);
    // Every list spawns when weight is at least 0.5 (script environments,
    // whose requests were passed on already).
    void RunSpawns(const Vec3& camera, float time, float weight);

    // One group for the time of day (1 full day, 0 full night; clamped) and
    // the under-water state: the own variants or the global's, then blended
    // toward the bound target. global may be this environment.
    void Resolve(const CIEnvironment& global, bool underwater, float time, MapEnvEffect* out) const;
    void Resolve(const CIEnvironment& global, bool underwater, float time, MapEnvHaze* out) const;
    void Resolve(const CIEnvironment& global, bool underwater, float time, MapEnvLighting* out) const;
    void Resolve(const CIEnvironment& global, bool underwater, float time, MapEnvWater* out) const;
    void Resolve(const CIEnvironment& global, bool underwater, float time, MapEnvWind* out) const;
    void Resolve(const CIEnvironment& global, bool underwater, float time,
                 MapEnvColoredLightRings* out) const;
    // The sky has one record; presence is 1 when its flags are non-zero.
    void Resolve(const CIEnvironment& global, float time, MapEnvSky* out, float* presence) const;
    // distRange of the day and night haze, blended with the bound target's.
    void GetHazeRanges(Vec2* day, Vec2* night) const;

    // The sky-card system update: the kept weight after passing it to the
    // bound target; the frame's sky and sun, the weighting position.
    void UpdateSkyCards(float dt, const MapEnvSky& sky, const Vec3& sunDirection, const Vec3& sunColour,
                        const Vec3& focusPos);

    // The cloud-layer system update: the kept weight (0 when the clouds are
    // not shown) after passing it to the bound target; the frame's sky, its
    // main light (the colour scaled by its intensity) and the camera target.
    void UpdateClouds(float dt, const MapEnvSky& sky, bool shown, const Vec3& lightDirection,
                      const Vec3& lightColour, const Vec3& target);

    // The weight operation of one ENV_SYSTEM_*.
    void SetSystemWeight(unsigned system, float weight);
    // The system weight kept after passing weight x m_bindBlend to the bound
    // target's matching weight operation (the whole weight when unbound).
    float PassSystemWeight(unsigned system, float weight);
    // The particle-field system: made while the weight is positive and the
    // group is set, else destroyed; updated with the kept weight each frame.
    void SwitchParticleFieldSystem(bool present);
    void UpdateParticleFieldSystem(float dt, const Vec3& cameraPos, const Vec3& viewDir);

    bool Sets(uint32_t presentBits) const { return (m_present & presentBits) == presentBits; }
    // The bound target, or null (reported when the context is missing).
    CIEnvironment* FindBindTarget() const;

    CListLink m_listLink;
    PartitionRecord m_partitionRecord;
    uint32_t m_present;
    uint64_t m_bindTarget;
    float m_bindBlend;
    float m_bindTime;
    float m_bindGoal;
    MapEnvColoredLightRings m_coloredLightRings[MAP_ENV_GROUP_TYPES];
    MapEnvEffect m_effect[MAP_ENV_GROUP_TYPES];
    MapEnvHaze m_haze[MAP_ENV_GROUP_TYPES];
    MapEnvLighting m_lighting[MAP_ENV_GROUP_TYPES];
    MapEnvWind m_wind[MAP_ENV_GROUP_TYPES];
    MapEnvWater m_water[MAP_ENV_GROUP_TYPES];
    uint64_t m_audio[MAP_ENV_DAY_NIGHT];
    MapEnvLightingChar m_lightingChar[MAP_ENV_DAY_NIGHT];
    uint8_t m_nightMods[MAP_ENV_GROUP_TYPES];
    TFArray<MapEnvCloudLayer> m_clouds;
    float m_cloudWeight;
    CEnvClouds* m_cloudLayers = nullptr;  // live while the cloud weight is positive
    TFArray<MapEnvCutout> m_cutouts;
    TFArray<MapEnvParticleField> m_particleFields;
    float m_particleFieldWeight;
    CEnvParticleFieldInst* m_particleFieldInst = nullptr;
    MapEnvSky m_sky;
    TFArray<MapEnvSkyCard> m_skyCards;
    float m_skyCardWeight;
    CEnvSkyCardInst* m_skyCardInst = nullptr;  // live while the sky-card weight is positive
    float m_spawnWeight;
    CEnvModelList* m_spawnLists[MAP_ENV_SPAWN_MODES] = {};

protected:
    IEnvOwner* m_context;

private:
    template <class R>
    void ResolveGrouped(const CIEnvironment& global, bool underwater, float time, R* out,
                        unsigned depth) const;
    void ResolveSky(const CIEnvironment& global, float time, MapEnvSky* out, float* presence,
                    unsigned depth) const;
    // The bound target for a resolve at this depth of the chain, or null.
    const CIEnvironment* FindTargetAtDepth(unsigned depth) const;
};

class CEnvGlobal final : public CIEnvironment {
public:
    IMapShape* GetShape(int) const override { return nullptr; }
    uint32_t QueryType() const override { return ENV_ZONE_GLOBAL; }
    bool GetWeight(const Vec3& position, float* weight) const override;
    bool IsInsideRect(const MathRect&) const override { return false; }
    void SplitCompound() override {}
    void SetShape(IMapShape* shape, bool owned) override;
    void OnShapeChanged() override {}
};

class CEnvShape final : public CIEnvironment {
public:
    CEnvShape();
    ~CEnvShape() override;

    IMapShape* GetShape(int index) const override;
    uint32_t QueryType() const override { return ENV_ZONE_SHAPE; }
    bool GetWeight(const Vec3& position, float* weight) const override;
    bool IsInsideRect(const MathRect& rect) const override;
    void SplitCompound() override;
    // Takes the shape, or stores a copy when owned is false.
    void SetShape(IMapShape* shape, bool owned) override;
    void OnShapeChanged() override;

    // Moves a compound's child into a new shape environment of the context
    // that copies every group of this one.
    void RemoveChild(IMapShape* child);
    // Appends the polygon's triangles (cut on the first call) to out and
    // answers the total area; 0 and none for another shape or a polygon that
    // cannot be cut.
    float GetTriangles(TFArray<MapShapeTriangle>* out);

private:
    IMapShape* m_shape = nullptr;
    TFArray<MapShapeTriangle> m_triangles;
    float m_totalArea = 0.0f;
    bool m_triangulated = false;
};

class CEnvScript final : public CIEnvironment {
public:
    CEnvScript();

    void GetCutouts(const TFArray<MapEnvCutout>** out, bool merged) const override;
    IMapShape* GetShape(int) const override { return nullptr; }
    uint32_t QueryType() const override { return ENV_ZONE_SCRIPT; }
    bool GetWeight(const Vec3& position, float* weight) const override;
    bool IsInsideRect(const MathRect&) const override { return false; }
    void SplitCompound() override {}
    void SetShape(IMapShape* shape, bool owned) override;
    void OnShapeChanged() override {}
    // Requests: the largest weight of the frame is kept; they answer false.
    bool SetCloudWeight(float weight) override;
    bool SetParticleFieldWeight(float weight) override;
    bool SetSkyCardWeight(float weight) override;
    void SetSpawnWeight(float weight) override;
    // Also keeps the cut-outs as the script's own.
    void SetCutouts(const MapEnvCutout* cutouts, unsigned count) override;

    void ClearRequests();
    // Records a bound environment and rebuilds the merged cut-outs.
    void AddBound(uint64_t id);
    // When bound itself: passes each request x m_bindBlend on and keeps the rest.
    void PushRequestsToTarget();
    // Applies the requests through the base weight operations.
    void ApplyRequests();

    // By ENV_SYSTEM_*.
    float m_requests[ENV_SYSTEMS] = {};
    TFArray<uint64_t> m_bound;
    TFArray<MapEnvCutout> m_ownCutouts;

private:
    void RebuildCutouts();
};

}  // namespace NMap::IEnv
