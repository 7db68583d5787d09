/*
 * Brings stored terrain chunks up to the current layouts one version at a time. The tables at the
 * end pair a version's field layout with the step that turns the previous version's data into it,
 * so a version 10 terrain passes through the steps of versions 11, 12 and 13 in order. The terrain
 * steps work on a new record whose shared fields, such as sides and array counts, are already
 * filled, and write just what the layouts cannot carry over. Input that does not add up is refused
 * before anything is written, and records that grow are allocated from the filter's heap.
 */
#include "Engine/Map/Format/MfOldTerrain.h"

#include "Engine/Services/PagedImage/PagedImageData.h"
#include "Services/Packfile/PackDef.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <cstring>

using namespace NPackFile;

namespace {

// --- Layouts ------------------------------------------------------------------

#define MF_TRN_CHUNK_MATERIAL_FIELDS(tilingField, size)                                  \
    tilingField, {PACK_TYPE_STRUCT, "hiResMaterial", g_packMapTerrainMaterialDef, 0},    \
        {PACK_TYPE_STRUCT, "loResMaterial", g_packMapTerrainMaterialDef, 0},             \
        {PACK_TYPE_POINTER, "uvData", g_packMapTerrainChunkUVDataDef, 0},                \
        {PACK_TYPE_TERMINATOR, "PackMapTerrrainChunkMaterial", nullptr, size}

// The records are packed, so the width of the tiling field shifts the fields after it: one byte
// makes a record of 53 bytes, three bytes one of 55. That is why the two versions need separate
// layouts.
const PackTypeDef s_trnChunkMaterialV10Def[] = {MF_TRN_CHUNK_MATERIAL_FIELDS(
    (PackTypeDef{PACK_TYPE_BYTE, "tiling", nullptr, 0}), sizeof(PackMapTerrrainChunkMaterialV10))};
const PackTypeDef s_trnChunkMaterialV11Def[] = {MF_TRN_CHUNK_MATERIAL_FIELDS(
    (PackTypeDef{PACK_TYPE_FIXED_ARRAY, "tiling", PackDefByte, 3}), sizeof(PackMapTerrrainChunkMaterialV11))};
#undef MF_TRN_CHUNK_MATERIAL_FIELDS

// The version 10 size serves both layouts: the material array is stored as a count and a pointer,
// so the record stays at 28 bytes whatever its element type.
#define MF_TRN_MATERIALS_FIELDS(chunkMaterialDef)                                         \
    {PACK_TYPE_FILENAME, "pagedImage", nullptr, 0},                                      \
        {PACK_TYPE_ARRAY, "constArray", g_packMapTerrainConstDef, 0},                    \
        {PACK_TYPE_ARRAY, "texFileArray", g_packMapTerrainTexDef, 0},                    \
        {PACK_TYPE_ARRAY, "materials", chunkMaterialDef, 0},                             \
        {PACK_TYPE_TERMINATOR, "PackMapTerrainMaterials", nullptr, sizeof(PackMapTerrainMaterialsV10Rec)}

const PackTypeDef s_trnMaterialsV10Def[] = {MF_TRN_MATERIALS_FIELDS(s_trnChunkMaterialV10Def)};
const PackTypeDef s_trnMaterialsV11Def[] = {MF_TRN_MATERIALS_FIELDS(s_trnChunkMaterialV11Def)};
#undef MF_TRN_MATERIALS_FIELDS

// Likewise 48 bytes for versions 10 to 13, as the materials are held through a 32-bit pointer and
// their own layout does not change this record's size.
#define MF_TRN_FIELDS(materialsDef)                                                       \
    {PACK_TYPE_DWORD2, "dims", nullptr, 0}, {PACK_TYPE_FLOAT, "swapDistance", nullptr, 0}, \
        {PACK_TYPE_ARRAY, "heightMapArray", PackDefFloat, 0},                            \
        {PACK_TYPE_ARRAY, "tileFlagArray", PackDefDword, 0},                             \
        {PACK_TYPE_ARRAY, "chunkArray", g_packMapTerrainChunkDef, 0},                    \
        {PACK_TYPE_POINTER, "materials", materialsDef, 0},                               \
        {PACK_TYPE_ARRAY, "typeArray", PackDefDword, 0},                                 \
        {PACK_TYPE_TERMINATOR, "PackMapTerrain", nullptr, sizeof(PackMapTerrainV10Rec)}

const PackTypeDef s_trnV10Def[] = {MF_TRN_FIELDS(s_trnMaterialsV10Def)};
const PackTypeDef s_trnV11Def[] = {MF_TRN_FIELDS(s_trnMaterialsV11Def)};
// Same fields as version 11; what changes is the order and number of the floats in heightMapArray,
// which a layout cannot express.
const PackTypeDef s_trnV12Def[] = {MF_TRN_FIELDS(s_trnMaterialsV11Def)};
const PackTypeDef s_trnV13Def[] = {MF_TRN_FIELDS(g_packMapTerrainMaterialsDef)};
#undef MF_TRN_FIELDS

const PackTypeDef s_trnImageV2Def[] = {
    {PACK_TYPE_POINTER, "tableData", PagedImageTableDefs[2], 0},
    {PACK_TYPE_POINTER, "pageData", PagedImageDataDefs[2], 0},
    {PACK_TYPE_TERMINATOR, "MapTerrainImg", nullptr, sizeof(MapTerrainImgV2)},
};

// --- Steps --------------------------------------------------------------------

// Fade ranges of terrains stored before version 13.
constexpr float MF_TRN_MID_FADE[2] = {450.0f, 1500.0f};
constexpr float MF_TRN_FAR_FADE[2] = {3500.0f, 6500.0f};

// Whether a stored side is one the terrain can read: whole tiles, at most
// MF_TRN_SIDE_MAX samples.
bool MfTerrainSideValid(uint32_t side) {
    // Zero needs its own test because 0 % 32 is 0. The upper bound also keeps later sizes small:
    // 4,096 x 4,096 samples are 128 x 128 tiles.
    return side && side % MF_TRN_TILE_SIDE == 0 && side <= MF_TRN_SIDE_MAX;
}

}  // namespace

// Both sides must be nonzero multiples of 32, and tiles must hold 1,024 floats for each tile;
// nothing is checked here, so MfTerrainStepV12 does it first.
void MfTerrainTilesToChunks(const uint32_t dims[2], const float* tiles, float* chunks) {
    const uint32_t width = dims[0], height = dims[1];
    const uint32_t tilesX = width / MF_TRN_TILE_SIDE, tilesY = height / MF_TRN_TILE_SIDE;
    // Finds a sample by its map position in the tiled storage. With a width of 64, sample (33, 2)
    // lies in tile 1 at 1024 + 2 * 32 + 1 = 1089. Coordinates are signed and clamped before the
    // cast, since the border asks for x = -1, which would wrap to a huge unsigned value.
    const auto sample = [&](int64_t x, int64_t y) {
        const uint32_t cx = uint32_t(std::clamp<int64_t>(x, 0, width - 1));
        const uint32_t cy = uint32_t(std::clamp<int64_t>(y, 0, height - 1));
        const size_t tile = size_t(cy / MF_TRN_TILE_SIDE) * tilesX + cx / MF_TRN_TILE_SIDE;
        return tiles[tile * MF_TRN_TILE_FLOATS + (cy % MF_TRN_TILE_SIDE) * MF_TRN_TILE_SIDE + cx % MF_TRN_TILE_SIDE];
    };
    // One sample before the tile, its 32, and two after it. Chunk 1 thus covers x = 31 to 65, and
    // on a map 64 wide the last two repeat x = 63.
    constexpr uint32_t side = 35;
    float* out = chunks;
    for (uint32_t cy = 0; cy < tilesY; ++cy)
        for (uint32_t cx = 0; cx < tilesX; ++cx)
            for (uint32_t v = 0; v < side; ++v)
                for (uint32_t u = 0; u < side; ++u)
                    *out++ = sample(int64_t(cx) * MF_TRN_TILE_SIDE + u - 1, int64_t(cy) * MF_TRN_TILE_SIDE + v - 1);
}

void MfTerrainStepV11(void*, const void* oldData, void* newData, CRecordHeap*) {
    const auto* old = static_cast<const PackMapTerrainV10Rec*>(oldData);
    auto* trn = static_cast<PackMapTerrainV11Rec*>(newData);
    const PackMapTerrainMaterialsV10Rec* oldMaterials = old->materials.Get();
    PackMapTerrainMaterialsV11Rec* materials = trn->materials.Get();
    if (!oldMaterials || !materials)
        return;
    const uint32_t count = oldMaterials->materials.Count();
    // The loop indexes both arrays with one counter, so unequal counts would run past the shorter
    // one.
    if (count != materials->materials.Count()) {
        PackFilterRefuse("the terrain's old and new material counts differ");
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t tiling = oldMaterials->materials.Data()[i].tiling;
        uint8_t* newTiling = materials->materials.Data()[i].tiling;
        newTiling[0] = 0;
        newTiling[1] = newTiling[2] = tiling;
    }
}

// Takes the heights from the old record and replaces those of the new one, which until then still
// has the old count.
void MfTerrainStepV12(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    const auto* old = static_cast<const PackMapTerrainV11Rec*>(oldData);
    auto* trn = static_cast<PackMapTerrainV11Rec*>(newData);
    const uint32_t dims[2] = {trn->dims[0], trn->dims[1]};
    const uint32_t count = old->heightMapArray.Count();
    if (!MfTerrainSideValid(dims[0]) || !MfTerrainSideValid(dims[1])) {
        PackFilterRefuse("the terrain's sides are not whole tiles of at most 4,096 samples");
        return;
    }
    // A terrain of 64 x 32 samples has 2 tiles: it must bring 2,048 heights and leaves with 2,450.
    const uint64_t tiles = uint64_t(dims[0] / MF_TRN_TILE_SIDE) * (dims[1] / MF_TRN_TILE_SIDE);
    // The count must match exactly, as the conversion derives its reads from the sides alone.
    if (!count || !old->heightMapArray.Data() || count != tiles * MF_TRN_TILE_FLOATS ||
        count != trn->heightMapArray.Count()) {
        PackFilterRefuse("the terrain's height count is not 1,024 a tile of its sides");
        return;
    }
    // Chunks need more room than tiles (1,225 floats against 1,024), so they cannot be written
    // over the old heights. The largest valid terrain takes 80,281,600 bytes, which fits the
    // unsigned size.
    auto* chunks = static_cast<float*>(heap->Alloc(unsigned(tiles * TRN_PACK_CHUNK_FLOATS * sizeof(float))));
    if (!chunks) {
        PackFilterRefuse("the terrain's height chunks do not fit in the filter's heap");
        return;
    }
    MfTerrainTilesToChunks(dims, old->heightMapArray.Data(), chunks);
    trn->heightMapArray.Set(chunks, uint32_t(tiles * TRN_PACK_CHUNK_FLOATS));
}

void MfTerrainStepV13(void*, const void*, void* newData, CRecordHeap*) {
    auto* trn = static_cast<PackMapTerrainV13Rec*>(newData);
    PackMapTerrainMaterials* materials = trn->materials.Get();
    if (!materials)
        return;
    // Version 12 has no fader material to take a file name from, so the name is set to null
    // explicitly.
    for (uint32_t i = 0; i < materials->materials.Count(); ++i)
        materials->materials.Data()[i].faderMaterial.materialFile.Set(nullptr);
    std::memcpy(materials->midFade, MF_TRN_MID_FADE, sizeof(MF_TRN_MID_FADE));
    std::memcpy(materials->farFade, MF_TRN_FAR_FADE, sizeof(MF_TRN_FAR_FADE));
}

void MfTerrainImageStepV3(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    const auto* old = static_cast<const MapTerrainImgV2*>(oldData);
    auto* image = static_cast<MapTerrainImg*>(newData);
    const PagedImageTableDataV2* oldTable = old->tableData.Get();
    const PagedImageEmbeddedPagesDataV0* oldPages = old->pageData.Get();
    // With neither record there is nothing to convert, and the new image is left as it came.
    if (!oldTable && !oldPages)
        return;
    auto* table = static_cast<PagedImageTableDataV3*>(heap->Alloc(sizeof(PagedImageTableDataV3)));
    auto* pages = static_cast<PagedImageEmbeddedPagesDataV3*>(heap->Alloc(sizeof(PagedImageEmbeddedPagesDataV3)));
    if (!table || !pages) {
        PackFilterRefuse("the terrain image's records do not fit in the filter's heap");
        return;
    }
    if (oldTable)
        PagedImageConvertV2ToV3(*oldTable, table, heap);
    if (oldPages)
        PagedImageConvertV2ToV3(*oldPages, pages, heap);
    image->tableData.Set(table);
    image->pageData.Set(pages);
}

// The index is the version, so the ten empty entries must stay to keep version 10 at its place.
// Version 14 needs no step because it just drops the type array.
const PackFilterVersion g_mfTerrainVersions[MF_TRN_VERSION_COUNT] = {
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    {s_trnV10Def, nullptr, 0},
    {s_trnV11Def, MfTerrainStepV11, 0},
    {s_trnV12Def, MfTerrainStepV12, 0},
    {s_trnV13Def, MfTerrainStepV13, 0},
    {g_packMapTerrainDef, nullptr, 0},
};
// Versions 0 to 2 share one layout and need no step between them; the work happens on reaching
// version 3.
const PackFilterVersion g_mfTerrainImageVersions[MF_TRN_IMAGE_VERSION_COUNT] = {
    {s_trnImageV2Def, nullptr, 0},
    {s_trnImageV2Def, nullptr, 0},
    {s_trnImageV2Def, nullptr, 0},
    {g_mapTerrainImgDef, MfTerrainImageStepV3, 0},
};
