/*
 * Frames the gameplay view with four edge strips and a damage child, all made as children of one
 * scene frame. OnCreate takes the start of a block of child codes and layers, checks it, and makes
 * the children at fixed offsets in it. No frame ids of the children are kept: Layout finds each
 * one again through GetChild, from the scene id and first code that OnCreate stored. Until
 * OnCreate has succeeded, GetChild answers 0 and Layout moves nothing.
 */
#include "Game/Ui/Scenes/Gameplay/GpWorldTrimming.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Ui/Widgets/GamePanel/GpnDamageTrimming.h"
#include "Game/Ui/Widgets/GamePanel/GpnWorldTrimming.h"

#include <algorithm>

namespace {

// The layer offsets below are indexed by edge and leave offset 0 to the damage child: with a first
// layer of 100, bottom gets 101, left 103, right 104 and top 102.
constexpr uint32_t WORLD_TRIMMING_EDGE_STYLE = 0x10;
// The layer after the first of each strip (bottom, left, right, top).
constexpr uint32_t WORLD_TRIMMING_EDGE_LAYERS[GAME_PANEL_EDGES] = {1, 3, 4, 2};

// An empty rectangle, with equal edges, passes; a NaN edge fails, since its comparison is false.
bool WorldTrimmingRectIsValid(const FrameRect& r) { return r.x0 <= r.x1 && r.y0 <= r.y1; }

}  // namespace

namespace Ui::Gameplay {

void CWorldTrimmingPart::OnCreate(uint32_t sceneFrameId, uint32_t childCodeFirst, uint32_t childCodeTerm,
                                  uint32_t layerFirst, uint32_t layerTerm) {
    ASSERTMSG(!m_sceneFrameId, "!m_sceneFrameId");
    ASSERTMSG(sceneFrameId, "sceneFrameId");
    ASSERTMSG(childCodeFirst < childCodeTerm, "allocatedChildCodesFirst < allocatedChildCodesTerm");
    ASSERTMSG(GP_WORLD_TRIMMING_CHILDREN <= childCodeTerm - childCodeFirst,
              "CHILDREN <= (allocatedChildCodesTerm - allocatedChildCodesFirst)");
    ASSERTMSG(layerFirst < layerTerm, "allocatedLayersFirst < allocatedLayersTerm");
    ASSERTMSG(GP_WORLD_TRIMMING_LAYERS <= layerTerm - layerFirst,
              "LAYERS <= (allocatedLayersTerm - allocatedLayersFirst)");
    // The order tests come before the subtractions, which are unsigned: a term below its first
    // would wrap to a huge count and pass.
    if (m_sceneFrameId || !sceneFrameId || childCodeFirst >= childCodeTerm ||
        childCodeTerm - childCodeFirst < GP_WORLD_TRIMMING_CHILDREN || layerFirst >= layerTerm ||
        layerTerm - layerFirst < GP_WORLD_TRIMMING_LAYERS)
        return;
    m_sceneFrameId = sceneFrameId;
    m_childCodeFirst = childCodeFirst;
    m_layerFirst = layerFirst;
    for (uint32_t edge = 0; edge < GAME_PANEL_EDGES; ++edge) {
        const uint32_t frame =
            FrameCreate(sceneFrameId, WORLD_TRIMMING_EDGE_STYLE, childCodeFirst + edge, GpnWorldTrimmingProc, nullptr);
        FrameSetLayer(frame, int32_t(layerFirst + WORLD_TRIMMING_EDGE_LAYERS[edge]));
        // The message carries a pointer to this local, so the strip has to read the edge during
        // the send.
        uint32_t anchorEdge = edge;
        FrameSendMsg(frame, GAME_PANEL_WORLD_TRIMMING_MSG_SET_EDGE, &anchorEdge, nullptr);
    }
    const uint32_t damage =
        FrameCreate(sceneFrameId, 0, childCodeFirst + GP_WORLD_TRIMMING_CHILD_DAMAGE, GpnDamageTrimmingProc, nullptr);
    FrameSetLayer(damage, int32_t(layerFirst));
}

uint32_t CWorldTrimmingPart::GetChild(uint32_t index) const {
    if (!m_sceneFrameId || index >= GP_WORLD_TRIMMING_CHILDREN)
        return 0;
    return FrameGetChild(m_sceneFrameId, m_childCodeFirst + index);
}

void CWorldTrimmingPart::Layout(const FrameRect& rect, FrameRect* inner) const {
    ASSERTMSG(WorldTrimmingRectIsValid(rect), "MathRectIsValid(rect)");
    if (!WorldTrimmingRectIsValid(rect))
        return;
    const float w = rect.x1 - rect.x0, h = rect.y1 - rect.y0;
    if (const uint32_t damage = GetChild(GP_WORLD_TRIMMING_CHILD_DAMAGE))
        FrameSetPosAndSize(damage, {0, 0}, {w, h});
    if (const uint32_t bottom = GetChild(GAME_PANEL_EDGE_BOTTOM)) {
        // The strip's inner side lies 25 above the rectangle's bottom and the rest hangs outside:
        // a strip 40 thick on y0 = 0 starts at -15 and ends at 25.
        const float t = FrameGetNativeSizeFit(bottom, {w, h}).y;
        FrameSetPosAndSize(bottom, {rect.x0, rect.y0 + GP_WORLD_TRIMMING_INSET_BOTTOM - t}, {w, t});
    }
    if (const uint32_t left = GetChild(GAME_PANEL_EDGE_LEFT)) {
        const float t = FrameGetNativeSizeFit(left, {w, h}).x;
        FrameSetPosAndSize(left, {rect.x0 + GP_WORLD_TRIMMING_INSET_SIDE - t, rect.y0}, {t, h});
    }
    if (const uint32_t right = GetChild(GAME_PANEL_EDGE_RIGHT)) {
        const float t = FrameGetNativeSizeFit(right, {w, h}).x;
        // Right and top start at the inset and grow outward, so their thickness does not enter the
        // position.
        FrameSetPosAndSize(right, {rect.x1 - GP_WORLD_TRIMMING_INSET_SIDE, rect.y0}, {t, h});
    }
    if (const uint32_t top = GetChild(GAME_PANEL_EDGE_TOP)) {
        const float t = FrameGetNativeSizeFit(top, {w, h}).y;
        FrameSetPosAndSize(top, {rect.x0, rect.y1 - GP_WORLD_TRIMMING_INSET_SIDE}, {w, t});
    }
    if (inner) {
        // The centre bounds each side, so that a small view shrinks to nothing instead of turning
        // inside out: for x from 0 to 16 the insets give 10 and 6, and both become 8.
        const float cx = (rect.x0 + rect.x1) / 2, cy = (rect.y0 + rect.y1) / 2;
        *inner = {std::min(cx, rect.x0 + GP_WORLD_TRIMMING_INSET_SIDE),
                  std::min(cy, rect.y0 + GP_WORLD_TRIMMING_INSET_BOTTOM),
                  std::max(cx, rect.x1 - GP_WORLD_TRIMMING_INSET_SIDE),
                  std::max(cy, rect.y1 - GP_WORLD_TRIMMING_INSET_SIDE)};
    }
}

}  // namespace Ui::Gameplay
