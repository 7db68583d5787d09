#pragma once
// The debug overlay's object, shared by its module and the tests.

#include "Core/Collections/Array.h"
#include "Engine/Gr/GrDebugRender2d.h"
#include "Engine/Gr/GrMemObject.h"
#include "Engine/Gr/GrRender2d.h"

class CIGrAppDynaset;
class CIGrModel;
class CIGrTexture;

enum : uint32_t {
    GR_DEBUG_RENDER2D_FVF = 0x111,  // position, colour, one texture coordinate
    GR_DEBUG_RENDER2D_FIRST_GLYPH = 32,
    GR_DEBUG_RENDER2D_GLYPHS = 95,  // 32 to 126
    GR_DEBUG_RENDER2D_FONT_WIDTH = 256,
    GR_DEBUG_RENDER2D_FONT_HEIGHT = 256,  // the DejaVu face needs more than 128 rows
    GR_DEBUG_RENDER2D_FONT_SIZE = 10,
    GR_DEBUG_RENDER2D_LINE_HEIGHT = 13,
    GR_DEBUG_RENDER2D_GLYPH_GAP = 3,  // pixels after each cell
    GR_DEBUG_RENDER2D_PIE_SEGMENTS = 24,  // for a whole circle
    GR_DEBUG_RENDER2D_GROUP = 2,
};

enum EGrDebugRender2dSet : uint32_t {
    GR_DEBUG_RENDER2D_SOLID,
    GR_DEBUG_RENDER2D_LINES,
    GR_DEBUG_RENDER2D_TEXT,
    GR_DEBUG_RENDER2D_SETS,
};

struct GrDebugRender2dVertex {
    float x, y, z;  // z always 0
    uint32_t color;  // ARGB
    float u, v;
};
static_assert(sizeof(GrDebugRender2dVertex) == 24);

// The debug font: its texture (the object takes the reference; null draws
// glyphs over opaque white) and its size, a rectangle per glyph and the
// cell width.
struct GrDebugRender2dFont {
    CIGrTexture* texture;
    uint32_t width;
    uint32_t height;
    GrRender2dRect rects[GR_DEBUG_RENDER2D_GLYPHS];
    uint32_t cellWidth;
};

class CGrDebugRender2d final : public TRefCounted<IGrDebugRender2d>, public CGrMemObject {
public:
    explicit CGrDebugRender2d(const GrDebugRender2dFont& font);
    ~CGrDebugRender2d() override;

    void Begin(uint32_t width, uint32_t height, const float viewport[4]) override;
    void Unused(uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color) override;
    void DrawPie(int32_t x, int32_t y, float radius, uint32_t sliceCount, const float* values,
                 const uint32_t* colors) override;
    void DrawRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color, bool filled) override;
    void DrawText(int32_t x, int32_t y, const char16_t* text, uint32_t color) override;
    void Render() override;
    uint32_t GetHeight() const override;
    uint32_t GetLineHeight() const override { return GR_DEBUG_RENDER2D_LINE_HEIGHT; }
    uint32_t GetTextWidth(const char16_t* text) const override;
    uint32_t GetWidth() const override;

    const TFArray<GrDebugRender2dVertex>& Vertices(EGrDebugRender2dSet set) const { return m_vertices[set]; }
    CIGrModel* Model() const { return m_model; }

private:
    void MakeModel(CIGrTexture* fontTexture);
    // A vertex at pixel (x, y) of the target, y flipped.
    GrDebugRender2dVertex Vertex(float x, float y, uint32_t color, float u, float v) const;
    void AddTriangle(EGrDebugRender2dSet set, const GrDebugRender2dVertex& a, const GrDebugRender2dVertex& b,
                     const GrDebugRender2dVertex& c);
    void AddGlyph(float x, float y, const GrRender2dRect& rect, uint32_t color);

    CIGrAppDynaset* m_sets[GR_DEBUG_RENDER2D_SETS] = {};
    CIGrModel* m_model = nullptr;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_cellWidth;
    float m_fontSize[2];  // width, height
    GrRender2dRect m_glyphs[GR_DEBUG_RENDER2D_GLYPHS];
    TFArray<GrDebugRender2dVertex> m_vertices[GR_DEBUG_RENDER2D_SETS];
    float m_viewport[4] = {0, 0, 1, 1};
};
