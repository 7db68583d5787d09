/*
 * Turns the events of the character, item, gadget and missile client contexts into visuals. An
 * event's object leads to its agent, the agent's type picks a factory, and the new visual goes
 * into the registry before listeners hear of it; removal runs the same path backwards. Missile
 * visuals take a separate route through their own manager and raise no listener events. Start
 * subscribes and Stop unsubscribes before it deletes what is left. The free functions at the end
 * forward to one process-wide instance.
 */
#include "Game/AgentView/AvContext.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Game/AgentView/AvCharacter.h"
#include "Game/AgentView/AvGadget.h"
#include "Game/AgentView/AvItem.h"
#include "Game/AgentView/AvMissile.h"
#include "Game/AgentView/AvMissileManager.h"
#include "Game/AgentView/AvRegistry.h"
#include "Game/AgentView/AvSelectionEffect.h"
#include "Game/AgentView/AvShadowManager.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Item/ConstItem.h"

namespace AgentView {

namespace {

// Only an item lying in the world has an agent: an equipped or carried one
// that goes has none to ask for.
IAgent* AvContextItemAgent(ItemClient::IItem* item) {
    // The null answer is part of the contract: creation tests for it, and removal hands it to
    // Find, which answers null in turn.
    if (!item || item->GetLocationType() != ConstItem::LOCATION_AGENT)
        return nullptr;
    ItemClient::IItemAgent* itemAgent = item->GetItemAgent();
    return itemAgent ? itemAgent->GetAgent() : nullptr;
}

// The visuals of gadgets and attack targets, made for their agents.
class CAvGadgetFactory final : public IAvFactory {
public:
    IAvBase* Create(IAgent* agent) override {
        GadgetClient::IGadget* gadget = GdCliGadgetOf(agent);
        // Null for an agent without a gadget; CreateVisual then leaves the agent without a visual.
        return gadget ? AvGadgetCreate(gadget) : nullptr;
    }
};

class CAvGadgetAttackTargetFactory final : public IAvFactory {
public:
    IAvBase* Create(IAgent* agent) override {
        GadgetClient::IGadgetAttackTarget* target = GdCliAttackTargetOf(agent);
        return target ? AvGadgetAttackTargetCreate(target) : nullptr;
    }
};

// The context keeps plain pointers to these two and does not delete them, so they need static
// lifetime.
CAvGadgetFactory s_gadgetFactory;
CAvGadgetAttackTargetFactory s_attackTargetFactory;

}  // namespace

CContext::CContext()
    : m_registry(std::make_unique<AvManager>()),
      m_startTime(TimeGetMs()),
      m_shadowManager(std::make_unique<AvShadowManager>()),
      m_missileManager(std::make_unique<AvMissileManager>()) {
    // Types not set here keep the null of the member's initializer and get no visuals until
    // SetFactory gives them a factory.
    m_factories[AGENT_TYPE_CHAR] = AvCharacterFactoryGet();
    m_factories[AGENT_TYPE_GADGET] = &s_gadgetFactory;
    m_factories[AGENT_TYPE_GADGET_ATTACK_TARGET] = &s_attackTargetFactory;
    m_factories[AGENT_TYPE_ITEM] = AvItemFactoryGet();
}

CContext::~CContext() {
    // The contexts it would leave may be gone already: a context still
    // connected is reported and its visuals are not touched.
    ASSERTMSG(!(m_flags & AV_CONTEXT_FLAG_CONNECTED), "!m_flags.TestBits(FLAG_CONNECTED)");
    while (!m_notifyList.IsEmpty())
        m_notifyList.Remove(m_notifyList.Head());
}

void CContext::GetAvAgentRefs(std::deque<TAvAgentRef>* refs) {
    ASSERTMSG(refs, "avAgentArray");
    if (!refs)
        return;
    // The previous visual is the cursor for the next search, so nothing may leave the registry
    // during the walk. Each reference is linked only after emplace_back has put it in its final
    // place.
    for (IAvBase* visual = m_registry->FindNextOfType(AV_REGISTRY_TYPE_ANY, nullptr); visual;
         visual = m_registry->FindNextOfType(AV_REGISTRY_TYPE_ANY, visual))
        refs->emplace_back().Set(visual);
}

void CContext::GetAvAgents(TFArray<IAvBase*>* agents) {
    ASSERTMSG(agents, "avAgentArray");
    if (agents)
        CollectOfType(agents, AV_REGISTRY_TYPE_ANY, [](IAvBase* visual) { return visual; });
}

void CContext::GetAvCharacters(TFArray<IAvCharacter*>* characters) {
    ASSERTMSG(characters, "characterArray");
    if (characters)
        CollectOfType(characters, AGENT_TYPE_CHAR, [](IAvBase* visual) { return visual->AsCharacter(); });
}

// Asks for AGENT_TYPE_GADGET alone; attack targets have an agent type of their own and are not
// requested here.
void CContext::GetAvGadgets(TFArray<IAvGadget*>* gadgets) {
    ASSERTMSG(gadgets, "avGadgetArray");
    if (gadgets)
        CollectOfType(gadgets, AGENT_TYPE_GADGET, [](IAvBase* visual) { return visual->AsGadget(); });
}

void CContext::GetAvItems(TFArray<IAvItem*>* items) {
    ASSERTMSG(items, "avItemArray");
    if (items)
        CollectOfType(items, AGENT_TYPE_ITEM, [](IAvBase* visual) { return visual->AsItem(); });
}

// A visual of the type without the kind's face is left out.
template <class T, class F>
void CContext::CollectOfType(TFArray<T*>* out, uint32_t type, F face) {
    // The face function runs between two searches that both use this visual, so it must not
    // destroy it.
    for (IAvBase* visual = m_registry->FindNextOfType(type, nullptr); visual;
         visual = m_registry->FindNextOfType(type, visual)) {
        if (T* entry = face(visual))
            out->Add(entry);
    }
}

void CContext::Advance(float dt) {
    // The registry goes first, so shadows, missiles and the shared selection effect run after the
    // visuals have had this frame's dt.
    m_registry->Advance(dt);
    m_shadowManager->Advance(dt);
    m_missileManager->Advance(dt);
    AvSelectionEffectAdvanceShared(dt);
}

void CContext::ResetModelCounts() {
    m_modelsRequested = 0;
    m_modelsLoaded = 0;
}

void CContext::AddModelRequested(uint32_t count) {
    ASSERTMSG(!(m_flags & AV_CONTEXT_FLAG_LOAD_PHASE_ENDED), "!m_flags.TestBits(FLAG_LOAD_PHASE_ENDED)");
    // Reached after a failed assertion too: a late request of 2 on a total of 5 still gives 7.
    m_modelsRequested += count;
}

void CContext::Start() {
    ASSERTMSG(!(m_flags & AV_CONTEXT_FLAG_CONNECTED), "!m_flags.TestBits(FLAG_CONNECTED)");
    // A second Start leaves the subscriptions and the start time as they were.
    if (m_flags & AV_CONTEXT_FLAG_CONNECTED)
        return;
    m_startTime = TimeGetMs();
    // The pointer is stored before AddNotify, so a callback that arrives during the subscription
    // already finds it; OnControlledCharacterChanged reads it.
    m_charContext = CharClientContext();
    if (m_charContext) {
        m_charContext->AddNotify(this);
        m_charContext->SetAgentView(this);
    }
    m_itemContext = ItCliContextGet();
    if (m_itemContext)
        m_itemContext->AddNotify(this);
    m_gadgetContext = GdCliContextGet();
    if (m_gadgetContext)
        m_gadgetContext->AddNotify(this);
    StartMissiles();
    // Set even when some of the client contexts were null; Stop tests each pointer for itself.
    m_flags |= AV_CONTEXT_FLAG_CONNECTED;
}

// Undoes Start, and does nothing on a second call. Subscriptions end before the registry is
// emptied, so no client event can reach a visual that is being deleted. Factories and listeners
// are kept for the next Start.
void CContext::Stop() {
    if (!(m_flags & AV_CONTEXT_FLAG_CONNECTED))
        return;
    if (m_gadgetContext)
        m_gadgetContext->RemoveNotify(this);
    m_gadgetContext = nullptr;
    if (m_itemContext)
        m_itemContext->RemoveNotify(this);
    StopMissiles();
    if (m_charContext) {
        // The hook goes before the subscription, the reverse of the order in Start.
        m_charContext->ClearAgentView(this);
        m_charContext->RemoveNotify(this);
    }
    m_itemContext = nullptr;
    m_charContext = nullptr;
    ResetModelCounts();
    // Cleared before DestroyAll, since it points at a visual the registry is about to delete.
    m_controlledCharacter = nullptr;
    // Bypasses DestroyVisual, so listeners that keep pointers to visuals have to drop them on
    // their own when the view stops.
    m_registry->DestroyAll();
    // Dropping the load phase flag as well lets the next Start count model requests without a
    // report.
    m_flags &= ~(AV_CONTEXT_FLAG_CONNECTED | AV_CONTEXT_FLAG_LOAD_PHASE_ENDED);
}

void CContext::AddNotify(IAvContextNotify* handler) {
    ASSERTMSG(handler, "handler");
    if (!handler)
        return;
    // Kept outside the assertion so that the insertion does not depend on how the macro treats its
    // condition.
    const bool added = m_notifyList.AddUnique(handler);
    ASSERTMSG(added, "!m_notifyList.Find(handler).IsValid()");
}

void CContext::RemoveNotify(IAvContextNotify* handler) {
    ASSERTMSG(handler, "handler");
    if (handler)
        m_notifyList.RemoveTag(handler);
}

void CContext::SetFactory(uint32_t agentType, IAvFactory* factory) {
    // The limit itself is refused, as it is one past the last slot of m_factories. The pointer is
    // stored without ownership, so a factory has to outlive its use here.
    if (agentType >= AGENT_TYPE_LIMIT) {
        LogMsg(LOG_SEVERITY_ERROR, "Agent view: no factory for agent type %u (types end at %u)", agentType,
               AGENT_TYPE_LIMIT);
        return;
    }
    m_factories[agentType] = factory;
}

void CContext::RunTestCommand(const char16_t* command) {
    ASSERTMSG(command, "command");
    m_test.RunCommand(command);
}

IAvBase* CContext::Find(const IAgent* agent) const {
    // Callers rely on the null check: objects without an agent are passed straight in.
    return agent ? m_registry->Find(agent) : nullptr;
}

IAvBase* CContext::CreateVisual(IAgent* agent) {
    // The agent must not be null; the event handlers test it before they call.
    const uint32_t type = agent->GetType();
    IAvFactory* factory = type < AGENT_TYPE_LIMIT ? m_factories[type] : nullptr;
    IAvBase* visual = factory ? factory->Create(agent) : nullptr;
    if (!visual)
        return nullptr;
    // The registry refuses a second visual for one agent (with its Error
    // line); the first stays.
    if (!m_registry->Add(visual)) {
        // No listener has heard of this visual yet, so it goes without a destroyed event.
        delete visual;
        return nullptr;
    }
    // Comes after the registration, so a listener can already look the visual up by its agent.
    NotifyCreated(visual);
    return visual;
}

// The order matters: listeners run while the visual is still registered and still answers as the
// controlled character, then the pointers to it are dropped, and only then is it deleted. The
// visual must not be null.
void CContext::DestroyVisual(IAvBase* visual) {
    NotifyDestroyed(visual);
    if (visual->AsCharacter() && visual->AsCharacter() == m_controlledCharacter)
        m_controlledCharacter = nullptr;
    m_registry->Remove(visual);
    delete visual;
}

void CContext::NotifyCreated(IAvBase* visual) {
    // The first face that answers decides, so a visual raises at most one event. Attack targets
    // are tested before gadgets: one that also answered AsGadget would still be announced as an
    // attack target.
    if (IAvCharacter* character = visual->AsCharacter())
        m_notifyList.NotifyAll(&IAvContextNotify::OnAvCharacterCreated, character);
    else if (IAvGadgetAttackTarget* attackTarget = visual->AsAttackTarget())
        m_notifyList.NotifyAll(&IAvContextNotify::OnAvAttackTargetCreated, attackTarget);
    else if (IAvGadget* gadget = visual->AsGadget())
        m_notifyList.NotifyAll(&IAvContextNotify::OnAvGadgetCreated, gadget);
    else if (IAvItem* item = visual->AsItem())
        m_notifyList.NotifyAll(&IAvContextNotify::OnAvItemCreated, item);
}

void CContext::NotifyDestroyed(IAvBase* visual) {
    // The faces are tested in the same order as in NotifyCreated, so that a visual leaves under
    // the kind it was announced with.
    if (IAvCharacter* character = visual->AsCharacter())
        m_notifyList.NotifyAll(&IAvContextNotify::OnAvCharacterDestroyed, character);
    else if (IAvGadgetAttackTarget* attackTarget = visual->AsAttackTarget())
        m_notifyList.NotifyAll(&IAvContextNotify::OnAvAttackTargetDestroyed, attackTarget);
    else if (IAvGadget* gadget = visual->AsGadget())
        m_notifyList.NotifyAll(&IAvContextNotify::OnAvGadgetDestroyed, gadget);
    else if (IAvItem* item = visual->AsItem())
        m_notifyList.NotifyAll(&IAvContextNotify::OnAvItemDestroyed, item);
}

void CContext::OnCharacterAdded(CharClient::CCharacter* character) {
    ASSERTMSG(character, "character");
    if (character && character->GetAgent())
        CreateVisual(character->GetAgent());
}

void CContext::OnCharacterRemoved(CharClient::CCharacter* character) {
    ASSERTMSG(character, "character");
    // The visual is found through the agent, so the character must still have it at this point.
    // One that never got a visual is passed over.
    if (IAvBase* visual = character ? Find(character->GetAgent()) : nullptr)
        DestroyVisual(visual);
}

void CContext::OnControlledCharacterChanged(CharClient::CCharacter* previous) {
    // The new character is read from the client context and the argument is not used. With no
    // controlled character, or one without a visual at this moment, the pointer becomes null.
    CharClient::CCharacter* controlled = m_charContext ? m_charContext->GetControlledCharacter() : nullptr;
    IAvBase* visual = controlled ? Find(controlled->GetAgent()) : nullptr;
    m_controlledCharacter = visual ? visual->AsCharacter() : nullptr;
}

bool CContext::AcceptsHit(CharClient::CCharacter* source, const Content::IContentDef* skill, int32_t index) {
    return false;
}

void CContext::OnItemAgentCreated(ItemClient::IItem* item) {
    ASSERTMSG(item, "item");
    if (IAgent* agent = AvContextItemAgent(item))
        CreateVisual(agent);
}

void CContext::OnItemRemoved(ItemClient::IItem* item) {
    ASSERTMSG(item, "item");
    // An item that is not lying in the world gives a null agent, and so nothing is destroyed.
    if (IAvBase* visual = Find(AvContextItemAgent(item)))
        DestroyVisual(visual);
}

void CContext::OnGadgetCreated(GadgetClient::IGadget* gadget) {
    ASSERTMSG(gadget, "gadget");
    if (gadget && gadget->GetAgent())
        CreateVisual(gadget->GetAgent());
}

void CContext::OnGadgetDestroyed(GadgetClient::IGadget* gadget) {
    ASSERTMSG(gadget, "gadget");
    if (IAvBase* visual = gadget ? Find(gadget->GetAgent()) : nullptr)
        DestroyVisual(visual);
}

void CContext::OnAttackTargetCreated(GadgetClient::IGadgetAttackTarget* attackTarget) {
    ASSERTMSG(attackTarget, "attackTarget");
    // Uses the attack target's own agent, so its visual is registered apart from the gadget's.
    if (attackTarget && attackTarget->GetAgent())
        CreateVisual(attackTarget->GetAgent());
}

void CContext::OnAttackTargetDestroyed(GadgetClient::IGadgetAttackTarget* attackTarget) {
    ASSERTMSG(attackTarget, "attackTarget");
    if (IAvBase* visual = attackTarget ? Find(attackTarget->GetAgent()) : nullptr)
        DestroyVisual(visual);
}

// The missiles: a visual for each missile the missile client launches;
// those left go without events when the view stops.
void CContext::StartMissiles() {
    m_missileContext = MslCliContextGet();
    if (m_missileContext)
        m_missileContext->AddNotify(this);
}

void CContext::StopMissiles() {
    // Unsubscribes first, so no missile event arrives while the manager deletes its visuals.
    if (m_missileContext)
        m_missileContext->RemoveNotify(this);
    m_missileContext = nullptr;
    m_missileManager->DestroyAll();
}

void CContext::OnMissileCreated(MissileClient::IMissile* missile) {
    ASSERTMSG(missile, "missile");
    // A missile that already has a visual keeps it; the repeated event is ignored.
    if (!missile || m_missileManager->Find(missile))
        return;
    auto* visual = new CAvMissile(missile, m_missileManager.get());
    // The constructor is handed the manager, and this lookup tells whether the visual was entered
    // there. One that was not has no owner and would leak.
    if (m_missileManager->Find(missile) != visual)
        delete visual;
}

void CContext::OnMissileDestroyed(MissileClient::IMissile* missile) {
    // A missile without a visual gives null, and deleting null does nothing.
    delete m_missileManager->Find(missile);
}

}  // namespace AgentView

namespace {

// Lives as long as the process and is never destroyed: at exit the view
// may not have stopped it, and the contexts it would leave may be gone.
AgentView::CContext& AvContextInstance() {
    // Built by the first call, so the factory getters in the constructor run then and not during
    // static initialization. The constructor must not lead back to this function, as entering the
    // initialization again is undefined behavior.
    static AgentView::CContext& s_context = *new AgentView::CContext;
    return s_context;
}

}  // namespace

IAvContext* AgentViewContextGet() {
    return &AvContextInstance();
}

AgentView::IAvBase* AgentViewFindAvAgent(const IAgent* agent) {
    return AvContextInstance().Find(agent);
}

IAvCharacter* AgentViewFindAvCharacter(const IAgent* agent) {
    AgentView::IAvBase* visual = AgentViewFindAvAgent(agent);
    // An agent shown by another kind of visual, such as a gadget, answers null as well.
    return visual ? visual->AsCharacter() : nullptr;
}

IAvCharacter* AgentViewGetAvCharacter(const CharClient::CCharacter* character) {
    // A null character takes the same path as one without a visual: reported, then null.
    IAvCharacter* visual = character ? AgentViewFindAvCharacter(character->GetAgent()) : nullptr;
    ASSERTMSG(visual, "avCharacter");
    return visual;
}

void AvContextAddModelRequested(uint32_t count) {
    AvContextInstance().AddModelRequested(count);
}

void AvContextAddModelLoaded(uint32_t count) {
    AvContextInstance().AddModelLoaded(count);
}

AgentView::AvShadowManager* AgentView::AvShadowManagerGet() {
    return AvContextInstance().GetShadowManager();
}
