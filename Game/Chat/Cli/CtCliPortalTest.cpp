/*
 * Plays the portal against a real chat context and checks what the link passes on in each
 * direction. The fixture installs a fake portal context, so the link's look-ups of the client user
 * and of contacts end in objects the tests control. Nothing subscribes the link; the tests call
 * its notification handlers directly, then read the chat's static channels or the texts kept by
 * the test channels.
 */
#include "Game/Chat/Cli/CtCliPortal.h"

#include "Game/Chat/ChatConst.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <memory>

namespace ChatClient {
namespace {

using PortalClient::CTestChannel;

// A client user in one party, one squad and one team; the portal context
// answers it and one ignored contact.
class CPortalLinkTestUser final : public PortalClient::CTestUser {
public:
    // The link compares channel pointers, so each getter has to return the same object that a test
    // passes to OnClientMembershipJoined.
    PortalClient::IChannel* GetPartyChannel() override { return &m_party; }
    PortalClient::IChannel* GetSquadChannel() override { return &m_squad; }
    PortalClient::IChannel* GetTeamChannel() override { return &m_team; }

    CTestChannel m_party{PortalClient::PORTAL_CHANNEL_TYPE_PARTY, u"kx2:Party-1"};
    CTestChannel m_squad{PortalClient::PORTAL_CHANNEL_TYPE_SQUAD, u"kx2:Squad-1"};
    CTestChannel m_team{PortalClient::PORTAL_CHANNEL_TYPE_TEAM, u"kx2:Team-1"};
};

class CPortalLinkTestContact final : public PortalClient::IContact {
public:
    explicit CPortalLinkTestContact(uint32_t kind) : m_kind(kind) {}
    uint32_t GetSerial() override { return 0; }
    PortalClient::IUser* GetUser() override { return nullptr; }
    const Guid& GetTargetUserId() override { return m_id; }
    const char16_t* GetContactName() override { return u""; }
    const char16_t* GetNickname() override { return u""; }
    uint32_t GetKind() override { return m_kind; }
    uint32_t GetValue() override { return 0; }
    const char16_t* GetDisplayName() override { return u""; }
    uint32_t GetUserStatus() override { return 0; }
    uint32_t SetNickname(const char16_t*) override { return 0; }

private:
    uint32_t m_kind;
    Guid m_id{};
};

class CPortalLinkTestPortal final : public PortalClient::CTestContext {
public:
    PortalClient::IUser* GetClientUser() override { return &m_client; }
    // Ignores the id: the contact a test has set is the contact of any sender, and an empty
    // pointer means that the sender is no contact.
    PortalClient::IContact* FindContact(const Guid&) override { return m_contact.get(); }

    CPortalLinkTestUser m_client;
    std::unique_ptr<CPortalLinkTestContact> m_contact;
};

class CtCliPortalTest : public CTestPropContext {
protected:
    // The portal context is set before the link exists, because the link's handlers fetch it
    // through PlCliContextGet when they are called.
    void SetUp() override {
        CTestPropContext::SetUp();
        PlCliContextSet(&m_portal);
        m_chat = std::make_unique<CContext>();
        m_link = std::make_unique<CPortalLink>(m_chat.get());
    }
    void TearDown() override {
        // Goes first, since the link holds a bare pointer to the chat context.
        m_link.reset();
        m_chat.reset();
        PlCliContextSet(nullptr);
        CTestPropContext::TearDown();
    }

    CPortalLinkTestPortal m_portal;
    std::unique_ptr<CContext> m_chat;
    std::unique_ptr<CPortalLink> m_link;
};

TEST_F(CtCliPortalTest, TheClientUsersOwnChannelsBecomeChatChannels) {
    const struct {
        CTestChannel* portal;
        uint32_t slot;
    } cases[] = {{&m_portal.m_client.m_party, CHAT_CHANNEL_PARTY},
                 {&m_portal.m_client.m_squad, CHAT_CHANNEL_SQUAD},
                 {&m_portal.m_client.m_team, CHAT_CHANNEL_TEAM}};
    for (const auto& c : cases) {
        // The handler does not use its user argument, so null will do.
        m_link->OnClientMembershipJoined(c.portal, nullptr, PortalClient::PORTAL_CHANNEL_ROLE_LEADER);
        ASSERT_NE(m_chat->GetStaticChannel(c.slot), nullptr) << c.slot;
        m_link->OnClientMembershipLeft(c.portal, PortalClient::PORTAL_CHANNEL_ROLE_LEADER);
        EXPECT_EQ(m_chat->GetStaticChannel(c.slot), nullptr) << c.slot;
    }
}

TEST_F(CtCliPortalTest, AnotherPartyOrAGuildChannelMakesNoChatChannel) {
    // Same kind as the client user's party but a different object, so the pointer comparison
    // rejects it. The guild channel never gets that far: its kind has no case in the link's switch
    // and falls to the default.
    CTestChannel otherParty(PortalClient::PORTAL_CHANNEL_TYPE_PARTY, u"kx2:Party-9");
    CTestChannel guild(PortalClient::PORTAL_CHANNEL_TYPE_GUILD, u"kx2:Guild");
    m_link->OnClientMembershipJoined(&otherParty, nullptr, PortalClient::PORTAL_CHANNEL_ROLE_MEMBER);
    m_link->OnClientMembershipJoined(&guild, nullptr, PortalClient::PORTAL_CHANNEL_ROLE_MEMBER);
    EXPECT_EQ(m_chat->GetStaticChannel(CHAT_CHANNEL_PARTY), nullptr);
    EXPECT_EQ(m_chat->GetStaticChannel(CHAT_CHANNEL_GUILD), nullptr);
}

// A party line goes out through the portal channel; a squad member who
// does not lead it is told so instead.
TEST_F(CtCliPortalTest, ChannelLinesAreSaidInThePortalChannel) {
    m_link->OnClientMembershipJoined(&m_portal.m_client.m_party, nullptr, PortalClient::PORTAL_CHANNEL_ROLE_MEMBER);
    // The same role has different effects: the link blocks sending in a squad joined in any role
    // but leader, while for a party the role changes nothing.
    m_link->OnClientMembershipJoined(&m_portal.m_client.m_squad, nullptr, PortalClient::PORTAL_CHANNEL_ROLE_MEMBER);
    EXPECT_TRUE(m_chat->GetStaticChannel(CHAT_CHANNEL_PARTY)->Send(u"ready"));
    EXPECT_EQ(m_portal.m_client.m_party.m_said, std::vector<std::u16string>{u"ready"});
    m_chat->GetStaticChannel(CHAT_CHANNEL_SQUAD)->Send(u"go");
    EXPECT_TRUE(m_portal.m_client.m_squad.m_said.empty());
    ASSERT_EQ(m_chat->GetStaticChannel(CHAT_CHANNEL_SQUAD)->GetLineCount(), 1u);
    EXPECT_EQ(m_chat->GetStaticChannel(CHAT_CHANNEL_SQUAD)->GetLine(0)->displayType, uint32_t(CHAT_DISPLAY_ERROR));
}

TEST_F(CtCliPortalTest, BlockedAndIgnoredSendersBroadcastNothing) {
    // Each row gives the contact to install, if any, and the number of lines the broadcast should
    // add. Without a contact the kind serves only the failure message.
    const struct {
        bool contact;
        uint32_t kind;
        uint32_t lines;
    } cases[] = {{false, 0, 1},
                 {true, PortalClient::PORTAL_CONTACT_KIND_BLOCKED, 0},
                 {true, PortalClient::PORTAL_CONTACT_KIND_IGNORED, 0},
                 {true, PortalClient::PORTAL_CONTACT_KIND_MUTUAL, 1}};
    Guid sender{};
    sender.data1 = 7;
    IChannel* map = m_chat->GetStaticChannel(CHAT_CHANNEL_MAP);
    ASSERT_NE(map, nullptr);
    for (const auto& c : cases) {
        // The map channel keeps its lines from row to row, so a row is judged by the growth and
        // not by the total.
        const uint32_t before = map->GetLineCount();
        m_portal.m_contact = c.contact ? std::make_unique<CPortalLinkTestContact>(c.kind) : nullptr;
        m_link->OnBroadcast(sender, u"kx2:Brannoc.4821", u"hello");
        EXPECT_EQ(map->GetLineCount() - before, c.lines) << c.kind;
    }
}

}  // namespace
}  // namespace ChatClient
