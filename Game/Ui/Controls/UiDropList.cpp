#include "Game/Ui/Controls/UiDropList.h"

#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Ui/Services/Common/Common.h"

#include <algorithm>

namespace {

// ARGB.
constexpr uint32_t UI_DROP_LIST_BOX = 0xC0101418;
constexpr uint32_t UI_DROP_LIST_EDGE = 0xFF808890;
constexpr uint32_t UI_DROP_LIST_ARROW = 0xFFC8D0D8;
constexpr float UI_DROP_LIST_ARROW_ROOM = 14;
constexpr float UI_DROP_LIST_ARROW_SIZE = 6;
constexpr float UI_DROP_LIST_INSET = 2;

void UiDropListPopupProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        const auto* query = static_cast<const FrameClassQuery*>(param);
        *query->style |= CTL_VIEW_STYLE_FILL_WIDTH | CTL_VIEW_STYLE_SCROLL_ON_RIGHT;
        *query->baseProcOut = CtlViewBaseProc;
        return;
    }
    switch (hdr->msgId) {
    case CTL_DROP_LIST_POPUP_MSG_DECORATION: return;  // the box shows no decoration
    case FRAME_MSG_PAINT: {
        const auto* msg = static_cast<const FramePaintMsg*>(param);
        UiCommonDrawSolid(hdr->frameId, {msg->x0, msg->y0, msg->x1, msg->y1}, 0, UI_DROP_LIST_BOX);
        break;
    }
    default: break;
    }
    FrameDefProc(hdr, param, out);
}

// Below the box when the screen has room for the popup there, else above;
// from its left edge, at least as wide.
FrameRect UiDropListPlacePopup(uint32_t dropListId, const CtlDropListPopupRectMsg& msg) {
    const FrameRect& box = msg.controlRect;
    const Vec2 size = msg.popupNativeSize;
    const bool below = FrameLocalToScreenRect(dropListId, box).y0 - size.y >= 0;
    const float x1 = std::max(box.x1, box.x0 + size.x);
    return below ? FrameRect{box.x0, box.y0 - size.y, x1, box.y0} : FrameRect{box.x0, box.y1, x1, box.y1 + size.y};
}

// The edge, the box over it and the arrow over both, each on its own layer:
// quads of one layer come in no promised order.
void UiDropListPaint(uint32_t frameId, const FramePaintMsg& msg) {
    const FrameRect rect{msg.x0, msg.y0, msg.x1, msg.y1};
    UiCommonDrawSolid(frameId, rect, 0, UI_DROP_LIST_EDGE);
    UiCommonDrawSolid(frameId, UiRectInsetEdges(rect, 1, 1, 1, 1), 1, UI_DROP_LIST_BOX);
    const float cx = rect.x1 - UI_DROP_LIST_ARROW_ROOM / 2;
    const float cy = (rect.y0 + rect.y1) / 2;
    // The arrow: three bars narrowing downwards.
    for (int bar = 0; bar < 3; ++bar) {
        const float half = UI_DROP_LIST_ARROW_SIZE / 2 - float(bar);
        const float y = cy + 1 - float(bar) * 1.5f;
        UiCommonDrawSolid(frameId, {cx - half, y, cx + half, y + 1.5f}, 2, UI_DROP_LIST_ARROW);
    }
}

}  // namespace

void UiDropListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        *static_cast<const FrameClassQuery*>(param)->baseProcOut = CtlDropListBaseProc;
        return;
    }
    const auto answer = [out](FFrameProc proc) { *static_cast<FFrameProc*>(out) = proc; };
    switch (hdr->msgId) {
    case CTL_DROP_LIST_MSG_GET_CONTENT_PROC: answer(CtlFrameListProc); return;
    case CTL_DROP_LIST_MSG_GET_VIEW_PROC: answer(UiDropListPopupProc); return;
    case CTL_DROP_LIST_MSG_GET_POPUP_RECT: {
        const auto* msg = static_cast<const CtlDropListPopupRectMsg*>(param);
        *msg->popupRect = UiDropListPlacePopup(hdr->frameId, *msg);
        return;
    }
    case CTL_DROP_LIST_MSG_GET_LABEL_MARGINS:
        *static_cast<CtlDropListMargins*>(out) = {UI_DROP_LIST_INSET, UI_DROP_LIST_INSET,
                                                  UI_DROP_LIST_ARROW_ROOM, UI_DROP_LIST_INSET};
        return;
    case FRAME_MSG_PAINT: UiDropListPaint(hdr->frameId, *static_cast<const FramePaintMsg*>(param)); break;
    default: break;
    }
    FrameDefProc(hdr, param, out);
}
