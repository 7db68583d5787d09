// DDS files through the decoder, whole and in pieces (ImgFuzzUtil.h).
#include "Engine/Gr/Img/ImgFuzzUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return ImgFuzzDecodeWholeAndInPieces(data, size);
}
