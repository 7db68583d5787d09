#include "Engine/Gr/GrImage.h"

#include "Engine/Gr/GrImageInt.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Engine/Gr/Img/ImgSize.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>

namespace {

// What a step handler asks of the decode loop.
enum GrImageDecodeNext {
    GR_IMAGE_DECODE_NEXT_STEP,  // go on stepping
    GR_IMAGE_DECODE_NEXT_STOP,  // stop: the image is complete
    GR_IMAGE_DECODE_NEXT_FAIL,  // stop: the decode failed (already logged)
};

void GrImageDecodeLogCorrupt(const char* errorText) {
    LogMsg(LOG_SEVERITY_ERROR, "Image is corrupt: %s.", errorText ? errorText : "unknown error");
}

void GrImageDecodeStart(ImgDecoder* decoder, uint32_t bytes, const void* data, unsigned platform) {
    ImgDecoderInit(decoder);
    decoder->in = static_cast<const uint8_t*>(data);
    decoder->inAvail = bytes;
    decoder->fileSize = bytes;
    decoder->platform = platform;
}

// Steps the decoder over the whole file it was given. onHeader runs when the
// header is known, onLevel after each level; either may stop the decode.
// True when it stopped with a complete image.
template <typename THeader, typename TLevel>
bool GrImageDecodeRun(ImgDecoder* decoder, THeader&& onHeader, TLevel&& onLevel) {
    for (;;) {
        GrImageDecodeNext next;
        const unsigned result = ImgDecode(decoder);
        switch (result) {
            case IMG_DECODE_NEED_INPUT:
                LogMsg(LOG_SEVERITY_ERROR, "EOF while trying to read an image.");
                return false;
            case IMG_DECODE_DONE:
                return true;
            case IMG_DECODE_NEED_BUFFERS:
                // A header read again means the buffers were refused.
                next = decoder->levelBits ? GR_IMAGE_DECODE_NEXT_FAIL : onHeader();
                break;
            case IMG_DECODE_LEVEL_DONE:
                next = onLevel();
                break;
            case IMG_DECODE_FAILED:
                GrImageDecodeLogCorrupt(decoder->errorText);
                return false;
            default:
                ASSERT_SWITCH_DEFAULT(result);
                return false;
        }
        if (next != GR_IMAGE_DECODE_NEXT_STEP)
            return next == GR_IMAGE_DECODE_NEXT_STOP;
    }
}

// Ends a decode: the level buffers stay the caller's, the rest goes.
void GrImageDecodeEnd(ImgDecoder* decoder) {
    ImgDecoderTakeLevelBits(decoder);
    ImgDecoderDestroy(decoder);
}

bool GrImageDecodeCheckHeader(const ImgDecoder& decoder) {
    const bool plain = !(ImgFmtClassify(decoder.format) & IMG_FMT_PALETTED);
    ASSERTMSG(plain, "(ImgFmtClassify(decoder.format) & IMG_FMT_PALETTED) == 0");
    return plain;
}

// The levels the file announces; texture files announce none, so as many
// as the size allows.
unsigned GrImageDecodeHeaderLevels(const ImgDecoder& decoder) {
    return decoder.levels ? decoder.levels : ImgCalcLevelCount(decoder.format, decoder.dims);
}

// False (logged) when count images of the header's layout would not fit
// one allocation.
bool GrImageDecodeFits(const ImgDecoder& decoder, unsigned levels, uint64_t count) {
    unsigned slots = std::max(levels + 5, 12u);
    const uint64_t imageBytes = ImgMemCalcLayout(decoder.format, decoder.dims, levels, &slots);
    uint64_t total;
    if (imageBytes && !__builtin_mul_overflow(imageBytes + IMG_MEM_ALIGNMENT, count, &total) &&
        total + 16 * count < MAX_ALLOC)
        return true;
    GrImageDecodeLogCorrupt("image too large");
    return false;
}

// Makes bits hold exactly want levels: the first of the `have` decoded
// ones, then levels generated from them. Answers the bits to use (a new
// block when the level count changes; the old one is freed), or null, with
// the old block kept, when no new block can be had.
uint8_t** GrImageDecodeRelevel(uint8_t** bits, unsigned format, ImgDims dims, unsigned have, unsigned want,
                               unsigned memCategory) {
    if (GrImageCountLevels(bits) != want) {
        uint8_t** resized = ImgMemAlloc(format, dims, want, memCategory, MEM_ARENA_DEFAULT, true);
        if (!resized)
            return nullptr;
        for (unsigned level = 0; level < std::min(have, want); ++level)
            MemCopy(resized[level], bits[level], ImgCalcLevelBytes(format, dims, level));
        ImgMemFree(bits);
        bits = resized;
    }
    if (have < want)
        ImgMipGenerateBlocking(bits, format, dims, nullptr, have, want);
    return bits;
}

// A decoded 2-D image on its way to the caller.
struct GrImageDecoded {
    uint8_t** bits;
    unsigned format;
    ImgDims dims;
    unsigned levels;
    unsigned memCategory;
};

bool GrImageDecodeSetLevels(GrImageDecoded* image, unsigned want) {
    uint8_t** bits = GrImageDecodeRelevel(image->bits, image->format, image->dims, image->levels, want,
                                          image->memCategory);
    if (!bits)
        return false;
    image->bits = bits;
    image->levels = want;
    return true;
}

// Drops the top level: half the size, one level with topLevel, else the
// full chain of the half size. An image of one level in its chain stays.
bool GrImageDecodeHalve(GrImageDecoded* image, bool topLevel) {
    const unsigned full = ImgCalcLevelCount(image->format, image->dims);
    if (full < 2)
        return true;
    const ImgDims halfDims = ImgLevelDims(image->dims, 1);
    const unsigned halfLevels = topLevel ? 1 : ImgCalcLevelCount(image->format, halfDims);
    const unsigned want = std::min(halfLevels + 1, full);
    if (!GrImageDecodeSetLevels(image, want))
        return false;
    image->bits = ImgMemSetLevelCount(image->bits, image->format, halfDims, want - 1);
    image->dims = halfDims;
    image->levels = want - 1;
    return true;
}

// The steps after decoding: a trim to the decoded levels (own images),
// then the flags' mips and halving.
bool GrImageDecodeFinish(GrImageDecoded* image, bool own, uint32_t decodeFlags) {
    if (own && !GrImageDecodeSetLevels(image, image->levels))
        return false;
    if (decodeFlags & GR_IMAGE_DECODE_MIPS) {
        unsigned want = ImgCalcLevelCount(image->format, image->dims);
        if (!own)
            want = std::min(want, GrImageCountLevels(image->bits));
        if (image->levels < want && !GrImageDecodeSetLevels(image, want))
            return false;
    }
    if (decodeFlags & GR_IMAGE_DECODE_HALF_SIZE)
        return GrImageDecodeHalve(image, decodeFlags & GR_IMAGE_DECODE_TOP_LEVEL);
    return true;
}

// The level count the flags allow.
unsigned GrImageDecodeLimit(unsigned headerLevels, uint32_t decodeFlags) {
    if (!(decodeFlags & GR_IMAGE_DECODE_TOP_LEVEL))
        return headerLevels;
    return std::min(headerLevels, decodeFlags & GR_IMAGE_DECODE_HALF_SIZE ? 2u : 1u);
}

template <typename T>
void GrImageDecodeSet(T* out, const T& value) {
    if (out)
        *out = value;
}

// One 2-D decode: the image that receives the levels (the caller's with
// decode flag 8, else a new one) and the level limit.
class CGrImageDecode2d {
public:
    CGrImageDecode2d(uint8_t** into, bool wanted, unsigned memCategory, uint32_t decodeFlags)
        : m_into(into != nullptr), m_wanted(wanted), m_flags(decodeFlags),
          m_image{into, GR_FORMATS, {0, 0}, 0, memCategory} {}

    // False (logged unless the file is of another type) when the decode
    // failed; nothing it allocated is left then.
    bool Decode(uint32_t bytes, const void* data, unsigned platform) {
        ImgDecoder decoder;
        GrImageDecodeStart(&decoder, bytes, data, platform);
        bool decoded = GrImageDecodeRun(
            &decoder, [&]() { return OnHeader(&decoder); }, [&]() { return OnLevel(); });
        m_image.format = decoder.format;
        m_image.dims = decoder.dims;
        // Readers of whole files report no single levels.
        m_image.levels = m_wanted ? std::min(m_levelsDone ? m_levelsDone : decoder.levels, m_limit) : m_limit;
        m_info = decoder.textureFlags;
        GrImageDecodeEnd(&decoder);
        if (decoded && m_wanted)
            decoded = Finish();
        if (!decoded && !m_into)
            ImgMemFree(m_image.bits);
        return decoded;
    }

    void Outputs(uint8_t*** bitsOut, unsigned* formatOut, ImgDims* dimsOut, unsigned* levelsOut,
                 uint32_t* infoOut) const {
        GrImageDecodeSet(bitsOut, m_image.bits);
        GrImageDecodeSet(formatOut, m_image.format);
        GrImageDecodeSet(dimsOut, m_image.dims);
        GrImageDecodeSet(levelsOut, m_image.levels);
        GrImageDecodeSet(infoOut, m_info);
    }

private:
    GrImageDecodeNext OnHeader(ImgDecoder* decoder) {
        if (!GrImageDecodeCheckHeader(*decoder))
            return GR_IMAGE_DECODE_NEXT_FAIL;
        const unsigned headerLevels = GrImageDecodeHeaderLevels(*decoder);
        m_limit = GrImageDecodeLimit(headerLevels, m_flags);
        if (!m_wanted)
            return GR_IMAGE_DECODE_NEXT_STOP;
        if (decoder->type == IMG_TYPE_VOLUME || !TakeImage(*decoder))
            return GR_IMAGE_DECODE_NEXT_FAIL;
        if (m_limit < headerLevels)
            decoder->levels = m_limit;
        // Of a cube only the first face has buffers; the decode stops
        // before the second.
        m_faces[0] = m_image.bits;
        decoder->levelBits = decoder->type == IMG_TYPE_CUBE ? reinterpret_cast<uint8_t**>(m_faces) : m_image.bits;
        return GR_IMAGE_DECODE_NEXT_STEP;
    }

    // The caller's image when it has the header's layout, else a new one.
    bool TakeImage(const ImgDecoder& decoder) {
        if (m_into) {
            const unsigned held = GrImageCountLevels(m_image.bits);
            m_limit = std::min(m_limit, held);
            if (ImgMemValidate(m_image.bits, decoder.format, decoder.dims, held))
                return true;
            GrImageDecodeLogCorrupt("image does not fit the destination");
            return false;
        }
        m_image.bits =
            ImgMemAlloc(decoder.format, decoder.dims, m_limit, m_image.memCategory, MEM_ARENA_DEFAULT, true);
        if (m_image.bits)
            return true;
        GrImageDecodeLogCorrupt("image too large");
        return false;
    }

    GrImageDecodeNext OnLevel() {
        return ++m_levelsDone < m_limit ? GR_IMAGE_DECODE_NEXT_STEP : GR_IMAGE_DECODE_NEXT_STOP;
    }

    bool Finish() {
        if (m_image.levels)
            return GrImageDecodeFinish(&m_image, !m_into, m_flags);
        GrImageDecodeLogCorrupt("image holds no levels");
        return false;
    }

    bool m_into;
    bool m_wanted;
    uint32_t m_flags;
    GrImageDecoded m_image;
    uint8_t** m_faces[IMG_CUBE_FACES] = {};
    unsigned m_limit = 0;
    unsigned m_levelsDone = 0;
    uint32_t m_info = 0;
};

}  // namespace

bool GrImageDecode(uint32_t bytes, const void* data, uint8_t*** bitsInOut, unsigned* formatOut, ImgDims* dimsOut,
                   unsigned* levelsOut, unsigned memCategory, uint32_t* infoOut, unsigned platform,
                   uint32_t decodeFlags) {
    const bool into = decodeFlags & GR_IMAGE_DECODE_INTO;
    if (into) {
        ASSERT(bitsInOut && *bitsInOut);
        if (!bitsInOut || !*bitsInOut)
            return false;
    } else {
        GrImageDecodeSet<uint8_t**>(bitsInOut, nullptr);
    }
    GrImageDecodeSet(formatOut, unsigned(GR_FORMATS));
    GrImageDecodeSet(dimsOut, ImgDims{0, 0});
    GrImageDecodeSet(levelsOut, 0u);
    GrImageDecodeSet(infoOut, 0u);
    ASSERT(platform > TARGET_PLATFORM_INVALID && platform < TARGET_PLATFORM_MAX);
    if (!bytes || !data || platform <= TARGET_PLATFORM_INVALID || platform >= TARGET_PLATFORM_MAX)
        return false;
    CGrImageDecode2d decode(into ? *bitsInOut : nullptr, bitsInOut != nullptr, memCategory, decodeFlags);
    if (!decode.Decode(bytes, data, platform))
        return false;
    decode.Outputs(bitsInOut, formatOut, dimsOut, levelsOut, infoOut);
    return true;
}

bool GrImageDecodeDefault(uint32_t bytes, const void* data, uint8_t*** bitsOut, unsigned* formatOut,
                          ImgDims* dimsOut, unsigned* levelsOut) {
    return GrImageDecode(bytes, data, bitsOut, formatOut, dimsOut, levelsOut, GR_IMAGE_MEM_CATEGORY, nullptr,
                         TARGET_PLATFORM_WIN32, 0);
}

bool GrImageDecodeCategory(uint32_t bytes, const void* data, uint8_t*** bitsOut, unsigned* formatOut,
                           ImgDims* dimsOut, unsigned* levelsOut, unsigned memCategory) {
    return GrImageDecode(bytes, data, bitsOut, formatOut, dimsOut, levelsOut, memCategory, nullptr,
                         TARGET_PLATFORM_WIN32, 0);
}

namespace {

// Decodes a whole cube or volume image (the header must announce type)
// into the buffers that alloc(levels) answers (null: fail, logged), or reads
// only the header when not wanted. *wholeOut receives the buffers.
template <typename TAlloc>
bool GrImageDecodeWhole(ImgDecoder* decoder, uint32_t bytes, const void* data, unsigned type, bool wanted,
                        TAlloc&& alloc, void** wholeOut) {
    *wholeOut = nullptr;
    if (!bytes || !data)
        return false;
    GrImageDecodeStart(decoder, bytes, data, TARGET_PLATFORM_WIN32);
    void* whole = nullptr;
    const auto onHeader = [&]() {
        if (decoder->type != type || !GrImageDecodeCheckHeader(*decoder))
            return GR_IMAGE_DECODE_NEXT_FAIL;
        if (!wanted)
            return GR_IMAGE_DECODE_NEXT_STOP;
        whole = alloc(GrImageDecodeHeaderLevels(*decoder));
        decoder->levelBits = static_cast<uint8_t**>(whole);
        return whole ? GR_IMAGE_DECODE_NEXT_STEP : GR_IMAGE_DECODE_NEXT_FAIL;
    };
    const auto onLevel = []() { return GR_IMAGE_DECODE_NEXT_STEP; };
    const bool decoded = GrImageDecodeRun(decoder, onHeader, onLevel) && decoder->format < GR_FORMATS;
    ImgDecoderTakeLevelBits(decoder);
    if (!decoded) {
        ImgMemFree(whole);
        return false;
    }
    *wholeOut = whole;
    return true;
}

// The outputs of a successful whole decode.
void GrImageDecodeWholeOutputs(const ImgDecoder& decoder, unsigned* formatOut, unsigned* levelsOut) {
    GrImageDecodeSet(formatOut, decoder.format);
    GrImageDecodeSet(levelsOut, GrImageDecodeHeaderLevels(decoder));
}

}  // namespace

bool GrImageDecodeCube(uint32_t bytes, const void* data, ImgCube** cubeOut, unsigned* formatOut, ImgDims* dimsOut,
                       unsigned* levelsOut, unsigned memCategory) {
    GrImageDecodeSet<ImgCube*>(cubeOut, nullptr);
    GrImageDecodeSet(formatOut, unsigned(GR_FORMATS));
    GrImageDecodeSet(dimsOut, ImgDims{0, 0});
    GrImageDecodeSet(levelsOut, 0u);
    ImgDecoder decoder;
    ImgDecoderInit(&decoder);
    const auto alloc = [&](unsigned levels) -> void* {
        if (!GrImageDecodeFits(decoder, levels, IMG_CUBE_FACES))
            return nullptr;
        return ImgMemAllocCube(decoder.format, decoder.dims, levels, memCategory);
    };
    void* cube;
    const bool decoded = GrImageDecodeWhole(&decoder, bytes, data, IMG_TYPE_CUBE, cubeOut != nullptr, alloc, &cube);
    if (decoded) {
        GrImageDecodeWholeOutputs(decoder, formatOut, levelsOut);
        GrImageDecodeSet(dimsOut, decoder.dims);
        GrImageDecodeSet(cubeOut, static_cast<ImgCube*>(cube));
    }
    ImgDecoderDestroy(&decoder);
    return decoded;
}

bool GrImageDecodeCubeDefault(uint32_t bytes, const void* data, ImgCube** cubeOut, unsigned* formatOut,
                              ImgDims* dimsOut, unsigned* levelsOut) {
    return GrImageDecodeCube(bytes, data, cubeOut, formatOut, dimsOut, levelsOut, GR_IMAGE_MEM_CATEGORY);
}

bool GrImageDecodeVolume(uint32_t bytes, const void* data, uint8_t**** slicesOut, unsigned* formatOut,
                         ImgDims3* dimsOut, unsigned* levelsOut, unsigned memCategory) {
    GrImageDecodeSet<uint8_t***>(slicesOut, nullptr);
    GrImageDecodeSet(formatOut, unsigned(GR_FORMATS));
    GrImageDecodeSet(dimsOut, ImgDims3{0, 0, 0});
    GrImageDecodeSet(levelsOut, 0u);
    ImgDecoder decoder;
    ImgDecoderInit(&decoder);
    const auto alloc = [&](unsigned levels) -> void* {
        if (ImgFmtClassify(decoder.format) & IMG_FMT_COMPRESSED) {
            GrImageDecodeLogCorrupt("volume images of block formats are not supported");
            return nullptr;
        }
        if (!GrImageDecodeFits(decoder, levels, decoder.depth))
            return nullptr;
        return ImgMemAllocSlices(decoder.format, {decoder.dims.x, decoder.dims.y, decoder.depth}, levels,
                                 memCategory);
    };
    void* slices;
    const bool decoded =
        GrImageDecodeWhole(&decoder, bytes, data, IMG_TYPE_VOLUME, slicesOut != nullptr, alloc, &slices);
    if (decoded) {
        GrImageDecodeWholeOutputs(decoder, formatOut, levelsOut);
        GrImageDecodeSet(dimsOut, ImgDims3{decoder.dims.x, decoder.dims.y, decoder.depth});
        GrImageDecodeSet(slicesOut, static_cast<uint8_t***>(slices));
    }
    ImgDecoderDestroy(&decoder);
    return decoded;
}

bool GrImageLoadCube(const char16_t* path, ImgCube** cubeOut, unsigned* formatOut, ImgDims* dimsOut,
                     unsigned* levelsOut) {
    GrImageDecodeSet<ImgCube*>(cubeOut, nullptr);
    ASSERT(path);
    if (!path)
        return false;
    return GrImageReadFile(path, [&](const void* data, uint32_t bytes) {
        return GrImageDecodeCube(bytes, data, cubeOut, formatOut, dimsOut, levelsOut, GR_IMAGE_MEM_CATEGORY);
    });
}
