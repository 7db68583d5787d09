/*
 * Owns the arrays that a water frame works on and runs the whole frame with one call. The
 * constructor fills the constant tables and the mesh, then points params at the vectors, so params
 * can also be handed to the job queue while the object lives. Frame carries the data from spectrum
 * to displacement, transform, scaling, vertices and normals, and a stage reads what the earlier
 * ones left in the shared arrays.
 */
#pragma once
// A water simulation for tests and benchmarks: the module's arrays, a mesh at rest and job
// parameters, with the frame's work run in job order on the calling thread.

#include "Engine/Map/Water/WaterMesh.h"
#include "Engine/Map/Water/WaterWorks.h"

#include <functional>
#include <vector>

namespace NWater {

using WaterTile = std::vector<WaterComplex>;

inline WaterTile WaterTestTwiddles() {
    WaterTile twiddles(WATER_N / 2);
    WaterWorksBuildTwiddles(twiddles.data());
    return twiddles;
}

struct WaterSim {
    // h0 has to be declared first: the other three start as copies of its zeroes, with storage of
    // their own.
    WaterTile h0 = WaterTile(WATER_TILE_VALUES), h = h0, dx = h0, dy = h0;
    WaterTile twiddles = WaterTestTwiddles();
    std::vector<float> attenuation = std::vector<float>(WATER_TILE_VALUES, 1.0f);
    std::vector<float> attenuationVertex = std::vector<float>(WATER_N);
    std::vector<WaterVertex> vertices = std::vector<WaterVertex>(WATER_VERTICES);
    WaterJobParams params{};

    WaterSim(float amplitude, Vec2 wind, float choppiness) {
        WaterWorksBuildAttenuationVertex(attenuationVertex.data());
        WaterMeshBuildVertices(vertices.data(), vertices.data() + vertices.size());
        // Raw pointers into the vectors above; resizing one of them would leave params dangling.
        params = {h0.data(), h.data(), dx.data(), dy.data(), twiddles.data(), vertices.data(),
                  attenuation.data(), attenuationVertex.data(), 0.0f, 65536, 65536, amplitude,
                  {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -500.0f}, choppiness, 0.0f, wind, {0.0f, 0.0f, 0.0f}};
    }

    // A copy's params would still point into the arrays of the source.
    WaterSim(const WaterSim&) = delete;
    WaterSim& operator=(const WaterSim&) = delete;

    // The frame's work in job order, on this thread, with our transform or
    // another.
    void Frame(float time, const std::function<void(WaterComplex*)>& transform = {}) {
        params.time = time;
        // Without wind WaterWorksSpectrum returns 0 for any wave vector, so the table is cleared
        // without drawing random numbers.
        if (params.wind.x == 0.0f && params.wind.y == 0.0f)
            WaterWorksZeroTable(h0.data());
        else
            WaterWorksCalcH0(params, h0.data());
        for (unsigned r = 0; r < WATER_HALF_ROWS; r += WATER_DISPLACEMENT_ROWS)
            WaterWorksDisplacement(params, r, WATER_DISPLACEMENT_ROWS);
        for (WaterTile* array : {&h, &dx, &dy}) {
            if (transform)
                transform(array->data());
            else
                WaterWorksFft(array->data(), twiddles.data());
        }
        // Only dx and dy take the choppiness, negated; a choppiness of 0 leaves the grid moving up
        // and down only.
        for (unsigned q = 0; q < 4; ++q) {
            WaterWorksScale(h.data(), q, 1.0f);
            WaterWorksScale(dx.data(), q, -params.choppiness);
            WaterWorksScale(dy.data(), q, -params.choppiness);
        }
        WaterWorksOuterVert(params, vertices.data() + WATER_TILE_VALUES);
        for (unsigned b = 0; b < WATER_N / WATER_INNER_ROWS; ++b)
            WaterWorksInnerVerts(params, b);
        // Normals read the ring and the rows of neighbouring blocks, so all positions must be in
        // place first.
        for (unsigned b = 0; b < WATER_N / WATER_NORM_ROWS; ++b)
            WaterWorksNorm(params, b);
    }
};

}  // namespace NWater
