#include "Kits/Sound/SoundCodecDecoder.h"
#include "Kits/Sound/SoundImageCursor.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// Ogg Vorbis through libvorbisfile, reading the image through memory
// callbacks. Channels come out in the kit's (and WAV's) order, not Vorbis's.

namespace {

size_t SoundVorbisRead(void* out, size_t size, size_t count, void* source) {
    if (size == 0 || count > SIZE_MAX / size)
        return 0;
    return static_cast<CSoundImageCursor*>(source)->Read(out, size * count) / size;
}

int SoundVorbisSeek(void* source, ogg_int64_t offset, int whence) {
    return static_cast<CSoundImageCursor*>(source)->Seek(offset, whence) ? 0 : -1;
}

long SoundVorbisTell(void* source) {
    return long(static_cast<CSoundImageCursor*>(source)->Tell());
}

// What the Ogg pages of an image say before libvorbisfile reads it.
struct SoundVorbisPages {
    // Pages from its start to its end, one after the other, each with its
    // checksum, the last one ending its stream. libvorbisfile skips a
    // spoiled page and takes the last whole page's position for the length,
    // so a damaged or cut file would otherwise pass for a shorter sound.
    bool whole = true;
    // One logical stream only. libvorbisfile 1.3.7 loses memory when a
    // later link of a chained file fails to open, so the kit reads no
    // chained or multiplexed files (its sounds are single streams).
    bool singleStream = true;
};

SoundVorbisPages SoundVorbisCheckPages(const uint8_t* image, size_t bytes) {
    constexpr size_t header = 27;
    SoundVorbisPages pages;
    uint8_t copy[header + 255];
    uint32_t firstSerial = 0;
    bool ended = false;
    for (size_t at = 0; at < bytes;) {
        if (bytes - at < header || memcmp(image + at, "OggS", 4) != 0 || image[at + 4] != 0) {
            // Not a page here: look for the next one.
            pages.whole = false;
            const void* next = memmem(image + at + 1, bytes - at - 1, "OggS", 4);
            if (next == nullptr)
                break;
            at = size_t(static_cast<const uint8_t*>(next) - image);
            continue;
        }
        uint32_t serial;
        memcpy(&serial, image + at + 14, 4);
        if (at == 0)
            firstSerial = serial;
        pages.singleStream = pages.singleStream && serial == firstSerial;
        const uint32_t segments = image[at + 26];
        size_t body = 0;
        for (uint32_t i = 0; i < segments && at + header + i < bytes; ++i)
            body += image[at + header + i];
        const size_t headerBytes = header + segments;
        if (bytes - at < headerBytes || bytes - at - headerBytes < body) {
            pages.whole = false;
            at += 4;
            continue;
        }
        memcpy(copy, image + at, headerBytes);
        ogg_page page{copy, long(headerBytes), const_cast<uint8_t*>(image + at + headerBytes), long(body)};
        ogg_page_checksum_set(&page);
        if (memcmp(copy + 22, image + at + 22, 4) != 0) {
            pages.whole = false;
            at += 4;
            continue;
        }
        ended = (image[at + 5] & 0x04) != 0;
        at += headerBytes + body;
    }
    pages.whole = pages.whole && ended;
    return pages;
}

// Vorbis's channel of each of the kit's channels, by channel count.
constexpr uint8_t SOUND_VORBIS_ORDER[9][8] = {
    {},
    {0},
    {0, 1},
    {0, 2, 1},
    {0, 1, 2, 3},
    {0, 2, 1, 3, 4},
    {0, 2, 1, 5, 3, 4},
    {0, 2, 1, 6, 5, 3, 4},
    {0, 2, 1, 7, 5, 6, 3, 4},
};

class CSoundVorbisDecoder final : public CSoundCodecDecoder {
public:
    CSoundVorbisDecoder(const void* image, size_t bytes)
        : m_cursor(image, bytes), m_pages(SoundVorbisCheckPages(static_cast<const uint8_t*>(image), bytes)) {}
    // Also after a failed open: libvorbisfile's own clean-up on some failed
    // opens keeps the stream's serial numbers, and a second clear of the
    // zeroed state does nothing.
    ~CSoundVorbisDecoder() override { ov_clear(&m_file); }
    CSoundVorbisDecoder(const CSoundVorbisDecoder&) = delete;
    CSoundVorbisDecoder& operator=(const CSoundVorbisDecoder&) = delete;

    bool Open() {
        if (!m_pages.singleStream)
            return false;
        const ov_callbacks callbacks = {SoundVorbisRead, SoundVorbisSeek, nullptr, SoundVorbisTell};
        if (ov_open_callbacks(&m_cursor, &m_file, nullptr, 0, callbacks) != 0)
            return false;
        const vorbis_info* info = ov_info(&m_file, -1);
        if (info == nullptr || info->channels < 1 || info->channels > int(SOUND_DECODER_MAX_CHANNELS) || info->rate <= 0)
            return false;
        const ogg_int64_t total = ov_pcm_total(&m_file, -1);
        m_info = {SOUND_CODEC_VORBIS, uint32_t(info->channels), uint32_t(info->rate), total > 0 ? uint64_t(total) : 0, 16};
        if (const vorbis_comment* comment = ov_comment(&m_file, -1)) {
            for (int i = 0; i < comment->comments; ++i)
                m_comments.emplace_back(comment->user_comments[i], size_t(std::max(comment->comment_lengths[i], 0)));
        }
        return true;
    }

    uint32_t Read(float* out, uint32_t frames) override {
        uint32_t done = 0;
        while (done < frames && !m_damaged && !m_ended) {
            float** pcm = nullptr;
            int link = 0;
            const int want = int(std::min<uint32_t>(frames - done, 1u << 16));
            const long got = ov_read_float(&m_file, &pcm, want, &link);
            if (got == 0) {
                EndOfData(!m_pages.whole);
                break;
            }
            const vorbis_info* info = ov_info(&m_file, link);
            if (got < 0 || got > want || info == nullptr || uint32_t(info->channels) != m_info.channels) {
                m_damaged = true;  // a hole, a bad link, or a chained stream of other channels
                break;
            }
            const uint8_t* order = SOUND_VORBIS_ORDER[m_info.channels];
            float* frame = out + size_t(done) * m_info.channels;
            for (long i = 0; i < got; ++i, frame += m_info.channels)
                for (uint32_t channel = 0; channel < m_info.channels; ++channel)
                    frame[channel] = SoundDecoderClamp(pcm[order[channel]][i]);
            done += uint32_t(got);
            m_position += uint64_t(got);
        }
        return done;
    }

private:
    bool SeekCodec(uint64_t frame) override { return ov_pcm_seek(&m_file, ogg_int64_t(frame)) == 0; }

    CSoundImageCursor m_cursor;
    SoundVorbisPages m_pages;
    OggVorbis_File m_file{};
};

}  // namespace

std::unique_ptr<ISoundDecoder> SoundVorbisOpen(const void* image, size_t bytes) {
    return SoundCodecOpen<CSoundVorbisDecoder>(image, bytes, "OggS");
}
