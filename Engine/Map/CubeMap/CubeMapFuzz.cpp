// Arbitrary bytes as a map pack file through the map's chunk filters and
// the cube-map module: the "cube" chunk's samples into a manager without a
// device, their cells and script shapes, and the candidates of a few camera
// positions; then the same bytes through the chunk copy into an empty
// client map file.
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/CubeMap/CubeMapFormat.h"
#include "Engine/Map/CubeMap/CubeMapManager.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapFuzzPack.h"
#include "Engine/Map/MapModule.h"
#include "Services/Packfile/PackFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Script shapes around and beyond the samples the manager holds.
void CubeFuzzShapes(CCubeMapManager* manager, const Vec3& at) {
    for (const float radius : {0.0f, 100.0f, 1e5f, 3e38f}) {
        manager->SetScriptInSphere(at, radius, true);
        manager->SetScriptInCylinder(at, radius, radius, false);
        const Vec2 square[4] = {{at.x - radius, at.y - radius}, {at.x + radius, at.y - radius},
                                {at.x + radius, at.y + radius}, {at.x - radius, at.y + radius}};
        manager->SetScriptInPolygon(square, 4, {at.z - radius, at.z + radius}, true);
    }
}

// The chunk's records as the manager reads them, walked the way the
// manager's gathering and script shapes walk the cells.
void CubeFuzzRead(IPackFile* file) {
    const auto* chunk = static_cast<const PackMapCubeMapV3*>(
        PackFileLockChunkChecked(file, CUBE_MAP_FOURCC, CUBE_MAP_VERSION, g_packMapCubeMapV3Def));
    if (!chunk)
        return;
    const PackMapCubeMapSampleV3* records = chunk->sampleArray.Data();
    const uint32_t count = records ? chunk->sampleArray.Count() : 0;
    volatile int64_t cells = 0;
    for (uint32_t i = 0; i < count; ++i) {
        float position[3];
        MemCopy(position, records[i].position, sizeof(position));
        cells = cells + CubeMapCellOf(position[0]) + CubeMapCellOf(position[1]);
        char16_t name[256];
        for (const auto* field : {&records[i].filenameDayDefault, &records[i].filenameNightDefault,
                                  &records[i].filenameDayScript, &records[i].filenameNightScript})
            NPackFile::PackReadString(*field, name, 256);
    }
    file->UnlockChunk(CUBE_MAP_FOURCC);
}

void CubeFuzzAssert(const char* expression, const char* file, unsigned line) {
    fprintf(stderr, "CubeMapFuzz: assertion \"%s\" failed at %s:%u\n", expression, file, line);
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(CubeFuzzAssert);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    if (IPackFile* file = MapFuzzOpenClientPack(data, size)) {
        CubeFuzzRead(file);
        CCubeMapManager manager(nullptr);
        manager.Load(file);
        for (const Vec3& at : {Vec3{0, 0, 0}, Vec3{-9216, 9216, 5}, Vec3{1e20f, -1e20f, 0}})
            CubeFuzzShapes(&manager, at);
        file->Release();
    }
    if (IPackFile* file = MapFuzzOpenClientPack(data, size)) {
        IPackFile* target = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, MAP_PROJECT_MAP));
        CubeMapStrip(file, target, MAP_TYPE_CLIENT);
        target->Release();
        file->Release();
    }
    return 0;
}
