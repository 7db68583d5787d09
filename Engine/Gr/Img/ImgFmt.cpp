/*
 * Answers queries about pixel formats from one constant table whose row index is the format
 * number. Queries that take a format reach their row through one checked lookup, so an
 * out-of-range number is handled in a single place. Channel masks are not stored: they are
 * computed from the channel widths, except for two formats with fixed masks. The reverse search,
 * from masks to a format, recomputes the masks of each candidate row and compares them. Nothing
 * here changes at run time, so calls may come in any order.
 */
#include "Engine/Gr/Img/ImgFmt.h"

#include "Core/Common/Assert.h"

namespace {

struct ImgFmtInfo {
    const char16_t* name;
    uint32_t bitsPerPixel;
    // Kept apart from the widths because the two can differ: "AL 8" has 8 alpha bits but an alpha
    // width of 0, and DXT5 has 4 alpha bits but no widths at all.
    uint32_t alphaBits;
    uint8_t widths[IMG_CHANNELS];  // blue, green, red, alpha
    uint32_t flags;
};

constexpr uint32_t IMG_FMT_RGBA_GRADED = IMG_FMT_PACKED_COLOR | IMG_FMT_COLOR | IMG_FMT_ALPHA | IMG_FMT_ALPHA_MULTIBIT;
constexpr uint32_t IMG_FMT_RGB = IMG_FMT_PACKED_COLOR | IMG_FMT_COLOR;
constexpr uint32_t IMG_FMT_GREY_ALPHA =
    IMG_FMT_PACKED_LUMINANCE | IMG_FMT_ALPHA | IMG_FMT_ALPHA_MULTIBIT | IMG_FMT_LUMINANCE;
constexpr uint32_t IMG_FMT_DXT_GRADED = IMG_FMT_COMPRESSED | IMG_FMT_COLOR | IMG_FMT_ALPHA | IMG_FMT_ALPHA_MULTIBIT;

// The rows must stay in the order of the GR_FORMAT numbers. A forgotten row still compiles: the
// later rows move up and the last one is left zeroed, with a null name.
constexpr ImgFmtInfo s_imgFmtTable[GR_FORMATS] = {
    {u"ARGB 16161616F", 64, 16, {16, 16, 16, 16}, IMG_FMT_RGBA_GRADED},
    {u"ARGB 2101010", 32, 2, {10, 10, 10, 2}, IMG_FMT_RGBA_GRADED},
    {u"ARGB 8888", 32, 8, {8, 8, 8, 8}, IMG_FMT_RGBA_GRADED},
    {u"XRGB 8888", 32, 8, {8, 8, 8, 8}, IMG_FMT_RGB},
    {u"ARGB 4444", 16, 4, {4, 4, 4, 4}, IMG_FMT_RGBA_GRADED},
    {u"ARGB 1555", 16, 1, {5, 5, 5, 1},
     IMG_FMT_PACKED_COLOR | IMG_FMT_COLOR | IMG_FMT_ALPHA | IMG_FMT_ALPHA_1BIT},
    {u"RGB 888", 24, 0, {8, 8, 8, 0}, IMG_FMT_RGB},
    {u"RGB 565", 16, 0, {5, 6, 5, 0}, IMG_FMT_RGB},
    {u"RGB 555", 16, 0, {5, 5, 5, 0}, IMG_FMT_RGB},
    {u"RG 1616", 32, 0, {0, 16, 16, 0}, IMG_FMT_RGB},
    {u"RG 1616F", 32, 0, {0, 16, 16, 0}, IMG_FMT_RGB},
    {u"RG 3232F", 64, 0, {0, 32, 32, 0}, IMG_FMT_RGB},
    {u"R 16F", 16, 0, {0, 0, 16, 0}, IMG_FMT_LUMINANCE},
    {u"R 32F", 32, 0, {0, 0, 32, 0}, IMG_FMT_LUMINANCE},
    {u"AL 88", 16, 8, {0, 0, 8, 8}, IMG_FMT_GREY_ALPHA},
    {u"AL 44", 8, 4, {0, 0, 4, 4}, IMG_FMT_GREY_ALPHA},
    {u"AL 8", 8, 8, {0, 0, 8, 0}, IMG_FMT_GREY_ALPHA},
    {u"L 8", 8, 0, {0, 0, 8, 0}, IMG_FMT_PACKED_LUMINANCE | IMG_FMT_LUMINANCE},
    {u"A 8", 8, 8, {0, 0, 0, 8}, IMG_FMT_PACKED_COLOR | IMG_FMT_ALPHA | IMG_FMT_ALPHA_MULTIBIT},
    {u"P 8", 8, 1, {0, 0, 0, 0}, IMG_FMT_PALETTED | IMG_FMT_COLOR | IMG_FMT_ALPHA | IMG_FMT_ALPHA_1BIT},
    {u"VU 88", 16, 0, {0, 0, 0, 0}, IMG_FMT_SIGNED},
    {u"DXT1", 4, 1, {0, 0, 0, 0}, IMG_FMT_COMPRESSED | IMG_FMT_COLOR | IMG_FMT_ALPHA | IMG_FMT_ALPHA_1BIT},
    {u"DXT2", 8, 4, {0, 0, 0, 0}, IMG_FMT_DXT_GRADED},
    {u"DXT3", 8, 4, {0, 0, 0, 0}, IMG_FMT_DXT_GRADED},
    {u"DXT4", 8, 4, {0, 0, 0, 0}, IMG_FMT_DXT_GRADED},
    {u"DXT5", 8, 4, {0, 0, 0, 0}, IMG_FMT_DXT_GRADED},
    {u"DXTA", 4, 4, {0, 0, 0, 0}, IMG_FMT_COMPRESSED | IMG_FMT_ALPHA | IMG_FMT_ALPHA_MULTIBIT},
    {u"DXTL", 8, 0, {0, 0, 0, 0}, IMG_FMT_COMPRESSED | IMG_FMT_COLOR},
    {u"DXTN", 8, 0, {0, 0, 0, 0}, IMG_FMT_COMPRESSED | IMG_FMT_NORMAL},
    {u"3DC", 8, 0, {0, 0, 0, 0}, IMG_FMT_COMPRESSED | IMG_FMT_NORMAL},
    {u"D24", 32, 0, {0, 0, 0, 0}, 0},
    {u"SHADOWMAP", 32, 0, {0, 0, 0, 0}, 0},
};

// The range is tested again after the assert, so a run that continues past it still reads inside
// the table.
const ImgFmtInfo& ImgFmtInfoOf(unsigned format) {
    ASSERTMSG(format < GR_FORMATS, "(format >= 0) && (format < GR_FORMATS)");
    return s_imgFmtTable[format < GR_FORMATS ? format : GR_FORMAT_ARGB_8888];
}

// Masks of the formats whose channels do not follow from their widths.
bool ImgFmtFixedMasks(unsigned format, ImgChannelMasks* masks) {
    switch (format) {
        // One byte serves as both grey and alpha, so the two masks overlap; the widths 0, 0, 8, 0
        // would leave alpha without bits.
        case GR_FORMAT_AL_8:
            *masks = {0, 0, 0xFF, 0xFF};
            return true;
        // The table gives this format no widths, which would make all four masks zero.
        case GR_FORMAT_VU_88:
            *masks = {0, 0xFF00, 0xFF, 0};
            return true;
        default:
            return false;
    }
}

}  // namespace

uint32_t ImgFmtClassify(unsigned format) {
    return ImgFmtInfoOf(format).flags;
}

uint32_t ImgFmtGetBitsPerPixel(unsigned format) {
    return ImgFmtInfoOf(format).bitsPerPixel;
}

uint32_t ImgFmtGetAlphaBits(unsigned format) {
    return ImgFmtInfoOf(format).alphaBits;
}

const char16_t* ImgFmtGetName(unsigned format) {
    return ImgFmtInfoOf(format).name;
}

ImgDims ImgFmtGetBlockDims(unsigned format) {
    if (ImgFmtClassify(format) & IMG_FMT_COMPRESSED)
        return {DXT_BLOCK_CX, DXT_BLOCK_CY};
    return {1, 1};
}

void ImgFmtGetMasks(ImgChannelMasks* masks, unsigned format) {
    const ImgFmtInfo& info = ImgFmtInfoOf(format);
    *masks = {};
    // The masks are cleared before this test, so the early return for wide formats leaves them all
    // zero.
    if (info.bitsPerPixel > 32 || ImgFmtFixedMasks(format, masks))
        return;
    uint32_t* channels[IMG_CHANNELS] = {&masks->blue, &masks->green, &masks->red, &masks->alpha};
    // "RGB 565" has the widths 5, 6, 5, 0, which give blue 0x1F, green 0x7E0, red 0xF800 and alpha
    // 0.
    unsigned shift = 0;
    for (unsigned channel = 0; channel < IMG_CHANNELS; ++channel) {
        // Computed in 64 bits because "R 32F" has a 32-bit channel, and shifting a 32-bit value by
        // 32 is undefined.
        const uint64_t ones = (uint64_t(1) << info.widths[channel]) - 1;
        *channels[channel] = static_cast<uint32_t>(ones << shift);
        shift += info.widths[channel];
    }
}

// Formats can share masks, and then the lowest number wins: the masks of "XRGB 8888" find "ARGB
// 8888".
unsigned ImgFmtFindByMasks(const ImgChannelMasks& masks, bool luminance) {
    const uint32_t wanted = luminance ? IMG_FMT_PACKED_LUMINANCE : IMG_FMT_PACKED_COLOR;
    for (unsigned format = 0; format < GR_FORMATS; ++format) {
        // Without the size limit, all-zero masks would match "ARGB 16161616F", whose masks are
        // zero only because it is too wide.
        if (!(s_imgFmtTable[format].flags & wanted) || s_imgFmtTable[format].bitsPerPixel > 32)
            continue;
        ImgChannelMasks candidate;
        ImgFmtGetMasks(&candidate, format);
        if (candidate == masks)
            return format;
    }
    return GR_FORMATS;
}

// Answers 0 for the alpha of "AL 8", so code that walks the widths must handle its shared byte
// itself.
uint32_t ImgFmtGetChannelBits(unsigned format, unsigned channel) {
    ASSERT(channel < IMG_CHANNELS);
    return channel < IMG_CHANNELS ? ImgFmtInfoOf(format).widths[channel] : 0;
}
