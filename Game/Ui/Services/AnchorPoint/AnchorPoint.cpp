#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"

#include "Core/Collections/NotifyList.h"
#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameCore.h"

namespace {

struct AnchorPoint {
    Vec2 pos;
    bool changed;
};

AnchorPoint s_anchorPoints[ANCHOR_POINTS];
TNotifyList<Ui::IAnchorPointNotify> s_anchorPointNotify;

}  // namespace

Vec2 AnchorPointGet(uint32_t id) {
    ASSERTMSG(id < ANCHOR_POINT_TERM, "id < ANCHOR_POINT_TERM");
    if (id < ANCHOR_POINTS)
        return s_anchorPoints[id].pos;
    const Vec2 screen = FrameGetScreenSize();
    switch (id) {
    case ANCHOR_POINT_SCREEN_CENTER: return {screen.x * 0.5f, screen.y * 0.5f};
    case ANCHOR_POINT_SCREEN_UPPER: return {screen.x * 0.5f, screen.y * 0.7f};
    default: return {0, 0};
    }
}

void AnchorPointSetPos(uint32_t id, Vec2 point) {
    ASSERTMSG(id < ANCHOR_POINTS, "id < ANCHOR_POINTS");
    if (id < ANCHOR_POINTS)
        s_anchorPoints[id] = {point, true};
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
        AnchorPoint& point = s_anchorPoints[id];
        if (!point.changed)
            continue;
        point.changed = false;
        const Vec2 pos = point.pos;
        s_anchorPointNotify.Walk([&](Ui::IAnchorPointNotify* notify) { notify->OnAnchorPointChanged(pos, id); });
    }
}
