#pragma once
// What widgets share to draw framed images and to compute texture
// coordinates, colours and smoothed values. The drawing functions copy the
// caller's content record (FrameContentParams), change its rectangles and
// add one content quad per piece to the frame (FrameSetContent), so they
// run while the frame paints. Nothing keeps state. UI thread only.
//
// Rectangles are {x0, y0, x1, y1} with x0 <= x1 and y0 <= y1, y up; texture
// rectangles have the same layout in texture coordinates, v growing with y.
// Colours are ARGB words, so their bytes in memory are blue, green, red,
// alpha.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameContent.h"

#include <array>
#include <cstdint>

// A texture transform: rows (a, b, 0, tx), (c, d, 0, ty), (0, 0, 1, 0)
// applied to (u, v).
using UiUvTransform = std::array<float, 12>;

// One piece of a drawing: where it goes and what part of the texture it
// shows.
struct UiCommonQuad {
    FrameRect modelRect;
    FrameRect textureRect;
    float rotation;  // radians about the quad's centre
};

// ---- Drawing ----

// The nine pieces of a nine-patch of art of textureDims over destRect whose
// corners keep border (units of the art) each way, row by row from the top
// row, each row left to right. A destination narrower or lower than one
// border asserts; one narrower than two borders gets a middle column of no
// width, its side columns meeting in the middle.
void UiCommonNinePatchQuads(const FrameRect& destRect, Vec2 textureDims, Vec2 border, UiCommonQuad quads[9]);
// Draws the nine-patch of the params' material (its artwork size) over the
// params' model rectangle, the same texture rectangle on every slot.
void UiCommonDrawNinePatch(uint32_t frameId, const FrameContentParams& params, float borderX, float borderY);

// Where the frame starts the pattern of a strip of width stripWidth: the
// value hash of the frame id modulo the rounded width, so frames differ and
// a frame keeps its phase; 0 for a strip narrower than half a unit.
float UiCommonTiledEdgePhase(uint32_t frameId, float stripWidth);
// The four strips along the edges of rect (bottom, top, left, right) of a
// horizontal border strip of stripDims: the bottom and top ones tile along
// x, the top mirrored; the left and right ones are laid along x about
// their edge's centre and turned a quarter turn about their centre.
void UiCommonTiledEdgeQuads(uint32_t frameId, const FrameRect& rect, Vec2 stripDims, UiCommonQuad quads[4]);
// Draws the params' material (a border strip of its artwork size) tiled
// along the four edges of the params' model rectangle.
void UiCommonDrawTiledEdges(uint32_t frameId, const FrameContentParams& params);

// The glow around rect: 41 units wider on the left and right and 23 below
// and above; the textures are 512 x 512.
inline constexpr float UI_GLOW_MARGIN_X = 41;
inline constexpr float UI_GLOW_MARGIN_Y = 23;
inline constexpr float UI_GLOW_TEXTURE_SIZE = 512;
inline constexpr uint32_t UI_GLOW_SHADER = 25;
// The art of the glow's two quads, two files each.
inline constexpr uint32_t UI_GLOW_FILE_IDS[2][2] = {{155990, 155989}, {155988, 155987}};

struct UiGlowLayout {
    FrameRect glowRect;
    FrameRect cornerA;  // the texture-sized square at the glow's top-left corner
    FrameRect cornerB;  // the one at its bottom-right corner
};
UiGlowLayout UiCommonGlowLayout(const FrameRect& rect);
// Two quads over the glow of rect, white at alpha (0..1): on firstLayer
// the first art with texture slots 0 and 1 on corners A and B, on
// secondLayer the second art with the slots swapped. Materials come from
// the UI material cache.
void UiCommonDrawGlow(uint32_t frameId, uint32_t firstLayer, uint32_t secondLayer, const FrameRect& rect,
                      float alpha);

// rect inset by the amounts on its four edges (left at x0, right at x1,
// top at y1, bottom at y0); an edge never passes the opposite one.
FrameRect UiRectInsetEdges(const FrameRect& rect, float left, float right, float top, float bottom);

// ---- Texture coordinates and rectangles ----

// The pixel rectangle of an image of imageSize in texture coordinates; the
// empty rectangle for an image of no size.
FrameRect UiRectToUv(Vec2 imageSize, const FrameRect& pixelRect);
// Cell cellIndex of an atlas of cells of cellSize, laid row by row from the
// image's top (v = 1); the empty rectangle when no cell fits a row.
FrameRect UiAtlasCellUv(uint32_t cellIndex, Vec2 imageSize, Vec2 cellSize);
// The rectangle to draw the whole image of imageSize in so that its part
// subRectInImage lands on drawnSubRect. A part of no width or height keeps
// drawnSubRect's extent on that axis.
FrameRect UiImageRectForSubRect(const FrameRect& drawnSubRect, Vec2 imageSize, const FrameRect& subRectInImage);
// Where inner lies in outer, as fractions of outer's width and height (0
// for an outer of no width or height).
FrameRect UiRectRelativeUv(const FrameRect& outer, const FrameRect& inner);
FrameRect UiRectLerp(const FrameRect& a, const FrameRect& b, float t);
// The texture transform that turns by angle radians about (0.5, 0.5).
UiUvTransform UiUvRotationMatrix(float angle);
// The same for n quarter turns, exact.
UiUvTransform UiUvQuarterTurnMatrix(uint32_t n);
Vec2 UiVec2FromAngle(float angle);
float UiVec2Angle(Vec2 v);

// A quad of one colour (ARGB) over rect on the layer.
void UiCommonDrawSolid(uint32_t frameId, const FrameRect& rect, uint32_t layer, uint32_t color);

// ---- Colours and values ----

// Each byte of a and b mixed by t (clamped to 0..1), rounded.
uint32_t UiColorLerp(uint32_t a, uint32_t b, float t);
// White with the alpha of fade (clamped to 0..1, rounded down).
uint32_t UiColorWhiteFaded(float fade);
// color with its saturation changed (0 grey, 1 as it is) and/or moved
// toward a tint: with both a tint colour and tint parameters (four bytes,
// lowest first), the closer the colour's hue is to the tint's, the more it
// moves toward its luminance times the first three parameters (for blue,
// green and red, over 255); the tint's alpha shapes the match and the
// fourth parameter scales it. The colour's alpha stays. Each of the three
// may be null.
uint32_t UiColorAdjust(uint32_t color, const float* saturation, const uint32_t* tintColor,
                       const uint32_t* tintParams);

// A fraction in 0..1 gliding toward its target (MathSmoothDamp) that snaps
// onto it when nearer than snapDistance or when a step crosses it. The
// value never leaves 0..1, whatever the target.
struct UiSmoothFraction {
    MathSmoothDampState damp;
    float snapDistance;
};
void UiSmoothValueAdvance(UiSmoothFraction* state, float seconds);
// One step of a value toward its target: onto it when nearer than
// snapDistance, else a MathSmoothDamp step of seconds; false when it was
// on its target already.
bool UiSmoothDampStep(MathSmoothDampState* state, float seconds, float snapDistance);
