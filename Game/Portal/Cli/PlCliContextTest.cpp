/*
 * Checks the context's name and contact-kind helpers directly, and drives a CContext whose two
 * outward sides are recorded as text: requests in CPlTestRequests, listener calls in
 * CPlTestNotify. Comparing whole lists catches missing, extra and reordered calls alike. Incoming
 * records are packed with the glue's body definitions and handed to HandleRecord through Send.
 * Time is moved by hand: the tests' own watch managers read s_plTestNow, and the removal timer
 * runs on a heap that its test fires. Take empties the request log, so a comparison covers only
 * what was sent since the last one.
 */
#include "Game/Portal/Cli/PlCliContextInt.h"

#include "Game/Agent/AgTimer.h"
#include "Game/Net/GcPortal.h"
#include "Game/Net/GcPortalBodies.h"
#include "Game/Portal/PlPack.h"
#include "Services/RapidXml/XParser.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PortalClient {
namespace {

// Ids differ in data1 only, so the recorders can print that one number to tell them apart; 0 gives
// the zero id. The parameter holds up to 255, and tests with many users set data1 themselves.
Guid PlTestGuid(uint8_t first) {
    Guid id{};
    id.data1 = first;
    return id;
}

// Records every request; the account is user 1.
class CPlTestRequests final : public IRequests {
public:
    Guid GetAccountUserId() override { return PlTestGuid(1); }
    bool IsPlayerConnected() override { return connected; }
    void ChannelInvite(uint32_t id, const PortalChannelRef&, int, const PortalUserRef&, const PortalUserRef&) override {
        Log("ChannelInvite", id);
    }
    void ChannelJoin(uint32_t id, const PortalChannelRef&, int, const PortalUserRef&, int) override {
        Log("ChannelJoin", id);
    }
    void ChannelJoinExisting(uint32_t id, const PortalChannelRef&, int, const PortalUserRef&, int) override {
        Log("ChannelJoinExisting", id);
    }
    void ChannelSetRole(uint32_t id, const char16_t*, const Guid&, int) override { Log("ChannelSetRole", id); }
    void ChannelTalk(const char16_t*, const PortalUserRef&, const char16_t*) override { Log("ChannelTalk", 0); }
    void GroupGetInfo(const Guid&, unsigned) override { Log("GroupGetInfo", 0); }
    void GroupInvite(uint32_t id, const Guid&, const Guid&, const char16_t*, int) override { Log("GroupInvite", id); }
    void GroupSetRole(const Guid&, const Guid&, const char16_t*) override { Log("GroupSetRole", 0); }
    void GroupRoleSetData(uint32_t id, const Guid&, const char16_t*, const char16_t*, unsigned, unsigned) override {
        Log("GroupRoleSetData", id);
    }
    void GroupSetWatch(int, const Guid&, unsigned, unsigned, const PortalWatchPair*) override {
        Log("GroupSetWatch", 0);
    }
    void PresGetUserInfo(uint32_t id, const PortalUserRef& user, unsigned) override {
        Log("PresGetUserInfo", id);
        // Copied into a string of its own, so a test can read it after the call has returned. Take
        // does not clear it: it holds the name of the latest information or relation request.
        lastName = user.name;
    }
    void PresSetContactData(uint32_t id, const PortalUserRef&, const PortalUserRef&, const char16_t*) override {
        Log("PresSetContactData", id);
    }
    void PresSetContactRelation(uint32_t id, const PortalUserRef&, const PortalUserRef& contact,
                                unsigned relation) override {
        Log("PresSetContactRelation " + std::to_string(relation), id);
        lastName = contact.name;
    }
    void PresSetStatus(uint32_t id, const PortalUserRef&, int status) override {
        Log("PresSetStatus " + std::to_string(status), id);
    }
    void WatchUsers(const Guid*, uint32_t count, uint32_t flags) override {
        Log("WatchUsers " + std::to_string(count) + " " + std::to_string(flags), 0);
    }
    void WatchChannels(const char16_t* const*, uint32_t count, uint32_t) override {
        Log("WatchChannels " + std::to_string(count), 0);
    }
    // Logged by a number instead of a method name, as are the other two game messages (140 and
    // 123). The id is printed as part of the text, not as a request id after '#'.
    void SendPartyJoinRequest(const Guid& id) override { Log("130 " + std::to_string(id.data1), 0); }
    void SendLookingForGroup(bool lfg) override { Log(lfg ? "140 1" : "140 0", 0); }
    void SendSquadRequest(uint32_t id) override { Log("123", id); }
    // The channel takes the place of the request id, so "ChatLine #4" means a line on chat channel
    // 4.
    void ChatLine(uint32_t channel, uint32_t, const char16_t*) override { Log("ChatLine", channel); }

    // The exchange leaves an empty log behind, so calling it without using the result discards
    // what the set-up steps of a test have sent.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    std::u16string lastName;
    bool connected = false;

private:
    // Id 0 stands for a request without an id and adds nothing: ("ChannelTalk", 0) gives
    // "ChannelTalk", while ("ChannelJoin", 1) gives "ChannelJoin #1".
    void Log(const std::string& what, uint32_t id) { log.push_back(id ? what + " #" + std::to_string(id) : what); }
};

class CPlTestNotify final : public IContextNotify {
public:
    // The contact is read during the call, so the number is the kind it already has when the
    // listener is told.
    void OnContactAdded(IContact* contact) override { events.push_back("added " + std::to_string(contact->GetKind())); }
    void OnContactUpdated(IContact* contact) override {
        events.push_back("updated " + std::to_string(contact->GetKind()));
    }
    void OnContactRemoved(IContact*) override { events.push_back("removed"); }
    void OnBroadcast(const Guid&, const char16_t*, const char16_t*) override { events.push_back("broadcast"); }
    // Only the id is kept; a test cannot tell from the events which result value came with it.
    void OnRequestResult(uint32_t id, uint64_t) override { events.push_back("result " + std::to_string(id)); }
    void OnReset() override { events.push_back("reset"); }
    void OnUserCraftValueC(IUser*) override { events.push_back("craftC"); }
    void OnUserDisciplinesChanged(IUser*) override { events.push_back("disciplines"); }
    void OnUserGuildChanged(IUser*) override { events.push_back("guild"); }
    void OnUserCraftValueA(IUser*) override { events.push_back("craftA"); }
    void OnUserCharacterNameChanged(IUser*, const char16_t* old) override {
        // Each 16-bit character is narrowed to a char, which keeps plain ASCII names readable. An
        // empty old name leaves "name from " with its trailing space.
        events.push_back("name from " + std::string(old, old + std::char_traits<char16_t>::length(old)));
    }
    void OnUserCraftValueB(IUser*) override { events.push_back("craftB"); }
    // The status is asked of the user inside the callback, so the expected text holds only if the
    // user stores its new status before it tells the listeners.
    void OnUserStatusChanged(IUser* user) override { events.push_back("status " + std::to_string(user->GetStatus())); }
    void OnUserIeSet(IUser*, uint32_t ie) override { events.push_back("ie set " + std::to_string(ie)); }
    void OnUserIeCleared(IUser*, uint32_t old) override { events.push_back("ie cleared " + std::to_string(old)); }
    void OnUserMsChanged(IUser*) override { events.push_back("ms"); }
    void OnUserHsChanged(IUser*) override { events.push_back("hs"); }
    void OnUserRemoved(IUser*) override { events.push_back("user removed"); }
    std::vector<std::string> events;
};

class PlCliContextTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        m_context.AddNotify(&m_notify);
    }
    void TearDown() override {
        // m_notify is declared after m_context and so destroyed before it. Taking it off the list
        // here keeps the context's destructor from reaching a listener that is gone.
        m_context.RemoveNotify(&m_notify);
        CTestPropContext::TearDown();
    }

    // A contact record of the client user (1) for target user 2.
    std::vector<uint8_t> ContactRecord(uint32_t relation, const char16_t* name = u"kx2:Bo") {
        // The body definitions are prepared before Pack uses one of them. The record's ids are raw
        // bytes, and a 2 in the first byte is the id that PlTestGuid(2) finds again.
        GcPortalBodiesPrepare();
        GcPortalUserContact record{};
        record.userId[0] = 1;
        record.userName = u"kx2:Ann";
        record.contactId[0] = 2;
        record.contactName = name;
        record.relation = relation;
        record.nickname = u"";
        record.text = u"";
        unsigned bytes = 0;
        const uint8_t* packed = m_packer.Pack(g_gcPortalUserContactDef, &record, sizeof(record), &bytes);
        // The bytes are copied out, so a later Pack on the same packer cannot change a record that
        // a test still holds. A failed pack gives an empty record, which the context drops without
        // an event, so the test's own expectations then fail.
        return packed ? std::vector<uint8_t>(packed, packed + bytes) : std::vector<uint8_t>{};
    }
    void Send(uint32_t code, const std::vector<uint8_t>& bytes) {
        m_context.HandleRecord(code, bytes.data(), uint32_t(bytes.size()));
    }

    // Must stand before m_context, which takes its address; members are destroyed in reverse
    // order, so the recorder also outlives the context.
    CPlTestRequests m_requests;
    CContext m_context{&m_requests};
    CPlTestNotify m_notify;
    CMsgPackBuffer m_packer;
};

TEST(PlCliNameTest, ScopesNamesWithoutAScopeInTheirFirstEightCharacters) {
    struct Case {
        const char16_t* name;
        const char16_t* scoped;
    };
    // The limit lies between the third and fourth rows: in "abcdefg:Bo" the ':' is the eighth
    // character and counts as a scope, in "abcdefgh:Bo" it is the ninth, so the prefix is added in
    // front of the whole name. Empty and null names stay empty and get no bare prefix.
    const Case cases[] = {
        {u"Bo", u"kx2:Bo"},
        {u"abc:Bo", u"abc:Bo"},
        {u"abcdefg:Bo", u"abcdefg:Bo"},
        {u"abcdefgh:Bo", u"kx2:abcdefgh:Bo"},
        {u"", u""},
        {nullptr, u""},
    };
    for (const Case& test : cases) {
        char16_t out[PORTAL_USER_IDENTITY_NAME_CHARS];
        PortalNameScope(test.name, out, PORTAL_USER_IDENTITY_NAME_CHARS);
        EXPECT_EQ(std::u16string(out), test.scoped);
    }
    EXPECT_EQ(std::u16string(PortalNameUnscoped(u"kx2:Bo")), u"Bo");
    // The same limit holds when a scope is taken off: a ':' in ninth place is part of the name, so
    // the whole name comes back.
    EXPECT_EQ(std::u16string(PortalNameUnscoped(u"abcdefgh:Bo")), u"abcdefgh:Bo");
}

TEST(PlCliNameTest, LongNamesAreCutToTheirRoom) {
    const std::u16string name(200, u'x');
    char16_t out[PORTAL_USER_LOCAL_NAME_LENGTH];
    PortalNameScope(name.c_str(), out, PORTAL_USER_LOCAL_NAME_LENGTH);
    // The prefix is kept whole and the end of the name is cut: 4 characters of "kx2:" and LENGTH -
    // 5 of the name make LENGTH - 1, which leaves one place for the terminating zero.
    EXPECT_EQ(std::u16string(out), u"kx2:" + std::u16string(PORTAL_USER_LOCAL_NAME_LENGTH - 5, u'x'));
}

TEST_F(PlCliContextTest, RequestIdsWrapPastZeroAndRestartAfterReset) {
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(m_context.NextRequestId(), i + 1);
    m_context.Reset();
    EXPECT_EQ(m_context.NextRequestId(), 1u);
    // Draws every id up to the mask. The one after it has to be 1, because 0 is what the request
    // methods return for a refusal and cannot also name a request.
    while (m_context.NextRequestId() != PORTAL_REQUEST_ID_MASK) {
    }
    EXPECT_EQ(m_context.NextRequestId(), 1u);
}

TEST_F(PlCliContextTest, InvitationWithoutPartyWaitsForThePartyAndASecondOneIsRefused) {
    // The missing party is requested first and takes id 1; the waiting invitation takes id 2,
    // which is returned though only the ChannelJoin has gone out. There is room for one waiting
    // invitation, so the next call returns 0 and sends nothing. CreateParty then returns the id of
    // the request already under way instead of making another.
    EXPECT_EQ(m_context.InviteToParty(u"Bo"), 2u);
    EXPECT_EQ(m_requests.Take(), std::vector<std::string>{"ChannelJoin #1"});
    EXPECT_EQ(m_context.InviteToParty(u"Cy"), 0u);
    EXPECT_TRUE(m_requests.Take().empty());
    EXPECT_EQ(m_context.CreateParty(), 1u) << "the pending party request";
}

TEST_F(PlCliContextTest, FailedPartyCreationDropsTheDeferredInvitation) {
    m_context.InviteToParty(u"Bo");
    // Request 1 is the party's own. Its failure has to clear both the pending party request and
    // the invitation waiting for it, or the next invitation would be refused with 0. Ids go on
    // from there: 3 for the new party request and 4 for the new invitation. No result is told for
    // the dropped invitation 2.
    m_context.HandleRequestResult(1, 11);
    EXPECT_EQ(m_notify.events, std::vector<std::string>{"result 1"});
    EXPECT_EQ(m_context.InviteToParty(u"Cy"), 4u) << "a new party request and a new deferral";
}

TEST_F(PlCliContextTest, StatusChangeSendsAndShowsAndTheSameStatusDoesNothing) {
    m_requests.connected = true;
    Send(GC_PORTAL_EVENT_USER_CONTACT, ContactRecord(PORTAL_RELATION_FOLLOW, u"kx2:Bo"));
    // Discards whatever the contact record caused, so the lists below hold the status requests
    // alone.
    m_requests.Take();
    EXPECT_EQ(m_context.SetStatus(PORTAL_STATUS_LOOKING_FOR_GROUP), 1u);
    // Looking for group goes out as game message 140 with 1, next to a portal status of 0.
    // Choosing away afterwards sends 140 with 0, so the flag is taken back on the game server too.
    // The chat line comes between the two requests both times.
    EXPECT_EQ(m_requests.Take(), (std::vector<std::string>{"140 1", "ChatLine #4", "PresSetStatus 0 #1"}));
    EXPECT_EQ(m_context.SetStatus(PORTAL_STATUS_AWAY), 2u);
    EXPECT_EQ(m_requests.Take(), (std::vector<std::string>{"140 0", "ChatLine #4", "PresSetStatus 2 #2"}));
    // A value outside the known statuses returns 0, the mark of no request, and leaves the log
    // empty.
    EXPECT_EQ(m_context.SetStatus(99), 0u);
    EXPECT_TRUE(m_requests.Take().empty());
}

// Representing a guild sends its group's id; no guild sends the zero id.
TEST_F(PlCliContextTest, RepresentingSendsTheGroupsId) {
    m_context.RepresentGroup(PlTestGuid(6));
    m_context.RepresentGroup(Guid{});
    // Representing shares its outgoing request with joining a party, hence the 130 in front of
    // both ids.
    EXPECT_EQ(m_requests.Take(), (std::vector<std::string>{"130 6", "130 0"}));
}

TEST_F(PlCliContextTest, AddFriendScopesTheName) {
    EXPECT_EQ(m_context.AddFriend(u"Bo"), 1u);
    EXPECT_EQ(m_requests.Take(), std::vector<std::string>{"PresSetContactRelation 8 #1"});
    EXPECT_EQ(m_requests.lastName, u"kx2:Bo");
    // An empty name is refused with 0 instead of being sent as a bare prefix.
    EXPECT_EQ(m_context.AddFriend(u""), 0u);
}

TEST(PlCliContactKindTest, RelationBitsGiveTheFirstKindThatApplies) {
    struct Case {
        uint32_t bits;
        uint32_t kind;
    };
    // Several bits can be set at once, so the order in which they are tried decides: both follow
    // bits together give mutual, a block wins over a follow, and ignoring wins over keeping. The
    // invite bit alone gives no kind.
    const Case cases[] = {
        {PORTAL_RELATION_FOLLOW | PORTAL_RELATION_FOLLOWER, PORTAL_CONTACT_KIND_MUTUAL},
        {PORTAL_RELATION_FOLLOW | PORTAL_RELATION_BLOCK, PORTAL_CONTACT_KIND_BLOCKED},
        {PORTAL_RELATION_FOLLOW, PORTAL_CONTACT_KIND_FOLLOWING},
        {PORTAL_RELATION_FOLLOWER, PORTAL_CONTACT_KIND_FOLLOWER},
        {PORTAL_RELATION_KEEP, PORTAL_CONTACT_KIND_KEPT},
        {PORTAL_RELATION_IGNORE | PORTAL_RELATION_KEEP, PORTAL_CONTACT_KIND_IGNORED},
        {PORTAL_RELATION_INVITE, PORTAL_CONTACT_KIND_NONE},
    };
    for (const Case& test : cases)
        EXPECT_EQ(PortalContactKindOf(test.bits), test.kind) << test.bits;
}

TEST_F(PlCliContextTest, ContactRecordsAddUpdateAndRemoveAndTheFriendshipWatchFollows) {
    // The relation decides the watch: following and mutual contacts have their status watched, a
    // kept contact does not. The move from following to mutual must leave that watch as it is,
    // neither dropped nor doubled.
    Send(GC_PORTAL_EVENT_USER_CONTACT, ContactRecord(PORTAL_RELATION_FOLLOW));
    IUser* user = m_context.FindUser(PlTestGuid(2));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->GetWatchFlags(), PORTAL_USER_WATCH_STATUS);
    Send(GC_PORTAL_EVENT_USER_CONTACT, ContactRecord(PORTAL_RELATION_FOLLOW | PORTAL_RELATION_FOLLOWER));
    EXPECT_EQ(user->GetWatchFlags(), PORTAL_USER_WATCH_STATUS) << "one watch for following and mutual";
    Send(GC_PORTAL_EVENT_USER_CONTACT, ContactRecord(PORTAL_RELATION_KEEP));
    EXPECT_EQ(user->GetWatchFlags(), 0u);
    EXPECT_EQ(std::u16string(m_context.FindContact(PlTestGuid(2))->GetDisplayName()), u"Bo");
    Send(GC_PORTAL_EVENT_USER_CONTACT, ContactRecord(PORTAL_RELATION_NONE));
    // The numbers are contact kinds: 5 is following, 6 mutual and 3 kept. Relation none removes
    // the contact instead of updating it to a kind of its own.
    EXPECT_EQ(m_notify.events, (std::vector<std::string>{"added 5", "updated 6", "updated 3", "removed"}));
    EXPECT_FALSE(m_context.FindContact(PlTestGuid(2)));
    EXPECT_TRUE(m_context.FindUser(PlTestGuid(2))) << "its watch change is not sent yet";
    // The order matters: dropping the watch left a change waiting to be sent, and that alone still
    // needs the user. Advance sends it, and the removal pass then finds a user without contact,
    // watch or waiting change.
    m_context.Advance(0);
    m_context.RemoveUnused();
    EXPECT_FALSE(m_context.FindUser(PlTestGuid(2))) << "nothing keeps the user any more";
}

TEST_F(PlCliContextTest, RemovalOfAnUnknownContactIsIgnored) {
    // A relation of none must not create anything on its way to being ignored, neither a contact
    // nor the user it names.
    Send(GC_PORTAL_EVENT_USER_CONTACT, ContactRecord(PORTAL_RELATION_NONE));
    EXPECT_TRUE(m_notify.events.empty());
    EXPECT_FALSE(m_context.FindUser(PlTestGuid(2)));
}

TEST_F(PlCliContextTest, PayloadsThatDoNotDecodeAreDropped) {
    const std::vector<uint8_t> junk = {0xFF, 0xFF, 0xFF, 0x7F, 1};
    const uint32_t codes[] = {GC_PORTAL_EVENT_BROADCAST,   GC_PORTAL_EVENT_USER_INFO,
                              GC_PORTAL_EVENT_USER_CONTACT, GC_PORTAL_EVENT_USER_END,
                              GC_PORTAL_EVENT_CHANNEL_TALK, GC_PORTAL_EVENT_COOKIE};
    for (uint32_t code : codes) {
        Send(code, junk);
        // An empty vector may give a null data pointer, so this also covers a null body of length
        // 0.
        Send(code, {});
    }
    EXPECT_TRUE(m_notify.events.empty());
    // No user may exist at the end, so a record has to decode in full before the context makes a
    // user from its id.
    EXPECT_FALSE(m_context.EnumUsers(nullptr));
}

// Time for the watch managers that the tests make themselves. It is shared by the tests of this
// file, so one that moves it sets it back to 0 at its end.
uint32_t s_plTestNow = 0;
uint32_t PlTestClock() {
    return s_plTestNow;
}

TEST_F(PlCliContextTest, SixHundredUsersOfEqualWatchGoAsTwoMessagesInOneFrame) {
    CWatchManager manager(&m_requests, PlTestClock);
    // Users of the context queue in its own manager; these go to the test's.
    std::vector<std::unique_ptr<CUser>> own;
    for (uint32_t i = 0; i < 600; ++i) {
        Guid id{};
        id.data1 = 1000 + i;
        // Both watches are set before the user joins the queue, so the manager sees the combined
        // flags, printed as 5 below. Users with equal flags can share a message.
        own.push_back(std::make_unique<CUser>(&m_context, id, i));
        own.back()->AddWatch(PORTAL_USER_WATCH_STATUS, "test");
        own.back()->AddWatch(PORTAL_USER_WATCH_APP_DATA, "test");
        manager.AddObject(own.back().get());
    }
    manager.Advance();
    // A full message takes 513 users and the remaining 87 go in a second one. Both leave in the
    // same Advance, which empties the queue.
    EXPECT_EQ(m_requests.Take(), (std::vector<std::string>{"WatchUsers 513 5", "WatchUsers 87 5"}));
    EXPECT_EQ(manager.GetQueued(), 0u);
    for (auto& user : own) {
        // A watch is taken off under the name it was added with. The change is only noted on the
        // user, which therefore counts as pending until a manager sends it.
        user->RemoveWatch(PORTAL_USER_WATCH_STATUS | PORTAL_USER_WATCH_APP_DATA, "test");
        EXPECT_TRUE(user->HasPendingWatch());
    }
}

TEST_F(PlCliContextTest, DeletedObjectsAreDroppedAndABurstWaitsForTheTimer) {
    CWatchManager manager(&m_requests, PlTestClock);
    std::vector<std::unique_ptr<CUser>> own;
    for (uint32_t i = 0; i < 9; ++i) {
        Guid id{};
        id.data1 = 2000 + i;
        own.push_back(std::make_unique<CUser>(&m_context, id, i));
        // Each user has a flag of its own, so no two can share a message and nine users would need
        // nine. Each is also added twice, which must not give it a second place in the queue.
        own.back()->AddWatch(1u << i, "test");
        manager.AddObject(own.back().get());
        manager.AddObject(own.back().get());
    }
    // The last user is deleted while still queued, and its destruction has to take it out of the
    // manager. That leaves 8: seven go out at once and one stays. A duplicate or a leftover entry
    // would make the queued count larger than 1.
    own[8]->RemoveWatch(1u << 8, "test");
    own.pop_back();
    manager.Flush();
    EXPECT_EQ(m_requests.Take().size(), 7u) << "seven messages fit the timer";
    EXPECT_EQ(manager.GetQueued(), 1u);
    // The clock stood still until now, so nothing but this step of 2000 lets the last message out.
    s_plTestNow += 2000;
    manager.Advance();
    EXPECT_EQ(m_requests.Take().size(), 1u);
    // The last user is gone, but the others keep their places, so the index still names the bit
    // each one was given.
    for (uint32_t i = 0; i < own.size(); ++i)
        own[i]->RemoveWatch(1u << i, "test");
    s_plTestNow = 0;
}

// A user-data record as the decoder leaves it.
PortalCommon::PortalUserDataRecord PlTestData(uint32_t flags) {
    PortalCommon::PortalUserDataRecord record{};
    record.flags = flags;
    return record;
}

TEST_F(PlCliContextTest, UserDataStoresWhatChangedAndTellsItInOrder) {
    using namespace PortalCommon;
    CUser* user = m_context.FindOrCreateUser(PlTestGuid(2), u"kx2:Bo");
    struct Case {
        const char* what;
        PortalUserDataRecord record;
        std::vector<std::string> events;
    };
    PortalUserDataRecord crafts = PlTestData(PORTAL_USER_DATA_CS);
    // The first number is the kind, here 1. Then come the values A = 5, B = 6 and C = 7, and pairs
    // of a discipline and its level: 3 at 100 and 4 at 200.
    crafts.cs = u"1,5,6,7,3,100,4,200";
    PortalUserDataRecord otherCrafts = PlTestData(PORTAL_USER_DATA_CS);
    otherCrafts.cs = u"2,5,6,7";
    PortalUserDataRecord name = PlTestData(PORTAL_USER_DATA_CN | PORTAL_USER_DATA_HS | PORTAL_USER_DATA_M);
    name.cn = u"Ann Vale";
    name.hs = 4;
    name.s = 1;
    PortalUserDataRecord ie = PlTestData(PORTAL_USER_DATA_IE | PORTAL_USER_DATA_P | PORTAL_USER_DATA_QI);
    ie.ie = 7;
    ie.p[1] = 3;
    ie.qi = 2;
    // The flag is set but the value stays 0, which means cleared, unlike a record without the
    // flag. The listener gets the old value, 7.
    PortalUserDataRecord noIe = PlTestData(PORTAL_USER_DATA_IE);
    PortalUserDataRecord guild = PlTestData(PORTAL_USER_DATA_GG);
    guild.gg = u"AQIDBAUGBwgJCgsMDQ4PEA==";
    PortalUserDataRecord lfg = PlTestData(PORTAL_USER_DATA_LFG);
    lfg.lfgValue = 1;
    lfg.lfgMask = 1;
    PortalUserDataRecord noLfg = PlTestData(PORTAL_USER_DATA_LFG);
    // The mask names the bits that the record sets and the value gives their new state, so mask 1
    // with value 0 turns looking for group off.
    noLfg.lfgMask = 1;
    // The cases run on one user and build on each other: "the same again" is silent only because
    // the values are already stored, and "ie cleared" needs the 7 set just before it. Moving a
    // case changes what the later ones must tell.
    const Case cases[] = {
        {"craft values", crafts, {"craftC", "disciplines", "craftA", "craftB"}},
        {"the same again", crafts, {}},
        {"a craft text not of kind 1 resets quietly", otherCrafts, {}},
        {"name, hs and ms", name, {"name from ", "ms", "hs"}},
        {"ie, p and qi", ie, {"ie set 7"}},
        {"ie cleared", noIe, {"ie cleared 7"}},
        {"guild", guild, {"guild"}},
        {"looking for group", lfg, {"status 3"}},
        {"looking for group again", lfg, {"status 3"}},
        {"no longer looking", noLfg, {"status 2"}},
        {"nothing present", PlTestData(0), {}},
    };
    // The shown status depends on the net status as well, so the user has to be online before the
    // looking-for-group cases. The events are cleared at the start of each case, so a change told
    // here is not counted.
    user->SetNetStatus(PORTAL_NET_STATUS_ONLINE);
    for (const Case& c : cases) {
        m_notify.events.clear();
        user->ApplyData(c.record);
        EXPECT_EQ(m_notify.events, c.events) << c.what;
        // Checked inside the loop because the second craft text resets these values two cases
        // later.
        if (std::string(c.what) == "craft values") {
            EXPECT_EQ(user->GetCraftValueA(), 5u);
            EXPECT_EQ(user->GetCraftValueB(), 6u);
            EXPECT_EQ(user->GetCraftValueC(), 7);
            EXPECT_EQ(user->GetTrackedDiscipline(0), 3u);
            EXPECT_EQ(user->GetTrackedDisciplineLevel(0), 100u);
            EXPECT_EQ(user->GetTrackedDiscipline(1), 4u);
            EXPECT_EQ(user->GetTrackedDisciplineLevel(1), 200u);
        }
    }
    // What is left after all cases: the second craft text set A back to 0 and emptied the tracked
    // disciplines but kept C.
    EXPECT_EQ(user->GetCraftValueA(), 0u);
    EXPECT_EQ(user->GetTrackedDiscipline(0), PORTAL_DISCIPLINE_NONE);
    EXPECT_EQ(user->GetCraftValueC(), 7) << "kept by a craft text not of kind 1";
    EXPECT_EQ(std::u16string(user->GetDisplayName()), u"Ann Vale");
    EXPECT_EQ(user->GetHS(), 4u);
    EXPECT_EQ(user->GetS(), 1u);
    uint32_t p[2];
    user->GetP(&p[0], &p[1]);
    EXPECT_EQ(p[1], 3u);
    EXPECT_EQ(user->GetGuildId()[0], 1);
    EXPECT_EQ(user->GetGuildId()[15], 16);
    EXPECT_EQ(user->GetStatus(), PORTAL_STATUS_ONLINE);
}

// The glue's decoder packs the user's element; record 49 carries the bytes.
TEST_F(PlCliContextTest, UserInformationAppliesItsPublishedData) {
    char xml[] = "<AppData><CN>Ann Vale</CN><LFG>1</LFG><IE>3</IE></AppData>";
    RapidXml::CXParser parser(1024, 4096);
    const RapidXml::IXElem* root = parser.Parse(xml);
    ASSERT_NE(root, nullptr);
    CMsgPackBuffer dataPacker;
    unsigned dataBytes = 0;
    const uint8_t* data = PortalCommon::PortalUserDataPack(0, root, &dataPacker, &parser, &dataBytes);
    ASSERT_NE(data, nullptr);
    // Kept apart from the packer's buffer, because these bytes are packed once more as a field of
    // the outer record.
    const std::vector<uint8_t> appData(data, data + dataBytes);
    const std::vector<uint8_t> junk = {1, 2, 3};
    // The junk goes first, so the good record has to apply to the user as the junk record left it.
    // The outer record is well formed both times; only the data inside differs.
    for (const std::vector<uint8_t>* bytes : {&junk, &appData}) {
        GcPortalBodiesPrepare();
        GcPortalUserInfo record{};
        record.userId[0] = 2;
        record.userName = u"kx2:Bo";
        record.status = PORTAL_NET_STATUS_ONLINE;
        record.appDataBytes = uint16_t(bytes->size());
        record.appData = bytes->data();
        unsigned packedBytes = 0;
        const uint8_t* packed = m_packer.Pack(g_gcPortalUserInfoDef, &record, sizeof(record), &packedBytes);
        ASSERT_NE(packed, nullptr);
        Send(GC_PORTAL_EVENT_USER_INFO, std::vector<uint8_t>(packed, packed + packedBytes));
    }
    IUser* user = m_context.FindUser(PlTestGuid(2));
    ASSERT_NE(user, nullptr) << "data that does not decode leaves the user itself";
    EXPECT_EQ(std::u16string(user->GetDisplayName()), u"Ann Vale");
    EXPECT_EQ(user->GetStatus(), PORTAL_STATUS_LOOKING_FOR_GROUP);
    EXPECT_EQ(user->GetIE(), 3u);
}

TEST_F(PlCliContextTest, TheRemovalPassRunsEveryFiveMinutesOfWorldTime) {
    Agent::CAgentTimerHeap heap;
    // Has to come before Init, which arms the timer on the heap of the thread.
    Agent::AgentTimerHeapSet(&heap);
    m_context.Init();
    m_context.FindOrCreateUser(PlTestGuid(1), u"kx2:Ann");  // the client user stays
    // Three users for three outcomes: 1 stays as the client user, 2 because a contact record names
    // it, and 3 has nothing that needs it.
    m_context.FindOrCreateUser(PlTestGuid(2), u"kx2:Bo");
    Send(GC_PORTAL_EVENT_USER_CONTACT, ContactRecord(PORTAL_RELATION_FOLLOW));  // Bo is a contact
    m_context.FindOrCreateUser(PlTestGuid(3), u"kx2:Cy");
    m_notify.events.clear();
    // The times are absolute: nothing may happen at 299999, and the pass runs at exactly 300000.
    // The next one, at 600000, shows that the timer arms itself again.
    heap.FireUntil(PORTAL_REMOVE_UNUSED_INTERVAL_MS - 1);
    EXPECT_TRUE(m_context.FindUser(PlTestGuid(3)));
    heap.FireUntil(PORTAL_REMOVE_UNUSED_INTERVAL_MS);
    EXPECT_FALSE(m_context.FindUser(PlTestGuid(3)));
    EXPECT_TRUE(m_context.FindUser(PlTestGuid(1)));
    EXPECT_TRUE(m_context.FindUser(PlTestGuid(2)));
    EXPECT_EQ(m_notify.events, std::vector<std::string>{"user removed"});
    m_context.FindOrCreateUser(PlTestGuid(4), u"kx2:Di");
    heap.FireUntil(2 * PORTAL_REMOVE_UNUSED_INTERVAL_MS);
    EXPECT_FALSE(m_context.FindUser(PlTestGuid(4))) << "the timer runs again";
    // The heap is local to this test while the context lives until the fixture is destroyed, so
    // the timer must leave the heap before it goes out of scope.
    m_context.Unschedule();
    m_context.Reset();
    Agent::AgentTimerHeapSet(nullptr);
}

}  // namespace
}  // namespace PortalClient
