// Patching 1,000 files of 4 KiB to 4 MiB (a tenth of them deltas against a
// stored older version) from a loopback content server into a fresh archive,
// against libcurl in the same process fetching the same bodies one after the
// other over one kept connection, each into a file of its own, in the same
// run; every body libcurl fetched must have status 200 and the length its
// head announced. "speed" is libcurl's time over ours (above 1 we are
// faster); the client's CPU
// time per MiB of patched files is measured with getrusage. The server runs
// in a child process, so that its CPU time is not counted as the client's.

#include "Services/Asset/AssetHttp.h"
#include "Services/Asset/AssetWork.h"
#include "Services/AssetPatcher/AssetDownload.h"
#include "Services/File3/FileArchive.h"
#include "Services/JobManager/JobManager.h"
#include "Services/SerialLoader/SerialWorker.h"

#include "Bench/BenchRatioReporter.h"
#include "Core/Platform/Common/Thread.h"
#include "Tests/AssetTestContent.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <curl/curl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t BENCH_ASSET_PROGRAM = 101;
constexpr unsigned BENCH_ASSET_FILES = 1000;

struct BenchAssetFile {
    AssetDownloadItem item;
    std::string path;  // what the client downloads for it
};

// File i: mostly small, a few large; every tenth a delta.
uint32_t BenchAssetSize(unsigned i) {
    const uint32_t pick = (i * 7919u) % 1000u;
    if (pick < 700)
        return 4096 + pick * 17;                    // 4 to 16 KiB
    if (pick < 900)
        return (16u << 10) + (pick - 700) * 1228;   // 16 to 256 KiB
    if (pick < 990)
        return (256u << 10) + (pick - 900) * 8738;  // 256 KiB to 1 MiB
    return (1u << 20) + (pick - 990) * 314572;      // 1 to 4 MiB
}

// Text-like content: words, numbers and a little noise.
std::string BenchAssetText(uint32_t bytes, uint32_t seed) {
    static const char* const kWords[] = {"mesh ",  "texture ", "sound ",  "model ",
                                         "quest ", "item ",    "map ",    "skill ",
                                         "npc ",   "effect ",  "shader ", "anim "};
    std::string text;
    text.reserve(bytes);
    uint32_t x = seed * 2654435761u + 1;
    while (text.size() < bytes) {
        x = x * 1664525u + 1013904223u;
        if ((x >> 28) == 0)
            text += std::to_string(x & 0xFFFF) + ' ';
        else
            text += kWords[(x >> 24) % 12];
    }
    text.resize(bytes);
    return text;
}

std::vector<BenchAssetFile> BenchAssetFiles() {
    std::vector<BenchAssetFile> files;
    for (unsigned i = 0; i < BENCH_ASSET_FILES; ++i) {
        const bool delta = i % 10 == 0;
        const AssetDownloadItem item{0x100000 + i, delta ? 0x300000 + i : 0, 0x200000 + i,
                                     BenchAssetSize(i)};
        const std::string path =
            AssetTestFilePath(BENCH_ASSET_PROGRAM, item.srcFileId, item.fileId) +
            (delta ? "" : "/compressed");
        files.push_back({item, path});
    }
    return files;
}

std::string BenchAssetOld(const AssetDownloadItem& item) {
    return BenchAssetText(item.size, item.srcFileId);
}

// The new version: the old one with a few bytes changed for a delta.
std::string BenchAssetNew(const AssetDownloadItem& item) {
    if (!item.srcFileId)
        return BenchAssetText(item.size, item.fileId);
    std::string text = BenchAssetOld(item);
    for (size_t at = 0; at < text.size(); at += 4093)
        text[at] = char('A' + at % 26);
    return text;
}

// The content server in a child process: serves every file, writes its port
// to the pipe and runs until the pipe's other end closes.
class CBenchAssetServerProcess {
public:
    explicit CBenchAssetServerProcess(const std::vector<BenchAssetFile>& files) {
        int toParent[2];
        int fromParent[2];
        if (pipe(toParent) || pipe(fromParent))
            return;
        m_child = fork();
        if (m_child == 0) {
            close(toParent[0]);
            close(fromParent[1]);
            Serve(files, toParent[1], fromParent[0]);
        }
        close(toParent[1]);
        close(fromParent[0]);
        m_hold = fromParent[1];
        char host[64] = {};
        if (read(toParent[0], host, sizeof(host) - 1) > 0)
            m_host = host;
        close(toParent[0]);
    }
    ~CBenchAssetServerProcess() {
        if (m_hold >= 0)
            close(m_hold);
        if (m_child > 0)
            waitpid(m_child, nullptr, 0);
    }
    const std::string& Host() const { return m_host; }

private:
    [[noreturn]] static void Serve(const std::vector<BenchAssetFile>& files, int reply, int hold) {
        CAssetTestServer server;
        for (const BenchAssetFile& file : files) {
            const AssetDownloadItem& item = file.item;
            if (item.srcFileId)
                AssetTestServeDelta(server, BENCH_ASSET_PROGRAM, item.srcFileId, BenchAssetOld(item),
                                    item.fileId, BenchAssetNew(item));
            else
                AssetTestServeFile(server, BENCH_ASSET_PROGRAM, item.fileId, BenchAssetNew(item));
        }
        const std::string host = server.Host();
        if (write(reply, host.data(), host.size()) < 0)
            _exit(1);
        close(reply);
        char byte;
        while (read(hold, &byte, 1) > 0) {
        }
        _exit(0);
    }

    pid_t m_child = -1;
    int m_hold = -1;
    std::string m_host;
};

double BenchAssetCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double BenchAssetSeconds(const std::chrono::steady_clock::time_point& start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// libcurl's side: one easy handle (its connection kept between transfers)
// fetching every file's body into a file of its own in folder (libcurl's
// own writer, fwrite to the file given as write data).
class CBenchAssetCurl {
public:
    CBenchAssetCurl() : m_curl(curl_easy_init()) {}
    ~CBenchAssetCurl() {
        if (m_curl)
            curl_easy_cleanup(m_curl);
    }
    CBenchAssetCurl(const CBenchAssetCurl&) = delete;
    CBenchAssetCurl& operator=(const CBenchAssetCurl&) = delete;

    // True when every body came with status 200 and its whole length.
    bool FetchAll(const std::string& host, const std::vector<BenchAssetFile>& files,
                  const std::filesystem::path& folder) {
        for (unsigned i = 0; i < files.size(); ++i) {
            if (!Fetch("http://" + host + files[i].path, folder / std::to_string(i)))
                return false;
        }
        return true;
    }

private:
    bool Fetch(const std::string& url, const std::filesystem::path& path) {
        FILE* file = fopen(path.c_str(), "wb");
        if (!file || !m_curl) {
            if (file)
                fclose(file);
            return false;
        }
        curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, file);
        const bool fetched = curl_easy_perform(m_curl) == CURLE_OK;
        const bool closed = fclose(file) == 0;
        long status = 0;
        curl_off_t received = 0;
        curl_off_t announced = -1;
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(m_curl, CURLINFO_SIZE_DOWNLOAD_T, &received);
        curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        return fetched && closed && status == 200 && received > 0 && received == announced;
    }

    CURL* m_curl;
};

// A fresh archive in folder holding the older versions of the delta files.
IArchive* BenchAssetOpenArchive(const std::filesystem::path& folder,
                                const std::vector<BenchAssetFile>& files) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "Bench.dat").string();
    const std::u16string widePath(path.begin(), path.end());
    unsigned error = 0;
    IArchive* archive = ArchiveOpen(widePath.c_str(), BENCH_ASSET_PROGRAM,
                                    FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr, nullptr, 1);
    if (!archive)
        return nullptr;
    for (const BenchAssetFile& file : files) {
        if (!file.item.srcFileId)
            continue;
        const std::string old = BenchAssetOld(file.item);
        archive->WriteFileCompressed(file.item.srcFileId, 0, uint32_t(old.size()), old.data(), 0,
                                     nullptr);
    }
    while (!archive->IsIdle())
        ThreadSleep(1);
    return archive;
}

// Patches every file; true when all were committed.
bool BenchAssetPatchAll(IArchiveAsync* async, const std::vector<BenchAssetFile>& files) {
    TFArray<AssetDownloadItem> items;
    for (const BenchAssetFile& file : files)
        items.Add(file.item);
    CDownloadBatch* batch = new CDownloadBatch(&items, async);
    AssetDownloadAddBatch(batch);
    while (!AssetDownloadAdvance())
        AssetDownloadWait(1);
    const bool complete = batch->IsComplete() && !batch->IsFailed();
    batch->Release();
    return complete;
}

void BM_AssetPatch1000Files(benchmark::State& state) {
    static const std::vector<BenchAssetFile> s_files = BenchAssetFiles();
    static CBenchAssetServerProcess s_server(s_files);
    if (s_server.Host().empty()) {
        state.SkipWithError("content server did not start");
        return;
    }
    double fileBytes = 0;
    for (const BenchAssetFile& file : s_files)
        fileBytes += file.item.size;

    JmSetupData setup;
    JmSetupDefaults(&setup);
    JmStartup(&setup);
    AssetWorkInitialize();
    CSerialWorker::Initialize();
    const std::u16string wideHost(s_server.Host().begin(), s_server.Host().end());
    AssetHttpSetServer(wideHost.c_str(), BENCH_ASSET_PROGRAM);
    AssetDownloadConfigure(false);

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("AssetDownloadBench" + std::to_string(getpid()));
    const std::filesystem::path curlFolder = folder / "curl";
    CBenchAssetCurl curl;

    double ours = 0;
    double theirs = 0;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        IArchive* archive = BenchAssetOpenArchive(folder / "archive", s_files);
        if (!archive) {
            state.SkipWithError("archive did not open");
            break;
        }
        IArchiveAsync* async = ArchiveAsyncCreate(archive);
        state.ResumeTiming();

        const double cpuStart = BenchAssetCpuSeconds();
        auto start = std::chrono::steady_clock::now();
        const bool patched = BenchAssetPatchAll(async, s_files);
        ours += BenchAssetSeconds(start);
        cpu += BenchAssetCpuSeconds() - cpuStart;

        state.PauseTiming();
        async->Release();
        archive->Release();
        std::filesystem::create_directories(curlFolder);
        state.ResumeTiming();
        if (!patched) {
            state.SkipWithError("patching failed");
            break;
        }
        start = std::chrono::steady_clock::now();
        const bool fetched = curl.FetchAll(s_server.Host(), s_files, curlFolder);
        theirs += BenchAssetSeconds(start);
        if (!fetched) {
            state.SkipWithError("libcurl's downloads failed");
            break;
        }
    }
    AssetDownloadStop();
    AssetHttpShutdown();
    JmShutdown();
    std::filesystem::remove_all(folder);

    const double bytes = fileBytes * double(state.iterations());
    state.counters["ours_bytes_per_second"] = ours > 0 ? bytes / ours : 0;
    state.counters["curl_bytes_per_second"] = theirs > 0 ? bytes / theirs : 0;
    BenchSetRatio(state, ours, theirs);
    state.counters["cpu_seconds_per_MiB"] = bytes > 0 ? cpu / (bytes / double(1 << 20)) : 0;
}
BENCHMARK(BM_AssetPatch1000Files)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const int result = BenchMainWithRatios(
        argc, argv, "Patching 1,000 files from a loopback server, libcurl's time over ours:");
    curl_global_cleanup();
    return result;
}
