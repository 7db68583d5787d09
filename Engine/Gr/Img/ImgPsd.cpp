/*
 * Reads a PSD file's merged image into interleaved pixels and writes such pixels back as a raw
 * file. The parse step checks the fixed header and picks the pixel format; the decode parses the
 * header again, steps over the sections and hands the planes to the raw or the run-length path.
 * Both paths and the writer place channels through one byte mapping, which keeps reading and
 * writing each other's inverse. Failures come back as a constant text, and null means success.
 */
#include "Engine/Gr/Img/ImgPsd.h"

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgFileBytes.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

constexpr uint32_t PSD_HEADER_BYTES = 26;
constexpr uint32_t PSD_SECTIONS = 3;  // colour mode data, image resources, layers and masks
// 26 + 12 + 2 = 40: where the planes start when all three sections are empty, as in the files
// written here.
constexpr uint32_t PSD_DATA_OFFSET = PSD_HEADER_BYTES + 4 * PSD_SECTIONS + 2;
constexpr uint32_t PSD_MODE_GREY = 1;
constexpr uint32_t PSD_MODE_RGB = 3;
constexpr uint32_t PSD_RLE_NO_OP = 128;  // codes above repeat a byte, below copy literals

struct ImgPsdHeader {
    // The file's own count, which can exceed the channels decoded; the run-length table has rows
    // for all of them.
    uint32_t channels;
    ImgDims dims;
    unsigned format;
};

bool ImgPsdParse(const uint8_t* data, uint32_t size, ImgPsdHeader* header) {
    // The size test comes first, so the signature compare has its four bytes and the header fields
    // below lie inside the data.
    if (size < PSD_HEADER_BYTES || MemCompare(data, "8BPS", 4) || ImgFileLoadU16Be(data, size, 4) != 1 ||
        ImgFileLoadU16Be(data, size, 22) != 8)
        return false;
    header->channels = ImgFileLoadU16Be(data, size, 12);
    // The file stores the height, at 14, before the width, at 18.
    header->dims = {ImgFileLoadU32Be(data, size, 18), ImgFileLoadU32Be(data, size, 14)};
    switch (ImgFileLoadU16Be(data, size, 24)) {
        case PSD_MODE_GREY:
            header->format = GR_FORMAT_L_8;
            return header->channels >= 1;
        case PSD_MODE_RGB:
            header->format = header->channels >= 4 ? GR_FORMAT_ARGB_8888 : GR_FORMAT_RGB_888;
            return header->channels >= 3;
        default:
            return false;
    }
}

// The byte of a pixel of pixelBytes that channel fills: red, green, blue
// into bytes 2, 1, 0, alpha into byte 3.
uint32_t ImgPsdChannelByte(uint32_t channel, uint32_t pixelBytes) {
    constexpr uint32_t bytes[] = {2, 1, 0, 3};
    return pixelBytes == 1 ? 0 : bytes[channel];
}

// One run-length row of count bytes into width pixels of stride bytes;
// null or the reason the row is refused.
const char* ImgPsdDecodeRow(const uint8_t* source, uint32_t count, uint8_t* dest, uint32_t width,
                            uint32_t stride) {
    // Both subtractions below rely on read <= count and written <= width, which the two checks
    // keep true before either counter moves.
    uint32_t read = 0;
    uint32_t written = 0;
    while (read < count) {
        const uint32_t code = source[read++];
        if (code == PSD_RLE_NO_OP)
            continue;
        const bool repeat = code > PSD_RLE_NO_OP;
        // Codes 0 to 127 copy 1 to 128 literals; 129 to 255 repeat the next byte 128 down to 2
        // times. 0xFD is 253, so four copies.
        const uint32_t pixels = repeat ? 257 - code : code + 1;
        if ((repeat ? 1 : pixels) > count - read)
            return "PSD run-length row does not end at its byte count";
        if (pixels > width - written)
            return "PSD run-length row is longer than the image width";
        for (uint32_t i = 0; i < pixels; ++i)
            dest[uint64_t(written + i) * stride] = source[repeat ? read : read + i];
        read += repeat ? 1 : pixels;
        written += pixels;
    }
    return written == width ? nullptr : "PSD run-length row is shorter than the image width";
}

// Unpacks channel after channel, with position running through the packed rows, since a row's
// start is known only from the byte counts before it.
const char* ImgPsdDecodeRle(const uint8_t* data, uint32_t size, uint64_t offset, const ImgPsdHeader& header,
                            uint32_t channels, uint8_t* bits) {
    // The table covers every channel in the file, not just those decoded. With 5 channels and 2
    // rows it takes 20 bytes, and the first row starts after them.
    const uint64_t rows = uint64_t(header.channels) * header.dims.y;
    uint64_t position = offset + 2 * rows;
    if (position > size)
        return "PSD pixel data end early";
    for (uint32_t channel = 0; channel < channels; ++channel) {
        uint8_t* plane = bits + ImgPsdChannelByte(channel, channels);
        for (uint32_t y = 0; y < header.dims.y; ++y) {
            const uint32_t count = ImgFileLoadU16Be(data, size, offset + 2 * (uint64_t(channel) * header.dims.y + y));
            if (!ImgFileHolds(size, position, count))
                return "PSD pixel data end early";
            const char* error = ImgPsdDecodeRow(data + position, count,
                                                plane + uint64_t(y) * header.dims.x * channels, header.dims.x,
                                                channels);
            if (error)
                return error;
            position += count;
        }
    }
    return nullptr;
}

// Needs only the planes it decodes to be present; planes of further channels may be cut short.
const char* ImgPsdDecodeRaw(const uint8_t* data, uint32_t size, uint64_t offset, const ImgPsdHeader& header,
                            uint32_t channels, uint8_t* bits) {
    const uint64_t planeBytes = uint64_t(header.dims.x) * header.dims.y;
    // Testing one plane against the file size first bounds it to 32 bits, so the product with at
    // most four channels cannot wrap.
    if (planeBytes > size || !ImgFileHolds(size, offset, planeBytes * channels))
        return "PSD pixel data end early";
    for (uint32_t channel = 0; channel < channels; ++channel) {
        const uint8_t* source = data + offset + channel * planeBytes;
        uint8_t* dest = bits + ImgPsdChannelByte(channel, channels);
        for (uint64_t i = 0; i < planeBytes; ++i)
            dest[i * channels] = source[i];
    }
    return nullptr;
}

}  // namespace

bool ImgPsdReadHeader(const uint8_t* data, uint32_t size, unsigned* format, ImgDims* dims, unsigned* levels) {
    return ImgFileReadHeader<ImgPsdHeader, ImgPsdParse>(data, size, format, dims, levels);
}

const char* ImgPsdDecode(const uint8_t* data, uint32_t size, unsigned format, ImgDims dims, unsigned levels,
                         unsigned platform, uint8_t** levelBits) {
    ImgPsdHeader header;
    if (!ImgFileParseForDecode<ImgPsdHeader, ImgPsdParse>(data, size, format, dims, levels, platform, &header))
        return "invalid PSD header";
    // Kept in 64 bits, as three section lengths of up to 2^32 - 1 each would wrap a 32-bit sum.
    uint64_t offset = PSD_HEADER_BYTES;
    // A length past the end reads as 0; the compression is then missing.
    for (uint32_t section = 0; section < PSD_SECTIONS; ++section)
        offset += 4 + uint64_t(ImgFileLoadU32Be(data, size, offset));
    if (!ImgFileHolds(size, offset, 2))
        return "PSD sections run past the end of the file";
    const uint32_t compression = ImgFileLoadU16Be(data, size, offset);
    offset += 2;
    // Greyscale files are read from their first channel alone.
    const uint32_t channels = ImgFmtGetBitsPerPixel(format) / 8;
    switch (compression) {
        case PSD_COMP_RAW:
            return ImgPsdDecodeRaw(data, size, offset, header, channels, levelBits[0]);
        case PSD_COMP_RLE:
            return ImgPsdDecodeRle(data, size, offset, header, channels, levelBits[0]);
        default:
            return "PSD compression is neither raw nor run-length";
    }
}

bool ImgPsdSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags) {
    (void)textureFlags;
    ASSERT(platform == TARGET_PLATFORM_WIN32);
    ASSERT(format != GR_FORMAT_P_8);
    // Refusals, here and below, come before out is resized, so the caller's array stays as it was.
    if (levels != 1 || (format != GR_FORMAT_ARGB_8888 && format != GR_FORMAT_RGB_888 && format != GR_FORMAT_L_8))
        return false;
    const uint32_t channels = ImgFmtGetBitsPerPixel(format) / 8;
    const uint64_t planeBytes = uint64_t(dims.x) * dims.y;
    // The plane alone is compared first, so that multiplying it by the channel count cannot wrap
    // and slip under the limit.
    if (planeBytes > MAX_ALLOC || PSD_DATA_OFFSET + planeBytes * channels > MAX_ALLOC)
        return false;
    out->SetCount(unsigned(PSD_DATA_OFFSET + planeBytes * channels));
    uint8_t* file = out->Ptr();
    // The zeros also serve as the reserved header bytes and the three section lengths, which marks
    // each section as empty.
    MemZero(file, PSD_DATA_OFFSET);
    MemCopy(file, "8BPS", 4);
    ImgFileStoreU16Be(file + 4, 1);
    ImgFileStoreU16Be(file + 12, channels);
    ImgFileStoreU32Be(file + 14, dims.y);
    ImgFileStoreU32Be(file + 18, dims.x);
    ImgFileStoreU16Be(file + 22, 8);
    ImgFileStoreU16Be(file + 24, format == GR_FORMAT_L_8 ? PSD_MODE_GREY : PSD_MODE_RGB);
    ImgFileStoreU16Be(file + PSD_DATA_OFFSET - 2, PSD_COMP_RAW);
    for (uint32_t channel = 0; channel < channels; ++channel) {
        // Starts at the channel's byte in the first pixel and steps by whole pixels: for three
        // channels, red is gathered from bytes 2, 5, 8 and so on.
        const uint8_t* source = levelBits[0] + ImgPsdChannelByte(channel, channels);
        uint8_t* plane = file + PSD_DATA_OFFSET + channel * planeBytes;
        for (uint64_t i = 0; i < planeBytes; ++i)
            plane[i] = source[i * channels];
    }
    return true;
}
