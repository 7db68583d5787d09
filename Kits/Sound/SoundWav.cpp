// The WAV reader: RIFF/WAVE with PCM of 8, 16, 24 or 32 bits, 32-bit float,
// and WAVE_FORMAT_EXTENSIBLE of either. Every size is checked against the
// image; a data chunk longer than the image is cut to what is there.
#include "Kits/Sound/SoundDecoder.h"

#include <cmath>
#include <cstring>

namespace {

// The tag and channel count are 16-bit fields in the chunk.
enum : uint16_t { WAV_FORMAT_PCM = 1, WAV_FORMAT_FLOAT = 3, WAV_FORMAT_EXTENSIBLE = 0xFFFE };
// The two byte counts are minimum chunk sizes, so longer format chunks are accepted and their
// extra bytes ignored.
enum : uint32_t { WAV_FMT_BYTES = 16, WAV_EXTENSIBLE_BYTES = 40, WAV_MAX_CHANNELS = 8 };

uint16_t WavRead16(const uint8_t* bytes) { return uint16_t(bytes[0] | bytes[1] << 8); }
// Built from single bytes, so the address needs no alignment and the host's byte order doesn't
// matter. Each byte is widened to unsigned first, since shifting a high byte left by 24 as an int
// could reach the sign bit.
uint32_t WavRead32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// Once WavReadFormat has succeeded, tag is PCM or float, never extensible, and blockAlign is at
// least 1, so SoundWavOpen can divide by it.
struct WavFormat {
    uint16_t tag = 0;
    uint32_t channels = 0;
    uint32_t rate = 0;
    uint32_t blockAlign = 0;
    uint32_t bits = 0;
};

// The format chunk's fields, the extensible form resolved to its sub-format.
bool WavReadFormat(const uint8_t* chunk, uint32_t bytes, WavFormat* format) {
    // Must come before any field is read; the caller has already checked that the chunk lies
    // inside the image.
    if (bytes < WAV_FMT_BYTES)
        return false;
    format->tag = WavRead16(chunk);
    format->channels = WavRead16(chunk + 2);
    format->rate = WavRead32(chunk + 4);
    format->blockAlign = WavRead16(chunk + 12);
    format->bits = WavRead16(chunk + 14);
    if (format->tag == WAV_FORMAT_EXTENSIBLE) {
        if (bytes < WAV_EXTENSIBLE_BYTES)
            return false;
        format->tag = WavRead16(chunk + 24);  // the sub-format GUID's first word
    }
    const bool pcm = format->tag == WAV_FORMAT_PCM &&
                     (format->bits == 8 || format->bits == 16 || format->bits == 24 || format->bits == 32);
    const bool real = format->tag == WAV_FORMAT_FLOAT && format->bits == 32;
    // A frame must be packed without padding, because Read steps from sample to sample by bits /
    // 8: 2 channels of 16 bits need a blockAlign of 4.
    return (pcm || real) && format->channels >= 1 && format->channels <= WAV_MAX_CHANNELS && format->rate != 0 &&
           format->blockAlign == format->channels * format->bits / 8;
}

float WavSample(const uint8_t* at, const WavFormat& format) {
    switch (format.bits) {
    case 8:
        // 8-bit samples are unsigned around 128: 0 gives -1.0, 128 gives 0.0 and 255 gives
        // 127/128.
        return float(int32_t(at[0]) - 128) / 128.0f;
    case 16:
        return float(int16_t(WavRead16(at))) / 32768.0f;
    case 24:
        // The three bytes go into the top of a 32-bit word, so that the shift back down extends
        // the sign: FF FF FF becomes FFFFFF00, then -1.
        return float(int32_t(uint32_t(at[0]) << 8 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 24) >> 8) / 8388608.0f;
    default:
        break;
    }
    const uint32_t word = WavRead32(at);
    if (format.tag == WAV_FORMAT_PCM)
        return float(double(int32_t(word)) / 2147483648.0);
    float value;
    std::memcpy(&value, &word, sizeof(value));
    // Infinities and NaNs in the file become silence instead of reaching the caller.
    return std::isfinite(value) ? value : 0.0f;
}

class CSoundWavDecoder final : public ISoundDecoder {
public:
    CSoundWavDecoder(const WavFormat& format, const uint8_t* data, uint64_t frames)
        : m_format(format), m_data(data) {
        m_info = {SOUND_CODEC_WAV, format.channels, format.rate, frames, format.bits};
    }
    const SoundDecoderInfo& GetInfo() const override { return m_info; }
    uint32_t Read(float* out, uint32_t frames) override {
        // Can't wrap: Read and Seek both keep m_next at or below the frame count.
        const uint64_t left = m_info.frames - m_next;
        const uint32_t count = uint32_t(frames < left ? frames : left);
        const uint32_t sampleBytes = m_format.bits / 8;
        const uint8_t* at = m_data + m_next * m_format.blockAlign;
        for (uint64_t sample = 0; sample < uint64_t(count) * m_format.channels; ++sample, at += sampleBytes)
            out[sample] = WavSample(at, m_format);
        m_next += count;
        return count;
    }
    bool Seek(uint64_t frame) override {
        // The frame count itself is a valid target, the end, from which Read returns 0.
        if (frame > m_info.frames)
            return false;
        m_next = frame;
        return true;
    }
    bool IsDamaged() const override { return false; }
    uint32_t GetCommentCount() const override { return 0; }
    const char* GetComment(uint32_t) const override { return nullptr; }

private:
    WavFormat m_format;
    // Points into the caller's image, which is not copied and must outlive the decoder.
    const uint8_t* m_data;
    SoundDecoderInfo m_info{};
    uint64_t m_next = 0;
};

}  // namespace

std::unique_ptr<ISoundDecoder> SoundWavOpen(const void* image, size_t bytes) {
    const auto* file = static_cast<const uint8_t*>(image);
    if (bytes < 12 || std::memcmp(file, "RIFF", 4) != 0 || std::memcmp(file + 8, "WAVE", 4) != 0)
        return nullptr;
    WavFormat format;
    bool haveFormat = false;
    size_t at = 12;
    // at never exceeds bytes here, so the subtraction can't wrap.
    while (bytes - at >= 8) {
        const uint8_t* chunk = file + at;
        const uint32_t chunkBytes = WavRead32(chunk + 4);
        const size_t left = bytes - at - 8;
        // Handled before the size check below, because only a data chunk may claim more than the
        // image holds.
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return nullptr;
            const size_t dataBytes = chunkBytes < left ? chunkBytes : left;
            // A trailing partial frame is dropped: 5 bytes at a blockAlign of 2 give 2 frames.
            return std::make_unique<CSoundWavDecoder>(format, chunk + 8, dataBytes / format.blockAlign);
        }
        if (chunkBytes > left)
            return nullptr;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (!WavReadFormat(chunk + 8, chunkBytes, &format))
                return nullptr;
            haveFormat = true;
        }
        // Chunks start at even offsets, so an odd size is followed by a pad byte: a 3-byte chunk
        // takes 8 + 3 + 1 = 12.
        at += 8 + size_t(chunkBytes) + (chunkBytes & 1);
        // An odd chunk that ends the image without its pad byte passes the size check above but
        // lands one past the end.
        if (at > bytes)
            return nullptr;
    }
    return nullptr;
}

// Chooses the reader by the leading bytes alone. Each length test comes before its comparison, so
// an empty or tiny image is never read.
std::unique_ptr<ISoundDecoder> SoundDecoderOpen(const void* image, size_t bytes) {
    const auto* file = static_cast<const uint8_t*>(image);
    if (bytes >= 12 && std::memcmp(file, "RIFF", 4) == 0 && std::memcmp(file + 8, "WAVE", 4) == 0)
        return SoundWavOpen(image, bytes);
    if (bytes >= 4 && std::memcmp(file, "OggS", 4) == 0)
        return SoundVorbisOpen(image, bytes);
    if (bytes >= 4 && std::memcmp(file, "fLaC", 4) == 0)
        return SoundFlacOpen(image, bytes);
    return nullptr;
}
