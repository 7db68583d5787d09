#pragma once
// The gadget client's context (property slot 26): the agent world's factory
// for gadget and attack-target agents, the two tables by agent id and the
// listeners. The tables never reach past GADGET_AGENT_ID_LIMIT: an agent id
// past it, a create record shorter than its kind needs or an agent of the
// wrong category is reported with an Error line and gets no object.
// Client context thread only.

#include "Core/Collections/Array.h"
#include "Core/Collections/TagList.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Gadget/Cli/GdCliContext.h"

#include <cstdint>

namespace GadgetClient {

class CContext;
class CGadget;
class CGadgetAttackTarget;

enum : uint32_t {
    // The most vertices or phase records staged for the next consuming
    // message.
    GADGET_STAGED_LIMIT = 1024,
};

class CGadgetAgentFactory final : public IAgentFactoryNotify {
public:
    explicit CGadgetAgentFactory(CContext* context) : m_context(context) {}
    IAgentNotify* Create(IAgent* agent, const AgentBehavior& behavior) override;

private:
    CContext* m_context;
};

class CAttackTargetAgentFactory final : public IAgentFactoryNotify {
public:
    explicit CAttackTargetAgentFactory(CContext* context) : m_context(context) {}
    IAgentNotify* Create(IAgent* agent, const AgentBehavior& behavior) override;

private:
    CContext* m_context;
};

class CContext final : public IContext {
public:
    // Registers both factories with the thread's agent context (when it has
    // one).
    CContext();
    // Destroys every gadget and attack target; listeners must have left.
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    // IContext
    IGadget* GetNextGadget(uint32_t* index) override;
    IGadget* GetGadget(uint32_t agentId) override;
    IGadgetAttackTarget* GetAttackTarget(uint32_t agentId) override;
    void DestroyAllGadgets() override;
    void AddNotify(IContextNotify* notify) override { m_notifyList.AddUnique(notify); }
    void RemoveNotify(IContextNotify* notify) override { m_notifyList.RemoveTag(notify); }

    // The gadget stored for an agent id (the messages' lookup), or null.
    CGadget* FindGadget(uint32_t agentId) const;
    uint32_t GetGadgetTableCount() const { return m_gadgets.Count(); }
    uint32_t GetAttackTargetTableCount() const { return m_attackTargets.Count(); }

    // The staging of messages 300 and 303, consumed by 301 and 304 whatever
    // their agent. Each holds at most GADGET_STAGED_LIMIT entries: more are
    // reported and dropped (false).
    bool StageCaptureVertex(const CapturePointVertex& vertex);
    bool StagePhaseRecord(const PropBossPhaseRecord& record);
    const TFArray<CapturePointVertex>& GetStagedCaptureVertices() const { return m_capturePointVertices; }
    const TFArray<PropBossPhaseRecord>& GetStagedPhaseRecords() const { return m_propBossPhaseRecords; }
    // Empties the staging (block freed).
    void ClearStagedCaptureVertices() { m_capturePointVertices.SetAlloc(0, 0); }
    void ClearStagedPhaseRecords() { m_propBossPhaseRecords.SetAlloc(0, 0); }

    // The factories' work.
    CGadget* CreateGadget(IAgent* agent, const AgentBehavior& behavior);
    CGadgetAttackTarget* CreateAttackTarget(IAgent* agent, const AgentBehavior& behavior);

    // What the objects tell of their agents.
    void OnGadgetCreated(CGadget* gadget);
    void OnGadgetAdded(CGadget* gadget);
    void OnGadgetRemoved(CGadget* gadget);
    // Tells the listeners, empties the slot and deletes the gadget.
    void DestroyGadget(CGadget* gadget);
    void OnAttackTargetCreated(CGadgetAttackTarget* attackTarget);
    void OnAttackTargetChanged(CGadgetAttackTarget* attackTarget);
    void DestroyAttackTarget(CGadgetAttackTarget* attackTarget);

private:
    template <class M, class T>
    void Broadcast(M method, T* object) {
        m_notifyList.NotifyAll(method, object);
    }

    TFArray<CapturePointVertex> m_capturePointVertices;
    TFArray<PropBossPhaseRecord> m_propBossPhaseRecords;
    TFArray<CGadgetAttackTarget*> m_attackTargets;
    TFArray<CGadget*> m_gadgets;
    TTagList<IContextNotify> m_notifyList;
    CGadgetAgentFactory m_gadgetFactory{this};
    CAttackTargetAgentFactory m_attackTargetFactory{this};
};

// The calling thread's context (slot 26), made on first use; never a test
// context of GdCliContextSet.
CContext* GdCliContextOwn();

}  // namespace GadgetClient
