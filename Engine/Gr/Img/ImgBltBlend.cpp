// The blending converters onto packed formats: each format onto itself
// where it has alpha, and "ARGB 8888" onto every packed colour, grey and
// alpha format (other sources reach these through "ARGB 8888").
// "ARGB 8888" onto "ARGB 8888" and onto "RGB 565" blend through the SIMD
// blenders.

#include "Engine/Gr/Img/ImgBltBlend.h"

#include "Engine/Gr/Img/ImgBltBlendSimd.h"

namespace {

// The SIMD blender of the processor for one format pair.
class CBltBlendSimd final : public CBltInterface {
public:
    // The blender is picked from the processor's table once, here. The file-scope objects below
    // run this during static initialisation, so ImgBltBlendSimdForCpu has to work before main. The
    // key holds exactly GR_BLT_BLEND: a request for 0x3, blend with the destination's alpha
    // preserved, is a different key.
    CBltBlendSimd(unsigned destFormat, unsigned sourceFormat, FBltBlendRect SBltBlendSimd::*blender)
        : CBltInterface(destFormat, sourceFormat, GR_BLT_BLEND), m_blend(ImgBltBlendSimdForCpu().*blender) {}

    // Handles one rectangle of one level; callers loop over the levels. dims counts pixels while
    // both pitches count bytes, so in the second of two passes sourcePitch is dims.x * 4.
    void Blt(uint8_t* dest, int destPitch, const uint8_t* source, int sourcePitch, ImgDims dims) const override {
        m_blend(dest, destPitch, source, sourcePitch, dims);
    }

private:
    // Set in the constructor and only read afterwards, so blits that share this object share no
    // changing state.
    FBltBlendRect m_blend;
};

using BltPixel::FromLum;
using BltPixel::Null;
using BltPixel::Repack;
using BltPixel::ToLum;

using CBltBlend4444 = CBltBlendFull<Repack<4, 4, 4, 4, 8, 8, 8, 8>, Repack<8, 8, 8, 8, 4, 4, 4, 4>,
                                    Repack<8, 8, 8, 8, 4, 4, 4, 4>, 2, 2>;
using CBltBlend8888To4444 =
    CBltBlendFull<Repack<4, 4, 4, 4, 8, 8, 8, 8>, Repack<8, 8, 8, 8, 4, 4, 4, 4>, Null, 2, 4>;
using CBltBlend1555 = CBltBlendBool<Repack<5, 5, 5, 1, 8, 8, 8, 8>, Repack<8, 8, 8, 8, 5, 5, 5, 1>,
                                    Repack<8, 8, 8, 8, 5, 5, 5, 1>, 2, 2>;
using CBltBlend8888To1555 =
    CBltBlendFull<Repack<5, 5, 5, 1, 8, 8, 8, 8>, Repack<8, 8, 8, 8, 5, 5, 5, 1>, Null, 2, 4>;
using CBltBlend8888To888 =
    CBltBlendFull<Repack<8, 8, 8, 0, 8, 8, 8, 8>, Repack<8, 8, 8, 8, 8, 8, 8, 0>, Null, 3, 4>;
using CBltBlend8888To555 =
    CBltBlendFull<Repack<5, 5, 5, 0, 8, 8, 8, 8>, Repack<8, 8, 8, 8, 5, 5, 5, 0>, Null, 2, 4>;
using CBltBlendAl88 =
    CBltBlendFull<ToLum<8, 8, 8, 8, 8, 8>, FromLum<8, 8, 8, 8, 8, 8, 8>, FromLum<8, 8, 8, 8, 8, 8, 8>, 2, 2>;
using CBltBlend8888ToAl88 = CBltBlendFull<ToLum<8, 8, 8, 8, 8, 8>, FromLum<8, 8, 8, 8, 8, 8, 8>, Null, 2, 4>;
using CBltBlendAl44 =
    CBltBlendFull<ToLum<4, 4, 8, 8, 8, 8>, FromLum<8, 8, 8, 8, 4, 4, 4>, FromLum<8, 8, 8, 8, 4, 4, 4>, 1, 1>;
using CBltBlend8888ToAl44 = CBltBlendFull<ToLum<4, 4, 8, 8, 8, 8>, FromLum<8, 8, 8, 8, 4, 4, 4>, Null, 1, 4>;
using CBltBlendAl8 =
    CBltBlendFull<ToLum<8, 0, 8, 8, 8, 8>, FromLum<8, 8, 8, 8, 8, 0, 8>, FromLum<8, 8, 8, 8, 8, 0, 8>, 1, 1>;
using CBltBlend8888ToAl8 = CBltBlendFull<ToLum<8, 0, 8, 8, 8, 8>, FromLum<8, 8, 8, 8, 8, 0, 8>, Null, 1, 4>;
using CBltBlend8888ToL8 = CBltBlendFull<ToLum<8, 0, 8, 8, 8, 8>, FromLum<8, 8, 8, 8, 8, 0, 0>, Null, 1, 4>;
using CBltBlendA8 = CBltBlendFull<Repack<0, 0, 0, 8, 8, 8, 8, 8>, Repack<8, 8, 8, 8, 0, 0, 0, 8>,
                                  Repack<8, 8, 8, 8, 0, 0, 0, 8>, 1, 1>;
using CBltBlend8888ToA8 =
    CBltBlendFull<Repack<0, 0, 0, 8, 8, 8, 8, 8>, Repack<8, 8, 8, 8, 0, 0, 0, 8>, Null, 1, 4>;

// Registered from their constructors before main runs; lookups take the
// first object of a key, so each key appears once.
CBltBlendSimd s_bltBlendArgb8888(GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_8888, &SBltBlendSimd::argbOntoArgb);
CBltBlendSimd s_bltBlendXrgb8888(GR_FORMAT_XRGB_8888, GR_FORMAT_XRGB_8888, &SBltBlendSimd::argbOntoArgb);
// Also the second pass for sources without a direct entry. The first pass converts to ARGB_8888
// with flags 0, so blending happens once, here, against the real destination.
CBltBlendSimd s_bltBlendArgb8888ToXrgb8888(GR_FORMAT_XRGB_8888, GR_FORMAT_ARGB_8888, &SBltBlendSimd::argbOntoArgb);
// A direct entry spares the two-pass buffer, which for a 256 x 256 blit would take 262144 bytes.
CBltBlend4444 s_bltBlendArgb4444(GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_4444);
CBltBlend8888To4444 s_bltBlendArgb8888ToArgb4444(GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888);
// One bit of source alpha has just two values, hence the Bool template; the ARGB_8888 source below
// brings 256 levels and needs the Full one.
CBltBlend1555 s_bltBlendArgb1555(GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_1555);
CBltBlend8888To1555 s_bltBlendArgb8888ToArgb1555(GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_8888);
// RGB_888 has no entry onto itself here, so that blend takes two passes and ends in this
// converter.
CBltBlend8888To888 s_bltBlendArgb8888ToRgb888(GR_FORMAT_RGB_888, GR_FORMAT_ARGB_8888);
// Both SIMD members have the same type, so the compiler accepts either for any pair. The blender
// must be matched to the two formats by hand.
CBltBlendSimd s_bltBlendArgb8888ToRgb565(GR_FORMAT_RGB_565, GR_FORMAT_ARGB_8888, &SBltBlendSimd::argbOnto565);
CBltBlend8888To555 s_bltBlendArgb8888ToRgb555(GR_FORMAT_RGB_555, GR_FORMAT_ARGB_8888);
CBltBlendAl88 s_bltBlendAl88(GR_FORMAT_AL_88, GR_FORMAT_AL_88);
CBltBlend8888ToAl88 s_bltBlendArgb8888ToAl88(GR_FORMAT_AL_88, GR_FORMAT_ARGB_8888);
CBltBlendAl44 s_bltBlendAl44(GR_FORMAT_AL_44, GR_FORMAT_AL_44);
CBltBlend8888ToAl44 s_bltBlendArgb8888ToAl44(GR_FORMAT_AL_44, GR_FORMAT_ARGB_8888);
CBltBlendAl8 s_bltBlendAl8(GR_FORMAT_AL_8, GR_FORMAT_AL_8);
CBltBlend8888ToAl8 s_bltBlendArgb8888ToAl8(GR_FORMAT_AL_8, GR_FORMAT_ARGB_8888);
// Packs its result as the AL_8 converter does; the aliases differ only in the last FromLum
// argument, 0 here and 8 there, which governs reading the destination.
CBltBlend8888ToL8 s_bltBlendArgb8888ToL8(GR_FORMAT_L_8, GR_FORMAT_ARGB_8888);
CBltBlendA8 s_bltBlendA8(GR_FORMAT_A_8, GR_FORMAT_A_8);
// The colour widths are 0, so only the blended alpha is stored, one byte for each four-byte source
// pixel.
CBltBlend8888ToA8 s_bltBlendArgb8888ToA8(GR_FORMAT_A_8, GR_FORMAT_ARGB_8888);

}  // namespace
