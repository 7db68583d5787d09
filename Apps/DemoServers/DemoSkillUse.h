#pragma once
// The skill uses of the player's character on the demo game server: a use
// of a slot that holds a skill starts the skill's order (its behaviour id,
// the skill, the slot and the target) and its recharge; the order's result
// falls due once the skill's activation time has passed. A use of a skill
// still recharging, of an empty slot, or while an order runs is refused and
// changes nothing.
// The connection asks when the result falls due and takes it; the skill
// bar itself sends nothing (DemoSkillbar.h writes the messages).

#include "Apps/DemoServers/DemoSkills.h"

#include <chrono>
#include <cstdint>

enum class EDemoSkillUse {
    STARTED,     // GetOrder is the new order; the skill recharges from now
    NO_SKILL,    // the slot is past the bar or holds no skill
    RECHARGING,  // the slot's skill recharges still
    BUSY,        // an order runs still
    // The connection's own refusal: a use of another agent than the player's.
    NOT_THE_PLAYERS,
};

// One skill order of the server.
struct DemoSkillOrder {
    uint32_t behaviorId = 0;
    const DemoSkillDef* skill = nullptr;
    uint32_t slot = 0;
    uint32_t targetId = 0;  // the target agent, 0 for none
};

enum : uint32_t {
    // The behaviour ids of the server's skill orders count up from here
    // (a server behaviour's id has its top bit clear).
    DEMO_SKILL_BEHAVIOR_FIRST = 0x100,
};

class CDemoSkillUse {
public:
    using Clock = std::chrono::steady_clock;

    CDemoSkillUse() = default;
    explicit CDemoSkillUse(const DemoSkillSlots& slots) : m_slots(slots) {}

    EDemoSkillUse Use(uint32_t slot, uint32_t targetId, Clock::time_point now);
    // The skill of a slot (null for none or past the bar).
    const DemoSkillDef* GetSlotSkill(uint32_t slot) const;
    // The order the last accepted use started.
    const DemoSkillOrder& GetOrder() const { return m_order; }
    // Milliseconds until the running order's result, 0 when it is due, -1
    // without an order.
    int GetWaitMilliseconds(Clock::time_point now) const;
    // True when the running order's result is due at now: the order ends
    // (GetOrder still names it).
    bool TakeResult(Clock::time_point now);

private:
    DemoSkillSlots m_slots{};
    // When each slot's skill has recharged.
    Clock::time_point m_rechargedAt[CHAR_SKILLBAR_SLOTS] = {};
    DemoSkillOrder m_order;
    bool m_running = false;
    Clock::time_point m_resultAt;
    uint32_t m_nextBehaviorId = DEMO_SKILL_BEHAVIOR_FIRST;
};
