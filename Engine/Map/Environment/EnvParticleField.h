#pragma once
// Particle fields: clouds of camera-centred billboards that an environment
// declares. Each field record becomes one renderer model whose particles are
// made once, from the field's seed, inside a unit cube; every frame the
// system hands the shader the cube's camera-relative origin, the motion and
// animation parameters, a visibility weight and up to six cut-out boxes.
// The shader moves, wraps and fades the particles; the CPU builds the static
// geometry and sets constants. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Engine/Map/Environment/EnvSettings.h"

#include <cstddef>
#include <cstdint>

class CIGrModel;
class CIGrScene;
class CIGrTexture;

namespace NMap::IEnv {

class IEnvContext;
class IEnvironment;

// Field flags.
enum : uint32_t {
    MAP_ENV_PFIELD_UNIFORM_SCALE = 0x1,
    MAP_ENV_PFIELD_DAY = 0x2,
    MAP_ENV_PFIELD_NIGHT = 0x4,
    MAP_ENV_PFIELD_UNDERWATER = 0x8,    // shown with the camera at or below level 0
    MAP_ENV_PFIELD_NO_SURFACE_FADE = 0x10,  // also picks the second set of packs
    MAP_ENV_PFIELD_BLEND_ADD = 0x20,
    MAP_ENV_PFIELD_BLEND = 0x40,
    MAP_ENV_PFIELD_BLEND_MODULATE = 0x80,
    MAP_ENV_PFIELD_FLAT_CLUSTERS = 0x100,
    MAP_ENV_PFIELD_FRAME_BLEND = 0x200,
};

// The particle vertex: format 0x711 (position, colour bytes, three pairs).
inline constexpr uint32_t ENV_PFIELD_FVF = 0x711;
struct EnvParticleVertex {
    Vec3 position;      // in the unit cube
    uint8_t phase;      // 0..254
    uint8_t cornerU;    // 0 or 255
    uint8_t cornerV;    // 0 or 255
    uint8_t opacity;    // 0..255
    float scale[2];
    float angle;
    float rotation;
    float frame;        // atlas frame index
    float corner;       // corner code
};
static_assert(sizeof(EnvParticleVertex) == 40);

// Four vertices per particle under 16-bit indices: no more particles.
inline constexpr uint32_t ENV_PFIELD_MAX_PARTICLES = 16384;
// Cluster centres held without a heap allocation; more are allocated.
inline constexpr uint32_t ENV_PFIELD_INLINE_CLUSTERS = 64;
inline constexpr uint32_t ENV_PFIELD_CUTOUT_SLOTS = 6;
// The cube's origin sits this far ahead of the camera past half the extent.
inline constexpr float ENV_PFIELD_VIEW_OFFSET = 65.05382537841797f;
inline constexpr float ENV_PFIELD_START_TIME = 100.0f;
inline constexpr uint32_t ENV_PFIELD_MODEL_GROUP = 7;
inline constexpr uint32_t ENV_PFIELD_TEXTURE_FLAGS = 32;
inline constexpr uint32_t ENV_PFIELD_MATERIAL_FLAGS = 0x8000000;
inline constexpr unsigned ENV_PFIELD_GEOMETRY_CATEGORY = 106;
inline constexpr unsigned ENV_PFIELD_TEXTURE_CATEGORY = 107;
inline constexpr uint32_t ENV_PFIELD_DEFAULT_COLOR = 0xFFFF0000;  // bytes 0, 0, 255, 255
inline constexpr uint32_t ENV_PFIELD_PACKS = 8;
inline constexpr unsigned ENV_PFIELD_MEM_CATEGORY = 59;
inline constexpr unsigned ENV_PFIELD_ITEMS_GROW = 8;

// Shader constants set on every field's model.
enum : uint32_t {
    ENV_PFIELD_CONSTANT_ORIGIN = 0x372EBDEE,
    ENV_PFIELD_CONSTANT_EXTENT = 0x4001971F,
    ENV_PFIELD_CONSTANT_DIRECTION = 0x48D47050,
    ENV_PFIELD_CONSTANT_ATLAS = 0x51A74981,
    ENV_PFIELD_CONSTANT_SPEED = 0x5A7A22B2,
    ENV_PFIELD_CONSTANT_PERIOD = 0x634CFBE3,
    ENV_PFIELD_CONSTANT_FRAME_BLEND = 0x6C1FD514,
    ENV_PFIELD_CONSTANT_CUTOUT_COUNT = 0x988F3ECE,
    ENV_PFIELD_CONSTANT_CUTOUT_X = 0x3002AAD2,
    ENV_PFIELD_CONSTANT_CUTOUT_Y = 0x3064E0C9,
    ENV_PFIELD_CONSTANT_CUTOUT_Z = 0x30C716C0,
    ENV_PFIELD_CONSTANT_CUTOUT_STEP = 0x44521,
};

// The submodel parameter pairs of the three blends.
struct EnvParticleBlendParams {
    uint64_t key;
    uint32_t flags;
};
inline constexpr EnvParticleBlendParams ENV_PFIELD_BLEND_ADD_PARAMS = {0x1081, 0};
inline constexpr EnvParticleBlendParams ENV_PFIELD_BLEND_MODULATE_PARAMS = {0xC32A0AB3, 160};
inline constexpr EnvParticleBlendParams ENV_PFIELD_BLEND_ALPHA_PARAMS = {0x2CC22, 0};

// Cut-out slot (0..5) and row (0 x, 1 y, 2 z) to its constant id.
uint32_t EnvParticleCutoutConstant(uint32_t slot, uint32_t row);

// Each component on its own: below 0 one step up, else above 1 one step down.
void EnvParticleWrapUnit(Vec3* v);
// Each component a with |a| > 0.5 becomes -sign(a) (1 - |a|): the shortest
// offset on a cube that wraps around.
void EnvParticleFoldHalf(Vec3* d);

// The particles a field's buffers hold: its count, 0 when negative, at most
// ENV_PFIELD_MAX_PARTICLES.
uint32_t EnvParticleCount(const MapEnvParticleField& field);
// The vertices of EnvParticleCount(field) particles, four each, drawn from
// the field's seed; the indices are six per particle.
void EnvParticleBuildVertices(const MapEnvParticleField& field, EnvParticleVertex* out);
void EnvParticleBuildIndices(uint32_t particles, uint16_t* out);

// The visibility weight of a field for the camera height (z down) and the
// time of day, before the system's weight caps it.
float EnvParticleFieldWeight(const MapEnvParticleField& field, float weight, float cameraZ, float timeOfDay);

// Picks at most six cut-outs: all when there are at most six, else the six
// that the camera is in or near and faces. Answers the count.
uint32_t EnvParticleSelectCutouts(const TFArray<MapEnvCutout>& cutouts, const Vec3& cameraPos, const Vec3& viewDir,
                                  MapEnvCutout out[ENV_PFIELD_CUTOUT_SLOTS]);

struct EnvParticleFieldItem {
    uint32_t shown;
    Vec3 direction;
    float columns;
    float rows;
    float framePeriod;
    CIGrModel* model;
};

// One environment's live particle-field system.
class CEnvParticleFieldInst {
public:
    CEnvParticleFieldInst() = default;
    ~CEnvParticleFieldInst();
    CEnvParticleFieldInst(const CEnvParticleFieldInst&) = delete;
    CEnvParticleFieldInst& operator=(const CEnvParticleFieldInst&) = delete;

    // In the "Environment" arena.
    static void* operator new(size_t bytes);
    static void operator delete(void* memory);

    void Init(CIGrScene* scene, IEnvironment* environment, IEnvContext* context);
    void Update(float dt, float weight, const Vec3& cameraPos, const Vec3& viewDir);
    void Destroy();

    const TFArray<EnvParticleFieldItem>& GetItems() const { return m_items; }
    float GetTime() const { return m_time; }

private:
    void Rebuild(const TFArray<MapEnvParticleField>& fields);
    CIGrModel* CreateFieldModel(const MapEnvParticleField& field);
    void ReleaseModels();
    void SetFrameConstants(const EnvParticleFieldItem& item, const MapEnvParticleField& field, float weight,
                           const Vec3& cameraPos, const Vec3& viewDir);

    IEnvContext* m_context = nullptr;
    IEnvironment* m_environment = nullptr;
    uint32_t m_built = 0;
    TFArray<EnvParticleFieldItem> m_items;
    CIGrScene* m_scene = nullptr;
    CIGrTexture* m_defaultTexture = nullptr;
    float m_time = ENV_PFIELD_START_TIME;
    float m_lastViewDot = 0.0f;
    bool m_hasLastViewDot = false;
};

}  // namespace NMap::IEnv
