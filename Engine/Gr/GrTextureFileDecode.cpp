// The block procedure of texture files: decodes a file's data block by block
// as the file service delivers it, on whatever thread delivers it, with
// decoders from a pool. It touches only its record and the pool.

#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Gr/GrImageInt.h"
#include "Engine/Gr/GrTextureFileInt.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Engine/Gr/Img/ImgSize.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace {

enum : unsigned {
    GR_TEX_DECODER_POOL_SIZE = 8,
    GR_TEX_DECODE_NAME_CHARS = 260,
    GR_TEX_DECODE_MIN_SIDE = 4,
};

struct GrTex2dDecoderPool {
    CCritSect lock;
    ImgDecoder* spares[GR_TEX_DECODER_POOL_SIZE] = {};
    unsigned count = 0;
};

GrTex2dDecoderPool& GrTex2dDecoders() {
    static TImmortal<GrTex2dDecoderPool> s_pool;
    return s_pool.Get();
}

ImgDecoder* GrTex2dDecoderTake() {
    GrTex2dDecoderPool& pool = GrTex2dDecoders();
    {
        CCritSectScope scope(pool.lock);
        if (pool.count)
            return pool.spares[--pool.count];
    }
    return static_cast<ImgDecoder*>(MemAlloc(MEM_ARENA_DEFAULT, sizeof(ImgDecoder), alignof(ImgDecoder), false,
                                             __FILE__, __LINE__, GR_TEXTURE_MEM_CATEGORY, 0));
}

// Frees the decoder's reader and the level bits it still holds.
void GrTex2dDecoderGive(ImgDecoder* decoder) {
    ImgDecoderDestroy(decoder);
    GrTex2dDecoderPool& pool = GrTex2dDecoders();
    {
        CCritSectScope scope(pool.lock);
        if (pool.count < GR_TEX_DECODER_POOL_SIZE) {
            pool.spares[pool.count++] = decoder;
            return;
        }
    }
    MemFree(decoder);
}

struct GrTex2dDecodeName {
    explicit GrTex2dDecodeName(const CIGrTexture2dFile* file) {
        GrTextureFileDisplayName(file->Name(), text, GR_TEX_DECODE_NAME_CHARS);
    }
    char16_t text[GR_TEX_DECODE_NAME_CHARS];
};

// Bits for the decoded image: device data's from the transient arena (may
// fail, then once more without), CPU data's from the record's arena.
uint8_t** GrTex2dFileAllocBits(const CIGrTexture2dFile* file, unsigned format, ImgDims dims, unsigned levels) {
    if (file->m_cpuData)
        return ImgMemAlloc(format, dims, levels, file->m_category, file->m_arena, false);
    if (uint8_t** bits = ImgMemAlloc(format, dims, levels, file->m_category, MEM_ARENA_TRANSIENT, true))
        return bits;
    return ImgMemAlloc(format, dims, levels, file->m_category, MEM_ARENA_TRANSIENT, false);
}

// Copies count levels of source from level first on into dest (whose level
// 0 has dims).
void GrTex2dFileCopyLevels(uint8_t* const* dest, const uint8_t* const* source, unsigned first, unsigned count,
                           unsigned format, ImgDims dims) {
    for (unsigned level = 0; level < count; ++level)
        MemCopy(dest[level], source[first + level], ImgCalcLevelBytes(format, dims, level));
}

void GrTex2dFileGenerate(uint8_t* const* bits, unsigned format, ImgDims dims, unsigned have, unsigned want) {
    if (have >= want)
        return;
    CTelemetryZone zone("GrTex2dFileDecodeMipGenerate");
    ImgMipGenerateBlocking(bits, format, dims, nullptr, have, want);
}

// The leading levels, at most count, of an image of format and dims that
// fit the fixed-size texture's bits level by level.
unsigned GrTex2dFileFixedLevels(const CIGrTexture2dFile* file, unsigned format, ImgDims dims, unsigned count) {
    count = std::min(count, file->m_fixedLevels);
    for (unsigned level = 0; level < count; ++level) {
        if (ImgCalcLevelBytes(format, dims, level) > ImgCalcLevelBytes(format, file->m_fixedDims, level))
            return level;
    }
    return count;
}

// The record's bits of `have` decoded levels made to hold exactly want
// levels (fixed bits: as many as fit them), the missing ones generated.
// Null, with the bits freed, when no new block can be had.
uint8_t** GrTex2dFileSetLevels(CIGrTexture2dFile* file, uint8_t** bits, unsigned have, unsigned want) {
    if (bits == file->m_fixedBits) {
        want = std::max(have, GrTex2dFileFixedLevels(file, file->m_format, file->m_dims, want));
        GrTex2dFileGenerate(bits, file->m_format, file->m_dims, have, want);
        file->m_levels = want;
        return bits;
    }
    if (GrImageCountLevels(bits) != want) {
        uint8_t** resized = GrTex2dFileAllocBits(file, file->m_format, file->m_dims, want);
        if (resized)
            GrTex2dFileCopyLevels(resized, bits, 0, std::min(have, want), file->m_format, file->m_dims);
        ImgMemFree(bits);
        bits = resized;
    }
    if (bits)
        GrTex2dFileGenerate(bits, file->m_format, file->m_dims, have, want);
    file->m_levels = want;
    return bits;
}

// The top levels that the scale drops, as many as leave both sides at
// least 4 texels.
unsigned GrTex2dFileDiscardCount(const CIGrTexture2dFile* file) {
    unsigned steps = 0;
    for (uint32_t scale = file->m_loadFlags & TEXTURE_LOAD_SCALE; scale && scale < TEXTURE_LOAD_SCALE_FULL;
         scale <<= 1)
        ++steps;
    while (steps && ((file->m_dims.x >> steps) < GR_TEX_DECODE_MIN_SIDE || (file->m_dims.y >> steps) < GR_TEX_DECODE_MIN_SIDE))
        --steps;
    return steps;
}

// Drops the top levels that the scale asks for: the image becomes one of
// the smaller size (one level with TEXTURE_KEY_TOP_LEVEL, else its full
// chain) made from the old image's levels of that size and below.
void GrTex2dDiscardMips(CIGrTexture2dFile* file) {
    CTelemetryZone zone("GrTex2dDiscardMips");
    const unsigned drop = GrTex2dFileDiscardCount(file);
    if (!drop || !file->m_bits)
        return;
    const unsigned format = file->m_format;
    const ImgDims dims = ImgLevelDims(file->m_dims, drop);
    const unsigned levels = file->KeyFlags() & TEXTURE_KEY_TOP_LEVEL ? 1 : ImgCalcLevelCount(format, dims);
    // The old chain, extended where it lacks the levels to keep.
    const unsigned needed = std::min(drop + levels, ImgCalcLevelCount(format, file->m_dims));
    uint8_t** old = file->m_levels < needed ? GrTex2dFileSetLevels(file, file->m_bits, file->m_levels, needed)
                                            : file->m_bits;
    file->m_bits = nullptr;
    if (!old)
        return;
    if (file->m_levels <= drop) {
        // Fixed bits too small for the levels to keep: the image stays.
        file->m_bits = old;
        return;
    }
    uint8_t** bits = GrTex2dFileAllocBits(file, format, dims, levels);
    const unsigned kept = std::min(levels, file->m_levels - drop);
    if (bits) {
        GrTex2dFileCopyLevels(bits, old, drop, kept, format, dims);
        GrTex2dFileGenerate(bits, format, dims, kept, levels);
    }
    if (old != file->m_fixedBits)
        ImgMemFree(old);
    file->m_bits = bits;
    file->m_dims = dims;
    file->m_levels = levels;
}

// The decode goes into the fixed-size texture's bits: the image must fit
// them level by level; *limit is cut to the levels that do.
bool GrTex2dFileFitsFixed(const CIGrTexture2dFile* file, unsigned format, ImgDims dims, unsigned* limit) {
    const ImgDims fixed = file->m_fixedDims;
    const bool fits = uint64_t(dims.x) * dims.y <= uint64_t(fixed.x) * fixed.y;
    ASSERTMSG(fits, "dims.x * dims.y <= m_dims.x * m_dims.y");
    ASSERTMSG(format == file->m_fixedFormat, "format == m_format");
    if (!fits || format != file->m_fixedFormat)
        return false;
    *limit = GrTex2dFileFixedLevels(file, format, dims, *limit);
    return *limit != 0;
}

// The header is known: the level limit and the bits the levels go to.
// 0, or the procedure's answer when the file cannot be decoded.
unsigned GrTex2dFileDecodeHeader(CIGrTexture2dFile* file) {
    ImgDecoder* decoder = file->m_decoder;
    if (decoder->type != IMG_TYPE_2D) {
        LogMsg(LOG_SEVERITY_ERROR, "File '%S' loaded as a 2D texture but is not a 2D texture",
               GrTex2dDecodeName(file).text);
        return ARCHIVE_READ_RESULT_STOP2;
    }
    const bool plain = !(ImgFmtClassify(decoder->format) & IMG_FMT_PALETTED);
    ASSERTMSG(plain, "(ImgFmtClassify(file->m_decoder->format) & IMG_FMT_PALETTED) == 0");
    if (!plain)
        return ARCHIVE_READ_RESULT_INVALID;
    const unsigned headerLevels = decoder->levels ? decoder->levels : ImgCalcLevelCount(decoder->format, decoder->dims);
    const bool topLevelOnly = (file->KeyFlags() & TEXTURE_KEY_TOP_LEVEL) &&
                              (file->m_loadFlags & TEXTURE_LOAD_SCALE) == TEXTURE_LOAD_SCALE_FULL;
    unsigned limit = topLevelOnly ? 1 : headerLevels;
    uint8_t** bits;
    if (file->m_fixedBits) {
        if (!GrTex2dFileFitsFixed(file, decoder->format, decoder->dims, &limit)) {
            LogMsg(LOG_SEVERITY_ERROR, "Failed to load texture '%S': %s.", GrTex2dDecodeName(file).text,
                   "image does not fit the fixed-size texture");
            return ARCHIVE_READ_RESULT_INVALID;
        }
        bits = file->m_fixedBits;
    } else {
        bits = GrTex2dFileAllocBits(file, decoder->format, decoder->dims, limit);
        if (!bits)
            return ARCHIVE_READ_RESULT_INVALID;
    }
    if (limit < headerLevels)
        decoder->levels = limit;
    decoder->levelBits = bits;
    file->m_levelLimit = limit;
    return 0;
}

// Steps the decoder over one block until it needs more; 0 to go on.
unsigned GrTex2dFileDecodeBlock(CIGrTexture2dFile* file, const void* block, uint32_t bytes, bool last) {
    ImgDecoder* decoder = file->m_decoder;
    decoder->in = static_cast<const uint8_t*>(block);
    decoder->inAvail = bytes;
    for (;;) {
        const unsigned result = ImgDecode(decoder);
        switch (result) {
            case IMG_DECODE_NEED_INPUT:
                if (!last)
                    return 0;
                LogMsg(LOG_SEVERITY_ERROR, "File length too short to decode texture (%S).",
                       GrTex2dDecodeName(file).text);
                return ARCHIVE_READ_RESULT_INVALID;
            case IMG_DECODE_DONE:
                file->m_decodeStopped = true;
                if (!last)
                    LogMsg(LOG_SEVERITY_ERROR,
                           "Extra data was given to the image decoder. There is probably corrupt data at the end of "
                           "the file. (%S)",
                           GrTex2dDecodeName(file).text);
                return 0;
            case IMG_DECODE_NEED_BUFFERS:
                // A header read again means the bits were refused.
                if (decoder->levelBits)
                    return ARCHIVE_READ_RESULT_INVALID;
                if (const unsigned failure = GrTex2dFileDecodeHeader(file))
                    return failure;
                break;
            case IMG_DECODE_LEVEL_DONE:
                // The rest of the file holds nothing that is kept.
                if (++file->m_levelsDone >= file->m_levelLimit) {
                    file->m_decodeStopped = true;
                    return 0;
                }
                break;
            case IMG_DECODE_FAILED:
                LogMsg(LOG_SEVERITY_ERROR, "Failed to load texture '%S': %s.", GrTex2dDecodeName(file).text,
                       decoder->errorText ? decoder->errorText : "unknown error");
                return ARCHIVE_READ_RESULT_INVALID;
            default:
                ASSERT_SWITCH_DEFAULT(result);
                return ARCHIVE_READ_RESULT_INVALID;
        }
    }
}

void GrTex2dFileDecodeFirst(CIGrTexture2dFile* file, uint32_t totalBytes) {
    CTelemetryZone zone("GrTex2d - DecodeFirstBlock");
    ASSERTMSG(!file->m_decoder, "!file->m_decoder");
    GrTex2dFileAbandonDecode(file);
    ImgDecoder* decoder = GrTex2dDecoderTake();
    ImgDecoderInit(decoder);
    decoder->fileSize = totalBytes;
    decoder->platform = TARGET_PLATFORM_WIN32;
    file->m_decoder = decoder;
    if (file->m_bits != file->m_fixedBits)
        ImgMemFree(file->m_bits);
    file->m_bits = nullptr;
    file->m_decoded = false;
    file->m_dims = {0, 0};
    file->m_format = GR_FORMATS;
    file->m_levels = 0;
    file->m_levelLimit = 0;
    file->m_levelsDone = 0;
    file->m_decodeStopped = false;
}

// The decode is complete: the image moves to the record, completed and
// scaled as its flags ask.
void GrTex2dFileDecodeLast(CIGrTexture2dFile* file) {
    CTelemetryZone zone("GrTex2d - DecodeLastBlock");
    ImgDecoder* decoder = file->m_decoder;
    const unsigned levels = std::min(file->m_levelsDone ? file->m_levelsDone : decoder->levels, file->m_levelLimit);
    file->m_format = decoder->format;
    file->m_dims = decoder->dims;
    uint8_t** bits = ImgDecoderTakeLevelBits(decoder);
    file->m_decoder = nullptr;
    GrTex2dDecoderGive(decoder);
    if (bits && levels) {
        unsigned want = levels;
        const unsigned full = ImgCalcLevelCount(file->m_format, file->m_dims);
        if ((file->KeyFlags() & TEXTURE_KEY_MIPS) && levels < full) {
            LogMsg(LOG_SEVERITY_ERROR, "Texture missing mip chain: %S", GrTex2dDecodeName(file).text);
            want = full;
        }
        file->m_bits = GrTex2dFileSetLevels(file, bits, levels, want);
        if ((file->m_loadFlags & TEXTURE_LOAD_SCALE) != TEXTURE_LOAD_SCALE_FULL)
            GrTex2dDiscardMips(file);
    } else if (bits != file->m_fixedBits) {
        ImgMemFree(bits);
    }
    file->m_decoded = true;
}

}  // namespace

void GrTex2dFileAbandonDecode(CIGrTexture2dFile* file) {
    ImgDecoder* decoder = file->m_decoder;
    if (!decoder)
        return;
    uint8_t** bits = ImgDecoderTakeLevelBits(decoder);
    if (bits != file->m_fixedBits)
        ImgMemFree(bits);
    file->m_decoder = nullptr;
    GrTex2dDecoderGive(decoder);
}

unsigned GrTex2dFileDecode(const void* block, uint32_t bytes, uint32_t, uint32_t totalBytes, uint32_t blockFlags,
                           void* user) {
    auto* file = static_cast<CIGrTexture2dFile*>(user);
    if (blockFlags & ARCHIVE_READ_CLOSE) {
        GrTex2dFileAbandonDecode(file);
        return ARCHIVE_READ_RESULT_CONTINUE;
    }
    // The record is going: the read ends quietly.
    if (file->m_cancelled.load(std::memory_order_acquire)) {
        GrTex2dFileAbandonDecode(file);
        return ARCHIVE_READ_RESULT_STOP3;
    }
    CTelemetryZone zone("GrTex2dFileDecode");
    const bool last = blockFlags & ARCHIVE_READ_LAST;
    if (blockFlags & ARCHIVE_READ_FIRST)
        GrTex2dFileDecodeFirst(file, totalBytes);
    if (!file->m_decoder)
        return ARCHIVE_READ_RESULT_INVALID;
    unsigned result = ARCHIVE_READ_RESULT_CONTINUE;
    if (!totalBytes) {
        LogMsg(LOG_SEVERITY_ERROR, "File length too short to decode texture (%S).", GrTex2dDecodeName(file).text);
        result = ARCHIVE_READ_RESULT_INVALID;
    } else if (!file->m_decodeStopped && (bytes || last)) {
        result = GrTex2dFileDecodeBlock(file, block, bytes, last);
    }
    if (result) {
        GrTex2dFileAbandonDecode(file);
        return result;
    }
    if (last)
        GrTex2dFileDecodeLast(file);
    return ARCHIVE_READ_RESULT_CONTINUE;
}
