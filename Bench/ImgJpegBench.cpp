// Decoding baseline JPEG files into "XRGB 8888": ours against libjpeg-turbo
// (its accurate integer transform and smooth resampling, the defaults, into
// blue, green, red, pad bytes) on the same files, a photograph and a
// synthetic picture, each encoded 4:2:0 and 4:4:4 at quality 90. Speed is
// libjpeg-turbo's time over ours.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgJpeg.h"
#include "Engine/Gr/Img/ImgMem.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Turns two pictures into JPEG files held in memory, registers one ratio benchmark for each file
// and runs them through the shared reporter. The photograph is first decoded with libjpeg-turbo
// and the synthetic one is computed; both are then encoded again here, so the two decoders read
// identical bytes. The files live in one vector in main, and each benchmark holds a pointer to its
// element, so the vector must not reallocate after the first registration and must outlive the
// run.
constexpr double JPEG_BENCH_MIN_SECONDS = 0.5;
// A freely licensed photograph (LGPL 3, "Colorful Cups" by Dmitri Popov)
// from the Debian package plasma-workspace-wallpapers.
constexpr const char* JPEG_BENCH_PHOTO = "/usr/share/wallpapers/ColorfulCups/contents/images/2560x1600.jpg";
constexpr uint32_t JPEG_BENCH_SYNTHETIC_SIDE = 1024;

struct JpegBenchPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    // Rows without padding, three bytes a pixel in red, green, blue order, so a row is width * 3
    // bytes. Empty means the picture could not be loaded, which main tests.
    std::vector<uint8_t> rgb;
};

struct JpegBenchFile {
    ImgDims dims;
    std::vector<uint8_t> bytes;
};

// Gathers the file in 64 KB pieces. A file that can't be opened gives an empty vector, the same as
// an empty file.
std::vector<uint8_t> JpegBenchReadFile(const char* path) {
    std::vector<uint8_t> bytes;
    if (FILE* file = fopen(path, "rb")) {
        uint8_t buffer[65536];
        for (size_t read; (read = fread(buffer, 1, sizeof(buffer), file)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + read);
        fclose(file);
    }
    return bytes;
}

// A decompressor of the file with its header read.
void JpegBenchPeerOpen(jpeg_decompress_struct* info, jpeg_error_mgr* errors, const std::vector<uint8_t>& file) {
    // The standard handler prints a fatal error and exits the process, so the calls below have no
    // failure results to check. It is set before the create call, which can already report errors,
    // and errors must live as long as info.
    info->err = jpeg_std_error(errors);
    jpeg_create_decompress(info);
    // The decompressor reads straight from these bytes, so the file must stay alive and unchanged
    // until it is destroyed.
    jpeg_mem_src(info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(info, TRUE);
}

// libjpeg-turbo's decode of a file into rows of components of color space.
void JpegBenchPeerDecode(const std::vector<uint8_t>& file, J_COLOR_SPACE space, uint8_t* out, size_t pitch) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    JpegBenchPeerOpen(&info, &errors, file);
    // The header read fills in a default output colour space, so the choice has to come after it
    // and before jpeg_start_decompress, which fixes the output format.
    info.out_color_space = space;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        // jpeg_read_scanlines advances output_scanline itself, so the target row is worked out
        // anew from it on each pass.
        JSAMPROW row = out + size_t(info.output_scanline) * pitch;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

JpegBenchPicture JpegBenchLoadPhoto() {
    JpegBenchPicture picture;
    struct stat info {};
    if (stat(JPEG_BENCH_PHOTO, &info) != 0)
        return picture;
    const std::vector<uint8_t> file = JpegBenchReadFile(JPEG_BENCH_PHOTO);
    // This first decompressor only supplies the size for the buffer. It is destroyed without
    // decoding, and JpegBenchPeerDecode opens the file again from its start.
    jpeg_decompress_struct header;
    jpeg_error_mgr errors;
    JpegBenchPeerOpen(&header, &errors, file);
    picture.width = header.image_width;
    picture.height = header.image_height;
    jpeg_destroy_decompress(&header);
    picture.rgb.resize(size_t(picture.width) * picture.height * 3);
    JpegBenchPeerDecode(file, JCS_RGB, picture.rgb.data(), size_t(picture.width) * 3);
    return picture;
}

// Smooth waves of colour under sharp-edged tiles, lines of fine detail and
// a little noise.
JpegBenchPicture JpegBenchSynthetic() {
    JpegBenchPicture picture;
    picture.width = picture.height = JPEG_BENCH_SYNTHETIC_SIDE;
    // A fixed seed gives the same picture, and so the same files, on every run.
    uint32_t noise = 12345;
    for (uint32_t y = 0; y < picture.height; ++y) {
        for (uint32_t x = 0; x < picture.width; ++x) {
            noise = noise * 22695477u + 1u;
            const double wave = std::sin(x * 0.011) * std::cos(y * 0.017);
            int rgb[3] = {int(128 + 100 * wave), int(128 + 90 * std::sin((x + y) * 0.006)),
                          int(x * 255 / picture.width)};
            // Tiles are 96 x 80 pixels, and a third of them, along diagonals, get one channel
            // flattened to 40. At x = 100, y = 170 the tile is (1, 2), the sum 3 divides by 3, and
            // channel 1, green, is set.
            if ((x / 96 + y / 80) % 3 == 0)
                rgb[(x / 96) % 3] = 40;
            // The first four rows of every 64 switch green between 10 and 250 every three pixels:
            // x = 0 to 2 gives 10, x = 3 to 5 gives 250. Coming after the tiles, this overrides a
            // green one.
            if (y % 64 < 4)
                rgb[1] = (x / 3) % 2 ? 250 : 10;
            // The top three bits of noise give 0 to 7, so each pixel shifts by -4 to 3, equally in
            // all channels. Blue runs from 0 to 254 before this, so without the clamp it could
            // leave the byte range at both ends.
            for (int& channel : rgb)
                channel = std::clamp(channel + int(noise >> 29) - 4, 0, 255);
            picture.rgb.insert(picture.rgb.end(), {uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2])});
        }
    }
    return picture;
}

// The picture as a baseline file with the luma sampled h x v.
JpegBenchFile JpegBenchEncode(const JpegBenchPicture& picture, int sampling) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // Starting from null and zero makes the library allocate the output with malloc and grow it as
    // needed. The caller owns the result, hence the free below.
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &bytes, &size);
    info.image_width = picture.width;
    info.image_height = picture.height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs in_color_space already set, and resets quality and sampling, so both are chosen after
    // it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    // Component 0 is luma; the chroma components keep their default factors of 1 x 1. Sampling 2
    // therefore stores four luma samples for each chroma sample (4:2:0), and 1 stores them one to
    // one (4:4:4).
    info.comp_info[0].h_samp_factor = sampling;
    info.comp_info[0].v_samp_factor = sampling;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(picture.rgb.data()) + size_t(info.next_scanline) * picture.width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The pointer and size are final only after jpeg_finish_compress, and the bytes are copied
    // before their buffer is freed.
    JpegBenchFile file{{picture.width, picture.height}, std::vector<uint8_t>(bytes, bytes + size)};
    jpeg_destroy_compress(&info);
    free(bytes);
    return file;
}

void JpegBenchRatioRun(benchmark::State& state, const JpegBenchFile* file) {
    uint8_t** ours = ImgMemAllocDefault(GR_FORMAT_XRGB_8888, file->dims, 1, IMG_MEM_CATEGORY);
    std::vector<uint8_t> peer(size_t(file->dims.x) * file->dims.y * 4);
    // Overwritten by each of our decodes, so the check after the loop sees the result of the last
    // one.
    const char* error = nullptr;
    BenchRatioLoop(
        state,
        [&] {
            error = ImgJpegDecode(file->bytes.data(), uint32_t(file->bytes.size()), GR_FORMAT_XRGB_8888, file->dims, 1,
                                  TARGET_PLATFORM_WIN32, ours);
            benchmark::DoNotOptimize(ours[0][0]);
        },
        [&] {
            JpegBenchPeerDecode(file->bytes, JCS_EXT_BGRX, peer.data(), size_t(file->dims.x) * 4);
            benchmark::DoNotOptimize(peer[0]);
        });
    if (error)
        state.SkipWithError(error);
    // Millions of pixels over all iterations, which kIsRate divides by the measured time. A 1024 x
    // 1024 picture adds about 1.05 per iteration.
    state.counters["MP/s"] =
        benchmark::Counter(double(state.iterations()) * file->dims.x * file->dims.y / 1e6, benchmark::Counter::kIsRate);
    ImgMemFree(ours);
}

void JpegBenchRegister(const std::string& name, const JpegBenchPicture& picture, std::vector<JpegBenchFile>* files) {
    for (int sampling : {2, 1}) {
        files->push_back(JpegBenchEncode(picture, sampling));
        const std::string row = "Ratio/" + name + (sampling == 2 ? "/420" : "/444");
        // The benchmark runs later, from main, and keeps this address. It stays valid only because
        // main reserved room for all the files.
        benchmark::RegisterBenchmark(row.c_str(), JpegBenchRatioRun, &files->back())
            ->MinTime(JPEG_BENCH_MIN_SECONDS)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    static std::vector<JpegBenchFile> files;
    // Two pictures times two samplings. Another picture or sampling needs a larger number here, or
    // push_back may move the files away from the registered pointers.
    files.reserve(4);
    const JpegBenchPicture photo = JpegBenchLoadPhoto();
    if (!photo.rgb.empty())
        JpegBenchRegister("photo", photo, &files);
    // The temporary picture may die after this call, as it is encoded before the call returns and
    // only the files are kept.
    JpegBenchRegister("synthetic", JpegBenchSynthetic(), &files);
    const int result = BenchMainWithRatios(argc, argv, "JPEG decoding against libjpeg-turbo (its time / ours):");
    // The photograph's rows are part of the comparison: without it the run fails.
    if (photo.rgb.empty()) {
        fprintf(stderr, "%s: cannot compare the photograph's rows: needs %s (plasma-workspace-wallpapers)\n",
                program_invocation_short_name, JPEG_BENCH_PHOTO);
        return 1;
    }
    return result;
}
