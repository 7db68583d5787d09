#pragma once
// What frames draw: up to ten ordered layers of renderer models per frame
// (quads, nine-grids, images, glyph models), built when the frame is asked
// to paint (FRAME_MSG_PAINT), an opacity that can fade, the darkening
// backdrop of modal frames, image lists that cut one art file into equal
// images, and the render cache that replays the whole UI as a short list
// of draw commands. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Common/RefObject.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>
#include <vector>

class CIGrMaterial;
class CIGrTexture;

inline constexpr uint32_t FRAME_CONTENT_LAYERS = 10;
inline constexpr uint32_t FRAME_CONTENT_MAX_TEXTURE_COORDINATES = 4;
inline constexpr float MAX_ARTWORK_SIZE = 1024.0f;
// Renderer constant that carries a quad's insets.
inline constexpr uint32_t FRAME_CONTENT_INSET_CONSTANT = 0x8D80FCFC;

// FrameFade flags.
enum : uint32_t {
    FRAME_FADE_DESTROY = 1,      // the frame dies one advance after the fade
    FRAME_FADE_FOCUS = 2,        // and takes the keyboard focus then
    FRAME_FADE_FROM_SOURCE = 4,  // jumps to the source opacity first
};

// What FrameSetContent makes of one textured quad. Init gives the
// defaults; the setters assert their ranges and keep the record unchanged
// when an assertion fails.
struct FrameContentParams {
    uint32_t layer;
    CIGrMaterial* material;  // borrowed
    Vec2 artworkDims;        // +infinity: unset
    uint32_t color;          // ARGB
    FrameRect modelRect;
    float rotation;  // radians
    Vec2 pivot;      // +infinity: the quad's centre
    uint32_t pixelSnap;
    float insets[4];
    float scalar;  // below 0: none
    Vec2 m_textureArtworkDims[FRAME_CONTENT_MAX_TEXTURE_COORDINATES];
    float m_textureTransforms[FRAME_CONTENT_MAX_TEXTURE_COORDINATES][12];  // 3 x 4, row-major

    void Init();
    bool IsLayerSpecified() const { return layer != FRAME_CONTENT_LAYERS; }
    bool IsMaterialSpecified() const { return material != nullptr; }
    bool IsModelRectSpecified() const { return modelRect.x1 >= modelRect.x0 && modelRect.y1 >= modelRect.y0; }

    void SetLayer(uint32_t layer);
    void SetMaterial(CIGrMaterial* material, Vec2 artworkDims);
    void SetMaterialDims(CIGrMaterial* material, uint32_t width, uint32_t height);
    void SetMaterialDefault(CIGrMaterial* material);  // art of 4 x 4
    void SetColor(uint32_t argb);
    void SetModelRect(const FrameRect& rect);
    void SetRotation(float angle);  // about the quad's centre
    void SetRotationPivot(float angle, Vec2 pivot);
    void SetInsets(float left, float bottom, float right, float top);
    void SetScalar(float scalar);
    void SetTextureMatrix(uint32_t textureIndex, const float matrix[12], Vec2 artworkDims);
    void SetTextureMatrixAll(const float matrix[12]);
    // (ua, va, ub, vb) of the art, v from the top.
    void SetTextureRect(uint32_t textureIndex, const FrameRect& rect);
    void SetTextureRectAll(const FrameRect& rect);
};

namespace IFrame {

// Equal images cut from one art file, left to right, top to bottom.
class CImgList final : public CRefObject {
public:
    CImgList(uint32_t value, const uint32_t imgDims[2], const uint32_t artDims[2], CIGrTexture* texture,
             uint32_t imageCount);
    uint32_t m_value;
    std::vector<CIGrTexture*> m_pageTextures;
    std::vector<CIGrMaterial*> m_pageMaterials;  // made on first use
    uint32_t m_imgDims[2];
    uint32_t m_pageDims[2];
    uint32_t m_nextIndex;  // the number of images
    std::vector<uint32_t> m_reserved;
    uint32_t m_materialFlags = 0;
    uint32_t m_materialSort = 0;

private:
    ~CImgList() override;
};

}  // namespace IFrame

// Content of a frame. Each asserts a valid id and layer below
// FRAME_CONTENT_LAYERS and adds nothing when an assertion fails.
void FrameSetContent(uint32_t frameId, const FrameContentParams& params);
// A plain quad: (x0, y0) takes (ua, vb) with (ua, va) = uvOrigin and
// (ub, vb) = uvOrigin + uvSize.
void FrameSetContentQuad(uint32_t frameId, const FrameRect& rect, CIGrMaterial* material, Vec2 uvSize,
                         Vec2 uvOrigin, uint32_t layer);
void FrameSetContentImage(uint32_t frameId, const FrameRect& rect, IFrame::CImgList* imgList, uint32_t imageIndex,
                          uint32_t layer);
// A stretchable image whose corners keep a third of the art each way.
void FrameSetContentNineGrid(uint32_t frameId, const FrameRect& rect, Vec2 artDims, const char16_t* artFilename,
                             uint32_t layer);
void FrameSetLayerConstant(uint32_t frameId, uint32_t layer, const float value[4]);
void FrameSetLayerScalar(uint32_t frameId, uint32_t layer, float value);

// Opacity and redraw.
void FrameInvalidate(uint32_t frameId);
void FrameSetOpacity(uint32_t frameId, float opacity);
float FrameGetOpacity(uint32_t frameId);  // the frame's own factor
void FrameFade(uint32_t frameId, uint32_t flags, float sourceOpacity, float targetOpacity, float seconds);

// Image lists: one reference for the caller, null when an assertion failed.
IFrame::CImgList* FrameImgListCreate(uint32_t value, const uint32_t imgDims[2], const uint32_t artDims[2],
                                     const char16_t* artFilename, uint32_t imageCount);
Vec2 FrameImgListGetImageDims(const IFrame::CImgList* imgList);
// The material of the image's page with one added reference, and the
// rectangle half a texel inside the image; null for a bad index.
CIGrMaterial* FrameImgListGetImage(IFrame::CImgList* imgList, uint32_t index, Vec2* texDims, Vec2* texPos);
void FrameImgListRelease(IFrame::CImgList* imgList);

// Per video frame: before the scene, the paint pass; after it, the replay.
void FrameSystemPreRender(CIGrTexture* renderObject, float nearDepth, float farDepth, float stereoScale);
void FrameContentPaint(float nearDepth, float farDepth);
void FrameCacheRender(CIGrTexture* renderObject);
