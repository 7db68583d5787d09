// Checking 100,000 typed character names in English with the name
// creator's rules (the check the edit line runs at every change, marks
// included) against ICU's regular expressions applying the same rules: a
// name of 3 to 19 characters, words of the accepted Latin letters that
// start in upper case and go on in lower case, one space between words.
// Both sides must judge every name alike, else the run fails: a ratio of
// different work would mean nothing. Both are timed in one loop,
// alternating, so that the ratio holds on a busy machine.

#include "Bench/BenchRatioReporter.h"
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"

#include <benchmark/benchmark.h>
#include <unicode/uregex.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr size_t NAME_BENCH_NAMES = 100000;
constexpr double NAME_BENCH_MIN_SECONDS = 0.5;

// The letters the English names accept, as a character class body.
const char16_t s_nameBenchUpper[] = u"A-ZÀÁÂÄÆÇÈÉÊËÍÎÏÑÓÔÖÙÚÛÜŒ";
const char16_t s_nameBenchLower[] = u"a-zßàáâäæçèéêëíîïñóôöùúûüœ";

// Pieces the names are made of: good words, and the faults a player types
// (a lower-case start, a capital inside a word, digits, other scripts,
// punctuation, doubled and trailing spaces).
const char16_t* const s_nameBenchPieces[] = {
    u"Anna", u"Marie", u"Zoë", u"Œuvre", u"Björk", u"Ñandú", u"Léa", u"Kai", u"Io", u"Bartholomew",
    u"smith", u"McDonald", u"R2d2", u"Ann7", u"홍길동", u"张伟", u"さくら", u"O'Neil", u"Jean-Luc", u"Åsa",
};

std::vector<std::u16string> NameBenchNames() {
    std::vector<std::u16string> names;
    names.reserve(NAME_BENCH_NAMES);
    uint32_t state = 2463534242u;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    const size_t pieces = sizeof(s_nameBenchPieces) / sizeof(s_nameBenchPieces[0]);
    while (names.size() < NAME_BENCH_NAMES) {
        std::u16string name;
        const uint32_t words = 1 + next() % 3;
        for (uint32_t i = 0; i < words; ++i) {
            if (i)
                name += next() % 16 ? u" " : u"  ";
            // Good words three times in four.
            const uint32_t pick = next();
            name += s_nameBenchPieces[pick % 4 ? pick % 10 : pick % pieces];
        }
        if (next() % 32 == 0)
            name += u' ';
        names.push_back(std::move(name));
    }
    return names;
}

const std::vector<std::u16string>& NameBenchNameSet() {
    static const std::vector<std::u16string> s_names = NameBenchNames();
    return s_names;
}

// Ours: the edit line's check of each name; answers the names that pass.
size_t NameBenchOurs(const std::vector<std::u16string>& names) {
    char16_t marks[NAME_EDIT_MAX_CHARS];
    size_t passed = 0;
    for (const std::u16string& name : names) {
        const NameCreatorResult result =
            NameCreatorValidate(NAME_CREATOR_TYPE_CHARACTER, name.c_str(), NAME_EDIT_MAX_CHARS, NAME_MODE_ENGLISH, marks);
        passed += result.failedRuleFlags == 0;
    }
    return passed;
}

// The peer's rules: the length, then the words.
class CNameBenchIcu {
public:
    CNameBenchIcu() {
        const std::u16string upper = std::u16string(u"[") + s_nameBenchUpper + u"]";
        const std::u16string lower = std::u16string(u"[") + s_nameBenchLower + u"]";
        const std::u16string word = upper + lower + u"*";
        const std::u16string pattern = u"(?=.{3,19}$)" + word + u"(?: " + word + u")*";
        UErrorCode status = U_ZERO_ERROR;
        m_regex = uregex_open(pattern.c_str(), int32_t(pattern.size()), 0, nullptr, &status);
        if (U_FAILURE(status))
            m_regex = nullptr;
    }
    ~CNameBenchIcu() {
        if (m_regex)
            uregex_close(m_regex);
    }
    CNameBenchIcu(const CNameBenchIcu&) = delete;
    CNameBenchIcu& operator=(const CNameBenchIcu&) = delete;

    bool Ready() const { return m_regex != nullptr; }

    bool Passes(const std::u16string& name) const {
        UErrorCode status = U_ZERO_ERROR;
        uregex_setText(m_regex, name.c_str(), int32_t(name.size()), &status);
        const bool matched = uregex_matches(m_regex, -1, &status);
        return U_SUCCESS(status) && matched;
    }

    size_t Check(const std::vector<std::u16string>& names) const {
        size_t passed = 0;
        for (const std::u16string& name : names)
            passed += Passes(name);
        return passed;
    }

private:
    URegularExpression* m_regex = nullptr;
};

// The first name the two sides judge differently; empty when none.
std::string NameBenchDisagreement(const CNameBenchIcu& icu, const std::vector<std::u16string>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
        const bool ours = NameCreatorIsValidName(NAME_CREATOR_TYPE_CHARACTER, names[i].c_str());
        if (ours != icu.Passes(names[i]))
            return "name " + std::to_string(i) + (ours ? " passes ours only" : " passes ICU's only");
    }
    return {};
}

void BM_NameCheckVsIcu(benchmark::State& state) {
    const std::vector<std::u16string>& names = NameBenchNameSet();
    const CNameBenchIcu icu;
    if (!icu.Ready()) {
        state.SkipWithError("ICU refused the names' pattern");
        return;
    }
    const std::string disagreement = NameBenchDisagreement(icu, names);
    if (!disagreement.empty()) {
        state.SkipWithError(("the rules differ: " + disagreement).c_str());
        return;
    }
    const size_t passed = NameBenchOurs(names);
    if (passed == 0 || passed == names.size()) {
        state.SkipWithError("the names do not test both outcomes");
        return;
    }
    BenchRatioLoop(
        state, [&] { benchmark::DoNotOptimize(NameBenchOurs(names)); },
        [&] { benchmark::DoNotOptimize(icu.Check(names)); });
    state.counters["passed"] = double(passed);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(names.size()));
}

BENCHMARK(BM_NameCheckVsIcu)->Unit(benchmark::kMillisecond)->MinTime(NAME_BENCH_MIN_SECONDS);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Speed relative to ICU's regular expressions (above 1: faster):");
}
