// The map-cinematic circle: its progress and its ring.

#include "Game/Ui/Scenes/GameMapCinematic/GmcCircle.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <algorithm>

namespace {

// Draws a ring centred on a map position. Creation stores the position and a converter, each
// advance adds elapsed seconds to the progress and requests a repaint, and each paint converts the
// position afresh, so the ring follows whatever the converter answers at that moment.
constexpr uint32_t GMC_CIRCLE_SHADER = 39;
constexpr uint32_t GMC_CIRCLE_LAYER = 0;

// The primary display's rectangle when the device has a valid one, else the
// paint rectangle.
FrameRect GmcCircleDrawingRect(const FramePaintMsg& paint) {
    if (GrDeviceIsAvailable()) {
        GrViewport viewport{};
        GrDevGetDisplayViewport(&viewport);
        // An empty or inverted viewport, such as the zeroed initial one, falls through to the
        // paint rectangle.
        if (viewport.x0 < viewport.x1 && viewport.y0 < viewport.y1)
            return {viewport.x0, viewport.y0, viewport.x1, viewport.y1};
    }
    return {paint.x0, paint.y0, paint.x1, paint.y1};
}

}  // namespace

bool GmcCircleQuad(const FrameRect& rect, Vec2 offset, FrameRect* quad) {
    const Vec2 point = {rect.x0 + offset.x, rect.y0 + offset.y};
    // Written as a negated test so that a NaN coordinate is rejected too.
    if (!(rect.x0 <= point.x && point.x < rect.x1 && rect.y0 <= point.y && point.y < rect.y1))
        return false;
    // Only the centre must lie inside: rect {10, 20, 110, 220} with offset {50, 100} gives {-4,
    // 56, 124, 184}, past the left edge.
    const float half = GMC_CIRCLE_SIZE / 2;
    *quad = {point.x - half, point.y - half, point.x + half, point.y + half};
    return true;
}

namespace Ui {

void CGmcCircle::OnCreate(const GmcCircleCreateParams* params) {
    ASSERTMSG(params, "msg.createParam");
    if (!params)
        return;
    m_position = {params->x, params->y};
    // Borrowed, not owned: it must outlive every paint of this circle.
    m_converter = params->converter;
}

void CGmcCircle::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    // Clamped, so 0.95 plus 0.1 gives 1.
    m_progress = std::min(1.0f, m_progress + static_cast<const FrameAdvanceMsg*>(param)->elapsed);
    FrameInvalidate(ThisFrame());
}

void CGmcCircle::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    // Still null when creation got no parameters.
    if (!m_converter)
        return;
    const FrameRect rect = GmcCircleDrawingRect(*static_cast<const FramePaintMsg*>(param));
    FrameRect quad;
    if (!GmcCircleQuad(rect, m_converter->MapToFrameOffset(m_position), &quad))
        return;
    FrameContentParams params;
    params.Init();
    const Vec4 shader = UiMaterialCache()->MakeClampedScalarParams(m_progress);
    // The inset fields carry the shader's four values here.
    params.SetInsets(shader.x, shader.y, shader.z, shader.w);
    UiArtDrawQuad2(ThisFrame(), GMC_CIRCLE_ART_RING, GMC_CIRCLE_ART_RAMP, GMC_CIRCLE_SHADER,
                   {GMC_CIRCLE_SIZE, GMC_CIRCLE_SIZE}, params, quad, GMC_CIRCLE_LAYER);
}

}  // namespace Ui

void GmcCircleProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CGmcCircle::FrameProc(hdr, param, out);
}
