// The grid view's look: the headers' sort arrow and opacity, the striped
// list's bands and the divider line.

#include "Game/Ui/Controls/CtlGridView.h"

#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Ui/Controls/CtlClass.h"
#include "Game/Ui/Controls/CtlGridViewInt.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

namespace {

constexpr uint32_t CTL_GRID_VIEW_SHADER = 1;
constexpr uint32_t CTL_GRID_VIEW_LAYER = 0;
constexpr uint32_t CTL_DIVIDER_COLOR = 0xFF000000;
constexpr float CTL_DIVIDER_NATURAL_SIZE = 16;

// The bands behind every other shown item, each as wide as the paint
// rectangle and as high as its item.
void CtlStripedListPaint(uint32_t listId, const FramePaintMsg& paint, uint32_t style) {
    FrameContentParams params;
    params.Init();
    uint32_t shown = 0;
    for (uint32_t item = FrameGetRelated(listId, FRAME_REL_FIRST_CHILD, 0); item;
         item = FrameGetRelated(listId, FRAME_REL_NEXT_CHILD, item)) {
        if (!FrameIsShown(item))
            continue;
        if (CtlStripedListHasBand(shown++, style)) {
            const FrameRect rect = FrameScreenToLocalRect(listId, FrameGetRect(item));
            UiArtDrawQuad(listId, CTL_STRIPED_LIST_ART_BAND, CTL_GRID_VIEW_SHADER, CTL_STRIPED_LIST_BAND_ART, params,
                          {paint.x0, rect.y0, paint.x1, rect.y1}, CTL_GRID_VIEW_LAYER);
        }
    }
}

// The striped list's messages in front of the list of base: the bands on
// paint, a redraw when sized; every message then goes on to the list.
void CtlStripedListHandle(const FrameMsgHdr* hdr, void* param, void* out, FFrameProc base) {
    if (!hdr || CtlAnswerBaseClass(hdr, param, base))
        return;
    if (hdr->msgId == FRAME_MSG_PAINT && param)
        CtlStripedListPaint(hdr->frameId, *static_cast<const FramePaintMsg*>(param), hdr->style);
    else if (hdr->msgId == FRAME_MSG_SIZED)
        FrameInvalidate(hdr->frameId);
    FrameDefProc(hdr, param, out);
}

}  // namespace

namespace Ui {
namespace GridView {

void CColumnHeader::Refresh() const {
    const uint32_t self = ThisFrame();
    const bool sorted = m_flags & FLAG_SORTED;
    if (const uint32_t arrow = GetChildFrame(CTL_COLUMN_HEADER_CHILD_ARROW)) {
        ISimpleImageFrame* image = CtlInstanceFromFrame<ISimpleImageFrame>(arrow);
        const CUiArtName art(sorted ? CTL_GRID_VIEW_ART_ARROW_SORTED : CTL_GRID_VIEW_ART_ARROW);
        image->SetImageName(art.Get());
        image->SetRotation((m_flags & FLAG_DESCENDING) ? MATH_PI : 0.0f);
        FrameShow(arrow, m_flags & FLAG_NO_CONTENT);
    }
    FrameSetOpacity(self, (m_flags & FLAG_SORTABLE) && !sorted ? CTL_COLUMN_HEADER_UNSORTED_OPACITY : 1.0f);
    FrameInvalidate(self);
}

}  // namespace GridView
}  // namespace Ui

void CtlStripedListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CtlStripedListHandle(hdr, param, out, CtlFrameListProc);
}

void CtlStripedListProcAlt(const FrameMsgHdr* hdr, void* param, void* out) {
    CtlStripedListHandle(hdr, param, out, CtlFrameListSelectProc);
}

void CtlDividerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (!hdr)
        return;
    if (hdr->msgId == FRAME_MSG_PAINT && param) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameContentParams params;
        params.Init();
        params.SetColor(CTL_DIVIDER_COLOR);
        FrameRect rect{paint->x0, paint->y0, paint->x1, paint->y1};
        if (hdr->style & CTL_DIVIDER_STYLE_VERTICAL) {
            // The horizontal art turned a quarter about the frame's centre:
            // the quad is the frame's rectangle with its sides swapped.
            const float cx = (rect.x0 + rect.x1) / 2, cy = (rect.y0 + rect.y1) / 2;
            const float halfW = (rect.x1 - rect.x0) / 2, halfH = (rect.y1 - rect.y0) / 2;
            rect = {cx - halfH, cy - halfW, cx + halfH, cy + halfW};
            params.SetRotation(MATH_HALF_PI);
        }
        UiArtDrawQuad(hdr->frameId, CTL_DIVIDER_ART, CTL_GRID_VIEW_SHADER, CTL_DIVIDER_ART_SIZE, params, rect,
                      CTL_GRID_VIEW_LAYER);
        return;
    }
    if (hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE && param) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->answer[1] = CTL_DIVIDER_NATURAL_SIZE;
        return;
    }
    FrameDefProc(hdr, param, out);
}
