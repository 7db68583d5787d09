#include "Game/Ui/Widgets/AgentStatus/AsPropBossTarget.h"

float AgentStatusPropBossTargetScale(float) { return 1; }
bool AgentShouldHavePropBossTarget(const IAgent*) { return false; }

namespace Ui::AgentStatus {

CPropBossTargetManager::~CPropBossTargetManager() = default;
void CPropBossTargetManager::Init(uint32_t, uint32_t, uint32_t) {}
bool CPropBossTargetManager::OwnsChild(uint32_t) const { return false; }
Vec3 CPropBossTargetManager::GetChildAnchor(uint32_t) const { return {0, 0, 0}; }
void CPropBossTargetManager::PositionChild(uint32_t, const FrameRect&, const FrameRect&) {}
bool CPropBossTargetManager::AddMarker(IAgent*) { return false; }
void CPropBossTargetManager::RemoveMarker(const IAgent*) {}
void CPropBossTargetManager::OnAvAttackTargetCreated(IAvGadgetAttackTarget*) {}
void CPropBossTargetManager::OnAvAttackTargetDestroyed(IAvGadgetAttackTarget*) {}

}  // namespace Ui::AgentStatus

void AgentStatusPropBossTargetProc(const FrameMsgHdr*, void*, void*) {}
