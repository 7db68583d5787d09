// Blending "ARGB 8888" and "ARGB 4444" pixels into DXT blocks, and "3DC"
// blocks converted to "DXTN".

#include "Engine/Gr/Img/ImgBltBlendToDxt.h"

// Both formats use 16-byte blocks, so both pitches go through unchanged as bytes per row of
// blocks; the converters from pixels multiply their source pitch by the block height instead.
void CBltFrom3DcToDxt::Blt(uint8_t* dest, int destPitch, const uint8_t* source, int sourcePitch,
                           ImgDims dims) const {
    ImgBltBlendEachBlock(dest, destPitch, DXT_BLOCK_BYTES, source, sourcePitch, DXT_BLOCK_BYTES, dims,
                         [](uint8_t* destBlock, const uint8_t* sourceBlock, unsigned width, unsigned height) {
                             uint32_t pixels[DXT_BLOCK_PIXELS];
                             // y to green, x to alpha
                             ImgBltDxtDecodeTwoChannels(pixels, sourceBlock, IMG_ARGB_GREEN_SHIFT, 24);
                             // The decode leaves red and blue at 0, so the OR sets both to 255 and
                             // keeps green and alpha: y 0x80 with x 0xFF becomes 0xFFFF80FF.
                             for (uint32_t& pixel : pixels)
                                 pixel |= 0x00FF00FF;
                             // Must come before the encode, which takes all 16 pixels, so that
                             // those past the image edge bring no new values into the block.
                             ImgBltDxtFillOutside(pixels, width, height);
                             ImgBltBlendEncodeBlock(destBlock, DXT_BLOCK_BYTES, pixels, DXT_ALPHA_INTERPOLATED,
                                                    DXT_COLOR_PLAIN);
                         });
}

namespace {

using BltPixel::Null;
using CBltBlendUnpack4444 = BltPixel::Repack<8, 8, 8, 8, 4, 4, 4, 4>;

// Constructing these objects registers them for ImgCvtFindBlt. The first two template numbers,
// alpha encoding and colour mode, must describe the destination format passed beside them, because
// decode and encode both go by them; the last is the flags value of the lookup.
CBltBlendToDxt<1, 0, Null, 4, 1> s_bltBlend8888ToDxt1(GR_FORMAT_DXT1, GR_FORMAT_ARGB_8888);
CBltBlendToDxt<1, 0, Null, 4, 3> s_bltBlend8888ToDxt1KeepAlpha(GR_FORMAT_DXT1, GR_FORMAT_ARGB_8888);
CBltBlendToDxt<2, 1, Null, 4, 1> s_bltBlend8888ToDxt2(GR_FORMAT_DXT2, GR_FORMAT_ARGB_8888);
CBltBlendToDxt<2, 1, Null, 4, 3> s_bltBlend8888ToDxt2KeepAlpha(GR_FORMAT_DXT2, GR_FORMAT_ARGB_8888);
CBltBlendToDxt<2, 0, Null, 4, 1> s_bltBlend8888ToDxt3(GR_FORMAT_DXT3, GR_FORMAT_ARGB_8888);
CBltBlendToDxt<2, 0, Null, 4, 3> s_bltBlend8888ToDxt3KeepAlpha(GR_FORMAT_DXT3, GR_FORMAT_ARGB_8888);
CBltBlendToDxt<3, 1, Null, 4, 1> s_bltBlend8888ToDxt4(GR_FORMAT_DXT4, GR_FORMAT_ARGB_8888);
CBltBlendToDxt<3, 1, Null, 4, 3> s_bltBlend8888ToDxt4KeepAlpha(GR_FORMAT_DXT4, GR_FORMAT_ARGB_8888);
CBltBlendToDxt<3, 0, Null, 4, 1> s_bltBlend8888ToDxt5(GR_FORMAT_DXT5, GR_FORMAT_ARGB_8888);
CBltBlendToDxt<3, 0, Null, 4, 3> s_bltBlend8888ToDxt5KeepAlpha(GR_FORMAT_DXT5, GR_FORMAT_ARGB_8888);
CBltBlendToDxt<3, 3, Null, 4, 1> s_bltBlend8888ToDxta(GR_FORMAT_DXTA, GR_FORMAT_ARGB_8888);
CBltBlendToDxt<3, 3, Null, 4, 3> s_bltBlend8888ToDxtaKeepAlpha(GR_FORMAT_DXTA, GR_FORMAT_ARGB_8888);
CBltBlendToDxt<3, 2, Null, 4, 1> s_bltBlend8888ToDxtl(GR_FORMAT_DXTL, GR_FORMAT_ARGB_8888);
CBltBlendToDxt<3, 2, Null, 4, 3> s_bltBlend8888ToDxtlKeepAlpha(GR_FORMAT_DXTL, GR_FORMAT_ARGB_8888);
// The policy widens each 4-bit channel before the blend, so 0x8F00 is blended as 0x88FF0000.
CBltBlendToDxt<3, 0, CBltBlendUnpack4444, 2, 1> s_bltBlend4444ToDxt5(GR_FORMAT_DXT5, GR_FORMAT_ARGB_4444);

CBltUnpackToDxt<3, 0, CBltBlendUnpack4444, 2> s_blt4444ToDxt5(GR_FORMAT_DXT5, GR_FORMAT_ARGB_4444);
CBltFrom3DcToDxt s_blt3DcToDxtn;

}  // namespace
