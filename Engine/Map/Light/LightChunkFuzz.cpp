// Arbitrary bytes as a map pack file through the map's chunk filters and
// the light context: chunk "lght" read into lights and the broadphase, a
// few frames at points near and far (lights coming into and leaving the
// query square, day and night), the map reset, a second load; then the
// same bytes through the chunk copy into an empty client map file.
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Light/LightContext.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapFuzzPack.h"
#include "Engine/Map/MapModule.h"
#include "Services/Packfile/PackFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// An assertion of the light code is a finding (the abort keeps the input);
// the renderer's, without a device, are not.
void LightFuzzAssert(const char* expression, const char* file, unsigned line) {
    if (!std::strstr(file, "Map/Light/"))
        return;
    fprintf(stderr, "LightChunkFuzz: assertion \"%s\" failed at %s:%u\n", expression, file, line);
    abort();
}

void LightFuzzExercise(MapLightNs::CLightContext* context) {
    const Vec3 foci[] = {{0, 0, 0}, {20000, 0, 0}, {-3e5f, 1e5f, 0}, {0, 0, 0}};
    float timeOfDay = 1.0f;
    for (const Vec3& focus : foci) {
        context->Advance(focus, 0.25f, timeOfDay);
        timeOfDay -= 0.4f;
    }
    for (MapLightNs::IMapLight* light = context->GetNextLight(nullptr); light; light = context->GetNextLight(light)) {
        light->GetPosition();
        light->GetBounds2D();
    }
    context->ResetForVisit();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(LightFuzzAssert);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    if (IPackFile* file = MapFuzzOpenClientPack(data, size)) {
        MapLightNs::CLightContext context(nullptr);
        context.Load(file);
        LightFuzzExercise(&context);
        context.Load(file);
        LightFuzzExercise(&context);
        file->Release();
    }
    if (IPackFile* file = MapFuzzOpenClientPack(data, size)) {
        IPackFile* target = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, MAP_PROJECT_MAP));
        LightCopyChunk(file, target, MAP_TYPE_CLIENT);
        target->Release();
        file->Release();
    }
    return 0;
}
