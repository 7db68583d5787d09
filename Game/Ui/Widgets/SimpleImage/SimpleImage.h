#pragma once
// The general-purpose picture of the game UI: one textured quad of an art
// file, showing a content rectangle of the artwork, a window of the art (the
// UV rectangle), a modulation colour, a rotation about the content's centre,
// a shader and insets. With trim flags a frame smaller than the picture cuts
// the picture instead of squeezing it. Owners create it as a child
// (SimpleImageFrameProc) and drive it only through ISimpleImageFrame
// (CtlInstanceFromFrame). Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"

#include <array>
#include <cstdint>
#include <string>

namespace Ui {

// Trim flags: which side of the picture is cut off when the frame is
// smaller. LEFT and RIGHT may not both be set, nor BOTTOM and TOP.
enum : uint32_t {
    SIMPLE_IMAGE_FLAG_TRIM_BOTTOM = 1,
    SIMPLE_IMAGE_FLAG_TRIM_LEFT = 2,
    SIMPLE_IMAGE_FLAG_TRIM_RIGHT = 4,
    SIMPLE_IMAGE_FLAG_TRIM_TOP = 8,
};

inline constexpr uint32_t SIMPLE_IMAGE_DEFAULT_SHADER = 1;
inline constexpr uint32_t SIMPLE_IMAGE_WHITE = 0xFFFFFFFF;

// Rectangles are x0, y0, x1, y1; the content rectangle is in artwork
// pixels, the UV rectangle in the unit square with y up from the bottom
// edge of the art. The colour is an ARGB word. Every setter redraws the
// frame; a refused value (both flags of a pair, a shader past the table)
// is reported and leaves the image as it was.
class ISimpleImageFrame {
public:
    virtual void SetImage(const char16_t* name, const float artworkSize[2], const float contentRect[4]) = 0;
    // The whole artwork as the content.
    virtual void SetImageFull(const char16_t* name, const float artworkSize[2]) = 0;
    // An all-zero content rectangle becomes the whole artwork.
    virtual void SetArtworkSize(const float size[2]) = 0;
    virtual void SetContentRect(const float rect[4]) = 0;
    // Null or empty: nothing is drawn.
    virtual void SetImageName(const char16_t* name) = 0;
    virtual void SetTrimFlags(uint32_t flags) = 0;
    virtual void SetColor(uint32_t color) = 0;
    virtual void SetRotation(float radians) = 0;
    virtual void SetShader(uint32_t shader) = 0;
    virtual void SetInsets(const float insets[4]) = 0;
    virtual void SetUvRect(const float rect[4]) = 0;

    virtual void GetArtworkSize(float size[2]) const = 0;
    virtual void GetContentRect(float rect[4]) const = 0;
    // Null when the name is empty.
    virtual const char16_t* GetImageName() const = 0;
    virtual uint32_t GetTrimFlags() const = 0;
    virtual uint32_t GetColor() const = 0;
    virtual float GetRotation() const = 0;
    virtual uint32_t GetShader() const = 0;
    virtual void GetInsets(float insets[4]) const = 0;
    virtual void GetUvRect(float rect[4]) const = 0;

    // Takes every value of the other image.
    virtual void CopyFrom(const ISimpleImageFrame* other) = 0;

protected:
    ~ISimpleImageFrame() = default;
};

// The texture transform of a UV rectangle: rows (x1 - x0, 0, 0, x0),
// (0, y1 - y0, 0, 1 - y1), (0, 0, 1, 0).
using SimpleImageMatrix = std::array<float, 12>;
SimpleImageMatrix SimpleImageUvTransform(const float uvRect[4]);
// The texture transform of the picture drawn in a frame of frameSize:
// without trim flags the UV transform; with them the visible window at
// the picture's natural scale, then the UV transform.
SimpleImageMatrix SimpleImageTextureTransform(uint32_t trimFlags, Vec2 frameSize, const float contentRect[4],
                                              const SimpleImageMatrix& uvTransform);
// The natural size of the picture within maxSize: the content size times
// the UV rectangle's size, clamped per axis without trim flags, scaled
// down with its aspect ratio kept with them.
Vec2 SimpleImageNaturalSize(uint32_t trimFlags, const float contentRect[4], const float uvRect[4], Vec2 maxSize);

namespace SimpleImage {

class CSimpleImageFrame final : public TFrame<CSimpleImageFrame, ISimpleImageFrame> {
public:
    void SetImage(const char16_t* name, const float artworkSize[2], const float contentRect[4]) override;
    void SetImageFull(const char16_t* name, const float artworkSize[2]) override;
    void SetArtworkSize(const float size[2]) override;
    void SetContentRect(const float rect[4]) override;
    void SetImageName(const char16_t* name) override;
    void SetTrimFlags(uint32_t flags) override;
    void SetColor(uint32_t color) override;
    void SetRotation(float radians) override;
    void SetShader(uint32_t shader) override;
    void SetInsets(const float insets[4]) override;
    void SetUvRect(const float rect[4]) override;

    void GetArtworkSize(float size[2]) const override;
    void GetContentRect(float rect[4]) const override;
    const char16_t* GetImageName() const override;
    uint32_t GetTrimFlags() const override;
    uint32_t GetColor() const override;
    float GetRotation() const override;
    uint32_t GetShader() const override;
    void GetInsets(float insets[4]) const override;
    void GetUvRect(float rect[4]) const override;

    void CopyFrom(const ISimpleImageFrame* other) override;

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

private:
    void Redraw() const;

    std::array<float, 4> m_artworkContentRect{};
    std::array<float, 2> m_artworkDims{};
    std::u16string m_imageName;
    uint32_t m_trimFlags = 0;
    uint32_t m_color = SIMPLE_IMAGE_WHITE;
    float m_rotation = 0;
    uint32_t m_shader = SIMPLE_IMAGE_DEFAULT_SHADER;
    std::array<float, 4> m_insets{};
    std::array<float, 4> m_uvRect{0, 0, 1, 1};
    SimpleImageMatrix m_textureTransform = SimpleImageUvTransform(m_uvRect.data());
};

}  // namespace SimpleImage
}  // namespace Ui

void SimpleImageFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
