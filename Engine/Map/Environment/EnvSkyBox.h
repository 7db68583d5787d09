#pragma once
// The sky box: five textured faces of a cube around the camera (north and
// east share the north-east texture, south and west the south-west one,
// the top its own). Its textures follow four modes (day, night, alternate
// day, alternate night) and cross-fade while the time of day or the sky's
// alternate flag moves between them; the faces' shader gets the frame's
// blended sky values and the sun. The star dome, a model of star quads from
// the global environment's star file faded by the star density of the time
// of day, shares the host. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Map/Environment/EnvImport.h"

#include <cstdint>

class CIGrMaterial;
class CIGrModel;
class CIGrScene;
class CIGrTexture;

namespace NMap::IEnv {

struct EnvSkyModeTextures;
struct MapEnvSky;

// The sky box's faces: north, east, south, west, top.
inline constexpr uint32_t ENV_SKYBOX_FACES = 5;
// Texture names the sky box keeps: the first and second mode's NE, SW, T,
// each of up to ENV_SKYBOX_NAME_CHARS characters with its terminator.
inline constexpr uint32_t ENV_SKYBOX_NAMES = 2 * MAP_ENV_SKYBOX_TEXTURES;
inline constexpr uint32_t ENV_SKYBOX_NAME_CHARS = 260;
// Modes: 2 x alternate + night.
inline constexpr uint32_t ENV_SKYBOX_MODE_DAY = 0;
inline constexpr uint32_t ENV_SKYBOX_MODE_NIGHT = 1;
inline constexpr uint32_t ENV_SKYBOX_MODE_ALT_DAY = 2;
inline constexpr uint32_t ENV_SKYBOX_MODE_ALT_NIGHT = 3;
// The half size of the cube and the star dome's radius in view distances.
inline constexpr float ENV_SKYBOX_SIZE_SCALE = 0.4f;
inline constexpr float ENV_STARS_RADIUS_SCALE = 0.5f;
// The faces' texture coordinates keep this many units of the half size
// away from the edges.
inline constexpr float ENV_SKYBOX_EDGE_INSET = 10.0f;
// The faces are scaled by this around the camera.
inline constexpr float ENV_SKYBOX_SCALE = 100.0f;
// Drawing: pass flags and draw group of the faces and the stars.
inline constexpr uint32_t ENV_SKY_PASS_FLAGS = 1;
inline constexpr uint32_t ENV_SKY_DRAW_GROUP = 7;
// The faces' material flags and sort order. The scaled cube lies far past
// any far plane, so the faces are never culled (the flags hold
// GR_MODEL_MATERIAL_NEVER_CULLED) and their packs' vertex shader draws them
// at the far plane's depth.
inline constexpr uint32_t ENV_SKYBOX_MATERIAL_FLAGS = 0x810C800;
inline constexpr uint32_t ENV_SKYBOX_SORT_ORDER = 3;
// The star model's material flags: never culled either, as the dome may lie
// past the far plane (its pack draws the stars at the far plane's depth);
// its pack gives the sort order.
inline constexpr uint32_t ENV_STARS_MATERIAL_FLAGS = 0x8000000;
// Shader constants: (haze bottom, haze falloff, haze density, blend weight
// or star density); (sun direction, brightness); (sun colour, light
// intensity).
inline constexpr uint32_t ENV_SKY_CONSTANT_HAZE = 0x36262728;
inline constexpr uint32_t ENV_SKY_CONSTANT_SUN_DIR = 0x3045E8DA;
inline constexpr uint32_t ENV_SKY_CONSTANT_SUN_COLOR = 0x304647E8;

// What the sky box and the star dome need of the environment context.
class IEnvSkyHost {
public:
    virtual const EnvSkyModeTextures* GetSkyModeTextures() = 0;
    // 0 full night .. 1 full day.
    virtual float GetTimeOfDay() = 0;
    // The frame's blended sky alternate flag (0..1).
    virtual float GetSkyAlternate() = 0;
    // The map's scene, null before it has one.
    virtual CIGrScene* GetSkyScene() = 0;
    // A texture file with a reference for the caller.
    virtual CIGrTexture* LoadSkyTexture(const char16_t* name) = 0;
    // Which form of the sky packs to draw with: 1 on client maps.
    virtual uint32_t GetSkyPackForm() = 0;
    // The shared fallback textures; each holder releases once.
    virtual void AcquireFallbackTextures(CIGrTexture** invalid, CIGrTexture** transparent) = 0;
    virtual void ReleaseFallbackTextures() = 0;

protected:
    ~IEnvSkyHost() = default;
};

// The frame's sky values at a time of day (0 night .. 1 day).
struct EnvSkyValues {
    float brightness;
    float hazeBottom;
    float hazeDensity;
    float hazeFalloff;  // blended by 1 - sqrt(1 - time)
    float lightIntensity;
};
EnvSkyValues EnvSkyValuesAt(const MapEnvSky& sky, float time);

// What the transition machine asks of the sky box's textures.
class IEnvSkyModes {
public:
    virtual void ShowMode(uint32_t mode) = 0;
    // The first mode's textures weighted by the blend weight over the
    // second's.
    virtual void ShowBlend(uint32_t first, uint32_t second) = 0;

protected:
    ~IEnvSkyModes() = default;
};

// The texture modes' transitions: steady, an alternate transition (the
// sky's alternate flag between 0 and 1) or a time transition (the time of
// day between night and day).
class CEnvSkyTransition {
public:
    enum : uint32_t { STEADY = 0, ALTERNATE = 1, TIME = 2 };

    // time and alternate in 0..1; the blend weight of the first mode shown.
    float Step(float dt, float time, float alternate, IEnvSkyModes* modes);

    uint32_t GetState() const { return m_state; }

private:
    void StartTime(float time);
    void StartAlternate(float alternate);
    float StepTime(float dt, float time, float alternate, IEnvSkyModes* modes);
    float StepAlternate(float dt, float time, float alternate, IEnvSkyModes* modes);

    uint32_t m_state = STEADY;
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
    float m_steadyTime = 1.0f;
    float m_steadyAlternate = 0.0f;
    // An alternate transition overtaken by the time of day is pushed to its
    // nearest whole value from where it was.
    bool m_pending = false;
    float m_pendingClock = 0.0f;
    float m_pendingTarget = 0.0f;
    float m_pendingStart = 0.0f;
};

class CEnvSkybox final : private IEnvSkyModes {
public:
    CEnvSkybox() = default;
    ~CEnvSkybox();
    CEnvSkybox(const CEnvSkybox&) = delete;
    CEnvSkybox& operator=(const CEnvSkybox&) = delete;

    void Init(IEnvSkyHost* host) { m_host = host; }
    // The cube's half size.
    void SetSize(float size) { m_size = size; }
    float GetSize() const { return m_size; }
    // Builds the five faces (the first Update with a device does).
    void Create(const Vec3& cameraPos);
    void Update(float dt, const MapEnvSky& sky, const Vec3& sunDir, const Vec4& sunColor, const Vec3& cameraPos);
    // Before the faces exist the flag waits for them.
    void SetVisible(bool visible);
    // The mode's three textures on the faces; missing names show the
    // invalid texture ("Invalid skybox texture").
    void SetMode(const EnvSkyModeTextures& textures, uint32_t mode, uint32_t variant);
    void BlendModes(const EnvSkyModeTextures& textures, uint32_t first, uint32_t second, uint32_t variant);
    // Lets go of the faces and the invalid texture.
    void Release();

    bool IsCreated() const { return m_created; }
    CIGrModel* GetFace(uint32_t face) const;
    float GetBlendWeight() const { return m_weight; }
    const CEnvSkyTransition& GetTransition() const { return m_transition; }

private:
    void ShowMode(uint32_t mode) override;
    void ShowBlend(uint32_t first, uint32_t second) override;
    bool SameNames(const char16_t* const names[ENV_SKYBOX_NAMES], uint32_t variant) const;
    void KeepNames(const char16_t* const names[ENV_SKYBOX_NAMES], uint32_t variant);
    void SetGroupMaterial(uint32_t group, CIGrMaterial* material);
    CIGrTexture* LoadTexture(const char16_t* name);
    void PlaceFaces(const MapEnvSky& sky, const Vec3& sunDir, const Vec4& sunColor, const Vec3& cameraPos);

    IEnvSkyHost* m_host = nullptr;
    float m_size = 0.0f;
    bool m_created = false;
    bool m_visible = true;
    uint32_t m_form = 0;
    CIGrModel* m_faces[ENV_SKYBOX_FACES] = {};
    CIGrTexture* m_invalidTexture = nullptr;
    char16_t m_names[ENV_SKYBOX_NAMES][ENV_SKYBOX_NAME_CHARS] = {};
    uint32_t m_variant = 0;
    bool m_named = false;
    const EnvSkyModeTextures* m_frameTextures = nullptr;
    float m_weight = 0.0f;
    CEnvSkyTransition m_transition;
};

}  // namespace NMap::IEnv
