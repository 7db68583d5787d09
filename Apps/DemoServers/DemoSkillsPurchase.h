#pragma once
// The demo game server's copy of the player's skill points and of the
// skills her profession sells: after the skill bar the points (535), and
// the purchase request (155, CSkillMgr::PurchaseSkill) answered with the
// skill's unlock (212) and the points left (535), or refused with nothing
// sent (a skill the profession does not sell, one unlocked already, one
// costing more than the points left). The state lives as long as the
// connection: a new join starts from DEMO_SKILLS_START_POINTS again. One
// log line per request and per message sent:
//   game send SkillPoints(535) c1 ok 8 points
//   game recv PurchaseSkill(155) c1 ok skill 30 Iron Resolve for 2 points, 6 left
//   game send SkillUnlock(212) c1 ok skill 30 Iron Resolve
//   game send SkillPoints(535) c1 ok 6 points
//   game recv PurchaseSkill(155) c1 refused: skill 32 Thunder Oath costs 30 points, 6 left; nothing sent

#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Apps/DemoServers/DemoSkills.h"

#include <cstdint>
#include <span>
#include <vector>

enum : uint16_t {
    DEMO_SKILLS_REQUEST_PURCHASE = 155,
    DEMO_SKILLS_MSG_UNLOCK = 212,
    DEMO_SKILLS_MSG_POINTS = 535,
};

// The skill points a character starts with.
enum : uint32_t { DEMO_SKILLS_START_POINTS = 8 };

// A skill a profession sells for skill points (the content profession's
// unlockable list with its prices; Apps/ContentPack/Demo/Demo.txt).
struct DemoSkillOffer {
    uint32_t skillId;
    uint32_t cost;
};

// The offers of the profession (1 to 8); empty for the others.
std::span<const DemoSkillOffer> DemoSkillsOffers(uint8_t profession);

// Reads request 155's record, unpacked by the client's definition: the
// skill's data id. False when the record does not read.
bool DemoSkillsReadPurchase(const uint8_t* record, uint32_t* skillId);

class CDemoSkillsPurchase {
public:
    // The bar's skills count as unlocked; the rest of the offers are for
    // sale.
    CDemoSkillsPurchase(uint8_t profession, const DemoSkillSlots& bar, uint32_t points = DEMO_SKILLS_START_POINTS);

    uint32_t GetPoints() const { return m_points; }
    bool IsUnlocked(uint32_t skillId) const;
    // The points' message (the build-up's, and each purchase's last).
    DemoMsgOut PointsMsg() const;
    // The purchase of the skill; requestName names the request's log line.
    DemoReply Purchase(uint32_t skillId, const char* requestName);

private:
    uint8_t m_profession;
    std::vector<uint32_t> m_unlocked;
    uint32_t m_points;
};
