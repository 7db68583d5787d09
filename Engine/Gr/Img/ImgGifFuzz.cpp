// GIF files through the image decoder, whole and in pieces.
#include "Engine/Gr/Img/ImgGifTiffFuzzUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return ImgGifTiffFuzzOne(data, size);
}
