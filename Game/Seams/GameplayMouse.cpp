/*
 * Passes mouse drags and wheel turns to the world view's camera. Capture, look and wheel each ask
 * for the camera anew, so input that comes while none is available is dropped.
 */
#include "Game/Seams/GameplayMouse.h"

#include "Core/Basics/Math.h"
#include "Game/WorldView/WvContext.h"

namespace {

constexpr uint32_t kSeamMouseRightButton = 2;
constexpr int32_t kSeamWheelNotch = 120;

IWorldView* SeamMouseCamera() {
    return WorldViewExists() && WorldView()->IsCameraAvailable() ? WorldView() : nullptr;
}

}  // namespace

bool SeamGameplayMouseCaptures(uint32_t button) {
    return button == kSeamMouseRightButton && SeamMouseCamera();
}

void SeamGameplayMouseLook(uint32_t buttons, float dx, float dy) {
    if (IWorldView* camera = SeamMouseCamera()) {
        const Vec2 delta = {dx, dy};
        camera->OnMouseLook(static_cast<int>(buttons), &delta);
    }
}

int32_t SeamGameplayMouseNotches(int32_t delta) {
    const int32_t notches = delta / kSeamWheelNotch;
    // The division truncates toward zero: 250 gives 2, but 30 gives 0 and is raised to 1, so a
    // small turn still zooms.
    if (notches || !delta)
        return notches;
    return delta > 0 ? 1 : -1;
}

void SeamGameplayMouseWheel(int32_t delta) {
    if (IWorldView* camera = SeamMouseCamera())
        camera->OnMouseWheel(SeamGameplayMouseNotches(delta));
}
