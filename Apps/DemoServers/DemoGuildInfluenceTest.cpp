// The demo guilds' economy and roles: the upgrades the game server knows
// against the demo content, the influence requests (queue, speed-up,
// order, activation) and the role requests read as the client packs them,
// and the portal's invitation by name and rank change.

#include "Apps/DemoServers/DemoGuildInfluence.h"

#include "Apps/DemoServers/DemoGuildPortal.h"
#include "Apps/DemoServers/DemoGuildRoles.h"
#include "Apps/DemoServers/DemoGuildTestUtil.h"
#include "Apps/DemoServers/DemoPortalTestUtil.h"
#include "Apps/DemoServers/DemoSocial.h"
#include "Tests/TestBuildPath.h"
#include "Tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The member with the Kindling role, used where a request must fail for want of a permission.
constexpr char kDemoGuildInfluenceKindlingId[] = "5B1E7C92-0A4D-4C3B-8E6F-19D2A7B4C8E1";
// Indexed by the value of EDemoGuildUpgradeType, so the names must stay in the enum's order.
const char* const kDemoGuildInfluenceTypes[] = {"BankBag", "Boost", "Consumable", "Queue",
                                                "QueueOutsource", "ResearchLevel", "Unlock"};
// Indexed by the DEMO_GUILD_ARCHITECTURE to DEMO_GUILD_POLITICS values, 0 to 3.
const char* const kDemoGuildInfluenceCategories[] = {"Architecture", "ArtOfWar", "Economy", "Politics"};

// Writes hours without padding, as the content does: 1800 is 0:30:00 and 28800 is 8:00:00. The
// largest uint32_t gives 13 characters, which fit the buffer.
std::string DemoGuildInfluenceBuildTime(uint32_t seconds) {
    char text[16];
    std::snprintf(text, sizeof(text), "%u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// Two members' game channels share one guild store, so what the leader changes is what the
// Kindling member meets. Each test gets a new fixture and so starts from the stock queue, tech
// inventory and influence.
class DemoGuildInfluenceTest : public testing::Test {
protected:
    // Passes the request through the decoder as packed bytes, then to the game side at a fixed
    // time, so results do not depend on the clock.
    DemoReply Send(CDemoGuildGame* game, const CDemoMsgWriter& wire) {
        return game->Receive(DemoGuildDecoded(wire), true, kDemoGuildNow);
    }
    DemoReply Send(const CDemoMsgWriter& wire) { return Send(&m_leader, wire); }
    // A copy taken at the time of the call: call it again after a request to see the change, and
    // edit it freely without touching the store.
    DemoGuild World() const { return *m_guilds.Find(DemoGuildId(DEMO_GUILD_ID)); }
    // The first answer carries the request's result. With no answers the text is empty, so a test
    // fails on the comparison instead of reading past the end.
    static std::string Result(const DemoReply& reply) {
        return reply.answers.empty() ? std::string() : reply.answers[0].result;
    }

    // The order of these members matters: the store is built from the world, and both game
    // channels hold its address.
    const DemoWorld m_world = DemoGuildWorld();
    CDemoGuilds m_guilds{DemoGuildOfWorld(m_world, kDemoGuildNow)};
    CDemoGuildGame m_leader{&m_guilds, DemoGuildMember{DemoGuildId(kDemoGuildOwnId), "kx2:demo", ""}};
    CDemoGuildGame m_kindling{&m_guilds,
                              DemoGuildMember{DemoGuildId(kDemoGuildInfluenceKindlingId), "kx2:Seren.2210", ""}};
};

}  // namespace

// The demo content holds each upgrade the game server knows with the same
// id, type, category, build time and cost; the guild affords an upgrade of
// the first category and not another.
TEST(DemoGuildUpgradesTest, TheServersUpgradesAreTheDemoContents) {
    const std::vector<uint8_t> bytes = TestReadFile(std::string(KX_SOURCE_DIR) + "/Apps/ContentPack/Demo/Demo.txt");
    const std::string content(bytes.begin(), bytes.end());
    const DemoGuild guild = *DemoGuildOfWorld(DemoGuildWorld(), kDemoGuildNow);
    bool affords = false;
    bool lacks = false;
    for (const DemoGuildUpgrade& upgrade : DemoGuildUpgrades()) {
        // The search is for plain text, so attribute order and spacing must match Demo.txt
        // exactly. The level is expected only when it is not zero. Prerequisites and bag room are
        // not part of the text.
        const std::string def = "<GuildUpgradeDef Name=\"" + std::string(upgrade.name) + "\" DataId=\"" +
                                std::to_string(upgrade.dataId) + "\" UpgradeType=\"" +
                                kDemoGuildInfluenceTypes[unsigned(upgrade.type)] + "\" CategoryType=\"" +
                                kDemoGuildInfluenceCategories[upgrade.category] + "\" BuildTime=\"" +
                                DemoGuildInfluenceBuildTime(upgrade.buildSeconds) + "\" Cost=\"" +
                                std::to_string(upgrade.cost) + "\"" +
                                (upgrade.level ? " UpgradeLevel=\"" + std::to_string(upgrade.level) + "\"" : "");
        EXPECT_NE(content.find(def), std::string::npos) << def;
        // With 12500 influence the guild can pay for the Guild Hall at 500 and the Guild Armory at
        // 1500, but not for the Great Bastion at 50000.
        if (upgrade.category == DEMO_GUILD_ARCHITECTURE) {
            affords |= int64_t(upgrade.cost) <= guild.influence;
            lacks |= int64_t(upgrade.cost) > guild.influence;
        }
    }
    EXPECT_TRUE(affords && lacks);
    for (const DemoGuildTech& tech : guild.tech)
        EXPECT_NE(DemoGuildFindUpgrade(tech.upgradeId), nullptr) << tech.upgradeId;
}

// Goes from an accepted request over the wire to refusals over the wire, then to rules that need a
// guild in another state, which are tried on a copy. The guild starts with 12500 influence, so the
// hall's 500 leaves 12000; the stock items have ids 1 and 2, so the new one is item 3.
TEST_F(DemoGuildInfluenceTest, QueueingSpendsInfluenceAndIsChecked) {
    const std::string own = kDemoGuildOwnId;
    const DemoReply hall = Send(CDemoMsgWriter(DEMO_GUILD_REQUEST_QUEUE_UPGRADE).Varint(1).Word(3));
    EXPECT_EQ(hall.result, "ok request 1 upgrade 3");
    EXPECT_EQ(Result(hall), "ok request 1 result 0, upgrade 3 Guild?Hall queued as item 3, influence 12000");
    EXPECT_EQ(DemoMsgNames(hall.answers),
              (std::vector<std::string>{"GuildRequestResult(587)", "GuildQueueBegin(578)", "GuildQueueItem(577)",
                                        "GuildQueueItem(577)", "GuildQueueItem(577)", "GuildQueueEnd(576)"}));
    // Answer 0 is the result and 1 the queue's beginning, so the items are answers 2 to 4.
    EXPECT_EQ(hall.answers[4].result, "ok item 3 index 2 upgrade 3 0 s") << "it waits behind the two";
    EXPECT_EQ(World().events.back().value, "1;3;0;-500;" + own);

    // The bastion is refused for its cost, not as locked. Research is checked before influence, so
    // this also shows that the stock guild has the research level 2 it needs.
    const struct {
        uint16_t upgrade;
        const char* result;
    } refused[] = {
        {5, "result 7, upgrade 5 Great?Bastion costs 50000, the guild has 12000"},
        {99, "result 6, no upgrade 99"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.upgrade);
        const DemoReply reply = Send(CDemoMsgWriter(DEMO_GUILD_REQUEST_QUEUE_UPGRADE).Varint(2).Word(c.upgrade));
        EXPECT_EQ(Result(reply), "ok request 2 " + std::string(c.result));
        EXPECT_EQ(reply.answers.size(), 1u) << "no queue after a refusal";
    }
    EXPECT_EQ(World().influence, 12000) << "refusals cost nothing";
    // The upgrade itself is one the leader could queue; the permission is checked before anything
    // else about the request.
    EXPECT_EQ(Result(Send(&m_kindling, CDemoMsgWriter(DEMO_GUILD_REQUEST_QUEUE_UPGRADE).Varint(3).Word(3))),
              "ok request 3 result 12, the member's role lacks permission 3");

    // The guild's rules, on a copy: prerequisites, research levels, room.
    DemoGuild guild = World();
    std::string why;
    // Takes away the Guild Hall, the armory's prerequisite.
    guild.tech.clear();
    EXPECT_EQ(DemoGuildQueueUpgrade(&guild, DemoGuildId(kDemoGuildOwnId), 4, kDemoGuildNow, &why),
              DEMO_GUILD_RESULT_LOCKED)
        << "the armory needs the hall";
    guild.research[DEMO_GUILD_ARCHITECTURE] = 1;
    // Enough to pay for filling the queue below. The bastion is still refused as locked, because
    // its level is checked before its cost.
    guild.influence = 100000;
    EXPECT_EQ(DemoGuildQueueUpgrade(&guild, DemoGuildId(kDemoGuildOwnId), 5, kDemoGuildNow, &why),
              DEMO_GUILD_RESULT_LOCKED)
        << "the bastion needs research level 2";
    // ASSERT and not EXPECT: a refused request does not lengthen the queue, so the loop would
    // never end. Repeating upgrade 3 works because the same upgrade may be queued more than once.
    while (guild.queue.size() < DEMO_GUILD_QUEUE_MAX)
        ASSERT_EQ(DemoGuildQueueUpgrade(&guild, DemoGuildId(kDemoGuildOwnId), 3, kDemoGuildNow, &why),
                  DEMO_GUILD_RESULT_SUCCESS);
    // Influence must still cover the 500 here, since a guild that is short of it is refused for
    // that before the queue's room is looked at.
    EXPECT_EQ(DemoGuildQueueUpgrade(&guild, DemoGuildId(kDemoGuildOwnId), 3, kDemoGuildNow, &why),
              DEMO_GUILD_RESULT_QUEUE_FULL);
}

// The steps build on each other: the speed-up leaves the expansion at 1350 s, the order then moves
// it behind the charter, and the activations come last so that the final event is theirs.
TEST_F(DemoGuildInfluenceTest, ASpeedUpOrderAndActivationChangeTheQueueAndTechInventory) {
    const std::string own = kDemoGuildOwnId;
    // The expansion (1800 s of 1800): a quarter, 450 s, for 200 x 10 x 450 / 1800.
    const DemoReply boosted = Send(CDemoMsgWriter(DEMO_GUILD_REQUEST_BOOST).Varint(4).Byte(1));
    EXPECT_EQ(Result(boosted),
              "ok request 4 result 0, upgrade 2 Guild?Vault?Expansion 450 s sooner for 500, influence 12000");
    // Answer 2 is the first queue item: 1800 - 450 = 1350 s.
    EXPECT_EQ(boosted.answers[2].result, "ok item 1 index 0 upgrade 2 1350 s");
    EXPECT_EQ(World().events.back().value, "1;2;2;-500;" + own);
    EXPECT_EQ(Result(Send(CDemoMsgWriter(DEMO_GUILD_REQUEST_BOOST).Varint(5).Byte(2))),
              "ok request 5 result 10, no item 2 being built")
        << "the charter waits";

    // The high byte of a word is the new index, the low byte the item id: 0x0101 puts item 1 at
    // index 1, and 0x0109 names item 9, which is not queued. The three refusals come first and
    // must leave the queue whole for the last row to succeed.
    const struct {
        std::vector<uint16_t> words;
        const char* result;
    } orders[] = {
        {{0x0002, 0x0002}, "result 10, the order names an item or index twice or none"},
        {{0x0002}, "result 10, the order names 1 of 2 items"},
        {{0x0002, 0x0109}, "result 10, the order names an item or index twice or none"},
        {{0x0002, 0x0101}, "result 0, queue 2,1"},
    };
    for (const auto& c : orders) {
        CDemoMsgWriter wire(DEMO_GUILD_REQUEST_QUEUE_ORDER);
        // The words follow a byte holding their count.
        wire.Varint(6).Byte(uint8_t(c.words.size()));
        for (uint16_t word : c.words)
            wire.Word(word);
        EXPECT_EQ(Result(Send(wire)), "ok request 6 " + std::string(c.result));
    }
    const DemoGuild ordered = World();
    // Stops the test before the indexing below if an item was lost.
    ASSERT_EQ(ordered.queue.size(), 2u);
    EXPECT_EQ(ordered.queue[0].upgradeId, 10u);
    // The charter had 0 s while waiting and gets its full build time on reaching the front.
    EXPECT_EQ(ordered.queue[0].seconds, 1800u) << "the charter is built now";
    EXPECT_EQ(ordered.queue[1].seconds, 0u) << "the expansion waits";

    // Upgrade 6 is a boost with a stock of 2, so 1 is left. Upgrade 3 is held but is an unlock; 7
    // is a boost the guild does not have.
    const struct {
        uint16_t upgrade;
        const char* result;
    } activations[] = {
        {6, "result 0, upgrade 6 Banner?of?Valor activated, 1 left"},
        {3, "result 11, no boost or consumable 3 in the tech inventory"},
        {7, "result 11, no boost or consumable 7 in the tech inventory"},
    };
    for (const auto& c : activations) {
        const DemoReply reply = Send(CDemoMsgWriter(DEMO_GUILD_REQUEST_ACTIVATE_TECH).Varint(7).Word(c.upgrade));
        EXPECT_EQ(Result(reply), "ok request 7 " + std::string(c.result));
        EXPECT_EQ(reply.answers.size(), 1u) << "the tech inventory reaches the client through the portal";
    }
    // Still the event of the first activation, since the two refused ones add nothing.
    EXPECT_EQ(World().events.back().value, "1;6;3;0;" + own);
}

// The rows run in order on one guild, and later ones rely on earlier ones: Kindling becomes Ember
// Kin in the third, and the fourth uses the new name. A role request carries the new name first
// and the present name second; an empty second name makes a new role.
TEST_F(DemoGuildInfluenceTest, TheLeaderChangesRolesAndPermissions) {
    const struct {
        const char* what;
        CDemoMsgWriter wire;
        const char* result;
    } steps[] = {
        {"a permission given", std::move(CDemoMsgWriter(DEMO_GUILD_REQUEST_PERMISSION).Varint(0).Byte(1).Varint(2).String(u"kindling")),
         "ok role Kindling permission 2 given, permissions BA==, the portal tells the guild"},
        {"a permission the content lacks",
         std::move(CDemoMsgWriter(DEMO_GUILD_REQUEST_PERMISSION).Varint(0).Byte(1).Varint(9).String(u"Kindling")),
         "refused: no permission 9"},
        {"a renamed role with a new icon",
         std::move(CDemoMsgWriter(DEMO_GUILD_REQUEST_ROLE).Varint(0).Byte(4).String(u"Ember Kin").String(u"Kindling")),
         "ok role Ember?Kin icon 4, the portal tells the guild"},
        {"another role's name",
         std::move(CDemoMsgWriter(DEMO_GUILD_REQUEST_ROLE).Varint(0).Byte(4).String(u"flamewarden").String(u"Ember Kin")),
         "refused: the name flamewarden is another role's"},
        {"a new role", std::move(CDemoMsgWriter(DEMO_GUILD_REQUEST_ROLE).Varint(0).Byte(2).String(u"Squire").String(u"")),
         "ok role Squire made, rank 4, the portal tells the guild"},
        {"a role of no name", std::move(CDemoMsgWriter(DEMO_GUILD_REQUEST_ROLE).Varint(0).Byte(2).String(u" ").String(u"")),
         "refused: a new role needs a new name"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // These requests carry id 0, so the outcome is read from the reply's own text and no
        // result message is sent.
        const DemoReply reply = Send(step.wire);
        EXPECT_EQ(reply.result, step.result);
        EXPECT_TRUE(reply.answers.empty()) << "no request id, no result";
    }
    const DemoGuild guild = World();
    // Three roles at first and Squire as the fourth. The refused rows must have added none.
    ASSERT_EQ(guild.roles.size(), 4u);
    EXPECT_EQ(guild.roles[2].name, "Ember Kin");
    EXPECT_EQ(DemoGuildRoleAppData(guild.roles[2])[0].value, "4");
    // Members refer to their role by name, so a rename has to change them as well or they would be
    // left without a role.
    EXPECT_EQ(guild.FindMember(DemoGuildId(kDemoGuildInfluenceKindlingId))->role, "Ember Kin") << "its members keep it";
    // The permission given in the first row does not let the member change roles.
    EXPECT_EQ(Send(&m_kindling, CDemoMsgWriter(DEMO_GUILD_REQUEST_PERMISSION).Varint(0).Byte(1).Varint(1).String(u"Ember Kin"))
                  .result,
              "refused: the member's role may not change the roles");
}

namespace {

// Serves requests as the portal side of the world's first account. The portal and the social side
// use the same store, so the guild read from it afterwards shows what the requests did.
class DemoGuildRosterPortalTest : public testing::Test {
protected:
    // The guild is addressed by its id after a dollar sign.
    DemoSocialAnswer Serve(const char* path, const std::string& body) {
        return m_portal.Serve(DemoSocialRead(path, std::string("$") + DEMO_GUILD_ID, body), m_social);
    }

    // Declared before the members below, which are built from it or refer to it.
    const DemoWorld m_world = DemoGuildWorld();
    CDemoGuilds m_guilds{DemoGuildOfWorld(m_world, kDemoGuildNow)};
    CDemoSocial m_social{m_world, m_world.accounts[0], &m_guilds};
    CDemoGuildPortal m_portal{&m_guilds, m_world.accounts[0].userId};
};

}  // namespace

// The rows share one guild and their order counts: the first invites kx2:away under another of its
// names, and the second is refused because that invitation already makes it a member.
TEST_F(DemoGuildRosterPortalTest, InvitesByNameAndRankChangesAreAnswered) {
    const struct {
        const char* path;
        std::string body;
        int32_t code;
        const char* result;
    } cases[] = {
        {"Group/Invite", "<Request><UserName>kx2:Sleeper</UserName><Type>kx2:Guild</Type></Request>", 0,
         "invited kx2:away into Order?of?the?Ember?Tide"},
        {"Group/Invite", "<Request><UserName>kx2:away</UserName></Request>", DEMO_SOCIAL_ERR_BAD_REQUEST,
         "kx2:away is a member already"},
        {"Group/Invite", "<Request><UserName>kx2:Nobody.1234</UserName></Request>", DEMO_SOCIAL_ERR_UNKNOWN_USER,
         "no such user kx2:Nobody.1234"},
        {"Group/SetRole",
         std::string("<Request><UserId>") + kDemoGuildBrannocId + "</UserId><UserRole>Kindling</UserRole></Request>", 0,
         "kx2:Brannoc.4821 is Kindling now"},
        {"Group/SetRole",
         std::string("<Request><UserId>") + kDemoGuildOwnId + "</UserId><UserRole>Kindling</UserRole></Request>",
         DEMO_SOCIAL_ERR_NOT_SERVED, "not served: the guild keeps its last leader"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const DemoSocialAnswer answer = Serve(c.path, c.body);
        EXPECT_EQ(answer.code, c.code);
        EXPECT_EQ(answer.result, c.result);
    }
    const DemoGuild guild = *m_guilds.Find(DemoGuildId(DEMO_GUILD_ID));
    // The third account is the one invited as kx2:Sleeper; it holds the role named invited, not
    // one of the guild's ranks.
    EXPECT_EQ(guild.FindMember(m_world.accounts[2].userId)->role, "invited");
    EXPECT_EQ(guild.FindMember(DemoGuildId(kDemoGuildBrannocId))->role, "Kindling");
    // The refused rank change must leave the last leader's role as it was.
    EXPECT_EQ(guild.FindMember(DemoGuildId(kDemoGuildOwnId))->role, "Flamewarden");
}
