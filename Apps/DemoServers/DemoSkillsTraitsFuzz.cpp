// Feeds arbitrary bytes to the demo game server's skill purchase and trait
// requests: the first byte picks the purchase (155), the line's points
// (154), the major trait (70) or the refund (44), the rest is its body on
// the wire, unpacked with the client's definition as the server unpacks
// it; each record that unpacks goes to the server's copy of Alda's skill
// points and traits (a warrior of level 25, so every tier and slot may
// open), and the next one on to the same. Whatever comes, the points never
// grow, the line never holds more than the level and tier allow, a major
// trait sits only in an open slot and in one slot at most, a refusal
// sends nothing and every reply has its line.
#include "Apps/DemoServers/DemoFuzzRecord.h"
#include "Apps/DemoServers/DemoSkillsPurchase.h"
#include "Apps/DemoServers/DemoTraits.h"
#include "Game/Char/Cli/ChCliMsg.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

enum : uint32_t { DEMO_SKILLS_TRAITS_FUZZ_LEVEL = 25 };

const uint16_t kDemoSkillsTraitsFuzzRequests[] = {
    DEMO_SKILLS_REQUEST_PURCHASE,
    DEMO_TRAITS_REQUEST_LINE_POINTS,
    DEMO_TRAITS_REQUEST_MAJOR,
    DEMO_TRAITS_REQUEST_REFUND,
};

MsgFieldDef* DemoSkillsTraitsFuzzDef(uint16_t msgId) {
    return msgId == DEMO_SKILLS_REQUEST_PURCHASE ? CharClient::ChCliMsgDef<CharClient::ChMsgSendPurchaseSkill>()
                                                 : DemoTraitsClientDef(msgId);
}

void DemoSkillsTraitsFuzzCheckReply(const DemoReply& reply) {
    if (reply.request.empty() || reply.result.empty())
        abort();
    if (reply.result.rfind("refused: ", 0) == 0 && !reply.answers.empty())
        abort();
    for (const DemoMsgOut& answer : reply.answers) {
        if (answer.result.rfind("ok", 0) != 0 || answer.message.Bytes().size() < sizeof(uint16_t))
            abort();
    }
}

void DemoSkillsTraitsFuzzCheckTraits(const CDemoTraits& traits) {
    if (traits.GetLinePoints() > DemoTraitsPointsForLevel(DEMO_SKILLS_TRAITS_FUZZ_LEVEL) ||
        traits.GetLinePoints() > DEMO_TRAITS_TIER_POINTS[DemoTraitsTierForLevel(DEMO_SKILLS_TRAITS_FUZZ_LEVEL) - 1])
        abort();
    for (uint32_t slot = 0; slot < DEMO_TRAITS_MAJOR_SLOTS; ++slot) {
        const uint32_t major = traits.GetMajor(slot);
        if (major && slot >= DemoTraitsMajorSlotCount(traits.GetLinePoints()))
            abort();
        for (uint32_t other = slot + 1; major && other < DEMO_TRAITS_MAJOR_SLOTS; ++other) {
            if (traits.GetMajor(other) == major)
                abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size || size > (1u << 12))
        return 0;
    CDemoSkillsPurchase purchase(CHAR_PROFESSION_WARRIOR, DemoSkillSlots{25, 26, 27, 28, 29, 20, 21, 22, 23, 24});
    CDemoTraits traits(CHAR_PROFESSION_WARRIOR, DEMO_SKILLS_TRAITS_FUZZ_LEVEL);
    traits.EntryMsgs();
    const uint8_t* at = data;
    const uint8_t* end = data + size;
    while (at < end) {
        const uint16_t msgId = kDemoSkillsTraitsFuzzRequests[*at++ % std::size(kDemoSkillsTraitsFuzzRequests)];
        CDemoFuzzRecord record;
        if (!record.Read(DemoSkillsTraitsFuzzDef(msgId), msgId, &at, end))
            return 0;
        if (msgId == DEMO_SKILLS_REQUEST_PURCHASE) {
            const uint32_t before = purchase.GetPoints();
            uint32_t skillId = 0;
            if (!DemoSkillsReadPurchase(record.Data(), &skillId))
                abort();
            DemoSkillsTraitsFuzzCheckReply(purchase.Purchase(skillId, "PurchaseSkill(155)"));
            if (purchase.GetPoints() > before)
                abort();
        } else {
            DemoSkillsTraitsFuzzCheckReply(traits.Serve(msgId, record.Data()));
            DemoSkillsTraitsFuzzCheckTraits(traits);
        }
    }
    return 0;
}
