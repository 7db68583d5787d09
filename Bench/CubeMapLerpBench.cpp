// Blending the reflection cube: four 64 x 64 cubes of 4 levels (the day and
// night images of a source and a target sample) into one, all six faces,
// with a day weight and a transition weight, against pixman doing the same
// mix as masked ADD composites of each face level (a cleared destination,
// then each input added under a solid mask of its share). "Mixed" is the
// floating-point kernel (both weights between 0 and 1), "Pair" the integer
// kernel of a cross-fade by day (two inputs). Each ratio row first checks
// that both sides drew the same cube, every channel within 4 levels: pixman
// rounds each product to 8 bits, ours rounds the shares or truncates once.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Map/CubeMap/CubeMap.h"
#include "Engine/Map/CubeMap/CubeMapLerp.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double BENCH_CUBE_MIN_SECONDS = 1.0;
constexpr int BENCH_CUBE_TOLERANCE = 4;

uint32_t BenchCubeSide(unsigned level) {
    return CUBE_MAP_OUTPUT_SIZE >> level;
}

// One cube image and pixman's images over its face levels.
class CBenchCube {
public:
    explicit CBenchCube(uint32_t seed) {
        const ImgDims dims = {CUBE_MAP_OUTPUT_SIZE, CUBE_MAP_OUTPUT_SIZE};
        m_bits = GrImageAllocCube(GR_FORMAT_ARGB_8888, dims, CUBE_MAP_OUTPUT_LEVELS, GR_IMAGE_MEM_CATEGORY);
        m_image = {m_bits, GR_FORMAT_ARGB_8888, CUBE_MAP_OUTPUT_SIZE, CUBE_MAP_OUTPUT_LEVELS};
        uint32_t state = seed;
        for (unsigned face = 0; face < IMG_CUBE_FACES; ++face)
            for (unsigned level = 0; level < CUBE_MAP_OUTPUT_LEVELS; ++level) {
                const uint32_t side = BenchCubeSide(level);
                for (uint32_t i = 0; i < side * side * 4; ++i) {
                    state = state * 1664525u + 1013904223u;
                    m_bits->faces[face][level][i] = uint8_t(state >> 24);
                }
                m_pixman[face][level] = pixman_image_create_bits(
                    PIXMAN_a8r8g8b8, int(side), int(side), reinterpret_cast<uint32_t*>(m_bits->faces[face][level]),
                    int(side * 4));
            }
    }
    ~CBenchCube() {
        for (auto& face : m_pixman)
            for (pixman_image_t* image : face)
                pixman_image_unref(image);
        GrImageFree(m_bits);
    }
    CBenchCube(const CBenchCube&) = delete;
    CBenchCube& operator=(const CBenchCube&) = delete;

    const CubeMapImage& Image() const { return m_image; }
    pixman_image_t* Pixman(unsigned face, unsigned level) const { return m_pixman[face][level]; }
    const uint8_t* Level(unsigned face, unsigned level) const { return m_bits->faces[face][level]; }
    void Clear() {
        for (unsigned face = 0; face < IMG_CUBE_FACES; ++face)
            for (unsigned level = 0; level < CUBE_MAP_OUTPUT_LEVELS; ++level)
                memset(m_bits->faces[face][level], 0, size_t(4) * BenchCubeSide(level) * BenchCubeSide(level));
    }

private:
    ImgCube* m_bits;
    CubeMapImage m_image;
    pixman_image_t* m_pixman[IMG_CUBE_FACES][CUBE_MAP_OUTPUT_LEVELS] = {};
};

pixman_image_t* BenchCubeMask(float share) {
    const pixman_color_t color = {0, 0, 0, uint16_t(share * 65535.0f + 0.5f)};
    return pixman_image_create_solid_fill(&color);
}

// The four inputs, the two results and the masks of the inputs' shares.
class CBenchCubeBlend {
public:
    CBenchCubeBlend(float w, float d) : m_w(w), m_d(d) {
        const float shares[4] = {w * d, w * (1 - d), (1 - w) * d, (1 - w) * (1 - d)};
        for (unsigned i = 0; i < 4; ++i)
            m_masks[i] = shares[i] > 0.0f ? BenchCubeMask(shares[i]) : nullptr;
    }
    ~CBenchCubeBlend() {
        for (pixman_image_t* mask : m_masks)
            if (mask)
                pixman_image_unref(mask);
    }
    CBenchCubeBlend(const CBenchCubeBlend&) = delete;
    CBenchCubeBlend& operator=(const CBenchCubeBlend&) = delete;

    void BlendOurs() {
        const ICubeMapLerpInterface* kernel = CubeMapLerpKernel(CubeMapLerpKernelIndex(m_w, m_d));
        kernel->Lerp(m_ours.Image(), m_inputs[0].Image(), m_inputs[1].Image(), m_inputs[2].Image(),
                     m_inputs[3].Image(), m_w, m_d, 0, IMG_CUBE_FACES);
        benchmark::ClobberMemory();
    }

    void BlendPixman() {
        m_peer.Clear();
        for (unsigned face = 0; face < IMG_CUBE_FACES; ++face)
            for (unsigned level = 0; level < CUBE_MAP_OUTPUT_LEVELS; ++level) {
                const int side = int(BenchCubeSide(level));
                for (unsigned i = 0; i < 4; ++i)
                    if (m_masks[i])
                        pixman_image_composite32(PIXMAN_OP_ADD, m_inputs[i].Pixman(face, level), m_masks[i],
                                                 m_peer.Pixman(face, level), 0, 0, 0, 0, 0, 0, side, side);
            }
        benchmark::ClobberMemory();
    }

    // Empty when both cubes agree within the tolerance, else the first
    // byte that differs.
    std::string Compare() {
        BlendOurs();
        BlendPixman();
        for (unsigned face = 0; face < IMG_CUBE_FACES; ++face)
            for (unsigned level = 0; level < CUBE_MAP_OUTPUT_LEVELS; ++level) {
                const uint32_t bytes = 4 * BenchCubeSide(level) * BenchCubeSide(level);
                for (uint32_t i = 0; i < bytes; ++i) {
                    const int ours = m_ours.Level(face, level)[i];
                    const int peer = m_peer.Level(face, level)[i];
                    if (std::abs(ours - peer) > BENCH_CUBE_TOLERANCE) {
                        char text[96];
                        snprintf(text, sizeof text, "face %u level %u byte %u: ours %d, pixman's %d", face, level, i,
                                 ours, peer);
                        return text;
                    }
                }
            }
        return {};
    }

private:
    float m_w, m_d;
    CBenchCube m_inputs[4] = {CBenchCube(1), CBenchCube(2), CBenchCube(3), CBenchCube(4)};
    CBenchCube m_ours{5};
    CBenchCube m_peer{6};
    pixman_image_t* m_masks[4] = {};
};

void BM_CubeMapLerpRatio(benchmark::State& state, float w, float d) {
    CBenchCubeBlend blend(w, d);
    const std::string difference = blend.Compare();
    if (!difference.empty()) {
        state.SkipWithError(("the two sides blended different cubes: " + difference).c_str());
        return;
    }
    BenchRatioLoop(state, [&] { blend.BlendOurs(); }, [&] { blend.BlendPixman(); });
}

BENCHMARK_CAPTURE(BM_CubeMapLerpRatio, Mixed, 0.3f, 0.7f)->MinTime(BENCH_CUBE_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_CubeMapLerpRatio, Pair, 0.4f, 1.0f)->MinTime(BENCH_CUBE_MIN_SECONDS);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "A 64 x 64 cube of 4 levels blended from four against pixman's masked ADD "
                               "composites (pixman's time / ours):");
}
