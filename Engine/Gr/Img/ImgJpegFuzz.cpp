// JPEG files through the image decoder, whole and in pieces (the harness
// the one-level buffered formats share).
#include "Engine/Gr/Img/ImgGifTiffFuzzUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return ImgGifTiffFuzzOne(data, size);
}
