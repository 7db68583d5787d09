// JPEG files through the image decoder, once whole and once in pieces cut
// at points derived from the input. Both must end alike, with the same
// level bytes, and never touch memory outside the file or the level.
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgSize.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Larger images decode, but slowly: the fuzzer should look elsewhere.
constexpr uint64_t IMG_JPEG_FUZZ_MAX_LEVEL_BYTES = 4u << 20;

struct ImgJpegFuzzRun {
    std::vector<unsigned> steps;
    std::string errorText;
    uint32_t inTotal = 0;
    std::vector<uint8_t> level;
};

// The whole input for seed 0, else pieces of 1 to 300 bytes.
size_t ImgJpegFuzzPiece(uint64_t* seed, size_t left) {
    if (!*seed)
        return left;
    *seed = *seed * 6364136223846793005ull + 1442695040888963407ull;
    const size_t piece = 1 + (*seed >> 33) % 300;
    return piece < left ? piece : left;
}

// Runs the decoder to its end; false when the image is too large to try.
bool ImgJpegFuzzStep(ImgDecoder* decoder, ImgJpegFuzzRun* run, unsigned result) {
    run->steps.push_back(result);
    if (result == IMG_DECODE_NEED_BUFFERS) {
        const uint64_t bytes = ImgCalcLevelBytes(decoder->format, decoder->dims, 0);
        if (!bytes || bytes > IMG_JPEG_FUZZ_MAX_LEVEL_BYTES)
            return false;
        decoder->levelBits = ImgMemAllocDefault(decoder->format, decoder->dims, 1, IMG_MEM_CATEGORY);
    }
    if (result == IMG_DECODE_DONE) {
        const uint8_t* level = decoder->levelBits[0];
        run->level.assign(level, level + ImgCalcLevelBytes(decoder->format, decoder->dims, 0));
    }
    return result != IMG_DECODE_DONE && result != IMG_DECODE_FAILED;
}

ImgJpegFuzzRun ImgJpegFuzzDecode(const uint8_t* data, size_t size, uint64_t seed) {
    ImgJpegFuzzRun run;
    ImgDecoder decoder;
    ImgDecoderInit(&decoder);
    decoder.fileSize = uint32_t(size);
    decoder.platform = TARGET_PLATFORM_WIN32;
    size_t offset = 0;
    for (size_t guard = 0;; ++guard) {
        if (guard > size + 16)
            abort();  // a step that neither consumes nor ends
        const unsigned result = ImgDecode(&decoder);
        if (result != IMG_DECODE_NEED_INPUT) {
            if (!ImgJpegFuzzStep(&decoder, &run, result))
                break;
            continue;
        }
        if (decoder.inAvail)
            abort();  // asked for input with input left
        if (offset == size)
            break;
        decoder.in = data + offset;
        decoder.inAvail = uint32_t(ImgJpegFuzzPiece(&seed, size - offset));
        offset += decoder.inAvail;
    }
    run.errorText = decoder.errorText ? decoder.errorText : "";
    run.inTotal = decoder.inTotal;
    ImgDecoderDestroy(&decoder);
    return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size || size > IMG_JPEG_FUZZ_MAX_LEVEL_BYTES)
        return 0;
    uint64_t seed = size;
    for (size_t i = 0; i < size && i < 64; ++i)
        seed = (seed ^ data[i]) * 0x100000001B3ull;
    const ImgJpegFuzzRun whole = ImgJpegFuzzDecode(data, size, 0);
    const ImgJpegFuzzRun pieces = ImgJpegFuzzDecode(data, size, seed | 1);
    if (whole.steps != pieces.steps || whole.level != pieces.level || whole.inTotal != pieces.inTotal ||
        whole.errorText != pieces.errorText || whole.inTotal > size)
        abort();
    return 0;
}
