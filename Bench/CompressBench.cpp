// The dictionary codec against zlib at levels 6 and 1 on the same inputs:
// compression ratio and compression and decompression speed. The codec
// decodes both in one go and through the streaming decoder in 64 KiB output
// steps, as the archive reads. Prints a table of the results at the end.

#include "Bench/BenchRatioReporter.h"
#include "Services/Compress/CmpApi.h"
#include "Services/Compress/CmpDict2.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using CBenchBytes = std::vector<uint8_t>;

// All three inputs are cut to this same size, 1 MiB, so their speeds compare directly.
constexpr size_t BENCH_INPUT_BYTES = 1 << 20;
constexpr double BENCH_MIN_SECONDS = 0.3;
constexpr unsigned BENCH_STREAM_WINDOW = 65536;

// Three xorshift steps on the caller's state. Zero would stay zero for good, so a seed must not be
// 0; the seeds are fixed, so a run gets the same input bytes as the run before it.
uint32_t BenchRandom(uint32_t* state) {
    *state ^= *state << 13;
    *state ^= *state >> 17;
    *state ^= *state << 5;
    return *state;
}

// Words drawn with falling frequencies, with punctuation and line breaks.
CBenchBytes BenchText() {
    std::vector<std::string> words;
    uint32_t state = 12345;
    for (unsigned i = 0; i < 2000; ++i) {
        std::string word;
        // The draw happens once, in the loop's initialiser: 2 to 9 letters a word.
        for (unsigned length = 2 + BenchRandom(&state) % 8; length > 0; --length)
            word += char('a' + BenchRandom(&state) % 26);
        words.push_back(word);
    }
    CBenchBytes text;
    while (text.size() < BENCH_INPUT_BYTES) {
        // The square of a uniform value favours the first words.
        const double pick = double(BenchRandom(&state) % 10000) / 10000.0;
        // pick runs from 0 to 0.9999. A pick of 0.5 gives index 500 of 2000, so half the draws
        // fall in the first quarter of the words; the largest gives 1999, still inside the vector.
        const std::string& word = words[size_t(pick * pick * double(words.size()))];
        text.insert(text.end(), word.begin(), word.end());
        const uint32_t separator = BenchRandom(&state) % 20;
        // Of 20 values one makes a line break, one a comma and 18 a space.
        text.push_back(separator == 0 ? '\n' : separator == 1 ? ',' : ' ');
    }
    // The last word may run past the limit; the cut makes the size exact.
    text.resize(BENCH_INPUT_BYTES);
    return text;
}

// Vertex records: a float grid position with noise, a packed normal and
// 16-bit texture coordinates, 24 bytes each.
CBenchBytes BenchVertices() {
    CBenchBytes bytes;
    uint32_t state = 777;
    for (unsigned i = 0; bytes.size() < BENCH_INPUT_BYTES; ++i) {
        // A grid row holds 256 vertices: i = 300 is column 44 of row 1, so x is 22.0 and z is 0.5.
        const float position[3] = {float(i % 256) * 0.5f,
                                   std::sin(float(i) * 0.01f) * 8.0f + float(BenchRandom(&state) % 16) / 64.0f,
                                   float(i / 256) * 0.5f};
        const uint32_t normal = 0x7F7F00u + (BenchRandom(&state) % 8);
        // Both fit 16 bits: the last column gives 255 * 256 = 65280, and the 43691 records reach
        // row 170, which gives 10880.
        const uint16_t uv[2] = {uint16_t((i % 256) * 256), uint16_t((i / 256) * 64)};
        uint8_t record[24];
        memcpy(record, position, 12);
        memcpy(record + 12, &normal, 4);
        memcpy(record + 16, uv, 4);
        // Clears the record's tail, so that no byte of it is left unset and the input stays the
        // same between runs.
        memset(record + 20, 0, 4);
        bytes.insert(bytes.end(), record, record + sizeof(record));
    }
    // 24 does not divide 1 MiB: 43691 records make 1048584 bytes, and the last 8 are dropped.
    bytes.resize(BENCH_INPUT_BYTES);
    return bytes;
}

// Random bytes: nothing to gain, the cost of trying.
CBenchBytes BenchRandomBytes() {
    CBenchBytes bytes(BENCH_INPUT_BYTES);
    uint32_t state = 99;
    for (uint8_t& byte : bytes)
        byte = uint8_t(BenchRandom(&state) >> 24);
    return bytes;
}

struct CBenchInput {
    const char* name;
    CBenchBytes data;
};

const std::vector<CBenchInput>& BenchInputs() {
    // Built once, on the first call, and never changed. The registered benchmarks keep pointers to
    // these elements, so they must stay in place until the runs end.
    static const std::vector<CBenchInput> s_inputs = {
        {"text", BenchText()}, {"vertices", BenchVertices()}, {"random", BenchRandomBytes()}};
    return s_inputs;
}

// A codec under test: compress into a buffer, decompress into one of the
// input's size.
struct CBenchCodec {
    const char* name;
    // Returns the bytes written, 0 when zlib fails. The caller sizes the output beforehand. Null
    // marks an entry that only decodes.
    size_t (*compress)(const CBenchBytes& source, CBenchBytes* output);
    // The output's size on entry is the size expected back; false means the decoding failed.
    bool (*decompress)(const CBenchBytes& compressed, CBenchBytes* output);
};

size_t BenchCmpCompress(const CBenchBytes& source, CBenchBytes* output) {
    unsigned outputBytes = 0;
    CmpCompress(output->data(), &outputBytes, source.data(), unsigned(source.size()), nullptr, 0, 0);
    return outputBytes;
}

bool BenchCmpDecompress(const CBenchBytes& compressed, CBenchBytes* output) {
    return CmpDecompress(output->data(), unsigned(output->size()), compressed.data(),
                         unsigned(compressed.size()), nullptr, 0);
}

// The archive's way: whole input, output in 64 KiB windows.
bool BenchCmpStream(const CBenchBytes& compressed, CBenchBytes* output) {
    // One state serves all calls, so its allocation is not paid again on each timed iteration. It
    // carries nothing over that matters as long as each call resets it, and two threads must not
    // share it.
    static std::unique_ptr<CCmpDict2State> s_state(new CCmpDict2State);
    CCmpDict2State* state = s_state.get();
    state->totalUncompressedSize = unsigned(output->size());
    CmpDict2Reset(state);
    state->input = compressed.data();
    state->inputBytes = unsigned(compressed.size());
    for (size_t done = 0; !CmpDict2IsDone(state);) {
        state->output = output->data() + done;
        // 1 MiB goes out in 16 full windows; the minimum shortens the last one for a size that is
        // no multiple of 64 KiB.
        state->outputBytes = unsigned(std::min<size_t>(BENCH_STREAM_WINDOW, output->size() - done));
        const unsigned window = state->outputBytes;
        if (!CmpDict2Decode(state, true))
            return false;
        // The decoder counts outputBytes down as it writes, so the window less what is left is
        // what this step produced.
        done += window - state->outputBytes;
    }
    return true;
}

template <int TLevel>
size_t BenchZlibCompress(const CBenchBytes& source, CBenchBytes* output) {
    // zlib reads the buffer's capacity from this variable and writes the bytes used back to it.
    uLongf outputBytes = uLongf(output->size());
    if (compress2(output->data(), &outputBytes, source.data(), uLong(source.size()), TLevel) != Z_OK)
        return 0;
    return outputBytes;
}

bool BenchZlibDecompress(const CBenchBytes& compressed, CBenchBytes* output) {
    uLongf outputBytes = uLongf(output->size());
    // The size is compared after the call has updated it, so a stream that decodes well but comes
    // out short also counts as a failure.
    return uncompress(output->data(), &outputBytes, compressed.data(), uLong(compressed.size())) == Z_OK &&
           outputBytes == output->size();
}

// The names become part of the benchmarks' names, which PrintTable and the pair rows in main look
// up: a rename here must be made in main too.
const CBenchCodec s_benchCodecs[] = {
    {"CmpDict", BenchCmpCompress, BenchCmpDecompress},
    {"CmpDict2", nullptr, BenchCmpStream},
    {"zlib6", BenchZlibCompress<6>, BenchZlibDecompress},
    {"zlib1", BenchZlibCompress<1>, BenchZlibDecompress},
};

// The compressed form of an input (the streaming decoder reads the codec's).
CBenchBytes BenchCompressed(const CBenchInput& input, const CBenchCodec& codec) {
    const auto compress = codec.compress ? codec.compress : BenchCmpCompress;
    CBenchBytes output(compressBound(uLong(input.data.size())));
    // The compressor runs first, into the buffer at its full bound; the resize then trims it to
    // the bytes returned.
    output.resize(compress(input.data, &output));
    return output;
}

void BM_Compress(benchmark::State& state, const CBenchInput* input, const CBenchCodec* codec) {
    CBenchBytes output(compressBound(uLong(input->data.size())));
    size_t compressed = 0;
    for (auto _ : state) {
        compressed = codec->compress(input->data, &output);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input->data.size()));
    // Set even when compression failed (as 0), because the reporter tells a compression run from a
    // decompression run by this counter's presence.
    state.counters["ratio"] = compressed ? double(input->data.size()) / double(compressed) : 0;
}

void BM_Decompress(benchmark::State& state, const CBenchInput* input, const CBenchCodec* codec) {
    // Compressed before the loop, so the time covers decoding alone.
    const CBenchBytes compressed = BenchCompressed(*input, *codec);
    CBenchBytes output(input->data.size());
    for (auto _ : state) {
        if (!codec->decompress(compressed, &output)) {
            state.SkipWithError("decompression failed");
            break;
        }
        benchmark::DoNotOptimize(output.data());
    }
    // Checks the last iteration's output, outside the timed loop.
    if (output != input->data)
        state.SkipWithError("decompressed bytes differ");
    // Counts uncompressed bytes, as BM_Compress does, so that MB/s means the same in both
    // directions.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input->data.size()));
}

// Console output plus a table: per input and codec, the ratio and MB/s.
class CCompressBenchReporter : public CBenchRatioReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            // The registered name, such as Compress/text/zlib6, is the key that Find builds again.
            CResult& result = m_results[run.run_name.function_name];
            const auto rate = run.counters.find("bytes_per_second");
            const double mbPerSecond = rate == run.counters.end() ? 0 : rate->second.value / 1e6;
            const auto ratio = run.counters.find("ratio");
            if (ratio != run.counters.end()) {
                result.ratio = ratio->second.value;
                result.compress = mbPerSecond;
            } else {
                result.decompress = mbPerSecond;
            }
        }
        // The base class gets the failed runs as well; they are left out of this table alone.
        CBenchRatioReporter::ReportRuns(runs);
    }

    void PrintTable() const {
        printf("\n%-10s %-9s %7s %14s %16s\n", "input", "codec", "ratio", "compress MB/s",
               "decompress MB/s");
        for (const CBenchInput& input : BenchInputs()) {
            for (const CBenchCodec& codec : s_benchCodecs) {
                // A benchmark that did not run yields zeros, which is how the next test knows a
                // streaming row to leave out.
                const CResult decompress = Find("Decompress", input, codec);
                if (!codec.compress && !decompress.decompress)
                    continue;  // not run
                if (!codec.compress) {
                    printf("%-10s %-9s %7s %14s %16.1f\n", input.name, codec.name, "", "",
                           decompress.decompress);
                    continue;
                }
                const CResult compress = Find("Compress", input, codec);
                printf("%-10s %-9s %7.2f %14.1f %16.1f\n", input.name, codec.name, compress.ratio,
                       compress.compress, decompress.decompress);
            }
        }
    }

private:
    struct CResult {
        double ratio = 0;
        double compress = 0;
        double decompress = 0;
    };

    CResult Find(const char* kind, const CBenchInput& input, const CBenchCodec& codec) const {
        const auto found = m_results.find(std::string(kind) + "/" + input.name + "/" + codec.name);
        return found == m_results.end() ? CResult{} : found->second;
    }

    std::map<std::string, CResult> m_results;
};

void BenchRegister() {
    for (const CBenchInput& input : BenchInputs()) {
        for (const CBenchCodec& codec : s_benchCodecs) {
            const std::string suffix = std::string(input.name) + "/" + codec.name;
            // A stored result is no stream: the archive keeps such files plain.
            if (!codec.compress && BenchCompressed(input, codec).size() >= input.data.size())
                continue;
            // BM_Compress calls the pointer unchecked, so an entry without a compressor must not
            // be registered for it.
            if (codec.compress)
                benchmark::RegisterBenchmark(("Compress/" + suffix).c_str(), BM_Compress, &input, &codec)
                    ->MinTime(BENCH_MIN_SECONDS)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("Decompress/" + suffix).c_str(), BM_Decompress, &input, &codec)
                ->MinTime(BENCH_MIN_SECONDS)->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Read before Initialize, which takes the flags it knows out of argv.
    const bool filtered = BenchHasFilter(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchRegister();
    CCompressBenchReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The results are gathered during the runs, so the table can be printed only after them.
    reporter.PrintTable();
    for (const CBenchInput& input : BenchInputs()) {
        const std::string name = input.name;
        reporter.AddPairRow("Compress/" + name, "Compress/" + name + "/CmpDict", "Compress/" + name + "/zlib6");
        // Both decoders are set against the same zlib level 6 run; the streaming one has no
        // compression row.
        for (const char* decoder : {"CmpDict", "CmpDict2"})
            reporter.AddPairRow("Decompress/" + name + "/" + decoder, "Decompress/" + name + "/" + decoder,
                                "Decompress/" + name + "/zlib6");
    }
    reporter.PrintRatios("The codec against zlib level 6 (zlib's time / ours):");
    benchmark::Shutdown();
    return reporter.ReportFailures(!filtered) ? 0 : 1;
}
