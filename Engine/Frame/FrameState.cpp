// State and style words, enabling, showing, focus, popups and the tool tip.

#include "Engine/Frame/FrameInt.h"

#include <algorithm>

namespace {

CFrame* s_focus;
// Set while FRAME_MSG_FOCUS_CHANGED is broadcast; FrameSetFocus refuses calls made by its
// handlers.
bool s_focusChanging;
CFrame* s_tooltip;
std::vector<CFrame*> s_popups;  // bottom-most first
// Not necessarily the last entry of s_popups, as tool tips stay above ordinary popups.
CFrame* s_activePopup;

bool TestState(uint32_t frameId, uint32_t bit) {
    const CFrame* frame = FrameLookup(frameId);
    return frame && (frame->state & bit);
}

void SetState(uint32_t frameId, uint32_t bit, bool on) {
    if (CFrame* frame = FrameLookup(frameId))
        FrameStateChange(frame, on ? bit : 0, on ? 0 : bit, 0);
}

// Toggles the bit when the frame's own state differs from the request,
// then tells the frame the new state.
void SetOwnState(uint32_t frameId, uint32_t bit, bool cleared, uint32_t msgId) {
    CFrame* frame = FrameLookup(frameId);
    // The argument cleared is the wanted state: FrameShow(id, true) wants the hidden bit clear,
    // and returns here without a message when it already is.
    if (!frame || !(frame->state & bit) == cleared)
        return;
    FrameStateChange(frame, 0, 0, bit);
    // The state change may have run a FRAME_MSG_VISIBLE handler that destroyed the frame, so it is
    // looked up again by its id.
    if ((frame = FrameIdGet(frameId)))
        FrameDeliver(frame, msgId, reinterpret_cast<void*>(uintptr_t(cleared)), nullptr);
}

void SendActivate(CFrame* frame, uintptr_t active) {
    FrameDeliver(frame, FRAME_MSG_ACTIVATE, reinterpret_cast<void*>(active), nullptr);
}

// Where the popup goes: before the lowest of the tool tips at the top of
// the table; at the end when there is none or it is a tool tip itself.
// (The dragged cursor image's frame will stay above ordinary popups too.)
std::vector<CFrame*>::iterator InsertionPoint(CFrame* popup) {
    if (popup->style & FRAME_STYLE_TOOLTIP)
        return s_popups.end();
    auto point = s_popups.end();
    // Walks down from the top and stops at the first ordinary popup: with A, B, T1, T2, the last
    // two being tool tips, the result is T1 and the popup lands between B and T1.
    for (auto entry = s_popups.end(); entry != s_popups.begin();) {
        --entry;
        if (*entry == popup)
            continue;
        if (!((*entry)->style & FRAME_STYLE_TOOLTIP))
            break;
        point = entry;
    }
    return point;
}

void ActivatePopup(CFrame* popup) {
    if (popup == s_activePopup)
        return;
    if (CFrame* previous = s_activePopup) {
        // Cleared before the message, so that the handler finds no active popup and the previous
        // one is not told twice.
        s_activePopup = nullptr;
        SendActivate(previous, 0);
    }
    const uint32_t id = popup->id;
    if (!(popup = FrameIdGet(id)))
        return;
    auto at = std::find(s_popups.begin(), s_popups.end(), popup);
    if (at == s_popups.end())
        return;
    s_popups.erase(at);
    auto point = InsertionPoint(popup);
    s_popups.insert(point, popup);
    FrameInvalidateDrawOrder();
    // Set before the message: a handler that activates the same popup again returns at once.
    s_activePopup = popup;
    SendActivate(popup, 1);
}

}  // namespace

// The hooks in order: the render cache, the content, the mouse; then the
// frame hears whether it is visible, when that may have changed.
void FrameStateChange(CFrame* frame, uint32_t set, uint32_t clear, uint32_t toggle) {
    const uint32_t old = frame->state, id = frame->id;
    // A bit in both set and clear ends up set, and toggle flips the result of the two. A call with
    // only toggle flips the bit whatever it was.
    frame->state = (set | (old & ~clear)) ^ toggle;
    // Compares whether any bit of the mask is set before and after, so a further such bit on a
    // frame already invisible is no flip.
    const bool flipped = !(old & FRAME_STATE_INVISIBLE) != !(frame->state & FRAME_STATE_INVISIBLE);
    if (flipped)
        FrameInvalidateDrawOrder();
    FrameContentStateChanged(frame, old);
    FrameMouseOnStateChange(frame, old);
    if (flipped && (frame = FrameIdGet(id))) {
        // Asks for the whole chain, not just this frame's bits: a frame that is shown under a
        // hidden parent is told 0.
        const uintptr_t visible = FrameIsVisible(id);
        FrameDeliver(frame, FRAME_MSG_VISIBLE, reinterpret_cast<void*>(visible), nullptr);
    }
}

bool FrameIsTopLevel(const CFrame* frame) {
    return frame->style & (FRAME_STYLE_POPUP | FRAME_STYLE_TOOLTIP);
}

// The walk ends at the nearest popup or tool tip, whose own state still counts. A popup therefore
// stays usable while the frame that owns it is disabled.
bool FrameIsEnabledWithin(const CFrame* frame) {
    for (; frame; frame = frame->parent) {
        if (frame->state & FRAME_STATE_DISABLED)
            return false;
        if (FrameIsTopLevel(frame))
            return true;
    }
    return true;
}

bool FrameIsVisible(uint32_t frameId) {
    const CFrame* frame = FrameLookup(frameId);
    if (!frame)
        return false;
    uint32_t mask = FRAME_STATE_INVISIBLE;
    for (; frame; frame = frame->parent) {
        // Clipping stops counting from the top-level frame upward, its own clipped bit included,
        // since the mask changes before the test. The other invisible bits still count all the way
        // to the root, so hiding an owner hides its popups.
        if (FrameIsTopLevel(frame))
            mask &= ~FRAME_STATE_CLIPPED;
        if (frame->state & mask)
            return false;
    }
    return true;
}

void FrameEnable(uint32_t frameId, bool enable) {
    SetOwnState(frameId, FRAME_STATE_DISABLED, enable, FRAME_MSG_ENABLE);
}

void FrameShow(uint32_t frameId, bool show) {
    SetOwnState(frameId, FRAME_STATE_HIDDEN, show, FRAME_MSG_SHOW);
}

// Looks at the frame's own bit only; FrameIsEnabledWithin also takes the parents into account.
bool FrameIsEnabled(uint32_t frameId) {
    const CFrame* frame = FrameLookup(frameId);
    return frame && !(frame->state & FRAME_STATE_DISABLED);
}

// The frame's own bit only: a shown frame can still be invisible through a parent, which
// FrameIsVisible tells.
bool FrameIsShown(uint32_t frameId) {
    const CFrame* frame = FrameLookup(frameId);
    return frame && !(frame->state & FRAME_STATE_HIDDEN);
}

bool FrameIsDestroying(uint32_t frameId) { return TestState(frameId, FRAME_STATE_DESTROYING); }
bool FrameHasFocus(uint32_t frameId) { return TestState(frameId, FRAME_STATE_FOCUS); }
bool FrameIsMouseOver(uint32_t frameId) { return TestState(frameId, FRAME_STATE_MOUSE_OVER); }
bool FrameIsDragOver(uint32_t frameId) { return TestState(frameId, FRAME_STATE_DRAG_OVER); }
bool FrameIsMoving(uint32_t frameId) { return TestState(frameId, FRAME_STATE_MOVING); }

void FrameSetCustomOpacity(uint32_t frameId, bool on) { SetState(frameId, FRAME_STATE_CUSTOM_OPACITY, on); }
void FrameSetSelfRender(uint32_t frameId, bool on) { SetState(frameId, FRAME_STATE_SELF_RENDER, on); }
void FrameSetCacheable(uint32_t frameId, bool on) { SetState(frameId, FRAME_STATE_CACHEABLE, on); }

uint32_t FrameTestStyles(uint32_t frameId, uint32_t mask) {
    const CFrame* frame = FrameLookup(frameId);
    return frame ? frame->style & mask : 0;
}

void FrameSetFocus(uint32_t frameId) {
    // Id 0 takes the focus away from all frames, while an unknown id changes nothing.
    CFrame* frame = frameId ? FrameLookup(frameId) : nullptr;
    if ((frameId && !frame) || frame == s_focus || s_focusChanging)
        return;
    CFrame* old = s_focus;
    const uint32_t oldId = old ? old->id : 0;
    if (old) {
        // The old frame loses the focus before it hears of it, so its handler sees none and can
        // tell whether to set another.
        s_focus = nullptr;
        FrameStateChange(old, 0, FRAME_STATE_FOCUS, 0);
        if (FrameIdGet(oldId))
            FrameDeliver(old, FRAME_MSG_FOCUS, nullptr, nullptr);
        // The old frame's handler may have moved the focus or destroyed the new frame.
        if (frame && (s_focus || !FrameIdGet(frameId)))
            return;
    }
    s_focusChanging = true;
    s_focus = frame;
    // The broadcast comes after the old frame's loss and before the new frame's gain. An old frame
    // destroyed by its own handler is reported as 0.
    FramePairMsg changed{frameId, FrameIdGet(oldId) ? oldId : 0};
    FrameBroadcast(FRAME_MSG_FOCUS_CHANGED, &changed, nullptr);
    s_focusChanging = false;
    // Tests s_focus and not frame: a handler of the broadcast may have destroyed the new frame,
    // and FrameForgetFocus then leaves null here.
    if (s_focus) {
        FrameStateChange(s_focus, FRAME_STATE_FOCUS, 0, 0);
        FrameDeliver(s_focus, FRAME_MSG_FOCUS, reinterpret_cast<void*>(uintptr_t(1)), nullptr);
    }
}

uint32_t FrameGetFocus() {
    return s_focus ? s_focus->id : 0;
}

void FrameClearFocusWithin(uint32_t frameId) {
    if (s_focus && FrameIsAncestor(frameId, s_focus->id))
        FrameSetFocus(0);
}

void FrameForgetFocus(CFrame* frame) {
    FrameModalForget(frame);
    if (frame == s_focus)
        FrameSetFocus(0);
    // A focus change that is running refuses another: the dying frame
    // leaves the focus all the same.
    if (frame == s_focus)
        s_focus = nullptr;
}

void FrameTooltipReplace(CFrame* frame) {
    if (s_tooltip)
        FrameClose(s_tooltip->id);
    s_tooltip = FrameIdGet(frame->id) ? frame : nullptr;
    // Clears the mouse flags the frame was given before it became the tool tip.
    if (s_tooltip)
        s_tooltip->mouseFlags = 0;
}

void FrameForgetTooltip(CFrame* frame) {
    if (frame == s_tooltip)
        s_tooltip = nullptr;
}

void FramePopupAdd(CFrame* frame) {
    // Added at the end first, because ActivatePopup only moves popups it finds in the list; it
    // then puts an ordinary popup below the tool tips.
    s_popups.push_back(frame);
    ActivatePopup(frame);
}

void FramePopupRemove(CFrame* frame) {
    auto at = std::find(s_popups.begin(), s_popups.end(), frame);
    ASSERTMSG(at != s_popups.end(), "thisNode");
    if (at == s_popups.end())
        return;
    if (frame == s_activePopup) {
        s_activePopup = nullptr;
        // The popup directly beneath takes over. When the active one was the lowest, none is
        // active afterwards.
        if (at != s_popups.begin())
            ActivatePopup(*(at - 1));
        // ActivatePopup erases and inserts in the same vector, which leaves the old iterator
        // invalid.
        at = std::find(s_popups.begin(), s_popups.end(), frame);
    }
    s_popups.erase(at);
}

const std::vector<CFrame*>& FramePopupList() {
    return s_popups;
}

CFrame* FrameTooltipGet() {
    return s_tooltip;
}

// Drops the pointers without telling any frame.
void FrameStateReset() {
    s_popups.clear();
    s_activePopup = nullptr;
    s_focus = nullptr;
    s_tooltip = nullptr;
}

void FrameActivate(uint32_t frameId) {
    CFrame* frame = FrameLookup(frameId);
    while (frame && !(frame->style & FRAME_STYLE_POPUP))
        frame = frame->parent;
    // An unlisted popup must not reach ActivatePopup, which would deactivate the current one
    // before finding that the new one is not in the list.
    if (frame && std::find(s_popups.begin(), s_popups.end(), frame) != s_popups.end())
        ActivatePopup(frame);
}
