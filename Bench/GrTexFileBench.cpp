// Loading 1,000 texture files (128 x 128 "DXT5" with their mip chains, as
// CPU textures, which need no device) from an archive through the texture
// file cache: created at once, read in the background, decoded block by
// block as the data arrives and filled by the per-frame step; against
// reading the same archive files whole and decoding their bytes directly
// into level buffers of the same layout. "speed" is the direct path's time
// over the cache's (below 1: the cache costs that much more).

#include "Bench/BenchImgDecode.h"
#include "Bench/BenchRatioReporter.h"
#include "Core/Platform/Common/Platform.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgQtex.h"
#include "Engine/Gr/Img/ImgSize.h"
#include "Services/File3/File.h"
#include "Services/JobManager/JobManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr unsigned BENCH_TEXFILE_COUNT = 1000;
constexpr uint32_t BENCH_TEXFILE_FIRST_ID = 0x1000;
constexpr ImgDims BENCH_TEXFILE_DIMS = {128, 128};
constexpr unsigned BENCH_TEXFILE_FORMAT = GR_FORMAT_DXT5;
constexpr uint32_t BENCH_TEXFILE_PROGRAM = 101;
constexpr double BENCH_TEXFILE_MIN_SECONDS = 2.0;

std::u16string BenchTexFileName(unsigned i) {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(BENCH_TEXFILE_FIRST_ID + i, path);
    return path;
}

// A file of varied blocks, a different one per seed.
std::vector<uint8_t> BenchTexFileContents(uint32_t seed) {
    const unsigned levels = ImgCalcLevelCount(BENCH_TEXFILE_FORMAT, BENCH_TEXFILE_DIMS);
    uint8_t** bits = ImgMemAllocDefault(BENCH_TEXFILE_FORMAT, BENCH_TEXFILE_DIMS, levels, IMG_MEM_CATEGORY);
    uint32_t x = seed * 2654435761u + 1;
    for (unsigned level = 0; level < levels; ++level) {
        const uint64_t bytes = ImgCalcLevelBytes(BENCH_TEXFILE_FORMAT, BENCH_TEXFILE_DIMS, level);
        for (uint64_t at = 0; at < bytes; ++at) {
            x = x * 1664525u + 1013904223u;
            bits[level][at] = uint8_t(x >> 24);
        }
    }
    TFArray<uint8_t> file;
    ImgQtexSave(bits, BENCH_TEXFILE_FORMAT, BENCH_TEXFILE_DIMS, levels, &file, TARGET_PLATFORM_WIN32, 0);
    ImgMemFree(bits);
    return std::vector<uint8_t>(file.begin(), file.end());
}

// The archive of the files in a temporary folder, the default archive while
// the bench runs.
class CBenchTexFileArchive {
public:
    CBenchTexFileArchive() {
        char pattern[] = "/tmp/GrTexFileBenchXXXXXX";
        m_root = mkdtemp(pattern);
        const std::string path = (m_root / "Bench.dat").string();
        const std::u16string widePath(path.begin(), path.end());
        unsigned error = 0;
        m_archive = ArchiveOpen(widePath.c_str(), BENCH_TEXFILE_PROGRAM, FILE_OPEN_READ | FILE_OPEN_WRITE, &error,
                                nullptr, nullptr, 1);
        if (!m_archive) {
            fprintf(stderr, "cannot open the bench archive (error %u)\n", error);
            abort();
        }
        for (unsigned i = 0; i < BENCH_TEXFILE_COUNT; ++i) {
            const std::vector<uint8_t> contents = BenchTexFileContents(i);
            m_archive->WriteFileCompressed(BENCH_TEXFILE_FIRST_ID + i, 0, uint32_t(contents.size()),
                                           contents.data(), ARCHIVE_WRITE_STORE, nullptr);
            m_bytes += contents.size();
        }
        while (!m_archive->IsIdle())
            std::this_thread::yield();
        FileArchiveSetDefault(m_archive);
    }
    ~CBenchTexFileArchive() {
        while (!m_archive->IsIdle() || m_archive->GetRefCount() != 1)
            std::this_thread::yield();
        m_archive->Release();
        std::filesystem::remove_all(m_root);
    }
    uint64_t Bytes() const { return m_bytes; }

private:
    std::filesystem::path m_root;
    IArchive* m_archive = nullptr;
    uint64_t m_bytes = 0;
};

CBenchTexFileArchive& BenchTexFiles() {
    static CBenchTexFileArchive s_files;
    return s_files;
}

// Ours: every file through the cache, until all are ready; then released.
void BenchTexFileThroughCache() {
    std::vector<CIGrTexture*> textures(BENCH_TEXFILE_COUNT);
    for (unsigned i = 0; i < BENCH_TEXFILE_COUNT; ++i)
        textures[i] = GrTextureCreateFromFile(BenchTexFileName(i).c_str(), GR_TEXTURE_BLIT_SOURCE,
                                              GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    while (GrTextureGetPendingCount())
        GrTextureCheckPending();
    for (CIGrTexture* texture : textures) {
        if (GrTextureIsMissing(texture))
            abort();
        GrTextureRelease(texture);
    }
}

// The peer: every file opened, then read whole and decoded into bits of the
// same layout.
void BenchTexFileDirect() {
    const unsigned levels = ImgCalcLevelCount(BENCH_TEXFILE_FORMAT, BENCH_TEXFILE_DIMS);
    std::vector<File::CFileHandle*> handles(BENCH_TEXFILE_COUNT);
    for (unsigned i = 0; i < BENCH_TEXFILE_COUNT; ++i) {
        unsigned error = 0;
        handles[i] = FileArchiveOpenFile(BENCH_TEXFILE_FIRST_ID + i, FILE_OPEN_READ, &error);
    }
    for (File::CFileHandle* handle : handles) {
        uint32_t bytes = 0;
        const void* data = FileGetData(handle, &bytes);
        uint8_t** bits = ImgMemAllocDefault(BENCH_TEXFILE_FORMAT, BENCH_TEXFILE_DIMS, levels, IMG_MEM_CATEGORY);
        if (BenchImgDecode(static_cast<const uint8_t*>(data), bytes, bits, 0) != IMG_DECODE_DONE)
            abort();
        benchmark::DoNotOptimize(bits[0][0]);
        ImgMemFree(bits);
        FileReleaseData(handle, data);
        HandleRelease(handle);
    }
}

void BM_GrTexFileRatio(benchmark::State& state) {
    CBenchTexFileArchive& files = BenchTexFiles();
    BenchRatioLoop(state, BenchTexFileThroughCache, BenchTexFileDirect);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(files.Bytes()) * 2);
}

BENCHMARK(BM_GrTexFileRatio)->MinTime(BENCH_TEXFILE_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    PlatformInit();
    JmSetupData setup;
    JmSetupDefaults(&setup);
    JmStartup(&setup);
    const int result = BenchMainWithRatios(
        argc, argv, "1,000 texture files through the file cache against reading and decoding them directly "
                    "(direct time / cache time):");
    JmShutdown();
    return result;
}
