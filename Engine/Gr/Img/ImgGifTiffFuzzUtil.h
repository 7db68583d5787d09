#pragma once
// Fuzz support for the GIF and TIFF readers: the decoder over the whole
// input and over pieces cut at points derived from it. Both runs must end
// alike, with the same level, and stay inside the file and the level
// buffer (the sanitizers watch that); levels above 8 MB are not allocated.

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgSize.h"

#include <cstdlib>
#include <cstring>
#include <vector>

inline constexpr uint64_t IMG_GIF_TIFF_FUZZ_MAX_LEVEL_BYTES = 8u << 20;

struct ImgGifTiffFuzzRun {
    std::vector<unsigned> steps;
    const char* errorText = nullptr;
    std::vector<uint8_t> level;
};

// Piece sizes: the whole input for seed 0, else 1 to 64 bytes.
inline size_t ImgGifTiffFuzzNextPiece(uint64_t* seed, size_t left) {
    if (!*seed)
        return left;
    *seed ^= *seed << 13;
    *seed ^= *seed >> 7;
    *seed ^= *seed << 17;
    const size_t piece = 1 + *seed % 64;
    return piece < left ? piece : left;
}

inline ImgGifTiffFuzzRun ImgGifTiffFuzzDecode(const uint8_t* data, size_t size, uint64_t seed) {
    ImgGifTiffFuzzRun run;
    ImgDecoder decoder;
    ImgDecoderInit(&decoder);
    decoder.fileSize = uint32_t(size);
    decoder.platform = TARGET_PLATFORM_WIN32;
    size_t offset = 0;
    for (size_t guard = 0;; ++guard) {
        if (guard > 4 * size + 64)
            abort();  // a step that neither consumes nor ends
        const unsigned result = ImgDecode(&decoder);
        if (result == IMG_DECODE_NEED_INPUT) {
            if (decoder.inAvail)
                abort();  // asked for input with input left
            if (offset == size)
                break;
            decoder.in = data + offset;
            decoder.inAvail = uint32_t(ImgGifTiffFuzzNextPiece(&seed, size - offset));
            offset += decoder.inAvail;
            continue;
        }
        run.steps.push_back(result);
        if (result == IMG_DECODE_NEED_BUFFERS) {
            const uint64_t levelBytes = ImgCalcLevelBytes(decoder.format, decoder.dims, 0);
            if (decoder.levels != 1 || levelBytes > IMG_GIF_TIFF_FUZZ_MAX_LEVEL_BYTES)
                break;
            decoder.levelBits = ImgMemAllocDefault(decoder.format, decoder.dims, 1, IMG_MEM_CATEGORY);
        }
        if (result == IMG_DECODE_DONE) {
            const uint8_t* level = decoder.levelBits[0];
            run.level.assign(level, level + ImgCalcLevelBytes(decoder.format, decoder.dims, 0));
        }
        if (result == IMG_DECODE_DONE || result == IMG_DECODE_FAILED)
            break;
    }
    run.errorText = decoder.errorText;
    ImgDecoderDestroy(&decoder);
    return run;
}

// The whole input and pieces of it must give the same steps, level and
// error text.
inline int ImgGifTiffFuzzOne(const uint8_t* data, size_t size) {
    if (!size || size > (1u << 20))
        return 0;
    uint64_t seed = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < size; ++i)
        seed = (seed ^ data[i]) * 0x100000001B3ull;
    const ImgGifTiffFuzzRun whole = ImgGifTiffFuzzDecode(data, size, 0);
    const ImgGifTiffFuzzRun pieces = ImgGifTiffFuzzDecode(data, size, seed | 1);
    if (whole.steps != pieces.steps || whole.level != pieces.level)
        abort();
    if ((whole.errorText == nullptr) != (pieces.errorText == nullptr) ||
        (whole.errorText && strcmp(whole.errorText, pieces.errorText)))
        abort();
    return 0;
}
