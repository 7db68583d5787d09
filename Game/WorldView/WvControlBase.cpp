/*
 * Supplies the default reactions of a camera controller. Mouse look and wheel write straight to
 * the rig, while commands, transitions and focus tokens are ignored. A derived controller must add
 * Advance and overrides the rest as needed.
 */
#include "Game/WorldView/WvControlBase.h"

#include "Core/Common/Assert.h"
#include "Game/WorldView/WvCamera.h"

namespace WorldViewInt::Camera {

CControlBase::CControlBase(CCamera* camera) : m_controlledCamera(camera) {
    ASSERT(m_controlledCamera);
}

CControlBase::~CControlBase() = default;

int CControlBase::IsInputActive() {
    return 0;
}

void CControlBase::OnCameraCommand(int) {}

void CControlBase::OnMouseLook(int buttons, const Vec2& delta) {
    if (!m_controlledCamera || !(buttons & CAMERA_MOUSE_LOOK_BUTTONS))
        return;
    if (delta.x != 0.0f) {
        const float yaw = m_controlledCamera->GetYawTarget() - delta.x * CAMERA_MOUSE_LOOK_RATE;
        m_controlledCamera->SetYawTarget(yaw);
        // Target and current yaw move together, so no easing is left over.
        m_controlledCamera->SetYaw(yaw);
    }
    if (delta.y != 0.0f)
        m_controlledCamera->SetPitch(m_controlledCamera->GetPitchTarget() + delta.y * CAMERA_MOUSE_LOOK_RATE);
}

void CControlBase::OnMouseWheel(int notches) {
    if (!m_controlledCamera || notches == 0)
        return;
    m_controlledCamera->ClampDistance(m_controlledCamera->GetDistanceTarget() -
                                      static_cast<float>(notches) * CAMERA_WHEEL_STEP);
    // Reads the target back because ClampDistance may have limited it: two notches from 600 ask
    // for 450, but a minimum of 500 would give 500.
    const float distance = m_controlledCamera->GetDistanceTarget();
    m_controlledCamera->SetDistance(distance);
    m_controlledCamera->SetReverseDistance(distance);
}

void CControlBase::OnTransition(float) {}

void CControlBase::SetFocusToken(uint32_t, uint32_t) {}

}  // namespace WorldViewInt::Camera
