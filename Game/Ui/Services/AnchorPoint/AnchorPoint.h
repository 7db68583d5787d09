#pragma once
// Anchor points: screen positions that widgets publish for others to point
// at or place by (ids 0 to 53, zero at start), each with a usable flag and
// a changed flag, and two computed ones (54 the screen's centre, 55 the
// centre at 0.7 of its height), always usable. A publisher's write marks
// its point changed; the advance tells every listener of each changed
// point once. The table and its listeners live for the whole process.
// Client context thread only.

#include "Core/Basics/Math.h"

#include <cstdint>

enum : uint32_t {
    ANCHOR_POINTS = 54,
    ANCHOR_POINT_SCREEN_CENTER = 54,
    ANCHOR_POINT_SCREEN_UPPER = 55,
    ANCHOR_POINT_TERM = 56,
    // The flags a publisher gives: 0 or ANCHOR_POINT_FLAG_USABLE.
    ANCHOR_POINT_FLAG_USABLE = 1u << 0,
    ANCHOR_POINT_FLAG_USABLE_END = 2,
    ANCHOR_POINT_FLAG_CHANGED = 1u << 1,
    // The hint anchor kinds; the last one is a hint without an anchor.
    ANCHOR_POINT_HINT_KINDS = 38,
    ANCHOR_POINT_HINT_NONE = 37,
    // The instance leave button's place, read by the scene dialog manager.
    ANCHOR_POINT_LEAVE_BUTTON = 1,
    // The points the gameplay scene publishes and reads.
    ANCHOR_POINT_GAMEPLAY_RIGHT = 0,
    ANCHOR_POINT_GAMEPLAY_LOW_LEFT = 12,
    ANCHOR_POINT_GAMEPLAY_LOW_LEFT_2 = 14,
    ANCHOR_POINT_GAMEPLAY_ABOVE_HUD = 15,
    ANCHOR_POINT_HUD = 20,
};

namespace Ui {

class IAnchorPointNotify {
public:
    // The point in screen coordinates.
    virtual void OnAnchorPointChanged(const Vec2& point, uint32_t id) = 0;

protected:
    ~IAnchorPointNotify() = default;
};

}  // namespace Ui

// The point in screen coordinates; an id of ANCHOR_POINT_TERM or more is
// asserted and answers (0, 0).
Vec2 AnchorPointGet(uint32_t id);
// The usable flag (1 for the computed points); an id of ANCHOR_POINT_TERM
// or more is asserted and answers 0.
uint32_t AnchorPointGetFlags(uint32_t id);
// The writes mark the point changed. An id of ANCHOR_POINTS or more, or
// flags of ANCHOR_POINT_FLAG_USABLE_END or more, are asserted and store
// nothing.
void AnchorPointSetFlags(uint32_t id, uint32_t flags);
// Stores the point (screen coordinates), keeping the usable flag.
void AnchorPointSetPos(uint32_t id, Vec2 point);
void AnchorPointSet(uint32_t id, Vec2 point, uint32_t flags);
// The point local to the frame, stored in screen coordinates.
void AnchorPointSetFromFrame(uint32_t frameId, uint32_t id, Vec2 point);
// A listener already listed is not listed again.
void AnchorPointAddNotify(Ui::IAnchorPointNotify* notify);
void AnchorPointRemoveNotify(Ui::IAnchorPointNotify* notify);
// Tells the listeners of each point changed since the last advance, in id
// order, and clears its changed flag.
void AnchorPointAdvance();
// The anchor point of a hint's anchor kind; a kind past the table is
// asserted and answers the screen's centre.
uint32_t AnchorPointFromHintAnchor(uint32_t kind);
