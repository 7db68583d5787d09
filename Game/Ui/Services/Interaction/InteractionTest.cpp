// The interaction service against a scripted world: the interaction agent
// only, loot first, the character's finish, revive, pet and talk orders,
// the gadgets' crafting, gathering with and without its tool, the kennel,
// attack targets, items and the refused cases.

#include "Game/Ui/Services/Interaction/Interaction.h"

#include "Game/Agent/AgCharTestStub.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Reports whatever type it is built with, so one stub can pose as a character (0), a gadget (8),
// an attack target (9), an item (13) or a type the service does not know (5).
class CInteractionTestAgent final : public CAgCharTestStub {
public:
    CInteractionTestAgent(uint32_t agentId, uint32_t type) : CAgCharTestStub(agentId, 0), m_type(type) {}
    uint32_t GetType() const override { return m_type; }

private:
    uint32_t m_type;
};

// Answers from its fields and writes one line per act it is asked for.
class CInteractionTestWorld final : public Ui::IInteractionWorld {
public:
    bool HasControlledCharacter() override { return controlled; }
    void FaceAgent(IAgent* agent) override { Note("Face " + Id(agent)); }
    IAgent* GetInteractionAgent() override { return interactionAgent; }
    // Writes a line only when it takes the loot. A refused attempt leaves no trace, which is why
    // the expected lines of the other cases do not mention looting.
    bool TryLoot(IAgent* agent) override {
        if (lootable)
            Note("Loot " + Id(agent));
        return lootable;
    }
    uint32_t GetAttitudeToward(IAgent*) override { return attitude; }
    bool PassesActionFlags() override { return actionFlags; }
    IAgent* GetKennelAgent() override { return kennel; }
    bool HasInventory() override { return inventory; }
    // Notes the slot before answering, so the tests see which slot was asked for even when the
    // tool is missing: gathering type 2 gives "Tool 36" and then the chat line.
    bool HasActiveEquippedItem(uint32_t equipSlot) override {
        Note("Tool " + std::to_string(equipSlot));
        return tool;
    }
    bool IsFinishable(IAgent*) override { return finishable; }
    bool IsRevivable(IAgent*) override { return revivable; }
    bool CanAdoptPet(IAgent*) override { return pet; }
    // Fills the output even when it answers false. The "no gadget" case therefore proves that the
    // service goes by the return value.
    bool GetGadget(IAgent*, Ui::InteractionGadget* out) override {
        *out = gadget;
        return hasGadget;
    }
    // Looks at the order alone and ignores the agent, so a case only has to put an order in the
    // set to have it count as already under way.
    bool IsOrdered(Ui::InteractionOrder order, IAgent*) override { return ordered.count(order) != 0; }
    void Order(Ui::InteractionOrder order, IAgent* agent) override {
        // Indexed by the InteractionOrder value, so the names must stay in the enum's order. An
        // order added there without a name here would leave a null entry, which the std::string
        // below cannot be built from.
        static const char* const s_names[Ui::INTERACTION_ORDERS] = {"Against", "Toward", "Pet",
                                                                    "Interact", "Untargeted", "PickUp"};
        Note(std::string("Order ") + s_names[order] + " " + Id(agent));
    }
    void OpenCrafting(uint32_t station) override { Note("Crafting " + std::to_string(station)); }
    void ChatAddText(uint32_t channel, uint32_t kind, uint32_t textId) override {
        Note("Chat " + std::to_string(channel) + " " + std::to_string(kind) + " " + std::to_string(textId));
    }

    // Hands over the lines and leaves the record empty, so each check sees only the acts since the
    // previous Take.
    Lines Take() { return std::exchange(lines, {}); }

    // The defaults describe a controlled character facing a friendly agent with nothing special
    // about it, so the "talk" case needs no setup. The interaction agent starts as null and has to
    // be set by each test.
    bool controlled = true;
    IAgent* interactionAgent = nullptr;
    bool lootable = false;
    uint32_t attitude = 0;
    bool actionFlags = true;
    IAgent* kennel = nullptr;
    bool inventory = true;
    bool tool = false;
    bool finishable = false, revivable = false, pet = false;
    bool hasGadget = true;
    Ui::InteractionGadget gadget = {};
    std::set<Ui::InteractionOrder> ordered;
    Lines lines;

private:
    static std::string Id(const IAgent* agent) { return agent ? std::to_string(agent->GetAgentId()) : "none"; }
    void Note(std::string line) { lines.push_back(std::move(line)); }
};

class InteractionServiceTest : public ::testing::Test {
protected:
    // The service gets the address of the fixture's member. The tests later assign a fresh world
    // to that same object, so the installed pointer stays good without a new InteractionSetWorld
    // call.
    void SetUp() override { Ui::InteractionSetWorld(&m_world); }
    // Puts the game's world back before the fixture is destroyed; otherwise the service would keep
    // a pointer to a dead object.
    void TearDown() override { Ui::InteractionSetWorld(nullptr); }
    CInteractionTestWorld m_world;
};

}  // namespace

// Each kind of agent gets its interaction; the lines after the turn toward
// the target.
TEST_F(InteractionServiceTest, EachAgentGetsItsInteraction) {
    using W = CInteractionTestWorld;
    const Ui::InteractionGadget crafting = {Ui::INTERACTION_GADGET_CRAFTING, 77, false, 0};
    const auto node = [](uint32_t type) {
        return Ui::InteractionGadget{Ui::INTERACTION_GADGET_RESOURCE_NODE, 0, true, type};
    };
    // Kind 2 is neither a crafting station (4) nor a resource node (13), so it reaches the part
    // that tells the kennel's gadget from other gadgets.
    const Ui::InteractionGadget door = {2, 0, false, 0};
    struct Case {
        const char* name;
        uint32_t type;
        // Receives the target as well as the world, because the kennel case has to make the kennel
        // hold that very agent.
        std::function<void(W&, IAgent*)> setup;
        bool handled;
        Lines heard;
    };
    // Several cases set more than one condition to pin down which one wins. "loot first" also
    // makes the target a finishable foe, and "a foe is never revived" pairs attitude 1 with a
    // revivable target, which must end in a plain Interact order.
    const Case cases[] = {
        {"loot first", 0, [](W& w, IAgent*) { w.lootable = true; w.attitude = 1; w.finishable = true; }, true,
         {"Loot 12"}},
        {"loot before a gadget", 8, [&](W& w, IAgent*) { w.lootable = true; w.gadget = crafting; }, true, {"Loot 12"}},
        {"finish a downed foe", 0, [](W& w, IAgent*) { w.attitude = 1; w.finishable = true; }, true,
         {"Order Against 12"}},
        {"indifferent foe", 0, [](W& w, IAgent*) { w.attitude = 2; w.finishable = true; }, true, {"Order Against 12"}},
        {"already finishing", 0,
         [](W& w, IAgent*) { w.attitude = 1; w.finishable = true; w.ordered = {Ui::INTERACTION_ORDER_AGAINST}; }, true,
         {}},
        {"finish refused by the action flags", 0,
         [](W& w, IAgent*) { w.attitude = 1; w.finishable = true; w.actionFlags = false; }, false, {}},
        {"revive a friend", 0, [](W& w, IAgent*) { w.attitude = 0; w.revivable = true; }, true, {"Order Toward 12"}},
        {"already reviving", 0,
         [](W& w, IAgent*) { w.attitude = 3; w.revivable = true; w.ordered = {Ui::INTERACTION_ORDER_TOWARD}; }, true,
         {}},
        {"revive refused by the action flags", 0,
         [](W& w, IAgent*) { w.revivable = true; w.actionFlags = false; }, false, {}},
        {"a foe is never revived", 0, [](W& w, IAgent*) { w.attitude = 1; w.revivable = true; }, true,
         {"Order Interact 12"}},
        {"a friend is never finished", 0, [](W& w, IAgent*) { w.finishable = true; }, true, {"Order Interact 12"}},
        {"adopt a pet", 0, [](W& w, IAgent*) { w.pet = true; }, true, {"Order Pet 12"}},
        {"talk", 0, [](W&, IAgent*) {}, true, {"Order Interact 12"}},
        {"crafting station", 8, [&](W& w, IAgent*) { w.gadget = crafting; }, true, {"Crafting 77"}},
        {"gathering without a tool type", 8, [&](W& w, IAgent*) { w.gadget = node(3); }, true, {"Order Interact 12"}},
        {"tool 0 equipped", 8, [&](W& w, IAgent*) { w.gadget = node(0); w.tool = true; }, true,
         {"Tool 34", "Order Interact 12"}},
        {"tool 1 equipped", 8, [&](W& w, IAgent*) { w.gadget = node(1); w.tool = true; }, true,
         {"Tool 35", "Order Interact 12"}},
        {"tool 2 missing", 8, [&](W& w, IAgent*) { w.gadget = node(2); }, false, {"Tool 36", "Chat 4 6 315096"}},
        {"the kennel's gadget", 8, [&](W& w, IAgent* a) { w.gadget = door; w.kennel = a; }, true,
         {"Order Untargeted 12"}},
        {"another gadget", 8, [&](W& w, IAgent*) { w.gadget = door; }, true, {"Order Interact 12"}},
        {"attack target", 9, [](W&, IAgent*) {}, false, {}},
        {"item", 13, [](W&, IAgent*) {}, true, {"Order PickUp 12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, so that no flag, order or line of the previous case carries
        // over.
        m_world = CInteractionTestWorld();
        CInteractionTestAgent target(12, c.type);
        m_world.interactionAgent = &target;
        c.setup(m_world, &target);
        EXPECT_EQ(Ui::InteractionInteractWithAgent(&target), c.handled);
        // The turn toward the target is expected in every case, the refused ones included, so the
        // table lists only what follows it.
        Lines heard = {"Face 12"};
        heard.insert(heard.end(), c.heard.begin(), c.heard.end());
        EXPECT_EQ(m_world.Take(), heard);
    }
}

// Only the interaction agent is interacted with (after the turn toward
// it); nothing happens without a controlled character.
TEST_F(InteractionServiceTest, OnlyTheInteractionAgentIsTaken) {
    CInteractionTestAgent target(12, 0);
    CInteractionTestAgent other(13, 0);
    m_world.interactionAgent = &other;
    EXPECT_FALSE(Ui::InteractionInteractWithAgent(&target));
    // The target is faced before it is compared with the interaction agent, so the refusal still
    // leaves this one line.
    EXPECT_EQ(m_world.Take(), Lines{"Face 12"});
    m_world.controlled = false;
    // The target is now the interaction agent, which leaves the missing controlled character as
    // the one reason to refuse. No line is expected, as that check comes before the turn.
    m_world.interactionAgent = &target;
    EXPECT_FALSE(Ui::InteractionInteractWithAgent(&target));
    EXPECT_EQ(m_world.Take(), Lines{});
}

// Broken contracts assert and give no order.
TEST_F(InteractionServiceTest, BrokenContractsAssert) {
    struct Case {
        const char* name;
        uint32_t type;
        std::function<void(CInteractionTestWorld&)> setup;
        const char* assertion;
    };
    const Case cases[] = {
        {"no gadget", 8, [](CInteractionTestWorld& w) { w.hasGadget = false; }, "targetGadget"},
        {"no resource node", 8,
         [](CInteractionTestWorld& w) { w.gadget = {Ui::INTERACTION_GADGET_RESOURCE_NODE, 0, false, 0}; },
         "resourceNode"},
        {"no inventory", 8,
         [](CInteractionTestWorld& w) {
             // Gathering type 1 needs a tool, so the service has to ask for the inventory. Type 3
             // needs none and would not show the missing inventory.
             w.gadget = {Ui::INTERACTION_GADGET_RESOURCE_NODE, 0, true, 1};
             w.inventory = false;
         },
         "inventory"},
        {"unknown agent type", 5, [](CInteractionTestWorld&) {}, "No valid case for switch variable '\"\"'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_world = CInteractionTestWorld();
        CInteractionTestAgent target(12, c.type);
        m_world.interactionAgent = &target;
        c.setup(m_world);
        CAssertCatcher asserts;
        // The broken contract must assert and the call must still return false, with the turn
        // toward the target as its only act.
        EXPECT_FALSE(Ui::InteractionInteractWithAgent(&target));
        EXPECT_TRUE(asserts.Saw(c.assertion));
        EXPECT_EQ(m_world.Take(), Lines{"Face 12"});
    }
    CAssertCatcher asserts;
    EXPECT_FALSE(Ui::InteractionInteractWithAgent(nullptr));
    EXPECT_TRUE(asserts.Saw("targetAgent"));
    // Type 3 is the one that needs no tool and the first past 0..2, so it has no slot and the
    // answer is 0 besides the assertion.
    EXPECT_EQ(Ui::CharConstGatheringToolSlot(3), 0u);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'gatheringType'"));
}
