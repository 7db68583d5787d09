// Skinning 1,000,000 vertices on the processor through ConvertFvf, against
// memcpy of the source's bytes (the memory bandwidth the conversion cannot
// beat). GrSkin/Weighted: position, four weights and group bytes, normal
// and one coordinate pair into position, normal and the pair, blending up
// to four of 64 bone matrices a vertex (no fast converter takes this pair:
// the general path). GrSkin/Rigid: the same without weights, one bone a
// vertex, through its fast converter.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrFvfConvert.h"

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

enum : uint32_t {
    GR_SKIN_BENCH_VERTICES = 1000000,
    GR_SKIN_BENCH_BONES = 64,
    GR_SKIN_BENCH_DEST_FVF = GR_FVF_POSITION | GR_FVF_NORMAL | 0x100,
    GR_SKIN_BENCH_WEIGHTED_FVF = GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_GROUP | GR_FVF_NORMAL | 0x100,
    GR_SKIN_BENCH_RIGID_FVF = GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_NORMAL | 0x100,
};

// A skeleton's matrices (rotations about z with a translation each) and a
// group table that maps group byte g to bone g % 64.
struct GrSkinBenchSkeleton {
    alignas(16) Transform bones[GR_SKIN_BENCH_BONES];
    uint32_t groupTable[256];

    explicit GrSkinBenchSkeleton(std::mt19937* random) {
        std::uniform_real_distribution<float> angle(-3.14159f, 3.14159f);
        std::uniform_real_distribution<float> offset(-2, 2);
        for (Transform& bone : bones) {
            const float c = std::cos(angle(*random));
            const float s = std::sin(angle(*random));
            bone = {{{c, -s, 0, offset(*random)}, {s, c, 0, offset(*random)}, {0, 0, 1, offset(*random)}}};
        }
        for (uint32_t g = 0; g < 256; ++g)
            groupTable[g] = g % GR_SKIN_BENCH_BONES;
    }
};

#pragma pack(push, 1)
struct GrSkinBenchWeighted {
    float position[3];
    uint8_t weights[4];
    uint8_t groups[4];
    float normal[3];
    float uv[2];
};
#pragma pack(pop)
static_assert(sizeof(GrSkinBenchWeighted) == 40);

// Vertices of a character: one to four bones each, weights summing to 255.
std::vector<uint8_t> GrSkinBenchVertices(std::mt19937* random, bool weighted) {
    std::uniform_real_distribution<float> coord(-1, 1);
    std::uniform_int_distribution<uint32_t> bone(0, GR_SKIN_BENCH_BONES - 1);
    std::uniform_int_distribution<uint32_t> influences(1, 4);
    const uint32_t fvf = weighted ? GR_SKIN_BENCH_WEIGHTED_FVF : GR_SKIN_BENCH_RIGID_FVF;
    const uint32_t stride = GrFvfVertexSize(fvf);
    std::vector<uint8_t> bytes(size_t(GR_SKIN_BENCH_VERTICES) * stride);
    for (uint32_t i = 0; i < GR_SKIN_BENCH_VERTICES; ++i) {
        GrSkinBenchWeighted v{};
        for (float& f : v.position)
            f = coord(*random);
        for (float& f : v.normal)
            f = coord(*random);
        v.uv[0] = coord(*random);
        v.uv[1] = coord(*random);
        const uint32_t count = influences(*random);
        uint32_t left = 255;
        for (uint32_t k = 0; k < count; ++k) {
            v.groups[k] = uint8_t(bone(*random));
            v.weights[k] = uint8_t(k + 1 == count ? left : left / 2);
            left -= v.weights[k];
        }
        uint8_t* out = &bytes[size_t(i) * stride];
        if (weighted) {
            std::memcpy(out, &v, sizeof(v));
        } else {
            // Position, the group bytes, normal and pair: the weights left out.
            std::memcpy(out, v.position, 12);
            std::memcpy(out + 12, v.groups, 4);
            std::memcpy(out + 16, v.normal, 12);
            std::memcpy(out + 28, v.uv, 8);
        }
    }
    return bytes;
}

void BM_GrSkin(benchmark::State& state, bool weighted) {
    std::mt19937 random(36);
    const GrSkinBenchSkeleton skeleton(&random);
    const std::vector<uint8_t> source = GrSkinBenchVertices(&random, weighted);
    const uint32_t sourceFvf = weighted ? GR_SKIN_BENCH_WEIGHTED_FVF : GR_SKIN_BENCH_RIGID_FVF;
    std::vector<uint8_t> skinned(size_t(GR_SKIN_BENCH_VERTICES) * GrFvfVertexSize(GR_SKIN_BENCH_DEST_FVF));
    std::vector<uint8_t> copy(source.size());
    BenchRatioLoop(
        state,
        [&] {
            benchmark::DoNotOptimize(skinned.data());
            ConvertFvf(skinned.data(), GR_SKIN_BENCH_DEST_FVF, source.data(), sourceFvf, GR_SKIN_BENCH_VERTICES,
                       skeleton.groupTable, skeleton.bones, 0);
            benchmark::ClobberMemory();
        },
        [&] {
            benchmark::DoNotOptimize(copy.data());
            std::memcpy(copy.data(), source.data(), source.size());
            benchmark::ClobberMemory();
        });
    state.counters["fast_converter"] = GrFvfFindConverter(GR_SKIN_BENCH_DEST_FVF, sourceFvf, true) != nullptr;
    state.counters["source_bytes"] = double(source.size());
}

BENCHMARK_CAPTURE(BM_GrSkin, Weighted, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GrSkin, Rigid, false)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Skinning 1,000,000 vertices through ConvertFvf against memcpy of the source:");
}
