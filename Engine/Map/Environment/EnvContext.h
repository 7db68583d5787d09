#pragma once
// The environment module of a map: every environment of the map (the
// global one, the shape environments of its zones and the script
// environments that game scripts switch on), found by id and, for shapes,
// through a grid partition of their 2-D bounds. Each frame the environments
// filed around the weighting position get the weights of their shapes, the
// global takes what is left, and the frame objects blend every group into
// the frame's light, haze, post-processing look, water, wind and rings.
// The context also keeps the time of day, the view distance, a light tied
// to the view, time-driven scroll values and the shared fallback textures.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Engine/Map/Environment/EnvEnvironment.h"
#include "Engine/Map/Environment/EnvImport.h"
#include "Engine/Map/Environment/EnvLight.h"
#include "Engine/Map/Environment/EnvOutput.h"
#include "Engine/Map/Environment/EnvRings.h"
#include "Engine/Map/Environment/EnvSkyBox.h"
#include "Engine/Map/Environment/EnvStars.h"
#include "Engine/Map/MapModuleApi.h"
#include "Services/Partition/Partition.h"

#include <cstdint>
#include <span>

class CIGrTexture;

namespace NMap {
class IMap;
}

namespace NMap::IEnv {

// The sky box's three textures of each mode and the star file: interned
// file names or null.
struct EnvSkyModeTextures {
    const char16_t* textures[MAP_ENV_SKYBOX_MODES][MAP_ENV_SKYBOX_TEXTURES];
    const char16_t* starFile;
};

// Bits of the context's options: the clouds are shown; three switches kept
// for the renderer's options.
enum : uint32_t {
    ENV_OPTION_CLOUDS = 0x1,
    ENV_OPTION_1 = 0x2,
    ENV_OPTION_2 = 0x4,
    ENV_OPTION_3 = 0x8,
    ENV_OPTIONS_ALL = 0xFFFFFFFF,
};

// The partition's cells: 32 x 96 = 3,072 units, a terrain chunk.
inline constexpr uint32_t ENV_PARTITION_CHUNK = 32;
inline constexpr float ENV_PARTITION_SCALE = 96.0f;
// The side of the square at the weighting position that picks candidates.
inline constexpr float ENV_QUERY_SIDE = 16.0f;
// A weight of at least this makes an environment dominant.
inline constexpr float ENV_DOMINANT_WEIGHT = 0.5f;
// GetVisibleDistance: heights up to this blend the ground range in; the
// visible distance reaches this many haze ranges past the near distance.
inline constexpr float ENV_GROUND_HAZE_HEIGHT = 240.0f;
inline constexpr float ENV_VISIBLE_HAZE_RANGES = 3.9f;
// Shader constants: the time of day; the view light's direction and colour.
inline constexpr uint32_t ENV_CONSTANT_TIME_OF_DAY = 0x31B979F8;
inline constexpr uint32_t ENV_CONSTANT_VIEW_LIGHT_DIR = 0xC04DF0F8;
inline constexpr uint32_t ENV_CONSTANT_VIEW_LIGHT_COLOR = 0x8D43A284;
inline constexpr float ENV_VIEW_LIGHT_LEVEL = 1.5f;

// A value that grows with the time of day's rate between the two.
// Keyed by the bits of both rates.
struct EnvScrollValue : THashKeyVal<uint64_t> {
    float nightRate;
    float dayRate;
    float value;
};

class CEnvContext final : public IEnvContext, public IEnvOwner, public IEnvImportContext, public IEnvSkyHost {
public:
    CEnvContext(IMap* map, float viewDistance);
    ~CEnvContext() override;
    CEnvContext(const CEnvContext&) = delete;
    CEnvContext& operator=(const CEnvContext&) = delete;

    // In the "Environment" arena.
    static void* operator new(size_t bytes);
    static void operator delete(void* memory);

    // IEnvContext
    void SetScene(CIGrScene* scene) override;
    void Update(float dt, const Vec3& cameraPos, const Vec3& viewDir, const Vec3& focusPos,
                IWater* water) override;
    CIEnvironment* GetNextEnvironment(CIEnvironment* prev) override;
    CIEnvironment* FindEnvironment(uint64_t id) override;
    Vec4 GetViewLightColor() override { return m_viewLightColor; }
    Vec3 GetViewLightDirection() override { return m_viewLightDir; }
    MapEnvLighting* GetFrameLighting(MapEnvLighting* out) override;
    uint64_t GetDominantEnvironmentId() override { return m_dominantId; }
    void GetStrongestAudio(uint64_t tokens[2], float* weight) override;
    float GetViewDistance() override { return m_viewDistance; }
    float GetGlowIntensity() override { return m_effectFrame.GetGlowIntensity(); }
    uint8_t* GetHazeColor(uint8_t out[4], uint32_t type) override;
    Vec3 GetPrimaryLightDirection() override { return m_lights.GetSunDirection(); }
    float* GetScrollValue(float nightRate, float dayRate) override;
    const EnvSkyModeTextures* GetSkyModeTextures() override { return &m_skyModeTextures; }
    float GetTimeOfDay() override { return m_timeOfDay; }
    float GetVisibleDistance(float height) override;
    void GetFrameWater(MapEnvWater* out) override { *out = m_waterFrame.GetResult(); }
    void GetRingsState(Vec2* range, uint32_t* enabled) override;
    void ReloadStars() override { m_stars.Reload(); }
    void ReleaseAllBindings() override;
    void SetViewDistance(float distance) override { m_viewDistance = distance; }
    void SetSkyModeTextures(const EnvSkyModeTextures& textures) override;
    void SetTimeOfDay(float time) override;
    void ShowLightingPanel() override { m_lights.OpenPanel(); }
    void SetLightsOption(uint32_t option) override { m_lights.SetLightsOption(option); }
    void SetCloudsShown(bool shown) override { SetOption(ENV_OPTION_CLOUDS, shown); }
    void EnableRings(uint32_t enabled) override;
    void EnableEffect(bool enabled) override;
    void EnableHaze(uint32_t enabled) override { m_hazeFrame.SetEnabled(enabled != 0); }
    void EnableLights(bool enabled) override { m_lights.SetEnabled(enabled); }
    void SetOption1(bool on) override { SetOption(ENV_OPTION_1, on); }
    void ShowSkybox(bool show) override { m_skybox.SetVisible(show); }
    void SetOption2(bool on) override { SetOption(ENV_OPTION_2, on); }
    void SetOption3(bool on) override { SetOption(ENV_OPTION_3, on); }

    // IEnvOwner
    CEnvShape* CreateShapeEnvironment() override;
    void FileInPartition(CIEnvironment* environment) override;
    void RemoveEnvironment(CIEnvironment* environment) override;
    CEnvContext* GetEnvContext() override { return this; }
    IEnvSpawnHost* GetSpawnHost() override { return &m_spawnHost; }

    // IEnvImportContext
    // Null for id 0, an id in use or a kind other than shape and script.
    CIEnvironment* CreateEnvironment(uint64_t id, uint32_t kind) override;
    void SetSkyModeTextures(const char16_t* const (&textures)[MAP_ENV_SKYBOX_MODES][MAP_ENV_SKYBOX_TEXTURES],
                            const char16_t* starFile) override;
    // Binds every environment that names a bind target to it. A target that
    // is missing or not a script environment, and a bind that would close a
    // loop, are refused with an Error line (the environment stays unbound).
    void BindToScripts() override;
    std::span<CEnvScript*> GetScripts() override { return {m_scripts.begin(), m_scripts.end()}; }
    void SetupLights(const CIEnvironment& global) override;
    const char16_t* InternFileName(const char16_t* name) override;

    // IEnvSkyHost (and the shared fallback textures: the first holder makes
    // them; each holder releases once)
    float GetSkyAlternate() override { return m_skyPresence; }
    CIGrScene* GetSkyScene() override;
    CIGrTexture* LoadSkyTexture(const char16_t* name) override;
    uint32_t GetSkyPackForm() override { return m_isClientMap; }
    void AcquireFallbackTextures(CIGrTexture** invalid, CIGrTexture** transparent) override;
    void ReleaseFallbackTextures() override;

    CEnvGlobal* GetGlobal() const { return m_global; }
    const TFArray<CIEnvironment*>& GetActive() const { return m_active; }
    float GetStrongestWeight() const { return m_strongestWeight; }
    float GetSkyPresence() const { return m_skyPresence; }
    uint32_t GetOptions() const { return m_options; }
    const MapEnvSky& GetFrameSky() const { return m_frameSky; }
    CIGrScene* GetScene() const { return m_scene; }
    bool IsClientMap() const { return m_isClientMap != 0; }
    const CEnvSkybox& GetSkybox() const { return m_skybox; }
    const CEnvStars& GetStars() const { return m_stars; }

private:
    using EnvTable = THashTable<CIEnvironment, THashKeyVal<uint64_t>>;
    using ScrollTable = THashTable<EnvScrollValue, THashKeyVal<uint64_t>>;

    void SetupFrames();
    void SetOption(uint32_t bit, bool on);
    bool ParamFlag(uint32_t bit);
    void FindActive(const Vec3& focusPos);
    void WeighActive(const Vec3& focusPos, bool underwater, MapEnvSky* sky);
    void WeighEnvironment(CIEnvironment* environment, float weight, bool underwater, float* bestWeight,
                          float remains[3]);
    void EndFrames(float dt, const Vec3& viewDir, bool underwater, IWater* water);
    void UpdateViewLight(const Vec3& viewDir);
    // The sky-card and cloud-layer systems of the global and the active
    // environments, or of the script environments.
    void UpdateSkySystems(float dt, const Vec3& focusPos, bool scripts);
    bool BindClosesLoop(const CIEnvironment& environment, const CIEnvironment& target);
    void AddEnvironment(CIEnvironment* environment);
    void UpdateSystems(float dt, const Vec3& cameraPos, const Vec3& viewDir);

    IMap* m_map;
    CIGrScene* m_scene = nullptr;
    CEnvRingsOutput m_ringsFrame;
    CEnvEffectOutput m_effectFrame;
    CEnvHazeOutput m_hazeFrame;
    CEnvLightOutput m_lights;
    CEnvWaterOutput m_waterFrame;
    CEnvWindOutput m_windFrame;
    uint64_t m_dominantId = 0;
    uint64_t m_strongestAudio[2] = {0, 0};
    float m_strongestWeight = 0.0f;
    TFArray<CIEnvironment*> m_active;
    TFArray<CIEnvironment*> m_previousActive;
    CEnvGlobal* m_global = nullptr;
    float m_timeOfDay = 1.0f;
    float m_viewDistance;
    Vec4 m_viewLightColor = {0.0f, 0.0f, 0.0f, 0.0f};
    Vec3 m_viewLightDir = {1.0f, 0.0f, 0.0f};
    MapEnvSky m_frameSky;
    float m_skyPresence = 0.0f;
    uint32_t m_isClientMap;
    EnvSkyModeTextures m_skyModeTextures = {};
    CIGrTexture* m_invalidTexture = nullptr;
    CIGrTexture* m_transparentTexture = nullptr;
    uint32_t m_texRefCount = 0;
    uint32_t m_options = ENV_OPTIONS_ALL;
    CPartition m_partition;
    uint32_t m_queryStamp = 1;
    EnvTable m_environments;
    TFArray<CEnvScript*> m_scripts;
    ScrollTable m_scrollValues;
    uint64_t m_lastFreshId = 0;
    CEnvSpawnMapHost m_spawnHost{this};
    CEnvSkybox m_skybox;
    CEnvStars m_stars;
};

}  // namespace NMap::IEnv
