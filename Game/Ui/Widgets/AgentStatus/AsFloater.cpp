/*
 * Turns world points into places for floaters: a projection yields a unit-screen point and a
 * depth, the pin limits how far that point lies from the centre, and a linear map carries it into
 * a rectangle. The projection comes through one replaceable pointer that falls back to the world
 * view. The agent tests look up the controlled character afresh on each call.
 */
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliKennel.h"
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"
#include "Game/WorldView/WvContext.h"

#include <cmath>

namespace Ui::AgentStatus {

namespace {

class CFloaterWorldView final : public IFloaterWorld {
public:
    bool Project(const Vec3& world, Vec2* unitScreen, float* depth) override {
        if (!WorldViewExists() || !WorldView()->IsCameraAvailable())
            return false;
        WorldView()->WorldToScreen(&world, unitScreen, depth);
        return true;
    }
};

}  // namespace

IFloaterWorld* FloaterWorldView() {
    static CFloaterWorldView s_worldView;
    return &s_worldView;
}

namespace {
// Borrowed, not owned: the object set here must stay alive until another pointer or null replaces
// it.
IFloaterWorld* s_floaterWorld = nullptr;
}  // namespace

IFloaterWorld* FloaterWorld() { return s_floaterWorld ? s_floaterWorld : FloaterWorldView(); }

void FloaterWorldSet(IFloaterWorld* world) { s_floaterWorld = world; }

}  // namespace Ui::AgentStatus

Vec2 AgentStatusFloaterPin(Vec2 unitScreen, float depth) {
    const float lengthSquared = unitScreen.x * unitScreen.x + unitScreen.y * unitScreen.y;
    const float pin = AGENT_STATUS_FLOATER_PIN_DISTANCE;
    // Comparing squares spares the root for points that stay put: (3, 4) in front gives 25, which
    // is not above 25, while (6, 8) has length 10 and becomes (3, 4).
    if (depth >= 0 && lengthSquared <= pin * pin)
        return unitScreen;
    const float length = std::sqrt(lengthSquared);
    // A point behind the camera and almost at the centre has no usable direction to divide out.
    if (length < 0.000001f)
        return {0, 0};
    return {unitScreen.x / length * pin, unitScreen.y / length * pin};
}

Vec2 AgentStatusFloaterToRect(Vec2 unitScreen, const FrameRect& rect) {
    // Nothing is clamped: between x0 100 and x1 300, x 0 gives 200 and a pinned x of 5 gives 700.
    return {rect.x0 + (rect.x1 - rect.x0) * (unitScreen.x + 1) / 2,
            rect.y0 + (rect.y1 - rect.y0) * (unitScreen.y + 1) / 2};
}

bool AgentStatusIsControlledAgent(const IAgent* agent) {
    const CharClient::CCharacter* controlled = AgentStatusControlledCharacter();
    return agent && controlled && controlled->GetAgent() == agent;
}

bool AgentStatusIsControlledOrOwnedAgent(const IAgent* agent) {
    if (AgentStatusIsControlledAgent(agent))
        return true;
    const CharClient::CCharacter* controlled = AgentStatusControlledCharacter();
    const CharClient::CKennel* kennel = controlled ? controlled->GetKennel() : nullptr;
    const CharClient::CCharacter* pet = kennel ? kennel->GetActivePet() : nullptr;
    return agent && pet && pet->GetAgent() == agent;
}
