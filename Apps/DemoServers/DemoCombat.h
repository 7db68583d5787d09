#pragma once
// The demo game server's fight on map 15 (the world description's
// creature): a hostile creature with health stands near the start point.
// Each skill of the player's character that lands on it takes
// DEMO_COMBAT_SKILL_DAMAGE of its health (81); the first hit makes it
// strike back (the player's hurts, DemoHurt.h, with the creature's damage
// and period), and each hit while the player carries no condition puts a
// stack of the creature's condition on the player: DEMO_COMBAT_CONDITION_STACKS
// buffs of its skill with ids in a row (each buff's add, 0x102, inactive,
// then its activation, 0x101) for DEMO_COMBAT_CONDITION_MS, after which
// their removals (0x103, no source: they expired) follow. A creature at 0
// is defeated: it takes no more hits and strikes no more.
// The connection asks when the condition ends and takes its end; the
// fight's state itself sends nothing (the Send functions write the
// messages, each a log line of the service).

#include "Apps/DemoServers/DemoMsgStream.h"
#include "Apps/DemoServers/DemoWorld.h"

#include <chrono>
#include <cstdint>

struct DemoGameStart;

enum : uint32_t {
    // The demo content's creature: its species, and the skills of its
    // attack and of its condition (Apps/ContentPack/Demo/Demo.txt).
    DEMO_COMBAT_SPECIES = 3,
    DEMO_COMBAT_SKILL_ATTACK = 40,
    DEMO_COMBAT_SKILL_CONDITION = 41,
    DEMO_COMBAT_CREATURE_LEVEL = 4,
    // The monster kind's top four bits of the creature's creation value.
    DEMO_COMBAT_MONSTER_KIND = 0x20000000,
    // What a skill of the player takes of the creature's health.
    DEMO_COMBAT_SKILL_DAMAGE = 120,
    // The condition: how long, and how many of its buffs make its stack.
    DEMO_COMBAT_CONDITION_MS = 8000,
    DEMO_COMBAT_CONDITION_STACKS = 3,
    // The hostile attitude toward the player (Friendly, Hostile, ...).
    DEMO_COMBAT_ATTITUDE_HOSTILE = 1,
};

// What one hit did.
struct DemoCombatHit {
    float health = 0.0f;     // left of the creature's
    bool defeated = false;   // it is at 0 from this hit
    bool firstHit = false;   // the strikes begin
    uint32_t buffId = 0;     // the first buff of the condition put on the player, 0 for none
};

class CDemoCombat {
public:
    using Clock = std::chrono::steady_clock;

    CDemoCombat() = default;
    explicit CDemoCombat(const DemoWorldCreature& creature) : m_creature(creature), m_health(float(creature.health)) {}

    bool IsPresent() const { return m_creature.health != 0; }
    const DemoWorldCreature& GetCreature() const { return m_creature; }
    float GetHealth() const { return m_health; }
    // A skill of the player landed on the creature at now: false (nothing
    // changes) without a creature or once it is defeated.
    bool Hit(Clock::time_point now, DemoCombatHit* hit);
    // Milliseconds until the condition ends, 0 when it is due, -1 without one.
    int GetWaitMilliseconds(Clock::time_point now) const;
    // The condition's first buff id when its end is due at now (it ends),
    // else 0.
    uint32_t TakeConditionEnd(Clock::time_point now);

private:
    DemoWorldCreature m_creature;
    float m_health = 0.0f;
    bool m_struck = false;
    uint32_t m_conditionId = 0;
    uint32_t m_nextBuffId = 1;
    Clock::time_point m_conditionEndsAt;
};

// The creature's agent and its character: the attitude (47), the name (147),
// the core stats (54), health (82) and the finalization (49). False when a
// send failed.
bool DemoCombatPlaceCreature(CDemoMsgStream& stream, const DemoGameStart& start, const DemoWorldCreature& creature,
                             uint32_t tick);
// The hit on the creature: its health change (81, the player's skill and
// agent), then the hit itself (39, event 40), which the client's combat text
// shows.
bool DemoCombatSendHit(CDemoMsgStream& stream, const DemoWorldCreature& creature, const DemoCombatHit& hit,
                       uint32_t skillId, uint32_t tick);
// The hit of the creature's strike on the player (39, event 40: its attack,
// the damage of the strike), after the strike's health change.
bool DemoCombatSendStrikeHit(CDemoMsgStream& stream, uint32_t damage, uint32_t tick);
// The condition's stack on the player's character, its buffs from the
// first one's id on: each one's add (0x102, inactive) and activation
// (0x101); their ends (0x103, no source).
bool DemoCombatSendCondition(CDemoMsgStream& stream, uint32_t firstBuffId);
bool DemoCombatSendConditionEnd(CDemoMsgStream& stream, uint32_t firstBuffId);
