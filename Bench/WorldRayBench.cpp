// 100,000 world rays under screen points and 100,000 screen points of world
// points through the game renderer (its view-projection and inverse are
// made once a frame) against glm's unProject and project of the same
// matrix (glm inverts the matrix at each unProject: that is its call).

#include "Bench/BenchGrDevice.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Game/WorldView/WvGameRenderer.h"
#include "Game/WorldView/WvRenderView.h"

#include <glm/ext/matrix_projection.hpp>
#include <glm/mat4x4.hpp>

#include <random>
#include <vector>

namespace {

constexpr int kWorldRayBenchCount = 100000;

// glm's first index picks a column, so row r of the engine matrix becomes column r in glm. A row
// vector times the engine matrix then gives the same numbers as the glm matrix times a column
// vector: m.m[3][0] adds to x in both.
glm::mat4 WorldRayBenchToGlm(const Matrix& m) {
    glm::mat4 out;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            out[row][column] = m.m[row][column];
    }
    return out;
}

struct CWorldRayBenchScene {
    // Members are built in declaration order, the device before the renderer, and both before this
    // body sets the back buffer size; the matrix for glm is fetched last.
    CWorldRayBenchScene() {
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CX, 1280, false);
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CY, 720, false);
        // The fixed seed gives both benchmarks the same points.
        std::mt19937 random(85);
        std::uniform_real_distribution<float> screen(-1.0f, 1.0f);
        std::uniform_real_distribution<float> world(-2000.0f, 2000.0f);
        for (int i = 0; i < kWorldRayBenchCount; ++i) {
            screens.push_back({screen(random), screen(random)});
            // x runs from 10 to 2,010, as a draw of -1,500 gives 1,510, while y and z keep their
            // sign.
            points.push_back({std::fabs(world(random)) + 10.0f, world(random), world(random)});
        }
        viewProj = WorldRayBenchToGlm(renderer.GetViewProjection());
    }

    CBenchGrDevice device;
    WorldViewInt::CGameRenderer renderer;
    std::vector<Vec2> screens;
    std::vector<Vec3> points;
    // The renderer's matrix for glm, and glm's viewport of normalised
    // device coordinates.
    glm::mat4 viewProj;
    // glm scales a coordinate c to (c / 2 + 1 / 2) * 2 - 1, which is c again: 0.5 gives 0.75, then
    // 1.5, then 0.5.
    const glm::vec4 viewport = {-1, -1, 2, 2};
};

void WorldRayBenchRays(benchmark::State& state) {
    CWorldRayBenchScene scene;
    const glm::mat4& viewProj = scene.viewProj;
    const glm::vec4& viewport = scene.viewport;
    std::vector<Vec3> ours(kWorldRayBenchCount);
    std::vector<glm::vec3> peer(kWorldRayBenchCount);
    BenchRatioLoop(
        state,
        [&] {
            // Advancing here charges a frame's matrix work to our side. scene.viewProj was copied
            // at construction, so a step that moved the camera would make the two sides differ.
            scene.renderer.Advance(0.0f, 0.0f);
            for (int i = 0; i < kWorldRayBenchCount; ++i) {
                Vec3 origin;
                scene.renderer.GetWorldRay(&scene.screens[i], &origin, &ours[i]);
            }
            benchmark::DoNotOptimize(ours.data());
        },
        [&] {
            for (int i = 0; i < kWorldRayBenchCount; ++i) {
                // The direction is the difference of the points at depth 0 and depth 1, so each
                // ray costs glm two calls and two inversions. The model matrix is the identity, as
                // viewProj holds the whole transform.
                const glm::vec3 a = glm::unProjectZO(glm::vec3(scene.screens[i].x, scene.screens[i].y, 0.0f),
                                                     glm::mat4(1.0f), viewProj, viewport);
                const glm::vec3 b = glm::unProjectZO(glm::vec3(scene.screens[i].x, scene.screens[i].y, 1.0f),
                                                     glm::mat4(1.0f), viewProj, viewport);
                peer[i] = glm::normalize(b - a);
            }
            benchmark::DoNotOptimize(peer.data());
        });
    // Stepping by 997 checks 101 rays, from 0 to 99,700, outside the timed loops. The three
    // differences are summed before the test against 0.001.
    for (int i = 0; i < kWorldRayBenchCount; i += 997) {
        if (std::fabs(ours[i].x - peer[i].x) + std::fabs(ours[i].y - peer[i].y) + std::fabs(ours[i].z - peer[i].z) >
            1e-3f) {
            state.SkipWithError("the world rays differ from glm's");
            return;
        }
    }
}

void WorldRayBenchScreenPoints(benchmark::State& state) {
    CWorldRayBenchScene scene;
    const glm::mat4& viewProj = scene.viewProj;
    const glm::vec4& viewport = scene.viewport;
    std::vector<Vec2> ours(kWorldRayBenchCount);
    std::vector<glm::vec3> peer(kWorldRayBenchCount);
    BenchRatioLoop(
        state,
        [&] {
            scene.renderer.Advance(0.0f, 0.0f);
            for (int i = 0; i < kWorldRayBenchCount; ++i) {
                // WorldToScreen takes a place for the distance, but only the screen point is
                // compared.
                float distance;
                scene.renderer.WorldToScreen(&scene.points[i], &ours[i], &distance);
            }
            benchmark::DoNotOptimize(ours.data());
        },
        [&] {
            for (int i = 0; i < kWorldRayBenchCount; ++i) {
                const glm::vec3 p(scene.points[i].x, scene.points[i].y, scene.points[i].z);
                peer[i] = glm::projectZO(p, glm::mat4(1.0f), viewProj, viewport);
            }
            benchmark::DoNotOptimize(peer.data());
        });
    for (int i = 0; i < kWorldRayBenchCount; i += 997) {
        const glm::vec3 p(scene.points[i].x, scene.points[i].y, scene.points[i].z);
        // projectZO returns the point already divided by w, which hides the sign of w, so w is
        // computed again here.
        const glm::vec4 clip = viewProj * glm::vec4(p, 1.0f);
        // glm does not mirror points behind the camera: compare those in front.
        if (clip.w > 0.0f && std::fabs(ours[i].x - peer[i].x) + std::fabs(ours[i].y - peer[i].y) > 1e-3f) {
            state.SkipWithError("the screen points differ from glm's");
            return;
        }
    }
}

BENCHMARK(WorldRayBenchRays)->Unit(benchmark::kMillisecond);
BENCHMARK(WorldRayBenchScreenPoints)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "World rays and screen points against glm's unProject and project:");
}
