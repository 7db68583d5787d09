// The selection grid's look: the edge fade over and under the rows, and
// the arrows.

#include "Game/Ui/Controls/CtlSelectionGrid.h"

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Controls/CtlSelectionGridInt.h"
#include "Game/Ui/Services/Art/UiArt.h"

#include <algorithm>

namespace {

constexpr uint32_t CTL_SELECTION_GRID_SHADER = 1;
constexpr uint32_t CTL_SELECTION_GRID_LAYER = 0;
constexpr Vec2 CTL_SELECTION_GRID_ARROW_ART = {128, 128};
// The fade never reaches further right than this.
constexpr float CTL_SELECTION_GRID_FADE_MAX_X = 256;
// The lower fade's gap below the last row.
constexpr float CTL_SELECTION_GRID_FADE_GAP = 20;

// An inverted rectangle counts as empty too, which is what the fade arithmetic yields when the
// paint area is too narrow.
bool CtlSelectionGridHasArea(const FrameRect& rect) {
    return rect.x1 > rect.x0 && rect.y1 > rect.y0;
}

}  // namespace

// y grows upwards, so y1 is the top edge. With a paint area of 600 by 200 from 0, elements of 40
// by 50 and 2 rows, the top band spans y 150 to 200 and the lower one y 30 to 80.
CtlSelectionGridFade CtlSelectionGridFadeQuads(const FrameRect& paint, Vec2 elementSize, uint32_t rows) {
    const float inset = elementSize.x / 2 + CTL_SELECTION_GRID_ARROW_GAP;
    CtlSelectionGridFade fade;
    fade.top = {paint.x0 + inset, paint.y1 - elementSize.y,
                std::min(paint.x1 - (inset - CTL_SELECTION_GRID_PAD_X), CTL_SELECTION_GRID_FADE_MAX_X), paint.y1};
    // The upper edge of the lower band: 200 - 2 * 50 - 20 = 80 in that example.
    const float bottomTop = paint.y1 - float(rows) * elementSize.y - CTL_SELECTION_GRID_FADE_GAP;
    fade.bottom = {std::max(fade.top.x0, fade.top.x1 - CTL_SELECTION_GRID_FADE_MAX_X), bottomTop - elementSize.y,
                   fade.top.x1, bottomTop};
    return fade;
}

// The quad is one element in size, centred on the button's height, and may overhang the button.
// For a button 20 wide and elements 40 wide, back keeps the right edge and spans x -20 to 20,
// while forward keeps the left edge and spans 0 to 40.
FrameRect CtlGridScrollButtonQuad(const FrameRect& button, Vec2 elementSize, bool back) {
    const float middle = (button.y0 + button.y1) / 2;
    const float x0 = back ? button.x1 - elementSize.x : button.x0;
    return {x0, middle - elementSize.y / 2, x0 + elementSize.x, middle + elementSize.y / 2};
}

namespace Ui {

void CCtlSelectionGrid::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    Paint(*static_cast<const FramePaintMsg*>(param));
}

void CCtlSelectionGrid::Paint(const FramePaintMsg& paint) {
    // Rows() may have to derive its count from the element height, so an unset size leaves before
    // it is asked.
    if (m_elementSize.x == 0 && m_elementSize.y == 0)
        return;
    const uint32_t self = ThisFrame();
    const CtlSelectionGridFade fade =
        CtlSelectionGridFadeQuads({paint.x0, paint.y0, paint.x1, paint.y1}, m_elementSize, Rows());
    FrameContentParams params;
    params.Init();
    if (CtlSelectionGridHasArea(fade.top))
        UiArtDrawQuad(self, CTL_SELECTION_GRID_ART_FADE, CTL_SELECTION_GRID_SHADER, CTL_SELECTION_GRID_FADE_ART,
                      params, fade.top, CTL_SELECTION_GRID_LAYER);
    // The same art turned about both axes.
    params.SetTextureRectAll({1, 1, 0, 0});
    // The params are shared by both bands, so the turned texture rectangle has to be set after the
    // top band is drawn.
    if (CtlSelectionGridHasArea(fade.bottom))
        UiArtDrawQuad(self, CTL_SELECTION_GRID_ART_FADE, CTL_SELECTION_GRID_SHADER, CTL_SELECTION_GRID_FADE_ART,
                      params, fade.bottom, CTL_SELECTION_GRID_LAYER);
}

void CCtlGridScrollButton::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const uint32_t self = ThisFrame();
    const bool hovered = FrameIsMouseOver(self);
    uint32_t art = hovered ? CTL_SELECTION_GRID_ART_FORWARD_HOVERED : CTL_SELECTION_GRID_ART_FORWARD;
    if (m_isBack)
        art = hovered ? CTL_SELECTION_GRID_ART_BACK_HOVERED : CTL_SELECTION_GRID_ART_BACK;
    const FrameRect quad =
        CtlGridScrollButtonQuad({paint->x0, paint->y0, paint->x1, paint->y1}, ElementSize(), m_isBack);
    // Without a grid the element size is zero, the quad collapses to a line or point, and the
    // arrow is not drawn.
    if (!CtlSelectionGridHasArea(quad))
        return;
    FrameContentParams params;
    params.Init();
    UiArtDrawQuad(self, art, CTL_SELECTION_GRID_SHADER, CTL_SELECTION_GRID_ARROW_ART, params, quad,
                  CTL_SELECTION_GRID_LAYER);
}

}  // namespace Ui
