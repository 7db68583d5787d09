#pragma once
// The movement context: the player's movement controls (keys, mouse
// buttons, game-pad sticks) become the move direction and facing of the
// controlled character. One process-wide object, `MovementContextGet`; the
// view activates it when gameplay begins, advances it once per frame and
// deactivates it when gameplay ends. The gameplay scene routes the movement
// controls to it, the camera asks it for the facing and the move direction,
// the view asks it whether the player is idle.
// Client context thread only.

#include "Core/Basics/Math.h"

#include <cstdint>

class IAgent;

namespace Movement {

// The movement controls (game control ids) and the one mouse control.
enum : uint32_t {
    MV_CONTROL_AUTO_RUN = 128,
    MV_CONTROL_MOUSE_MOVE_UP = 133,
    MV_CONTROL_MOVE_DOWN_WALK = 150,
    MV_CONTROL_MOVE_UP = 151,
    MV_CONTROL_STRAFE_LEFT = 173,
    MV_CONTROL_STRAFE_RIGHT = 174,
    MV_CONTROL_TURN_LEFT = 183,
    MV_CONTROL_TURN_RIGHT = 184,
    MV_CONTROL_WALK_BACKWARD = 199,
    MV_CONTROL_WALK_FLIP = 200,
    MV_CONTROL_WALK_FORWARD = 201,
};

// Held states of the movement controls (the about-face is a one-shot).
enum : uint32_t {
    MV_KEY_AUTO_RUN = 0,
    MV_KEY_FORWARD = 1,
    MV_KEY_BACKWARD = 2,
    MV_KEY_STRAFE_LEFT = 3,
    MV_KEY_STRAFE_RIGHT = 4,
    MV_KEY_TURN_LEFT = 5,
    MV_KEY_TURN_RIGHT = 6,
    MV_KEY_UP = 7,
    MV_KEY_DOWN_WALK = 8,
    KEYSTATES = 9,
};

// Mouse-button bits the gameplay scene gives; 0x1 and 0x4 together are
// both buttons (they run forward).
enum : uint32_t {
    MV_MOUSE_LEFT = 0x1,
    MV_MOUSE_MIDDLE = 0x2,
    MV_MOUSE_RIGHT = 0x4,
};

// Directions of an evade.
enum : uint32_t {
    CHAR_EVADE_BACK = 0,
    CHAR_EVADE_BACK_LEFT = 1,
    CHAR_EVADE_BACK_RIGHT = 2,
    CHAR_EVADE_FORWARD = 3,
    CHAR_EVADE_FORWARD_LEFT = 4,
    CHAR_EVADE_FORWARD_RIGHT = 5,
    CHAR_EVADE_LEFT = 6,
    CHAR_EVADE_RIGHT = 7,
    CHAR_EVADE_DIRECTIONS = 8,
};

// An object the character can walk up to: flag 0x10000000 uses the second
// point, else flag 0x2 the first.
struct MvInteractionObject {
    uint32_t flags;
    Vec3 firstPoint;
    Vec3 secondPoint;
};

class IMovementNotify {
public:
    // Called whenever the idle state changes.
    virtual void OnIdleChanged(bool idle) = 0;

protected:
    ~IMovementNotify() = default;
};

class IMovementContext {
public:
    virtual void Advance(float seconds) = 0;
    // Whether an evade could be requested.
    virtual bool RequestEvade() = 0;
    virtual void FaceAgent(IAgent* agent) = 0;
    virtual void DeactivateIfActive() = 0;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    virtual void AddNotify(IMovementNotify* notify) = 0;
    virtual void RemoveNotify(IMovementNotify* notify) = 0;
    virtual void StopAutoMove() = 0;
    virtual void FaceInteractionPoint(const MvInteractionObject& object) = 0;
    virtual bool GoToMapPoint(uint32_t pointId) = 0;
    // Normalised screen point (-1 to 1); the character's answer, 0 without
    // a hit or a controlled character.
    virtual uint32_t GoToScreenPoint(const Vec2& screenPoint) = 0;
    virtual Vec3 GetFacing() const = 0;
    virtual void GetButtons(uint32_t* buttonCount, const uint32_t** buttonArray) const = 0;
    virtual void GetKeys(uint32_t* keyCount, const uint32_t** keyArray) const = 0;
    virtual Vec3 GetMoving() const = 0;
    virtual Vec3 GetInput() const = 0;
    virtual float GetTurn() const = 0;
    virtual bool IsAutoRun() const = 0;
    virtual bool IsIdle() const = 0;
    // 1 when the control was one of the context's.
    virtual uint32_t OnButtonDown(uint32_t control) = 0;
    virtual uint32_t OnButtonUp(uint32_t control) = 0;
    virtual void RefreshIdle() = 0;
    virtual void OnKeyDown(uint32_t control, uint32_t* keyConsumed) = 0;
    virtual void OnKeyUp(uint32_t control) = 0;
    virtual void SetMouseButtons(uint32_t bits) = 0;
    virtual void SetMouseButtonsQuiet(uint32_t bits) = 0;

protected:
    ~IMovementContext() = default;
};

}  // namespace Movement

Movement::IMovementContext* MovementContextGet();
