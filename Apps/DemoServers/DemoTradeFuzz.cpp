// Feeds arbitrary bytes to the demo game server's vendor and loot requests:
// the first byte picks one of the nine requests, the rest is its body on
// the wire, unpacked with the request's definition as the server unpacks
// it; each record that unpacks goes to an open vendor and a lootable of a
// defeated creature, with the server's copy of a character's inventory,
// and the next one on to the same, so sequences of purchases, sales,
// buybacks, takes and ends meet the checks.
#include "Apps/DemoServers/DemoFuzzRecord.h"
#include "Apps/DemoServers/DemoLoot.h"
#include "Apps/DemoServers/DemoVendor.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const uint16_t kDemoTradeFuzzRequests[] = {
    DEMO_VENDOR_REQUEST_BUY,  DEMO_VENDOR_REQUEST_BUYBACK, DEMO_VENDOR_REQUEST_SELL,
    DEMO_VENDOR_REQUEST_SELECT_TAB, DEMO_VENDOR_REQUEST_CLOSE, DEMO_LOOT_REQUEST_CLOSE,
    DEMO_LOOT_REQUEST_FINISH, DEMO_LOOT_REQUEST_TAKE,   DEMO_LOOT_REQUEST_OPEN,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool s_prepared = (DemoVendorPrepareTables(), DemoLootPrepareTables(), true);
    (void)s_prepared;
    if (!size || size > (1u << 12))
        return 0;
    CDemoInventory inventory(DemoFuzzCharacter(), nullptr);
    inventory.ChangeCoins(5000);
    CDemoVendor vendor(12);
    vendor.Interact("Signal(16)", 1);
    CDemoLoot loot;
    loot.Drop(4);
    const uint8_t* at = data;
    const uint8_t* end = data + size;
    while (at < end) {
        const uint16_t msgId = kDemoTradeFuzzRequests[*at++ % std::size(kDemoTradeFuzzRequests)];
        MsgFieldDef* def = msgId >= DEMO_VENDOR_REQUEST_BUY ? DemoVendorClientDef(msgId) : DemoLootClientDef(msgId);
        CDemoFuzzRecord record;
        if (!record.Read(def, msgId, &at, end))
            return 0;
        DemoReply reply;
        if (msgId >= DEMO_VENDOR_REQUEST_BUY) {
            DemoVendorRequest request;
            if (!DemoVendorDecode(msgId, record.Data(), &request))
                abort();
            reply = vendor.Receive(request, &inventory, 1);
        } else {
            DemoLootRequest request;
            if (!DemoLootDecode(msgId, record.Data(), &request))
                abort();
            reply = loot.Receive(request, &inventory, 1);
        }
        if (reply.request.empty() || reply.result.empty() || inventory.GetCoins() > DEMO_INVENTORY_COINS_MAX)
            abort();
    }
    return 0;
}
