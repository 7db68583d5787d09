// The interaction service and the game's answers to it.

#include "Game/Ui/Services/Interaction/Interaction.h"

#include "Core/Common/Assert.h"
#include "Engine/Text/Text.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliOrderMgr.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Movement/MvContext.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Services/Skillbar/Skillbar.h"

namespace {

// Null without a character client or a controlled character; the methods below turn that into
// false or into doing nothing.
CharClient::CCharacter* InteractionControlledCharacter() {
    CharClient::CContext* context = CharClientContext();
    return context ? context->GetControlledCharacter() : nullptr;
}

// Null when the agent belongs to no character, which makes both IsFinishable and IsRevivable
// answer false.
const CharClient::CCharacter* InteractionCharacterOf(const IAgent* agent) {
    CharClient::CContext* context = CharClientContext();
    return context ? context->GetCharacterByAgent(agent) : nullptr;
}

// The game: the character client, the movement context, the agent
// selection, the dialog manager and the chat. What they cannot tell yet is
// the least answer: nothing is lootable, a downed character is finished, a
// fallen player revived, none adopted as a pet; the controlled agent's
// action-flag test is its state flag (as the interact button reads it);
// an equipped tool counts as active; no gadget is known and no kennel
// holds an agent, so pets and the kennel's gadget get no order.
class CInteractionGameWorld final : public Ui::IInteractionWorld {
public:
    bool HasControlledCharacter() override { return InteractionControlledCharacter() != nullptr; }
    void FaceAgent(IAgent* agent) override { MovementContextGet()->FaceAgent(agent); }
    IAgent* GetInteractionAgent() override { return AgentSelectionContextGet()->GetInteractionSelection(); }
    bool TryLoot(IAgent*) override { return false; }
    uint32_t GetAttitudeToward(IAgent* agent) override {
        return Ui::SkillbarServiceGameWorld()->GetAttitudeToward(agent);
    }
    // Without a controlled character or its agent this is false, so InteractionOrderOnce then
    // gives no finish or revive order.
    bool PassesActionFlags() override {
        CharClient::CCharacter* character = InteractionControlledCharacter();
        const IAgent* agent = character ? character->GetAgent() : nullptr;
        return agent && agent->IsFlag0();
    }
    IAgent* GetKennelAgent() override { return nullptr; }
    bool HasInventory() override {
        CharClient::CCharacter* character = InteractionControlledCharacter();
        return character && character->GetInventory();
    }
    bool HasActiveEquippedItem(uint32_t equipSlot) override {
        CharClient::CCharacter* character = InteractionControlledCharacter();
        const CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
        return inventory && inventory->GetEquippedItem(equipSlot);
    }
    // Looks at the downed state alone. Whether the target is an opponent is settled beforehand by
    // InteractionWithCharacter.
    bool IsFinishable(IAgent* agent) override {
        const CharClient::CCharacter* character = InteractionCharacterOf(agent);
        return character && character->IsDowned();
    }
    bool IsRevivable(IAgent* agent) override {
        const CharClient::CCharacter* character = InteractionCharacterOf(agent);
        // The player test matters: a dead character that is no player gets the plain interact
        // order instead of a revive.
        return character && !character->IsAlive() && character->IsPlayer();
    }
    bool CanAdoptPet(IAgent*) override { return false; }
    bool GetGadget(IAgent*, Ui::InteractionGadget*) override { return false; }
    // Only finishing and reviving can be recognised as under way; for the other orders the answer
    // is false. InteractionOrderOnce is called with just those two.
    bool IsOrdered(Ui::InteractionOrder order, IAgent* agent) override {
        const CharClient::COrderMgr* orders = Orders();
        if (!orders)
            return false;
        if (order == Ui::INTERACTION_ORDER_AGAINST)
            return orders->IsFinishingTarget(agent);
        return order == Ui::INTERACTION_ORDER_TOWARD && orders->IsRevivingTarget(agent);
    }
    // The agent must not be null, since the interact case reads its type.
    // InteractionInteractWithAgent turns null away before any order is given.
    void Order(Ui::InteractionOrder order, IAgent* agent) override {
        CharClient::COrderMgr* orders = Orders();
        if (!orders)
            return;
        switch (order) {
            case Ui::INTERACTION_ORDER_AGAINST:
                return orders->RequestFinishTarget(agent);
            case Ui::INTERACTION_ORDER_TOWARD:
                return orders->RequestReviveTarget(agent);
            case Ui::INTERACTION_ORDER_INTERACT:
                // Characters and other agents have separate interact requests, so the split is
                // made here and callers need only one order value.
                if (agent->GetType() == Ui::INTERACTION_AGENT_CHARACTER)
                    return orders->RequestInteractCharacter(agent);
                return orders->RequestInteract(agent);
            case Ui::INTERACTION_ORDER_PICK_UP:
                return orders->RequestPickup(agent);
            default:
                return;
        }
    }
    void OpenCrafting(uint32_t station) override { UiDialogMgr()->OpenCrafting(station); }
    void ChatAddText(uint32_t channel, uint32_t kind, uint32_t textId) override {
        CtCliContextGet()->AddLine(channel, kind, TextGetCoded(textId), nullptr, nullptr);
    }

private:
    // Looked up afresh on each call and not cached, so orders follow a change of the controlled
    // character.
    static CharClient::COrderMgr* Orders() {
        CharClient::CCharacter* character = InteractionControlledCharacter();
        return character ? character->GetOrderMgr() : nullptr;
    }
};

CInteractionGameWorld s_interactionGameWorld;
// Never null, because InteractionSetWorld replaces null with the game world; the functions below
// rely on that and use it unchecked.
Ui::IInteractionWorld* s_interactionWorld = &s_interactionGameWorld;

// The order once: nothing more when the character already carries it out.
bool InteractionOrderOnce(Ui::InteractionOrder order, IAgent* target) {
    Ui::IInteractionWorld* world = s_interactionWorld;
    // The flags come first: when they refuse, the caller gets false even if the same order is
    // already being carried out.
    if (!world->PassesActionFlags())
        return false;
    // Repeating the interaction on a target already being revived sends no second request, yet
    // still counts as handled and returns true.
    if (!world->IsOrdered(order, target))
        world->Order(order, target);
    return true;
}

// Finishing is for opposed targets and reviving for the rest; a target that fits neither gets the
// pet or interact order. Once a target is finishable or revivable, the result of
// InteractionOrderOnce is final: refused action flags give false and do not fall through to a
// plain interaction. That last order is neither gated by the flags nor checked for repetition.
bool InteractionWithCharacter(IAgent* target, uint32_t attitude) {
    Ui::IInteractionWorld* world = s_interactionWorld;
    const bool opposed = Ui::SkillbarAttitudeIsOpposed(attitude);
    if (opposed && world->IsFinishable(target))
        return InteractionOrderOnce(Ui::INTERACTION_ORDER_AGAINST, target);
    if (!opposed && world->IsRevivable(target))
        return InteractionOrderOnce(Ui::INTERACTION_ORDER_TOWARD, target);
    world->Order(world->CanAdoptPet(target) ? Ui::INTERACTION_ORDER_PET : Ui::INTERACTION_ORDER_INTERACT, target);
    return true;
}

bool InteractionGather(IAgent* target, const Ui::InteractionGadget& gadget) {
    Ui::IInteractionWorld* world = s_interactionWorld;
    ASSERTMSG(gadget.hasResourceNode, "resourceNode");
    if (!gadget.hasResourceNode)
        return false;
    // Nodes that need no tool skip both the inventory and the slot test, so they can be gathered
    // with nothing equipped.
    if (gadget.gatheringType != Ui::INTERACTION_GATHERING_NO_TOOL) {
        ASSERTMSG(world->HasInventory(), "inventory");
        if (!world->HasInventory())
            return false;
        // A missing tool is an ordinary situation for the player, so it is answered with a chat
        // line and not with an assertion.
        if (!world->HasActiveEquippedItem(Ui::CharConstGatheringToolSlot(gadget.gatheringType))) {
            world->ChatAddText(Ui::INTERACTION_CHAT_CHANNEL, Ui::INTERACTION_CHAT_KIND, Ui::INTERACTION_TEXT_NO_TOOL);
            return false;
        }
    }
    world->Order(Ui::INTERACTION_ORDER_INTERACT, target);
    return true;
}

// True means that a dialog was opened or an order was handed to the world, which reports nothing
// back about its outcome.
bool InteractionWithGadget(IAgent* target) {
    Ui::IInteractionWorld* world = s_interactionWorld;
    Ui::InteractionGadget gadget{};
    const bool found = world->GetGadget(target, &gadget);
    ASSERTMSG(found, "targetGadget");
    if (!found)
        return false;
    // Crafting only opens the dialog for the gadget's station; no order goes to the character.
    if (gadget.kind == Ui::INTERACTION_GADGET_CRAFTING) {
        world->OpenCrafting(gadget.craftingStation);
        return true;
    }
    if (gadget.kind == Ui::INTERACTION_GADGET_RESOURCE_NODE)
        return InteractionGather(target, gadget);
    // The kennel's agent is told apart by comparing pointers, and a world without a kennel answers
    // null, which leaves the plain interact order.
    IAgent* kennel = world->GetKennelAgent();
    world->Order(kennel && kennel == target ? Ui::INTERACTION_ORDER_UNTARGETED : Ui::INTERACTION_ORDER_INTERACT,
                 target);
    return true;
}

}  // namespace

namespace Ui {

IInteractionWorld* InteractionGameWorld() {
    return &s_interactionGameWorld;
}

// The world is not owned: it has to outlive its use here, or be replaced by passing null, which
// restores the game world.
void InteractionSetWorld(IInteractionWorld* world) {
    s_interactionWorld = world ? world : &s_interactionGameWorld;
}

// Tool slots follow one another in the order of the gathering types, so type 1 is the slot right
// after INTERACTION_GATHERING_FIRST_TOOL_SLOT. A type out of range is asserted and gives 0.
uint32_t CharConstGatheringToolSlot(uint32_t gatheringType) {
    ASSERTMSG(gatheringType < INTERACTION_GATHERING_TOOL_TYPES, "No valid case for switch variable 'gatheringType'");
    return gatheringType < INTERACTION_GATHERING_TOOL_TYPES ? INTERACTION_GATHERING_FIRST_TOOL_SLOT + gatheringType : 0;
}

bool InteractionInteractWithAgent(IAgent* targetAgent) {
    ASSERTMSG(targetAgent, "targetAgent");
    IInteractionWorld* world = s_interactionWorld;
    if (!targetAgent || !world->HasControlledCharacter())
        return false;
    // Facing comes before the selection test, so an agent that is not the current interaction
    // selection is still faced although the call returns false.
    world->FaceAgent(targetAgent);
    if (targetAgent != world->GetInteractionAgent())
        return false;
    // Looting is tried before the type is looked at, so it takes precedence over whatever the
    // agent's type would lead to.
    if (world->TryLoot(targetAgent))
        return true;
    const uint32_t type = targetAgent->GetType();
    switch (type) {
        case INTERACTION_AGENT_CHARACTER:
            return InteractionWithCharacter(targetAgent, world->GetAttitudeToward(targetAgent));
        case INTERACTION_AGENT_GADGET:
            return InteractionWithGadget(targetAgent);
        // A known type with no interaction of its own, so it returns false without the assertion
        // that an unknown type raises.
        case INTERACTION_AGENT_ATTACK_TARGET:
            return false;
        case INTERACTION_AGENT_ITEM:
            world->Order(INTERACTION_ORDER_PICK_UP, targetAgent);
            return true;
        default:
            ASSERTMSG(false, "No valid case for switch variable '\"\"'");
            return false;
    }
}

}  // namespace Ui
