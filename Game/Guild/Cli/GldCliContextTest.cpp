/*
 * Drives the guild context with test versions of the portal, its groups, users and roles, and
 * checks what the context sends, keeps and tells its listeners. The test objects note calls as
 * short strings or in vectors, and the tests call the context's handlers directly instead of
 * raising events through the portal. Text decodes wait until a test delivers them, which puts
 * their order under its control. One fixture holds the context with its portal, decoder and
 * sender; the roster tests add roles to it, while the player tests build on a character fixture.
 */
#include "Game/Guild/Cli/GldCliContext.h"

#include "Engine/Text/TextDecode.h"
#include "Game/Char/Cli/ChCliMsgPlayerTestUtil.h"
#include "Game/Guild/Cli/GldCliContextInt.h"
#include "Game/Guild/Cli/GldCliTestUtil.h"
#include "Game/Guild/GldPack.h"
#include "Game/Guild/GldPackEvent.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Services/RapidXml/XParser.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace GuildClient;

// --- Stand-ins of the portal side ------------------------------------------

class CGldTestRole final : public PortalClient::IRole {
public:
    // The permissions are portal flag bits, not the permission kinds that the guild side asks for.
    CGldTestRole(PortalClient::IGroup* group, const char16_t* name, uint32_t rank, uint32_t permissions = 0) :
        group(group), name(name), rank(rank), permissions(permissions) {}
    bool IsRealOrLeader() override { return IsReal() || IsLeader(); }
    bool IsRealNonLeader() override { return IsReal() && !IsLeader(); }
    // Decided by the name alone, whatever the rank: the pending names, none and the empty name are
    // not real.
    bool IsReal() override { return name != u"invited" && name != u"applied" && name != u"none" && !name.empty(); }
    // A smaller number is the higher rank, so rank 2 outranks rank 3. A role of another group is
    // not outranked, not even by a leader.
    bool Outranks(IRole* other) override {
        return other && other->GetGroup() == group && (IsLeader() || rank < other->GetRank());
    }
    // Refuses flag 16 to the leader and nothing else.
    bool CanHold(uint32_t flags) override { return !(IsLeader() && (flags & 16)); }
    uint32_t GetSerial() override { return 0; }
    uint32_t GetPermissions() override { return permissions; }
    PortalClient::IGroup* GetGroup() override { return group; }
    const char16_t* GetName() override { return name.c_str(); }
    uint32_t GetRank() override { return rank; }
    bool HasPermission(uint32_t flags) override { return (permissions & flags) != 0; }
    bool IsPending() override { return name == u"invited" || name == u"applied"; }
    bool IsLeader() override { return rank == 1; }
    // Notes the call and leaves the role in its group, so a test can still read its rank
    // afterwards.
    uint32_t ClearRoleData() override {
        cleared = true;
        return 1;
    }
    uint32_t SetRoleData(uint32_t flags, const char16_t*, uint32_t) override {
        storedFlags.push_back(flags);
        return 1;
    }
    // Answers 0 for the rank it already has and 1 for a change. The new rank counts at once, which
    // lets the tests read the outcome from the field.
    uint32_t SetRank(uint32_t newRank) override {
        if (newRank == rank)
            return 0;
        rank = newRank;
        return 1;
    }

    PortalClient::IGroup* group;
    std::u16string name;
    uint32_t rank;
    uint32_t permissions;
    bool cleared = false;
    std::vector<uint32_t> storedFlags;
};

class CGldTestGroup final : public PortalClient::CTestGroup {
public:
    // The number fills the first field of the id and the rest stays zero, so a test names a group
    // by one small number. The default type 0 passes for a guild group, type 1 does not.
    CGldTestGroup(uint8_t idByte, const char16_t* groupName, uint32_t type = 0) : name(groupName), type(type) {
        m_id.data1 = idByte;
    }
    // Written as sign, flags and tag, so that the taking and the release of a watch can be
    // compared along with their order.
    void AddWatch(uint32_t flags, const char* tag) override { watches.push_back("+" + std::to_string(flags) + " " + tag); }
    void RemoveWatch(uint32_t flags, const char* tag) override {
        watches.push_back("-" + std::to_string(flags) + " " + tag);
    }
    const char16_t* GetName() override { return name.c_str(); }
    uint32_t GetGroupType() override { return type; }
    uint32_t CountMembers() override { return members; }
    // Reads userRoles, which is apart from the role names in CGldTestUser. A test that wants a
    // user with both a role name and a role object has to fill both.
    PortalClient::IRole* FindRoleOfUser(PortalClient::IUser* user) override {
        const auto found = userRoles.find(user);
        return found == userRoles.end() ? nullptr : found->second;
    }
    // Null starts at the first role. After the last role, or for one that is not in the list, the
    // answer is null and ends the walk.
    PortalClient::IRole* EnumRoles(PortalClient::IRole* prev) override {
        auto at = prev ? std::find(roles.begin(), roles.end(), prev) : roles.begin();
        if (prev && at != roles.end())
            ++at;
        return at == roles.end() ? nullptr : *at;
    }
    // Folds shard and id into one number: shard 2 with id 3 is kept as 203. The two can be told
    // apart while ids stay below 100.
    void AddEventListWatch(uint32_t shard, uint32_t count, const uint32_t* ids) override {
        for (uint32_t i = 0; i < count; ++i)
            listWatches.push_back(shard * 100 + ids[i]);
    }

    std::u16string name;
    uint32_t type;
    uint32_t members = 0;
    std::vector<PortalClient::IRole*> roles;
    std::map<PortalClient::IUser*, PortalClient::IRole*> userRoles;
    std::vector<std::string> watches;
    std::vector<uint32_t> listWatches;
};

class CGldTestUser final : public PortalClient::CTestUser {
public:
    bool IsClient() override { return client; }
    CharClient::IPlayer* GetPlayer() override { return player; }
    // The pointer reaches into the map entry, so it lasts until that entry is changed or removed.
    // A group without an entry reads as an empty role name.
    const char16_t* GetGroupRole(PortalClient::IGroup* group) override {
        const auto found = groupRoles.find(group);
        return found == groupRoles.end() ? u"" : found->second.c_str();
    }
    bool client = true;
    CharClient::IPlayer* player = nullptr;
    std::map<PortalClient::IGroup*, std::u16string> groupRoles;
};

class CGldTestPortal final : public PortalClient::CTestContext {
public:
    // Appends without looking for a duplicate, so a context that listened twice would show as a
    // size of 2.
    void AddNotify(PortalClient::IContextNotify* notify) override { notifies.push_back(notify); }
    void RemoveNotify(PortalClient::IContextNotify* notify) override { std::erase(notifies, notify); }
    void AddGroupNotify(PortalClient::IGroupNotify* notify) override { groupNotifies.push_back(notify); }
    void RemoveGroupNotify(PortalClient::IGroupNotify* notify) override { std::erase(groupNotifies, notify); }
    PortalClient::IGroup* EnumGroups(PortalClient::IGroup* prev) override {
        auto at = prev ? std::find(groups.begin(), groups.end(), prev) : groups.begin();
        if (prev && at != groups.end())
            ++at;
        return at == groups.end() ? nullptr : *at;
    }
    PortalClient::IGroup* FindGroup(const Guid& id) override {
        for (PortalClient::IGroup* group : groups) {
            if (PortalClient::PlGuidEquals(group->GetId(), id))
                return group;
        }
        return nullptr;
    }
    PortalClient::IUser* GetClientUser() override { return clientUser; }
    // Knows the client user alone. A test that clears the user's player makes this answer null for
    // the character.
    PortalClient::IUser* FindUserByPlayer(CharClient::IPlayer* player) override {
        return clientUser && clientUser->player == player ? clientUser : nullptr;
    }

    std::vector<PortalClient::IContextNotify*> notifies;
    std::vector<PortalClient::IGroupNotify*> groupNotifies;
    std::vector<PortalClient::IGroup*> groups;
    // Not owned; null means that the portal has no client user.
    CGldTestUser* clientUser = nullptr;
};

// What the context sends, one line each.
class CGldTestSender final : public ISender {
public:
    void SendCreateGuild(uint32_t requestId, const char16_t* name, const char16_t* tag,
                         const char16_t* const roleNames[GuildCommon::ROLE_DEFAULTS]) override {
        sent.push_back("create " + std::to_string(requestId) + " " + Narrow(name) + " " + Narrow(tag) + " [" +
                       Narrow(roleNames[0]) + "|" + Narrow(roleNames[1]) + "|" + Narrow(roleNames[2]) + "]");
    }
    void SendMotd(uint32_t requestId, const char16_t* motd) override {
        sent.push_back("motd " + std::to_string(requestId) + " " + Narrow(motd));
    }
    // Of the three colours the last one is written: colours 1, 2 and 3 appear as 3.
    void SendEmblem(uint32_t bg, uint32_t fg, const uint32_t (&colors)[3], uint32_t flags) override {
        sent.push_back("emblem " + std::to_string(bg) + " " + std::to_string(fg) + " " + std::to_string(colors[2]) +
                       " " + std::to_string(flags));
    }
    void SendQueueUpgrade(uint32_t requestId, const Content::IGuildUpgradeDef*) override {
        sent.push_back("queue " + std::to_string(requestId));
    }
    void SendActivateTechItem(uint32_t requestId, const Content::IGuildUpgradeDef*) override {
        sent.push_back("tech " + std::to_string(requestId));
    }
    void SendBoostUpgrade(uint32_t requestId, uint32_t queueItemId) override {
        sent.push_back("boost " + std::to_string(requestId) + " " + std::to_string(queueItemId));
    }
    // An entry reads as item@index, so item 7 in the first place is 7@0.
    void SendQueueOrder(uint32_t requestId, const GldMsgQueueOrderEntry* entries, uint32_t count) override {
        std::string line = "order " + std::to_string(requestId);
        for (uint32_t i = 0; i < count; ++i)
            line += " " + std::to_string(entries[i].queueItemId) + "@" + std::to_string(entries[i].queueIndex);
        sent.push_back(line);
    }
    // A null roleName prints as (new), which keeps it apart from an empty name.
    void SendRoleNameAndIcon(uint32_t icon, const char16_t* newName, const char16_t* roleName) override {
        sent.push_back("role " + std::to_string(icon) + " " + Narrow(newName) + " " +
                       (roleName ? Narrow(roleName) : std::string("(new)")));
    }
    void SendPermission(bool enabled, uint32_t permissionDefId, const char16_t* roleName) override {
        sent.push_back("permission " + std::to_string(enabled) + " " + std::to_string(permissionDefId) + " " +
                       Narrow(roleName));
    }
    // Cuts each unit down to a char, which is enough for the ASCII names used here. Null prints as
    // empty text.
    static std::string Narrow(const char16_t* text) {
        std::string out;
        for (const char16_t* c = text ? text : u""; *c; ++c)
            out += char(*c);
        return out;
    }
    std::vector<std::string> sent;
};

// Decodes only when the test says so.
class CGldTestDecoder final : public ITextDecoder {
public:
    // Keeps whom to answer and drops the coded text, since the test supplies the result itself.
    void Start(const char16_t*, FTextDecodeResult resultFunc, uint32_t userData, unsigned, bool) override {
        pending.push_back({resultFunc, userData});
    }
    // Matches on callback and user data together, so cancelling one role name leaves the others
    // waiting.
    void Cancel(FTextDecodeResult resultFunc, uint32_t userData) override {
        std::erase_if(pending, [&](const Pending& p) { return p.func == resultFunc && p.userData == userData; });
    }
    // Answers the request at index with text.
    void Deliver(size_t index, const char16_t* text) {
        // Copied and taken off the list before the call, because the callback can start or cancel
        // decodes and so change pending. Requests behind this one move down by one index.
        const Pending p = pending[index];
        pending.erase(pending.begin() + index);
        p.func(p.userData, text);
    }
    struct Pending {
        FTextDecodeResult func;
        uint32_t userData;
    };
    std::vector<Pending> pending;
};

// A guild listener that writes down its events.
class CGldTestGuildNotify final : public IGuildNotify {
public:
    void OnMotdChanged(IGuild*) override { events.push_back("motd"); }
    void OnTagChanged(IGuild*) override { events.push_back("tag"); }
    void OnHistoryListReset(IGuild*, uint32_t listType) override { events.push_back("reset " + std::to_string(listType)); }
    void OnHistoryEventAdded(IGuild*, const IGuildHistoryListEvent* event) override {
        events.push_back("event " + std::to_string(event->GetListType()));
    }
    void OnRoleIconChanged(IGuild*, IRole* role) override { events.push_back("icon " + std::to_string(role->GetIcon())); }
    void OnRolePermissionsChanged(IGuild*, IRole*) override { events.push_back("permissions"); }
    // Leaves the list while the guild is still valid, so a test that ends the guild itself need
    // not remove its listener.
    void OnGuildDestroyed(IGuild* guild) override {
        events.push_back("destroyed");
        guild->RemoveNotify(this);
    }
    std::vector<std::string> events;
};

class GldCliContextTest : public CTestPropContext {
protected:
    // The base comes first, as GldCliContextOwn needs a property context for its slot. The portal
    // is set before the context can ask for one, and the sender keeps requests away from the game
    // connection.
    void SetUp() override {
        CTestPropContext::SetUp();
        PlCliContextSet(&m_portal);
        TextSetDecoder(&m_decoder);
        m_guilds = GldCliContextOwn();
        m_guilds->SetSender(&m_sender);
    }
    // Detaches while m_portal is alive, as the context has to leave its listener lists. Sender and
    // decoder are members of the fixture, so they are taken back before it dies. The base comes
    // last, because the context is used until then.
    void TearDown() override {
        m_guilds->DetachPortal();
        m_guilds->SetSender(nullptr);
        TextSetDecoder(nullptr);
        PlCliContextSet(nullptr);
        CTestPropContext::TearDown();
    }
    // A packed app-data entry or event list of an XML text.
    template <class F>
    std::vector<uint8_t> Packed(const std::string& xml, F pack) {
        // The parser is given a writable text with a terminator, so the XML is copied and a NUL
        // added.
        std::vector<char> text(xml.begin(), xml.end());
        text.push_back('\0');
        RapidXml::CXParser parser(1024, 4096);
        CMsgPackBuffer buffer;
        unsigned bytes = 0;
        const uint8_t* packed = pack(parser.Parse(text.data()), &buffer, &bytes);
        EXPECT_TRUE(packed) << xml;
        // Copied, because the packed bytes may lie in the buffer, which ends with this call. A
        // failed pack fails the test and gives an empty vector, so that the caller can go on.
        return packed ? std::vector<uint8_t>(packed, packed + bytes) : std::vector<uint8_t>();
    }
    // Enters at the context's group handler, so it also works for a group that has no guild
    // object.
    void AppData(PortalClient::IGroup* group, const std::string& xml) {
        const std::vector<uint8_t> bytes = Packed(xml, [](auto* e, auto* b, auto* n) {
            return GuildCommon::GldPackGuildAppDataKey(0, e, b, n);
        });
        m_guilds->OnGroupAppData(group, bytes.data(), uint32_t(bytes.size()));
    }
    void RoleAppData(PortalClient::IGroup* group, PortalClient::IRole* role, const std::string& xml) {
        const std::vector<uint8_t> bytes = Packed(xml, [](auto* e, auto* b, auto* n) {
            return GuildCommon::GldPackRoleAppDataKey(0, e, b, n);
        });
        m_guilds->OnRoleAppData(group, role, bytes.data(), uint32_t(bytes.size()));
    }
    // replace is 1 for a full list and 0 for an addition. Ages count back from the fixed time
    // 5000, so age 1 becomes time 4999.
    void EventList(PortalClient::IGroup* group, const std::string& xml, uint32_t replace) {
        const std::vector<uint8_t> bytes = Packed(xml, [&](auto* e, auto* b, auto* n) {
            return GuildCommon::GldPackEventListAt(e, replace, 5000, b, n);
        });
        m_guilds->OnGroupEventList(group, bytes.data(), uint32_t(bytes.size()));
    }
    // Gives null for a group that is not a guild's. Each call appends the group, so a test that
    // attaches again calls AttachPortal itself.
    CGuild* Attach(CGldTestGroup* group) {
        m_portal.groups.push_back(group);
        m_guilds->AttachPortal();
        return m_guilds->Find(group->GetId());
    }

    CGldTestPortal m_portal;
    CGldTestDecoder m_decoder;
    CGldTestSender m_sender;
    GuildClient::CContext* m_guilds = nullptr;
    CGldTestGroup m_group{5, u"Order of the Ember Tide"};
};

// --- Context ---------------------------------------------------------------------

// Attaching twice listens once and keeps the guild objects; groups of
// another type have none; detaching forgets them all.
TEST_F(GldCliContextTest, AttachingTwiceListensOnceAndKeepsItsGuilds) {
    // Type 1 must keep this group from getting a guild object, although the portal lists it first.
    CGldTestGroup other{6, u"Not a guild", 1};
    m_portal.groups.push_back(&other);
    CGuild* guild = Attach(&m_group);
    ASSERT_TRUE(guild);
    EXPECT_FALSE(m_guilds->FindGuild(other.GetId()));
    // This attach finds the context listening and the guild made, so the pointer stays the same
    // and each listener list keeps one entry.
    m_guilds->AttachPortal();
    EXPECT_EQ(m_guilds->Find(m_group.GetId()), guild);
    EXPECT_EQ(m_portal.notifies.size(), 1u);
    EXPECT_EQ(m_portal.groupNotifies.size(), 1u);
    EXPECT_EQ(std::u16string(guild->GetName()), u"Order of the Ember Tide");

    CGldTestGuildNotify notify;
    guild->AddNotify(&notify);
    // The repeated entry must not count, so a single destroyed event is expected below.
    guild->AddNotify(&notify);
    m_guilds->DetachPortal();
    EXPECT_EQ(notify.events, std::vector<std::string>{"destroyed"});
    EXPECT_FALSE(m_guilds->FindGuild(m_group.GetId()));
    EXPECT_TRUE(m_portal.notifies.empty());
    EXPECT_TRUE(m_portal.groupNotifies.empty());
    // Ensure refuses the zero id, so no guild can be found under it.
    EXPECT_FALSE(m_guilds->FindGuild(Guid{}));
}

// Requests take ids from 0; the creation goes out once the three rank
// names are decoded, equal names made distinct.
TEST_F(GldCliContextTest, GuildCreationSendsDistinctRankNamesOnceAllAreDecoded) {
    // In the fourth row Leader matches nothing and the count starts anew at the second name, so
    // the third becomes Rank 1. In the fifth, the name in between uses up no number. The last row
    // shows that upper and lower case count as different.
    const struct {
        const char16_t* names[3];
        const char* expected;
    } cases[] = {
        {{u"Leader", u"Officer", u"Member"}, "[Leader|Officer|Member]"},
        {{u"Rank", u"Rank", u"Rank"}, "[Rank|Rank 1|Rank 2]"},
        {{u"Rank", u"Rank", u"Member"}, "[Rank|Rank 1|Member]"},
        {{u"Leader", u"Rank", u"Rank"}, "[Leader|Rank|Rank 1]"},
        {{u"Rank", u"Member", u"Rank"}, "[Rank|Member|Rank 1]"},
        {{u"Rank", u"rank", u"Rank"}, "[Rank|rank|Rank 1]"},
    };
    // The ids go on over the rows, from 0 to 5, since the context stays the same.
    uint32_t expectedId = 0;
    for (const auto& c : cases) {
        m_sender.sent.clear();
        const uint32_t id = m_guilds->CreateGuild(u"Ember", u"EMBR");
        EXPECT_EQ(id, expectedId++);
        ASSERT_EQ(m_decoder.pending.size(), 3u);
        // The list shrinks with each delivery: index 2 answers the third name, index 0 the first,
        // and index 0 once more the second, which has moved down.
        m_decoder.Deliver(2, c.names[2]);
        m_decoder.Deliver(0, c.names[0]);
        EXPECT_TRUE(m_sender.sent.empty()) << "one rank name is still missing";
        m_decoder.Deliver(0, c.names[1]);
        EXPECT_EQ(m_sender.sent, std::vector<std::string>{"create " + std::to_string(id) + " Ember EMBR " + c.expected});
    }
}

// An empty decoded name keeps the creation waiting; a decode for a
// creation already sent does nothing; pending decodes die with the context.
TEST_F(GldCliContextTest, EmptyOrLateRankNamesSendNothing) {
    const uint32_t id = m_guilds->CreateGuild(u"Ember", u"EMBR");
    // The first name is answered with empty text, the other two properly. No decode is left after
    // that, yet the creation still lacks name 0.
    m_decoder.Deliver(0, u"");
    m_decoder.Deliver(0, u"Officer");
    m_decoder.Deliver(0, u"Member");
    EXPECT_TRUE(m_sender.sent.empty());
    // Fills the gap as a later answer would. This completes the creation, which is sent and taken
    // off the pending list.
    m_guilds->OnRoleNameDecoded(id, 0, u"Leader");
    ASSERT_EQ(m_sender.sent.size(), 1u);
    // Three answers that must lead nowhere: for a request already sent, for one that was not made,
    // and for a role default beyond the last.
    m_guilds->OnRoleNameDecoded(id, 1, u"Again");
    m_guilds->OnRoleNameDecoded(id + 7, 1, u"Nobody");
    m_guilds->OnRoleNameDecoded(id, 9, u"Out of range");
    EXPECT_EQ(m_sender.sent.size(), 1u);

    m_guilds->CreateGuild(u"Other", u"OT");
    EXPECT_EQ(m_decoder.pending.size(), 3u);
    // The slot is emptied before the delete, so that the dead context cannot be reached through it
    // and GldCliContextOwn makes a new one below, which TearDown needs.
    PropSetSlot(PROP_SLOT_GUILD_CLIENT, nullptr);
    delete m_guilds;
    EXPECT_TRUE(m_decoder.pending.empty());
    m_guilds = GldCliContextOwn();
    m_guilds->SetSender(&m_sender);
}

TEST_F(GldCliContextTest, RequestResultsReachTheListeners) {
    struct CNotify final : IContextNotify {
        void OnRequestResult(uint32_t id, uint64_t result) override { results.push_back({id, result}); }
        std::vector<std::pair<uint32_t, uint64_t>> results;
    } notify;
    m_guilds->AddNotify(&notify);
    m_guilds->AddNotify(&notify);
    // The result has only bit 40 set, so a cut to 32 bits on the way would show as 0. Listed
    // twice, the listener must still hear it once.
    m_guilds->BroadcastRequestResult(3, uint64_t(1) << 40);
    m_guilds->RemoveNotify(&notify);
    m_guilds->BroadcastRequestResult(4, 0);
    EXPECT_EQ(notify.results, (std::vector<std::pair<uint32_t, uint64_t>>{{3, uint64_t(1) << 40}}));
    EXPECT_FALSE(m_guilds->GetBankSession());
}

// The watched group is the represented guild's: a new player user moves
// the watch; the removal of the watched group drops it before its guild goes.
TEST_F(GldCliContextTest, TheRepresentedGuildsGroupIsWatched) {
    CGldTestGroup second{8, u"Second"};
    m_portal.groups.push_back(&second);
    CGuild* guild = Attach(&m_group);
    ASSERT_TRUE(guild);
    // The first call takes the watch on one group; the second releases it there and takes it on
    // the other. So the first group ends up with +6 followed by -6.
    m_guilds->OnPlayerUserChanged(&m_group);
    m_guilds->OnPlayerUserChanged(&second);
    EXPECT_EQ(m_group.watches, (std::vector<std::string>{"+6 Game/Guild/Cli/GldCliContext", "-6 Game/Guild/Cli/GldCliContext"}));
    EXPECT_EQ(m_guilds->GetWatchedGroup(), &second);

    struct CRemovalNotify final : IGuildNotify {
        void OnGuildDestroyed(IGuild* guild) override {
            destroyed = true;
            watchedAtDestruction = context->GetWatchedGroup() != nullptr;
            guild->RemoveNotify(this);
        }
        GuildClient::CContext* context = nullptr;
        bool destroyed = false;
        // Starts as true, so the check below fails unless the event comes and finds the watch
        // gone.
        bool watchedAtDestruction = true;
    } removal;
    removal.context = m_guilds;
    m_guilds->Find(second.GetId())->AddNotify(&removal);
    m_guilds->OnGroupRemoved(&second);
    EXPECT_TRUE(removal.destroyed);
    EXPECT_FALSE(removal.watchedAtDestruction);
    EXPECT_EQ(second.watches.back(), "-6 Game/Guild/Cli/GldCliContext");
    EXPECT_FALSE(m_guilds->FindGuild(second.GetId()));

    m_guilds->OnPlayerUserChanged(&m_group);
    m_guilds->OnReset();
    // Two entries are left from the first round. OnPlayerUserChanged adds a taking and OnReset a
    // release, which makes four.
    EXPECT_EQ(m_group.watches.size(), 4u);
    EXPECT_EQ(m_guilds->GetWatchedGroup(), nullptr);
}

// --- Guild ----------------------------------------------------------------------

// App data sets the message of the day and the tag; a guild made later
// gets what was stored; the developers' tag is exact.
TEST_F(GldCliContextTest, AppDataSetsMotdAndTag) {
    m_portal.groups.push_back(&m_group);
    m_guilds->AttachPortal();
    CGuild* guild = m_guilds->Find(m_group.GetId());
    ASSERT_TRUE(guild);
    CGldTestGuildNotify notify;
    guild->AddNotify(&notify);
    AppData(&m_group, "<motd scope='kx2'>1;01234567-89AB-CDEF-0123-456789ABCDEF;Rally at dawn</motd>");
    AppData(&m_group, "<tag scope='kx2'>1;Corvanth</tag>");
    EXPECT_EQ(notify.events, (std::vector<std::string>{"motd", "tag"}));
    EXPECT_EQ(std::u16string(guild->GetMotd()), u"Rally at dawn");
    // The author id stands between the semicolons of the entry; its first eight digits, 01234567,
    // come back as data1.
    EXPECT_EQ(guild->GetMotdAuthorId().data1, 0x01234567u);
    EXPECT_EQ(std::u16string(guild->GetTag()), u"Corvanth");
    ASSERT_TRUE(guild->GetDeveloperTagIcon());
    EXPECT_EQ(guild->GetDeveloperTagIcon()[0], 16934367u);
    // One letter in another case is enough to take the icon away again.
    AppData(&m_group, "<tag scope='kx2'>1;corvanth</tag>");
    EXPECT_FALSE(guild->GetDeveloperTagIcon());

    guild->RemoveNotify(&notify);
    m_guilds->DetachPortal();
    // No guild object exists now, so the tag waits in the store until the attach makes one and
    // replays it. The earlier message of the day does not return, because detaching dropped the
    // stored data along with the guild.
    AppData(&m_group, "<tag scope='kx2'>1;EMBR</tag>");
    m_guilds->AttachPortal();
    guild = m_guilds->Find(m_group.GetId());
    ASSERT_TRUE(guild);
    EXPECT_EQ(std::u16string(guild->GetTag()), u"EMBR");
    EXPECT_EQ(std::u16string(guild->GetMotd()), u"");
}

// Event lists add events; a full list replaces those of its type only.
TEST_F(GldCliContextTest, EventListsAddAndReplaceEventsOfTheirType) {
    CGuild* guild = Attach(&m_group);
    ASSERT_TRUE(guild);
    CGldTestGuildNotify notify;
    guild->AddNotify(&notify);
    const std::string motd = "1;01234567-89AB-CDEF-0123-456789ABCDEF;m";
    // Two events in one list raise two notifications, both of type 2.
    EventList(&m_group, "<Events type='motd' scope='kx2'><Event age='5'>" + motd + "</Event><Event age='9'>" + motd +
                            "</Event></Events>",
              0);
    // The combined entry is the one that arrives, as type 0; the plain influence entry after it
    // leaves no trace.
    EventList(&m_group, "<Events type='inf_combined' scope='kx2.2'><Event age='1'>1;3;2;-5;</Event></Events>", 0);
    EventList(&m_group, "<Events type='influence' scope='kx2.2'><Event age='1'>1;10;1;2;3;</Event></Events>", 0);
    EXPECT_EQ(notify.events, (std::vector<std::string>{"event 2", "event 2", "event 0"}))
        << "an influence event of category 10 is dropped";
    // The index moves on with each call, so the second call ends the walk after the single event
    // of type 0.
    uint32_t index = 0;
    ASSERT_TRUE(guild->EnumHistoryEventsOfType(&index, 0));
    EXPECT_EQ(guild->EnumHistoryEventsOfType(&index, 0), nullptr);

    notify.events.clear();
    // A full list without events: it removes both motd events, announces the reset of type 2 and
    // adds nothing. The event of type 0 stays, dated 5000 - 1 = 4999.
    EventList(&m_group, "<Events type='motd' scope='kx2'/>", 1);
    EXPECT_EQ(notify.events, std::vector<std::string>{"reset 2"});
    index = 0;
    const IGuildHistoryListEvent* left = guild->EnumHistoryEvents(&index);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->GetListType(), 0u);
    EXPECT_EQ(left->GetTime(), 4999u);
    EXPECT_EQ(guild->EnumHistoryEvents(&index), nullptr);
    // The listener is a local, while the guild lives until TearDown, so it has to leave the list
    // here.
    guild->RemoveNotify(&notify);
}

// Actions need their permission, take a request id and send.
TEST_F(GldCliContextTest, ActionsCheckTheirPermissionAndSend) {
    CGuild* guild = Attach(&m_group);
    ASSERT_TRUE(guild);
    {
        // The portal has no client user in this test, so there is no role to grant the permission.
        // The failed assertion is expected, and the catcher covers just this block.
        CAssertCatcher asserts;
        EXPECT_EQ(guild->SetMotd(u"Refused"), 0u);
        EXPECT_TRUE(asserts.Saw("CanSetMotd()"));
    }
    const uint32_t colors[3] = {1, 2, 3};
    guild->SetEmblem(4, 5, colors, 1);
    const uint32_t order[] = {7, 3};
    // Request id 0 shows that the refused call took none and that the emblem needs none. The place
    // in the array becomes the index: 7@0 and 3@1.
    EXPECT_EQ(guild->SetUpgradeQueueOrder(2, order), 0u);
    EXPECT_EQ(m_sender.sent, (std::vector<std::string>{"emblem 4 5 3 1", "order 0 7@0 3@1"}));
}

// --- Roster ------------------------------------------------------------------------

class GldCliRosterTest : public GldCliContextTest {
protected:
    void SetUp() override {
        GldCliContextTest::SetUp();
        // The roles are in the group before the attach, as no added events are raised for them.
        m_group.roles = {&m_leader, &m_a, &m_b, &m_c, &m_invited};
        m_guild = Attach(&m_group);
        ASSERT_TRUE(m_guild);
    }
    std::vector<uint32_t> Ranks() const { return {m_a.rank, m_b.rank, m_c.rank}; }

    // The leader at rank 1 and the pending role at rank 9 stand outside the order; the tests move
    // A, B and C between them.
    CGldTestRole m_leader{&m_group, u"leader", 1, 1 | 4};
    CGldTestRole m_a{&m_group, u"A", 2, 4};
    CGldTestRole m_b{&m_group, u"B", 3};
    CGldTestRole m_c{&m_group, u"C", 4};
    CGldTestRole m_invited{&m_group, u"invited", 9};
    CGuild* m_guild = nullptr;
};

TEST_F(GldCliRosterTest, SetOrderMovesARoleAndPacksTheRanks) {
    // Each row starts from A 2, B 3, C 4. With insert the others make room: C at 2 pushes A to 3
    // and B to 4. Without it the place is shared: C at 3 stands beside B. A position past the end
    // is closed up: A at 9 leads to B 2, C 3, A 4.
    const struct {
        CGldTestRole* role;
        uint32_t position;
        bool insert;
        std::vector<uint32_t> ranks;
    } cases[] = {
        {&m_c, 2, true, {3, 4, 2}},
        {&m_b, 2, true, {3, 2, 4}},
        {&m_c, 3, false, {2, 3, 3}},
        {&m_a, 9, false, {4, 2, 3}},
    };
    for (const auto& c : cases) {
        // Set anew for each row, as SetOrder writes its outcome into the roles themselves.
        m_a.rank = 2;
        m_b.rank = 3;
        m_c.rank = 4;
        m_guild->Roster().Find(c.role)->SetOrder(c.position, c.insert);
        EXPECT_EQ(Ranks(), c.ranks) << c.position;
        EXPECT_EQ(m_leader.rank, 1u);
        EXPECT_EQ(m_invited.rank, 9u);
    }
}

TEST_F(GldCliRosterTest, DeleteClearsTheRoleAndRenumbersTheOthers) {
    // The gap at rank 3 is closed from behind: C moves from 4 to 3, while A before it stays at 2.
    m_guild->Roster().Find(&m_b)->Delete();
    EXPECT_TRUE(m_b.cleared);
    EXPECT_EQ(m_a.rank, 2u);
    EXPECT_EQ(m_c.rank, 3u);
}

// Role app data raises the change it made; indexed entries change nothing;
// the portal's flag change raises the permissions event.
TEST_F(GldCliRosterTest, RoleAppDataRaisesWhatChanged) {
    CGldTestGuildNotify notify;
    m_guild->AddNotify(&notify);
    RoleAppData(&m_group, &m_a, "<icon scope='kx2'>7</icon>");
    // The same value again raises nothing, which is why one icon event is expected; the two
    // permissions entries below work alike.
    RoleAppData(&m_group, &m_a, "<icon scope='kx2'>7</icon>");
    RoleAppData(&m_group, &m_a, "<permissions scope='kx2'>AQ==</permissions>");
    RoleAppData(&m_group, &m_a, "<permissions scope='kx2'>AQ==</permissions>");
    // Built with the guild's packer instead of the role's, so the RoleAppData helper does not fit.
    const std::vector<uint8_t> indexed = Packed("<tech_inventory_3 scope='kx2.1'>1</tech_inventory_3>",
                                                [](auto* e, auto* b, auto* n) {
                                                    return GuildCommon::GldPackGuildAppDataKey(0, e, b, n);
                                                });
    m_guilds->OnRoleAppData(&m_group, &m_a, indexed.data(), uint32_t(indexed.size()));
    // This call accounts for the last event, although the flags of the role are 0 before and
    // after: the portal's notice is enough.
    m_guilds->OnRolePermissionsChanged(&m_group, &m_b, 0);
    EXPECT_EQ(notify.events, (std::vector<std::string>{"icon 7", "permissions", "permissions"}));
    EXPECT_EQ(m_guild->Roster().Find(&m_a)->GetIcon(), 7u);
    m_guild->RemoveNotify(&notify);
}

// Roles follow the portal's role events; another group's role is refused.
TEST_F(GldCliRosterTest, RolesFollowThePortalGroup) {
    CGldTestGroup other{9, u"Other"};
    CGldTestRole stranger{&other, u"S", 2};
    CGldTestRole added{&m_group, u"D", 5};
    // The call names m_group, but the role itself answers the other group, and that is what the
    // roster has to go by.
    m_guilds->OnGroupRoleAdded(&m_group, &stranger);
    m_guilds->OnGroupRoleAdded(&m_group, &added);
    EXPECT_FALSE(m_guild->Roster().Find(&stranger));
    ASSERT_TRUE(m_guild->Roster().Find(&added));
    EXPECT_EQ(std::u16string(m_guild->Roster().Find(&added)->GetName()), u"D");
    m_guilds->OnGroupRoleRemoved(&m_group, &added);
    EXPECT_FALSE(m_guild->Roster().Find(&added));
    // Five again: the roles of SetUp, with the leader and the pending one counted.
    EXPECT_EQ(m_guild->Roster().Count(), 5u);
}

// Portal-flag permissions are read from and stored to the portal role.
TEST_F(GldCliRosterTest, PortalFlagPermissionsAreThePortalRolesFlags) {
    // Kind 0 goes with flag 1 and kind 13 with flag 4. The leader holds both flags and still lacks
    // kind 15, so rank 1 alone does not grant it. A has flag 4 alone, and B has no flag.
    const struct {
        CGldTestRole* role;
        uint32_t kind;
        bool has;
    } cases[] = {
        {&m_leader, 0, true},  {&m_leader, 13, true},
        {&m_leader, 15, false}, {&m_a, 13, true},
        {&m_a, 0, false},       {&m_b, 13, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_guild->Roster().Find(c.role)->HasPermission(c.kind), c.has) << c.kind;
}

// --- The controlled character --------------------------------------------------

class GldCliPlayerTest : public ChCliTest::CChCliMsgPlayerTest {
protected:
    const char* TestContent() const override { return ""; }
    void SetUp() override {
        ChCliTest::CChCliMsgPlayerTest::SetUp();
        PlCliContextSet(&m_portal);
        // Group, user and roles are in place before the attach, which makes the guild object that
        // the character's guild id then leads to.
        m_portal.groups.push_back(&m_group);
        m_portal.clientUser = &m_user;
        m_user.player = m_player;
        m_group.roles = {&m_leader, &m_officer, &m_member};
        m_guilds = GldCliContextOwn();
        m_guilds->SetSender(&m_sender);
        m_guilds->AttachPortal();
        CharClient::PlayerGuid guid{};
        // Matches the id of m_group: on a little-endian machine the first byte is the low byte of
        // data1, so 5 followed by zeros reads as data1 5.
        guid.bytes[0] = 5;
        m_player->SetGuildGuid(guid);
        Control();
    }
    void TearDown() override {
        m_guilds->DetachPortal();
        m_guilds->SetSender(nullptr);
        PlCliContextSet(nullptr);
        ChCliTest::CChCliMsgPlayerTest::TearDown();
    }

    CGldTestPortal m_portal;
    CGldTestGroup m_group{5, u"Ember"};
    CGldTestUser m_user;
    CGldTestSender m_sender;
    CGldTestRole m_leader{&m_group, u"leader", 1, 1 | 4};
    CGldTestRole m_officer{&m_group, u"officer", 2, 4};
    CGldTestRole m_member{&m_group, u"member", 3};
    GuildClient::CContext* m_guilds = nullptr;
};

// The controlled character's guild needs a real role of the client user.
TEST_F(GldCliPlayerTest, TheControlledCharactersGuildNeedsARealRole) {
    for (const char16_t* role : {u"invited", u"applied", u"none", u""}) {
        // This is the role name the portal user reports, which GetCharacterGuildId checks; the
        // role objects in userRoles play no part in it.
        m_user.groupRoles[&m_group] = role;
        EXPECT_EQ(m_guilds->GetControlledGuild(), nullptr) << CGldTestSender::Narrow(role);
        EXPECT_EQ(m_player->GetGuild(), nullptr);
    }
    m_user.groupRoles[&m_group] = u"officer";
    EXPECT_EQ(m_guilds->GetControlledGuild(), m_guilds->FindGuild(m_group.GetId()));
    EXPECT_EQ(m_player->GetGuild(), m_guilds->GetControlledGuild());
    // Without a portal user for the character the id counts.
    m_user.player = nullptr;
    EXPECT_EQ(m_guilds->GetControlledGuild(), m_guilds->FindGuild(m_group.GetId()));
}

// The client user's role answers the permission checks; an officer may
// edit a member's role but not the leader's, and may grant kind 15 with
// kind 13 alone.
TEST_F(GldCliPlayerTest, TheClientUsersRoleAnswersThePermissionChecks) {
    m_user.groupRoles[&m_group] = u"officer";
    // The role name makes the guild the character's, but there is no role object yet.
    // FindRoleOfUser needs the entry in userRoles that follows, and until then the checks answer
    // no.
    EXPECT_FALSE(m_guilds->HasPermission(13));
    EXPECT_FALSE(m_guilds->GetPlayerRole());
    m_group.userRoles[&m_user] = &m_officer;
    ASSERT_TRUE(m_guilds->GetPlayerRole());
    // The officer holds flag 4 alone, which gives kind 13 and not kind 0.
    EXPECT_TRUE(m_guilds->HasPermission(13));
    EXPECT_FALSE(m_guilds->HasPermission(0));
    CGuild* guild = m_guilds->Find(m_group.GetId());
    ASSERT_TRUE(guild);
    EXPECT_TRUE(guild->GetRoster()->CanCreateRoles());
    // The acting role has rank 2, so the member at rank 3 stands below it and the leader at rank 1
    // above it.
    const IRole* member = guild->Roster().Find(&m_member);
    const IRole* leader = guild->Roster().Find(&m_leader);
    ASSERT_TRUE(member && leader);
    EXPECT_TRUE(member->CanEdit());
    EXPECT_FALSE(leader->CanEdit());
    EXPECT_TRUE(member->CanChangePermission(15));
    EXPECT_TRUE(member->CanChangePermission(13));
    // The officer lacks kind 0 and so cannot hand it out, even to a role it may edit.
    EXPECT_FALSE(member->CanChangePermission(0));
    EXPECT_FALSE(leader->CanChangePermission(15));
    EXPECT_FALSE(guild->CanSetMotd());

    // The lines read icon, new name, then the role meant: (new) for a role being created, or the
    // name the role still has, here member.
    guild->Roster().CreateRole(u"Scout", 4);
    guild->Roster().Find(&m_member)->SetNameAndIcon(u"Recruit", 2);
    EXPECT_EQ(m_sender.sent, (std::vector<std::string>{"role 4 Scout (new)", "role 2 Recruit member"}));
}

}  // namespace
