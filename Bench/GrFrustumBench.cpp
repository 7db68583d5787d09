// Frustum tests of 1,000,000 bounds: the renderer's bound test against
// OpenSceneGraph's osg::Polytope on the same boxes and spheres and the same
// planes. Ours takes the frustum's five outward planes (left, bottom, right,
// top, far) and its depth span, which stands for the near plane; the
// polytope takes the five turned inward and that near plane as a sixth.

#include "Bench/BenchGrDevice.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/GrBound.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrTrans.h"

#include <osg/Polytope>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

enum : uint32_t { GR_FRUSTUM_BENCH_BOUNDS = 1000000 };

// The frustum's planes as the callers take them, and the polytope of the
// same six planes.
struct GrFrustumBenchView {
    const Plane* planes = nullptr;
    float depthSpan = 0;
    osg::Polytope polytope;
};

osg::Plane GrFrustumBenchInward(const Plane& plane, float shift) {
    return osg::Plane(-plane.normal.x, -plane.normal.y, -plane.normal.z, -plane.d - shift);
}

// A camera at (0, 0, -100) looking along +z: 90 degrees across, far 2,000
// (the device is up).
GrFrustumBenchView GrFrustumBenchMakeView() {
    GrTransLoadIdentity(GR_TRANSFORM_VIEW);
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, -100}, {0, 0, 0}, {0, 1, 0});
    GrTransFrustum(GR_TRANSFORM_PROJECTION, {-2000, -1125, 2000, 1125}, 1, 2000);
    GrFrustumBenchView view;
    int32_t id = 0;
    view.planes = GrFrustumGetPlanes(GrTransGetFrustum(), &id, &view.depthSpan);
    for (uint32_t i = 0; i < GR_FRUSTUM_PLANES; ++i)
        view.polytope.add(GrFrustumBenchInward(view.planes[i], 0));
    // The near plane: the far plane turned outward, moved in by the span.
    const Plane& far = view.planes[GR_FRUSTUM_PLANES - 1];
    view.polytope.add(osg::Plane(far.normal.x, far.normal.y, far.normal.z, far.d + view.depthSpan));
    return view;
}

// Bounds scattered over and round the frustum, about a sixth visible.
struct GrFrustumBenchBounds {
    std::vector<GrBound> ours;
    std::vector<osg::BoundingBox> boxes;
    std::vector<osg::BoundingSphere> spheres;
};

GrFrustumBenchBounds GrFrustumBenchMakeBounds(bool spheres) {
    std::mt19937 random(36);
    std::uniform_real_distribution<float> across(-2500, 2500);
    std::uniform_real_distribution<float> depth(-300, 2300);
    std::uniform_real_distribution<float> size(0.5f, 60);
    GrFrustumBenchBounds bounds;
    bounds.ours.resize(GR_FRUSTUM_BENCH_BOUNDS);
    for (GrBound& bound : bounds.ours) {
        const Vec3 c{across(random), across(random) * 0.6f, depth(random)};
        if (spheres) {
            const float r = size(random);
            GrBoundSetSphere(&bound, {c.x, c.y, c.z, r});
            bounds.spheres.emplace_back(osg::Vec3f(c.x, c.y, c.z), r);
        } else {
            const Vec3 e{size(random), size(random), size(random)};
            GrBoundSetBox(&bound, c - e, c + e);
            bounds.boxes.emplace_back(c.x - e.x, c.y - e.y, c.z - e.z, c.x + e.x, c.y + e.y, c.z + e.z);
        }
    }
    return bounds;
}

uint32_t GrFrustumBenchOurs(const GrFrustumBenchView& view, const std::vector<GrBound>& bounds,
                            std::vector<uint8_t>* answers) {
    uint32_t visible = 0;
    for (size_t i = 0; i < bounds.size(); ++i) {
        const bool in = GrBoundTestFrustum(bounds[i], view.planes, view.depthSpan, nullptr);
        visible += in;
        if (answers)
            (*answers)[i] = in;
    }
    return visible;
}

template <class TBound>
uint32_t GrFrustumBenchPeer(osg::Polytope& polytope, const std::vector<TBound>& bounds,
                            std::vector<uint8_t>* answers) {
    uint32_t visible = 0;
    for (size_t i = 0; i < bounds.size(); ++i) {
        const bool in = polytope.contains(bounds[i]);
        visible += in;
        if (answers)
            (*answers)[i] = in;
    }
    return visible;
}

// The bounds the two sides answer differently for that the rule does not
// explain. Ours may keep a bound the polytope drops where its sphere
// crosses the near plane: it tests the near plane with the sphere only, and
// once a sphere crosses one plane of a side pair it skips the other, which
// only matters near the eye, where the two meet.
template <class TBound>
uint32_t GrFrustumBenchUnexplained(GrFrustumBenchView& view, const GrFrustumBenchBounds& bounds,
                                   const std::vector<TBound>& peerBounds, uint32_t* keptNearEye) {
    std::vector<uint8_t> ours(bounds.ours.size()), peer(bounds.ours.size());
    GrFrustumBenchOurs(view, bounds.ours, &ours);
    GrFrustumBenchPeer(view.polytope, peerBounds, &peer);
    const osg::Plane& nearPlane = view.polytope.getPlaneList().back();
    uint32_t unexplained = 0;
    *keptNearEye = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        if (ours[i] == peer[i])
            continue;
        const GrBound& b = bounds.ours[i];
        const osg::BoundingSphere sphere(osg::Vec3f(b.m_centre.x, b.m_centre.y, b.m_centre.z), b.m_sphereRadius);
        const bool explained = ours[i] && nearPlane.intersect(sphere) == 0;
        *keptNearEye += explained;
        unexplained += !explained;
    }
    return unexplained;
}

void BM_GrFrustum(benchmark::State& state, bool spheres) {
    const CBenchGrDevice device;
    GrFrustumBenchView view = GrFrustumBenchMakeView();
    const GrFrustumBenchBounds bounds = GrFrustumBenchMakeBounds(spheres);
    uint32_t keptNearEye = 0;
    const uint32_t unexplained = spheres ? GrFrustumBenchUnexplained(view, bounds, bounds.spheres, &keptNearEye)
                                         : GrFrustumBenchUnexplained(view, bounds, bounds.boxes, &keptNearEye);
    if (unexplained) {
        state.SkipWithError((std::to_string(unexplained) + " bounds answered differently").c_str());
        return;
    }
    uint32_t ourVisible = 0, peerVisible = 0;
    BenchRatioLoop(
        state, [&] { ourVisible = GrFrustumBenchOurs(view, bounds.ours, nullptr); },
        [&] {
            peerVisible = spheres ? GrFrustumBenchPeer(view.polytope, bounds.spheres, nullptr)
                                  : GrFrustumBenchPeer(view.polytope, bounds.boxes, nullptr);
        });
    benchmark::DoNotOptimize(peerVisible);
    state.counters["visible"] = ourVisible;
    state.counters["kept_near_eye"] = keptNearEye;
}

BENCHMARK_CAPTURE(BM_GrFrustum, Boxes, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GrFrustum, Spheres, true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "1,000,000 bounds against a frustum, the renderer's test against osg::Polytope:");
}
