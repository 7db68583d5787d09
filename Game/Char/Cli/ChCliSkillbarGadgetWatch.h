#pragma once
// The skill bar's watch over a gadget or an attack target it approaches:
// it listens to the gadget (its end) or to the gadget client (the attack
// target's end) and tells the bar of the loss, so the approach ends when
// the target goes. Other agents are not watched (the bar holds them
// weakly). Client context thread only.

#include "Game/Gadget/Cli/GdCliContext.h"

class IAgent;

namespace CharClient {

class CCharacter;

class CSkillbarGadgetWatch final : public GadgetClient::IGadgetNotify, public GadgetClient::IContextNotify {
public:
    // owner: the character whose bar hears of the loss; may be null.
    explicit CSkillbarGadgetWatch(CCharacter* owner) : m_owner(owner) {}
    ~CSkillbarGadgetWatch() { Stop(); }
    CSkillbarGadgetWatch(const CSkillbarGadgetWatch&) = delete;
    CSkillbarGadgetWatch& operator=(const CSkillbarGadgetWatch&) = delete;

    // Watches the agent when it is a gadget or an attack target (one at a
    // time), or stops watching it.
    void Watch(IAgent* agent, bool watch);
    IAgent* GetWatched() const { return m_agent; }

    // GadgetClient::IGadgetNotify, IContextNotify
    void OnGadgetDestroyed(GadgetClient::IGadget* gadget) override;
    void OnAttackTargetDestroyed(GadgetClient::IGadgetAttackTarget* attackTarget) override;

private:
    void Stop();
    void Lost();

    CCharacter* m_owner;
    IAgent* m_agent = nullptr;
    GadgetClient::IGadget* m_gadget = nullptr;
    GadgetClient::IContext* m_context = nullptr;
};

}  // namespace CharClient
