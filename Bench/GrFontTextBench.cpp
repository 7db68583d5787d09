// 1,000 lines of Latin text, about 40 characters each, built into page
// geometry through the glyph cache (`GrFontBuildGeometry`, a font of DejaVu
// Sans at 16 pixels in a 19-pixel cell, rendered into range records by the
// font compiler) against HarfBuzz shaping the same lines over FreeType and
// drawing them into an 8-bit bitmap of the line. The peer renders each
// glyph with FreeType (row cached:0) or keeps each glyph's bitmap once
// rendered (row cached:1), and keeps the larger coverage where
// glyphs overlap, as the glyph bands do. The glyph cache's sheets are
// textures of the surfaceless GL device, behind the front end on a test
// driver. The pixels under our quads and the peer's inked pixels are
// reported beside the ratio.

#include "Apps/FontCompiler/FontCompiler.h"
#include "Bench/BenchDxPeer.h"
#include "Bench/BenchHarfBuzz.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/GrFont.h"


#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

enum : uint32_t {
    TEXT_BENCH_LINES = 1000,
    TEXT_BENCH_LINE_CHARS = 40,
    TEXT_BENCH_PIXELS = 16,  // DejaVu Sans's size on both sides
    TEXT_BENCH_CELL = 19,    // the line of that size: ascender 15, descender 4
    TEXT_BENCH_FIRST = 32,
    TEXT_BENCH_TERMINATING = 127,
    TEXT_BENCH_BITMAP_WIDTH = 512,
};

constexpr char TEXT_BENCH_FACE[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Lines of words drawn at random from a short list of Latin, each ending
// with the word that takes it to 40 characters or more.
std::vector<std::u16string> TextBenchLines() {
    static const char* const s_words[] = {
        "lorem", "ipsum",  "dolor",  "sit",     "amet",   "consectetur", "adipiscing", "elit",   "sed",
        "do",    "tempor", "magna",  "aliqua",  "Ut",     "enim",        "minim",      "veniam", "quis",
        "Duis",  "aute",   "irure",  "in",      "velit",  "esse",        "cillum",     "fugiat", "nulla",
        "Quod",  "WAVE",   "jumpy",  "fox,",    "zebra.", "Excepteur",   "sint",       "occaecat", "culpa",
    };
    std::mt19937 random(38);
    std::vector<std::u16string> lines;
    for (uint32_t i = 0; i < TEXT_BENCH_LINES; ++i) {
        std::u16string line;
        while (line.size() < TEXT_BENCH_LINE_CHARS) {
            if (!line.empty())
                line += u' ';
            for (const char* c = s_words[random() % std::size(s_words)]; *c; ++c)
                line += char16_t(*c);
        }
        lines.push_back(line);
    }
    return lines;
}

// FreeType and HarfBuzz over DejaVu Sans, and the bitmaps of the glyphs
// rendered so far.
class CTextBenchPeer {
public:
    CTextBenchPeer() : m_hb(TEXT_BENCH_FACE, TEXT_BENCH_PIXELS) {
        m_bitmap.resize(size_t(TEXT_BENCH_BITMAP_WIDTH) * TEXT_BENCH_CELL);
        m_face = m_hb.Face();
        if (m_hb.Ready())
            m_cache.resize(size_t(m_face->num_glyphs));
    }

    bool Ready() const { return m_hb.Ready() && !m_cache.empty(); }

    // Shapes the line and draws it; the inked pixels of the bitmap.
    uint64_t Draw(const std::u16string& line, bool cached) {
        const hb_glyph_info_t* infos = nullptr;
        const hb_glyph_position_t* positions = nullptr;
        const unsigned count = m_hb.Shape(line, &infos, &positions);
        std::fill(m_bitmap.begin(), m_bitmap.end(), uint8_t(0));
        const int ascender = int(m_face->size->metrics.ascender >> 6);
        int pen = 0;
        for (unsigned i = 0; i < count; ++i) {
            const int x = (pen + positions[i].x_offset) >> 6;
            if (cached)
                DrawCached(infos[i].codepoint, x, ascender);
            else
                DrawRendered(infos[i].codepoint, x, ascender);
            pen += positions[i].x_advance;
        }
        return uint64_t(std::count_if(m_bitmap.begin(), m_bitmap.end(), [](uint8_t v) { return v != 0; }));
    }

private:
    // A glyph's bitmap and where it lies from the pen.
    struct SGlyph {
        bool rendered = false;
        int left = 0, top = 0, width = 0, height = 0;
        std::vector<uint8_t> coverage;
    };

    bool Render(unsigned glyph) {
        return glyph < m_cache.size() && !FT_Load_Glyph(m_face, glyph, FT_LOAD_RENDER) &&
               m_face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    }
    void DrawRendered(unsigned glyph, int x, int ascender) {
        if (!Render(glyph))
            return;
        const FT_GlyphSlot slot = m_face->glyph;
        Blit(slot->bitmap.buffer, slot->bitmap.pitch, int(slot->bitmap.width), int(slot->bitmap.rows),
             x + slot->bitmap_left, ascender - slot->bitmap_top);
    }
    void DrawCached(unsigned glyph, int x, int ascender) {
        if (glyph >= m_cache.size())
            return;
        SGlyph& cached = m_cache[glyph];
        if (!cached.rendered) {
            cached.rendered = true;
            if (!Render(glyph))
                return;
            const FT_GlyphSlot slot = m_face->glyph;
            cached = {true, slot->bitmap_left, slot->bitmap_top, int(slot->bitmap.width), int(slot->bitmap.rows), {}};
            for (int r = 0; r < cached.height; ++r)
                cached.coverage.insert(cached.coverage.end(), slot->bitmap.buffer + r * slot->bitmap.pitch,
                                       slot->bitmap.buffer + r * slot->bitmap.pitch + cached.width);
        }
        Blit(cached.coverage.data(), cached.width, cached.width, cached.height, x + cached.left,
             ascender - cached.top);
    }
    // max(bitmap, coverage) over the part inside the bitmap.
    void Blit(const uint8_t* source, int pitch, int width, int height, int left, int top) {
        for (int r = std::max(0, -top); r < height && top + r < int(TEXT_BENCH_CELL); ++r) {
            uint8_t* row = &m_bitmap[size_t(top + r) * TEXT_BENCH_BITMAP_WIDTH];
            for (int c = std::max(0, -left); c < width && left + c < int(TEXT_BENCH_BITMAP_WIDTH); ++c)
                row[left + c] = std::max(row[left + c], source[r * pitch + c]);
        }
    }

    CBenchHbFace m_hb;
    FT_Face m_face = nullptr;
    std::vector<SGlyph> m_cache;
    std::vector<uint8_t> m_bitmap;
};

// The font of printable ASCII in DejaVu Sans as the font compiler renders
// it into the cell (the largest size whose line fits); null without the
// face.
CIGrFont* TextBenchFont() {
    std::vector<uint8_t> range;
    std::string error;
    if (!FontCompilerRenderRange(TEXT_BENCH_FACE, TEXT_BENCH_CELL, TEXT_BENCH_FIRST, TEXT_BENCH_TERMINATING, &range,
                                 &error))
        return nullptr;
    CIGrFont* font = GrFontCreate(false, TEXT_BENCH_CELL, TEXT_BENCH_CELL);
    if (!GrFontAddMemoryRange(font, TEXT_BENCH_FIRST, range.data(), uint32_t(range.size()))) {
        GrFontRelease(font);
        return nullptr;
    }
    return font;
}

// Pixels of the pages' quads: how much text the glyph cache holds.
uint64_t TextBenchQuadPixels(const GrFontPages& pages) {
    uint64_t pixels = 0;
    for (const GrFontPageGeometry& page : pages) {
        for (uint32_t v = 0; v + 3 < page.vertices.Count(); v += 4) {
            const FntVertex& a = page.vertices[v];
            const FntVertex& d = page.vertices[v + 3];
            pixels += uint64_t(std::abs(d.x - a.x) * std::abs(d.y - a.y));
        }
    }
    return pixels;
}

void BM_GrFontTextRatio(benchmark::State& state) {
    CGrTestDriver driver;
    driver.m_keep = false;
    CBenchDxGl device(64);
    if (!device.Live()) {
        state.SkipWithError("no surfaceless GL device");
        return;
    }
    CTextBenchPeer peer;
    CIGrFont* font = TextBenchFont();
    if (!peer.Ready() || !font) {
        GrFontRelease(font);
        state.SkipWithError("DejaVu Sans is missing");
        return;
    }
    const bool cached = state.range(0) != 0;
    const std::vector<std::u16string> lines = TextBenchLines();
    const GrFontPlacement placement = {float(TEXT_BENCH_CELL), {0, 0, 0}, {0, 0, 4096, float(TEXT_BENCH_CELL)}};
    GrFontPages pages;
    uint64_t oursPixels = 0, peerInk = 0;
    auto ours = [&] {
        oursPixels = 0;
        for (const std::u16string& line : lines) {
            GrFontBuildGeometry(font, line.data(), uint32_t(line.size()), placement, 0xFFFFFFFF, 0, &pages);
            oursPixels += TextBenchQuadPixels(pages);
        }
    };
    auto shaped = [&] {
        peerInk = 0;
        for (const std::u16string& line : lines)
            peerInk += peer.Draw(line, cached);
    };
    BenchRatioLoop(state, ours, shaped);
    state.counters["ours_quad_pixels"] = double(oursPixels);
    state.counters["peer_ink"] = double(peerInk);
    pages.clear();
    GrFontRelease(font);
}
BENCHMARK(BM_GrFontTextRatio)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Speed relative to HarfBuzz and FreeType:");
}
