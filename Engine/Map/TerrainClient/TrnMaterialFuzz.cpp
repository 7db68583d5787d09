// Arbitrary bytes as a map pack file: its terrain chunk "trn" (through the
// checked lock) gives the chunk grid and the materials record, its "trni"
// the paged image, both read by the material manager; then every chunk's
// queries, and the geosets of the first chunks at both details in the
// vertex formats their materials name (a refused format takes the
// fallback's), over flat ground.
#include "Engine/Map/Terrain/TerrainFormat.h"
#include "Engine/Map/TerrainClient/TrnMaterialMgr.h"
#include "Engine/Map/TerrainClient/TrnVertex.h"
#include "Engine/Gr/GrGeo.h"
#include "Services/Packfile/PackFile.h"

#include "Core/Platform/Common/Error.h"

#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t TRN_MAT_FUZZ_SIDE_MAX = 4096;  // tiles, as the terrain module allows
constexpr uint32_t TRN_MAT_FUZZ_GEOSET_CHUNKS = 8;
constexpr uint32_t TRN_MAT_FUZZ_SIDE = 33;

// Records from the file trip the readers' assertions by design (bad
// layers, formats); the sanitizers find what matters.
void TrnMatFuzzIgnoreAssert(const char*, const char*, unsigned) {}

struct TrnMatFuzzGrid {
    std::vector<uint16_t> indices;  // two triangles a tile, row-major
    std::vector<NTerrain::TrnTileXY> tiles;
    std::vector<float> heights = std::vector<float>(TRN_PACK_CHUNK_FLOATS, 0.0f);
    NTerrain::TrnVertexScratch scratch;
};

TrnMatFuzzGrid& TrnMatFuzzGridData() {
    static TrnMatFuzzGrid* s_grid = [] {
        auto* grid = new TrnMatFuzzGrid();
        for (uint32_t y = 0; y + 1 < TRN_MAT_FUZZ_SIDE; ++y)
            for (uint32_t x = 0; x + 1 < TRN_MAT_FUZZ_SIDE; ++x) {
                const uint16_t v = uint16_t(y * TRN_MAT_FUZZ_SIDE + x);
                const uint16_t quad[6] = {v, uint16_t(v + 1), uint16_t(v + TRN_MAT_FUZZ_SIDE),
                                          uint16_t(v + 1), uint16_t(v + TRN_MAT_FUZZ_SIDE + 1),
                                          uint16_t(v + TRN_MAT_FUZZ_SIDE)};
                grid->indices.insert(grid->indices.end(), quad, quad + 6);
            }
        for (uint32_t v = 0; v < NTerrain::CHUNK_VERT_COUNT; ++v)
            grid->tiles.push_back({uint8_t(v % TRN_MAT_FUZZ_SIDE), uint8_t(v / TRN_MAT_FUZZ_SIDE)});
        return grid;
    }();
    return *s_grid;
}

void TrnMatFuzzGeoset(const NTerrain::CTrnMaterialMgr& mgr, NTerrain::TrnCoord coord, bool fullDetail) {
    TrnMatFuzzGrid& grid = TrnMatFuzzGridData();
    std::vector<uint16_t> indices = grid.indices;
    NTerrain::TrnChunkGeoInput input;
    input.chunk = coord;
    input.heights = grid.heights.data() + 35 + 1;
    input.indices = indices.data();
    input.indexCount = uint32_t(indices.size());
    input.vertexTiles = grid.tiles.data();
    input.packFvf = mgr.GetFvf(coord, fullDetail);
    for (unsigned set = 0; set < NTerrain::MAP_TRN_UV_SETS; ++set)
        input.tiling[set] = mgr.GetTiling(coord, set);
    input.fullDetail = fullDetail;
    input.scratch = &grid.scratch;
    if (CIGrGeoset* geoset = NTerrain::TrnBuildChunkGeoset(input))
        GrGeoRelease(geoset);
}

void TrnMatFuzzTerrain(const PackMapTerrain& trn, const MapTerrainImg* image) {
    const uint32_t dims[2] = {trn.dims[0], trn.dims[1]};
    for (uint32_t side : dims)
        if (!side || side > TRN_MAT_FUZZ_SIDE_MAX || side % NTerrain::MAP_CHUNK_SIZE)
            return;
    NTerrain::CTrnMaterialMgr mgr;
    mgr.Init({0.0f, 0.0f, float(dims[0]) * 96.0f, float(dims[1]) * 96.0f}, {dims[0], dims[1]});
    mgr.Load(trn.materials.Get(), image);
    mgr.IsReady();
    const NTerrain::TrnCoord grid = mgr.GetGridDims();
    uint32_t built = 0;
    for (uint32_t y = 0; y < grid.y; ++y)
        for (uint32_t x = 0; x < grid.x; ++x) {
            mgr.GetUvData({x, y});
            if (built++ < TRN_MAT_FUZZ_GEOSET_CHUNKS) {
                TrnMatFuzzGeoset(mgr, {x, y}, true);
                TrnMatFuzzGeoset(mgr, {x, y}, false);
            }
        }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(TrnMatFuzzIgnoreAssert);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 24) || !PackFileGetType(uint32_t(size), data))
        return 0;
    IPackFile* pack = PackFileCreateDefault(0, uint32_t(size), data);
    if (!pack)
        return 0;
    const auto* trn =
        static_cast<const PackMapTerrain*>(PackFileLockChunkChecked(pack, TRN_FOURCC, TRN_VERSION, g_packMapTerrainDef));
    const auto* image = static_cast<const MapTerrainImg*>(
        PackFileLockChunkChecked(pack, TRN_IMAGE_FOURCC, TRN_IMAGE_VERSION, g_mapTerrainImgDef));
    if (trn)
        TrnMatFuzzTerrain(*trn, image);
    if (image)
        pack->UnlockChunk(TRN_IMAGE_FOURCC);
    if (trn)
        pack->UnlockChunk(TRN_FOURCC);
    pack->Release();
    return 0;
}
