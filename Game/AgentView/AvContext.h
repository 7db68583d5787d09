#pragma once
// The agent view context: the owner of every visual agent. It makes the
// visual of an agent when a gameplay client context reports the agent's
// client object (through the factory registered for the agent's type),
// destroys it when the object goes, advances every visual once per frame,
// tells its listeners (IAvContextNotify) and answers lookups. A type without
// a factory gets no visual: its agents are shown by nothing, and every
// lookup of them answers null.
//
// One context per process (AgentViewContextGet); the view starts it when
// the gameplay view begins and stops it when that ends. Client context
// thread only.

#include "Core/Collections/Array.h"
#include "Core/Collections/TagList.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/AgentView/AvTestCmd.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Gadget/Cli/GdCliContext.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Missile/MslCliContext.h"

#include <cstdint>
#include <deque>
#include <memory>

class AvManager;


// Listeners of the context. A "created" event comes after the visual is
// registered; a "destroyed" event before it is deleted, while it is still
// whole. Every event has an empty default.
class IAvContextNotify {
public:
    virtual void OnAvCharacterCreated(IAvCharacter* character) {}
    virtual void OnAvCharacterDestroyed(IAvCharacter* character) {}
    virtual void OnAvAttackTargetCreated(IAvGadgetAttackTarget* attackTarget) {}
    virtual void OnAvAttackTargetDestroyed(IAvGadgetAttackTarget* attackTarget) {}
    virtual void OnAvGadgetCreated(IAvGadget* gadget) {}
    virtual void OnAvGadgetDestroyed(IAvGadget* gadget) {}
    virtual void OnAvItemCreated(IAvItem* item) {}
    virtual void OnAvItemDestroyed(IAvItem* item) {}

protected:
    ~IAvContextNotify() = default;
};

// Makes the visuals of one agent type. The context registers what it
// makes and deletes it (through IAvAgent's virtual destructor).
class IAvFactory {
public:
    // The visual of the agent, or null when it cannot be made.
    virtual AgentView::IAvBase* Create(IAgent* agent) = 0;

protected:
    ~IAvFactory() = default;
};

class IAvContext {
public:
    // Append to what the lists already hold. The weak references live in a
    // deque so that they stay where they were linked while it grows; a
    // visual destroyed later clears its references there.
    virtual void GetAvAgentRefs(std::deque<TAvAgentRef>* refs) = 0;
    virtual void GetAvAgents(TFArray<AgentView::IAvBase*>* agents) = 0;
    // The load phase's model counts.
    virtual uint32_t GetModelsRequested() = 0;
    virtual uint32_t GetModelsLoaded() = 0;
    // The visual of the controlled character, or null.
    virtual IAvCharacter* GetControlledAvCharacter() = 0;
    // Once per frame, after the agent selection: every visual, then the
    // shared selection circle.
    virtual void Advance(float dt) = 0;
    virtual void ResetModelCounts() = 0;
    virtual void Start() = 0;
    // Nothing unless started.
    virtual void Stop() = 0;
    virtual void EndLoadPhase() = 0;
    virtual void BeginLoadPhase() = 0;
    // A listener already present is reported and not added again.
    virtual void AddNotify(IAvContextNotify* handler) = 0;
    virtual void RemoveNotify(IAvContextNotify* handler) = 0;
    virtual void GetAvCharacters(TFArray<IAvCharacter*>* characters) = 0;
    virtual void GetAvGadgets(TFArray<IAvGadget*>* gadgets) = 0;
    virtual void GetAvItems(TFArray<IAvItem*>* items) = 0;
    // The factory of an agent type (below AGENT_TYPE_LIMIT), or null to
    // leave the type without visuals. Agents that have a visual keep it.
    virtual void SetFactory(uint32_t agentType, IAvFactory* factory) = 0;
    // A developer command's text after "/.av" (AvTestCmd.h); null asserts and
    // prints the general help.
    virtual void RunTestCommand(const char16_t* command) = 0;

protected:
    ~IAvContext() = default;
};

IAvContext* AgentViewContextGet();
// The visual of an agent, or null.
AgentView::IAvBase* AgentViewFindAvAgent(const IAgent* agent);
// The visual character of an agent, or null.
IAvCharacter* AgentViewFindAvCharacter(const IAgent* agent);
// The visual character of a character; reported when it has none (null).
IAvCharacter* AgentViewGetAvCharacter(const CharClient::CCharacter* character);

// The load phase's counting, by the visual characters while they load.
// Requests after the phase ended are reported and still counted.
void AvContextAddModelRequested(uint32_t count);
void AvContextAddModelLoaded(uint32_t count);

namespace AgentView {

class AvMissileManager;
class AvShadowManager;

enum : uint32_t {
    // Between Start and Stop.
    AV_CONTEXT_FLAG_CONNECTED = 1u << 0,
    AV_CONTEXT_FLAG_LOAD_PHASE_ENDED = 1u << 1,
};

class CContext final : public IAvContext,
                       public CharClient::IContextNotify,
                       public CharClient::IAgentViewHook,
                       public ItemClient::IContextNotify,
                       public GadgetClient::IContextNotify,
                       public MissileClient::IContextNotify {
public:
    CContext();
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    // IAvContext.
    void GetAvAgentRefs(std::deque<TAvAgentRef>* refs) override;
    void GetAvAgents(TFArray<IAvBase*>* agents) override;
    uint32_t GetModelsRequested() override { return m_modelsRequested; }
    uint32_t GetModelsLoaded() override { return m_modelsLoaded; }
    IAvCharacter* GetControlledAvCharacter() override { return m_controlledCharacter; }
    void Advance(float dt) override;
    void ResetModelCounts() override;
    // Subscribes to the thread's character and item client contexts.
    void Start() override;
    // Leaves them and deletes every visual left, without events.
    void Stop() override;
    void EndLoadPhase() override { m_flags |= AV_CONTEXT_FLAG_LOAD_PHASE_ENDED; }
    void BeginLoadPhase() override { m_flags &= ~AV_CONTEXT_FLAG_LOAD_PHASE_ENDED; }
    void AddNotify(IAvContextNotify* handler) override;
    void RemoveNotify(IAvContextNotify* handler) override;
    void GetAvCharacters(TFArray<IAvCharacter*>* characters) override;
    void GetAvGadgets(TFArray<IAvGadget*>* gadgets) override;
    void GetAvItems(TFArray<IAvItem*>* items) override;
    void SetFactory(uint32_t agentType, IAvFactory* factory) override;
    void RunTestCommand(const char16_t* command) override;

    // CharClient::IContextNotify.
    void OnCharacterAdded(CharClient::CCharacter* character) override;
    void OnCharacterRemoved(CharClient::CCharacter* character) override;
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override;

    // CharClient::IAgentViewHook: the view plays no hit itself until its
    // characters animate.
    bool AcceptsHit(CharClient::CCharacter* source, const Content::IContentDef* skill, int32_t index) override;

    // ItemClient::IContextNotify.
    void OnItemAgentCreated(ItemClient::IItem* item) override;
    void OnItemRemoved(ItemClient::IItem* item) override;

    // GadgetClient::IContextNotify: the visuals of gadgets and of their
    // attack targets come and go with them.
    void OnGadgetCreated(GadgetClient::IGadget* gadget) override;
    void OnGadgetDestroyed(GadgetClient::IGadget* gadget) override;
    void OnAttackTargetCreated(GadgetClient::IGadgetAttackTarget* attackTarget) override;
    void OnAttackTargetDestroyed(GadgetClient::IGadgetAttackTarget* attackTarget) override;

    void AddModelRequested(uint32_t count);
    void AddModelLoaded(uint32_t count) { m_modelsLoaded += count; }
    IAvBase* Find(const IAgent* agent) const;
    uint32_t GetFlags() const { return m_flags; }
    // System milliseconds at construction and at each start.
    uint32_t GetStartTime() const { return m_startTime; }
    // The character shadows and the missile visuals, advanced after the
    // visuals; a missile's visual comes and goes with the missile.
    AvShadowManager* GetShadowManager() const { return m_shadowManager.get(); }
    AvMissileManager* GetMissileManager() const { return m_missileManager.get(); }
    void OnMissileCreated(MissileClient::IMissile* missile) override;
    void OnMissileDestroyed(MissileClient::IMissile* missile) override;

private:
    // The factory's visual of the agent, registered; null without one.
    IAvBase* CreateVisual(IAgent* agent);
    // Tells the listeners, then deletes the visual.
    void DestroyVisual(IAvBase* visual);
    void NotifyCreated(IAvBase* visual);
    void NotifyDestroyed(IAvBase* visual);
    void StartMissiles();
    void StopMissiles();
    template <class T, class F>
    void CollectOfType(TFArray<T*>* out, uint32_t type, F face);

    std::unique_ptr<AvManager> m_registry;
    CharClient::IContext* m_charContext = nullptr;
    ItemClient::IContext* m_itemContext = nullptr;
    GadgetClient::IContext* m_gadgetContext = nullptr;
    IAvFactory* m_factories[AGENT_TYPE_LIMIT] = {};
    uint32_t m_modelsRequested = 0;
    uint32_t m_modelsLoaded = 0;
    uint32_t m_flags = 0;
    TTagList<IAvContextNotify> m_notifyList;
    IAvCharacter* m_controlledCharacter = nullptr;
    uint32_t m_startTime = 0;
    // The developer commands' lists, for the context's life.
    CAvTest m_test{AvTestWorldHost()};
    std::unique_ptr<AvShadowManager> m_shadowManager;
    std::unique_ptr<AvMissileManager> m_missileManager;
    MissileClient::IContext* m_missileContext = nullptr;
};

}  // namespace AgentView
