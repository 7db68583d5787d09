// The water jobs' bodies.

#include "Engine/Map/Water/WaterWorks.h"

#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <xmmintrin.h>

namespace NWater {

namespace {

constexpr float WATER_K_STEP = 0.09817477f;  // pi / 32
// Both literals round to floats exactly a factor of 32 apart, so row or column 32 gives a wave
// component of exactly zero. The == 0.0f tests in WaterWorksSpectrum and WaterWorksDisplacement
// depend on that.
constexpr float WATER_K_MIN = 3.14159265f;
// 1 / sqrt(2), applied to the root of the spectrum in WaterWorksCalcH0.
constexpr float WATER_H0_SCALE = 0.70710677f;
constexpr float WATER_UNIT_MIN = 1e-6f;
// Vertex normals here are not unit length: WaterVertexNormal also returns an unnormalised sum.
constexpr float WATER_RING_NORMAL_Z = -3.0f;

WaterComplex WaterMul(WaterComplex a, WaterComplex b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

WaterComplex WaterConj(WaterComplex a) {
    return {a.re, -a.im};
}

// -i (u) a for a real u.
WaterComplex WaterMulMinusI(WaterComplex a, float u) {
    return {a.im * u, -a.re * u};
}

// Vectors shorter than WATER_UNIT_MIN become zero instead of being divided by a tiny length. For
// such a wind the spectrum's direction factor is 0.5 for all waves.
Vec2 WaterUnit(Vec2 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length < WATER_UNIT_MIN)
        return {0.0f, 0.0f};
    return {v.x / length, v.y / length};
}

// A pair of normally distributed values (the polar method).
void WaterGaussianPair(CWaterRandom* random, float* g1, float* g2) {
    float u1, u2, s;
    // Points outside the unit circle are drawn again, and so is the centre, where the logarithm
    // has no finite value. The number of draws per pair therefore varies.
    do {
        u1 = 2.0f * float(random->Next()) / float(CWaterRandom::MAX_VALUE) - 1.0f;
        u2 = 2.0f * float(random->Next()) / float(CWaterRandom::MAX_VALUE) - 1.0f;
        s = u1 * u1 + u2 * u2;
    } while (s >= 1.0f || s == 0.0f);
    // s lies strictly between 0 and 1, so the logarithm is negative and the root real. With u1 =
    // 0.5 and u2 = 0, s is 0.25, f about 3.33 and g1 about 1.67.
    const float f = std::sqrt(-2.0f * std::log(s) / s);
    *g1 = f * u1;
    *g2 = f * u2;
}

// Index i with its six bits in reverse order, for every i below WATER_N.
constexpr std::array<uint8_t, WATER_N> WATER_BIT_REVERSE = [] {
    std::array<uint8_t, WATER_N> table{};
    // 1 becomes 32 and 6 (000110) becomes 24 (011000). Reversing twice gives i back, which lets
    // WaterWorksFftLines reorder by plain swaps.
    for (unsigned i = 0; i < WATER_N; ++i) {
        unsigned r = 0;
        for (unsigned bit = 0; bit < 6; ++bit)
            r |= ((i >> bit) & 1u) << (5 - bit);
        table[i] = uint8_t(r);
    }
    return table;
}();

// Butterflies on four floats: two complex values side by side.
// The twiddles of two butterflies as the two factors of the product:
// (w.re, w.re) and (-w.im, w.im) per complex value.
struct WaterTwiddlePair {
    __m128 re;
    __m128 im;
};

WaterTwiddlePair WaterTwiddlePairOf(WaterComplex w0, WaterComplex w1) {
    return {_mm_setr_ps(w0.re, w0.re, w1.re, w1.re), _mm_setr_ps(-w0.im, w0.im, -w1.im, w1.im)};
}

// (w b) for the two complex values in b, the same operations as WaterMul.
__m128 WaterMulPair(const WaterTwiddlePair& w, __m128 b) {
    // Swaps re and im within a value, so the real lane sums w.re b.re - w.im b.im and the
    // imaginary lane w.re b.im + w.im b.re.
    const __m128 swapped = _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 3, 0, 1));
    return _mm_add_ps(_mm_mul_ps(w.re, b), _mm_mul_ps(w.im, swapped));
}

void WaterButterflyPair(const WaterTwiddlePair& w, const float* top, const float* bottom, float* outTop,
                        float* outBottom) {
    // Both inputs are loaded before either output is stored, so the outputs may be the inputs. The
    // unaligned forms put no 16-byte demand on the caller's row.
    const __m128 a = _mm_loadu_ps(top);
    const __m128 t = WaterMulPair(w, _mm_loadu_ps(bottom));
    _mm_storeu_ps(outBottom, _mm_sub_ps(a, t));
    _mm_storeu_ps(outTop, _mm_add_ps(a, t));
}

// Two stages on four pairs of values in registers: spans of m pair (a, b)
// and (c, d) with inner; the following spans of 2m pair (a, c) with outerAc
// and (b, d) with outerBd. The same operations as the stages one by one.
void WaterButterflyTwoStages(const WaterTwiddlePair& inner, const WaterTwiddlePair& outerAc,
                             const WaterTwiddlePair& outerBd, float* a, float* b, float* c, float* d) {
    // a, b, c and d are the same position in four neighbouring quarters of the outer span. The
    // first stage's results stay in registers, so one pass over memory does the work of two.
    const __m128 va = _mm_loadu_ps(a), vc = _mm_loadu_ps(c);
    const __m128 tb = WaterMulPair(inner, _mm_loadu_ps(b));
    const __m128 td = WaterMulPair(inner, _mm_loadu_ps(d));
    const __m128 a1 = _mm_add_ps(va, tb), b1 = _mm_sub_ps(va, tb);
    const __m128 c1 = _mm_add_ps(vc, td), d1 = _mm_sub_ps(vc, td);
    const __m128 tc = WaterMulPair(outerAc, c1);
    // In the outer span b1 is butterfly j + m / 2, not j, hence a twiddle of its own.
    const __m128 td1 = WaterMulPair(outerBd, d1);
    _mm_storeu_ps(a, _mm_add_ps(a1, tc));
    _mm_storeu_ps(c, _mm_sub_ps(a1, tc));
    _mm_storeu_ps(b, _mm_add_ps(b1, td1));
    _mm_storeu_ps(d, _mm_sub_ps(b1, td1));
}

// The twiddle of butterfly j in a span of m values.
WaterComplex WaterStageTwiddle(const WaterComplex* twiddles, unsigned m, unsigned j) {
    // The table starts at one step, not at angle zero, so the index is one less and j = 0 needs
    // its own case. For m = 8 and j = 1 the entry is 7, which holds 8 steps of 2 pi / 64, or pi /
    // 4. m must divide WATER_N.
    return j == 0 ? WaterComplex{1.0f, 0.0f} : twiddles[j * WATER_N / m - 1];
}

// One contiguous length-64 transform, two butterflies at a time, through
// a scratch row that receives the values in bit-reversed order; the last
// stage writes back into the row.
void WaterFftRow(WaterComplex* row, const WaterTwiddlePair* stagePairs) {
    alignas(16) float values[2 * WATER_N];
    // Spans of two: the twiddle is 1, so the product is the bottom value.
    // Bit-reversed, value 2k + 1 is the one WATER_N / 2 past value 2k.
    const __m128 signs = _mm_setr_ps(1.0f, 1.0f, -1.0f, -1.0f);
    for (unsigned pair = 0; pair < WATER_N / 2; ++pair) {
        const WaterComplex* top = row + WATER_BIT_REVERSE[2 * pair];
        // The low half of x takes the top value and the high half the bottom one.
        const __m128 x = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(top)),
                                      reinterpret_cast<const __m64*>(top + WATER_N / 2));
        // (top, top) + (bottom, -bottom) gives the sum and the difference in one store.
        _mm_store_ps(values + 4 * pair, _mm_add_ps(_mm_movelh_ps(x, x), _mm_mul_ps(signs, _mm_movehl_ps(x, x))));
    }
    // Spans of 4 and 8, then 16 and 32, then 64.
    for (unsigned half = 2; half <= WATER_N / 8; half *= 4)
        for (unsigned start = 0; start < WATER_N; start += 4 * half)
            for (unsigned j = 0; j < half; j += 2) {
                // stagePairs keeps the spans one after another, and spans of 2 half start at entry
                // half / 2 - 1. For half = 2 the inner twiddles are entry 0 and the outer ones
                // entries 1 and 2; for half = 8 they are entries 3 to 6 and 7 to 14.
                float* a = values + 2 * (start + j);
                WaterButterflyTwoStages(stagePairs[half / 2 - 1 + j / 2], stagePairs[half - 1 + j / 2],
                                        stagePairs[half - 1 + (j + half) / 2], a, a + 2 * half, a + 4 * half,
                                        a + 6 * half);
            }
    // The row can be overwritten now, because its 64 values were copied to the scratch row by the
    // first stage.
    float* out = &row[0].re;
    for (unsigned j = 0; j < WATER_N / 2; j += 2)
        WaterButterflyPair(stagePairs[WATER_N / 4 - 1 + j / 2], values + 2 * j, values + 2 * (j + WATER_N / 2),
                           out + 2 * j, out + 2 * (j + WATER_N / 2));
}

// ---------------------------------------------------------------------------
// Normals

// Four unit vectors by the processor's approximate reciprocal square root,
// unrefined; a zero vector stays zero.
void WaterUnit4(const Vec3 in[4], Vec3 out[4]) {
    alignas(16) float lengthSq[4];
    for (unsigned i = 0; i < 4; ++i)
        lengthSq[i] = MathDot(in[i], in[i]);
    alignas(16) float scale[4];
    _mm_store_ps(scale, _mm_rsqrt_ps(_mm_load_ps(lengthSq)));
    for (unsigned i = 0; i < 4; ++i) {
        // The reciprocal root of 0 is infinity, and 0 times infinity would put a NaN into the sum
        // of the normals.
        const float s = lengthSq[i] > 0.0f ? scale[i] : 0.0f;
        out[i] = {in[i].x * s, in[i].y * s, in[i].z * s};
    }
}

// Position of the grid vertex (row, column), where a row or column just past
// the grid is the outer-ring vertex that the skirt joins to the grid there.
constexpr int WATER_SIDE = int(WATER_N);

// Ring index of the left and right vertices of ring row i.
int WaterRingLeft(int i) {
    // Ring rows 0 and 63 hold 64 vertices, those between hold two. Left vertices of rows 0, 1, 62
    // and 63 are 0, 64, 186 and 188.
    const int n = WATER_SIDE;
    return i == 0 ? 0 : i == n - 1 ? 3 * n - 4 : n + 2 * (i - 1);
}
int WaterRingRight(int i) {
    // Right vertices of rows 0, 1, 62 and 63 are 63, 65, 187 and 251.
    const int n = WATER_SIDE;
    return i == 0 ? n - 1 : i == n - 1 ? 4 * n - 5 : n + 2 * (i - 1) + 1;
}

// The shifts by one follow the skirts' diagonals in WaterMeshBuildIndices. Grid vertex (0, 5) asks
// for (-1, 4) and (-1, 5) and gets ring vertices 5 and 6, the two its skirt triangles use. The
// clamps make several neighbours coincide at some corners. Rows are tested before columns, so a
// position past both edges takes the row's answer.
const Vec3& WaterNeighbour(const WaterVertex* vertices, int row, int column) {
    const int n = WATER_SIDE;
    const WaterVertex* ring = vertices + WATER_TILE_VALUES;
    if (row < 0)
        return ring[std::min(column + 1, n - 1)].position;
    if (row >= n)
        return ring[3 * n - 4 + std::max(column - 1, 0)].position;
    if (column < 0)
        return ring[WaterRingLeft(std::min(row + 1, n - 1))].position;
    if (column >= n)
        return ring[WaterRingRight(std::max(row - 1, 0))].position;
    return vertices[row * n + column].position;
}

Vec3 WaterVertexNormal(const WaterVertex* vertices, int row, int column) {
    // The six vertices that share an edge with this one, in order around it. The other two
    // diagonal neighbours are absent because no grid edge leads to them.
    static constexpr int NEIGHBOURS[6][2] = {{-1, -1}, {-1, 0}, {0, 1}, {1, 1}, {1, 0}, {0, -1}};
    const Vec3& p = vertices[row * int(WATER_N) + column].position;
    Vec3 e[6];
    for (unsigned i = 0; i < 6; ++i)
        e[i] = WaterNeighbour(vertices, row + NEIGHBOURS[i][0], column + NEIGHBOURS[i][1]) - p;
    // WaterUnit4 takes four vectors at a time, so six faces are padded to eight; the last two stay
    // zero.
    Vec3 faces[8] = {};
    for (unsigned i = 0; i < 6; ++i)
        faces[i] = MathCross(e[(i + 1) % 6], e[i]);
    Vec3 units[8];
    WaterUnit4(faces, units);
    WaterUnit4(faces + 4, units + 4);
    Vec3 sum = {0.0f, 0.0f, 0.0f};
    for (unsigned i = 0; i < 6; ++i)
        sum = sum + units[i];
    // Left unnormalised: an inner vertex of flat water gets about (0, 0, -6). Faces weigh the same
    // whatever their area.
    return sum;
}

}  // namespace

int32_t CWaterRandom::Next() {
    // The arithmetic is unsigned, so it wraps. From state 0 the next state is 2531011 and the
    // result its bits 16 to 30, which is 38.
    m_state = m_state * 214013u + 2531011u;
    return int32_t((m_state >> 16) & 0x7FFFu);
}

// Entry i holds the angle of i + 1 steps, up to pi in entry 31; WaterStageTwiddle subtracts the
// one again. Angles are computed in double and rounded once.
void WaterWorksBuildTwiddles(WaterComplex twiddles[WATER_N / 2]) {
    for (unsigned i = 0; i < WATER_N / 2; ++i) {
        const double angle = double(i + 1) * 2.0 * 3.14159265358979323846 / double(WATER_N);
        twiddles[i] = {float(std::cos(angle)), float(std::sin(angle))};
    }
}

// A window that is 0 on the two outermost rows and columns and near 1 in the middle.
// WaterWorksInnerVerts multiplies displacement by it, so the grid's border stays undisplaced where
// the skirts meet it. The loop writes both halves: j = 2 also sets 61, and j = 31 sets 32.
void WaterWorksBuildAttenuationVertex(float attenuationVertex[WATER_N]) {
    attenuationVertex[0] = attenuationVertex[1] = 0.0f;
    attenuationVertex[WATER_N - 2] = attenuationVertex[WATER_N - 1] = 0.0f;
    for (unsigned j = 2; j < WATER_N / 2; ++j) {
        const float value = std::pow(std::sin(3.14159265f * float(j - 1) / 63.0f), 0.25f);
        attenuationVertex[j] = value;
        attenuationVertex[WATER_N - 1 - j] = value;
    }
}

// Index 0 gives -pi, 32 gives 0 and 63 gives 31 pi / 32. Zero frequency thus sits in the middle of
// the table, which WaterWorksScale makes up for after the transform.
Vec2 WaterWorksWaveVector(unsigned c, unsigned r) {
    return {float(c) * WATER_K_STEP - WATER_K_MIN, float(r) * WATER_K_STEP - WATER_K_MIN};
}

// The result takes the sign of amplitude, which must not be negative because WaterWorksCalcH0
// takes its square root.
float WaterWorksSpectrum(Vec2 k, float amplitude, Vec2 wind) {
    const float kSq = k.x * k.x + k.y * k.y;
    const float windSq = wind.x * wind.x + wind.y * wind.y;
    // kSq and l are divisors below, and l is zero without wind.
    if (kSq == 0.0f || windSq == 0.0f)
        return 0.0f;
    const float l = windSq / WATER_GRAVITY;
    const Vec2 kUnit = WaterUnit(k);
    const Vec2 windUnit = WaterUnit(wind);
    // Maps the cosine between wave and wind from -1 .. 1 to 0 .. 1. After the fourth power a wave
    // along the wind keeps 1, one across it 0.0625 and one against it 0.
    const float along = 0.5f * (kUnit.x * windUnit.x + kUnit.y * windUnit.y) + 0.5f;
    const float along2 = along * along;
    return amplitude * std::exp(-1.0f / (kSq * l * l)) / (kSq * kSq) * (along2 * along2);
}

void WaterWorksZeroTable(WaterComplex* table) {
    CTelemetryZone zone("WaterWorksAnimZeroTable");
    MemZero(table, sizeof(WaterComplex) * WATER_TILE_VALUES);
}

void WaterWorksCalcH0(const WaterJobParams& params, WaterComplex* h0) {
    CTelemetryZone zone("WaterWorksAnimCalcH0");
    // The generator is seeded alike on every call, so equal parameters give the same table.
    CWaterRandom random(0);
    for (unsigned y = 0; y < WATER_N; ++y) {
        for (unsigned x = 0; x < WATER_N; ++x) {
            const float amp =
                std::sqrt(WaterWorksSpectrum(WaterWorksWaveVector(x, y), params.amplitude, params.wind)) *
                WATER_H0_SCALE;
            float g1, g2;
            // Drawn even where amp is 0, so an entry keeps its random pair when wind or amplitude
            // changes.
            WaterGaussianPair(&random, &g1, &g2);
            h0[y * WATER_N + x] = {amp * g1, amp * g2};
        }
    }
}

// Computes h for the wave vector at (r, c) and stores its conjugate at the mirrored place, so that
// the transform of h comes out real. Row 5, column 10 also fills row 59, column 54. The function
// reads only h0 and writes rows r and 64 - r, so for rows up to 32 separate batches do not touch
// each other's output.
void WaterWorksDisplacement(const WaterJobParams& params, unsigned firstRow, unsigned rowCount) {
    CTelemetryZone zone("WaterWorksDisplacement");
    for (unsigned r = firstRow; r < firstRow + rowCount && r < WATER_HALF_ROWS; ++r) {
        // The remainder sends index 0 to itself instead of to 64, which is outside the table.
        const unsigned m = (WATER_N - r) % WATER_N;
        for (unsigned c = 0; c < WATER_N; ++c) {
            const unsigned n = (WATER_N - c) % WATER_N;
            const Vec2 k = WaterWorksWaveVector(c, r);
            const float kLength = std::sqrt(k.x * k.x + k.y * k.y);
            // Deep water waves: the angular speed is the root of gravity times wave number. Time
            // enters only here, so a frame does not depend on the one before.
            const float phase = std::sqrt(WATER_GRAVITY * kLength) * params.time;
            const WaterComplex e = {std::cos(phase), std::sin(phase)};
            const WaterComplex a = WaterMul(params.h0[r * WATER_N + c], e);
            const WaterComplex b = WaterMul(WaterConj(params.h0[m * WATER_N + n]), WaterConj(e));
            const WaterComplex h = {a.re + b.re, a.im + b.im};
            WaterComplex dx = {0.0f, 0.0f};
            WaterComplex dy = {0.0f, 0.0f};
            // The zero wave has no direction. Dividing would give NaN, which the transform would
            // spread over the whole tile.
            if (kLength != 0.0f) {
                dx = WaterMulMinusI(h, k.x / kLength);
                dy = WaterMulMinusI(h, k.y / kLength);
            }
            const unsigned at = r * WATER_N + c;
            params.h[at] = h;
            params.dx[at] = dx;
            params.dy[at] = dy;
            // Row 32 mirrors onto itself, and the column loop already computes all of it.
            if (r != WATER_N / 2) {
                const unsigned mirror = m * WATER_N + n;
                params.h[mirror] = WaterConj(h);
                params.dx[mirror] = WaterConj(dx);
                params.dy[mirror] = WaterConj(dy);
            }
        }
    }
}

// Transforms count lines side by side, each with its 64 values stride elements apart. With a
// stride and count of 64 these are the columns of a tile. stride must be at least count, or the
// lines would overlap.
void WaterWorksFftLines(WaterComplex* values, unsigned stride, unsigned count, const WaterComplex* twiddles) {
    for (unsigned i = 0; i < WATER_N; ++i) {
        const unsigned j = WATER_BIT_REVERSE[i];
        // Swaps a pair once; without the test the second visit would undo the first.
        if (j > i)
            std::swap_ranges(values + i * stride, values + i * stride + count, values + j * stride);
    }
    const unsigned pairedCount = count & ~1u;
    // Two lines at a time, two stages at a time: spans of 2 and 4, 8 and
    // 16, 32 and 64.
    for (unsigned half = 1; half <= WATER_N / 4; half *= 4) {
        for (unsigned start = 0; start < WATER_N; start += 4 * half) {
            for (unsigned j = 0; j < half; ++j) {
                const WaterComplex inner = WaterStageTwiddle(twiddles, 2 * half, j);
                const WaterComplex outerAc = WaterStageTwiddle(twiddles, 4 * half, j);
                // b and d meet as butterfly j + half of the outer span. With half = 4 and j = 1
                // the inner twiddle is number 1 of a span of 8, and the outer ones are numbers 1
                // and 5 of a span of 16.
                const WaterComplex outerBd = WaterStageTwiddle(twiddles, 4 * half, j + half);
                const WaterTwiddlePair innerPair = WaterTwiddlePairOf(inner, inner);
                const WaterTwiddlePair outerAcPair = WaterTwiddlePairOf(outerAc, outerAc);
                const WaterTwiddlePair outerBdPair = WaterTwiddlePairOf(outerBd, outerBd);
                WaterComplex* a = values + (start + j) * stride;
                WaterComplex* b = a + half * stride;
                WaterComplex* c = b + half * stride;
                WaterComplex* d = c + half * stride;
                for (unsigned line = 0; line < pairedCount; line += 2)
                    WaterButterflyTwoStages(innerPair, outerAcPair, outerBdPair, &a[line].re, &b[line].re,
                                            &c[line].re, &d[line].re);
            }
        }
    }
    // An odd last line one value at a time.
    for (unsigned m = 2; m <= WATER_N && pairedCount < count; m *= 2) {
        const unsigned half = m / 2;
        for (unsigned start = 0; start < WATER_N; start += m) {
            for (unsigned j = 0; j < half; ++j) {
                const WaterComplex w = WaterStageTwiddle(twiddles, m, j);
                WaterComplex& top = values[(start + j) * stride + pairedCount];
                WaterComplex& bottom = values[(start + j + half) * stride + pairedCount];
                const WaterComplex t = WaterMul(w, bottom);
                // top and bottom are references into the array: bottom is written first because it
                // needs the old top, and t already holds the product.
                bottom = {top.re - t.re, top.im - t.im};
                top = {top.re + t.re, top.im + t.im};
            }
        }
    }
}

// Builds the paired twiddles once and shares them among the rows, which lie end to end and are
// transformed in place.
void WaterWorksFftRows(WaterComplex* rows, unsigned count, const WaterComplex* twiddles) {
    // The twiddles of spans of 4, 8, .. 64, two butterflies to an entry.
    WaterTwiddlePair stagePairs[WATER_N / 2 - 1];
    // Spans of 2 half fill half / 2 entries: 1 + 2 + 4 + 8 + 16 = 31, the size of the array.
    for (unsigned half = 2; half < WATER_N; half *= 2)
        for (unsigned j = 0; j < half; j += 2)
            stagePairs[half / 2 - 1 + j / 2] = WaterTwiddlePairOf(WaterStageTwiddle(twiddles, 2 * half, j),
                                                                  WaterStageTwiddle(twiddles, 2 * half, j + 1));
    for (unsigned r = 0; r < count; ++r)
        WaterFftRow(rows + r * WATER_N, stagePairs);
}

// The rows in place, then the columns with every butterfly along whole rows.
void WaterWorksFft(WaterComplex* array, const WaterComplex* twiddles) {
    // The twiddles turn by positive angles and nothing divides by the number of values, so this is
    // an unscaled inverse transform.
    CTelemetryZone zone("WaterWorksFFT");
    WaterWorksFftRows(array, WATER_N, twiddles);
    WaterWorksFftLines(array, WATER_N, WATER_N, twiddles);
}

// Rows of different quarters are disjoint, so the quarters can be scaled in any order, but only
// once the array's transform is complete.
void WaterWorksScale(WaterComplex* array, unsigned quarter, float scale) {
    CTelemetryZone zone("WaterWorksScale");
    for (unsigned r = quarter * WATER_SCALE_ROWS; r < (quarter + 1) * WATER_SCALE_ROWS && r < WATER_N; ++r) {
        for (unsigned c = 0; c < WATER_N; ++c) {
            // Zero frequency at index 32 instead of 0 multiplies output (r, c) by (-1)^(r + c).
            // The alternating sign cancels that: (0, 0) takes scale and (0, 1) takes -scale.
            const float s = ((r + c) & 1) ? -scale : scale;
            WaterComplex& value = array[r * WATER_N + c];
            value = {value.re * s, value.im * s};
        }
    }
}

// Moves the ring with the camera, in the vertex order of WaterMeshBuildVertices, on which the
// index list relies. Colours are left as they were.
void WaterWorksOuterVert(const WaterJobParams& params, WaterVertex* ring) {
    CTelemetryZone zone("WaterWorksOuterVert");
    const Vec3& camera = params.cameraPos;
    auto place = [&](WaterVertex* vertex, float x, float y) {
        vertex->position = {camera.x + x, camera.y + y, 0.0f};
        vertex->normal = {0.0f, 0.0f, WATER_RING_NORMAL_Z};
    };
    WaterVertex* out = ring;
    for (unsigned i = 0; i < WATER_N; ++i) {
        const float y = float(i) * WATER_RING_STEP - WATER_RING_HALF;
        if (i == 0 || i == WATER_N - 1) {
            for (unsigned j = 0; j < WATER_N; ++j)
                place(out++, float(j) * WATER_RING_STEP - WATER_RING_HALF, y);
        } else {
            place(out++, -WATER_RING_HALF, y);
            place(out++, WATER_RING_HALF, y);
        }
    }
}

// Places a block of grid rows from the transformed tiles. Positions are rebuilt from the origin,
// so nothing accumulates between frames, and blocks write disjoint rows.
void WaterWorksInnerVerts(const WaterJobParams& params, unsigned block) {
    CTelemetryZone zone("WaterWorksInnerVerts");
    const float x0 = params.origin.x - WATER_HALF_GRID;
    const float y0 = params.origin.y - WATER_HALF_GRID + WATER_FIRST_ROW_OFFSET;
    for (unsigned g = block * WATER_INNER_ROWS; g < (block + 1) * WATER_INNER_ROWS && g < WATER_N; ++g) {
        // The offset is widened to 64 bits before the row is added.
        const unsigned tileRow = WaterTileIndex(int64_t(params.oy) + g) * WATER_N;
        for (unsigned c = 0; c < WATER_N; ++c) {
            const unsigned tile = tileRow + WaterTileIndex(int64_t(params.ox) + c);
            const float w = std::clamp(params.attenuation[g * WATER_N + c], 0.0f, 1.0f);
            // w is the local damping and d the border window; e scales the sideways shift and the
            // height alike.
            const float d = params.attenuationVertex[g] * params.attenuationVertex[c];
            const float e = w * d;
            WaterVertex& vertex = params.vertices[g * WATER_N + c];
            // Only the real parts count, as the spectra are built to transform into real values.
            // Height is negated because up is -z here.
            vertex.position = {x0 + WATER_CELL * float(c) + e * params.dx[tile].re,
                               y0 + WATER_CELL * float(g) + e * params.dy[tile].re, -e * params.h[tile].re};
            // The sum equals 1 - d (1 - w), so it stays within 0 .. 1. At the border, where d is
            // 0, the byte is 255; with w = 0.5 and d = 1 it is 127.
            vertex.color[WATER_VERTEX_WEIGHT_BYTE] = uint8_t(std::floor((e + 1.0f - d) * 255.0f));
        }
    }
}

// Needs the ring and all grid positions finished, since a block's first and last rows read
// positions outside it. Only normals are written and only positions read, so the blocks do not
// disturb one another.
void WaterWorksNorm(const WaterJobParams& params, unsigned block) {
    CTelemetryZone zone("WaterWorksNorm");
    for (unsigned row = block * WATER_NORM_ROWS; row < (block + 1) * WATER_NORM_ROWS && row < WATER_N; ++row)
        for (unsigned column = 0; column < WATER_N; ++column)
            params.vertices[row * WATER_N + column].normal =
                WaterVertexNormal(params.vertices, int(row), int(column));
}

void WaterWorksHeightImage(const WaterComplex* h, uint8_t* pixels) {
    float low = h[0].re, high = h[0].re;
    for (unsigned i = 1; i < WATER_TILE_VALUES; ++i) {
        low = std::min(low, h[i].re);
        high = std::max(high, h[i].re);
    }
    // A range of at least 1 avoids dividing by zero: a flat tile gives black pixels. Heights from
    // -0.25 to 0.25 reach only 127, while a range of 1 or more reaches 255.
    const float range = std::max(high - low, 1.0f);
    for (unsigned i = 0; i < WATER_TILE_VALUES; ++i)
        pixels[i] = uint8_t(std::floor((h[i].re - low) / range * 255.0f));
}

}  // namespace NWater
