#include "Game/AgentView/AvContext.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Item/ConstItem.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// Picks which one of the four As... casts of a test visual answers non-null, and with it the
// events and lists the context should use.
enum class EAvContextTestKind { Character, Gadget, AttackTarget, Item };

// A visual that shows one kind's face and writes its advances and its
// deletion into a shared log.
class CAvContextTestVisual final : public AgentView::IAvBase,
                                   public IAvCharacter,
                                   public IAvGadget,
                                   public IAvGadgetAttackTarget,
                                   public IAvItem {
public:
    // The kind is copied here, so changing the factory's kind later leaves visuals already made as
    // they were.
    CAvContextTestVisual(IAgent* agent, std::vector<std::string>* log, EAvContextTestKind kind)
        : m_agent(agent), m_log(log), m_kind(kind) {}
    // Reads the id from the agent, so the agent has to outlive its visual. A "deleted" line after
    // a "destroyed" line shows that listeners were told first.
    ~CAvContextTestVisual() override { m_log->push_back("deleted " + std::to_string(m_agent->GetAgentId())); }

    // Exactly one of AsCharacter, AsGadget, AsAttackTarget and AsItem returns this visual; the
    // other three return null, although the class inherits all four interfaces.
    IAvCharacter* AsCharacter() override { return m_kind == EAvContextTestKind::Character ? this : nullptr; }
    IAvGadget* AsGadget() override { return m_kind == EAvContextTestKind::Gadget ? this : nullptr; }
    IAvGadgetAttackTarget* AsAttackTarget() override {
        return m_kind == EAvContextTestKind::AttackTarget ? this : nullptr;
    }
    IAvItem* AsItem() override { return m_kind == EAvContextTestKind::Item ? this : nullptr; }
    IAgent* GetAgent() override { return m_agent; }
    const char16_t* GetDisplayName() override { return nullptr; }
    Vec3 GetCenter() override { return {}; }
    Vec3 GetTargetPoint() override { return {}; }
    Vec3 GetForward() override { return {}; }
    float GetYaw() override { return 0.0f; }
    Vec3 GetVelocity() override { return {}; }
    Vec3 GetPosition() override { return {}; }
    // Both arguments are ignored: the tests look at who is advanced and in what order, not at the
    // time step or camera.
    void Advance(float dt, const Vec3& cameraPosition) override {
        m_log->push_back("advanced " + std::to_string(m_agent->GetAgentId()));
    }
    Transform GetTransform() override {
        Transform m;
        MathTransformIdentity(&m);
        return m;
    }
    // The type of the kind shown.
    uint32_t GetType() override {
        // Character leaves the switch and shares the return after it, so the function returns a
        // value on every path.
        switch (m_kind) {
        case EAvContextTestKind::Gadget:
            return AGENT_TYPE_GADGET;
        case EAvContextTestKind::AttackTarget:
            return AGENT_TYPE_GADGET_ATTACK_TARGET;
        case EAvContextTestKind::Item:
            return AGENT_TYPE_ITEM;
        case EAvContextTestKind::Character:
            break;
        }
        return AGENT_TYPE_CHAR;
    }
    CIGrModel* GetModel() override { return nullptr; }

private:
    IAgent* m_agent;
    std::vector<std::string>* m_log;
    EAvContextTestKind m_kind;
};

class CAvContextTestFactory final : public IAvFactory {
public:
    explicit CAvContextTestFactory(std::vector<std::string>* log) : m_log(log) {}
    // The visual is handed over with new and the context deletes it, which the "deleted" lines in
    // the tests confirm.
    AgentView::IAvBase* Create(IAgent* agent) override { return new CAvContextTestVisual(agent, m_log, kind); }

    // Read at each Create, so a test sets it before adding the character whose visual it should
    // shape.
    EAvContextTestKind kind = EAvContextTestKind::Character;

private:
    std::vector<std::string>* m_log;
};

// Writes each event, with the agent id read from the visual while it is
// told, into the shared log.
class CAvContextTestListener final : public IAvContextNotify {
public:
    explicit CAvContextTestListener(std::vector<std::string>* log) : m_log(log) {}
    void OnAvCharacterCreated(IAvCharacter* character) override { Log("created", character); }
    void OnAvCharacterDestroyed(IAvCharacter* character) override { Log("destroyed", character); }
    void OnAvAttackTargetCreated(IAvGadgetAttackTarget* target) override { Log("target created", target); }
    void OnAvAttackTargetDestroyed(IAvGadgetAttackTarget* target) override { Log("target destroyed", target); }
    void OnAvGadgetCreated(IAvGadget* gadget) override { Log("gadget created", gadget); }
    void OnAvGadgetDestroyed(IAvGadget* gadget) override { Log("gadget destroyed", gadget); }
    void OnAvItemCreated(IAvItem* item) override { Log("item created", item); }
    void OnAvItemDestroyed(IAvItem* item) override { Log("item destroyed", item); }

private:
    // Asking the visual for its id during the event makes a "destroyed" line proof that the visual
    // could still be used at that moment.
    void Log(const char* event, IAvAgent* visual) {
        m_log->push_back(std::string(event) + " " + std::to_string(visual->GetAgentId()));
    }
    std::vector<std::string>* m_log;
};

// A started context of its own over the thread's character client context,
// characters made on fake agents 1 to 3.
class AvContextTest : public ::testing::Test {
protected:
    // The factory and the listener are in place before Start, so no character can be announced
    // while either is absent.
    void SetUp() override {
        m_context.SetFactory(AGENT_TYPE_CHAR, &m_factory);
        m_context.AddNotify(&m_listener);
        m_context.Start();
    }
    // Characters go first, while the context is still started and their agents exist; Stop then
    // deletes any visuals left. A test may have stopped the context already, since a second Stop
    // does nothing.
    void TearDown() override {
        for (CharClient::CCharacter*& character : m_characters) {
            if (character)
                CharClientContext()->RemoveCharacter(character);
        }
        m_context.RemoveNotify(&m_listener);
        m_context.Stop();
    }
    // The id indexes both arrays, so it must be 0 to 3. Finalize is the step after which the
    // context makes the visual. Adding an id again without Remove would overwrite the slot, and
    // TearDown would miss the first character.
    CharClient::CCharacter* Add(uint32_t agentId) {
        CharClient::CCharacter* character = CharClientContext()->CreateCharacter(&m_agents[agentId]);
        character->Finalize();
        m_characters[agentId] = character;
        return character;
    }
    // Clearing the slot keeps TearDown from removing the same character a second time.
    void Remove(uint32_t agentId) {
        CharClientContext()->RemoveCharacter(m_characters[agentId]);
        m_characters[agentId] = nullptr;
    }
    // Swapping with an empty vector hands out the lines and empties the log in one step, so no
    // line is seen by two expectations.
    std::vector<std::string> Take() {
        std::vector<std::string> log;
        log.swap(m_log);
        return log;
    }

    // Declared first because the factory and the listener keep its address; members are destroyed
    // in reverse order, so the log goes last.
    std::vector<std::string> m_log;
    CAvContextTestFactory m_factory{&m_log};
    CAvContextTestListener m_listener{&m_log};
    AgentView::CContext m_context;
    // The index equals the agent id, so m_agents[3] is agent 3. These are destroyed before
    // m_context, which is why TearDown has to stop the context and not leave its visuals to the
    // destructor.
    ChCliTest::CChCliTestAgent m_agents[4] = {{0, CharClient::CHAR_KIND_MONSTER},
                                              {1, CharClient::CHAR_KIND_MONSTER},
                                              {2, CharClient::CHAR_KIND_MONSTER},
                                              {3, CharClient::CHAR_KIND_MONSTER}};
    CharClient::CCharacter* m_characters[4] = {};
};

}  // namespace

// A finalized character gets its visual before the listeners hear of it;
// its removal is told while the visual is whole, and the visual goes after.
TEST_F(AvContextTest, VisualsComeAndGoWithTheirCharacters) {
    // Added in the order 3, 1 so that creation order and id order differ; the advance below then
    // shows sorting and not mere insertion order.
    Add(3);
    Add(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"created 3", "created 1"}));
    AgentView::IAvBase* visual = m_context.Find(&m_agents[3]);
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(visual->GetAgent(), &m_agents[3]);
    // Agent 2 exists but no character was made on it, so it has no visual to find.
    EXPECT_EQ(m_context.Find(&m_agents[2]), nullptr);

    m_context.Advance(0.04f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"advanced 1", "advanced 3"})) << "in agent id order";

    Remove(3);
    EXPECT_EQ(Take(), (std::vector<std::string>{"destroyed 3", "deleted 3"}));
    EXPECT_EQ(m_context.Find(&m_agents[3]), nullptr);
    m_context.Advance(0.04f);
    EXPECT_EQ(Take(), std::vector<std::string>{"advanced 1"});
}

// The lists append to what the arrays hold, in agent id order; the weak
// references read null once their visuals are gone.
TEST_F(AvContextTest, ListsAppendAndWeakReferencesClear) {
    Add(2);
    Add(1);
    Take();
    TFArray<AgentView::IAvBase*> agents;
    // The null placed first must survive: one old entry plus two visuals makes the count of 3
    // checked below.
    agents.Add(nullptr);
    m_context.GetAvAgents(&agents);
    ASSERT_EQ(agents.Count(), 3u);
    EXPECT_EQ(agents[0], nullptr);
    EXPECT_EQ(agents[1]->GetAgentId(), 1u);
    EXPECT_EQ(agents[2]->GetAgentId(), 2u);

    TFArray<IAvCharacter*> characters;
    m_context.GetAvCharacters(&characters);
    // The second call adds the same two visuals again, 2 + 2 = 4, which a list that was cleared
    // first would not reach.
    m_context.GetAvCharacters(&characters);
    EXPECT_EQ(characters.Count(), 4u);
    TFArray<IAvGadget*> gadgets;
    m_context.GetAvGadgets(&gadgets);
    TFArray<IAvItem*> items;
    m_context.GetAvItems(&items);
    EXPECT_EQ(gadgets.Count() + items.Count(), 0u);

    std::deque<TAvAgentRef> refs;
    m_context.GetAvAgentRefs(&refs);
    // Two calls give the agent order 1, 2, 1, 2, so entries 0 and 2 refer to agent 1 and entries 1
    // and 3 to agent 2.
    m_context.GetAvAgentRefs(&refs);
    ASSERT_EQ(refs.size(), 4u);
    EXPECT_EQ(refs[0].Get()->GetAgentId(), 1u);
    Remove(1);
    EXPECT_EQ(refs[0].Get(), nullptr);
    EXPECT_EQ(refs[2].Get(), nullptr);
    EXPECT_EQ(refs[1].Get()->GetAgentId(), 2u);
    EXPECT_EQ(refs[3].Get()->GetAgentId(), 2u);

    // Null output arrays are reported by assertion and the calls return; the catcher keeps the
    // texts so that the test can go on.
    CAssertCatcher asserts;
    m_context.GetAvAgents(nullptr);
    m_context.GetAvAgentRefs(nullptr);
    m_context.GetAvCharacters(nullptr);
    EXPECT_TRUE(asserts.Saw("avAgentArray"));
    EXPECT_TRUE(asserts.Saw("characterArray"));
}

// Without a factory for their type, characters get no visual: nothing is
// told, lookups answer null and their removal is harmless.
TEST_F(AvContextTest, ATypeWithoutAFactoryHasNoVisuals) {
    // Takes back the factory that SetUp registered. It must come before Add, because the visual is
    // made while the character is being added.
    m_context.SetFactory(AGENT_TYPE_CHAR, nullptr);
    CharClient::CCharacter* character = Add(2);
    // There is a controlled character, so the null answer below comes from its missing visual and
    // not from a lack of control.
    CharClientContext()->SetControlledCharacter(character);
    EXPECT_EQ(m_context.Find(&m_agents[2]), nullptr);
    EXPECT_EQ(m_context.GetControlledAvCharacter(), nullptr);
    TFArray<AgentView::IAvBase*> agents;
    m_context.GetAvAgents(&agents);
    EXPECT_EQ(agents.Count(), 0u);
    m_context.Advance(0.04f);
    Remove(2);
    EXPECT_TRUE(Take().empty());

    CLogCatcher log;
    // AGENT_TYPE_LIMIT is not accepted as an agent type to register for: the call must log exactly
    // one error.
    m_context.SetFactory(AGENT_TYPE_LIMIT, &m_factory);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}

// Control changes are made on the character context alone, and the view's answer must follow with
// no call telling it. Visuals are compared through AsCharacter because the base and character
// interfaces are different base classes of one object.
TEST_F(AvContextTest, TheControlledCharactersVisualFollowsTheContext) {
    CharClient::CCharacter* first = Add(1);
    CharClient::CCharacter* second = Add(2);
    CharClientContext()->SetControlledCharacter(first);
    EXPECT_EQ(m_context.GetControlledAvCharacter(), m_context.Find(&m_agents[1])->AsCharacter());
    CharClientContext()->SetControlledCharacter(second);
    EXPECT_EQ(m_context.GetControlledAvCharacter(), m_context.Find(&m_agents[2])->AsCharacter());
    CharClientContext()->SetControlledCharacter(nullptr);
    EXPECT_EQ(m_context.GetControlledAvCharacter(), nullptr);
    CharClientContext()->SetControlledCharacter(first);
    // Removed while still in control, without clearing control first; the answer must become null
    // and not point at a deleted visual.
    Remove(1);
    EXPECT_EQ(m_context.GetControlledAvCharacter(), nullptr) << "the removed character's visual is gone";
}

// Stop deletes every visual without events and leaves the character
// context; a second stop does nothing, a second start is reported.
TEST_F(AvContextTest, StopAndStartTwice) {
    Add(1);
    Take();
    CAssertCatcher asserts;
    m_context.Start();
    EXPECT_TRUE(asserts.Saw("!m_flags.TestBits(FLAG_CONNECTED)"));
    // Sets the load phase flag, so the zero flags expected after Stop show that this one is
    // cleared along with the connected flag.
    m_context.EndLoadPhase();
    m_context.Stop();
    // There is no "destroyed 1" line: Stop deletes the visual without telling the listener,
    // although the listener is still registered.
    EXPECT_EQ(Take(), std::vector<std::string>{"deleted 1"});
    EXPECT_EQ(m_context.GetFlags(), 0u);
    EXPECT_FALSE(CharClientContext()->HasNotify(&m_context));
    m_context.Stop();
    Add(2);
    EXPECT_TRUE(Take().empty()) << "a stopped context hears of no character";

    // Starting again after a stop must restore both links to the character context, its notify
    // entry and its agent view.
    m_context.Start();
    EXPECT_TRUE(CharClientContext()->HasNotify(&m_context));
    EXPECT_EQ(CharClientContext()->GetAgentView(), &m_context);
}

// Adding a listener twice or passing null is reported by assertion, and neither may change how
// often an event is heard. Removing a listener that is no longer there is allowed.
TEST_F(AvContextTest, ListenersAreAddedOnce) {
    CAssertCatcher asserts;
    m_context.AddNotify(&m_listener);
    EXPECT_TRUE(asserts.Saw("!m_notifyList.Find(handler).IsValid()"));
    m_context.AddNotify(nullptr);
    m_context.RemoveNotify(nullptr);
    EXPECT_TRUE(asserts.Saw("handler"));
    Add(1);
    EXPECT_EQ(Take(), std::vector<std::string>{"created 1"}) << "heard once";
    m_context.RemoveNotify(&m_listener);
    m_context.RemoveNotify(&m_listener);
    Remove(1);
    // The visual still goes with its character; only the "destroyed" line is absent, as nobody is
    // listening.
    EXPECT_EQ(Take(), std::vector<std::string>{"deleted 1"});
}

// Models requested after the load phase ended are reported and counted.
TEST_F(AvContextTest, LoadPhaseModelCounts) {
    m_context.AddModelRequested(3);
    m_context.AddModelLoaded(2);
    EXPECT_EQ(m_context.GetModelsRequested(), 3u);
    EXPECT_EQ(m_context.GetModelsLoaded(), 2u);
    m_context.EndLoadPhase();
    CAssertCatcher asserts;
    m_context.AddModelRequested(1);
    EXPECT_TRUE(asserts.Saw("!m_flags.TestBits(FLAG_LOAD_PHASE_ENDED)"));
    // The late request is reported but not dropped: 3 + 1 = 4.
    EXPECT_EQ(m_context.GetModelsRequested(), 4u);
    m_context.BeginLoadPhase();
    m_context.AddModelRequested(1);
    // Still the single assertion from the late request: beginning the load phase again made the
    // last request legal.
    EXPECT_EQ(asserts.Count(), 1u);
    m_context.ResetModelCounts();
    EXPECT_EQ(m_context.GetModelsRequested() + m_context.GetModelsLoaded(), 0u);
    m_context.AddModelLoaded(5);
    m_context.Stop();
    EXPECT_EQ(m_context.GetModelsLoaded(), 0u) << "stop resets the counts";
}

// A second visual for one agent is refused by the registry and deleted
// again, untold; the first stays. Null client objects are reported.
TEST_F(AvContextTest, ASecondVisualForOneAgentIsDeleted) {
    CharClient::CCharacter* character = Add(2);
    AgentView::IAvBase* first = m_context.Find(&m_agents[2]);
    Take();
    CLogCatcher log;
    // Called directly, as if the character were announced twice. The factory makes another visual,
    // the registry refuses it, and its deletion is the only line logged.
    m_context.OnCharacterAdded(character);
    EXPECT_EQ(Take(), std::vector<std::string>{"deleted 2"});
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    EXPECT_EQ(m_context.Find(&m_agents[2]), first);

    CAssertCatcher asserts;
    m_context.OnCharacterAdded(nullptr);
    m_context.OnCharacterRemoved(nullptr);
    m_context.OnItemAgentCreated(nullptr);
    m_context.OnItemRemoved(nullptr);
    // Compares the full list in call order, so each of the four null calls must assert once and
    // nothing else may.
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"character", "character", "item", "item"}));
    EXPECT_TRUE(Take().empty());
}

// An item that goes from a character's equipment or bags has no agent to
// ask for and no visual: nothing is asserted, nothing destroyed.
TEST_F(AvContextTest, AnItemCarriedByACharacterGoesWithoutAVisual) {
    // This character's visual is a bystander that must still be found after the item goes.
    Add(2);
    Take();
    // An inventory's item loses its place before it goes.
    ChCliTest::CChCliTestItem carried(7, nullptr);
    // Guards the premise: with any other location the item would not stand for one that has
    // already lost its place.
    ASSERT_EQ(carried.GetLocationType(), uint32_t{ConstItem::LOCATION_NONE});
    CAssertCatcher asserts;
    m_context.OnItemRemoved(&carried);
    EXPECT_TRUE(asserts.Texts().empty());
    EXPECT_TRUE(Take().empty());
    EXPECT_NE(m_context.Find(&m_agents[2]), nullptr);
}

// Each kind's face is told its own pair of events, and only the kind's list
// holds it.
TEST_F(AvContextTest, EachKindIsToldItsOwnEvents) {
    // One row holds the factory's kind, the two events expected, and how many entries each list
    // should then have.
    struct Case {
        EAvContextTestKind kind;
        const char* created;
        const char* destroyed;
        unsigned characters;
        unsigned gadgets;
        unsigned items;
    };
    const Case cases[] = {
        {EAvContextTestKind::Character, "created 1", "destroyed 1", 1, 0, 0},
        {EAvContextTestKind::Gadget, "gadget created 1", "gadget destroyed 1", 0, 1, 0},
        {EAvContextTestKind::AttackTarget, "target created 1", "target destroyed 1", 0, 0, 0},
        {EAvContextTestKind::Item, "item created 1", "item destroyed 1", 0, 0, 1},
    };
    // All four rows run on a character agent and the same registered factory, so it is the
    // interface the visual shows, not the agent's type, that selects the events. The attack target
    // row expects 0, 0, 0 because none of the three lists takes that kind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.created);
        m_factory.kind = c.kind;
        Add(1);
        EXPECT_EQ(Take(), std::vector<std::string>{c.created});
        TFArray<IAvCharacter*> characters;
        TFArray<IAvGadget*> gadgets;
        TFArray<IAvItem*> items;
        m_context.GetAvCharacters(&characters);
        m_context.GetAvGadgets(&gadgets);
        m_context.GetAvItems(&items);
        EXPECT_EQ(characters.Count(), c.characters);
        EXPECT_EQ(gadgets.Count(), c.gadgets);
        EXPECT_EQ(items.Count(), c.items);
        // Frees agent 1 for the next row; otherwise its second visual would be refused as a
        // duplicate.
        Remove(1);
        EXPECT_EQ(Take(), (std::vector<std::string>{c.destroyed, "deleted 1"}));
    }
}
