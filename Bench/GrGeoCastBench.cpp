// Ray casts on a geoset of 100,000 triangles: 200 rays a frame through the
// geoset's cast against Embree's rtcIntersect1 on a scene of the same mesh,
// the same rays. Both searches are built once, outside the timing: Embree's
// scene at its commit, the geoset's tree by its first cast (the check that
// both sides agree). The mesh is a rolling
// terrain facing up and the rays come down onto it, so the nearest hit is
// a front face on both sides (Embree does not tell the faces apart).

#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrGeoTestUtil.h"

#include <embree3/rtcore.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

enum : uint32_t {
    GR_GEO_CAST_BENCH_COLUMNS = 250,  // quads across
    GR_GEO_CAST_BENCH_ROWS = 200,
    GR_GEO_CAST_BENCH_RAYS = 200,
};
static_assert(GR_GEO_CAST_BENCH_COLUMNS * GR_GEO_CAST_BENCH_ROWS * 2 == 100000);
static_assert((GR_GEO_CAST_BENCH_COLUMNS + 1) * (GR_GEO_CAST_BENCH_ROWS + 1) <= 65536);

constexpr float GR_GEO_CAST_BENCH_LENGTH = 1000;
// Distances agree within this, relative to the distance (at least 1).
constexpr float GR_GEO_CAST_BENCH_TOLERANCE = 1e-3f;

// A terrain of unit quads in x and y, heights rolling over +-4 in z, two
// triangles a quad wound to face +z.
struct GrGeoCastBenchMesh {
    std::vector<Vec3> positions;
    std::vector<uint16_t> indices;

    GrGeoCastBenchMesh() {
        for (uint32_t y = 0; y <= GR_GEO_CAST_BENCH_ROWS; ++y) {
            for (uint32_t x = 0; x <= GR_GEO_CAST_BENCH_COLUMNS; ++x) {
                const float fx = float(x), fy = float(y);
                positions.push_back({fx, fy, 3 * std::sin(fx * 0.13f) * std::cos(fy * 0.11f) + std::sin(fx * 0.7f + fy)});
            }
        }
        const uint32_t across = GR_GEO_CAST_BENCH_COLUMNS + 1;
        for (uint32_t y = 0; y < GR_GEO_CAST_BENCH_ROWS; ++y) {
            for (uint32_t x = 0; x < GR_GEO_CAST_BENCH_COLUMNS; ++x) {
                const uint16_t a = uint16_t(y * across + x), b = uint16_t(a + 1);
                const uint16_t c = uint16_t(a + across), d = uint16_t(c + 1);
                indices.insert(indices.end(), {a, b, d, a, d, c});
            }
        }
    }
};

// Rays from 20 to 60 units above the terrain's plane, down and up to 45
// degrees off the vertical, over its inner part.
struct GrGeoCastBenchRay {
    Vec3 origin;
    Vec3 direction;
};

std::vector<GrGeoCastBenchRay> GrGeoCastBenchRays(std::mt19937* random) {
    std::uniform_real_distribution<float> x(40, GR_GEO_CAST_BENCH_COLUMNS - 40);
    std::uniform_real_distribution<float> y(40, GR_GEO_CAST_BENCH_ROWS - 40);
    std::uniform_real_distribution<float> height(20, 60);
    std::uniform_real_distribution<float> tilt(-1, 1);
    std::vector<GrGeoCastBenchRay> rays;
    for (uint32_t i = 0; i < GR_GEO_CAST_BENCH_RAYS; ++i) {
        const Vec3 direction{tilt(*random) * 0.7f, tilt(*random) * 0.7f, -1};
        rays.push_back({{x(*random), y(*random), height(*random)}, direction / MathLength(direction)});
    }
    return rays;
}

// Embree's device and a committed scene of the mesh.
class CGrGeoCastBenchEmbree {
public:
    explicit CGrGeoCastBenchEmbree(const GrGeoCastBenchMesh& mesh)
        : m_device(rtcNewDevice("threads=3")), m_scene(rtcNewScene(m_device)) {
        RTCGeometry geometry = rtcNewGeometry(m_device, RTC_GEOMETRY_TYPE_TRIANGLE);
        auto* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(
            geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, sizeof(Vec3), mesh.positions.size()));
        for (const Vec3& p : mesh.positions) {
            *vertices++ = p.x;
            *vertices++ = p.y;
            *vertices++ = p.z;
        }
        auto* indices = static_cast<uint32_t*>(rtcSetNewGeometryBuffer(
            geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(uint32_t), mesh.indices.size() / 3));
        for (uint16_t index : mesh.indices)
            *indices++ = index;
        rtcCommitGeometry(geometry);
        rtcAttachGeometry(m_scene, geometry);
        rtcReleaseGeometry(geometry);
        rtcCommitScene(m_scene);
    }
    ~CGrGeoCastBenchEmbree() {
        rtcReleaseScene(m_scene);
        rtcReleaseDevice(m_device);
    }
    CGrGeoCastBenchEmbree(const CGrGeoCastBenchEmbree&) = delete;
    CGrGeoCastBenchEmbree& operator=(const CGrGeoCastBenchEmbree&) = delete;

    // The nearest hit within the length, or infinity.
    float Cast(const GrGeoCastBenchRay& ray) const {
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        RTCRayHit hit{};
        hit.ray.org_x = ray.origin.x;
        hit.ray.org_y = ray.origin.y;
        hit.ray.org_z = ray.origin.z;
        hit.ray.dir_x = ray.direction.x;
        hit.ray.dir_y = ray.direction.y;
        hit.ray.dir_z = ray.direction.z;
        hit.ray.tfar = GR_GEO_CAST_BENCH_LENGTH;
        hit.ray.mask = ~0u;
        hit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        hit.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
        rtcIntersect1(m_scene, &context, &hit);
        return hit.hit.geomID == RTC_INVALID_GEOMETRY_ID ? INFINITY : hit.ray.tfar;
    }

private:
    RTCDevice m_device;
    RTCScene m_scene;
};

float GrGeoCastBenchOurs(CIGrGeoset* geoset, const GrGeoCastBenchRay& ray) {
    float d = GR_GEO_CAST_BENCH_LENGTH;
    return GrGeoCastCone(geoset, nullptr, nullptr, nullptr, ray.origin, ray.direction, 0, &d) ? d : INFINITY;
}

// The rays whose hits the two sides do not agree on; hits counts ours.
uint32_t GrGeoCastBenchDisagreements(CIGrGeoset* geoset, const CGrGeoCastBenchEmbree& embree,
                                     const std::vector<GrGeoCastBenchRay>& rays, uint32_t* hits) {
    uint32_t disagreements = 0;
    *hits = 0;
    for (const GrGeoCastBenchRay& ray : rays) {
        const float ours = GrGeoCastBenchOurs(geoset, ray);
        const float peer = embree.Cast(ray);
        *hits += !std::isinf(ours);
        const bool same = std::isinf(ours) ? std::isinf(peer)
                                           : std::fabs(ours - peer) <= GR_GEO_CAST_BENCH_TOLERANCE * std::fmax(1, peer);
        disagreements += !same;
    }
    return disagreements;
}

void BM_GrGeoCastRays(benchmark::State& state) {
    const GrGeoCastBenchMesh mesh;
    const GrGeoTestPtr geoset = GrGeoTestMake(mesh.positions, mesh.indices);
    if (!geoset) {
        state.SkipWithError("the geoset was refused");
        return;
    }
    const CGrGeoCastBenchEmbree embree(mesh);
    std::mt19937 random(36);
    const std::vector<GrGeoCastBenchRay> rays = GrGeoCastBenchRays(&random);
    uint32_t hits = 0;
    if (const uint32_t disagreements = GrGeoCastBenchDisagreements(geoset.get(), embree, rays, &hits)) {
        state.SkipWithError((std::to_string(disagreements) + " rays hit at different distances").c_str());
        return;
    }
    state.counters["hits"] = hits;
    float ourSum = 0, peerSum = 0;
    BenchRatioLoop(
        state,
        [&] {
            for (const GrGeoCastBenchRay& ray : rays)
                ourSum += GrGeoCastBenchOurs(geoset.get(), ray);
        },
        [&] {
            for (const GrGeoCastBenchRay& ray : rays)
                peerSum += embree.Cast(ray);
        });
    benchmark::DoNotOptimize(ourSum);
    benchmark::DoNotOptimize(peerSum);
}

BENCHMARK(BM_GrGeoCastRays)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "200 ray casts on 100,000 triangles, the geoset's cast against Embree:");
}
