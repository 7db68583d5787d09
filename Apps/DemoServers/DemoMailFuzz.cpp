// Feeds arbitrary bytes to the demo game server's mail requests: the first
// byte picks one of the thirteen requests, the rest is its body on the
// wire, unpacked with the request's definition as the server unpacks it;
// each record that unpacks goes to one mailbox with the server's copy of
// a character's inventory, a second passing between requests, so parcels
// sent meet the scripted player's answers and the requests on them, in
// any order.
#include "Apps/DemoServers/DemoFuzzRecord.h"
#include "Apps/DemoServers/DemoMail.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const uint16_t kDemoMailFuzzRequests[] = {
    DEMO_MAIL_REQUEST_DELETE,     DEMO_MAIL_REQUEST_READ,       DEMO_MAIL_REQUEST_PAY_COD,
    DEMO_MAIL_REQUEST_RETURN,     DEMO_MAIL_REQUEST_96,         DEMO_MAIL_REQUEST_TAKE_COINS,
    DEMO_MAIL_REQUEST_TAKE_ITEM,  DEMO_MAIL_REQUEST_SELL,       DEMO_MAIL_REQUEST_SEND_ITEMS,
    DEMO_MAIL_REQUEST_SEND_BODY,  DEMO_MAIL_REQUEST_SEND,       DEMO_MAIL_REQUEST_PICKUP,
    DEMO_MAIL_REQUEST_TAKE_AMOUNT,
};

constexpr Guid kDemoMailFuzzScripted = {0x3C5A9E10, 0x7B21, 0x4D4E, {0x9A, 0x0C, 0x2F, 0x6B, 0x81, 0xD4, 0xE5, 0xA7}};

// What no answer may break: the purse's room, the mailboxes' and parcels'.
bool DemoMailFuzzHolds(const CDemoMail& mail, const CDemoInventory& inventory) {
    for (const DemoMailParcel& parcel : mail.GetMailbox()) {
        if (parcel.items.size() > DEMO_MAIL_ITEMS || parcel.subject.size() >= DEMO_MAIL_SUBJECT_CHARS ||
            parcel.body.size() >= DEMO_MAIL_BODY_CHARS)
            return false;
    }
    return inventory.GetCoins() <= DEMO_INVENTORY_COINS_MAX && mail.GetMailbox().size() <= DEMO_MAIL_MAILBOX_MAX &&
           mail.GetScriptedMailbox().size() <= DEMO_MAIL_MAILBOX_MAX;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool s_prepared = (DemoMailPrepareTables(), true);
    (void)s_prepared;
    if (!size || size > (1u << 12))
        return 0;
    CDemoInventory inventory(DemoFuzzCharacter(), nullptr);
    inventory.ChangeCoins(5000);
    CDemoMail mail(DemoMailPerson{u"Alda", "demo", Guid{}},
                   DemoMailPerson{u"Brannoc", "Brannoc.4821", kDemoMailFuzzScripted});
    auto now = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
    const uint8_t* at = data;
    const uint8_t* end = data + size;
    while (at < end) {
        const uint16_t msgId = kDemoMailFuzzRequests[*at++ % std::size(kDemoMailFuzzRequests)];
        CDemoFuzzRecord record;
        if (!record.Read(DemoMailClientDef(msgId), msgId, &at, end))
            return 0;
        DemoMailRequest request;
        if (!DemoMailDecode(msgId, record.Data(), &request))
            abort();
        const DemoReply reply = mail.Receive(request, &inventory, 1, now);
        if (reply.request.empty() || reply.result.empty())
            abort();
        now += std::chrono::seconds(1);
        mail.TakeDue(now);
        if (!DemoMailFuzzHolds(mail, inventory))
            abort();
    }
    return 0;
}
