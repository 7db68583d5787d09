/*
 * Decodes DDS files as a resumable state machine and writes whole DDS files for flat, cube and
 * volume images. Each ImgDdsDecode call continues from the state in ImgDdsDetail: it gathers the
 * header words, checks them, waits until the caller has set levelBits, then delivers one level per
 * call. When input runs short the state stays put and the next call repeats the step. ImgDdsCreate
 * must come first, as it attaches that record. The three savers share ImgDdsSaveImages, which
 * settles every refusal before it touches the output. Reader and writer use the same word indices
 * and fourCC table.
 */
#include "Engine/Gr/Img/ImgDds.h"

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgSize.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <new>

namespace {

constexpr uint32_t IMG_DDS_MAGIC = 0x20534444;  // "DDS "
constexpr uint32_t IMG_DDS_HEADER_SIZE = 124;
constexpr uint32_t IMG_DDS_HEADER_SIZE_SHORT = 120;
constexpr uint32_t IMG_DDS_PIXEL_FORMAT_SIZE = 32;
constexpr unsigned IMG_DDS_FILE_WORDS = 32;  // the magic and the header
// Pixel data starts at byte 128 whatever size the header declares, since the reader takes exactly
// 32 words.
constexpr uint32_t IMG_DDS_DATA_OFFSET = IMG_DDS_FILE_WORDS * 4;

// Word indices in the file, the magic being word 0.
enum : unsigned {
    IMG_DDS_WORD_MAGIC = 0,
    IMG_DDS_WORD_SIZE = 1,
    IMG_DDS_WORD_FLAGS = 2,
    IMG_DDS_WORD_HEIGHT = 3,
    IMG_DDS_WORD_WIDTH = 4,
    IMG_DDS_WORD_PITCH = 5,
    IMG_DDS_WORD_DEPTH = 6,
    IMG_DDS_WORD_MIP_COUNT = 7,
    // Words 8 to 18 and 29 to 31 have no name here: the reader loads them without looking at them
    // and the writer leaves them zero.
    IMG_DDS_WORD_PF_SIZE = 19,
    IMG_DDS_WORD_PF_FLAGS = 20,
    IMG_DDS_WORD_FOURCC = 21,
    IMG_DDS_WORD_BIT_COUNT = 22,
    IMG_DDS_WORD_RED_MASK = 23,
    IMG_DDS_WORD_GREEN_MASK = 24,
    IMG_DDS_WORD_BLUE_MASK = 25,
    IMG_DDS_WORD_ALPHA_MASK = 26,
    IMG_DDS_WORD_CAPS = 27,
    IMG_DDS_WORD_CAPS2 = 28,
};

// Header flags.
enum : uint32_t {
    IMG_DDS_FLAG_CAPS = 0x1,
    IMG_DDS_FLAG_HEIGHT = 0x2,
    IMG_DDS_FLAG_WIDTH = 0x4,
    IMG_DDS_FLAG_PITCH = 0x8,
    IMG_DDS_FLAG_PIXEL_FORMAT = 0x1000,
    IMG_DDS_FLAG_MIP_COUNT = 0x20000,
    IMG_DDS_FLAG_LINEAR_SIZE = 0x80000,
    IMG_DDS_FLAG_DEPTH = 0x800000,
    IMG_DDS_FLAG_REQUIRED = IMG_DDS_FLAG_HEIGHT | IMG_DDS_FLAG_WIDTH | IMG_DDS_FLAG_PIXEL_FORMAT,
    // Bits 24..27 carry the texture flags 0x04..0x20.
    IMG_DDS_TEXTURE_FLAGS_SHIFT = 22,
    // The mask applies to the unshifted texture flags. A flag of 0x08 is stored as 0x08 << 22 =
    // 0x2000000 and comes back by the opposite shift.
    IMG_DDS_TEXTURE_FLAGS_MASK = 0x3C,
};

// Pixel format flags.
enum : uint32_t {
    IMG_DDS_PF_ALPHA_PIXELS = 0x1,
    IMG_DDS_PF_ALPHA_ONLY = 0x2,
    IMG_DDS_PF_FOURCC = 0x4,
    IMG_DDS_PF_RGB = 0x40,
    IMG_DDS_PF_LUMINANCE = 0x20000,
    IMG_DDS_PF_SIGNED_UV = 0x80000,
};

// Caps.
enum : uint32_t {
    IMG_DDS_CAPS_COMPLEX = 0x8,
    IMG_DDS_CAPS_TEXTURE = 0x1000,
    IMG_DDS_CAPS_MIPMAP = 0x400000,
    IMG_DDS_CAPS2_CUBE = 0x200,
    // Six bits, 10 to 15, one for each face.
    IMG_DDS_CAPS2_CUBE_FACES = 0xFC00,
    IMG_DDS_CAPS2_VOLUME = 0x200000,
};

// Packs the first character into the lowest byte, so "DXT1" gives 0x31545844. The array reference
// accepts exactly four characters and the closing zero; the casts through uint8_t keep a negative
// char from spreading its sign bit.
constexpr uint32_t ImgDdsFourCC(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
           uint32_t(uint8_t(code[3])) << 24;
}

struct ImgDdsFourCCFormat {
    uint32_t fourCC;
    unsigned format;
};

// Searched by code when reading and by format when writing, so a new row serves both directions.
// Codes and formats must each stay unique, because the first match wins. The last three codes are
// plain numbers instead of four characters.
constexpr ImgDdsFourCCFormat s_imgDdsFourCCFormats[] = {
    {ImgDdsFourCC("DXT1"), GR_FORMAT_DXT1}, {ImgDdsFourCC("DXT2"), GR_FORMAT_DXT2},
    {ImgDdsFourCC("DXT3"), GR_FORMAT_DXT3}, {ImgDdsFourCC("DXT4"), GR_FORMAT_DXT4},
    {ImgDdsFourCC("DXT5"), GR_FORMAT_DXT5}, {ImgDdsFourCC("DXTA"), GR_FORMAT_DXTA},
    {ImgDdsFourCC("DXTL"), GR_FORMAT_DXTL}, {ImgDdsFourCC("DXTN"), GR_FORMAT_DXTN},
    {ImgDdsFourCC("ATI2"), GR_FORMAT_3DC},  {114, GR_FORMAT_R_32F},
    {31, GR_FORMAT_ARGB_2101010},           {113, GR_FORMAT_ARGB_16161616F},
};

// HEADER leads to NEED_BUFFERS and then LEVEL. Between faces LEVEL goes through SKIP_LEVELS when
// fewer levels were asked for than the file holds. DONE and FAILED are final. HEADER must stay
// first: its value 0 is what the zeroed record from ImgDdsCreate starts with.
enum : uint32_t {
    IMG_DDS_STATE_HEADER,
    IMG_DDS_STATE_NEED_BUFFERS,
    IMG_DDS_STATE_LEVEL,
    IMG_DDS_STATE_SKIP_LEVELS,  // levels of a face that the caller did not ask for
    IMG_DDS_STATE_DONE,
    IMG_DDS_STATE_FAILED,
};

struct ImgDdsDetail {
    uint32_t state;
    // The next header word to read; kept here so that a header cut off by the end of the input
    // resumes at the same word.
    uint32_t wordIndex;
    uint32_t words[IMG_DDS_FILE_WORDS];
    // Levels stored for each face, which can be more than decoder->levels; the difference is what
    // ImgDdsSkipLevels steps over.
    unsigned fileLevels;
    // The current cube face or volume slice, 0 for a flat image.
    uint32_t face;
};

ImgDdsDetail* ImgDdsDetailOf(ImgDecoder* decoder) {
    return static_cast<ImgDdsDetail*>(decoder->detail);
}

// The image type from caps 2; null or an error text.
const char* ImgDdsReadType(ImgDecoder* decoder, const uint32_t* words) {
    const uint32_t caps2 = words[IMG_DDS_WORD_CAPS2];
    decoder->depth = 1;
    // Cube is tested before volume, so a file with both bits set is read as a cube of depth 1.
    if (caps2 & IMG_DDS_CAPS2_CUBE) {
        if ((caps2 & IMG_DDS_CAPS2_CUBE_FACES) != IMG_DDS_CAPS2_CUBE_FACES)
            return "cube map declared without all faces";
        decoder->type = IMG_TYPE_CUBE;
    } else if (caps2 & IMG_DDS_CAPS2_VOLUME) {
        decoder->type = IMG_TYPE_VOLUME;
        // Taken as it stands; the limit on depth comes later, from ImgDecoderCheckDims in
        // ImgDdsReadHeader.
        decoder->depth = words[IMG_DDS_WORD_DEPTH];
    } else {
        decoder->type = IMG_TYPE_2D;
    }
    return nullptr;
}

// Takes over only the masks that the flags declare and leaves the rest zero. Leftover values in
// undeclared mask words would otherwise keep ImgFmtFindByMasks from finding a match.
unsigned ImgDdsFormatFromMasks(const uint32_t* words) {
    const uint32_t flags = words[IMG_DDS_WORD_PF_FLAGS];
    ImgChannelMasks masks{};
    if (!(flags & (IMG_DDS_PF_ALPHA_ONLY | IMG_DDS_PF_LUMINANCE))) {
        masks.blue = words[IMG_DDS_WORD_BLUE_MASK];
        masks.green = words[IMG_DDS_WORD_GREEN_MASK];
        masks.red = words[IMG_DDS_WORD_RED_MASK];
    } else if (flags & IMG_DDS_PF_LUMINANCE) {
        masks.red = words[IMG_DDS_WORD_RED_MASK];
    }
    // Without an alpha flag the alpha word is ignored: 32-bit colour masks with alpha 0xFF000000
    // but flags 0x40 read as GR_FORMAT_XRGB_8888.
    if (flags & (IMG_DDS_PF_ALPHA_PIXELS | IMG_DDS_PF_ALPHA_ONLY))
        masks.alpha = words[IMG_DDS_WORD_ALPHA_MASK];
    const unsigned format = ImgFmtFindByMasks(masks, flags & IMG_DDS_PF_LUMINANCE);
    // The 24-bit and the 32-bit format without alpha have the same colour masks, so the bit count
    // has to tell them apart.
    if (format == GR_FORMAT_RGB_888 && words[IMG_DDS_WORD_BIT_COUNT] == 32)
        return GR_FORMAT_XRGB_8888;
    return format;
}

// The pixel format; null or an error text.
const char* ImgDdsReadFormat(ImgDecoder* decoder, const uint32_t* words) {
    const uint32_t flags = words[IMG_DDS_WORD_PF_FLAGS];
    // A fourCC settles the format alone; the masks and the other flags are not looked at.
    if (flags & IMG_DDS_PF_FOURCC) {
        for (const ImgDdsFourCCFormat& entry : s_imgDdsFourCCFormats) {
            if (entry.fourCC == words[IMG_DDS_WORD_FOURCC]) {
                decoder->format = entry.format;
                return nullptr;
            }
        }
        return "unknown DDS fourCC";
    }
    // Handled before the general mask search. The one layout taken is a 16-bit pixel with red in
    // the low byte and green in the high byte.
    if (flags & IMG_DDS_PF_SIGNED_UV) {
        if (words[IMG_DDS_WORD_BIT_COUNT] != 16 || words[IMG_DDS_WORD_RED_MASK] != 0xFF ||
            words[IMG_DDS_WORD_GREEN_MASK] != 0xFF00)
            return "invalid dUdV format";
        decoder->format = GR_FORMAT_VU_88;
        return nullptr;
    }
    decoder->format = ImgDdsFormatFromMasks(words);
    return decoder->format < GR_FORMATS ? nullptr : "invalid image format from masks";
}

// The levels the file holds: those that start before its end and are not
// smaller than a block both ways.
unsigned ImgDdsCountLevels(const ImgDecoder* decoder) {
    // The header's own level count plays no part; the file size decides. The offset adds up all
    // faces' copies of a level, although the file is stored face by face, so it is a running total
    // and not a position. A 4 x 4 cube map of 32-bit pixels with three levels steps through 128,
    // 512, 608 and 632, the end of the file.
    const ImgDims block = ImgFmtGetBlockDims(decoder->format);
    const uint64_t faces = ImgDecoderFaceCount(decoder);
    uint64_t offset = IMG_DDS_DATA_OFFSET;
    unsigned levels = 0;
    while (offset < decoder->fileSize &&
           ((decoder->dims.x >> levels) >= block.x || (decoder->dims.y >> levels) >= block.y)) {
        offset += ImgCalcLevelBytes(decoder->format, decoder->dims, levels) * faces;
        ++levels;
    }
    return levels;
}

void ImgDdsStartLevelWalk(ImgDecoder* decoder) {
    decoder->blockDims = ImgFmtGetBlockDims(decoder->format);
    decoder->bitsPerPixel = ImgFmtGetBitsPerPixel(decoder->format);
    decoder->blockBytes = decoder->blockDims.x * decoder->blockDims.y * decoder->bitsPerPixel / 8;
    // Rounded up, so a partial block at the right edge counts: 10 pixels in blocks of 4 give (10 +
    // 3) / 4 = 3.
    decoder->blocksPerRow = (decoder->dims.x + decoder->blockDims.x - 1) / decoder->blockDims.x;
    decoder->level = 0;
}

// Reads what the header words say into the decoder; null or an error text.
const char* ImgDdsReadHeader(ImgDecoder* decoder, ImgDdsDetail* detail) {
    const uint32_t* words = detail->words;
    if (words[IMG_DDS_WORD_MAGIC] != IMG_DDS_MAGIC)
        return "invalid DDS file signature";
    const uint32_t size = words[IMG_DDS_WORD_SIZE];
    // The size word is only checked, never used to find the pixel data.
    if (size < IMG_DDS_HEADER_SIZE && size != IMG_DDS_HEADER_SIZE_SHORT)
        return "invalid header size";
    const uint32_t flags = words[IMG_DDS_WORD_FLAGS];
    if ((flags & IMG_DDS_FLAG_REQUIRED) != IMG_DDS_FLAG_REQUIRED)
        return "header flags missing height, width, or pixel format";
    decoder->textureFlags = (flags >> IMG_DDS_TEXTURE_FLAGS_SHIFT) & IMG_DDS_TEXTURE_FLAGS_MASK;
    decoder->dims = {words[IMG_DDS_WORD_WIDTH], words[IMG_DDS_WORD_HEIGHT]};
    if (words[IMG_DDS_WORD_PF_SIZE] != IMG_DDS_PIXEL_FORMAT_SIZE)
        return "invalid format size";
    // Gives a zero code its own error text; the table search would report it as an unknown fourCC.
    if ((words[IMG_DDS_WORD_PF_FLAGS] & IMG_DDS_PF_FOURCC) && !words[IMG_DDS_WORD_FOURCC])
        return "flags has FOURCC bit set, but fourcc value is none";
    if (const char* error = ImgDdsReadType(decoder, words))
        return error;
    if (const char* error = ImgDdsReadFormat(decoder, words))
        return error;
    // The dimension check needs the type and depth set above. It has to come before the level
    // count, where the limited sizes reach zero after a few shifts and so end the loop.
    if (!ImgDecoderCheckDims(decoder))
        return decoder->errorText;
    detail->fileLevels = ImgDdsCountLevels(decoder);
    if (!detail->fileLevels)
        return "file holds no image data";
    // A level count set before the header is read is the caller's request and must not exceed what
    // the file holds. Zero asks for all of them.
    if (decoder->levels > detail->fileLevels)
        return "file holds fewer levels than requested";
    if (!decoder->levels)
        decoder->levels = detail->fileLevels;
    ImgDdsStartLevelWalk(decoder);
    return nullptr;
}

// Makes the failure permanent: later ImgDdsDecode calls return IMG_DECODE_FAILED and errorText
// keeps the reason.
unsigned ImgDdsFail(ImgDecoder* decoder, ImgDdsDetail* detail, const char* errorText) {
    decoder->errorText = errorText;
    detail->state = IMG_DDS_STATE_FAILED;
    return IMG_DECODE_FAILED;
}

// Byte-swaps a level of 16- or 32-bit pixels in place.
void ImgDdsSwapLevel(uint8_t* bits, uint64_t bytes, unsigned format) {
    // The swap unit is one whole pixel, 2 or 4 bytes. Other pixel sizes assert and leave the bytes
    // as they are.
    const uint32_t bitsPerPixel = ImgFmtGetBitsPerPixel(format);
    if (bitsPerPixel == 32 || bitsPerPixel == 16)
        ImgSwapElements(bits, bytes, bitsPerPixel / 8);
    else
        ASSERT_ALWAYS("Invalid bit count");
}

uint64_t ImgDdsLevelBytes(const ImgDecoder* decoder, unsigned level) {
    return ImgCalcLevelBytes(decoder->format, decoder->dims, level);
}

void ImgDdsNextLevel(ImgDecoder* decoder, ImgDdsDetail* detail) {
    if (++decoder->level < decoder->levels)
        return;
    // The end is tested before the skip, so surplus levels of the last face are not waited for.
    if (detail->face + 1 >= ImgDecoderFaceCount(decoder)) {
        detail->state = IMG_DDS_STATE_DONE;
    } else if (decoder->levels < detail->fileLevels) {
        // Face and level stay as they are here; ImgDdsSkipLevels moves them on once the surplus
        // bytes have been consumed.
        detail->state = IMG_DDS_STATE_SKIP_LEVELS;
    } else {
        ++detail->face;
        decoder->level = 0;
    }
}

unsigned ImgDdsReadLevel(ImgDecoder* decoder, ImgDdsDetail* detail) {
    uint8_t** faceBits = ImgDecoderGetLevelBits(decoder, detail->face);
    uint8_t* bits = faceBits ? faceBits[decoder->level] : nullptr;
    ASSERT(bits);
    if (!bits)
        return ImgDdsFail(decoder, detail, "no buffer for a level");
    const uint64_t bytes = ImgDdsLevelBytes(decoder, decoder->level);
    // Nothing in the record has moved when input runs short, so the next call asks for the same
    // level and buffer again.
    if (!ImgDecoderReadBytes(decoder, bits, bytes))
        return IMG_DECODE_NEED_INPUT;
    // Swapping waits for the complete level. A swap before the early return would be applied again
    // on the next call.
    if (ImgNeedsByteSwap(decoder->platform, decoder->format))
        ImgDdsSwapLevel(bits, bytes, decoder->format);
    ImgDdsNextLevel(decoder, detail);
    return IMG_DECODE_LEVEL_DONE;
}

// Skips the file's levels of the current face past those asked for.
unsigned ImgDdsSkipLevels(ImgDecoder* decoder, ImgDdsDetail* detail) {
    // For a 4 x 4 cube map of 32-bit pixels with three levels, of which one was asked for, this is
    // 16 + 4 = 20 bytes after each face but the last.
    uint64_t bytes = 0;
    for (unsigned level = decoder->levels; level < detail->fileLevels; ++level)
        bytes += ImgDdsLevelBytes(decoder, level);
    if (!ImgDecoderReadBytes(decoder, nullptr, bytes))
        return IMG_DECODE_NEED_INPUT;
    ++detail->face;
    decoder->level = 0;
    // Set before the read, so that a level that runs short resumes in ImgDdsReadLevel instead of
    // skipping a second time.
    detail->state = IMG_DDS_STATE_LEVEL;
    return ImgDdsReadLevel(decoder, detail);
}

unsigned ImgDdsReadHeaderWords(ImgDecoder* decoder, ImgDdsDetail* detail) {
    for (; detail->wordIndex < IMG_DDS_FILE_WORDS; ++detail->wordIndex) {
        if (!ImgDecoderReadU32(decoder, &detail->words[detail->wordIndex]))
            return IMG_DECODE_NEED_INPUT;
    }
    if (const char* error = ImgDdsReadHeader(decoder, detail))
        return ImgDdsFail(decoder, detail, error);
    detail->state = IMG_DDS_STATE_NEED_BUFFERS;
    // Going back through ImgDdsDecode lets a caller that has already set levelBits get its first
    // level from this same call; otherwise the answer is IMG_DECODE_NEED_BUFFERS.
    return ImgDdsDecode(decoder);
}

// Header words of a file of format; false for a compressed format without
// a code.
bool ImgDdsWritePixelFormat(uint32_t* words, unsigned format) {
    const uint32_t classFlags = ImgFmtClassify(format);
    words[IMG_DDS_WORD_PF_SIZE] = IMG_DDS_PIXEL_FORMAT_SIZE;
    // The table comes before the mask path, so packed formats that have a code, such as
    // GR_FORMAT_R_32F, are written by code. The mask words then keep the zeros the caller put
    // there.
    for (const ImgDdsFourCCFormat& entry : s_imgDdsFourCCFormats) {
        if (entry.format == format) {
            words[IMG_DDS_WORD_PF_FLAGS] = IMG_DDS_PF_FOURCC;
            words[IMG_DDS_WORD_FOURCC] = entry.fourCC;
            return true;
        }
    }
    if (classFlags & IMG_FMT_COMPRESSED) {
        ASSERT_SWITCH_DEFAULT(format);
        return false;
    }
    ImgChannelMasks masks;
    ImgFmtGetMasks(&masks, format);
    words[IMG_DDS_WORD_BIT_COUNT] = ImgFmtGetBitsPerPixel(format);
    words[IMG_DDS_WORD_RED_MASK] = masks.red;
    words[IMG_DDS_WORD_GREEN_MASK] = masks.green;
    words[IMG_DDS_WORD_BLUE_MASK] = masks.blue;
    words[IMG_DDS_WORD_ALPHA_MASK] = masks.alpha;
    uint32_t flags = 0;
    // This format needs its own flag, since ImgDdsReadFormat recognises it by that flag and not
    // through the mask search.
    if (format == GR_FORMAT_VU_88) {
        flags = IMG_DDS_PF_SIGNED_UV;
    } else if ((classFlags & IMG_FMT_ALPHA) && !(classFlags & (IMG_FMT_COLOR | IMG_FMT_LUMINANCE))) {
        flags = IMG_DDS_PF_ALPHA_ONLY;
    } else {
        if (classFlags & IMG_FMT_COLOR)
            flags |= IMG_DDS_PF_RGB;
        if (classFlags & IMG_FMT_ALPHA)
            flags |= IMG_DDS_PF_ALPHA_PIXELS;
        if (classFlags & IMG_FMT_LUMINANCE)
            flags |= IMG_DDS_PF_LUMINANCE;
    }
    words[IMG_DDS_WORD_PF_FLAGS] = flags;
    return true;
}

void ImgDdsWriteHeader(uint32_t* words, unsigned format, ImgDims dims, unsigned levels, uint32_t textureFlags) {
    words[IMG_DDS_WORD_MAGIC] = IMG_DDS_MAGIC;
    words[IMG_DDS_WORD_SIZE] = IMG_DDS_HEADER_SIZE;
    words[IMG_DDS_WORD_HEIGHT] = dims.y;
    words[IMG_DDS_WORD_WIDTH] = dims.x;
    uint32_t flags = IMG_DDS_FLAG_CAPS | IMG_DDS_FLAG_REQUIRED;
    if (ImgFmtClassify(format) & IMG_FMT_COMPRESSED) {
        flags |= IMG_DDS_FLAG_LINEAR_SIZE;
        // Block formats store the byte size of the whole of level 0 here, packed formats the bytes
        // of one row.
        words[IMG_DDS_WORD_PITCH] = uint32_t(ImgCalcLevelBytes(format, dims, 0));
    } else {
        flags |= IMG_DDS_FLAG_PITCH;
        // Rows have no padding: 5 pixels of 24 bits give 15. The product is made in 64 bits before
        // the division.
        words[IMG_DDS_WORD_PITCH] = uint32_t(uint64_t(ImgFmtGetBitsPerPixel(format)) * dims.x / 8);
    }
    uint32_t caps = IMG_DDS_CAPS_TEXTURE;
    // A single level leaves the count word zero and sets none of the mip flags.
    if (levels > 1) {
        flags |= IMG_DDS_FLAG_MIP_COUNT;
        caps |= IMG_DDS_CAPS_COMPLEX | IMG_DDS_CAPS_MIPMAP;
        words[IMG_DDS_WORD_MIP_COUNT] = levels;
    }
    words[IMG_DDS_WORD_FLAGS] = flags | (textureFlags & IMG_DDS_TEXTURE_FLAGS_MASK) << IMG_DDS_TEXTURE_FLAGS_SHIFT;
    words[IMG_DDS_WORD_CAPS] = caps;
}

}  // namespace

void ImgDdsCreate(ImgDecoder* decoder) {
    void* memory = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(ImgDdsDetail), IMG_MEM_CATEGORY);
    // The empty braces zero the record, which puts it in the header state at word 0 and face 0.
    decoder->detail = new (memory) ImgDdsDetail{};
}

unsigned ImgDdsDecode(ImgDecoder* decoder) {
    ImgDdsDetail* detail = ImgDdsDetailOf(decoder);
    switch (detail->state) {
        case IMG_DDS_STATE_HEADER:
            return ImgDdsReadHeaderWords(decoder, detail);
        case IMG_DDS_STATE_NEED_BUFFERS:
            // The state does not change while levelBits is null, so repeated calls get the same
            // answer until the caller sets it.
            if (!decoder->levelBits)
                return IMG_DECODE_NEED_BUFFERS;
            detail->state = IMG_DDS_STATE_LEVEL;
            return ImgDdsReadLevel(decoder, detail);
        case IMG_DDS_STATE_LEVEL:
            return ImgDdsReadLevel(decoder, detail);
        case IMG_DDS_STATE_SKIP_LEVELS:
            return ImgDdsSkipLevels(decoder, detail);
        case IMG_DDS_STATE_DONE:
            return IMG_DECODE_DONE;
        case IMG_DDS_STATE_FAILED:
            return IMG_DECODE_FAILED;
        default:
            ASSERT_SWITCH_DEFAULT(state->state);
            return IMG_DECODE_FAILED;
    }
}

void ImgDdsDestroy(ImgDecoder* decoder) {
    // No destructor runs, which suffices while ImgDdsDetail holds plain numbers; a member that
    // owns memory would need one.
    MemFree(decoder->detail);
    decoder->detail = nullptr;
}

namespace {

// A file of imageCount images of one size (faces or slices), each with all
// its levels, under a header whose caps 2 word is caps2.
bool ImgDdsSaveImages(const uint8_t* const* const* images, unsigned imageCount, uint32_t caps2, unsigned format,
                      ImgDims dims, unsigned levels, TFArray<uint8_t>* out, unsigned platform,
                      uint32_t textureFlags) {
    if ((ImgFmtClassify(format) & IMG_FMT_PALETTED) || !levels || !imageCount)
        return false;
    uint64_t imageBytes = 0;
    for (unsigned level = 0; level < levels; ++level) {
        const uint64_t levelBytes = ImgCalcLevelBytes(format, dims, level);
        // A level of zero bytes or a sum that wraps is refused, so the total checked below is the
        // true size.
        if (!levelBytes || __builtin_add_overflow(imageBytes, levelBytes, &imageBytes))
            return false;
    }
    uint64_t bytes = 0;
    if (__builtin_mul_overflow(imageBytes, uint64_t(imageCount), &bytes) ||
        __builtin_add_overflow(bytes, uint64_t(IMG_DDS_DATA_OFFSET), &bytes) || bytes > MAX_ALLOC)
        return false;
    uint32_t words[IMG_DDS_FILE_WORDS] = {};
    if (!ImgDdsWritePixelFormat(words, format))
        return false;
    ImgDdsWriteHeader(words, format, dims, levels, textureFlags);
    // Cube maps and volumes count as complex even with one level, where ImgDdsWriteHeader does not
    // set that bit.
    if (caps2) {
        words[IMG_DDS_WORD_CAPS] |= IMG_DDS_CAPS_COMPLEX;
        words[IMG_DDS_WORD_CAPS2] = caps2;
    }
    if (caps2 & IMG_DDS_CAPS2_VOLUME) {
        words[IMG_DDS_WORD_FLAGS] |= IMG_DDS_FLAG_DEPTH;
        words[IMG_DDS_WORD_DEPTH] = imageCount;
    }
    // No refusal follows from here on, so out is left as it was whenever the result is false.
    out->SetCount(unsigned(bytes));
    uint8_t* file = out->Ptr();
    // The header follows the platform's byte order for every format, while the pixel data is
    // swapped only where ImgNeedsByteSwap asks for it.
    const bool bigEndian = ImgPlatformIsBigEndian(platform);
    for (unsigned i = 0; i < IMG_DDS_FILE_WORDS; ++i)
        ImgStoreU32(file + 4 * i, bigEndian ? ImgSwap32(words[i]) : words[i]);
    uint64_t offset = IMG_DDS_DATA_OFFSET;
    for (unsigned image = 0; image < imageCount; ++image) {
        for (unsigned level = 0; level < levels; ++level) {
            const uint64_t levelBytes = ImgCalcLevelBytes(format, dims, level);
            ASSERT(offset + levelBytes <= bytes);
            MemCopy(file + offset, images[image][level], levelBytes);
            // Swaps the copy in out, so the caller's levels stay unchanged.
            if (ImgNeedsByteSwap(platform, format))
                ImgDdsSwapLevel(file + offset, levelBytes, format);
            offset += levelBytes;
        }
    }
    return true;
}

}  // namespace

bool ImgDdsSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags) {
    // The address of levelBits serves as an array of one image; caps2 of 0 marks it as flat.
    return ImgDdsSaveImages(&levelBits, 1, 0, format, dims, levels, out, platform, textureFlags);
}

bool ImgDdsSaveCube(const uint8_t* const* const* faces, unsigned format, ImgDims dims, unsigned levels,
                    TFArray<uint8_t>* out, unsigned platform) {
    return ImgDdsSaveImages(faces, IMG_CUBE_FACES, IMG_DDS_CAPS2_CUBE | IMG_DDS_CAPS2_CUBE_FACES, format, dims,
                            levels, out, platform, 0);
}

bool ImgDdsSaveVolume(const uint8_t* const* const* slices, unsigned format, ImgDims3 dims, unsigned levels,
                      TFArray<uint8_t>* out, unsigned platform) {
    // The depth becomes the image count, and each slice has the full x and y size at level 0.
    return ImgDdsSaveImages(slices, dims.n, IMG_DDS_CAPS2_VOLUME, format, {dims.x, dims.y}, levels, out, platform,
                            0);
}
