// Converters of float, signed and "XRGB 8888" pixels to and from
// "ARGB 8888". Float images are stretched over their own range: the
// smallest finite value becomes 0 and the largest 255; NaN and infinities
// take no part in the range and become 0.

#include "Engine/Gr/Img/ImgBltLinear.h"

#include "Core/Common/Assert.h"

#include <bit>
#include <cmath>
#include <limits>

namespace {

using BltPixel::Null;

// ---------------------------------------------------------------------------
// Per-pixel policies.

struct BltFloatXrgbUnpack {
    // The top byte of the source carries no alpha and may hold anything, so it is forced to 0xFF:
    // 0x00123456 becomes 0xFF123456.
    static constexpr uint32_t Unpack(uint32_t pixel) { return pixel | 0xFF000000u; }
};

// "VU 88": two signed bytes, stored as red and green biased by 128.
struct BltFloatVu88 {
    static constexpr uint32_t Unpack(uint32_t pixel) {
        // Flipping the top bit adds 128 modulo 256: -127 (0x81) becomes 1 and 127 becomes 255. The
        // low byte goes to red, the next to green; blue and alpha are 0xFF.
        return ImgBltMakeArgb(0xFF, (pixel & 0xFF) ^ 0x80, (pixel >> 8 & 0xFF) ^ 0x80, 0xFF);
    }
    // The same flip undoes the bias; blue and alpha are dropped.
    static constexpr uint32_t Pack(uint32_t argb) {
        return ((argb >> 16 & 0xFF) ^ 0x80) | ((argb >> 8 & 0xFF) ^ 0x80) << 8;
    }
};

// "R 32F": red / 255.
struct BltFloatR32FPack {
    // Pixels are stored as integers, so the float travels as its bit pattern. Green, blue and
    // alpha are ignored.
    static uint32_t Pack(uint32_t argb) { return std::bit_cast<uint32_t>(float(argb >> 16 & 0xFF) * (1.0f / 255.0f)); }
};

class CBltXrgbArgb final : public CBltLinear<Null, BltFloatXrgbUnpack, 4, 4> {
public:
    using CBltLinear::CBltLinear;
};

class CBltFromVU88 final : public CBltLinear<Null, BltFloatVu88, 4, 2> {
public:
    using CBltLinear::CBltLinear;
};

class CBltToVU88 final : public CBltLinear<BltFloatVu88, Null, 2, 4> {
public:
    using CBltLinear::CBltLinear;
};

class CBltToR32F final : public CBltLinear<BltFloatR32FPack, Null, 4, 4> {
public:
    using CBltLinear::CBltLinear;
};

// ---------------------------------------------------------------------------
// Float sources.

float BltFloatLoad(const uint8_t* address) {
    return std::bit_cast<float>(ImgBltLoadPixel<4>(address));
}

// The range of the finite values of an image of CHANNELS floats per pixel,
// and the factor that maps it onto 0..255.
class CBltFloatRange {
public:
    // Reads the whole rectangle before any pixel is converted. Rows are stepped by the pitch, so
    // padding never enters the range.
    CBltFloatRange(const uint8_t* source, int sourcePitch, ImgDims dims, unsigned channels) {
        for (unsigned row = 0; row < dims.y; ++row) {
            const uint8_t* value = source + ptrdiff_t(row) * sourcePitch;
            for (unsigned index = 0; index < dims.x * channels; ++index, value += sizeof(float))
                Include(BltFloatLoad(value));
        }
        // With one distinct value, or no finite one, the factor stays 0 and each pixel becomes 0,
        // without a division by zero. A difference that overflows to infinity also gives a factor
        // of 0.
        if (m_max > m_min)
            m_scale = 255.0f / (m_max - m_min);
    }

    // floor((value - min) x scale) within 0..255; 0 for NaN and infinities.
    uint32_t ToChannel(float value) const {
        if (!std::isfinite(value))
            return 0;
        const float scaled = (value - m_min) * m_scale;
        // Written as a negation so that NaN lands here too: an overflowed difference times a
        // factor of 0 is NaN.
        if (!(scaled > 0.0f))
            return 0;
        // Rounding may carry the largest value past 255, hence the cap. For a range of 2 to 4 the
        // factor is 127.5, so 3 gives 127 and 2.5 gives 63.
        return scaled >= 255.0f ? 255 : MathFloorToUnsigned(scaled);
    }

private:
    void Include(float value) {
        // A single infinity in the range would turn the factor into 0 and blacken the whole image.
        if (!std::isfinite(value))
            return;
        m_min = value < m_min ? value : m_min;
        m_max = value > m_max ? value : m_max;
    }

    // Starts inverted, so the first finite value sets both ends, and an image without one keeps
    // m_max below m_min.
    float m_min = std::numeric_limits<float>::infinity();
    float m_max = -std::numeric_limits<float>::infinity();
    float m_scale = 0.0f;
};

// "R 32F" (CHANNELS 1) as grey, "RG 3232F" (CHANNELS 2) as red and green;
// opaque.
template <unsigned CHANNELS>
class TBltFromFloatRange : public CBltInterface {
public:
    static_assert(CHANNELS == 1 || CHANNELS == 2);

    TBltFromFloatRange(unsigned sourceFormat, bool registered = true)
        : CBltInterface(GR_FORMAT_ARGB_8888, sourceFormat, 0, registered) {}

    void Blt(uint8_t* dest, int destPitch, const uint8_t* source, int sourcePitch, ImgDims dims) const override {
        if constexpr (CHANNELS == 1)
            ASSERTMSG(sourcePitch == int(dims.x * sizeof(float)), "sourcePitch == (int)(dims.x * sizeof(float))");
        else
            ASSERTMSG(sourcePitch == int(dims.x * 2 * sizeof(float)),
                      "sourcePitch == (int)(dims.x * 2 * sizeof(float))");
        // The range belongs to this call's rectangle, so converting an image in pieces can give
        // equal floats different bytes. Both channels of "RG 3232F" share the one range.
        const CBltFloatRange range(source, sourcePitch, dims, CHANNELS);
        for (unsigned row = 0; row < dims.y; ++row) {
            uint8_t* destPixel = dest + ptrdiff_t(row) * destPitch;
            const uint8_t* value = source + ptrdiff_t(row) * sourcePitch;
            for (unsigned column = 0; column < dims.x; ++column, destPixel += 4, value += CHANNELS * sizeof(float)) {
                const uint32_t red = range.ToChannel(BltFloatLoad(value));
                // With one channel the second load is not evaluated; at the last pixel it would
                // read past the row.
                const uint32_t green =
                    CHANNELS == 1 ? red : range.ToChannel(BltFloatLoad(value + sizeof(float)));
                ImgBltStorePixel<4>(destPixel, ImgBltMakeArgb(0xFF, red, green, CHANNELS == 1 ? red : 0));
            }
        }
    }
};

class CBltFromR32F final : public TBltFromFloatRange<1> {
public:
    using TBltFromFloatRange::TBltFromFloatRange;
};

class CBltFromRG3232F final : public TBltFromFloatRange<2> {
public:
    using TBltFromFloatRange::TBltFromFloatRange;
};

// "ARGB 16161616F": four half floats red, green, blue, alpha, each clamped
// to 0..1 and scaled to 0..255.
class CBltFromARGB16F final : public CBltInterface {
public:
    // No range is taken here, so the result of a pixel does not depend on its neighbours.
    CBltFromARGB16F() : CBltInterface(GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_16161616F, 0) {}

    void Blt(uint8_t* dest, int destPitch, const uint8_t* source, int sourcePitch, ImgDims dims) const override {
        ASSERTMSG(sourcePitch == int(dims.x * 2 * sizeof(float)), "sourcePitch == (int)(dims.x * 2 * sizeof(float))");
        for (unsigned row = 0; row < dims.y; ++row) {
            uint8_t* destPixel = dest + ptrdiff_t(row) * destPitch;
            const uint8_t* half = source + ptrdiff_t(row) * sourcePitch;
            for (unsigned column = 0; column < dims.x; ++column, destPixel += 4, half += 8) {
                // The halves lie in memory as red, green, blue, alpha, two bytes each.
                const uint32_t red = Channel(half);
                const uint32_t green = Channel(half + 2);
                const uint32_t blue = Channel(half + 4);
                const uint32_t alpha = Channel(half + 6);
                ImgBltStorePixel<4>(destPixel, ImgBltMakeArgb(alpha, red, green, blue));
            }
        }
    }

private:
    static uint32_t Channel(const uint8_t* half) {
        // 0.5 (0x3800) becomes 0x7F, 1.5 becomes 0xFF and -1 becomes 0.
        return ImgBltUnitToChannel(MathHalfToFloat(Half(ImgBltLoadPixel<2>(half))));
    }
};

// The opposite direction, "ARGB 8888" to "XRGB 8888", is registered in ImgBltLinear.cpp.
CBltXrgbArgb s_bltFloatXrgbArgb(GR_FORMAT_ARGB_8888, GR_FORMAT_XRGB_8888);
CBltFromVU88 s_bltFloatFromVu88(GR_FORMAT_ARGB_8888, GR_FORMAT_VU_88);
CBltToVU88 s_bltFloatToVu88(GR_FORMAT_VU_88, GR_FORMAT_ARGB_8888);
CBltToR32F s_bltFloatToR32F(GR_FORMAT_R_32F, GR_FORMAT_ARGB_8888);
CBltFromR32F s_bltFloatFromR32F(GR_FORMAT_R_32F);
CBltFromRG3232F s_bltFloatFromRg3232F(GR_FORMAT_RG_3232F);
// Takes no arguments because its constructor fixes both formats.
CBltFromARGB16F s_bltFloatFromArgb16F;

}  // namespace
