#pragma once
// The motion of a visual character: each frame it turns the agent's raw
// state into the values the character shows and its other components
// read: the displayed facing (rotation and forward vector), the displayed
// movement direction, the displayed position and the visual movement
// mode. A non-player's change to a standing mode waits 40 ms; sudden
// quarter and half turns are passed to the animation machine; after some
// events the displayed position glides to the agent's for half a second.
// The blob shadow caster is told where to draw.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathQuat.h"
#include "Game/AgentView/AvShadowManager.h"

#include <cstdint>

namespace AgentView {

// What the motion reads of the visual character, its agent, its client
// character and the movement context.
class IAvCharMotionOwner {
public:
    virtual ~IAvCharMotionOwner() = default;

    virtual uint32_t GetAgentMode() const = 0;
    virtual uint32_t GetAgentMedium() const = 0;
    virtual Vec3 GetAgentPosition() const = 0;
    virtual Vec3 GetAgentFacing() const = 0;
    virtual Vec3 GetAgentVelocity() const = 0;
    virtual float GetAgentRadius() const = 0;
    // The character's model, or null (the shadow manager tints it).
    virtual IModel* GetAgentModel() const { return nullptr; }
    virtual bool IsPlayer() const = 0;
    // The client character moves in three dimensions (swimming).
    virtual bool Is3dMovement() const = 0;
    // The visual offset of the definition the model is built from; false
    // without one (always for players and monster player clones).
    virtual bool GetDefinitionOffset(Vec3* offset) const = 0;
    // When the movement context drives the agent: its facing and movement
    // direction; false otherwise.
    virtual bool GetMovementDrive(Vec3* facing, Vec3* movement) const = 0;

    // The visual character's timer queue.
    virtual void StartTimer(uint32_t id, uint32_t delayMs) = 0;
    virtual void CancelTimer(uint32_t id) = 0;
    virtual bool IsTimerPending(uint32_t id) const = 0;
    // A sudden turn (2D direction code) for the animation machine.
    virtual void SetTurnTransition(uint32_t turnCode) = 0;
};

// Where the blob shadow is drawn: the agent's position, scale 2 x radius.
struct AvCharShadowPlace {
    Vec3 position;
    float scale;
};

// The motion is also the character's shadow caster.
class CAvCharMotion final : public IAvShadowCaster {
public:
    static constexpr uint32_t MODE_DEBOUNCE_MS = 40;
    static constexpr float POSITION_BLEND_SECONDS = 0.5f;
    static constexpr float TURN_RATE = 15.0f;

    void Init(IAvCharMotionOwner* owner);
    void OnModelReady();
    void Advance(float elapsed);
    void OnModeTimer(uint32_t timerId);
    void StartPositionBlend();
    Vec3 GetScaledMovement() const;

    // The caster registers with the agent view's shadow manager, which
    // hands it a blob model or takes it away; while it has one, its advance
    // places the blob under the agent.
    void ShadowCasterInit();
    void ShadowCasterRelease();
    void ShadowCasterAdvance(float elapsed);
    bool GetShadowPlace(AvCharShadowPlace* out) const;
    CIGrModel* GetShadowBlob() const { return m_shadowBlob; }

    // IAvShadowCaster.
    Vec3 GetShadowPosition() const override { return m_owner->GetAgentPosition(); }
    IModel* GetShadowModel() const override { return m_owner->GetAgentModel(); }
    void SetShadowBlob(CIGrModel* blob) override { m_shadowBlob = blob; }

    const Quat& GetFacingRotation() const { return m_facingRotation; }
    const Quat& GetMovementRotation() const { return m_movementRotation; }
    const Vec3& GetFacingVector() const { return m_facing; }
    const Vec3& GetMovementVector() const { return m_movement; }
    const Vec3& GetLastGroundPosition() const { return m_lastGroundPosition; }
    const Vec3& GetDisplayedPosition() const { return m_position; }
    float GetPositionBlendTime() const { return m_blendTime; }
    uint32_t GetMovementMode() const { return m_mode; }

    // The rotation step toward a target: a snap when the two differ by
    // less than 0.03 degrees, else a spherical step of min(elapsed x 15, 1).
    static Quat RotationStep(const Quat& current, const Quat& target, float elapsed);

private:
    Vec3 Flatten(const Vec3& v) const;
    Vec3 TargetFacing() const;
    Vec3 TargetMovement() const;
    void UpdateMode();
    void UpdateFacing(float elapsed);
    void UpdateMovement(float elapsed);
    void UpdatePosition(float elapsed);

    IAvCharMotionOwner* m_owner = nullptr;
    Quat m_facingRotation = MATH_QUAT_IDENTITY;
    Quat m_movementRotation = MATH_QUAT_IDENTITY;
    Vec3 m_facing = {1.0f, 0.0f, 0.0f};
    Vec3 m_movement = {0.0f, 0.0f, 0.0f};
    Vec3 m_lastGroundPosition = {0.0f, 0.0f, 0.0f};
    Vec3 m_position = {0.0f, 0.0f, 0.0f};
    float m_blendTime = 0.0f;
    uint32_t m_mode = 9;
    bool m_shadowRegistered = false;
    CIGrModel* m_shadowBlob = nullptr;
};

}  // namespace AgentView
