/*
 * Gives the turn that carries a strip to its screen edge and hands a placed, turned quad to the
 * frame as content.
 */
#include "Game/Ui/Widgets/GamePanel/GpnTrimmingStrip.h"

#include <numbers>

float GpnTrimmingRotation(uint32_t edge) {
    constexpr float pi = std::numbers::pi_v<float>;
    switch (edge) {
    case GAME_PANEL_EDGE_LEFT:
        return -pi / 2;
    case GAME_PANEL_EDGE_RIGHT:
        return pi / 2;
    case GAME_PANEL_EDGE_TOP:
        return pi;
    default:
        return 0;
    }
}

// params is a copy, so the rectangle, turn and texture set here never reach the caller's.
void GpnTrimmingAddQuad(uint32_t frameId, FrameContentParams params, const GpnTrimmingQuad& quad, Vec2 origin) {
    params.SetModelRect({quad.rect.x0 + origin.x, quad.rect.y0 + origin.y, quad.rect.x1 + origin.x,
                         quad.rect.y1 + origin.y});
    params.SetRotation(quad.rotation);
    params.SetTextureRectAll(quad.texture);
    FrameSetContent(frameId, params);
}
