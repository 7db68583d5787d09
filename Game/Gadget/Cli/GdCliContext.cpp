/*
 * Keeps the pointer to the current gadget context and answers lookups by agent through it. Until a
 * context is set, and again after a null one, the pointer leads to an empty context whose lookups
 * all give null, so callers need no null check on the context itself.
 */
#include "Game/Gadget/Cli/GdCliContext.h"

#include "Game/Agent/AgAgent.h"

namespace {

class CGdCliEmptyContext final : public GadgetClient::IContext {
public:
    GadgetClient::IGadget* GetNextGadget(uint32_t*) override { return nullptr; }
    GadgetClient::IGadget* GetGadget(uint32_t) override { return nullptr; }
    GadgetClient::IGadgetAttackTarget* GetAttackTarget(uint32_t) override { return nullptr; }
    void DestroyAllGadgets() override {}
    void AddNotify(GadgetClient::IContextNotify*) override {}
    void RemoveNotify(GadgetClient::IContextNotify*) override {}
};

CGdCliEmptyContext s_gdCliEmptyContext;
GadgetClient::IContext* s_gdCliCurrent = &s_gdCliEmptyContext;

}  // namespace

GadgetClient::IContext* GdCliContextGet() {
    return s_gdCliCurrent;
}

void GdCliContextSet(GadgetClient::IContext* context) {
    // The only write to the pointer; replacing null here is what keeps GdCliContextGet from
    // returning null.
    s_gdCliCurrent = context ? context : &s_gdCliEmptyContext;
}

void GdCliMsgRegisterTables() {}

GadgetClient::IGadget* GdCliGadgetOf(const IAgent* agent) {
    // The type is checked before the id is looked up, so an agent of another type never reaches
    // the table.
    if (!agent || agent->GetType() != AGENT_TYPE_GADGET)
        return nullptr;
    return GdCliContextGet()->GetGadget(agent->GetAgentId());
}

GadgetClient::IGadgetAttackTarget* GdCliAttackTargetOf(const IAgent* agent) {
    if (!agent || agent->GetType() != AGENT_TYPE_GADGET_ATTACK_TARGET)
        return nullptr;
    return GdCliContextGet()->GetAttackTarget(agent->GetAgentId());
}

GadgetClient::IHealth* GdCliHealthOf(GadgetClient::IGadget* gadget) {
    // IsCombatant is asked first because GetHealth asserts on a gadget without a meter.
    return gadget && gadget->IsCombatant() ? gadget->GetHealth() : nullptr;
}

void GdCliGadgetHealth(GadgetClient::IGadget* gadget, float* current, float* maximum) {
    GadgetClient::IHealth* health = GdCliHealthOf(gadget);
    *current = health ? health->GetValue() : 0.0f;
    *maximum = health ? health->GetMax() : 0.0f;
}
