// Arbitrary bytes as a map pack file through the map's chunk filters and
// the environment import: the "env" chunk's records into a global, shape
// and script environments, each environment's weight at a few points and
// its resolved groups; then the same bytes through the strip into an empty
// client map file.
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Environment/EnvImport.h"
#include "Engine/Map/Environment/EnvImportTestContext.h"
#include "Engine/Map/Environment/EnvStrip.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapFuzzPack.h"
#include "Engine/Map/MapModule.h"
#include "Services/Packfile/PackFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Every environment's weight at the origin and two far points, and its
// groups resolved by day and under water.
void EnvFuzzExercise(const CEnvImportTestContext& context) {
    const NMap::IEnv::CIEnvironment& global = *context.m_environments.front();
    for (const auto& environment : context.m_environments) {
        float weight = 0.0f;
        for (const Vec3& point : {Vec3{0, 0, 0}, Vec3{2500, 0, 0}, Vec3{-1e6f, 3e5f, -50}})
            environment->GetWeight(point, &weight);
        NMap::IEnv::MapEnvLighting lighting;
        NMap::IEnv::MapEnvHaze haze;
        NMap::IEnv::MapEnvWater water;
        environment->Resolve(global, false, 1.0f, &lighting);
        environment->Resolve(global, true, 0.5f, &haze);
        environment->Resolve(global, true, 0.0f, &water);
    }
}

// An assertion is a finding: its text goes to the log of the run and the
// abort makes the fuzzer keep the input.
void EnvFuzzAssert(const char* expression, const char* file, unsigned line) {
    fprintf(stderr, "EnvImportFuzz: assertion \"%s\" failed at %s:%u\n", expression, file, line);
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(EnvFuzzAssert);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    if (IPackFile* file = MapFuzzOpenClientPack(data, size)) {
        CEnvImportTestContext context;
        NMap::IEnv::EnvImport(&context, file);
        EnvFuzzExercise(context);
        file->Release();
    }
    if (IPackFile* file = MapFuzzOpenClientPack(data, size)) {
        IPackFile* target = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, MAP_PROJECT_MAP));
        NMap::IEnv::EnvStrip(file, target, MAP_TYPE_CLIENT);
        target->Release();
        file->Release();
    }
    return 0;
}
