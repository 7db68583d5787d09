/*
 * Parses oldterrain lines and later rewrites the chunks they name in a built map file at an older
 * version. Parsing looks the chunk word up in a table of kinds and stores a fourcc and a version
 * in the description; writing finds the same table row by fourcc. The conversion runs the pack
 * file filter backwards: a scratch pack file takes the newest records as version 0, and a version
 * list in reverse order leads them to the wanted layout. Step functions chosen by the row convert
 * what matching by field name cannot. The write must follow the building of the chunks, since an
 * absent chunk is passed over.
 */
#include "Apps/MapPack/MapPackOldTerrain.h"

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackWords.h"
#include "Engine/Map/Format/MfOldTerrain.h"
#include "Engine/Map/Format/MfOldTerrainShore.h"
#include "Engine/Map/Format/MfOldTerrainZones.h"
#include "Engine/Services/PagedImage/PagedImageData.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace NPackFile;

namespace {

// --- Steps down -----------------------------------------------------------------
// Each takes a chunk from the version after its own (old data) into its own
// (new data, already filled by field name).

// "trn" 11: the heights back into 32 x 32 tiles (the chunks' own samples).
void MpkTerrainTilesFromChunks(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    // Old and new data are read as the same record type: this step changes how the heights are
    // arranged, not the fields around them.
    const auto* old = static_cast<const PackMapTerrainV11Rec*>(oldData);
    auto* trn = static_cast<PackMapTerrainV11Rec*>(newData);
    const uint32_t tiles = (trn->dims[0] / MF_TRN_TILE_SIDE) * (trn->dims[1] / MF_TRN_TILE_SIDE);
    auto* heights = static_cast<float*>(heap->Alloc(std::max(tiles, 1u) * MF_TRN_TILE_FLOATS * sizeof(float)));
    // The loops below read a whole chunk for each tile unchecked, so the count has to match
    // exactly: a 64 x 96 terrain has 2 * 3 = 6 tiles and needs 6 chunks of samples. A refused step
    // leaves the new record's heights as they came in.
    if (!heights || old->heightMapArray.Count() != tiles * TRN_PACK_CHUNK_FLOATS) {
        PackFilterRefuse("the terrain's heights are not one chunk a tile");
        return;
    }
    // A chunk row is 35 samples: the tile's 32, one before them and two after. The + 1 on both
    // axes skips the leading border, so tile sample (0, 0) comes from 1 * 35 + 1 = 36 and (31, 31)
    // from 32 * 35 + 32 = 1152.
    constexpr uint32_t side = 35;
    const float* chunks = old->heightMapArray.Data();
    for (uint32_t t = 0; t < tiles; ++t)
        for (uint32_t y = 0; y < MF_TRN_TILE_SIDE; ++y)
            for (uint32_t x = 0; x < MF_TRN_TILE_SIDE; ++x)
                heights[t * MF_TRN_TILE_FLOATS + y * MF_TRN_TILE_SIDE + x] =
                    chunks[t * TRN_PACK_CHUNK_FLOATS + (y + 1) * side + x + 1];
    trn->heightMapArray.Set(heights, tiles * MF_TRN_TILE_FLOATS);
}

// "trn" 10: one tiling byte, the second of the three.
void MpkTerrainOneTiling(void*, const void* oldData, void* newData, CRecordHeap*) {
    const auto* old = static_cast<const PackMapTerrainV11Rec*>(oldData);
    auto* trn = static_cast<PackMapTerrainV10Rec*>(newData);
    const PackMapTerrainMaterialsV11Rec* oldMaterials = old->materials.Get();
    PackMapTerrainMaterialsV10Rec* materials = trn->materials.Get();
    // Without materials on both sides there is no tiling to carry over, and the step leaves the
    // record as it is.
    if (!oldMaterials || !materials)
        return;
    const uint32_t count = std::min(oldMaterials->materials.Count(), materials->materials.Count());
    for (uint32_t i = 0; i < count; ++i)
        materials->materials.Data()[i].tiling = oldMaterials->materials.Data()[i].tiling[1];
}

// "trni" 2: the stripped pages and page sizes as version 2 has them, the
// embedded pages as raw and compressed data of one list.
void MpkTerrainImageV2(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    const auto* old = static_cast<const MapTerrainImg*>(oldData);
    auto* image = static_cast<MapTerrainImgV2*>(newData);
    const PagedImageTableDataV3* oldTable = old->tableData.Get();
    // Table and embedded pages are handled independently: an image may lack either one, and the
    // other is still converted.
    if (PagedImageTableDataV2* table = image->tableData.Get(); oldTable && table) {
        const uint32_t layers = std::min(oldTable->layers.Count(), table->layers.Count());
        for (uint32_t i = 0; i < layers; ++i)
            table->layers.Data()[i].dims = oldTable->layers.Data()[i].strippedDims;
        const uint32_t count = oldTable->strippedPages.Count();
        // Room for at least one page is asked for, so an empty list does not request zero bytes.
        auto* pages = static_cast<PagedImagePageDataV1*>(heap->Alloc(std::max(count, 1u) * sizeof(PagedImagePageDataV1)));
        for (uint32_t i = 0; pages && i < count; ++i) {
            const PagedImagePageDataV3& page = oldTable->strippedPages.Data()[i];
            // The copy takes the size of the newer record, so the older one must begin with the
            // same layout and be no smaller. It also brings over the stored filename pointer,
            // which is why a name that is present is then set again to a copy from this heap.
            std::memcpy(&pages[i], &page, sizeof(page));
            if (const char16_t* name = page.filename.Get())
                pages[i].filename.Set(static_cast<const char16_t*>(heap->Dup(name, PagedImageNameBytes(name), 2)));
        }
        // After a failed allocation the array is empty, not a null pointer with a count.
        table->pages.Set(pages, pages ? count : 0);
    }
    const PagedImageEmbeddedPagesDataV3* oldPages = old->pageData.Get();
    if (PagedImageEmbeddedPagesDataV0* embedded = image->pageData.Get(); oldPages && embedded) {
        // Raw and stripped pages are paired by index, so both lists must run in the same order.
        // Layer and coordinate come from the raw page. The shorter list sets the count: 5 raw and
        // 3 stripped pages give 3 records.
        const uint32_t count = std::min(oldPages->rawPages.Count(), oldPages->strippedPages.Count());
        auto* pages = static_cast<PagedImageEmbeddedPageDataV0*>(
            heap->Alloc(std::max(count, 1u) * sizeof(PagedImageEmbeddedPageDataV0)));
        for (uint32_t i = 0; pages && i < count; ++i) {
            const PagedImageEmbeddedPageDataV3& raw = oldPages->rawPages.Data()[i];
            pages[i].layer = raw.layer;
            pages[i].coord = raw.coord;
            const auto copy = [heap](const TPackArray<uint8_t>& from, TPackArray<uint8_t>* to) {
                const uint32_t bytes = from.Count();
                to->Set(bytes ? static_cast<const uint8_t*>(heap->Dup(from.Data(), bytes, 1)) : nullptr, bytes);
            };
            copy(raw.data, &pages[i].rawData);
            copy(oldPages->strippedPages.Data()[i].data, &pages[i].compressedData);
        }
        embedded->pages.Set(pages, pages ? count : 0);
    }
}

// The step down into version, or null where field names carry everything.
FPackFilterFunc MpkTerrainStepDown(uint32_t version) {
    // The argument is the version being entered: going from 12 to 11 rearranges the heights, going
    // from 11 to 10 reduces the tiling.
    return version == 11 ? MpkTerrainTilesFromChunks : version == 10 ? MpkTerrainOneTiling : nullptr;
}
FPackFilterFunc MpkTerrainImageStepDown(uint32_t version) {
    return version == 2 ? MpkTerrainImageV2 : nullptr;
}
FPackFilterFunc MpkNoStepDown(uint32_t) {
    return nullptr;
}

// One chunk kind that can be written old. versions is indexed by version number, so versionCount -
// 1 is the newest; versions below firstLayout are refused by the parser. stepDown is asked for the
// function of one step and may answer null.
struct MpkOldKind {
    const char* word;
    uint32_t fourcc;
    uint32_t firstLayout;
    uint32_t versionCount;
    const PackFilterVersion* versions;
    FPackFilterFunc (*stepDown)(uint32_t version);
};

constexpr MpkOldKind kMpkOldKinds[] = {
    {"trn", TRN_FOURCC, MF_TRN_FIRST_LAYOUT, MF_TRN_VERSION_COUNT, g_mfTerrainVersions, MpkTerrainStepDown},
    {"trni", TRN_IMAGE_FOURCC, 0, MF_TRN_IMAGE_VERSION_COUNT, g_mfTerrainImageVersions, MpkTerrainImageStepDown},
    {"zon2", MapZone::ZONE_CHUNK_FOURCC, MF_ZONE_FIRST_LAYOUT, MF_ZONE_VERSION_COUNT, g_mfZoneVersions,
     MpkNoStepDown},
    {"shor", MAP_SHORE_FOURCC, MF_SHORE_FIRST_LAYOUT, MF_SHORE_VERSION_COUNT, g_mfShoreVersions, MpkNoStepDown},
    {"shad", MAP_SHADOW_FOURCC, 0, MF_SHADOW_VERSION_COUNT, g_mfShadowVersions, MpkNoStepDown},
};

const MpkOldKind* MpkOldKindOf(uint32_t fourcc) {
    for (const MpkOldKind& kind : kMpkOldKinds)
        if (kind.fourcc == fourcc)
            return &kind;
    return nullptr;
}

// The chunk of the map file taken down to version: in a pack file of its
// own, the table of the versions from the newest down to it converts it
// step by step; the result replaces the map file's chunk.
bool MpkOldChunkWrite(IPackFile* file, const MpkOldKind& kind, uint32_t version) {
    // Expects version to be no newer than the newest, since the unsigned difference would
    // otherwise wrap.
    const uint32_t newest = kind.versionCount - 1;
    const uint32_t steps = newest - version;
    std::vector<PackFilterVersion> down(steps + 1);
    // Entry k describes version newest - k, so the filter's rising numbers walk down the real
    // versions. From trn 14 to 10 there are 4 steps: entry 0 is layout 14, entry 3 enters 11 and
    // entry 4 enters 10. Entry 0 has no function because the chunk starts there.
    for (uint32_t k = 0; k <= steps; ++k)
        down[k] = {kind.versions[newest - k].rootType, k ? kind.stepDown(newest - k) : nullptr, 0};
    // The row points into down, which therefore has to live until the filter has run.
    const PackFilter row = {kind.fourcc, steps + 1, down.data()};
    const PackTypeDef* newestDef = kind.versions[newest].rootType;
    const PackTypeDef* oldDef = kind.versions[version].rootType;
    const void* records = PackFileLockChunkChecked(file, kind.fourcc, newest, newestDef);
    if (!records)
        return false;
    IPackFile* scratch = PackFileCreateEmpty(file->GetFileType());
    // Stored as version 0 to match entry 0 of the reversed list, whatever the real version number
    // is.
    const bool copied = scratch->WriteChunk(kind.fourcc, 0, newestDef, records) != 0;
    file->UnlockChunk(kind.fourcc);
    if (copied)
        scratch->Filter(1, &row, nullptr);
    // The last entry's index is the version to ask for here. If the lock gives null, the map file
    // is not written to and the result is false.
    const void* old = copied ? PackFileLockChunkChecked(scratch, kind.fourcc, steps, oldDef) : nullptr;
    const bool written = old && file->WriteChunk(kind.fourcc, version, oldDef, old) != 0;
    // The records belong to the scratch file, so they stay locked until the map file's chunk has
    // been written from them, and the scratch file is released last.
    if (old)
        scratch->UnlockChunk(kind.fourcc);
    scratch->Release();
    return written;
}

}  // namespace

bool MapPackOldTerrainKnows(const std::string& keyword) {
    return keyword == "oldterrain";
}

bool MapPackOldTerrainParse(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    std::string word;
    uint32_t version = 0;
    const MpkOldKind* kind = nullptr;
    if (words.Word(&word))
        for (const MpkOldKind& entry : kMpkOldKinds)
            if (word == entry.word)
                kind = &entry;
    // The kind is tested first because the version's upper limit is read from it. The faults share
    // one reason, and the description changes only when the whole line is good.
    if (!kind || !words.Number(kind->versionCount - 1, &version) || version < kind->firstLayout || !words.AtEnd()) {
        *reason = "an old chunk is trn, trni, zon2, shor or shad and one of its versions with a layout";
        return false;
    }
    desc->oldTerrain.chunks.push_back({kind->fourcc, version});
    return true;
}

bool MapPackOldTerrainWrite(const SMapPackDesc& desc, IPackFile* file) {
    for (const SMapPackOldChunk& chunk : desc.oldTerrain.chunks) {
        const MpkOldKind* kind = MpkOldKindOf(chunk.fourcc);
        const uint32_t stored = file->GetChunkVersion(chunk.fourcc);
        // A chunk already at the wanted version needs no step, which covers a line naming the
        // newest version.
        if (!kind || stored == UINT32_MAX || stored == chunk.version)
            continue;
        // Stops at the first failure; chunks rewritten before it stay rewritten.
        if (!MpkOldChunkWrite(file, *kind, chunk.version))
            return false;
    }
    return true;
}
