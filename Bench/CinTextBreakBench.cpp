// Breaking 10,000 subtitles (half Latin, half Japanese) into lines 40
// characters wide with the cinema's line breaker, against ICU's line
// BreakIterator (Japanese locale) wrapping the same texts greedily at the
// same width. Both sides measure every character as one unit and copy each
// line out; the line counts of both are reported beside the ratio.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Cinema/CinTextTestUtil.h"

#include <unicode/ubrk.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t TEXT_BENCH_SUBTITLES = 10000;
constexpr int32_t TEXT_BENCH_WIDTH = 40;

// Words joined by spaces, commas and full stops, now and then a line feed.
std::u16string TextBenchLatin(std::mt19937& random) {
    static const char16_t* const s_words[] = {u"the",   u"caravan", u"leaves", u"at",     u"dawn",       u"bring",
                                              u"rope",  u"and",     u"water",  u"narrow", u"wind",       u"meet",
                                              u"well",  u"late",    u"over",   u"hills",  u"travellers", u"(soon)"};
    std::u16string text;
    const uint32_t words = 6 + random() % 24;
    for (uint32_t i = 0; i < words; ++i) {
        if (i)
            text += random() % 9 ? u" " : (random() % 3 ? u", " : u"\n");
        text += s_words[random() % std::size(s_words)];
    }
    return text + u".";
}

// Kana and kanji with ideographic commas and full stops, quotes and the
// long vowel mark, which may not begin a line.
std::u16string TextBenchJapanese(std::mt19937& random) {
    static const char16_t* const s_pieces[] = {u"キャラバン", u"は", u"夜明け", u"に", u"出発", u"します",
                                               u"、",         u"。", u"「",     u"」", u"ロープ", u"水",
                                               u"を",         u"持って", u"ください", u"ー"};
    std::u16string text;
    const uint32_t pieces = 8 + random() % 30;
    for (uint32_t i = 0; i < pieces; ++i)
        text += s_pieces[random() % std::size(s_pieces)];
    return text + u"。";
}

std::vector<std::u16string> TextBenchSubtitles() {
    std::mt19937 random(148);
    std::vector<std::u16string> texts;
    texts.reserve(TEXT_BENCH_SUBTITLES);
    for (uint32_t i = 0; i < TEXT_BENCH_SUBTITLES; ++i)
        texts.push_back(i % 2 ? TextBenchJapanese(random) : TextBenchLatin(random));
    return texts;
}

class CTextBenchOurs {
public:
    void Break(const std::vector<std::u16string>& texts) {
        m_lines = 0;
        for (const std::u16string& text : texts)
            m_lines += uint32_t(CinTextBreakLines(text.c_str(), m_measure, float(TEXT_BENCH_WIDTH), 16).size());
    }
    uint32_t Lines() const { return m_lines; }

private:
    CCinTestMeasure m_measure;
    uint32_t m_lines = 0;
};

// ICU's break opportunities, a greedy wrap: a line ends at the last
// opportunity that fits (trailing spaces hang), at every hard break, and a
// word wider than the line is cut at the width.
class CTextBenchPeer {
public:
    CTextBenchPeer() {
        UErrorCode status = U_ZERO_ERROR;
        m_breaks = ubrk_open(UBRK_LINE, "ja", nullptr, 0, &status);
        if (U_FAILURE(status))
            m_breaks = nullptr;
    }
    ~CTextBenchPeer() { ubrk_close(m_breaks); }
    CTextBenchPeer(const CTextBenchPeer&) = delete;
    CTextBenchPeer& operator=(const CTextBenchPeer&) = delete;

    bool Ready() const { return m_breaks; }
    void Break(const std::vector<std::u16string>& texts) {
        m_lines = 0;
        for (const std::u16string& text : texts)
            m_lines += uint32_t(Wrap(text).size());
    }
    uint32_t Lines() const { return m_lines; }

private:
    // The end of text[start, end) without its trailing spaces and breaks.
    static int32_t Trimmed(const std::u16string& text, int32_t start, int32_t end) {
        while (end > start && text[size_t(end - 1)] <= u' ')
            --end;
        return end;
    }
    static void Emit(std::vector<std::u16string>& lines, const std::u16string& text, int32_t start, int32_t end) {
        lines.emplace_back(text, size_t(start), size_t(Trimmed(text, start, end) - start));
    }

    std::vector<std::u16string> Wrap(const std::u16string& text) const {
        UErrorCode status = U_ZERO_ERROR;
        ubrk_setText(m_breaks, reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), &status);
        std::vector<std::u16string> lines;
        int32_t start = 0, lastFit = 0;
        for (int32_t end = ubrk_next(m_breaks); end != UBRK_DONE; end = ubrk_next(m_breaks)) {
            while (Trimmed(text, start, end) - start > TEXT_BENCH_WIDTH) {
                const int32_t cut = lastFit > start ? lastFit : start + TEXT_BENCH_WIDTH;
                Emit(lines, text, start, cut);
                start = cut;
            }
            lastFit = end;
            if (ubrk_getRuleStatus(m_breaks) >= UBRK_LINE_HARD && end < int32_t(text.size())) {
                Emit(lines, text, start, end);
                start = end;
            }
        }
        Emit(lines, text, start, int32_t(text.size()));
        return lines;
    }

    UBreakIterator* m_breaks = nullptr;
    uint32_t m_lines = 0;
};

void BM_CinTextBreakSubtitles(benchmark::State& state) {
    const std::vector<std::u16string> texts = TextBenchSubtitles();
    CTextBenchPeer peer;
    if (!peer.Ready()) {
        state.SkipWithError("ICU's line breaker is missing");
        return;
    }
    CTextBenchOurs ours;
    BenchRatioLoop(state, [&] { ours.Break(texts); }, [&] { peer.Break(texts); });
    // The same work: every text gives lines on both sides, and the two
    // rule sets differ only at a few breaks.
    const uint32_t difference = ours.Lines() > peer.Lines() ? ours.Lines() - peer.Lines() : peer.Lines() - ours.Lines();
    if (ours.Lines() < texts.size() || peer.Lines() < texts.size() || difference > texts.size() / 100) {
        state.SkipWithError("the two sides broke the texts into different lines");
        return;
    }
    state.counters["subtitles"] = double(texts.size());
    state.counters["ours_lines"] = double(ours.Lines());
    state.counters["peer_lines"] = double(peer.Lines());
}
BENCHMARK(BM_CinTextBreakSubtitles)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "Breaking subtitles into lines against ICU's line breaker (ratio above 1: faster)");
}
