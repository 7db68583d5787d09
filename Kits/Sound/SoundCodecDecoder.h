#pragma once
// Inside the sound kit: what the Vorbis and FLAC decoders share: the stream's
// facts and tags, the end and damage states, and the seek rules around the
// codec's own seek.

#include "Kits/Sound/SoundDecoder.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

enum : uint32_t { SOUND_DECODER_MAX_CHANNELS = 8 };

// Samples go out in [-1, 1]: a lossy codec's overshoot is clipped, as a
// 16-bit decode would clip it.
inline float SoundDecoderClamp(float sample) {
    return sample < -1.0f ? -1.0f : (sample > 1.0f ? 1.0f : sample);
}

class CSoundCodecDecoder : public ISoundDecoder {
public:
    const SoundDecoderInfo& GetInfo() const override { return m_info; }
    bool IsDamaged() const override { return m_damaged; }
    uint32_t GetCommentCount() const override { return uint32_t(m_comments.size()); }
    const char* GetComment(uint32_t index) const override {
        return index < m_comments.size() ? m_comments[index].c_str() : nullptr;
    }

    // A stream of unknown length (frames 0) seeks wherever the codec can.
    bool Seek(uint64_t frame) final {
        if (m_damaged || (m_info.frames > 0 && frame > m_info.frames))
            return false;
        const bool toEnd = m_info.frames > 0 && frame == m_info.frames;
        if (!toEnd && !SeekCodec(frame))
            return false;
        m_ended = toEnd;
        m_position = frame;
        return true;
    }

protected:
    // Moves the codec to frame, below the length; false when it cannot.
    virtual bool SeekCodec(uint64_t frame) = 0;

    // The stream ended: short of its stated length, or with its image
    // flawed, it is damaged.
    void EndOfData(bool flawed) {
        m_ended = true;
        if (m_position < m_info.frames || flawed)
            m_damaged = true;
    }

    SoundDecoderInfo m_info{};
    std::vector<std::string> m_comments;
    bool m_damaged = false;
    bool m_ended = false;
    uint64_t m_position = 0;  // the next frame Read hands out
};

// The decoder TDecoder(image, bytes) when the image starts with magic and
// its Open succeeds; null otherwise.
template <typename TDecoder>
std::unique_ptr<ISoundDecoder> SoundCodecOpen(const void* image, size_t bytes, const char (&magic)[5]) {
    if (image == nullptr || bytes < 4 || memcmp(image, magic, 4) != 0)
        return nullptr;
    auto decoder = std::make_unique<TDecoder>(image, bytes);
    if (!decoder->Open())
        return nullptr;
    return decoder;
}
