// One hundred guild emblems of 256 x 256 composed as the emblem context
// has the texture layer compose them: the background copied in and tinted
// by its colour, the work flipped by the combined mode, the foreground
// dyed by two colours through its masks and cut by its third, the work
// flipped by the foreground's mode. Ours works on "DXT5" blocks with
// "DXTA" masks (ImgProcessComposite, ImgFlip, the emblem context's pass
// codes and flip modes); pixman does the same layer operations on
// "ARGB 8888" images: the copy, a multiplied tint, flips through a mirror
// transform, the dyed foreground laid over through each a8 mask. The flip
// modes cycle through every pair of background and foreground modes.
// Before any timing both results must agree where no foreground mask
// covers (the background with its own flip), or the run fails.

#include "Bench/BenchImgConvert.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/Img/ImgComposite.h"
#include "Engine/Gr/Img/ImgFlip.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Game/Emblem/EmContextInt.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t BENCH_SIDE = Emblem::EMBLEM_TEXTURE_SIZE;
constexpr unsigned BENCH_EMBLEMS = 100;
constexpr double BENCH_MIN_SECONDS = 0.5;
// The foreground's masks: two dyes over the figure's halves, the cut over
// the figure; the figure keeps to the middle, so the corners show the
// background alone.
constexpr uint32_t BENCH_FIGURE_MIN = 64, BENCH_FIGURE_MAX = 192;

uint32_t BenchFlags(unsigned emblem) { return emblem % 16; }

std::vector<uint32_t> BenchBackgroundPixels() {
    std::vector<uint32_t> pixels(size_t(BENCH_SIDE) * BENCH_SIDE);
    for (uint32_t y = 0; y < BENCH_SIDE; ++y)
        for (uint32_t x = 0; x < BENCH_SIDE; ++x) {
            const uint32_t r = 255 - (x / 32) * 24, g = 40 + (y / 32) * 24;
            pixels[y * BENCH_SIDE + x] = 0xFF000000u | r << 16 | g << 8 | 0x30;
        }
    return pixels;
}

std::vector<uint32_t> BenchForegroundPixels() { return std::vector<uint32_t>(size_t(BENCH_SIDE) * BENCH_SIDE, 0xFFE03030u); }

bool BenchInFigure(uint32_t x, uint32_t y) {
    return x >= BENCH_FIGURE_MIN && x < BENCH_FIGURE_MAX && y >= BENCH_FIGURE_MIN && y < BENCH_FIGURE_MAX;
}

// Mask n: 0 the figure's top half, 1 its bottom half, 2 the whole figure.
std::vector<uint8_t> BenchMaskCoverage(unsigned n) {
    std::vector<uint8_t> coverage(size_t(BENCH_SIDE) * BENCH_SIDE, 0);
    const uint32_t middle = (BENCH_FIGURE_MIN + BENCH_FIGURE_MAX) / 2;
    for (uint32_t y = 0; y < BENCH_SIDE; ++y)
        for (uint32_t x = 0; x < BENCH_SIDE; ++x) {
            const bool half = n == 0 ? y < middle : n == 1 ? y >= middle : true;
            coverage[y * BENCH_SIDE + x] = BenchInFigure(x, y) && half ? 0xFF : 0;
        }
    return coverage;
}

// The background's tint is the identity, so that both sides agree on it;
// the dyes turn the foreground's hue.
constexpr ImgCompositePass kBenchIdentity = {0, 1, 0, 1, 1};
constexpr ImgCompositePass kBenchDyes[2] = {{0.1f, 1.0f, 2.1f, 1.1f, 1.0f}, {-0.1f, 1.0f, 4.2f, 1.0f, 1.0f}};
constexpr uint32_t kBenchDyeColors[2] = {0xFF40E040u, 0xFF4040E0u};

class CBenchOurs {
public:
    bool Build() {
        m_background = BenchImgEncode(BenchBackgroundPixels(), BENCH_SIDE, GR_FORMAT_DXT5);
        m_foreground = BenchImgEncode(BenchForegroundPixels(), BENCH_SIDE, GR_FORMAT_DXT5);
        for (unsigned n = 0; n < 3; ++n) {
            std::vector<uint32_t> argb(size_t(BENCH_SIDE) * BENCH_SIDE);
            const std::vector<uint8_t> coverage = BenchMaskCoverage(n);
            for (size_t i = 0; i < argb.size(); ++i)
                argb[i] = coverage[i] ? 0xFFFFFFFFu : 0;
            m_masks[n] = BenchImgEncode(argb, BENCH_SIDE, GR_FORMAT_DXTA);
            if (m_masks[n].empty())
                return false;
        }
        m_work.resize(m_background.size());
        return !m_background.empty() && !m_foreground.empty();
    }
    bool Compose(uint32_t flags) {
        std::memcpy(m_work.data(), m_background.data(), m_work.size());
        ImgCompositeParams tint = Params(m_background.data());
        Add(&tint, nullptr, kBenchIdentity, Emblem::EMBLEM_PASS_TINT);
        if (!ImgProcessComposite(tint))
            return false;
        Flip(Emblem::EmFirstFlip(flags));
        ImgCompositeParams dyes = Params(m_foreground.data());
        Add(&dyes, m_masks[0].data(), kBenchDyes[0], Emblem::EMBLEM_PASS_DYE);
        Add(&dyes, m_masks[1].data(), kBenchDyes[1], Emblem::EMBLEM_PASS_DYE);
        Add(&dyes, m_masks[2].data(), kBenchIdentity, Emblem::EMBLEM_PASS_CUT);
        if (!ImgProcessComposite(dyes))
            return false;
        Flip(Emblem::EmSecondFlip(flags));
        return true;
    }
    bool ComposeAll() {
        for (unsigned emblem = 0; emblem < BENCH_EMBLEMS; ++emblem)
            if (!Compose(BenchFlags(emblem)))
                return false;
        return true;
    }
    std::vector<uint32_t> Pixels() const { return BenchImgDecodeDxt5(m_work, BENCH_SIDE); }

private:
    ImgCompositeParams Params(const uint8_t* source) {
        ImgCompositeParams params{};
        params.destBits = m_work.data();
        params.sourceBits = source;
        params.destDims = params.sourceDims = {BENCH_SIDE, BENCH_SIDE};
        params.sourceRect = {0, 0, BENCH_SIDE, BENCH_SIDE};
        return params;
    }
    static void Add(ImgCompositeParams* params, const uint8_t* mask, const ImgCompositePass& pass, uint32_t code) {
        params->maskBits[params->passCount] = mask;
        params->passes[params->passCount] = pass;
        params->passCodes[params->passCount] = code;
        ++params->passCount;
    }
    void Flip(uint32_t mode) {
        uint8_t* bits[1] = {m_work.data()};
        ImgFlip(bits, GR_FORMAT_DXT5, ImgDims{BENCH_SIDE, BENCH_SIDE}, 1, (mode & GR_TEXTURE_FLIP_HORIZONTAL) != 0,
                (mode & GR_TEXTURE_FLIP_VERTICAL) != 0);
    }

    std::vector<uint8_t> m_background;
    std::vector<uint8_t> m_foreground;
    std::vector<uint8_t> m_masks[3];
    std::vector<uint8_t> m_work;
};

class CBenchPixman {
public:
    ~CBenchPixman() {
        for (pixman_image_t* image : {m_background, m_foreground, m_masks[0], m_masks[1], m_masks[2], m_dyes[0],
                                      m_dyes[1], m_white, m_work, m_flipped})
            if (image)
                pixman_image_unref(image);
    }
    bool Build() {
        m_backgroundPixels = BenchBackgroundPixels();
        m_foregroundPixels = BenchForegroundPixels();
        m_background = Argb(m_backgroundPixels.data());
        m_foreground = Argb(m_foregroundPixels.data());
        for (unsigned n = 0; n < 3; ++n) {
            m_maskPixels[n] = BenchMaskCoverage(n);
            m_masks[n] = pixman_image_create_bits(PIXMAN_a8, BENCH_SIDE, BENCH_SIDE,
                                                  reinterpret_cast<uint32_t*>(m_maskPixels[n].data()), BENCH_SIDE);
        }
        for (unsigned n = 0; n < 2; ++n)
            m_dyes[n] = Solid(kBenchDyeColors[n]);
        m_white = Solid(0xFFFFFFFFu);
        m_workPixels.assign(size_t(BENCH_SIDE) * BENCH_SIDE, 0);
        m_flippedPixels.assign(size_t(BENCH_SIDE) * BENCH_SIDE, 0);
        m_work = Argb(m_workPixels.data());
        m_flipped = Argb(m_flippedPixels.data());
        return m_background && m_foreground && m_masks[0] && m_masks[1] && m_masks[2] && m_dyes[0] && m_dyes[1] &&
               m_white && m_work && m_flipped;
    }
    void Compose(uint32_t flags) {
        Composite(PIXMAN_OP_SRC, m_background, nullptr);
        Composite(PIXMAN_OP_MULTIPLY, m_white, nullptr);
        Flip(Emblem::EmFirstFlip(flags));
        for (unsigned n = 0; n < 2; ++n) {
            Composite(PIXMAN_OP_OVER, m_foreground, m_masks[n]);
            Composite(PIXMAN_OP_MULTIPLY, m_dyes[n], m_masks[n]);
        }
        Composite(PIXMAN_OP_OVER, m_foreground, m_masks[2]);
        Flip(Emblem::EmSecondFlip(flags));
    }
    void ComposeAll() {
        for (unsigned emblem = 0; emblem < BENCH_EMBLEMS; ++emblem)
            Compose(BenchFlags(emblem));
    }
    const std::vector<uint32_t>& Pixels() const { return m_workPixels; }

private:
    static pixman_image_t* Argb(uint32_t* pixels) {
        return pixman_image_create_bits(PIXMAN_a8r8g8b8, BENCH_SIDE, BENCH_SIDE, pixels, BENCH_SIDE * 4);
    }
    static pixman_image_t* Solid(uint32_t argb) {
        const pixman_color_t color = {uint16_t(((argb >> 16) & 0xFF) * 257), uint16_t(((argb >> 8) & 0xFF) * 257),
                                      uint16_t((argb & 0xFF) * 257), 0xFFFF};
        return pixman_image_create_solid_fill(&color);
    }
    void Composite(pixman_op_t op, pixman_image_t* source, pixman_image_t* mask) {
        pixman_image_composite32(op, source, mask, m_work, 0, 0, 0, 0, 0, 0, BENCH_SIDE, BENCH_SIDE);
    }
    // The work mirrored through a transform into the spare image, which
    // becomes the work.
    void Flip(uint32_t mode) {
        if (!mode)
            return;
        const bool horizontal = (mode & GR_TEXTURE_FLIP_HORIZONTAL) != 0;
        const bool vertical = (mode & GR_TEXTURE_FLIP_VERTICAL) != 0;
        pixman_transform_t mirror;
        pixman_transform_init_identity(&mirror);
        const pixman_fixed_t side = pixman_int_to_fixed(int(BENCH_SIDE));
        if (horizontal) {
            mirror.matrix[0][0] = -pixman_fixed_1;
            mirror.matrix[0][2] = side;
        }
        if (vertical) {
            mirror.matrix[1][1] = -pixman_fixed_1;
            mirror.matrix[1][2] = side;
        }
        pixman_image_set_transform(m_work, &mirror);
        pixman_image_composite32(PIXMAN_OP_SRC, m_work, nullptr, m_flipped, 0, 0, 0, 0, 0, 0, BENCH_SIDE, BENCH_SIDE);
        pixman_image_set_transform(m_work, nullptr);
        std::swap(m_work, m_flipped);
        m_workPixels.swap(m_flippedPixels);
    }

    std::vector<uint32_t> m_backgroundPixels, m_foregroundPixels, m_workPixels, m_flippedPixels;
    std::vector<uint8_t> m_maskPixels[3];
    pixman_image_t* m_background = nullptr;
    pixman_image_t* m_foreground = nullptr;
    pixman_image_t* m_masks[3] = {};
    pixman_image_t* m_dyes[2] = {};
    pixman_image_t* m_white = nullptr;
    pixman_image_t* m_work = nullptr;
    pixman_image_t* m_flipped = nullptr;
};

// Outside the figure both hold the flipped background (DXT rounding
// aside); empty when they agree for every flag combination.
std::string BenchDifference(CBenchOurs& ours, CBenchPixman& peer) {
    for (uint32_t flags = 0; flags < 16; ++flags) {
        if (!ours.Compose(flags))
            return "our composite refused the emblem";
        peer.Compose(flags);
        const std::vector<uint32_t> a = ours.Pixels();
        const std::vector<uint32_t>& b = peer.Pixels();
        for (uint32_t y = 2; y < BENCH_SIDE; y += 29)
            for (uint32_t x = 2; x < BENCH_SIDE; x += 31) {
                if (BenchInFigure(x, y))
                    continue;
                const uint32_t p = a[y * BENCH_SIDE + x], q = b[y * BENCH_SIDE + x];
                for (unsigned shift = 0; shift < 24; shift += 8)
                    if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > 12)
                        return "flags " + std::to_string(flags) + ": (" + std::to_string(x) + ", " +
                               std::to_string(y) + ") differs: " + std::to_string(p) + " against " + std::to_string(q);
            }
    }
    return "";
}

void BM_ComposeEmblems(benchmark::State& state) {
    CBenchOurs ours;
    CBenchPixman peer;
    if (!ours.Build() || !peer.Build()) {
        state.SkipWithError("cannot make the emblems' images");
        return;
    }
    const std::string difference = BenchDifference(ours, peer);
    if (!difference.empty()) {
        state.SkipWithError(difference.c_str());
        return;
    }
    BenchRatioLoop(state, [&] { benchmark::DoNotOptimize(ours.ComposeAll()); }, [&] { peer.ComposeAll(); });
}

BENCHMARK(BM_ComposeEmblems)->MinTime(BENCH_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Speed relative to pixman, 100 emblems of two tinted, flipped layers:");
}
