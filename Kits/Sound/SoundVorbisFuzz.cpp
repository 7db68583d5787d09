// Arbitrary bytes as an image for the Ogg Vorbis decoder: opened, read to the
// end, sought and read again, never past the image.
#include "Kits/Sound/SoundFuzzDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SoundFuzzDecode(SoundVorbisOpen, data, size);
    return 0;
}
