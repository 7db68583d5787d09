/*
 * Drawing helpers and small calculations for user interface frames. The nine-patch and tiled-edge
 * functions first work out quads, each a model rectangle, a texture rectangle and a rotation, and
 * then submit them through one shared routine; the glow and solid fills fetch a material from the
 * cache, set the content and release the material. The rest works on its arguments alone: texture
 * coordinates, rectangles, packed 32-bit colours, and smoothing steps on a state the caller keeps.
 * Model and texture y both grow upwards here, and extents of zero are answered with fixed results
 * instead of a division.
 */
#include "Game/Ui/Services/Common/Common.h"

#include "Core/Collections/Hash.h"
#include "Core/Common/Assert.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/File.h"

#include <algorithm>
#include <cmath>

namespace {

// The quarter turn of the side strips, as the art was made for.
constexpr float UI_COMMON_QUARTER_TURN = 1.5707964f;

// An empty rectangle with equal edges counts as valid; one with a NaN edge does not.
bool UiCommonRectIsValid(const FrameRect& rect) {
    return rect.x0 <= rect.x1 && rect.y0 <= rect.y1;
}

// NaN fails value > 0 and so becomes 0.
float UiCommonSaturate(float value) {
    return value > 0 ? std::min(value, 1.0f) : 0.0f;
}

// value / extent; 0 for no extent.
float UiCommonShare(float value, float extent) {
    // A negative or NaN extent gives 0 as well.
    return extent > 0 ? value / extent : 0;
}

// Index 0 is the lowest byte: in 0x80402010, index 0 gives 0x10 and index 3 gives 0x80. In
// colours, index 3 is the alpha.
uint32_t UiCommonByte(uint32_t word, unsigned index) {
    return (word >> (8 * index)) & 0xFF;
}

// The rounded byte of a fraction of 255, clamped.
uint32_t UiCommonToByte(float value) {
    // Half rounds up: 0.5 gives 127.5 + 0.5 = 128. Negative and NaN values end as 0.
    const float scaled = std::floor(value * 255.0f + 0.5f);
    return scaled > 0 ? uint32_t(std::min(scaled, 255.0f)) : 0;
}

// The caller's record with the quad's rectangles, added to the frame.
void UiCommonAddQuads(uint32_t frameId, const FrameContentParams& params, const UiCommonQuad* quads,
                      unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        // Each quad starts from a fresh copy, so a rotation set for one does not carry over to the
        // next. A quad with rotation 0 keeps whatever rotation the caller's record has.
        FrameContentParams piece = params;
        piece.SetModelRect(quads[i].modelRect);
        piece.SetTextureRectAll(quads[i].textureRect);
        if (quads[i].rotation != 0)
            piece.SetRotation(quads[i].rotation);
        FrameSetContent(frameId, piece);
    }
}

// Three rows of four, the last column being the offset. The offsets keep the texture's centre
// fixed: (0.5, 0.5) maps to itself for any angle. With sine 1 and cosine 0, u becomes 1 - v and v
// becomes u, so (0, 0) goes to (1, 0).
UiUvTransform UiCommonTurnMatrix(float sine, float cosine) {
    return {cosine, -sine, 0, 0.5f * sine - 0.5f * cosine + 0.5f,
            sine,   cosine, 0, 0.5f - 0.5f * sine - 0.5f * cosine,
            0,      0,      1, 0};
}

// One axis of UiImageRectForSubRect.
void UiCommonImageAxis(float drawn0, float drawn1, float image, float sub0, float sub1, float* out0, float* out1) {
    const float subExtent = sub1 - sub0;
    // A part without extent gives no scale, so the whole image takes the drawn range.
    if (!(subExtent > 0)) {
        *out0 = drawn0;
        *out1 = drawn1;
        return;
    }
    // Scales the image so that its part lands on the drawn range. For a part 50 to 100 of a 200
    // wide image drawn at 10 to 30, the scale is 20 / 50 = 0.4, so the image runs from 10 - 20 =
    // -10 to -10 + 80 = 70.
    const float scale = (drawn1 - drawn0) / subExtent;
    *out0 = drawn0 - sub0 * scale;
    *out1 = *out0 + image * scale;
}

}  // namespace

// ---- Drawing ----

void UiCommonNinePatchQuads(const FrameRect& destRect, Vec2 textureDims, Vec2 border, UiCommonQuad quads[9]) {
    const float width = destRect.x1 - destRect.x0;
    const float height = destRect.y1 - destRect.y0;
    ASSERTMSG(width >= border.x && height >= border.y,
              "destRect.x1 - destRect.x0 >= borderWidth.x && destRect.y1 - destRect.y0 >= borderWidth.y");
    // Each border is held to half the size, so opposite borders meet but never overlap: a border
    // of 80 on a width of 100 becomes 50 and the middle column is empty. The inner max keeps the
    // upper limit from going below 0, as std::clamp requires.
    const float bx = std::clamp(border.x, 0.0f, std::max(width, 0.0f) * 0.5f);
    const float by = std::clamp(border.y, 0.0f, std::max(height, 0.0f) * 0.5f);
    // Taken from the clamped border, so a narrowed corner shows less of the texture instead of
    // squeezing it. A border of 16 on a 64 wide texture cuts it at 0.25 and 0.75.
    const float bu = UiCommonShare(bx, textureDims.x);
    const float bv = UiCommonShare(by, textureDims.y);
    const float xs[4] = {destRect.x0, destRect.x0 + bx, destRect.x1 - bx, destRect.x1};
    const float us[4] = {0, bu, 1 - bu, 1};
    const float ys[4] = {destRect.y0, destRect.y0 + by, destRect.y1 - by, destRect.y1};
    const float vs[4] = {0, bv, 1 - bv, 1};
    for (unsigned row = 0; row < 3; ++row) {
        // Row 0 lies between ys[2] and ys[3], the largest y, so quads 0 to 2 are the top strip
        // from left to right and quad 4 is the centre.
        const unsigned band = 2 - row;  // from the top
        for (unsigned column = 0; column < 3; ++column) {
            quads[row * 3 + column] = {{xs[column], ys[band], xs[column + 1], ys[band + 1]},
                                       {us[column], vs[band], us[column + 1], vs[band + 1]},
                                       0};
        }
    }
}

void UiCommonDrawNinePatch(uint32_t frameId, const FrameContentParams& params, float borderX, float borderY) {
    UiCommonQuad quads[9];
    UiCommonNinePatchQuads(params.modelRect, params.artworkDims, {borderX, borderY}, quads);
    UiCommonAddQuads(frameId, params, quads, 9);
}

float UiCommonTiledEdgePhase(uint32_t frameId, float stripWidth) {
    // 16777216 is 2 to the 24th, up to which a float holds every whole number; the cap also keeps
    // the conversion to uint32_t in range. NaN and widths that round to 0 leave below, before the
    // remainder is taken.
    const float rounded = std::floor(std::min(stripWidth, 16777216.0f) + 0.5f);
    if (!(rounded >= 1))
        return 0;
    // A whole number of pixels below the rounded width, depending only on the frame's id and that
    // width, so redrawing a frame does not shift its pattern.
    return float(HashValue(frameId) % uint32_t(rounded));
}

void UiCommonTiledEdgeQuads(uint32_t frameId, const FrameRect& rect, Vec2 stripDims, UiCommonQuad quads[4]) {
    const float w = stripDims.x;
    const float half = stripDims.y * 0.5f;
    // The phase as a share of the strip. A width of 300 with a strip of 128 repeats about 2.34
    // times, so with a phase of 32 u runs from 0.25 to about 2.59. Coordinates beyond 1 are how
    // the strip tiles.
    const float p = UiCommonShare(UiCommonTiledEdgePhase(frameId, w), w);
    const float width = rect.x1 - rect.x0;
    const float length = rect.y1 - rect.y0;
    const float across = UiCommonShare(width, w);
    const float along = UiCommonShare(length, w);
    const float middle = (rect.y0 + rect.y1) * 0.5f;
    quads[0] = {{rect.x0, rect.y0 - half, rect.x1, rect.y0 + half}, {p, 0, across + p, 1}, 0};
    // The lower edge flips v, so the same side of the art faces outwards, and starts at the
    // negative phase.
    quads[1] = {{rect.x0, rect.y1 - half, rect.x1, rect.y1 + half}, {-p, 1, across - p, 0}, 0};
    // The sides are laid flat, as wide as the side is long and centred on the edge's midpoint, for
    // the quarter turn to stand them up. For a rectangle 100 by 40 at the origin and a strip 8
    // high, the left one covers x -20 to 20 and y 16 to 24.
    quads[2] = {{rect.x0 - length * 0.5f, middle - half, rect.x0 + length * 0.5f, middle + half},
                {p, 0, along + p, 1},
                UI_COMMON_QUARTER_TURN};
    quads[3] = {{rect.x1 - length * 0.5f, middle - half, rect.x1 + length * 0.5f, middle + half},
                {-p, 1, along - p, 0},
                UI_COMMON_QUARTER_TURN};
}

void UiCommonDrawTiledEdges(uint32_t frameId, const FrameContentParams& params) {
    UiCommonQuad quads[4];
    UiCommonTiledEdgeQuads(frameId, params.modelRect, params.artworkDims, quads);
    UiCommonAddQuads(frameId, params, quads, 4);
}

UiGlowLayout UiCommonGlowLayout(const FrameRect& rect) {
    // The glow reaches past the rectangle by the margins; the two corner squares sit inside its
    // top left and bottom right and keep the texture's size however large the rectangle is.
    const FrameRect glow = {rect.x0 - UI_GLOW_MARGIN_X, rect.y0 - UI_GLOW_MARGIN_Y, rect.x1 + UI_GLOW_MARGIN_X,
                            rect.y1 + UI_GLOW_MARGIN_Y};
    return {glow,
            {glow.x0, glow.y1 - UI_GLOW_TEXTURE_SIZE, glow.x0 + UI_GLOW_TEXTURE_SIZE, glow.y1},
            {glow.x1 - UI_GLOW_TEXTURE_SIZE, glow.y0, glow.x1, glow.y0 + UI_GLOW_TEXTURE_SIZE}};
}

void UiCommonDrawGlow(uint32_t frameId, uint32_t firstLayer, uint32_t secondLayer, const FrameRect& rect,
                      float alpha) {
    const UiGlowLayout layout = UiCommonGlowLayout(rect);
    const FrameRect cornerA = UiRectRelativeUv(layout.glowRect, layout.cornerA);
    const FrameRect cornerB = UiRectRelativeUv(layout.glowRect, layout.cornerB);
    const FrameRect slots[2][2] = {{cornerA, cornerB}, {cornerB, cornerA}};
    const uint32_t layers[2] = {firstLayer, secondLayer};
    // White with the alpha in the top byte, cut off rather than rounded: 0.5 gives 127.
    const uint32_t color = (uint32_t(UiCommonSaturate(alpha) * 255.0f) << 24) | 0x00FFFFFFu;
    for (unsigned quad = 0; quad < 2; ++quad) {
        char16_t first[ARCHIVE_FILE_ID_PATH_CHARS];
        char16_t second[ARCHIVE_FILE_ID_PATH_CHARS];
        MakeArchiveFileIdPath(UI_GLOW_FILE_IDS[quad][0], first);
        MakeArchiveFileIdPath(UI_GLOW_FILE_IDS[quad][1], second);
        CIGrMaterial* material = UiMaterialCache()->GetFileMaterial2(first, second, UI_GLOW_SHADER);
        // A missing material drops only its own quad; the other is still drawn.
        if (!material)
            continue;
        FrameContentParams params;
        params.Init();
        params.SetLayer(layers[quad]);
        params.SetMaterial(material, {UI_GLOW_TEXTURE_SIZE, UI_GLOW_TEXTURE_SIZE});
        params.SetModelRect(layout.glowRect);
        params.SetColor(color);
        params.SetTextureRect(0, slots[quad][0]);
        params.SetTextureRect(1, slots[quad][1]);
        FrameSetContent(frameId, params);
        // The material is still needed by FrameSetContent above, so it is released only after that
        // call.
        GrMaterialRelease(material);
    }
}

// The plain texture shader: the texture times the quad's colour.
constexpr uint32_t UI_COMMON_PLAIN_SHADER = 1;

void UiCommonDrawSolid(uint32_t frameId, const FrameRect& rect, uint32_t layer, uint32_t color) {
    // The colour is part of the material asked for, so the quad needs no colour of its own.
    CIGrMaterial* material = UiMaterialCache()->GetSolidMaterial(color, UI_COMMON_PLAIN_SHADER);
    if (!material)
        return;
    FrameSetContentQuad(frameId, rect, material, {1, 1}, {0, 0}, layer);
    GrMaterialRelease(material);
}

FrameRect UiRectInsetEdges(const FrameRect& rect, float left, float right, float top, float bottom) {
    FrameRect inset = rect;
    FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &inset, left);
    FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &inset, right);
    FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &inset, top);
    FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &inset, bottom);
    return inset;
}

// ---- Texture coordinates and rectangles ----

FrameRect UiRectToUv(Vec2 imageSize, const FrameRect& pixelRect) {
    return {UiCommonShare(pixelRect.x0, imageSize.x), UiCommonShare(pixelRect.y0, imageSize.y),
            UiCommonShare(pixelRect.x1, imageSize.x), UiCommonShare(pixelRect.y1, imageSize.y)};
}

// Cells are counted from the top left, row by row, while v grows upwards. For a 256 by 128 image
// with 64 by 64 cells, cell 5 is column 1 of row 1: its bottom is 128 - 64 * 2 = 0, giving {0.25,
// 0, 0.5, 0.5}.
FrameRect UiAtlasCellUv(uint32_t cellIndex, Vec2 imageSize, Vec2 cellSize) {
    const float fit = cellSize.x > 0 ? std::floor(imageSize.x / cellSize.x) : 0;
    // If no whole cell fits across, the column count would be 0 and the remainder below a division
    // by zero.
    if (!(fit >= 1) || !(imageSize.y > 0))
        return {0, 0, 0, 0};
    const uint32_t columns = uint32_t(std::min(fit, 16777216.0f));
    const float column = float(cellIndex % columns);
    const float row = float(cellIndex / columns);
    const float bottom = imageSize.y - cellSize.y * (row + 1);
    return {column * cellSize.x / imageSize.x, bottom / imageSize.y, (column * cellSize.x + cellSize.x) / imageSize.x,
            (bottom + cellSize.y) / imageSize.y};
}

// Finds where the whole image must be drawn for its part to cover drawnSubRect. The axes are
// scaled separately, so the image is stretched if the two rectangles differ in shape.
FrameRect UiImageRectForSubRect(const FrameRect& drawnSubRect, Vec2 imageSize, const FrameRect& subRectInImage) {
    ASSERTMSG(UiCommonRectIsValid(drawnSubRect), "MathRectIsValid(drawnSubRect)");
    ASSERTMSG(UiCommonRectIsValid(subRectInImage), "MathRectIsValid(subRectInImage)");
    FrameRect rect;
    UiCommonImageAxis(drawnSubRect.x0, drawnSubRect.x1, imageSize.x, subRectInImage.x0, subRectInImage.x1, &rect.x0,
                      &rect.x1);
    UiCommonImageAxis(drawnSubRect.y0, drawnSubRect.y1, imageSize.y, subRectInImage.y0, subRectInImage.y1, &rect.y0,
                      &rect.y1);
    return rect;
}

FrameRect UiRectRelativeUv(const FrameRect& outer, const FrameRect& inner) {
    ASSERTMSG(UiCommonRectIsValid(outer), "MathRectIsValid(outer)");
    const float width = outer.x1 - outer.x0;
    const float height = outer.y1 - outer.y0;
    return {UiCommonShare(inner.x0 - outer.x0, width), UiCommonShare(inner.y0 - outer.y0, height),
            UiCommonShare(inner.x1 - outer.x0, width), UiCommonShare(inner.y1 - outer.y0, height)};
}

// t is not clamped, so values outside 0 to 1 carry on past a or b.
FrameRect UiRectLerp(const FrameRect& a, const FrameRect& b, float t) {
    const float s = 1 - t;
    return {a.x0 * s + b.x0 * t, a.y0 * s + b.y0 * t, a.x1 * s + b.x1 * t, a.y1 * s + b.y1 * t};
}

UiUvTransform UiUvRotationMatrix(float angle) {
    return UiCommonTurnMatrix(std::sin(angle), std::cos(angle));
}

UiUvTransform UiUvQuarterTurnMatrix(uint32_t n) {
    // The sines of 0, 90, 180 and 270 degrees; the cosine is the next entry along. Whole numbers
    // keep quarter turns free of the rounding std::sin would bring, and n & 3 makes 5 turns the
    // same as 1.
    constexpr float table[4] = {0, 1, 0, -1};
    return UiCommonTurnMatrix(table[n & 3], table[(n + 1) & 3]);
}

Vec2 UiVec2FromAngle(float angle) {
    return {std::cos(angle), std::sin(angle)};
}

// The angle lies between minus pi and pi, and the vector's length does not matter.
float UiVec2Angle(Vec2 v) {
    return std::atan2(v.y, v.x);
}

// ---- Colours and values ----

uint32_t UiColorWhiteFaded(float fade) {
    // The alpha is cut off, not rounded, so a fade of 0.5 gives 127.
    return uint32_t(std::clamp(fade, 0.0f, 1.0f) * 255) << 24 | 0xFFFFFFu;
}

uint32_t UiColorLerp(uint32_t a, uint32_t b, float t) {
    const float share = UiCommonSaturate(t);
    uint32_t color = 0;
    for (unsigned i = 0; i < 4; ++i) {
        const float from = float(UiCommonByte(a, i));
        const float to = float(UiCommonByte(b, i));
        // With the share held to 0 to 1, each result lies between its two bytes and cannot spill
        // into the next channel. From 0 to 255 at 0.5 gives 128.
        color |= uint32_t(std::floor(from + (to - from) * share + 0.5f)) << (8 * i);
    }
    return color;
}

// Applies saturation first and the tint second. A null saturation skips the first step, and the
// tint needs both of its pointers. The luminance is taken once, from the colour as it came in.
uint32_t UiColorAdjust(uint32_t color, const float* saturation, const uint32_t* tintColor,
                       const uint32_t* tintParams) {
    // Blue, green, red as fractions of 255.
    float channels[3];
    for (unsigned i = 0; i < 3; ++i)
        channels[i] = float(UiCommonByte(color, i)) / 255.0f;
    const float luminance = 0.7154f * channels[1] + 0.2125f * channels[2] + 0.0721f * channels[0];
    if (saturation) {
        // A saturation of 0 leaves grey, 1 changes nothing, and more pushes channels away from
        // grey, possibly out of range until UiCommonToByte clamps them.
        for (float& channel : channels)
            channel = luminance + (channel - luminance) * *saturation;
    }
    if (tintColor && tintParams) {
        float tint[3];
        // The floor keeps the tint's mean above 0, so a black tint does not divide by zero.
        for (unsigned i = 0; i < 3; ++i)
            tint[i] = std::max(float(UiCommonByte(*tintColor, i)) / 255.0f, 0.004f);
        const float tintMean = (tint[0] + tint[1] + tint[2]) / 3.0f;
        float mean = (channels[0] + channels[1] + channels[2]) / 3.0f;
        // Black has all channels at 0; a mean of 1 makes its proportions 0 too.
        if (mean < 0.000001f)
            mean = 1;
        float difference = 0;
        // Compares the proportions of the channels, not their brightness. Grey against a pure red
        // tint differs by about 1.98 + 0.99 + 0.99; a third of that is above 1, so the match is 0.
        for (unsigned i = 0; i < 3; ++i)
            difference += std::fabs(tint[i] / tintMean - channels[i] / mean);
        float match = 1 - UiCommonSaturate(difference / 3.0f);
        // std::pow(0, 0) is 1, so without this check a tint colour with alpha 0 would fully match
        // even a colour with no match. Otherwise that alpha sets how strict the match is, and the
        // alpha of tintParams scales the tint's strength.
        if (match >= 0.000001f) {
            match = std::pow(match, float(UiCommonByte(*tintColor, 3)) / 255.0f) *
                    (float(UiCommonByte(*tintParams, 3)) / 255.0f);
        }
        for (unsigned i = 0; i < 3; ++i) {
            // The goal is scaled by the luminance, so dark colours stay dark under the tint.
            const float goal = luminance * float(UiCommonByte(*tintParams, i)) / 255.0f;
            channels[i] += (goal - channels[i]) * match;
        }
    }
    uint32_t adjusted = color & 0xFF000000u;
    for (unsigned i = 0; i < 3; ++i)
        adjusted |= UiCommonToByte(channels[i]) << (8 * i);
    return adjusted;
}

// Returns whether the value still had to move. The step that snaps to the target returns true as
// well, so the caller sees the final value once before false follows.
bool UiSmoothDampStep(MathSmoothDampState* state, float seconds, float snapDistance) {
    if (state->value == state->target)
        return false;
    if (std::fabs(state->target - state->value) < snapDistance) {
        state->value = state->target;
        state->velocity = 0;
    } else {
        MathSmoothDamp(state, seconds);
    }
    return true;
}

// Damps towards the target as given but keeps the value within 0 to 1, and finishes on the target
// clamped to that range.
void UiSmoothValueAdvance(UiSmoothFraction* state, float seconds) {
    MathSmoothDampState& damp = state->damp;
    const float before = damp.value;
    MathSmoothDamp(&damp, seconds);
    const float clamped = UiCommonSaturate(damp.value);
    if (clamped != damp.value) {
        damp.value = clamped;
        // Without this, the leftover speed would go on pushing against the limit in the next step.
        damp.velocity = 0;
    }
    const float target = UiCommonSaturate(damp.target);
    // The product is negative only if the step jumped over the target: from 0.4 to 0.65 around 0.6
    // gives -0.2 * 0.05. The value is then set on the target, so it neither overshoots nor swings
    // back.
    const bool crossed = (before - target) * (damp.value - target) < 0;
    if (std::fabs(damp.value - target) < state->snapDistance || crossed) {
        damp.value = target;
        damp.velocity = 0;
    }
}
