/*
 * Draws the border strip along one edge of the world view and answers how large its frame wants to
 * be. The edge arrives by control message and is kept in the frame; the paint and size handlers
 * read it and leave the geometry to two free functions that need no frame. A new edge invalidates
 * both the drawing and the natural size, while the texture phase is drawn once at creation and
 * stays.
 */
#include "Game/Ui/Widgets/GamePanel/GpnWorldTrimming.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Random.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/Art/UiArt.h"

#include <cmath>
#include <numbers>

namespace {

constexpr uint32_t WORLD_TRIMMING_SHADER = 5;
constexpr uint32_t WORLD_TRIMMING_LAYER = 0;

// False for the unset edge too, so that value has to be ruled out before the answer is used.
bool WorldTrimmingIsAcross(uint32_t edge) {
    return edge == GAME_PANEL_EDGE_BOTTOM || edge == GAME_PANEL_EDGE_TOP;
}

}  // namespace

Vec2 GpnWorldTrimmingNativeSize(uint32_t edge, Vec2 offered) {
    // Must come first: the unset edge would otherwise be measured as a side strip.
    if (edge >= GAME_PANEL_WORLD_TRIMMING_ANCHOR_EDGES)
        return {0, 0};
    if (WorldTrimmingIsAcross(edge))
        return {offered.x, GAME_PANEL_WORLD_TRIMMING_THICKNESS};
    return {GAME_PANEL_WORLD_TRIMMING_THICKNESS, offered.y};
}

GpnTrimmingQuad GpnWorldTrimmingQuad(uint32_t edge, Vec2 size, float phase) {
    const float length = WorldTrimmingIsAcross(edge) ? size.x : size.y;
    const float rotation = GpnTrimmingRotation(edge);
    // The art's middle lies (64 - 30) / 2 inward of the frame's middle.
    const float shift = (GAME_PANEL_WORLD_TRIMMING_ART_SIZE.y - GAME_PANEL_WORLD_TRIMMING_THICKNESS) / 2;
    // A quarter turn past the strip's rotation points into the view: 0 (right) for the left edge,
    // pi (left) for the right edge.
    const float inward = rotation + std::numbers::pi_v<float> / 2;
    // Rounding turns the cosine into exactly -1, 0 or 1. On the left edge a 30 x 200 frame gets cx
    // = 15 + 17 = 32 and cy = 100.
    const float cx = size.x / 2 + shift * std::round(std::cos(inward));
    const float cy = size.y / 2 + shift * std::round(std::sin(inward));
    const float halfLength = length / 2;
    const float halfArt = GAME_PANEL_WORLD_TRIMMING_ART_SIZE.y / 2;
    const float repeats = length / GAME_PANEL_WORLD_TRIMMING_ART_SIZE.x;
    const bool fromEnd = edge == GAME_PANEL_EDGE_BOTTOM || edge == GAME_PANEL_EDGE_RIGHT;
    const float u0 = fromEnd ? phase + 1 - repeats : phase;
    // The rectangle is given before rotation, always with its length along x.
    return {{cx - halfLength, cy - halfArt, cx + halfLength, cy + halfArt}, rotation, {u0, 0, u0 + repeats, 1}};
}

namespace Ui::GamePanel {

void CWorldTrimming::OnCreate(const void*) {
    m_phase = RandomGetFloat();
    FrameEnableMouse(ThisFrame(), 0);
}

void CWorldTrimming::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    switch (m_anchorEdge) {
    case GAME_PANEL_EDGE_BOTTOM:
    case GAME_PANEL_EDGE_LEFT:
    case GAME_PANEL_EDGE_RIGHT:
    case GAME_PANEL_EDGE_TOP:
        break;
    case GAME_PANEL_WORLD_TRIMMING_ANCHOR_EDGES:
        // Not an error: the frame just has no edge yet.
        return;
    default:
        ASSERT_SWITCH_DEFAULT(m_anchorEdge);
        return;
    }
    if (!paint)
        return;
    CIGrMaterial* material = UiArtMaterial(GAME_PANEL_WORLD_TRIMMING_ART, WORLD_TRIMMING_SHADER);
    if (!material)
        return;
    FrameContentParams params;
    params.Init();
    params.SetLayer(WORLD_TRIMMING_LAYER);
    params.SetMaterial(material, GAME_PANEL_WORLD_TRIMMING_ART_SIZE);
    const Vec2 size = {paint->x1 - paint->x0, paint->y1 - paint->y0};
    // The quad is computed from a zero origin, so the frame's corner is passed separately.
    GpnTrimmingAddQuad(ThisFrame(), params, GpnWorldTrimmingQuad(m_anchorEdge, size, m_phase), {paint->x0, paint->y0});
    // Gives back the reference only once the quad is added; the earlier returns hold none.
    GrMaterialRelease(material);
}

void CWorldTrimming::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    if (!msg || !msg->answer)
        return;
    const Vec2 size = GpnWorldTrimmingNativeSize(m_anchorEdge, {msg->maxWidth, msg->maxHeight});
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

void CWorldTrimming::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (hdr.msgId != GAME_PANEL_WORLD_TRIMMING_MSG_SET_EDGE) {
        ASSERT_SWITCH_DEFAULT(hdr.msgId);
        return;
    }
    if (param)
        SetAnchorEdge(*static_cast<const uint32_t*>(param));
}

// The check is repeated after the assert so that a bad edge is refused even when execution goes
// on. An edge can be replaced but never unset.
void CWorldTrimming::SetAnchorEdge(uint32_t anchorEdge) {
    ASSERTMSG(anchorEdge < GAME_PANEL_WORLD_TRIMMING_ANCHOR_EDGES, "anchorEdge < GAME_PANEL_WORLD_TRIMMING_ANCHOR_EDGES");
    if (anchorEdge >= GAME_PANEL_WORLD_TRIMMING_ANCHOR_EDGES || anchorEdge == m_anchorEdge)
        return;
    m_anchorEdge = anchorEdge;
    FrameInvalidate(ThisFrame());
    FrameInvalidateNativeSize(ThisFrame());
}

}  // namespace Ui::GamePanel

void GpnWorldTrimmingProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GamePanel::CWorldTrimming::FrameProc(hdr, param, out);
}
