// Opens arbitrary bytes as a WAV image through createSound from memory: the
// open must end in a sound or a clean failure, never read past the image;
// a sound that opens is played looped through a few mixer blocks.
#include "Kits/Sound/SoundKit.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

FMOD::System s_system;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (FMOD::System_Create(&s_system) != FMOD_OK || s_system.setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT) != FMOD_OK ||
        s_system.init(8, FMOD_INIT_NORMAL, nullptr) != FMOD_OK)
        abort();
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
    FMOD::Sound sound;
    if (s_system.createSound(image.data(), FMOD_OPENMEMORY_POINT | FMOD_LOOP_NORMAL, &info, &sound) != FMOD_OK)
        return 0;
    FMOD::Channel channel;
    if (s_system.playSound(FMOD_CHANNEL_FREE, sound, false, &channel) == FMOD_OK) {
        channel.setFrequency(97000.0f);
        float out[2 * 512];
        s_system.readOffline(out, 512);
    }
    if (sound.release() != FMOD_OK)
        abort();
    return 0;
}
