// Feeds arbitrary bytes to the inventory and item messages as a game server
// would, through the message layer into a client context with the character
// and item contexts and the demonstration content (items 100 to 111): the
// input is a run of records {choice, length, body}, the choice picking one
// message (the inventory messages in family order, then the creation and
// removal of an inventory, then the item messages) and the body the
// message's bytes after its id. Agents 1 and 2 are characters with an
// inventory of 40 slots, agent 3 one without, so items made by the item
// messages can be placed, moved, swapped and taken between inventories.
// Whatever the bytes, every item an inventory holds must lie where it says,
// in that inventory (an item made again under its id leaves the held one
// alive beside the new one); any breach ends the run, and so does any use of
// an item after it went. Refused messages only report. Each input starts
// from empty inventories and no items.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliMsg.h"
#include "Game/Char/Cli/ChCliMsgInventory.h"
#include "Game/Char/Cli/ChCliMsgTables.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentPackFormat.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Item/Cli/ItCliMsg.h"
#include "Game/Item/ConstItem.h"
#include "Game/Net/GcConn.h"
#include "Tests/DemoContentLoad.h"
#include "Tests/MsgTestDispatch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <variant>
#include <vector>

namespace {

using CharClient::CInventory;
using ItemClient::CItem;

enum : uint32_t {
    INV_FUZZ_SLOTS = 40,
    INV_FUZZ_AGENTS_WITH_INVENTORY = 2,
};

const uint16_t s_invFuzzItemIds[] = {
    ITEM_MSG_RECV_ANIMATION_INDEX, ITEM_MSG_RECV_BAG_COLOR,       ITEM_MSG_RECV_COLORS,
    ITEM_MSG_RECV_FLAGS,           ITEM_MSG_RECV_QUANTITY,        ITEM_MSG_RECV_TIMER,
    ITEM_MSG_RECV_CREATE_GENERIC,  ITEM_MSG_RECV_CREATE_ARMOR,    ITEM_MSG_RECV_CREATE_BAG,
    ITEM_MSG_RECV_CREATE_GATHERING, ITEM_MSG_RECV_CREATE_MINI_DECK, ITEM_MSG_RECV_MINI_DECK_MINIPET,
    ITEM_MSG_RECV_MINI_DECK_ORDER, ITEM_MSG_RECV_CHECK,           ITEM_MSG_RECV_CREATE_STACKABLE,
    ITEM_MSG_RECV_CREATE_TRINKET,  ITEM_MSG_RECV_CREATE_TOOL,     ITEM_MSG_RECV_CREATE_WEAPON,
    ITEM_MSG_RECV_SKIN,            ITEM_MSG_RECV_UPGRADE,         ITEM_MSG_RECV_LOCATION,
    ITEM_MSG_RECV_USES,            ITEM_MSG_RECV_TEAM,            ITEM_MSG_RECV_CREATE_BACK,
    ITEM_MSG_RECV_AGENT_TAG,
};
static_assert(std::size(s_invFuzzItemIds) == ITEM_MSG_RECV_COUNT);

// The messages a choice picks: the inventory family, the inventory's
// creation and removal, the item messages.
std::vector<uint16_t> InvFuzzIds() {
    std::vector<uint16_t> ids;
    [&]<size_t... I>(std::index_sequence<I...>) {
        (ids.push_back(std::variant_alternative_t<I, CharClient::ChMsgInventoryVariant>::ID), ...);
    }(std::make_index_sequence<std::variant_size_v<CharClient::ChMsgInventoryVariant>>());
    ids.push_back(CH_MSG_RECV_INVENTORY_CREATE);
    ids.push_back(CH_MSG_RECV_INVENTORY_DESTROY);
    ids.insert(ids.end(), std::begin(s_invFuzzItemIds), std::end(s_invFuzzItemIds));
    return ids;
}

// Refusals of the item messages report and go on; the run checks the
// model instead.
void InvFuzzAssert(const char*, const char*, unsigned) {}

// A client context with the demonstration packs, once for the run.
struct CInvFuzzSetup {
    CInvFuzzSetup() {
        ErrorSetAssertRecorder(InvFuzzAssert);
        CharClient::ChCliMsgRegisterTables();
        ItemClient::ItCliMsgRegisterTables();
        PropContextSet(m_context);
        if (!TestLoadDemoContent("ChCliMsgHandleInventoryFuzz") || !CharClient::ChCliMsgGetReceiver() ||
            !ItCliContextGet())
            abort();
    }
    ~CInvFuzzSetup() {
        ContentDataRelease();
        Content::ContentPackSetFolder(nullptr);
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        ErrorSetAssertRecorder(nullptr);
    }
    CInvFuzzSetup(const CInvFuzzSetup&) = delete;
    CInvFuzzSetup& operator=(const CInvFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    ChCliTest::CChCliTestAgent agents[3] = {{1, CharClient::CHAR_KIND_MONSTER},
                                            {2, CharClient::CHAR_KIND_MONSTER},
                                            {3, CharClient::CHAR_KIND_MONSTER}};
    std::vector<uint16_t> ids = InvFuzzIds();
};

void InvFuzzCheckItem(const CInventory* inventory, const CItem* item, uint32_t locationType, uint32_t slot) {
    if (!item)
        return;
    ItemClient::ItemInventoryLocation location{};
    if (item->GetLocationType() != locationType || item->GetLocationSlot() != slot)
        abort();
    item->GetAnyInventoryLocation(&location);
    if (location.inventory != inventory || inventory->GetItemAt(locationType, slot) != item)
        abort();
}

template <class TEnum>
void InvFuzzCheckEach(const CInventory* inventory, uint32_t locationType, TEnum next) {
    uint32_t index = 0;
    while (const CItem* item = (inventory->*next)(&index))
        InvFuzzCheckItem(inventory, item, locationType, item->GetLocationSlot());
}

// Every held item lies where it says, here.
void InvFuzzCheck(const CInventory* inventory) {
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot)
        InvFuzzCheckItem(inventory, inventory->GetEquippedItem(slot), ConstItem::LOCATION_EQUIPMENT, slot);
    for (uint32_t slot = 0; slot < inventory->GetBagSlotCount(); ++slot)
        InvFuzzCheckItem(inventory, inventory->GetBagItem(slot), ConstItem::LOCATION_INVENTORY_BAG_SLOT, slot);
    InvFuzzCheckEach(inventory, ConstItem::LOCATION_INVENTORY, &CInventory::EnumInventoryItems);
    InvFuzzCheckEach(inventory, ConstItem::LOCATION_INVENTORY_ACCOUNT, &CInventory::EnumAccountItems);
    InvFuzzCheckEach(inventory, ConstItem::LOCATION_INVENTORY_OVERFLOW, &CInventory::EnumOverflowItems);
}

void InvFuzzDispatch(uint16_t msgId, const std::vector<uint8_t>& body) {
    MsgTestDispatchBody(GC_PROTOCOL_GAME, msgId, body.data(), body.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CInvFuzzSetup s_setup;
    CharClient::CContext* characters = CharClientContext();
    for (ChCliTest::CChCliTestAgent& agent : s_setup.agents)
        characters->CreateCharacter(&agent);
    for (uint8_t agentId = 1; agentId <= INV_FUZZ_AGENTS_WITH_INVENTORY; ++agentId) {
        InvFuzzDispatch(CH_MSG_RECV_INVENTORY_CREATE, {agentId});
        InvFuzzDispatch(CH_MSG_RECV_INVENTORY_SIZE, {agentId, uint8_t(INV_FUZZ_SLOTS)});
    }
    size_t at = 0;
    while (at + 2 <= size) {
        const uint16_t msgId = s_setup.ids[data[at] % s_setup.ids.size()];
        const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
        MsgTestDispatchBody(GC_PROTOCOL_GAME, msgId, data + at + 2, bytes);
        at += 2 + bytes;
    }
    for (ChCliTest::CChCliTestAgent& agent : s_setup.agents) {
        CharClient::CCharacter* character = characters->GetCharacterAny(agent.GetAgentId());
        if (const CInventory* inventory = character->GetInventory())
            InvFuzzCheck(inventory);
    }
    // The inventories let their items go, then the rest go.
    for (ChCliTest::CChCliTestAgent& agent : s_setup.agents)
        characters->RemoveCharacter(characters->GetCharacterAny(agent.GetAgentId()));
    ItCliContextGet()->DestroyAllItems();
    return 0;
}
