// Blending "ARGB 8888" onto "ARGB 8888" and onto "RGB 565" with the image
// library's blenders (the processor's, and the SSE2 ones) against pixman's
// OVER on the same buffers. Our blend weighs the source by its alpha in
// steps of 1/15; pixman takes premultiplied pixels and weighs by alpha /
// 255, so it is given the source premultiplied (once, before timing). Each
// ratio row first checks that both sides drew the same picture: every
// channel within one step of the 4-bit weight (|source - dest| / 30) and
// the roundings of both sides (2), and for "RGB 565" two levels of the
// narrow channel more: pixman truncates to them, ours rounds up from a
// little below the middle.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgBltBlendSimd.h"
#include "Engine/Gr/Img/ImgCvt.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int BENCH_BLEND_SIDE = 1024;
constexpr double BENCH_BLEND_MIN_SECONDS = 1.0;

// Source pixels with every alpha level; destination pixels opaque.
class CBenchBlendImages {
public:
    explicit CBenchBlendImages(unsigned destFormat)
        : m_destFormat(destFormat), m_destBytes(destFormat == GR_FORMAT_RGB_565 ? 2 : 4),
          m_source(size_t(BENCH_BLEND_SIDE) * BENCH_BLEND_SIDE), m_premultiplied(m_source.size()),
          m_start(m_source.size() * m_destBytes), m_dest(m_start.size()) {
        for (int y = 0; y < BENCH_BLEND_SIDE; ++y) {
            for (int x = 0; x < BENCH_BLEND_SIDE; ++x) {
                const uint32_t alpha = uint32_t(x * 7 + y * 13) & 0xFF;
                const uint32_t red = uint32_t(x * 3) & 0xFF;
                const size_t i = size_t(y) * BENCH_BLEND_SIDE + x;
                m_source[i] = alpha << 24 | red << 16 | (uint32_t(y) & 0xFF);
                m_premultiplied[i] = alpha << 24 | BenchBlendTimes(red, alpha) << 16 |
                                     BenchBlendTimes(uint32_t(y) & 0xFF, alpha);
            }
        }
        for (size_t i = 0; i < m_start.size(); ++i)
            m_start[i] = uint8_t(i * 31 + 7) | (m_destBytes == 4 && i % 4 == 3 ? 0xFF : 0);
        Reset();
    }

    void Reset() { std::memcpy(m_dest.data(), m_start.data(), m_dest.size()); }

    void BlendOurs() {
        const CBltInterface* converter = ImgCvtFindBlt(m_destFormat, GR_FORMAT_ARGB_8888, GR_BLT_BLEND);
        BlendWith([converter](auto... args) { converter->Blt(args...); });
    }

    // The SSE2 blender, which processors without AVX2 run.
    void BlendOursSse2() {
        BlendWith(m_destBytes == 2 ? g_bltBlendSse2.argbOnto565 : g_bltBlendSse2.argbOntoArgb);
    }

    void BlendPixman() {
        pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, BENCH_BLEND_SIDE, BENCH_BLEND_SIDE,
                                                          m_premultiplied.data(), BENCH_BLEND_SIDE * 4);
        pixman_image_t* dest = pixman_image_create_bits(
            m_destBytes == 2 ? PIXMAN_r5g6b5 : PIXMAN_a8r8g8b8, BENCH_BLEND_SIDE, BENCH_BLEND_SIDE,
            reinterpret_cast<uint32_t*>(m_dest.data()), BENCH_BLEND_SIDE * int(m_destBytes));
        pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, dest, 0, 0, 0, 0, 0, 0, BENCH_BLEND_SIDE,
                                 BENCH_BLEND_SIDE);
        pixman_image_unref(dest);
        pixman_image_unref(source);
        benchmark::ClobberMemory();
    }

    // Empty when the two blends drew the same picture (within the rounding
    // above), else the first pixel that differs.
    std::string CompareWithPixman(void (CBenchBlendImages::*blend)()) {
        Reset();
        (this->*blend)();
        const std::vector<uint8_t> ours = m_dest;
        Reset();
        BlendPixman();
        const std::vector<uint8_t> peer = m_dest;
        Reset();
        for (size_t i = 0; i < m_source.size(); ++i) {
            const uint32_t start = Widened(m_start, i);
            const uint32_t mine = Widened(ours, i);
            const uint32_t theirs = Widened(peer, i);
            for (unsigned shift = 0; shift < 24; shift += 8) {
                const int source = int(m_source[i] >> shift & 0xFF);
                const int dest = int(start >> shift & 0xFF);
                const int narrowStep = m_destBytes == 2 ? (shift == 8 ? 2 * 4 : 2 * 8) : 0;
                const int allowed = std::abs(source - dest) / 30 + 2 + narrowStep;
                if (std::abs(int(mine >> shift & 0xFF) - int(theirs >> shift & 0xFF)) > allowed) {
                    char text[96];
                    snprintf(text, sizeof text, "pixel %zu: ours %08X, pixman's %08X (as ARGB 8888)", i, mine,
                             theirs);
                    return text;
                }
            }
        }
        return {};
    }

private:
    // value x alpha / 255 rounded to nearest, as premultiplied pixels hold it.
    static uint32_t BenchBlendTimes(uint32_t value, uint32_t alpha) { return (value * alpha + 127) / 255; }

    // Pixel i of a destination buffer as "ARGB 8888", "RGB 565" widened by
    // repeating its bits.
    uint32_t Widened(const std::vector<uint8_t>& pixels, size_t i) const {
        if (m_destBytes == 4) {
            uint32_t pixel;
            std::memcpy(&pixel, &pixels[4 * i], 4);
            return pixel;
        }
        const uint32_t pixel = uint32_t(pixels[2 * i]) | uint32_t(pixels[2 * i + 1]) << 8;
        const uint32_t red = pixel >> 11;
        const uint32_t green = pixel >> 5 & 0x3F;
        const uint32_t blue = pixel & 0x1F;
        return (red << 3 | red >> 2) << 16 | (green << 2 | green >> 4) << 8 | (blue << 3 | blue >> 2);
    }

    template <class Blend>
    void BlendWith(Blend blend) {
        blend(m_dest.data(), BENCH_BLEND_SIDE * int(m_destBytes), reinterpret_cast<const uint8_t*>(m_source.data()),
              BENCH_BLEND_SIDE * 4, ImgDims{BENCH_BLEND_SIDE, BENCH_BLEND_SIDE});
        benchmark::ClobberMemory();
    }

    unsigned m_destFormat;
    unsigned m_destBytes;
    std::vector<uint32_t> m_source;
    std::vector<uint32_t> m_premultiplied;  // pixman's copy of the source
    std::vector<uint8_t> m_start;
    std::vector<uint8_t> m_dest;
};

// One blend (ours or pixman's) timed alone.
void BM_ImgBlend(benchmark::State& state, unsigned destFormat, void (CBenchBlendImages::*blend)()) {
    CBenchBlendImages images(destFormat);
    for (auto _ : state) {
        state.PauseTiming();
        images.Reset();
        state.ResumeTiming();
        (images.*blend)();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * BENCH_BLEND_SIDE * BENCH_BLEND_SIDE);
}

// Both on the same buffers in one loop, alternating, once they are seen to
// draw the same picture; speed = pixman's time over ours.
void BM_ImgBlendRatio(benchmark::State& state, unsigned destFormat, void (CBenchBlendImages::*blend)()) {
    CBenchBlendImages images(destFormat);
    const std::string difference = images.CompareWithPixman(blend);
    if (!difference.empty()) {
        state.SkipWithError(("the two sides drew different pictures: " + difference).c_str());
        return;
    }
    BenchRatioLoop(
        state, [&] { (images.*blend)(); }, [&] { images.BlendPixman(); }, [&] { images.Reset(); });
}

BENCHMARK_CAPTURE(BM_ImgBlend, OursArgb8888, GR_FORMAT_ARGB_8888, &CBenchBlendImages::BlendOurs)
    ->MinTime(BENCH_BLEND_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_ImgBlend, PixmanArgb8888, GR_FORMAT_ARGB_8888, &CBenchBlendImages::BlendPixman)
    ->MinTime(BENCH_BLEND_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_ImgBlendRatio, Argb8888, GR_FORMAT_ARGB_8888, &CBenchBlendImages::BlendOurs)
    ->MinTime(BENCH_BLEND_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_ImgBlendRatio, Argb8888Sse2, GR_FORMAT_ARGB_8888, &CBenchBlendImages::BlendOursSse2)
    ->MinTime(BENCH_BLEND_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_ImgBlend, OursRgb565, GR_FORMAT_RGB_565, &CBenchBlendImages::BlendOurs)
    ->MinTime(BENCH_BLEND_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_ImgBlend, PixmanRgb565, GR_FORMAT_RGB_565, &CBenchBlendImages::BlendPixman)
    ->MinTime(BENCH_BLEND_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_ImgBlendRatio, Rgb565, GR_FORMAT_RGB_565, &CBenchBlendImages::BlendOurs)
    ->MinTime(BENCH_BLEND_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_ImgBlendRatio, Rgb565Sse2, GR_FORMAT_RGB_565, &CBenchBlendImages::BlendOursSse2)
    ->MinTime(BENCH_BLEND_MIN_SECONDS);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "\"ARGB 8888\" blended onto \"ARGB 8888\" and \"RGB 565\" against pixman's OVER "
                               "(pixman's time / ours):");
}
