#include "Game/Gadget/Cli/GdCliContext.h"

#include "Game/Agent/AgAgent.h"

namespace {

class CGdCliContext final : public GadgetClient::IContext {
public:
    GadgetClient::IGadget* GetGadget(uint32_t) override { return nullptr; }
    GadgetClient::IGadgetAttackTarget* GetAttackTarget(uint32_t) override { return nullptr; }
};

CGdCliContext s_gdCliContext;
GadgetClient::IContext* s_gdCliCurrent = &s_gdCliContext;

}  // namespace

GadgetClient::IContext* GdCliContextGet() {
    return s_gdCliCurrent;
}

void GdCliContextSet(GadgetClient::IContext* context) {
    s_gdCliCurrent = context ? context : &s_gdCliContext;
}

GadgetClient::IGadget* GdCliGadgetOf(const IAgent* agent) {
    if (!agent || agent->GetType() != AGENT_TYPE_GADGET)
        return nullptr;
    return GdCliContextGet()->GetGadget(agent->GetAgentId());
}

GadgetClient::IGadgetAttackTarget* GdCliAttackTargetOf(const IAgent* agent) {
    if (!agent || agent->GetType() != AGENT_TYPE_GADGET_ATTACK_TARGET)
        return nullptr;
    return GdCliContextGet()->GetAttackTarget(agent->GetAgentId());
}
