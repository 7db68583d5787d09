// The parameter record of FrameSetContent: defaults and checked setters.

#include "Engine/Frame/FrameContent.h"
#include "Core/Common/Assert.h"

#include <cstring>
#include <limits>

namespace {

// Marks dimensions and pivots nobody has set; readers test for it with isinf or isfinite, not by
// equality.
constexpr float UNSET = std::numeric_limits<float>::infinity();
// The fourth number of each row is the offset, so entries 0, 5 and 10 form the diagonal.
constexpr float IDENTITY[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

// Both bounds are allowed. NaN fails the comparisons and is refused.
bool ModelInLimit(float v) {
    return -SIZE_LIMIT <= v && v <= SIZE_LIMIT;
}

// Each condition has its own assertion, so the message names the one that failed; the result
// repeats them so that the caller can refuse. Dimensions of {0, 0} pass and mean that the slot has
// none of its own.
bool TextureArgsValid(uint32_t textureIndex, Vec2 artworkDims) {
    const bool slot = textureIndex < FRAME_CONTENT_MAX_TEXTURE_COORDINATES;
    ASSERTMSG(slot, "textureIndex < arrsize(m_textureTransforms)");
    ASSERTMSG(artworkDims.x >= artworkDims.y, "artworkDims.x >= artworkDims.y");
    ASSERTMSG(artworkDims.x <= MAX_ARTWORK_SIZE, "artworkDims.x <= MAX_ARTWORK_SIZE");
    ASSERTMSG(artworkDims.y <= MAX_ARTWORK_SIZE, "artworkDims.y <= MAX_ARTWORK_SIZE");
    return slot && artworkDims.x >= artworkDims.y && artworkDims.x <= MAX_ARTWORK_SIZE &&
           artworkDims.y <= MAX_ARTWORK_SIZE;
}

}  // namespace

// Has to run before any other use, because the members have no initial values of their own.
void FrameContentParams::Init() {
    // One past the last valid layer, which IsLayerSpecified reads as unset.
    layer = FRAME_CONTENT_LAYERS;
    material = nullptr;
    artworkDims = {UNSET, UNSET};
    color = 0xFFFFFFFFu;
    // The far corner lies below the near one, so IsModelRectSpecified is false; a rect of zero
    // size would count as specified.
    modelRect = {0, 0, -1, -1};
    rotation = 0;
    pivot = {UNSET, UNSET};
    pixelSnap = 1;
    std::memset(insets, 0, sizeof(insets));
    scalar = -1;
    for (uint32_t i = 0; i < FRAME_CONTENT_MAX_TEXTURE_COORDINATES; ++i) {
        // With zero dimensions the slot takes its half-texel offset from the record's artworkDims.
        m_textureArtworkDims[i] = {0, 0};
        std::memcpy(m_textureTransforms[i], IDENTITY, sizeof(IDENTITY));
    }
}

void FrameContentParams::SetLayer(uint32_t value) {
    ASSERTMSG(value < FRAME_CONTENT_LAYERS, "layer < FRAME_CONTENT_LAYERS");
    if (value < FRAME_CONTENT_LAYERS)
        layer = value;
}

// Material and dimensions change together or not at all. No reference is taken, so the material
// must stay alive until FrameSetContent has used the record.
void FrameContentParams::SetMaterial(CIGrMaterial* value, Vec2 dims) {
    ASSERTMSG(value, "material");
    if (!value)
        return;
    material = value;
    artworkDims = dims;
}

void FrameContentParams::SetMaterialDims(CIGrMaterial* value, uint32_t width, uint32_t height) {
    SetMaterial(value, {float(width), float(height)});
}

void FrameContentParams::SetMaterialDefault(CIGrMaterial* value) {
    // With these dimensions the half-texel offset comes to 0.5 / 4 = 0.125.
    SetMaterial(value, {4.0f, 4.0f});
}

void FrameContentParams::SetColor(uint32_t argb) {
    // The top byte serves twice: as part of the model's colour and as the alpha that the frame's
    // opacity scales.
    color = argb;
}

// Edges may coincide, so a rect of zero width is accepted here; FrameSetContent then draws nothing
// for it.
void FrameContentParams::SetModelRect(const FrameRect& rect) {
    const bool valid = rect.x0 <= rect.x1 && rect.y0 <= rect.y1;
    ASSERTMSG(valid, "MathRectIsValid(modelRect)");
    ASSERTMSG(ModelInLimit(rect.x0), "-SIZE_LIMIT <= modelRect.x0 && modelRect.x0 <= SIZE_LIMIT");
    ASSERTMSG(ModelInLimit(rect.y0), "-SIZE_LIMIT <= modelRect.y0 && modelRect.y0 <= SIZE_LIMIT");
    ASSERTMSG(ModelInLimit(rect.x1), "-SIZE_LIMIT <= modelRect.x1 && modelRect.x1 <= SIZE_LIMIT");
    ASSERTMSG(ModelInLimit(rect.y1), "-SIZE_LIMIT <= modelRect.y1 && modelRect.y1 <= SIZE_LIMIT");
    // The tests are repeated after the assertions so that a bad rect leaves the old one in place.
    // NaN fails the ordering test.
    if (valid && ModelInLimit(rect.x0) && ModelInLimit(rect.y0) && ModelInLimit(rect.x1) && ModelInLimit(rect.y1))
        modelRect = rect;
}

void FrameContentParams::SetRotation(float angle) {
    // Also discards a pivot from an earlier call, which brings the quad back to turning about its
    // centre.
    SetRotationPivot(angle, {UNSET, UNSET});
}

// The pivot is measured from the rect's (x0, y0) corner, not from the frame's origin.
void FrameContentParams::SetRotationPivot(float angle, Vec2 value) {
    rotation = angle;
    pivot = value;
}

void FrameContentParams::SetInsets(float left, float bottom, float right, float top) {
    insets[0] = left;
    insets[1] = bottom;
    insets[2] = right;
    insets[3] = top;
}

void FrameContentParams::SetScalar(float value) {
    scalar = value;
}

// Checks before writing, so a refused call changes neither the matrix nor the dimensions of the
// slot.
void FrameContentParams::SetTextureMatrix(uint32_t textureIndex, const float matrix[12], Vec2 dims) {
    if (!TextureArgsValid(textureIndex, dims))
        return;
    std::memcpy(m_textureTransforms[textureIndex], matrix, sizeof(m_textureTransforms[0]));
    m_textureArtworkDims[textureIndex] = dims;
}

void FrameContentParams::SetTextureMatrixAll(const float matrix[12]) {
    // Zero dimensions also clear those set for single slots before.
    for (uint32_t i = 0; i < FRAME_CONTENT_MAX_TEXTURE_COORDINATES; ++i)
        SetTextureMatrix(i, matrix, {0, 0});
}

void FrameContentParams::SetTextureRect(uint32_t textureIndex, const FrameRect& r) {
    // Scales by the rect's size and then shifts, with v counted from the other end. The rect (0,
    // 0, 0.5, 0.25) gives u' = 0.5 u and v' = 0.25 v + 0.75.
    const float matrix[12] = {r.x1 - r.x0, 0, 0, r.x0, 0, r.y1 - r.y0, 0, 1 - r.y1, 0, 0, 1, 0};
    SetTextureMatrix(textureIndex, matrix, {0, 0});
}

void FrameContentParams::SetTextureRectAll(const FrameRect& rect) {
    for (uint32_t i = 0; i < FRAME_CONTENT_MAX_TEXTURE_COORDINATES; ++i)
        SetTextureRect(i, rect);
}
