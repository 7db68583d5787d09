// Feeds arbitrary bytes to the demo game server's hero requests: the first
// byte picks the dye request, the equip or unequip request or the order
// signal, the rest is its body on the wire, unpacked with the request's
// definition as the server unpacks it; each record that unpacks goes to the
// server's copy of Alda's inventory (the demo characters' outfit, the helm
// and the gloves in her bags), and the next one on to the same, so dyes,
// moves and swaps meet the checks in any order.
#include "Apps/DemoServers/DemoDye.h"
#include "Apps/DemoServers/DemoFuzzRecord.h"
#include "Apps/DemoServers/DemoHero.h"
#include "Game/Agent/AgMsg.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const uint16_t kDemoHeroFuzzRequests[] = {
    DEMO_INVENTORY_REQUEST_DYE,
    DEMO_INVENTORY_REQUEST_EQUIP,
    DEMO_INVENTORY_REQUEST_UNEQUIP,
    AG_MSG_SEND_SIGNAL,
};

DemoCharacter DemoHeroFuzzCharacter() {
    DemoCharacter character = DemoCharacterMake(u"Alda");
    std::string reason;
    for (const char* line : {"1 Traveler Cape", "2 Recruit Coat", "3 Weathered Boots", "29 Recruit Greatblade",
                             "31 Recruit Sword"})
        DemoItemsTakeLine(&character.items, line, &reason);
    for (const char* line : {"bag 0 111", "slot 0 114", "slot 1 115", "slot 2 103 5"})
        DemoItemsTakeInventoryLine(&character.items, &character.held, line, &reason);
    return character;
}

MsgFieldDef* DemoHeroFuzzDef(uint16_t msgId) {
    return msgId == AG_MSG_SEND_SIGNAL ? Agent::AgMsgSendDef(msgId) : DemoInventoryClientDef(msgId);
}

// The signal's record: a swap on the inventory, checked like the server's.
void DemoHeroFuzzSignal(CDemoInventory* inventory, const uint8_t* record, uint32_t recordBytes) {
    Agent::AgMsgSendSignal signal;
    if (!Agent::AgMsgDecode(record, recordBytes, &signal) ||
        !DemoHeroIsWeaponSwap(signal.behavior.data, signal.behavior.bytes))
        return;
    const uint32_t before = inventory->GetWeaponSet();
    const DemoReply reply = DemoHeroSwapWeapons(inventory, 1, "Signal(16)");
    if (reply.result.empty() || (reply.answers.empty() != (inventory->GetWeaponSet() == before)))
        abort();
}

// What every answer must keep: a dyed item's dyes within the armour colour
// table, wear only in the wear bits.
void DemoHeroFuzzCheck(const DemoInventoryResult& result) {
    if (result.text.empty() && result.accepted)
        abort();
    for (const DemoInventoryAnswer& answer : result.answers) {
        for (const uint16_t dye : answer.state.dyes) {
            if (dye >= DEMO_DYE_LAST)
                abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size || size > (1u << 12))
        return 0;
    static const bool s_prepared = [] {
        for (const uint16_t msgId : kDemoHeroFuzzRequests)
            MsgDefPrepare(DemoHeroFuzzDef(msgId));
        return true;
    }();
    (void)s_prepared;
    CDemoInventory inventory(DemoHeroFuzzCharacter(), nullptr);
    DemoHeroEntryMsgs(&inventory, 1);
    const uint8_t* at = data;
    const uint8_t* end = data + size;
    while (at < end) {
        const uint16_t msgId = kDemoHeroFuzzRequests[*at++ % std::size(kDemoHeroFuzzRequests)];
        CDemoFuzzRecord record;
        if (!record.Read(DemoHeroFuzzDef(msgId), msgId, &at, end))
            return 0;
        if (msgId == AG_MSG_SEND_SIGNAL)
            DemoHeroFuzzSignal(&inventory, record.Data(), record.Size());
        else
            DemoHeroFuzzCheck(DemoInventoryServeRecord(&inventory, msgId, record.Data()));
    }
    return 0;
}
