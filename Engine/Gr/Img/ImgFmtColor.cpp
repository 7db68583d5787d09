/*
 * Converts one packed pixel value from one format to another by way of four 8-bit channels. The
 * source value is split and widened, grey and colour are reconciled, and the result is narrowed
 * and packed for the destination. Both directions walk the channels from bit 0 upward using the
 * widths of the format table, so a new packed format needs no code here if its widths are already
 * handled.
 */
#include "Engine/Gr/Img/ImgFmt.h"

#include "Engine/Gr/Img/ImgPrec.h"

#include "Core/Common/Assert.h"

namespace {

// One pixel as four 8-bit channels: blue, green, red, alpha.
struct ImgFmtColor8 {
    uint32_t channels[IMG_CHANNELS];
};

// The default branches below index the table from ImgPrecGetTable without a null check, so a width
// accepted here needs a case there or tables to and from 8 bits.
bool ImgFmtIsConvertibleWidth(uint32_t bits) {
    return bits == 0 || bits == 1 || bits == 4 || bits == 5 || bits == 6 || bits == 8;
}

uint32_t ImgFmtWidenChannel(uint32_t field, uint32_t bits) {
    switch (bits) {
        case 0:
            return 0xFF;  // a missing channel reads as full
        case 1:
            return field ? 0xFF : 0;
        case 8:
            return field;
        default:
            return ImgPrecGetTable(bits, 8)[field];
    }
}

uint32_t ImgFmtNarrowChannel(uint32_t byte, uint32_t bits) {
    switch (bits) {
        case 0:
            return 0;
        case 1:
            // Keeps the top bit, so 0x80 becomes 1 and 0x7F becomes 0.
            return byte >> 7;
        case 8:
            return byte;
        default:
            return ImgPrecGetTable(8, bits)[byte];
    }
}

ImgFmtColor8 ImgFmtUnpack(unsigned format, uint32_t value) {
    ImgFmtColor8 color;
    unsigned shift = 0;
    for (unsigned channel = 0; channel < IMG_CHANNELS; ++channel) {
        const uint32_t bits = ImgFmtGetChannelBits(format, channel);
        // A width of 0 gives an empty mask and a field of 0, which is then widened to 0xFF.
        const uint32_t field = (value >> shift) & ((1u << bits) - 1);
        color.channels[channel] = ImgFmtWidenChannel(field, bits);
        shift += bits;
    }
    // The alpha width of "AL 8" is 0, so the loop has set alpha to 0xFF; 0x5A must give alpha
    // 0x5A.
    if (format == GR_FORMAT_AL_8)
        color.channels[IMG_CHANNEL_ALPHA] = color.channels[IMG_CHANNEL_RED];
    return color;
}

uint32_t ImgFmtPack(unsigned format, const ImgFmtColor8& color) {
    uint32_t value = 0;
    unsigned shift = 0;
    for (unsigned channel = 0; channel < IMG_CHANNELS; ++channel) {
        const uint32_t bits = ImgFmtGetChannelBits(format, channel);
        value |= ImgFmtNarrowChannel(color.channels[channel], bits) << shift;
        shift += bits;
    }
    return value;
}

void ImgFmtMatchGrey(unsigned destFormat, unsigned sourceFormat, ImgFmtColor8* color) {
    const bool sourceGrey = ImgFmtClassify(sourceFormat) & IMG_FMT_PACKED_LUMINANCE;
    const bool destGrey = ImgFmtClassify(destFormat) & IMG_FMT_PACKED_LUMINANCE;
    uint32_t* channels = color->channels;
    if (sourceGrey && !destGrey) {
        // The unpacked green and blue of a grey source are 0xFF, as missing channels, and must be
        // replaced by the grey level.
        channels[IMG_CHANNEL_GREEN] = channels[IMG_CHANNEL_BLUE] = channels[IMG_CHANNEL_RED];
    } else if (destGrey && !sourceGrey) {
        // Rounds down: red 0xFF, green 0x80 and blue 0x40 give 447 / 3 = 149.
        const uint32_t grey =
            (channels[IMG_CHANNEL_RED] + channels[IMG_CHANNEL_GREEN] + channels[IMG_CHANNEL_BLUE]) / 3;
        channels[IMG_CHANNEL_RED] = channels[IMG_CHANNEL_GREEN] = channels[IMG_CHANNEL_BLUE] = grey;
    }
}

}  // namespace

bool ImgFmtCanConvertColor(unsigned format) {
    // The widths alone are not enough: DXT1 has four widths of 0, which would all pass the test
    // below.
    if (!(ImgFmtClassify(format) & (IMG_FMT_PACKED_COLOR | IMG_FMT_PACKED_LUMINANCE)))
        return false;
    for (unsigned channel = 0; channel < IMG_CHANNELS; ++channel) {
        if (!ImgFmtIsConvertibleWidth(ImgFmtGetChannelBits(format, channel)))
            return false;
    }
    return true;
}

uint32_t ImgFmtConvertColor(unsigned destFormat, unsigned sourceFormat, uint32_t value) {
    ASSERTMSG(destFormat < GR_FORMATS, "(destFormat >= 0) && (destFormat < GR_FORMATS)");
    ASSERTMSG(sourceFormat < GR_FORMATS, "(sourceFormat >= 0) && (sourceFormat < GR_FORMATS)");
    // Must come before the convertibility tests, which treat an out-of-range format as "ARGB 8888"
    // and would let it pass.
    if (destFormat >= GR_FORMATS || sourceFormat >= GR_FORMATS)
        return 0;
    ASSERT(ImgFmtCanConvertColor(destFormat));
    ASSERT(ImgFmtCanConvertColor(sourceFormat));
    if (!ImgFmtCanConvertColor(destFormat) || !ImgFmtCanConvertColor(sourceFormat))
        return 0;
    ImgFmtColor8 color = ImgFmtUnpack(sourceFormat, value);
    ImgFmtMatchGrey(destFormat, sourceFormat, &color);
    return ImgFmtPack(destFormat, color);
}
