/*
 * Sends built messages through the receive path and compares what the recording modules logged
 * with the expected text. The environment setting is the exception: its blend time and goal are
 * read from the object itself. The fixture gives each test a client context, the registered tables
 * and a fresh map. The slot test at the end works without the fixture and manages its own context.
 */
#include "Game/Environment/Cli/EnCliContext.h"

#include "Core/Common/PropSlots.h"
#include "Game/Environment/Cli/EnCliTestMap.h"
#include "Game/Environment/Cli/EnCliTestMsg.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using MapTestLines = std::vector<std::string>;

// A client context of its own with the recording map as the thread's.
class EnvironmentClientTest : public CTestPropContext {
protected:
    // The order matters: the context comes first, because the map installs itself as the thread's
    // map. TearDown undoes the two in reverse.
    void SetUp() override {
        CTestPropContext::SetUp();
        EnCliMsgRegisterTables();
        m_map = new CEnTestMap;
    }
    void TearDown() override {
        delete m_map;
        CTestPropContext::TearDown();
    }

    // The lines the modules recorded since the last call.
    MapTestLines Take() {
        MapTestLines lines;
        // The swap hands over the lines and leaves the log empty in one step, so each case sees
        // only its own calls.
        lines.swap(m_map->log);
        return lines;
    }

    CEnTestMap* m_map = nullptr;
};

TEST_F(EnvironmentClientTest, EachMessageReachesItsModule) {
    // The keys use both halves to expose a lost or swapped dword: 0x700000003 must arrive as
    // 30064771075. The region id 0xFFFFFFFF must widen without sign extension, to 4294967295.
    const struct {
        const char* name;
        CDemoMsgWriter message;
        MapTestLines lines;
    } cases[] = {
        {"audio override widens the region id", EnTestAudioOverride(0xFFFFFFFFu, 0x100000002ull, 0.5f),
         {"Audio.CueRegion 4294967295 4294967298 0.5"}},
        {"audio region on", EnTestAudioRegion(9, 1), {"Audio.EnableRegion 9 1"}},
        {"audio region off", EnTestAudioRegion(9, 0), {"Audio.EnableRegion 9 0"}},
        {"any other byte switches on", EnTestAudioRegion(9, 0x80), {"Audio.EnableRegion 9 1"}},
        {"cue on with a key: the override in seconds", EnTestAudioCue(0x700000003ull, 44, 2500, 1),
         {"Audio.EnableRegion 30064771075 1", "Audio.CueRegion 30064771075 44 2.5"}},
        {"cue on without a key: the region only", EnTestAudioCue(3, 0, 2500, 1), {"Audio.EnableRegion 3 1"}},
        {"cue off: no override whatever the key", EnTestAudioCue(3, 44, 2500, 0), {"Audio.EnableRegion 3 0"}},
        {"decal shown", EnTestDecal(0x8000000100000002ull, 1), {"Decal.SetDecalEnabled 9223372041149743106 1"}},
        {"decal hidden", EnTestDecal(0x8000000100000002ull, 0), {"Decal.SetDecalEnabled 9223372041149743106 0"}},
        {"light of another key: nothing", EnTestLight(ENV_TEST_LIGHT_KEY + 1, 2.0f, 0x07332211), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(EnTestSend(c.message));
        EXPECT_EQ(Take(), c.lines);
    }
}

TEST_F(EnvironmentClientTest, TheLightsPackedChangeNamesColourIntensityAndIndex) {
    // The top byte holds the flags. 0x06 asks for intensity at index 0 without a colour, while
    // 0xFB asks for both at index 1, and the low byte 0xFF lands in blue.
    const struct {
        uint32_t packed;
        MapTestLines lines;
    } cases[] = {
        {0x04332211, {}},  // the index bit alone changes nothing
        {0x00332211, {}},
        {0x07332211, {"Light.SetGroupColor 51,34,17 0", "Light.SetGroupIntensity 2.5 0"}},
        {0x01332211, {"Light.SetGroupColor 51,34,17 1"}},
        {0x06000000, {"Light.SetGroupIntensity 2.5 0"}},
        {0xFB0000FF, {"Light.SetGroupColor 0,0,255 1", "Light.SetGroupIntensity 2.5 1"}},  // 0xFB: bit 2 clear
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.packed);
        EXPECT_TRUE(EnTestSend(EnTestLight(ENV_TEST_LIGHT_KEY, 2.5f, c.packed)));
        EXPECT_EQ(Take(), c.lines);
    }
}

// The expected values show the limits: 0 ms is raised to 0.0001 seconds and 500000 ms, or 500
// seconds, is held to 100. The weight 51 of 255 gives 0.2.
TEST_F(EnvironmentClientTest, AnEnvironmentSettingBlendsTowardItsWeightOverTheClampedTime) {
    const struct {
        uint32_t timeMs;
        uint8_t weight;
        float time;
        float goal;
    } cases[] = {
        {2500, 255, 2.5f, 1.0f},
        {0, 0, 0.0001f, 0.0f},         // no time: the shortest blend
        {500000, 51, 100.0f, 0.2f},   // past the longest blend
        {1000, 128, 1.0f, 128.0f / 255.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeMs);
        EXPECT_TRUE(EnTestSend(EnTestEnvironment(ENV_TEST_SETTING_KEY, c.timeMs, c.weight)));
        EXPECT_FLOAT_EQ(m_map->Setting().m_bindTime, c.time);
        EXPECT_FLOAT_EQ(m_map->Setting().m_bindGoal, c.goal);
    }
    // A key without a setting changes nothing.
    EXPECT_TRUE(EnTestSend(EnTestEnvironment(ENV_TEST_SETTING_KEY + 1, 3000, 0)));
    // 1.0 is left from the last case's 1000 ms; had the unknown key reached the setting, the 3000
    // ms would show as 3.0.
    EXPECT_FLOAT_EQ(m_map->Setting().m_bindTime, 1.0f);
}

TEST_F(EnvironmentClientTest, WithoutAMapOrAModuleEveryMessageIsAcceptedAndIgnored) {
    // The light and setting keys are the ones the recording map knows, so only the absent module
    // or map can make these messages do nothing.
    const CDemoMsgWriter messages[] = {
        EnTestAudioOverride(1, 2, 1.0f), EnTestAudioRegion(1, 1),           EnTestAudioCue(1, 2, 3, 1),
        EnTestDecal(1, 1),               EnTestLight(ENV_TEST_LIGHT_KEY, 1.0f, 0x07000000),
        EnTestEnvironment(ENV_TEST_SETTING_KEY, 1000, 255),
    };
    // A map with no modules.
    CMapModuleRegistry registry;
    // The registry is declared before the map that points to it and outlives it, as the map is
    // destroyed within this test.
    MapTestFillRegistry(&registry);
    auto* bare = new NMap::CMap(u"maps/bare", MAP_TYPE_CLIENT, 0, &registry);
    bare->ReserveModules(MODULE_COUNT_MAX - 1);
    // The recording map has to go before the bare one is installed, because its destructor
    // destroys whatever map the thread holds. The null pointer then makes TearDown's delete a
    // no-op.
    delete m_map;
    m_map = nullptr;
    MapThunkSetMap(bare);
    for (const CDemoMsgWriter& message : messages)
        EXPECT_TRUE(EnTestSend(message));
    // No map at all.
    MapThunkDestroyMap();
    for (const CDemoMsgWriter& message : messages)
        EXPECT_TRUE(EnTestSend(message));
}

TEST(EnvironmentClientSlotTest, TheThreadsContextLivesInItsSlot) {
    PropContext* context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    PropContextSet(context);
    EnvironmentClient::IContext* client = EnCliContextGet();
    EXPECT_NE(client, nullptr);
    EXPECT_EQ(static_cast<void*>(client), GetContextSafe()->slots[PROP_SLOT_ENVIRONMENT_CLIENT]);
    client->Unused();
    EXPECT_EQ(EnCliContextGet(), client);
    // The context is detached from the thread before it is destroyed, so the thread is not left
    // pointing at a dead one.
    PropContextSet(nullptr);
    PropContextDestroy(context);
}

}  // namespace
