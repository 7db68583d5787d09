// Laying text out in a rectangle: where lines may break, the one-line
// break over the font's fit, alignment, bounds and line records, and the
// glyph models of the lines.

#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameTextInt.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Characters a line may not start with.
constexpr char16_t TEXT_LINE_START[] = {
    0x0021, 0x0022, 0x0025, 0x0027, 0x0029, 0x002C, 0x002E, 0x003A, 0x003B, 0x003F, 0x005D, 0x007D,
    0x00B0, 0x00B7, 0x2013, 0x2014, 0x2019, 0x201D, 0x2022, 0x2025, 0x2026, 0x2027, 0x2032, 0x2033,
    0x3001, 0x3002, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x301E, 0x3041, 0x3043, 0x3045,
    0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30FB, 0x30FC, 0xFF01, 0xFF05, 0xFF09, 0xFF0C, 0xFF0E,
    0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF61, 0xFF64, 0xFF70, 0xFF9E, 0xFF9F, 0xFFE0,
};

// Characters a line may not end with.
constexpr char16_t TEXT_LINE_END[] = {
    0x0024, 0x0028, 0x005B, 0x005C, 0x007B, 0x00A3, 0x00A5, 0x2018, 0x2019, 0x201C, 0x2035, 0x3008, 0x300A,
    0x300C, 0x300E, 0x3010, 0x3014, 0x301D, 0xFF04, 0xFF08, 0xFF3B, 0xFF5B, 0xFFE1, 0xFFE5, 0xFFE6,
};

// Breaks text into lines that fit a rectangle, aligns them and, if asked, builds a glyph model for
// each. FrameTextLayout drives it in two passes: TextBreakLine first fills s_textLines until the
// text or the line limit ends, then each line gets its box, its record and its model. The vertical
// axis points up, so the first line has the highest y and later ones go down by the font height.
// The scratch arrays are shared by all layouts, so one layout must finish before the next begins.
// FrameTextLayoutStart sets the arrays up and FrameTextLayoutStop frees them.
static_assert(std::size(TEXT_LINE_START) == 71 && std::size(TEXT_LINE_END) == 25);
// The lookups are binary searches, so an entry out of order could be missed; this makes it a build
// error instead.
static_assert(std::ranges::is_sorted(TEXT_LINE_START) && std::ranges::is_sorted(TEXT_LINE_END));

constexpr uint32_t TEXT_SCRATCH_LINES = 5700;
constexpr uint32_t TEXT_SCRATCH_LINE_GROWTH = 16;
constexpr uint32_t TEXT_SINGLE_LINE_GROWTH = 128;
// More lines than any rectangle of the UI holds; keeps the count in range.
constexpr float TEXT_LINE_COUNT_MAX = 0x3FFFFF;

// The text pointer may lead into s_textSingleLine rather than the caller's text. Consumed exceeds
// drawn by the spaces or the newline dropped at the break.
struct FrameTextWorkLine {
    const char16_t* text;
    uint32_t drawn;
    uint32_t consumed;
    float width;
};

TFArray<FrameTextWorkLine> s_textLines;
TFArray<char16_t> s_textSingleLine;

// Used when the caller passes no params; its flags are 0, so none of its fields is used.
const FrameTextParams TEXT_NO_PARAMS = {};

} // namespace

// The first range also covers ideographic punctuation and kana, so 0x3002 counts as wide and just
// the line-start table keeps it off the start of a line.
bool FrameTextIsWide(char16_t c) {
    return (c >= 0x3000 && c <= 0x9FAF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFDC);
}

bool FrameTextMayNotBeginLine(char16_t c) {
    return std::binary_search(std::begin(TEXT_LINE_START), std::end(TEXT_LINE_START), c);
}

// 0x2019 stands in both tables, so apart from the line start no break falls on either side of it
// unless a newline follows.
bool FrameTextMayNotEndLine(char16_t c) {
    return std::binary_search(std::begin(TEXT_LINE_END), std::end(TEXT_LINE_END), c);
}

namespace {

// A break before at, where the line starts at start. A newline always
// breaks, whatever stands before it.
bool TextCanBreakBefore(const char16_t* start, const char16_t* at) {
    const char16_t c = *at;
    if (c == u'\n')
        return true;
    // At the line start the character before belongs to an earlier line or lies outside the text,
    // so it is not looked at.
    if (at == start)
        return c <= 32;
    const char16_t p = at[-1];
    if (FrameTextMayNotBeginLine(c) || FrameTextMayNotEndLine(p))
        return false;
    return c <= 32 || FrameTextIsWide(c) || FrameTextIsWide(p);
}

void TextFit(const FrameTextFont& font, const char16_t* text, uint32_t count, float width, uint32_t* chars,
         float* measured) {
    *chars = 0;
    *measured = 0;
    GrFontMeasureText(font.font, text, count, width, font.height, font.flags, chars, measured);
}

// One line from s of at most n characters in width w, the first offset by
// b; consumed says where the next line starts.
FrameTextWorkLine TextBreakLine(const char16_t* s, uint32_t n, float w, float b, const FrameTextFont& font,
                                bool single) {
    uint32_t k;
    float kw;
    TextFit(font, s, n, w - b, &k, &kw);
    // A single line is cut where the width ends, without a search for a word break and with its
    // trailing spaces kept.
    if (single)
        return {s, k, k, kw};
    const char16_t* r = std::find(s, s + k, u'\n');
    const uint32_t toR = uint32_t(r - s);
    // The result if no break is found: a word wider than the line is cut at the fit. Ten letters 7
    // wide in a width of 40 give lines of 5 and 5.
    FrameTextWorkLine line = {s, toR, toR, kw};
    // Comparing with n first keeps *r from being read past the length. When all of the text fits
    // or the terminator follows, no break is needed.
    if (toR != n && *r) {
        const char16_t* t = r;
        // Walks back from the first character that did not fit. For "AAAA BBBB" in 40 the fit ends
        // after "AAAA B"; the walk goes from offset 6 to the space at 4, so 4 characters are drawn
        // and 5 consumed.
        while (t > s && !TextCanBreakBefore(s, t))
            --t;
        if (TextCanBreakBefore(s, t)) {
            const char16_t* drawnEnd = t;
            while (drawnEnd > s && drawnEnd[-1] <= 32)
                --drawnEnd;
            line.drawn = uint32_t(drawnEnd - s);
            // A space or newline at the break is swallowed; a wide character there stays and
            // begins the next line.
            line.consumed = uint32_t(t - s) + (*t <= 32 ? 1 : 0);
        } else if (b > 0) {
            // The word moves whole to a fresh line.
            line.drawn = line.consumed = 0;
        }
    }
    // The width in hand belongs to k characters, so a shorter line is measured again. The count is
    // passed by value before TextFit clears line.drawn through the pointer.
    if (line.drawn != k)
        TextFit(font, s, line.drawn, w, &line.drawn, &line.width);
    return line;
}

// Newlines become spaces, up to the length or the terminator.
const char16_t* TextSingleLineCopy(const char16_t* text, uint32_t* length) {
    const char16_t* end = std::find(text, text + *length, u'\0');
    if (std::find(text, end, u'\n') == end)
        return text;
    *length = uint32_t(end - text);
    s_textSingleLine.SetCount(*length);
    // Replaces one character by one, so offsets in the copy are also offsets in the caller's text;
    // FrameTextLayout relies on this for its line records.
    std::replace_copy(text, end, s_textSingleLine.Ptr(), u'\n', u' ');
    return s_textSingleLine.Ptr();
}

uint32_t TextLineLimit(uint32_t textFlags, float height, float fontHeight) {
    if (textFlags & FRAME_TEXT_SINGLE_LINE)
        return 1;
    // Rounds to the nearest count and gives at least one line: at font height 20, heights of 45,
    // 55 and 0 allow 2, 3 and 1. The cap comes before the conversion to an integer.
    return std::max(1u, MathRoundToUnsigned(std::min(height / fontHeight, TEXT_LINE_COUNT_MAX)));
}

// The params' fields that are flagged and present.
uint32_t TextUsableFlags(const FrameTextParams& p) {
    uint32_t flags = p.flags;
    const auto drop = [&flags](uint32_t bit, bool present, const char* text) {
        if ((flags & bit) && !present) {
            ASSERTMSG(false, text);
            flags &= ~bit;
        }
    };
    drop(FRAME_TEXT_PARAM_BOUNDS, p.bounds, "params->bounds");
    drop(FRAME_TEXT_PARAM_CHARS, p.chars, "params->chars");
    drop(FRAME_TEXT_PARAM_LINE_DATA, p.lineData, "params->lineData");
    drop(FRAME_TEXT_PARAM_PEN, p.pen, "params->pen");
    drop(FRAME_TEXT_PARAM_MATERIAL, p.materialData, "params->materialData");
    // Material needs both its data and a byte count. If both are missing, the line above has
    // already cleared the flag and this one stays quiet.
    drop(FRAME_TEXT_PARAM_MATERIAL, p.materialByteCount, "params->materialByteCount");
    return flags;
}

CIGrModel* TextBuildModel(const FrameTextWorkLine& line, const FrameRect& box, const FrameTextFont& font,
                          const FrameTextParams& params, uint32_t flags) {
    const Vec2 corner = FrameSnapPoint({box.x0, box.y0});
    // The width is taken from the unsnapped box and added to the snapped corner, so snapping moves
    // the clip area without resizing it.
    const FntArea clip = {corner.x, corner.y, corner.x + (box.x1 - box.x0), corner.y + font.height};
    const GrFontPlacement placement = {font.height, {corner.x, corner.y, 0}, clip};
    CIGrModel* model =
        (flags & FRAME_TEXT_PARAM_MATERIAL)
            ? GrFontBuildModel(font.font, line.text, line.drawn, placement, font.color, font.flags,
                               params.materialByteCount, params.materialData)
            : GrFontBuildModel(font.font, line.text, line.drawn, placement, font.color, font.flags);
    if (model && (flags & FRAME_TEXT_PARAM_SCALAR))
        GrModelSetScalarParam(model, params.scalar);
    return model;
}

// Answers the lower edge of the first line. Two lines of 20 in 0 to 40 give 20 for every
// alignment; a single line gives 20 at the top, 10 centred and 0 at the bottom. The bottom flag
// wins over centring.
float TextFirstLineBottom(uint32_t textFlags, const FrameRect& r, uint32_t lines, float fh) {
    float y = r.y1 - fh;
    if (textFlags & FRAME_TEXT_BOTTOM)
        y = r.y0 + float(lines - 1) * fh;
    else if (textFlags & FRAME_TEXT_CENTER_Y)
        y = 0.5f * float(lines) * fh + 0.5f * (r.y0 + r.y1) - fh;
    return std::min(y, r.y1);
}

float TextLineLeft(uint32_t textFlags, const FrameRect& r, float width) {
    if (textFlags & FRAME_TEXT_RIGHT)
        return r.x1 - width;
    if (textFlags & FRAME_TEXT_CENTER_X)
        return 0.5f * (r.x0 + r.x1) - 0.5f * width;
    return r.x0;
}

}  // namespace

void FrameTextLayoutStart() {
    s_textLines.SetGrowSize(TEXT_SCRATCH_LINE_GROWTH);
    s_textLines.SetAlloc(TEXT_SCRATCH_LINES, 0);
    s_textSingleLine.SetGrowSize(TEXT_SINGLE_LINE_GROWTH);
}

void FrameTextLayoutStop() {
    s_textLines.Free();
    s_textSingleLine.Free();
}

uint32_t FrameTextReduceFontFlags(uint32_t flags) {
    constexpr uint32_t EXCLUSIVE[] = {0x01, 0x08, 0x40, 0x10};
    // The order of the list is the priority. From 0xD9 the bit 0x01 is found first, 0x08, 0x40 and
    // 0x10 are cleared, and the unrelated 0x80 stays, giving 0x81.
    for (const uint32_t bit : EXCLUSIVE) {
        if (flags & bit) {
            for (const uint32_t other : EXCLUSIVE)
                flags &= other == bit ? ~0u : ~other;
            break;
        }
    }
    return flags;
}

uint32_t FrameTextLayout(const FrameTextLayoutArgs& args, const FrameTextFont& font, TFArray<CIGrModel*>* models) {
    ASSERTMSG(args.text, "text");
    ASSERTMSG(args.params || models, "params || models");
    ASSERTMSG(font.height > 0, "fontHeight");
    // Written as a negated comparison so that a height of NaN is turned away too. The outputs in
    // params are left untouched on this path.
    if (!args.text || !(font.height > 0))
        return 0;
    const FrameTextParams& params = args.params ? *args.params : TEXT_NO_PARAMS;
    const uint32_t flags = TextUsableFlags(params);
    uint32_t length = args.length;
    const char16_t* const text =
        (args.textFlags & FRAME_TEXT_SINGLE_LINE) ? TextSingleLineCopy(args.text, &length) : args.text;
    const float fh = font.height;
    FrameRect r = args.rect;
    Vec2* const pen = (flags & FRAME_TEXT_PARAM_PEN) ? params.pen : nullptr;
    // A pen at y -16 lowers the top edge by 16, but not below the bottom edge.
    if (pen)
        r.y1 = std::max(r.y0, r.y1 + pen->y);
    // A rectangle of no number lies at the origin; one turned inside out
    // shrinks to its top-left corner.
    if (!std::isfinite(r.x0) || !std::isfinite(r.y0) || !std::isfinite(r.x1) || !std::isfinite(r.y1))
        r = {};
    if (r.x0 > r.x1 || r.y0 > r.y1)
        r = {r.x0, r.y1, r.x0, r.y1};
    const float w = r.x1 - r.x0;
    const float h = r.y1 - r.y0;
    const uint32_t limit = TextLineLimit(args.textFlags, h, fh);

    s_textLines.SetCount(0);
    const char16_t* s = text;
    uint32_t n = length;
    float offset = pen ? pen->x : 0;
    // A line may consume nothing, for instance in a width of 0, and then the line limit is what
    // ends the loop. The length is tested before *s, so text without a terminator is not read past
    // its end.
    while (n && *s && s_textLines.Count() < limit) {
        const FrameTextWorkLine line = TextBreakLine(s, n, w, offset, font, args.textFlags & FRAME_TEXT_SINGLE_LINE);
        s_textLines.Add(line);
        s += line.consumed;
        n -= line.consumed;
        offset = 0;
    }
    const uint32_t lines = s_textLines.Count();

    if ((flags & FRAME_TEXT_PARAM_CHARS))
        *params.chars = lines ? uint32_t(s_textLines[lines - 1].text - text) + s_textLines[lines - 1].consumed : 0;
    // Starts turned inside out, so the first box inside the rectangle sets all four edges.
    FrameRect bounds = {r.x1, r.y1, r.x0, r.y0};
    float y = TextFirstLineBottom(args.textFlags, r, lines, fh);
    for (uint32_t i = 0; i < lines; ++i) {
        const FrameTextWorkLine& line = s_textLines[i];
        float x = TextLineLeft(args.textFlags, r, line.width);
        if (pen && i == 0) {
            bounds.x0 = x;
            // Reads the old pen before it is overwritten below. The bounds keep the unshifted left
            // edge, and a centred line moves by half the pen's x.
            x += (args.textFlags & FRAME_TEXT_CENTER_X) ? 0.5f * pen->x : pen->x;
        } else if (pen) {
            // The first line leaves the pen's y alone; each further line lowers it, so two lines
            // of 16 take it from 0 to -16.
            pen->y -= fh;
        }
        if (pen)
            pen->x = x + line.width - r.x0;
        const FrameRect box = {x, y, x + line.width, y + fh};
        bounds = {std::min(bounds.x0, box.x0), std::min(bounds.y0, box.y0), std::max(bounds.x1, box.x1),
                  std::max(bounds.y1, box.y1)};
        if (flags & FRAME_TEXT_PARAM_LINE_DATA) {
            // Lines of a single-line copy point into the caller's text.
            const char16_t* start = args.text + (line.text - text);
            params.lineData->Add({start, line.drawn, line.consumed, box.x0, box.y0, box.x1, box.y1});
        }
        if (models) {
            if (CIGrModel* model = TextBuildModel(line, box, font, params, flags))
                models->Add(model);
        }
        y -= fh;
    }
    // Without lines this stores the inside-out rectangle, so callers must look at the line count
    // before using it.
    if (flags & FRAME_TEXT_PARAM_BOUNDS)
        *params.bounds = bounds;
    return lines;
}
