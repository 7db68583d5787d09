#pragma once
// The creatures' missiles (the world description's creature-ranged): each
// strike of the striking creature leaves it as a missile, a keyframed
// agent of the missile agent type (14) whose create data is the missile's
// 30-byte record (its key, its target's agent, the skill, the start point
// and the motion and flag bytes), launched at once by message 370 (the
// key, a straight line, the target's agent and point, the speed and the
// flags). When it has flown the way at its speed the missile's impact (a
// behaviour signal 2 on its agent) comes, and with it the strike's hurt:
// the health change (81) and the hit (39) of the creature's ranged skill;
// a second later the missile's agent goes (15). The hurts' downing and
// defeat wait for the missiles launched before them.
// The connection launches the strikes and takes the steps due; the
// timeline itself sends nothing (the Send functions write the messages,
// each a log line of the service).

#include "Apps/DemoServers/DemoHurt.h"
#include "Apps/DemoServers/DemoMsgStream.h"

#include "Core/Basics/Math.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <vector>

enum : uint32_t {
    // The agent type of a missile.
    DEMO_MISSILE_AGENT_TYPE = 14,
    DEMO_MISSILE_RECORD_BYTES = 30,
    DEMO_MISSILE_MSG_LAUNCH = 370,
    // The motion kinds: Ballistic 0, Hover 1, StraightLine 2, HoverClose 3.
    DEMO_MISSILE_MOTION_STRAIGHT = 2,
    // The behaviour signal of the missile's hit.
    DEMO_MISSILE_SIGNAL_IMPACT = 2,
    // The demo content's creature's ranged skill (Thornback Spit).
    DEMO_MISSILE_SKILL = 42,
    // A flight lasts at least and at most this long.
    DEMO_MISSILE_FLIGHT_MIN_MS = 100,
    DEMO_MISSILE_FLIGHT_MAX_MS = 5000,
    // How long a missile's agent stays after its impact (its effect plays).
    DEMO_MISSILE_LINGER_MS = 1000,
};

// Units a second.
inline constexpr float DEMO_MISSILE_SPEED = 200.0f;
// A missile leaves and aims this far above the ground (z is down).
inline constexpr float DEMO_MISSILE_HEIGHT = 40.0f;

// The missile's create record.
struct DemoMissileRecord {
    uint32_t key = 0;
    uint32_t targetId = 0;  // 0: none
    uint32_t skillId = 0;
    Vec3 start{};
    uint32_t startW = 0;  // 0: a point of the world
    uint8_t motion = 0;
    uint8_t flags = 0;
};
std::vector<uint8_t> DemoMissileRecordBytes(const DemoMissileRecord& record);

// One missile in flight: its key (from 1), its agent (DEMO_AGENT_MISSILE on,
// in turn), the creature that threw it, where it goes, and how long it flies.
struct DemoMissile {
    uint32_t key = 0;
    uint16_t agentId = 0;
    uint16_t sourceId = 0;
    uint16_t targetId = 0;
    Vec4 from{};
    Vec4 to{};
    uint32_t flightMs = 0;
};

// The hurt a strike brings when its missile lands.
struct DemoMissileHurt {
    float change = 0.0f;
    float health = 0.0f;
    float maximum = 0.0f;
};

enum class EDemoMissileStep {
    IMPACT,   // the missile lands: its signal, then its hurt
    EVENT,    // a downing or defeat, after the missiles before it
    DESTROY,  // the missile's agent goes
};

struct DemoMissileStep {
    EDemoMissileStep kind = EDemoMissileStep::IMPACT;
    DemoMissile missile;
    DemoMissileHurt hurt;
    EDemoHurtEvent event = EDemoHurtEvent::NONE;
};

class CDemoMissiles {
public:
    using Clock = std::chrono::steady_clock;

    // The milliseconds a missile flies from one point to the other at
    // DEMO_MISSILE_SPEED, within the flight's bounds.
    static uint32_t FlightMs(const Vec4& from, const Vec4& to);

    // A strike of the source at the target, launched at now: the missile
    // the next key and agent take; its impact and hurt fall due when it
    // has flown, never before the steps already waiting.
    DemoMissile Launch(uint16_t sourceId, uint16_t targetId, const Vec4& from, const Vec4& to,
                       const DemoMissileHurt& hurt, Clock::time_point now);
    // A downing or defeat of the hurts at now: it follows the missiles in
    // flight.
    void Defer(EDemoHurtEvent event, Clock::time_point now);
    // Milliseconds until the next step, 0 when one is due, -1 without one.
    int GetWaitMilliseconds(Clock::time_point now) const;
    // The first step due at now, taken (an impact brings its destroy a
    // linger later); false when none is due.
    bool TakeDue(Clock::time_point now, DemoMissileStep* step);

private:
    void Queue(Clock::time_point dueAt, const DemoMissileStep& step);

    // In due order; steps due at once keep their order.
    std::multimap<Clock::time_point, DemoMissileStep> m_steps;
    // When the last impact or event falls due: the next ones not before.
    Clock::time_point m_lastDueAt;
    uint32_t m_nextKey = 1;
};

// The missile's agent and its launch (14, 370). False when a send failed.
bool DemoMissileSendLaunch(CDemoMsgStream& stream, const DemoMissile& missile, uint32_t tick);
// The missile's hit (39, signal 2). False when the send failed.
bool DemoMissileSendImpact(CDemoMsgStream& stream, const DemoMissile& missile, uint32_t tick);
// The missile's agent goes (15). False when the send failed.
bool DemoMissileSendDestroy(CDemoMsgStream& stream, const DemoMissile& missile, uint32_t tick);
