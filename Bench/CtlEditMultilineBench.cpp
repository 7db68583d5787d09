// Typing 10,000 characters one by one into a multi-line edit 400 units wide,
// each character followed by the edit's paint, which wraps the whole text
// again (the lines, the displayed page, the bar; the glyphs' drawing is
// taken by a class stacked on the edit), against ICU's line-break iterator
// with FreeType's advances (DejaVu Sans at 16 pixels) wrapping the same
// text at 600 pixels after each character. The text is words, spaces and a
// line break every forty words; the line counts of both sides at the end
// are reported beside the ratio.

#include "Bench/BenchRatioReporter.h"
#include "Core/Common/Prop.h"
#include "Engine/Controls/CtlEditMultiline.h"
#include "Engine/Font/FontMgr.h"
#include "Engine/Frame/FrameInt.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include <unicode/ubrk.h>

#include <random>
#include <string>

namespace {

constexpr uint32_t EDIT_BENCH_CHARS = 10000;
constexpr Vec2 EDIT_BENCH_SIZE = {400, 300};
constexpr char EDIT_BENCH_FACE[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr unsigned EDIT_BENCH_PIXELS = 16;
constexpr double EDIT_BENCH_PEER_WIDTH = 600;

std::u16string EditBenchText() {
    static const char* const s_words[] = {"the", "caravan", "leaves", "at", "dawn", "bring", "rope", "and",
                                          "water", "pass", "narrow", "wind", "strong", "meet", "well", "late"};
    std::mt19937 random(137);
    std::string text;
    for (uint32_t words = 1; text.size() < EDIT_BENCH_CHARS; ++words)
        text += std::string(s_words[random() % std::size(s_words)]) + (words % 40 ? " " : "\n");
    text.resize(EDIT_BENCH_CHARS);
    return std::u16string(text.begin(), text.end());
}

// Stacked on the edit: the text is laid out but not drawn.
void EditBenchSkinProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        *static_cast<const FrameClassQuery*>(param)->baseProcOut = CtlEdit;
        return;
    }
    if (hdr->msgId != CTL_EDIT_MSG_DRAW_TEXT && hdr->msgId != FRAME_MSG_PAINT_PART)
        FrameDefProc(hdr, param, out);
}

// The edit on a client context's frame system.
class CEditBenchOurs {
public:
    CEditBenchOurs() : m_context(PropContextCreate(PROP_CONTEXT_FLAG_CLIENT)) {
        PropContextSet(m_context);
        FrameSystemStart(0);
        const uint32_t screen = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
        m_edit = FrameCreate(screen, CTL_EDIT_STYLE_MULTILINE, 0, EditBenchSkinProc, nullptr);
        FrameSetPosAndSize(m_edit, {0, 0}, EDIT_BENCH_SIZE);
        FrameSystemAdvance(0.01f, 0.01f, 0.01f);
    }
    ~CEditBenchOurs() {
        FrameSystemStop();
        FontMgrGetContext()->Shutdown();
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    CEditBenchOurs(const CEditBenchOurs&) = delete;
    CEditBenchOurs& operator=(const CEditBenchOurs&) = delete;

    void Clear() const { CtlEditSetText(m_edit, u""); }
    void Type(const std::u16string& text) {
        CFrame* frame = FrameIdGet(m_edit);
        FramePaintMsg paint{EDIT_BENCH_SIZE.x, EDIT_BENCH_SIZE.y, 0, 0, EDIT_BENCH_SIZE.x, EDIT_BENCH_SIZE.y, 0, 0};
        for (const char16_t c : text) {
            FrameCharMsg typed{c, {}};
            FrameDeliver(frame, FRAME_MSG_CHAR, &typed, nullptr);
            FrameDeliver(frame, FRAME_MSG_PAINT, &paint, nullptr);
        }
        m_lines = static_cast<Ctl::CCtlMultilineEdit*>(frame->classes[0].instance)->Lines().Count();
    }
    uint32_t Lines() const { return m_lines; }

private:
    PropContext* m_context;
    uint32_t m_edit = 0;
    uint32_t m_lines = 0;
};

// ICU's break opportunities, FreeType's advances: a greedy wrap, a word
// wider than the line cut where it no longer fits.
class CEditBenchPeer {
public:
    CEditBenchPeer() {
        UErrorCode status = U_ZERO_ERROR;
        m_breaks = ubrk_open(UBRK_LINE, "en", nullptr, 0, &status);
        if (U_FAILURE(status) || FT_Init_FreeType(&m_library) || FT_New_Face(m_library, EDIT_BENCH_FACE, 0, &m_face) ||
            FT_Set_Pixel_Sizes(m_face, 0, EDIT_BENCH_PIXELS))
            m_face = nullptr;
    }
    ~CEditBenchPeer() {
        ubrk_close(m_breaks);
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    CEditBenchPeer(const CEditBenchPeer&) = delete;
    CEditBenchPeer& operator=(const CEditBenchPeer&) = delete;

    bool Ready() const { return m_breaks && m_face; }
    // Wraps every prefix of the text, as typing it would.
    void Type(const std::u16string& text) {
        for (uint32_t n = 1; n <= text.size(); ++n)
            m_lines = Wrap(text.data(), int32_t(n));
    }
    uint32_t Lines() const { return m_lines; }

private:
    double Advance(char16_t c) const {
        FT_Fixed advance = 0;
        if (c == u'\n' || FT_Get_Advance(m_face, FT_Get_Char_Index(m_face, c), FT_LOAD_NO_HINTING, &advance))
            return 0;
        return double(advance) / 65536;
    }
    uint32_t Wrap(const char16_t* text, int32_t count) {
        UErrorCode status = U_ZERO_ERROR;
        ubrk_setText(m_breaks, reinterpret_cast<const UChar*>(text), count, &status);
        uint32_t lines = 1;
        double x = 0;
        for (int32_t from = ubrk_first(m_breaks), to = ubrk_next(m_breaks); to != UBRK_DONE;
             from = to, to = ubrk_next(m_breaks)) {
            double word = 0, spaces = 0;
            for (int32_t i = from; i < to; ++i) {
                const double advance = Advance(text[i]);
                (text[i] == u' ' ? spaces : word) += advance;
            }
            if (x > 0 && x + word > EDIT_BENCH_PEER_WIDTH) {
                ++lines;
                x = 0;
            }
            for (; word > EDIT_BENCH_PEER_WIDTH; word -= EDIT_BENCH_PEER_WIDTH)
                ++lines;
            x += word + spaces;
            if (ubrk_getRuleStatus(m_breaks) >= UBRK_LINE_HARD) {
                ++lines;
                x = 0;
            }
        }
        return lines;
    }

    UBreakIterator* m_breaks = nullptr;
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    uint32_t m_lines = 0;
};

void BM_CtlEditMultilineTyping(benchmark::State& state) {
    const std::u16string text = EditBenchText();
    CEditBenchPeer peer;
    if (!peer.Ready()) {
        state.SkipWithError("ICU's line breaks or DejaVu Sans are missing");
        return;
    }
    CEditBenchOurs ours;
    BenchRatioLoop(
        state, [&] { ours.Type(text); }, [&] { peer.Type(text); }, [&] { ours.Clear(); });
    state.counters["chars"] = double(text.size());
    state.counters["ours_lines"] = double(ours.Lines());
    state.counters["peer_lines"] = double(peer.Lines());
}
BENCHMARK(BM_CtlEditMultilineTyping)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(
        argc, argv, "Typing into a multi-line edit against ICU's line breaks and FreeType (ratio above 1: faster)");
}
