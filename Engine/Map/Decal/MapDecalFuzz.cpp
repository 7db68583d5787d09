// Arbitrary bytes as a map pack file through the map's chunk filters and
// the decal module's LoadDecals: chunk "dcal" read into definitions and
// handed to the engine decal manager, then the stored states applied, every
// decal switched off and on, placement asked of the module's world side,
// the decals removed by box, and the whole loaded again and cleared. There
// is no map (no props, no ground) and no asset service: material files are
// not found, so the fuzzed code is the module's and the manager's own.
#include "Core/Platform/Common/Error.h"
#include "Engine/Map/Decal/DecalManager.h"
#include "Engine/Map/MapFuzzPack.h"
#include "Services/Asset/Asset.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// An assertion of the decal code is a finding (the abort keeps the input).
void MapDecalFuzzAssert(const char* expression, const char* file, unsigned line) {
    if (!std::strstr(file, "Map/Decal/") && !std::strstr(file, "Engine/Decal/"))
        return;
    fprintf(stderr, "MapDecalFuzz: assertion \"%s\" failed at %s:%u\n", expression, file, line);
    abort();
}

bool MapDecalFuzzNoAsset(const char16_t*, uint32_t*) {
    return false;
}

void MapDecalFuzzNoLoad(const char16_t*, uint32_t, void*, ILoadNotify*, ILoadHandle** handle) {
    if (handle)
        *handle = nullptr;
}

void MapDecalFuzzExercise(CMapDecalManager* module, IPackFile* file) {
    module->LoadDecals(file);
    module->ReapplyDecalStates();
    std::vector<uint64_t> ids;
    module->ForEachDecalState([&](uint64_t id, uint8_t) { ids.push_back(id); });
    for (const uint64_t id : ids) {
        module->SetDecalEnabled(id, 0);
        module->SetDecalEnabled(id, 1);
    }
    IDecalWorld* world = module;
    const uint64_t props[] = {1, 2};
    std::vector<Vec3> triangles;
    world->GatherTriangles({0, 0, 0}, 100.0f, Transform{}, props, 2, MAP_DECAL_FLAG_ALWAYS_SHOWN, &triangles);
    world->ShouldRebuild(props, 2);
    module->RefreshPropDecals({0, 0, 0}, {6144, 6144, 6144}, 0);
    module->RemoveDecalsInBox({-3000, -3000, -1e6f}, {3000, 3000, 1e6f});
    module->LoadDecals(file);
    module->RemoveAllDecals();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(MapDecalFuzzAssert);
    AssetSetBackend(MapDecalFuzzNoAsset, MapDecalFuzzNoLoad, nullptr, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    if (IPackFile* file = MapFuzzOpenClientPack(data, size)) {
        CMapDecalManager module(nullptr);
        MapDecalFuzzExercise(&module, file);
        file->Release();
    }
    return 0;
}
