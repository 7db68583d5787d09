// The registered identity copies and packed-pixel converters.

#include "Engine/Gr/Img/ImgBltLinear.h"

#include "Engine/Gr/Img/ImgBlt.h"

namespace {

using BltPixel::FromFloat16;
using BltPixel::FromLum;
using BltPixel::Null;
using BltPixel::Repack;
using BltPixel::ToLum;

// ---------------------------------------------------------------------------
// Identity copies, and the blends of formats without alpha, which copy.

using CBltCopy64 = CBltNonConverting<64, 1, 1, 0>;
using CBltCopy32 = CBltNonConverting<32, 1, 1, 0>;
using CBltCopy24 = CBltNonConverting<24, 1, 1, 0>;
using CBltCopy16 = CBltNonConverting<16, 1, 1, 0>;
using CBltCopy8 = CBltNonConverting<8, 1, 1, 0>;
using CBltCopyBlock8 = CBltNonConverting<4, 4, 4, 0>;
using CBltCopyBlock16 = CBltNonConverting<8, 4, 4, 0>;

// The constructor passes the format as both destination and source, with flags 0. The bit count in
// the type must be the real pixel size of the format, since Blt derives the bytes of a row from it
// alone.
CBltCopy64 s_bltCopyArgb16161616F(GR_FORMAT_ARGB_16161616F, 0);
CBltCopy32 s_bltCopyArgb2101010(GR_FORMAT_ARGB_2101010, 0);
CBltCopy32 s_bltCopyArgb8888(GR_FORMAT_ARGB_8888, 0);
CBltCopy32 s_bltCopyXrgb8888(GR_FORMAT_XRGB_8888, 0);
CBltCopy16 s_bltCopyArgb4444(GR_FORMAT_ARGB_4444, 0);
CBltCopy16 s_bltCopyArgb1555(GR_FORMAT_ARGB_1555, 0);
CBltCopy24 s_bltCopyRgb888(GR_FORMAT_RGB_888, 0);
CBltCopy16 s_bltCopyRgb565(GR_FORMAT_RGB_565, 0);
CBltCopy16 s_bltCopyRgb555(GR_FORMAT_RGB_555, 0);
CBltCopy32 s_bltCopyRg1616(GR_FORMAT_RG_1616, 0);
CBltCopy64 s_bltCopyRg3232F(GR_FORMAT_RG_3232F, 0);
CBltCopy16 s_bltCopyR16F(GR_FORMAT_R_16F, 0);
CBltCopy32 s_bltCopyR32F(GR_FORMAT_R_32F, 0);
CBltCopy16 s_bltCopyAl88(GR_FORMAT_AL_88, 0);
CBltCopy8 s_bltCopyAl44(GR_FORMAT_AL_44, 0);
CBltCopy8 s_bltCopyAl8(GR_FORMAT_AL_8, 0);
CBltCopy8 s_bltCopyL8(GR_FORMAT_L_8, 0);
CBltCopy8 s_bltCopyA8(GR_FORMAT_A_8, 0);
CBltCopy8 s_bltCopyP8(GR_FORMAT_P_8, 0);
CBltCopy16 s_bltCopyVu88(GR_FORMAT_VU_88, 0);
// Four bits per pixel in 4 x 4 blocks, 8 bytes a block. Sizes round up to whole blocks: a 5 x 5
// rectangle copies 2 rows of 16 bytes.
CBltCopyBlock8 s_bltCopyDxt1(GR_FORMAT_DXT1, 0);
// Eight bits per pixel, 16 bytes a block; the same 5 x 5 rectangle copies 2 rows of 32 bytes.
CBltCopyBlock16 s_bltCopyDxt2(GR_FORMAT_DXT2, 0);
CBltCopyBlock16 s_bltCopyDxt3(GR_FORMAT_DXT3, 0);
CBltCopyBlock16 s_bltCopyDxt4(GR_FORMAT_DXT4, 0);
CBltCopyBlock16 s_bltCopyDxt5(GR_FORMAT_DXT5, 0);
CBltCopyBlock8 s_bltCopyDxta(GR_FORMAT_DXTA, 0);
CBltCopyBlock16 s_bltCopyDxtl(GR_FORMAT_DXTL, 0);
CBltCopyBlock16 s_bltCopyDxtn(GR_FORMAT_DXTN, 0);
CBltCopyBlock16 s_bltCopy3Dc(GR_FORMAT_3DC, 0);

// Found by a lookup with GR_BLT_BLEND, as objects separate from the flag-0 copies above. A format
// whose alpha matters, such as "ARGB 4444", must not be added here, because the copy would ignore
// that alpha.
CBltNonConverting<24, 1, 1, 1> s_bltBlendCopyRgb888(GR_FORMAT_RGB_888, GR_BLT_BLEND);
CBltNonConverting<16, 1, 1, 1> s_bltBlendCopyRgb565(GR_FORMAT_RGB_565, GR_BLT_BLEND);
CBltNonConverting<16, 1, 1, 1> s_bltBlendCopyRgb555(GR_FORMAT_RGB_555, GR_BLT_BLEND);
CBltNonConverting<8, 1, 1, 1> s_bltBlendCopyL8(GR_FORMAT_L_8, GR_BLT_BLEND);
CBltNonConverting<16, 1, 1, 1> s_bltBlendCopyVu88(GR_FORMAT_VU_88, GR_BLT_BLEND);
CBltNonConverting<4, 4, 4, 1> s_bltBlendCopyDxta(GR_FORMAT_DXTA, GR_BLT_BLEND);
CBltNonConverting<8, 4, 4, 1> s_bltBlendCopyDxtl(GR_FORMAT_DXTL, GR_BLT_BLEND);

// ---------------------------------------------------------------------------
// To "ARGB 8888".

using BltLinearFromArgb2101010 = Repack<8, 8, 8, 8, 10, 10, 10, 2>;
using BltLinearFromA8 = Repack<8, 8, 8, 8, 0, 0, 0, 8>;
using BltLinearFromL8 = FromLum<8, 8, 8, 8, 8, 0, 0>;

// The packer is Null because the unpacked value already is the destination pixel. The bit counts
// of Repack run red, green, blue, alpha, first for the result and then for the source. Two-bit
// alpha 1 widens to 0x55.
CBltLinear<Null, BltLinearFromArgb2101010, 4, 4> s_bltLinearFromArgb2101010(GR_FORMAT_ARGB_8888,
                                                                             GR_FORMAT_ARGB_2101010);
CBltLinear<Null, Repack<8, 8, 8, 8, 4, 4, 4, 4>, 4, 2> s_bltLinearFromArgb4444(GR_FORMAT_ARGB_8888,
                                                                                     GR_FORMAT_ARGB_4444);
// Five bits widen so that 31 reaches 255: 16 becomes 0x84 and 1 becomes 0x08. The single alpha bit
// becomes 0 or 255.
CBltLinear<Null, Repack<8, 8, 8, 8, 5, 5, 5, 1>, 4, 2> s_bltLinearFromArgb1555(GR_FORMAT_ARGB_8888,
                                                                                     GR_FORMAT_ARGB_1555);
// A source with 0 alpha bits reads as opaque, so 0x345678 becomes 0xFF345678.
CBltLinear<Null, Repack<8, 8, 8, 8, 8, 8, 8, 0>, 4, 3> s_bltLinearFromRgb888(GR_FORMAT_ARGB_8888,
                                                                                   GR_FORMAT_RGB_888);
// Green has 6 bits and widens by its own step: 0x8410 holds 16, 32, 16 and becomes 0xFF848284.
CBltLinear<Null, Repack<8, 8, 8, 8, 5, 6, 5, 0>, 4, 2> s_bltLinearFromRgb565(GR_FORMAT_ARGB_8888,
                                                                                   GR_FORMAT_RGB_565);
// The unused top bit is ignored: 0x8000 reads as opaque black.
CBltLinear<Null, Repack<8, 8, 8, 8, 5, 5, 5, 0>, 4, 2> s_bltLinearFromRgb555(GR_FORMAT_ARGB_8888,
                                                                                   GR_FORMAT_RGB_555);
// Grey is the low byte and alpha the high one: 0x80C8 becomes 0x80C8C8C8.
CBltLinear<Null, FromLum<8, 8, 8, 8, 8, 8, 8>, 4, 2> s_bltLinearFromAl88(GR_FORMAT_ARGB_8888,
                                                                               GR_FORMAT_AL_88);
CBltLinear<Null, FromLum<8, 8, 8, 8, 4, 4, 4>, 4, 1> s_bltLinearFromAl44(GR_FORMAT_ARGB_8888,
                                                                               GR_FORMAT_AL_44);
// The one byte serves as both grey and alpha: 200 becomes 0xC8C8C8C8.
CBltLinear<Null, FromLum<8, 8, 8, 8, 8, 0, 8>, 4, 1> s_bltLinearFromAl8(GR_FORMAT_ARGB_8888, GR_FORMAT_AL_8);
CBltLinear<Null, BltLinearFromL8, 4, 1> s_bltLinearFromL8(GR_FORMAT_ARGB_8888, GR_FORMAT_L_8);
// Missing colour reads as white, so 200 becomes 0xC8FFFFFF.
CBltLinear<Null, BltLinearFromA8, 4, 1> s_bltLinearFromA8(GR_FORMAT_ARGB_8888, GR_FORMAT_A_8);
// Halves are clamped to 0..1 and not stretched over the image's range as "R 32F" is: 0.5 becomes
// 0x7F in any image.
CBltLinear<Null, FromFloat16, 4, 2> s_bltLinearFromR16F(GR_FORMAT_ARGB_8888, GR_FORMAT_R_16F);

// ---------------------------------------------------------------------------
// From "ARGB 8888".

using BltLinearToArgb4444 = Repack<4, 4, 4, 4, 8, 8, 8, 8>;
using BltLinearToRgb565 = Repack<5, 6, 5, 0, 8, 8, 8, 8>;
using BltLinearToL8 = ToLum<8, 0, 8, 8, 8, 8>;

// With both policies Null the 32 bits pass unchanged, so the unused byte keeps the source's alpha.
CBltLinear<Null, Null, 4, 4> s_bltLinearToXrgb8888(GR_FORMAT_XRGB_8888, GR_FORMAT_ARGB_8888);
CBltLinear<BltLinearToArgb4444, Null, 2, 4> s_bltLinearToArgb4444(GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888);
// Alpha 0x7F stores a 0 bit and 0x80 a 1 bit.
CBltLinear<Repack<5, 5, 5, 1, 8, 8, 8, 8>, Null, 2, 4> s_bltLinearToArgb1555(GR_FORMAT_ARGB_1555,
                                                                                   GR_FORMAT_ARGB_8888);
CBltLinear<Repack<8, 8, 8, 0, 8, 8, 8, 8>, Null, 3, 4> s_bltLinearToRgb888(GR_FORMAT_RGB_888,
                                                                                 GR_FORMAT_ARGB_8888);
CBltLinear<BltLinearToRgb565, Null, 2, 4> s_bltLinearToRgb565(GR_FORMAT_RGB_565, GR_FORMAT_ARGB_8888);
// The top bit is written as 0: white becomes 0x7FFF.
CBltLinear<Repack<5, 5, 5, 0, 8, 8, 8, 8>, Null, 2, 4> s_bltLinearToRgb555(GR_FORMAT_RGB_555,
                                                                                 GR_FORMAT_ARGB_8888);
CBltLinear<Repack<0, 0, 0, 8, 8, 8, 8, 8>, Null, 1, 4> s_bltLinearToA8(GR_FORMAT_A_8, GR_FORMAT_ARGB_8888);
// Grey is a weighted sum: pure red gives 56, green 181 and blue 18, which add up to 255 for white.
CBltLinear<ToLum<8, 8, 8, 8, 8, 8>, Null, 2, 4> s_bltLinearToAl88(GR_FORMAT_AL_88, GR_FORMAT_ARGB_8888);
CBltLinear<ToLum<4, 4, 8, 8, 8, 8>, Null, 1, 4> s_bltLinearToAl44(GR_FORMAT_AL_44, GR_FORMAT_ARGB_8888);
// The single byte takes the grey and the source's alpha is lost: 0x10C8C8C8 stores 200, which
// reads back as 0xC8C8C8C8.
CBltLinear<BltLinearToL8, Null, 1, 4> s_bltLinearToAl8(GR_FORMAT_AL_8, GR_FORMAT_ARGB_8888);
CBltLinear<BltLinearToL8, Null, 1, 4> s_bltLinearToL8(GR_FORMAT_L_8, GR_FORMAT_ARGB_8888);

// ---------------------------------------------------------------------------
// Direct pairs.

CBltLinear<BltLinearToArgb4444, BltLinearFromA8, 2, 1> s_bltLinearA8ToArgb4444(GR_FORMAT_ARGB_4444,
                                                                                     GR_FORMAT_A_8);
// Both policies do work here, in one pass without an intermediate image. Grey 200 unpacks to
// 0xFFC8C8C8 and packs to 24, 49, 24; channels are scaled, where dropping low bits would give 25,
// 50, 25.
CBltLinear<BltLinearToRgb565, BltLinearFromL8, 2, 1> s_bltLinearL8ToRgb565(GR_FORMAT_RGB_565, GR_FORMAT_L_8);

}  // namespace
