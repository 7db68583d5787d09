// Opens arbitrary bytes as a playlist (m3u or pls) through createSound from
// memory; every tag of a playlist that opens is read whole.
#include "Kits/Sound/SoundFuzzSystem.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SoundFuzzSystemInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16)
        return 0;
    // Playlists are sniffed by their first line; the fuzzer may also pick it.
    std::vector<uint8_t> image(size + 10);
    const size_t prefix = size && (data[0] & 1) ? 10 : 0;
    std::memcpy(image.data(), "[playlist]", prefix);
    if (size)
        std::memcpy(image.data() + prefix, data, size);
    image.resize(prefix + size);
    if (image.empty())
        return 0;
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = uint32_t(image.size());
    FMOD::Sound sound;
    if (SoundFuzzSystem().createSound(image.data(), FMOD_OPENMEMORY, &info, &sound) != FMOD_OK)
        return 0;
    int32_t count = 0;
    if (sound.getNumTags(&count) != FMOD_OK)
        abort();
    for (int32_t i = 0; i < count; ++i) {
        FMOD_TAG tag{};
        if (sound.getTag(nullptr, i, &tag) != FMOD_OK || std::strlen(static_cast<const char*>(tag.data)) + 1 != tag.datalen)
            abort();
    }
    FMOD_TAG tag{};
    if (sound.getTag(nullptr, count, &tag) != FMOD_ERR_TAGNOTFOUND || sound.release() != FMOD_OK)
        abort();
    return 0;
}
