#pragma once
// The interaction service: carries out an interaction of the controlled
// character with one agent (InteractionInteractWithAgent). Depending on
// what the agent is it loots it, gives the controlled character an order
// toward it, opens the crafting dialog, checks for a gathering tool or
// picks an item up. It keeps no state: everything comes from the client at
// the moment of the call, through IInteractionWorld (the game's answers
// unless a test installs its own). Client context thread only.

#include <cstdint>

class IAgent;

namespace Ui {

// The orders an interaction gives the controlled character.
enum InteractionOrder : uint32_t {
    INTERACTION_ORDER_AGAINST,     // finish a downed foe
    INTERACTION_ORDER_TOWARD,      // revive a fallen friend
    INTERACTION_ORDER_PET,         // adopt a pet
    INTERACTION_ORDER_INTERACT,    // talk to, use or gather
    INTERACTION_ORDER_UNTARGETED,  // the kennel's own gadget
    INTERACTION_ORDER_PICK_UP,
    INTERACTION_ORDERS,
};

enum : uint32_t {
    INTERACTION_AGENT_CHARACTER = 0,
    INTERACTION_AGENT_GADGET = 8,
    INTERACTION_AGENT_ATTACK_TARGET = 9,
    INTERACTION_AGENT_ITEM = 13,
    // Gadget kinds with their own interaction.
    INTERACTION_GADGET_CRAFTING = 4,
    INTERACTION_GADGET_RESOURCE_NODE = 13,
    // The gathering type that needs no tool, and the tool slots of the
    // others (0, 1, 2).
    INTERACTION_GATHERING_NO_TOOL = 3,
    INTERACTION_GATHERING_TOOL_TYPES = 3,
    INTERACTION_GATHERING_FIRST_TOOL_SLOT = 34,
    // The chat line of a gathering without its tool.
    INTERACTION_TEXT_NO_TOOL = 315096,
    INTERACTION_CHAT_CHANNEL = 4,
    INTERACTION_CHAT_KIND = 6,
};

// What the service knows of a gadget.
struct InteractionGadget {
    uint32_t kind;
    uint32_t craftingStation;
    // A resource node's record: present, and its gathering type.
    bool hasResourceNode;
    uint32_t gatheringType;
};

// What the service asks of the client around it.
class IInteractionWorld {
public:
    virtual bool HasControlledCharacter() = 0;
    virtual void FaceAgent(IAgent* agent) = 0;
    virtual IAgent* GetInteractionAgent() = 0;
    // Loots the target when the loot client offers it (a lootable with
    // flag bit 2 while the loot state is 0); whether it did.
    virtual bool TryLoot(IAgent* agent) = 0;
    // The controlled character: its attitude toward the agent (0..3; 1
    // and 2 are opposed), its agent's action-flag test, the agent its
    // kennel holds, whether it has an inventory and an active item in an
    // equipment slot.
    virtual uint32_t GetAttitudeToward(IAgent* agent) = 0;
    virtual bool PassesActionFlags() = 0;
    virtual IAgent* GetKennelAgent() = 0;
    virtual bool HasInventory() = 0;
    virtual bool HasActiveEquippedItem(uint32_t equipSlot) = 0;
    // A character target: in the state a foe is finished in; has status
    // flags with the state a friend is revived in; one the controlled
    // character can adopt as a pet.
    virtual bool IsFinishable(IAgent* agent) = 0;
    virtual bool IsRevivable(IAgent* agent) = 0;
    virtual bool CanAdoptPet(IAgent* agent) = 0;
    // False without a gadget for the agent.
    virtual bool GetGadget(IAgent* agent, InteractionGadget* out) = 0;
    // The controlled character's order manager.
    virtual bool IsOrdered(InteractionOrder order, IAgent* agent) = 0;
    virtual void Order(InteractionOrder order, IAgent* agent) = 0;
    virtual void OpenCrafting(uint32_t station) = 0;
    virtual void ChatAddText(uint32_t channel, uint32_t kind, uint32_t textId) = 0;

protected:
    ~IInteractionWorld() = default;
};

IInteractionWorld* InteractionGameWorld();
// Null puts the game's world back.
void InteractionSetWorld(IInteractionWorld* world);

// The equipment slot of a gathering type's tool (0, 1, 2: 34, 35, 36);
// another type asserts and answers 0.
uint32_t CharConstGatheringToolSlot(uint32_t gatheringType);

// targetAgent is required (asserted). True when the interaction was
// handled; false without a controlled character, for an agent that is not
// the interaction agent, an attack target, a controlled agent that fails
// its action-flag test, or a gathering without its tool.
bool InteractionInteractWithAgent(IAgent* targetAgent);

}  // namespace Ui
