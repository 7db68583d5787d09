#pragma once
// Drag inertia: a dragged 2-D position with its last movement, which dies
// away after the release, for things that coast after a drag (the
// character doll's turntable). A value type its owner embeds and drives
// from its mouse and frame-advance handlers.

#include "Core/Basics/Math.h"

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
// Damps the movement by the decay rate times dt, at least a tenth and at
// most all of it; true while it is still moving.
bool DragInertiaDecay(DragInertia* inertia, float dt);
