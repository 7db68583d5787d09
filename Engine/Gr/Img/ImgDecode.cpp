/*
 * Reads an image file from input that may arrive in pieces, and hands each step to one of three
 * readers. The first ImgDecode calls assemble four bytes, and that word selects the reader, whose
 * create function runs once; later calls go straight to the same reader. The readers share the
 * input window and the word and field counters in ImgDecoder, so a field cut short by the end of
 * input resumes on the next call. ImgDecoderInit must come first, and ImgDecoderDestroy ends the
 * sequence.
 */
#include "Engine/Gr/Img/ImgDecode.h"

#include "Engine/Gr/Img/ImgDds.h"
#include "Engine/Gr/Img/ImgDecodeOther.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgQtex.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

constexpr uint32_t IMG_DECODE_DDS_MAGIC = 0x20534444;  // "DDS "

// Appends input bytes to the assembled word until it holds four.
bool ImgDecodeFillWord(ImgDecoder* decoder) {
    // wordBytes and word keep their values when input runs out, so a word can be split across
    // calls. The bytes 44 44 53 20 (hex) give 0x20534444 whatever the host's byte order.
    while (decoder->wordBytes < 4) {
        if (!decoder->inAvail)
            return false;
        decoder->word |= uint32_t(*decoder->in) << (8 * decoder->wordBytes);
        ++decoder->wordBytes;
        ++decoder->in;
        --decoder->inAvail;
        ++decoder->inTotal;
    }
    return true;
}

uint32_t ImgDecodeFromFile(const ImgDecoder* decoder, uint32_t value) {
    return ImgPlatformIsBigEndian(decoder->platform) ? ImgSwap32(value) : value;
}

// Picks the reader from the first word, which stays assembled for it.
bool ImgDecodeRecognise(ImgDecoder* decoder) {
    if (!ImgDecodeFillWord(decoder))
        return false;
    const uint32_t signature = ImgDecodeFromFile(decoder, decoder->word);
    if (ImgQtexIsSignature(signature)) {
        decoder->fileType = IMG_FILE_QTEX;
        ImgQtexDecoderCreate(decoder);
    } else if (signature == IMG_DECODE_DDS_MAGIC) {
        decoder->fileType = IMG_FILE_DDS;
        ImgDdsCreate(decoder);
    } else {
        decoder->fileType = IMG_FILE_OTHER;
        ImgDecodeOtherCreate(decoder);
    }
    return true;
}

}  // namespace

void ImgDecoderInit(ImgDecoder* decoder) {
    ASSERT(decoder);
    if (!decoder)
        return;
    *decoder = ImgDecoder{};
    // Zero would mean IMG_TYPE_2D here and IMG_FILE_QTEX in fileType, so the unknown values are
    // set explicitly. Without the last one, ImgDecode would skip recognition and call a reader
    // that was never created.
    decoder->type = IMG_TYPE_UNKNOWN;
    decoder->format = GR_FORMATS;
    decoder->fileType = IMG_FILE_UNKNOWN;
}

unsigned ImgDecode(ImgDecoder* decoder) {
    ASSERT(decoder);
    if (!decoder)
        return IMG_DECODE_FAILED;
    ASSERT(decoder->in != nullptr || decoder->inAvail == 0);
    ASSERT(decoder->fileSize > 0);
    ASSERT(decoder->platform > TARGET_PLATFORM_INVALID && decoder->platform < TARGET_PLATFORM_MAX);
    // A null window counts as empty, so the byte assembler does not read through it.
    if (!decoder->in)
        decoder->inAvail = 0;
    if (decoder->fileType == IMG_FILE_UNKNOWN && !ImgDecodeRecognise(decoder))
        return IMG_DECODE_NEED_INPUT;
    switch (decoder->fileType) {
        case IMG_FILE_QTEX:
            return ImgQtexDecode(decoder);
        case IMG_FILE_DDS:
            return ImgDdsDecode(decoder);
        case IMG_FILE_OTHER:
            return ImgDecodeOther(decoder);
        default:
            ASSERT_SWITCH_DEFAULT(decoder->fileType);
            return IMG_DECODE_FAILED;
    }
}

void ImgDecoderDestroy(ImgDecoder* decoder) {
    ASSERT(decoder);
    if (!decoder)
        return;
    // Done before the file kind is tested, because the decoder can hold level bits even when no
    // reader was chosen.
    ImgMemFree(ImgDecoderTakeLevelBits(decoder));
    if (decoder->fileType == IMG_FILE_UNKNOWN)
        return;
    ASSERT(decoder->detail);
    if (!decoder->detail)
        return;
    switch (decoder->fileType) {
        case IMG_FILE_QTEX:
            ImgQtexDecoderDestroy(decoder);
            break;
        case IMG_FILE_DDS:
            ImgDdsDestroy(decoder);
            break;
        case IMG_FILE_OTHER:
            ImgDecodeOtherDestroy(decoder);
            break;
        default:
            ASSERT_SWITCH_DEFAULT(decoder->fileType);
            break;
    }
    decoder->detail = nullptr;
}

uint8_t** ImgDecoderTakeLevelBits(ImgDecoder* decoder) {
    uint8_t** levelBits = decoder->levelBits;
    decoder->levelBits = nullptr;
    return levelBits;
}

uint8_t** ImgDecoderGetLevelBits(const ImgDecoder* decoder, unsigned face) {
    ASSERT(face < ImgDecoderFaceCount(decoder));
    // A 2-D image stores its level pointers directly. Other types store one such array per face or
    // slice, and a null levelBits is returned before it can be indexed.
    if (decoder->type == IMG_TYPE_2D || !decoder->levelBits)
        return decoder->levelBits;
    return reinterpret_cast<uint8_t** const*>(decoder->levelBits)[face];
}

uint32_t ImgDecoderFaceCount(const ImgDecoder* decoder) {
    switch (decoder->type) {
        case IMG_TYPE_CUBE:
            return IMG_CUBE_FACES;
        case IMG_TYPE_VOLUME:
            return decoder->depth;
        default:
            return 1;
    }
}

bool ImgDecoderReadU32(ImgDecoder* decoder, uint32_t* value) {
    if (!ImgDecodeFillWord(decoder))
        return false;
    *value = ImgDecodeFromFile(decoder, decoder->word);
    // Emptied only after a whole word is delivered. Recognition does not empty it, so the first
    // field a reader takes starts with the signature.
    decoder->word = 0;
    decoder->wordBytes = 0;
    return true;
}

bool ImgDecoderReadBytes(ImgDecoder* decoder, uint8_t* dest, uint64_t count) {
    // Bytes still in word precede those at in, so they go out first, lowest byte first.
    for (; decoder->wordBytes && decoder->fieldRead < count; ++decoder->fieldRead) {
        if (dest)
            dest[decoder->fieldRead] = uint8_t(decoder->word);
        decoder->word >>= 8;
        --decoder->wordBytes;
    }
    // With count 10, four bytes in word and three in the window, the loop delivers 4, taken is 3
    // and fieldRead stops at 7. The next call must pass the same dest and count, and continues at
    // dest + 7.
    const uint64_t wanted = count - decoder->fieldRead;
    const uint32_t taken = wanted < decoder->inAvail ? uint32_t(wanted) : decoder->inAvail;
    if (dest && taken)
        MemCopy(dest + decoder->fieldRead, decoder->in, taken);
    decoder->in += taken;
    decoder->inAvail -= taken;
    decoder->inTotal += taken;
    decoder->fieldRead += taken;
    if (decoder->fieldRead < count)
        return false;
    decoder->fieldRead = 0;
    return true;
}

bool ImgDecoderCheckDims(ImgDecoder* decoder) {
    const ImgDims dims = decoder->dims;
    if (!dims.x || !dims.y || !decoder->depth) {
        decoder->errorText = "image has no pixels";
        return false;
    }
    // The limits are inclusive: a side of 16384 passes and 16385 fails.
    if (dims.x > IMG_DECODE_MAX_SIDE || dims.y > IMG_DECODE_MAX_SIDE || decoder->depth > IMG_DECODE_MAX_DEPTH) {
        decoder->errorText = "image dimensions too large";
        return false;
    }
    return true;
}

uint32_t ImgSwap32(uint32_t value) {
    return __builtin_bswap32(value);
}

void ImgSwap16(uint16_t* values, uint64_t count) {
    ImgSwapElements(values, count * sizeof(uint16_t), sizeof(uint16_t));
}

void ImgSwapElements(void* data, uint64_t bytes, unsigned elementBytes) {
    ASSERT(elementBytes && bytes % elementBytes == 0);
    if (!elementBytes)
        return;
    uint8_t* element = static_cast<uint8_t*>(data);
    for (uint64_t count = bytes / elementBytes; count--; element += elementBytes) {
        // Four-byte elements swap bytes 0 and 3, then 1 and 2. A middle byte stays put, and
        // one-byte elements are unchanged.
        for (unsigned low = 0, high = elementBytes - 1; low < high; ++low, --high) {
            const uint8_t byte = element[low];
            element[low] = element[high];
            element[high] = byte;
        }
    }
}

bool ImgPlatformIsBigEndian(unsigned platform) {
    return platform == 4 || platform == 5;
}

bool ImgNeedsByteSwap(unsigned platform, unsigned format) {
    return ImgPlatformIsBigEndian(platform) && !(ImgFmtClassify(format) & IMG_FMT_COMPRESSED);
}
