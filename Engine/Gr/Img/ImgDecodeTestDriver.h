#pragma once
// Test support: runs the image decoder over a whole file fed in pieces of a
// given size, allocating the level buffers when asked, and keeps what it
// read.

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgSize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

struct ImgDecodeTestRun {
    unsigned last = IMG_DECODE_NEED_INPUT;  // the final step's result
    std::vector<unsigned> steps;            // every result but "need input"
    std::string errorText;
    unsigned type = IMG_TYPE_UNKNOWN;
    unsigned format = GR_FORMATS;
    ImgDims dims{};
    uint32_t depth = 0;
    unsigned levels = 0;
    uint32_t textureFlags = 0;
    uint32_t inTotal = 0;
    std::vector<std::vector<uint8_t>> levelBytes;  // face by face, level by level
};

// Level buffers for the decoder's type, format, dims and levels.
inline uint8_t** ImgDecodeTestAllocLevels(const ImgDecoder& decoder) {
    switch (decoder.type) {
        case IMG_TYPE_CUBE:
            return reinterpret_cast<uint8_t**>(
                ImgMemAllocCube(decoder.format, decoder.dims, decoder.levels, IMG_MEM_CATEGORY));
        case IMG_TYPE_VOLUME:
            return reinterpret_cast<uint8_t**>(ImgMemAllocSlices(
                decoder.format, {decoder.dims.x, decoder.dims.y, decoder.depth}, decoder.levels, IMG_MEM_CATEGORY));
        default:
            return ImgMemAllocDefault(decoder.format, decoder.dims, decoder.levels, IMG_MEM_CATEGORY);
    }
}

inline void ImgDecodeTestKeepLevels(const ImgDecoder& decoder, ImgDecodeTestRun* run) {
    for (unsigned face = 0; face < ImgDecoderFaceCount(&decoder); ++face) {
        uint8_t* const* bits = ImgDecoderGetLevelBits(&decoder, face);
        for (unsigned level = 0; level < decoder.levels; ++level) {
            const uint64_t bytes = ImgCalcLevelBytes(decoder.format, decoder.dims, level);
            run->levelBytes.emplace_back(bits[level], bits[level] + bytes);
        }
    }
}

// Every step that answers "need input" must have used up the input given.
inline ImgDecodeTestRun ImgDecodeTestFeed(const std::vector<uint8_t>& file, size_t piece,
                                          unsigned platform = TARGET_PLATFORM_WIN32, unsigned presetLevels = 0) {
    ImgDecodeTestRun run;
    ImgDecoder decoder;
    ImgDecoderInit(&decoder);
    decoder.fileSize = uint32_t(file.size());
    decoder.platform = platform;
    decoder.levels = presetLevels;
    size_t offset = 0;
    for (size_t guard = 0; guard < 4 * file.size() + 100; ++guard) {
        run.last = ImgDecode(&decoder);
        if (run.last == IMG_DECODE_NEED_INPUT) {
            EXPECT_EQ(decoder.inAvail, 0u) << "need input with input left, at byte " << offset;
            if (offset == file.size())
                break;
            decoder.in = file.data() + offset;
            decoder.inAvail = uint32_t(std::min(piece, file.size() - offset));
            offset += decoder.inAvail;
            continue;
        }
        run.steps.push_back(run.last);
        if (run.last == IMG_DECODE_NEED_BUFFERS)
            decoder.levelBits = ImgDecodeTestAllocLevels(decoder);
        if (run.last == IMG_DECODE_DONE || run.last == IMG_DECODE_FAILED)
            break;
    }
    run.errorText = decoder.errorText ? decoder.errorText : "";
    run.type = decoder.type;
    run.format = decoder.format;
    run.dims = decoder.dims;
    run.depth = decoder.depth;
    run.levels = decoder.levels;
    run.textureFlags = decoder.textureFlags;
    run.inTotal = decoder.inTotal;
    if (run.last == IMG_DECODE_DONE)
        ImgDecodeTestKeepLevels(decoder, &run);
    ImgDecoderDestroy(&decoder);
    return run;
}
