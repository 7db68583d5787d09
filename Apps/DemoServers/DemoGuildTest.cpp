// The demo servers' guilds: the world's guild lines, the guild they make,
// the portal's group bodies read by the client's own conversion and portal
// context, and the game server's guild requests read with the server's
// definitions and answered.

#include "Apps/DemoServers/DemoGuild.h"

#include "Apps/DemoServers/DemoFuzzRecord.h"
#include "Apps/DemoServers/DemoGuildMsg.h"
#include "Apps/DemoServers/DemoGuildPortal.h"
#include "Apps/DemoServers/DemoGuildTestUtil.h"
#include "Apps/DemoServers/DemoGuildWorld.h"
#include "Apps/DemoServers/DemoPortalTestUtil.h"
#include "Apps/DemoServers/DemoSocial.h"
#include "Core/Basics/GuidText.h"
#include "Game/Portal/Cli/PlCliGroupTestUtil.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Tests/TestBuildPath.h"
#include "Tests/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A group is addressed by a dollar sign before its Guid text. The reading test further down checks
// that the sign is taken off and the Guid ends up in request.to.userId.
std::string DemoGuildTo() {
    return std::string("$") + DEMO_GUILD_ID;
}

}  // namespace

TEST(DemoGuildWorldTest, TheGuildLinesAreCheckedAndWrittenBack) {
    const struct {
        const char* lines;
        const char* error;  // null: read
    } cases[] = {
        {"guild = leader\nguild-member = brannoc@example.com officer\n", nullptr},
        {"guild = member\n", nullptr},
        {"guild = captain\n", "line 6: guild is leader, officer or member"},
        {"guild = leader\nguild = leader\n", "line 7: guild is leader, officer or member, once"},
        {"guild = leader\nguild-member = brannoc@example.com leader\n", "line 7: guild-member is another account"},
        {"guild = leader\nguild-member = demo@example.com member\n", "line 7: guild-member is another account"},
        {"guild = leader\nguild-member = brannoc@example.com member\nguild-member = brannoc@example.com officer\n",
         "line 8: guild-member is another account"},
        {"guild = leader\nguild-member = brannoc@example.com\n", "line 7: guild-member is another account"},
        {"guild = leader\nguild-member = nobody@example.com member\n",
         "guild-member nobody@example.com is no account of the description"},
        {"guild = officer\nguild-member = brannoc@example.com member\n", "guild-member lines need guild = leader"},
    };
    // The expected text is searched for inside the error, so the parser may put more around it. A
    // null error stands for a world that has to parse.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        DemoWorld world;
        std::string error;
        EXPECT_EQ(DemoWorldParse(DemoGuildWorldText(c.lines), &world, &error), c.error == nullptr) << error;
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    // The extra line is added at the very end of the text, in the section of the last account and
    // not of the demo account. So it is no repeated line within one account but a second leader in
    // the world, which has a message of its own naming the first.
    DemoWorld twoLeaders;
    std::string error;
    std::string text = DemoGuildWorldText("guild = leader\n") + "guild = leader\n";
    EXPECT_FALSE(DemoWorldParse(text, &twoLeaders, &error));
    EXPECT_NE(error.find("the guild has a leader already, demo@example.com"), std::string::npos) << error;

    // Writing the world and parsing it again has to give the same guild. The asserts stop the test
    // before accounts and guildMembers are indexed in a world that did not parse.
    const DemoWorld world = DemoGuildWorld();
    DemoWorld again;
    ASSERT_TRUE(DemoWorldParse(DemoWorldFormat(world), &again, &error)) << error;
    EXPECT_EQ(again.accounts[0].guildRank, "leader");
    ASSERT_EQ(again.accounts[0].guildMembers.size(), 1u);
    EXPECT_EQ(again.accounts[0].guildMembers[0],
              std::make_pair(std::string("brannoc@example.com"), std::string("officer")));
    // The rank is looked up by account, although the officer's line stands with the leader's
    // account. An account without a guild gives an empty text.
    EXPECT_EQ(DemoGuildWorldRankOf(again, "brannoc@example.com"), "officer");
    EXPECT_EQ(DemoGuildWorldRankOf(again, "away@example.com"), "");
}

// The world `make run` and the stage tests serve: the demo account, its
// characters, its guild and its friend, joined as they join them.
TEST(DemoGuildWorldTest, TheShippedGuildLinesMakeTheAccountLeaderAndItsFriendOfficer) {
    // The account header has to come first, because the files' opening lines carry no meaning
    // without the account they belong to. The verifier and the salt are short fillers, as no
    // sign-in takes place here.
    std::string text =
        std::string("[account demo@example.com]\nuser-id = ") + kDemoGuildOwnId + "\nsalt = 00\nverifier = 02\n";
    for (const char* file : {"DemoCharacters.txt", "DemoGuild.txt", "DemoFriend.txt"}) {
        const std::vector<uint8_t> bytes = TestReadFile(std::string(KX_SOURCE_DIR) + "/Apps/DemoServers/" + file);
        // An unreadable file would otherwise show up later as a parse error or as a guild with too
        // few members; here the failure names the file.
        ASSERT_FALSE(bytes.empty()) << file;
        text.append(bytes.begin(), bytes.end());
    }
    DemoWorld world;
    std::string error;
    ASSERT_TRUE(DemoWorldParse(text, &world, &error)) << error;
    const std::optional<DemoGuild> guild = DemoGuildOfWorld(world, kDemoGuildNow);
    ASSERT_TRUE(guild);
    // At least two, not exactly two, so the shipped guild may grow. What stays fixed is the order:
    // the leader first, then the friend.
    ASSERT_GE(guild->members.size(), 2u);
    EXPECT_EQ(guild->members[0].userName + " " + guild->members[0].role, "kx2:demo Flamewarden");
    EXPECT_EQ(guild->members[1].userName + " " + guild->members[1].role, "kx2:Brannoc.4821 Ember Knight");
}

// Checks the guild built from world lines at a fixed time: its people, then the app data, then the
// events. Members, entries and role data are joined into texts and compared as whole lists, so a
// wrong order or an extra entry fails as well as a wrong value.
TEST(DemoGuildTest, TheWorldsGuildHasItsRanksMembersAndData) {
    EXPECT_FALSE(DemoGuildOfWorld(DemoWorld{}, kDemoGuildNow)) << "no guild lines, no guild";
    const std::optional<DemoGuild> guild = DemoGuildOfWorld(DemoGuildWorld(), kDemoGuildNow);
    ASSERT_TRUE(guild);
    EXPECT_EQ(DemoGuildGuidText(guild->id), DEMO_GUILD_ID);
    EXPECT_EQ(guild->name, "Order of the Ember Tide");
    std::vector<std::string> members;
    for (const DemoGuildMember& member : guild->members)
        members.push_back(member.userName + " " + member.role);
    EXPECT_EQ(members, (std::vector<std::string>{"kx2:demo Flamewarden", "kx2:Brannoc.4821 Ember Knight",
                                                 "kx2:Seren.2210 Kindling", "kx2:Tovald.7391 Kindling"}));
    ASSERT_EQ(guild->roles.size(), 3u);
    // The mask is compared with itself and not with true, so the check also holds if the flag has
    // more than one bit. The leading role carries the portal's Admin flag and the second does not.
    EXPECT_EQ(guild->roles[0].flags & PORTAL_GROUP_FLAG_ADMIN, unsigned(PORTAL_GROUP_FLAG_ADMIN));
    EXPECT_EQ(guild->roles[1].flags & PORTAL_GROUP_FLAG_ADMIN, 0u);
    EXPECT_TRUE(DemoGuidEqual(guild->motdAuthor, DemoGuildId(kDemoGuildBrannocId))) << "the officer wrote it";

    // The values as the client's converters read them.
    std::vector<std::string> entries;
    // Each entry becomes its key, scope and value with a blank between them. The emblem's flags
    // stand third in its text, before the three colours, and the message of the day carries its
    // author's Guid before the text.
    for (const DemoGuildEntry& entry : DemoGuildAppData(*guild))
        entries.push_back(entry.key + " " + entry.scope + " " + entry.value);
    EXPECT_EQ(entries, (std::vector<std::string>{
                           "emblem kx2 1,2,0,12,11,1",
                           "motd kx2 1;" + std::string(kDemoGuildBrannocId) +
                               ";Muster at the Lowlands keep at dusk. Bring banners and a full quiver.",
                           "tag kx2 1;EMBR",
                           "inf_available kx2.12 12500",
                           "upgrade_level_0 kx2.12 2",
                           "upgrade_level_1 kx2.12 1",
                           "upgrade_level_2 kx2.12 3",
                           "upgrade_level_3 kx2.12 0",
                           "tech_inventory_1 kx2.12 1",
                           "tech_inventory_3 kx2.12 1",
                           "tech_inventory_4 kx2.12 1",
                           "tech_inventory_6 kx2.12 2",
                           "tech_inventory_9 kx2.12 3",
                           "tech_inventory_11 kx2.12 1",
                       }));
    std::vector<std::string> role;
    for (const DemoGuildEntry& entry : DemoGuildRoleAppData(guild->roles[0]))
        role.push_back(entry.key + " " + entry.scope + " " + entry.value);
    // fg== decodes to the single byte 0x7E, which has bits 1 to 6 set: the leader holds the six
    // permissions with ids 1 to 6, Admin among them, and bit 0 stays clear.
    EXPECT_EQ(role, (std::vector<std::string>{"icon kx2 7", "permissions kx2 fg=="}));

    // Events of every list, change ids rising, the guild's after them.
    unsigned perList[DEMO_GUILD_LISTS] = {};
    // Starting at 0 with a strict comparison also demands that the first event's id is above zero,
    // and that no two events share an id.
    uint32_t last = 0;
    for (const DemoGuildEvent& event : guild->events) {
        ++perList[unsigned(event.list)];
        EXPECT_GT(event.changeId, last);
        last = event.changeId;
    }
    // The lists hold 1, 1, 2 and 2 events, six together, so none of the four is left empty.
    EXPECT_EQ(std::vector<unsigned>(perList, perList + DEMO_GUILD_LISTS), (std::vector<unsigned>{1, 1, 2, 2}));
    const Guid leader = DemoGuildId(kDemoGuildOwnId);
    // The user list is the Guid's 16 raw bytes in Base64, not its text form. The helper is the
    // same one the permissions use.
    EXPECT_EQ(guild->events[3].value, "1;6;103;50;0;" + DemoGuildBase64(&leader, sizeof(leader)) + ";")
        << "the influence event's user list ends in its own text";
    // A std::string can hold a zero character that a C string comparison would overlook, so it is
    // looked for on its own.
    EXPECT_EQ(guild->events[3].value.find('\0'), std::string::npos);
    // The guild's own number lies past its last event. A watch that remembers it can later ask for
    // the events from there on without getting the old ones again.
    EXPECT_GT(guild->changeId, last);
}

// Refused creations first, then one that works, then a message of the day and a leave on the
// world's guild. The revision tells that some guild has changed, the change id that this one has.
TEST(DemoGuildTest, CreationsAndChangesAreCheckedAndRaiseTheChangeId) {
    CDemoGuilds guilds(DemoGuildOfWorld(DemoGuildWorld(), kDemoGuildNow));
    // The creator's role is left empty, because Create fills it in: he comes out as Chief, the
    // first of the three role names.
    const DemoGuildMember creator{DemoGuildId("11111111-2222-3333-4444-555555555555"), "kx2:away", ""};
    const auto creation = [](std::u16string name, std::u16string tag) {
        return DemoGuildCreation{std::move(name), std::move(tag), {u"Chief", u"Second", u"Rank"}};
    };
    // The first two cases differ from the existing name and tag in case alone, so the comparison
    // has to ignore case. The others break one rule each: a blank name, an empty tag, a name one
    // character too long, a tag of seven characters, and an empty name for the second role.
    const struct {
        DemoGuildCreation creation;
        uint64_t result;
    } cases[] = {
        {creation(u"order of the ember tide", u"NEW"), DEMO_GUILD_RESULT_NAME_TAKEN},
        {creation(u"Ashen Vow", u"embr"), DEMO_GUILD_RESULT_NAME_TAKEN},
        {creation(u"  ", u"ASH"), DEMO_GUILD_RESULT_BAD_NAME},
        {creation(u"Ashen Vow", u""), DEMO_GUILD_RESULT_BAD_NAME},
        {creation(std::u16string(DEMO_GUILD_NAME_CHARS + 1, u'a'), u"ASH"), DEMO_GUILD_RESULT_BAD_NAME},
        {creation(u"Ashen Vow", u"ASHENVO"), DEMO_GUILD_RESULT_BAD_NAME},
        {DemoGuildCreation{u"Ashen Vow", u"ASH", {u"Chief", u"", u"Rank"}}, DEMO_GUILD_RESULT_BAD_NAME},
    };
    // Taken before the loop and compared after it, so one refused creation that still touched the
    // guilds would show.
    const uint32_t revision = guilds.GetRevision();
    for (const auto& c : cases) {
        Guid id;
        EXPECT_EQ(guilds.Create(creator, c.creation, kDemoGuildNow, &id), c.result);
        // A refusal has to leave a zero id, so that the caller cannot take it for a guild.
        EXPECT_TRUE(DemoGuidIsZero(id));
    }
    EXPECT_EQ(guilds.GetRevision(), revision) << "refusals change nothing";
    EXPECT_TRUE(guilds.GuildsOf(creator.userId).empty());

    Guid made;
    ASSERT_EQ(guilds.Create(creator, creation(u"Ashen Vow", u"ASH"), kDemoGuildNow, &made), DEMO_GUILD_RESULT_SUCCESS);
    const std::optional<DemoGuild> guild = guilds.Find(made);
    ASSERT_TRUE(guild);
    EXPECT_EQ(guild->roles[0].name, "Chief");
    // Ranks follow the order of the role names, counted from 1: the third name gets rank 3.
    EXPECT_EQ(guild->roles[2].rank, 3u);
    ASSERT_EQ(guild->members.size(), 1u);
    EXPECT_EQ(guild->members[0].role, "Chief");
    EXPECT_FALSE(guild->emblem) << "a new guild has no emblem";
    EXPECT_EQ(guilds.GuildsOf(creator.userId).size(), 1u);

    const Guid world = DemoGuildId(DEMO_GUILD_ID);
    // The creator leads a guild by now, but not this one. Membership is checked in the guild that
    // is addressed.
    EXPECT_EQ(guilds.SetMotd(world, creator.userId, u"not mine", kDemoGuildNow), DEMO_GUILD_RESULT_NOT_MEMBER);
    const uint32_t before = guilds.Find(world)->changeId;
    EXPECT_EQ(guilds.SetMotd(world, DemoGuildId(kDemoGuildOwnId), u"Ride\tat dawn", kDemoGuildNow),
              DEMO_GUILD_RESULT_SUCCESS);
    // A copy, so the checks below look at one state of the guild.
    const DemoGuild changed = *guilds.Find(world);
    EXPECT_GT(changed.changeId, before);
    // The event carries the author and the text in the same form as the app data. The tab in the
    // request has become a blank.
    EXPECT_EQ(changed.events.back().value, "1;" + std::string(kDemoGuildOwnId) + ";Ride at dawn");
    // Not strictly greater: the guild's number already lies past the last event, so the new event
    // may take that very number while the guild moves on.
    EXPECT_GE(changed.events.back().changeId, before);
    EXPECT_TRUE(guilds.Leave(world, DemoGuildId(kDemoGuildBrannocId)));
    EXPECT_FALSE(guilds.Leave(world, DemoGuildId(kDemoGuildBrannocId))) << "gone already";
}

// The portal's bodies through the client's conversion and portal context
// (with the guild module's converters, when it registered them).
namespace PortalClient {
namespace {

// What a body hands the guild module's converters, in document order: each
// role's and the group's app-data keys and each event list.
std::string DemoGuildElementText(const RapidXml::IXElem* element) {
    // Name, value and scope are read by their lengths and not as ended texts. An element without a
    // scope gives an empty middle part, so two blanks then stand side by side.
    unsigned bytes = 0;
    const char* scope = element->AttributeValue("scope", -1, &bytes);
    return std::string(element->Name(), element->NameLength()) + " " + (scope ? std::string(scope, bytes) : "") + " " +
           std::string(element->Value(), element->ValueLength());
}

// Flattens the notices into one list of texts, which lets a test check contents and order by
// index: first the roles' app data, then the group's, then the event lists.
std::vector<std::string> DemoGuildConverted(const std::vector<DemoSocialNotice>& notices) {
    std::vector<std::string> seen;
    for (const DemoSocialNotice& notice : notices) {
        // The parser is handed writable text, so it gets a copy and the const notice stays intact.
        // The elements are used while that copy is still alive.
        std::string text = notice.body;
        RapidXml::CXParser parser(4096, 4096);
        const RapidXml::IXElem* body = parser.Parse(text.data());
        const RapidXml::IXElem* roles = RapidXml::XFirstChild(RapidXml::XFirstChild(body, "Rules"), "Roles");
        // The null name in the inner loop takes a child of whatever name, since each app-data key
        // is an element named after itself.
        for (const RapidXml::IXElem* role = RapidXml::XFirstChild(roles, "Role"); role;
             role = role->NextSibling("Role")) {
            for (const RapidXml::IXElem* key = RapidXml::XFirstChild(RapidXml::XFirstChild(role, "AppData"), nullptr);
                 key; key = key->NextSibling())
                seen.push_back("role " + DemoGuildElementText(key));
        }
        for (const RapidXml::IXElem* key = RapidXml::XFirstChild(RapidXml::XFirstChild(body, "AppData"), nullptr); key;
             key = key->NextSibling())
            seen.push_back("app " + DemoGuildElementText(key));
        for (const RapidXml::IXElem* list = RapidXml::XFirstChild(body, "Events"); list;
             list = list->NextSibling("Events")) {
            unsigned events = 0;
            // An event counts when it has both an age and a change id, so one written without
            // either lowers the number in the text and fails the test.
            for (const RapidXml::IXElem* event = RapidXml::XFirstChild(list, "Event"); event;
                 event = event->NextSibling("Event"))
                events += event->AttributeValue("age") && event->AttributeValue("changeId") ? 1 : 0;
            // A whole body gives a text such as "events motd kx2 2 fresh", a change "events motd
            // kx2 1". The last word comes from NewBeginning, which belongs to the body and is
            // therefore repeated for each of its lists.
            seen.push_back("events " + std::string(list->AttributeValue("type")) + " " + list->AttributeValue("scope") +
                           " " + std::to_string(events) +
                           (RapidXml::XFirstChild(body, "NewBeginning") ? " fresh" : ""));
        }
    }
    return seen;
}

// Puts the server's guilds, social side and portal next to a client's portal context. What Serve
// and TakeChanges return is fed to that context by the tests, so both ends are checked without a
// connection.
class DemoGuildPortalTest : public PlCliGroupTestBase {
protected:
    // Looks in the client's context and not in m_guilds, so it shows what the notices have told
    // the client so far.
    IGroup* WorldGuild() { return m_context.FindGroup(DemoGuildId(DEMO_GUILD_ID)); }
    // Asks for members and rules each time and adds the lists given. The app data are not asked
    // for, yet the notice carries their 14 entries.
    DemoSocialAnswer Watch(const std::string& lists) {
        return m_portal.Serve(DemoSocialRead("Group/SetWatch", DemoGuildTo(),
                                             "<Request><Parts><Members/><Rules/>" + lists + "</Parts></Request>"),
                              m_social);
    }

    // The order of these members matters: they are built from top to bottom, and each later one
    // takes the world or a pointer to the guilds before it.
    const DemoWorld m_world = DemoGuildWorld();
    CDemoGuilds m_guilds{DemoGuildOfWorld(m_world, std::chrono::system_clock::now())};
    CDemoSocial m_social{m_world, m_world.accounts[0], &m_guilds};
    CDemoGuildPortal m_portal{&m_guilds, m_world.accounts[0].userId};
};

TEST_F(DemoGuildPortalTest, TheSignInAndTheWatchGiveTheClientTheWholeGuild) {
    // The sign-in notices come first, because the client learns of its own user and his groups
    // from them. Without them the guild would not be found below.
    DemoPortalFeed(&m_context, m_social.SignInNotices());
    m_context.SetClientUser();
    IGroup* guild = WorldGuild();
    ASSERT_NE(guild, nullptr) << "the own user's groups name the guild";
    EXPECT_EQ(PlGroupTestText(guild->GetName()), "Order of the Ember Tide");
    EXPECT_EQ(guild->GetGroupType(), uint32_t(PORTAL_GROUP_TYPE_GUILD));
    EXPECT_TRUE(guild->IsJoined());

    // The watch is answered by code alone. The group's data come as a separate notice, which has
    // to be fed to the client before members and roles can be checked.
    const DemoSocialAnswer watched =
        Watch("<Events type=\"motd\" scope=\"kx2\"/><Events type=\"upgrades\" scope=\"kx2.12\"/>");
    ASSERT_EQ(watched.code, 0) << watched.result;
    EXPECT_TRUE(watched.body.empty()) << "a watch is answered without a body";
    ASSERT_EQ(watched.notices.size(), 1u);
    // Blanks of the guild's name are shown as question marks in the result text. The four events
    // are two of each watched list; the lists not asked for are left out.
    EXPECT_EQ(watched.notices[0].result,
              "group Order?of?the?Ember?Tide whole: 4 members, 3 roles, 14 app data, lists motd,upgrades 4 events");
    DemoPortalFeed(&m_context, watched.notices);
    EXPECT_EQ(guild->CountMembers(), 4u);
    EXPECT_EQ(PlGroupTestUser(guild->GetLeader()), "u1");
    IRole* officer = guild->FindRole(u"Ember Knight");
    ASSERT_NE(officer, nullptr);
    EXPECT_EQ(officer->GetRank(), 2u);
    // HasPermission asks for a portal flag here, which is separate from the permission bits in the
    // role's app data.
    EXPECT_TRUE(officer->HasPermission(PORTAL_GROUP_FLAG_DESIGN));
    EXPECT_FALSE(officer->HasPermission(PORTAL_GROUP_FLAG_ADMIN));
    EXPECT_TRUE(guild->FindRole(u"Flamewarden")->IsLeader());
    // The same object is expected, not just an equal one: the member's role resolves to the role
    // found by name.
    EXPECT_EQ(guild->FindRoleOfUser(User(2)), officer);

    const std::vector<std::string> converted = DemoGuildConverted(watched.notices);
    // Three roles with two keys each (icon and permissions) fill places 0 to 5, the 14 app data 6
    // to 19 and the two event lists 20 and 21. So place 9 is the fourth app-data entry.
    ASSERT_EQ(converted.size(), 6u + 14u + 2u);
    EXPECT_EQ(converted[0], "role icon kx2 7");
    EXPECT_EQ(converted[1], "role permissions kx2 fg==");
    EXPECT_EQ(converted[6], "app emblem kx2 1,2,0,12,11,1");
    EXPECT_EQ(converted[9], "app inf_available kx2.12 12500");
    EXPECT_EQ(converted[20], "events motd kx2 2 fresh");
    EXPECT_EQ(converted[21], "events upgrades kx2.12 2 fresh");
}

// Changes are made straight on m_guilds, as the game server would make them, and the portal has to
// find them by itself when TakeChanges is called.
TEST_F(DemoGuildPortalTest, ChangesOfTheGameServerReachTheWatchingConnection) {
    DemoPortalFeed(&m_context, m_social.SignInNotices());
    m_context.SetClientUser();
    // The state at the portal's start counts as known, so the first call does not tell the client
    // again what the sign-in has told it.
    EXPECT_TRUE(m_portal.TakeChanges(m_social).empty()) << "nothing changed yet";
    // The watch has to come before the change: it fixes from which change id on this connection
    // still has to be told.
    ASSERT_EQ(Watch("<Events type=\"motd\" scope=\"kx2\"/>").code, 0);
    const Guid own = m_world.accounts[0].userId;
    ASSERT_EQ(m_guilds.SetMotd(DemoGuildId(DEMO_GUILD_ID), own, u"Ride at dawn", std::chrono::system_clock::now()),
              DEMO_GUILD_RESULT_SUCCESS);
    const std::vector<DemoSocialNotice> changed = m_portal.TakeChanges(m_social);
    // One notice, about the group. The message of the day does not alter whose guilds the account
    // has, so no user information goes with it.
    ASSERT_EQ(changed.size(), 1u);
    // The app data come complete with their 14 entries, while of the list just the one new event
    // is sent, not the two older ones.
    EXPECT_EQ(changed[0].result, "group Order?of?the?Ember?Tide changed: 14 app data, lists motd 1 events");
    EXPECT_EQ(changed[0].body.find("NewBeginning"), std::string::npos) << "no new beginning";
    DemoPortalFeed(&m_context, changed);
    const std::vector<std::string> converted = DemoGuildConverted(changed);
    // The same places as after a watch, with one list in place of two: 21 texts, the last at place
    // 20. The message is the second app-data entry, hence place 7.
    ASSERT_EQ(converted.size(), 6u + 14u + 1u) << "the roles, the app data and the list's new event";
    EXPECT_EQ(converted[7], "app motd kx2 1;" + std::string(kDemoGuildOwnId) + ";Ride at dawn");
    EXPECT_EQ(converted[20], "events motd kx2 1");
    EXPECT_EQ(WorldGuild()->CountMembers(), 4u) << "a change carries the members";
    EXPECT_TRUE(m_portal.TakeChanges(m_social).empty()) << "told once";

    // A guild made on the game server: the own user's groups anew.
    Guid made;
    // The same account makes a second guild, so his memberships change while the watched guild
    // does not.
    ASSERT_EQ(
        m_guilds.Create(DemoGuildMember{own, "kx2:demo", ""}, {u"Ashen Vow", u"ASH", {u"Chief", u"Second", u"Rank"}},
                        std::chrono::system_clock::now(), &made),
        DEMO_GUILD_RESULT_SUCCESS);
    const std::vector<DemoSocialNotice> joined = m_portal.TakeChanges(m_social);
    ASSERT_EQ(joined.size(), 1u);
    // The new guild is not watched, so it brings no group notice. The client learns of it from the
    // user information and can then find it by its id.
    EXPECT_EQ(joined[0].command, "UserInfo");
    DemoPortalFeed(&m_context, joined);
    ASSERT_NE(m_context.FindGroup(made), nullptr);
    EXPECT_EQ(PlGroupTestText(m_context.FindGroup(made)->GetName()), "Ashen Vow");
}

// The leader's role data requests: a rank moves a role to a tier, flags
// replace its portal flags; the leading role, an unknown one, a second
// leader and a role members hold (clearing) are refused.
TEST_F(DemoGuildPortalTest, RoleDataMovesARoleAndSetsItsFlags) {
    // The cases run in this order on one guild and build on each other: the second expects rank 4,
    // which the first has set, and shows that flags sent alone keep the rank. Neither a rank nor
    // flags in the last case means clearing, refused because two members are Kindling.
    const struct {
        const char* body;
        int32_t code;
        const char* result;
    } cases[] = {
        {"<Request><Name>Kindling</Name><Rank>4</Rank></Request>", 0, "role Kindling rank 4 flags "},
        {"<Request><Name>Kindling</Name><Flags><Admin/><Talk/></Flags></Request>", 0, "role Kindling rank 4 flags "},
        {"<Request><Name>Flamewarden</Name><Rank>3</Rank></Request>", DEMO_SOCIAL_ERR_NOT_SERVED,
         "not served: the leading role keeps its data"},
        {"<Request><Name>Squire</Name><Rank>3</Rank></Request>", DEMO_SOCIAL_ERR_NOT_SERVED,
         "not served: no role Squire"},
        {"<Request><Name>Kindling</Name><Rank>1</Rank></Request>", DEMO_SOCIAL_ERR_NOT_SERVED,
         "not served: one role leads"},
        {"<Request><Name>Kindling</Name></Request>", DEMO_SOCIAL_ERR_NOT_SERVED,
         "not served: members hold the role Kindling"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const DemoSocialAnswer answer = m_portal.Serve(DemoSocialRead("Group/SetRoleData", DemoGuildTo(), c.body), m_social);
        EXPECT_EQ(answer.code, c.code) << answer.result;
        // Searching backwards from place 0 finds a match at the very beginning alone, so this
        // compares the start of the text. The flags' number after it is left open.
        EXPECT_EQ(answer.result.rfind(c.result, 0), 0u) << answer.result;
    }
    // Read from the guilds again and not from an answer: the refused rank 1 has left rank 4 in
    // place, and the flags are exactly the two sent, with nothing kept from before.
    const std::optional<DemoGuild> guild = m_guilds.Find(DemoGuildId(DEMO_GUILD_ID));
    ASSERT_TRUE(guild.has_value());
    const DemoGuildRole* kindling = guild->FindRole(std::string("Kindling"));
    ASSERT_NE(kindling, nullptr);
    EXPECT_EQ(kindling->rank, 4u);
    EXPECT_EQ(kindling->flags, unsigned(PORTAL_GROUP_FLAG_ADMIN | PORTAL_GROUP_FLAG_TALK));
    // A rank that is no number fails while the request is read, before the portal or a guild is
    // asked.
    const std::string badRank = "<Request><Name>Kindling</Name><Rank>x</Rank></Request>";
    DemoSocialRequest request;
    std::string reason;
    EXPECT_FALSE(DemoSocialReadRequest("Group/SetRoleData", DemoGuildTo(),
                                       reinterpret_cast<const uint8_t*>(badRank.data()), badRank.size(), &request,
                                       &reason));
    EXPECT_EQ(reason, "Rank is no rank of the guild");
}

// The refusals come first, while the account is still a member, so each has its own reason: an
// unknown group twice, a role the guild does not have, and clearing a role that members hold.
TEST_F(DemoGuildPortalTest, LeavingTakesTheClientOutAndOtherGroupRequestsAreRefused) {
    DemoPortalFeed(&m_context, m_social.SignInNotices());
    m_context.SetClientUser();
    const struct {
        const char* path;
        std::string to;
        std::string body;
        int32_t code;
    } refused[] = {
        {"Group/GetGroupInfo", "$11111111-2222-3333-4444-555555555555", "<Request/>", DEMO_SOCIAL_ERR_NOT_SERVED},
        {"Group/Invite", "$11111111-2222-3333-4444-555555555555", "<Request><UserName>kx2:away</UserName></Request>",
         DEMO_SOCIAL_ERR_NOT_SERVED},
        {"Group/SetRole", DemoGuildTo(),
         std::string("<Request><UserId>") + kDemoGuildBrannocId + "</UserId><UserRole>Squire</UserRole></Request>",
         DEMO_SOCIAL_ERR_NOT_SERVED},
        {"Group/SetRoleData", DemoGuildTo(), "<Request><Name>Kindling</Name></Request>", DEMO_SOCIAL_ERR_NOT_SERVED},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path);
        const DemoSocialAnswer answer = m_portal.Serve(DemoSocialRead(c.path, c.to, c.body), m_social);
        EXPECT_EQ(answer.code, c.code) << answer.result;
        // A refused request must not send the client a change that did not happen.
        EXPECT_TRUE(answer.notices.empty());
    }
    // Unlike a watch, this request gets the group information in the answer's own body, with Reply
    // as the root element.
    const DemoSocialAnswer info =
        m_portal.Serve(DemoSocialRead("Group/GetGroupInfo", DemoGuildTo(), "<Request><Rules/></Request>"), m_social);
    ASSERT_EQ(info.code, 0) << info.result;
    EXPECT_EQ(info.body.rfind("<Reply>", 0), 0u) << info.body;

    // SetRole for the own user with an empty role means leaving. The account is the guild's single
    // leader, and the rule of DemoGuildSetMemberRole that keeps the last leader in his rank does
    // not hold him back here.
    const DemoSocialAnswer left = m_portal.Serve(
        DemoSocialRead("Group/SetRole", DemoGuildTo(),
                       std::string("<Request><UserId>") + kDemoGuildOwnId + "</UserId><UserRole></UserRole></Request>"),
        m_social);
    ASSERT_EQ(left.code, 0) << left.result;
    EXPECT_EQ(left.result, "left Order?of?the?Ember?Tide");
    DemoPortalFeed(&m_context, left.notices);
    // The client still knows the group after leaving but is no longer joined to it. Four members
    // less the one who left make three.
    ASSERT_NE(WorldGuild(), nullptr);
    EXPECT_FALSE(WorldGuild()->IsJoined());
    EXPECT_EQ(WorldGuild()->CountMembers(), 3u);
    // Membership is checked again for each watch, so a request that would have been served before
    // is refused now.
    EXPECT_EQ(
        m_portal
            .Serve(DemoSocialRead("Group/SetWatch", DemoGuildTo(), "<Request><Parts><Members/></Parts></Request>"),
                   m_social)
            .code,
        DEMO_SOCIAL_ERR_NOT_SERVED)
        << "no longer a member";
}

}  // namespace
}  // namespace PortalClient

// Reads requests without a portal or a guild: what an event list may be is decided while reading.
TEST(DemoGuildPortalReadTest, WatchesNameTheGuildsListsOnly) {
    // Type and scope have to fit together: influence goes with kx2.12 and motd with kx2, and each
    // is refused with the other's scope. An unknown type and a list without one get the same
    // message. An empty Parts element is fine and asks for nothing.
    const struct {
        const char* body;
        const char* error;  // null: read
        unsigned parts;
        size_t lists;
    } cases[] = {
        {"<Request><Parts><Members/><Rules/></Parts></Request>", nullptr, PORTAL_PART_MEMBERS | PORTAL_PART_RULES, 0},
        {"<Request><Parts><AppData/><Events type=\"influence\" scope=\"kx2.12\"/>"
         "<Events type=\"influence\" scope=\"kx2.12\"/></Parts></Request>",
         nullptr, PORTAL_PART_APP_DATA, 1},
        {"<Request><Parts><Events type=\"influence\" scope=\"kx2\"/></Parts></Request>", "an event list of a type", 0,
         0},
        {"<Request><Parts><Events type=\"motd\" scope=\"kx2.12\"/></Parts></Request>", "an event list of a type", 0, 0},
        {"<Request><Parts><Events type=\"bank\" scope=\"kx2\"/></Parts></Request>", "an event list of a type", 0, 0},
        {"<Request><Parts><Events scope=\"kx2\"/></Parts></Request>", "an event list of a type", 0, 0},
        {"<Request><Parts/></Request>", nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        DemoSocialRequest request;
        std::string reason;
        const std::string body = c.body;
        EXPECT_EQ(DemoSocialReadRequest("Group/SetWatch", DemoGuildTo(), reinterpret_cast<const uint8_t*>(body.data()),
                                        body.size(), &request, &reason),
                  c.error == nullptr)
            << reason;
        if (c.error) {
            EXPECT_NE(reason.find(c.error), std::string::npos) << reason;
            // After a refusal the request's fields are not looked at, since reading stopped on the
            // way.
            continue;
        }
        EXPECT_EQ(request.parts, c.parts);
        EXPECT_EQ(request.eventLists.size(), c.lists);
        EXPECT_TRUE(DemoGuidEqual(request.to.userId, DemoGuildId(DEMO_GUILD_ID)));
    }
    // Nine elements are more than the four lists a guild has. They have to be read all the same,
    // because the same list is kept once.
    std::string many = "<Request><Parts>";
    for (int i = 0; i < 9; ++i)
        many += "<Events type=\"motd\" scope=\"kx2\"/>";
    many += "</Parts></Request>";
    DemoSocialRequest request;
    std::string reason;
    EXPECT_TRUE(DemoSocialReadRequest("Group/SetWatch", DemoGuildTo(), reinterpret_cast<const uint8_t*>(many.data()),
                                      many.size(), &request, &reason))
        << "one list named again and again is one list";
    EXPECT_EQ(request.eventLists.size(), 1u);
    // One byte above the limit for a token, so the role's name is refused for its length before a
    // guild could look it up.
    std::string role =
        "<Request><UserRole>" + std::string(DEMO_SOCIAL_TOKEN_BYTES + 1, 'r') + "</UserRole></Request>";
    EXPECT_FALSE(DemoSocialReadRequest("Group/SetRole", DemoGuildTo(), reinterpret_cast<const uint8_t*>(role.data()),
                                       role.size(), &request, &reason));
}

// The game server's side.
namespace {

// The game server's side on the same world, with a fixed time. The guilds stand before the game
// object because it keeps working on them; the tests look into them to see what a request has
// changed.
class DemoGuildGameTest : public testing::Test {
protected:
    const DemoWorld m_world = DemoGuildWorld();
    CDemoGuilds m_guilds{DemoGuildOfWorld(m_world, kDemoGuildNow)};
    CDemoGuildGame m_game{&m_guilds, DemoGuildMember{m_world.accounts[0].userId, "kx2:demo", ""}};
};

}  // namespace

TEST(DemoGuildMsgTest, RequestsAreReadAsTheClientPacksThem) {
    // The fields are written in the order of the message: request id, name, tag and the three role
    // names. A reader that swaps two of them fails on the differing texts.
    const DemoGuildRequest create = DemoGuildDecoded(CDemoMsgWriter(DEMO_GUILD_REQUEST_CREATE)
                                                         .Varint(7)
                                                         .String(u"Ashen Vow")
                                                         .String(u"ASH")
                                                         .String(u"Chief")
                                                         .String(u"Second")
                                                         .String(u"Rank"));
    EXPECT_EQ(create.requestId, 7u);
    EXPECT_EQ(create.creation.name, u"Ashen Vow");
    EXPECT_EQ(create.creation.tag, u"ASH");
    EXPECT_EQ(create.creation.roles[0], u"Chief");
    EXPECT_EQ(create.creation.roles[2], u"Rank");
    // The upper edge: name and first role have exactly the allowed length and the tag has six
    // characters. One more character in the name fails to unpack further down.
    const DemoGuildRequest longest = DemoGuildDecoded(CDemoMsgWriter(DEMO_GUILD_REQUEST_CREATE)
                                                          .Varint(8)
                                                          .String(std::u16string(DEMO_GUILD_NAME_CHARS, u'a'))
                                                          .String(u"ASHENV")
                                                          .String(std::u16string(DEMO_GUILD_ROLE_CHARS, u'r'))
                                                          .String(u"b")
                                                          .String(u"c"));
    EXPECT_EQ(longest.creation.name.size(), size_t(DEMO_GUILD_NAME_CHARS)) << "the client's longest name reads";
    EXPECT_EQ(longest.creation.roles[0].size(), size_t(DEMO_GUILD_ROLE_CHARS));

    // 300 does not fit into one byte, so the request id is also tried in a longer varint form.
    const DemoGuildRequest motd =
        DemoGuildDecoded(CDemoMsgWriter(DEMO_GUILD_REQUEST_MOTD).Varint(300).String(u"Ride at dawn"));
    EXPECT_EQ(motd.requestId, 300u);
    EXPECT_EQ(motd.motd, u"Ride at dawn");

    // The five words and the flags byte come in another order than the emblem's text: the byte 9
    // is sent last but stands third in "3,4,9,5,6,7".
    const DemoGuildRequest emblem =
        DemoGuildDecoded(CDemoMsgWriter(DEMO_GUILD_REQUEST_EMBLEM).Word(3).Word(4).Word(5).Word(6).Word(7).Byte(0x9));
    EXPECT_EQ(DemoGuildEmblemValue(emblem.emblem), "3,4,9,5,6,7");
    // Without a request id the server has nothing to address a result to, so such a request is
    // answered by other messages or not at all.
    EXPECT_FALSE(emblem.hasRequestId);

    const Guid id = DemoGuildId(DEMO_GUILD_ID);
    // The group id travels as the Guid's 16 raw bytes, not as text.
    const DemoGuildRequest represent =
        DemoGuildDecoded(CDemoMsgWriter(DEMO_GUILD_REQUEST_REPRESENT).Raw(&id, sizeof(id)));
    EXPECT_TRUE(DemoGuidEqual(represent.groupId, id));

    // 261 is above 255, so the last field has to be taken as a whole word for the message to come
    // out right.
    const DemoGuildRequest order =
        DemoGuildDecoded(CDemoMsgWriter(DEMO_GUILD_REQUEST_QUEUE_ORDER).Varint(9).Byte(2).Word(3).Word(261));
    EXPECT_EQ(order.requestId, 9u);

    // Texts longer than the client's room do not unpack.
    CDemoFuzzRecord record;
    // The unpacking itself refuses the text, so no check of the guild's rules is reached.
    EXPECT_FALSE(DemoGuildUnpack(CDemoMsgWriter(DEMO_GUILD_REQUEST_CREATE)
                                     .Varint(1)
                                     .String(std::u16string(DEMO_GUILD_NAME_CHARS + 1, u'a'))
                                     .String(u"A")
                                     .String(u"a")
                                     .String(u"b")
                                     .String(u"c"),
                                 &record));
    EXPECT_EQ(DemoGuildClientName(DEMO_GUILD_REQUEST_MOTD), "GuildSetMotd(151)");
    // The definitions looked up here are those of the client's messages; a number the server sends
    // has none among them.
    EXPECT_EQ(DemoGuildClientDef(DEMO_GUILD_MSG_RESULT), nullptr) << "a message the server sends";
}

// The names fix the order of the entry: the player's key, the guild's tag and emblem, then the
// queue, whose items stand between a begin and an end.
TEST_F(DemoGuildGameTest, TheEntryNamesThePlayersGuildWithItsTagEmblemAndQueue) {
    const DemoMsgOuts entry = m_game.EntryMsgs();
    EXPECT_EQ(DemoMsgNames(entry),
              (std::vector<std::string>{"PlayerKey(156)", "GuildTag(588)", "GuildEmblem(591)", "GuildQueueBegin(578)",
                                        "GuildQueueItem(577)", "GuildQueueItem(577)", "GuildQueueEnd(576)"}));
    const std::vector<uint8_t>& key = entry[0].message.Bytes();
    // Makes sure of the 16 bytes before the pointer is set back by them from the end.
    ASSERT_GE(key.size(), 16u);
    EXPECT_EQ(std::memcmp(key.data() + key.size() - 16, &m_guilds.GuildsOf(m_world.accounts[0].userId)[0].id, 16), 0)
        << "the group id closes the player's key";
    const std::vector<uint8_t>& emblem = entry[2].message.Bytes();
    // id, group, background 1, foreground 2, colours 12 11 1, flags 0.
    const std::vector<uint8_t> tail(emblem.begin() + 18, emblem.end());
    // The first 18 bytes are skipped: two of message number and 16 of group id. Then come five
    // words with the low byte first, so colour 12 reads 12, 0, and one byte of flags: 11 bytes in
    // all.
    EXPECT_EQ(tail, (std::vector<uint8_t>{1, 0, 2, 0, 12, 0, 11, 0, 1, 0, 0}));
    EXPECT_EQ(entry[4].result, "ok item 1 index 0 upgrade 2 1800 s");

    // An account without a guild gets an empty entry, not a key with a zero group id.
    CDemoGuildGame outsider(&m_guilds, DemoGuildMember{m_world.accounts[2].userId, "kx2:away", ""});
    EXPECT_TRUE(outsider.EntryMsgs().empty()) << "no guild, no guild messages";
}

// The requests run on one guild in sequence and depend on each other: the creation changes the
// guild the player represents, and the later steps start from that.
TEST_F(DemoGuildGameTest, RequestsAreAnsweredByTheirResultsAndChangeTheGuild) {
    // Takes a message through the same reading as a received one and then to the game object. The
    // player counts as in the game unless a case says otherwise.
    const auto receive = [&](const CDemoMsgWriter& wire, bool inGame = true) {
        return m_game.Receive(DemoGuildDecoded(wire), inGame, kDemoGuildNow);
    };
    // Refused before the guild is touched, but still answered: the request has an id, and the
    // client gets result 5 for it.
    const DemoReply early = receive(CDemoMsgWriter(DEMO_GUILD_REQUEST_MOTD).Varint(1).String(u"x"), false);
    EXPECT_EQ(early.result, "refused: no player in the game");
    ASSERT_EQ(early.answers.size(), 1u);
    EXPECT_EQ(early.answers[0].result, "ok request 1 result 5, no player");

    // The log shows the line break and the blank as question marks, while the stored text gets a
    // blank for the line break.
    const DemoReply motd = receive(CDemoMsgWriter(DEMO_GUILD_REQUEST_MOTD).Varint(2).String(u"Ride\nat dawn"));
    EXPECT_EQ(motd.result, "ok request 2 text=Ride?at?dawn");
    ASSERT_EQ(motd.answers.size(), 1u);
    const std::vector<uint8_t>& result = motd.answers[0].message.Bytes();
    // The message number stands first, low byte before high byte, then the request id 2. The rest
    // is zero, as the result is success.
    EXPECT_EQ(result, (std::vector<uint8_t>{uint8_t(DEMO_GUILD_MSG_RESULT & 0xFF), uint8_t(DEMO_GUILD_MSG_RESULT >> 8),
                                            2, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(m_guilds.Find(DemoGuildId(DEMO_GUILD_ID))->motd, "Ride at dawn") << "control characters become spaces";

    // This request has no id, so success is told by the new emblem itself and not by a result
    // message.
    const DemoReply emblem =
        receive(CDemoMsgWriter(DEMO_GUILD_REQUEST_EMBLEM).Word(3).Word(4).Word(5).Word(6).Word(7).Byte(1));
    ASSERT_EQ(DemoMsgNames(emblem.answers), std::vector<std::string>{"GuildEmblem(591)"});
    EXPECT_EQ(DemoGuildEmblemValue(*m_guilds.Find(DemoGuildId(DEMO_GUILD_ID))->emblem), "3,4,1,5,6,7");

    // The name belongs to the world's guild, so one result message with the same request id comes
    // back and nothing else.
    const DemoReply taken = receive(CDemoMsgWriter(DEMO_GUILD_REQUEST_CREATE)
                                        .Varint(3)
                                        .String(u"Order of the Ember Tide")
                                        .String(u"NEW")
                                        .String(u"a")
                                        .String(u"b")
                                        .String(u"c"));
    ASSERT_EQ(taken.answers.size(), 1u);
    EXPECT_EQ(taken.answers[0].result, "ok request 3 result 1, the name or tag is taken");
    const DemoReply made = receive(CDemoMsgWriter(DEMO_GUILD_REQUEST_CREATE)
                                       .Varint(4)
                                       .String(u"Ashen Vow")
                                       .String(u"ASH")
                                       .String(u"Chief")
                                       .String(u"Second")
                                       .String(u"Rank"));
    // The result comes first, then the messages of the guild now represented. A new guild has no
    // emblem, so that message is left out, and its empty queue is a begin followed at once by an
    // end.
    EXPECT_EQ(DemoMsgNames(made.answers),
              (std::vector<std::string>{"GuildRequestResult(587)", "PlayerKey(156)", "GuildTag(588)",
                                        "GuildQueueBegin(578)", "GuildQueueEnd(576)"}));
    // The creation adds a membership and takes none away.
    EXPECT_EQ(m_guilds.GuildsOf(m_world.accounts[0].userId).size(), 2u);
    EXPECT_EQ(m_guilds.Find(m_game.GetRepresented())->name, "Ashen Vow") << "the creator represents his new guild";

    // A group the player does not belong to is refused in the log alone; a represent request has
    // no id a result could carry.
    const Guid stranger = DemoGuildId("11111111-2222-3333-4444-555555555555");
    const DemoReply unknown = receive(CDemoMsgWriter(DEMO_GUILD_REQUEST_REPRESENT).Raw(&stranger, sizeof(stranger)));
    EXPECT_EQ(unknown.result.rfind("refused: the player is in no guild", 0), 0u);
    EXPECT_TRUE(unknown.answers.empty());
    // A zero id is no stranger's guild but the wish to represent none, so it is served and
    // answered with the player's key.
    const Guid none{};
    const DemoReply stop = receive(CDemoMsgWriter(DEMO_GUILD_REQUEST_REPRESENT).Raw(&none, sizeof(none)));
    ASSERT_EQ(stop.answers.size(), 1u);
    EXPECT_EQ(stop.answers[0].result, "ok player 1 guild none");
    // Depends on the step before: the player is still in two guilds but represents none, so there
    // is no guild whose message he could set.
    const DemoReply noGuild = receive(CDemoMsgWriter(DEMO_GUILD_REQUEST_MOTD).Varint(5).String(u"x"));
    EXPECT_EQ(noGuild.answers[0].result, "ok request 5 result 3, the player represents no guild");
    // Going back to the world's guild sends seven messages, as many as the entry had.
    const Guid world = DemoGuildId(DEMO_GUILD_ID);
    const DemoReply back = receive(CDemoMsgWriter(DEMO_GUILD_REQUEST_REPRESENT).Raw(&world, sizeof(world)));
    EXPECT_EQ(back.answers.size(), 7u);

    // The vault's requests are the bank session's (DemoGuildBank.h).
    const DemoReply note = receive(CDemoMsgWriter(DEMO_GUILD_REQUEST_BAG_NOTE).Byte(0).String(u"x"));
    // The message is read properly and refused afterwards, so the client's bag note is known here
    // but not carried out.
    EXPECT_EQ(note.result, "refused: not served by the demo");
    EXPECT_TRUE(note.answers.empty()) << "no request id, no result";
}
