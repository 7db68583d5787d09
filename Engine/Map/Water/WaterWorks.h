#pragma once
// The water's wave simulation: a wind-driven wave spectrum on a 64 x 64
// tile, advanced in frequency space and brought back to heights and
// horizontal displacements by two-dimensional inverse transforms, then laid
// onto the water mesh. Each function here is the body of one kind of water
// job; they touch only the arrays and vertices they are given.
//
// Axes: z is down, so the water plane is z = 0, a crest has z < 0 and the
// upward normal of flat water is (0, 0, -1).

#include "Core/Basics/Math.h"

#include <cstdint>

namespace NWater {

inline constexpr unsigned WATER_N = 64;                        // tile and grid side
inline constexpr unsigned WATER_TILE_VALUES = WATER_N * WATER_N;
inline constexpr unsigned WATER_HALF_ROWS = WATER_N / 2 + 1;  // rows whose mirrors complete the tile
inline constexpr float WATER_CELL = 96.0f;                     // grid spacing in world units
inline constexpr float WATER_HALF_GRID = 3072.0f;              // half the grid's side
inline constexpr float WATER_RING_HALF = 33941.0f;             // half the outer ring's side
inline constexpr float WATER_RING_STEP = 67882.0f / 63.0f;
inline constexpr unsigned WATER_RING_VERTICES = 4 * WATER_N - 4;
inline constexpr unsigned WATER_VERTICES = WATER_TILE_VALUES + WATER_RING_VERTICES;
inline constexpr unsigned WATER_INDICES = (WATER_N + 3) * (WATER_N - 1) * 6;
// The drawn grid's first row lies one cell past the grid rectangle's
// minimum y (the terrain's attenuation rows are laid out the same way); the
// surface query reads the rows where they are drawn.
inline constexpr float WATER_FIRST_ROW_OFFSET = WATER_CELL;
inline constexpr float WATER_GRAVITY = 9.81f;

struct WaterComplex {
    float re, im;
};

// Vertex of the water mesh (28 bytes): the fourth colour byte is the
// wave weight written by the vertex jobs.
struct WaterVertex {
    Vec3 position;
    Vec3 normal;
    uint8_t color[4];
};
static_assert(sizeof(WaterVertex) == 28, "the water's vertex format is 28 bytes");
inline constexpr unsigned WATER_VERTEX_WEIGHT_BYTE = 3;

// What every water job reads (and the arrays they write).
struct WaterJobParams {
    WaterComplex* h0;
    WaterComplex* h;
    WaterComplex* dx;
    WaterComplex* dy;
    const WaterComplex* twiddles;      // WATER_N / 2 entries
    WaterVertex* vertices;             // the locked mesh while jobs run
    float* attenuation;                // WATER_N x WATER_N
    float* attenuationVertex;          // WATER_N
    float time;
    int32_t ox, oy;                    // the grid's column and row offsets into the tile
    float amplitude;
    Vec3 viewDir;
    Vec3 cameraPos;
    float choppiness;
    float depthScale;
    Vec2 wind;
    Vec3 origin;                       // the grid's centre, z 0
};

// The pseudo-random generator of the h0 job, local to the job so that the
// spectrum is the same on every run and platform: state = state x 214013 +
// 2531011, value (state >> 16) & 0x7FFF.
class CWaterRandom {
public:
    static constexpr int32_t MAX_VALUE = 0x7FFF;
    explicit CWaterRandom(uint32_t seed) : m_state(seed) {}
    int32_t Next();

private:
    uint32_t m_state;
};

// Index into the tile of a grid column or row plus its offset: the
// non-negative remainder modulo WATER_N.
inline unsigned WaterTileIndex(int64_t value) {
    return unsigned(value & int64_t(WATER_N - 1));
}

// Entry i = (cos((i + 1) 2 pi / 64), sin((i + 1) 2 pi / 64)).
void WaterWorksBuildTwiddles(WaterComplex twiddles[WATER_N / 2]);
// Entries 0, 1, 62, 63 are 0; entry j and 63 - j are sin(pi (j - 1) / 63)^0.25.
void WaterWorksBuildAttenuationVertex(float attenuationVertex[WATER_N]);

// The wave spectrum at k for the amplitude and wind.
float WaterWorksSpectrum(Vec2 k, float amplitude, Vec2 wind);
// The wave vector of tile column c and row r.
Vec2 WaterWorksWaveVector(unsigned c, unsigned r);

void WaterWorksZeroTable(WaterComplex* table);
// h0 from the spectrum of params' amplitude and wind, with a generator
// seeded 0 on every call.
void WaterWorksCalcH0(const WaterJobParams& params, WaterComplex* h0);
// Rows firstRow .. firstRow + rowCount - 1 (all below WATER_HALF_ROWS) of
// h, dx and dy at params' time, and their mirrored rows.
void WaterWorksDisplacement(const WaterJobParams& params, unsigned firstRow, unsigned rowCount);
// In-place inverse transform, unscaled: the rows, then the columns.
void WaterWorksFft(WaterComplex* array, const WaterComplex* twiddles);
// count side-by-side in-place length-64 transforms: element i of line l
// at values[i stride + l].
void WaterWorksFftLines(WaterComplex* values, unsigned stride, unsigned count, const WaterComplex* twiddles);
// count contiguous length-64 in-place transforms (rows of WATER_N values),
// the same operations in the same order as WaterWorksFftLines on the
// transposed rows.
void WaterWorksFftRows(WaterComplex* rows, unsigned count, const WaterComplex* twiddles);
// Rows 16 quarter .. 16 quarter + 15 times scale (-1)^(r + c).
void WaterWorksScale(WaterComplex* array, unsigned quarter, float scale);
// The 252 outer-ring vertices around the camera.
void WaterWorksOuterVert(const WaterJobParams& params, WaterVertex* ring);
// Vertex rows 16 block .. 16 block + 15 of the inner grid.
void WaterWorksInnerVerts(const WaterJobParams& params, unsigned block);
// Normals of vertex rows 4 block .. 4 block + 3 of the inner grid.
void WaterWorksNorm(const WaterJobParams& params, unsigned block);

// The heights as 64 x 64 luminance bytes: floor((h.re - min) /
// max(max - min, 1) x 255) over the tile's real parts.
void WaterWorksHeightImage(const WaterComplex* h, uint8_t* pixels);

inline constexpr unsigned WATER_DISPLACEMENT_ROWS = 6;  // rows per displacement job
inline constexpr unsigned WATER_SCALE_ROWS = 16;
inline constexpr unsigned WATER_INNER_ROWS = 16;
inline constexpr unsigned WATER_NORM_ROWS = 4;

}  // namespace NWater
