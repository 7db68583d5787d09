#pragma once
// Pixel policies of the converters: stateless classes that read a packed
// pixel into an "ARGB 8888" word (Unpack) or write one into a packed pixel
// (Pack). Packed layouts hold their channels from bit 0 upward in the order
// blue, green, red, alpha.
//
// Channel widths change by two rules: widening repeats the bit pattern
// downward (a width of 0 reads as all ones), narrowing takes the level whose
// widened value lies nearest, by the rule floor((v + 1) x (2^d - 1) / 2^s
// + 1/2); narrowing to one bit keeps the top bit.

#include "Core/Basics/MathHalf.h"
#include "Core/Basics/MathRound.h"

#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "packed pixels are little-endian words");

// ---------------------------------------------------------------------------
// Channel widths.

constexpr uint32_t ImgBltChannelMask(unsigned bits) {
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

// value (of sourceBits) widened to destBits by repeating its bits; a
// source width of 0 gives all ones.
constexpr uint32_t ImgBltWidenChannel(uint32_t value, unsigned sourceBits, unsigned destBits) {
    if (!sourceBits)
        return ImgBltChannelMask(destBits);
    uint32_t result = 0;
    for (int shift = int(destBits) - int(sourceBits); shift > -int(sourceBits); shift -= int(sourceBits))
        result |= shift >= 0 ? value << shift : value >> -shift;
    return result & ImgBltChannelMask(destBits);
}

// value (of sourceBits) narrowed to destBits, the nearest level; one bit
// is the top bit.
constexpr uint32_t ImgBltNarrowChannel(uint32_t value, unsigned sourceBits, unsigned destBits) {
    if (destBits == 1)
        return value >> (sourceBits - 1);
    const uint64_t destMax = ImgBltChannelMask(destBits);
    return uint32_t(((uint64_t(value) + 1) * destMax * 2 + (uint64_t(1) << sourceBits)) >> (sourceBits + 1));
}

// value of sourceBits in destBits; a destination width of 0 gives 0.
constexpr uint32_t ImgBltChangeWidth(uint32_t value, unsigned sourceBits, unsigned destBits) {
    if (!destBits)
        return 0;
    if (sourceBits < destBits)
        return ImgBltWidenChannel(value, sourceBits, destBits);
    if (sourceBits > destBits)
        return ImgBltNarrowChannel(value, sourceBits, destBits);
    return value;
}

// (R x 14443 + G x 46649 + B x 4701) >> 16 of an "ARGB 8888" word; grey
// stays itself.
constexpr uint32_t ImgBltLuminance(uint32_t argb) {
    return ((argb >> 16 & 0xFF) * 14443 + (argb >> 8 & 0xFF) * 46649 + (argb & 0xFF) * 4701) >> 16;
}

constexpr uint32_t ImgBltMakeArgb(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
    return alpha << 24 | red << 16 | green << 8 | blue;
}

// ---------------------------------------------------------------------------
// Pixels in memory: little-endian words of 1 to 4 bytes at any alignment.

template <unsigned BYTES>
inline uint32_t ImgBltLoadPixel(const uint8_t* address) {
    static_assert(BYTES >= 1 && BYTES <= 4);
    uint32_t value = 0;
    std::memcpy(&value, address, BYTES);
    return value;
}

template <unsigned BYTES>
inline void ImgBltStorePixel(uint8_t* address, uint32_t value) {
    static_assert(BYTES >= 1 && BYTES <= 4);
    std::memcpy(address, &value, BYTES);
}

// A float from 0 to 1 (clamped; NaN reads as 0) as a channel of 0 to 255,
// rounded down.
inline uint32_t ImgBltUnitToChannel(float value) {
    const float clamped = value >= 1.0f ? 1.0f : (value > 0.0f ? value : 0.0f);
    return MathFloorToUnsigned(clamped * 255.0f);
}

// ---------------------------------------------------------------------------
// Policies. Every policy has Unpack (packed pixel to "ARGB 8888"), Pack
// ("ARGB 8888" to packed pixel) or both.

namespace BltPixel {

// The pixel is an "ARGB 8888" word already.
struct Null {
    static constexpr uint32_t Unpack(uint32_t pixel) { return pixel; }
    static constexpr uint32_t Pack(uint32_t argb) { return argb; }
};

// Moves every channel from the layout of widths SB, SG, SR, SA to the
// layout of widths DB, DG, DR, DA. As an unpacker the destination widths
// are all 8, as a packer the source widths.
template <unsigned DB, unsigned DG, unsigned DR, unsigned DA, unsigned SB, unsigned SG, unsigned SR, unsigned SA>
struct Repack {
    static_assert(DB + DG + DR + DA <= 32 && SB + SG + SR + SA <= 32);

    static constexpr uint32_t Convert(uint32_t pixel) {
        return Channel<SB, DB>(pixel, 0, 0) | Channel<SG, DG>(pixel, SB, DB) |
               Channel<SR, DR>(pixel, SB + SG, DB + DG) | Channel<SA, DA>(pixel, SB + SG + SR, DB + DG + DR);
    }
    static constexpr uint32_t Unpack(uint32_t pixel) { return Convert(pixel); }
    static constexpr uint32_t Pack(uint32_t argb) { return Convert(argb); }

private:
    template <unsigned S, unsigned D>
    static constexpr uint32_t Channel(uint32_t pixel, unsigned sourceShift, unsigned destShift) {
        const uint32_t value = S ? pixel >> sourceShift & ImgBltChannelMask(S) : 0;
        return ImgBltChangeWidth(value, S, D) << destShift;
    }
};

// Unpacks a grey pixel: grey in the low LUM bits goes to red, green and
// blue; alpha is the ALPHA bits at bit ALPHA_SHIFT, or 255 when ALPHA is 0.
template <unsigned B8, unsigned G8, unsigned R8, unsigned A8, unsigned LUM, unsigned ALPHA_SHIFT, unsigned ALPHA>
struct FromLum {
    static_assert(B8 == 8 && G8 == 8 && R8 == 8 && A8 == 8, "grey unpacks to \"ARGB 8888\"");

    static constexpr uint32_t Unpack(uint32_t pixel) {
        const uint32_t grey = ImgBltWidenChannel(pixel & ImgBltChannelMask(LUM), LUM, 8);
        const uint32_t alpha =
            ALPHA ? ImgBltWidenChannel(pixel >> ALPHA_SHIFT & ImgBltChannelMask(ALPHA), ALPHA, 8) : 0xFF;
        return ImgBltMakeArgb(alpha, grey, grey, grey);
    }
};

// Packs the luminance narrowed to LUM bits, with the alpha narrowed to
// ALPHA bits above it (dropped when ALPHA is 0).
template <unsigned LUM, unsigned ALPHA, unsigned B8, unsigned G8, unsigned R8, unsigned A8>
struct ToLum {
    static_assert(B8 == 8 && G8 == 8 && R8 == 8 && A8 == 8, "grey packs from \"ARGB 8888\"");

    static constexpr uint32_t Pack(uint32_t argb) {
        const uint32_t grey = ImgBltChangeWidth(ImgBltLuminance(argb), 8, LUM);
        return grey | ImgBltChangeWidth(argb >> 24, 8, ALPHA) << LUM;
    }
};

// Unpacks one half float as opaque grey: the value from 0 to 1 scaled to
// 0 to 255 and rounded down.
struct FromFloat16 {
    static uint32_t Unpack(uint32_t pixel) {
        const uint32_t grey = ImgBltUnitToChannel(MathHalfToFloat(Half(pixel)));
        return ImgBltMakeArgb(0xFF, grey, grey, grey);
    }
};

}  // namespace BltPixel
