// The player: its bounded name, what the server's values raise, the
// character links, waypoints, titles, the called target and its listeners.

#include "Game/Char/Cli/ChCliPlayer.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Engine/Text/Text.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace CharClient;

using ChCliPlayerTestLog = std::vector<std::string>;

// One line per event heard.
class CChCliPlayerTestListener final : public IPlayerNotify {
public:
    void OnAccountStorageChanged(IPlayer*) override { log.push_back("AccountStorage"); }
    void OnAccountWalletChanged(IPlayer*) override { log.push_back("AccountWallet"); }
    void OnAccountValueChanged(IPlayer*) override { log.push_back("AccountValue"); }
    void OnAccountValuesChanged(IPlayer*) override { log.push_back("AccountValues"); }
    void OnPlayerDestroyed(IPlayer*) override { log.push_back("Destroyed"); }
    // The old guild comes as an argument and the new one is read from the player, so the line also
    // proves that the player was updated before the event. The first byte is enough to tell the
    // test's guids apart.
    void OnGuildChanged(IPlayer* player, const PlayerGuid* oldGuid) override {
        log.push_back("Guild " + std::to_string(oldGuid->bytes[0]) + " -> " +
                      std::to_string(player->GetGuildGuid().bytes[0]));
    }
    void OnLfgChanged(IPlayer*, uint32_t category, uint32_t lookingForGroup) override {
        log.push_back("Lfg " + std::to_string(category) + " " + std::to_string(lookingForGroup));
    }
    void OnQuestMgrReported(IPlayer*) override { log.push_back("QuestMgrReported"); }
    // The suffix appears when the event carries an agent; without one the line ends at the value.
    void OnServiceSessionAdded(uint32_t value, IAgent* agent) override {
        log.push_back("SessionAdded " + std::to_string(value) + (agent ? " agent" : ""));
    }
    void OnServiceSessionRemoved(uint32_t value) override { log.push_back("SessionRemoved " + std::to_string(value)); }
    void OnCalledTargetChanged(IPlayer*, uint32_t callerId, uint32_t targetAgentId) override {
        log.push_back("CalledTarget " + std::to_string(callerId) + " " + std::to_string(targetAgentId));
    }
    void OnTitleChanged(IPlayer*, uint32_t titleId) override { log.push_back("Title " + std::to_string(titleId)); }
    void OnPlayerFlag20Changed(IPlayer*, uint32_t value) override { log.push_back("Flag20 " + std::to_string(value)); }

    ChCliPlayerTestLog log;
};

// The requests and the point markers, as text.
class CChCliPlayerTestWorld final : public IPlayerRequests, public IPointMarkers {
public:
    bool SendSelectTitle(uint32_t titleId) override { return Note("SelectTitle " + std::to_string(titleId)); }
    bool SendCallTarget(uint32_t agentId) override { return Note("CallTarget " + std::to_string(agentId)); }
    // Of the point only z is written, and the floats are cut to whole numbers, so tests should
    // pass whole values.
    bool SendPointRequest(uint32_t id, const Vec3& point, uint32_t pointValue, float value) override {
        return Note("Point " + std::to_string(id) + " " + std::to_string(int(point.z)) + " " +
                    std::to_string(pointValue) + " " + std::to_string(int(value)));
    }
    bool SendClearWaypoint(uint8_t type) override { return Note("ClearWaypoint " + std::to_string(type)); }
    bool SendSetWaypoint(const Vec2& position, uint8_t type) override {
        return Note("SetWaypoint " + std::to_string(int(position.x)) + " " + std::to_string(int(position.y)) + " " +
                    std::to_string(type));
    }
    bool SendCurrencyAction(uint32_t targetId, uint8_t currency, uint32_t amount) override {
        return Note("Currency " + std::to_string(targetId) + " " + std::to_string(currency) + " " +
                    std::to_string(amount));
    }
    bool SendTravel(uint32_t pointOfInterestId) override { return Note("Travel " + std::to_string(pointOfInterestId)); }
    // Writes the handle it is about to return after the equals sign, so that a later RemoveMarker
    // line can be matched to the marker it belongs to.
    uint32_t AddPointMarker(const Vec3& point, uint32_t markerType) override {
        Note("AddMarker " + std::to_string(markerType) + " at " + std::to_string(int(point.x)) + " " +
             std::to_string(int(point.y)) + " " + std::to_string(int(point.z)) + " = " + std::to_string(m_next));
        return m_next++;
    }
    // Quest markers and marker flags leave no line, so Sent() does not show calls to them.
    uint32_t AddQuestMarker(const Vec3&, const char16_t*, const Content::IQuestDef*) override { return 0; }
    void RemovePointMarker(uint32_t handle) override { Note("RemoveMarker " + std::to_string(handle)); }
    void SetPointMarkerFlags(uint32_t, uint32_t, bool) override {}

    // Requests and markers share one log, which lets a test check their order relative to each
    // other.
    ChCliPlayerTestLog log;

private:
    // Returns true so that each request can log and report success in one expression.
    bool Note(std::string line) {
        log.push_back(std::move(line));
        return true;
    }
    uint32_t m_next = 1;
};

// On a client context of its own, for the texts and the character context.
class ChCliPlayerTest : public CTestPropContext {
protected:
    // The base goes first because it sets up the context the tests run on. The player already
    // exists as a member by then, but hears of its listener and test world only here.
    void SetUp() override {
        CTestPropContext::SetUp();
        ChCliPlayerSetRequests(&m_world);
        ChCliPlayerSetPointMarkers(&m_world);
        m_player.AddNotify(&m_listener);
    }
    // The listener must leave the list before the player is destroyed, because the player's
    // destructor asserts on a list that is not empty. The global pointers to the test world are
    // cleared before the base takes the context down.
    void TearDown() override {
        m_player.RemoveNotify(&m_listener);
        ChCliPlayerSetRequests(nullptr);
        ChCliPlayerSetPointMarkers(nullptr);
        CTestPropContext::TearDown();
    }
    // Hands out the log and empties it, so each check sees just what happened since the previous
    // one. Sent() does the same for the requests.
    ChCliPlayerTestLog Events() { return std::exchange(m_listener.log, {}); }
    ChCliPlayerTestLog Sent() { return std::exchange(m_world.log, {}); }

    CChCliPlayerTestWorld m_world;
    CChCliPlayerTestListener m_listener;
    // Id 7 is what the error lines and the called target events show, and what
    // CChCliPlayerTestPortal recognizes. Declared last, the player is destroyed before the world
    // and listener it refers to.
    CPlayer m_player{7, u"Alda", PlayerGuid{{1, 2, 3}}.bytes};
};

TEST_F(ChCliPlayerTest, ANewPlayerHasItsIdsNameAndNothingElse) {
    EXPECT_EQ(m_player.GetPlayerId(), 7u);
    EXPECT_EQ(m_player.GetPlayerGuid(), (PlayerGuid{{1, 2, 3}}));
    EXPECT_EQ(std::u16string(m_player.GetName()), u"Alda");
    EXPECT_TRUE(m_player.GetGuildGuid().IsZero());
    EXPECT_EQ(m_player.GetGuild(), nullptr);
    EXPECT_EQ(m_player.GetTitle(), 0u);
    EXPECT_EQ(m_player.GetControlledCharacter(), nullptr);
    EXPECT_EQ(m_player.GetOwnedCharacter(), nullptr);
    EXPECT_EQ(m_player.GetCalledTarget(), nullptr);
    EXPECT_FALSE(m_player.HasControlledCharacter());
    EXPECT_FALSE(m_player.IsQuestMgrReported());
    EXPECT_FALSE(m_player.IsLookingForGroup());
}

// Names come from the server: a longer one is cut to its bound, with an
// error line.
TEST_F(ChCliPlayerTest, ANameIsCutToItsBound) {
    // Exactly as long as a name may be: it passes whole and unreported, while three more
    // characters are cut off and give one error.
    const std::u16string bound(PLAYER_NAME_MAX_CHARS, u'n');
    const std::u16string longer = bound + u"xyz";
    const struct {
        const char16_t* name;
        std::u16string expected;
        bool reported;
    } cases[] = {
        {nullptr, u"", false},
        {u"", u"", false},
        {bound.c_str(), bound, false},
        {longer.c_str(), bound, true},
    };
    for (const auto& c : cases) {
        // Each name goes in once through the constructor and once through SetName, which must cut
        // and report alike.
        for (bool created : {true, false}) {
            // Created before the player, so that an error logged by the constructor is counted
            // too.
            CLogCatcher log;
            CPlayer player(3, created ? c.name : u"Alda", PlayerGuid{}.bytes);
            if (!created)
                player.SetName(c.name);
            EXPECT_EQ(std::u16string(player.GetName()), c.expected) << created;
            EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.reported ? 1u : 0u) << created;
        }
    }
}

// A name shows as its literal; no name, or one the text layer does not take
// as a literal (reported), shows the generic label.
TEST_F(ChCliPlayerTest, TheDisplayNameIsTheNameOrTheGenericLabel) {
    const std::u16string generic = TextGetCoded(179817);
    const std::u16string named = TextFormat(49787, TEXT_PARAM_LITERAL1, u"Alda", TEXT_PARAM_END);
    ASSERT_FALSE(generic.empty());
    // If both labels were the same text, the cases below could not tell which one was shown.
    ASSERT_NE(named, generic);
    // The control character of value 3 in the middle is what keeps this name from being taken as a
    // literal.
    const char16_t badName[] = {u'A', char16_t(3), u'b', 0};
    const struct {
        const char16_t* name;
        const std::u16string& shown;
        size_t errors;
    } cases[] = {{u"Alda", named, 0}, {u"", generic, 0}, {badName, generic, 1}};
    for (const auto& c : cases) {
        // Set before the log catcher exists, so the counted errors come from GetDisplayName alone.
        m_player.SetName(c.name);
        CLogCatcher log;
        EXPECT_EQ(std::u16string(m_player.GetDisplayName()), c.shown) << (&c - cases);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.errors) << (&c - cases);
    }
}

TEST_F(ChCliPlayerTest, TheServersValuesRaiseTheirEventsInOrder) {
    // The cases run in order on one player and build on each other. A repeated title or guild
    // raises nothing, and the guild line goes 0 to 6, then 6 to 8. Group flags of 0x3 are reported
    // as 1, because only the lowest bit counts. The player flags raise no event, and a new value
    // replaces the old: after 0x2 the flag set by 0x1 is gone.
    const struct {
        std::function<void(CPlayer*)> apply;
        ChCliPlayerTestLog events;
        std::function<bool(CPlayer*)> check;
    } cases[] = {
        {[](CPlayer* p) { p->ReceiveTitle(12); }, {"Title 12"}, [](CPlayer* p) { return p->GetTitle() == 12; }},
        {[](CPlayer* p) { p->ReceiveTitle(12); }, {}, [](CPlayer* p) { return p->GetTitle() == 12; }},
        {[](CPlayer* p) { p->ReceivePlayerFlag20(3); }, {"Flag20 3"}, [](CPlayer* p) { return p->HasPlayerFlag20(); }},
        {[](CPlayer* p) { p->ReceivePlayerFlag20(0); }, {"Flag20 0"}, [](CPlayer* p) { return !p->HasPlayerFlag20(); }},
        {[](CPlayer* p) { p->ReceiveLfg(2, 0x3); }, {"Lfg 2 1"},
         [](CPlayer* p) { return p->GetLfgCategory() == 2 && p->IsLookingForGroup(); }},
        {[](CPlayer* p) { p->ReceivePlayerFlags(0x1); }, {},
         [](CPlayer* p) { return p->HasPlayerFlag8() && !p->HasPlayerFlag2(); }},
        {[](CPlayer* p) { p->ReceivePlayerFlags(0x2); }, {},
         [](CPlayer* p) { return !p->HasPlayerFlag8() && p->HasPlayerFlag2(); }},
        {[](CPlayer* p) { p->ReceiveBankTabCount(9); }, {"AccountStorage"},
         [](CPlayer* p) { return p->GetAccountMgr()->GetBankSlotCount() == ACCOUNT_BANK_SLOTS_MAX; }},
        {[](CPlayer* p) { p->ReceiveWalletCoins(0x50); }, {"AccountWallet"},
         [](CPlayer* p) { return p->GetAccountMgr()->GetWalletCoins() == 0x50; }},
        {[](CPlayer* p) { p->ReceiveAccountValue(77); }, {"AccountValue"},
         [](CPlayer* p) { return p->GetAccountMgr()->GetAccountValue() == 77; }},
        {[](CPlayer* p) { p->ReceiveCurrencies(1ull << 40, 5); }, {"AccountValues"},
         [](CPlayer* p) { return p->GetAccountMgr()->GetGlory() == 1ull << 40; }},
        {[](CPlayer* p) { p->ReceiveServiceSessionAdded(0, 4); }, {"SessionAdded 4"},
         [](CPlayer* p) { return true; }},
        {[](CPlayer* p) { p->ReceiveServiceSessionRemoved(4); }, {"SessionRemoved 4"},
         [](CPlayer* p) { return true; }},
        {[](CPlayer* p) { p->SetGuildGuid(PlayerGuid{{6}}); }, {"Guild 0 -> 6"},
         [](CPlayer* p) { return p->GetGuildGuid().bytes[0] == 6; }},
        {[](CPlayer* p) { p->SetGuildGuid(PlayerGuid{{6}}); }, {}, [](CPlayer* p) { return true; }},
        {[](CPlayer* p) { p->SetGuildGuid(PlayerGuid{{8}}); }, {"Guild 6 -> 8"}, [](CPlayer* p) { return true; }},
        {[](CPlayer* p) { p->GetQuestMgrAny()->SetReported(); }, {"QuestMgrReported"},
         [](CPlayer* p) { return p->IsQuestMgrReported(); }},
        {[](CPlayer* p) { p->GetQuestMgrAny()->SetReported(); }, {},
         [](CPlayer* p) { return p->IsQuestMgrReported(); }},
        {[](CPlayer* p) { p->NotifyDestroyed(); }, {"Destroyed"}, [](CPlayer* p) { return true; }},
    };
    for (const auto& c : cases) {
        c.apply(&m_player);
        // Events() empties the log, so each case answers for its own events and a late one would
        // fail the next case.
        EXPECT_EQ(Events(), c.events) << (&c - cases);
        EXPECT_TRUE(c.check(&m_player)) << (&c - cases);
    }
    // Values that come from the server must not send a request back to it.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ChCliPlayerTest, LookingForGroupNeedsTheFlagAndACategoryBelowFive) {
    // Both conditions have to hold: flags of 2 lack the lowest bit and fail in category 0, and
    // category 5 fails although the bit is set. Category 4 is the last one that counts.
    const struct {
        uint8_t category;
        uint32_t flags;
        bool looking;
    } cases[] = {{0, 1, true}, {4, 1, true}, {5, 1, false}, {200, 1, false}, {0, 0, false}, {0, 2, false}};
    for (const auto& c : cases) {
        m_player.ReceiveLfg(c.category, c.flags);
        EXPECT_EQ(m_player.IsLookingForGroup(), c.looking) << int(c.category) << " " << c.flags;
    }
}

TEST_F(ChCliPlayerTest, AListenerIsListedOnceAndOnlyAListedOneIsRemoved) {
    CAssertCatcher asserts;
    // SetUp has added this listener already. The second add asserts and leaves the list alone, so
    // the title below is heard once and not twice.
    m_player.AddNotify(&m_listener);
    EXPECT_TRUE(asserts.Saw("!iterator.IsValid()"));
    m_player.ReceiveTitle(1);
    EXPECT_EQ(Events(), ChCliPlayerTestLog{"Title 1"});
    CChCliPlayerTestListener stranger;
    // Never added, so its removal asserts; the fixture's listener must stay listed and hear the
    // next title.
    m_player.RemoveNotify(&stranger);
    EXPECT_TRUE(asserts.Saw("iterator.IsValid()"));
    m_player.ReceiveTitle(2);
    EXPECT_EQ(Events(), ChCliPlayerTestLog{"Title 2"});
}

TEST_F(ChCliPlayerTest, APlayerDeletedWithAListenerReportsIt) {
    CAssertCatcher asserts;
    {
        CPlayer player(8, u"", PlayerGuid{}.bytes);
        // Left in the list on purpose: the player's destructor at the end of the block has to
        // report it. The listener itself belongs to the fixture and outlives this player.
        player.AddNotify(&m_listener);
    }
    EXPECT_TRUE(asserts.Saw("!m_notifyList.Head().IsValid()"));
}

TEST_F(ChCliPlayerTest, TheQuestManagerIsOnlyForAReportedPlayer) {
    {
        CAssertCatcher asserts;
        // Before the report the getter asserts, yet it still returns, and with the same answer
        // both times.
        EXPECT_EQ(m_player.GetQuestMgr(), m_player.GetQuestMgr());
        EXPECT_TRUE(asserts.Saw("IsQuestMgrReported()"));
    }
    m_player.GetQuestMgrAny()->SetReported();
    // A fresh catcher, so that the assertion provoked above does not count against the reported
    // player. The const getter must answer the same manager, also without asserting.
    CAssertCatcher asserts;
    const CPlayer& constPlayer = m_player;
    EXPECT_EQ(constPlayer.GetQuestMgr(), m_player.GetQuestMgr());
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(ChCliPlayerTest, WaypointsKeepOneMarkerPerTypeAndClearingAllKeepsTypeZero) {
    // Each type gets its own x (10 + type) and shows up with marker type 5 + type, so type 3 reads
    // as x 13 and marker 8. The handles run from 1 to 4 in the same order.
    for (uint32_t type = 0; type < PLAYER_WAYPOINT_TYPES; ++type)
        m_player.SetWaypoint(Vec2{float(10 + type), 20.0f}, type);
    EXPECT_EQ(Sent(), (ChCliPlayerTestLog{"SetWaypoint 10 20 0", "AddMarker 5 at 10 20 0 = 1", "SetWaypoint 11 20 1",
                                          "AddMarker 6 at 11 20 0 = 2", "SetWaypoint 12 20 2",
                                          "AddMarker 7 at 12 20 0 = 3", "SetWaypoint 13 20 3",
                                          "AddMarker 8 at 13 20 0 = 4"}));
    // Type 1 already has marker 2. It is removed before the request and the new marker go out;
    // otherwise the type would show two markers.
    m_player.SetWaypoint(Vec2{1.0f, 2.0f}, 1);
    EXPECT_EQ(Sent(), (ChCliPlayerTestLog{"RemoveMarker 2", "SetWaypoint 1 2 1", "AddMarker 6 at 1 2 0 = 5"}));
    // Removes the markers of types 1, 2 and 3 (handles 5, 3 and 4) without sending a clear
    // request. Type 0 keeps marker 1, which the last step of this test removes.
    m_player.ClearWaypoints();
    EXPECT_EQ(Sent(), (ChCliPlayerTestLog{"RemoveMarker 5", "RemoveMarker 3", "RemoveMarker 4"}));
    // The removed handles have been forgotten, so a second call does not remove them again.
    m_player.ClearWaypoints();
    EXPECT_TRUE(Sent().empty());
    m_player.ClearWaypoint(2);
    EXPECT_EQ(Sent(), ChCliPlayerTestLog{"ClearWaypoint 2"}) << "no marker, still the request";
    m_player.ClearWaypoint(0);
    EXPECT_EQ(Sent(), (ChCliPlayerTestLog{"RemoveMarker 1", "ClearWaypoint 0"}));
}

TEST_F(ChCliPlayerTest, AWaypointTypePastTheTypesIsRefused) {
    CAssertCatcher asserts;
    // The first value past the valid types 0 to 3. Both calls assert, and the empty log shows that
    // neither a request nor a marker change slips through.
    m_player.SetWaypoint(Vec2{1.0f, 1.0f}, PLAYER_WAYPOINT_TYPES);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'type'"));
    m_player.ClearWaypoint(PLAYER_WAYPOINT_TYPES);
    EXPECT_TRUE(asserts.Saw("type < PLAYER_WAYPOINT_TYPES"));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ChCliPlayerTest, TitleRequestsNeedAChange) {
    m_player.RequestClearTitle();
    m_player.RequestSelectTitle(0);
    EXPECT_TRUE(Sent().empty()) << "no title to clear, none to select";
    // With title 3 as the current one there is something to clear, and clearing goes out as a
    // request for title 0.
    m_player.ReceiveTitle(3);
    m_player.RequestClearTitle();
    EXPECT_EQ(Sent(), ChCliPlayerTestLog{"SelectTitle 0"});
    m_player.RequestSelectTitle(4);
    EXPECT_TRUE(Sent().empty()) << "title 4 is not unlocked";
    // Unlocking is not enough, since the title must also exist in the content.
    // ChCliPlayerTemplateTest has the case where it does and the request goes out.
    m_player.GetAccountMgr()->SetFlagB(4);
    m_player.RequestSelectTitle(4);
    EXPECT_TRUE(Sent().empty()) << "the content has no title 4";
}

TEST_F(ChCliPlayerTest, PointAndCurrencyRequestsGoOutAsGiven) {
    // The expected line reads id 5, z 3 of the point, then the two values 9 and 4.
    m_player.SendPointRequest(5, Vec3{1.0f, 2.0f, 3.0f}, 9, 4.0f);
    m_player.RequestCurrencyAction(8, 2, 300);
    EXPECT_EQ(Sent(), (ChCliPlayerTestLog{"Point 5 3 9 4", "Currency 8 2 300"}));
}

// A travel names its point of interest; none (0) is refused.
TEST_F(ChCliPlayerTest, ATravelRequestNamesItsPointOfInterest) {
    m_player.TravelToPointOfInterest(7);
    EXPECT_EQ(Sent(), ChCliPlayerTestLog{"Travel 7"});
    CAssertCatcher asserts;
    // 0 stands for no point of interest: it asserts and sends nothing.
    m_player.TravelToPointOfInterest(0);
    EXPECT_TRUE(asserts.Saw("pointOfInterestId"));
    EXPECT_TRUE(Sent().empty());
}

// Without requests of its own the player sends character messages; with
// no encrypted game connection each is dropped with an Error line.
TEST_F(ChCliPlayerTest, TheDefaultRequestsGoToTheCharacterProtocol) {
    // Null puts the player back on its default requests. The point markers still go to the test's
    // world.
    ChCliPlayerSetRequests(nullptr);
    // Without a current title RequestClearTitle sends nothing, and the first request below would
    // log no error.
    m_player.ReceiveTitle(3);
    const std::function<void()> requests[] = {
        [&] { m_player.RequestClearTitle(); },
        [&] { m_player.ClearWaypoint(1); },
        [&] { m_player.SetWaypoint(Vec2{1.0f, 2.0f}, 2); },
        [&] { m_player.SendPointRequest(4, Vec3{1.0f, 2.0f, 3.0f}, 5, 6.0f); },
        [&] { m_player.RequestCurrencyAction(8, 1, 20); },
        [&] { m_player.TravelToPointOfInterest(6); },
    };
    for (const auto& request : requests) {
        // One catcher per request, so that exactly one error line can be demanded of each.
        CLogCatcher log;
        request();
        const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
        ASSERT_EQ(errors.size(), 1u) << (&request - requests);
        EXPECT_NE(errors[0].find(u"dropped: the game connection is not in its encrypted mode"), std::u16string::npos)
            << (&request - requests);
    }
    // The marker of waypoint type 2 (5 + 2 = 7) is placed although its request was dropped: the
    // player does not wait for the send to succeed.
    EXPECT_EQ(Sent(), ChCliPlayerTestLog{"AddMarker 7 at 1 2 0 = 1"}) << "only the marker is the test's";
}

// A portal user whose first group has the given members.
class CChCliPlayerTestGroup final : public PortalClient::CTestGroup {
public:
    bool IsJoined() override { return true; }
    uint32_t CountMembers() override { return members; }
    uint32_t members = 1;
};

// The client's own user. FindGroupMembership answers the group for index 0 and moves the index to
// 1; the next call answers null, which ends a walk over the memberships after one group.
class CChCliPlayerTestUser final : public PortalClient::CTestUser {
public:
    bool IsClient() override { return true; }
    const char16_t* GetName() override { return u"Kx2:Alda"; }
    uint32_t GetStatus() override { return PortalClient::PORTAL_STATUS_DEFAULT; }
    // The first membership is the group.
    PortalClient::IGroup* FindGroupMembership(uint32_t* index) override { return (*index)++ ? nullptr : group; }
    // Null makes the user a member of no group, as the first call to FindGroupMembership then
    // answers null already.
    PortalClient::IGroup* group = nullptr;
};

class CChCliPlayerTestPortal final : public PortalClient::CTestContext {
public:
    void AddGroupNotify(PortalClient::IGroupNotify*) override {}
    void RemoveGroupNotify(PortalClient::IGroupNotify*) override {}
    void AddNotify(PortalClient::IContextNotify*) override {}
    void RemoveNotify(PortalClient::IContextNotify*) override {}
    PortalClient::IUser* GetClientUser() override { return &user; }
    // Knows the fixture's player by its id 7; other players have no user.
    PortalClient::IUser* FindUserByPlayer(CharClient::IPlayer* player) override {
        return player->GetPlayerId() == 7 ? &user : nullptr;
    }
    CChCliPlayerTestUser user;
};

TEST_F(ChCliPlayerTest, ATargetIsCalledOnlyInAGroupOfTwoOrMore) {
    CChCliPlayerTestPortal portal;
    CChCliPlayerTestGroup group;
    // The portal context is global and points at a local, so the test resets it before it returns.
    PlCliContextSet(&portal);
    // A group of one is just the player, so nothing is called. Two members are enough, but agent 0
    // is no target even then.
    const struct {
        PortalClient::IGroup* group;
        uint32_t members;
        uint32_t agentId;
        bool called;
    } cases[] = {
        {nullptr, 0, 9, false}, {&group, 1, 9, false}, {&group, 2, 0, false}, {&group, 2, 9, true},
        {&group, 5, 11, true},
    };
    for (const auto& c : cases) {
        portal.user.group = c.group;
        group.members = c.members;
        CLogCatcher log;
        m_player.CallTarget(c.agentId);
        // A called target has three effects: a chat line, a request and an event with the caller's
        // id 7. They come together or not at all, so each case checks all three.
        const bool chatLine = log.Saw(LOG_SEVERITY_DEBUG, u"Chat line for channel 10 (display type 17).");
        EXPECT_EQ(chatLine, c.called) << (&c - cases);
        const ChCliPlayerTestLog none;
        EXPECT_EQ(Sent(), c.called ? ChCliPlayerTestLog{"CallTarget " + std::to_string(c.agentId)} : none)
            << (&c - cases);
        EXPECT_EQ(Events(), c.called ? ChCliPlayerTestLog{"CalledTarget 7 " + std::to_string(c.agentId)} : none)
            << (&c - cases);
    }
    PlCliContextSet(nullptr);
}

// The character links on the thread's context: the getters answer only
// finalized characters, and each link is set once.
class ChCliPlayerCharTest : public ChCliPlayerTest {
protected:
    void SetUp() override {
        ChCliPlayerTest::SetUp();
        m_character = CharClientContext()->CreateCharacter(&m_agent);
        ASSERT_NE(m_character, nullptr);
    }
    // The context's controlled player and character are cleared first, then the player's own
    // links, and then the character is removed. In this order nothing is left pointing at it. The
    // base goes last, as this work needs the context.
    void TearDown() override {
        CContext* context = CharClientContext();
        context->SetControlledPlayer(nullptr);
        context->SetControlledCharacter(nullptr);
        m_player.ForgetCharacter(m_character);
        context->RemoveCharacter(m_character);
        ChCliPlayerTest::TearDown();
    }

    // The tests link characters by this agent id, 31; no character belongs to id 32.
    ChCliTest::CChCliTestAgent m_agent{31, CHAR_KIND_MONSTER};
    CCharacter* m_character = nullptr;
};

TEST_F(ChCliPlayerCharTest, TheOwnedCharacterShowsOnceFinalized) {
    // The link is made before the character is finalized. The getter answers null until then and
    // shows the character afterwards without a second call.
    EXPECT_TRUE(m_player.SetOwnedCharacter(31));
    EXPECT_EQ(m_player.GetOwnedCharacter(), nullptr);
    ASSERT_TRUE(m_character->Finalize());
    EXPECT_EQ(m_player.GetOwnedCharacter(), m_character);
    CLogCatcher log;
    // A link that is set is refused even for the same agent, with an error line naming the
    // condition that failed.
    EXPECT_FALSE(m_player.SetOwnedCharacter(31));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{u"Player 7: !m_charOwned"});
    m_player.ForgetCharacter(m_character);
    EXPECT_EQ(m_player.GetOwnedCharacter(), nullptr);
    log.Clear();
    // Forgetting has freed the link, so this call gets past the first condition. It fails on the
    // second one, since agent 32 has no character to link.
    EXPECT_FALSE(m_player.SetOwnedCharacter(32));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{u"Player 7: m_charOwned"});
}

TEST_F(ChCliPlayerCharTest, ControlMakesThePlayerAndItsCharacterTheContextsControlledOnes) {
    ASSERT_TRUE(m_character->Finalize());
    // One call links the character to the player and makes both the context's controlled ones. It
    // raises no player event.
    EXPECT_TRUE(m_player.SetControlledCharacter(31));
    CContext* context = CharClientContext();
    EXPECT_EQ(context->GetControlledCharacter(), m_character);
    EXPECT_EQ(context->GetControlledPlayer(), &m_player);
    EXPECT_EQ(m_player.GetControlledCharacter(), m_character);
    EXPECT_TRUE(m_player.HasControlledCharacter());
    EXPECT_FALSE(m_player.IsQuestMgrReported()) << "the server reports the quest manager itself";
    EXPECT_TRUE(Events().empty());
    CLogCatcher log;
    // As with the owned character, a second call is refused until the link is forgotten.
    EXPECT_FALSE(m_player.SetControlledCharacter(31));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{u"Player 7: !m_charControlled"});
}

TEST_F(ChCliPlayerCharTest, AControlledCharacterNotFinalizedIsNotAnswered) {
    CAssertCatcher asserts;
    // Control may arrive before the character is finalized: the call succeeds without an
    // assertion, but the player's and the context's getters hold the character back.
    EXPECT_TRUE(m_player.SetControlledCharacter(31));
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(m_player.GetControlledCharacter(), nullptr);
    EXPECT_EQ(CharClientContext()->GetControlledCharacter(), nullptr);
    // Asks whether the link exists, not whether the character is finalized, so it can be true
    // while GetControlledCharacter answers null.
    EXPECT_TRUE(m_player.HasControlledCharacter());
    ASSERT_TRUE(m_character->Finalize());
    EXPECT_EQ(m_player.GetControlledCharacter(), m_character);
}

}  // namespace
