// The glyph converters and their table.

#include "Engine/Gr/GrGlyphConv.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "pixels are the low bytes of ramp entries");

namespace {

class CFontConvRegistry {
public:
    CFontConvRegistry() { m_table.Init(); }
    CFontConvTable& Get() { return m_table; }

private:
    CFontConvTable m_table;
};

// Made inside the constructor of the first converter, so it is ready during static initialisation
// and, destruction running in reverse, still there when the converters remove themselves at exit.
CFontConvTable& FntConvRegistry() {
    static CFontConvRegistry s_registry;
    return s_registry.Get();
}

// The 4-byte pixel of byte access.
struct tbyte {
    // Alignment 1, so a destination need not start on a 4-byte boundary; the size still gives it
    // the key of uint32_t.
    uint8_t bytes[4];
};

// Coverage of the band at (x, y), 0 outside it.
struct FntConvSource {
    const uint8_t* data;
    int32_t width;
    int32_t height;

    uint32_t At(int32_t x, int32_t y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : data[y * width + x];
    }
    uint32_t Window(int32_t x, int32_t y, int32_t radius) const {
        uint32_t sum = 0;
        for (int32_t dy = -radius; dy <= radius; ++dy)
            for (int32_t dx = -radius; dx <= radius; ++dx)
                sum += At(x + dx, y + dy);
        return sum;
    }
};

// The entry of coverage c over a black shadow of coverage 16 x block.
uint32_t FntConvShadowEntry(uint32_t block, uint32_t c) {
    // block must be at most 15: 256 x 16 + 255 = 4351 is the last ramp entry.
    return 256 * (block + 1) + c;
}

// The coverage itself is the entry (FntConvPlainRow).
struct FntPickBasic {};

template <class TPixel>
TPixel FntConvPixel(const uint32_t* ramp, uint32_t entry) {
    TPixel pixel;
    // Takes the entry's first bytes, the low ones on a little-endian machine: 0xA1B2C305 gives the
    // 2-byte pixel 0xC305.
    memcpy(&pixel, &ramp[entry], sizeof(TPixel));
    return pixel;
}

// A row whose entries are the coverages themselves. Bands are mostly clear:
// eight clear pixels at a time take entry 0 without a lookup each.
template <class TPixel>
void FntConvPlainRow(TPixel* row, const uint8_t* coverage, uint32_t width, const uint32_t* ramp) {
    const TPixel clear = FntConvPixel<TPixel>(ramp, 0);
    uint32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        uint64_t eight;
        // A copy, because coverage + x may not be aligned for a 64-bit read. A width of 19 gives
        // two such runs and leaves three pixels to the last loop.
        memcpy(&eight, coverage + x, sizeof(eight));
        if (!eight) {
            std::fill_n(row + x, 8, clear);
            continue;
        }
        for (uint32_t k = x; k < x + 8; ++k)
            row[k] = FntConvPixel<TPixel>(ramp, coverage[k]);
    }
    for (; x < width; ++x)
        row[x] = FntConvPixel<TPixel>(ramp, coverage[x]);
}

// One converter: Pick chooses the ramp entry of each pixel, the entry's low
// bytes become the pixel.
template <class TPixel, uint32_t TEffects, class TPick>
class TFontConv : public CFontConvInterface {
public:
    TFontConv() : CFontConvInterface(sizeof(TPixel), TEffects) {}
    // Runs before the base destructors, while the key and the hash links are still whole.
    ~TFontConv() override { FntConvRegistry().Remove(this); }

    void Convert(void* dest, uint32_t destStride, const uint8_t* source, FntGlyphDims size,
                 const uint32_t* ramp) const override {
        const FntConvSource band = {source, int32_t(size.width), int32_t(size.height)};
        auto* row = static_cast<TPixel*>(dest);
        for (int32_t y = 0; y < band.height; ++y, row += destStride) {
            // Settled at compile time: FntPickBasic has no Entry() to call, and its rows need no
            // neighbours and no bounds tests.
            if constexpr (std::is_same_v<TPick, FntPickBasic>) {
                FntConvPlainRow(row, source + size_t(y) * size.width, size.width, ramp);
            } else {
                for (int32_t x = 0; x < band.width; ++x)
                    row[x] = FntConvPixel<TPixel>(ramp, TPick::Entry(band, x, y));
            }
        }
    }
};

// Clear pixels take entry 255, so the whole band is filled and the glyph is cut out of it.
struct FntPickInverse {
    static uint32_t Entry(const FntConvSource& band, int32_t x, int32_t y) { return 255 - band.At(x, y); }
};

// Widens ink one pixel to the right: the row 32, 255, 0 becomes 32, 255, 255. Ink in the last
// column has no room to grow inside the band.
struct FntPickBold {
    static uint32_t Entry(const FntConvSource& band, int32_t x, int32_t y) {
        return std::max(band.At(x - 1, y), band.At(x, y));
    }
};

// The shadow of the pixel d columns and rows back.
template <int32_t TOffset>
struct TFntPickShadow {
    // An offset of -1 looks up and left, so the shadow falls down and right. A shadow of 1 to 15
    // selects ramp block 1, equal to the plain one; s = 48 with c = 255 gives 256 x 4 + 255 =
    // 1279.
    static uint32_t Entry(const FntConvSource& band, int32_t x, int32_t y) {
        const uint32_t c = band.At(x, y);
        const uint32_t s = band.At(x + TOffset, y + TOffset);
        return s ? FntConvShadowEntry(s / 16, c) : c;
    }
};

// t sums the pixel and its eight neighbours. The darkest block is reached at 480, and the cap
// keeps a full window, 2295 / 32 = 71, inside the ramp. A sum of 303 around a clear pixel gives 9,
// so entry 2560.
struct FntPickOutline {
    static uint32_t Entry(const FntConvSource& band, int32_t x, int32_t y) {
        const uint32_t c = band.At(x, y);
        const uint32_t t = band.Window(x, y, 1);
        return t <= 1 ? c : FntConvShadowEntry(std::min(t / 32, 15u), c);
    }
};

// With radius 2 and divisor 12, sums under 12 stay plain and t / 192 picks the block: nine full
// pixels at a band corner give 2295 / 192 = 11, and the cap is reached at 2880.
template <int32_t TRadius, uint32_t TDivisor>
struct TFntPickSoft {
    static uint32_t Entry(const FntConvSource& band, int32_t x, int32_t y) {
        const uint32_t c = band.At(x, y);
        const uint32_t t = band.Window(x, y, TRadius);
        return t < TDivisor ? c : FntConvShadowEntry(std::min(t / (16 * TDivisor), 15u), c);
    }
};

template <class TPixel>
class CFontConvBasic : public TFontConv<TPixel, 0, FntPickBasic> {};
template <class TPixel>
class CFontConvBold : public TFontConv<TPixel, FONT_EFFECT_BOLD, FntPickBold> {};
template <class TPixel>
class CFontConvInverse : public TFontConv<TPixel, FONT_EFFECT_INVERSE, FntPickInverse> {};
template <class TPixel>
class CFontConvOutline : public TFontConv<TPixel, FONT_EFFECT_OUTLINE, FntPickOutline> {};
template <class TPixel>
class CFontConvShadow : public TFontConv<TPixel, FONT_EFFECT_SHADOW, TFntPickShadow<-1>> {};
template <class TPixel>
class CFontConvShadowInv : public TFontConv<TPixel, FONT_EFFECT_SHADOW_INVERSE, TFntPickShadow<1>> {};
template <class TPixel, int32_t TRadius, uint32_t TDivisor>
class CFontConvShadowSoft : public TFontConv<TPixel, FONT_EFFECT_SHADOW_SOFT, TFntPickSoft<TRadius, TDivisor>> {};

// Registered in this order; of the two 4-byte converters of a key the byte
// one is found.
CFontConvBasic<uint8_t> s_basic1;
CFontConvBasic<uint16_t> s_basic2;
CFontConvBasic<tbyte> s_basic4;
CFontConvBasic<uint32_t> s_basic4Word;
// Bold, outline, inverse shadow and soft shadow exist for 2-byte pixels only; FontConvert logs
// them and draws plain at 1 and 4 bytes.
CFontConvBold<uint16_t> s_bold2;
CFontConvInverse<uint8_t> s_inverse1;
CFontConvInverse<uint16_t> s_inverse2;
CFontConvInverse<tbyte> s_inverse4;
CFontConvInverse<uint32_t> s_inverse4Word;
CFontConvOutline<uint16_t> s_outline2;
CFontConvShadow<uint8_t> s_shadow1;
CFontConvShadow<uint16_t> s_shadow2;
CFontConvShadow<tbyte> s_shadow4;
CFontConvShadow<uint32_t> s_shadow4Word;
CFontConvShadowInv<uint16_t> s_shadowInv2;
CFontConvShadowSoft<uint16_t, 2, 12> s_shadowSoft2;

}  // namespace

CFontConvInterface::CFontConvInterface(uint32_t pixelBytes, uint32_t effects)
    : CFontConvHashKey(pixelBytes, effects) {
    // The key base is complete by now, so the object can be filed under it, though the derived
    // converter is not yet built.
    FntConvRegistry().Add(this);
}

const CFontConvTable& FntConvGetTable() {
    return FntConvRegistry();
}

const CFontConvInterface* FntConvFind(uint32_t pixelBytes, uint32_t effects) {
    return FntConvRegistry().Find(CFontConvHashKey(pixelBytes, effects));
}

void FontConvert(uint8_t* const* destImages, FntPlace place, uint32_t destWidth, const uint8_t* const* sourceLevels,
                 FntGlyphDims bandDims, uint32_t levelCount, uint32_t effects, const uint32_t* ramp,
                 uint32_t pixelBytes) {
    ASSERT(destWidth >= bandDims.width);
    if (destWidth < bandDims.width)
        return;
    const uint32_t key = effects & FONT_EFFECT_CONVERTER_MASK;
    const CFontConvInterface* conv = FntConvFind(pixelBytes, key);
    // Combined effects have no converter, nor do some effects at some pixel sizes. For a pixel
    // size without even a plain converter conv stays null, and nothing is drawn.
    if (!conv) {
        LogMsg(LOG_SEVERITY_ERROR, "FontConvert(): No converter available for effects 0x%x", key);
        conv = FntConvFind(pixelBytes, 0);
    }
    ASSERT(conv);
    if (!conv)
        return;
    for (uint32_t l = 0; l < levelCount; ++l) {
        const uint32_t stride = std::max(destWidth >> l, 1u);
        // Place and stride shrink with the level: 2-byte pixels at (4, 2) on a page 8 wide start 2
        // x (1 x 4 + 2) = 12 bytes into level 1. The shift rounds down, so x = 5 lands there too.
        uint8_t* dest = destImages[l] + size_t(pixelBytes) * ((place.y >> l) * size_t(stride) + (place.x >> l));
        // At least 1, so a 4 x 2 band still has a 1 x 1 image at level 2.
        const FntGlyphDims size = {std::max(bandDims.width >> l, 1u), std::max(bandDims.height >> l, 1u)};
        conv->Convert(dest, stride, sourceLevels[l], size, ramp);
    }
}
