/*
 * Checks the clock at three levels: the pure arithmetic, a clock built over a fake site, and the
 * thread's own clock as reached by message 484 and by the mission clients. The fake site is made
 * of free functions that read file-level variables, so a test changes the view, the environment or
 * the locked map by assigning to them. The fixture resets those variables for its tests, and its
 * environment module records the last daylight it was handed. The tests of the thread's clock set
 * a time first, because that clock is not made anew by the fixture.
 */
#include "Game/TimeOfDay/TimeOfDayConst.h"
#include "Game/TimeOfDay/TodCliContext.h"

#include "Engine/Map/MapTestModules.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Mission/Mission.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// TodCliSite takes plain function pointers, which cannot carry a test object, so the answers live
// in variables of the file.
bool s_todTestInGameplay = false;
NMap::IEnv::IEnvContext* s_todTestEnvironment = nullptr;
uint32_t s_todTestLockedMap = 0;

bool TodTestInGameplay() {
    return s_todTestInGameplay;
}

NMap::IEnv::IEnvContext* TodTestEnvironment() {
    return s_todTestEnvironment;
}

bool TodTestTimeLocked(uint32_t mapId) {
    // Map 0 is not reported as locked, so the value 0 in s_todTestLockedMap means that no map is
    // locked.
    return mapId && mapId == s_todTestLockedMap;
}

constexpr uint32_t TodTestMs(uint32_t hour, uint32_t minute, uint32_t second) {
    // Builds the first millisecond of a reading: 20:15:59 is 6000000 + 75000 + 4897 = 6079897.
    return hour * TOD_HOUR_MS + minute * TOD_MINUTE_MS + second * TOD_SECOND_MS;
}

// A clock over the test's site, with a recording environment module.
class TimeOfDayClockTest : public ::testing::Test {
protected:
    TimeOfDayClockTest() : m_environment(&m_log, "Environment") {
        // The variables are set before the clock is made, and all three are set because an earlier
        // test may have changed them.
        s_todTestInGameplay = true;
        s_todTestEnvironment = &m_environment;
        s_todTestLockedMap = 0;
        m_clock = TimeOfDayClient::TodCliContextCreate({TodTestInGameplay, TodTestEnvironment, TodTestTimeLocked});
    }
    ~TimeOfDayClockTest() override {
        // The clock goes first, while the environment it reports to still exists; the pointer is
        // then cleared so that it does not outlive the fixture.
        TimeOfDayClient::TodCliContextDelete(m_clock);
        s_todTestEnvironment = nullptr;
    }

    void ExpectReading(uint32_t hour, uint32_t minute, uint32_t second) const {
        const Content::TimeOfDay time = m_clock->GetTimeOfDay();
        EXPECT_EQ(time.hour, hour);
        EXPECT_EQ(time.minute, minute);
        EXPECT_EQ(time.second, second);
    }

    // Declared before the environment, which is constructed with its address; members are built in
    // the order of declaration.
    MapTestLog m_log;
    CMapTestEnvironment m_environment;
    TimeOfDayClient::IContext* m_clock = nullptr;
};

}  // namespace

TEST(TimeOfDayConstTest, GameTimeReadsAsTheTimeOfTheGameDay) {
    struct Case {
        uint32_t ms;
        uint32_t hour, minute, second;
    } const cases[] = {
        {0, 0, 0, 0},
        {TOD_DAY_MS - 1, 23, 59, 60},  // the last 20 ms of each minute read second 60
        {TOD_DAY_MS, 0, 0, 0},
        {TOD_DAY_MS / 2, 12, 0, 0},
        {TodTestMs(5, 30, 0), 5, 30, 0},
        {TodTestMs(20, 15, 59), 20, 15, 59},
        {4149, 0, 0, 49},
        {4150, 0, 0, 50},
        {0xFFFFFFFFu, 12, 33, 27},  // 4294967295 mod a day is 3767295
    };
    // The pair 4149 and 4150 sits on either side of a second's start, since 50 * 83 = 4150. The
    // largest count leaves 3767295: 12 hours are 3600000, 33 minutes 165000, and 2295 / 83 gives
    // 27.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        const Content::TimeOfDay time = TodConstReadGameTime(c.ms);
        EXPECT_EQ(time.hour, c.hour);
        EXPECT_EQ(time.minute, c.minute);
        EXPECT_EQ(time.second, c.second);
    }
}

TEST(TimeOfDayConstTest, DaylightIsFullByDayNoneByNightAndLinearAtDawnAndDusk) {
    struct Case {
        Content::TimeOfDay time;
        float daylight;
    } const cases[] = {
        {{12, 0, 0}, 1.0f}, {{6, 0, 0}, 1.0f},    {{20, 0, 0}, 1.0f},   {{0, 0, 0}, 0.0f},
        {{5, 0, 0}, 0.0f},  {{21, 0, 0}, 0.0f},   {{23, 59, 59}, 0.0f}, {{5, 30, 0}, 0.5f},
        {{20, 15, 0}, 0.75f}, {{5, 45, 0}, 0.75f}, {{20, 59, 60}, 0.0f},
    };
    // The hours 5, 6, 20 and 21 check that a boundary has the value of the steady range it
    // touches. 20:59:60 counts as 75600 seconds, the same as 21:00, so dusk ends at exactly 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.time.hour) << ":" << int(c.time.minute) << ":"
                                        << int(c.time.second));
        EXPECT_FLOAT_EQ(TodConstDaylight(c.time), c.daylight);
    }
}

TEST_F(TimeOfDayClockTest, TheServersTimeSetsTheClockAndTheEnvironmentsDaylight) {
    struct Case {
        uint32_t ms;
        float daylight;
    } const cases[] = {
        {TodTestMs(12, 0, 0), 1.0f},
        {TodTestMs(0, 0, 0), 0.0f},
        {TodTestMs(5, 30, 0), 0.5f},
        {TodTestMs(20, 15, 0), 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        m_clock->SetGameTime(c.ms, 2.0f);
        // No call to ApplyDaylight is needed: setting the time hands the daylight on by itself.
        EXPECT_FLOAT_EQ(m_environment.timeOfDay, c.daylight);
        EXPECT_EQ(m_clock->GetRate(), 2.0f);
    }
}

TEST_F(TimeOfDayClockTest, OutsideTheGameViewOrWithoutAMapTheEnvironmentKeepsItsValue) {
    s_todTestInGameplay = false;
    m_clock->SetGameTime(TodTestMs(0, 0, 0), 1.0f);
    ExpectReading(0, 0, 0);
    // Midnight would have written 0, so the 0.25 the module held beforehand shows that nothing
    // reached it.
    EXPECT_FLOAT_EQ(m_environment.timeOfDay, 0.25f);
    s_todTestInGameplay = true;
    s_todTestEnvironment = nullptr;
    // The view now shows the game but there is no environment, which must be passed over without a
    // call through null.
    m_clock->ApplyDaylight();
    EXPECT_FLOAT_EQ(m_environment.timeOfDay, 0.25f);
    // Entering the game view hands on the time the server set before.
    s_todTestEnvironment = &m_environment;
    m_clock->ApplyDaylight();
    EXPECT_FLOAT_EQ(m_environment.timeOfDay, 0.0f);
}

// At rate 0.5 a step of 1 ms adds half a millisecond. Nine steps add 4.5, so the count stands at
// 4149 with 0.5 kept back, and the tenth completes 4150.
TEST_F(TimeOfDayClockTest, AdvanceCollectsFractionsOfMilliseconds) {
    m_clock->SetGameTime(4145, 0.5f);
    for (int i = 0; i < 9; ++i)
        m_clock->Advance(1);
    ExpectReading(0, 0, 49);  // 4149
    m_clock->Advance(1);
    ExpectReading(0, 0, 50);  // 4150
    // Dusk moves the environment's daylight along.
    m_clock->SetGameTime(TodTestMs(20, 0, 0), 1.0f);
    // A quarter of an hour is 75000 ms, or 15 game minutes, which takes the daylight from 1 to
    // 0.75.
    m_clock->Advance(TOD_HOUR_MS / 4);
    ExpectReading(20, 15, 0);
    EXPECT_FLOAT_EQ(m_environment.timeOfDay, 0.75f);
}

TEST_F(TimeOfDayClockTest, ALockedMapFreezesTheClockUntilTheConnectionEnds) {
    s_todTestLockedMap = 15;
    // Map 14 is not the locked one, so the clock still runs from 6:00 to 7:00.
    m_clock->OnMapLoaded(14);
    m_clock->SetGameTime(TodTestMs(6, 0, 0), 1.0f);
    m_clock->Advance(TOD_HOUR_MS);
    ExpectReading(7, 0, 0);
    m_clock->OnMapLoaded(15);
    m_clock->Advance(TOD_HOUR_MS);
    ExpectReading(7, 0, 0);
    // The server's time still reaches a frozen clock and its daylight.
    m_clock->SetGameTime(TodTestMs(21, 0, 0), 1.0f);
    ExpectReading(21, 0, 0);
    EXPECT_FLOAT_EQ(m_environment.timeOfDay, 0.0f);
    // Setting the time did not release the clock; it stays at 21:00 until the flags are cleared.
    m_clock->Advance(TOD_HOUR_MS);
    ExpectReading(21, 0, 0);
    m_clock->ClearFlags();
    m_clock->Advance(TOD_HOUR_MS);
    ExpectReading(22, 0, 0);
}

TEST_F(TimeOfDayClockTest, ARateThatCannotMoveTheClockForwardLeavesItStill) {
    for (const float rate : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(rate);
        m_clock->SetGameTime(TodTestMs(12, 0, 0), rate);
        m_clock->Advance(TOD_HOUR_MS);
        ExpectReading(12, 0, 0);
    }
    // A step past the count's range wraps with the count.
    m_clock->SetGameTime(TodTestMs(12, 0, 0), 65536.0f);
    // 65536 * 65536 is 2 to the power of 32, which wraps to a step of 0.
    m_clock->Advance(65536);
    ExpectReading(12, 0, 0);
}

TEST(TimeOfDayMsgTest, MessageGameTimeReachesTheThreadsClock) {
    TodMsgGameTime msg{TOD_MSG_RECV_GAME_TIME, TodTestMs(18, 30, 0), 0.25f};
    unsigned char bytes[sizeof(msg) + 1];
    // The odd offset means that the fields cannot be relied on to be aligned for direct reads.
    memcpy(bytes + 1, &msg, sizeof(msg));  // any address: the record is byte-packed
    EXPECT_TRUE(TodCliRecvGameTime(nullptr, bytes + 1));
    const Content::TimeOfDay time = TimeOfDayClient::TodCliContextGet()->GetTimeOfDay();
    EXPECT_EQ(time.hour, 18);
    EXPECT_EQ(time.minute, 30);
    EXPECT_EQ(TimeOfDayClient::TodCliContextGet()->GetRate(), 0.25f);
}

// The mission clients hand the view's calls to the thread's clock: a map
// whose definition locks its time of day freezes it when it has loaded,
// and the end of the game connection lets it run again.
TEST(TimeOfDayMissionTest, TheMissionClientsFreezeAndFreeTheThreadsClock) {
    CContentTestThreadContext thread;
    CContentTestPacks packs;
    // Two maps that differ in the lock flag, so a freeze can come only from the definition's
    // flags.
    packs.Write(ContentTestCommonSource("<MapDef Name='Harbour' DataId='15' Type='Public'/>"
                                        "<MapDef Name='Vault' DataId='16' Type='Public' Flags='LockTimeOfDay'/>"));
    ASSERT_TRUE(ContentLoadContent(0, nullptr));
    TimeOfDayClient::IContext* clock = TimeOfDayClient::TodCliContextGet();
    Mission::IClients* mission = MissionClientsGet();
    clock->SetGameTime(TodTestMs(6, 0, 0), 1.0f);
    const struct {
        const char* name;
        void (*step)(Mission::IClients*);
        uint32_t hour;
    } steps[] = {
        {"a map that runs", [](Mission::IClients* m) { m->TimeOfDaySetMap(15); }, 7},
        {"an unknown map", [](Mission::IClients* m) { m->TimeOfDaySetMap(99); }, 8},
        {"a locked map", [](Mission::IClients* m) { m->TimeOfDaySetMap(16); }, 8},
        {"another client's disconnect", [](Mission::IClients* m) { m->OnGameDisconnected(MISSION_OBJECTIVE); }, 8},
        {"the clock's disconnect", [](Mission::IClients* m) { m->OnGameDisconnected(MISSION_TIME_OF_DAY); }, 9},
    };
    // The steps build on one another: each advances one hour from where the last stopped, so an
    // hour that repeats means the clock was frozen. Map 99 has no definition and therefore does
    // not freeze it, and a disconnect reported for another client leaves the freeze in place.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.step(mission);
        clock->Advance(TOD_HOUR_MS);
        EXPECT_EQ(clock->GetTimeOfDay().hour, step.hour);
    }
}
