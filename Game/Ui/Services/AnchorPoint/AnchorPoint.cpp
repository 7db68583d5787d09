/*
 * Keeps a process-wide table of screen points and tells listeners which ones changed. The setters
 * check their arguments, store and set the changed bit, but call no listener. AnchorPointAdvance
 * later turns each set bit into one walk over the listeners, so several writes between two
 * advances give one notice with the last position. Reads see a write at once and do not wait for
 * the advance.
 */
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"

#include "Core/Collections/NotifyList.h"
#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameCore.h"

namespace {

struct AnchorPointEntry {
    Vec2 pos;
    uint32_t flags;
};

AnchorPointEntry s_anchorPoints[ANCHOR_POINTS];
TNotifyList<Ui::IAnchorPointNotify> s_anchorPointNotify;

// Indexed by hint kind, with a point id as the value: kind 0 gives 17, kind 8 gives 23, kind 37
// gives 54. Each entry is below ANCHOR_POINT_TERM, so a result can be read with AnchorPointGet,
// but 54 is computed and the setters refuse it.
constexpr uint8_t kAnchorPointOfHint[ANCHOR_POINT_HINT_KINDS] = {
    17, 19, 24, 4,  5,  6,  7,  8,                   // 0-7
    23, 1,  2,  3,  44, 45, 46, 47,                  // 8-15
    9,  10, 26, 27, 28, 31, 32, 33,                  // 16-23
    34, 35, 36, 37, 38, 39, 40, 41,                  // 24-31
    42, 50, 51, 52, 53, ANCHOR_POINT_SCREEN_CENTER,  // 32-37
};

bool AnchorPointReadable(uint32_t id) {
    ASSERTMSG(id < ANCHOR_POINT_TERM, "id < ANCHOR_POINT_TERM");
    return id < ANCHOR_POINT_TERM;
}

bool AnchorPointWritable(uint32_t id) {
    ASSERTMSG(id < ANCHOR_POINTS, "id < ANCHOR_POINTS");
    return id < ANCHOR_POINTS;
}

bool AnchorPointFlagsValid(uint32_t flags) {
    ASSERTMSG(flags < ANCHOR_POINT_FLAG_USABLE_END, "flags < ANCHOR_POINT_FLAG_USABLE_END");
    return flags < ANCHOR_POINT_FLAG_USABLE_END;
}

}  // namespace

Vec2 AnchorPointGet(uint32_t id) {
    if (!AnchorPointReadable(id))
        return {0, 0};
    if (id < ANCHOR_POINTS)
        return s_anchorPoints[id].pos;
    const Vec2 screen = FrameGetScreenSize();
    return {screen.x * 0.5f, screen.y * (id == ANCHOR_POINT_SCREEN_CENTER ? 0.5f : 0.7f)};
}

uint32_t AnchorPointGetFlags(uint32_t id) {
    if (!AnchorPointReadable(id))
        return 0;
    // The changed bit is bookkeeping for the advance, so it is masked out and callers can compare
    // the answer with ANCHOR_POINT_FLAG_USABLE directly.
    if (id < ANCHOR_POINTS)
        return s_anchorPoints[id].flags & ~ANCHOR_POINT_FLAG_CHANGED;
    return ANCHOR_POINT_FLAG_USABLE;
}

void AnchorPointSetFlags(uint32_t id, uint32_t flags) {
    if (AnchorPointWritable(id) && AnchorPointFlagsValid(flags))
        s_anchorPoints[id].flags = flags | ANCHOR_POINT_FLAG_CHANGED;
}

void AnchorPointSetPos(uint32_t id, Vec2 point) {
    if (!AnchorPointWritable(id))
        return;
    s_anchorPoints[id].pos = point;
    s_anchorPoints[id].flags |= ANCHOR_POINT_FLAG_CHANGED;
}

void AnchorPointSet(uint32_t id, Vec2 point, uint32_t flags) {
    if (AnchorPointWritable(id) && AnchorPointFlagsValid(flags))
        s_anchorPoints[id] = {point, flags | ANCHOR_POINT_FLAG_CHANGED};
}

void AnchorPointSetFromFrame(uint32_t frameId, uint32_t id, Vec2 point) {
    AnchorPointSetPos(id, FrameLocalToScreen(frameId, point));
}

void AnchorPointAddNotify(Ui::IAnchorPointNotify* notify) {
    if (notify && !s_anchorPointNotify.Contains(notify))
        s_anchorPointNotify.Add(notify);
}

void AnchorPointRemoveNotify(Ui::IAnchorPointNotify* notify) {
    s_anchorPointNotify.Remove(notify);
}

void AnchorPointAdvance() {
    for (uint32_t id = 0; id < ANCHOR_POINTS; ++id) {
        AnchorPointEntry& point = s_anchorPoints[id];
        if (!(point.flags & ANCHOR_POINT_FLAG_CHANGED))
            continue;
        // The bit is cleared and the position copied before the walk. A listener that writes this
        // same point marks it again for the next advance, and the listeners after it still get the
        // position this walk began with. A write to a higher id is met later in this same loop.
        point.flags &= ~ANCHOR_POINT_FLAG_CHANGED;
        const Vec2 pos = point.pos;
        s_anchorPointNotify.Walk([&](Ui::IAnchorPointNotify* notify) { notify->OnAnchorPointChanged(pos, id); });
    }
}

uint32_t AnchorPointFromHintAnchor(uint32_t kind) {
    ASSERTMSG(kind < ANCHOR_POINT_HINT_KINDS, "kind < ANCHOR_POINT_HINT_KINDS");
    return kind < ANCHOR_POINT_HINT_KINDS ? uint32_t(kAnchorPointOfHint[kind]) : uint32_t(ANCHOR_POINT_SCREEN_CENTER);
}
