/*
 * Checks the water simulation from its smallest steps up to the finished mesh. The inverse
 * transforms are compared with FFTW and with themselves one line at a time, then come the tile
 * index, the job's random sequence and the wind spectrum. The frame tests build a WaterSim, run
 * Frame at a given time and read back its heights and vertices, so they cover the jobs working
 * together. The last tests look at the height image's byte scaling and at the mesh's triangles.
 * Input values come from generators with fixed seeds, so a failure repeats.
 */
#include "Engine/Map/Water/WaterMesh.h"
#include "Engine/Map/Water/WaterTestSim.h"

#include <gtest/gtest.h>

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace NWater {
namespace {

// The same two-dimensional backward, unscaled transform by FFTW.
WaterTile WaterTestFftw(const WaterTile& input) {
    // FFTW's own allocator gives the alignment its vector code wants. Memory from it has to go
    // back through fftwf_free, not free or delete.
    fftwf_complex* in = fftwf_alloc_complex(WATER_TILE_VALUES);
    fftwf_complex* out = fftwf_alloc_complex(WATER_TILE_VALUES);
    // FFTW_BACKWARD uses the positive exponent and applies no 1 / 4096 factor, which is the
    // convention WaterWorksFft follows, so the two results compare without rescaling.
    fftwf_plan plan = fftwf_plan_dft_2d(int(WATER_N), int(WATER_N), in, out, FFTW_BACKWARD, FFTW_ESTIMATE);
    for (unsigned i = 0; i < WATER_TILE_VALUES; ++i) {
        in[i][0] = input[i].re;
        in[i][1] = input[i].im;
    }
    fftwf_execute(plan);
    WaterTile result(WATER_TILE_VALUES);
    for (unsigned i = 0; i < WATER_TILE_VALUES; ++i)
        result[i] = {out[i][0], out[i][1]};
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
    return result;
}

// Takes the larger of the two parts, not the complex length: 3 + 4i counts as 4, not 5. An empty
// tile gives 0.
float WaterTestMaxMagnitude(const WaterTile& tile) {
    float largest = 0.0f;
    for (const WaterComplex& v : tile)
        largest = std::max({largest, std::fabs(v.re), std::fabs(v.im)});
    return largest;
}

// One input for the comparison with FFTW. The seed has two uses: it starts the generator for
// random values, or picks the impulse's index when spread is 0.
struct WaterFftCase {
    const char* name;
    unsigned seed;
    float spread;  // 0: a single impulse at the seed's index
};

TEST(WaterWorksFft, MatchesFftwBackwardUnscaled) {
    const WaterFftCase cases[] = {
        {"uniform values", 1, 1.0f},
        {"large values", 7, 1000.0f},
        {"impulse", 1234, 0.0f},
        {"impulse at the origin", 0, 0.0f},
    };
    const WaterTile twiddles = WaterTestTwiddles();
    for (const WaterFftCase& c : cases) {
        SCOPED_TRACE(c.name);
        WaterTile input(WATER_TILE_VALUES, WaterComplex{0.0f, 0.0f});
        std::mt19937 generator(c.seed);
        std::uniform_real_distribution<float> value(-c.spread, c.spread);
        // Seed 1234 puts the impulse at row 19, column 18 (19 x 64 + 18), which exercises the
        // twiddles of both passes. Seed 0 puts it at the origin, where every output must equal the
        // impulse itself, 1 - 0.5i.
        if (c.spread == 0.0f)
            input[c.seed % WATER_TILE_VALUES] = {1.0f, -0.5f};
        else
            for (WaterComplex& v : input)
                v = {value(generator), value(generator)};
        // The transform works in place, so it gets a copy and the untouched input goes to FFTW.
        WaterTile ours = input;
        WaterWorksFft(ours.data(), twiddles.data());
        const WaterTile reference = WaterTestFftw(input);
        // Float rounding error grows with the size of the data, so the tolerance follows the
        // largest output. A fixed one would be too strict for the values up to 1000 or too loose
        // for the impulse.
        const float tolerance = 2e-5f * WaterTestMaxMagnitude(reference);
        for (unsigned i = 0; i < WATER_TILE_VALUES; ++i) {
            ASSERT_NEAR(ours[i].re, reference[i].re, tolerance) << "at " << i;
            ASSERT_NEAR(ours[i].im, reference[i].im, tolerance) << "at " << i;
        }
    }
}

// Transforms only the first of three interleaved columns. The other two hold 9, so a write at the
// wrong stride shows up as a changed value.
TEST(WaterWorksFft, OneLineMatchesFftwAtAStride) {
    const WaterTile twiddles = WaterTestTwiddles();
    std::mt19937 generator(3);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    WaterTile column(WATER_N * 3, WaterComplex{9.0f, 9.0f});
    fftwf_complex in[WATER_N], out[WATER_N];
    for (unsigned i = 0; i < WATER_N; ++i) {
        column[i * 3] = {value(generator), value(generator)};
        in[i][0] = column[i * 3].re;
        in[i][1] = column[i * 3].im;
    }
    // The input is already filled here, which works because FFTW_ESTIMATE plans without touching
    // the arrays. FFTW_MEASURE would overwrite them.
    fftwf_plan plan = fftwf_plan_dft_1d(int(WATER_N), in, out, FFTW_BACKWARD, FFTW_ESTIMATE);
    fftwf_execute(plan);
    fftwf_destroy_plan(plan);
    WaterWorksFftLines(column.data(), 3, 1, twiddles.data());
    for (unsigned i = 0; i < WATER_N; ++i) {
        EXPECT_NEAR(column[i * 3].re, out[i][0], 1e-4f) << i;
        EXPECT_NEAR(column[i * 3].im, out[i][1], 1e-4f) << i;
        // The values between the strided ones stay as they were.
        EXPECT_EQ(column[i * 3 + 1].re, 9.0f);
    }
}

// The paired butterflies give exactly what one line at a time gives (an
// odd count or a single line takes the one-value-at-a-time butterflies).
TEST(WaterWorksFft, PairedLinesMatchOneLineAtATime) {
    const WaterTile twiddles = WaterTestTwiddles();
    std::mt19937 generator(11);
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    WaterTile input(WATER_TILE_VALUES);
    for (WaterComplex& v : input)
        v = {value(generator), value(generator)};
    struct {
        const char* name;
        void (*paired)(WaterComplex* tile, const WaterComplex* twiddles);
        unsigned lines;
        unsigned lineStart, valueStride;  // line l starts at l lineStart; its values' stride
    } const cases[] = {
        {"rows", [](WaterComplex* tile, const WaterComplex* w) { WaterWorksFftRows(tile, WATER_N, w); }, WATER_N,
         WATER_N, 1},
        {"columns", [](WaterComplex* tile, const WaterComplex* w) { WaterWorksFftLines(tile, WATER_N, WATER_N, w); },
         WATER_N, 1, WATER_N},
        {"odd count of columns",
         [](WaterComplex* tile, const WaterComplex* w) { WaterWorksFftLines(tile, WATER_N, WATER_N - 1, w); },
         WATER_N - 1, 1, WATER_N},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WaterTile paired = input;
        c.paired(paired.data(), twiddles.data());
        WaterTile single = input;
        for (unsigned line = 0; line < c.lines; ++line)
            WaterWorksFftLines(single.data() + line * c.lineStart, c.valueStride, 1, twiddles.data());
        // The whole tile is compared, also for the odd count. There column 63 is transformed on
        // neither side, so it must still hold the input.
        for (unsigned i = 0; i < WATER_TILE_VALUES; ++i) {
            // Equality is exact on purpose: both paths must do the same float operations in the
            // same order. Reordering the arithmetic in just one of them fails here even if the
            // result stays accurate.
            ASSERT_EQ(paired[i].re, single[i].re) << "at " << i;
            ASSERT_EQ(paired[i].im, single[i].im) << "at " << i;
        }
    }
}

// Negative values matter because the grid's offsets may be negative. Masking with 63 turns -1 into
// 63 and -65 into 63, where the % operator would give -1 for both.
TEST(WaterWorksTile, IndicesAreNonNegativeRemainders) {
    const struct {
        int64_t value;
        unsigned index;
    } cases[] = {{0, 0}, {63, 63}, {64, 0}, {65536 + 5, 5}, {-1, 63}, {-64, 0}, {-65, 63}, {-0x7FFFFFFFLL - 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(WaterTileIndex(c.value), c.index) << c.value;
}

// ---------------------------------------------------------------------------
// The spectrum and h0

TEST(WaterWorksH0, TheGeneratorIsTheJobsOwn) {
    // From seed 0 the first state is 2531011, and 2531011 >> 16 = 38. A change to the constants,
    // the shift or the mask alters this sequence and with it every wave.
    CWaterRandom random(0);
    const int32_t expected[] = {38, 7719, 21238, 2437, 8855};
    for (int32_t value : expected)
        EXPECT_EQ(random.Next(), value);
}

TEST(WaterWorksH0, IsTheSameOnEveryCallWhateverTheProcessGeneratorDid) {
    WaterSim first(10.0f, {300.0f, 100.0f}, 1.0f);
    WaterWorksCalcH0(first.params, first.h0.data());
    // Disturbs the C library's generator between the two runs. If the job drew from std::rand, the
    // second h0 would differ.
    std::srand(77);
    (void)std::rand();
    WaterSim second(10.0f, {300.0f, 100.0f}, 1.0f);
    WaterWorksCalcH0(second.params, second.h0.data());
    float largest = 0.0f;
    for (unsigned i = 0; i < WATER_TILE_VALUES; ++i) {
        ASSERT_EQ(first.h0[i].re, second.h0[i].re) << i;
        ASSERT_EQ(first.h0[i].im, second.h0[i].im) << i;
        largest = std::max(largest, std::fabs(first.h0[i].re));
    }
    // Two tiles of zeros would also be equal, so at least one real part has to be non-zero.
    EXPECT_GT(largest, 0.0f);
}

TEST(WaterWorksH0, SpectrumFollowsTheWind) {
    const Vec2 wind = {40.0f, 0.0f};
    // Nothing at k = 0, nothing without wind, nothing against the wind.
    EXPECT_EQ(WaterWorksSpectrum({0.0f, 0.0f}, 1.0f, wind), 0.0f);
    // With no wind the length l below is 0, so this case has to give a plain 0 and not a division
    // by zero.
    EXPECT_EQ(WaterWorksSpectrum({0.5f, 0.0f}, 1.0f, {0.0f, 0.0f}), 0.0f);
    EXPECT_EQ(WaterWorksSpectrum({-0.5f, 0.0f}, 1.0f, wind), 0.0f);
    const float along = WaterWorksSpectrum({0.5f, 0.0f}, 1.0f, wind);
    const float across = WaterWorksSpectrum({0.0f, 0.5f}, 1.0f, wind);
    // The wind speed squared over gravity, 40 x 40 / 9.81, about 163.1. With |k| = 0.5 the
    // expected value is exp(-1 / (k^2 l^2)) / k^4, where k^2 = 0.25 and k^4 = 0.0625, about 16.0.
    // A wave straight across the wind keeps a sixteenth of that, about 1.0, and the amplitude is a
    // plain factor.
    const float l = 1600.0f / 9.81f;
    EXPECT_FLOAT_EQ(along, std::exp(-1.0f / (0.25f * l * l)) / 0.0625f);
    EXPECT_FLOAT_EQ(across, along / 16.0f);
    EXPECT_FLOAT_EQ(WaterWorksSpectrum({0.5f, 0.0f}, 3.0f, wind), 3.0f * along);
}

// ---------------------------------------------------------------------------
// The frame

TEST(WaterWorksFrame, HeightsAreRealAfterTheTransforms) {
    // An inverse transform is real only if each entry and its mirror are complex conjugates. An
    // imaginary part beyond rounding therefore means that the mirrored rows or the time phase
    // broke that symmetry. The late time checks that it also holds for large phases.
    for (float time : {0.0f, 1.5f, 1000.25f}) {
        WaterSim sim(50.0f, {30.0f, -12.0f}, 1.0f);
        sim.Frame(time);
        const float largest = WaterTestMaxMagnitude(sim.h);
        ASSERT_GT(largest, 0.0f) << time;
        for (unsigned i = 0; i < WATER_TILE_VALUES; ++i)
            ASSERT_NEAR(sim.h[i].im, 0.0f, 1e-4f * largest) << "time " << time << " at " << i;
    }
}

TEST(WaterWorksFrame, WindZeroGivesFlatWater) {
    WaterSim sim(50.0f, {0.0f, 0.0f}, 1.0f);
    // Non-zero values are put into h0 before the frame, so the water is flat only if they don't
    // reach the mesh when there is no wind.
    std::fill(sim.h0.begin(), sim.h0.end(), WaterComplex{5.0f, 5.0f});
    sim.Frame(3.0f);
    for (unsigned g = 0; g < WATER_N; ++g) {
        for (unsigned c = 0; c < WATER_N; ++c) {
            const WaterVertex& v = sim.vertices[g * WATER_N + c];
            ASSERT_EQ(v.position.z, 0.0f);
            // The positions are multiples of 96 that a float holds exactly, so equality is fair.
            // Columns run from -3072 to 2976, rows from -2976 to 3072 because of the one-cell row
            // offset.
            ASSERT_EQ(v.position.x, -WATER_HALF_GRID + WATER_CELL * float(c));
            ASSERT_EQ(v.position.y, -WATER_HALF_GRID + WATER_CELL * float(g + 1));
        }
    }
}

// Choppiness scales the sideways displacement only: at 0 the vertices stay on their grid positions
// while the heights still move.
TEST(WaterWorksFrame, ChoppinessZeroMovesNothingSideways) {
    WaterSim sim(50.0f, {30.0f, 20.0f}, 0.0f);
    sim.Frame(2.0f);
    float highest = 0.0f;
    for (unsigned g = 0; g < WATER_N; ++g) {
        for (unsigned c = 0; c < WATER_N; ++c) {
            const WaterVertex& v = sim.vertices[g * WATER_N + c];
            ASSERT_EQ(v.position.x, -WATER_HALF_GRID + WATER_CELL * float(c));
            ASSERT_EQ(v.position.y, -WATER_HALF_GRID + WATER_CELL * float(g + 1));
            highest = std::max(highest, std::fabs(v.position.z));
        }
    }
    // Rules out flat water, which would pass the position checks above without testing anything.
    EXPECT_GT(highest, 0.0f);
    // With choppiness the crests lean.
    WaterSim choppy(50.0f, {30.0f, 20.0f}, 1.0f);
    choppy.Frame(2.0f);
    float moved = 0.0f;
    // Both simulations use the same wind and time and differ only in choppiness, so any difference
    // in x comes from it. The loop ends before the ring vertices, which follow the grid in the
    // array.
    for (unsigned i = 0; i < WATER_TILE_VALUES; ++i)
        moved = std::max(moved, std::fabs(choppy.vertices[i].position.x - sim.vertices[i].position.x));
    EXPECT_GT(moved, 0.0f);
}

TEST(WaterWorksFrame, WeightAndEdgesFollowTheAttenuation) {
    WaterSim sim(50.0f, {30.0f, 20.0f}, 1.0f);
    // Both values lie outside 0 to 1 to exercise the clamp, and they must be set before Frame,
    // which reads them.
    sim.attenuation.assign(WATER_TILE_VALUES, 2.0f);  // clamped to 1 on use
    sim.attenuation[5 * WATER_N + 7] = -1.0f;         // clamped to 0
    sim.Frame(2.0f);
    for (unsigned g = 0; g < WATER_N; ++g) {
        for (unsigned c = 0; c < WATER_N; ++c) {
            const WaterVertex& v = sim.vertices[g * WATER_N + c];
            const float d = sim.attenuationVertex[g] * sim.attenuationVertex[c];
            const float w = (g == 5 && c == 7) ? 0.0f : 1.0f;
            // The edge factor d blends the terrain weight w towards 1, so the border stays at full
            // weight whatever the terrain says. At row 5, column 7, w is 0 and d about 0.49, which
            // gives floor(0.51 x 255), byte 129. Where d is 0, on the two outermost rows and
            // columns of each side, the byte is 255.
            ASSERT_EQ(v.color[WATER_VERTEX_WEIGHT_BYTE], uint8_t(std::floor((w * d + 1.0f - d) * 255.0f)));
            if (d == 0.0f || w == 0.0f) {
                ASSERT_EQ(v.position.z, 0.0f) << g << " " << c;
            }
        }
    }
}

// The normals are sums of unit face normals and are not normalised, so on flat water z counts the
// faces added: -6 stands for six faces pointing up.
TEST(WaterWorksFrame, FlatWaterNormalsPointUp) {
    WaterSim sim(50.0f, {0.0f, 0.0f}, 1.0f);
    sim.Frame(0.0f);
    for (unsigned g = 0; g < WATER_N; ++g) {
        for (unsigned c = 0; c < WATER_N; ++c) {
            const Vec3& n = sim.vertices[g * WATER_N + c].normal;
            const bool corner = (g == 0 && c == WATER_N - 1) || (g == WATER_N - 1 && c == 0);
            // Six unit faces, three at the two corners with a single skirt vertex.
            ASSERT_NEAR(n.z, corner ? -3.0f : -6.0f, 0.01f) << g << " " << c;
            ASSERT_NEAR(n.x, 0.0f, 1e-6f);
            ASSERT_NEAR(n.y, 0.0f, 1e-6f);
        }
    }
    // Ring vertices carry a constant normal of -3 in z.
    for (unsigned i = WATER_TILE_VALUES; i < WATER_VERTICES; ++i)
        ASSERT_EQ(sim.vertices[i].normal.z, -3.0f);
}

TEST(WaterWorksFrame, OuterRingFollowsTheCamera) {
    WaterSim sim(0.0f, {0.0f, 0.0f}, 0.0f);
    sim.params.cameraPos = {1000.0f, -2000.0f, -50.0f};
    std::vector<WaterVertex> rest(WATER_VERTICES);
    WaterMeshBuildVertices(rest.data(), rest.data() + rest.size());
    // Only the ring job runs here, without a frame. Its output starts after the 4096 grid vertices
    // and must be the mesh's rest position moved by the camera's x and y.
    WaterWorksOuterVert(sim.params, sim.vertices.data() + WATER_TILE_VALUES);
    for (unsigned i = WATER_TILE_VALUES; i < WATER_VERTICES; ++i) {
        EXPECT_FLOAT_EQ(sim.vertices[i].position.x, rest[i].position.x + 1000.0f) << i;
        EXPECT_FLOAT_EQ(sim.vertices[i].position.y, rest[i].position.y - 2000.0f) << i;
    }
}

TEST(WaterWorksFrame, HeightImageSpansTheHeights) {
    struct Case {
        const char* name;
        float low, high;
        uint8_t top;
    } cases[] = {
        {"wide range", -20.0f, 30.0f, 255},
        {"under one unit", 0.25f, 0.75f, 127},
    };
    for (const Case& c : cases) {
        // The imaginary part of 7 lies outside the first case's middle and the second case's whole
        // range, so it would disturb the bytes if it were read.
        WaterTile h(WATER_TILE_VALUES, WaterComplex{c.low, 7.0f});
        h[100].re = c.high;
        h[200].re = 0.5f * (c.low + c.high);
        std::vector<uint8_t> pixels(WATER_TILE_VALUES, 99);
        WaterWorksHeightImage(h.data(), pixels.data());
        EXPECT_EQ(pixels[0], 0) << c.name;
        EXPECT_EQ(pixels[100], c.top) << c.name;
        // The divisor never falls below 1, so small waves stay dark instead of being stretched to
        // full contrast. A range of 0.5 gives 0.5 x 255 = 127 at the top and 63 in the middle; a
        // range of 50 gives 255 and 127.
        EXPECT_EQ(pixels[200], uint8_t(std::floor(0.5f * (c.high - c.low) / std::max(c.high - c.low, 1.0f) * 255.0f)))
            << c.name;
    }
}

// ---------------------------------------------------------------------------
// The mesh

TEST(WaterMesh, IndicesCoverTheRingSquareOnceFacingUp) {
    // 16-bit indices are enough for the 4096 + 252 = 4348 vertices.
    std::vector<uint16_t> indices(WATER_INDICES);
    std::vector<WaterVertex> vertices(WATER_VERTICES);
    WaterMeshBuildIndices(indices.data(), indices.data() + indices.size());
    WaterMeshBuildVertices(vertices.data(), vertices.data() + vertices.size());
    // 63 x 63 grid quads plus 4 x 63 skirt quads make 4221 quads of 6 indices each.
    EXPECT_EQ(WATER_INDICES, 25326u);
    double area = 0.0;
    std::vector<unsigned> uses(WATER_VERTICES, 0);
    for (unsigned t = 0; t < WATER_INDICES; t += 3) {
        for (unsigned k = 0; k < 3; ++k) {
            ASSERT_LT(indices[t + k], WATER_VERTICES);
            ++uses[indices[t + k]];
        }
        const Vec3& a = vertices[indices[t]].position;
        const Vec3& b = vertices[indices[t + 1]].position;
        const Vec3& c = vertices[indices[t + 2]].position;
        // The z part of (b - a) x (c - a). Because z points down, a negative value means the
        // triangle faces up, and 0 means it has no area.
        const double z = double(b.x - a.x) * double(c.y - a.y) - double(b.y - a.y) * double(c.x - a.x);
        ASSERT_LT(z, 0.0) << "triangle " << t / 3 << " faces down or is empty";
        area += -z / 2.0;
    }
    const double side = 2.0 * double(WATER_RING_HALF);
    // With every triangle facing the same way, a gap lowers the sum and an overlap raises it. The
    // tolerance is about 4608 square units, roughly one half of a 96 x 96 cell.
    EXPECT_NEAR(area, side * side, side * side * 1e-6);
    for (unsigned i = 0; i < WATER_VERTICES; ++i)
        EXPECT_GT(uses[i], 0u) << "vertex " << i << " unused";
}

}  // namespace
}  // namespace NWater
