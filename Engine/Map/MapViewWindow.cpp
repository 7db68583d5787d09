/*
 * Recentres a window's square on a position once position or radius has drifted past the
 * threshold, and tells the caller whether it did.
 */
#include "Engine/Map/MapModuleApi.h"

#include <cmath>

bool ViewWindowUpdate(ViewWindow* window, const Vec3& position, float radius) {
    const float threshold = window->threshold;
    // The distance includes z, so a change of height alone can move the window.
    const bool moved = MathLengthSq(position - window->position) > threshold * threshold;
    if (!moved && !(std::fabs(radius - window->radius) > threshold))
        return false;
    window->position = position;
    window->rect = {position.x - radius, position.y - radius, position.x + radius,
                    position.y + radius};
    window->radius = radius;
    return true;
}
