// Arbitrary bytes as a game server's mail traffic into the mail client, in
// any order: the input is a run of records {choice, length, body}. Choices
// 0 to 14 hand the body to one of the fifteen mail messages through the
// message layer; 15 to 19 make the player act on the first listed parcel
// (read, take coins, take the item of body byte 0, pay, return) where it
// can. Requests are caught, not sent. Whatever the bytes, every listed
// parcel is found under its own id, ids are unique and non-zero, every item
// id a parcel or the pickup names has its item, and no parcel holds more
// than five items; any breach ends the run. Each input starts from an empty
// mailbox and ends with its shutdown.

#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Mail/Cli/MailCliContextInt.h"
#include "Game/Mail/Cli/MailCliMsg.h"
#include "Game/Net/GcConn.h"
#include "Tests/MsgTestDispatch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <set>

namespace {

const uint16_t s_mailFuzzIds[] = {
    MAIL_MSG_RECV_PARCEL_ITEM,   MAIL_MSG_RECV_PARCEL_BODY,  MAIL_MSG_RECV_PARCEL_SKU,
    MAIL_MSG_RECV_PARCEL_DONE,   MAIL_MSG_RECV_TEMPLATE_DONE, MAIL_MSG_RECV_PARCEL_GONE,
    MAIL_MSG_RECV_COINS_TAKEN,   MAIL_MSG_RECV_AMOUNT_TAKEN, MAIL_MSG_RECV_ITEM_TAKEN,
    MAIL_MSG_RECV_ITEM_COUNT,    MAIL_MSG_RECV_RESPONSE,     MAIL_MSG_RECV_PICKUP_ITEM,
    MAIL_MSG_RECV_PICKUP_COINS,  MAIL_MSG_RECV_PICKUP_GONE,  MAIL_MSG_RECV_PICKUP_COUNT,
};
constexpr size_t MAIL_FUZZ_REQUESTS = 5;

// The server's faults are reported as assertions; the run checks the model.
void MailFuzzAssert(const char*, const char*, unsigned) {}
void MailFuzzSend(const void*, unsigned) {}

struct CMailFuzzSetup {
    CMailFuzzSetup() {
        ErrorSetAssertRecorder(MailFuzzAssert);
        MailCliMsgRegisterTables();
        MailCliMsgSetSender(MailFuzzSend);
        PropContextSet(m_context);
    }
    ~CMailFuzzSetup() {
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        MailCliMsgSetSender(nullptr);
        ErrorSetAssertRecorder(nullptr);
    }
    CMailFuzzSetup(const CMailFuzzSetup&) = delete;
    CMailFuzzSetup& operator=(const CMailFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
};

void MailFuzzRequest(size_t choice, const uint8_t* body, size_t bytes) {
    MailClient::CContext* context = MailClient::MailCliContextOwn();
    MailClient::IParcel* parcel = context->GetParcelCount() ? context->GetParcel(0) : nullptr;
    if (!parcel)
        return;
    uint32_t flags = 0;
    parcel->GetFlags(&flags);
    switch (choice) {
        case 0: parcel->MarkRead(); break;
        case 1: parcel->TakeCoins(); break;
        case 2:
            if (parcel->GetItemCount())
                parcel->TakeItem((bytes ? body[0] : 0) % parcel->GetItemCount());
            break;
        case 3:
            if (parcel->IsCod())
                parcel->PayCod();
            break;
        default:
            if (!(flags & MailClient::PARCEL_FLAG_NO_RETURN))
                parcel->ReturnToSender();
            break;
    }
}

void MailFuzzCheck() {
    MailClient::CContext* context = MailClient::MailCliContextOwn();
    std::set<uint32_t> ids;
    for (uint32_t index = 0; index < context->GetParcelCount(); ++index) {
        MailClient::IParcel* parcel = context->GetParcel(index);
        const uint32_t id = parcel->GetId();
        if (!id || !ids.insert(id).second || context->FindParcel(id) != parcel ||
            parcel->GetItemCount() > MailClient::MAIL_ITEM_SLOTS)
            abort();
        for (uint32_t item = 0; item < parcel->GetItemCount(); ++item) {
            if (!parcel->GetItem(item) || parcel->GetItemById(parcel->GetItemId(item)) != parcel->GetItem(item))
                abort();
        }
        parcel->GetSender();
        parcel->GetSubject();
        parcel->GetBody();
    }
    for (uint32_t index = 0; index < context->GetPickupItemCount(); ++index) {
        if (!context->GetPickupItem(index))
            abort();
    }
    if (const MailClient::CParcel* incoming = context->GetIncomingParcel()) {
        if (!incoming->GetParcelId() || context->FindParcel(incoming->GetParcelId()))
            abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CMailFuzzSetup s_setup;
    MailClient::CContext* context = MailClient::MailCliContextOwn();
    constexpr size_t choices = std::size(s_mailFuzzIds) + MAIL_FUZZ_REQUESTS;
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t choice = data[at] % choices;
        const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
        const uint8_t* body = data + at + 2;
        if (choice < std::size(s_mailFuzzIds))
            MsgTestDispatchBody(GC_PROTOCOL_GAME, s_mailFuzzIds[choice], body, bytes);
        else
            MailFuzzRequest(choice - std::size(s_mailFuzzIds), body, bytes);
        MailFuzzCheck();
        at += 2 + bytes;
    }
    context->Shutdown();
    if (context->GetParcelCount() || context->GetItemTotal() || context->GetPickupItemCount() ||
        context->GetIncomingParcel())
        abort();
    return 0;
}
