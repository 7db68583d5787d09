#pragma once
// Inside the sound kit: a decoder turns one encoded image (WAV PCM, Ogg
// Vorbis, FLAC) into interleaved float frames in [-1, 1]. The kit opens an
// image through SoundDecoderOpen, which sniffs its format; the image stays
// the caller's and must outlive the decoder.

#include <cstddef>
#include <cstdint>
#include <memory>

enum ESoundCodec : uint32_t { SOUND_CODEC_WAV, SOUND_CODEC_VORBIS, SOUND_CODEC_FLAC };

struct SoundDecoderInfo {
    ESoundCodec codec;
    uint32_t channels;    // 1 to 8
    uint32_t rate;        // frames a second
    uint64_t frames;      // length in frames
    uint32_t bits;        // bits of the stored samples (Vorbis: 16)
};

class ISoundDecoder {
public:
    virtual ~ISoundDecoder() = default;
    virtual const SoundDecoderInfo& GetInfo() const = 0;
    // Decodes up to frames frames into out (channels floats a frame); the
    // frames written, 0 at the end or on damaged data (then IsDamaged).
    virtual uint32_t Read(float* out, uint32_t frames) = 0;
    // The next Read starts at frame; false when frame is past the end or the
    // data cannot seek there. Once the Vorbis or FLAC decoder is damaged,
    // Read hands out no more than it had decoded and Seek answers false.
    virtual bool Seek(uint64_t frame) = 0;
    virtual bool IsDamaged() const = 0;
    // Comment tags ("TITLE=...") of Vorbis and FLAC files, in file order.
    virtual uint32_t GetCommentCount() const = 0;
    virtual const char* GetComment(uint32_t index) const = 0;
};

// The decoder of the image, or null when it is no format the kit reads or
// its header is damaged.
std::unique_ptr<ISoundDecoder> SoundDecoderOpen(const void* image, size_t bytes);

// One decoder per codec, each null for an image it does not take.
std::unique_ptr<ISoundDecoder> SoundWavOpen(const void* image, size_t bytes);
std::unique_ptr<ISoundDecoder> SoundVorbisOpen(const void* image, size_t bytes);
std::unique_ptr<ISoundDecoder> SoundFlacOpen(const void* image, size_t bytes);
