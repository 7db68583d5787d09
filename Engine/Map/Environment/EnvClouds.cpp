// The cloud-layer system of one environment: one shared grid, a model per
// layer, its placement over the target, its scroll and its look every frame,
// and the draw order of the layers by their height from the target.

#include "Engine/Map/Environment/EnvClouds.h"

#include "Core/Basics/MathHalf.h"
#include "Core/Basics/MathTransform.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/EnvEnvironment.h"
#include "Engine/Map/Environment/EnvSystemLive.h"
#include "EnvCloudPacks.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace NMap::IEnv {

namespace {

enum : unsigned { ENV_CLOUDS_VERTEX_GROW = 12, ENV_CLOUDS_INDEX_GROW = 128 };

// t = 0 gives night and t = 1 gives day. t is not clamped, so a value outside 0..1 runs past the
// two ends.
float EnvCloudsLerp(float night, float day, float t) {
    return night + (day - night) * t;
}

// The fade value of a grid point: 255 at the centre, 0 at halfSize and past it.
uint8_t EnvCloudsFade(float x, float y, float halfSize) {
    // The grid is square, so its corners lie about 1.41 * halfSize from the centre; the clamp
    // below holds r at 1 there and the fade at 0. halfSize must be above 0, which
    // EnvCloudsBuildGrid checks before it calls.
    const float d = std::sqrt(x * x + y * y);
    const float r = std::min(std::max(d, 0.0f), halfSize) / halfSize;
    const float r2 = r * r;
    // The fourth power keeps the middle nearly opaque and drops steeply near the rim: at r = 0.5
    // the value is 0.9375 * 255, cut to 239.
    return uint8_t((1.0f - r2 * r2) * 255.0f);
}

GrVec4A EnvCloudsConstant(float x, float y, float z, float w) {
    return {{x, y, z, w}};
}

}  // namespace

// Fills a flat square grid around the origin, with cells + 1 points along each edge and two
// triangles per cell. On false the arrays have not been touched.
bool EnvCloudsBuildGrid(float halfSize, uint32_t cells, TFArray<EnvCloudsVertex>* vertices,
                        TFArray<uint16_t>* indices) {
    const uint64_t side = uint64_t(cells) + 1;
    // Indices are 16 bits wide, so at most 65536 points can be addressed: 255 cells give exactly
    // 256 * 256 and pass, 256 cells are refused.
    if (!cells || side * side > 0x10000 || !std::isfinite(halfSize) || !(halfSize > 0.0f))
        return false;
    vertices->SetGrowSize(ENV_CLOUDS_VERTEX_GROW);
    indices->SetGrowSize(ENV_CLOUDS_INDEX_GROW);
    vertices->SetAlloc(uint32_t(side * side), 0);
    indices->SetAlloc(6 * cells * cells, 0);
    // cell is the spacing in position and step the spacing in texture coordinates. With halfSize 1
    // and 4 cells, positions run from -1 to 1 by 0.5 and coordinates from 0 to 1 by 0.25.
    const float cell = 2.0f * halfSize / float(cells);
    const float step = 1.0f / float(cells);
    // Points are pushed row by row, so point (i, j) lands at i * (cells + 1) + j. The index loop
    // below computes its numbers from that order.
    for (uint32_t i = 0; i <= cells; ++i) {
        for (uint32_t j = 0; j <= cells; ++j) {
            const float x = float(j) * cell - halfSize;
            const float y = float(i) * cell - halfSize;
            const uint8_t fade = EnvCloudsFade(x, y, halfSize);
            vertices->Push({{x, y, 0.0f},
                            {fade, fade, fade, fade},
                            {uint16_t(MathFloatToHalf(float(j) * step)), uint16_t(MathFloatToHalf(float(i) * step))}});
        }
    }
    for (uint32_t e = 0; e < cells; ++e) {
        for (uint32_t g = 0; g < cells; ++g) {
            // u is the cell's first corner and v the point one row further on. With 2 cells, e = 0
            // and g = 1 give u = 1 and v = 4, so the triangles are 1, 2, 4 and 2, 4, 5, sharing
            // the edge from 2 to 4.
            const auto u = uint16_t(e * (cells + 1) + g);
            const auto v = uint16_t((e + 1) * (cells + 1) + g);
            const uint16_t quad[6] = {u, uint16_t(u + 1), v, uint16_t(u + 1), v, uint16_t(v + 1)};
            indices->Add(quad, 6);
        }
    }
    return true;
}

// Underwater values are taken as they are, without regard to the time of day. Otherwise each value
// runs from night to day: densities of 0.2 at night and 0.8 by day give 0.35 at t = 0.25.
MapEnvCloudAttributes EnvCloudsAttributes(const MapEnvCloudLayer& layer, float t, bool underwater) {
    if (underwater)
        return layer.attributes[MAP_ENV_GROUP_UNDERWATER];
    const MapEnvCloudAttributes& day = layer.attributes[MAP_ENV_GROUP_DAY];
    const MapEnvCloudAttributes& night = layer.attributes[MAP_ENV_GROUP_NIGHT];
    return {EnvCloudsLerp(night.brightness, day.brightness, t),
            EnvCloudsLerp(night.density, day.density, t),
            EnvCloudsLerp(night.haze, day.haze, t),
            EnvCloudsLerp(night.lightIntensity, day.lightIntensity, t),
            {EnvCloudsLerp(night.velocity.x, day.velocity.x, t), EnvCloudsLerp(night.velocity.y, day.velocity.y, t)}};
}

// ---------------------------------------------------------------------------
// The system

CEnvClouds::CEnvClouds() : m_layers(MEM_ARENA_ENVIRONMENT), m_ranks(MEM_ARENA_ENVIRONMENT) {
    m_layers.SetGrowSize(ENV_CLOUDS_LAYERS_GROW);
    m_ranks.SetGrowSize(ENV_CLOUDS_LAYERS_GROW);
}

CEnvClouds::~CEnvClouds() {
    Destroy();
}

// Objects of this class come from the environment arena, so they must be freed through the
// matching operator delete below.
void* CEnvClouds::operator new(size_t bytes) {
    return MemAlloc(MEM_ARENA_ENVIRONMENT, unsigned(bytes), 0, false, __FILE__, __LINE__, ENV_CLOUDS_MEM_CATEGORY,
                    0);
}

void CEnvClouds::operator delete(void* memory) {
    MemFree(memory);
}

// Destroy has to come first, while m_context is still the old one, because it hands the fallback
// textures back to that context. No model is made here: clearing m_built leaves that to the next
// Update, so the environment and context must still exist then.
void CEnvClouds::Init(CIGrScene* scene, const CIEnvironment* environment, CEnvContext* context) {
    Destroy();
    m_built = 0;
    m_scene = scene;
    m_environment = environment;
    m_context = context;
    m_context->AcquireFallbackTextures(&m_placeholder, nullptr);
}

// Models go before the arrays, since the layers hold the only pointers through which they are
// released here. A set m_placeholder marks that the context's textures are held; setting it to
// null keeps a second call from giving them back again.
void CEnvClouds::Destroy() {
    ReleaseModels();
    m_layers.Free();
    m_ranks.Free();
    if (m_placeholder)
        m_context->ReleaseFallbackTextures();
    m_placeholder = nullptr;
}

void CEnvClouds::ReleaseModels() {
    for (EnvCloudsLayer& layer : m_layers) {
        GrModelRelease(layer.model);
        // The layer stays in the array, so the pointer is cleared to keep a later call from
        // releasing the same model twice.
        layer.model = nullptr;
    }
}

// Makes one layer per cloud record, in record order, with its scroll at 0. The old models are
// released before the array is resized and overwritten. If the grid cannot be built the layers
// still exist, but without models.
void CEnvClouds::Build() {
    ReleaseModels();
    const TFArray<MapEnvCloudLayer>& records = *m_environment->GetClouds();
    m_layers.SetCount(records.Count());
    CIGrGeoset* grid = BuildLayerGrid(ENV_CLOUDS_GRID_HALF_SIZE, ENV_CLOUDS_GRID_CELLS);
    for (uint32_t i = 0; i < records.Count(); ++i)
        m_layers[i] = {records[i], {0.0f, 0.0f}, grid ? CreateLayerModel(records[i], grid) : nullptr};
    // All layer models are created from this one grid, so it is let go only after the loop.
    GrGeoRelease(grid);
}

// Gives null when the material or the model cannot be made; Update then passes over the layer.
CIGrModel* CEnvClouds::CreateLayerModel(const MapEnvCloudLayer& record, CIGrGeoset* grid) {
    CIGrTexture* loaded = record.texture ? GrTextureCreateFromFile(record.texture, ENV_CLOUDS_TEXTURE_FLAGS,
                                                                   ENV_CLOUDS_TEXTURE_CATEGORY, MEM_ARENA_ENVIRONMENT)
                                         : nullptr;
    // loaded is kept apart from texture because only a texture loaded from a file is released
    // below. The placeholder belongs to the context and is given back in Destroy.
    CIGrTexture* texture = loaded ? loaded : m_placeholder;
    const bool client = m_context->IsClientMap();
    const uint8_t* pack = client ? ENV_CLOUDS_PACK_CLOUD_LAYER_CLIENT : ENV_CLOUDS_PACK_CLOUD_LAYER;
    // The size must follow the same choice as the pack. It is taken from the arrays themselves, as
    // pack is a bare pointer that no longer knows its length.
    const auto bytes = uint32_t(client ? std::size(ENV_CLOUDS_PACK_CLOUD_LAYER_CLIENT)
                                       : std::size(ENV_CLOUDS_PACK_CLOUD_LAYER));
    CIGrMaterial* material =
        GrMaterialCreateFromData(bytes, pack, 1, &texture, ENV_CLOUDS_MATERIAL_FLAGS, ENV_CLOUDS_SORT_ORDER);
    if (loaded)
        GrTextureRelease(loaded);
    // GrModelCreate is handed the address of a geometry pointer, so the grid is first stored as
    // its base type.
    CIGrGeometry* geometry = grid;
    CIGrModel* model = material ? GrModelCreate(1, &geometry, &material, 1, nullptr, nullptr) : nullptr;
    GrMaterialRelease(material);
    if (!model)
        return nullptr;
    GrModelSetSortLayer(model, ENV_CLOUDS_SORT_LAYER);
    GrModelSetPassFlags(model, ENV_CLOUDS_PASS_FLAGS);
    GrModelSetGroup(model, ENV_CLOUDS_GROUP);
    GrModelSetScene(model, m_scene);
    return model;
}

CIGrGeoset* CEnvClouds::BuildLayerGrid(float halfSize, uint32_t cells) {
    TFArray<EnvCloudsVertex> vertices(MEM_ARENA_TEMP);
    TFArray<uint16_t> indices(MEM_ARENA_TEMP);
    if (!EnvCloudsBuildGrid(halfSize, cells, &vertices, &indices))
        return nullptr;
    const uint32_t fvf = ENV_CLOUDS_FVF;
    return GrGeoCreateMulti(1, &fvf, vertices.Count(), fvf, vertices.Ptr(), indices.Count(), indices.Ptr(),
                            ENV_CLOUDS_GEOSET_CATEGORY, MEM_ARENA_ENVIRONMENT);
}

// Does nothing before Init has set a context. The light direction, time of day and light level are
// worked out once and shared by all layers; the draw order is renewed after the layers are placed.
void CEnvClouds::Update(float dt, const MapEnvSky& sky, float weight, const Vec3& lightDirection,
                        const Vec3& lightColour, const Vec3& target) {
    if (!m_context)
        return;
    if (!m_built) {
        // Set before Build and not undone on failure, so a layer whose model could not be made is
        // not tried again each frame, only after another Init.
        m_built = 1;
        Build();
    }
    const float far2 = 2.0f * m_context->GetViewDistance();
    Vec3 direction = lightDirection;
    MathNormalizeSafeInPlace(&direction, 1e-6f);
    const float t = m_context->GetTimeOfDay();
    const float level = EnvCloudsLerp(sky.nightLightIntensity, sky.dayLightIntensity, t);
    for (EnvCloudsLayer& layer : m_layers) {
        if (layer.model)
            UpdateLayer(&layer, dt, far2, t, level, weight, direction, lightColour, target);
    }
    // A sheet lies at z = -altitude, so fabs turns a target at z = -300 into the height 300, which
    // can be compared with altitudes.
    SortByHeightDistance(std::fabs(target.z));
}

// A sheet of no size (a far distance of 0) or of no finite size would
// divide the scroll by 0: it stays hidden that frame.
void CEnvClouds::UpdateLayer(EnvCloudsLayer* layer, float dt, float far2, float t, float level, float weight,
                             const Vec3& direction, const Vec3& lightColour, const Vec3& target) {
    const MapEnvCloudLayer& record = layer->record;
    const float reach = EnvCloudsReach(record.extent);
    const float size = reach * far2;
    const bool shown = std::isfinite(size) && size > 0.0f;
    // Set on each update, so a hidden sheet comes back as soon as its size is usable again. Its
    // scroll stands still in the meantime.
    GrModelSetEnabled(layer->model, shown);
    if (!shown)
        return;
    // The sheet follows the target in x and y and is scaled to size there, but its height depends
    // on the record alone.
    const Transform world = {{{size, 0.0f, 0.0f, target.x}, {0.0f, size, 0.0f, target.y}, {0.0f, 0.0f, 1.0f, -record.altitude}}};
    GrModelSetTransforms(layer->model, 1, &world);
    const MapEnvCloudAttributes a = EnvCloudsAttributes(record, t, target.z > 0.0f);
    // Dividing by size turns a distance into a share of the sheet: a velocity of 10 over 0.5
    // seconds on a sheet of size 1000 moves the offset by 0.005.
    layer->offset.x += a.velocity.x * dt / size;
    layer->offset.y += a.velocity.y * dt / size;
    CIGrModel* model = layer->model;
    // As the sheet travels with the target, target / size is added to the scroll, but only in the
    // constant and not in the stored offset: a target at x = 100 with size 1000 adds 0.1.
    GrModelSetConstant(model, ENV_CLOUDS_CONSTANT_PLACE,
                       EnvCloudsConstant(layer->offset.x + target.x / size, layer->offset.y + target.y / size,
                                         record.scale * reach, a.brightness));
    // weight scales the density alone; brightness, haze and light do not depend on it.
    GrModelSetConstant(model, ENV_CLOUDS_CONSTANT_LOOK,
                       EnvCloudsConstant(record.depth, a.density * weight, a.haze, record.cutOut));
    GrModelSetConstant(model, ENV_CLOUDS_CONSTANT_FADE,
                       EnvCloudsConstant(record.fadeEnd, record.fadeEnd + record.fadeWidth, 0.0f, 0.0f));
    GrModelSetConstant(model, ENV_CLOUDS_CONSTANT_LIGHT_DIR,
                       EnvCloudsConstant(direction.x, direction.y, direction.z, 0.0f));
    GrModelSetConstant(model, ENV_CLOUDS_CONSTANT_LIGHT,
                       EnvCloudsConstant(lightColour.x, lightColour.y, lightColour.z, a.lightIntensity * level));
}

// The layer farthest in height from the target draws first.
void CEnvClouds::SortByHeightDistance(float height) {
    m_ranks.SetCount(m_layers.Count());
    for (uint32_t i = 0; i < m_ranks.Count(); ++i)
        m_ranks[i] = i;
    // A key that is no number sorts last, so that the order stays strict.
    const auto key = [&](uint32_t i) {
        const float distance = std::fabs(height - m_layers[i].record.altitude);
        // Real distances are never negative, so minus infinity falls behind all of them in the
        // descending sort.
        return std::isnan(distance) ? -INFINITY : distance;
    };
    std::sort(m_ranks.begin(), m_ranks.end(), [&](uint32_t a, uint32_t b) { return key(a) > key(b); });
    for (uint32_t k = 0; k < m_ranks.Count(); ++k) {
        // A layer without a model still takes up its rank, so the values handed out may have gaps
        // but keep their order.
        if (CIGrModel* model = m_layers[m_ranks[k]].model)
            GrModelSetSubmodelValue(model, 0, ENV_CLOUDS_RANK_BASE + k);
    }
}

// ---------------------------------------------------------------------------
// The environment's system

void EnvCloudsSetLive(CEnvClouds** clouds, bool live, const CIEnvironment* environment, IEnvOwner* owner) {
    // Besides the wanted state, passes on whether the environment has any cloud records at all.
    EnvSystemSetLive(clouds, live, environment->GetClouds()->Count() != 0, environment, owner);
}

}  // namespace NMap::IEnv
