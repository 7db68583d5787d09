#pragma once
// Fuzzing of image files through the decoder, as archives and downloads
// deliver them: once whole and once in pieces cut at points derived from
// the input. Both must end alike, with the same levels, and never touch
// memory outside the file or the level buffers. Each fuzz program's entry
// calls ImgFuzzDecodeWholeAndInPieces.

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgSize.h"

#include <cstdlib>
#include <cstring>
#include <vector>

inline constexpr uint64_t IMG_FUZZ_MAX_IMAGE_BYTES = 8u << 20;

// The level buffers of one image: one block for a 2-D image or cube map,
// one per slice of a volume.
struct ImgFuzzImage {
    uint8_t** bits = nullptr;
    std::vector<uint8_t**> slices;
};

inline uint64_t ImgFuzzImageBytes(const ImgDecoder& decoder) {
    uint64_t bytes = 0;
    for (unsigned level = 0; level < decoder.levels; ++level)
        bytes += ImgCalcLevelBytes(decoder.format, decoder.dims, level);
    return bytes * ImgDecoderFaceCount(&decoder);
}

inline bool ImgFuzzAlloc(ImgDecoder* decoder, ImgFuzzImage* image) {
    if (ImgFuzzImageBytes(*decoder) > IMG_FUZZ_MAX_IMAGE_BYTES)
        return false;
    switch (decoder->type) {
        case IMG_TYPE_CUBE:
            image->bits = reinterpret_cast<uint8_t**>(
                ImgMemAllocCube(decoder->format, decoder->dims, decoder->levels, IMG_MEM_CATEGORY));
            break;
        case IMG_TYPE_VOLUME:
            for (uint32_t slice = 0; slice < decoder->depth; ++slice)
                image->slices.push_back(
                    ImgMemAllocDefault(decoder->format, decoder->dims, decoder->levels, IMG_MEM_CATEGORY));
            image->bits = reinterpret_cast<uint8_t**>(image->slices.data());
            break;
        default:
            image->bits = ImgMemAllocDefault(decoder->format, decoder->dims, decoder->levels, IMG_MEM_CATEGORY);
            break;
    }
    decoder->levelBits = image->bits;
    return true;
}

inline void ImgFuzzFree(ImgFuzzImage* image) {
    if (image->slices.empty())
        ImgMemFree(image->bits);
    for (uint8_t** slice : image->slices)
        ImgMemFree(slice);
}

// Eight bytes a step: levels of megabytes are hashed on every run.
inline uint64_t ImgFuzzHash(uint64_t hash, const uint8_t* bytes, uint64_t count) {
    uint64_t i = 0;
    for (uint64_t word; i + 8 <= count; i += 8) {
        memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * 0x100000001B3ull;
    }
    for (; i < count; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    return hash;
}

inline uint64_t ImgFuzzHashLevels(const ImgDecoder& decoder) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned face = 0; face < ImgDecoderFaceCount(&decoder); ++face) {
        uint8_t* const* bits = ImgDecoderGetLevelBits(&decoder, face);
        for (unsigned level = 0; level < decoder.levels; ++level)
            hash = ImgFuzzHash(hash, bits[level], ImgCalcLevelBytes(decoder.format, decoder.dims, level));
    }
    return hash;
}

struct ImgFuzzRun {
    std::vector<unsigned> steps;
    const char* errorText = nullptr;
    uint32_t inTotal = 0;
    uint64_t levelHash = 0;
};

// Piece sizes: the whole input for seed 0, else 1 to 64 bytes.
inline size_t ImgFuzzNextPiece(uint64_t* seed, size_t left) {
    if (!*seed)
        return left;
    *seed ^= *seed << 13;
    *seed ^= *seed >> 7;
    *seed ^= *seed << 17;
    const size_t piece = 1 + *seed % 64;
    return piece < left ? piece : left;
}

inline ImgFuzzRun ImgFuzzDecode(const uint8_t* data, size_t size, uint64_t seed, unsigned presetLevels) {
    ImgFuzzRun run;
    ImgFuzzImage image;
    ImgDecoder decoder;
    ImgDecoderInit(&decoder);
    decoder.fileSize = uint32_t(size);
    decoder.platform = TARGET_PLATFORM_WIN32;
    decoder.levels = presetLevels;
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
            decoder.inAvail = uint32_t(ImgFuzzNextPiece(&seed, size - offset));
            offset += decoder.inAvail;
            continue;
        }
        run.steps.push_back(result);
        if (result == IMG_DECODE_NEED_BUFFERS && !ImgFuzzAlloc(&decoder, &image))
            break;
        if (result == IMG_DECODE_DONE)
            run.levelHash = ImgFuzzHashLevels(decoder);
        if (result == IMG_DECODE_DONE || result == IMG_DECODE_FAILED)
            break;
    }
    run.errorText = decoder.errorText;
    run.inTotal = decoder.inTotal;
    ImgDecoderTakeLevelBits(&decoder);
    ImgDecoderDestroy(&decoder);
    ImgFuzzFree(&image);
    return run;
}

// Aborts when the two decodes differ; answers 0 for libFuzzer.
inline int ImgFuzzDecodeWholeAndInPieces(const uint8_t* data, size_t size) {
    if (!size || size > IMG_FUZZ_MAX_IMAGE_BYTES)
        return 0;
    const uint64_t seed = ImgFuzzHash(0xCBF29CE484222325ull, data, size) | 1;
    const unsigned top = unsigned(seed >> 60);
    const unsigned presetLevels = top < 12 ? 0 : top - 11;  // mostly all levels
    const ImgFuzzRun whole = ImgFuzzDecode(data, size, 0, presetLevels);
    const ImgFuzzRun pieces = ImgFuzzDecode(data, size, seed, presetLevels);
    if (whole.steps != pieces.steps || whole.levelHash != pieces.levelHash || whole.inTotal != pieces.inTotal)
        abort();
    if ((whole.errorText == nullptr) != (pieces.errorText == nullptr) ||
        (whole.errorText && strcmp(whole.errorText, pieces.errorText)))
        abort();
    if (whole.inTotal > size)
        abort();
    return 0;
}
