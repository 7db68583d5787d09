/*
 * Puts an icon button and an attention animation into one frame and handles a single click on the
 * button. OnCreate makes both children, the size messages derive the layout from the button alone,
 * and the click handler ends the frame's life. The object keeps no state of its own: children are
 * found by code, and the content, hint and instance contexts are fetched when needed. On a click
 * the order matters, with the hint first, then the frame, then the request to leave.
 */
#include "Game/Ui/Widgets/Instance/DlgInstanceLeaveButton.h"

#include "Core/Basics/StrPtr.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Hint/HintContext.h"
#include "Game/Instance/Cli/InsCliContext.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/Instance/DlgInstanceShared.h"

namespace Ui::DialogInstanceLeave {

namespace {

constexpr uint32_t INSTANCE_LEAVE_BUTTON_STYLE = 0x30;
// Serves as both the icon's size and the extent of its source rectangle, so the whole picture is
// used unscaled.
constexpr float INSTANCE_LEAVE_ART_SIZE = 64;

class CInstanceLeaveButton final : public TCtlInstance<CInstanceLeaveButton>, public CDialogBase {
public:
    CInstanceLeaveButton() : CDialogBase(DIALOG_ID_INSTANCE_LEAVE_BUTTON) {}

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

private:
    // Static because it uses nothing of the button, only the global contexts.
    static void CompleteLeavingHint();
};

void CInstanceLeaveButton::OnCreate(const void*) {
    // Built on the first creation and then shared by later buttons, so the art name is made once
    // and outlives each frame.
    static const CUiArtName icon(INSTANCE_LEAVE_ART);
    // Only the first of the four picture slots is filled; the other three stay null.
    const CtlBtnIconSet icons = {{INSTANCE_LEAVE_ART_SIZE, INSTANCE_LEAVE_ART_SIZE},
                                 {0, 0, INSTANCE_LEAVE_ART_SIZE, INSTANCE_LEAVE_ART_SIZE},
                                 icon.Get(),
                                 nullptr,
                                 nullptr,
                                 nullptr};
    const uint32_t self = ThisFrame();
    const uint32_t button = FrameCreate(self, INSTANCE_LEAVE_BUTTON_STYLE, INSTANCE_LEAVE_CHILD_BUTTON,
                                        CtlIconButtonProc, const_cast<CtlBtnIconSet*>(&icons));
    // A zero id means the button was not created, so there is nothing to label or enable.
    if (button) {
        CtlBtnIconSetText(button, TextGetCoded(INSTANCE_LEAVE_TEXT));
        FrameEnableMouse(button, DLG_INSTANCE_BUTTON_MOUSE);
    }
    // Made even if the button failed, as it is a child of this frame and not of the button.
    AttentionAnimationCreate(self, INSTANCE_LEAVE_CHILD_ATTENTION, INSTANCE_LEAVE_ATTENTION_STYLE,
                             INSTANCE_LEAVE_ATTENTION_LAYER);
}

// The press is the lesson of the leaving hint, which is looked up by name;
// a content without it has none to complete.
void CInstanceLeaveButton::CompleteLeavingHint() {
    // A missing content context and an unknown name both end as a null hint, which the test below
    // handles.
    const Content::CContext* content = CnContextGet();
    const auto* hint = content ? static_cast<const Content::IHintDef*>(content->FindTyped(
                                     INSTANCE_LEAVE_HINT_TYPE, CStrPtr::Make(INSTANCE_LEAVE_HINT)))
                               : nullptr;
    ASSERTMSG(hint, "hint");
    HintClient::IContext* hints = HintContextGet();
    // The null test comes first, so GetDataId is not called without a hint. Asking IsHintDone
    // avoids completing the same hint again on a later press.
    if (hint && !hints->IsHintDone(hint->GetDataId()))
        hints->CompleteHint(hint->GetDataId());
}

// The frame goes before the request, which may bring a new map.
void CInstanceLeaveButton::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* notify = static_cast<const FrameNotifyMsg*>(param);
    // Both the child and the kind of notification must match, so other events from the button do
    // not leave the instance.
    if (notify->childCode != INSTANCE_LEAVE_CHILD_BUTTON || notify->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    CompleteLeavingHint();
    // Treat this object as gone from here on: the line below goes through a global getter and
    // touches no member, and notify has already been read.
    FrameDestroy(ThisFrame());
    InsCliContextGet()->LeaveInstance();
}

// The button fills the frame; the burst stands on its centre.
void CInstanceLeaveButton::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const uint32_t self = ThisFrame();
    if (const uint32_t button = GetChildFrame(INSTANCE_LEAVE_CHILD_BUTTON))
        FrameSetRect(button, {sized->x0, sized->y0, sized->x1, sized->y1});
    // The corners are averaged rather than halving the width, because the page need not start at
    // 0: x0 = 10 and x1 = 74 give 42, not 32.
    const float centre[2] = {(sized->x0 + sized->x1) / 2, (sized->y0 + sized->y1) / 2};
    AttentionAnimationSetPosition(self, INSTANCE_LEAVE_CHILD_ATTENTION, centre);
}

// The animation is left out of the measurement, so it does not enlarge the frame around the
// button.
void CInstanceLeaveButton::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 size = DlgInstanceChildSize(ThisFrame(), INSTANCE_LEAVE_CHILD_BUTTON);
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

}  // namespace

}  // namespace Ui::DialogInstanceLeave

// Gives outside code a plain function to create the frame with, while the class stays local to
// this source.
void InstanceLeaveButtonProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::DialogInstanceLeave::CInstanceLeaveButton::FrameProc(hdr, param, out);
}
