// Laying text out: the kerning cursor, measuring and drawing one band.

#include "Engine/Gr/GrFontInt.h"

#include "Core/Common/Assert.h"

#include <algorithm>
#include <cstring>

// ---- Cursor ----

void GrFontCursor::Reset(uint32_t at) {
    // With all four edges equal to the pen, the first glyph placed with spacing 0 lands exactly on
    // it. Resuming a band at a saved pen relies on this.
    pen = at;
    std::fill(edge, edge + 4, at);
}

// Finds the leftmost column, not left of the pen, where the glyph clears the edge of each quarter
// in which it has ink. kern is false after an unprofiled glyph; another unprofiled one then goes
// straight behind the first edge.
uint32_t GrFontCursor::Place(const FntProfile& profile, uint32_t spacing, bool kern) {
    if (!profile.profiled && !kern) {
        pen = std::max(pen, edge[0]) + spacing;
        return pen;
    }
    uint32_t extent = 0;
    for (int q = 0; q < 4; ++q) {
        if (!profile.width[q])
            continue;
        // An ink offset larger than the edge makes the unsigned difference wrap to above edge[q];
        // the edge itself is used then.
        const uint32_t reach = edge[q] - profile.left[q];
        pen = std::max(pen, reach > edge[q] ? edge[q] : reach);
        extent = std::max(extent, profile.left[q] + profile.width[q]);
    }
    pen += spacing;
    // Kerning may pull the glyph back over an edge by at most a third of its extent. With the
    // edges at 7, 7, 1, 1 after an upper half box, a lower half box 6 wide would fit at 1, but 6 /
    // 3 = 2 holds it at 7 - 2 = 5. Edges below t are passed over, as e - t would wrap.
    const uint32_t t = extent / 3;
    for (uint32_t e : edge) {
        if (e >= t)
            pen = std::max(pen, e - t);
    }
    return pen;
}

// Moves the edges past the glyph just placed. For a profiled glyph each edge grows by at least the
// spacing, even in a quarter without ink; an unprofiled one sets all four from its box width and
// the old first edge.
uint32_t GrFontCursor::Advance(const FntProfile& profile, uint32_t spacing) {
    pen += spacing;
    uint32_t widest = pen;
    // Copied because the loop overwrites edge[0] before the other quarters need it.
    const uint32_t firstEdge = edge[0];
    for (int q = 0; q < 4; ++q) {
        const uint32_t ink = profile.profiled ? (profile.width[q] ? pen + profile.left[q] + profile.width[q] : pen)
                                              : pen + profile.width[0];
        edge[q] = std::max(ink, spacing + (profile.profiled ? edge[q] : firstEdge));
        widest = std::max(widest, edge[q]);
    }
    return widest;
}

uint32_t GrFontCursor::Space(uint32_t width) {
    const uint32_t at = std::max({pen, edge[0], edge[1], edge[2], edge[3]});
    Reset(at + width);
    return at;
}

// ---- Layout ----

CGrFontLayout::CGrFontLayout(CIGrFont* font, const char16_t* text, const char16_t* end, uint32_t flags,
                             uint32_t pen)
    : m_font(font),
      m_pos(text),
      m_end(end),
      m_spacing(font->m_spacing + ((flags & FONT_EFFECT_BOLD) ? 1 : 0)),
      m_extra((flags & FONT_EFFECT_BOLD) ? 1 : 0),
      m_mnemonic((flags & FONT_EFFECT_MNEMONIC) != 0) {
    m_cursor.Reset(pen);
}

bool CGrFontLayout::Next(GrFontStep* step) {
    if (m_pos >= m_end || !*m_pos)
        return false;
    *step = {};
    const char16_t code = *m_pos;
    // After a skipped underscore the character's text begins at that underscore, so that a band
    // resumed here reads both and marks the character again.
    step->start = m_afterSkip ? m_pos - 1 : m_pos;
    if (m_mnemonic && code == u'_' && !m_afterSkip) {
        m_afterSkip = true;
        step->skipped = true;
        ++m_pos;
        return true;
    }
    step->marked = m_afterSkip && code != u'_';
    m_afterSkip = false;
    ++m_pos;
    step->glyph = m_font->FindGlyph(code, &step->range);
    m_font->Analyse();
    if (step->glyph) {
        const FntProfile& profile = step->glyph->profile;
        step->profiled = profile.profiled != 0;
        // The spacing is added here only when a profiled glyph follows an unprofiled one, whose
        // advance left it out. With spacing 1, a 5-wide digit ends at 5, a profiled box after it
        // starts at 6, and Advance adds the spacing once more, so a 6-wide box ends at 13.
        step->origin = m_cursor.Place(profile, step->profiled && !m_previousProfiled ? m_spacing : 0,
                                      m_previousProfiled);
        step->extent = m_cursor.Advance(profile, step->profiled ? m_spacing : m_extra);
    } else {
        step->profiled = true;
        step->origin = m_cursor.Space(m_font->m_spaceWidth);
        step->extent = step->origin + m_font->m_spaceWidth;
    }
    m_previousProfiled = step->profiled;
    return true;
}

// ---- Measuring ----

FntGlyphDims CIGrFont::MeasurePixels(const char16_t* text, const char16_t* end, uint64_t maxWidth, uint32_t flags,
                                     uint32_t* count) {
    // The layout copies the spacing when it is constructed, so the analysis has to run before it.
    Analyse();
    CGrFontLayout layout(this, text, end, flags, 0);
    uint32_t fit = 0;
    uint32_t width = 0;
    GrFontStep step;
    while (layout.Next(&step)) {
        if (!step.skipped) {
            if (step.extent > maxWidth)
                break;
            width = step.extent;
        }
        ++fit;
    }
    if (count)
        *count = fit;
    return {width, m_height};
}

void GrFontMeasureText(CIGrFont* font, const char16_t* text, uint32_t charCount, float maxWidth, float height,
                       uint32_t flags, uint32_t* fitChars, float* width) {
    ASSERTMSG(font, "fontPtr");
    ASSERTMSG(text, "text");
    ASSERTMSG(height > 0, "height > 0");
    ASSERTMSG(fitChars || width, "chars || width");
    if (!font || !text || !(height > 0) || (!fitChars && !width))
        return;
    // Half a pixel is added before the cut to whole pixels. At height 32 on a 16-pixel font, 27
    // units give 14 pixels, while 26 give 13.5 and so 13.
    const double pixels = (double(maxWidth) * font->Height() + height / 2.0) / height;
    // A value too large for 32 bits means no limit; a negative one or NaN becomes 0.
    const uint64_t limit = pixels > 4294967296.0 ? UINT64_MAX : pixels > 0 ? uint64_t(pixels) : 0;
    const FntGlyphDims size = font->MeasurePixels(text, text + charCount, limit, flags, fitChars);
    if (width)
        *width = font->Height() ? height * float(size.width) / float(font->Height()) : 0.0f;
}

// ---- One band ----

void CIGrFont::DrawGlyph(const GrFontStep& step, uint8_t* buffer, FntGlyphDims dims, const FntRect& rect,
                         int32_t visibleRows) const {
    // Origins count from the start of the text, the clip from the glyph's own corner: in a band
    // starting at column 252, a glyph at 250 loses its first 2 columns and is drawn from buffer
    // column 0.
    const int64_t origin = step.origin;
    FntRect clip;
    clip.left = int32_t(std::max<int64_t>(0, rect.left - origin));
    clip.right = int32_t(std::min<int64_t>(int64_t(rect.left) + dims.width, rect.right) - origin);
    clip.top = rect.top;
    clip.bottom = std::min<int32_t>(visibleRows, rect.top + int32_t(dims.height));
    if (clip.left >= clip.right || clip.top >= clip.bottom)
        return;
    uint8_t* dest = buffer + (origin + clip.left - rect.left);
    FntGlyphDraw(*step.glyph, step.range->Data(), dest, dims.width, clip);
}

namespace {

// Coverage 255 on columns [from, from + count) of one buffer row, held
// inside the row.
void GrFontLine(uint8_t* buffer, FntGlyphDims dims, int64_t row, int64_t from, int64_t count) {
    if (row < 0 || row >= int64_t(dims.height))
        return;
    const int64_t start = std::max<int64_t>(from, 0);
    const int64_t stop = std::min<int64_t>(from + count, dims.width);
    if (start < stop)
        memset(buffer + row * dims.width + start, 255, size_t(stop - start));
}

}  // namespace

bool CIGrFont::RenderBand(FntBand* band, uint32_t index, const char16_t* end, uint32_t flags,
                          GrFontBandState* state) {
    FntGlyphDims dims;
    FntRect rect;
    int32_t nextLeft;
    if (!band->GetBand(index, &dims, &rect, &nextLeft))
        return false;
    uint8_t* buffer = band->Clear(dims);
    const int32_t visibleRows = std::min<int32_t>(int32_t(m_height), rect.bottom);
    CGrFontLayout layout(this, state->resume, end, flags, state->pen);
    int64_t markColumn = 0;
    int64_t markWidth = -1;
    GrFontStep step;
    while (layout.Next(&step)) {
        if (step.skipped)
            continue;
        const int64_t origin = step.origin;
        if (origin >= rect.right)
            break;
        // The last character starting at or before the next band's left edge is where that band
        // resumes, so one that crosses the edge is drawn in both. This has to come before the skip
        // below, because a space can be that character too.
        if (origin <= nextLeft) {
            state->resume = step.start;
            state->pen = step.origin;
        }
        if (!step.glyph || origin + m_width - rect.left <= 0)
            continue;
        DrawGlyph(step, buffer, dims, rect, visibleRows);
        if (step.marked && markWidth < 0) {
            markColumn = origin - rect.left;
            markWidth = FntGlyphSize(step.range->Data(), *step.glyph).width;
        }
    }
    const int64_t lineColumns = std::min<int64_t>(std::max(rect.right, 0), dims.width);
    if (visibleRows > rect.top) {
        const int64_t underline = visibleRows - 1 - rect.top;
        if (flags & FONT_TEXT_UNDERLINE)
            GrFontLine(buffer, dims, underline, 0, lineColumns);
        else if (markWidth > 0)
            GrFontLine(buffer, dims, underline, markColumn, markWidth);
    }
    if (flags & FONT_TEXT_STRIKE_THROUGH)
        GrFontLine(buffer, dims, (visibleRows - rect.top) / 2, 0, lineColumns);
    // Both gather over the bands built with the same state: the smallest top and the largest
    // bottom.
    state->topRow = std::min<uint32_t>(state->topRow, uint32_t(std::max(rect.top, 0)));
    state->rows = std::max<uint32_t>(state->rows, uint32_t(std::max(visibleRows, 0)));
    return true;
}
