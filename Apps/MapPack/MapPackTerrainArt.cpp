// The map pack writer's terrain materials: the "trn" materials record (one
// chunk material a chunk: the chunk's page of the paged image and three
// tiled layers, grass, rock and path), the "trni" paged image whose pages
// are weight maps of the layers, and the generated art files (the pages and
// the layers' textures) at the archive file ids the description gives.

#include "Apps/MapPack/MapPackInt.h"

#include "Apps/PagedImagePack/PagedImagePack.h"
#include "Engine/Map/Terrain/TerrainFormat.h"
#include "Engine/Services/PagedImage/PagedImageData.h"
#include "Services/File3/File.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using NPackFile::CRecordHeap;

namespace {

constexpr uint32_t kMpaChunksPerPage = 4;  // a page covers 4 x 4 chunks
constexpr uint32_t kMpaChunkTiles = 32;    // tiles of a chunk side
constexpr uint32_t kMpaChunkTexels = MAP_PACK_TERRAIN_PAGE_SIDE / kMpaChunksPerPage;
constexpr uint32_t kMpaLayerSide = 32;     // texels of a layer's texture
constexpr uint32_t kMpaLayers = 3;         // grass, rock, path
constexpr uint8_t kMpaTiling = 8;          // layer repeats across a chunk
// Position, normal and two sets of halves (page, layers).
constexpr uint32_t kMpaFvf = 0x0309;
constexpr float kMpaTileSize = 96.0f;
// Heights (z down) over which the ground turns from grass to rock.
constexpr float kMpaRockStart = -60.0f;
constexpr float kMpaRockFull = -260.0f;
// The path winds along the valley floor: its centre line and half width.
constexpr float kMpaPathAmplitude = 320.0f;
constexpr float kMpaPathWavelength = 1800.0f;
constexpr float kMpaPathHalfWidth = 150.0f;

uint32_t MpaPagesPerSide(uint32_t chunks) {
    return (chunks + kMpaChunksPerPage - 1) / kMpaChunksPerPage;
}

uint32_t MpaPageCount(const SMapPackDesc& desc) {
    return MpaPagesPerSide(desc.terrain.chunks[0]) * MpaPagesPerSide(desc.terrain.chunks[1]);
}

// Page files first (row-major), then the three layers.
uint32_t MpaLayerFileId(const SMapPackDesc& desc, uint32_t layer) {
    return desc.terrain.artFileId + MpaPageCount(desc) + layer;
}

char16_t* MpaFileIdName(CRecordHeap* heap, uint32_t fileId) {
    char16_t path[8] = {};
    MakeArchiveFileIdPath(fileId, path);
    return heap->StrDup(path);
}

// How much rock and path (0 to 1) show at a vertex of the map's grid.
struct SMpaMix {
    float rock;
    float path;
};

SMpaMix MpaMix(const SMapPackDesc& desc, int32_t vx, int32_t vy) {
    // Rock by the height above the valley floor, whatever the floor's lift.
    const float z = MapPackTerrainHeight(desc, vx, vy) + desc.terrain.lift;
    const float rock = std::clamp((z - kMpaRockStart) / (kMpaRockFull - kMpaRockStart), 0.0f, 1.0f);
    const float x = desc.rect[0] + kMpaTileSize * float(vx);
    const float y = desc.rect[3] - kMpaTileSize * float(vy);
    const float centre = kMpaPathAmplitude * std::sin(x / kMpaPathWavelength);
    const float path = (1.0f - rock) * std::clamp(1.5f - std::fabs(y - centre) / kMpaPathHalfWidth, 0.0f, 1.0f);
    return {rock, path};
}

// The mix between vertices: bilinear in the four around the point.
SMpaMix MpaMixAt(const SMapPackDesc& desc, float vx, float vy) {
    const float x0 = std::floor(vx);
    const float y0 = std::floor(vy);
    const float fx[2] = {1.0f - (vx - x0), vx - x0};
    const float fy[2] = {1.0f - (vy - y0), vy - y0};
    SMpaMix mix = {0.0f, 0.0f};
    for (int32_t dy = 0; dy < 2; ++dy)
        for (int32_t dx = 0; dx < 2; ++dx) {
            const SMpaMix corner = MpaMix(desc, int32_t(x0) + dx, int32_t(y0) + dy);
            mix.rock += fx[dx] * fy[dy] * corner.rock;
            mix.path += fx[dx] * fy[dy] * corner.path;
        }
    return mix;
}

// The grid position (in vertices) of texel t of page p along one axis. The
// terrain addresses a chunk's own texels of its page, half a texel in: its
// first and last texels lie on its edge vertices, so two chunks repeat the
// texels of their shared edge and the weights run on across it.
float MpaTexelVertex(uint32_t page, uint32_t t) {
    const uint32_t chunk = page * kMpaChunksPerPage + t / kMpaChunkTexels;
    return float(chunk * kMpaChunkTiles) +
           float(t % kMpaChunkTexels) * float(kMpaChunkTiles) / float(kMpaChunkTexels - 1);
}

// A value noise of the texel (0 to 1), the same in every run.
float MpaNoise(uint32_t layer, uint32_t x, uint32_t y) {
    uint32_t h = (x * 73856093u) ^ (y * 19349663u) ^ ((layer + 1) * 83492791u);
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return float(h & 0xFFFF) / 65535.0f;
}

// Grass: greens with lighter blades; rock: greys in blotches; path:
// packed earth with pebbles.
uint32_t MpaLayerTexel(uint32_t layer, uint32_t x, uint32_t y) {
    constexpr float kBase[kMpaLayers][3] = {{70, 120, 45}, {120, 118, 112}, {140, 110, 75}};
    constexpr float kSpread[kMpaLayers] = {50, 40, 30};
    const float fine = MpaNoise(layer, x, y);
    const float coarse = MpaNoise(layer, x / 4, y / 4);
    const float shade = (layer == 1 ? 0.3f * fine + 0.7f * coarse : 0.7f * fine + 0.3f * coarse) - 0.5f;
    uint32_t rgb = 0;
    for (uint32_t c = 0; c < 3; ++c)
        rgb = rgb << 8 | uint32_t(std::clamp(kBase[layer][c] + kSpread[layer] * shade, 0.0f, 255.0f));
    return 0xFF000000u | rgb;
}

void MpaMaterial(CRecordHeap* heap, const char16_t* file, const std::vector<uint32_t>& textures,
                 PackMapTerrainMaterial* out) {
    out->materialFile.Set(file);
    out->fvf = file ? kMpaFvf : 0;
    auto* indices = MpkNew<uint32_t>(heap, textures.size());
    std::copy(textures.begin(), textures.end(), indices);
    out->constIndexArray.Set(nullptr, 0);
    out->texIndexArray.Set(file ? indices : nullptr, file ? uint32_t(textures.size()) : 0);
}

}  // namespace

uint32_t MapPackTerrainWeightTexel(float rock, float path) {
    const uint32_t rockWeight = uint32_t(std::lround(std::clamp(rock, 0.0f, 1.0f) * 255.0f));
    const uint32_t pathWeight =
        std::min(uint32_t(std::lround(std::clamp(path, 0.0f, 1.0f) * 255.0f)), 255u - rockWeight);
    return 0xFF000000u | (255u - rockWeight - pathWeight) << 16 | rockWeight << 8 | pathWeight;
}

std::vector<uint32_t> MapPackTerrainPageTexels(const SMapPackDesc& desc, uint32_t pageX, uint32_t pageY) {
    constexpr uint32_t side = MAP_PACK_TERRAIN_PAGE_SIDE;
    std::vector<uint32_t> texels(side * side);
    for (uint32_t ty = 0; ty < side; ++ty)
        for (uint32_t tx = 0; tx < side; ++tx) {
            const SMpaMix mix = MpaMixAt(desc, MpaTexelVertex(pageX, tx), MpaTexelVertex(pageY, ty));
            texels[ty * side + tx] = MapPackTerrainWeightTexel(mix.rock, mix.path);
        }
    return texels;
}

const PackMapTerrainMaterials* MapPackTerrainMaterialsBuild(const SMapPackDesc& desc, CRecordHeap* heap) {
    const uint32_t chunksX = desc.terrain.chunks[0];
    const uint32_t chunkCount = chunksX * desc.terrain.chunks[1];
    auto* root = MpkNew<PackMapTerrainMaterials>(heap, 1);
    auto* textures = MpkNew<PackMapTerrainTex>(heap, kMpaLayers + chunkCount);
    auto* chunks = MpkNew<PackMapTerrrainChunkMaterial>(heap, chunkCount);
    const char16_t* material = MpaFileIdName(heap, desc.terrain.materialFileId);
    if (!root || !textures || !chunks || !material)
        return nullptr;
    root->pagedImage.Set(nullptr);
    root->constArray.Set(nullptr, 0);
    for (uint32_t layer = 0; layer < kMpaLayers; ++layer) {
        PackMapTerrainTex& tex = textures[layer];
        tex = {};
        tex.tokenName = layer + 1;
        tex.filename.Set(MpaFileIdName(heap, MpaLayerFileId(desc, layer)));
    }
    for (uint32_t i = 0; i < chunkCount; ++i) {
        PackMapTerrainTex& page = textures[kMpaLayers + i];
        page = {};
        page.filename.Set(nullptr);
        page.flags2[0] = i % chunksX;
        page.flags2[1] = i / chunksX;
        page.layer = 0;
        PackMapTerrrainChunkMaterial& chunk = chunks[i];
        std::fill(chunk.tiling, chunk.tiling + 3, kMpaTiling);
        const std::vector<uint32_t> used = {kMpaLayers + i, 0, 1, 2};
        MpaMaterial(heap, material, used, &chunk.hiResMaterial);
        MpaMaterial(heap, material, used, &chunk.loResMaterial);
        MpaMaterial(heap, nullptr, {}, &chunk.faderMaterial);
        chunk.uvData.Set(nullptr);
    }
    root->texFileArray.Set(textures, kMpaLayers + chunkCount);
    root->materials.Set(chunks, chunkCount);
    std::copy(desc.terrain.fades, desc.terrain.fades + 2, root->midFade);
    std::copy(desc.terrain.fades + 2, desc.terrain.fades + 4, root->farFade);
    return root;
}

namespace {

SPagedImagePackTable MpaImageTable(const SMapPackDesc& desc) {
    SPagedImagePackTable table;
    table.flags = 0;
    table.layers = {{MAP_PACK_TERRAIN_PAGE_SIDE, MAP_PACK_TERRAIN_PAGE_SIDE, PAGED_IMAGE_FOURCC_RGBA}};
    const uint32_t pagesX = MpaPagesPerSide(desc.terrain.chunks[0]);
    for (uint32_t i = 0; i < MpaPageCount(desc); ++i) {
        SPagedImagePackPage page;
        page.x = i % pagesX;
        page.y = i / pagesX;
        char16_t path[8] = {};
        MakeArchiveFileIdPath(desc.terrain.artFileId + i, path);
        page.filename = path;
        table.pages.push_back(page);
    }
    return table;
}

}  // namespace

void* MapPackTerrainImageBuild(const SMapPackDesc& desc, CRecordHeap* heap) {
    const SPagedImagePackTable table = MpaImageTable(desc);
    auto* root = MpkNew<MapTerrainImg>(heap, 1);
    if (!root)
        return nullptr;
    root->tableData.Set(PagedImagePackTableRecord(heap, table));
    root->pageData.Set(PagedImagePackPagesRecord(heap, table));
    return root;
}

bool MapPackTerrainArtFiles(const SMapPackDesc& desc, std::vector<SMapPackFile>* files, std::string* error) {
    if (!desc.terrain.materials)
        return true;
    const SPagedImagePackTable table = MpaImageTable(desc);
    for (uint32_t i = 0; i < table.pages.size(); ++i) {
        SMapPackFile file{"Terrain/Page" + std::to_string(i) + ".qtex", {}, desc.terrain.artFileId + i};
        if (!PagedImagePackWriteImage(MAP_PACK_TERRAIN_PAGE_SIDE, MAP_PACK_TERRAIN_PAGE_SIDE,
                                      MapPackTerrainPageTexels(desc, table.pages[i].x, table.pages[i].y), false,
                                      &file.bytes)) {
            *error = "the terrain's page " + std::to_string(i) + " cannot be written";
            return false;
        }
        files->push_back(std::move(file));
    }
    const char* names[kMpaLayers] = {"Grass", "Rock", "Path"};
    for (uint32_t layer = 0; layer < kMpaLayers; ++layer) {
        std::vector<uint32_t> texels(kMpaLayerSide * kMpaLayerSide);
        for (uint32_t y = 0; y < kMpaLayerSide; ++y)
            for (uint32_t x = 0; x < kMpaLayerSide; ++x)
                texels[y * kMpaLayerSide + x] = MpaLayerTexel(layer, x, y);
        SMapPackFile file{std::string("Terrain/") + names[layer] + ".qtex", {}, MpaLayerFileId(desc, layer)};
        if (!PagedImagePackWriteImage(kMpaLayerSide, kMpaLayerSide, texels, false, &file.bytes)) {
            *error = std::string("the terrain's ") + names[layer] + " texture cannot be written";
            return false;
        }
        files->push_back(std::move(file));
    }
    return true;
}

namespace {

// The world map's ground colours: grass, rock, path, the shore's sand and
// the water over the land (ARGB channels).
constexpr float kMpaMapGround[3][3] = {{92, 142, 62}, {146, 140, 128}, {176, 146, 98}};
constexpr float kMpaMapSand[3] = {196, 182, 138};
constexpr float kMpaMapWater[3] = {52, 96, 140};
// Water deeper than this (z down) shows the darkest blue; the shore's sand
// reaches this high above the water plane.
constexpr float kMpaMapDeepZ = 60.0f;
constexpr float kMpaMapShoreZ = -3.0f;

uint32_t MpaMapPack(const float rgb[3], float shade) {
    uint32_t argb = 0xFF000000u;
    for (uint32_t c = 0; c < 3; ++c)
        argb |= uint32_t(std::clamp(rgb[c] * shade, 0.0f, 255.0f)) << (16 - 8 * c);
    return argb;
}

}  // namespace

uint32_t MapPackTerrainMapColor(const SMapPackDesc& desc, float x, float y) {
    const float z = MapPackTerrainHeightAt(desc, x, y);
    if (z > 0.0f) {
        const float deep = std::clamp(z / kMpaMapDeepZ, 0.0f, 1.0f);
        return MpaMapPack(kMpaMapWater, 1.0f - 0.35f * deep);
    }
    // Lit from the north-west: slopes facing it brighter (heights are z
    // down, so a rise is a falling z).
    const float step = kMpaTileSize / 2.0f;
    const float riseX = (MapPackTerrainHeightAt(desc, x - step, y) - MapPackTerrainHeightAt(desc, x + step, y)) /
                        (2.0f * step);
    const float riseY = (MapPackTerrainHeightAt(desc, x, y - step) - MapPackTerrainHeightAt(desc, x, y + step)) /
                        (2.0f * step);
    const float shade = std::clamp(1.0f - 1.6f * riseX + 1.6f * riseY, 0.55f, 1.35f);
    if (z > kMpaMapShoreZ)
        return MpaMapPack(kMpaMapSand, shade);
    const SMpaMix mix = MpaMixAt(desc, (x - desc.rect[0]) / kMpaTileSize, (desc.rect[3] - y) / kMpaTileSize);
    const float grass = std::max(0.0f, 1.0f - mix.rock - mix.path);
    float rgb[3];
    for (uint32_t c = 0; c < 3; ++c)
        rgb[c] = grass * kMpaMapGround[0][c] + mix.rock * kMpaMapGround[1][c] + mix.path * kMpaMapGround[2][c];
    return MpaMapPack(rgb, shade);
}
