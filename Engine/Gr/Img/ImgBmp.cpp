/*
 * Checks the headers of a BMP file and turns its stored rows into top-down image bits. ImgBmpParse
 * does all the header checking, and both entry points hand it to the shared file helpers, so
 * reading a header and decoding apply the same rules. It fills an ImgBmpHeader whose offsets the
 * decoder then uses without testing them again. Indexed pixels go through a palette, run-length
 * data go to ImgBmpRleDecode, and other rows are copied whole or pixel by pixel.
 */
#include "Engine/Gr/Img/ImgBmp.h"

#include "Engine/Gr/Img/ImgBmpInt.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgFileBytes.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

// The file header's 14 bytes plus the smallest information header of 16; the bit count at 28 is
// the last field inside it.
constexpr uint32_t BMP_MIN_FILE_BYTES = 30;
constexpr uint32_t BMP_MIN_INFO_BYTES = 16;
// The alpha mask lies at 66 to 69, inside the information header only when that has 56 bytes (14 +
// 56 = 70). After a 40-byte header those bytes already belong to the colour table or the pixels.
constexpr uint32_t BMP_INFO_ALPHA_MASK_BYTES = 56;
constexpr uint32_t BMP_MASKS_END = 66;
constexpr uint32_t BMP_PALETTE_ENTRIES = 256;

struct ImgBmpHeader {
    uint32_t infoBytes;
    uint32_t offsetBits;
    uint32_t bitCount;
    uint32_t compression;
    ImgDims dims;
    uint64_t headersEnd;  // the colour table starts here
    unsigned format;
    bool indexed;
};

// The format of the file's pixels; false when none fits.
bool ImgBmpFindFormat(const uint8_t* data, uint32_t size, uint32_t colorsUsed, ImgBmpHeader* header) {
    header->indexed = false;
    if (header->infoBytes >= BMP_INFO_BYTES && header->compression == BMP_BITFIELDS && size >= BMP_MASKS_END) {
        // The file stores red at 54, green at 58 and blue at 62, while the initializer takes blue
        // first.
        ImgChannelMasks masks = {ImgFileLoadU32(data, size, 62), ImgFileLoadU32(data, size, 58),
                                 ImgFileLoadU32(data, size, 54), 0};
        if (header->infoBytes >= BMP_INFO_ALPHA_MASK_BYTES)
            masks.alpha = ImgFileLoadU32(data, size, 66);
        // An 8-bit file with colours but no masks at all is taken as indexed, although it declares
        // bit fields.
        if (header->bitCount == 8 && colorsUsed && masks == ImgChannelMasks{}) {
            header->indexed = true;
            return true;
        }
        header->format = ImgFmtFindByMasks(masks, false);
        // A pixel format wider than the stored pixel is refused, because ImgBmpDecodeRow reads the
        // destination's pixel size from each source pixel.
        return header->format < GR_FORMATS && ImgFmtGetBitsPerPixel(header->format) <= header->bitCount;
    }
    header->indexed = header->bitCount == 8;
    // 32-bit pixels without masks also become "RGB 888"; the row copy then drops their fourth
    // byte.
    header->format = header->bitCount == 16 ? GR_FORMAT_RGB_555 : GR_FORMAT_RGB_888;
    return true;
}

bool ImgBmpParse(const uint8_t* data, uint32_t size, ImgBmpHeader* header) {
    if (size < BMP_MIN_FILE_BYTES || data[0] != 'B' || data[1] != 'M')
        return false;
    header->infoBytes = ImgFileLoadU32(data, size, 14);
    header->offsetBits = ImgFileLoadU32(data, size, 10);
    header->bitCount = ImgFileLoadU16(data, size, 28);
    // The sum is taken in 64 bits, so a huge infoBytes cannot wrap around and pass the offset
    // test.
    if (header->infoBytes < BMP_MIN_INFO_BYTES || header->infoBytes > size || ImgFileLoadU32(data, size, 2) != size ||
        ImgFileLoadU32(data, size, 6) || header->offsetBits < uint64_t(header->infoBytes) + BMP_FILE_HEADER_BYTES ||
        ImgFileLoadU16(data, size, 26) != 1)
        return false;
    if (header->bitCount != 8 && header->bitCount != 16 && header->bitCount != 24 && header->bitCount != 32)
        return false;
    // The fields from the compression on belong to headers of 40 bytes.
    const bool full = header->infoBytes >= BMP_INFO_BYTES;
    // A short header has no compression field and counts as uncompressed, with no image size and
    // no colours.
    header->compression = full ? ImgFileLoadU32(data, size, 30) : 0;
    const uint32_t imageSize = full ? ImgFileLoadU32(data, size, 34) : 0;
    const uint32_t colorsUsed = full ? ImgFileLoadU32(data, size, 46) : 0;
    const uint32_t compression = header->compression;
    if (compression != BMP_RGB && !(compression == BMP_RLE8 && header->bitCount == 8) && compression != BMP_BITFIELDS)
        return false;
    // Negative sides: top-down files are not read.
    const uint32_t width = ImgFileLoadU32(data, size, 18);
    const uint32_t height = ImgFileLoadU32(data, size, 22);
    if (int32_t(width) < 0 || int32_t(height) < 0)
        return false;
    header->dims = {width, height};
    header->headersEnd = BMP_FILE_HEADER_BYTES + uint64_t(header->infoBytes);
    // The three masks follow a 40-byte header and push the colour table from 54 to 66. Longer
    // headers hold the masks themselves, so nothing is added for them.
    if (header->infoBytes == BMP_INFO_BYTES && compression == BMP_BITFIELDS)
        header->headersEnd += BMP_MASK_BYTES;
    if (!ImgBmpFindFormat(data, size, colorsUsed, header))
        return false;
    if (header->indexed) {
        // headersEnd must not pass offsetBits, since ImgBmpReadPalette subtracts the two unsigned
        // values.
        if (!full || header->offsetBits < header->headersEnd ||
            header->offsetBits - header->headersEnd < uint64_t(colorsUsed) * 4)
            return false;
        header->format = GR_FORMAT_RGB_888;
    }
    // This also proves offsetBits <= size, which the decoder needs for its size - offsetBits.
    if (uint64_t(imageSize) + header->offsetBits > size)
        return false;
    uint64_t rowsBytes = 0;
    if (__builtin_mul_overflow(uint64_t(height), ImgBmpPaddedRow(header->bitCount, width), &rowsBytes))
        return false;
    // Run-length data may be shorter than the plain rows, and an image size of 0 declares nothing,
    // so neither is compared here. ImgBmpDecode measures plain rows against the real file size.
    return compression == BMP_RLE8 || !imageSize || rowsBytes <= imageSize;
}

// The colour table between the headers and the pixels; entries the file
// lacks are black.
uint32_t ImgBmpReadPalette(const uint8_t* data, const ImgBmpHeader& header, ImgBmpPalette* palette) {
    MemZero(palette, sizeof(*palette));
    // The count comes from the gap before the pixels, not from the colours the header declares:
    // with the table at 54 and pixels at 1078 it is 1024 / 4 = 256. A wider gap is cut to 256
    // entries.
    uint64_t entries = (header.offsetBits - header.headersEnd) / 4;
    if (entries > BMP_PALETTE_ENTRIES)
        entries = BMP_PALETTE_ENTRIES;
    for (uint64_t i = 0; i < entries; ++i)
        MemCopy(palette->entries[i], data + header.headersEnd + 4 * i, 3);
    return uint32_t(entries);
}

// One stored row into its image row.
void ImgBmpDecodeRow(const uint8_t* source, uint8_t* dest, uint32_t width, uint32_t sourceBpp, uint32_t destBpp,
                     const ImgBmpPalette* palette) {
    // Each source byte is an index and each destination pixel takes 3 bytes, whatever sourceBpp
    // and destBpp say.
    if (palette) {
        for (uint32_t x = 0; x < width; ++x)
            MemCopy(dest + 3 * uint64_t(x), palette->entries[source[x]], 3);
    } else if (sourceBpp == destBpp) {
        MemCopy(dest, source, uint64_t(width) * destBpp);
    } else {
        for (uint32_t x = 0; x < width; ++x)
            MemCopy(dest + uint64_t(x) * destBpp, source + uint64_t(x) * sourceBpp, destBpp);
    }
}

// A palette whose entry i is the index itself in the first byte.
void ImgBmpIndexPalette(ImgBmpPalette* palette) {
    MemZero(palette, sizeof(*palette));
    for (uint32_t i = 0; i < BMP_PALETTE_ENTRIES; ++i)
        palette->entries[i][0] = uint8_t(i);
}

}  // namespace

uint64_t ImgBmpPaddedRow(uint32_t bitCount, uint32_t width) {
    // Five pixels of 24 bits take 15 bytes, and (15 + 3) / 4 * 4 gives 16.
    return (uint64_t(bitCount) * width / 8 + RGB_ALIGNMENT - 1) / RGB_ALIGNMENT * RGB_ALIGNMENT;
}

bool ImgBmpReadHeader(const uint8_t* data, uint32_t size, unsigned* format, ImgDims* dims, unsigned* levels) {
    return ImgFileReadHeader<ImgBmpHeader, ImgBmpParse>(data, size, format, dims, levels);
}

const char* ImgBmpDecode(const uint8_t* data, uint32_t size, unsigned format, ImgDims dims, unsigned levels,
                         unsigned platform, uint8_t** levelBits) {
    ImgBmpHeader header;
    if (!ImgFileParseForDecode<ImgBmpHeader, ImgBmpParse>(data, size, format, dims, levels, platform, &header))
        return "invalid BMP header";
    const uint32_t sourceBpp = header.bitCount / 8;
    const uint32_t destBpp = ImgFmtGetBitsPerPixel(format) / 8;
    ImgBmpPalette palette;
    // A gap under 4 bytes holds no entry and leaves hasTable false; the pixels then carry their
    // bare index.
    const bool hasTable = header.indexed && ImgBmpReadPalette(data, header, &palette);
    if (header.indexed && !hasTable)
        ImgBmpIndexPalette(&palette);
    if (header.compression == BMP_RLE8) {
        if (sourceBpp != 1 || destBpp != 3)
            return "BMP run-length data need 8 bits per pixel";
        // Without a table the decoder gets null rather than the index palette, because it then
        // paints skipped pixels with index 0 instead of entry 255.
        ImgBmpRleDecode(data + header.offsetBits, size - header.offsetBits, hasTable ? &palette : nullptr,
                        levelBits[0], dims);
        return nullptr;
    }
    if (header.indexed && destBpp != 3)
        return "invalid BMP header";
    // The last row may go without its padding.
    const uint64_t paddedRow = ImgBmpPaddedRow(header.bitCount, dims.x);
    uint64_t pixelBytes = 0;
    // Two rows of five 24-bit pixels need 16 + 15 = 31 bytes. An image of height 0 stops at the
    // first test, before dims.y - 1 could wrap, and succeeds with nothing written.
    if (!dims.y || __builtin_mul_overflow(uint64_t(dims.y - 1), paddedRow, &pixelBytes) ||
        pixelBytes + uint64_t(dims.x) * sourceBpp > size - header.offsetBits)
        return dims.y ? "BMP pixel data end early" : nullptr;
    const uint64_t destRow = uint64_t(dims.x) * destBpp;
    // Stored row 0 is the bottom of the image, so it lands in row dims.y - 1.
    for (uint32_t stored = 0; stored < dims.y; ++stored)
        ImgBmpDecodeRow(data + header.offsetBits + stored * paddedRow, levelBits[0] + (dims.y - 1 - stored) * destRow,
                        dims.x, sourceBpp, destBpp, header.indexed ? &palette : nullptr);
    return nullptr;
}
