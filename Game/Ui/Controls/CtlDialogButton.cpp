// The dialog button: the game's class on the toolkit's button.

#include "Game/Ui/Controls/CtlDialogButton.h"

#include "Core/Basics/String.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameText.h"
#include "Game/Audio/AuContext.h"
#include "Game/Ui/Controls/CtlDialogButtonInt.h"
#include "Game/Ui/Controls/CtlTooltip.h"

#include <algorithm>

namespace {

enum : uint32_t {
    CTL_DIALOG_BUTTON_SOUND_CLICK = 145,
    CTL_DIALOG_BUTTON_SOUND_PRESS = 146,
    CTL_DIALOG_BUTTON_TOOLTIP_CHILD = 0,
};

// Seconds a glow value takes to go from 0 to 1. An advance of 0.03 s adds 0.2 to an in value and
// 0.1 to an out value.
constexpr float CTL_DIALOG_BUTTON_IN_SECONDS = 0.15f;
constexpr float CTL_DIALOG_BUTTON_OUT_SECONDS = 0.3f;

// Moves an animation value towards 1; true when it moved.
bool CtlDialogButtonRise(float* value, float step) {
    // The clamp lands on exactly 1, so a finished value compares equal on the next advance and
    // stops causing repaints.
    const float risen = std::min(*value + step, 1.0f);
    const bool moved = risen != *value;
    *value = risen;
    return moved;
}

}  // namespace

namespace Ui {

void CDialogButton::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    const float elapsed = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
    const uint32_t self = ThisFrame();
    const float in = elapsed / CTL_DIALOG_BUTTON_IN_SECONDS, out = elapsed / CTL_DIALOG_BUTTON_OUT_SECONDS;
    bool changed = CtlDialogButtonRise(&m_hoverIn, in);
    // The |= form makes each call run even when changed is already true; a short-circuiting ||
    // would freeze the later values.
    changed |= CtlDialogButtonRise(&m_pressIn, in);
    // While the mouse rests on an enabled button the out value is held at 0. It starts rising once
    // the mouse leaves or the button is disabled.
    if (!(FrameIsMouseOver(self) && FrameIsEnabled(self)))
        changed |= CtlDialogButtonRise(&m_hoverOut, out);
    if (!CtlBtnIsPushed(self))
        changed |= CtlDialogButtonRise(&m_pressOut, out);
    if (changed)
        FrameInvalidate(self);
}

void CDialogButton::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    const uint32_t self = ThisFrame();
    // Runs before the checks below, so a disabled button shows its tool-tip too.
    UpdateTooltip();
    if (!FrameIsValid(self))
        return;
    if (param && FrameIsEnabled(self)) {
        // Both values restart together: the in value climbs at once, the out value waits in the
        // advance handler until the hover ends.
        m_hoverIn = m_hoverOut = 0;
        FrameInvalidate(self);
    }
}

void CDialogButton::OnMsg(TCtlMsg<FRAME_MSG_NOTIFY_SELF>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    // Only the click sound is dropped for the small and alternate looks; the press sound in
    // OnPushedChanged plays for them as well.
    if (msg->notifyId == CTL_BTN_NOTIFY_CLICKED && !IsSilent())
        AuPlayUiSound(CTL_DIALOG_BUTTON_SOUND_CLICK);
}

void CDialogButton::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (hdr.msgId == CTL_DIALOG_BUTTON_MSG_SET_TOOLTIP)
        SetTooltip(static_cast<const char16_t*>(param));
}

// The toolkit's pushed-state change: a press sounds and restarts the glow.
void CDialogButton::OnPushedChanged() {
    const uint32_t self = ThisFrame();
    // A release needs no work here, since the advance handler sees the button is no longer pushed
    // and lets m_pressOut rise.
    if (!CtlBtnIsPushed(self))
        return;
    AuPlayUiSound(CTL_DIALOG_BUTTON_SOUND_PRESS);
    m_pressIn = m_pressOut = 0;
    if (FrameIsValid(self))
        FrameInvalidate(self);
}

bool CDialogButton::IsSilent() const {
    return FrameTestStyles(ThisFrame(), CTL_DIALOG_BUTTON_STYLE_SMALL | CTL_DIALOG_BUTTON_STYLE_ALT) != 0;
}

void CDialogButton::SetTooltip(const char16_t* text) {
    // Null compares as empty text. Setting the same text again stops here, so a tool-tip already
    // showing is not created anew.
    if (!StrCmp(text ? text : u"", m_tooltip.Str()))
        return;
    if (text)
        m_tooltip.Set(text);
    else
        m_tooltip.Clear();
    UpdateTooltip();
}

// While the mouse is over the button it shows its tool-tip, or none.
void CDialogButton::UpdateTooltip() {
    const uint32_t self = ThisFrame();
    // Away from the mouse only the stored text changes; the next mouse-over message brings it to
    // the screen.
    if (!FrameIsMouseOver(self))
        return;
    if (m_tooltip.Length())
        CtlDialogCreateToolTipText(self, CTL_DIALOG_BUTTON_TOOLTIP_CHILD, m_tooltip.Str());
    else if (const uint32_t tip = FrameGetChild(self, CTL_DIALOG_BUTTON_TOOLTIP_CHILD))
        FrameClose(tip);
}

}  // namespace Ui

void CtlDialogButtonProc(const FrameMsgHdr* hdr, void* param, void* out) {
    using CInstance = TCtlInstance<Ui::CDialogButton>;
    // Names the toolkit's button procedure as the base class. The query is answered here and does
    // not reach the instance.
    if (hdr && hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        if (const auto* query = static_cast<const FrameClassQuery*>(param))
            *query->baseProcOut = CtlBtnBaseProc;
        return;
    }
    // The toolkit's own repaint of a pushed change is the game class's.
    if (hdr && hdr->msgId == CTL_BTN_MSG_PUSHED_CHANGED) {
        if (Ui::CDialogButton* button = CInstance::GetInstance(hdr))
            button->OnPushedChanged();
        return;
    }
    CInstance::FrameProc(hdr, param, out);
}

void CtlDialogButtonSetTooltip(uint32_t buttonId, const char16_t* text) {
    // The text pointer itself travels as the message parameter. The cast only satisfies the
    // parameter type, as the handler turns it back into a const pointer.
    FrameSendMsg(buttonId, CTL_DIALOG_BUTTON_MSG_SET_TOOLTIP, const_cast<char16_t*>(text), nullptr);
}
