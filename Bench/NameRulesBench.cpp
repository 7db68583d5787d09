// The chat filter and the name check over 1 MiB of mixed-script UTF-16
// text, in characters per second, against a plain loop that only copies the
// units of the same lines. The ratios are timed in the same loop,
// alternating, so that they hold on a busy machine; they are printed at the
// end.

#include "Bench/BenchRatioReporter.h"
#include "Services/GameLib/ChatFilter.h"
#include "Services/GameLib/NameRules.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr size_t BENCH_TEXT_UNITS = (1 << 20) / sizeof(char16_t);
constexpr unsigned BENCH_CHAT_LINE_UNITS = 128;
constexpr unsigned BENCH_NAME_UNITS = 12;
constexpr double BENCH_MIN_SECONDS = 0.2;

// Words of every script the filter and the names know, and a few they
// reject (an emoji's surrogate pair, private use, a tab).
const char16_t* const s_benchWords[] = {
    u"Hello",  u"world",   u"Zoë",   u"Œuvre",  u"Привет", u"Γειά",  u"さくら", u"サクラ・ミキ",
    u"ラーメン", u"홍길동", u"안녕하세요", u"张伟", u"張偉",   u"山田",  u"42",    u"「引用」",
    u"５０％",   u"ｶﾅ",    u"→",     u"♪",     u"\U0001F600", u"\uE000", u"\t",   u"McDonald",
};

// Terminated chunks of lineUnits units each, cut from the mixed text.
std::vector<char16_t> BenchChunks(unsigned lineUnits) {
    std::u16string text;
    uint32_t state = 2463534242u;
    while (text.size() < BENCH_TEXT_UNITS) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        text += s_benchWords[state % (sizeof(s_benchWords) / sizeof(s_benchWords[0]))];
        text += u' ';
    }
    text.resize(BENCH_TEXT_UNITS);
    std::vector<char16_t> chunks;
    for (size_t at = 0; at < text.size(); at += lineUnits) {
        chunks.insert(chunks.end(), text.begin() + at,
                      text.begin() + std::min(text.size(), at + lineUnits));
        chunks.push_back(0);
    }
    return chunks;
}

const std::vector<char16_t>& BenchLines(unsigned lineUnits) {
    static const std::vector<char16_t> s_chat = BenchChunks(BENCH_CHAT_LINE_UNITS);
    static const std::vector<char16_t> s_names = BenchChunks(BENCH_NAME_UNITS);
    return lineUnits == BENCH_CHAT_LINE_UNITS ? s_chat : s_names;
}

// Handles every terminated chunk of the text; answers a value that depends
// on the work.
using FBenchPass = unsigned (*)(const std::vector<char16_t>& chunks, unsigned lineUnits);

unsigned BenchChatFilter(const std::vector<char16_t>& chunks, unsigned lineUnits) {
    char16_t dst[BENCH_CHAT_LINE_UNITS + 1];
    unsigned total = 0;
    for (size_t at = 0; at < chunks.size(); at += lineUnits + 1) {
        unsigned flags = 0;
        total += ChatTextFilter(dst, &chunks[at], lineUnits + 1, &flags) + dst[0];
    }
    return total;
}

unsigned BenchNameCheck(const std::vector<char16_t>& chunks, unsigned lineUnits) {
    char16_t dst[NAME_CREATOR_MAX_DST_CHARS];
    unsigned total = 0;
    unsigned mode = 0;
    for (size_t at = 0; at < chunks.size(); at += lineUnits + 1) {
        unsigned failed = 0;
        int vacant = 0;
        NameCheck(0, dst, &chunks[at], NAME_CREATOR_MAX_DST_CHARS, mode, &failed, &vacant);
        total += failed + unsigned(vacant) + dst[0];
        mode = mode + 1 == NAME_MODES ? 0 : mode + 1;
    }
    return total;
}

// The peer: copies the units of each chunk up to its terminator.
unsigned BenchCopyUnits(const std::vector<char16_t>& chunks, unsigned lineUnits) {
    char16_t dst[BENCH_CHAT_LINE_UNITS + 1];
    unsigned total = 0;
    for (size_t at = 0; at < chunks.size(); at += lineUnits + 1) {
        const char16_t* src = &chunks[at];
        unsigned i = 0;
        for (; src[i]; ++i)
            dst[i] = src[i];
        dst[i] = 0;
        benchmark::DoNotOptimize(dst);
        total += dst[0];
    }
    return total;
}

void BM_Pass(benchmark::State& state, FBenchPass pass, unsigned lineUnits) {
    const std::vector<char16_t>& chunks = BenchLines(lineUnits);
    for (auto _ : state)
        benchmark::DoNotOptimize(pass(chunks, lineUnits));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(BENCH_TEXT_UNITS));
}

// Times pass and the copy alternately on the same chunks; "speed" is the
// copy's time over the pass's.
void BM_Ratio(benchmark::State& state, FBenchPass pass, unsigned lineUnits) {
    const std::vector<char16_t>& chunks = BenchLines(lineUnits);
    BenchRatioLoop(
        state, [&] { benchmark::DoNotOptimize(pass(chunks, lineUnits)); },
        [&] { benchmark::DoNotOptimize(BenchCopyUnits(chunks, lineUnits)); });
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(BENCH_TEXT_UNITS));
}

BENCHMARK_CAPTURE(BM_Pass, ChatFilter, BenchChatFilter, BENCH_CHAT_LINE_UNITS)
    ->MinTime(BENCH_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_Pass, CopyChatLines, BenchCopyUnits, BENCH_CHAT_LINE_UNITS)
    ->MinTime(BENCH_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_Pass, NameCheck, BenchNameCheck, BENCH_NAME_UNITS)->MinTime(BENCH_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_Pass, CopyNames, BenchCopyUnits, BENCH_NAME_UNITS)->MinTime(BENCH_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_Ratio, ChatFilter_vs_copy, BenchChatFilter, BENCH_CHAT_LINE_UNITS)
    ->MinTime(BENCH_MIN_SECONDS);
BENCHMARK_CAPTURE(BM_Ratio, NameCheck_vs_copy, BenchNameCheck, BENCH_NAME_UNITS)
    ->MinTime(BENCH_MIN_SECONDS);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "Speed relative to copying the units (above 1: faster):");
}
