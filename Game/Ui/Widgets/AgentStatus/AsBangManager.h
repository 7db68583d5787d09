#pragma once
// The bangs over agents: one bang frame under the floater manager's frame
// for every agent whose current map marker has a bang picture and passes
// the marker filter, made, retargeted and removed on the marker client's
// notifications, and placed over its agent each frame for the floater
// manager. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/Marker/Cli/MkrCliContext.h"

#include <cstdint>

class IAgent;

namespace Ui::AgentStatus {
class IFloaterWorld;
}

// A bang's scale and opacity from its projected depth: the scale
// 240 / ((depth - 240) * 0.75 + 240), with the divisor at least 0.01,
// clamped to 0.3..10; the opacity full up to scale 1.3, gone from 2.6.
struct BangPlacement {
    float scale;
    float opacity;
    // How far the bang's lower edge lies below the projected point, in
    // pixels (130 times the scale, eased below scale 1).
    float lift;
};
BangPlacement AgentStatusBangPlacement(float depth);
// The world point a bang floats at: a gadget's bang anchor raised by 0.35
// of its height, any other agent's position raised by its full height
// (z grows downward).
Vec3 AgentStatusBangAnchor(const IAgent* agent);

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
    // Places, sizes and fades the bang over its agent (ownRect unused).
    void PositionChild(uint32_t childFrameId, const FrameRect& screenRect, const FrameRect& ownRect);

    // Makes or retargets the agent's bang when the marker qualifies.
    void AddBang(MarkerClient::IMarker* marker);
    // Retargets the agent's bang, or removes it when the agent has no
    // current marker any more.
    void UpdateBang(MarkerClient::IMarker* marker);

    void OnMarkerContextDestroyed(MarkerClient::IContext* context) override;
    void OnMarkerUpdate2(MarkerClient::IMarker* marker) override;
    void OnMarkerUpdate5(MarkerClient::IMarker* marker) override;

private:
    IFloaterWorld* m_world;
    MarkerClient::IContext* m_markerContext = nullptr;
    uint32_t m_floaterManagerFrameId = 0;
    uint32_t m_allocatedChildCodesFirst = 0;
    uint32_t m_allocatedChildCodesTerm = 0;
};

}  // namespace Ui::AgentStatus
