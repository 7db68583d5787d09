/*
 * Builds a title with an optional expand button before it and paints a divider over the space that
 * is left. The expanded state can change from two sides, a click reported by the button or a
 * message from the owning group, and both meet in SetExpanded, which updates the button and
 * notifies the parent. Layout and measuring skip a missing button, so a header that cannot
 * collapse uses the same code.
 */
#include "Game/Ui/Widgets/VendorDialog/VndItemListHeader.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/VendorDialog/VndItemListEntryHeaderedListExpandButton.h"

#include <algorithm>

namespace {

constexpr uint32_t VND_HEADER_PART_STYLE = 48;
constexpr uint32_t VND_HEADER_PLACE = 134;
constexpr uint32_t VND_HEADER_SHADER = 1;
constexpr uint32_t VND_HEADER_DIVIDER_LAYER = 1;
constexpr uint32_t VND_HEADER_DIVIDER_COLOR = 0xFF000000;
constexpr float VND_HEADER_DIVIDER_HEIGHT = 16;
constexpr float VND_HEADER_DIVIDER_TILE = 512;
constexpr float VND_HEADER_DIVIDER_GAP = 10;

// A missing child takes no room, which lets the native size be a plain sum and maximum.
Vec2 VndHeaderSizeOf(uint32_t frame) {
    return frame ? FrameGetNativeSize(frame) : Vec2{0, 0};
}

}  // namespace

namespace Ui::VendorDialog {

class CVndItemListHeaderFrame final : public TCtlInstance<CVndItemListHeaderFrame> {
public:
    void OnCreate(const VndItemListHeaderParams* params) {
        const uint32_t self = ThisFrame();
        if (params && params->expandable) {
            const uint32_t button = FrameCreate(self, VND_HEADER_PART_STYLE, VND_ITEM_LIST_HEADER_CHILD_BUTTON,
                                                VndItemListEntryHeaderedListExpandButtonProc, nullptr);
            FrameSetLayer(button, 0);
            SendExpanded();
        }
        const uint32_t title =
            FrameCreate(self, VND_HEADER_PART_STYLE, VND_ITEM_LIST_HEADER_CHILD_TITLE, CtlTextFrameProc, nullptr);
        FrameSetLayer(title, 1);
        // A missing record or title becomes an empty string, so the text child gets a valid
        // pointer either way.
        CtlTextSetCodedText(title, params && params->title ? params->title : u"");
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const uint32_t title = GetChildFrame(VND_ITEM_LIST_HEADER_CHILD_TITLE);
        // The divider starts 10 past the title's right edge and runs to the edge of the painted
        // area. A title at x 40 that is 100 wide gives a left of 150; with paint->x1 at 400 the
        // divider is 250 wide.
        const float left = (title ? FrameGetPosition(title).x + FrameGetSize(title).x : 0) + VND_HEADER_DIVIDER_GAP;
        const float width = paint->x1 - left;
        // Written as a negation so that a NaN width is turned away along with zero and negative
        // ones.
        if (!(width > 0))
            return;
        const float middle = (paint->y0 + paint->y1) / 2;
        FrameContentParams params;
        params.Init();
        params.SetColor(VND_HEADER_DIVIDER_COLOR);
        // The horizontal texture range grows with the width, so the art keeps its scale instead of
        // being stretched: 256 shows half the texture, and 1024 spans two lengths of it.
        params.SetTextureRectAll({0, 0, width / VND_HEADER_DIVIDER_TILE, 1});
        UiArtDrawQuad(ThisFrame(), VND_ITEM_LIST_HEADER_ART_DIVIDER, VND_HEADER_SHADER,
                      {VND_HEADER_DIVIDER_TILE, VND_HEADER_DIVIDER_HEIGHT}, params,
                      {left, middle - VND_HEADER_DIVIDER_HEIGHT / 2, paint->x1, middle + VND_HEADER_DIVIDER_HEIGHT / 2},
                      VND_HEADER_DIVIDER_LAYER);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (msg && msg->childCode == VND_ITEM_LIST_HEADER_CHILD_BUTTON &&
            msg->notifyId == VND_ITEM_LIST_EXPAND_BUTTON_NOTIFY_TOGGLED)
            SetExpanded(msg->param != 0);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect = {0, 0, sized->width, sized->height};
        // Both children are placed from one rect passed by pointer, so the button's call comes
        // first and the title gets what that call leaves of it.
        for (uint32_t code : {VND_ITEM_LIST_HEADER_CHILD_BUTTON, VND_ITEM_LIST_HEADER_CHILD_TITLE})
            if (const uint32_t child = GetChildFrame(code))
                FrameSetMargins(child, VND_HEADER_PLACE, &rect, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 button = VndHeaderSizeOf(GetChildFrame(VND_ITEM_LIST_HEADER_CHILD_BUTTON));
        const Vec2 title = VndHeaderSizeOf(GetChildFrame(VND_ITEM_LIST_HEADER_CHILD_TITLE));
        // A button of 32 by 32 and a title of 90 by 20 answer 132 by 32. The divider's height is
        // the lower bound, so without a button a title 12 high still answers 16.
        msg->answer[0] = button.x + title.x + VND_HEADER_DIVIDER_GAP;
        msg->answer[1] = std::max({button.y, title.y, VND_HEADER_DIVIDER_HEIGHT});
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        switch (hdr.msgId) {
        case VND_ITEM_LIST_HEADER_MSG_PRESS: NotifyParent(VND_ITEM_LIST_HEADER_NOTIFY_PRESSED, 0, nullptr); break;
        case VND_ITEM_LIST_HEADER_MSG_SORT_RECORD:
            ASSERTMSG(param != nullptr, "sortInfo != NULL");
            // The caller owns the array; the title's decoded text is written straight into it.
            if (param)
                CtlTextGetDecodedText(GetChildFrame(VND_ITEM_LIST_HEADER_CHILD_TITLE),
                                      static_cast<TFArray<char16_t>*>(param));
            break;
        case VND_ITEM_LIST_HEADER_MSG_SET_EXPANDED:
            if (param)
                SetExpanded(*static_cast<const uint32_t*>(param) != 0);
            break;
        default: break;
        }
    }

private:
    void SetExpanded(bool expanded) {
        // An unchanged state ends here, so a repeated message sends no second notification to the
        // group.
        if (expanded == m_expanded)
            return;
        m_expanded = expanded;
        // After a click the button already has this state, and sending it again is harmless
        // because the button does not notify in return. After a message from the group, this is
        // what brings the button into line.
        SendExpanded();
        NotifyParent(VND_ITEM_LIST_HEADER_NOTIFY_EXPANDED, m_expanded, nullptr);
    }

    void SendExpanded() const {
        // The button reads a uint32_t through the pointer, so the bool's address would not do.
        uint32_t word = m_expanded;
        if (const uint32_t button = GetChildFrame(VND_ITEM_LIST_HEADER_CHILD_BUTTON))
            FrameSendMsg(button, VND_ITEM_LIST_EXPAND_BUTTON_MSG_SET_EXPANDED, &word, nullptr);
    }

    bool m_expanded = true;
};

}  // namespace Ui::VendorDialog

void VndItemListHeaderProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::VendorDialog::CVndItemListHeaderFrame::FrameProc(hdr, param, out);
}
