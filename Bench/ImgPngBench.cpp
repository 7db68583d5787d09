// Reading 1024 x 1024 PNG files (8-bit RGB and RGBA, written by our PNG
// writer) through the image decoder, as the texture loader does (the file
// gathered whole, the probe, then the kit's libpng run into the level),
// against libpng called directly on the same bytes into a buffer of the
// same size. "speed" is libpng's time over ours (above 1 we are faster).

#include "Bench/BenchImgDecode.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgGdiplus.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgSize.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Saves a generated picture as a PNG, then decodes it over and over through the image decoder,
// through libpng, or through both in turn. CPngBenchFile owns the file bytes and the one level
// that both readers fill, and each benchmark builds its own before the loop, so generating and
// saving are not timed. A failed save or read aborts the process, so it can't pass for a fast
// result. main registers a ratio row and two single rows for each format.
constexpr ImgDims PNG_BENCH_DIMS = {1024, 1024};
constexpr double PNG_BENCH_MIN_SECONDS = 0.5;

// A picture that compresses as photographs do: smooth colours with noise.
std::vector<uint8_t> PngBenchPixels(unsigned pixelBytes) {
    std::vector<uint8_t> pixels(size_t(PNG_BENCH_DIMS.x) * PNG_BENCH_DIMS.y * pixelBytes);
    uint32_t seed = 7;
    for (uint32_t y = 0; y < PNG_BENCH_DIMS.y; ++y) {
        for (uint32_t x = 0; x < PNG_BENCH_DIMS.x; ++x) {
            uint8_t* pixel = &pixels[(size_t(y) * PNG_BENCH_DIMS.x + x) * pixelBytes];
            seed = seed * 1103515245u + 12345;
            // Takes four bits from the middle of the seed, 0 to 15, because the low bits of such a
            // generator repeat after a few steps.
            const unsigned noise = (seed >> 16) & 15;
            // x / 4 covers 0 to 255 across the picture, and the noise can push it over the end,
            // where the mask wraps it: x = 1020 with noise 10 gives 265, stored as 9.
            pixel[0] = uint8_t((x / 4 + noise) & 255);
            pixel[1] = uint8_t((y / 4 + noise / 2) & 255);
            pixel[2] = uint8_t(((x + y) / 8 + noise) & 255);
            // The remainder keeps alpha between 192 and 255. At x = 800 with noise 5, 105 % 64 is
            // 41 and alpha is 214.
            if (pixelBytes == 4)
                pixel[3] = uint8_t(255 - (x / 8 + noise) % 64);
        }
    }
    return pixels;
}

// A read position in bytes owned by someone else. The offset never passes size, which PngBenchRead
// relies on and keeps.
struct PngBenchSource {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

void PngBenchRead(png_structp png, png_bytep out, size_t count) {
    PngBenchSource* source = static_cast<PngBenchSource*>(png_get_io_ptr(png));
    // Comparing with what is left can't overflow, as offset + count could. png_error does not
    // return: it jumps back to the setjmp in PngBenchLibpngRun.
    if (count > source->size - source->offset)
        png_error(png, "file ends early");
    memcpy(out, source->data + source->offset, count);
    source->offset += count;
}

// libpng as its manual shows it, rows blue first, into rows.
bool PngBenchLibpngRun(png_structp png, png_infop info, PngBenchSource* source, png_bytep* rows) {
    // Returns zero when first called, and non-zero when libpng jumps back here after an error.
    // Such a jump runs no destructors, so this function should hold no objects that need one.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, source, PngBenchRead);
    png_read_info(png, info);
    // Transformations must be requested after the header is read and before png_read_update_info,
    // which applies them to the row layout.
    png_set_bgr(png);
    png_read_update_info(png, info);
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

class CPngBenchFile {
public:
    explicit CPngBenchFile(unsigned format) : m_format(format) {
        // Three bytes a pixel for RGB and four for ARGB, the only sizes PngBenchPixels fills.
        const std::vector<uint8_t> pixels = PngBenchPixels(ImgFmtGetBitsPerPixel(format) / 8);
        const uint8_t* levels[] = {pixels.data()};
        TFArray<uint8_t> file;
        if (!ImgPngSave(levels, format, PNG_BENCH_DIMS, 1, &file, TARGET_PLATFORM_WIN32, 0))
            abort();
        m_file.assign(file.begin(), file.end());
        m_levelBits = ImgMemAllocDefault(format, PNG_BENCH_DIMS, 1, IMG_MEM_CATEGORY);
        // The rows follow the level's own pitch, so libpng writes the same layout as our decoder
        // even where a row is padded.
        const uint32_t pitch = ImgCalcPitch(format, PNG_BENCH_DIMS.x, 0);
        for (uint32_t y = 0; y < PNG_BENCH_DIMS.y; ++y)
            m_rows.push_back(m_levelBits[0] + size_t(y) * pitch);
    }
    ~CPngBenchFile() { ImgMemFree(m_levelBits); }
    // A copy would free the same level twice, and its row pointers would still point into the
    // original's level.
    CPngBenchFile(const CPngBenchFile&) = delete;
    CPngBenchFile& operator=(const CPngBenchFile&) = delete;

    size_t Bytes() const { return m_file.size(); }

    void ReadOurs() {
        unsigned format = GR_FORMATS;
        // Decoding into a format other than the saved one also counts as a failure, since the two
        // readers would then be doing different work.
        if (BenchImgDecode(m_file, m_levelBits, 0, &format) != IMG_DECODE_DONE || format != m_format)
            abort();
        benchmark::DoNotOptimize(m_levelBits[0][0]);
    }

    void ReadLibpng() {
        // A read struct serves one image, so creating and destroying it belongs to the timed work.
        // The null handlers select libpng's default error handling, which ends in the jump that
        // PngBenchLibpngRun catches.
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // A new source for each read starts again at offset 0.
        PngBenchSource source = {m_file.data(), m_file.size(), 0};
        if (!PngBenchLibpngRun(png, info, &source, m_rows.data()))
            abort();
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(m_levelBits[0][0]);
    }

private:
    unsigned m_format;
    std::vector<uint8_t> m_file;
    uint8_t** m_levelBits;
    std::vector<png_bytep> m_rows;
};

void PngBenchRatio(benchmark::State& state, unsigned format) {
    CPngBenchFile file(format);
    BenchRatioLoop(state, [&] { file.ReadOurs(); }, [&] { file.ReadLibpng(); });
    // The compressed size, shown as a plain number and not as a rate.
    state.counters["file_bytes"] = double(file.Bytes());
}

void PngBenchOurs(benchmark::State& state, unsigned format) {
    CPngBenchFile file(format);
    for (auto _ : state)
        file.ReadOurs();
}

void PngBenchLibpng(benchmark::State& state, unsigned format) {
    CPngBenchFile file(format);
    for (auto _ : state)
        file.ReadLibpng();
}

}  // namespace

int main(int argc, char** argv) {
    const struct {
        const char* name;
        unsigned format;
    } formats[] = {{"Rgb888", GR_FORMAT_RGB_888}, {"Argb8888", GR_FORMAT_ARGB_8888}};
    for (const auto& format : formats) {
        const std::string suffix = std::string("/") + format.name;
        // Gives names such as ReadRatio/Rgb888 and Read/Rgb888/ours. The temporary string behind
        // c_str() lives until the end of the whole statement.
        benchmark::RegisterBenchmark(("ReadRatio" + suffix).c_str(), PngBenchRatio, format.format)
            ->MinTime(PNG_BENCH_MIN_SECONDS)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Read" + suffix + "/ours").c_str(), PngBenchOurs, format.format)
            ->MinTime(PNG_BENCH_MIN_SECONDS)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Read" + suffix + "/libpng").c_str(), PngBenchLibpng, format.format)
            ->MinTime(PNG_BENCH_MIN_SECONDS)
            ->Unit(benchmark::kMillisecond);
    }
    return BenchMainWithRatios(argc, argv, "PNG reading: libpng's time over ours (above 1 we are faster)");
}
