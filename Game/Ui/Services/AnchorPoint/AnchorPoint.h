#pragma once
// Anchor points: screen positions that widgets publish for others to point
// at or place by (ids 0 to 53, zero at start), and two computed ones (54
// the screen's centre, 55 the centre at 0.7 of its height). A publisher
// marks its point changed; the advance tells every listener of each
// changed point once. This is what the dialogs ask of it until the HUD's
// widgets publish their points. Client context thread only.

#include "Core/Basics/Math.h"

#include <cstdint>

enum : uint32_t {
    ANCHOR_POINTS = 54,
    ANCHOR_POINT_SCREEN_CENTER = 54,
    ANCHOR_POINT_SCREEN_UPPER = 55,
    ANCHOR_POINT_TERM = 56,
    // The instance leave button's place.
    ANCHOR_POINT_LEAVE_BUTTON = 1,
};

namespace Ui {

class IAnchorPointNotify {
public:
    virtual void OnAnchorPointChanged(const Vec2& point, uint32_t id) = 0;

protected:
    ~IAnchorPointNotify() = default;
};

}  // namespace Ui

// The point in screen coordinates; an id of ANCHOR_POINT_TERM or more is
// asserted and answers (0, 0).
Vec2 AnchorPointGet(uint32_t id);
// Stores the point (screen coordinates) and marks it changed; an id of
// ANCHOR_POINTS or more is asserted and stores nothing.
void AnchorPointSetPos(uint32_t id, Vec2 point);
// A listener already listed is not listed again.
void AnchorPointAddNotify(Ui::IAnchorPointNotify* notify);
void AnchorPointRemoveNotify(Ui::IAnchorPointNotify* notify);
// Tells the listeners of each point changed since the last advance.
void AnchorPointAdvance();
