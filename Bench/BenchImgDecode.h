#pragma once
// Image files through the decoder as the texture loader reads them: the
// whole file in one piece, into level buffers the bench keeps.

#include "Engine/Gr/Img/ImgDecode.h"

#include <cstdint>
#include <vector>

// Decodes file into levelBits (allocated for the file's format, size and
// levels; presetLevels as ImgDecoder::levels). The last step's result;
// format, when given, receives the format read.
inline unsigned BenchImgDecode(const std::vector<uint8_t>& file, uint8_t** levelBits, unsigned presetLevels,
                               unsigned* format = nullptr) {
    ImgDecoder decoder;
    ImgDecoderInit(&decoder);
    decoder.in = file.data();
    decoder.inAvail = uint32_t(file.size());
    decoder.fileSize = decoder.inAvail;
    decoder.platform = TARGET_PLATFORM_WIN32;
    decoder.levels = presetLevels;
    unsigned result;
    while ((result = ImgDecode(&decoder)) != IMG_DECODE_DONE && result != IMG_DECODE_FAILED) {
        if (result == IMG_DECODE_NEED_BUFFERS)
            decoder.levelBits = levelBits;
    }
    if (format)
        *format = decoder.format;
    ImgDecoderTakeLevelBits(&decoder);
    ImgDecoderDestroy(&decoder);
    return result;
}
