// Arbitrary bytes as a star file: its "STAR" chunk read with its checks,
// then the stars' quads and colours built at the dome's radius.
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Environment/EnvStars.h"
#include "Services/Packfile/PackFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr float kStarsFuzzRadius = 2500.0f;

// An assertion is a finding: its text goes to the log of the run and the
// abort makes the fuzzer keep the input.
void StarsFuzzAssert(const char* expression, const char* file, unsigned line) {
    fprintf(stderr, "EnvStarsFuzz: assertion \"%s\" failed at %s:%u\n", expression, file, line);
    abort();
}

void StarsFuzzBuild(const NMap::IEnv::EnvStarChunk& chunk) {
    std::vector<NMap::IEnv::EnvStarVertex> vertices(4 * chunk.stars.size());
    std::vector<uint16_t> indices(6 * chunk.stars.size());
    NMap::IEnv::EnvStarBuildQuads(chunk.scale, chunk.stars, kStarsFuzzRadius, vertices.data(), indices.data());
    for (uint16_t index : indices) {
        if (index >= vertices.size())
            abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(StarsFuzzAssert);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20) || !PackFileGetType(uint32_t(size), data))
        return 0;
    void* image = MEM_ALLOC(MEM_ARENA_DEFAULT, unsigned(size), MEM_CATEGORY_PACKFILE);
    MemCopy(image, data, size);
    IPackFile* file = PackFileCreateDefault(PACKFILE_CREATE_TRANSFER_OWNERSHIP, uint32_t(size), image);
    if (!file)
        return 0;
    NMap::IEnv::EnvStarChunk chunk;
    NMap::IEnv::EnvStarReadChunk(file, &chunk);
    if (chunk.found) {
        StarsFuzzBuild(chunk);
        file->UnlockChunk(NMap::IEnv::ENV_STAR_FOURCC);
    }
    file->Release();
    return 0;
}
