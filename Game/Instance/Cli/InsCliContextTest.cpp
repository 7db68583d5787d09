// The instance client: the join offer and its announcement, the offer's
// entries and the join request, the instance flags and boundary, the party
// request with its answers and time-out, leaving, the listeners and the
// reset.

#include "Game/Instance/Cli/InsCliTestUtil.h"

#include "Game/Mission/Mission.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

namespace InsCliTest {
namespace {

using Lines = std::vector<std::string>;

class InsCliContextTest : public CInsCliTest {
protected:
    void Offer(uint8_t groupIndex, const Vec3& entrance, uint8_t flag = 0) {
        CMsgTestBytes body;
        body.U8(groupIndex);
        InsTestPosition(body, entrance).U8(flag);
        Receive(INS_MSG_RECV_JOIN_OFFER, body);
    }
    void Entry(uint8_t groupIndex, uint16_t dataId, const char* name) {
        CMsgTestBytes body;
        body.U8(groupIndex).U16(dataId).Chars16(name).U16(0);
        Receive(INS_MSG_RECV_OFFER_ENTRY, body);
    }
    void Ready(uint8_t groupIndex) { Receive(INS_MSG_RECV_OFFER_READY, CMsgTestBytes{groupIndex}); }
    void Info(uint8_t flags, const std::vector<Vec2>& points = {}) {
        CMsgTestBytes body;
        body.U8(flags).U8(uint8_t(points.size()));
        for (const Vec2& point : points)
            InsTestFloat(InsTestFloat(body, point.x), point.y);
        Receive(INS_MSG_RECV_INSTANCE_INFO, body);
    }
    void StartRequest(uint32_t requestId, uint32_t mapId, const std::vector<uint32_t>& playerIds) {
        CMsgTestBytes body;
        InsTestVarint(InsTestVarint(body, requestId), mapId).U8(uint8_t(playerIds.size()));
        for (uint32_t playerId : playerIds)
            InsTestVarint(body, playerId);
        Receive(INS_MSG_RECV_REQUEST_STARTED, body);
    }
    void Answer(uint16_t msgId, uint32_t requestId, uint32_t playerId) {
        CMsgTestBytes body;
        InsTestVarint(InsTestVarint(body, requestId), playerId);
        Receive(msgId, body);
    }
    void EndRequest(uint32_t requestId) {
        CMsgTestBytes body;
        Receive(INS_MSG_RECV_REQUEST_ENDED, InsTestVarint(body, requestId));
    }
    Lines Sent() { return std::exchange(s_insTestSent, {}); }
};

// The offer is announced once, on the first frame after both the server's
// ready message and a frame with the entrance not behind the camera, in
// either order; without a world view no camera is needed.
TEST_F(InsCliContextTest, TheJoinOfferIsAnnouncedOnceItIsReadyAndTheEntranceIsInFrontOfTheCamera) {
    struct Case {
        const char* name;
        bool hasView;
        bool cameraReady;
        Vec3 entrance;
        bool readyFirst;
        Lines expected;
    };
    const Case cases[] = {
        {"ready, then in front", true, true, {10, 0, 0}, true, {"JoinOffered 3"}},
        {"in front, then ready", true, true, {10, 0, 0}, false, {"JoinOffered 3"}},
        {"behind the camera", true, true, {-10, 1, 0}, true, {}},
        {"beside the camera", true, true, {0, 10, 0}, true, {"JoinOffered 3"}},
        {"where the character stands", true, true, {0, 0, 7}, true, {"JoinOffered 3"}},
        {"the camera is not ready", true, false, {10, 0, 0}, true, {}},
        {"no world view", false, false, {-10, 0, 0}, true, {"JoinOffered 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_world.hasView = c.hasView;
        m_world.cameraReady = c.cameraReady;
        Offer(3, c.entrance);
        if (c.readyFirst) {
            Ready(3);
            m_context->Advance();
        } else {
            m_context->Advance();
            EXPECT_EQ(m_listener.Take(), Lines{});
            Ready(3);
        }
        EXPECT_EQ(m_listener.Take(), c.expected);
        m_context->Advance();
        EXPECT_EQ(m_listener.Take(), Lines{}) << "announced twice";
    }
}

// A dead character takes the announcement back; alive and facing the
// entrance again, the player is offered the entry again. Without a
// controlled character nothing happens. The frame step of the mission
// clients advances the thread's instance client.
TEST_F(InsCliContextTest, TheOfferComesAgainAfterTheCharacterDiedAndLives) {
    Offer(1, {5, 0, 0});
    Ready(1);
    MissionClientsGet()->InstanceAdvance(0.016f);
    EXPECT_EQ(m_listener.Take(), Lines{"JoinOffered 1"});
    m_character->SetLifeState(CharClient::CHAR_LIFE_DEAD);
    m_context->Advance();
    EXPECT_FALSE(m_context->GetInstanceJoinable()->flags & INSTANCE_JOINABLE_ANNOUNCED);
    m_character->SetLifeState(CharClient::CHAR_LIFE_ALIVE);
    m_context->Advance();
    EXPECT_EQ(m_listener.Take(), Lines{"JoinOffered 1"});

    CharClientContext()->SetControlledCharacter(nullptr);
    Offer(2, {5, 0, 0});
    Ready(2);
    m_context->Advance();
    EXPECT_EQ(m_listener.Take(), Lines{});
}

// A new offer replaces the entries; a third entry and an entry or ready
// message of another group are reported and still kept; a withdrawal of
// the offered group ends the offer, and every withdrawal is told.
TEST_F(InsCliContextTest, OfferMessagesKeepTheEntriesOfTheOfferedGroup) {
    CAssertCatcher asserts;
    Offer(4, {1, 2, 3}, 1);
    const CInstanceJoinable* joinable = m_context->GetInstanceJoinable();
    ASSERT_NE(joinable, nullptr);
    EXPECT_EQ(joinable->instanceEntryGroupIndex, 4);
    EXPECT_EQ(joinable->position, (Vec3{1, 2, 3}));
    EXPECT_EQ(joinable->flags, INSTANCE_JOINABLE_PLAIN);
    Entry(4, 300, "Story");
    Entry(4, 301, "Explore");
    EXPECT_EQ(asserts.Count(), 0u);
    ASSERT_EQ(joinable->validInstanceEntries.Count(), 2u);
    EXPECT_EQ(std::u16string(joinable->validInstanceEntries[0].name), u"Story");
    EXPECT_EQ(joinable->validInstanceEntries[1].instanceEntryDataId, 301u);

    Entry(4, 302, "Third");
    EXPECT_TRUE(asserts.Saw(
        "m_instanceJoinable.validInstanceEntries.Count() <= InstanceCommon::MAX_VALID_INSTANCE_ENTRIES_PER_GROUP"));
    EXPECT_EQ(joinable->validInstanceEntries.Count(), 3u);
    asserts.Clear();
    Entry(5, 303, "Other");
    Ready(5);
    const std::string otherGroup = "m_instanceJoinable.instanceEntryGroupIndex == instanceEntryGroupIndex";
    EXPECT_EQ(asserts.Texts(),
              (std::vector<std::string>{otherGroup,
                                        "m_instanceJoinable.validInstanceEntries.Count() <= "
                                        "InstanceCommon::MAX_VALID_INSTANCE_ENTRIES_PER_GROUP",
                                        otherGroup}));
    EXPECT_EQ(joinable->validInstanceEntries.Count(), 4u);
    EXPECT_TRUE(joinable->flags & INSTANCE_JOINABLE_READY);

    for (int i = 0; i < 20; ++i)
        Entry(4, 400, "Flood");
    EXPECT_EQ(joinable->validInstanceEntries.Count(), 16u) << "a stream of entries grows the list no further";

    Offer(6, {0, 0, 0});
    EXPECT_EQ(joinable->validInstanceEntries.Count(), 0u);
    EXPECT_EQ(joinable->flags, 0u);
    Receive(INS_MSG_RECV_OFFER_WITHDRAWN, CMsgTestBytes{9});
    EXPECT_NE(m_context->GetInstanceJoinable(), nullptr);
    Receive(INS_MSG_RECV_OFFER_WITHDRAWN, CMsgTestBytes{6});
    EXPECT_EQ(m_context->GetInstanceJoinable(), nullptr);
    EXPECT_EQ(m_listener.Take(), (Lines{"JoinWithdrawn 9", "JoinWithdrawn 6"}));
    CLogCatcher log;
    Entry(6, 500, "Late");
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Instance client: entry 500 of group 6 dropped"));
}

// Joining sends the group and the entry; another group sends nothing, and
// an entry the offer does not hold is reported and asked for anyway.
TEST_F(InsCliContextTest, JoinInstanceSendsTheEntryOfTheOfferedGroupOnly) {
    CAssertCatcher asserts;
    m_context->JoinInstance(0, 300);
    Offer(2, {});
    Entry(2, 0x1234, "Story");
    m_context->JoinInstance(3, 0x1234);
    EXPECT_EQ(Sent(), Lines{});
    m_context->JoinInstance(2, 0x1234);
    EXPECT_EQ(Sent(), Lines{"80 2 52 18"});
    EXPECT_EQ(asserts.Count(), 0u);
    m_context->JoinInstance(2, 77);
    EXPECT_TRUE(asserts.Saw("iter != term"));
    EXPECT_EQ(Sent(), Lines{"80 2 77 0"});
}

// A group index or data id that does not fit its field is reported and not
// sent: narrowed it would name another entry.
TEST_F(InsCliContextTest, AJoinThatDoesNotFitItsFieldsIsNotSent) {
    CAssertCatcher asserts;
    InsCliMsgSendJoin(256, 1);
    EXPECT_TRUE(asserts.Saw("instanceEntryGroupIndex <= MAX_BYTE"));
    InsCliMsgSendJoin(1, 0x10000);
    EXPECT_TRUE(asserts.Saw("message.instanceEntryDataId == instanceEntryDataId"));
    EXPECT_EQ(Sent(), Lines{});
}

// The messages without fields set or clear their flag and tell the
// listeners; the information message replaces the whole word.
TEST_F(InsCliContextTest, FlagMessagesChangeTheirFlagAndTellTheListeners) {
    struct Case {
        uint16_t msgId;
        uint8_t before;
        uint32_t after;
        const char* told;
    };
    const Case cases[] = {
        {INS_MSG_RECV_FLAG3_CLEARED, 0x0F, 0x07, "Flag3Cleared"}, {INS_MSG_RECV_FLAG3_SET, 0x00, 0x08, "Flag3Set"},
        {INS_MSG_RECV_FLAG2_SET, 0x01, 0x05, "Flag2Set"},         {INS_MSG_RECV_FLAG2_CLEARED, 0x0F, 0x0B, "Flag2Cleared"},
        {INS_MSG_RECV_FLAG1_SET, 0x00, 0x02, "Flag1Set"},         {INS_MSG_RECV_NOTICE, 0x05, 0x05, "Notice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msgId);
        Info(c.before);
        EXPECT_EQ(m_listener.Take(), Lines{"Info"});
        Receive(c.msgId);
        EXPECT_EQ(m_context->GetFlags(), c.after);
        EXPECT_EQ(m_listener.Take(), Lines{c.told});
        EXPECT_EQ(m_context->HasInstanceFlag0(), (c.after & 1) != 0);
        EXPECT_EQ(m_context->HasInstanceFlag1(), (c.after & 2) != 0);
        EXPECT_EQ(m_context->HasInstanceFlag2(), (c.after & 4) != 0);
        EXPECT_EQ(m_context->HasInstanceFlag3(), (c.after & 8) != 0);
    }
}

// The information message replaces the boundary; a boundary of more points
// than the message allows, or a broken record, is dropped whole.
TEST_F(InsCliContextTest, TheInformationMessageReplacesTheBoundary) {
    Info(0, {{1.5f, 2}, {3, 4}, {5, -6}});
    ASSERT_TRUE(m_context->HasInstanceBoundary());
    const InstanceBoundary& boundary = m_context->GetInstanceBoundary();
    ASSERT_EQ(boundary.Count(), 3u);
    EXPECT_EQ(boundary[0], (Vec2{1.5f, 2}));
    EXPECT_EQ(boundary[2], (Vec2{5, -6}));
    Info(0, {{7, 8}});
    EXPECT_EQ(boundary.Count(), 1u);
    m_listener.Take();

    CMsgTestBytes tooMany;
    tooMany.U8(1).U8(INSTANCE_BOUNDARY_POINTS_MAX + 1).Fill(0, 8 * (INSTANCE_BOUNDARY_POINTS_MAX + 1));
    EXPECT_FALSE(MsgTestDispatchBody(GC_PROTOCOL_GAME, INS_MSG_RECV_INSTANCE_INFO, tooMany.Data(), tooMany.Size()));
    CMsgTestBytes cut{1, 2, 0, 0};
    EXPECT_FALSE(MsgTestDispatchBody(GC_PROTOCOL_GAME, INS_MSG_RECV_INSTANCE_INFO, cut.Data(), cut.Size()));
    EXPECT_EQ(boundary.Count(), 1u);
    EXPECT_EQ(m_context->GetFlags(), 0u);
    Info(0, {});
    EXPECT_FALSE(m_context->HasInstanceBoundary());
}

// The information message watches the controlled character; its revive and
// its destruction take flag 1 back without a word to the listeners.
TEST_F(InsCliContextTest, TheWatchedCharacterClearsFlagOneOnReviveAndDestruction) {
    Info(INSTANCE_FLAG_1 | INSTANCE_FLAG_2);
    EXPECT_EQ(m_context->GetWatchedCharacter(), m_character);
    Info(INSTANCE_FLAG_1 | INSTANCE_FLAG_2);
    EXPECT_EQ(m_context->GetWatchedCharacter(), m_character);
    m_listener.Take();
    m_context->OnRally(m_character, CharClient::CHAR_LIFE_DOWNED, 0);
    EXPECT_EQ(m_context->GetFlags(), INSTANCE_FLAG_2);
    Receive(INS_MSG_RECV_FLAG1_SET);
    m_listener.Take();
    CharClientContext()->SetControlledCharacter(nullptr);
    CharClientContext()->RemoveCharacter(m_character);
    m_character = nullptr;
    EXPECT_EQ(m_context->GetFlags(), INSTANCE_FLAG_2);
    EXPECT_EQ(m_context->GetWatchedCharacter(), nullptr);
    EXPECT_EQ(m_listener.Take(), Lines{});

    CAssertCatcher asserts;
    Info(0);
    EXPECT_TRUE(asserts.Saw("m_playerCharacter"));
}

// The members' answers to the pending request: each sets its state and
// clears the other; answers for another request or from a player who is
// no member change nothing.
TEST_F(InsCliContextTest, MemberAnswersFollowThePendingRequest) {
    StartRequest(9, INS_TEST_MAP_DEN, {21, 22});
    EXPECT_EQ(m_listener.Take(), Lines{"RequestStarted 9 7"});
    struct Case {
        uint16_t msgId;
        uint32_t requestId;
        uint32_t playerId;
        Lines told;
        bool accepted21;
        bool declined21;
    };
    const Case cases[] = {
        {INS_MSG_RECV_MEMBER_ACCEPTED, 9, 21, {"MemberAccepted 9 21"}, true, false},
        {INS_MSG_RECV_MEMBER_DECLINED, 9, 21, {"MemberDeclined 9 21"}, false, true},
        {INS_MSG_RECV_MEMBER_ACCEPTED, 8, 21, {}, false, true},
        {INS_MSG_RECV_MEMBER_ACCEPTED, 9, 23, {}, false, true},
        {INS_MSG_RECV_MEMBER_ACCEPTED, 9, 21, {"MemberAccepted 9 21"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.msgId) + " " + std::to_string(c.requestId) + " " + std::to_string(c.playerId));
        Answer(c.msgId, c.requestId, c.playerId);
        EXPECT_EQ(m_listener.Take(), c.told);
        EXPECT_EQ(m_context->HasMemberAccepted(21), c.accepted21);
        EXPECT_EQ(m_context->HasMemberDeclined(21), c.declined21);
    }
    EXPECT_TRUE(m_context->IsRequestMember(22));
    EXPECT_FALSE(m_context->HasMemberAccepted(22));
    EXPECT_FALSE(m_context->HasMemberDeclined(22));
    EXPECT_FALSE(m_context->IsRequestMember(23));
}

// A request lasts until its end message (another id is ignored) or, silent,
// until its time runs out; a second request meanwhile is ignored, and one
// without a requester id is dropped.
TEST_F(InsCliContextTest, ARequestEndsByTheServerOrSilentlyAfterItsTime) {
    StartRequest(0, INS_TEST_MAP_DEN, {21});
    EXPECT_EQ(m_context->GetRequestId(), 0u);
    EXPECT_EQ(m_listener.Take(), Lines{});

    StartRequest(9, INS_TEST_MAP_DEN, {21});
    StartRequest(10, INS_TEST_MAP_KEEP, {22, 23});
    EXPECT_EQ(m_listener.Take(), Lines{"RequestStarted 9 7"});
    EXPECT_EQ(m_context->GetRequestMapDef(), InsTestMap(INS_TEST_MAP_DEN));
    EXPECT_EQ(m_portal.party, std::vector<PortalClient::IPartyNotify*>{m_context});
    EndRequest(10);
    EXPECT_EQ(m_context->GetRequestId(), 9u);
    EndRequest(9);
    EXPECT_EQ(m_listener.Take(), Lines{"RequestEnded 9"});
    EXPECT_EQ(m_context->GetRequestId(), 0u);
    EXPECT_EQ(m_context->GetRequestMapDef(), nullptr);
    EXPECT_TRUE(m_portal.party.empty());
    EXPECT_EQ(m_context->GetRequestTimeLeft(), 0u);

    StartRequest(11, INS_TEST_MAP_DEN, {21});
    m_listener.Take();
    EXPECT_EQ(m_context->GetRequestTimeLeft(), INSTANCE_REQUEST_TIMEOUT_MS);
    AdvanceTime(INSTANCE_REQUEST_TIMEOUT_MS - 1);
    EXPECT_EQ(m_context->GetRequestTimeLeft(), 1u);
    EXPECT_EQ(m_context->GetRequestId(), 11u);
    AdvanceTime(1);
    EXPECT_EQ(m_context->GetRequestId(), 0u);
    EXPECT_EQ(m_context->GetRequestMemberCount(), 0u);
    EXPECT_EQ(m_context->GetRequestTimeLeft(), 0u);
    EXPECT_TRUE(m_portal.party.empty());
    EXPECT_EQ(m_listener.Take(), Lines{});
    EndRequest(0);
    EXPECT_EQ(m_listener.Take(), Lines{});
}

// The requester cancels its own request; the others answer it. Without a
// pending request, or for someone else's, nothing is sent.
TEST_F(InsCliContextTest, TheRequesterCancelsAndTheMembersAnswer) {
    CharClient::CPlayer* own = AddPlayer(5);
    CharClientContext()->SetControlledPlayer(own);
    m_context->CancelOwnRequest();
    m_context->AcceptInstanceRequest();
    m_context->DeclineInstanceRequest();
    EXPECT_EQ(Sent(), Lines{});

    StartRequest(300, INS_TEST_MAP_DEN, {5});
    m_context->CancelOwnRequest();
    m_context->AcceptInstanceRequest();
    m_context->DeclineInstanceRequest();
    EXPECT_EQ(Sent(), (Lines{"136 44 1 0 0 1", "136 44 1 0 0 0"}));
    EndRequest(300);
    m_listener.Take();

    StartRequest(5, INS_TEST_MAP_DEN, {21});
    m_listener.Take();
    m_context->CancelOwnRequest();
    EXPECT_EQ(Sent(), Lines{"152"});
    EXPECT_EQ(m_listener.Take(), Lines{"RequestEnded 5"});
    EXPECT_EQ(m_context->GetRequestId(), 0u);
}

// The walk over the members skips players the character client does not
// know; the requester is the player of the request id.
TEST_F(InsCliContextTest, TheMemberWalkAnswersKnownPlayers) {
    CharClient::CPlayer* first = AddPlayer(21);
    CharClient::CPlayer* third = AddPlayer(23);
    CharClient::CPlayer* requester = AddPlayer(9);
    StartRequest(9, INS_TEST_MAP_DEN, {21, 22, 23});
    uint32_t iterator = 0;
    EXPECT_EQ(m_context->NextRequestMember(&iterator), first);
    EXPECT_EQ(iterator, 1u);
    EXPECT_EQ(m_context->NextRequestMember(&iterator), third);
    EXPECT_EQ(iterator, 3u);
    EXPECT_EQ(m_context->NextRequestMember(&iterator), nullptr);
    EXPECT_EQ(m_context->GetRequester(), requester);

    CAssertCatcher asserts;
    EXPECT_EQ(m_context->NextRequestMember(nullptr), nullptr);
    EXPECT_TRUE(asserts.Saw("index"));
}

// A request member who leaves the party leaves the request and is told;
// another player's leaving changes nothing.
TEST_F(InsCliContextTest, AMemberWhoLeavesThePartyLeavesTheRequest) {
    CharClient::CPlayer* member = AddPlayer(22);
    CharClient::CPlayer* stranger = AddPlayer(30);
    StartRequest(9, INS_TEST_MAP_DEN, {21, 22, 23});
    m_listener.Take();
    ASSERT_EQ(m_portal.party.size(), 1u);
    CTestUser strangerUser(stranger);
    m_portal.party[0]->OnPartyMemberLeft(nullptr, &strangerUser, 0);
    CTestUser nobody(nullptr);
    m_portal.party[0]->OnPartyMemberLeft(nullptr, &nobody, 0);
    EXPECT_EQ(m_context->GetRequestMemberCount(), 3u);
    CTestUser memberUser(member);
    m_portal.party[0]->OnPartyMemberLeft(nullptr, &memberUser, 0);
    EXPECT_EQ(m_listener.Take(), Lines{"MemberLeft 9 22"});
    EXPECT_FALSE(m_context->IsRequestMember(22));
    EXPECT_TRUE(m_context->IsRequestMember(21));
    EXPECT_TRUE(m_context->IsRequestMember(23));
}

// Leaving and travelling out are asked for on an instance map; elsewhere
// they are reported and asked for anyway (the server decides).
TEST_F(InsCliContextTest, LeavingIsReportedOutsideAnInstance) {
    struct Case {
        uint32_t mapId;
        size_t reports;
    };
    for (const Case& c : {Case{INS_TEST_MAP_DEN, 0}, Case{INS_TEST_MAP_KEEP, 2}, Case{0, 2}}) {
        SCOPED_TRACE(c.mapId);
        CAssertCatcher asserts;
        m_world.currentMapId = c.mapId;
        m_context->LeaveInstance();
        m_context->TravelOutOfInstance();
        EXPECT_EQ(asserts.Count(), c.reports);
        EXPECT_EQ(Sent(), (Lines{"81", "82"}));
    }
    m_context->SendInstanceRequest153();
    EXPECT_EQ(Sent(), Lines{"153"});
}

// A listener registered twice is reported and told once; removing one that
// is not registered is reported.
TEST_F(InsCliContextTest, AListenerIsKeptOnce) {
    CAssertCatcher asserts;
    m_context->AddNotify(&m_listener);
    EXPECT_TRUE(asserts.Saw("!iterator.IsValid()"));
    Receive(INS_MSG_RECV_NOTICE);
    EXPECT_EQ(m_listener.Take(), Lines{"Notice"});
    m_context->RemoveNotify(&m_listener);
    Receive(INS_MSG_RECV_NOTICE);
    EXPECT_EQ(m_listener.Take(), Lines{});
    m_context->RemoveNotify(&m_listener);
    EXPECT_TRUE(asserts.Saw("iterator.IsValid()"));
    m_context->AddNotify(&m_listener);
}

// The reset (the end of the game connection) ends the offer, the request
// and the entrance's spot without a word; the flags stay.
TEST_F(InsCliContextTest, ResetForgetsTheOfferTheRequestAndTheEntrance) {
    Info(INSTANCE_FLAG_2);
    Offer(1, {1, 0, 0});
    StartRequest(9, INS_TEST_MAP_DEN, {21});
    CMsgTestBytes spot;
    Receive(INS_MSG_RECV_ENTRANCE, InsTestPosition(spot, {4, 5, 6}));
    EXPECT_TRUE(m_context->GetEntrance().HasPosition());
    m_listener.Take();
    MissionClientsGet()->OnGameDisconnected(MISSION_INSTANCE);
    EXPECT_EQ(m_context->GetInstanceJoinable(), nullptr);
    EXPECT_EQ(m_context->GetRequestId(), 0u);
    EXPECT_EQ(m_context->GetRequestTimeLeft(), 0u);
    EXPECT_FALSE(m_context->GetEntrance().HasPosition());
    EXPECT_EQ(m_context->GetEntrance().GetEffect(), nullptr);
    EXPECT_EQ(m_context->GetFlags(), INSTANCE_FLAG_2);
    EXPECT_EQ(m_listener.Take(), Lines{});
}

// The thread's instance client answers InsCliContextGet until a test sets
// its own.
TEST_F(InsCliContextTest, TheThreadsContextIsTheSlotsUntilATestSetsOne) {
    EXPECT_EQ(InsCliContextGet(), m_context);
    struct COther final : IContext {
        void AddNotify(IContextNotify*) override {}
        void RemoveNotify(IContextNotify*) override {}
    } own;
    InsCliContextSet(&own);
    EXPECT_EQ(InsCliContextGet(), &own);
    EXPECT_FALSE(InsCliContextGet()->HasInstanceBoundary());
    EXPECT_EQ(InsCliContextGet()->GetInstanceBoundary().Count(), 0u);
    InsCliContextSet(nullptr);
    EXPECT_EQ(InsCliContextGet(), m_context);
}

}  // namespace
}  // namespace InsCliTest
