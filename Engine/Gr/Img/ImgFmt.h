#pragma once
// Pixel formats: the one table of the 32 formats that images, textures,
// texture files and the device share, and the queries over it.
//
// A packed pixel is one little-endian word of its bits per pixel with the
// channels packed from bit 0 upward in the order blue, green, red, alpha.
// Block formats store 4x4 blocks of 2 x bits-per-pixel bytes.

#include <cstdint>

// Format numbers; stored in texture files, so fixed.
enum : unsigned {
    GR_FORMAT_ARGB_16161616F = 0,
    GR_FORMAT_ARGB_2101010   = 1,
    GR_FORMAT_ARGB_8888      = 2,
    GR_FORMAT_XRGB_8888      = 3,
    GR_FORMAT_ARGB_4444      = 4,
    GR_FORMAT_ARGB_1555      = 5,
    GR_FORMAT_RGB_888        = 6,
    GR_FORMAT_RGB_565        = 7,
    GR_FORMAT_RGB_555        = 8,
    GR_FORMAT_RG_1616        = 9,
    GR_FORMAT_RG_1616F       = 10,
    GR_FORMAT_RG_3232F       = 11,
    GR_FORMAT_R_16F          = 12,
    GR_FORMAT_R_32F          = 13,
    GR_FORMAT_AL_88          = 14,
    GR_FORMAT_AL_44          = 15,
    GR_FORMAT_AL_8           = 16,
    GR_FORMAT_L_8            = 17,
    GR_FORMAT_A_8            = 18,
    GR_FORMAT_P_8            = 19,  // deprecated
    GR_FORMAT_VU_88          = 20,
    GR_FORMAT_DXT1           = 21,
    GR_FORMAT_DXT2           = 22,
    GR_FORMAT_DXT3           = 23,
    GR_FORMAT_DXT4           = 24,
    GR_FORMAT_DXT5           = 25,
    GR_FORMAT_DXTA           = 26,
    GR_FORMAT_DXTL           = 27,
    GR_FORMAT_DXTN           = 28,
    GR_FORMAT_3DC            = 29,
    GR_FORMAT_D24            = 30,  // device surfaces only
    GR_FORMAT_SHADOWMAP      = 31,  // device surfaces only
    GR_FORMATS               = 32,  // the count; also "no format"
};

// Class flags (ImgFmtClassify).
enum : uint32_t {
    IMG_FMT_COMPRESSED        = 0x001,  // 4x4 blocks
    IMG_FMT_PACKED_COLOR      = 0x002,  // one packed word of colour and/or alpha
    IMG_FMT_PACKED_LUMINANCE  = 0x004,  // one packed word of grey and/or alpha
    IMG_FMT_PALETTED          = 0x008,
    IMG_FMT_COLOR             = 0x010,
    IMG_FMT_ALPHA             = 0x020,
    IMG_FMT_ALPHA_1BIT        = 0x040,  // alpha is on or off
    IMG_FMT_ALPHA_MULTIBIT    = 0x080,  // alpha has more than two levels
    IMG_FMT_LUMINANCE         = 0x100,  // one grey or data channel
    IMG_FMT_NORMAL            = 0x200,  // two-channel blocks for normal maps
    IMG_FMT_SIGNED            = 0x400,
};

// Block size of the compressed formats.
enum : uint32_t {
    DXT_BLOCK_CX = 4,
    DXT_BLOCK_CY = 4,
};

// A 2-D size in pixels or blocks.
struct ImgDims {
    uint32_t x;
    uint32_t y;
    bool operator==(const ImgDims&) const = default;
};

// Channels in packing order, from bit 0 upward.
enum : unsigned {
    IMG_CHANNEL_BLUE,
    IMG_CHANNEL_GREEN,
    IMG_CHANNEL_RED,
    IMG_CHANNEL_ALPHA,
    IMG_CHANNELS,
};

// Channel masks of a packed format.
struct ImgChannelMasks {
    uint32_t blue;
    uint32_t green;
    uint32_t red;
    uint32_t alpha;
    bool operator==(const ImgChannelMasks&) const = default;
};

// Every query asserts that the format is below GR_FORMATS and answers as
// for GR_FORMAT_ARGB_8888 when it is not.
uint32_t ImgFmtClassify(unsigned format);
// For block formats: the bits per pixel of a whole block, so a block
// takes 2 x this many bytes.
uint32_t ImgFmtGetBitsPerPixel(unsigned format);
uint32_t ImgFmtGetAlphaBits(unsigned format);
// The display name ("ARGB 8888").
const char16_t* ImgFmtGetName(unsigned format);
// 4x4 for block formats, else 1x1; also the smallest stored level.
ImgDims ImgFmtGetBlockDims(unsigned format);

// A channel's width in bits; grey is kept in the red channel.
uint32_t ImgFmtGetChannelBits(unsigned format, unsigned channel);

// Each channel's mask is (2^width - 1) shifted by the widths below it.
// "AL 8" and "VU 88" have masks of their own; formats wider than 32 bits
// have all-zero masks.
void ImgFmtGetMasks(ImgChannelMasks* masks, unsigned format);
// The first packed format (luminance formats when luminance is set, colour
// formats otherwise) whose masks equal the given ones; GR_FORMATS when
// none does. Formats wider than 32 bits never match.
unsigned ImgFmtFindByMasks(const ImgChannelMasks& masks, bool luminance);

// True for the packed formats whose channels ImgFmtConvertColor reads and
// writes: channel widths of 0, 1, 4, 5, 6 or 8 bits.
bool ImgFmtCanConvertColor(unsigned format);
// One pixel value of sourceFormat as a pixel of destFormat. Missing source
// channels read as full; grey becomes colour by copying it, colour becomes
// grey as the mean of red, green and blue. Asserts that both formats can
// convert and answers 0 when they cannot.
uint32_t ImgFmtConvertColor(unsigned destFormat, unsigned sourceFormat, uint32_t value);
