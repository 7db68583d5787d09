/*
 * Draws a fixed-size button with two states and flips between them when a mouse press is followed
 * by a release. The flip is reported to the parent with the new state, whereas a state set from
 * outside through OnControlMsg just repaints. Three flags choose the art, so the handlers that
 * change them also invalidate the frame.
 */
#include "Game/Ui/Widgets/VendorDialog/VndItemListEntryHeaderedListExpandButton.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Services/Art/UiArt.h"

namespace {

constexpr uint32_t VND_EXPAND_SHADER = 1;
constexpr uint32_t VND_EXPAND_MOUSE = FRAME_MOUSE_ENABLE_BUTTONS | FRAME_MOUSE_ENABLE_HOVER;

}  // namespace

namespace Ui::VendorDialog {

uint32_t VndItemListExpandButtonArt(bool expanded, bool lit) {
    if (expanded)
        return lit ? VND_ITEM_LIST_EXPAND_ART_EXPANDED_LIT : VND_ITEM_LIST_EXPAND_ART_EXPANDED;
    return lit ? VND_ITEM_LIST_EXPAND_ART_COLLAPSED_LIT : VND_ITEM_LIST_EXPAND_ART_COLLAPSED;
}

class CVndItemListEntryHeaderedListExpandButtonFrame final
    : public TCtlInstance<CVndItemListEntryHeaderedListExpandButtonFrame> {
public:
    void OnCreate(const void*) { FrameEnableMouse(ThisFrame(), VND_EXPAND_MOUSE); }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameContentParams params;
        params.Init();
        // Pressed counts as lit too, so the button stays lit while held even if the pointer has
        // moved off it.
        UiArtDrawQuad(ThisFrame(), VndItemListExpandButtonArt(m_expanded, m_hovered || m_pressed), VND_EXPAND_SHADER,
                      {VND_ITEM_LIST_EXPAND_BUTTON_SIZE, VND_ITEM_LIST_EXPAND_BUTTON_SIZE}, params,
                      {paint->x0, paint->y0, paint->x1, paint->y1}, 0);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
        m_pressed = true;
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // A null param means that the pointer has left.
        m_hovered = param != nullptr;
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void*, void*) {
        // A release without a press seen here, such as a drag that ends over the button, does not
        // toggle.
        if (!m_pressed)
            return;
        m_pressed = false;
        m_expanded = !m_expanded;
        FrameInvalidate(ThisFrame());
        NotifyParent(VND_ITEM_LIST_EXPAND_BUTTON_NOTIFY_TOGGLED, m_expanded, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = VND_ITEM_LIST_EXPAND_BUTTON_SIZE;
        msg->answer[1] = VND_ITEM_LIST_EXPAND_BUTTON_SIZE;
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId != VND_ITEM_LIST_EXPAND_BUTTON_MSG_SET_EXPANDED || !param)
            return;
        // Nothing is notified here, so the header can send the state back after a toggle without
        // starting another round.
        m_expanded = *static_cast<const uint32_t*>(param) != 0;
        FrameInvalidate(ThisFrame());
    }

private:
    bool m_hovered = false;
    bool m_pressed = false;
    // Starts out true like the header's own flag, so the two agree before the first message.
    bool m_expanded = true;
};

}  // namespace Ui::VendorDialog

void VndItemListEntryHeaderedListExpandButtonProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::VendorDialog::CVndItemListEntryHeaderedListExpandButtonFrame::FrameProc(hdr, param, out);
}
