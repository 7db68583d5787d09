/*
 * Collects an image file's bytes completely, then offers them to a table of readers in turn and
 * decodes with the first that accepts the header. Create attaches the record and file buffer to
 * the decoder, repeated calls of the step function move that record from gathering through
 * decoding to done or failed, and Destroy releases both. Between the gathering and decoding steps
 * the caller must fill in levelBits, using the format, dims and levels that the chosen reader
 * stored in the decoder.
 */
#include "Engine/Gr/Img/ImgDecodeOther.h"

#include "Engine/Gr/Img/ImgBmp.h"
#include "Engine/Gr/Img/ImgDcx.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgGdiplus.h"
#include "Engine/Gr/Img/ImgGif.h"
#include "Engine/Gr/Img/ImgJpeg.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgPcx.h"
#include "Engine/Gr/Img/ImgPsd.h"
#include "Engine/Gr/Img/ImgReaders.h"
#include "Engine/Gr/Img/ImgTga.h"
#include "Engine/Gr/Img/ImgTiff.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <new>

namespace {

enum : uint32_t {
    // Must stay 0: the value-initialized record in ImgDecodeOtherCreate relies on it to start in
    // this state.
    IMG_DECODE_OTHER_GATHER = 0,
    IMG_DECODE_OTHER_DECODE = 1,
    IMG_DECODE_OTHER_DONE   = 3,
    IMG_DECODE_OTHER_FAILED = 4,
};

struct ImgDecodeOtherDetail {
    uint32_t state;
    uint8_t* buffer;  // fileSize bytes
    ImgReaderDecode decode;
};

// Asked in this order: BMP, DCX, GIF, JPEG, PCX, PNG, PSD, TIFF, TGA.
constexpr ImgReader s_imgDecodeOtherReaders[] = {
    {ImgBmpReadHeader, ImgBmpDecode},
    {ImgDcxReadHeader, ImgDcxDecode},
    {ImgGifReadHeader, ImgGifDecode},
    {ImgJpegReadHeader, ImgJpegDecode},
    {ImgPcxReadHeader, ImgPcxDecode},
    {ImgPngReadHeader, ImgPngDecode},
    {ImgPsdReadHeader, ImgPsdDecode},
    {ImgTiffReadHeader, ImgTiffDecode},
    {ImgTgaReadHeader, ImgTgaDecode},
};

// Selects the first reader that accepts the file; false when none does.
bool ImgDecodeOtherSelect(ImgDecoder* decoder, ImgDecodeOtherDetail* detail) {
    // Order matters because the first acceptance ends the search. TGA files carry no signature at
    // their start, so that reader comes after those with more to test.
    for (const ImgReader& reader : s_imgDecodeOtherReaders) {
        if (reader.readHeader &&
            reader.readHeader(detail->buffer, decoder->fileSize, &decoder->format, &decoder->dims, &decoder->levels)) {
            decoder->type = IMG_TYPE_2D;
            decoder->depth = 1;
            detail->decode = reader.decode;
            return true;
        }
    }
    // A reader that refused may already have written to format, so it is put back to the value
    // ImgDecoderInit gives it.
    decoder->format = GR_FORMATS;
    return false;
}

// Latches the failure: once the state is set, each later step answers IMG_DECODE_FAILED without
// touching the buffer.
unsigned ImgDecodeOtherFail(ImgDecoder* decoder, ImgDecodeOtherDetail* detail, const char* errorText) {
    decoder->errorText = errorText;
    detail->state = IMG_DECODE_OTHER_FAILED;
    return IMG_DECODE_FAILED;
}

}  // namespace

void ImgDecodeOtherCreate(ImgDecoder* decoder) {
    void* memory = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(ImgDecodeOtherDetail), IMG_MEM_CATEGORY);
    ImgDecodeOtherDetail* detail = new (memory) ImgDecodeOtherDetail{};
    decoder->detail = detail;
    // An oversized file skips the allocation and leaves buffer null from the initialization above,
    // so it meets a failed allocation in the same check below.
    if (decoder->fileSize <= MAX_ALLOC)
        detail->buffer = static_cast<uint8_t*>(MemAlloc(MEM_ARENA_TRANSIENT, decoder->fileSize, 0, false, __FILE__,
                                                        __LINE__, IMG_MEM_CATEGORY, MEM_FLAG_MAY_FAIL));
    // Nothing is returned from here; the caller learns of the failure from its first
    // ImgDecodeOther call.
    if (!detail->buffer)
        ImgDecodeOtherFail(decoder, detail, "image file too large");
}

unsigned ImgDecodeOther(ImgDecoder* decoder) {
    ImgDecodeOtherDetail* detail = static_cast<ImgDecodeOtherDetail*>(decoder->detail);
    switch (detail->state) {
        case IMG_DECODE_OTHER_GATHER:
            // A short read keeps its progress in the decoder's fieldRead, so the next step must
            // pass the same buffer and size to carry on where this one stopped.
            if (!ImgDecoderReadBytes(decoder, detail->buffer, decoder->fileSize))
                return IMG_DECODE_NEED_INPUT;
            if (!ImgDecodeOtherSelect(decoder, detail))
                return ImgDecodeOtherFail(decoder, detail, "Unknown image file format");
            // The check has already set errorText; passing it through ImgDecodeOtherFail serves to
            // latch the failed state.
            if (!ImgDecoderCheckDims(decoder))
                return ImgDecodeOtherFail(decoder, detail, decoder->errorText);
            detail->state = IMG_DECODE_OTHER_DECODE;
            return IMG_DECODE_NEED_BUFFERS;
        case IMG_DECODE_OTHER_DECODE: {
            // Stepping again without buffers repeats the request and leaves the state alone, so
            // decoding starts only once levelBits is set.
            if (!decoder->levelBits)
                return IMG_DECODE_NEED_BUFFERS;
            // The reader answers null on success and otherwise the text to report.
            const char* errorText = detail->decode(detail->buffer, decoder->fileSize, decoder->format, decoder->dims,
                                                   decoder->levels, decoder->platform, decoder->levelBits);
            if (errorText)
                return ImgDecodeOtherFail(decoder, detail, errorText);
            detail->state = IMG_DECODE_OTHER_DONE;
            return IMG_DECODE_DONE;
        }
        case IMG_DECODE_OTHER_DONE:
            return IMG_DECODE_DONE;
        case IMG_DECODE_OTHER_FAILED:
            return IMG_DECODE_FAILED;
        default:
            ASSERT_SWITCH_DEFAULT(detail->state);
            return IMG_DECODE_FAILED;
    }
}

void ImgDecodeOtherDestroy(ImgDecoder* decoder) {
    ImgDecodeOtherDetail* detail = static_cast<ImgDecodeOtherDetail*>(decoder->detail);
    // The buffer goes first, since its pointer lives in the record freed next.
    MemFree(detail->buffer);
    MemFree(detail);
    decoder->detail = nullptr;
}
