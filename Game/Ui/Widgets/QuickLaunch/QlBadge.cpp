// The badges and attention animations of the tray's buttons.
#include "Core/Common/Assert.h"
#include "Game/Config/Cfg.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Widgets/Common/AlertIcon.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/QuickLaunch/QlTrayInt.h"

namespace Ui::QuickLaunch {

// Gives 0 when the frame can't be created, so a caller must test the result before it uses the
// badge's interface.
uint32_t QlCreateBadge(uint32_t button, uint32_t childCode, int32_t layer) {
    const uint32_t badge = FrameCreate(button, QUICK_LAUNCH_BADGE_STYLE, childCode, AlertIconProc, nullptr);
    if (badge)
        FrameSetLayer(badge, layer);
    return badge;
}

void QlPlaceBadge(uint32_t button, uint32_t childCode, const FrameSizedMsg& sized) {
    if (const uint32_t badge = FrameGetChild(button, childCode)) {
        // The rectangle grows on the two sides the badge is placed against, so the badge hangs
        // over the button's corner. With x1 at 40 and a reach of 5, its right limit is 45.
        FrameRect margins = {sized.x0, sized.y0 - QL_BADGE_REACH, sized.x1 + QL_BADGE_REACH, sized.y1};
        FrameSetMargins(badge, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_BOTTOM, &margins, nullptr);
    }
}

void QlPulse(uint32_t button, uint32_t style, int32_t layer, Vec2 offset) {
    AttentionAnimationCreate(button, QUICK_LAUNCH_CHILD_ATTENTION, style, layer);
    // No size message is at hand here, so the size is read from the button. A 40 by 40 button with
    // offset 3,-2 puts the animation at 23,18.
    const Vec2 size = FrameGetSize(button);
    const float point[2] = {size.x / 2 + offset.x, size.y / 2 + offset.y};
    AttentionAnimationSetPosition(button, QUICK_LAUNCH_CHILD_ATTENTION, point);
    FrameInvalidateLayout(button);
}

void QlEndPulse(uint32_t button) {
    if (const uint32_t attention = FrameGetChild(button, QUICK_LAUNCH_CHILD_ATTENTION))
        FrameDestroy(attention);
}

// Uses the same formula as QlPulse, so callers must pass the same offset to both or the animation
// moves at the next layout.
void QlPlaceAttention(uint32_t button, const FrameSizedMsg& sized, Vec2 offset) {
    const float point[2] = {sized.width / 2 + offset.x, sized.height / 2 + offset.y};
    AttentionAnimationSetPosition(button, QUICK_LAUNCH_CHILD_ATTENTION, point);
}

uint32_t QlMailCountHigh() {
    const int32_t valueInt = Content::ContentValueGetInteger(
        *CfgTableGetValue(QUICK_LAUNCH_CFG_MAIL_COUNT_HIGH, Content::CONTENT_TYPE_INTEGER));
    ASSERTMSG(valueInt >= 0, "valueInt >= 0");
    // Without this test -1 would become a huge limit that no mail count reaches.
    return valueInt >= 0 ? uint32_t(valueInt) : 0;
}

}  // namespace Ui::QuickLaunch
