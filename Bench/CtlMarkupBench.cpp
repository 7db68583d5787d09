// Laying out a 200-line chat log with links and colours, against HarfBuzz
// shaping the same lines without their markup over FreeType (DejaVu Sans at
// 16 pixels) and summing the advances:
// - CtlMarkupChatLog: each line through the markup run, every snippet
//   measured by the frame text layer (`FrameMeasureText` over the font
//   manager's built-in font, the pen carried from snippet to snippet); the
//   characters both sides measured are reported beside the ratio;
// - CtlTextChatLog: the whole log, its lines joined by breaks, in one text
//   control 640 units wide, laid out again by the frame system's layout pass
//   (the markup run making a text button for every line of a link).

#include "Bench/BenchHarfBuzz.h"
#include "Bench/BenchRatioReporter.h"
#include "Core/Common/Prop.h"
#include "Engine/Controls/CtlMarkup.h"
#include "Engine/Controls/CtlText.h"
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

// The chat log, and HarfBuzz's side: every plain line shaped, the advances
// summed.
class CMarkupBenchPeer {
public:
    CMarkupBenchPeer() : m_face(MARKUP_BENCH_FACE, MARKUP_BENCH_PIXELS), m_lines(MarkupBenchLog()) {}
    // Skips the bench when the face is missing.
    bool Ready(benchmark::State& state) const {
        if (!m_face.Ready())
            state.SkipWithError("DejaVu Sans is missing");
        return m_face.Ready();
    }
    const std::vector<SMarkupBenchLine>& Lines() const { return m_lines; }
    void Run() {
        m_glyphs = 0;
        m_width = 0;
        for (const SMarkupBenchLine& line : m_lines)
            m_width += MarkupBenchMeasure(&m_face, line.plain, &m_glyphs);
        benchmark::DoNotOptimize(m_width);
    }
    uint64_t Glyphs() const { return m_glyphs; }

private:
    CBenchHbFace m_face;
    const std::vector<SMarkupBenchLine> m_lines;
    uint64_t m_glyphs = 0;
    double m_width = 0;
};

// The frame system on a client context for the time of one bench.
class CMarkupBenchFrames {
public:
    CMarkupBenchFrames() : m_context(PropContextCreate(PROP_CONTEXT_FLAG_CLIENT)) {
        PropContextSet(m_context);
        FrameSystemStart(0);
    }
    ~CMarkupBenchFrames() {
        FrameSystemStop();
        FontMgrGetContext()->Shutdown();
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    CMarkupBenchFrames(const CMarkupBenchFrames&) = delete;
    CMarkupBenchFrames& operator=(const CMarkupBenchFrames&) = delete;

private:
    PropContext* m_context;
};

void BM_CtlMarkupChatLog(benchmark::State& state) {
    CMarkupBenchPeer peer;
    if (!peer.Ready(state))
        return;
    CMarkupBenchFrames frames;
    const float lineHeight = FrameGetTextLineHeight(FRAME_TEXT_STYLE_DEFAULT);
    uint64_t oursChars = 0;
    auto ours = [&] {
        oursChars = 0;
        for (const SMarkupBenchLine& line : peer.Lines()) {
            FrameRect out;
            CtlTextMarkup({}, lineHeight, MARKUP_BENCH_BOUNDS, &out, line.markup.c_str(), nullptr,
                          MarkupBenchSnippet, &oursChars);
            benchmark::DoNotOptimize(out);
        }
    };
    BenchRatioLoop(state, ours, [&] { peer.Run(); });
    state.counters["ours_chars"] = double(oursChars);
    state.counters["peer_glyphs"] = double(peer.Glyphs());
}
BENCHMARK(BM_CtlMarkupChatLog)->Unit(benchmark::kMillisecond);

void BM_CtlTextChatLog(benchmark::State& state) {
    CMarkupBenchPeer peer;
    if (!peer.Ready(state))
        return;
    CMarkupBenchFrames frames;
    std::u16string log;
    for (const SMarkupBenchLine& line : peer.Lines())
        log += (log.empty() ? u"" : u"<br>") + line.markup;
    // Frames under the root fill the screen; the control goes under one.
    const uint32_t screen = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
    const uint32_t text = FrameCreate(screen, 0, 0, CtlTextFrameProc, nullptr);
    CtlTextSetRawText(text, log.c_str());
    // Each run widens or narrows the control by a unit, so the layout pass
    // sizes it anew.
    float width = MARKUP_BENCH_BOUNDS.x1;
    auto ours = [&] {
        width = width == MARKUP_BENCH_BOUNDS.x1 ? MARKUP_BENCH_BOUNDS.x1 + 1 : MARKUP_BENCH_BOUNDS.x1;
        FrameSetPosAndSize(text, {0, 0}, {width, 4000});
        FrameSystemAdvance(0.01f, 0.01f, 0.01f);
    };
    BenchRatioLoop(state, ours, [&] { peer.Run(); });
    uint32_t children = 0;
    for (uint32_t child = FrameGetRelated(text, FRAME_REL_FIRST_CHILD, 0); child;
         child = FrameGetRelated(text, FRAME_REL_NEXT_CHILD, child))
        ++children;
    state.counters["link_buttons"] = double(children);
    FrameDestroy(screen);
}
BENCHMARK(BM_CtlTextChatLog)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Speed relative to HarfBuzz and FreeType:");
}
