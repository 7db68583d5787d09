// Sorting 10,000 selectable rows: a stable sort by the rows' sort predicate
// (each comparison reads both rows' display texts through the frame system
// and compares them with `CtlTextSelectableCompareNumeric`), and the same
// sort over the texts themselves, against ICU's collator with numeric
// ordering sorting the same texts. The texts are capitalised words and
// numbers without leading zeros, where both orders must agree; the bench
// checks that they do before it times anything.

#include "Bench/BenchRatioReporter.h"
#include "Core/Common/Prop.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Font/FontMgr.h"
#include "Engine/Frame/FrameInt.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t SELECTABLE_BENCH_ROWS = 10000;

// "Word Word 123" and "Word 12 Word 3" texts, with repeats.
std::vector<std::u16string> SelectableBenchTexts() {
    static const char* const s_words[] = {"Iron", "Sword", "Item", "Level", "Ore", "Quest", "Shield", "Tome",
                                          "Ring", "Amulet", "Bow", "Arrow", "Potion", "Map", "Key", "Gem"};
    std::mt19937 random(133);
    std::vector<std::u16string> texts;
    for (uint32_t i = 0; i < SELECTABLE_BENCH_ROWS; ++i) {
        std::string text = s_words[random() % std::size(s_words)];
        if (i % 3)
            text += std::string(" ") + s_words[random() % std::size(s_words)];
        text += " " + std::to_string(1 + random() % 99999);
        if (i % 4 == 0)
            text += std::string(" ") + s_words[random() % std::size(s_words)] + " " + std::to_string(random() % 20 + 1);
        texts.emplace_back(text.begin(), text.end());
    }
    return texts;
}

class CSelectableBench {
public:
    CSelectableBench() : m_texts(SelectableBenchTexts()) {
        m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
        PropContextSet(m_context);
        FrameSystemStart(0);
        const uint32_t list = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
        for (const std::u16string& text : m_texts) {
            const uint32_t row = FrameCreate(list, 0, 0, CtlTextSelectableFrameProc, nullptr);
            FrameSendMsg(row, CTL_TEXT_SELECTABLE_MSG_SET_TEXT, const_cast<char16_t*>(text.c_str()), nullptr);
            m_rowOf.push_back(row);
            m_indexOf.resize(std::max<size_t>(m_indexOf.size(), row + 1));
            m_indexOf[row] = uint32_t(m_rowOf.size() - 1);
        }
        UErrorCode status = U_ZERO_ERROR;
        m_collator = ucol_open("en_US", &status);
        ucol_setAttribute(m_collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
        m_ready = U_SUCCESS(status);
    }
    ~CSelectableBench() {
        ucol_close(m_collator);
        FrameSystemStop();
        FontMgrGetContext()->Shutdown();
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }

    bool Ready() const { return m_ready; }
    // Text indexes in the generated order.
    std::vector<uint32_t> Start() const {
        std::vector<uint32_t> order(m_texts.size());
        std::iota(order.begin(), order.end(), 0u);
        return order;
    }
    // Each sort orders text indexes; the rows' sort goes through the rows' frames.
    void SortRows(std::vector<uint32_t>* order) const {
        std::vector<uint32_t> rows;
        for (const uint32_t index : *order)
            rows.push_back(m_rowOf[index]);
        std::stable_sort(rows.begin(), rows.end(),
                         [](uint32_t a, uint32_t b) { return CtlTextSelectableSortPredicate(b, a); });
        for (size_t i = 0; i < rows.size(); ++i)
            (*order)[i] = m_indexOf[rows[i]];
    }
    void SortTexts(std::vector<uint32_t>* order) const {
        std::stable_sort(order->begin(), order->end(), [this](uint32_t a, uint32_t b) {
            return CtlTextSelectableCompareNumeric(m_texts[a].c_str(), m_texts[b].c_str()) < 0;
        });
    }
    void SortIcu(std::vector<uint32_t>* order) const {
        std::stable_sort(order->begin(), order->end(), [this](uint32_t a, uint32_t b) {
            return ucol_strcoll(m_collator, m_texts[a].c_str(), -1, m_texts[b].c_str(), -1) == UCOL_LESS;
        });
    }

private:
    std::vector<std::u16string> m_texts;
    std::vector<uint32_t> m_rowOf;    // the row frame of each text
    std::vector<uint32_t> m_indexOf;  // the text of each row frame
    PropContext* m_context = nullptr;
    UCollator* m_collator = nullptr;
    bool m_ready = false;
};

// Times one of our sorts against ICU's after checking that both orders agree.
template <class TSort>
void SelectableBenchRun(benchmark::State& state, TSort sort) {
    CSelectableBench bench;
    if (!bench.Ready()) {
        state.SkipWithError("ICU's collator is missing");
        return;
    }
    std::vector<uint32_t> ours = bench.Start(), peer = bench.Start();
    sort(bench, &ours);
    bench.SortIcu(&peer);
    if (ours != peer) {
        state.SkipWithError("the orders differ");
        return;
    }
    BenchRatioLoop(
        state, [&] { sort(bench, &ours); }, [&] { bench.SortIcu(&peer); },
        [&] {
            ours = bench.Start();
            peer = bench.Start();
        });
    state.counters["rows"] = double(ours.size());
}

void BM_CtlTextSelectableSortRows(benchmark::State& state) {
    SelectableBenchRun(state, [](const CSelectableBench& bench, std::vector<uint32_t>* order) {
        bench.SortRows(order);
    });
}
BENCHMARK(BM_CtlTextSelectableSortRows)->Unit(benchmark::kMillisecond);

void BM_CtlTextSelectableSortTexts(benchmark::State& state) {
    SelectableBenchRun(state, [](const CSelectableBench& bench, std::vector<uint32_t>* order) {
        bench.SortTexts(order);
    });
}
BENCHMARK(BM_CtlTextSelectableSortTexts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Sorting selectable rows against ICU's numeric collation (ratio above 1: faster)");
}
