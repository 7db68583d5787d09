#pragma once
// A text bitmap clipped to the visible area, cut into bands that share one
// column, the glyph pages the bands fill and the quads that show them.

#include "Engine/Gr/GrGlyph.h"

#include "Core/Basics/Math.h"

// The side of a glyph page.
inline constexpr uint32_t FONT_MAX_CY = 256;

// The visible area in caller units (y grows upwards).
struct FntArea {
    float minX;
    float minY;
    float maxX;
    float maxY;
};

struct FntPlace {
    uint32_t page;
    uint32_t x;
    uint32_t y;
};

struct FntPagePlan {
    uint32_t pageCount;
    FntGlyphDims fullDims;
    FntGlyphDims lastDims;
    uint32_t levelsPerPage;
    uint32_t lastLevels;
};

struct FntVertex {
    float x, y, z;
    float u, v;
};

class FntBand {
public:
    // Clips the bitmap of bitmapDims pixels, shown height units high at
    // position, to area and sizes the band buffer.
    void Setup(float height, Vec2 position, const FntArea& area, FntGlyphDims bitmapDims);
    // Zeroes dims of level 0 and returns it.
    uint8_t* Clear(FntGlyphDims dims);
    // False when band index does not exist.
    bool GetBand(uint32_t index, FntGlyphDims* dims, FntRect* rect, int32_t* nextLeft) const;
    FntPlace GetPlace(uint32_t index) const;
    FntPagePlan PlanPages() const;

    FntGlyphDims BandDims() const { return m_bandDims; }
    const FntRect& Clip() const { return m_clip; }
    uint32_t LevelCount() const { return m_levels; }
    // Level l of the band buffer (null past the level count).
    uint8_t* Level(uint32_t level) const;

private:
    void ClipTo(float height, Vec2 position, const FntArea& area, FntGlyphDims bitmapDims);
    void Allocate();

    FntGlyphDims m_bandDims = {4, 4};
    TFArray<uint8_t> m_buffer;
    uint32_t m_levels = 0;
    FntRect m_clip = {};
};

// The quads of bandCount bands (fewer when fewer exist): 4 vertices and 6
// indices per band, and per page the end of its vertices (entry page + 1;
// entry 0 is 0).
void FntGeoBuild(Vec3 position, const FntArea& area, float height, FntGlyphDims bitmapDims,
                 const FntBand& band, uint32_t bandCount, TFArray<FntVertex>* vertices,
                 TFArray<uint16_t>* indices, TFArray<uint32_t>* pageVertices);
