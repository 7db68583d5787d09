// Arbitrary bytes as a game server's guild traffic into the guild
// client, in any order, on a thread without content (every definition id
// is unknown): the input is a run of records {choice, length, body}. Choices 0 to 16 hand the body to one of the seventeen guild
// messages through the message layer; 17 to 20 make the player act on the
// open vault (deposit coins, withdraw coins, set a note, swap items) with
// values from the body where the checks allow it. Requests are caught, not
// sent. Whatever the bytes, every vault bag is below slot 20, every item
// slot holds an item and a quantity, every guild's influence is not
// negative, its queue holds distinct items with their upgrades, and an
// emblem is set only with its three colours; any breach ends the run.
// Each input starts without guilds or vault and ends with them gone.

#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Agent/AgTimer.h"
#include "Game/Guild/Cli/GldCliMsgTestUtil.h"
#include "Game/Guild/GuildConst.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <set>

namespace {

using namespace GuildClient;

const uint16_t s_gldFuzzIds[] = {
    GLD_MSG_RECV_BANK_CLEAR,  GLD_MSG_RECV_BANK_EVENT,   GLD_MSG_RECV_BANK_OPEN,       GLD_MSG_RECV_BANK_BAG,
    GLD_MSG_RECV_BANK_COINS,  GLD_MSG_RECV_BANK_ITEM,    GLD_MSG_RECV_BANK_READY,      GLD_MSG_RECV_BANK_CLOSED,
    GLD_MSG_RECV_QUEUE_END,   GLD_MSG_RECV_QUEUE_ITEM,   GLD_MSG_RECV_QUEUE_BEGIN,     GLD_MSG_RECV_REQUEST_RESULT,
    GLD_MSG_RECV_TAG,         GLD_MSG_RECV_EMBLEM,       GLD_MSG_RECV_SERVER_BYTE,     GLD_MSG_RECV_RUNNING_UPGRADE,
    GLD_MSG_RECV_BAG_NOTE,
};
constexpr size_t GLD_FUZZ_REQUESTS = 4;

// The server's faults are reported as assertions; the run checks the model.
void GldFuzzAssert(const char*, const char*, unsigned) {}

struct CGldFuzzSetup {
    CGldFuzzSetup() {
        ErrorSetAssertRecorder(GldFuzzAssert);
        GldCliMsgRegisterTables();
        PropContextSet(m_context);
        Agent::AgentTimerHeapSet(&heap);
        receiver.permissions = {GLD_TEST_KIND_DEPOSIT, GLD_TEST_KIND_WITHDRAW};
        receiver.inventory = &inventory;
        inventory.coins = 5000;
        inventory.slots = {{0, true}, {1, false}};
    }
    ~CGldFuzzSetup() {
        Agent::AgentTimerHeapSet(nullptr);
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        ErrorSetAssertRecorder(nullptr);
    }
    CGldFuzzSetup(const CGldFuzzSetup&) = delete;
    CGldFuzzSetup& operator=(const CGldFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    Agent::CAgentTimerHeap heap;
    CGldTestWire wire;
    CGldTestReceiver& receiver = wire.receiver;
    CGldTestInventory inventory;
};

uint32_t GldFuzzByte(const uint8_t* body, size_t bytes, size_t at) {
    return at < bytes ? body[at] : 0;
}

void GldFuzzRequest(CBankSession* session, size_t choice, const uint8_t* body, size_t bytes) {
    if (!session || !session->IsFinalized())
        return;
    const uint32_t bag = GldFuzzByte(body, bytes, 0) % 24;
    const uint32_t amount = GldFuzzByte(body, bytes, 1) * 37;
    switch (choice) {
        case 0:
            if (session->CanDepositCoins(GuildConst::BANK_CURRENCY_TYPE_COINS, amount, bag))
                session->DepositCoins(GuildConst::BANK_CURRENCY_TYPE_COINS, amount, bag);
            break;
        case 1:
            if (session->CanWithdrawCoins(bag, amount, GuildConst::BANK_CURRENCY_TYPE_COINS))
                session->WithdrawCoins(bag, amount, GuildConst::BANK_CURRENCY_TYPE_COINS);
            break;
        case 2:
            if (session->GetBagUpgradeDef(bag))
                session->SetBagNote(bag, u"Spare arrows");
            break;
        default: {
            const uint32_t slot = GldFuzzByte(body, bytes, 2);
            const uint32_t other = GldFuzzByte(body, bytes, 3) % 24;
            if (session->CanSwapItems(bag, slot, other, slot))
                session->SwapItems(bag, slot, other, slot);
            break;
        }
    }
}

void GldFuzzCheckSession(const CBankSession* session) {
    uint32_t enumIndex = 0;
    uint32_t bag = 0;
    while (session->EnumBags(&enumIndex, &bag)) {
        if (bag >= GuildConst::BANK_BAG_SLOTS || !session->GetBagUpgradeDef(bag) || !session->GetBagNote(bag))
            abort();
        uint32_t itemIndex = 0;
        uint32_t slot = 0;
        while (session->EnumItems(&itemIndex, bag, &slot)) {
            if (!session->GetItem(bag, slot) || !session->GetItemQuantity(bag, slot))
                abort();
        }
    }
    uint32_t eventIndex = 0;
    while (IBankEvent* event = session->EnumEvents(&eventIndex)) {
        if (event->GetEventType() >= GuildConst::GUILD_INFLUENCE_ACTIVITY_TYPES)
            abort();
    }
}

void GldFuzzCheckGuild(CGldTestGuild& guild) {
    CInfluence& influence = *guild.GetInfluence();
    if (influence.GetInfluenceAvailable() < 0)
        abort();
    std::set<uint32_t> ids;
    uint32_t enumIndex = 0;
    while (IUpgradeQueued* queued = influence.EnumQueuedUpgrades(&enumIndex)) {
        if (!queued->GetUpgradeDef() || !ids.insert(queued->GetQueueItemId()).second)
            abort();
    }
    if (ids.size() != influence.GetQueueCount())
        abort();
    const CEmblem& emblem = *guild.GetEmblem();
    if (emblem.HasEmblem()) {
        const Content::IColorDef* const* colors = emblem.GetColors();
        if (!colors[0] || !colors[1] || !colors[2])
            abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGldFuzzSetup s_setup;
    constexpr size_t choices = std::size(s_gldFuzzIds) + GLD_FUZZ_REQUESTS;
    size_t at = 0;
    uint32_t now = s_setup.heap.GetTime();
    while (at + 2 <= size) {
        const size_t choice = data[at] % choices;
        const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
        const uint8_t* body = data + at + 2;
        if (choice < std::size(s_gldFuzzIds))
            MsgTestDispatchBody(GC_PROTOCOL_GAME, s_gldFuzzIds[choice], body, bytes);
        else
            GldFuzzRequest(s_setup.receiver.session.get(), choice - std::size(s_gldFuzzIds), body, bytes);
        now += 1000;
        s_setup.heap.FireUntil(now);
        if (s_setup.receiver.session)
            GldFuzzCheckSession(s_setup.receiver.session.get());
        for (auto& [id, guild] : s_setup.receiver.guilds)
            GldFuzzCheckGuild(*guild);
        at += 2 + bytes;
    }
    s_setup.receiver.session.reset();
    s_setup.receiver.guilds.clear();
    s_setup.receiver.Take();
    s_setup.wire.Take();
    if (s_setup.heap.Count())
        abort();
    return 0;
}
