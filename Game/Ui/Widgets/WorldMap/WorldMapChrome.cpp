/*
 * Builds two parts of a map frame: a close button made by one call, and a border frame that
 * manages four strips. The border creates its strips once, under child codes equal to their edge
 * numbers, and on each size message finds them by those codes and places them again. The edge
 * number also indexes the layer and inset tables, so their order must match the GAME_PANEL_EDGE
 * values.
 */
#include "Game/Ui/Widgets/WorldMap/WorldMapChrome.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/GamePanel/GpnTrimmingStrip.h"
#include "Game/Ui/Widgets/GamePanel/GpnWorldTrimming.h"

namespace {

constexpr uint32_t WORLD_MAP_BORDER_EDGE_STYLE = FRAME_STYLE_SIZE_TO_PARENT;
// The strips' layers by edge (bottom, left, right, top).
constexpr int32_t WORLD_MAP_BORDER_LAYERS[GAME_PANEL_EDGES] = {0, 2, 3, 1};

}  // namespace

namespace Ui::WorldMap {

namespace {

class CBorder final : public TCtlInstance<CBorder> {
public:
    void OnCreate(const void*) {
        for (uint32_t edge = 0; edge < GAME_PANEL_EDGES; ++edge) {
            const uint32_t strip =
                FrameCreate(ThisFrame(), WORLD_MAP_BORDER_EDGE_STYLE, edge, GpnWorldTrimmingProc, nullptr);
            FrameSetLayer(strip, WORLD_MAP_BORDER_LAYERS[edge]);
            // The message carries a pointer, so it gets a copy and the loop counter stays out of
            // the receiver's reach.
            uint32_t anchorEdge = edge;
            FrameSendMsg(strip, GAME_PANEL_WORLD_TRIMMING_MSG_SET_EDGE, &anchorEdge, nullptr);
        }
    }
    // Each strip stands on its edge and reaches its inset into the frame.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const float w = sized->width, h = sized->height;
        for (uint32_t edge = 0; edge < GAME_PANEL_EDGES; ++edge) {
            const uint32_t strip = GetChildFrame(edge);
            if (!strip)
                continue;
            // Only the strip's thickness is taken from the fit, y for bottom and top and x for the
            // sides; its length is set to the full w or h.
            const Vec2 t = FrameGetNativeSizeFit(strip, {w, h});
            const float inset = WORLD_MAP_BORDER_INSETS[edge];
            switch (edge) {
            // y grows upwards from the bottom edge. A bottom strip 60 high with inset 25 starts at
            // y = -35, so 35 units hang outside the frame and 25 lie inside. The right strip
            // starts 20 units inside w and runs outwards.
            case GAME_PANEL_EDGE_BOTTOM: FrameSetPosAndSize(strip, {0, inset - t.y}, {w, t.y}); break;
            case GAME_PANEL_EDGE_LEFT: FrameSetPosAndSize(strip, {inset - t.x, 0}, {t.x, h}); break;
            case GAME_PANEL_EDGE_RIGHT: FrameSetPosAndSize(strip, {w - inset, 0}, {t.x, h}); break;
            default: FrameSetPosAndSize(strip, {0, h - inset}, {w, t.y}); break;
            }
        }
    }
    // As large as its parent.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 size = FrameGetSize(FrameGetParent(ThisFrame()));
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }
};

}  // namespace

}  // namespace Ui::WorldMap

uint32_t WorldMapCloseButtonCreate(uint32_t parentId, uint32_t childCode) {
    // The icon set keeps what Get returns, so the three names are locals that live until after
    // FrameCreate.
    const CUiArtName normal(WORLD_MAP_ART_CLOSE), hovered(WORLD_MAP_ART_CLOSE_HOVERED),
        pressed(WORLD_MAP_ART_CLOSE_PRESSED);
    const CtlBtnIconSet icons = {{WORLD_MAP_CLOSE_SIZE, WORLD_MAP_CLOSE_SIZE},
                                 {0, 0, WORLD_MAP_CLOSE_SIZE, WORLD_MAP_CLOSE_SIZE},
                                 normal.Get(),
                                 hovered.Get(),
                                 pressed.Get(),
                                 nullptr};
    // The key only names itself: the scene's own binding toggles the map.
    const uint32_t button = FrameCreate(parentId, CTL_BTN_ICON_STYLE_KEY_SHOWN_ONLY, childCode, CtlIconButtonProc,
                                        const_cast<CtlBtnIconSet*>(&icons));
    CtlBtnIconSetText(button, TextGetCoded(WORLD_MAP_CLOSE_TEXT_NAME));
    CtlBtnIconSetKey(button, WORLD_MAP_CLOSE_CONTROL);
    return button;
}

void WorldMapBorderProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::WorldMap::CBorder::FrameProc(hdr, param, out);
}
