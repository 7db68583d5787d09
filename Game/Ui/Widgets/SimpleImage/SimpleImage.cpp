/*
 * Stores the settings of one picture and turns them into a textured quad when its frame is
 * painted. The setters change members and invalidate the frame; the paint handler later reads
 * those members, gets a material from the cache and hands one content block to the frame system.
 * The free functions hold the arithmetic: the UV rectangle and the trim flags become a 3x4 texture
 * matrix, and the content and UV rectangles give the size answered to a native size query. The UV
 * rectangle is kept beside the matrix derived from it, and the two must change together.
 */
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/MaterialCache/McShaders.h"

#include <algorithm>
#include <cstring>

namespace Ui {

namespace {

// Each mask joins the two opposite sides of one axis, so a flag word containing a whole mask asks
// for both sides to be cut and is refused by SetTrimFlags.
constexpr uint32_t SIMPLE_IMAGE_TRIM_HORIZONTAL = SIMPLE_IMAGE_FLAG_TRIM_LEFT | SIMPLE_IMAGE_FLAG_TRIM_RIGHT;
constexpr uint32_t SIMPLE_IMAGE_TRIM_VERTICAL = SIMPLE_IMAGE_FLAG_TRIM_BOTTOM | SIMPLE_IMAGE_FLAG_TRIM_TOP;
constexpr uint32_t SIMPLE_IMAGE_CONTENT_LAYER = 0;

// Equal edges pass, so a rectangle without extent, including the all-zero one, is valid; reversed
// edges or a NaN fail.
bool SimpleImageRectIsValid(const float rect[4]) {
    return rect[0] <= rect[2] && rect[1] <= rect[3];
}

// The visible share of the picture along one axis: the frame's extent over
// the content's; a content of no extent is shown whole.
float SimpleImageTrimShare(float frameExtent, float contentExtent) {
    // The test for a positive extent keeps zero out of the division. A frame 32 wide over a
    // content 64 wide gives 0.5.
    return contentExtent > 0 ? frameExtent / contentExtent : 1.0f;
}

// a after b: the transform that applies b, then a.
SimpleImageMatrix SimpleImageCompose(const SimpleImageMatrix& a, const SimpleImageMatrix& b) {
    // The matrices are three rows of four with an implied last row 0, 0, 0, 1. That row is why a's
    // own translation enters the sum in column 3 and nowhere else.
    SimpleImageMatrix result{};
    for (unsigned row = 0; row < 3; ++row) {
        for (unsigned column = 0; column < 4; ++column) {
            float sum = column == 3 ? a[row * 4 + 3] : 0.0f;
            for (unsigned k = 0; k < 3; ++k)
                sum += a[row * 4 + k] * b[k * 4 + column];
            result[row * 4 + column] = sum;
        }
    }
    return result;
}

}  // namespace

SimpleImageMatrix SimpleImageUvTransform(const float uvRect[4]) {
    // The rectangle counts y up while the texture's v runs down from the top edge, hence the
    // offset 1 - y1. For {0, 0, 0.5, 0.5} u runs from 0 to 0.5 and v from 0.5 to 1, the lower left
    // quarter.
    return {uvRect[2] - uvRect[0], 0, 0, uvRect[0], 0, uvRect[3] - uvRect[1], 0, 1 - uvRect[3], 0, 0, 1, 0};
}

SimpleImageMatrix SimpleImageTextureTransform(uint32_t trimFlags, Vec2 frameSize, const float contentRect[4],
                                              const SimpleImageMatrix& uvTransform) {
    if (!trimFlags)
        return uvTransform;
    const float fx = SimpleImageTrimShare(frameSize.x, contentRect[2] - contentRect[0]);
    const float fy = SimpleImageTrimShare(frameSize.y, contentRect[3] - contentRect[1]);
    // uWidth and vHeight hold the far edges of the window, not its extents: the scale below is the
    // far edge minus the start. The defaults leave an axis without a flag whole.
    float uStart = 0, uWidth = 1, vStart = 0, vHeight = 1;
    // A frame 16 wide over a content 64 wide has fx 0.25: LEFT shows u from 0.75 to 1, RIGHT shows
    // u from 0 to 0.25.
    if (trimFlags & SIMPLE_IMAGE_FLAG_TRIM_LEFT)
        uStart = 1 - fx;
    else if (trimFlags & SIMPLE_IMAGE_FLAG_TRIM_RIGHT)
        uWidth = fx;
    // These two values count up from the bottom edge. With fy 0.25, BOTTOM gives the range 0.75 to
    // 1, which the matrix below turns into v from 0 to 0.25, the top quarter; TOP gives v from
    // 0.75 to 1.
    if (trimFlags & SIMPLE_IMAGE_FLAG_TRIM_BOTTOM)
        vStart = 1 - fy;
    else if (trimFlags & SIMPLE_IMAGE_FLAG_TRIM_TOP)
        vHeight = fy;
    const SimpleImageMatrix window = {uWidth - uStart, 0, 0, uStart, 0, vHeight - vStart, 0, 1 - vHeight, 0, 0, 1, 0};
    // The window is applied first so that it cuts within the UV rectangle. With u limited to 0 to
    // 0.5 and half trimmed on the left, the result is u from 0.25 to 0.5; the other order would
    // give 0.5 to 0.75, outside the rectangle.
    return SimpleImageCompose(uvTransform, window);
}

Vec2 SimpleImageNaturalSize(uint32_t trimFlags, const float contentRect[4], const float uvRect[4], Vec2 maxSize) {
    ASSERTMSG(SimpleImageRectIsValid(contentRect), "MathRectIsValid(m_artworkContentRect)");
    ASSERTMSG(SimpleImageRectIsValid(uvRect), "MathRectIsValid(m_uvRect)");
    const Vec2 natural = {(contentRect[2] - contentRect[0]) * (uvRect[2] - uvRect[0]),
                          (contentRect[3] - contentRect[1]) * (uvRect[3] - uvRect[1])};
    if (!trimFlags)
        return {std::min(natural.x, maxSize.x), std::min(natural.y, maxSize.y)};
    // An empty picture would divide by zero in the scale below.
    if (!(natural.x > 0 && natural.y > 0))
        return {0, 0};
    // The tighter axis decides for both, and the 1 stops enlargement. A 64 by 32 picture within 32
    // by 100 has the ratios 0.5 and 3.125, so it becomes 32 by 16.
    const float scale = std::min({maxSize.x / natural.x, maxSize.y / natural.y, 1.0f});
    return {natural.x * scale, natural.y * scale};
}

namespace SimpleImage {

void CSimpleImageFrame::Redraw() const {
    FrameInvalidate(ThisFrame());
}

// The content rectangle is set last, so it replaces whatever SetArtworkSize may have filled in.
void CSimpleImageFrame::SetImage(const char16_t* name, const float artworkSize[2], const float contentRect[4]) {
    SetImageName(name);
    SetArtworkSize(artworkSize);
    SetContentRect(contentRect);
}

void CSimpleImageFrame::SetImageFull(const char16_t* name, const float artworkSize[2]) {
    SetImageName(name);
    SetArtworkSize(artworkSize);
    const float whole[4] = {0, 0, artworkSize[0], artworkSize[1]};
    SetContentRect(whole);
}

void CSimpleImageFrame::SetArtworkSize(const float size[2]) {
    m_artworkDims = {size[0], size[1]};
    // All zeros count as not yet set. A first size of 64 by 32 fills in {0, 0, 64, 32}; a later
    // size of 128 by 128 leaves that rectangle alone, so a caller wanting the new whole uses
    // SetImageFull.
    if (m_artworkContentRect == std::array<float, 4>{})
        m_artworkContentRect = {0, 0, size[0], size[1]};
    Redraw();
}

void CSimpleImageFrame::SetContentRect(const float rect[4]) {
    std::copy(rect, rect + 4, m_artworkContentRect.begin());
    Redraw();
    // The content's extent feeds SimpleImageNaturalSize, so the frame's native size has to be
    // measured again as well as its picture redrawn.
    FrameInvalidateNativeSize(ThisFrame());
}

void CSimpleImageFrame::SetImageName(const char16_t* name) {
    m_imageName = name ? name : u"";
    Redraw();
}

void CSimpleImageFrame::SetTrimFlags(uint32_t flags) {
    // True while at most one side of the axis is flagged; zero flags pass and turn trimming off.
    const bool horizontal = (flags & SIMPLE_IMAGE_TRIM_HORIZONTAL) != SIMPLE_IMAGE_TRIM_HORIZONTAL;
    const bool vertical = (flags & SIMPLE_IMAGE_TRIM_VERTICAL) != SIMPLE_IMAGE_TRIM_VERTICAL;
    ASSERTMSG(horizontal, "(flags & SIMPLE_IMAGE_FLAG_TRIM_LEFT | SIMPLE_IMAGE_FLAG_TRIM_RIGHT) && "
                          "(!(flags & SIMPLE_IMAGE_FLAG_TRIM_LEFT) || !(flags & SIMPLE_IMAGE_FLAG_TRIM_RIGHT))");
    ASSERTMSG(vertical, "(flags & SIMPLE_IMAGE_FLAG_TRIM_BOTTOM | SIMPLE_IMAGE_FLAG_TRIM_TOP) && "
                        "(!(flags & SIMPLE_IMAGE_FLAG_TRIM_BOTTOM) || !(flags & SIMPLE_IMAGE_FLAG_TRIM_TOP))");
    // The check is repeated because execution can continue after a reported assertion; the old
    // flags then stay in force.
    if (!horizontal || !vertical)
        return;
    m_trimFlags = flags;
    Redraw();
}

void CSimpleImageFrame::SetColor(uint32_t color) {
    m_color = color;
    Redraw();
}

void CSimpleImageFrame::SetRotation(float radians) {
    m_rotation = radians;
    Redraw();
}

void CSimpleImageFrame::SetShader(uint32_t shader) {
    ASSERTMSG(shader < MATERIAL_SHADERS, "shader < MATERIAL_SHADERS");
    if (shader >= MATERIAL_SHADERS)
        return;
    m_shader = shader;
    Redraw();
}

void CSimpleImageFrame::SetInsets(const float insets[4]) {
    std::copy(insets, insets + 4, m_insets.begin());
    Redraw();
}

void CSimpleImageFrame::SetUvRect(const float rect[4]) {
    std::copy(rect, rect + 4, m_uvRect.begin());
    // Painting uses the matrix, while GetUvRect and the natural size use the rectangle, so both
    // are updated here.
    m_textureTransform = SimpleImageUvTransform(rect);
    Redraw();
}

void CSimpleImageFrame::GetArtworkSize(float size[2]) const {
    std::copy(m_artworkDims.begin(), m_artworkDims.end(), size);
}

void CSimpleImageFrame::GetContentRect(float rect[4]) const {
    std::copy(m_artworkContentRect.begin(), m_artworkContentRect.end(), rect);
}

const char16_t* CSimpleImageFrame::GetImageName() const {
    // The pointer leads into the member string and is good until the name is next changed or the
    // frame goes away.
    return m_imageName.empty() ? nullptr : m_imageName.c_str();
}

uint32_t CSimpleImageFrame::GetTrimFlags() const {
    return m_trimFlags;
}

uint32_t CSimpleImageFrame::GetColor() const {
    return m_color;
}

float CSimpleImageFrame::GetRotation() const {
    return m_rotation;
}

uint32_t CSimpleImageFrame::GetShader() const {
    return m_shader;
}

void CSimpleImageFrame::GetInsets(float insets[4]) const {
    std::copy(m_insets.begin(), m_insets.end(), insets);
}

void CSimpleImageFrame::GetUvRect(float rect[4]) const {
    std::copy(m_uvRect.begin(), m_uvRect.end(), rect);
}

void CSimpleImageFrame::CopyFrom(const ISimpleImageFrame* other) {
    ASSERT(other);
    // A self-copy has nothing to do, and would pass SetImageName a pointer into the very string it
    // assigns to.
    if (!other || other == this)
        return;
    float size[2], content[4], insets[4], uv[4];
    other->GetArtworkSize(size);
    other->GetContentRect(content);
    const char16_t* name = other->GetImageName();
    const uint32_t trimFlags = other->GetTrimFlags();
    const uint32_t color = other->GetColor();
    const float rotation = other->GetRotation();
    const uint32_t shader = other->GetShader();
    other->GetInsets(insets);
    other->GetUvRect(uv);
    // The size goes before the content rectangle: on an image whose rectangle is still all zeros
    // SetArtworkSize fills one in, and SetContentRect then overwrites it with the source's.
    SetArtworkSize(size);
    SetContentRect(content);
    SetImageName(name);
    SetTrimFlags(trimFlags);
    SetColor(color);
    SetRotation(rotation);
    SetShader(shader);
    SetInsets(insets);
    SetUvRect(uv);
    Redraw();
}

void CSimpleImageFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    // An image without a name is a normal state, so it leaves before the assertions and reports
    // nothing.
    if (m_imageName.empty())
        return;
    const bool sized = m_artworkDims[0] != 0.0f && m_artworkDims[1] != 0.0f;
    const bool valid = SimpleImageRectIsValid(m_artworkContentRect.data());
    ASSERTMSG(sized, "m_artworkDims.x != 0.0f && m_artworkDims.y != 0.0f");
    ASSERTMSG(valid, "MathRectIsValid(m_artworkContentRect)");
    if (!sized || !valid)
        return;
    const auto* msg = static_cast<const FramePaintMsg*>(param);
    const FrameRect frameRect = {msg->x0, msg->y0, msg->x1, msg->y1};
    const Vec2 artwork = {m_artworkDims[0], m_artworkDims[1]};
    const FrameRect content = {m_artworkContentRect[0], m_artworkContentRect[1], m_artworkContentRect[2],
                               m_artworkContentRect[3]};
    const SimpleImageMatrix transform =
        SimpleImageTextureTransform(m_trimFlags, {frameRect.x1 - frameRect.x0, frameRect.y1 - frameRect.y0},
                                    m_artworkContentRect.data(), m_textureTransform);

    FrameContentParams params;
    params.Init();
    params.SetLayer(SIMPLE_IMAGE_CONTENT_LAYER);
    // The cache's reference is the caller's; the content takes its own.
    CIGrMaterial* material = UiMaterialCache()->GetFileMaterial(m_imageName.c_str(), m_shader);
    params.SetMaterial(material, artwork);
    params.SetColor(m_color);
    // The quad is the whole artwork, placed so that the content covers the frame. With 64 pixel
    // art, content 16 to 48 and a frame from 400 to 464, the scale is 2 and the art spans 368 to
    // 496, past the frame on both sides.
    params.SetModelRect(UiImageRectForSubRect(frameRect, artwork, content));
    params.SetRotationPivot(m_rotation, {(frameRect.x0 + frameRect.x1) * 0.5f, (frameRect.y0 + frameRect.y1) * 0.5f});
    params.SetTextureMatrixAll(transform.data());
    params.SetInsets(m_insets[0], m_insets[1], m_insets[2], m_insets[3]);
    FrameSetContent(ThisFrame(), params);
    // Released after FrameSetContent, by which time the content holds its own reference; releasing
    // earlier could leave params with a dead material.
    GrMaterialRelease(material);
}

void CSimpleImageFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // The limits come in with the message and the answer goes back in the same structure, so both
    // axes are written even when the size is zero.
    const Vec2 size =
        SimpleImageNaturalSize(m_trimFlags, m_artworkContentRect.data(), m_uvRect.data(), {msg->maxWidth, msg->maxHeight});
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

}  // namespace SimpleImage
}  // namespace Ui

// The entry point owners give to FrameCreate; it forwards its arguments unchanged to the class's
// frame procedure.
void SimpleImageFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::SimpleImage::CSimpleImageFrame::FrameProc(hdr, param, out);
}
