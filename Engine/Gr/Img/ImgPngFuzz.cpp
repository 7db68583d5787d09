// PNG files through the decoder, whole, as the texture loader feeds them:
// every file must end with a result, and the probe, the kit and libpng must
// never touch memory outside the file or the level buffer.
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgSize.h"

#include <cstring>

namespace {

constexpr size_t IMG_PNG_FUZZ_MAX_FILE_BYTES = 1u << 20;
constexpr uint64_t IMG_PNG_FUZZ_MAX_LEVEL_BYTES = 8u << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Other files take the other readers' paths, which have fuzz programs of their own.
    if (size < 8 || size > IMG_PNG_FUZZ_MAX_FILE_BYTES || memcmp(data, "\x89PNG\r\n\x1A\n", 8))
        return 0;
    ImgDecoder decoder;
    ImgDecoderInit(&decoder);
    decoder.in = data;
    decoder.inAvail = uint32_t(size);
    decoder.fileSize = uint32_t(size);
    decoder.platform = TARGET_PLATFORM_WIN32;
    for (unsigned result = ImgDecode(&decoder); result == IMG_DECODE_NEED_BUFFERS; result = ImgDecode(&decoder)) {
        if (decoder.levelBits || ImgCalcLevelBytes(decoder.format, decoder.dims, 0) > IMG_PNG_FUZZ_MAX_LEVEL_BYTES)
            break;
        decoder.levelBits = ImgMemAllocDefault(decoder.format, decoder.dims, decoder.levels, IMG_MEM_CATEGORY);
    }
    ImgDecoderDestroy(&decoder);
    return 0;
}
