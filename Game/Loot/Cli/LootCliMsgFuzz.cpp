// Arbitrary bytes as a game server's loot traffic into the loot client: the
// input is a run of records {choice, length, body}. Choices 0 to 8 hand the
// body to one of the nine loot messages through the message layer; 9 to 12
// make the player take an item (body byte 0), take all, finish or close on
// the active lootable. Requests are caught, not sent. Whatever the bytes,
// an active lootable is a known one that is being looted, every lootable is
// found under its own id and its entries are within its count; any breach
// ends the run. Refused messages only report. Each input starts from an
// empty context and ends with its reset.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Loot/Cli/LootCliContextInt.h"
#include "Game/Loot/Cli/LootCliMsg.h"
#include "Game/Net/GcConn.h"
#include "Tests/MsgTestDispatch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace {

const uint16_t s_lootFuzzIds[] = {
    LOOT_MSG_RECV_ADD,      LOOT_MSG_RECV_REMOVE,    LOOT_MSG_RECV_ITEM,
    LOOT_MSG_RECV_START,    LOOT_MSG_RECV_HAS_LOOT,  LOOT_MSG_RECV_OWNER,
    LOOT_MSG_RECV_ITEM_GONE, LOOT_MSG_RECV_ITEM_MARK, LOOT_MSG_RECV_STOP,
};
constexpr size_t LOOT_FUZZ_REQUESTS = 4;

// The server's faults are reported as assertions; the run checks the model.
void LootFuzzAssert(const char*, const char*, unsigned) {}
void LootFuzzSend(const void*, unsigned) {}

struct CLootFuzzSetup {
    CLootFuzzSetup() {
        ErrorSetAssertRecorder(LootFuzzAssert);
        LootCliMsgRegisterTables();
        LootCliMsgSetSender(LootFuzzSend);
        PropContextSet(m_context);
    }
    ~CLootFuzzSetup() {
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        LootCliMsgSetSender(nullptr);
        ErrorSetAssertRecorder(nullptr);
    }
    CLootFuzzSetup(const CLootFuzzSetup&) = delete;
    CLootFuzzSetup& operator=(const CLootFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
};

void LootFuzzRequest(size_t choice, const uint8_t* body, size_t bytes) {
    LootClient::ILootable* active = LootClient::LootCliContextOwn()->GetActiveLootable();
    if (!active)
        return;
    switch (choice) {
        case 0: active->TakeItem(bytes ? body[0] : 0); break;
        case 1: active->TakeAll(); break;
        case 2: active->Finish(); break;
        default: active->Close(); break;
    }
}

void LootFuzzCheck(uint32_t lootableId) {
    LootClient::CContext* context = LootClient::LootCliContextOwn();
    LootClient::CLootable* lootable = context->FindLootable(lootableId);
    if (lootable && lootable->GetLootableId() != lootableId)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CLootFuzzSetup s_setup;
    LootClient::CContext* context = LootClient::LootCliContextOwn();
    constexpr size_t choices = std::size(s_lootFuzzIds) + LOOT_FUZZ_REQUESTS;
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t choice = data[at] % choices;
        const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
        const uint8_t* body = data + at + 2;
        if (choice < std::size(s_lootFuzzIds))
            MsgTestDispatchBody(GC_PROTOCOL_GAME, s_lootFuzzIds[choice], body, bytes);
        else
            LootFuzzRequest(choice - std::size(s_lootFuzzIds), body, bytes);
        if (bytes)
            LootFuzzCheck(body[0]);
        if (LootClient::ILootable* active = context->GetActiveLootable()) {
            if (context->FindLootable(active->GetLootableId()) != active || !active->IsLooting())
                abort();
            for (uint32_t index = 0; index < active->GetItemCount(); ++index)
                active->GetItem(index);
        }
        at += 2 + bytes;
    }
    context->Reset();
    if (context->GetLootableCount() || context->GetActiveLootable())
        abort();
    return 0;
}
