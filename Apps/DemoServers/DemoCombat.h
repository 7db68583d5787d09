#pragma once
// The demo game server's fight on map 15 (the world description's
// creatures and the dynamic event's): hostile creatures with health stand
// around the start point, the first as agent DEMO_AGENT_CREATURE, each next
// one as the next agent (the event's from DEMO_AGENT_EVENT_CREATURE on).
// Each skill of the player's character that lands on one takes
// DEMO_COMBAT_SKILL_DAMAGE of its health (81); the first hit on any of them
// makes that one the striker, which strikes back (the player's hurts,
// DemoHurt.h, with its damage and period), and each hit while the player
// carries no condition puts a stack of the hit creature's condition on the
// player: DEMO_COMBAT_CONDITION_STACKS
// buffs of its skill with ids in a row (each buff's add, 0x102, inactive,
// then its activation, 0x101) for DEMO_COMBAT_CONDITION_MS, after which
// their removals (0x103, no source: they expired) follow. A creature at 0
// is defeated: it takes no more hits, and when it is the striker the
// strikes end.
// The connection asks when the condition ends and takes its end; the
// fight's state itself sends nothing (the Send functions write the
// messages, each a log line of the service).

#include "Apps/DemoServers/DemoMsgStream.h"
#include "Apps/DemoServers/DemoWorld.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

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

// One creature of the fight: its line, its agent and the health it has left.
struct DemoCombatCreature {
    DemoWorldCreature creature;
    uint32_t agentId = 0;
    float health = 0.0f;
};

// What one hit did.
struct DemoCombatHit {
    uint32_t agentId = 0;    // the creature hit
    float health = 0.0f;     // left of the creature's
    bool defeated = false;   // it is at 0 from this hit
    bool firstHit = false;   // the strikes of this creature begin
    uint32_t buffId = 0;     // the first buff of the condition put on the player, 0 for none
};

class CDemoCombat {
public:
    using Clock = std::chrono::steady_clock;

    CDemoCombat() = default;
    // The creatures take their agents in their order from DEMO_AGENT_CREATURE
    // on, the dynamic event's from DEMO_AGENT_EVENT_CREATURE on; those of a
    // health of 0 stand nowhere.
    explicit CDemoCombat(const std::vector<DemoWorldCreature>& creatures,
                         const std::vector<DemoWorldCreature>& eventCreatures = {});

    bool IsPresent() const { return !m_creatures.empty(); }
    const std::vector<DemoCombatCreature>& GetCreatures() const { return m_creatures; }
    // The creature of the agent, or null.
    const DemoCombatCreature* Find(uint32_t agentId) const;
    // The creature whose strikes the player takes: the first one hit, or null.
    const DemoCombatCreature* GetStriker() const;
    // A skill of the player landed on the agent at now: false (nothing
    // changes) when it is none of the creatures or it is defeated.
    bool Hit(uint32_t agentId, Clock::time_point now, DemoCombatHit* hit);
    // Milliseconds until the condition ends, 0 when it is due, -1 without one.
    int GetWaitMilliseconds(Clock::time_point now) const;
    // The condition's first buff id when its end is due at now (it ends),
    // else 0.
    uint32_t TakeConditionEnd(Clock::time_point now);

private:
    std::vector<DemoCombatCreature> m_creatures;
    uint32_t m_strikerId = 0;
    uint32_t m_conditionId = 0;
    uint32_t m_nextBuffId = 1;
    Clock::time_point m_conditionEndsAt;
};

// A monster character of the demo content's species standing at (x, y)
// from the start point: its agent, the attitude (47), the name (147), the
// core stats of its level (54), full health (82), for one the player may
// talk to the monster flags (140), and the finalization (49).
struct DemoCombatCharacter {
    uint16_t agentId;
    float x, y;
    uint32_t species;
    uint8_t attitude;
    std::string name;
    uint32_t level;
    unsigned health;
    // One the player may talk to (the monster flags, 140, before its
    // finalization).
    bool talks = false;
};
bool DemoCombatPlaceCharacter(CDemoMsgStream& stream, const DemoGameStart& start, const DemoCombatCharacter& character,
                              uint32_t tick);
// The creature's agent and its character, hostile, of level 4. False when a
// send failed.
bool DemoCombatPlaceCreature(CDemoMsgStream& stream, const DemoGameStart& start, const DemoCombatCreature& creature,
                             uint32_t tick);
// The hit on the creature: its health change (81, the player's skill and
// agent), then the hit itself (39, event 40), which the client's combat text
// shows.
bool DemoCombatSendHit(CDemoMsgStream& stream, const DemoCombatCreature& creature, const DemoCombatHit& hit,
                       uint32_t skillId, uint32_t tick);
// The hit of the striker's strike on the player (39, event 40: its attack's
// skill, the damage of the strike), after the strike's health change.
bool DemoCombatSendStrikeHit(CDemoMsgStream& stream, uint32_t strikerId, uint32_t damage, uint32_t skillId,
                             uint32_t tick);
// The condition's stack on the player's character from the creature's
// agent, its buffs from the first one's id on: each one's add (0x102,
// inactive) and activation (0x101); their ends (0x103, no source).
bool DemoCombatSendCondition(CDemoMsgStream& stream, uint32_t sourceId, uint32_t firstBuffId);
bool DemoCombatSendConditionEnd(CDemoMsgStream& stream, uint32_t firstBuffId);
