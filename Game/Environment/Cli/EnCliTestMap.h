/*
 * Builds a map whose modules write the calls they receive as text, so that a test can see what a
 * message did. CEnTestMap fills four module slots, gives the modules a shared log and installs the
 * map for the thread; the handlers then find the modules by their usual lookup. Interface calls
 * that the handlers do not make are stubbed with empty or neutral results. The setting is a
 * separate object, reachable through Setting(), so its blend can be read directly.
 */
#pragma once
// A map for the environment client's tests and fuzz program: recording
// audio, decal, environment and light modules in one log (the audio and
// environment ones of Engine/Map/MapTestModules.h), one script environment
// setting under ENV_TEST_SETTING_KEY and one light under ENV_TEST_LIGHT_KEY.
// The map is the thread's while the object lives.

#include "Engine/Map/Decal/DecalManager.h"
#include "Engine/Map/Environment/EnvEnvironment.h"
#include "Engine/Map/Light/LightContext.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/MapTestModules.h"

#include <string>

// The two halves of each key differ and neither is zero, so a key read with its dwords swapped or
// one dropped finds nothing.
inline constexpr uint64_t ENV_TEST_SETTING_KEY = 0x0000000500000007ull;
inline constexpr uint64_t ENV_TEST_LIGHT_KEY = 0x1234567890ABCDEFull;

class CEnTestDecals final : public TMapTestModule<IMapDecalContext> {
public:
    using TMapTestModule::TMapTestModule;
    IDecalContext* GetDecalContext() override { return nullptr; }
    void Advance(float, const Vec3&, float) override {}
    void ApplyPrefs() override {}
    void ResetForVisit() override {}
    uint64_t AddDecal(const MapDecalDef&, uint64_t id) override { return id; }
    void RemoveDecal(uint64_t) override {}
    // The module name is put in front of the recorded text: showing decal 5 logs
    // "Decal.SetDecalEnabled 5 1".
    void SetDecalEnabled(uint64_t id, uint32_t enabled) override {
        Record("SetDecalEnabled " + std::to_string(id) + " " + std::to_string(enabled));
    }
    void RemoveDecalsInBox(const Vec3&, const Vec3&) override {}
    void RemoveAllDecals() override {}
    void RefreshPropDecals(const Vec3&, const Vec3&, uint64_t) override {}
    void ReapplyDecalStates() override {}
    void Update(float, const Vec3&, float) override {}
    bool LoadDecals(IPackFile*) override { return true; }
};

// A light that records its group changes.
class CEnTestLight final : public MapLightNs::IMapLight {
public:
    CEnTestLight(MapTestLog* log, uint64_t guid) : IMapLight(nullptr, guid), m_log(log) {}
    void GetGroup(MapLightNs::CLightGroup* out, uint32_t) const override { *out = {}; }
    uint32_t GetKind() const override { return 0; }
    void SetGroupColor(const uint8_t color[3], uint32_t group) override {
        // The light is no module and has no Record, so it writes the "Light." prefix itself.
        m_log->push_back("Light.SetGroupColor " + std::to_string(color[0]) + "," + std::to_string(color[1]) + "," +
                         std::to_string(color[2]) + " " + std::to_string(group));
    }
    void SetGroupIntensity(float intensity, uint32_t group) override {
        m_log->push_back("Light.SetGroupIntensity " + MapTestText({intensity}) + " " + std::to_string(group));
    }
    void Update(const Vec3&, float, float) override {}
    Vec3 GetPosition() const override { return {}; }
    BroadphaseRect GetBounds2D() const override { return {}; }
    void AttachToScene(CIGrScene*) override {}
    void ApplyFlags() override {}

private:
    // Borrowed from the map object, which must outlive the light.
    MapTestLog* m_log;
};

class CEnTestLights final : public TMapTestModule<MapLightNs::IMapLightContext> {
public:
    CEnTestLights(MapTestLog* log, const char* name) : TMapTestModule(log, name), m_light(log, ENV_TEST_LIGHT_KEY) {}
    void Advance(const Vec3&, float, float) override {}
    void ResetForVisit() override {}
    MapLightNs::IMapLight* GetNextLight(MapLightNs::IMapLight* previous) override {
        // A walk starts with null and gets the one light; passing that light back ends it.
        return previous ? nullptr : &m_light;
    }
    // The pointer refers to a member of this module, so it is valid only while the module lives
    // and must not be deleted.
    MapLightNs::IMapLight* FindLight(uint64_t guid) override { return guid == ENV_TEST_LIGHT_KEY ? &m_light : nullptr; }
    uint32_t Load(IPackFile*) override { return 1; }
    void RestoreInitialValues() override {}
    void SetScene(CIGrScene*) override {}

private:
    CEnTestLight m_light;
};

class CEnTestMap {
public:
    CEnTestMap() {
        // The registry is filled before the map is built on it, and the modules are set before the
        // map becomes the thread's, so no message meets a half-built map.
        MapTestFillRegistry(&m_registry);
        auto* map = new NMap::CMap(u"maps/environment", MAP_TYPE_CLIENT, 0, &m_registry);
        map->ReserveModules(MODULE_COUNT_MAX - 1);
        map->SetModule(MAP_MODULE_AUDIO, new CMapTestAudio(&log, "Audio"));
        map->SetModule(MAP_MODULE_DECAL, new CEnTestDecals(&log, "Decal"));
        auto* environment = new CMapTestEnvironment(&log, "Environment");
        environment->environments[ENV_TEST_SETTING_KEY] = m_setting;
        map->SetModule(MAP_MODULE_ENVIRONMENT, environment);
        map->SetModule(MAP_MODULE_LIGHT, new CEnTestLights(&log, "Light"));
        MapThunkSetMap(map);
    }
    ~CEnTestMap() {
        // The map goes first, as its environment module still refers to the setting. The log and
        // the registry are members, so they outlast both steps.
        MapThunkDestroyMap();
        delete m_setting;
    }
    // A copy would delete the same setting and destroy the thread's map a second time.
    CEnTestMap(const CEnTestMap&) = delete;
    CEnTestMap& operator=(const CEnTestMap&) = delete;

    NMap::IEnv::CIEnvironment& Setting() { return *m_setting; }

    MapTestLog log;

private:
    CMapModuleRegistry m_registry;
    // Made before the constructor body runs, which already hands the pointer to the environment
    // module. This object keeps ownership.
    NMap::IEnv::CIEnvironment* m_setting = new NMap::IEnv::CEnvScript();
};
