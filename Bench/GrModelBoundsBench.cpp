// A bounds sweep of 100,000 dirty models (4 submodels, 16 groups and 8
// palette matrices each) through the bounds kernel, against copying the
// same bytes of model data and palettes (memory bandwidth).

#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/GrModelBounds.h"

#include <cstring>
#include <random>
#include <vector>

namespace {

// The world's constructor fills one array of model records and one of palettes from a fixed seed,
// and Sweep hands them to GrBoundsCalc model by model, with the results going back into the same
// records. Sweep itself alters no matrix or group box, so repeated sweeps start from the same
// input. The copy side moves both arrays whole, result fields included, into one buffer allocated
// before the timing.
enum : uint32_t {
    GR_BOUNDS_BENCH_MODELS = 100000,
    GR_BOUNDS_BENCH_SUBMODELS = 4,
    GR_BOUNDS_BENCH_GROUPS = 16,
    GR_BOUNDS_BENCH_TRANSFORMS = 8,
};

// One model's data as the kernel reads and writes it.
struct GrBoundsBenchModel {
    GrBoundsLookup lookup[GR_BOUNDS_BENCH_SUBMODELS];
    // A bit per group in 32-bit words: 16 / 32 + 1 gives one word. The + 1 covers a partly used
    // word and leaves a spare one when the count is a multiple of 32.
    uint32_t worldSpace[GR_BOUNDS_BENCH_GROUPS / 32 + 1];
    uint32_t paletteIndexes[GR_BOUNDS_BENCH_GROUPS];
    GrPackedBox groups[GR_BOUNDS_BENCH_GROUPS];
    GrVectorBox submodels[GR_BOUNDS_BENCH_SUBMODELS];
    GrVectorBox world;
    uint32_t changed[GR_BOUNDS_BENCH_SUBMODELS / 32 + 1];
};

struct GrBoundsBenchPalette {
    Transform m[GR_BOUNDS_BENCH_TRANSFORMS];
};

class CGrBoundsBenchWorld {
public:
    CGrBoundsBenchWorld() : m_models(GR_BOUNDS_BENCH_MODELS), m_palettes(GR_BOUNDS_BENCH_MODELS) {
        std::mt19937 random(117);
        std::uniform_real_distribution<float> position(-4000.0f, 4000.0f);
        std::uniform_real_distribution<float> size(0.5f, 20.0f);
        for (uint32_t i = 0; i < GR_BOUNDS_BENCH_MODELS; ++i) {
            GrBoundsBenchModel& model = m_models[i];
            model = {};
            // The entries are {0, 4}, {4, 4}, {8, 4} and {12, 4}, which as start and count cover
            // the 16 groups without overlap. Both 4s are 16 groups / 4 submodels and have to
            // change with those counts.
            for (uint32_t s = 0; s < GR_BOUNDS_BENCH_SUBMODELS; ++s)
                model.lookup[s] = {uint16_t(s * 4), 4};
            for (uint32_t g = 0; g < GR_BOUNDS_BENCH_GROUPS; ++g) {
                // Groups wrap round the palette, so groups 3 and 11 both use matrix 3.
                model.paletteIndexes[g] = g % GR_BOUNDS_BENCH_TRANSFORMS;
                model.groups[g] = {MathVec3ToHalf3({size(random), size(random), size(random)}),
                                   MathVec3ToHalf3({size(random), size(random), size(random)})};
            }
            for (Transform& m : m_palettes[i].m) {
                // The translation goes into the fourth column after this call, so the call cannot
                // overwrite it.
                MathTransformRotation(&m, {0, 0, 1}, position(random));
                m.m[0][3] = position(random);
                m.m[1][3] = position(random);
                m.m[2][3] = position(random);
            }
        }
    }

    void Sweep() {
        for (uint32_t i = 0; i < GR_BOUNDS_BENCH_MODELS; ++i) {
            GrBoundsBenchModel& model = m_models[i];
            GrBoundsCalc({GR_BOUNDS_BENCH_SUBMODELS, GR_BOUNDS_BENCH_TRANSFORMS, GR_BOUNDS_BENCH_GROUPS, nullptr,
                          m_palettes[i].m, model.lookup, model.groups, model.submodels, &model.world, model.changed,
                          GR_BOUNDS_BENCH_SUBMODELS / 32 + 1, model.worldSpace, model.paletteIndexes});
            // The array is one word here (4 / 32 + 1), so this clears all of it and the next sweep
            // starts with no submodel marked. From 32 submodels on it would have a second word to
            // clear.
            model.changed[0] = 0;
        }
    }

    size_t Bytes() const { return ModelBytes() + PaletteBytes(); }
    const void* Models() const { return m_models.data(); }
    const void* Palettes() const { return m_palettes.data(); }
    size_t ModelBytes() const { return m_models.size() * sizeof(GrBoundsBenchModel); }
    size_t PaletteBytes() const { return m_palettes.size() * sizeof(GrBoundsBenchPalette); }

private:
    std::vector<GrBoundsBenchModel> m_models;
    std::vector<GrBoundsBenchPalette> m_palettes;
};

void BM_GrModelBoundsSweep(benchmark::State& state) {
    CGrBoundsBenchWorld world;
    std::vector<uint8_t> copy(world.Bytes());
    BenchRatioLoop(
        state, [&] { world.Sweep(); },
        [&] {
            std::memcpy(copy.data(), world.Models(), world.ModelBytes());
            // The palettes go right behind the models, and the two sizes add up to the buffer's.
            std::memcpy(copy.data() + world.ModelBytes(), world.Palettes(), world.PaletteBytes());
            benchmark::DoNotOptimize(copy.data());
        });
    state.counters["bytes"] = double(world.Bytes());
}

BENCHMARK(BM_GrModelBoundsSweep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "100,000 dirty models, the bounds sweep against copying their bytes:");
}
