#pragma once
// The death breakdown's skill lists: one list of rows (CSkillList) filled
// with the recent hits, the top skills or the top skills of one attacker,
// and the three columns of the top attackers (CMultiSkillList). The rows
// come from the damage log (UiDamageLog) as it is at the fill, walked from
// the newest hit back; hits without a skill count for nothing. Each fill
// is also a function over any log, for the tests. Client context thread
// only.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"

#include <cstdint>
#include <vector>

enum : uint32_t {
    // The most rows of the top skills and top attackers views.
    DEATH_BREAKDOWN_TOP_ROWS = 5,
    DEATH_BREAKDOWN_ATTACKER_COLUMNS = 3,
    DEATH_BREAKDOWN_CHILD_LIST = 0,
    // Control message to the list: removes every row.
    DEATH_BREAKDOWN_LIST_MSG_CLEAR = 72,
};

namespace Ui::DeathBreakdown {

// One row: a skill's run or total, with its attacker where the view names
// one.
struct SkillRow {
    const Content::ISkillDef* skill;
    bool withAttacker;
    uint32_t attackerIndex;
    uint32_t hits;
    float damage;
};

// Runs of one attacker's hits with one skill, newest first, no limit.
std::vector<SkillRow> DeathBreakdownRecentHits(const IDamageLog& log);
// The skills by total damage, largest first (equal totals keep the order
// of their newest hits), at most DEATH_BREAKDOWN_TOP_ROWS.
std::vector<SkillRow> DeathBreakdownTopSkills(const IDamageLog& log);
// The skills of the attacker at the rank (0: the largest total) by total,
// at most DEATH_BREAKDOWN_TOP_ROWS; none past the attackers.
std::vector<SkillRow> DeathBreakdownTopAttackerSkills(const IDamageLog& log, uint32_t rank);

class ISkillList {
public:
    virtual void ShowRecentHits() = 0;
    virtual void ShowTopSkills() = 0;
    virtual void ShowTopAttackerSkills(uint32_t rank) = 0;

protected:
    ~ISkillList() = default;
};

class IMultiSkillList {
protected:
    ~IMultiSkillList() = default;
};

}  // namespace Ui::DeathBreakdown

void DeathBreakdownSkillListProc(const FrameMsgHdr* hdr, void* param, void* out);
void DeathBreakdownMultiSkillListProc(const FrameMsgHdr* hdr, void* param, void* out);
