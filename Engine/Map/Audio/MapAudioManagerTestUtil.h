#pragma once
// Test support of the map audio manager: a client map with the recording
// environment and an area module whose answer the test sets, the manager
// over it on the recording engine, and region records.

#include "Engine/Map/Area/Area.h"
#include "Engine/Map/Audio/MapAudioManager.h"
#include "Engine/Map/Audio/MapAudioTestEngine.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapTestModules.h"

#include <gtest/gtest.h>

#include <memory>

// Answers area 7 at every point while inside is set.
class CMapAudioTestAreas final : public TMapTestModule<IAreaContext> {
public:
    using TMapTestModule::TMapTestModule;
    void Advance(float) override {}
    uint64_t AddArea(const AreaData&, uint64_t) override { return AREA_ID_INVALID; }
    void RemoveArea(uint64_t) override {}
    uint64_t FindAreaAt(const Vec3&, uint32_t allowed, uint32_t excluded) override {
        allowedFlags = allowed;
        excludedFlags = excluded;
        return inside ? 7 : AREA_ID_INVALID;
    }
    void GetAllAreaData(std::vector<AreaData>*) override {}
    void GetAreaData(uint64_t, AreaData*) override {}
    void GetAllTokens(std::vector<uint64_t>*) override {}
    void Load(IPackFile*) override {}

    bool inside = false;
    uint32_t allowedFlags = 0;
    uint32_t excludedFlags = 0;
};

class CMapAudioManagerTest : public testing::Test {
protected:
    void SetUp() override {
        MapTestFillRegistry(&m_registry);
        m_map = std::make_unique<NMap::CMap>(u"maps/test", MAP_TYPE_CLIENT, 0, &m_registry);
        m_map->ReserveModules(MODULE_COUNT_MAX - 1);
        m_environment = new CMapTestEnvironment(&m_log, "Environment");
        m_environment->timeOfDay = 1.0f;
        m_map->SetModule(MAP_MODULE_ENVIRONMENT, m_environment);
        m_areas = new CMapAudioTestAreas(&m_log, "Areas");
        m_map->SetModule(MAP_MODULE_AREA, m_areas);
        m_manager = std::make_unique<NMapAudio::CMapAudioManager>(m_map.get());
    }
    void TearDown() override {
        m_manager.reset();
        m_map.reset();
    }

    // Updates of 0.1 s with the focus at the point, the camera above it.
    void Run(const Vec3& focus, int frames = 100, float radius = 3000.0f) {
        for (int i = 0; i < frames; ++i)
            m_manager->Update(0.1f, focus - Vec3{0, 0, 100}, {0, 0, 1}, {0, -1, 0}, radius, focus);
    }

    // A sphere override at the centre with radius 0 and fade band 1: the
    // focus at distance d weighs 1 - d.
    static CMapAudioRegionDesc Override(const Vec3& centre, uint32_t priority, const char16_t* ambience,
                                        const char16_t* interior, float exterior = 0.0f) {
        CMapAudioRegionDesc desc = {};
        desc.type = NMapAudio::MAP_AUDIO_REGION_SPHERE_OVERRIDE;
        desc.overrideMode = NMapAudio::MAP_AUDIO_OVERRIDE_WEIGHTED;
        desc.ambienceDay = ambience;
        desc.interior = interior;
        desc.exteriorVolume = exterior;
        desc.priority = priority;
        desc.position = centre;
        desc.fadeBand = 1.0f;
        return desc;
    }
    static CMapAudioRegionDesc Source(const Vec3& centre, float radius, const char16_t* day) {
        CMapAudioRegionDesc desc = {};
        desc.type = NMapAudio::MAP_AUDIO_REGION_SPHERE_SOURCE;
        desc.sourceDay = day;
        desc.position = centre;
        desc.radius = radius;
        return desc;
    }

    NMapAudio::CMapAudioRegion* Region(uint64_t id) { return m_manager->FindRegion(id); }

    CMapAudioTestEngine m_engine;
    MapTestLog m_log;
    CMapModuleRegistry m_registry;
    std::unique_ptr<NMap::CMap> m_map;
    CMapTestEnvironment* m_environment = nullptr;
    CMapAudioTestAreas* m_areas = nullptr;
    std::unique_ptr<NMapAudio::CMapAudioManager> m_manager;
};
