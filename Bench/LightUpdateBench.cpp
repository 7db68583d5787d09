// 5,000 curve-animated point lights advanced by the light context (the
// query square's walk, the day-night blend, each light's curve and gusts)
// against the same renderer light calls with the values precomputed: the
// peer replays, on lights of its own, what each of ours was given frame by
// frame. The two sets' records are compared before the times count.

#include "Apps/MapPack/MapPack.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Map/Light/LightContext.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

enum : unsigned { LIGHT_BENCH_LIGHTS = 5000, LIGHT_BENCH_FRAMES = 60 };
constexpr float LIGHT_BENCH_DT = 1.0f / 30.0f;

// Lights on a 100 x 50 grid 150 apart around the origin, each on one of the
// eighteen curves with its own period, half of them gusting.
std::string LightBenchDescription() {
    std::string text = "type mapc\n";
    for (unsigned i = 0; i < LIGHT_BENCH_LIGHTS; ++i) {
        const int x = int(i % 100) * 150 - 7500;
        const int y = int(i / 100) * 150 - 3750;
        text += "lightpoint " + std::to_string(i + 1) + " " + std::to_string(x) + " " + std::to_string(y) +
                " -100 0 255 200 150 1 10 300 100 120 255 0.5 10 400\n";
        text += "lightcurve " + std::to_string(i % 18) + " " + (i % 2 ? "0.4 1.5" : "0 0") + " 0.2 " +
                std::to_string(0.5 + (i % 7) * 0.25) + " " + std::to_string((i % 11) * 0.1) + " 1\n";
    }
    return text;
}

struct LightBenchFrame {
    std::vector<GrLightPointRecord> records;
};

// The renderer record of a context's point light.
const GrLightPointRecord* LightBenchRecord(MapLightNs::IMapLight* light) {
    return GrLightGetPointRecord(GrLightOf(static_cast<MapLightNs::CPointLight*>(light)->GetRendererLight()));
}

float LightBenchTimeOfDay(unsigned frame) {
    return 0.5f + 0.5f * std::sin(float(frame) * 0.05f);
}

void LightBenchOurs(MapLightNs::CLightContext* context) {
    for (unsigned frame = 0; frame < LIGHT_BENCH_FRAMES; ++frame)
        context->Advance({0.0f, 0.0f, 0.0f}, LIGHT_BENCH_DT, LightBenchTimeOfDay(frame));
}

// The same calls on the peer's lights: colour (at intensity 1, the record's
// colour being colour x intensity), position and range.
void LightBenchPeer(const std::vector<LightBenchFrame>& frames, const std::vector<IGrLightPoint*>& lights) {
    for (const LightBenchFrame& frame : frames) {
        for (size_t i = 0; i < lights.size(); ++i) {
            const GrLightPointRecord& record = frame.records[i];
            lights[i]->SetColor(record.color, 1.0f);
            lights[i]->SetPosition(record.position);
            lights[i]->SetRange(record.nearDist, record.farDist);
        }
    }
}

bool LightBenchSame(const GrLightPointRecord& a, const GrLightPointRecord& b) {
    return a.color == b.color && a.position == b.position && a.nearDist == b.nearDist && a.farDist == b.farDist;
}

void BM_LightUpdate(benchmark::State& state) {
    SMapPackDesc desc;
    std::string error;
    IPackFile* file = nullptr;
    if (!MapPackParse(LightBenchDescription(), &desc, &error) || !(file = MapPackOpen(desc, &error))) {
        state.SkipWithError(("the lights' map could not be written: " + error).c_str());
        return;
    }
    MapLightNs::CLightContext context(nullptr);
    context.Load(file);
    file->Release();
    std::vector<MapLightNs::IMapLight*> ours;
    for (MapLightNs::IMapLight* light = context.GetNextLight(nullptr); light; light = context.GetNextLight(light))
        ours.push_back(light);
    if (ours.size() != LIGHT_BENCH_LIGHTS) {
        state.SkipWithError("the map did not load every light");
        return;
    }
    // What our frames hand the renderer, recorded once.
    std::vector<LightBenchFrame> frames(LIGHT_BENCH_FRAMES);
    for (unsigned frame = 0; frame < LIGHT_BENCH_FRAMES; ++frame) {
        context.Advance({0.0f, 0.0f, 0.0f}, LIGHT_BENCH_DT, LightBenchTimeOfDay(frame));
        for (MapLightNs::IMapLight* light : ours)
            frames[frame].records.push_back(*LightBenchRecord(light));
    }
    std::vector<IGrLightPoint*> peer(LIGHT_BENCH_LIGHTS);
    for (IGrLightPoint*& light : peer)
        light = GrLightPointCreate();
    LightBenchPeer(frames, peer);
    bool same = true;
    for (size_t i = 0; i < peer.size(); ++i)
        same = same && LightBenchSame(*GrLightGetPointRecord(GrLightOf(peer[i])), frames.back().records[i]);
    if (!same)
        state.SkipWithError("the replayed lights differ from the context's");
    else
        BenchRatioLoop(state, [&] { LightBenchOurs(&context); }, [&] { LightBenchPeer(frames, peer); });
    for (IGrLightPoint* light : peer)
        light->Release();
}

BENCHMARK(BM_LightUpdate)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "60 frames of 5,000 curve-animated point lights advanced by the light context "
                               "against the same light calls with precomputed values (LightUpdate):");
}
