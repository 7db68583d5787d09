// The cloud fill of 16,384 particles (the most a cloud holds) against
// copying the same number of vertex and index bytes (the memory bandwidth
// the fill cannot beat), in one loop. Plain: camera-facing quads with
// colour and one coordinate set; Lit: quads along the velocity with
// normals, tangent frames and two sets, a flip-book and a size table;
// Sorted: the plain quads back to front.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/Cloud/GrCloudFillTestUtil.h"
#include "Services/Ring/Ring.h"

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// Four vertices for each particle make 4 * 16,384 = 65,536, numbered 0 to 65,535, which is exactly
// what the 16-bit indices below can address.
constexpr uint32_t GR_CLOUD_FILL_BENCH_PARTICLES = CLOUD_MAX_PARTICLES;
constexpr uint32_t GR_CLOUD_FILL_BENCH_PLAIN = GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x0100;
constexpr uint32_t GR_CLOUD_FILL_BENCH_LIT =
    GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | GR_FVF_TANGENT | GR_FVF_BITANGENT | 0x0200;

// Particles spread through a 40-unit box, moving, turning and ageing.
std::unique_ptr<CGrCloudFillTestCloud> GrCloudFillBenchCloud(uint32_t fvf, uint32_t alignment) {
    auto cloud = std::make_unique<CGrCloudFillTestCloud>(fvf, 1);
    CloudEmitterRender& render = cloud->Render(0);
    render.alignment = alignment;
    render.firstColor = 0xFFFF8040;
    render.secondColor = 0x20406080;
    render.colorPeriod = 0.5f;
    render.opacityPreset = 1;
    // The flip-book and the size table hang on the exact lit format, so a caller passing any other
    // set of bits gets a cloud without them.
    if (fvf == GR_CLOUD_FILL_BENCH_LIT) {
        cloud->Flipbook(0, {4, 4, 0, 16, 12.0f});
        render.sizeTable = cloud->RampTable();
        render.sizeEntries = CLOUD_CURVE_TABLE_ENTRIES;
    }
    // The fixed seed gives each run the same particles, so timings from different runs compare.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coord(-20.0f, 20.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<CloudParticle>& particles = cloud->Particles(0);
    particles.reserve(GR_CLOUD_FILL_BENCH_PARTICLES);
    for (uint32_t i = 0; i < GR_CLOUD_FILL_BENCH_PARTICLES; ++i) {
        // The box is pushed 40 units along z, so depths run from 20 to 60.
        CloudParticle p = CGrCloudFillTestCloud::Particle({coord(random), coord(random), coord(random) + 40.0f});
        p.worldVelocity = {coord(random) * 0.1f, coord(random) * 0.1f, unit(random)};
        p.rotation = unit(random) * 6.0f;
        // The remaining life is a share of the lifetime the particle was just given, which leaves
        // the particles at different ages.
        p.lifeRemaining = unit(random) * p.lifetime;
        // The cast keeps the low eight bits, so the values repeat after 256 particles: particle
        // 256 gets 0 again.
        p.random = uint8_t(i);
        particles.push_back(p);
    }
    cloud->Link();
    return cloud;
}

void GrCloudFillBenchRun(benchmark::State& state, uint32_t fvf, uint32_t alignment, uint32_t drawFlags) {
    RingInit(nullptr);
    {
        const std::unique_ptr<CGrCloudFillTestCloud> cloud = GrCloudFillBenchCloud(fvf, alignment);
        const uint32_t stride = GrFvfVertexSize(fvf);
        const uint32_t vertexCount = 4 * GR_CLOUD_FILL_BENCH_PARTICLES;
        const uint32_t indexCount = 6 * GR_CLOUD_FILL_BENCH_PARTICLES;
        // Constructing the vectors writes every element, so both sources and destinations have
        // been touched before the timing starts.
        std::vector<uint8_t> vertices(size_t(vertexCount) * stride), sourceVertices(vertices.size(), 1);
        std::vector<uint16_t> indices(indexCount), sourceIndices(indexCount, 1);
        Transform owner;
        MathTransformIdentity(&owner);
        GrMatrix view;
        GrMatrixLookAt(&view, {0, 0, -10}, {0, 0, 1}, {0, 1, 0});
        uint32_t worldSpace = 0;
        // The arguments point into the locals above, which must outlive the loop. Both buffer
        // sizes are in bytes: 98,304 indices of two bytes make 196,608.
        const GrDynasetFillArgs args = {vertexCount, vertices.data(), uint32_t(vertices.size()), fvf,
                                        indexCount,  indices.data(),  indexCount * 2u,           nullptr,
                                        1,           &owner,          &view,                     &worldSpace,
                                        drawFlags};
        // The fill is the measured side and the copy the reference. Both write the same
        // destination buffers, so neither gains from a different memory layout.
        BenchRatioLoop(
            state, [&] { GrCloudFill(cloud->Data(), args); },
            [&] {
                std::memcpy(vertices.data(), sourceVertices.data(), vertices.size());
                std::memcpy(indices.data(), sourceIndices.data(), indices.size() * sizeof(uint16_t));
            });
        benchmark::DoNotOptimize(vertices.data());
        // One iteration counts as 16,384 items, so the reported rate is in particles, not in
        // fills.
        state.SetItemsProcessed(int64_t(state.iterations()) * GR_CLOUD_FILL_BENCH_PARTICLES);
    }
    RingFinalize();
}

void BM_GrCloudFillPlain(benchmark::State& state) {
    GrCloudFillBenchRun(state, GR_CLOUD_FILL_BENCH_PLAIN, CLOUD_ALIGN_CAMERA, 0);
}
void BM_GrCloudFillLit(benchmark::State& state) {
    GrCloudFillBenchRun(state, GR_CLOUD_FILL_BENCH_LIT, CLOUD_ALIGN_VELOCITY, 0);
}
void BM_GrCloudFillSorted(benchmark::State& state) {
    // Format and alignment match the plain run, so the draw flag alone separates the two results.
    GrCloudFillBenchRun(state, GR_CLOUD_FILL_BENCH_PLAIN, CLOUD_ALIGN_CAMERA, 0x01000000);
}

BENCHMARK(BM_GrCloudFillPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrCloudFillLit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrCloudFillSorted)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "== GrCloudFillBench: the copy's time over the fill's");
}
