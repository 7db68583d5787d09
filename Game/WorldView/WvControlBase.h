#pragma once
// The camera controller interface: one controller at a time moves the
// camera rig's targets each frame. The camera manager builds and deletes
// the controllers; every other caller reaches them through this class.

#include "Core/Basics/Math.h"

#include <cstdint>

namespace WorldViewInt::Camera {

class CCamera;

// Yaw and pitch change per unit of mouse movement (pi / 1500).
inline constexpr float CAMERA_MOUSE_LOOK_RATE = 0.002094395f;
// Distance change per wheel notch.
inline constexpr float CAMERA_WHEEL_STEP = 75.0f;
// Mouse buttons whose drag turns the camera (bit 0 or bit 2).
inline constexpr int CAMERA_MOUSE_LOOK_BUTTONS = 5;

class CControlBase {
public:
    // The rig must not be null (reported, and every default body then does
    // nothing).
    explicit CControlBase(CCamera* camera);
    virtual ~CControlBase();
    CControlBase(const CControlBase&) = delete;
    CControlBase& operator=(const CControlBase&) = delete;

    virtual void Advance(float seconds) = 0;
    // Non-zero while the controller runs an input of its own (a recenter).
    virtual int IsInputActive();
    virtual void OnCameraCommand(int command);
    // With bit 0 or 2 of the buttons held, turns yaw and pitch by the delta.
    virtual void OnMouseLook(int buttons, const Vec2& delta);
    // Moves the distance target by 75 a notch inward; both current
    // distances jump to it.
    virtual void OnMouseWheel(int notches);
    virtual void OnTransition(float t);
    virtual void SetFocusToken(uint32_t low, uint32_t high);

protected:
    CCamera* m_controlledCamera;
};

}  // namespace WorldViewInt::Camera
