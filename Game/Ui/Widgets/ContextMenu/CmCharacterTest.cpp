// The character menu: its entries by the relation between the player and
// the target (party, squad, friend, instance), what each entry asks for,
// the menu going with its character, and the openers for a character, a
// portal user and a clicked agent.

#include "Game/Ui/Widgets/ContextMenu/CmCharacter.h"

#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Widgets/ContextMenu/CmInt.h"
#include "Game/Ui/Widgets/ContextMenu/CmTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using CmTest::Bits;
using CmTest::CChannel;
using CmTest::CUser;

// Another player of the game ("Bran", player 4) and his character.
class CTarget {
public:
    explicit CTarget(uint32_t agentId) : m_agent(agentId, CharClient::CHAR_KIND_PLAYER + 4) {
        CharClient::CContext* context = CharClientContext();
        const uint8_t guid[16] = {9};
        m_player = context->CreatePlayer(4, u"Bran", guid);
        m_character = context->CreateCharacter(&m_agent);
        m_character->Finalize();
    }
    ~CTarget() { Remove(); }
    void Remove() {
        if (!m_character)
            return;
        CharClient::CContext* context = CharClientContext();
        context->RemoveCharacter(m_character);
        context->DestroyPlayer(m_player);
        m_character = nullptr;
    }
    ChCliTest::CChCliTestAgent m_agent;
    CharClient::CPlayer* m_player = nullptr;
    CharClient::CCharacter* m_character = nullptr;
};

class CmCharacterTest : public CmTest::CMenuTestBase {
protected:
    void SetUp() override {
        CMenuTestBase::SetUp();
        m_me = std::make_unique<ChCliTest::CChCliTestControlledPlayer>(1);
        m_target = std::make_unique<CTarget>(2);
        m_bo.m_requests = &m_requests;
        m_portal.users = {&m_bo};
        m_portal.playerUsers = {{m_target->m_player, &m_bo},
                                {CharClientContext()->GetControlledPlayer(), &m_portal.own}};
    }
    void TearDown() override {
        FrameDestroyChildren(m_parent);
        m_target.reset();
        m_me.reset();
        CMenuTestBase::TearDown();
    }
    uint32_t OpenOnBran() {
        const uint32_t menu = CharacterMenuOpen(m_owner, 2, {100, 500}, m_target->m_character);
        Advance();
        return menu;
    }

    CUser m_bo{2, u"kx2:Bo.2222", PortalClient::PORTAL_STATUS_ONLINE};
    std::unique_ptr<ChCliTest::CChCliTestControlledPlayer> m_me;
    std::unique_ptr<CTarget> m_target;
};

}  // namespace

TEST(CmCharacterMaskTest, EntriesByRelation) {
    struct Case {
        const char* name;
        CharacterMenuFacts facts;
        uint32_t expected;
    };
    constexpr uint32_t NONE = CHARACTER_MENU_STATE_NONE;
    constexpr uint32_t MEMBER = CHARACTER_MENU_STATE_MEMBER;
    constexpr uint32_t INVITED = CHARACTER_MENU_STATE_INVITED;
    // self, demo, V, S, same party, target in party, I have party, confirmed,
    // I have squad, target in other squad, same instance, friend, online,
    // tournament, guild, may invite to the guild, target in my guild
    const Case cases[] = {
        {"a stranger nearby",
         {false, false, NONE, NONE, false, false, false, false, false, false, true, false, true, false, false, false, false},
         Bits({1, 8, 9, 10, 11})},
        {"a friend far away",
         {false, false, NONE, NONE, false, false, false, false, false, false, false, true, true, false, false, false, false},
         Bits({1, 9, 10})},
        {"in the demo", {false, true, NONE, NONE, false, false, false, false, false, false, true, false, true, false, false, false, false},
         Bits({1, 9, 10, 11})},
        {"one I invited", {false, false, INVITED, NONE, false, false, true, false, false, false, true, true, true, false, false, false, false},
         Bits({0, 9, 10, 11})},
        {"one who invited me",
         {false, false, NONE, INVITED, false, true, false, false, false, false, true, true, true, false, false, false, false},
         Bits({2, 3, 9, 10, 11})},
        {"one in a party I may ask to join",
         {false, false, NONE, NONE, false, true, false, false, false, false, true, true, true, false, false, false, false},
         Bits({4, 9, 10, 11})},
        {"a member of my party",
         {false, false, MEMBER, MEMBER, true, true, true, false, false, false, true, true, true, false, false, false, false},
         Bits({2, 5, 6, 9, 10, 11})},
        {"a confirmed member of my party",
         {false, false, MEMBER, MEMBER, true, true, true, true, false, false, true, true, true, false, false, false, false},
         Bits({2, 6, 9, 10, 11})},
        {"one in a squad nearby",
         {false, false, NONE, NONE, false, false, false, false, false, true, true, true, true, false, false, false, false},
         Bits({1, 7, 9, 10, 11})},
        {"one in a squad while I have one",
         {false, false, NONE, NONE, false, false, false, false, true, true, true, true, true, false, false, false, false},
         Bits({1, 9, 10, 11})},
        {"myself alone", {true, false, NONE, NONE, false, false, false, false, false, false, true, false, true, false, false, false, false}, 0},
        {"myself in a party",
         {true, false, MEMBER, MEMBER, true, true, true, false, false, false, true, false, true, false, false, false, false}, Bits({6})},
        {"myself with a tournament",
         {true, false, NONE, NONE, false, false, false, false, false, false, true, false, true, true, false, false, false}, Bits({15})},
        {"a tournament player offline",
         {false, false, NONE, NONE, false, false, false, false, false, false, false, true, false, true, false, false, false},
         Bits({1, 9, 10})},
        {"a stranger when I may invite to my guild",
         {false, false, NONE, NONE, false, false, false, false, false, false, true, false, true, false, true, true,
          false},
         Bits({1, 8, 9, 10, 11, 12})},
        {"a member of my guild",
         {false, false, NONE, NONE, false, false, false, false, false, false, true, false, true, false, true, true,
          true},
         Bits({1, 8, 9, 10, 11})},
        {"a stranger when my rank may not invite",
         {false, false, NONE, NONE, false, false, false, false, false, false, true, false, true, false, true, false,
          false},
         Bits({1, 8, 9, 10, 11})},
        {"myself in a guild",
         {true, false, NONE, NONE, false, false, false, false, false, false, true, false, true, false, true, true,
          true},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CharacterMenuShowMask(c.facts), c.expected);
    }
}

TEST_F(CmCharacterTest, AStrangersCharacterOffersInviteFriendWhisperAndMail) {
    const uint32_t menu = OpenOnBran();
    ASSERT_NE(menu, 0u);
    EXPECT_EQ(Entries(menu), (std::vector<uint32_t>{1, 8, 9, 11, 10}));
    EXPECT_EQ(Disabled(menu), (std::vector<uint32_t>{CHARACTER_MENU_BLOCK}));
    EXPECT_EQ(FrameGetRect(menu).x0, 100);
    EXPECT_EQ(FrameGetRect(menu).y1, 500);

    struct Case {
        uint32_t code;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {CHARACTER_MENU_INVITE_TO_PARTY, {"InviteToParty 2"}},
        {CHARACTER_MENU_ADD_FRIEND, {"AddFriend 2"}},
        {CHARACTER_MENU_WHISPER, {"Whisper 2 kx2:Bo.2222"}},
        {CHARACTER_MENU_SEND_MAIL, {"Mail to Bran"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const uint32_t again = OpenOnBran();
        Choose(again, c.code);
        EXPECT_EQ(Take(), c.expected);
        EXPECT_FALSE(FrameIsValid(again));
    }
}

TEST_F(CmCharacterTest, WithoutAPortalUserTheRequestsGoByThePlayersName) {
    m_portal.playerUsers.erase(m_target->m_player);
    const uint32_t menu = OpenOnBran();
    EXPECT_EQ(Entries(menu), (std::vector<uint32_t>{1, 8, 9, 11, 10}));
    for (uint32_t code : {CHARACTER_MENU_INVITE_TO_PARTY, CHARACTER_MENU_ADD_FRIEND, CHARACTER_MENU_WHISPER})
        Choose(OpenOnBran(), code);
    EXPECT_EQ(Take(), (std::vector<std::string>{"InviteToParty Bran", "AddFriend Bran", "WhisperByName Bran"}));
}

TEST_F(CmCharacterTest, PartyEntriesFollowTheMemberships) {
    CChannel mine(&m_requests, &m_bo);
    CChannel theirs(&m_requests);
    struct Case {
        const char* name;
        PortalClient::IChannel* myParty;
        PortalClient::IChannel* boParty;
        uint32_t boRoleInMine;
        uint32_t myRoleInTheirs;
        std::vector<uint32_t> entries;
        uint32_t code;
        std::string request;
    };
    using namespace PortalClient;
    const Case cases[] = {
        {"a member of my party: remove", &mine, &mine, PORTAL_CHANNEL_ROLE_MEMBER, PORTAL_CHANNEL_ROLE_LEADER,
         {2, 5, 6, 8, 9, 11, 10}, CHARACTER_MENU_REMOVE_FROM_PARTY, "SetRole 2 0"},
        {"a member of my party: leave", &mine, &mine, PORTAL_CHANNEL_ROLE_MEMBER, PORTAL_CHANNEL_ROLE_LEADER,
         {2, 5, 6, 8, 9, 11, 10}, CHARACTER_MENU_LEAVE_MY_PARTY, "Leave"},
        {"one I invited: cancel", &mine, nullptr, PORTAL_CHANNEL_ROLE_INVITEE, PORTAL_CHANNEL_ROLE_NONE,
         {0, 8, 9, 11, 10}, CHARACTER_MENU_CANCEL_INVITE, "SetRole 2 0"},
        {"one who invited me: join", nullptr, &theirs, PORTAL_CHANNEL_ROLE_NONE, PORTAL_CHANNEL_ROLE_INVITEE,
         {2, 3, 8, 9, 11, 10}, CHARACTER_MENU_JOIN_PARTY, "SetRole 1 3"},
        {"one who invited me: decline", nullptr, &theirs, PORTAL_CHANNEL_ROLE_NONE, PORTAL_CHANNEL_ROLE_INVITEE,
         {2, 3, 8, 9, 11, 10}, CHARACTER_MENU_LEAVE_THEIR_PARTY, "Leave"},
        {"one in a party: ask to join", nullptr, &theirs, PORTAL_CHANNEL_ROLE_NONE, PORTAL_CHANNEL_ROLE_NONE,
         {4, 8, 9, 11, 10}, CHARACTER_MENU_ASK_TO_JOIN, "JoinParty 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_portal.party = c.myParty;
        m_bo.m_party = c.boParty;
        m_bo.m_roles = {{&mine, c.boRoleInMine}};
        m_portal.own.m_roles = {{&mine, PORTAL_CHANNEL_ROLE_LEADER}, {&theirs, c.myRoleInTheirs}};
        const uint32_t menu = OpenOnBran();
        EXPECT_EQ(Entries(menu), c.entries);
        Choose(menu, c.code);
        EXPECT_EQ(Take(), std::vector<std::string>{c.request});
    }
}

TEST_F(CmCharacterTest, MyOwnCharacterOffersOnlyLeavingMyParty) {
    CharClient::CCharacter* mine = m_me->Character();
    EXPECT_EQ(CharacterMenuOpen(m_owner, 2, {100, 500}, mine), 0u);
    EXPECT_EQ(FrameGetChild(m_owner, 2), 0u);

    CChannel party(&m_requests);
    m_portal.party = &party;
    m_portal.own.m_party = &party;
    m_portal.own.m_roles = {{&party, PortalClient::PORTAL_CHANNEL_ROLE_LEADER}};
    const uint32_t menu = CharacterMenuOpen(m_owner, 2, {100, 500}, mine);
    EXPECT_EQ(Entries(menu), (std::vector<uint32_t>{CHARACTER_MENU_LEAVE_MY_PARTY}));
}

TEST_F(CmCharacterTest, TheMenuGoesWithItsCharacter) {
    const uint32_t menu = OpenOnBran();
    ASSERT_TRUE(FrameIsValid(menu));
    m_target->Remove();
    EXPECT_FALSE(FrameIsValid(menu));
    EXPECT_EQ(FrameGetChild(m_owner, 2), 0u);
}

TEST_F(CmCharacterTest, AUserWithoutACharacterInTheWorld) {
    CUser cy{3, u"kx2:Cy.3333", PortalClient::PORTAL_STATUS_OFFLINE};
    const uint32_t menu = CharacterMenuOpenForUser(m_owner, 2, {100, 500}, &cy);
    // No whisper: the user is not in this instance.
    EXPECT_EQ(Entries(menu), (std::vector<uint32_t>{1, 8, 9, 10}));
    Choose(menu, CHARACTER_MENU_SEND_MAIL);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Mail to kx2:Cy.3333"}));
    EXPECT_EQ(CharacterMenuOpenForUser(m_owner, 2, {100, 500}, nullptr), 0u);
}

TEST_F(CmCharacterTest, AClickedAgentOpensTheCharacterMenuOfPlayersOnly) {
    ContextMenuOpenForAgent(m_owner, 2, {100, 500}, &m_target->m_agent);
    const uint32_t menu = FrameGetChild(m_owner, 2);
    ASSERT_NE(menu, 0u);
    EXPECT_EQ(Entries(menu), (std::vector<uint32_t>{1, 8, 9, 11, 10}));

    // A monster, and an agent the characters do not know: nothing, and
    // the menu open before is gone.
    ChCliTest::CChCliTestAgent monsterAgent(5, CharClient::CHAR_KIND_MONSTER);
    CharClient::CCharacter* monster = CharClientContext()->CreateCharacter(&monsterAgent);
    monster->Finalize();
    ContextMenuOpenForAgent(m_owner, 2, {100, 500}, &monsterAgent);
    EXPECT_EQ(FrameGetChild(m_owner, 2), 0u);
    CharClientContext()->RemoveCharacter(monster);
    ChCliTest::CChCliTestAgent stranger(6, CharClient::CHAR_KIND_PLAYER + 9);
    ContextMenuOpenForAgent(m_owner, 2, {100, 500}, &stranger);
    EXPECT_EQ(FrameGetChild(m_owner, 2), 0u);
}
