/*
 * Stub whose queries answer like a context at rest: idle, no auto-run, zero input and turn. The
 * facing is still a unit vector along x, so a caller can use it as a direction. Requests are
 * refused and button and key presses are reported as not consumed, so the caller under test sees
 * no movement handling until a derived class overrides a method.
 */
#pragma once
// A movement context that does nothing, for the tests of its callers:
// derive and log the calls a test looks at.

#include "Game/Movement/MvContext.h"

class CMvTestContext : public Movement::IMovementContext {
public:
    void Advance(float seconds) override {}
    bool RequestEvade() override { return false; }
    void FaceAgent(IAgent* agent) override {}
    void DeactivateIfActive() override {}
    void Activate() override {}
    void Deactivate() override {}
    void AddNotify(Movement::IMovementNotify* notify) override {}
    void RemoveNotify(Movement::IMovementNotify* notify) override {}
    void StopAutoMove() override {}
    void FaceInteractionPoint(const Movement::MvInteractionObject& object) override {}
    bool GoToMapPoint(uint32_t pointId) override { return false; }
    uint32_t GoToScreenPoint(const Vec2& screenPoint) override { return 0; }
    Vec3 GetFacing() const override { return {1.0f, 0.0f, 0.0f}; }
    // Only the count is written; the array pointer keeps the caller's value and must not be read
    // when the count is 0.
    void GetButtons(uint32_t* buttonCount, const uint32_t** buttonArray) const override { *buttonCount = 0; }
    void GetKeys(uint32_t* keyCount, const uint32_t** keyArray) const override { *keyCount = 0; }
    Vec3 GetMoving() const override { return {}; }
    Vec3 GetInput() const override { return {}; }
    float GetTurn() const override { return 0.0f; }
    bool IsAutoRun() const override { return false; }
    bool IsIdle() const override { return true; }
    uint32_t OnButtonDown(uint32_t control) override { return 0; }
    uint32_t OnButtonUp(uint32_t control) override { return 0; }
    void RefreshIdle() override {}
    void OnKeyDown(uint32_t control, uint32_t* keyConsumed) override { *keyConsumed = 0; }
    void OnKeyUp(uint32_t control) override {}
    void SetMouseButtons(uint32_t bits) override {}
    void SetMouseButtonsQuiet(uint32_t bits) override {}
};
