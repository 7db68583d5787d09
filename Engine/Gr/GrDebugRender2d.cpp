// The debug overlay: shapes and text into vertex arrays, the model of three
// dynamic sets and the draw.

#include "Engine/Gr/GrDebugRender2dInt.h"

#include "Core/Basics/Str.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

enum : uint32_t {
    // The vertex arrays' grow size, set once in the constructor.
    GR_DEBUG_RENDER2D_GROW = 10,
    GR_DEBUG_RENDER2D_SHAPE_FLAGS = 0xE000,  // solid triangles and text
    GR_DEBUG_RENDER2D_TEXT_SUBMODEL = 2,
    GR_DEBUG_RENDER2D_TEXT_VALUE = 1,
    // Covers red, green and blue; its inverse keeps the caller's alpha when a colour code replaces
    // the rest.
    GR_DEBUG_RENDER2D_COLOR_MASK = 0x00FFFFFF,
    GR_DEBUG_RENDER2D_MEM_CATEGORY = 33,  // "Gr": the lines' white texture
};

constexpr float GR_DEBUG_RENDER2D_PI = 3.1415927f;

// Blue, green, red: the low three bytes of an ARGB colour.
const uint8_t s_textColorTable[16][3] = {
    {0, 0, 0},       {0, 0, 132},   {0, 132, 0},   {0, 132, 132}, {132, 0, 0},   {132, 0, 132},
    {132, 132, 0},   {132, 132, 132}, {198, 198, 198}, {0, 0, 255}, {0, 255, 0}, {0, 255, 255},
    {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255},
};

// The value of a hexadecimal digit, or -1.
int GrDebugRender2dDigit(uint32_t c) {
    if (c >= '0' && c <= '9')
        return int(c - '0');
    if (c >= 'a' && c <= 'f')
        return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return int(c - 'A' + 10);
    return -1;
}

// The digit must be 0 to 15, as it indexes the table unchecked. The alpha of the given colour
// survives: 0x80FFFFFF with digit 9 takes the row 0, 0, 255 and becomes 0x80FF0000.
uint32_t GrDebugRender2dTableColor(uint32_t given, int digit) {
    const uint8_t* bgr = s_textColorTable[digit];
    return (given & ~uint32_t(GR_DEBUG_RENDER2D_COLOR_MASK)) | uint32_t(bgr[2]) << 16 | uint32_t(bgr[1]) << 8 |
           bgr[0];
}

// Walks the text as drawn: colour codes are taken in, and each character
// with a glyph goes to glyph(character, colour).
template <class F>
void GrDebugRender2dScan(const char16_t* text, uint32_t given, F glyph) {
    uint32_t color = given;
    // Null text is treated as empty, so callers need not check for it.
    const uint32_t length = text ? StrLen(text) : 0;
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t c = text[i];
        // A caret at the very end has nothing to combine with, so it is handled as an ordinary
        // character.
        if (c == '^' && i + 1 < length) {
            // Only the low byte is looked at, so a character such as 0x0139 also counts as the
            // digit 9.
            const uint32_t next = text[i + 1] & 0xFF;
            const int digit = GrDebugRender2dDigit(next);
            // A doubled caret goes back to the given colour and draws no caret. "A^9B^^C" yields
            // three glyphs: A in the given colour, B in table colour 9, C in the given colour
            // again. A caret before anything else is not a code, and the character after it is
            // read normally.
            if (digit >= 0 || next == '^') {
                color = digit >= 0 ? GrDebugRender2dTableColor(given, digit) : given;
                ++i;
                continue;
            }
        }
        // Other characters, line breaks among them, are dropped without a callback, so they take
        // up no space either.
        if (c >= GR_DEBUG_RENDER2D_FIRST_GLYPH && c < GR_DEBUG_RENDER2D_FIRST_GLYPH + GR_DEBUG_RENDER2D_GLYPHS)
            glyph(c, color);
    }
}

// At least two points of the arc; a fraction outside 0 to 1 (negative
// values) is held to the whole circle's count.
uint32_t GrDebugRender2dSegments(float fraction) {
    const float segments = std::ceil(fraction * float(GR_DEBUG_RENDER2D_PIE_SEGMENTS));
    // The lower limit of 2 matters to DrawPie, which divides by the count less one. Clamping while
    // the value is still a float also keeps a negative number from being converted to unsigned.
    return uint32_t(std::min(float(GR_DEBUG_RENDER2D_PIE_SEGMENTS), std::max(2.0f, segments)));
}

}  // namespace

// Takes over the caller's reference to the font texture, which MakeModel releases. The glyph
// rectangles are copied, so the font description need not outlive this call, but it must supply as
// many as the member array holds.
CGrDebugRender2d::CGrDebugRender2d(const GrDebugRender2dFont& font)
    : m_cellWidth(font.cellWidth), m_fontSize{float(font.width), float(font.height)} {
    memcpy(m_glyphs, font.rects, sizeof(m_glyphs));
    for (TFArray<GrDebugRender2dVertex>& vertices : m_vertices)
        vertices.SetGrowSize(GR_DEBUG_RENDER2D_GROW);
    MakeModel(font.texture);
}

// The sets are held by references of their own besides their use in the model, because Render
// writes to them directly; both have to be given up here.
CGrDebugRender2d::~CGrDebugRender2d() {
    GrModelRelease(m_model);
    for (CIGrAppDynaset* set : m_sets)
        if (set)
            set->DecRef();
}

void CGrDebugRender2d::MakeModel(CIGrTexture* fontTexture) {
    CIGrTexture* white = GrBuildColorTextureDefault(0xFFFFFFFF);
    // Materials, sets and vertex arrays share one index, so the order here must follow the set
    // enumeration. Lines are degenerate triangles: wireframe makes them show as edges, and culling
    // is off because a triangle without area has no facing.
    CIGrMaterial* materials[GR_DEBUG_RENDER2D_SETS] = {
        GrMaterialCreateFromTexture(white, GR_MATERIAL_PACK_TEXGEN, GR_DEBUG_RENDER2D_SHAPE_FLAGS, 0),
        GrMaterialCreateFromTextureEx(nullptr, GR_MATERIAL_PACK_TEXGEN | GR_MATERIAL_PACK_WIREFRAME,
                                      GR_MATERIAL_NO_CULL, 0, GR_DEBUG_RENDER2D_MEM_CATEGORY),
        GrMaterialCreateFromTexture(fontTexture, GR_MATERIAL_PACK_TEXGEN, GR_DEBUG_RENDER2D_SHAPE_FLAGS, 0),
    };
    CIGrGeometry* geometries[GR_DEBUG_RENDER2D_SETS];
    for (uint32_t i = 0; i < GR_DEBUG_RENDER2D_SETS; ++i) {
        m_sets[i] = GrAppDynasetCreate(GR_DEBUG_RENDER2D_FVF, 0);
        geometries[i] = m_sets[i];
    }
    m_model = GrModelCreate(GR_DEBUG_RENDER2D_SETS, geometries, materials, 0, nullptr, nullptr);
    // The local references are dropped before the null check below, so they do not leak when the
    // model could not be made.
    for (CIGrMaterial* material : materials)
        GrMaterialRelease(material);
    GrTextureRelease(white);
    GrTextureRelease(fontTexture);
    if (!m_model)
        return;
    GrModelSetGroup(m_model, GR_DEBUG_RENDER2D_GROUP);
    GrModelSetSubmodelValue(m_model, GR_DEBUG_RENDER2D_TEXT_SUBMODEL, GR_DEBUG_RENDER2D_TEXT_VALUE);
    // The next call is given no matrix, so the world transform has to be set to identity just
    // before it.
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(m_model, 0);
}

// Starts a new set of shapes and has to come before them, because each vertex is flipped with the
// height known at that moment. The viewport is left, top, right and bottom as fractions of the
// back buffer. A width or height of 0 means the size is derived from these. Render empties
// nothing, so without another Begin the same shapes are drawn again.
void CGrDebugRender2d::Begin(uint32_t width, uint32_t height, const float viewport[4]) {
    m_width = width;
    m_height = height;
    memcpy(m_viewport, viewport, sizeof(m_viewport));
    for (TFArray<GrDebugRender2dVertex>& vertices : m_vertices)
        vertices.SetCount(0);
}

uint32_t CGrDebugRender2d::GetWidth() const {
    if (m_width)
        return m_width;
    // With a back buffer 1280 wide and a viewport from 0.25 to 0.75, the width is 640.
    return uint32_t(std::floor(float(GrDevGetMetric(GR_METRIC_BACK_BUFFER_CX)) * (m_viewport[2] - m_viewport[0])));
}

uint32_t CGrDebugRender2d::GetHeight() const {
    if (m_height)
        return m_height;
    return uint32_t(std::floor(float(GrDevGetMetric(GR_METRIC_BACK_BUFFER_CY)) * (m_viewport[3] - m_viewport[1])));
}

// ---- Shapes ----

GrDebugRender2dVertex CGrDebugRender2d::Vertex(float x, float y, uint32_t color, float u, float v) const {
    // Callers count y downwards from the top, while the projection in Render counts it up from the
    // bottom. With a height of 600, y = 10 becomes 590.
    return {x, float(GetHeight()) - y, 0.0f, color, u, v};
}

void CGrDebugRender2d::AddTriangle(EGrDebugRender2dSet set, const GrDebugRender2dVertex& a,
                                   const GrDebugRender2dVertex& b, const GrDebugRender2dVertex& c) {
    const GrDebugRender2dVertex triangle[3] = {a, b, c};
    m_vertices[set].Add(triangle, 3);
}

void CGrDebugRender2d::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color) {
    const GrDebugRender2dVertex to = Vertex(float(x1), float(y1), color, 1, 0);
    // The end point is used twice, so the triangle collapses to a single edge.
    AddTriangle(GR_DEBUG_RENDER2D_LINES, Vertex(float(x0), float(y0), color, 0, 0), to, to);
}

void CGrDebugRender2d::DrawRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color, bool filled) {
    const GrDebugRender2dVertex tl = Vertex(float(x0), float(y0), color, 0, 0);
    const GrDebugRender2dVertex tr = Vertex(float(x1), float(y0), color, 1, 0);
    const GrDebugRender2dVertex bl = Vertex(float(x0), float(y1), color, 0, 1);
    const GrDebugRender2dVertex br = Vertex(float(x1), float(y1), color, 1, 1);
    if (filled) {
        // The two halves share the diagonal from top right to bottom left and have the same
        // winding.
        AddTriangle(GR_DEBUG_RENDER2D_SOLID, tl, tr, bl);
        AddTriangle(GR_DEBUG_RENDER2D_SOLID, bl, tr, br);
        return;
    }
    AddTriangle(GR_DEBUG_RENDER2D_LINES, tl, tr, tr);
    AddTriangle(GR_DEBUG_RENDER2D_LINES, tr, br, br);
    AddTriangle(GR_DEBUG_RENDER2D_LINES, br, bl, bl);
    AddTriangle(GR_DEBUG_RENDER2D_LINES, bl, tl, tl);
}

void CGrDebugRender2d::DrawPie(int32_t x, int32_t y, float radius, uint32_t sliceCount, const float* values,
                               const uint32_t* colors) {
    float total = 0.0f;
    for (uint32_t j = 0; j < sliceCount; ++j)
        total += values[j];
    // Avoids a division by zero below, and also covers a call with no slices.
    if (total == 0.0f)
        return;
    // The centre does not go through Vertex, so y is here measured upwards from the bottom edge,
    // and the colour is filled in for each slice.
    const GrDebugRender2dVertex centre = {float(x), float(y), 0.0f, 0, 0.0f, 0.0f};
    float start = 0.0f;
    for (uint32_t j = 0; j < sliceCount; ++j) {
        if (values[j] == 0.0f)
            continue;
        // Values 1 and 3 give fractions 0.25 and 0.75: the first slice sweeps a quarter circle,
        // and the second starts where it ended and sweeps the rest.
        const float fraction = values[j] / total;
        const uint32_t segments = GrDebugRender2dSegments(fraction);
        const float sweep = fraction * 2.0f * GR_DEBUG_RENDER2D_PI;
        GrDebugRender2dVertex hub = centre;
        hub.color = colors[j];
        GrDebugRender2dVertex previous = hub;
        for (uint32_t k = 0; k < segments; ++k) {
            // Dividing by the count less one puts the last point exactly on the slice's end, so
            // neighbouring slices meet without a gap. The minus sign makes the slices run
            // clockwise from the right.
            const float angle = -(start + sweep * float(k) / float(segments - 1));
            GrDebugRender2dVertex point = hub;
            point.x = hub.x + radius * std::cos(angle);
            point.y = hub.y + radius * std::sin(angle);
            // The first point only sets the starting edge, so n points make n - 1 triangles,
            // fanned out from the hub.
            if (k)
                AddTriangle(GR_DEBUG_RENDER2D_SOLID, hub, previous, point);
            previous = point;
        }
        start += sweep;
    }
}

// ---- Text ----

void CGrDebugRender2d::AddGlyph(float x, float y, const GrRender2dRect& rect, uint32_t color) {
    // The glyph's size in pixels is its share of the font texture: a rectangle 0.0625 wide in a
    // texture of 256 is 16 pixels.
    const float w = std::floor((rect.u1 - rect.u0) * m_fontSize[0]);
    const float h = std::floor((rect.v1 - rect.v0) * m_fontSize[1]);
    // Half a texel is added to both edges alike, which shifts the sampling position and leaves the
    // size computed above unchanged.
    const float du = 0.5f / m_fontSize[0];
    const float dv = 0.5f / m_fontSize[1];
    const float u0 = rect.u0 + du, u1 = rect.u1 + du, v0 = rect.v0 + dv, v1 = rect.v1 + dv;
    const GrDebugRender2dVertex tl = Vertex(x, y, color, u0, v0);
    const GrDebugRender2dVertex tr = Vertex(x + w, y, color, u1, v0);
    const GrDebugRender2dVertex bl = Vertex(x, y + h, color, u0, v1);
    const GrDebugRender2dVertex br = Vertex(x + w, y + h, color, u1, v1);
    AddTriangle(GR_DEBUG_RENDER2D_TEXT, tl, tr, bl);
    AddTriangle(GR_DEBUG_RENDER2D_TEXT, bl, tr, br);
}

void CGrDebugRender2d::DrawText(int32_t x, int32_t y, const char16_t* text, uint32_t color) {
    float left = float(x);
    // Each glyph moves the position on by the same amount, however wide its own rectangle is.
    // GetTextWidth relies on this.
    const float advance = float(m_cellWidth + GR_DEBUG_RENDER2D_GLYPH_GAP);
    GrDebugRender2dScan(text, color, [&](uint32_t c, uint32_t glyphColor) {
        // The scan passes on only characters within the glyph range, so the index needs no check
        // here.
        AddGlyph(left, float(y), m_glyphs[c - GR_DEBUG_RENDER2D_FIRST_GLYPH], glyphColor);
        left += advance;
    });
}

// Runs the same scan as DrawText, so colour codes and characters without a glyph add nothing:
// "^9AB" measures two advances. The gap after the last glyph is included.
uint32_t CGrDebugRender2d::GetTextWidth(const char16_t* text) const {
    uint32_t glyphs = 0;
    GrDebugRender2dScan(text, 0, [&](uint32_t, uint32_t) { ++glyphs; });
    return glyphs * (m_cellWidth + GR_DEBUG_RENDER2D_GLYPH_GAP);
}

// ---- Drawing ----

// A target without area has no projection: nothing is drawn.
void CGrDebugRender2d::Render() {
    const float width = float(GetWidth());
    const float height = float(GetHeight());
    // Leaving here, before GrPerfBegin, keeps the begin and end calls paired.
    if (!m_model || width == 0.0f || height == 0.0f)
        return;
    GrPerfBegin("GrDebugRender2d");
    // Empty arrays are handed over too, so a set does not go on showing shapes from an earlier
    // frame.
    for (uint32_t i = 0; i < GR_DEBUG_RENDER2D_SETS; ++i)
        GrAppDynasetSetVertices(m_sets[i], m_vertices[i].Count(), {0, 0, 0, 0}, {width, height, 0, 0},
                                m_vertices[i].Ptr());
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransLoadIdentity(GR_TRANSFORM_VIEW);
    // The rectangle is in the same pixel units as the vertices, with y = 0 at the bottom to match
    // the flip in Vertex. The projection and view are not restored afterwards, so later drawing
    // has to load its own.
    GrTransOrtho(GR_TRANSFORM_PROJECTION, {0, 0, width, height}, GR_TRANS_BASE_DEPTH.nearDepth,
                 GR_TRANS_BASE_DEPTH.farDepth);
    // Has to follow the projection and view setup, since the call is given no matrices of its own.
    GrModelSetFrustum(m_model);
    GrDevSetViewport({m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]});
    GrDevDrawModels(1, &m_model, nullptr, 0);
    // Flushes while the overlay's viewport is still set; after that the viewport goes back to the
    // whole target, not to whatever was set before.
    GrDevFlush();
    GrDevSetViewport({0, 0, 1, 1});
    GrPerfEnd();
}
