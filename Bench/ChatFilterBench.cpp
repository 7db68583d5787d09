// The chat filter masking its word list in 1 MiB of chat lines, at each
// level, against Hyperscan finding the same words in the same normalised
// lines and masking the same units. Before any timing, both sides mask a
// copy of the lines and must agree unit for unit. The peer's time includes
// normalising each line, which the filter does as it reads. The ratios are
// timed in the same loop, alternating, so that they hold on a busy machine;
// they are printed at the end.

#include "Bench/BenchRatioReporter.h"
#include "Game/Const/ConstFilter.h"
#include "Tests/TestFilterWords.h"

#include <benchmark/benchmark.h>
#include <hs.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr size_t BENCH_TEXT_UNITS = (1 << 20) / sizeof(char16_t);
constexpr double BENCH_MIN_SECONDS = 0.5;

// Words of ordinary chat, a few of them holding a listed word that the
// filter must leave (class, cockpit, Scunthorpe, ...).
const char16_t* const s_benchChatWords[] = {
    u"the",   u"you",     u"guild",   u"raid",       u"anyone", u"selling", u"class",      u"assets",
    u"pass",  u"cockpit", u"dickens", u"Scunthorpe", u"scrap",  u"lol",     u"ok",         u"wts",
    u"gold",  u"LFG",     u"dungeon", u"boss",       u"heal",   u"tank",    u"need",       u"help",
    u"please", u"thanks", u"!",       u"?",          u"...",    u"こんにちは", u"ありがとう", u"パーティー",
    u"ＧＧ",   u"ｶﾞﾝﾊﾞﾚ",  u"mother",  u"cluster",    u"shi",    u"bull",    u"artist",     u"brains",
};

uint32_t BenchNext(uint32_t* state) {
    *state ^= *state << 13;
    *state ^= *state >> 17;
    *state ^= *state << 5;
    return *state;
}

// A listed word as chat writes it: as listed, in capitals (katakana for
// hiragana), in full-width letters, with dots between its letters, or inside
// a longer word.
std::u16string BenchSpelling(const std::u16string& word, uint32_t choice) {
    std::u16string spelled;
    for (char16_t unit : word) {
        const bool letter = unit >= u'a' && unit <= u'z';
        switch (choice % 5) {
        case 1:
            spelled += letter ? char16_t(unit - 0x20) : unit >= 0x3041 && unit <= 0x3096 ? char16_t(unit + 0x60) : unit;
            break;
        case 2:
            spelled += letter ? char16_t(unit + 0xFEE0) : unit;
            break;
        case 3:
            spelled += spelled.empty() ? std::u16string(1, unit) : std::u16string(u".") + unit;
            break;
        default:
            spelled += unit;
            break;
        }
    }
    return choice % 5 == 4 ? u"un" + spelled + u"ing" : spelled;
}

// Terminated chat lines of 3 to 14 words, one in eight of them listed,
// one after the other.
struct CBenchChat {
    std::vector<char16_t> units;
    std::vector<size_t> starts;
};

const CBenchChat& BenchChat() {
    static const CBenchChat s_chat = [] {
        const std::vector<CTestFilterWord> listed = TestFilterWords();
        const size_t chatWords = sizeof(s_benchChatWords) / sizeof(s_benchChatWords[0]);
        CBenchChat chat;
        uint32_t state = 2463534242u;
        while (chat.units.size() < BENCH_TEXT_UNITS) {
            chat.starts.push_back(chat.units.size());
            std::u16string line;
            for (uint32_t words = 3 + BenchNext(&state) % 12; words; --words) {
                const uint32_t pick = BenchNext(&state);
                line += pick % 8 ? std::u16string(s_benchChatWords[pick / 8 % chatWords])
                                 : BenchSpelling(listed[pick / 8 % listed.size()].units, pick / 64);
                line += words > 1 ? u" " : u"";
            }
            chat.units.insert(chat.units.end(), line.begin(), line.end());
            chat.units.push_back(0);
        }
        return chat;
    }();
    return s_chat;
}

void BenchFilterLines(std::vector<char16_t>* units, const std::vector<size_t>& starts, uint32_t level) {
    for (size_t start : starts)
        ConstFilterChat(units->data() + start, level);
}

// The peer: one Hyperscan database per level over the UTF-16 bytes of the
// normalised lines, a pattern per word with an action at the level. Action
// 2 lets spaces stand between the letters; the callback keeps the matches
// that start on a unit and meet the word start and whole word conditions of
// actions 3 and 4, and masks them as the filter does.
class CBenchHyperscan {
public:
    ~CBenchHyperscan() {
        hs_free_scratch(m_scratch);
        hs_free_database(m_database);
    }

    bool Build(uint32_t level, std::string* error) {
        std::vector<std::string> patterns;
        for (const CTestFilterWord& word : TestFilterWords()) {
            const uint8_t action = word.level[level - 1];
            if (action == CONST_FILTER_GO_ON)
                continue;
            std::string pattern;
            for (char16_t unit : word.units) {
                if (!pattern.empty() && action == CONST_FILTER_SPACED)
                    pattern += "(?:\\x20\\x00)*";
                char bytes[16];
                snprintf(bytes, sizeof(bytes), "\\x%02x\\x%02x", unsigned(unit & 0xFF), unsigned(unit >> 8));
                pattern += bytes;
            }
            patterns.push_back(pattern);
            m_actions.push_back(action);
        }
        std::vector<const char*> expressions;
        std::vector<unsigned> flags(patterns.size(), HS_FLAG_SOM_LEFTMOST);
        std::vector<unsigned> ids;
        for (const std::string& pattern : patterns) {
            ids.push_back(unsigned(expressions.size()));
            expressions.push_back(pattern.c_str());
        }
        hs_compile_error_t* compileError = nullptr;
        if (hs_compile_multi(expressions.data(), flags.data(), ids.data(), unsigned(expressions.size()), HS_MODE_BLOCK,
                             nullptr, &m_database, &compileError) != HS_SUCCESS) {
            *error = std::string("Hyperscan cannot compile the words: ") + compileError->message;
            hs_free_compile_error(compileError);
            return false;
        }
        if (hs_alloc_scratch(m_database, &m_scratch) != HS_SUCCESS) {
            *error = "Hyperscan has no scratch space";
            return false;
        }
        return true;
    }

    void MaskLines(std::vector<char16_t>* units, const std::vector<size_t>& starts) {
        m_normal.resize(units->size());
        for (size_t line = 0; line < starts.size(); ++line) {
            const size_t start = starts[line];
            const size_t end = line + 1 < starts.size() ? starts[line + 1] - 1 : units->size() - 1;
            m_line = units->data() + start;
            m_lineNormal = m_normal.data() + start;
            m_lineUnits = end - start;
            ConstFilterChatNormalize(m_lineNormal, m_line);
            hs_scan(m_database, reinterpret_cast<const char*>(m_lineNormal), unsigned(m_lineUnits * 2), 0, m_scratch,
                    OnMatch, this);
        }
    }

private:
    static int OnMatch(unsigned id, unsigned long long from, unsigned long long to, unsigned, void* context) {
        static_cast<CBenchHyperscan*>(context)->Match(id, from, to);
        return 0;
    }

    void Match(unsigned id, unsigned long long from, unsigned long long to) {
        if (from % 2)
            return;
        const size_t start = from / 2, end = to / 2;
        const uint8_t action = m_actions[id];
        const bool wordStart = !start || m_lineNormal[start - 1] == u' ';
        const bool wordEnd = end == m_lineUnits || m_lineNormal[end] == u' ';
        if ((action == CONST_FILTER_WORD_START && !wordStart) ||
            (action == CONST_FILTER_WHOLE_WORD && !(wordStart && wordEnd)))
            return;
        for (size_t i = start; i < end; ++i) {
            if (m_lineNormal[i] != u' ')
                m_line[i] = u'-';
        }
    }

    hs_database_t* m_database = nullptr;
    hs_scratch_t* m_scratch = nullptr;
    std::vector<uint8_t> m_actions;  // by pattern id
    std::vector<char16_t> m_normal;
    char16_t* m_line = nullptr;
    char16_t* m_lineNormal = nullptr;
    size_t m_lineUnits = 0;
};

// The first line on which the two maskings differ, as text for the error;
// empty when they agree.
std::string BenchDifference(const CBenchChat& chat, const std::vector<char16_t>& ours,
                            const std::vector<char16_t>& peer) {
    for (size_t line = 0; line < chat.starts.size(); ++line) {
        for (size_t i = chat.starts[line]; i < ours.size() && chat.units[i]; ++i) {
            if (ours[i] != peer[i])
                return "the maskings differ on line " + std::to_string(line) + " at unit " +
                       std::to_string(i - chat.starts[line]);
        }
    }
    return "";
}

void BM_ChatFilter(benchmark::State& state) {
    const uint32_t level = uint32_t(state.range(0));
    const CBenchChat& chat = BenchChat();
    CBenchHyperscan peer;
    std::string error;
    if (!peer.Build(level, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<char16_t> ours = chat.units, theirs = chat.units;
    BenchFilterLines(&ours, chat.starts, level);
    peer.MaskLines(&theirs, chat.starts);
    error = BenchDifference(chat, ours, theirs);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    size_t masked = 0;
    for (size_t i = 0; i < ours.size(); ++i)
        masked += ours[i] != chat.units[i];
    std::vector<char16_t> work;
    BenchRatioLoop(
        state, [&] { BenchFilterLines(&work, chat.starts, level); }, [&] { peer.MaskLines(&work, chat.starts); },
        [&] { work = chat.units; });
    state.counters["masked"] = double(masked);
}

BENCHMARK(BM_ChatFilter)->Arg(1)->Arg(2)->Arg(3)->MinTime(BENCH_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Speed relative to Hyperscan, 1 MiB of chat lines, by level:");
}
