/*
 * Reads and writes GIF files as tightly packed three-byte pixels. Reading rests on one walk that
 * bounds-checks the block structure and records where the first image's tables and code stream
 * lie; both the header query and the decoder run it, so the palette step can index the data
 * without checks of its own. The decoder expands the codes to one index per pixel in a temporary
 * buffer, then maps them through the merged palette into rows. Saving builds palette and indices
 * first, then lays down a fixed 792-byte prefix, the code stream and the trailer, in that order.
 */
#include "Engine/Gr/Img/ImgGif.h"

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgMem.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

constexpr uint32_t IMG_GIF_SIGNATURE_BYTES = 6;
constexpr uint32_t IMG_GIF_GLOBAL_HEADER_END = 13;  // signature, sizes, packed, background, aspect
constexpr uint32_t IMG_GIF_LOCAL_HEADER_BYTES = 10;  // ',', left, top, width, height, packed
constexpr uint8_t IMG_GIF_EXTENSION = '!';
constexpr uint8_t IMG_GIF_IMAGE = ',';
constexpr uint8_t IMG_GIF_TRAILER = ';';
constexpr uint8_t IMG_GIF_TABLE_FLAG = 0x80;
constexpr uint8_t IMG_GIF_INTERLACE_FLAG = 0x40;
constexpr uint8_t IMG_GIF_TABLE_SIZE_MASK = 0x07;

// The writer's layout.
constexpr uint8_t IMG_GIF_SAVE_PACKED = 0xF7;  // 256-entry global table, 8-bit colour resolution
// The 13 header bytes plus 256 * 3 table bytes, so it holds only while the saved table has 256
// entries.
constexpr uint32_t IMG_GIF_SAVE_IMAGE_OFFSET = 781;
// 781 plus the 10-byte image header; the sub-blocks start one byte later.
constexpr uint32_t IMG_GIF_SAVE_CODE_SIZE_OFFSET = 791;
// Must agree with the encoder, whose codes start at 9 bits, one more than this. A reader derives
// the clear code from it: 1 << 8 = 256.
constexpr uint8_t IMG_GIF_SAVE_CODE_SIZE = 8;

uint32_t ImgGifLoadU16(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
}

void ImgGifStoreU16(uint8_t* bytes, uint32_t value) {
    bytes[0] = uint8_t(value);
    bytes[1] = uint8_t(value >> 8);
}

// Entries of the colour table that a packed byte announces.
uint32_t ImgGifTableEntries(uint8_t packed) {
    // The low three bits are an exponent: 0xF7 has the flag and 7, giving 2 << 7 = 256 entries;
    // 0x80 gives 2.
    return (packed & IMG_GIF_TABLE_FLAG) ? 2u << (packed & IMG_GIF_TABLE_SIZE_MASK) : 0;
}

struct ImgGifImage {
    ImgDims dims;
    uint32_t tableOffset;
    uint32_t tableEntries;
    bool interlaced;
    uint32_t dataOffset;  // the minimum code size byte
};

// Filled by ImgGifWalk; first holds values only once an image has been read.
struct ImgGifLayout {
    uint32_t tableEntries;  // the global table, at IMG_GIF_GLOBAL_HEADER_END
    ImgGifImage first;
};

// Steps over data sub-blocks up to and including the zero length.
bool ImgGifSkipSubBlocks(const uint8_t* data, uint32_t size, uint32_t* offset) {
    for (;;) {
        if (*offset >= size)
            return false;
        const uint32_t length = data[(*offset)++];
        if (!length)
            return true;
        // Comparing with the bytes left, rather than adding to the offset, cannot wrap, since the
        // offset is at most size here.
        if (length > size - *offset)
            return false;
        *offset += length;
    }
}

// An extension of one data sub-block: '!', label, the sub-block, 0.
bool ImgGifSkipExtension(const uint8_t* data, uint32_t size, uint32_t* offset) {
    if (size - *offset < 3)
        return false;
    // Summed in 64 bits so that an offset near the 32-bit limit cannot wrap past the check. With a
    // sub-block length of 4 the terminator is at offset + 7 and the next block at offset + 8.
    const uint64_t terminator = uint64_t(*offset) + 3 + data[*offset + 2];
    if (terminator >= size || data[terminator])
        return false;
    *offset = uint32_t(terminator) + 1;
    return true;
}

// An image header, its colour table and its code stream, all inside the
// file and the image inside the logical screen.
bool ImgGifReadImage(const uint8_t* data, uint32_t size, ImgDims screen, uint32_t* offset, ImgGifImage* image) {
    // The subtraction cannot underflow: the walk calls this only while the offset is below size.
    if (size - *offset < IMG_GIF_LOCAL_HEADER_BYTES)
        return false;
    const uint8_t* header = data + *offset;
    const uint32_t left = ImgGifLoadU16(header + 1);
    const uint32_t top = ImgGifLoadU16(header + 3);
    image->dims = {ImgGifLoadU16(header + 5), ImgGifLoadU16(header + 7)};
    image->interlaced = header[9] & IMG_GIF_INTERLACE_FLAG;
    image->tableEntries = ImgGifTableEntries(header[9]);
    // Each sum is at most 2 * 65,535, far from overflow. A zero width or height passes, and
    // ImgGifDecode handles it.
    if (left + image->dims.x > screen.x || top + image->dims.y > screen.y)
        return false;
    *offset += IMG_GIF_LOCAL_HEADER_BYTES;
    image->tableOffset = *offset;
    // Equality fails too, because the code size byte must still follow the table.
    if (3 * image->tableEntries >= size - *offset)
        return false;
    *offset += 3 * image->tableEntries;
    image->dataOffset = *offset;
    const uint32_t codeSize = data[(*offset)++];
    // The same range that ImgGifLzwDecode accepts.
    if (codeSize < 2 || codeSize > 9)
        return false;
    return ImgGifSkipSubBlocks(data, size, offset);
}

// Walks the whole file: signature, global header and table, extensions and
// images up to the trailer, which must be the last byte. True when every
// block fits, an image was seen and a colour table applies to it.
bool ImgGifWalk(const uint8_t* data, uint32_t size, ImgGifLayout* layout) {
    // The size test comes first, so the 13 header bytes can be read without further checks.
    if (size < IMG_GIF_GLOBAL_HEADER_END ||
        (MemCompare(data, "GIF87a", IMG_GIF_SIGNATURE_BYTES) && MemCompare(data, "GIF89a", IMG_GIF_SIGNATURE_BYTES)))
        return false;
    const ImgDims screen = {ImgGifLoadU16(data + 6), ImgGifLoadU16(data + 8)};
    layout->tableEntries = ImgGifTableEntries(data[10]);
    uint32_t offset = IMG_GIF_GLOBAL_HEADER_END;
    // A table that ends exactly at the end of the file passes here, but the loop then never runs
    // and the walk fails for want of a trailer.
    if (3 * layout->tableEntries > size - offset)
        return false;
    offset += 3 * layout->tableEntries;
    bool imageSeen = false;
    while (offset < size) {
        // imageSeen has to be tested before first.tableEntries, which is unset until an image was
        // read.
        if (data[offset] == IMG_GIF_TRAILER)
            return offset + 1 == size && imageSeen && (layout->tableEntries || layout->first.tableEntries);
        if (data[offset] == IMG_GIF_EXTENSION) {
            if (!ImgGifSkipExtension(data, size, &offset))
                return false;
        } else if (data[offset] == IMG_GIF_IMAGE) {
            ImgGifImage image;
            if (!ImgGifReadImage(data, size, screen, &offset, &image))
                return false;
            // Later images are still checked in full, so a malformed second image rejects the
            // file, but their layout is dropped.
            if (!imageSeen)
                layout->first = image;
            imageSeen = true;
        } else {
            return false;
        }
    }
    return false;
}

// Blue, green, red per entry: the global table, then the first image's
// local table over it; white where neither gives a colour.
void ImgGifBuildDecodePalette(const uint8_t* data, const ImgGifLayout& layout, uint8_t (*palette)[3]) {
    MemSet(palette, 0xFF, IMG_GIF_PALETTE_ENTRIES * 3);
    // Order matters: the local table is applied last and wins entry by entry. A local table of 4
    // entries over a global one of 16 replaces 0 to 3 and leaves 4 to 15 global.
    const uint32_t tables[2][2] = {{IMG_GIF_GLOBAL_HEADER_END, layout.tableEntries},
                                   {layout.first.tableOffset, layout.first.tableEntries}};
    for (const auto& table : tables) {
        for (uint32_t entry = 0; entry < table[1]; ++entry) {
            const uint8_t* rgb = data + table[0] + 3 * entry;
            palette[entry][0] = rgb[2];
            palette[entry][1] = rgb[1];
            palette[entry][2] = rgb[0];
        }
    }
}

// Rows are stored top down, or in the four passes of an interlaced image.
void ImgGifWriteRows(const uint8_t* indices, const uint8_t (*palette)[3], const ImgGifImage& image, uint8_t* level) {
    // For 10 interlaced rows the passes visit 0, 8; then 4; then 2, 6; then 1, 3, 5, 7, 9. A plain
    // image uses start 0 with step 1.
    static constexpr uint32_t s_interlacedStart[] = {0, 4, 2, 1};
    static constexpr uint32_t s_interlacedStep[] = {8, 8, 4, 2};
    const unsigned passes = image.interlaced ? 4 : 1;
    const uint32_t width = image.dims.x;
    for (unsigned pass = 0; pass < passes; ++pass) {
        const uint32_t step = image.interlaced ? s_interlacedStep[pass] : 1;
        for (uint32_t row = s_interlacedStart[image.interlaced ? pass : 0]; row < image.dims.y; row += step) {
            uint8_t* pixel = level + uint64_t(row) * width * 3;
            for (uint32_t x = 0; x < width; ++x, pixel += 3)
                MemCopy(pixel, palette[indices[x]], 3);
            // The indices advance in stream order, while the target row jumps with the pass.
            indices += width;
        }
    }
}

void ImgGifWriteHeader(uint8_t* file, ImgDims dims, const ImgGifPalette& palette) {
    MemCopy(file, "GIF87a", IMG_GIF_SIGNATURE_BYTES);
    ImgGifStoreU16(file + 6, dims.x);
    ImgGifStoreU16(file + 8, dims.y);
    file[10] = IMG_GIF_SAVE_PACKED;
    file[11] = 0;  // background
    file[12] = 0;  // aspect
    MemCopy(file + IMG_GIF_GLOBAL_HEADER_END, palette.rgb, sizeof(palette.rgb));
    uint8_t* image = file + IMG_GIF_SAVE_IMAGE_OFFSET;
    image[0] = IMG_GIF_IMAGE;
    ImgGifStoreU16(image + 1, 0);
    ImgGifStoreU16(image + 3, 0);
    ImgGifStoreU16(image + 5, dims.x);
    ImgGifStoreU16(image + 7, dims.y);
    image[9] = 0;
    file[IMG_GIF_SAVE_CODE_SIZE_OFFSET] = IMG_GIF_SAVE_CODE_SIZE;
}

}  // namespace

// Checks structure but does not decode the codes, so a file accepted here can still fail in
// ImgGifDecode. The outputs are left alone on failure.
bool ImgGifReadHeader(const uint8_t* data, uint32_t size, unsigned* format, ImgDims* dims, unsigned* levels) {
    ImgGifLayout layout;
    if (!ImgGifWalk(data, size, &layout))
        return false;
    *format = GR_FORMAT_RGB_888;
    *dims = layout.first.dims;
    *levels = 1;
    return true;
}

const char* ImgGifDecode(const uint8_t* data, uint32_t size, unsigned format, ImgDims dims, unsigned levels,
                         unsigned platform, uint8_t** levelBits) {
    ASSERT(format == GR_FORMAT_RGB_888);
    ASSERT(levels == 1);
    ASSERT(platform == TARGET_PLATFORM_WIN32);
    if (format != GR_FORMAT_RGB_888 || levels != 1)
        return "GIF images decode to one RGB 888 level";
    ImgGifLayout layout;
    if (!ImgGifWalk(data, size, &layout))
        return "invalid GIF file";
    // The caller sized the level from dims, and the rows are written by the file's own size, so
    // the two must match before anything is stored.
    if (!(layout.first.dims == dims))
        return "GIF image size differs from the level's";
    const uint64_t count = uint64_t(dims.x) * dims.y;
    // An image without pixels succeeds with the level untouched.
    if (!count)
        return nullptr;
    uint8_t* indices = count <= MAX_ALLOC ? static_cast<uint8_t*>(MemAlloc(MEM_ARENA_TRANSIENT, unsigned(count), 0,
                                                                            false, __FILE__, __LINE__,
                                                                            IMG_MEM_CATEGORY, MEM_FLAG_MAY_FAIL))
                                          : nullptr;
    if (!indices)
        return "GIF image too large";
    // Decoding goes to a separate buffer, so a bad code stream leaves levelBits unwritten. Indices
    // are bytes and the palette has 256 entries, so any index is in range.
    const char* errorText = ImgGifLzwDecode(data, size, layout.first.dataOffset, indices, uint32_t(count));
    if (!errorText) {
        uint8_t palette[IMG_GIF_PALETTE_ENTRIES][3];
        ImgGifBuildDecodePalette(data, layout, palette);
        ImgGifWriteRows(indices, palette, layout.first, levelBits[0]);
    }
    MemFree(indices);
    return errorText;
}

bool ImgGifSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags) {
    (void)textureFlags;
    ASSERT(platform == TARGET_PLATFORM_WIN32);
    // The size fields hold 16 bits, and the encoder needs at least one index.
    if (format != GR_FORMAT_RGB_888 || levels != 1 || !dims.x || !dims.y || dims.x > IMG_GIF_MAX_SIDE ||
        dims.y > IMG_GIF_MAX_SIDE)
        return false;
    const uint64_t count = uint64_t(dims.x) * dims.y;
    // The 2 covers the code size byte and the trailer. The test matters because ImgGifLzwEncode
    // appends nothing when its bound exceeds MAX_ALLOC.
    if (IMG_GIF_SAVE_CODE_SIZE_OFFSET + 2 + ImgGifLzwEncodeBound(count) > MAX_ALLOC)
        return false;
    uint8_t* indices = static_cast<uint8_t*>(MemAlloc(MEM_ARENA_TRANSIENT, unsigned(count), 0, false, __FILE__,
                                                      __LINE__, IMG_MEM_CATEGORY, MEM_FLAG_MAY_FAIL));
    ImgGifPalette palette;
    const bool built = indices && ImgGifBuildPalette(levelBits[0], uint32_t(count), &palette, indices);
    if (built) {
        // Ends the array right after the code size byte, where the encoder starts appending. The
        // header fills all 792 bytes, and out is not touched unless the palette was built.
        out->SetCount(IMG_GIF_SAVE_CODE_SIZE_OFFSET + 1);
        ImgGifWriteHeader(out->Ptr(), dims, palette);
        ImgGifLzwEncode(indices, uint32_t(count), out);
        out->Add(IMG_GIF_TRAILER);
    }
    MemFree(indices);
    return built;
}
