#pragma once
// The renderer's immediate-mode drawer of screen-space geometry: textured
// quads with up to four texture-coordinate sets, laid-out text, geosets,
// viewports and the 2D view and projection. Quads that share one material
// state go out as one draw through the driver layer. Also the debug font
// texture: glyphs drawn with the system's text output into an ARGB 4444
// texture with a rectangle per glyph. Used on the thread that drives the
// device; the reference count is not atomic.

#include "Core/Basics/MathTransform.h"
#include "Engine/Gr/GrGlyphBand.h"

#include <cstdint>

class CIGrFont;
class CIGrGeoset;
class CIGrMaterial;
class CIGrTexture;

// A texture rectangle u0, v0, u1, v1.
struct GrRender2dRect {
    float u0;
    float v0;
    float u1;
    float v1;
};

// A global shader constant of a draw.
struct GrRender2dConstant {
    uint32_t id;
    uint32_t value[4];
};

// How a text is laid out: its height in caller units, the visible area and
// its length in characters.
struct GrRender2dTextParams {
    float height;
    FntArea clip;
    uint32_t length;
};

inline constexpr uint32_t GR_RENDER2D_TEX_COORDS = 4;

class IGrRender2d {
public:
    virtual void Release() = 0;
    virtual void AddRef() = 0;
    virtual uint32_t GetRefCount() const = 0;
    virtual ~IGrRender2d() = default;
    // Both null: the renderer's default frustum.
    virtual void Begin(const Matrix* view, const Matrix* projection) = 0;
    virtual void Flush() = 0;
    virtual void DrawText(uint32_t textId, float x, float y) = 0;
    // texCoordTransforms: texCoordCount 3 x 4 transforms.
    virtual void DrawQuad(float x0, float y0, float x1, float y1, const Transform& position,
                          uint32_t texCoordCount, const Transform* texCoordTransforms) = 0;
    virtual void DrawGeoset(CIGrGeoset* geoset) = 0;
    virtual void PushViewport() = 0;
    virtual void PopViewport() = 0;
    virtual void SetConstants(uint32_t count, const GrRender2dConstant* constants) = 0;
    virtual void SetTextureRegions(uint32_t count, const uint32_t* regionIds) = 0;
    virtual void SetMaterial(CIGrMaterial* material, uint32_t keyLow, uint32_t keyHigh) = 0;
    // rects: null or count rectangles.
    virtual void SetTextures(uint32_t count, CIGrTexture* const* textures, const GrRender2dRect* rects) = 0;
    // Normalised x0, y0, x1, y1.
    virtual void SetViewport(const float viewport[4]) = 0;
    virtual void SetTransform(const Transform& transform) = 0;
    virtual void ClearTransform() = 0;
    virtual uint32_t SetTransform2(const Transform& transform, bool flag) = 0;
    virtual uint32_t CreateText(CIGrFont* font, const char16_t* text, uint32_t flags, uint32_t colour,
                                const GrRender2dTextParams& params) = 0;
    virtual void DestroyText(uint32_t textId) = 0;
    virtual uint32_t CreateTextureRegion(CIGrTexture* texture, const GrRender2dRect& rect) = 0;
    virtual void DestroyTextureRegion(uint32_t regionId) = 0;
};

// A new 2D renderer with one reference.
IGrRender2d* GrRender2dCreate();

// ---- Debug font texture ----

enum : uint32_t {
    GR_DEBUG_FONT_BOLD = 0x01,
    GR_DEBUG_FONT_ITALIC = 0x02,
};

struct GrDebugFontDesc {
    uint32_t flags;  // GR_DEBUG_FONT_*
    float scale;
    uint32_t width;  // of the texture
    uint32_t height;
    uint32_t glyphCount;
    const char16_t* glyphs;
};

// The result besides the texture: the pad around each glyph and the width
// of the widest glyph, in pixels.
struct GrDebugFontMetrics {
    uint32_t pad;
    uint32_t cellWidth;
};

// The glyphs of face at pointSize in an ARGB 4444 texture (one reference
// for the caller); rects receives desc.glyphCount rectangles. Null when the
// text output has no font.
CIGrTexture* GrDebugFontCreateTexture(const char* face, uint32_t pointSize, const GrDebugFontDesc& desc,
                                      GrRender2dRect* rects, GrDebugFontMetrics* metrics);
