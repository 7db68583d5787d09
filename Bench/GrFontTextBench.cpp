// 1,000 lines of Latin text, about 40 characters each, built into page
// geometry through the glyph cache (`GrFontBuildGeometry`, a font of DejaVu
// Sans at 16 pixels in a 19-pixel cell, rendered into range records by the
// font compiler) against HarfBuzz shaping the same lines over FreeType and
// making the same output: the line drawn into an 8-bit bitmap, that
// bitmap converted into an ARGB 4444 page of white at the coverage's
// alpha, the page copied into a sheet of its own and a textured quad over
// it. The peer renders each glyph with FreeType (row cached:0)
// or keeps each glyph's bitmap once rendered (row cached:1), and keeps the
// larger coverage where glyphs overlap, as the glyph bands do. The glyph
// cache's sheets are textures of the surfaceless GL device, behind the
// front end on a test driver. Before the timing, every line must give both
// sides geometry, and its width under our quads must lie within 15% of the
// peer's pen width: the two lay the text out their own ways (our font
// keeps each glyph's bitmap width and one derived spacing, about 9%
// tighter than HarfBuzz's advances and kerning), so their pixels cannot
// be compared one for one. The pixels under our quads, the peer's inked
// pixels and the largest width difference are reported beside the ratio.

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
    TEXT_BENCH_SHEET_ROWS = 256,  // the peer's sheet, as wide as the bitmap
    TEXT_BENCH_WIDTH_PERCENT = 15,  // how far a line's two widths may differ
};

// A textured quad's corner, as the glyph cache's geometry holds it.
struct STextBenchVertex {
    float x, y, z;
    float u, v;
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
        m_page.resize(m_bitmap.size());
        m_sheet.resize(size_t(TEXT_BENCH_BITMAP_WIDTH) * TEXT_BENCH_SHEET_ROWS);
        m_face = m_hb.Face();
        if (m_hb.Ready())
            m_cache.resize(size_t(m_face->num_glyphs));
    }

    bool Ready() const { return m_hb.Ready() && !m_cache.empty(); }

    // Shapes the line, draws it and makes its page, sheet area and quad;
    // the inked pixels of the bitmap.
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
        m_width = std::min(uint32_t(std::max(pen, 0) + 63) >> 6, uint32_t(TEXT_BENCH_BITMAP_WIDTH));
        Page();
        return uint64_t(std::count_if(m_bitmap.begin(), m_bitmap.end(), [](uint8_t v) { return v != 0; }));
    }

    // The last line's width in whole pixels, its quad's corners.
    uint32_t Width() const { return m_width; }
    const std::vector<STextBenchVertex>& Quad() const { return m_quad; }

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
    // The line's ARGB 4444 page (white, the coverage's top four bits as
    // alpha) copied into the sheet's first rows, and the quad over it.
    void Page() {
        for (uint32_t r = 0; r < TEXT_BENCH_CELL; ++r) {
            const uint8_t* coverage = &m_bitmap[size_t(r) * TEXT_BENCH_BITMAP_WIDTH];
            uint16_t* page = &m_page[size_t(r) * TEXT_BENCH_BITMAP_WIDTH];
            for (uint32_t c = 0; c < m_width; ++c)
                page[c] = uint16_t(0x0FFF | (coverage[c] >> 4) << 12);
            std::copy(page, page + m_width, &m_sheet[size_t(r) * TEXT_BENCH_BITMAP_WIDTH]);
        }
        const float u = float(m_width) / float(TEXT_BENCH_BITMAP_WIDTH);
        const float v = float(TEXT_BENCH_CELL) / float(TEXT_BENCH_SHEET_ROWS);
        const float x = float(m_width), y = float(TEXT_BENCH_CELL);
        m_quad = {{0, 0, 0, 0, v}, {x, 0, 0, u, v}, {x, y, 0, u, 0}, {0, y, 0, 0, 0}};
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
    std::vector<uint16_t> m_page;
    std::vector<uint16_t> m_sheet;
    std::vector<STextBenchVertex> m_quad;
    uint32_t m_width = 0;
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

// The width the pages' quads span, in pixels.
float TextBenchQuadWidth(const GrFontPages& pages) {
    float left = 0, right = 0;
    bool any = false;
    for (const GrFontPageGeometry& page : pages)
        for (const FntVertex& vertex : page.vertices) {
            left = any ? std::min(left, vertex.x) : vertex.x;
            right = any ? std::max(right, vertex.x) : vertex.x;
            any = true;
        }
    return right - left;
}

// The lines without geometry on either side or whose widths, our pages'
// and the peer's quad's, differ by more than the allowed share of the
// peer's; the largest difference in pixels.
uint32_t TextBenchWidthMisses(CIGrFont* font, CTextBenchPeer* peer, const std::vector<std::u16string>& lines,
                              const GrFontPlacement& placement, float* largest) {
    GrFontPages pages;
    uint32_t misses = 0;
    *largest = 0;
    for (const std::u16string& line : lines) {
        GrFontBuildGeometry(font, line.data(), uint32_t(line.size()), placement, 0xFFFFFFFF, 0, &pages);
        peer->Draw(line, true);
        const float difference = std::abs(TextBenchQuadWidth(pages) - float(peer->Width()));
        *largest = std::max(*largest, difference);
        const bool built = !pages.empty() && pages[0].vertices.Count() && peer->Width();
        misses += !built || difference * 100 > float(TEXT_BENCH_WIDTH_PERCENT * peer->Width());
    }
    return misses;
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
    float largest = 0;
    const uint32_t misses = TextBenchWidthMisses(font, &peer, lines, placement, &largest);
    if (misses) {
        GrFontRelease(font);
        state.SkipWithError("the two sides' lines differ in width");
        return;
    }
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
    state.counters["width_difference"] = largest;
    pages.clear();
    GrFontRelease(font);
}
BENCHMARK(BM_GrFontTextRatio)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Speed relative to HarfBuzz and FreeType:");
}
