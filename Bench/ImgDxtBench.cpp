// DXT1 and DXT5 encoding and decoding of 1024 x 1024 images, a photograph
// and a synthetic picture, against libsquish's range fit and cluster fit:
// megapixels per second and the RMS error of the decoded image side by
// side, then our encode and decode speed over libsquish's range fit.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/Img/ImgDxt.h"

#include <benchmark/benchmark.h>
#include <squish.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Measures a DXT1 and DXT5 block codec beside libsquish on a photograph and a generated picture.
// The images are ARGB words, turned into RGBA bytes for libsquish, and both codecs keep their
// blocks in one layout, row by row, so either decoder can read our blocks. The entry point builds
// the images and registers benchmarks that hold pointers to them, then hands over to the shared
// runner. Encode rows also report the error after decoding, while ratio rows time both sides in
// turn within one loop.
constexpr uint32_t DXT_BENCH_SIDE = 1024;
// 1024 / 4 = 256 blocks a side, 65,536 in all. The loops handle whole blocks only, so the side
// must stay a multiple of 4.
constexpr uint32_t DXT_BENCH_BLOCKS = DXT_BENCH_SIDE / 4;
constexpr double DXT_BENCH_MIN_SECONDS = 0.5;
// A freely licensed photograph (LGPL 3, "Colorful Cups" by Dmitri Popov)
// from the Debian package plasma-workspace-wallpapers.
constexpr const char* DXT_BENCH_PHOTO = "/usr/share/wallpapers/ColorfulCups/contents/images/2560x1600.jpg";
constexpr const char* DXT_BENCH_CONVERT = "/usr/bin/convert";

using DxtBenchImage = std::vector<uint32_t>;  // ARGB words, row by row

// Ties our alpha encoding to the libsquish flag and block size of the same format. The three must
// agree, since the size sets both the buffer lengths and the offset of each block.
struct DxtBenchFormat {
    const char* name;
    unsigned alphaEnc;
    int squishFlag;
    uint32_t blockBytes;
};

// Registered benchmarks keep the addresses of these rows, so the table needs static storage.
const DxtBenchFormat s_dxtBenchFormats[] = {
    {"DXT1", DXT_ALPHA_ONE_BIT, squish::kDxt1, 8},
    {"DXT5", DXT_ALPHA_INTERPOLATED, squish::kDxt5, 16},
};

// The values index s_dxtBenchCodecNames, so both lists must keep the same order.
enum DxtBenchCodec { DXT_BENCH_OURS, DXT_BENCH_RANGE_FIT, DXT_BENCH_CLUSTER_FIT };
const char* const s_dxtBenchCodecNames[] = {"ours", "squishRangeFit", "squishClusterFit"};

bool DxtBenchFileExists(const char* path) {
    struct stat info {};
    return stat(path, &info) == 0;
}

// The photograph scaled to 1024 x 1024 ARGB; empty when it cannot be had.
DxtBenchImage DxtBenchLoadPhoto(std::string* why) {
    // Both paths are checked first so that the message can name what is needed. *why is written
    // only on failure, together with an empty image.
    if (!DxtBenchFileExists(DXT_BENCH_CONVERT) || !DxtBenchFileExists(DXT_BENCH_PHOTO)) {
        *why = std::string("needs ") + DXT_BENCH_CONVERT + " (imagemagick) and " + DXT_BENCH_PHOTO +
               " (plasma-workspace-wallpapers)";
        return {};
    }
    // The "!" forces the exact size whatever the photograph's proportions, which fixes the output
    // at 1024 x 1024 x 4 = 4,194,304 bytes; "rgba:-" sends them raw to standard output.
    const std::string command = std::string(DXT_BENCH_CONVERT) + " '" + DXT_BENCH_PHOTO + "' -resize " +
                                std::to_string(DXT_BENCH_SIDE) + "x" + std::to_string(DXT_BENCH_SIDE) +
                                "! -depth 8 rgba:-";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        *why = "cannot run " + command;
        return {};
    }
    std::vector<uint8_t> rgba(size_t(DXT_BENCH_SIDE) * DXT_BENCH_SIDE * 4);
    // fread returns short only at end of file or on an error, so a converter that fails early
    // shows up in the byte count below.
    const size_t read = fread(rgba.data(), 1, rgba.size(), pipe);
    pclose(pipe);
    if (read != rgba.size()) {
        *why = "the photograph did not convert";
        return {};
    }
    DxtBenchImage image(size_t(DXT_BENCH_SIDE) * DXT_BENCH_SIDE);
    for (size_t i = 0; i < image.size(); ++i) {
        const uint8_t* p = &rgba[4 * i];
        // Bytes 10 20 30 FF (hexadecimal) become the word FF102030.
        image[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    return image;
}

// Gradients, hard-edged discs, a checker of fine detail and an alpha ramp.
DxtBenchImage DxtBenchSynthetic() {
    DxtBenchImage image(size_t(DXT_BENCH_SIDE) * DXT_BENCH_SIDE);
    uint32_t noise = 1;
    for (uint32_t y = 0; y < DXT_BENCH_SIDE; ++y) {
        for (uint32_t x = 0; x < DXT_BENCH_SIDE; ++x) {
            // Unsigned arithmetic wraps modulo 2^32, and the fixed start value makes the picture
            // the same on every run.
            noise = noise * 1664525u + 1013904223u;
            uint32_t red = x / 4;
            uint32_t green = y / 4;
            uint32_t blue = ((x + y) / 8) & 0xFF;
            const int dx = int(x % 256) - 128;
            const int dy = int(y % 256) - 128;
            // One disc of radius 80 sits at the centre of each 256 x 256 tile, 16 in all. Its edge
            // crosses blocks, so some of them mix two unrelated colours.
            if (dx * dx + dy * dy < 80 * 80) {
                red = 255 - red;
                blue = (x / 64 + y / 64) % 2 ? 230 : 40;
            }
            // In the bottom quarter, 2 x 2 cells alternate between two greens 128 apart, so every
            // 4 x 4 block there holds both.
            if (y >= 768 && ((x / 2 + y / 2) & 1))
                green = (green + 128) & 0xFF;
            // The top four bits add 0 to 15. The mask keeps a sum above 255 out of the green bits:
            // 250 + 10 becomes 4.
            blue = (blue + (noise >> 28)) & 0xFF;
            // Runs from 0 in the first column to 255 in the last; column 512 gives 130,560 / 1023
            // = 127.
            const uint32_t alpha = (x * 255) / (DXT_BENCH_SIDE - 1);
            image[size_t(y) * DXT_BENCH_SIDE + x] = (alpha << 24) | (red << 16) | (green << 8) | blue;
        }
    }
    return image;
}

// Pixel i lies in row i / 4 and column i % 4 of the block. For bx = 2, by = 1, i = 6 that is image
// row 5, column 10, so index 5 * 1024 + 10 = 5130.
void DxtBenchGatherBlock(uint32_t pixels[16], const DxtBenchImage& image, uint32_t bx, uint32_t by) {
    for (uint32_t i = 0; i < 16; ++i)
        pixels[i] = image[size_t(by * 4 + i / 4) * DXT_BENCH_SIDE + bx * 4 + i % 4];
}

// The caller must have sized the buffer for all the blocks. Block bx = 3, by = 2 of DXT5 starts at
// byte (2 * 256 + 3) * 16 = 8240.
void DxtBenchEncodeOurs(std::vector<uint8_t>& blocks, const DxtBenchImage& image, const DxtBenchFormat& format) {
    for (uint32_t by = 0; by < DXT_BENCH_BLOCKS; ++by) {
        for (uint32_t bx = 0; bx < DXT_BENCH_BLOCKS; ++bx) {
            uint32_t pixels[16];
            DxtBenchGatherBlock(pixels, image, bx, by);
            // Four words hold the larger, 16-byte DXT5 block; for DXT1 only the first 8 bytes are
            // copied out.
            uint32_t words[4];
            unsigned count = 0;
            ImgDxtEncodeBlock(words, &count, pixels, format.alphaEnc, DXT_COLOR_PLAIN);
            memcpy(&blocks[(size_t(by) * DXT_BENCH_BLOCKS + bx) * format.blockBytes], words, format.blockBytes);
        }
    }
}

// Also decodes libsquish's blocks when the encoders are compared, so that differences in error
// come from the encoders and not from two decoders.
void DxtBenchDecodeOurs(DxtBenchImage& image, const std::vector<uint8_t>& blocks, const DxtBenchFormat& format) {
    for (uint32_t by = 0; by < DXT_BENCH_BLOCKS; ++by) {
        for (uint32_t bx = 0; bx < DXT_BENCH_BLOCKS; ++bx) {
            uint32_t pixels[16];
            ImgDxtDecodeBlock(pixels, &blocks[(size_t(by) * DXT_BENCH_BLOCKS + bx) * format.blockBytes],
                              format.alphaEnc, DXT_COLOR_PLAIN);
            // 16 bytes are one block row of four pixels; successive rows land a whole image row
            // apart.
            for (uint32_t row = 0; row < 4; ++row)
                memcpy(&image[size_t(by * 4 + row) * DXT_BENCH_SIDE + bx * 4], pixels + 4 * row, 16);
        }
    }
}

// Shifting values rather than copying memory gives the R, G, B, A byte order libsquish expects,
// whatever the machine's byte order.
std::vector<uint8_t> DxtBenchToRgba(const DxtBenchImage& image) {
    std::vector<uint8_t> rgba(image.size() * 4);
    for (size_t i = 0; i < image.size(); ++i) {
        rgba[4 * i] = uint8_t(image[i] >> 16);
        rgba[4 * i + 1] = uint8_t(image[i] >> 8);
        rgba[4 * i + 2] = uint8_t(image[i]);
        rgba[4 * i + 3] = uint8_t(image[i] >> 24);
    }
    return rgba;
}

// libsquish's CompressImage and DecompressImage share the blocks out to
// OpenMP threads, and this thread's processor time would count only its
// own share: the peer codes block by block on this thread, as ours does.
void DxtBenchSquishEncode(std::vector<uint8_t>& blocks, const std::vector<uint8_t>& rgba, int flags,
                          uint32_t blockBytes) {
    for (uint32_t by = 0; by < DXT_BENCH_BLOCKS; ++by) {
        for (uint32_t bx = 0; bx < DXT_BENCH_BLOCKS; ++bx) {
            // 16 pixels of 4 bytes each. Gathering the rows into this buffer is part of the timed
            // work, just as our encoder gathers its own pixels.
            uint8_t block[64];
            for (uint32_t row = 0; row < 4; ++row)
                memcpy(block + 16 * row, &rgba[(size_t(by * 4 + row) * DXT_BENCH_SIDE + bx * 4) * 4], 16);
            squish::Compress(block, &blocks[(size_t(by) * DXT_BENCH_BLOCKS + bx) * blockBytes], flags);
        }
    }
}

void DxtBenchSquishDecode(std::vector<uint8_t>& rgba, const std::vector<uint8_t>& blocks, int flags,
                          uint32_t blockBytes) {
    for (uint32_t by = 0; by < DXT_BENCH_BLOCKS; ++by) {
        for (uint32_t bx = 0; bx < DXT_BENCH_BLOCKS; ++bx) {
            uint8_t block[64];
            squish::Decompress(block, &blocks[(size_t(by) * DXT_BENCH_BLOCKS + bx) * blockBytes], flags);
            for (uint32_t row = 0; row < 4; ++row)
                memcpy(&rgba[(size_t(by * 4 + row) * DXT_BENCH_SIDE + bx * 4) * 4], block + 16 * row, 16);
        }
    }
}

// Ours reads the ARGB words and libsquish the RGBA bytes. Both must hold the same picture,
// converted beforehand so that the conversion is not timed.
void DxtBenchEncode(std::vector<uint8_t>& blocks, const DxtBenchImage& image, const std::vector<uint8_t>& rgba,
                    const DxtBenchFormat& format, DxtBenchCodec codec) {
    if (codec == DXT_BENCH_OURS) {
        DxtBenchEncodeOurs(blocks, image, format);
        return;
    }
    const int fit = codec == DXT_BENCH_RANGE_FIT ? squish::kColourRangeFit : squish::kColourClusterFit;
    DxtBenchSquishEncode(blocks, rgba, format.squishFlag | fit, format.blockBytes);
}

// RMS over the colour channels, and over alpha, of the decoded image;
// DXT1's transparent pixels count by their alpha only.
void DxtBenchRms(double* colorRms, double* alphaRms, const DxtBenchImage& decoded, const DxtBenchImage& image) {
    double color = 0;
    double alpha = 0;
    for (size_t i = 0; i < image.size(); ++i) {
        for (unsigned shift = 0; shift < 24; shift += 8) {
            // Each channel becomes a double before the subtraction; unsigned values would wrap
            // when the decoded one is smaller.
            const double diff = double((decoded[i] >> shift) & 0xFF) - double((image[i] >> shift) & 0xFF);
            // A pixel decoded with alpha 0 adds no colour error, yet still counts in the divisor
            // below.
            color += decoded[i] >> 24 ? diff * diff : 0;
        }
        const double diff = double(decoded[i] >> 24) - double(image[i] >> 24);
        alpha += diff * diff;
    }
    *colorRms = std::sqrt(color / (double(image.size()) * 3));
    *alphaRms = std::sqrt(alpha / double(image.size()));
}

void DxtBenchSetRate(benchmark::State& state) {
    // The counter holds the total megapixels, about 1.05 per iteration, and kIsRate makes the
    // library divide it by the measured time.
    state.counters["MP/s"] = benchmark::Counter(double(state.iterations()) * DXT_BENCH_SIDE * DXT_BENCH_SIDE / 1e6,
                                                benchmark::Counter::kIsRate);
}

// The error is measured after the loop, on the blocks left by the last iteration, so decoding and
// comparing stay out of the timing.
void DxtBenchEncodeRun(benchmark::State& state, const DxtBenchImage* image, const DxtBenchFormat* format,
                       DxtBenchCodec codec) {
    const std::vector<uint8_t> rgba = DxtBenchToRgba(*image);
    std::vector<uint8_t> blocks(size_t(DXT_BENCH_BLOCKS) * DXT_BENCH_BLOCKS * format->blockBytes);
    for (auto _ : state) {
        DxtBenchEncode(blocks, *image, rgba, *format, codec);
        benchmark::DoNotOptimize(blocks.data());
    }
    DxtBenchImage decoded(image->size());
    DxtBenchDecodeOurs(decoded, blocks, *format);
    double colorRms = 0;
    double alphaRms = 0;
    DxtBenchRms(&colorRms, &alphaRms, decoded, *image);
    DxtBenchSetRate(state);
    state.counters["rmsColor"] = colorRms;
    state.counters["rmsAlpha"] = alphaRms;
}

// Decoding our blocks: ours against libsquish's decoder.
void DxtBenchDecodeRun(benchmark::State& state, const DxtBenchImage* image, const DxtBenchFormat* format,
                       DxtBenchCodec codec) {
    std::vector<uint8_t> blocks(size_t(DXT_BENCH_BLOCKS) * DXT_BENCH_BLOCKS * format->blockBytes);
    // Both decoders get these same blocks, encoded once before timing starts.
    DxtBenchEncodeOurs(blocks, *image, *format);
    DxtBenchImage decoded(image->size());
    std::vector<uint8_t> rgba(image->size() * 4);
    for (auto _ : state) {
        if (codec == DXT_BENCH_OURS)
            DxtBenchDecodeOurs(decoded, blocks, *format);
        else
            DxtBenchSquishDecode(rgba, blocks, format->squishFlag, format->blockBytes);
        // One of the two buffers is idle, depending on the codec; naming both keeps the writes to
        // the active one from being optimized away.
        benchmark::DoNotOptimize(decoded.data());
        benchmark::DoNotOptimize(rgba.data());
    }
    DxtBenchSetRate(state);
}

// This thread's processor time in nanoseconds: steadier than the wall
// clock on a shared machine.
int64_t DxtBenchThreadNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Widening before the multiplication keeps the product in 64 bits even where time_t is
    // narrower.
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Ours and libsquish's range fit alternately in one loop: speed is the
// range fit's time over ours (above 1 we are faster).
void DxtBenchRatioRun(benchmark::State& state, const DxtBenchImage* image, const DxtBenchFormat* format,
                      bool decode) {
    const std::vector<uint8_t> rgba = DxtBenchToRgba(*image);
    std::vector<uint8_t> blocks(size_t(DXT_BENCH_BLOCKS) * DXT_BENCH_BLOCKS * format->blockBytes);
    // Decode rows need this: their loop reads the blocks but never writes them. Encode rows simply
    // overwrite them.
    DxtBenchEncodeOurs(blocks, *image, *format);
    DxtBenchImage decoded(image->size());
    // Serves as libsquish's output both ways. It is sized for decoded pixels, 4 MiB, which more
    // than covers the 1 MiB of DXT5 blocks, and being separate it leaves our blocks untouched.
    std::vector<uint8_t> squishOut(image->size() * 4);
    int64_t ours = 0;
    int64_t theirs = 0;
    for (auto _ : state) {
        const int64_t start = DxtBenchThreadNanoseconds();
        if (decode)
            DxtBenchDecodeOurs(decoded, blocks, *format);
        else
            DxtBenchEncodeOurs(blocks, *image, *format);
        // One reading ends our share and starts libsquish's, so both are timed back to back within
        // the same iteration.
        const int64_t middle = DxtBenchThreadNanoseconds();
        if (decode)
            DxtBenchSquishDecode(squishOut, blocks, format->squishFlag, format->blockBytes);
        else
            DxtBenchSquishEncode(squishOut, rgba, format->squishFlag | squish::kColourRangeFit, format->blockBytes);
        ours += middle - start;
        theirs += DxtBenchThreadNanoseconds() - middle;
        benchmark::DoNotOptimize(squishOut.data());
    }
    // The library's own timing covers both sides together, so the ratio comes from these two sums,
    // converted to seconds.
    BenchSetRatio(state, double(ours) * 1e-9, double(theirs) * 1e-9);
}

// Only pointers to the image and the format row are passed on, so both must outlive the benchmark
// run. Names come out like "Encode/photo/DXT1/ours".
void DxtBenchRegister(const std::string& imageName, const DxtBenchImage* image) {
    for (const DxtBenchFormat& format : s_dxtBenchFormats) {
        const std::string suffix = std::string("/") + imageName + "/" + format.name;
        for (DxtBenchCodec codec : {DXT_BENCH_OURS, DXT_BENCH_RANGE_FIT, DXT_BENCH_CLUSTER_FIT}) {
            benchmark::RegisterBenchmark(("Encode" + suffix + "/" + s_dxtBenchCodecNames[codec]).c_str(),
                                         DxtBenchEncodeRun, image, &format, codec)
                ->MinTime(DXT_BENCH_MIN_SECONDS)
                ->Unit(benchmark::kMillisecond);
        }
        // Cluster fit is left out because the fit is a choice of the encoder and makes no
        // difference to decoding.
        for (DxtBenchCodec codec : {DXT_BENCH_OURS, DXT_BENCH_RANGE_FIT}) {
            const char* name = codec == DXT_BENCH_OURS ? "ours" : "squish";
            benchmark::RegisterBenchmark(("Decode" + suffix + "/" + name).c_str(), DxtBenchDecodeRun, image, &format,
                                         codec)
                ->MinTime(DXT_BENCH_MIN_SECONDS)
                ->Unit(benchmark::kMillisecond);
        }
        for (bool decode : {false, true}) {
            benchmark::RegisterBenchmark(((decode ? "DecodeRatio" : "EncodeRatio") + suffix).c_str(),
                                         DxtBenchRatioRun, image, &format, decode)
                ->MinTime(DXT_BENCH_MIN_SECONDS)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string why;
    // Static, so the pointers held by the registered benchmarks stay valid. An empty photograph is
    // not registered, as the runs would index past its end.
    static const DxtBenchImage photo = DxtBenchLoadPhoto(&why);
    static const DxtBenchImage synthetic = DxtBenchSynthetic();
    if (!photo.empty())
        DxtBenchRegister("photo", &photo);
    DxtBenchRegister("synthetic", &synthetic);
    // The synthetic rows still run and report when the photograph is absent; only the exit status
    // then changes, to 1 whatever the result was.
    const int result = BenchMainWithRatios(argc, argv, "DXT codec against libsquish range fit (its time / ours):");
    // The photograph's rows are part of the comparison: without it the run fails.
    if (photo.empty()) {
        fprintf(stderr, "%s: cannot compare the photograph's rows: %s\n", program_invocation_short_name, why.c_str());
        return 1;
    }
    return result;
}
