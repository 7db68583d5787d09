/*
 * Reads TGA images into one top-down level and writes such a level back as a TGA file. ImgTgaParse
 * checks the header, the colour map and the footer and works out where the pixel data start and
 * end; the probe and the decoder both go through it. Decoding then visits the rows in stored order
 * through ImgTgaPlace, which turns them to top-down, left-to-right order for raw and run-length
 * data alike. Saving codes the packets straight into the output buffer and overwrites them with
 * raw rows when they are not shorter.
 */
#include "Engine/Gr/Img/ImgTga.h"

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgFileBytes.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

constexpr uint32_t TGA_HEADER_BYTES = 18;
constexpr uint32_t TGA_FOOTER_BYTES = 26;
constexpr uint32_t TGA_SIGNATURE_BYTES = 18;
constexpr char TGA_SIGNATURE[] = "TRUEVISION-XFILE.";  // and its zero byte
constexpr uint32_t TGA_TYPE_TRUE_COLOR = 2;
constexpr uint32_t TGA_TYPE_GREY = 3;
constexpr uint32_t TGA_TYPE_RLE = 0x8;
constexpr uint32_t TGA_DESC_ALPHA_BITS = 0x0F;
constexpr uint32_t TGA_DESC_RIGHT_TO_LEFT = 0x10;
constexpr uint32_t TGA_DESC_TOP_DOWN = 0x20;
constexpr uint32_t TGA_MAX_SIDE = 0xFFFF;
constexpr uint32_t TGA_PACKET_RUN = 0x80;
constexpr uint32_t TGA_PACKET_PIXELS = 128;

// Filled by ImgTgaParse. Once it succeeds, pixelOffset <= dataEnd <= file size, so the decoder can
// subtract the two without wrapping.
struct ImgTgaHeader {
    uint32_t descriptor;
    ImgDims dims;
    uint32_t pixelBytes;
    uint64_t pixelOffset;  // after the header, the image ID and the colour map
    uint64_t dataEnd;      // the footer or the first area it names
    unsigned format;
    bool rle;
};

// The footer's signature, letters in either case.
bool ImgTgaHasFooter(const uint8_t* data, uint32_t size) {
    // Keeps the subtraction below from wrapping for files shorter than the signature.
    if (size <= TGA_FOOTER_BYTES)
        return false;
    const uint8_t* signature = data + size - TGA_SIGNATURE_BYTES;
    for (uint32_t i = 0; i < TGA_SIGNATURE_BYTES; ++i) {
        uint8_t c = signature[i];
        if (c >= 'a' && c <= 'z')
            c = uint8_t(c - 'a' + 'A');
        // The count of 18 takes in the closing zero byte, so 17 matching letters followed by
        // another byte are no footer.
        if (c != uint8_t(TGA_SIGNATURE[i]))
            return false;
    }
    return true;
}

// Alpha bits may reach 8 at depths 8 and 32 but only 1 at 15, 16 and 24. Depth 24 with one alpha
// bit passes, and ImgTgaFormat then ignores that bit.
bool ImgTgaDepthFits(uint32_t kind, uint32_t depth, uint32_t alphaBits) {
    if (kind == TGA_TYPE_GREY ? depth != 8 : depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32)
        return false;
    if (alphaBits > depth || alphaBits > 8)
        return false;
    return !(depth == 15 || depth == 16 || depth == 24) || alphaBits <= 1;
}

// Expects a depth that ImgTgaDepthFits took, so the default case is depth 15. At 8 bits only the
// alpha count decides: 8 gives alpha, anything less gives grey, whatever the file's type.
unsigned ImgTgaFormat(uint32_t depth, uint32_t alphaBits) {
    switch (depth) {
        case 8:
            return alphaBits == 8 ? GR_FORMAT_A_8 : GR_FORMAT_L_8;
        case 16:
            return alphaBits ? GR_FORMAT_ARGB_1555 : GR_FORMAT_RGB_555;
        case 24:
            return GR_FORMAT_RGB_888;
        case 32:
            return GR_FORMAT_ARGB_8888;
        default:
            return GR_FORMAT_RGB_555;
    }
}

// Bytes of the colour map; false for a map the reader refuses.
bool ImgTgaMapBytes(const uint8_t* data, uint32_t* bytes) {
    *bytes = 0;
    // Without a map the entry fields are not looked at, so odd values there do no harm.
    if (!(data[1] & 1))
        return true;
    const uint32_t first = ImgFileLoadU16(data, TGA_HEADER_BYTES, 3);
    const uint32_t length = ImgFileLoadU16(data, TGA_HEADER_BYTES, 5);
    const uint32_t entryBits = data[7];
    // The first index counts too: entries 200 to 299 are refused although there are only 100 of
    // them.
    if (!length || first + length > 256)
        return false;
    if (entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32)
        return false;
    *bytes = length * ((entryBits + 7) / 8);
    // The colours themselves go unused; the size is needed to step over them. Three entries of 15
    // or 16 bits take 6 bytes.
    return true;
}

// Both footer offsets inside the file, the non-zero ones past the image;
// the data end at the footer or the first of them.
bool ImgTgaReadFooter(const uint8_t* data, uint32_t size, uint64_t minimum, ImgTgaHeader* header) {
    // Without a footer the pixel data may run to the end of the file.
    header->dataEnd = size;
    if (!ImgTgaHasFooter(data, size))
        return true;
    // A footer that overlaps the smallest possible image is refused. This also keeps dataEnd at or
    // above minimum.
    if (minimum + TGA_FOOTER_BYTES > size)
        return false;
    header->dataEnd = size - TGA_FOOTER_BYTES;
    for (uint32_t at : {size - TGA_FOOTER_BYTES, size - TGA_FOOTER_BYTES + 4}) {
        const uint32_t offset = ImgFileLoadU32(data, size, at);
        // An offset of 0 names no area. Any other must lie at or past minimum, or it would cut
        // into raw pixels or precede the start of the packets.
        if (offset > size || (offset && offset < minimum))
            return false;
        // The lower area wins. With pixels at 18 and an area at 22, four bytes of pixel data are
        // left.
        if (offset && offset < header->dataEnd)
            header->dataEnd = offset;
    }
    return true;
}

// The size test comes first because the fixed header bytes are then read directly, here and in
// ImgTgaMapBytes.
bool ImgTgaParse(const uint8_t* data, uint32_t size, ImgTgaHeader* header) {
    if (size < TGA_HEADER_BYTES)
        return false;
    const uint32_t type = data[2];
    // The low three bits give the kind and bit 3 the run-length coding: type 10 is run-length true
    // colour, 11 run-length grey. Type 34 has kind 2 but is refused for its bit 5.
    const uint32_t kind = type & 7;
    // Bits above the run-length bit name codings this reader does not know.
    if ((kind != TGA_TYPE_TRUE_COLOR && kind != TGA_TYPE_GREY) || (type & ~0xFu))
        return false;
    const uint32_t depth = data[16];
    header->descriptor = data[17];
    const uint32_t alphaBits = header->descriptor & TGA_DESC_ALPHA_BITS;
    uint32_t mapBytes = 0;
    if (!ImgTgaDepthFits(kind, depth, alphaBits) || !ImgTgaMapBytes(data, &mapBytes))
        return false;
    header->dims = {ImgFileLoadU16(data, size, 12), ImgFileLoadU16(data, size, 14)};
    header->pixelBytes = (depth + 7) / 8;
    header->pixelOffset = TGA_HEADER_BYTES + uint64_t(data[0]) + mapBytes;
    header->rle = (type & TGA_TYPE_RLE) != 0;
    header->format = ImgTgaFormat(depth, alphaBits);
    uint64_t minimum = header->pixelOffset;
    // Raw rows have a known length, so a short file is refused here. The length of packets is
    // unknown before decoding, so for them only the start must lie inside the file.
    if (!header->rle)
        minimum += uint64_t(header->dims.x) * header->dims.y * header->pixelBytes;
    return minimum <= size && ImgTgaReadFooter(data, size, minimum, header);
}

void ImgTgaReverseRow(uint8_t* row, uint32_t width, uint32_t pixelBytes) {
    // Swaps whole pixels from both ends, keeping the byte order inside each. For three pixels of 3
    // bytes it swaps offsets 0 and 6, then stops as 3 + 3 < 6 fails, leaving the middle one alone.
    for (uint64_t left = 0, right = uint64_t(width) * pixelBytes; left + pixelBytes < right; left += pixelBytes) {
        right -= pixelBytes;
        for (uint32_t i = 0; i < pixelBytes; ++i) {
            const uint8_t byte = row[left + i];
            row[left + i] = row[right + i];
            row[right + i] = byte;
        }
    }
}

// Visits the stored rows in order; fillRow(row) fills one image row with
// its pixels in stored order, which are then reversed for right-to-left
// files.
template <class FillRow>
void ImgTgaPlace(const ImgTgaLayout& layout, FillRow fillRow) {
    const uint64_t rowBytes = uint64_t(layout.dims.x) * layout.pixelBytes;
    for (uint32_t stored = 0; stored < layout.dims.y; ++stored) {
        // Bottom-up files store the last image row first: with two rows, stored row 0 goes to y =
        // 1.
        const uint32_t y = layout.topDown ? stored : layout.dims.y - 1 - stored;
        uint8_t* row = layout.bits + y * rowBytes;
        fillRow(row);
        // Must follow fillRow, since the source bytes come in stored order and packets may cross
        // rows.
        if (layout.rightToLeft)
            ImgTgaReverseRow(row, layout.dims.x, layout.pixelBytes);
    }
}

}  // namespace

bool ImgTgaReadHeader(const uint8_t* data, uint32_t size, unsigned* format, ImgDims* dims, unsigned* levels) {
    return ImgFileReadHeader<ImgTgaHeader, ImgTgaParse>(data, size, format, dims, levels);
}

// Returns null on success, else the error text. Only levelBits[0] is written.
const char* ImgTgaDecode(const uint8_t* data, uint32_t size, unsigned format, ImgDims dims, unsigned levels,
                         unsigned platform, uint8_t** levelBits) {
    ImgTgaHeader header;
    if (!ImgFileParseForDecode<ImgTgaHeader, ImgTgaParse>(data, size, format, dims, levels, platform, &header))
        return "invalid TGA header";
    const ImgTgaLayout layout = {levelBits[0], dims, header.pixelBytes,
                                 (header.descriptor & TGA_DESC_TOP_DOWN) != 0,
                                 (header.descriptor & TGA_DESC_RIGHT_TO_LEFT) != 0};
    const uint64_t dataBytes = header.dataEnd - header.pixelOffset;
    // Packets that end early are no error, the lacking pixels become 0; raw data that are too
    // short fail below.
    if (header.rle) {
        ImgTgaRleDecode(data + header.pixelOffset, dataBytes, layout);
        return nullptr;
    }
    if (uint64_t(dims.x) * dims.y * header.pixelBytes > dataBytes)
        return "TGA pixel data end early";
    const uint8_t* source = data + header.pixelOffset;
    const uint64_t rowBytes = uint64_t(dims.x) * header.pixelBytes;
    // source moves on in stored order while ImgTgaPlace picks the row, so the two orders stay
    // independent.
    ImgTgaPlace(layout, [&](uint8_t* row) {
        MemCopy(row, source, rowBytes);
        source += rowBytes;
    });
    return nullptr;
}

void ImgTgaRleDecode(const uint8_t* data, uint64_t bytes, const ImgTgaLayout& layout) {
    ImgFileReader reader = {data, bytes, 0};
    // left, run and pixel live outside the lambda so that a packet cut off by the end of a row
    // goes on in the next one.
    uint32_t left = 0;
    bool run = false;
    uint8_t pixel[4] = {};
    // A pixel size over 4 becomes 0, so that pixel[] cannot overflow; no pixel bytes are then
    // stored.
    const uint32_t pixelBytes = layout.pixelBytes <= sizeof(pixel) ? layout.pixelBytes : 0;
    ImgTgaPlace(layout, [&](uint8_t* row) {
        for (uint32_t x = 0; x < layout.dims.x;) {
            // Past the data every packet is one pixel of zeros.
            if (!left && reader.AtEnd()) {
                MemZero(row + uint64_t(x) * pixelBytes, uint64_t(layout.dims.x - x) * pixelBytes);
                break;
            }
            if (!left) {
                const uint8_t packet = reader.Byte();
                // Header 0x82 is a run of 3 pixels, 0x02 is 3 raw pixels.
                left = (packet & ~TGA_PACKET_RUN) + 1;
                run = (packet & TGA_PACKET_RUN) != 0;
                if (run)
                    reader.Bytes(pixel, pixelBytes);
            }
            // Stops at the row's end. At width 2 a raw packet of 3 gives two pixels here and keeps
            // left = 1 for the next row.
            const uint32_t count = left < layout.dims.x - x ? left : layout.dims.x - x;
            uint8_t* dest = row + uint64_t(x) * pixelBytes;
            if (run) {
                for (uint32_t i = 0; i < count * pixelBytes; ++i)
                    dest[i] = pixel[i % pixelBytes];
            } else {
                reader.Bytes(dest, count * pixelBytes);
            }
            x += count;
            left -= count;
        }
    });
}

uint64_t ImgTgaRleEncode(const uint8_t* bits, ImgDims dims, uint32_t pixelBytes, uint8_t* dest,
                         uint64_t destBytes) {
    ImgFileSink sink = {dest, destBytes, 0};
    const uint64_t rowBytes = uint64_t(dims.x) * pixelBytes;
    for (uint32_t y = dims.y; y-- > 0;) {
        const uint8_t* row = bits + y * rowBytes;
        uint64_t rawHeader = 0;
        uint32_t rawPixels = 0;  // in the open raw packet; 0 when none is open
        for (uint32_t x = 0; x < dims.x;) {
            const uint8_t* pixel = row + uint64_t(x) * pixelBytes;
            // Looks no further than the row's end or 128 pixels, the most a header's seven bits
            // can count.
            const uint32_t run = ImgFileCountRun(pixel, dims.x - x, pixelBytes, pixelBytes, TGA_PACKET_PIXELS);
            if (run > 1) {
                sink.Put(uint8_t(TGA_PACKET_RUN | (run - 1)));
                sink.Put(pixel, pixelBytes);
                x += run;
                // Closes the raw packet, so the next single pixel starts one with its own header.
                rawPixels = 0;
                continue;
            }
            if (!rawPixels || rawPixels == TGA_PACKET_PIXELS) {
                rawHeader = sink.length;
                // Reserves the header byte, whose count is filled in as pixels join the packet.
                sink.Put(0);
                rawPixels = 0;
            }
            // The value before the increment is the count less one, as the format wants: the third
            // pixel stores 2.
            sink.Set(rawHeader, uint8_t(rawPixels++));
            sink.Put(pixel, pixelBytes);
            ++x;
        }
    }
    return sink.length;
}

bool ImgTgaSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags) {
    (void)textureFlags;
    ASSERT(platform == TARGET_PLATFORM_WIN32);
    ASSERT(format != GR_FORMAT_P_8);
    const uint32_t fmtFlags = ImgFmtClassify(format);
    if (fmtFlags & IMG_FMT_PALETTED)
        ASSERT((fmtFlags & IMG_FMT_PALETTED) == 0);
    const bool taken = format == GR_FORMAT_ARGB_8888 || format == GR_FORMAT_ARGB_1555 ||
                       format == GR_FORMAT_RGB_888 || format == GR_FORMAT_RGB_555 || format == GR_FORMAT_L_8 ||
                       format == GR_FORMAT_A_8;
    // The header holds 16-bit sides.
    if (levels != 1 || !taken || dims.x > TGA_MAX_SIDE || dims.y > TGA_MAX_SIDE)
        return false;
    const uint32_t bitsPerPixel = ImgFmtGetBitsPerPixel(format);
    const uint32_t pixelBytes = bitsPerPixel / 8;
    const uint64_t bytesPerScanLine = uint64_t(dims.x) * pixelBytes;
    const uint64_t dataBytes = bytesPerScanLine * dims.y;
    // The raw form is the longest result kept, so the buffer is sized for it and cut down at the
    // end.
    const uint64_t fileSize = TGA_HEADER_BYTES + dataBytes + TGA_FOOTER_BYTES;
    if (fileSize > MAX_ALLOC)
        return false;
    out->SetCount(unsigned(fileSize));
    uint8_t* file = out->Ptr();
    // The zeros stand for no image ID, no colour map and an origin of 0, 0.
    MemZero(file, TGA_HEADER_BYTES);
    file[2] = uint8_t(bitsPerPixel <= 8 ? TGA_TYPE_GREY : TGA_TYPE_TRUE_COLOR);
    ImgFileStoreU16(file + 12, dims.x);
    ImgFileStoreU16(file + 14, dims.y);
    file[16] = uint8_t(bitsPerPixel);
    // Sets the alpha bits only. They tell "A 8" from "L 8", and the clear order bits mean
    // bottom-up, left to right.
    file[17] = uint8_t(ImgFmtGetAlphaBits(format));
    const uint64_t offset = TGA_HEADER_BYTES;
    // Coded in place, with the footer's room as slack. The sink drops what does not fit but still
    // counts it, so the comparison below holds.
    uint64_t written = ImgTgaRleEncode(levelBits[0], dims, pixelBytes, file + offset, dataBytes + TGA_FOOTER_BYTES);
    // Equal length stays raw: two equal grey pixels take 2 bytes either way, three take 2 bytes
    // instead of 3.
    if (written < dataBytes) {
        file[2] |= TGA_TYPE_RLE;
    } else {
        ASSERT(offset + dims.y * bytesPerScanLine <= fileSize);
        for (uint32_t stored = 0; stored < dims.y; ++stored)
            MemCopy(file + offset + stored * bytesPerScanLine, levelBits[0] + (dims.y - 1 - stored) * bytesPerScanLine,
                    bytesPerScanLine);
        written = dataBytes;
    }
    // Two zero offsets name no areas; the signature follows with its zero byte.
    uint8_t* footer = file + offset + written;
    MemZero(footer, 8);
    MemCopy(footer + 8, TGA_SIGNATURE, TGA_SIGNATURE_BYTES);
    out->SetCount(unsigned(offset + written + TGA_FOOTER_BYTES));
    return true;
}
