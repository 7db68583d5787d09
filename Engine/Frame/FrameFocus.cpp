// Modal frames: the stack of open modal frames, each with the focus that
// was current when it opened, and who may take keyboard input meanwhile.

#include "Engine/Frame/FrameInt.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

struct ModalEntry {
    CFrame* frame;
    uint32_t savedFocus;  // frame id, 0 when none or since destroyed
};

std::vector<ModalEntry> s_modalStack;  // oldest first

bool IsWithin(const CFrame* frame, const CFrame* ancestor) {
    for (; frame; frame = frame->parent) {
        if (frame == ancestor)
            return true;
    }
    return false;
}

}  // namespace

void FrameModalPush(CFrame* frame) {
    if (!(frame->style & FRAME_STYLE_MODAL))
        return;
    s_modalStack.push_back({frame, FrameGetFocus()});
    FrameSetFocus(0);
}

void FrameModalForget(CFrame* frame) {
    for (ModalEntry& entry : s_modalStack) {
        if (entry.savedFocus == frame->id)
            entry.savedFocus = 0;
    }
    if (!(frame->style & FRAME_STYLE_MODAL))
        return;
    ASSERTMSG(!s_modalStack.empty(), "s_modalStack.Count()");
    // From the top: the newest modal frame is the one that usually closes.
    const auto entry = std::find_if(s_modalStack.rbegin(), s_modalStack.rend(),
                                    [frame](const ModalEntry& modal) { return modal.frame == frame; });
    ASSERTMSG(entry != s_modalStack.rend(), "index != (unsigned)-1");
    if (entry == s_modalStack.rend())
        return;
    // Off the stack before the focus moves: its messages may open or close
    // other modal frames.
    const uint32_t saved = entry->savedFocus;
    s_modalStack.erase(std::next(entry).base());
    FrameSetFocus(saved);
}

bool FrameCanTakeInput(const CFrame* frame) {
    if (!FrameIsEnabledWithin(frame))
        return false;
    if (frame->id == FrameGetFocus() || s_modalStack.empty())
        return true;
    return IsWithin(frame, s_modalStack.back().frame);
}

void FrameModalReset() {
    s_modalStack.clear();
}
