#pragma once
// Markers over the attack targets of prop bosses: the points of a large
// gadget the player can hit. The manager, owned by the floater manager,
// listens to the agent view and keeps one marker frame per attack target
// under the floater manager's frame; the frame draws the marker picture
// (the focused one when the target is selected or hovered) while its
// attack target is active. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/AgentView/AvContext.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterCodes.h"

#include <cstdint>

class IAgent;

namespace Ui::AgentStatus {
class IFloaterWorld;
}

enum : uint32_t {
    PROP_BOSS_TARGET_MSG_SET_AGENT = 72,  // IAgent*
    PROP_BOSS_TARGET_MSG_GET_AGENT = 73,  // out IAgent**
    // The marker pictures (128 x 128): focused (selected or hovered), and not.
    PROP_BOSS_TARGET_ART_FOCUSED = 156792,
    PROP_BOSS_TARGET_ART = 156793,
};
inline constexpr float PROP_BOSS_TARGET_SIZE = 128.0f;
// Markers at this depth or more from the view plane are hidden.
inline constexpr float PROP_BOSS_TARGET_HIDE_DEPTH = 5000.0f;

// A marker's scale at a projected depth: 2 at the camera, 1 from 1000 on.
float AgentStatusPropBossTargetScale(float depth);
// Where a marker of the native size goes over the unit-screen point at the
// depth in the screen rectangle: centred on the point, its lower edge 32
// times the scale above it.
struct PropBossTargetLayout {
    bool shown;  // nearer than the hide depth on either side of the view plane
    Vec2 position;
    Vec2 size;
};
PropBossTargetLayout AgentStatusPropBossTargetLayout(Vec2 unitScreen, float depth, const FrameRect& screenRect,
                                                     Vec2 nativeSize);
bool AgentShouldHavePropBossTarget(const IAgent* agent);
// The marker picture of an attack target that is, or is not, the selected
// or hovered agent.
uint32_t AgentStatusPropBossTargetArt(bool focused);

namespace Ui::AgentStatus {

class CPropBossTargetManager final : public IAvContextNotify {
public:
    explicit CPropBossTargetManager(IFloaterWorld* world) : m_world(world) {}
    ~CPropBossTargetManager();
    CPropBossTargetManager(const CPropBossTargetManager&) = delete;
    CPropBossTargetManager& operator=(const CPropBossTargetManager&) = delete;

    // Once, when the floater manager's frame exists: markers for the attack
    // targets the agent view shows, then listens to it.
    void Init(uint32_t frameId, uint32_t firstCode, uint32_t termCode);

    bool OwnsChild(uint32_t childFrameId) const;
    // The attack target's marker point.
    Vec3 GetChildAnchor(uint32_t childFrameId) const;
    // Shows the marker within the hide depth and places it over its
    // attack target (ownRect unused).
    void PositionChild(uint32_t childFrameId, const FrameRect& screenRect, const FrameRect& ownRect);

    // Whether a marker was made.
    bool AddMarker(IAgent* agent);
    void RemoveMarker(const IAgent* agent);

    void OnAvAttackTargetCreated(IAvGadgetAttackTarget* attackTarget) override;
    void OnAvAttackTargetDestroyed(IAvGadgetAttackTarget* attackTarget) override;

    // The agent's marker frame; 0 for none.
    uint32_t FindMarker(const IAgent* agent) const;

private:
    IFloaterWorld* m_world;
    IAvContext* m_agentView = nullptr;
    // The markers by agent id, at codes of the range Init gave.
    CFloaterChildren m_markers;
};

}  // namespace Ui::AgentStatus

void AgentStatusPropBossTargetProc(const FrameMsgHdr* hdr, void* param, void* out);
