#include "Game/Ui/Widgets/AgentStatus/AsBangManager.h"

BangPlacement AgentStatusBangPlacement(float) { return {1, 1, 130}; }
Vec3 AgentStatusBangAnchor(const IAgent*) { return {0, 0, 0}; }

namespace Ui::AgentStatus {

CBangManager::~CBangManager() = default;
void CBangManager::Init(uint32_t, uint32_t, uint32_t) {}
bool CBangManager::OwnsChild(uint32_t) const { return false; }
Vec3 CBangManager::GetChildAnchor(uint32_t) const { return {0, 0, 0}; }
void CBangManager::PositionChild(uint32_t, const FrameRect&, const FrameRect&) {}
void CBangManager::AddBang(MarkerClient::IMarker*) {}
void CBangManager::UpdateBang(MarkerClient::IMarker*) {}
void CBangManager::OnMarkerContextDestroyed(MarkerClient::IContext*) {}
void CBangManager::OnMarkerUpdate2(MarkerClient::IMarker*) {}
void CBangManager::OnMarkerUpdate5(MarkerClient::IMarker*) {}

}  // namespace Ui::AgentStatus
