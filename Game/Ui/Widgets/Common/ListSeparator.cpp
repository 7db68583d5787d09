/*
 * Draws a thin horizontal rule halfway down its frame, as wide as the paint rectangle, and answers
 * a fixed natural size.
 */
#include "Game/Ui/Widgets/Common/ListSeparator.h"

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/Common/Common.h"

namespace {

class CListSeparator final : public TCtlInstance<CListSeparator> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        // Painting from y 0 to 16 puts the middle at 8 and the rule from 7 to 9; a taller frame
        // moves the rule without thickening it.
        const float middle = (paint->y0 + paint->y1) / 2;
        UiCommonDrawSolid(ThisFrame(),
                          {paint->x0, middle - LIST_SEPARATOR_RULE / 2, paint->x1, middle + LIST_SEPARATOR_RULE / 2}, 0,
                          LIST_SEPARATOR_COLOR);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = LIST_SEPARATOR_SIZE;
        msg->answer[1] = LIST_SEPARATOR_SIZE;
    }
};

}  // namespace

void ListSeparatorProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CListSeparator::FrameProc(hdr, param, out);
}
