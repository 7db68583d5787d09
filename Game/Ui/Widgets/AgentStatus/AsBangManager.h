#pragma once
// The bangs over agents: one bang frame under the floater manager's frame
// for every agent whose current map marker has a bang picture and passes
// the marker filter, made, retargeted and removed on the marker client's
// notifications, and placed over its agent each frame for the floater
// manager. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterCodes.h"

#include <cstdint>

class IAgent;

namespace Ui::AgentStatus {
class IFloaterWorld;
}

// Where a bang over an agent goes in the floater manager's frame, and how
// opaque it is there.
struct BangLayout {
    Vec2 position;  // lower-left corner, snapped to the pixel grid
    Vec2 size;
    float opacity;
};
// The scale of a bang at a projected depth: 240 / ((depth - 240) * 0.75 +
// 240), the divisor at least 0.01, clamped to 0.3..10.
float AgentStatusBangScale(float depth);
// Full up to scale 1.3, gone from 2.6: bangs fade out when very close.
float AgentStatusBangOpacity(float scale);
// The world point a bang floats at: a gadget's bang anchor raised by 0.35
// of its height, any other agent's position raised by its full height
// (z grows downward).
Vec3 AgentStatusBangAnchor(IAgent* agent);
// The bang of the native size over the agent, in the screen rectangle of
// the floater manager's frame; false when the world cannot project.
bool AgentStatusBangLayout(IAgent* agent, Ui::AgentStatus::IFloaterWorld* world, const FrameRect& screenRect,
                           Vec2 nativeSize, BangLayout* layout);

namespace Ui::AgentStatus {

class CBangManager final : public MarkerClient::IMarkerNotify {
public:
    explicit CBangManager(IFloaterWorld* world) : m_world(world) {}
    ~CBangManager();
    CBangManager(const CBangManager&) = delete;
    CBangManager& operator=(const CBangManager&) = delete;

    // Once, when the floater manager's frame exists: bangs for the markers
    // the marker client holds, then listens to it.
    void Init(uint32_t frameId, uint32_t firstCode, uint32_t termCode);

    bool OwnsChild(uint32_t childFrameId) const;
    // The world position of the child's marker.
    Vec3 GetChildAnchor(uint32_t childFrameId) const;
    // Places, sizes and fades the bang over its agent (ownRect unused); a
    // bang whose agent is not in the world becomes fully transparent.
    void PositionChild(uint32_t childFrameId, const FrameRect& screenRect, const FrameRect& ownRect);

    // Makes or retargets the agent's bang when the marker is the agent's
    // bang (MarkerClient::IContext::GetAgentBang), has a bang picture and
    // is not hidden from the controlled character (MarkerConstIsHidden).
    void AddBang(MarkerClient::IMarker* marker);
    // Retargets the agent's bang, or removes it when the agent has no
    // bang any more.
    void UpdateBang(MarkerClient::IMarker* marker);
    // The agent's bang frame; 0 for none.
    uint32_t FindBang(uint32_t agentId) const;

    // The context has dropped the manager from its listeners: takes every
    // bang.
    void OnMarkerContextDestroyed() override;
    void OnMarkerUpdate2(MarkerClient::IMarker* marker) override;
    void OnMarkerUpdate5(MarkerClient::IMarker* marker) override;

private:
    static bool IsFiltered(const MarkerClient::IMarker* marker);

    IFloaterWorld* m_world;
    MarkerClient::IContext* m_markerContext = nullptr;
    // The bangs by agent id, at codes of the range Init gave.
    CFloaterChildren m_bangs;
};

}  // namespace Ui::AgentStatus
