#include "Game/Social/SocialClients.h"

#include "Game/Guild/Cli/GldCliTestUtil.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Core/Common/Prop.h"
#include "Engine/Event/Evt.h"
#include "Engine/Event/EvtContext.h"
#include "Engine/Event/EvtQueue.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// A portal context that keeps its listeners and counts its life calls.
class CSocialTestPortal final : public PortalClient::CTestContext {
public:
    void AddNotify(PortalClient::IContextNotify* notify) override { listeners.push_back(notify); }
    void RemoveNotify(PortalClient::IContextNotify* notify) override { std::erase(listeners, notify); }
    void Init() override { ++inits; }
    void RegisterEvents() override { ++registers; }
    void UnregisterEvents() override { ++unregisters; }
    void Shutdown() override { ++shutdowns; }
    void SetClientUser() override { ++clientUsers; }
    void Advance(uint32_t ms) override { advances.push_back(ms); }

    std::vector<PortalClient::IContextNotify*> listeners;
    int inits = 0, registers = 0, unregisters = 0, shutdowns = 0, clientUsers = 0;
    std::vector<uint32_t> advances;
};

// The chat registers its whisper records' handler: the thread has an
// event context.
class SocialClientsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_events = EvtCreateContext(EvtContextDesc{});
        ASSERT_TRUE(m_events);
        PropContextSet(m_events->propContext);
        PlCliContextSet(&m_portal);
    }
    void TearDown() override {
        PlCliContextSet(nullptr);
        PropContextSet(nullptr);
        EvtDestroyContext(m_events);
    }

    Event::CContext* m_events = nullptr;
    CSocialTestPortal m_portal;
    CSocialClients m_social;
};

// The chat listens to the portal from its start to its stop.
TEST_F(SocialClientsTest, TheChatListensToThePortalWhileItRuns) {
    m_social.PortalInit();
    EXPECT_EQ(m_portal.inits, 1);
    EXPECT_EQ(m_portal.registers, 1);
    m_social.ChatInit();
    EXPECT_EQ(m_portal.listeners.size(), 1u);
    m_social.ChatStop();
    EXPECT_TRUE(m_portal.listeners.empty());
    m_social.PortalStop();
    EXPECT_EQ(m_portal.unregisters, 1);
    EXPECT_EQ(m_portal.shutdowns, 1);
}

TEST_F(SocialClientsTest, TheSignInAgainLooksForTheClientUser) {
    m_social.PortalRefreshSignIn();
    EXPECT_EQ(m_portal.clientUsers, 1);
}

// A step that is no time (a stalled clock, a bad value) steps nothing; a
// long one is cut to a minute.
TEST_F(SocialClientsTest, PortalStepsAreMillisecondsOfRealTime) {
    for (const float step : {0.016f, 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 3600.0f})
        m_social.PortalAdvance(step);
    EXPECT_EQ(m_portal.advances, (std::vector<uint32_t>{16, 0, 0, 0, 60000}));
}

// The guild context follows the portal while the game server is connected
// and lets go of its guilds and bank session when it stops.
TEST_F(SocialClientsTest, TheGuildFollowsThePortalWhileTheGameIsConnected) {
    GuildClient::CGldCliTestContext guilds;
    GuildClient::CGldCliTestContextScope scope(&guilds);
    m_social.OnGameConnected(SOCIAL_PORTAL);
    EXPECT_EQ(guilds.attachCount, 0u);
    m_social.OnGameConnected(SOCIAL_GUILD);
    EXPECT_EQ(guilds.attachCount, 1u);
    m_social.OnGameDisconnected(SOCIAL_CHAT);
    EXPECT_EQ(guilds.detachCount, 0u);
    m_social.OnGameDisconnected(SOCIAL_GUILD);
    EXPECT_EQ(guilds.detachCount, 1u);
    m_social.GuildStop();
    EXPECT_EQ(guilds.detachCount, 2u);
}

}  // namespace
