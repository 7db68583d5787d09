// One frame of the character shadow manager over 500 casters spread about a
// camera that drifts a little each frame (quality 4: blobs beyond the near
// zone, four shadow-map slots): distances, the nearly sorted list kept in
// order, blob and shadow-map slots handed out and faded, against the same
// rules done the plain way: every frame std::partial_sort of all casters
// for the 16 nearest in the blob zone and again for the 4 nearest, with the
// same fades. Before timing, with the casters at rest, the manager's blob
// and shadow-map holders must be the peer's, or the run fails.

#include "Bench/BenchRatioReporter.h"
#include "Game/AgentView/AvShadowManager.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

using AgentView::AvShadowManager;

constexpr uint32_t SHADOW_BENCH_CASTERS = 500;
constexpr float SHADOW_BENCH_FRAME = 1.0f / 60.0f;
constexpr float SHADOW_BENCH_DISTANCE = 600.0f;
constexpr uint32_t SHADOW_BENCH_QUALITY = 4;

uint8_t s_shadowBenchModels[SHADOW_BENCH_CASTERS];
uint8_t s_shadowBenchBlobs[AgentView::AV_SHADOW_BLOB_SLOTS];

class CShadowBenchCaster final : public AgentView::IAvShadowCaster {
public:
    CShadowBenchCaster(Vec3 position, IModel* model) : m_position(position), m_model(model) {}
    Vec3 GetShadowPosition() const override { return m_position; }
    IModel* GetShadowModel() const override { return m_model; }
    void SetShadowBlob(CIGrModel* blob) override { m_blob = blob; }
    CIGrModel* GetBlob() const { return m_blob; }
    void Move(const Vec3& step) {
        m_position.x += step.x;
        m_position.y += step.y;
    }

private:
    Vec3 m_position;
    IModel* m_model;
    CIGrModel* m_blob = nullptr;
};

// Draws nothing: the frame's cost is the manager's own.
class CShadowBenchHost final : public AgentView::IAvShadowHost {
public:
    bool GetCameraPosition(Vec3* position) override {
        *position = camera;
        return true;
    }
    uint32_t GetShadowQuality() override { return SHADOW_BENCH_QUALITY; }
    float GetShadowDistance() override { return SHADOW_BENCH_DISTANCE; }
    bool GetLight(Vec4* colour, Vec3* direction) override {
        *colour = {1.0f, 1.0f, 1.0f, 1.0f};
        *direction = {0.0f, 0.0f, 1.0f};
        return true;
    }
    CIGrModel* CreateBlobModel() override { return reinterpret_cast<CIGrModel*>(&s_shadowBenchBlobs[m_blobs++]); }
    void ReleaseBlobModel(CIGrModel*) override {}
    void SetBlobEnabled(CIGrModel*, bool) override {}
    void SetBlobAlpha(CIGrModel* blob, uint8_t alpha) override { sink += alpha; }
    float GetModelRange(IModel*) override { return 2000.0f; }
    void SetModelParameter(IModel*, uint32_t, const Vec4& value) override { sink += uint32_t(value.x > 0.5f); }
    void CollectParts(IModel*, TFArray<CIGrModel*>*) override {}
    void BeginShadowPass() override {}
    void RenderShadow(const Vec3&, const TFArray<CIGrModel*>&, const AgentView::AvShadowRect&, bool) override {}
    void EndShadowPass() override {}

    Vec3 camera = {0.0f, 0.0f, 0.0f};
    uint32_t sink = 0;

private:
    uint32_t m_blobs = 0;
};

// The plain way: every frame all distances, two partial sorts, the fades.
class CShadowBenchPeer {
public:
    explicit CShadowBenchPeer(const std::vector<std::unique_ptr<CShadowBenchCaster>>* casters)
        : m_casters(casters), m_order(casters->size()) {
        for (MathSmoothDampState& fade : m_fades)
            fade = {AgentView::AV_SHADOW_FADE_SECONDS, 0.0f, 1.0f, 0.0f};
    }

    void Frame(const Vec3& camera, float dt) {
        const size_t count = m_casters->size();
        m_distances.resize(count);
        for (size_t i = 0; i < count; ++i)
            m_distances[i] = MathLengthSq(camera - (*m_casters)[i]->GetShadowPosition());
        const float nearZone = AgentView::AV_SHADOW_NEAR_ZONE_FACTOR * SHADOW_BENCH_DISTANCE * SHADOW_BENCH_DISTANCE;
        const auto nearer = [this](uint32_t a, uint32_t b) { return m_distances[a] < m_distances[b]; };

        m_order.clear();
        for (uint32_t i = 0; i < count; ++i)
            if (m_distances[i] > nearZone && m_distances[i] <= AgentView::AV_SHADOW_BLOB_RANGE_SQUARED)
                m_order.push_back(i);
        const size_t blobs = std::min<size_t>(AgentView::AV_SHADOW_BLOB_SLOTS, m_order.size());
        std::partial_sort(m_order.begin(), m_order.begin() + blobs, m_order.end(), nearer);
        m_blobHolders.assign(m_order.begin(), m_order.begin() + blobs);

        m_order.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            m_order[i] = i;
        const size_t maps = std::min<size_t>(AgentView::AV_SHADOW_MAP_SLOTS, count);
        std::partial_sort(m_order.begin(), m_order.begin() + maps, m_order.end(), nearer);
        m_mapHolders.assign(m_order.begin(), m_order.begin() + maps);

        for (MathSmoothDampState& fade : m_fades)
            MathSmoothDamp(&fade, dt);
        benchmark::DoNotOptimize(m_blobHolders.data());
        benchmark::DoNotOptimize(m_mapHolders.data());
        benchmark::DoNotOptimize(m_fades);
    }

    std::set<uint32_t> BlobHolders() const { return {m_blobHolders.begin(), m_blobHolders.end()}; }
    std::set<uint32_t> MapHolders() const { return {m_mapHolders.begin(), m_mapHolders.end()}; }

private:
    const std::vector<std::unique_ptr<CShadowBenchCaster>>* m_casters;
    std::vector<float> m_distances;
    std::vector<uint32_t> m_order;
    std::vector<uint32_t> m_blobHolders;
    std::vector<uint32_t> m_mapHolders;
    MathSmoothDampState m_fades[AgentView::AV_SHADOW_BLOB_SLOTS + AgentView::AV_SHADOW_MAP_SLOTS];
};

class CShadowBench {
public:
    CShadowBench() : m_manager(&m_host), m_peer(&m_casters) {
        std::mt19937 random(153);
        std::uniform_real_distribution<float> spread(-2500.0f, 2500.0f);
        for (uint32_t i = 0; i < SHADOW_BENCH_CASTERS; ++i) {
            m_casters.push_back(std::make_unique<CShadowBenchCaster>(
                Vec3{spread(random), spread(random), 0.0f}, reinterpret_cast<IModel*>(&s_shadowBenchModels[i])));
            m_manager.AddCaster(m_casters.back().get());
        }
        // Where the drift starts: the first frame's camera jump from the
        // origin sorts the list, as the first frame of a map does.
        m_host.camera = {0.0f, 30.0f, -100.0f};
    }
    ~CShadowBench() {
        for (const auto& caster : m_casters)
            m_manager.RemoveCaster(caster.get());
    }

    // The camera drifts, the casters walk a little.
    void Drift() {
        m_phase += 0.02f;
        m_host.camera = {30.0f * std::sin(m_phase), 30.0f * std::cos(m_phase), -100.0f};
        for (uint32_t i = 0; i < m_casters.size(); ++i)
            m_casters[i]->Move({std::sin(m_phase + float(i)), std::cos(m_phase * 1.3f + float(i)), 0.0f});
    }
    void Ours() { m_manager.Advance(SHADOW_BENCH_FRAME); }
    void Peer() { m_peer.Frame(m_host.camera, SHADOW_BENCH_FRAME); }

    // With everything at rest, after the fades have settled: the same
    // holders on both sides.
    bool SameHolders() {
        for (int frame = 0; frame < 240; ++frame) {
            Ours();
            Peer();
        }
        std::set<uint32_t> blobs, maps;
        for (uint32_t i = 0; i < m_casters.size(); ++i) {
            if (m_casters[i]->GetBlob())
                blobs.insert(i);
            if (m_manager.FindMapSlot(m_casters[i].get()) >= 0)
                maps.insert(i);
        }
        return blobs == m_peer.BlobHolders() && maps == m_peer.MapHolders() &&
               blobs.size() == AgentView::AV_SHADOW_BLOB_SLOTS && maps.size() == AgentView::AV_SHADOW_MAP_SLOTS;
    }

private:
    CShadowBenchHost m_host;
    std::vector<std::unique_ptr<CShadowBenchCaster>> m_casters;
    AvShadowManager m_manager;
    CShadowBenchPeer m_peer;
    float m_phase = 0.0f;
};

void ShadowManagerBenchFrame(benchmark::State& state) {
    CShadowBench bench;
    if (!bench.SameHolders()) {
        state.SkipWithError("the manager's blob or shadow-map holders differ from the peer's");
        return;
    }
    BenchRatioLoop(
        state, [&] { bench.Ours(); }, [&] { bench.Peer(); }, [&] { bench.Drift(); });
}

BENCHMARK(ShadowManagerBenchFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "The shadow manager's frame of 500 casters against std::partial_sort with the same "
                               "rules:");
}
