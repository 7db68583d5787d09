#pragma once
// An attack target: the client object of an agent of type 9, a hittable
// part of a combatant gadget (a prop boss's). It listens to its owner's
// health meter and passes the meter's events on to its own listeners (a
// health event only when it names the target's own agent). It also listens
// to the owner itself, so it lets go of an owner that goes first, with or
// without a meter. Client context thread only.

#include "Core/Collections/TagList.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Gadget/Cli/GdCliContext.h"

#include <cstdint>

namespace GadgetClient {

class CContext;
class CGadget;

enum : uint32_t {
    // The create record: owner gadget id at 0, flag byte at 4, the part key
    // at 5 and 9.
    ATTACK_TARGET_RECORD_BYTES = 13,
    // Behaviour signal 20 sets the flag (2 bytes).
    ATTACK_TARGET_SIGNAL_FLAG = 20,
    ATTACK_TARGET_SIGNAL_FLAG_BYTES = 2,
    ATTACK_TARGET_FLAG_SET = 0x1,
    ATTACK_TARGET_FLAG_LISTENING = 0x2,
};

class CGadgetAttackTarget final : public IHealthNotify,
                                  public IGadgetNotify,
                                  public IGadgetAttackTarget,
                                  public IAgentKeyframedNotify {
public:
    // record holds ATTACK_TARGET_RECORD_BYTES bytes (the factory checks).
    CGadgetAttackTarget(CContext* context, IAgent* agent, const uint8_t* record);
    ~CGadgetAttackTarget();
    CGadgetAttackTarget(const CGadgetAttackTarget&) = delete;
    CGadgetAttackTarget& operator=(const CGadgetAttackTarget&) = delete;

    // IGadgetAttackTarget
    IAgent* GetAgent() override { return m_agent; }
    uint64_t GetPartKey() override { return m_partKey; }
    IGadget* GetOwner() override;
    void GetVisualPosition(Vec3* out) override;
    bool IsFlagSet() override { return (m_flags & ATTACK_TARGET_FLAG_SET) != 0; }
    void AddNotify(IHealthNotify* notify) override { m_notifyList.AddUnique(notify); }
    void RemoveNotify(IHealthNotify* notify) override { m_notifyList.RemoveTag(notify); }

    // IHealthNotify: the owner's meter.
    void OnHealthEvent(IHealth* health, uint32_t amount, const Content::ISkillDef* skillDef, IAgent* sourceAgent,
                       IAgent* targetAgent) override;
    void OnHealthChanged(IHealth* health, float value) override;
    void OnMaxHealthChanged(IHealth* health, float max) override;
    void OnHealthRateChanged(IHealth* health, float rate) override;
    void OnHealthOwnerDestroyed(IGadget* owner) override;

    // IGadgetNotify: the owner goes.
    void OnGadgetDestroyed(IGadget* gadget) override;

    // IAgentKeyframedNotify
    void OnCreated() override;
    void OnSignal(uint32_t commandFlags, const AgentBehavior& behavior) override;
    void OnUnbound() override;

    // Stops listening to the owner and its meter and forgets it.
    void ForgetOwner();

private:
    void StopListening();

    CContext* m_context;
    IAgent* m_agent;
    uint64_t m_partKey = 0;
    uint32_t m_flags = 0;
    TTagList<IHealthNotify> m_notifyList;
    CGadget* m_owner = nullptr;
    // The owner's meter while the target listens to it.
    IHealth* m_ownerHealth = nullptr;
};

}  // namespace GadgetClient
