// Laying out a 200-line chat log with links and colours: each line through
// the markup run, every snippet measured by the frame text layer
// (`FrameMeasureText` over the font manager's built-in font, the pen carried
// from snippet to snippet), against HarfBuzz shaping the same lines without
// their markup over FreeType (DejaVu Sans at 16 pixels) and summing the
// advances. The characters both sides measured are reported beside the
// ratio.

#include "Bench/BenchHarfBuzz.h"
#include "Bench/BenchRatioReporter.h"
#include "Core/Common/Prop.h"
#include "Engine/Controls/CtlMarkup.h"
#include "Engine/Font/FontMgr.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameText.h"


#include <random>
#include <string>
#include <vector>

namespace {

enum : uint32_t {
    MARKUP_BENCH_LINES = 200,
    MARKUP_BENCH_PIXELS = 16,
};

constexpr char MARKUP_BENCH_FACE[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr FrameRect MARKUP_BENCH_BOUNDS = {0, 0, 640, 400};

struct SMarkupBenchLine {
    std::u16string markup;
    std::u16string plain;
};

std::u16string MarkupBenchWide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// "[Name]: message" lines: the name a link in its colour, every third
// message in a colour of its own, every fifth with a second link.
std::vector<SMarkupBenchLine> MarkupBenchLog() {
    static const char* const s_names[] = {"Rurik", "Aelis", "Tomo", "Vashti", "Quill", "Brannoc"};
    static const char* const s_words[] = {"anyone", "up", "for", "the", "dungeon", "tonight", "need", "a",
                                          "healer", "and", "two", "more", "selling", "ore", "cheap", "ok"};
    std::mt19937 random(125);
    std::vector<SMarkupBenchLine> lines;
    for (uint32_t i = 0; i < MARKUP_BENCH_LINES; ++i) {
        const std::string name = s_names[random() % std::size(s_names)];
        std::string message;
        for (unsigned w = 0; w < 8; ++w)
            message += std::string(w ? " " : "") + s_words[random() % std::size(s_words)];
        std::string markup = "<a=" + std::to_string(i) + " color=#40A0FF>[" + name + "]</a>: ";
        std::string plain = "[" + name + "]: ";
        if (i % 3 == 0)
            markup += "<c=@Quest>" + message + "</c>";
        else
            markup += message;
        plain += message;
        if (i % 5 == 0) {
            markup += " <a=9" + std::to_string(i) + " color=@Task>[Iron Ore]</a>";
            plain += " [Iron Ore]";
        }
        lines.push_back({MarkupBenchWide(markup), MarkupBenchWide(plain)});
    }
    return lines;
}

// The frame text layer measures each snippet where the pen stands.
void MarkupBenchSnippet(const CtlTextState&, const FrameRect& bounds, Vec2* pen, FrameRect* rect, uint32_t* count,
                        const char16_t* text, void* user) {
    uint32_t chars = 0;
    const FrameTextParams params = {FRAME_TEXT_PARAM_BOUNDS | FRAME_TEXT_PARAM_CHARS | FRAME_TEXT_PARAM_PEN,
                                    rect, &chars, nullptr, nullptr, 0, pen, 0};
    FrameMeasureText(1, text, *count, bounds, 0, FRAME_TEXT_STYLE_DEFAULT, 0, &params);
    *count = chars;
    *static_cast<uint64_t*>(user) += chars;
}

// The advance of a shaped line, in pixels.
double MarkupBenchMeasure(CBenchHbFace* peer, const std::u16string& line, uint64_t* glyphs) {
    const hb_glyph_info_t* infos = nullptr;
    const hb_glyph_position_t* positions = nullptr;
    const unsigned count = peer->Shape(line, &infos, &positions);
    int64_t advance = 0;
    for (unsigned i = 0; i < count; ++i)
        advance += positions[i].x_advance;
    *glyphs += count;
    return double(advance) / 64;
}

void BM_CtlMarkupChatLog(benchmark::State& state) {
    CBenchHbFace peer(MARKUP_BENCH_FACE, MARKUP_BENCH_PIXELS);
    if (!peer.Ready()) {
        state.SkipWithError("DejaVu Sans is missing");
        return;
    }
    PropContext* context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    PropContextSet(context);
    FrameSystemStart(0);
    const float lineHeight = FrameGetTextLineHeight(FRAME_TEXT_STYLE_DEFAULT);
    const std::vector<SMarkupBenchLine> lines = MarkupBenchLog();
    uint64_t oursChars = 0, peerGlyphs = 0;
    double peerWidth = 0;
    auto ours = [&] {
        oursChars = 0;
        for (const SMarkupBenchLine& line : lines) {
            FrameRect out;
            CtlTextMarkup({}, lineHeight, MARKUP_BENCH_BOUNDS, &out, line.markup.c_str(), nullptr,
                          MarkupBenchSnippet, &oursChars);
            benchmark::DoNotOptimize(out);
        }
    };
    auto shaped = [&] {
        peerGlyphs = 0;
        peerWidth = 0;
        for (const SMarkupBenchLine& line : lines)
            peerWidth += MarkupBenchMeasure(&peer, line.plain, &peerGlyphs);
        benchmark::DoNotOptimize(peerWidth);
    };
    BenchRatioLoop(state, ours, shaped);
    state.counters["ours_chars"] = double(oursChars);
    state.counters["peer_glyphs"] = double(peerGlyphs);
    FrameSystemStop();
    FontMgrGetContext()->Shutdown();
    PropContextSet(nullptr);
    PropContextDestroy(context);
}
BENCHMARK(BM_CtlMarkupChatLog)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Speed relative to HarfBuzz and FreeType:");
}
