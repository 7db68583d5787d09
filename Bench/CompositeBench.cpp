// One character's colour texture composited from its parts: eight parts of
// 256 x 256 (skin, face, hair and armour), each laid into its cell of the
// 1024 x 1024 texture, then tinted where each of its dye masks covers (up to
// two dyes a part). Ours works as the composite builder does, on the "DXT5"
// blocks with "DXTA" masks (ImgProcessComposite, the texture layer's pass
// codes); pixman does the same layer operations on "ARGB 8888" images: the
// part's image copied into place, then each dye a solid colour multiplied in
// through its a8 mask. Before any timing both results must agree on every
// part's undyed rows (the part's colour in its cell), or the run fails.

#include "Bench/BenchImgConvert.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgComposite.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Engine/Gr/Img/ImgSize.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint32_t BENCH_SIDE = 1024;
constexpr uint32_t BENCH_PART = 256;
constexpr double BENCH_MIN_SECONDS = 0.5;
// The texture layer's pass codes the composite builder hands on.
constexpr uint32_t BENCH_PASS_BASE = 200;
constexpr uint32_t BENCH_PASS_TINT_MASKED = 129;

struct CBenchPart {
    uint32_t cell;    // 0..15 of the 4 x 4 grid
    uint32_t color;   // AARRGGBB
    unsigned dyes;    // masks over the first rows, a quarter each
};

const CBenchPart s_benchParts[] = {
    {12, 0xFFD0A080, 0}, {13, 0xFFD0A080, 0}, {14, 0xFFD0A080, 0}, {15, 0xFFD0A080, 0},
    {9, 0xFFD0A080, 0},  {10, 0xFF503018, 1}, {0, 0xFF3050A0, 2},  {3, 0xFF604830, 1},
};
constexpr uint32_t s_benchDyeColors[2] = {0xFF80C0FF, 0xFFFFA040};

std::vector<uint32_t> BenchFill(uint32_t side, uint32_t color) {
    return std::vector<uint32_t>(size_t(side) * side, color);
}

// A part's image: its colour, a darker band and a lighter square.
std::vector<uint32_t> BenchPartPixels(uint32_t color) {
    std::vector<uint32_t> pixels = BenchFill(BENCH_PART, color);
    for (uint32_t y = 0; y < BENCH_PART; ++y)
        for (uint32_t x = 0; x < BENCH_PART; ++x) {
            if (y >= 24 && y < 40)
                pixels[y * BENCH_PART + x] = (color & 0xFF000000u) | ((color >> 1) & 0x7F7F7Fu);
            else if (x >= 96 && x < 160 && y >= 150 && y < 214)
                pixels[y * BENCH_PART + x] = color | 0x00404040u;
        }
    return pixels;
}

// Mask n: white over its quarter of the rows.
std::vector<uint32_t> BenchMaskPixels(unsigned n) {
    std::vector<uint32_t> pixels = BenchFill(BENCH_PART, 0);
    for (uint32_t y = n * BENCH_PART / 4; y < (n + 1) * BENCH_PART / 4; ++y)
        for (uint32_t x = 0; x < BENCH_PART; ++x)
            pixels[y * BENCH_PART + x] = 0xFFFFFFFFu;
    return pixels;
}

// The dye colour as the composite's colour shift: a brightness and hue
// that move the part toward the dye.
ImgCompositePass BenchDyePass(unsigned n) {
    return n ? ImgCompositePass{0.1f, 1.0f, 0.6f, 1.2f, 1.0f} : ImgCompositePass{-0.1f, 1.0f, 2.4f, 1.1f, 1.0f};
}

class CBenchOurs {
public:
    bool Build() {
        for (const CBenchPart& part : s_benchParts) {
            m_sources.push_back(BenchImgEncode(BenchPartPixels(part.color), BENCH_PART, GR_FORMAT_DXT5));
            if (m_sources.back().empty())
                return false;
        }
        for (unsigned n = 0; n < 2; ++n) {
            m_masks[n] = BenchImgEncode(BenchMaskPixels(n), BENCH_PART, GR_FORMAT_DXTA);
            if (m_masks[n].empty())
                return false;
        }
        m_ground = BenchImgEncode(BenchFill(BENCH_SIDE, 0xFF000000u), BENCH_SIDE, GR_FORMAT_DXT5);
        m_dest = m_ground;
        return !m_ground.empty();
    }
    void Reset() { m_dest = m_ground; }
    bool Composite() {
        for (size_t i = 0; i < std::size(s_benchParts); ++i) {
            const CBenchPart& part = s_benchParts[i];
            ImgCompositeParams params{};
            params.destBits = m_dest.data();
            params.sourceBits = m_sources[i].data();
            params.destDims = {BENCH_SIDE, BENCH_SIDE};
            params.sourceDims = {BENCH_PART, BENCH_PART};
            params.destPoint = {(part.cell % 4) * BENCH_PART, (part.cell / 4) * BENCH_PART};
            params.sourceRect = {0, 0, BENCH_PART, BENCH_PART};
            params.passes[0] = {0, 1, 0, 1, 1};
            params.passCodes[0] = BENCH_PASS_BASE;
            params.passCount = 1;
            for (unsigned n = 0; n < part.dyes; ++n) {
                params.maskBits[params.passCount] = m_masks[n].data();
                params.passes[params.passCount] = BenchDyePass(n);
                params.passCodes[params.passCount] = BENCH_PASS_TINT_MASKED;
                ++params.passCount;
            }
            if (!ImgProcessComposite(params))
                return false;
        }
        return true;
    }
    std::vector<uint32_t> Pixels() const { return BenchImgDecodeDxt5(m_dest, BENCH_SIDE); }

private:
    std::vector<std::vector<uint8_t>> m_sources;
    std::vector<uint8_t> m_masks[2];
    std::vector<uint8_t> m_ground;
    std::vector<uint8_t> m_dest;
};

class CBenchPixman {
public:
    ~CBenchPixman() {
        for (pixman_image_t* image : m_sources)
            pixman_image_unref(image);
        for (pixman_image_t* image : {m_masks[0], m_masks[1], m_dyes[0], m_dyes[1], m_dest})
            if (image)
                pixman_image_unref(image);
    }
    bool Build() {
        for (const CBenchPart& part : s_benchParts) {
            m_sourcePixels.push_back(BenchPartPixels(part.color));
            m_sources.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, BENCH_PART, BENCH_PART,
                                                         m_sourcePixels.back().data(), BENCH_PART * 4));
        }
        for (unsigned n = 0; n < 2; ++n) {
            m_maskPixels[n].assign(size_t(BENCH_PART) * BENCH_PART, 0);
            const std::vector<uint32_t> mask = BenchMaskPixels(n);
            for (size_t i = 0; i < mask.size(); ++i)
                m_maskPixels[n][i] = uint8_t(mask[i] >> 24);
            m_masks[n] = pixman_image_create_bits(PIXMAN_a8, BENCH_PART, BENCH_PART,
                                                  reinterpret_cast<uint32_t*>(m_maskPixels[n].data()), BENCH_PART);
            const uint32_t dye = s_benchDyeColors[n];
            const pixman_color_t color = {uint16_t(((dye >> 16) & 0xFF) * 257), uint16_t(((dye >> 8) & 0xFF) * 257),
                                          uint16_t((dye & 0xFF) * 257), 0xFFFF};
            m_dyes[n] = pixman_image_create_solid_fill(&color);
        }
        m_destPixels = BenchFill(BENCH_SIDE, 0xFF000000u);
        m_dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, BENCH_SIDE, BENCH_SIDE, m_destPixels.data(), BENCH_SIDE * 4);
        for (pixman_image_t* image : m_sources)
            if (!image)
                return false;
        return m_masks[0] && m_masks[1] && m_dyes[0] && m_dyes[1] && m_dest;
    }
    void Reset() { std::fill(m_destPixels.begin(), m_destPixels.end(), 0xFF000000u); }
    void Composite() {
        for (size_t i = 0; i < std::size(s_benchParts); ++i) {
            const CBenchPart& part = s_benchParts[i];
            const int x = int((part.cell % 4) * BENCH_PART), y = int((part.cell / 4) * BENCH_PART);
            pixman_image_composite32(PIXMAN_OP_SRC, m_sources[i], nullptr, m_dest, 0, 0, 0, 0, x, y, BENCH_PART,
                                     BENCH_PART);
            for (unsigned n = 0; n < part.dyes; ++n)
                pixman_image_composite32(PIXMAN_OP_MULTIPLY, m_dyes[n], m_masks[n], m_dest, 0, 0, 0, 0, x, y,
                                         BENCH_PART, BENCH_PART);
        }
    }
    const std::vector<uint32_t>& Pixels() const { return m_destPixels; }

private:
    std::vector<std::vector<uint32_t>> m_sourcePixels;
    std::vector<pixman_image_t*> m_sources;
    std::vector<uint8_t> m_maskPixels[2];
    pixman_image_t* m_masks[2] = {};
    pixman_image_t* m_dyes[2] = {};
    std::vector<uint32_t> m_destPixels;
    pixman_image_t* m_dest = nullptr;
};

// Each part's rows below its dye masks hold its colour on both sides (DXT
// rounding aside); empty when they agree.
std::string BenchDifference(const std::vector<uint32_t>& ours, const std::vector<uint32_t>& theirs) {
    for (const CBenchPart& part : s_benchParts) {
        const uint32_t x0 = (part.cell % 4) * BENCH_PART, y0 = (part.cell / 4) * BENCH_PART;
        const uint32_t y = y0 + BENCH_PART - 8, x = x0 + 8;
        const uint32_t a = ours[y * BENCH_SIDE + x], b = theirs[y * BENCH_SIDE + x];
        for (unsigned shift = 0; shift < 24; shift += 8) {
            const int difference = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
            if (std::abs(difference) > 12)
                return "cell " + std::to_string(part.cell) + " differs: " + std::to_string(a) + " against " +
                       std::to_string(b);
        }
    }
    return "";
}

void BM_CompositeCharacter(benchmark::State& state) {
    CBenchOurs ours;
    CBenchPixman peer;
    if (!ours.Build() || !peer.Build()) {
        state.SkipWithError("cannot make the parts' images");
        return;
    }
    if (!ours.Composite()) {
        state.SkipWithError("our composite refused the parts");
        return;
    }
    peer.Composite();
    const std::string difference = BenchDifference(ours.Pixels(), peer.Pixels());
    if (!difference.empty()) {
        state.SkipWithError(difference.c_str());
        return;
    }
    BenchRatioLoop(
        state, [&] { benchmark::DoNotOptimize(ours.Composite()); }, [&] { peer.Composite(); },
        [&] {
            ours.Reset();
            peer.Reset();
        });
}

BENCHMARK(BM_CompositeCharacter)->MinTime(BENCH_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Speed relative to pixman, one character's colour texture from 8 parts:");
}
