#pragma once
// What the floating widgets over agents share (the combat text and the
// info bars): the projection of world points onto the unit screen, the
// pinning of points behind the camera or far off the screen, the mapping
// of unit-screen points into the floater frame, and the tests of whether
// an agent is the controlled character's or owned by it. Client context
// thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

class IAgent;

namespace Ui::AgentStatus {

// World points onto the unit screen (x and y in -1..1 on the screen) and
// their depth (negative: behind the camera).
class IFloaterWorld {
public:
    // False when there is no camera to project with.
    virtual bool Project(const Vec3& world, Vec2* unitScreen, float* depth) = 0;

protected:
    ~IFloaterWorld() = default;
};

// The world view's projection.
IFloaterWorld* FloaterWorldView();
// The projection the floaters use: the world view's unless another was
// set (a test's camera); null sets the world view's again.
IFloaterWorld* FloaterWorld();
void FloaterWorldSet(IFloaterWorld* world);

}  // namespace Ui::AgentStatus

// Points farther than this from the centre of the unit screen, and points
// behind the camera, are pinned at this distance in their direction.
inline constexpr float AGENT_STATUS_FLOATER_PIN_DISTANCE = 5.0f;

// The unit-screen point to place a floater at: the point itself, or, when
// the depth is negative or it lies beyond the pin distance, its direction
// (zero below a length of 0.000001) times the pin distance.
Vec2 AgentStatusFloaterPin(Vec2 unitScreen, float depth);
// The unit-screen point mapped from -1..1 into the rectangle.
Vec2 AgentStatusFloaterToRect(Vec2 unitScreen, const FrameRect& rect);

// Whether the agent is the controlled character's (false for none).
bool AgentStatusIsControlledAgent(const IAgent* agent);
// The controlled character's agent, or the agent of the active pet of its
// kennel.
bool AgentStatusIsControlledOrOwnedAgent(const IAgent* agent);
