// Arbitrary bytes as a map file through the loader: the type check, the
// chunk tables, the modules of the built-in table that read their chunks
// (the parameters, which need theirs, the blocks, the areas and the mission
// points, the terrain, the shores, the rivers, the surfaces), then one
// update of the finished map, the terrain's cheap answers, the shores' chain
// queries and strips, a segment query against its rivers, the surfaces
// under the middle of the map, and the map's destruction.
// The same bytes are also read as a block's pack file: the terrain's copy
// of one chunk's heights from its "btrn".
#include "Engine/Map/MapLoaderInt.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/River/River.h"
#include "Engine/Map/Shore2/Shore.h"
#include "Engine/Map/Shore2/ShoreGeometry.h"
#include "Engine/Map/Surface/Surface.h"
#include "Engine/Map/Block/Block.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Services/Packfile/PackFile.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Thread.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const uint8_t* s_mapFuzzData = nullptr;
uint32_t s_mapFuzzBytes = 0;

class CMapFuzzHandle final : public TRefCounted<ILoadHandle> {
public:
    bool IsReady() const override { return true; }
    bool Cancel() override { return false; }
    uint32_t GetSize() const override { return 0; }
    void* GetBuffer() const override { return nullptr; }
    void Reset() override {}
    void OnLoadFailed(const char16_t* path) override {}
    void OnComplete() override {}
};

bool MapFuzzGetInfo(const char16_t* path, uint32_t* size) {
    *size = s_mapFuzzBytes;
    return true;
}

void MapFuzzLoad(const char16_t* path, uint32_t size, void* buffer, ILoadNotify* notify,
                 ILoadHandle** handle) {
    std::memcpy(buffer, s_mapFuzzData, size);
    auto* record = new CMapFuzzHandle();
    record->AddRef();
    *handle = record;
}

// The built-in module table: the modules this client has code for read
// their chunks (parameters, blocks, areas, mission points).
const CMapModuleRegistry& MapFuzzRegistry() {
    static CMapModuleRegistry s_registry;
    if (!s_registry.IsComplete())
        MapModuleRegistryFill(&s_registry, 0, nullptr);
    return s_registry;
}

// The map has no scene, so its update builds no strips: each chain's
// distance query and its strip in the cell of its first corner instead.
void MapFuzzShores(NMap::IMap* map) {
    auto* shores = static_cast<CShoreChunkManager*>(map->GetModule(MAP_MODULE_SHORE));
    if (!shores)
        return;
    ShoreStrip strip;
    for (const CShoreChain* chain = shores->Chains().Head(); chain; chain = shores->Chains().Next(chain)) {
        float distance = 0.0f;
        chain->GetDistance({1.0f, 2.0f}, &distance);
        const MathRect bounds = chain->GetBounds();
        const float x = SHORE_CELL_SIZE * float(ShoreCellOf(bounds.x0));
        const float y = SHORE_CELL_SIZE * float(ShoreCellOf(bounds.y0));
        ShoreBuildStrip(*chain, {x, y, x + SHORE_CELL_SIZE, y + SHORE_CELL_SIZE}, &strip);
    }
}

// The terrain's surface, vertex, iterator and height answers at the middle
// and the far corner of its grid, the ground under a circle at the middle
// and a ray from the north-west corner across the ground.
void MapFuzzTerrain(NMap::IMap* map) {
    auto* terrain = static_cast<NTerrain::ITerrainInternal*>(
        static_cast<ITerrain*>(map->GetModule(MAP_MODULE_TERRAIN)));
    if (!terrain)
        return;
    const MapRect rect = *terrain->GetMapRect();
    const Vec2 middle = {0.5f * (rect.x0 + rect.x1), 0.5f * (rect.y0 + rect.y1)};
    terrain->QuerySurfaceIndex(middle);
    float z = 0.0f;
    terrain->QueryAltitude(middle, &z);
    Vec3 normal = {};
    terrain->QueryAltitudeCircle({middle.x, middle.y, 300.0f}, &z, &normal);
    float distance = 1e6f;
    terrain->RayCast({rect.x0, rect.y1, -2000.0f}, {0.7f, -0.7f, 0.14f}, &distance, 0.0f);
    NTerrain::CTrnChunkIter iter;
    const NTerrain::TrnCoord chunks = terrain->GetChunkDims();
    terrain->GetChunkIter(&iter, {chunks.x - 1, chunks.y - 1});
    while (!iter.IsDone())
        iter.Advance(7);
    TrnHeightSource source = {};
    const MapSampleRect extent = terrain->GetSampleExtent();
    terrain->GetHeightSource(&source, extent);
    terrain->GetSampleHeight(source, extent.x1 - 1, extent.y1 - 1);
}

// The sound under the middle of the map, and under it for a terrain hit and
// a hit on shape 3 of prop 1501 (the map has no collision scene to cast).
void MapFuzzSurfaces(NMap::IMap* map) {
    auto* surfaces = dynamic_cast<NMap::ISurface::ISurfaceContext*>(map->GetModule(MAP_MODULE_SURFACE));
    if (!surfaces)
        return;
    const MapRect rect = *map->GetRect();
    const Vec3 middle = {0.5f * (rect.x0 + rect.x1), 0.5f * (rect.y0 + rect.y1), 0.0f};
    uint64_t sound = 0;
    surfaces->GetSurfaceSound(middle, &sound, false);
    MapCollideResult hit = {};
    surfaces->GetSurfaceSoundFromHit(middle, &hit, &sound, nullptr, false);
    hit.objectId = 1501;
    hit.shapeKey = 3;
    hit.material = 2;
    surfaces->GetSurfaceSoundFromHit(middle, &hit, &sound, nullptr, false);
}

// Chunk (1, 2) of a grid four chunks high, as a block of a streamed map
// reads it.
void MapFuzzBlockTerrain(const uint8_t* data, size_t size) {
    if (!PackFileGetType(uint32_t(size), data))
        return;
    IPackFile* pack = PackFileCreateDefault(0, uint32_t(size), data);
    if (!pack)
        return;
    std::vector<float> heights(NTerrain::TRN_BLOCK_FLOATS);
    TrnHeightRange range = {};
    NTerrain::TrnBlockCopyChunk(pack, {0, 0}, {1, 2}, 1, heights.data(), &range);
    pack->Release();
}

// An assertion is a finding: its text goes to the log of the run and the
// abort makes the fuzzer keep the input.
void MapFuzzAssert(const char* expression, const char* file, unsigned line) {
    fprintf(stderr, "MapLoaderFuzz: assertion \"%s\" failed at %s:%u\n", expression, file, line);
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(MapFuzzAssert);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    s_mapFuzzData = data;
    s_mapFuzzBytes = uint32_t(size);
    MapLoaderSetup setup;
    setup.getInfo = MapFuzzGetInfo;
    setup.load = MapFuzzLoad;
    setup.registry = &MapFuzzRegistry();
    IMapLoader* loader = MapLoaderCreateWith(u"maps/fuzz", MAP_TYPE_CLIENT, nullptr, {}, setup);
    for (int frame = 0; frame < 16 && !loader->Advance(1000); ++frame) {
    }
    if (loader->GetState() == MAP_LOADER_DONE) {
        NMap::IMap* map = loader->TakeMap();
        map->Update(0.1f, {1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        map->GetAltitudeClamped({1e9f, -1e9f, 0.0f}, 0.0f);
        MapFuzzTerrain(map);
        MapFuzzShores(map);
        MapFuzzSurfaces(map);
        if (IMapModule* rivers = map->GetModule(MAP_MODULE_RIVER)) {
            float distance = 1e4f;
            static_cast<NRiver::IRiverContext*>(rivers)->IntersectSegment({1.0f, 2.0f, -100.0f},
                                                                          {0.0f, 0.0f, 1.0f}, &distance);
        }
        delete map;
    }
    loader->Release();
    MapFuzzBlockTerrain(data, size);
    return 0;
}
