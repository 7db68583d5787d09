/*
 * Sells skills for skill points on one connection and builds the messages that tell the client the
 * outcome. A request record decodes to a skill id, which Purchase checks against the profession's
 * offers, the unlocked list and the points. State changes only after all three checks pass. The
 * constructor fills the unlocked list from the skill bar, so a skill already on the bar cannot be
 * bought again.
 */
#include "Apps/DemoServers/DemoSkillsPurchase.h"

#include "Game/Char/Cli/ChCliMsg.h"

#include <algorithm>
#include <string>

namespace {

// The warrior's heal, utilities and elite of Alda's bar, then the three
// she has still to buy: two within her starting points, one beyond them.
constexpr DemoSkillOffer kDemoWarriorOffers[] = {
    {25, 1}, {26, 1}, {27, 1}, {28, 1}, {29, 3}, {30, 2}, {31, 5}, {32, 30},
};

std::string DemoSkillsNamed(uint32_t skillId) {
    const DemoSkillDef* skill = DemoSkillFindId(skillId);
    // An id without a definition is logged by its number alone, so 999 reads "skill 999".
    return "skill " + std::to_string(skillId) + (skill ? std::string(" ") + skill->name : std::string());
}

}  // namespace

std::span<const DemoSkillOffer> DemoSkillsOffers(uint8_t profession) {
    if (profession == CHAR_PROFESSION_WARRIOR)
        return kDemoWarriorOffers;
    return {};
}

bool DemoSkillsReadPurchase(const uint8_t* record, uint32_t* skillId) {
    CharClient::ChMsgSendPurchaseSkill request;
    if (!CharClient::ChCliMsgDecode(record, CharClient::ChCliMsgDef<CharClient::ChMsgSendPurchaseSkill>()->defSize,
                                    &request))
        return false;
    *skillId = request.value;
    return true;
}

CDemoSkillsPurchase::CDemoSkillsPurchase(uint8_t profession, const DemoSkillSlots& bar, uint32_t points)
    : m_profession(profession), m_points(points) {
    for (const uint32_t skillId : bar) {
        // Zero entries are skipped, so id 0 never counts as unlocked.
        if (skillId)
            m_unlocked.push_back(skillId);
    }
}

bool CDemoSkillsPurchase::IsUnlocked(uint32_t skillId) const {
    return std::find(m_unlocked.begin(), m_unlocked.end(), skillId) != m_unlocked.end();
}

DemoMsgOut CDemoSkillsPurchase::PointsMsg() const {
    return {"SkillPoints(535)", CDemoMsgWriter(DEMO_SKILLS_MSG_POINTS).Word(uint16_t(m_points)),
            "ok " + std::to_string(m_points) + " points"};
}

DemoReply CDemoSkillsPurchase::Purchase(uint32_t skillId, const char* requestName) {
    const std::string named = DemoSkillsNamed(skillId);
    const std::string left = std::to_string(m_points) + " left";
    const std::span<const DemoSkillOffer> offers = DemoSkillsOffers(m_profession);
    const auto offer = std::find_if(offers.begin(), offers.end(),
                                    [&](const DemoSkillOffer& o) { return o.skillId == skillId; });
    std::string refusal;
    // The offer test has to come first, because the cost test dereferences offer. It also means
    // that skill 20, on the bar but not offered, is refused as not for sale and not as unlocked.
    if (offer == offers.end())
        refusal = named + " is not for sale to this profession";
    else if (IsUnlocked(skillId))
        refusal = named + " is unlocked already";
    else if (offer->cost > m_points)
        refusal = named + " costs " + std::to_string(offer->cost) + " points, " + left;
    if (!refusal.empty())
        return DemoReply{requestName, "refused: " + refusal + "; nothing sent", {}};
    // The cost is at most m_points here, so the unsigned subtraction cannot wrap: 8 points less 2
    // leave 6.
    m_points -= offer->cost;
    m_unlocked.push_back(skillId);
    DemoReply reply{requestName,
                    "ok " + named + " for " + std::to_string(offer->cost) + " points, " + std::to_string(m_points) +
                        " left",
                    {}};
    reply.answers.push_back(
        {"SkillUnlock(212)", CDemoMsgWriter(DEMO_SKILLS_MSG_UNLOCK).Varint(skillId).Byte(0), "ok " + named});
    // Built after the subtraction, so it carries the new balance.
    reply.answers.push_back(PointsMsg());
    return reply;
}
