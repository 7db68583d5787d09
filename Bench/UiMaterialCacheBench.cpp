// 10,000 requests of the UI material cache over 500 keys (100 art files,
// each with five one-texture shaders), in a fixed shuffled order, every
// material already made: the cache resolves each name, hashes it without
// letter case, finds the entry, moves it to the end of its list of last use
// and hands out a reference. Against it std::unordered_map lookups of the
// same keys (the name as it is and the shader) handing out the same
// references. Both sides release what they were handed. The art names are
// file-id paths that no archive holds, so the materials show the missing-art
// colour; the shaders' packs are the plain built-in one. "speed" is the
// map's time over the cache's (above 1: the cache is faster).

#include "Bench/BenchDxPeer.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/File.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

enum : uint32_t {
    BENCH_MC_NAMES = 100,
    BENCH_MC_SHADERS = 5,
    BENCH_MC_KEYS = BENCH_MC_NAMES * BENCH_MC_SHADERS,
    BENCH_MC_REQUESTS = 10000,
    BENCH_MC_FIRST_FILE_ID = 0x30000,
    BENCH_MC_DEVICE_SIZE = 64,
};

constexpr double BENCH_MC_MIN_SECONDS = 1.0;
// Shaders that take one texture.
constexpr uint32_t kBenchMcShaders[BENCH_MC_SHADERS] = {0, 1, 2, 3, 4};

struct BenchMcKey {
    std::u16string name;
    uint32_t shader;

    bool operator==(const BenchMcKey& other) const { return shader == other.shader && name == other.name; }
};

struct BenchMcKeyHash {
    size_t operator()(const BenchMcKey& key) const {
        return std::hash<std::u16string>()(key.name) * 31 + key.shader;
    }
};

// The keys, the requests as key indices, the cache started with every
// material made, and the map of the same materials, on the front end over
// the surfaceless GL device (the textures are made on it).
class CBenchMcRequests {
public:
    CBenchMcRequests() : m_dx(BENCH_MC_DEVICE_SIZE) {
        m_driver.m_keep = false;
        if (!m_dx.Live()) {
            m_ok = false;
            return;
        }
        UiMaterialCache()->Startup();
        for (uint32_t name = 0; name < BENCH_MC_NAMES; ++name) {
            char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
            MakeArchiveFileIdPath(BENCH_MC_FIRST_FILE_ID + name, path);
            for (uint32_t shader : kBenchMcShaders) {
                BenchMcKey key{path, shader};
                CIGrMaterial* material = UiMaterialCache()->GetFileMaterial(path, shader);
                m_ok = m_ok && material;
                m_map.emplace(key, material);
                m_keys.push_back(std::move(key));
            }
        }
        std::mt19937 random(68);
        std::uniform_int_distribution<uint32_t> pick(0, BENCH_MC_KEYS - 1);
        for (uint32_t i = 0; i < BENCH_MC_REQUESTS; ++i)
            m_requests.push_back(pick(random));
    }
    ~CBenchMcRequests() {
        if (!m_dx.Live())
            return;
        for (const auto& [key, material] : m_map) {
            if (material)
                GrMaterialRelease(material);
        }
        UiMaterialCache()->Shutdown();
        DxBufferDestroyAll(&m_dx.Context());
    }
    CBenchMcRequests(const CBenchMcRequests&) = delete;
    CBenchMcRequests& operator=(const CBenchMcRequests&) = delete;

    bool Ok() const { return m_ok && m_map.size() == BENCH_MC_KEYS; }

    void Cache() const {
        for (uint32_t index : m_requests) {
            const BenchMcKey& key = m_keys[index];
            CIGrMaterial* material = UiMaterialCache()->GetFileMaterial(key.name.c_str(), key.shader);
            benchmark::DoNotOptimize(material);
            GrMaterialRelease(material);
        }
    }

    void Map() const {
        for (uint32_t index : m_requests) {
            CIGrMaterial* material = m_map.find(m_keys[index])->second;
            GrMaterialAddRef(material);
            benchmark::DoNotOptimize(material);
            GrMaterialRelease(material);
        }
    }

private:
    CGrTestDriver m_driver;
    CBenchDxGl m_dx;
    bool m_ok = true;
    std::vector<BenchMcKey> m_keys;
    std::vector<uint32_t> m_requests;
    std::unordered_map<BenchMcKey, CIGrMaterial*, BenchMcKeyHash> m_map;
};

void BM_UiMaterialCacheRequests(benchmark::State& state) {
    CBenchMcRequests requests;
    if (!requests.Ok()) {
        state.SkipWithError("no GL device, or the cache made no material for a key");
        return;
    }
    BenchRatioLoop(state, [&] { requests.Cache(); }, [&] { requests.Map(); });
    state.SetItemsProcessed(int64_t(state.iterations()) * BENCH_MC_REQUESTS);
}

BENCHMARK(BM_UiMaterialCacheRequests)->MinTime(BENCH_MC_MIN_SECONDS)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "UI material cache against std::unordered_map (map time / cache time):");
}
