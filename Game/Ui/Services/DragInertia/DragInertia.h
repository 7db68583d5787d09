#pragma once
// Three small value types that widgets embed and drive from their mouse and
// frame-advance handlers:
// - the drag detector tells a click from the start of a drag (item, bag,
//   mail, guild and collection slots start drag-and-drop when it reports);
// - drag inertia keeps a dragged 2-D position with its last movement, which
//   dies away after the release, for things that coast after a drag (the
//   character doll's turntable, the paper doll, the world map);
// - the seconds counter counts seconds with whole-second change detection
//   and shows them as minutes and seconds (count-downs and count-ups).

#include "Core/Basics/Math.h"

#include <cstdint>

enum : uint8_t {
    INTERACTION_DRAG_ARMED = 0x01,
    INTERACTION_DRAG_DRAGGING = 0x02,
};

struct InteractionDrag {
    float thresholdSq;  // a squared distance in UI units, set by the owner
    uint8_t flags;      // INTERACTION_DRAG_*, 0 when the owner builds it
    Vec2 press;
};

// Remembers the press position and arms the detector; a drag already
// reported stays reported.
void InteractionDragArm(InteractionDrag* drag, Vec2 point);
// True exactly once per drag: on the first point farther (strictly) than
// the threshold from the press of an armed detector.
bool InteractionDragCheck(InteractionDrag* drag, Vec2 point);
// Disarms the detector and forgets the drag.
void InteractionDragReset(InteractionDrag* drag);

struct DragInertia {
    Vec2 position;
    Vec2 movement;  // the last step
    float decayRate;
    float stopThreshold;  // on the squared length of the movement
};

// Position and movement 0, decay rate 5 per second, stop threshold 0.01.
void DragInertiaInit(DragInertia* inertia);
// The movement becomes delta; the position moves by it.
void DragInertiaMoveBy(DragInertia* inertia, Vec2 delta);
// The position jumps to point; the movement is kept, so coasting goes on.
void DragInertiaSetPosition(DragInertia* inertia, Vec2 point);
// The movement becomes the step to point; the position becomes point.
void DragInertiaMoveTo(DragInertia* inertia, Vec2 point);
// Damps the movement by the decay rate times dt, at least a tenth and at
// most all of it; true while it is still moving.
bool DragInertiaDecay(DragInertia* inertia, float dt);

// A number of seconds, which may be negative.
struct SecondsCounter {
    float seconds;
};

// The whole seconds: the floor of the value.
int32_t SecondsCounterGetWhole(const SecondsCounter& counter);
void SecondsCounterSet(SecondsCounter* counter, int32_t wholeSeconds);
// Adds seconds; *changed tells whether the whole seconds changed.
void SecondsCounterAdd(SecondsCounter* counter, float seconds, bool* changed);
// The coded text "minutes:seconds" of the whole seconds' size, each at
// least two digits.
const char16_t* SecondsCounterFormat(const SecondsCounter& counter);
