#pragma once
// Inside the fonts: ranges, the font object, the layout cursor, the glyph
// cache of texture sheets and the scratch page pool.

#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrGlyphColor.h"
#include "Engine/Gr/GrGlyphHash.h"

#include "Core/Basics/String.h"
#include "Core/Collections/List.h"
#include "Core/Common/RefObject.h"
#include "Engine/Gr/Img/ImgFmt.h"


class CIGrTextureSheet;

enum : uint32_t {
    FONT_RANGE_LOADED = 0,
    FONT_RANGE_FAILED = 1,
    FONT_RANGE_NAMED = 2,
    FONT_RANGE_MEMORY = 3,
    FONT_RANGE_PURGED = 4,
};

enum : uint32_t {
    FONT_PURGE_AFTER_MS = 300000,
    FONT_PAGE_FORMAT = 4,  // ARGB 4444
    FONT_SHEET_SIDE = 256,
    FONT_MEM_CATEGORY = 37,      // "Gr Font"
    FONT_GEO_MEM_CATEGORY = 74,  // "Font Geo"
    FONT_TEX_MEM_CATEGORY = 75,  // "Font Tex"
    FONT_SCRATCH_ENTRIES = 8,
};

// The analysis flags.
enum : uint32_t {
    FONT_ANALYSE_ALPHA_LOW = 0x01,
    FONT_ANALYSE_ALPHA_HIGH = 0x02,
    FONT_ANALYSE_COLOR_LOW = 0x04,
    FONT_ANALYSE_COLOR_HIGH = 0x08,
    FONT_ANALYSE_LEVELS = 0x0F,
    FONT_ANALYSE_SPACING = 0x10,
    FONT_ANALYSE_SPACE_WIDTH = 0x20,
};

struct GrFontRange {
    uint32_t state = FONT_RANGE_NAMED;
    TString<char16_t> path;
    uint16_t first = 0;
    uint16_t term = 0;  // exclusive
    uint32_t lastUse = 0;
    TFArray<uint8_t> data;
    FntHash table;

    FntRangeData Data() const { return {data.Ptr(), data.Count()}; }
    bool Holds(uint16_t code) const { return first <= code && code < term; }
};

// Pen and the rightmost ink of each quarter of the line.
struct GrFontCursor {
    uint32_t pen;
    uint32_t edge[4];

    void Reset(uint32_t at);
    // The glyph's origin.
    uint32_t Place(const FntProfile& profile, uint32_t spacing, bool kern);
    // The width laid out so far.
    uint32_t Advance(const FntProfile& profile, uint32_t spacing);
    // The space's origin.
    uint32_t Space(uint32_t width);
};

// One laid-out character. A skipped mnemonic underscore has no glyph and no
// origin; start is where a character's text begins (its underscore).
struct GrFontStep {
    const char16_t* start;
    const FntGlyph* glyph;
    const GrFontRange* range;
    uint32_t origin;
    uint32_t extent;
    bool profiled;
    bool marked;
    bool skipped;
};

// Where a band build goes on: the character and pen to lay out from, and
// the rows the bands drew.
struct GrFontBandState {
    const char16_t* resume;
    uint32_t pen;
    uint32_t topRow;
    uint32_t rows;
};

class CIGrFontCache final : public CRefObject {
public:
    CIGrFontCache();

    // A handle of an area of pageDims's top left areaDims in a sheet, with
    // the caller's reference; null when no sheet can take it.
    CIGrTexture* AllocGlyphArea(ImgDims areaDims, const uint8_t* const* image, ImgDims pageDims, ImgDims* position);
    uint32_t SheetCount() const { return m_sheets.Count(); }

    static void* operator new(size_t bytes);
    static void operator delete(void* object);

private:
    ~CIGrFontCache() override;

    TFArray<CIGrTextureSheet*> m_sheets;
};

// The glyph cache while one exists.
CIGrFontCache* GrFontCacheGet();

class CIGrFont final : public CRefObject {
public:
    CIGrFont(bool deriveAll, uint32_t width, uint32_t height);

    void AddRange(uint16_t first, uint16_t terminating, const char16_t* path);
    bool AddMemoryRange(uint16_t first, const uint8_t* bytes, uint32_t byteCount);
    const FntGlyph* FindGlyph(uint16_t code, const GrFontRange** range);
    void Analyse();
    // Width and height in pixels of what fits into maxWidth pixels.
    FntGlyphDims MeasurePixels(const char16_t* text, const char16_t* end, uint64_t maxWidth, uint32_t flags,
                               uint32_t* count);
    bool RenderBand(FntBand* band, uint32_t index, const char16_t* end, uint32_t flags, GrFontBandState* state);
    CIGrModel* BuildModel(const char16_t* text, const char16_t* end, const GrFontPlacement& placement,
                          uint32_t colour, uint32_t flags, uint32_t materialBytes, const void* materialData);
    void BuildGeometry(const char16_t* text, const char16_t* end, const GrFontPlacement& placement,
                       uint32_t colour, uint32_t flags, GrFontPages* pages);
    void PurgeUnused(uint32_t clock);

    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    uint32_t RangeCount() const { return m_ranges.Count(); }
    const GrFontRange& Range(uint32_t index) const { return *m_ranges[index]; }
    FntLevels AlphaLevels() const { return {m_alphaLow, m_alphaHigh}; }
    FntLevels ColorLevels() const { return {m_colorLow, m_colorHigh}; }
    uint32_t Spacing() const { return m_spacing; }
    uint32_t SpaceWidth() const { return m_spaceWidth; }
    bool Dirty() const { return m_dirty != 0; }

    static void* operator new(size_t bytes);
    static void operator delete(void* object);

    TLink<CIGrFont> m_link;

private:
    friend class CGrFontLayout;
    struct Built;

    ~CIGrFont() override;

    GrFontRange* NewRange(uint16_t first, uint16_t terminating);
    void MakePresent(GrFontRange* range);
    void LoadRange(GrFontRange* range);
    void EnterGlyphs(GrFontRange* range, const TFArray<uint32_t>& offsets);
    void AnalyseLevels();
    void DrawGlyph(const GrFontStep& step, uint8_t* buffer, FntGlyphDims dims, const FntRect& rect,
                   int32_t visibleRows) const;
    void BuildPages(const char16_t* text, const char16_t* end, const GrFontPlacement& placement, uint32_t colour,
                    uint32_t flags, bool pooled, Built* built);

    uint32_t m_dirty = 1;
    GrFontRange* m_recent = nullptr;
    GrFontRange* m_previous = nullptr;
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_analysis;
    uint8_t m_alphaLow = 0;
    uint8_t m_alphaHigh = 255;
    uint8_t m_colorLow = 255;
    uint8_t m_colorHigh = 255;
    uint32_t m_spacing = 0;
    uint32_t m_spaceWidth = 0;
    uint8_t m_threshold = 0;
    TFArray<GrFontRange*> m_ranges;
    CIGrFontCache* m_cache;
};

// Lays text out character by character with the measuring rules.
class CGrFontLayout {
public:
    CGrFontLayout(CIGrFont* font, const char16_t* text, const char16_t* end, uint32_t flags, uint32_t pen);
    // False at the end or a 0 code.
    bool Next(GrFontStep* step);

private:
    CIGrFont* m_font;
    const char16_t* m_pos;
    const char16_t* m_end;
    GrFontCursor m_cursor;
    uint32_t m_spacing;
    uint32_t m_extra;
    bool m_mnemonic;
    bool m_previousProfiled = true;
    bool m_afterSkip = false;
};

// The font clock: the millisecond clock read at the last GrFontEndFrame.
uint32_t GrFontGetClock();
// Test support: the clock GrFontEndFrame reads (null: TimeGetMs).
using FGrFontClock = uint32_t (*)();
void GrFontSetClock(FGrFontClock clock);

// Page images of ARGB 4444 of dims from the pool; releasing gives them back.
uint8_t** FontScratchAcquire(ImgDims dims);
void FontScratchRelease(uint8_t** image);
