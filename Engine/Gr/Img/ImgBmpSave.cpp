/*
 * Turns one picture level into a BMP file in a byte array, plain or with run-length coded 8-bit
 * pixels. Both savers end in ImgBmpWrite, which settles the layout, sizes the output for the plain
 * form, tries the run-length coder in place and falls back to plain rows. The header is written
 * last because file size, pixel offset and compression depend on which form was kept.
 */
#include "Engine/Gr/Img/ImgBmp.h"

#include "Engine/Gr/Img/ImgBmpInt.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgFileBytes.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

constexpr uint32_t BMP_HEADERS_BYTES = BMP_FILE_HEADER_BYTES + BMP_INFO_BYTES;
constexpr uint32_t BMP_COLOR_TABLE_BYTES = 1024;
constexpr uint32_t BMP_COLOR_TABLE_ENTRIES = 256;
// BMP width and height are signed 32-bit fields, so a larger side would read back as negative.
constexpr uint32_t BMP_MAX_SIDE = 0x7FFFFFFF;

// Header fields, big-endian for the big-endian platforms.
class CBmpHeaderWriter {
public:
    CBmpHeaderWriter(uint8_t* file, bool bigEndian) : m_file(file), m_bigEndian(bigEndian) {}
    void U16(uint32_t offset, uint32_t value) const {
        (m_bigEndian ? ImgFileStoreU16Be : ImgFileStoreU16)(m_file + offset, value);
    }
    void U32(uint32_t offset, uint32_t value) const {
        (m_bigEndian ? ImgFileStoreU32Be : ImgFileStoreU32)(m_file + offset, value);
    }

private:
    uint8_t* m_file;
    bool m_bigEndian;
};

bool ImgBmpTakes(unsigned format) {
    const uint32_t flags = ImgFmtClassify(format);
    if (flags & IMG_FMT_PALETTED)
        return true;
    return (flags & IMG_FMT_PACKED_COLOR) && !(flags & IMG_FMT_ALPHA);
}

// Rows from the bottom up, each padded with zeros.
void ImgBmpWriteRows(const uint8_t* bits, ImgDims dims, uint32_t bitsPerPixel, uint8_t* dest) {
    const uint64_t rowBytes = uint64_t(bitsPerPixel) * dims.x / 8;
    const uint64_t paddedRow = ImgBmpPaddedRow(bitsPerPixel, dims.x);
    for (uint32_t stored = 0; stored < dims.y; ++stored) {
        uint8_t* row = dest + stored * paddedRow;
        MemCopy(row, bits + (dims.y - 1 - stored) * rowBytes, rowBytes);
        MemZero(row + rowBytes, paddedRow - rowBytes);
    }
}

}  // namespace

bool ImgBmpWrite(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                 TFArray<uint8_t>* out, unsigned platform, bool runLength) {
    // The refusals here and at the size check come before out is touched, so the caller's array
    // stays as it was.
    if (levels != 1 || !ImgBmpTakes(format) || dims.x > BMP_MAX_SIDE || dims.y > BMP_MAX_SIDE)
        return false;
    const uint32_t flags = ImgFmtClassify(format);
    const uint32_t bitsPerPixel = ImgFmtGetBitsPerPixel(format);
    // RGB 888 and RGB 555 are the layouts a plain BMP implies for 24 and 16 bits; other packed
    // formats need explicit channel masks.
    const bool bitFields =
        (flags & IMG_FMT_PACKED_COLOR) && format != GR_FORMAT_RGB_888 && format != GR_FORMAT_RGB_555;
    runLength = runLength && bitsPerPixel == 8 && !bitFields;
    const bool colorTable = (flags & IMG_FMT_PALETTED) || bitsPerPixel == 8;
    const uint32_t compressedOffset =
        BMP_HEADERS_BYTES + (colorTable ? BMP_COLOR_TABLE_BYTES : 0) + (bitFields ? BMP_MASK_BYTES : 0);
    // Coded data follow the tables directly, while plain rows start at the next aligned offset:
    // with a colour table, 54 + 1024 = 1078 against 1080.
    const uint32_t offset = (compressedOffset + RGB_ALIGNMENT - 1) / RGB_ALIGNMENT * RGB_ALIGNMENT;
    const uint64_t paddedRow = ImgBmpPaddedRow(bitsPerPixel, dims.x);
    // The file size field has 32 bits.
    if (paddedRow > MAX_ALLOC || offset + dims.y * paddedRow > MAX_ALLOC)
        return false;
    const uint64_t uncompressedBytes = offset + dims.y * paddedRow;
    out->SetCount(unsigned(uncompressedBytes));
    uint8_t* file = out->Ptr();
    // Header fields not set below stay 0, as do the colour table's entries.
    MemZero(file, offset);
    uint64_t fileBytes = uncompressedBytes;
    uint32_t offsetBits = offset;
    uint32_t compression = bitFields ? BMP_BITFIELDS : BMP_RGB;
    if (runLength) {
        // The coder writes no more than the space given but returns the full coded length, so the
        // comparison below catches a lack of space as well as a lack of gain. For 12 x 3 pixels in
        // runs of six, 18 coded bytes give 1096 against 1116 plain.
        const uint64_t coded = ImgBmpRleEncode(levelBits[0], dims, file + compressedOffset,
                                               uncompressedBytes - compressedOffset);
        if (compressedOffset + coded < uncompressedBytes) {
            fileBytes = compressedOffset + coded;
            offsetBits = compressedOffset;
            compression = BMP_RLE8;
        }
    }
    if (compression != BMP_RLE8) {
        ASSERTMSG(!ImgNeedsByteSwap(platform, format), "byteswapData == false");
        // A rejected coding attempt may have left bytes in the gap before the aligned rows; the
        // rows themselves overwrite the rest.
        MemZero(file + compressedOffset, offset - compressedOffset);
        ImgBmpWriteRows(levelBits[0], dims, bitsPerPixel, file + offset);
    }
    const CBmpHeaderWriter header(file, ImgPlatformIsBigEndian(platform));
    // Little-endian fields give the bytes B, M; big-endian fields give M, B.
    header.U16(0, 'B' | 'M' << 8);
    header.U32(2, uint32_t(fileBytes));
    header.U32(10, offsetBits);
    header.U32(14, BMP_INFO_BYTES);
    header.U32(18, dims.x);
    header.U32(22, dims.y);
    header.U16(26, 1);
    header.U16(28, bitsPerPixel);
    header.U32(30, compression);
    header.U32(34, uint32_t(fileBytes - offsetBits));
    header.U32(46, colorTable ? BMP_COLOR_TABLE_ENTRIES : 0);
    header.U32(50, colorTable ? BMP_COLOR_TABLE_ENTRIES : 0);
    if (bitFields) {
        ImgChannelMasks masks;
        ImgFmtGetMasks(&masks, format);
        header.U32(54, masks.red);
        header.U32(58, masks.green);
        header.U32(62, masks.blue);
    }
    // Drops the unused tail when the coded form was kept.
    out->SetCount(unsigned(fileBytes));
    return true;
}

bool ImgBmpSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags) {
    (void)textureFlags;
    return ImgBmpWrite(levelBits, format, dims, levels, out, platform, false);
}

bool ImgBmpRleSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                   TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags) {
    (void)textureFlags;
    return ImgBmpWrite(levelBits, format, dims, levels, out, platform, true);
}
