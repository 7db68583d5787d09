/*
 * Turns a FLAC image held in memory into interleaved float samples. Open starts libFLAC and runs
 * it through the metadata, which fills m_info and the comments; Read then copies frames out of
 * m_pending and has DecodeBlock step the library when that buffer is used up. The library hands
 * results back through static callbacks, which reach the object by the client pointer and report
 * trouble by setting m_damaged. Open must succeed before Read, which divides by m_info.channels.
 */
#include "Kits/Sound/SoundCodecDecoder.h"
#include "Kits/Sound/SoundImageCursor.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// FLAC through libFLAC's stream decoder, reading the image through memory
// callbacks. Each decoded block waits in a buffer that Read drains.

namespace {

// TakeMetadata refuses a stream whose sample depth lies outside these bounds. A float has a 24-bit
// significand, so samples of up to 24 bits convert without rounding.
constexpr uint32_t SOUND_FLAC_MIN_BITS = 8;
constexpr uint32_t SOUND_FLAC_MAX_BITS = 24;

class CSoundFlacDecoder final : public CSoundCodecDecoder {
public:
    CSoundFlacDecoder(const void* image, size_t bytes) : m_cursor(image, bytes), m_decoder(FLAC__stream_decoder_new()) {}
    ~CSoundFlacDecoder() override {
        if (m_decoder != nullptr)
            FLAC__stream_decoder_delete(m_decoder);
    }
    // A copy would delete the same libFLAC decoder twice, and the library holds this object's
    // address as its client pointer.
    CSoundFlacDecoder(const CSoundFlacDecoder&) = delete;
    CSoundFlacDecoder& operator=(const CSoundFlacDecoder&) = delete;

    bool Open() {
        if (m_decoder == nullptr)
            return false;
        // By default libFLAC passes on just the STREAMINFO block, so Vorbis comments have to be
        // asked for, and this takes effect only before the init call.
        FLAC__stream_decoder_set_metadata_respond(m_decoder, FLAC__METADATA_TYPE_VORBIS_COMMENT);
        if (FLAC__stream_decoder_init_stream(m_decoder, ReadBytes, SeekBytes, TellBytes, LengthBytes, IsAtEnd,
                                             TakeBlock, TakeMetadata, NoteError,
                                             this) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
            return false;
        // TakeMetadata cannot return a failure, so the library may succeed on a stream it refused;
        // m_hasInfo tells the two apart.
        if (!FLAC__stream_decoder_process_until_end_of_metadata(m_decoder) || !m_hasInfo || m_damaged)
            return false;
        return true;
    }

    // Copies across block borders until the request is met; a count below frames means the end or
    // damage. With blocks of 4096 frames and requests of 1000, the fifth call takes the last 96
    // frames of one block and 904 of the next.
    uint32_t Read(float* out, uint32_t frames) override {
        uint32_t done = 0;
        while (done < frames && !m_ended) {
            // Also true for an empty buffer (0 == 0), as before the first block.
            if (m_next == m_pending.size() / m_info.channels) {
                if (m_damaged || m_ended || !DecodeBlock())
                    break;
                continue;
            }
            // Both positions count frames, not floats, so the copy below multiplies them by the
            // channel count.
            const size_t take = std::min<size_t>(frames - done, m_pending.size() / m_info.channels - m_next);
            memcpy(out + size_t(done) * m_info.channels, m_pending.data() + m_next * m_info.channels,
                   take * m_info.channels * sizeof(float));
            m_next += take;
            m_position += take;
            done += uint32_t(take);
        }
        return done;
    }

private:
    // The buffer must be emptied before the seek, not after: libFLAC delivers the target's block
    // through TakeBlock during the call, cut to begin at the target. Seeking to 5000 in blocks of
    // 4096 leaves frames 5000 to 8191, 3192 in all, for the next Read.
    bool SeekCodec(uint64_t frame) override {
        m_pending.clear();
        m_next = 0;
        if (FLAC__stream_decoder_seek_absolute(m_decoder, frame))
            return !m_damaged;
        // The decoder needs a flush and no longer knows where it is: the
        // data cannot be trusted from here on.
        FLAC__stream_decoder_flush(m_decoder);
        m_damaged = true;
        return false;
    }

    // Decodes the next block into the buffer; false at the end of the
    // stream (damaged when short of its stated length) or on damage.
    bool DecodeBlock() {
        m_pending.clear();
        m_next = 0;
        // One step of the library may yield no samples, as with a metadata block, so it is
        // repeated until some arrive.
        while (m_pending.empty() && !m_damaged) {
            // The state is tested first because process_single also returns true at the end of the
            // stream, and the loop would never finish.
            if (FLAC__stream_decoder_get_state(m_decoder) == FLAC__STREAM_DECODER_END_OF_STREAM ||
                !FLAC__stream_decoder_process_single(m_decoder)) {
                break;
            }
        }
        // A block that arrived together with an error is still handed out; Read stops at m_damaged
        // once it is drained.
        if (!m_pending.empty())
            return true;
        EndOfData(FLAC__stream_decoder_get_state(m_decoder) != FLAC__STREAM_DECODER_END_OF_STREAM);
        return false;
    }

    static CSoundFlacDecoder& Self(void* client) { return *static_cast<CSoundFlacDecoder*>(client); }

    // On entry bytes is the room in the buffer, on return the count copied. The cursor stops at
    // the image's end, so zero there means the end of the stream.
    static FLAC__StreamDecoderReadStatus ReadBytes(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                                   void* client) {
        *bytes = Self(client).m_cursor.Read(buffer, *bytes);
        return *bytes == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    }
    static FLAC__StreamDecoderSeekStatus SeekBytes(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* client) {
        CSoundImageCursor& cursor = Self(client).m_cursor;
        // The size test comes before the cast, so an offset too large for int64_t does not reach
        // the cursor as a negative number.
        return offset <= cursor.Size() && cursor.Seek(int64_t(offset), SEEK_SET) ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
                                                                                 : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    }
    static FLAC__StreamDecoderTellStatus TellBytes(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* client) {
        *offset = Self(client).m_cursor.Tell();
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }
    static FLAC__StreamDecoderLengthStatus LengthBytes(const FLAC__StreamDecoder*, FLAC__uint64* length, void* client) {
        *length = Self(client).m_cursor.Size();
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    }
    static FLAC__bool IsAtEnd(const FLAC__StreamDecoder*, void* client) { return Self(client).m_cursor.AtEnd(); }

    static FLAC__StreamDecoderWriteStatus TakeBlock(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                    const FLAC__int32* const buffer[], void* client) {
        CSoundFlacDecoder& self = Self(client);
        const uint32_t channels = self.m_info.channels;
        // Each FLAC frame header states its own channel count and depth. A frame that differs from
        // m_info would make the loops below read missing channel buffers or scale wrongly, so it
        // ends decoding.
        if (!self.m_hasInfo || frame->header.channels != channels || frame->header.bits_per_sample != self.m_info.bits) {
            self.m_damaged = true;
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }
        const uint32_t frames = frame->header.blocksize;
        self.m_pending.resize(size_t(frames) * channels);
        // Maps full scale to [-1, 1): at 16 bits the factor is 1/32768, so -32768 becomes -1 and
        // 32767 just under 1.
        const float scale = 1.0f / float(1u << (self.m_info.bits - 1));
        // libFLAC gives one array a channel; the buffer is interleaved, so in stereo frame 3 of
        // channel 1 goes to index 7.
        for (uint32_t channel = 0; channel < channels; ++channel)
            for (uint32_t i = 0; i < frames; ++i)
                self.m_pending[size_t(i) * channels + channel] = float(buffer[channel][i]) * scale;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void TakeMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client) {
        CSoundFlacDecoder& self = Self(client);
        if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO) {
            const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
            // Returning here leaves m_hasInfo false, which makes Open fail.
            if (info.channels < 1 || info.channels > SOUND_DECODER_MAX_CHANNELS || info.bits_per_sample < SOUND_FLAC_MIN_BITS ||
                info.bits_per_sample > SOUND_FLAC_MAX_BITS || info.sample_rate == 0)
                return;
            // FLAC states a total of 0 samples when the length is unknown.
            self.m_info = {SOUND_CODEC_FLAC, info.channels, info.sample_rate, info.total_samples, info.bits_per_sample};
            // Blocks up to the stated maximum then fit without a new allocation, since clear keeps
            // the capacity.
            self.m_pending.reserve(size_t(info.max_blocksize) * info.channels);
            self.m_hasInfo = true;
        } else if (metadata->type == FLAC__METADATA_TYPE_VORBIS_COMMENT) {
            const FLAC__StreamMetadata_VorbisComment& tags = metadata->data.vorbis_comment;
            // The entries belong to the library and last only for this callback; they are taken by
            // their stated length, not up to a terminator.
            for (uint32_t i = 0; i < tags.num_comments; ++i)
                self.m_comments.emplace_back(reinterpret_cast<const char*>(tags.comments[i].entry), tags.comments[i].length);
        }
    }

    // Any error libFLAC reports, such as lost sync or a checksum mismatch, counts as damage,
    // although the library itself could search for the next frame and go on.
    static void NoteError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* client) {
        Self(client).m_damaged = true;
    }

    CSoundImageCursor m_cursor;
    FLAC__StreamDecoder* m_decoder;
    bool m_hasInfo = false;
    std::vector<float> m_pending;  // the decoded block, interleaved
    size_t m_next = 0;             // its first frame not yet read
};

}  // namespace

std::unique_ptr<ISoundDecoder> SoundFlacOpen(const void* image, size_t bytes) {
    return SoundCodecOpen<CSoundFlacDecoder>(image, bytes, "fLaC");
}
