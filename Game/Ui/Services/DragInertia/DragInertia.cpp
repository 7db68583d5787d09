#include "Game/Ui/Services/DragInertia/DragInertia.h"

#include <algorithm>

namespace {

constexpr float DRAG_INERTIA_DECAY_RATE = 5.0f;
constexpr float DRAG_INERTIA_STOP_THRESHOLD = 0.01f;
constexpr float DRAG_INERTIA_MIN_DAMPING = 0.1f;

}  // namespace

void DragInertiaInit(DragInertia* inertia) {
    *inertia = {{0, 0}, {0, 0}, DRAG_INERTIA_DECAY_RATE, DRAG_INERTIA_STOP_THRESHOLD};
}

void DragInertiaMoveBy(DragInertia* inertia, Vec2 delta) {
    inertia->movement = delta;
    inertia->position = inertia->position + delta;
}

bool DragInertiaDecay(DragInertia* inertia, float dt) {
    const float damping = std::max(std::min(inertia->decayRate * dt, 1.0f), DRAG_INERTIA_MIN_DAMPING);
    inertia->movement.x *= 1 - damping;
    inertia->movement.y *= 1 - damping;
    const Vec2 m = inertia->movement;
    return m.x * m.x + m.y * m.y > inertia->stopThreshold;
}
