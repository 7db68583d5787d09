#pragma once
// Bitmap fonts of one cell size made of character ranges: range files of
// glyph records, loaded when first needed and purged after five minutes
// unused. Text is measured with a kerning rule over glyph profiles and
// built, band by band, into pages of the shared glyph cache, shown either
// as a model or as page geometry for the 2D renderer. Client context
// thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Engine/Gr/GrGlyphBand.h"
#include "Engine/Gr/GrGlyphConv.h"

#include <cstdint>
#include <utility>
#include <vector>

class CIGrFont;
class CIGrModel;
class CIGrTexture;

// Text flags of measuring and building: FONT_EFFECT_* and the two lines.
enum : uint32_t {
    FONT_TEXT_STRIKE_THROUGH = 0x80,
    FONT_TEXT_UNDERLINE = 0x100,
};

// The cell size of the built-in font.
inline constexpr uint32_t GR_FONT_DEFAULT_WIDTH = 18;
inline constexpr uint32_t GR_FONT_DEFAULT_HEIGHT = 21;

// The geometry of one glyph page for the 2D renderer: quads of vertices
// (position, one texture-coordinate pair in glyph-cache sheet units) and
// 16-bit indices, over the texture of the page's glyph-cache area, of which
// the record holds one reference.
struct GrFontPageGeometry {
    TFArray<uint16_t> indices;
    TFArray<FntVertex> vertices;
    CIGrTexture* texture = nullptr;

    GrFontPageGeometry() {
        indices.SetGrowSize(128);
        vertices.SetGrowSize(12);
    }
    GrFontPageGeometry(GrFontPageGeometry&& other) noexcept : GrFontPageGeometry() {
        indices.Swap(other.indices);
        vertices.Swap(other.vertices);
        std::swap(texture, other.texture);
    }
    GrFontPageGeometry& operator=(GrFontPageGeometry&& other) noexcept {
        indices.Swap(other.indices);
        vertices.Swap(other.vertices);
        std::swap(texture, other.texture);
        return *this;
    }
    ~GrFontPageGeometry();
};
using GrFontPages = std::vector<GrFontPageGeometry>;

// Where a text goes: height in caller units (> 0), the position of its
// bottom left in caller units (y grows upwards, the line lies above it) and
// the visible area.
struct GrFontPlacement {
    float height;
    Vec3 position;
    FntArea clip;
};

// A font of extents pixels without ranges, with the caller's reference.
// deriveAll takes every colour level, the letter spacing and the space
// width from the glyphs; otherwise the levels are (0, 255, 255, 255) and
// only the spacing and the space width are derived.
CIGrFont* GrFontCreate(bool deriveAll, uint32_t width, uint32_t height);
// The built-in 18 x 21 font, with the caller's reference.
CIGrFont* GrFontCreateDefault();
void GrFontAddRef(CIGrFont* font);
// Null does nothing.
void GrFontRelease(CIGrFont* font);

// Appends the range first <= code < terminating, read from path on first
// use. A plain path opens only inside the data folder; an archive file-id
// path opens in the default archive.
void GrFontAddRange(CIGrFont* font, uint16_t first, uint16_t terminating, const char16_t* path);
// Appends a range held in memory from first, one character per record;
// false (nothing added) when the bytes are not whole glyph records.
bool GrFontAddMemoryRange(CIGrFont* font, uint16_t first, const uint8_t* bytes, uint32_t byteCount);
// The font's cell size in pixels.
void GrFontGetExtents(const CIGrFont* font, uint32_t* width, uint32_t* height);

// Measures charCount characters (or up to a 0) of text shown height units
// high: how many fit into maxWidth units (above 2^32 pixels is no limit)
// and their width in units. Either out may be null, not both.
void GrFontMeasureText(CIGrFont* font, const char16_t* text, uint32_t charCount, float maxWidth, float height,
                       uint32_t flags, uint32_t* fitChars, float* width);

// The text as a model with the caller's reference: one geoset per glyph
// page, in the default text material or, with materialBytes, in the
// material of that pack over each page.
CIGrModel* GrFontBuildModel(CIGrFont* font, const char16_t* text, uint32_t charCount,
                            const GrFontPlacement& placement, uint32_t colour, uint32_t flags);
CIGrModel* GrFontBuildModel(CIGrFont* font, const char16_t* text, uint32_t charCount,
                            const GrFontPlacement& placement, uint32_t colour, uint32_t flags,
                            uint32_t materialBytes, const void* materialData);
// The same as page geometry: pages is resized to one record per page.
void GrFontBuildGeometry(CIGrFont* font, const char16_t* text, uint32_t charCount,
                         const GrFontPlacement& placement, uint32_t colour, uint32_t flags, GrFontPages* pages);

// Drops every loaded range unused for more than five minutes.
void GrFontPurgeUnused();
// Once a frame and when the device goes: counts the glyph-cache sheets and
// reads the clock that time stamps range use.
void GrFontEndFrame();
// Frees the scratch page images the text models build in.
void GrFontFreeListRelease();

// The folder plain range paths must lie in; empty (the start) is the
// executable's folder.
void GrFontSetDataFolder(const char16_t* folder);
