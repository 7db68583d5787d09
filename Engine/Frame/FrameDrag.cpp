// Drag and drop: one drag at a time from a source frame to the frames
// under the cursor that take drops.

#include "Engine/Frame/FrameInt.h"

#include <cstring>
#include <memory>

namespace {

constexpr uint32_t CANCEL_BUTTON = 2;

CFrame* s_dragSource;
CFrame* s_dragTarget;
uint32_t s_kind;
uint32_t s_button;
uint32_t s_sticky;
uint32_t s_effect;
void* s_data;
// The copy of the data, owned by the drag.
std::unique_ptr<uint8_t[]> s_copy;

FrameDragMsg Message(const CFrame* frame, const FrameMouseEvent& evt, void* data) {
    const Vec2 screen = FrameGetScreenSize();
    const Vec2 local = FrameScreenToLocal(frame->id, {evt.x * screen.x, evt.y * screen.y});
    FrameDragMsg msg{local.x, local.y, s_kind, data, {0}, evt.modifiers, 0};
    return msg;
}

// The target writes what a drop would do.
void AskTarget(const FrameMouseEvent& evt) {
    uint32_t effect = 0;
    FrameDragMsg msg = Message(s_dragTarget, evt, s_data);
    msg.effectOut = &effect;
    FrameDeliver(s_dragTarget, FRAME_MSG_DRAG_TARGET_MOVE, &msg, nullptr);
    s_effect = effect;
}

void SetDragOver(CFrame* frame, bool on) {
    const uint32_t id = frame->id;
    const uint32_t bit = FRAME_STATE_DRAG_OVER;
    FrameStateChange(frame, on ? bit : 0, on ? 0 : bit, 0);
    if ((frame = FrameIdGet(id)))
        FrameDeliver(frame, FRAME_MSG_DRAG_OVER, reinterpret_cast<void*>(uintptr_t(on)), nullptr);
}

void BroadcastBegin(uint32_t active, uint32_t kind, void* data) {
    FrameDragBeginMsg msg{active, kind, data};
    FrameBroadcast(FRAME_MSG_DRAG_BEGIN, &msg, nullptr);
}

void SendVisual(const FrameMouseEvent& evt) {
    CFrame* visual = FrameCursorGetDragFrame();
    if (!visual)
        return;
    FrameDragVisualMsg msg{s_kind, s_data, s_effect, evt.modifiers, 0};
    FrameDeliver(visual, FRAME_MSG_DRAG_VISUAL, &msg, nullptr);
}

}  // namespace

void FrameDragBegin(uint32_t sourceFrameId, uint32_t button, uint32_t stickyMode, uint32_t kind,
                    const void* data, size_t byteCount) {
    ASSERTMSG(sourceFrameId, "sourceFrameId");
    if (!sourceFrameId || !FrameLookup(sourceFrameId))
        return;
    FrameDragCancel();
    CFrame* source = FrameIdGet(sourceFrameId);
    if (!source || s_dragSource)
        return;
    s_dragSource = source;
    s_button = button;
    s_sticky = stickyMode;
    s_kind = kind;
    s_effect = FRAME_DRAG_EFFECT_UNSET;
    if (byteCount) {
        s_copy = std::make_unique<uint8_t[]>(byteCount);
        if (data)
            std::memcpy(s_copy.get(), data, byteCount);
        s_data = s_copy.get();
    } else {
        s_data = const_cast<void*>(data);
    }
    if (FrameGetMouseOver() != sourceFrameId)
        FrameMouseChangeOver(source);
    if (s_dragSource != source)
        return;
    FrameMouseProcessLast();
    if (s_dragSource != source)
        return;
    FrameMouseCloseTooltipUnless(nullptr);
    if (s_dragSource == source)
        BroadcastBegin(1, kind, s_data);
}

void FrameDragCancel() {
    if (!s_dragSource)
        return;
    s_effect = 0;
    FrameDragEnd();
}

uint32_t FrameGetDragKind() {
    return s_dragSource ? s_kind : 0;
}

uint32_t FrameGetDragEffect() {
    return s_dragSource ? s_effect : 0;
}

bool FrameIsDragSource(uint32_t frameId) {
    const CFrame* frame = FrameLookup(frameId);
    return frame && frame == s_dragSource;
}

bool FrameDragIsRunning() {
    return s_dragSource;
}

CFrame* FrameDragGetSource() {
    return s_dragSource;
}

CFrame* FrameDragGetTarget() {
    return s_dragTarget;
}

void FrameDragStep(CFrame* target, const FrameMouseEvent& evt) {
    ASSERTMSG(s_dragSource, "s_dragSource");
    if (!s_dragSource)
        return;
    CFrame* source = s_dragSource;
    const uint32_t targetId = target ? target->id : 0;
    if (target != s_dragTarget) {
        if (s_dragTarget)
            FrameDragLoseTarget();
        if (s_dragSource != source || (targetId && !(target = FrameIdGet(targetId))))
            return;
        if (target) {
            s_dragTarget = target;
            SetDragOver(target, true);
            if (s_dragSource != source || s_dragTarget != FrameIdGet(targetId))
                return;
        }
        FrameMouseCloseTooltipUnless(target);
    }
    const uint32_t remembered = s_effect;
    s_effect = 0;
    if (s_dragTarget)
        AskTarget(evt);
    if (s_dragSource != source)
        return;
    SendVisual(evt);
    if (s_dragSource == source && s_effect != remembered) {
        FrameDragMsg msg = Message(source, evt, s_data);
        msg.effect = s_effect;
        FrameDeliver(source, FRAME_MSG_DRAG_SOURCE_EFFECT, &msg, nullptr);
    }
}

bool FrameDragButtonStep() {
    const uint32_t held = FrameMouseGetLast().buttons;
    if (s_button != CANCEL_BUTTON && (held & (1u << CANCEL_BUTTON))) {
        FrameDragCancel();
        return true;
    }
    const bool released = !(held & (1u << s_button));
    if ((s_sticky & 1) == uint32_t(released))
        return false;
    CFrame* source = s_dragSource;
    s_effect = 0;
    if (s_dragTarget)
        AskTarget(FrameMouseGetLast());
    if (s_dragSource == source)
        FrameDragEnd();
    return true;
}

void FrameDragEnd() {
    CFrame* source = s_dragSource;
    if (!source)
        return;
    const uint32_t sourceId = source->id;
    s_dragSource = nullptr;
    // The end's messages carry the copy, which goes when they are done.
    const std::unique_ptr<uint8_t[]> copy = std::move(s_copy);
    void* const data = copy.get();
    const uint32_t kind = s_kind, effect = s_effect;
    FrameCursorDragEnd();
    const uint32_t targetId = s_dragTarget ? s_dragTarget->id : 0;
    if (s_dragTarget)
        FrameDragLoseTarget();
    FrameMouseCloseTooltipUnless(nullptr);
    FrameMouseRequestHitTest();
    const FrameMouseEvent& last = FrameMouseGetLast();
    if (CFrame* frame = FrameIdGet(sourceId)) {
        FrameDragMsg msg = Message(frame, last, data);
        msg.effect = effect;
        FrameDeliver(frame, FRAME_MSG_DRAG_SOURCE, &msg, nullptr);
    }
    CFrame* target = targetId ? FrameIdGet(targetId) : nullptr;
    if (effect && target) {
        uint32_t drop = effect;
        FrameDragMsg msg = Message(target, last, data);
        msg.effectOut = &drop;
        FrameDeliver(target, FRAME_MSG_DRAG_TARGET, &msg, nullptr);
    }
    BroadcastBegin(0, kind, data);
}

void FrameDragLoseTarget() {
    CFrame* target = s_dragTarget;
    s_dragTarget = nullptr;
    if (target)
        SetDragOver(target, false);
}

void FrameDragForget(CFrame* frame) {
    if (frame == s_dragTarget)
        s_dragTarget = nullptr;
    if (frame == s_dragSource) {
        s_dragSource = nullptr;
        s_copy.reset();
    }
}

void FrameDragReset() {
    s_dragSource = s_dragTarget = nullptr;
    s_copy.reset();
    s_data = nullptr;
    s_effect = 0;
}
