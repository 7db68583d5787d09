#pragma once
// What the view asks of the map: the thread's map, loading a map file, the
// map preferences, the collision scene and the performance probe.

#include "Core/Basics/Math.h"

#include <cstdint>

// Map preferences.
enum : uint32_t {
    MAP_PREF_REFLECTIONS = 1,
    MAP_PREF_SHADOWS = 2,
    MAP_PREF_SHADOW_DETAIL = 3,
    MAP_PREF_TERRAIN = 4,
    MAP_PREF_DECALS = 6,
    MAP_PREF_PROPS = 7,
};

// States of a map file loading.
enum : uint32_t {
    MAP_LOAD_PHASE1 = 1,
    MAP_LOAD_PHASE2 = 2,
    MAP_LOAD_PHASE3 = 3,
    MAP_LOAD_DONE = 4,
    MAP_LOAD_FAILED = 5,
};

namespace Map {

// A map file streaming in.
class ILoader {
public:
    virtual uint32_t GetState() = 0;
    virtual void Advance(uint32_t budget) = 0;
    // Makes the loaded map the thread's map.
    virtual void SetMap() = 0;
    virtual void Release() = 0;

protected:
    ~ILoader() = default;
};

class IService {
public:
    virtual bool IsMapCreated() = 0;
    virtual void DestroyMap() = 0;
    // The current map's view position.
    virtual Vec3 GetViewPosition() = 0;
    virtual const char16_t* GetFileName() = 0;
    virtual void ResetForReuse() = 0;
    virtual ILoader* Load(const char16_t* fileName) = 0;
    virtual void Prefetch(const Vec3& position, float radius, const Vec3& down) = 0;
    // The product of the map modules' progress, 0..1.
    virtual float GetProgress() = 0;
    // The map definition's data that the mission client holds.
    virtual void TakeDefData(const uint8_t* data, uint32_t bytes) = 0;
    virtual void SetSceneConstants() = 0;
    virtual void SetId(uint32_t mapId) = 0;
    virtual void Start() = 0;
    virtual void BeginRuntime() = 0;
    virtual void SetPref(uint32_t pref, int32_t value) = 0;
    virtual void ApplyPrefs() = 0;
    // Collision.
    virtual void ConfigureCollision() = 0;
    virtual void AdvanceCollision(float gameStep) = 0;
    // The performance probe: whether the performance tool drives the
    // camera, and its camera (false when it does not).
    virtual bool ProbeIsActive() = 0;
    virtual bool ProbeTakeCamera(Vec3* position, Vec3* target) = 0;

protected:
    ~IService() = default;
};

}  // namespace Map

Map::IService* MapServiceGet();
