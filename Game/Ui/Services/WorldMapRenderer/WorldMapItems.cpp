/*
 * Builds the textured quads that map items are drawn with, and implements the cloud and
 * single-colour items that cover a whole floor. Textures go into a material, the material into a
 * quad model, and the model is then placed, given a sort layer and put in a scene. Each step's own
 * reference is released once the next object has been requested, so an item holds just its model.
 * Both items replace that model on setup and turn it about the floor's centre on each update. The
 * material hook is state shared by the whole file.
 */
#include "Game/Ui/Services/WorldMapRenderer/WorldMapItems.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrBuildShape.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapCommon.h"
#include "Services/File3/File.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace WorldMap {

namespace {

// Position, normal, colour (opaque white) and up to three coordinate sets.
struct QuadVertex {
    float position[3];
    float normal[3];
    uint32_t colour;
    // Has to stay the last member, because vertices are packed by cutting the struct off after the
    // sets in use.
    float uv[WORLD_MAP_QUAD_UV_SETS_MAX][2];
};
// The format of count coordinate sets: a bit per set from bit 8.
uint32_t QuadFvf(uint32_t count) {
    // One set gives 0x100, two give 0x300, three give 0x700.
    return GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | (((1u << count) - 1) << 8);
}
// Sort keys become the renderer's unsigned sort layer with this bias.
constexpr int32_t WORLD_MAP_SORT_LAYER_BIAS = 0x10000;

FWorldMapMaterialCreate s_materialCreate = nullptr;

void AssetPath(uint32_t asset, char16_t path[ARCHIVE_FILE_ID_PATH_CHARS]) {
    // An index past the table takes the unused entry instead of reading out of bounds.
    MakeArchiveFileIdPath(s_assetData[asset < WORLD_MAP_ASSETS ? asset : WORLD_MAP_ASSET_UNUSED], path);
}

void SetUv(float out[2], const WorldMapUvRect& uv, float s, float t) {
    // s runs left to right, t bottom to top; v grows downward.
    out[0] = uv.u0 + s * (uv.u1 - uv.u0);
    // t = 0 gives v1 and t = 1 gives v0, so the quad's bottom edge shows the lower edge of the
    // image.
    out[1] = uv.v1 + t * (uv.v0 - uv.v1);
}

}  // namespace

int32_t WorldMapSortKey(int32_t sort, int32_t subsort) {
    // With subsort held within a third of the step either way, the keys of neighbouring sorts
    // cannot overlap. Sort 2 with subsort -1 gives 2 * WORLD_MAP_ITEM_SUBSORT_MAX + 7.
    constexpr int32_t limit = WORLD_MAP_ITEM_SUBSORT_MAX / 3;
    ASSERTMSG(std::abs(subsort) < limit, "MathAbs(subsort) < WORLD_MAP_ITEM_SUBSORT_MAX / 3");
    const int32_t clamped = subsort < -(limit - 1) ? -(limit - 1) : subsort > limit - 1 ? limit - 1 : subsort;
    return sort * static_cast<int32_t>(WORLD_MAP_ITEM_SUBSORT_MAX) + 8 + clamped;
}

CIGrMaterial* WorldMapMaterialCreate(uint32_t asset, uint32_t textureCount, CIGrTexture* const* textures) {
    // A hook that is set replaces file loading entirely, and its result is returned as it is;
    // setting null brings the file path back.
    if (s_materialCreate) {
        return s_materialCreate(asset, textureCount, textures);
    }
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    AssetPath(asset, path);
    return GrMaterialCreateFromFile(path, textureCount, textures, WORLD_MAP_MATERIAL_FLAGS, 0);
}

void WorldMapSetMaterialCreate(FWorldMapMaterialCreate create) {
    s_materialCreate = create;
}

CIGrTexture* WorldMapAssetTextureCreate(uint32_t asset, uint32_t flags) {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    AssetPath(asset, path);
    return GrTextureCreateFromFile(path, flags, WORLD_MAP_TEXTURE_CATEGORY, MEM_ARENA_DEFAULT);
}

CIGrModel* WorldMapQuadModelCreate(const Vec2& size, const WorldMapUvRect* uvs, uint32_t uvCount,
                                   CIGrMaterial* material) {
    ASSERT(uvs && uvCount >= 1 && uvCount <= WORLD_MAP_QUAD_UV_SETS_MAX);
    // Repeats the assert's condition so that a bad count returns null even when execution
    // continues past the assert; a larger count would overrun the uv array.
    if (!uvs || uvCount < 1 || uvCount > WORLD_MAP_QUAD_UV_SETS_MAX) {
        return nullptr;
    }
    const float rect[4] = {0.0f, 0.0f, size.x, size.y};
    TFArray<GrBuildVertex> built;
    TFArray<uint16_t> indices;
    GrBuildQuadFill(rect, GR_BUILD_QUAD_UNIT, 0.0f, &built, &indices);
    // The vertices packed with only the coordinate sets asked for.
    const uint32_t stride = (7 + 2 * uvCount) * sizeof(float);
    // Sized for the full vertex, so any permitted stride fits; vertices the builder did not supply
    // stay zero.
    uint8_t packed[4 * sizeof(QuadVertex)] = {};
    for (unsigned i = 0; i < 4 && i < built.Count(); ++i) {
        const GrBuildVertex& b = built[i];
        QuadVertex v{};
        v.colour = 0xFFFFFFFF;
        for (unsigned k = 0; k < 3; ++k) {
            v.position[k] = b.position[k];
            v.normal[k] = b.normal[k];
        }
        // Dividing by the size turns a corner's position back into 0 to 1; a zero-sized side uses
        // 0 rather than dividing by zero.
        const float s = size.x != 0.0f ? b.position[0] / size.x : 0.0f;
        const float t = size.y != 0.0f ? b.position[1] / size.y : 0.0f;
        for (uint32_t set = 0; set < uvCount; ++set) {
            SetUv(v.uv[set], uvs[set], s, t);
        }
        // Copies position, normal, colour and the first uvCount sets: 36 bytes for one set, 44 for
        // two.
        std::memcpy(packed + i * stride, &v, stride);
    }
    CIGrGeoset* geoset = GrGeoCreate(4, QuadFvf(uvCount), packed, indices.Count(), indices.Ptr(),
                                     GR_BUILD_QUAD_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    if (!geoset) {
        return nullptr;
    }
    // The model takes an array of base-class pointers, so the converted pointer needs a variable
    // whose address can be passed.
    CIGrGeometry* const geometry = geoset;
    CIGrModel* model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
    // Released whether or not the model was made. The material is left alone: its reference
    // remains the caller's to release.
    GrGeoRelease(geoset);
    if (model) {
        GrModelSetScalarParam(model, WORLD_MAP_SCALAR_PARAM);
    }
    return model;
}

bool WorldMapModelIsReady(CIGrModel* model) {
    // The quads have a single submodel, so index 0 stands for the whole model. The material
    // fetched here carries a reference that is released below.
    CIGrMaterial* material = model ? GrModelGetSubmodelMaterial(model, 0) : nullptr;
    const bool ready = material && GrMaterialIsReady(material);
    GrMaterialRelease(material);
    return ready;
}

void WorldMapModelSetSort(CIGrModel* model, int32_t sort, int32_t subsort) {
    if (model) {
        // The bias keeps order across zero once the key is unsigned: key -1 becomes 0xFFFF and key
        // 0 becomes 0x10000. Keys below -0x10000 would wrap to the top.
        GrModelSetSortLayer(model, static_cast<uint32_t>(WorldMapSortKey(sort, subsort) + WORLD_MAP_SORT_LAYER_BIAS));
    }
}

void WorldMapModelFree(CIGrModel* model) {
    // Accepting null lets the items free their model without checking whether one was ever made.
    if (model) {
        GrModelSetScene(model, nullptr);
        GrModelRelease(model);
    }
}

void WorldMapModelPlace(CIGrModel* model, const Vec2& position, float rotation, float scale) {
    if (!model) {
        return;
    }
    const float c = std::cos(rotation) * scale;
    const float s = std::sin(rotation) * scale;
    // Rows of a 3 x 4 matrix with the translation in the last column. With no rotation, scale 2
    // and position (10, 20), the point (1, 1) lands on (12, 22).
    const Transform transform = {{{c, -s, 0.0f, position.x}, {s, c, 0.0f, position.y}, {0.0f, 0.0f, scale, 0.0f}}};
    GrModelSetTransforms(model, 1, &transform);
}

void WorldMapModelSetConstant(CIGrModel* model, uint32_t id, float x, float y, float z, float w) {
    if (model) {
        GrModelSetConstant(model, id, GrVec4A{{x, y, z, w}});
    }
}

namespace {

// The transform that turns the item about the floor's centre by its angle.
void PlaceAboutCentre(CIGrModel* model, const MathRect& floorRect, float angle) {
    const Vec2 centre{(floorRect.x0 + floorRect.x1) * 0.5f, (floorRect.y0 + floorRect.y1) * 0.5f};
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // centre + R (p - centre)
    const Vec2 offset{centre.x - (c * centre.x - s * centre.y), centre.y - (s * centre.x + c * centre.y)};
    // The model turns about its own origin, so the offset brings the centre back. For centre (100,
    // 50) and a quarter turn, the rotation sends it to (-50, 100) and the offset (150, -50)
    // returns it to (100, 50).
    WorldMapModelPlace(model, offset, angle, 1.0f);
}

// The floor-sized quad of a whole-floor item (clouds, cover) with the
// material given (released here), at the floor's origin in the item's sort
// and scene; null without a material or a model.
CIGrModel* FloorQuadCreate(CIGrMaterial* material, const Vec2& floorSize, int32_t sort, CIGrScene* scene) {
    if (!material)
        return nullptr;
    CIGrModel* model = WorldMapQuadModelCreate(floorSize, &WORLD_MAP_UV_WHOLE, 1, material);
    // Released before the model is checked, so a failed quad does not leak the material.
    GrMaterialRelease(material);
    if (model) {
        WorldMapModelPlace(model, {0.0f, 0.0f}, 0.0f, 1.0f);
        WorldMapModelSetSort(model, sort, 0);
        GrModelSetScene(model, scene);
    }
    return model;
}

}  // namespace

CWorldMapItemClouds::~CWorldMapItemClouds() {
    WorldMapModelFree(m_model);
}

void CWorldMapItemClouds::Setup(const char16_t* file0, const char16_t* file1, const Vec2& floorSize) {
    // The member is cleared before the rebuild, so it never points at a freed model if a later
    // step fails.
    WorldMapModelFree(std::exchange(m_model, nullptr));
    m_floorSize = floorSize;
    const char16_t* files[2] = {file0, file1};
    CIGrTexture* textures[2] = {};
    for (uint32_t i = 0; i < 2; ++i) {
        // Each file falls back on its own, so one given texture can be paired with one default.
        // The default assets must have consecutive indices.
        textures[i] = files[i] ? GrTextureCreateFromFile(files[i], WORLD_MAP_CLOUD_TEXTURE_FLAGS,
                                                         WORLD_MAP_TEXTURE_CATEGORY, MEM_ARENA_DEFAULT)
                               : WorldMapAssetTextureCreate(WORLD_MAP_ASSET_CLOUD_TEXTURE_0 + i,
                                                            WORLD_MAP_CLOUD_TEXTURE_FLAGS);
    }
    CIGrMaterial* material = WorldMapMaterialCreate(WORLD_MAP_ASSET_CLOUD_MATERIAL, 2, textures);
    for (CIGrTexture* texture : textures) {
        GrTextureRelease(texture);
    }
    m_model = FloorQuadCreate(material, floorSize, m_sort, m_scene);
    // Full alpha lasts until the first Update, which applies m_alpha.
    if (m_model)
        GrModelSetAlpha(m_model, 255);
}

void CWorldMapItemClouds::Update(float dt, const MathRect& floorRect) {
    for (uint32_t i = 0; i < 2; ++i) {
        // Dropping whole units keeps the offset small however long the map runs: a speed of 0.25
        // at time 6 gives 1.5, hence 0.5. A negative speed gives a negative offset.
        m_offsets[i] = std::fmod(s_cloudData[i] * m_time, 1.0f);
        if (m_model) {
            // Two rows of four: the offset shifts u alone, and v passes through unchanged.
            const float rows[8] = {1.0f, 0.0f, 0.0f, m_offsets[i], 0.0f, 1.0f, 0.0f, 0.0f};
            GrModelSetTextureTransform(m_model, i, rows);
        }
    }
    if (m_model) {
        PlaceAboutCentre(m_model, floorRect, m_angles.x);
        GrModelSetAlpha(m_model, m_alpha);
    }
    // Advanced after use, so offsets show the time before this step. It also runs without a model,
    // so the drift does not restart when one is built.
    m_time += dt;
}

CWorldMapItemImageSimple::~CWorldMapItemImageSimple() {
    WorldMapModelFree(m_model);
}

void CWorldMapItemImageSimple::SetColour(uint32_t colour, const Vec2& floorSize) {
    WorldMapModelFree(std::exchange(m_model, nullptr));
    m_size = {floorSize.x, floorSize.y, 1.0f};
    // The colour becomes a texture so that this item can share the material and quad path used by
    // the clouds.
    CIGrTexture* texture = GrBuildColorTexture(colour, 0, WORLD_MAP_TEXTURE_CATEGORY, MEM_ARENA_DEFAULT);
    CIGrMaterial* material = WorldMapMaterialCreate(WORLD_MAP_ASSET_COVER_MATERIAL, 1, &texture);
    GrTextureRelease(texture);
    m_model = FloorQuadCreate(material, floorSize, m_sort, m_scene);
}

void CWorldMapItemImageSimple::Update(float, const MathRect& floorRect) {
    if (m_model) {
        // The rectangle supplies only the centre of the turn; the quad keeps the size given to
        // SetColour.
        PlaceAboutCentre(m_model, floorRect, m_angles.x);
    }
}

void CWorldMapItemImageSimple::SetAlpha(uint8_t alpha) {
    if (m_model) {
        // The value is not stored, so it has to be set again after SetColour replaces the model.
        GrModelSetAlpha(m_model, alpha);
    }
}

}  // namespace WorldMap
