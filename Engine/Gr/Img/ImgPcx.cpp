/*
 * Reads and writes single-level PCX images of 8 bits per plane. ImgPcxParse is the one place that
 * decides which files are accepted, and both ImgPcxReadHeader and ImgPcxDecode go through it
 * before any pixels are decoded. ImgPcxSave writes a header that the same parser accepts and, for
 * grey, adds the palettes. ImgPcxRleDecode and ImgPcxRleEncode convert between separate plane
 * lines in the file and interleaved pixels in memory, and keep no state between calls.
 */
#include "Engine/Gr/Img/ImgPcx.h"

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgFileBytes.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

constexpr uint32_t PCX_HEADER_BYTES = 128;
constexpr uint8_t PCX_MANUFACTURER = 10;
constexpr uint8_t PCX_VERSION = 5;
constexpr uint8_t PCX_ENCODING_RLE = 1;
constexpr uint32_t PCX_PALETTE_COLOR = 1;
constexpr uint32_t PCX_PALETTE_GREY = 2;
// A byte with both top bits set is a run code whose low six bits are the count; the next byte is
// the value. 0xC5, 9 stands for five 9s.
constexpr uint32_t PCX_RUN = 0xC0;
constexpr uint32_t PCX_MAX_RUN = 63;
constexpr uint32_t PCX_RESOLUTION = 72;
constexpr uint8_t PCX_PALETTE_MARK = 12;
constexpr uint32_t PCX_PALETTE_BYTES = 1 + 256 * 3;
constexpr uint32_t PCX_HEADER_PALETTE = 16;  // offset of the 16-entry palette
constexpr uint32_t PCX_HEADER_PALETTE_FIRST = 240;
// One less than the height's limit: a width of 65,536 would still fit as last column 65,535, but
// not as a 16-bit line length.
constexpr uint32_t PCX_MAX_WIDTH = 0xFFFF;  // bytes per line
constexpr uint32_t PCX_MAX_HEIGHT = 0x10000;

struct ImgPcxHeader {
    ImgDims dims;
    uint32_t planes;
    unsigned format;
};

bool ImgPcxParse(const uint8_t* data, uint32_t size, ImgPcxHeader* header) {
    // The size test comes first, so the header bytes are read only when all 128 are there.
    if (size < PCX_HEADER_BYTES || data[0] != PCX_MANUFACTURER || data[1] < PCX_VERSION ||
        data[2] != PCX_ENCODING_RLE || data[3] != 8 || data[64])
        return false;
    const uint32_t xMin = ImgFileLoadU16(data, size, 4);
    const uint32_t yMin = ImgFileLoadU16(data, size, 6);
    const uint32_t xMax = ImgFileLoadU16(data, size, 8);
    const uint32_t yMax = ImgFileLoadU16(data, size, 10);
    if (xMin > xMax || yMin > yMax)
        return false;
    // Both corners are inclusive: 0 to 1 is two pixels.
    header->dims = {xMax - xMin + 1, yMax - yMin + 1};
    header->planes = data[65];
    const uint32_t paletteInfo = ImgFileLoadU16(data, size, 68);
    // Padded lines are not read.
    if ((header->planes != 1 && header->planes != 3) || ImgFileLoadU16(data, size, 66) != header->dims.x)
        return false;
    if (header->planes == 3)
        header->format = GR_FORMAT_RGB_888;
    else if (paletteInfo == PCX_PALETTE_GREY)
        header->format = GR_FORMAT_L_8;
    else
        return false;
    // Each plane's line takes at least one coded byte, so a 2 x 2 RGB file needs 128 + 3 x 2 = 134
    // bytes. Longer data may still run out early; the decoder then fills with 0.
    return (paletteInfo == PCX_PALETTE_COLOR || paletteInfo == PCX_PALETTE_GREY) &&
           size >= PCX_HEADER_BYTES + uint64_t(header->planes) * header->dims.y;
}

}  // namespace

bool ImgPcxReadHeader(const uint8_t* data, uint32_t size, unsigned* format, ImgDims* dims, unsigned* levels) {
    return ImgFileReadHeader<ImgPcxHeader, ImgPcxParse>(data, size, format, dims, levels);
}

const char* ImgPcxDecode(const uint8_t* data, uint32_t size, unsigned format, ImgDims dims, unsigned levels,
                         unsigned platform, uint8_t** levelBits) {
    ImgPcxHeader header;
    if (!ImgFileParseForDecode<ImgPcxHeader, ImgPcxParse>(data, size, format, dims, levels, platform, &header))
        return "invalid PCX header";
    // The parser has refused files under 128 bytes, so the subtraction cannot wrap. The bytes
    // passed include any trailing palette, but decoding stops as soon as the rows are full.
    ImgPcxRleDecode(data + PCX_HEADER_BYTES, size - PCX_HEADER_BYTES, levelBits[0], dims, header.planes);
    return nullptr;
}

void ImgPcxRleDecode(const uint8_t* data, uint64_t bytes, uint8_t* bits, ImgDims dims, uint32_t planes) {
    ImgFileReader reader = {data, bytes, 0};
    const uint64_t rowBytes = uint64_t(dims.x) * planes;
    for (uint32_t y = 0; y < dims.y; ++y) {
        for (uint32_t plane = 0; plane < planes; ++plane) {
            // The file's first plane, red, goes to the last byte of each pixel: with three planes
            // the offsets are 2, 1, 0, giving blue, green, red in memory.
            uint8_t* line = bits + y * rowBytes + (planes - 1 - plane);
            for (uint32_t x = 0; x < dims.x;) {
                // Past the data every code is a literal 0; take 63 at a time.
                uint32_t count = reader.AtEnd() ? PCX_RUN | PCX_MAX_RUN : reader.Byte();
                uint8_t value = uint8_t(count);
                if (count >= PCX_RUN) {
                    // A count of 0 leaves x where it is but still uses up two bytes, so the loop
                    // ends: either the line fills or the data runs out and zeros follow.
                    count &= PCX_MAX_RUN;
                    value = reader.Byte();
                } else {
                    count = 1;
                }
                // Keeps the writes inside the line. What is left of the run is dropped, not
                // carried over to the next line.
                if (count > dims.x - x)
                    count = dims.x - x;
                for (uint32_t end = x + count; x < end; ++x)
                    line[uint64_t(x) * planes] = value;
            }
        }
    }
}

uint64_t ImgPcxRleEncode(const uint8_t* bits, ImgDims dims, uint32_t planes, uint8_t* dest, uint64_t destBytes) {
    ImgFileSink sink = {dest, destBytes, 0};
    const uint64_t rowBytes = uint64_t(dims.x) * planes;
    for (uint32_t y = 0; y < dims.y; ++y) {
        for (uint32_t plane = 0; plane < planes; ++plane) {
            const uint8_t* line = bits + y * rowBytes + (planes - 1 - plane);
            for (uint32_t x = 0; x < dims.x;) {
                const uint8_t value = line[uint64_t(x) * planes];
                // Looks at every planes-th byte, up to the line's end or 63, so a run never
                // crosses into another line: 64 sevens become 0xFF, 7, 7.
                const uint32_t run = ImgFileCountRun(line + uint64_t(x) * planes, dims.x - x, 1, planes, PCX_MAX_RUN);
                // A single byte of 192 or more also needs a code, as it would be read back as one:
                // 200 is written 0xC1, 200.
                if (run >= 2 || value >= PCX_RUN)
                    sink.Put(uint8_t(PCX_RUN | run));
                sink.Put(value);
                x += run;
            }
        }
    }
    return sink.length;
}

// Both refusals come before out is touched, so a false result leaves its contents as they were.
bool ImgPcxSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags) {
    (void)textureFlags;
    ASSERT(platform == TARGET_PLATFORM_WIN32);
    ASSERT(format != GR_FORMAT_P_8);
    // The header holds the last column and row and the line length in 16
    // bits each.
    if (levels != 1 || (format != GR_FORMAT_RGB_888 && format != GR_FORMAT_L_8) || !dims.x || !dims.y ||
        dims.x > PCX_MAX_WIDTH || dims.y > PCX_MAX_HEIGHT)
        return false;
    const uint32_t planes = ImgFmtGetBitsPerPixel(format) / 8;
    const uint64_t pixelBytes = uint64_t(dims.x) * dims.y * planes;
    // At worst each pixel byte takes two coded bytes, when no neighbours match and all are 192 or
    // more. The palette is counted for RGB too; the final SetCount cuts off whatever is unused.
    const uint64_t worstBytes = PCX_HEADER_BYTES + 2 * pixelBytes + PCX_PALETTE_BYTES;
    if (worstBytes > MAX_ALLOC)
        return false;
    out->SetCount(unsigned(worstBytes));
    uint8_t* file = out->Ptr();
    // Fields not set below must be 0: the first column and row, and byte 64, which ImgPcxParse
    // checks.
    MemZero(file, PCX_HEADER_BYTES);
    file[0] = PCX_MANUFACTURER;
    file[1] = PCX_VERSION;
    file[2] = PCX_ENCODING_RLE;
    file[3] = 8;
    ImgFileStoreU16(file + 8, dims.x - 1);
    ImgFileStoreU16(file + 10, dims.y - 1);
    ImgFileStoreU16(file + 12, PCX_RESOLUTION);
    ImgFileStoreU16(file + 14, PCX_RESOLUTION);
    file[65] = uint8_t(planes);
    ImgFileStoreU16(file + 66, dims.x);
    ImgFileStoreU16(file + 68, format == GR_FORMAT_L_8 ? PCX_PALETTE_GREY : PCX_PALETTE_COLOR);
    uint64_t end = PCX_HEADER_BYTES +
                   ImgPcxRleEncode(levelBits[0], dims, planes, file + PCX_HEADER_BYTES, 2 * pixelBytes);
    // The mark and 256 grey triples add 769 bytes. Four pixels 1, 200, 7, 7 in two rows code to 5
    // bytes, so that file is 128 + 5 + 769 = 902 bytes long.
    if (planes == 1) {
        file[end++] = PCX_PALETTE_MARK;
        for (uint32_t i = 0; i < 256; ++i, end += 3)
            MemSet(file + end, uint8_t(i), 3);
        // Repeats the last 16 greys, 240 to 255, in the header; the 48 bytes fill offsets 16 to 63
        // and stop just short of byte 64.
        for (uint32_t i = 0; i < 16; ++i)
            MemSet(file + PCX_HEADER_PALETTE + 3 * i, uint8_t(PCX_HEADER_PALETTE_FIRST + i), 3);
    }
    out->SetCount(unsigned(end));
    return true;
}
