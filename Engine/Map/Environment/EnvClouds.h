#pragma once
// Cloud layers: flat textured sheets at an altitude above the water plane
// that stay centred on the camera target, fade out toward their rim, scroll
// with a velocity and blend their look between the day, night and
// under-water sets of their records. All layers of one environment share
// one grid; each layer is a renderer model with one material. An
// environment owns one system while its cloud weight is positive. Client
// context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Engine/Map/Environment/EnvSettings.h"

#include <cstdint>

class CIGrGeoset;
class CIGrModel;
class CIGrScene;
class CIGrTexture;

namespace NMap::IEnv {

class CEnvContext;
class CIEnvironment;
class IEnvOwner;

// Shader constants set on each layer's model every frame.
inline constexpr uint32_t ENV_CLOUDS_CONSTANT_PLACE = 0x36B8F56F;      // scroll x, y, texture scale, brightness
inline constexpr uint32_t ENV_CLOUDS_CONSTANT_LOOK = 0x3044592B;       // depth, density x weight, haze, cut-out
inline constexpr uint32_t ENV_CLOUDS_CONSTANT_FADE = 0x30A68F22;       // fade end, fade end + fade width
inline constexpr uint32_t ENV_CLOUDS_CONSTANT_LIGHT_DIR = 0x3045E8DA;  // the light's direction
inline constexpr uint32_t ENV_CLOUDS_CONSTANT_LIGHT = 0x304647E8;      // its colour, the light intensity
// Grid vertex: float3 position, a colour of four equal fade bytes, half2
// texture coordinates.
inline constexpr uint32_t ENV_CLOUDS_FVF = 0x10011;
inline constexpr uint32_t ENV_CLOUDS_MATERIAL_FLAGS = 0x10C000;
inline constexpr uint32_t ENV_CLOUDS_SORT_ORDER = 9;
inline constexpr uint32_t ENV_CLOUDS_SORT_LAYER = 1;
inline constexpr uint32_t ENV_CLOUDS_PASS_FLAGS = 1;
inline constexpr uint32_t ENV_CLOUDS_GROUP = 7;
// The nearest layer in height draws last: rank k gets 1000 + k.
inline constexpr uint32_t ENV_CLOUDS_RANK_BASE = 1000;
inline constexpr uint32_t ENV_CLOUDS_TEXTURE_FLAGS = 0;
inline constexpr unsigned ENV_CLOUDS_TEXTURE_CATEGORY = 107;
inline constexpr unsigned ENV_CLOUDS_GEOSET_CATEGORY = 106;
inline constexpr unsigned ENV_CLOUDS_MEM_CATEGORY = 59;
inline constexpr unsigned ENV_CLOUDS_LAYERS_GROW = 2;
// The shared grid: a unit square of 10 x 10 cells.
inline constexpr float ENV_CLOUDS_GRID_HALF_SIZE = 0.5f;
inline constexpr uint32_t ENV_CLOUDS_GRID_CELLS = 10;
// A sheet reaches from 0.5925 (extent 0) to 1 (extent 1) times the far
// distance from the target; the step is 1 - 0.5925 in single precision.
inline constexpr float ENV_CLOUDS_REACH_MIN = 0.5925f;
inline constexpr float ENV_CLOUDS_REACH_STEP = 0.40750003f;

#pragma pack(push, 1)
struct EnvCloudsVertex {
    float position[3];
    uint8_t colour[4];  // all four the fade value
    uint16_t uv[2];     // IEEE halves
};
#pragma pack(pop)
static_assert(sizeof(EnvCloudsVertex) == 20);

// The grid of a square of side 2 halfSize centred on the origin in the
// z = 0 plane, cells x cells: (cells + 1)^2 vertices, row by row, texture
// coordinates 0..1 across it, the fade value 255 (1 - r^4) of the distance r
// from the centre over halfSize; six indices a cell. False (and nothing)
// for no cells, more vertices than 16-bit indices reach, or a half size
// that is not finite and positive.
bool EnvCloudsBuildGrid(float halfSize, uint32_t cells, TFArray<EnvCloudsVertex>* vertices,
                        TFArray<uint16_t>* indices);

// How far the sheet reaches from the target, in far distances.
inline float EnvCloudsReach(float extent) {
    return extent * ENV_CLOUDS_REACH_STEP + ENV_CLOUDS_REACH_MIN;
}

// The layer's attribute set: under water the under-water set, otherwise
// night + (day - night) x timeOfDay of each value.
MapEnvCloudAttributes EnvCloudsAttributes(const MapEnvCloudLayer& layer, float timeOfDay, bool underwater);

struct EnvCloudsLayer {
    MapEnvCloudLayer record;  // copied at build time
    Vec2 offset;              // the accumulated scroll, never wrapped
    CIGrModel* model;         // one reference; null when it could not be made
};

class CEnvClouds {
public:
    CEnvClouds();
    ~CEnvClouds();
    CEnvClouds(const CEnvClouds&) = delete;
    CEnvClouds& operator=(const CEnvClouds&) = delete;

    // In the "Environment" arena.
    static void* operator new(size_t bytes);
    static void operator delete(void* memory);

    // Takes the context's placeholder texture (given back by Destroy).
    void Init(CIGrScene* scene, const CIEnvironment* environment, CEnvContext* context);
    // Once per frame; the layers are built on the first call from the
    // environment's records, which are not read again. sky gives the day
    // and night light intensities, lightColour is scaled by the light's
    // intensity already, target is the camera target.
    void Update(float dt, const MapEnvSky& sky, float weight, const Vec3& lightDirection, const Vec3& lightColour,
                const Vec3& target);
    void Destroy();

    const TFArray<EnvCloudsLayer>& GetLayers() const { return m_layers; }
    bool IsBuilt() const { return m_built != 0; }

private:
    void Build();
    void ReleaseModels();
    CIGrModel* CreateLayerModel(const MapEnvCloudLayer& record, CIGrGeoset* grid);
    CIGrGeoset* BuildLayerGrid(float halfSize, uint32_t cells);
    void UpdateLayer(EnvCloudsLayer* layer, float dt, float far2, float timeOfDay, float lightLevel, float weight,
                     const Vec3& lightDirection, const Vec3& lightColour, const Vec3& target);
    void SortByHeightDistance(float height);

    TFArray<EnvCloudsLayer> m_layers;
    CEnvContext* m_context = nullptr;
    const CIEnvironment* m_environment = nullptr;
    uint32_t m_built = 0;
    CIGrTexture* m_placeholder = nullptr;
    CIGrScene* m_scene = nullptr;
    TFArray<uint32_t> m_ranks;
};

// The environment's system: made when live and missing (for an owner that
// is an environment context, with at least one record, while a device is
// available), destroyed when not live.
void EnvCloudsSetLive(CEnvClouds** clouds, bool live, const CIEnvironment* environment, IEnvOwner* owner);

}  // namespace NMap::IEnv
