#pragma once
// One row of the death breakdown: the skill's icon, its name and the
// attacker on the left (CSkillInfo), the damage and the hits on the right
// (CDamageInfo). Client context thread only.

#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace Content {
class ISkillDef;
}

enum : uint32_t {
    DEATH_BREAKDOWN_ENTRY_CHILD_INFO = 1,
    DEATH_BREAKDOWN_ENTRY_CHILD_DAMAGE = 2,
    DEATH_BREAKDOWN_INFO_CHILD_ICON = 0,
    DEATH_BREAKDOWN_INFO_CHILD_NAME = 1,
    DEATH_BREAKDOWN_INFO_CHILD_ATTACKER = 2,
    DEATH_BREAKDOWN_DAMAGE_CHILD_DAMAGE = 0,
    DEATH_BREAKDOWN_DAMAGE_CHILD_HITS = 1,
    // The texts: the skill's name, the attacker, the damage, the hits.
    DEATH_BREAKDOWN_TEXT_SKILL = 186605,
    DEATH_BREAKDOWN_TEXT_ATTACKER = 186606,
    DEATH_BREAKDOWN_TEXT_DAMAGE = 186607,
    DEATH_BREAKDOWN_TEXT_HITS = 186608,
    // The most damage a row shows: the largest the whole-number rounding
    // takes. Greater totals show as this.
    DEATH_BREAKDOWN_DAMAGE_MAX = 0x3FFFFF,
};

// The damage a row shows: rounded to the nearest whole number (a half to
// the even neighbour), within 0 .. DEATH_BREAKDOWN_DAMAGE_MAX (a NaN as 0).
uint32_t DeathBreakdownRoundDamage(float damage);

namespace Ui::DeathBreakdown {

class ISkillEntry {
public:
    // attackerName: the attacker's name as recorded (shown as a literal,
    // so its markup is never read), or null for no attacker line.
    virtual void SetEntry(const Content::ISkillDef* skillDef, const char16_t* attackerName, uint32_t hits,
                          float damage) = 0;

protected:
    ~ISkillEntry() = default;
};

class ISkillInfo {
public:
    // skillName is coded text, attackerName a name shown as a literal; a
    // null text leaves that line as it was.
    virtual void SetInfo(const char16_t* skillName, const char16_t* attackerName, const char16_t* iconFile) = 0;

protected:
    ~ISkillInfo() = default;
};

class IDamageInfo {
public:
    virtual void SetDamage(int32_t hits, float damage) = 0;

protected:
    ~IDamageInfo() = default;
};

}  // namespace Ui::DeathBreakdown

void DeathBreakdownSkillEntryProc(const FrameMsgHdr* hdr, void* param, void* out);
void DeathBreakdownSkillInfoProc(const FrameMsgHdr* hdr, void* param, void* out);
void DeathBreakdownDamageInfoProc(const FrameMsgHdr* hdr, void* param, void* out);
