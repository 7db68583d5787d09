// The creatures' missiles: the world description's creature-ranged line,
// the missile's create record, its flight time and the timeline of
// impacts, the hurts' events behind them and the missiles' ends.

#include "Apps/DemoServers/DemoAgents.h"
#include "Apps/DemoServers/DemoMissile.h"
#include "Apps/DemoServers/DemoRecordTestUtil.h"
#include "Apps/DemoServers/DemoWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Clock = CDemoMissiles::Clock;

}  // namespace

// Parses small world texts, then writes each good one out and reads it back, so that the parser
// and the formatter are held to the same setting. The error cases cover a wrong value, a repeated
// key and the key inside an account's section, where it is unknown.
TEST(DemoMissileTest, CreatureRangedIsASettingOfTheWholeWorld) {
    const struct {
        std::string text;
        bool ranged;
        const char* error;  // empty when read
    } cases[] = {
        {"creature = Thornback 300 90 1000 81 2000\n", false, ""},
        {"creature = Thornback 300 90 1000 81 2000\ncreature-ranged = yes\n", true, ""},
        {"creature-ranged = no\n", false, ""},
        {"creature-ranged = 1\n", false, "line 1: creature-ranged is yes or no"},
        {"creature-ranged = yes\ncreature-ranged = yes\n", false, "line 2: creature-ranged stands twice"},
        {"[account a]\ncreature-ranged = yes\n", false, "line 2: unknown key creature-ranged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DemoWorld world;
        std::string error;
        // An empty error text means the parse must succeed: !*c.error is true just for those
        // cases.
        ASSERT_EQ(DemoWorldParse(c.text, &world, &error), !*c.error) << error;
        if (*c.error) {
            // Searched for rather than compared, so the message may hold more text around it.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(world.creatureRanged, c.ranged);
        const std::string written = DemoWorldFormat(world);
        // The line is written only when the setting is on; a world without it reads back as false,
        // the same as one saying no.
        EXPECT_EQ(written.find("creature-ranged = yes\n") != std::string::npos, c.ranged) << written;
        DemoWorld again;
        ASSERT_TRUE(DemoWorldParse(written, &again, &error)) << error;
        EXPECT_EQ(again.creatureRanged, c.ranged);
    }
}

// Nearly each field gets a value of its own, and those that a launch leaves at zero (startW,
// motion, flags) are set here, so that a swapped or shifted field shows.
TEST(DemoMissileTest, TheRecordHoldsEachFieldAtItsByte) {
    DemoMissileRecord record;
    record.key = 0x01020304;
    record.targetId = 1;
    record.skillId = DEMO_MISSILE_SKILL;
    record.start = Vec3{300.0f, 90.5f, -40.0f};
    record.startW = 0xC0000001;
    record.motion = 3;
    record.flags = 0x21;
    const std::vector<uint8_t> bytes = DemoMissileRecordBytes(record);
    ASSERT_EQ(bytes.size(), size_t(DEMO_MISSILE_RECORD_BYTES));
    // The lowest byte of 0x01020304 comes first; the reads below would not show the byte order by
    // themselves.
    EXPECT_EQ(bytes[0], 0x04) << "little-endian";
    EXPECT_EQ(DemoRecordAt<uint32_t>(bytes, 0), 0x01020304u);
    EXPECT_EQ(DemoRecordAt<uint32_t>(bytes, 4), 1u);
    EXPECT_EQ(DemoRecordAt<uint32_t>(bytes, 8), uint32_t(DEMO_MISSILE_SKILL));
    EXPECT_EQ(DemoRecordAt<float>(bytes, 12), 300.0f);
    EXPECT_EQ(DemoRecordAt<float>(bytes, 16), 90.5f);
    EXPECT_EQ(DemoRecordAt<float>(bytes, 20), -40.0f);
    EXPECT_EQ(DemoRecordAt<uint32_t>(bytes, 24), 0xC0000001u);
    EXPECT_EQ(bytes[28], 3);
    EXPECT_EQ(bytes[29], 0x21);
}

// The way at DEMO_MISSILE_SPEED (200 units a second), within 100 and 5000 ms.
TEST(DemoMissileTest, AMissileFliesTheWayAtItsSpeed) {
    // The second case is a 300-400-500 triangle: 500 units at 200 a second are 2500 ms. The third
    // flies along z alone. A flight of no length and one of 50 ms are both raised to the minimum,
    // and the last, about 17378 units or 86.9 seconds, is cut to the maximum.
    const struct {
        Vec4 from, to;
        uint32_t ms;
    } cases[] = {
        {{300, 0, -40, 0}, {0, 0, -40, 0}, 1500},
        {{0, 0, 0, 0}, {300, 400, 0, 0}, 2500},
        {{0, 0, 0, 0}, {0, 0, -200, 0}, 1000},
        {{10, 10, 0, 0}, {10, 10, 0, 0}, DEMO_MISSILE_FLIGHT_MIN_MS},
        {{0, 0, 0, 0}, {10, 0, 0, 0}, DEMO_MISSILE_FLIGHT_MIN_MS},
        {{-6144, -6144, 0, 0}, {6144, 6144, 0, 0}, DEMO_MISSILE_FLIGHT_MAX_MS},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDemoMissiles::FlightMs(c.from, c.to), c.ms) << c.to.x << " " << c.to.y << " " << c.to.z;
}

// Each strike's missile lands when it has flown, its agent going a second
// later; a downing deferred at once waits behind the missile in flight, and
// a later missile never lands before an earlier step.
TEST(DemoMissileTest, ImpactsAndEventsFallDueInTheirOrder) {
    // The timeline takes the time as an argument and reads no clock itself, so the test moves
    // through seconds without sleeping.
    const Clock::time_point t0 = Clock::now();
    const auto at = [t0](int ms) { return t0 + std::chrono::milliseconds(ms); };
    CDemoMissiles missiles;
    EXPECT_EQ(missiles.GetWaitMilliseconds(t0), -1);
    const Vec4 creature{300, 0, -40, 0};
    const Vec4 player{0, 0, -40, 0};
    const Vec4 near{40, 0, -40, 0};
    const DemoMissile first = missiles.Launch(4, 1, creature, player, {-81, 259, 340}, t0);
    EXPECT_EQ(first.key, 1u);
    EXPECT_EQ(first.agentId, uint16_t(DEMO_AGENT_MISSILE));
    EXPECT_EQ(first.sourceId, 4);
    EXPECT_EQ(first.targetId, 1);
    EXPECT_EQ(first.flightMs, 1500u);
    // Deferred at 10 ms but due at 1500, when the first missile lands.
    missiles.Defer(EDemoHurtEvent::DOWNED, at(10));
    // Flown in 200 ms from 20 ms, but the downing stands before it.
    const DemoMissile second = missiles.Launch(4, 1, near, player, {-10, 0, 340}, at(20));
    EXPECT_EQ(second.key, 2u);
    EXPECT_EQ(second.agentId, uint16_t(DEMO_AGENT_MISSILE + 1));
    // The later launch and the event leave the front of the timeline where it was.
    EXPECT_EQ(missiles.GetWaitMilliseconds(t0), 1500);

    // Three steps share 1500 ms and come out in the order they were queued. Each destroy follows
    // its own impact's due time by 1000 ms; the second missile's impact was held back from 220 to
    // 1500, so its destroy falls at 2500 too, behind the first one's.
    const struct {
        int ms;
        EDemoMissileStep kind;
        uint32_t key;  // of the missile; 0 for the event
    } expected[] = {
        {1500, EDemoMissileStep::IMPACT, 1},  {1500, EDemoMissileStep::EVENT, 0},
        {1500, EDemoMissileStep::IMPACT, 2},  {2500, EDemoMissileStep::DESTROY, 1},
        {2500, EDemoMissileStep::DESTROY, 2},
    };
    DemoMissileStep step;
    // One millisecond early nothing is taken, and the timeline stays as it was for the loop below.
    EXPECT_FALSE(missiles.TakeDue(at(1499), &step)) << "nothing lands early";
    for (const auto& e : expected) {
        SCOPED_TRACE(e.ms);
        // Asked before each take, so it also shows that the steps left at the same time are still
        // due.
        EXPECT_EQ(missiles.GetWaitMilliseconds(at(e.ms)), 0);
        ASSERT_TRUE(missiles.TakeDue(at(e.ms), &step));
        EXPECT_EQ(step.kind, e.kind);
        if (e.key)
            EXPECT_EQ(step.missile.key, e.key);
        else
            EXPECT_EQ(step.event, EDemoHurtEvent::DOWNED);
    }
    // The destroys queue nothing further, so the timeline is empty, which the -1 below tells apart
    // from a step not yet due.
    ASSERT_FALSE(missiles.TakeDue(at(10000), &step));
    EXPECT_EQ(missiles.GetWaitMilliseconds(at(10000)), -1);
    // The hurt the first impact brought.
    CDemoMissiles again;
    // A fresh timeline, since the loop above wrote each later step over the first impact in step.
    again.Launch(4, 1, creature, player, {-81, 259, 340}, t0);
    ASSERT_TRUE(again.TakeDue(at(1500), &step));
    EXPECT_EQ(step.hurt.change, -81.0f);
    EXPECT_EQ(step.hurt.health, 259.0f);
    EXPECT_EQ(step.hurt.maximum, 340.0f);
}

// The missiles take their agents in turn: after DEMO_AGENT_MISSILE_SLOTS
// keys the first agent again, long gone by then.
TEST(DemoMissileTest, MissilesTakeTheirAgentsInTurn) {
    // All are launched at one time and none is taken: the agent follows from the key alone,
    // whatever still waits in the timeline.
    CDemoMissiles missiles;
    const Clock::time_point now = Clock::now();
    DemoMissile last;
    // The <= makes one launch more than there are slots, so the last one wraps.
    for (uint32_t i = 0; i <= DEMO_AGENT_MISSILE_SLOTS; ++i) {
        last = missiles.Launch(4, 1, Vec4{100, 0, 0, 0}, Vec4{0, 0, 0, 0}, {}, now);
        EXPECT_GE(last.agentId, uint16_t(DEMO_AGENT_MISSILE));
        EXPECT_LT(last.agentId, uint16_t(DEMO_AGENT_MISSILE + DEMO_AGENT_MISSILE_SLOTS));
    }
    EXPECT_EQ(last.key, uint32_t(DEMO_AGENT_MISSILE_SLOTS + 1));
    // The last key is the slot count plus 1, and (key - 1) % slots is 0 again, while the key
    // itself goes on counting.
    EXPECT_EQ(last.agentId, uint16_t(DEMO_AGENT_MISSILE));
}
