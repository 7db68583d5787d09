#pragma once
// For the sound kit's fuzz programs: an image through a decoder as the
// mixer would take it: open, read to the end, seek, read again. Aborts when
// the decoder breaks its promises (a count past what was asked, samples
// outside [-1, 1], a seek past the end accepted).

#include "Kits/Sound/SoundDecoder.h"

#include <cmath>
#include <cstdlib>
#include <vector>

// At most this many frames a pass, so that a small image that states a
// huge length still ends soon.
constexpr uint64_t SOUND_FUZZ_MAX_FRAMES = 1u << 20;

inline void SoundFuzzReadSome(ISoundDecoder& decoder, std::vector<float>& buffer, uint32_t chunk) {
    const SoundDecoderInfo& info = decoder.GetInfo();
    for (uint64_t total = 0; total < SOUND_FUZZ_MAX_FRAMES;) {
        const uint32_t got = decoder.Read(buffer.data(), chunk);
        if (got > chunk)
            abort();
        if (got == 0)
            break;
        for (size_t i = 0; i < size_t(got) * info.channels; ++i)
            if (!(std::fabs(buffer[i]) <= 1.0f))
                abort();
        total += got;
    }
}

inline void SoundFuzzDecode(std::unique_ptr<ISoundDecoder> (*open)(const void*, size_t), const uint8_t* data,
                            size_t size) {
    std::unique_ptr<ISoundDecoder> decoder = open(data, size);
    if (!decoder)
        return;
    const SoundDecoderInfo info = decoder->GetInfo();
    if (info.channels < 1 || info.channels > 8)
        abort();
    for (uint32_t i = 0; i < decoder->GetCommentCount(); ++i)
        if (decoder->GetComment(i) == nullptr)
            abort();
    constexpr uint32_t chunk = 1000;
    std::vector<float> buffer(size_t(chunk) * info.channels);
    SoundFuzzReadSome(*decoder, buffer, chunk);
    if (info.frames > 0 && decoder->Seek(info.frames + 1))
        abort();
    for (uint64_t frame : {info.frames / 2, uint64_t(0), info.frames}) {
        if (decoder->Seek(frame))
            SoundFuzzReadSome(*decoder, buffer, chunk);
    }
}
