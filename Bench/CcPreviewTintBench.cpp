// The preview's colour texture after a dye change: the coat's 512 x 512
// texture painted again with the layers the composite texture code plans
// for an armour part (CpsComponentPlan: the part's base copied, then cut by
// its cut mask and tinted through its four dye masks), the changed channel
// alternating between two dyes. Ours carries the plan out as the composite
// builder does, on "DXT5" blocks with "DXTA" masks (ImgProcessComposite);
// pixman does the same layers on "ARGB 8888" images: the base composited
// through the a8 cut mask, then each channel's tinted colour (the channel's
// colour shift applied to the base's colour, which is uniform here), opaque,
// laid over through its a8 mask. Before any timing both must agree on the undyed rows
// and on every dye band, and every band must have moved from the base, or
// the run fails.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgComposite.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Engine/Gr/Img/ImgSize.h"
#include "Game/Char/Composite.h"
#include "Game/Char/CompositeData.h"
#include "Game/Char/CompositeTexture.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t CC_BENCH_SIDE = 512;
constexpr uint32_t CC_BENCH_DYED_ROWS = 448;  // four dye bands of 112 rows; the rest undyed
constexpr uint32_t CC_BENCH_BASE = 0xFFA08060u;
constexpr double CC_BENCH_MIN_SECONDS = 0.5;

// The coat's four channel colours, and the second dye the change swaps into
// channel 1.
// Shifts that keep every lane inside 0..1: the composite recolours a block's
// two endpoints and clamps them, which differs from clamping each pixel.
const CompositeColor s_ccBenchChannels[4] = {
    {0.0f, 1.0f, 0.4f, 1.1f, 1.0f},  {0.1f, 0.9f, 2.2f, 0.8f, 1.0f},
    {0.0f, 1.1f, 4.0f, 1.1f, 0.9f},  {-0.1f, 1.0f, 5.5f, 0.6f, 1.1f},
};
const CompositeColor s_ccBenchChanged = {0.2f, 1.0f, 1.2f, 1.4f, 0.8f};

std::vector<uint32_t> CcBenchPixels(uint32_t color) {
    return std::vector<uint32_t>(size_t(CC_BENCH_SIDE) * CC_BENCH_SIDE, color);
}

// Mask n (0..3) covers its band of the dyed rows; the cut mask (n = 4) all.
bool CcBenchMasked(unsigned n, uint32_t y) {
    return n == 4 || (y >= n * CC_BENCH_DYED_ROWS / 4 && y < (n + 1) * CC_BENCH_DYED_ROWS / 4);
}

std::vector<uint32_t> CcBenchMaskPixels(unsigned n) {
    std::vector<uint32_t> pixels = CcBenchPixels(0);
    for (uint32_t y = 0; y < CC_BENCH_SIDE; ++y)
        if (CcBenchMasked(n, y))
            std::fill_n(pixels.begin() + size_t(y) * CC_BENCH_SIDE, CC_BENCH_SIDE, 0xFFFFFFFFu);
    return pixels;
}

std::vector<uint8_t> CcBenchConvert(const std::vector<uint8_t>& from, unsigned fromFormat, unsigned toFormat) {
    const ImgDims dims{CC_BENCH_SIDE, CC_BENCH_SIDE};
    std::vector<uint8_t> bits(ImgCalcLevelBytes(toFormat, dims, 0));
    uint8_t* dest[1] = {bits.data()};
    const uint8_t* source[1] = {from.data()};
    if (!ImgBltFull(dest, toFormat, nullptr, source, fromFormat, nullptr, dims, 1, 0, nullptr))
        bits.clear();
    return bits;
}

std::vector<uint8_t> CcBenchBytes(const std::vector<uint32_t>& pixels) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(pixels.data());
    return std::vector<uint8_t>(bytes, bytes + pixels.size() * 4);
}

// The armour part's passes as the composite texture code plans them.
bool CcBenchPlanPasses(std::vector<CpsPass>* passes) {
    // The file fields are offsets to their texts: both in one record.
    struct {
        PackCompositeFileDataV14 part;
        char16_t file[16];
    } record{};
    record.part.type = COMPOSITE_TYPE_ARMOR_FIRST;
    std::memcpy(record.file, u"coat.tex", sizeof(u"coat.tex"));
    for (CpsPackFile* file : {&record.part.textureBase, &record.part.maskCut, &record.part.maskDye1,
                              &record.part.maskDye2, &record.part.maskDye3, &record.part.maskDye4})
        file->Set(record.file);
    TFArray<CpsPaintStep> steps;
    CpsComponentPlan(record.part, CpsPaintInput{}, &steps);
    for (const CpsPaintStep& step : steps)
        if (step.m_kind == CpsPaintStep::COMPOSITE_COLOR)
            passes->assign(step.m_passes, step.m_passes + step.m_passCount);
    return passes->size() == 5;
}

// The mask image of a texture type (CPS_TEX_MASK_CUT, CPS_TEX_MASK_DYE1..4).
unsigned CcBenchMaskIndex(unsigned type) {
    return type == CPS_TEX_MASK_CUT ? 4 : type - CPS_TEX_MASK_DYE1;
}

class CCcBenchOurs {
public:
    bool Build(const std::vector<CpsPass>& passes) {
        m_passes = passes;
        m_base = CcBenchConvert(CcBenchBytes(CcBenchPixels(CC_BENCH_BASE)), GR_FORMAT_ARGB_8888, GR_FORMAT_DXT5);
        for (unsigned n = 0; n < 5; ++n) {
            m_masks[n] = CcBenchConvert(CcBenchBytes(CcBenchMaskPixels(n)), GR_FORMAT_ARGB_8888, GR_FORMAT_DXTA);
            if (m_masks[n].empty())
                return false;
        }
        m_dest = m_base;
        return !m_base.empty();
    }
    // The copy step, then the composite step with the channels' colours.
    bool Paint(const CompositeColor channels[4]) {
        std::memcpy(m_dest.data(), m_base.data(), m_base.size());
        ImgCompositeParams params{};
        params.destBits = m_dest.data();
        params.sourceBits = m_base.data();
        params.destDims = {CC_BENCH_SIDE, CC_BENCH_SIDE};
        params.sourceDims = {CC_BENCH_SIDE, CC_BENCH_SIDE};
        params.sourceRect = {0, 0, CC_BENCH_SIDE, CC_BENCH_SIDE};
        params.passCount = unsigned(m_passes.size());
        for (unsigned i = 0; i < params.passCount; ++i) {
            const CpsPass& pass = m_passes[i];
            params.maskBits[i] = m_masks[CcBenchMaskIndex(pass.m_mask)].data();
            const CompositeColor color =
                pass.m_color != CPS_COLOR_NONE ? channels[pass.m_color - CPS_COLOR_CHANNEL0] : COMPOSITE_COLOR_NEUTRAL;
            params.passes[i] = {color.m_brightness, color.m_contrast, color.m_hue, color.m_saturation,
                                color.m_lightness};
            params.passCodes[i] = pass.m_operation;
        }
        return ImgProcessComposite(params);
    }
    std::vector<uint32_t> Pixels() const {
        const std::vector<uint8_t> bytes = CcBenchConvert(m_dest, GR_FORMAT_DXT5, GR_FORMAT_ARGB_8888);
        std::vector<uint32_t> pixels(size_t(CC_BENCH_SIDE) * CC_BENCH_SIDE);
        if (bytes.size() == pixels.size() * 4)
            std::memcpy(pixels.data(), bytes.data(), bytes.size());
        return pixels;
    }

private:
    std::vector<CpsPass> m_passes;
    std::vector<uint8_t> m_base;
    std::vector<uint8_t> m_masks[5];
    std::vector<uint8_t> m_dest;
};

// The base's colour through the channel's colour shift, as the composite's
// pass transforms it (lanes blue, green, red in 0..1), in pixman's 16-bit
// red, green, blue.
void CcBenchTint(const CompositeColor& shift, uint16_t rgb[3]) {
    ImgCompositeMatrix matrix;
    ImgCompositeColorTransform(&matrix, {shift.m_brightness, shift.m_contrast, shift.m_hue, shift.m_saturation,
                                         shift.m_lightness});
    const float lanes[3] = {float(CC_BENCH_BASE & 0xFF) / 255.0f, float((CC_BENCH_BASE >> 8) & 0xFF) / 255.0f,
                            float((CC_BENCH_BASE >> 16) & 0xFF) / 255.0f};
    for (unsigned lane = 0; lane < 3; ++lane) {
        const float value = matrix.m[lane][0] * lanes[0] + matrix.m[lane][1] * lanes[1] +
                            matrix.m[lane][2] * lanes[2] + matrix.m[lane][3];
        rgb[2 - lane] = uint16_t(std::clamp(value, 0.0f, 1.0f) * 65535.0f);
    }
}

class CCcBenchPixman {
public:
    ~CCcBenchPixman() {
        for (pixman_image_t* image : m_masks)
            if (image)
                pixman_image_unref(image);
        for (pixman_image_t* image : {m_base, m_dest})
            if (image)
                pixman_image_unref(image);
    }
    bool Build() {
        m_basePixels = CcBenchPixels(CC_BENCH_BASE);
        m_base = pixman_image_create_bits(PIXMAN_a8r8g8b8, CC_BENCH_SIDE, CC_BENCH_SIDE, m_basePixels.data(),
                                          CC_BENCH_SIDE * 4);
        m_destPixels = CcBenchPixels(0);
        m_dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, CC_BENCH_SIDE, CC_BENCH_SIDE, m_destPixels.data(),
                                          CC_BENCH_SIDE * 4);
        for (unsigned n = 0; n < 5; ++n) {
            const std::vector<uint32_t> mask = CcBenchMaskPixels(n);
            m_maskPixels[n].resize(mask.size());
            for (size_t i = 0; i < mask.size(); ++i)
                m_maskPixels[n][i] = uint8_t(mask[i] >> 24);
            m_masks[n] = pixman_image_create_bits(PIXMAN_a8, CC_BENCH_SIDE, CC_BENCH_SIDE,
                                                  reinterpret_cast<uint32_t*>(m_maskPixels[n].data()), CC_BENCH_SIDE);
            if (!m_masks[n])
                return false;
        }
        return m_base && m_dest;
    }
    void Paint(const CompositeColor channels[4]) {
        pixman_image_composite32(PIXMAN_OP_SRC, m_base, m_masks[4], m_dest, 0, 0, 0, 0, 0, 0, CC_BENCH_SIDE,
                                 CC_BENCH_SIDE);
        for (unsigned n = 0; n < 4; ++n) {
            uint16_t tinted[3];
            CcBenchTint(channels[n], tinted);
            const pixman_color_t color = {tinted[0], tinted[1], tinted[2], 0xFFFF};
            pixman_image_t* fill = pixman_image_create_solid_fill(&color);
            pixman_image_composite32(PIXMAN_OP_OVER, fill, m_masks[n], m_dest, 0, 0, 0, 0, 0, 0, CC_BENCH_SIDE,
                                     CC_BENCH_SIDE);
            pixman_image_unref(fill);
        }
    }
    const std::vector<uint32_t>& Pixels() const { return m_destPixels; }

private:
    std::vector<uint32_t> m_basePixels;
    std::vector<uint32_t> m_destPixels;
    std::vector<uint8_t> m_maskPixels[5];
    pixman_image_t* m_masks[5] = {};
    pixman_image_t* m_base = nullptr;
    pixman_image_t* m_dest = nullptr;
};

bool CcBenchNear(uint32_t a, uint32_t b) {
    for (unsigned shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 12)
            return false;
    return true;
}

// Empty when both agree on the undyed rows and on each dye band, and each
// band moved from the base.
std::string CcBenchCompare(const std::vector<uint32_t>& ours, const std::vector<uint32_t>& theirs) {
    for (uint32_t n = 0; n <= 4; ++n) {
        const uint32_t y = n < 4 ? n * CC_BENCH_DYED_ROWS / 4 + CC_BENCH_DYED_ROWS / 8 : CC_BENCH_SIDE - 8;
        const size_t at = size_t(y) * CC_BENCH_SIDE + 8;
        const std::string what = n < 4 ? "dye band " + std::to_string(n) : std::string("the undyed rows");
        if (!CcBenchNear(ours[at], theirs[at]))
            return what + " differs: " + std::to_string(ours[at]) + " against " + std::to_string(theirs[at]);
        if (n < 4 && CcBenchNear(ours[at], CC_BENCH_BASE))
            return what + " was not tinted";
    }
    return "";
}

void BM_CcPreviewTint(benchmark::State& state) {
    std::vector<CpsPass> passes;
    CCcBenchOurs ours;
    CCcBenchPixman peer;
    if (!CcBenchPlanPasses(&passes) || !ours.Build(passes) || !peer.Build()) {
        state.SkipWithError("cannot plan the armour part or make its images");
        return;
    }
    CompositeColor channels[4];
    std::memcpy(channels, s_ccBenchChannels, sizeof(channels));
    if (!ours.Paint(channels)) {
        state.SkipWithError("our composite refused the armour part's passes");
        return;
    }
    peer.Paint(channels);
    const std::string difference = CcBenchCompare(ours.Pixels(), peer.Pixels());
    if (!difference.empty()) {
        state.SkipWithError(difference.c_str());
        return;
    }
    unsigned change = 0;
    BenchRatioLoop(
        state, [&] { benchmark::DoNotOptimize(ours.Paint(channels)); }, [&] { peer.Paint(channels); },
        [&] { channels[1] = ++change % 2 ? s_ccBenchChanged : s_ccBenchChannels[1]; });
}

BENCHMARK(BM_CcPreviewTint)->MinTime(CC_BENCH_MIN_SECONDS)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Speed relative to pixman, the preview's coat texture after a dye change:");
}
