// Expanding 100,000 packed appearances (every race and sex, the other bytes
// drawn at random) into composite parameters against the demonstration
// content's creation configurations and dye palettes, each into a fresh
// record as the character model asks for one; against copying the same
// 4.5 MB of appearance bytes (the floor: memory bandwidth, as no library
// does this work). Every appearance must expand, and the copy must match,
// before both are timed.

#include "Tests/TestBuildPath.h"

#include "Apps/ContentPack/ContentPackText.h"
#include "Bench/BenchRatioReporter.h"
#include "Core/Common/Prop.h"
#include "Game/Char/CharAppearance.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentPackFormat.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr unsigned BENCH_APPEARANCES = 100000;

// The composite's table as the demonstration palettes give it.
class CBenchAppearancePalettes final : public ICharCompositePalettes {
public:
    const char16_t* GetEyeColorPalette(uint64_t) const override { return s_starter; }
    const char16_t* GetHairColorPalette(uint64_t) const override { return s_starter; }
    const char16_t* GetSkinColorPalette(uint64_t) const override { return s_starter; }
    const char16_t* GetSkinPatternColorPalette(uint64_t) const override { return s_starter; }

private:
    static constexpr const char16_t* s_starter = u"Kx2.Common.Color.Dye Set Starter";
};

std::vector<CharAppearance> BenchAppearances() {
    std::mt19937 random(71);
    std::vector<CharAppearance> appearances(BENCH_APPEARANCES);
    for (unsigned index = 0; index < BENCH_APPEARANCES; ++index) {
        for (uint8_t& byte : appearances[index].m_bytes)
            byte = uint8_t(random() % 21);  // within the demonstration sliders' steps
        appearances[index].m_bytes[CHAR_APPEARANCE_RACE] = uint8_t(index % CHAR_RACES);
        appearances[index].m_bytes[CHAR_APPEARANCE_SEX] = uint8_t(index / CHAR_RACES % 2);
    }
    return appearances;
}

bool BenchLoadDemoContent() {
    std::ifstream file(std::string(KX_SOURCE_DIR) + "/Apps/ContentPack/Demo/ContentKey.txt");
    std::stringstream text;
    text << file.rdbuf();
    std::vector<uint8_t> key;
    if (!ContentPackTextKey(text.str(), &key))
        return false;
    const std::string folder = KX_CONTENT_PACK_DEMO_DIR;
    const std::u16string wideFolder(folder.begin(), folder.end());
    Content::ContentPackSetFolder(wideFolder.c_str());
    return ContentLoadContent(uint32_t(key.size()), key.data());
}

// How many of the appearances expand.
unsigned BenchExpandAll(const std::vector<CharAppearance>& appearances, uint64_t* tokens) {
    unsigned expanded = 0;
    for (const CharAppearance& appearance : appearances) {
        CompositeParams params;
        expanded += CharAppearanceExpand(appearance, &params) ? 1 : 0;
        *tokens += params.m_raceSexToken + params.m_morphWeights.Count() + params.m_boneScaleWeights.Count();
    }
    return expanded;
}

void CharAppearanceExpand100k(benchmark::State& state) {
    PropContext* context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    PropContext* previous = PropContextGet();
    PropContextSet(context);
    CBenchAppearancePalettes palettes;
    const ICharCompositePalettes* previousPalettes = CharAppearanceSetCompositePalettes(&palettes);
    const std::vector<CharAppearance> appearances = BenchAppearances();
    std::vector<CharAppearance> copies(appearances.size());
    const size_t bytes = appearances.size() * sizeof(CharAppearance);
    uint64_t tokens = 0;
    if (!BenchLoadDemoContent()) {
        state.SkipWithError("the demonstration packs do not load");
    } else if (BenchExpandAll(appearances, &tokens) != BENCH_APPEARANCES) {
        state.SkipWithError("not every appearance expands against the demonstration configurations");
    } else if (memcpy(copies.data(), appearances.data(), bytes), memcmp(copies.data(), appearances.data(), bytes)) {
        state.SkipWithError("the copy differs");
    } else {
        BenchRatioLoop(
            state, [&] { benchmark::DoNotOptimize(BenchExpandAll(appearances, &tokens)); },
            [&] {
                memcpy(copies.data(), appearances.data(), bytes);
                benchmark::ClobberMemory();
            });
        benchmark::DoNotOptimize(tokens);
    }
    CharAppearanceSetCompositePalettes(previousPalettes);
    ContentDataRelease();
    Content::ContentPackSetFolder(nullptr);
    PropContextDestroy(context);
    PropContextSet(previous);
}
BENCHMARK(CharAppearanceExpand100k)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Appearance expansion against copying its bytes");
}
