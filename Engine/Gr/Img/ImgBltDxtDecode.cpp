// Converters from the block formats to "ARGB 8888" and to a few packed
// formats: each block is decoded once, then the pixels inside the
// rectangle are packed and written.

#include "Engine/Gr/Img/ImgBltDxt.h"
#include "Engine/Gr/Img/ImgBltPixel.h"
#include "Engine/Gr/Img/ImgCvt.h"
#include "Engine/Gr/Img/ImgDxtInt.h"

namespace {

// Decoding with the codec's own alpha encoding and colour mode.
template <unsigned ALPHA_ENC, unsigned COLOR_MODE>
struct TBltDxtDecodeBlock {
    // With one-bit alpha the transparency lies in the colour indices and there is no alpha half,
    // so such a block takes half the bytes of the others. Blt steps through the source by this
    // constant, so it must match the size that Decode reads.
    static constexpr unsigned BLOCK_BYTES = ALPHA_ENC == DXT_ALPHA_ONE_BIT ? DXT_HALF_BLOCK_BYTES : DXT_BLOCK_BYTES;
    static void Decode(uint32_t pixels[DXT_BLOCK_PIXELS], const uint8_t* block) {
        ImgDxtDecodeBlock(pixels, block, ALPHA_ENC, COLOR_MODE);
    }
};

// "DXTA": the single channel as alpha on white.
struct TBltDxtDecodeAlpha {
    static constexpr unsigned BLOCK_BYTES = DXT_HALF_BLOCK_BYTES;
    static void Decode(uint32_t pixels[DXT_BLOCK_PIXELS], const uint8_t* block) {
        ImgDxtDecodeBlock(pixels, block, DXT_ALPHA_INTERPOLATED, DXT_COLOR_NONE);
        // The OR sets the colour bits to 255 whatever the decoder left in them and keeps the alpha
        // byte, so alpha 219 comes out as 0xDBFFFFFF.
        for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
            pixels[i] |= 0x00FFFFFF;
    }
};

// Opaque normal: red and green as decoded, blue the third component.
uint32_t ImgBltDxtNormalPixel(uint32_t red, uint32_t green) {
    return ImgDxtPack(0xFF, red, green, ImgBltDxtNormalZ(red, green));
}

// "DXTN": red from the alpha block, green from the colour block.
struct TBltDxtDecodeNormal {
    static constexpr unsigned BLOCK_BYTES = DXT_BLOCK_BYTES;
    static void Decode(uint32_t pixels[DXT_BLOCK_PIXELS], const uint8_t* block) {
        ImgDxtDecodeBlock(pixels, block, DXT_ALPHA_INTERPOLATED, DXT_COLOR_PLAIN);
        // Both channels are read from the entry before the assignment overwrites it, so the pass
        // can run in place. Alpha 136 with green 128 becomes 0xFF8880FE.
        for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
            pixels[i] = ImgBltDxtNormalPixel(ImgDxtAlpha(pixels[i]), ImgDxtGreen(pixels[i]));
    }
};

// "3DC": green from the first half, red from the second.
struct TBltDxtDecode3Dc {
    static constexpr unsigned BLOCK_BYTES = DXT_BLOCK_BYTES;
    static void Decode(uint32_t pixels[DXT_BLOCK_PIXELS], const uint8_t* block) {
        // The shifts name the byte that each half lands in, first half first. Halves of 200 and
        // 100 give green 0xC8 and red 0x64; the loop below then adds blue and opaque alpha.
        ImgBltDxtDecodeTwoChannels(pixels, block, IMG_ARGB_GREEN_SHIFT, IMG_ARGB_RED_SHIFT);
        for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
            pixels[i] = ImgBltDxtNormalPixel(ImgDxtRed(pixels[i]), ImgDxtGreen(pixels[i]));
    }
};

// TDecode supplies the block size and the decoding to 16 "ARGB 8888" pixels, and TPacker turns one
// such pixel into the destination's bits. DEST_BYTES must equal the destination's pixel size,
// because both the row offset and the store rely on it.
template <class TDecode, class TPacker, unsigned DEST_BYTES>
class CBltFromDxt final : public CBltInterface {
public:
    CBltFromDxt(unsigned destFormat, unsigned sourceFormat) : CBltInterface(destFormat, sourceFormat, 0) {}

    // The two pitches count different rows: sourcePitch steps over a row of blocks, destPitch over
    // a row of pixels.
    void Blt(uint8_t* dest, int destPitch, const uint8_t* source, int sourcePitch, ImgDims dims) const override {
        ImgBltDxtForEachBlock(dims, [&](uint32_t bx, uint32_t by, unsigned width, unsigned height) {
            uint32_t pixels[DXT_BLOCK_PIXELS];
            // The pitch is widened before the multiplication, so with a 64-bit ptrdiff_t the
            // offset isn't cut to 32 bits and a negative pitch keeps its sign.
            TDecode::Decode(pixels, source + ptrdiff_t{sourcePitch} * by + size_t{bx} * TDecode::BLOCK_BYTES);
            // Even an edge block is decoded whole; width and height limit only what is written. A
            // 2x2 rectangle stores 4 of the 16 pixels and leaves the bytes beyond it as they were.
            for (unsigned y = 0; y < height; ++y) {
                // With 2-byte pixels, bx = 3, by = 1 and y = 2 address pixel row 6 at byte offset
                // 3 x 4 x 2 = 24.
                uint8_t* row = dest + ptrdiff_t{destPitch} * (by * DXT_BLOCK_CY + y) +
                               size_t{bx} * DXT_BLOCK_CX * DEST_BYTES;
                for (unsigned x = 0; x < width; ++x)
                    ImgBltStorePixel<DEST_BYTES>(row + x * DEST_BYTES, TPacker::Pack(pixels[y * DXT_BLOCK_CX + x]));
            }
        });
    }
};

using TBltDxtDecodeDxt1 = TBltDxtDecodeBlock<DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN>;
using TBltDxtDecodeDxt2 = TBltDxtDecodeBlock<DXT_ALPHA_EXPLICIT, DXT_COLOR_PREMULTIPLIED>;
using TBltDxtDecodeDxt3 = TBltDxtDecodeBlock<DXT_ALPHA_EXPLICIT, DXT_COLOR_PLAIN>;
using TBltDxtDecodeDxt4 = TBltDxtDecodeBlock<DXT_ALPHA_INTERPOLATED, DXT_COLOR_PREMULTIPLIED>;
using TBltDxtDecodeDxt5 = TBltDxtDecodeBlock<DXT_ALPHA_INTERPOLATED, DXT_COLOR_PLAIN>;
using TBltDxtDecodeDxtl = TBltDxtDecodeBlock<DXT_ALPHA_INTERPOLATED, DXT_COLOR_SCALE_IN_ALPHA>;

using TBltDxtTo8888 = BltPixel::Null;
using TBltDxtTo4444 = BltPixel::Repack<4, 4, 4, 4, 8, 8, 8, 8>;
using TBltDxtTo565 = BltPixel::Repack<5, 6, 5, 0, 8, 8, 8, 8>;

// To "ARGB 8888".
CBltFromDxt<TBltDxtDecodeDxt1, TBltDxtTo8888, 4> s_bltDxt1To8888(GR_FORMAT_ARGB_8888, GR_FORMAT_DXT1);
// The premultiplied mode divides colour by alpha, so the output is straight alpha: colour 132
// under alpha 136 becomes (132 x 255 + 68) / 136 = 248.
CBltFromDxt<TBltDxtDecodeDxt2, TBltDxtTo8888, 4> s_bltDxt2To8888(GR_FORMAT_ARGB_8888, GR_FORMAT_DXT2);
CBltFromDxt<TBltDxtDecodeDxt3, TBltDxtTo8888, 4> s_bltDxt3To8888(GR_FORMAT_ARGB_8888, GR_FORMAT_DXT3);
CBltFromDxt<TBltDxtDecodeDxt4, TBltDxtTo8888, 4> s_bltDxt4To8888(GR_FORMAT_ARGB_8888, GR_FORMAT_DXT4);
CBltFromDxt<TBltDxtDecodeDxt5, TBltDxtTo8888, 4> s_bltDxt5To8888(GR_FORMAT_ARGB_8888, GR_FORMAT_DXT5);
// Here the alpha block is a scale for the colour and the result is opaque: white at scale 128
// gives 0xFF808080.
CBltFromDxt<TBltDxtDecodeDxtl, TBltDxtTo8888, 4> s_bltDxtlTo8888(GR_FORMAT_ARGB_8888, GR_FORMAT_DXTL);
CBltFromDxt<TBltDxtDecodeNormal, TBltDxtTo8888, 4> s_bltDxtnTo8888(GR_FORMAT_ARGB_8888, GR_FORMAT_DXTN);
CBltFromDxt<TBltDxtDecodeAlpha, TBltDxtTo8888, 4> s_bltDxtaTo8888(GR_FORMAT_ARGB_8888, GR_FORMAT_DXTA);
CBltFromDxt<TBltDxtDecode3Dc, TBltDxtTo8888, 4> s_blt3DcTo8888(GR_FORMAT_ARGB_8888, GR_FORMAT_3DC);

// Straight into packed formats.
CBltFromDxt<TBltDxtDecodeDxt1, TBltDxtTo565, 2> s_bltDxt1To565(GR_FORMAT_RGB_565, GR_FORMAT_DXT1);
CBltFromDxt<TBltDxtDecodeDxt1, BltPixel::ToLum<8, 0, 8, 8, 8, 8>, 1> s_bltDxt1ToL8(GR_FORMAT_L_8, GR_FORMAT_DXT1);
CBltFromDxt<TBltDxtDecodeDxt1, BltPixel::Repack<0, 0, 0, 8, 8, 8, 8, 8>, 1> s_bltDxt1ToA8(GR_FORMAT_A_8,
                                                                                         GR_FORMAT_DXT1);
// A transparent pixel keeps its colour bits: red packs to 0xFC00 when opaque and to 0x7C00 when
// not.
CBltFromDxt<TBltDxtDecodeDxt1, BltPixel::Repack<5, 5, 5, 1, 8, 8, 8, 8>, 2> s_bltDxt1To1555(GR_FORMAT_ARGB_1555,
                                                                                           GR_FORMAT_DXT1);
// Packing rounds to the nearest level instead of dropping low bits: green 244 becomes 14 (244 x 15
// / 255 = 14.35), where its top four bits would give 15.
CBltFromDxt<TBltDxtDecodeDxt2, TBltDxtTo4444, 2> s_bltDxt2To4444(GR_FORMAT_ARGB_4444, GR_FORMAT_DXT2);
CBltFromDxt<TBltDxtDecodeDxt3, TBltDxtTo4444, 2> s_bltDxt3To4444(GR_FORMAT_ARGB_4444, GR_FORMAT_DXT3);
CBltFromDxt<TBltDxtDecodeDxt4, TBltDxtTo4444, 2> s_bltDxt4To4444(GR_FORMAT_ARGB_4444, GR_FORMAT_DXT4);
CBltFromDxt<TBltDxtDecodeDxt5, TBltDxtTo4444, 2> s_bltDxt5To4444(GR_FORMAT_ARGB_4444, GR_FORMAT_DXT5);
CBltFromDxt<TBltDxtDecodeAlpha, TBltDxtTo4444, 2> s_bltDxtaTo4444(GR_FORMAT_ARGB_4444, GR_FORMAT_DXTA);
CBltFromDxt<TBltDxtDecodeDxtl, TBltDxtTo565, 2> s_bltDxtlTo565(GR_FORMAT_RGB_565, GR_FORMAT_DXTL);

}  // namespace
