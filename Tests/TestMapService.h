#pragma once
// A map service for tests: no map is ever created, a map file never loads,
// and the probe is inactive.
// Tests derive from these to watch the calls.

#include "Engine/Map/Map.h"

class CTestMapService : public Map::IService {
public:
    bool IsMapCreated() override { return false; }
    void DestroyMap() override {}
    Vec3 GetViewPosition() override { return {}; }
    const char16_t* GetFileName() override { return nullptr; }
    void ResetForReuse() override {}
    Map::ILoader* Load(const char16_t* fileName) override { return nullptr; }
    void Prefetch(const Vec3& position, float radius, const Vec3& down) override {}
    float GetProgress() override { return 0.0f; }
    void TakeDefData(const uint8_t* data, uint32_t bytes) override {}
    void SetSceneConstants() override {}
    void SetId(uint32_t mapId) override {}
    void Start() override {}
    void BeginRuntime() override {}
    void SetPref(uint32_t pref, int32_t value) override {}
    void ApplyPrefs() override {}
    void ConfigureCollision() override {}
    void AdvanceCollision(float gameStep) override {}
    bool ProbeIsActive() override { return false; }
    bool ProbeTakeCamera(Vec3* position, Vec3* target) override { return false; }
};
