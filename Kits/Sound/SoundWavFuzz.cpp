// Opens arbitrary bytes as a WAV image through createSound from memory: the
// open must end in a sound or a clean failure, never read past the image;
// a sound that opens is played looped through a few mixer blocks, decoded
// whole and decoded as it plays (a compressed sample in place).
#include "Kits/Sound/SoundFuzzSystem.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SoundFuzzSystemInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 1 << 16)
        return 0;
    // A copy of exactly the input's size, so that a read past it is seen.
    std::vector<uint8_t> image(data, data + size);
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = uint32_t(size);
    for (FMOD_MODE decoding : {FMOD_MODE(FMOD_DEFAULT), FMOD_MODE(FMOD_CREATECOMPRESSEDSAMPLE)}) {
        FMOD::Sound sound;
        if (SoundFuzzSystem().createSound(image.data(), FMOD_OPENMEMORY_POINT | FMOD_LOOP_NORMAL | decoding, &info,
                                          &sound) != FMOD_OK)
            return 0;
        FMOD::Channel channel;
        if (SoundFuzzSystem().playSound(FMOD_CHANNEL_FREE, sound, false, &channel) == FMOD_OK) {
            channel.setFrequency(97000.0f);
            float out[2 * 512];
            SoundFuzzSystem().readOffline(out, 512);
        }
        if (sound.release() != FMOD_OK)
            abort();
    }
    return 0;
}
