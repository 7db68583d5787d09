// Decoding 10 s of stereo at 44.1 kHz (a tone with noise), Ogg Vorbis and
// FLAC images made by oggenc and flac, through the sound kit's decoders
// into interleaved floats, against libvorbisfile (ov_read_float) and libFLAC
// (its stream decoder, samples turned into floats the same way) called
// directly on the same bytes. "speed" is the library's time over ours
// (above 1 we are faster).

#include "Bench/BenchRatioReporter.h"
#include "Kits/Sound/SoundDecoder.h"

#include <FLAC/stream_decoder.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Two benchmarks are registered in main, and each hands a pair of callables to BenchRatioLoop,
// ours and the direct library call, over one image held in memory. Each pass opens a fresh
// decoder, decodes the whole image in blocks and aborts unless exactly SOUND_BENCH_FRAMES frames
// came out, so a decoder that stops early can't look fast. The images are made on first use, which
// needs oggenc and flac on the path. Both sides write into one shared output buffer, so passes
// must not run at the same time.
constexpr uint32_t SOUND_BENCH_RATE = 44100;
constexpr uint32_t SOUND_BENCH_FRAMES = SOUND_BENCH_RATE * 10;
constexpr uint32_t SOUND_BENCH_CHUNK = 4096;
constexpr double SOUND_BENCH_MIN_SECONDS = 0.5;

// A file that can't be opened gives an empty vector, not an error; the decoders' own checks abort
// on it later.
std::vector<uint8_t> SoundBenchReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* file = fopen(path.c_str(), "rb")) {
        uint8_t buffer[65536];
        for (size_t got; (got = fread(buffer, 1, sizeof(buffer), file)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + got);
        fclose(file);
    }
    return bytes;
}

// Writes the low bytes first, as WAV wants: 44100 (0xAC44) in 4 bytes goes out as 44 AC 00 00.
// Higher bytes are dropped, so a negative sample keeps its two's complement form in 2 bytes.
void SoundBenchPut(FILE* file, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        fputc(int((value >> (8 * i)) & 255), file);
}

// The source as a 16-bit stereo WAV, and the two images the tools make of it.
struct SoundBenchImages {
    std::vector<uint8_t> ogg;
    std::vector<uint8_t> flac;
};

SoundBenchImages SoundBenchMakeImages() {
    char pattern[] = "/tmp/SoundDecodeBench.XXXXXX";
    // mkdtemp writes the folder's name over the X characters, so pattern has to be a writable
    // array.
    if (!mkdtemp(pattern))
        abort();
    const std::string folder = pattern;
    const std::string wav = folder + "/source.wav";
    FILE* file = fopen(wav.c_str(), "wb");
    if (!file)
        abort();
    const uint32_t dataBytes = SOUND_BENCH_FRAMES * 4;
    fwrite("RIFF", 1, 4, file);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus 1,764,000 bytes of samples.
    SoundBenchPut(file, 36 + dataBytes, 4);
    fwrite("WAVEfmt ", 1, 8, file);
    // The format chunk: 16 bytes long, PCM, 2 channels, the rate, 176,400 bytes a second, 4 bytes
    // a frame, 16 bits a sample.
    SoundBenchPut(file, 16, 4);
    SoundBenchPut(file, 1, 2);
    SoundBenchPut(file, 2, 2);
    SoundBenchPut(file, SOUND_BENCH_RATE, 4);
    SoundBenchPut(file, SOUND_BENCH_RATE * 4, 4);
    SoundBenchPut(file, 4, 2);
    SoundBenchPut(file, 16, 2);
    fwrite("data", 1, 4, file);
    SoundBenchPut(file, dataBytes, 4);
    // A fixed seed gives the same samples in every run, so results stay comparable.
    uint32_t seed = 1;
    for (uint32_t frame = 0; frame < SOUND_BENCH_FRAMES; ++frame) {
        for (uint32_t channel = 0; channel < 2; ++channel) {
            seed = seed * 1664525u + 1013904223u;
            // The left channel is 330 Hz and the right 440 Hz, so the two channels differ.
            const double tone = 0.5 * std::sin(2.0 * M_PI * (330.0 + 110.0 * channel) * frame / SOUND_BENCH_RATE);
            // The top 24 bits of seed over 2^23 lie in 0 to just under 2, so the noise stays
            // within 0.05 either way. With the tone the peak is 0.55, about 18,022 as a sample,
            // which can't overflow 16 bits.
            const double noise = 0.05 * (double(seed >> 8) / double(1u << 23) - 1.0);
            SoundBenchPut(file, uint32_t(int32_t(std::lround((tone + noise) * 32767.0))), 2);
        }
    }
    // Closing flushes the buffered samples; the tools would otherwise read a truncated file.
    fclose(file);
    const std::string commands = "oggenc -Q -q 4 -o " + folder + "/bench.ogg " + wav + " && flac -s -f -o " + folder +
                                 "/bench.flac " + wav;
    if (system(commands.c_str()) != 0) {
        fprintf(stderr, "SoundDecodeBench: oggenc or flac failed (vorbis-tools, flac)\n");
        abort();
    }
    // Both images must be in memory before the folder is removed. The timed passes then touch no
    // files.
    SoundBenchImages images{SoundBenchReadFile(folder + "/bench.ogg"), SoundBenchReadFile(folder + "/bench.flac")};
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return images;
}

// The static local runs the encoders once, however often the benchmarks are called.
const SoundBenchImages& SoundBenchGetImages() {
    static const SoundBenchImages images = SoundBenchMakeImages();
    return images;
}

// Holds one chunk of 4096 stereo frames, 8192 floats; each block overwrites the one before.
std::vector<float>& SoundBenchOut() {
    static std::vector<float> out(size_t(SOUND_BENCH_CHUNK) * 2);
    return out;
}

// Taking the opener as a function pointer lets both formats share this loop. Opening and
// destroying the decoder are part of the measured pass, as they are on the library's side.
void SoundBenchOurs(std::unique_ptr<ISoundDecoder> (*open)(const void*, size_t), const std::vector<uint8_t>& image) {
    std::unique_ptr<ISoundDecoder> decoder = open(image.data(), image.size());
    if (!decoder)
        abort();
    uint64_t frames = 0;
    for (uint32_t got; (got = decoder->Read(SoundBenchOut().data(), SOUND_BENCH_CHUNK)) > 0;)
        frames += got;
    if (frames != SOUND_BENCH_FRAMES)
        abort();
    benchmark::DoNotOptimize(SoundBenchOut()[0]);
}

// libvorbisfile over the same memory.
struct SoundBenchMemory {
    const std::vector<uint8_t>* image;
    // Stays between 0 and the image's size, so the subtraction in the read callbacks can't wrap.
    size_t position;
};

// Follows fread: the result counts items, not bytes, and is 0 at the end of the image.
size_t SoundBenchVorbisRead(void* out, size_t size, size_t count, void* source) {
    SoundBenchMemory& memory = *static_cast<SoundBenchMemory*>(source);
    const size_t bytes = std::min(size * count, memory.image->size() - memory.position);
    memcpy(out, memory.image->data() + memory.position, bytes);
    memory.position += bytes;
    return size ? bytes / size : 0;
}

// Follows fseek. Landing exactly on the end is allowed, as libvorbisfile does to find the length;
// a target outside the image returns -1 and leaves position unchanged.
int SoundBenchVorbisSeek(void* source, ogg_int64_t offset, int whence) {
    SoundBenchMemory& memory = *static_cast<SoundBenchMemory*>(source);
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(memory.position) : int64_t(memory.image->size());
    if (base + offset < 0 || base + offset > int64_t(memory.image->size()))
        return -1;
    memory.position = size_t(base + offset);
    return 0;
}

long SoundBenchVorbisTell(void* source) {
    return long(static_cast<SoundBenchMemory*>(source)->position);
}

void SoundBenchVorbisDirect(const std::vector<uint8_t>& image) {
    SoundBenchMemory memory{&image, 0};
    OggVorbis_File file;
    // No close callback, because the image is borrowed and ov_clear has nothing of ours to
    // release.
    const ov_callbacks callbacks = {SoundBenchVorbisRead, SoundBenchVorbisSeek, nullptr, SoundBenchVorbisTell};
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0)
        abort();
    float* out = SoundBenchOut().data();
    uint64_t frames = 0;
    for (;;) {
        float** pcm = nullptr;
        int link = 0;
        // May return fewer frames than asked for. Zero is the end and a negative value an error;
        // both leave the loop, and the frame count below tells them apart.
        const long got = ov_read_float(&file, &pcm, int(SOUND_BENCH_CHUNK), &link);
        if (got <= 0)
            break;
        for (long i = 0; i < got; ++i) {
            // The library hands out one array per channel, so frame 3 goes to out[6] and out[7].
            out[i * 2] = pcm[0][i];
            out[i * 2 + 1] = pcm[1][i];
        }
        frames += uint64_t(got);
    }
    ov_clear(&file);
    if (frames != SOUND_BENCH_FRAMES)
        abort();
    benchmark::DoNotOptimize(out[0]);
}

// libFLAC over the same memory.
struct SoundBenchFlac {
    SoundBenchMemory memory;
    uint64_t frames;
};

// On entry *bytes is the buffer's room, on return the number of bytes given.
FLAC__StreamDecoderReadStatus SoundBenchFlacRead(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                                 void* client) {
    SoundBenchMemory& memory = static_cast<SoundBenchFlac*>(client)->memory;
    *bytes = std::min(*bytes, memory.image->size() - memory.position);
    memcpy(buffer, memory.image->data() + memory.position, *bytes);
    memory.position += *bytes;
    return *bytes ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
}

FLAC__StreamDecoderWriteStatus SoundBenchFlacWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                   const FLAC__int32* const buffer[], void* client) {
    float* out = SoundBenchOut().data();
    // The clamp keeps writes inside the shared buffer whatever block size the stream declares.
    const uint32_t frames = std::min(frame->header.blocksize, SOUND_BENCH_CHUNK);
    for (uint32_t i = 0; i < frames; ++i) {
        // Samples are 16-bit integers here, so -32768 becomes -1.0 and 16384 becomes 0.5.
        out[i * 2] = float(buffer[0][i]) * (1.0f / 32768.0f);
        out[i * 2 + 1] = float(buffer[1][i]) * (1.0f / 32768.0f);
    }
    static_cast<SoundBenchFlac*>(client)->frames += frame->header.blocksize;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void SoundBenchFlacError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {
    abort();
}

void SoundBenchFlacDirect(const std::vector<uint8_t>& image) {
    SoundBenchFlac client{{&image, 0}, 0};
    FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
    // The null arguments are the optional seek, tell, length, end-of-file and metadata callbacks;
    // a straight decode from first byte to last needs none. The || chain checks the frame count
    // only after decoding has finished.
    if (FLAC__stream_decoder_init_stream(decoder, SoundBenchFlacRead, nullptr, nullptr, nullptr, nullptr,
                                         SoundBenchFlacWrite, nullptr, SoundBenchFlacError,
                                         &client) != FLAC__STREAM_DECODER_INIT_STATUS_OK ||
        !FLAC__stream_decoder_process_until_end_of_stream(decoder) || client.frames != SOUND_BENCH_FRAMES)
        abort();
    FLAC__stream_decoder_delete(decoder);
    benchmark::DoNotOptimize(SoundBenchOut()[0]);
}

void SoundBenchVorbisRatio(benchmark::State& state) {
    // The reference is to the static images, so it outlives the lambdas; the first call encodes
    // before the loop starts.
    const std::vector<uint8_t>& ogg = SoundBenchGetImages().ogg;
    BenchRatioLoop(state, [&] { SoundBenchOurs(SoundVorbisOpen, ogg); }, [&] { SoundBenchVorbisDirect(ogg); });
    state.counters["file_bytes"] = double(ogg.size());
}

void SoundBenchFlacRatio(benchmark::State& state) {
    const std::vector<uint8_t>& flac = SoundBenchGetImages().flac;
    BenchRatioLoop(state, [&] { SoundBenchOurs(SoundFlacOpen, flac); }, [&] { SoundBenchFlacDirect(flac); });
    state.counters["file_bytes"] = double(flac.size());
}

}  // namespace

int main(int argc, char** argv) {
    // Registration has to come before BenchMainWithRatios.
    benchmark::RegisterBenchmark("DecodeRatio/Vorbis", SoundBenchVorbisRatio)
        ->MinTime(SOUND_BENCH_MIN_SECONDS)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DecodeRatio/Flac", SoundBenchFlacRatio)
        ->MinTime(SOUND_BENCH_MIN_SECONDS)
        ->Unit(benchmark::kMillisecond);
    return BenchMainWithRatios(argc, argv,
                               "Sound decoding: libvorbisfile's and libFLAC's time over ours (above 1 we are faster)");
}
