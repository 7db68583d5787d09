// The demo portal's social requests: read strictly, answered for the
// signed-in account, and its records read by the client's own conversion.

#include "Apps/DemoServers/DemoSocial.h"

#include "Apps/DemoServers/DemoCharacter.h"
#include "Apps/DemoServers/DemoPortalTestUtil.h"
#include "Game/Char/ConstChar.h"
#include "Game/Net/GcPortalBodies.h"
#include "Game/Portal/Cli/PlCliGroupTestUtil.h"
#include "Game/Portal/PlPack.h"
#include "Services/InetMsg/InetHeader.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/RapidXml/XParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// The same id as the text 70D93BE1-6575-93A0-FB5E-0FFAF302CC5D: the first three groups are
// numbers, the last eight bytes stand in the order they are written. The reader's test compares a
// parsed address with it, so the text there and this value must change together.
constexpr Guid kDemoSocialOwnId = {0x70D93BE1, 0x6575, 0x93A0, {0xFB, 0x5E, 0x0F, 0xFA, 0xF3, 0x02, 0xCC, 0x5D}};
constexpr Guid kDemoSocialScriptedId = {0x3C5A9E10, 0x7B21, 0x4D4E, {0x9A, 0x0C, 0x2F, 0x6B, 0x81, 0xD4, 0xE5, 0xA7}};

// The demo account, friend of the scripted Brannoc, and an account
// nobody is signed in to; the first two of the user ids given.
DemoWorld DemoSocialWorld(const std::string& ownId = "70D93BE1-6575-93A0-FB5E-0FFAF302CC5D",
                          const std::string& scriptedId = "3C5A9E10-7B21-4D4E-9A0C-2F6B81D4E5A7") {
    // The order of the sections is the order of the accounts, and the tests rely on it:
    // accounts[0] is the one signed in, accounts[1] the scripted player. The third account has
    // neither a friend line nor the scripted mark, so a user addressed as Sleeper exists but
    // counts as offline.
    DemoWorld world;
    std::string error;
    // The scripted account needs no salt or verifier, while an account without the scripted mark
    // is refused when it has none. The check is an EXPECT because gtest's ASSERT macros return
    // without a value, which a function returning a world cannot do.
    EXPECT_TRUE(DemoWorldParse("[account demo@example.com]\n"
                               "user-id = " + ownId + "\n"
                               "salt = 00\nverifier = 02\n"
                               "friend = brannoc@example.com\n"
                               "character = Alda\n"
                               "[account brannoc@example.com]\n"
                               "user-id = " + scriptedId + "\n"
                               "portal-name = Brannoc.4821\n"
                               "scripted = yes\n"
                               "character = Brannoc\n"
                               "[account away@example.com]\n"
                               "user-id = 11111111-2222-3333-4444-555555555555\n"
                               "salt = 00\nverifier = 02\n"
                               "character = Sleeper\n",
                               &world, &error))
        << error;
    return world;
}

// The event-30 codes the client's conversion posts for a body.
class CDemoSocialPosts final : public IGcPortalPost {
public:
    // Notes which events are posted, in their order, and whether each carried data. A record
    // counts as empty when it is one block of zero bytes. The count is tested first, so a post
    // without blocks never reads bytes[0].
    void Post(uint32_t code, uint32_t count, const uint32_t bytes[], const void* const[]) override {
        codes.push_back(code);
        empty.push_back(count == 1 && bytes[0] == 0);
    }
    // Both lists grow by one entry in each Post, so entry i of one belongs to entry i of the
    // other.
    std::vector<uint32_t> codes;
    std::vector<bool> empty;
};

// Runs one of the client's conversions over a reply body and returns what it posted. The
// conversion is a parameter because user and channel bodies have different ones with the same
// signature.
CDemoSocialPosts DemoSocialConvert(const std::string& xml, void (*convert)(const RapidXml::IXElem*, CMsgPackBuffer*,
                                                                          IGcPortalPost*)) {
    // The text copy and the parser are locals that live until the return, so the tree that root
    // points into stays valid for the whole conversion.
    std::string text = xml;
    RapidXml::CXParser parser(4096, 4096);
    const RapidXml::IXElem* root = parser.Parse(text.data());
    CDemoSocialPosts posts;
    // A body that does not parse fails the test here but does not stop it. The null check below
    // then keeps the conversion from walking a missing tree, and the caller gets an empty list of
    // codes.
    EXPECT_TRUE(root) << xml;
    CMsgPackBuffer buffer;
    if (root)
        convert(root, &buffer, &posts);
    return posts;
}

// A fixed moment instead of the real clock. Serve, TakeDue and GetWaitMilliseconds all take the
// time as an argument, so the tests can step to exactly 999 or 1000 ms after a request without
// sleeping and without depending on the machine's speed.
const auto kDemoSocialNow = std::chrono::steady_clock::time_point() + std::chrono::hours(1);

}  // namespace

TEST(DemoSocialTest, RequestsAreReadStrictly) {
    // One byte over the limit, 257 for a limit of 256, so that the case fails on its length and
    // not on its characters.
    const std::string longName(DEMO_SOCIAL_NAME_BYTES + 1, 'n');
    // Most cases differ from a readable request in a single point, so a wrong result points at one
    // rule. The long address is the mark plus 400 letters, 401 bytes against a limit of 400. The
    // zero byte case gives its length, 11, since the ten characters of the element would otherwise
    // end the string. In the text that is not UTF-8, C3 opens a two-byte character and 28 cannot
    // continue it.
    const struct {
        const char* name;
        std::string path;
        std::string to;
        std::string body;
        bool read;
    } cases[] = {
        {"a whisper by name", "Presence/Whisper", "@kx2:Brannoc", "<Request><Text>hi</Text></Request>", true},
        {"a user by id and name", "Presence/GetUserInfo", "$3C5A9E10-7B21-4D4E-9A0C-2F6B81D4E5A7;kx2:B",
         "<Request/>", true},
        {"a channel's talk", "Channel/Talk", "$Party-1", "<Request><Text>x</Text></Request>", true},
        {"a scoped channel", "Channel/Invite", "$kx2:Party-1", "<Request/>", true},
        {"a channel without a name", "Channel/Invite", "$", "<Request/>", false},
        {"a channel name with a user's part", "Channel/Invite", "$kx2:Party;x", "<Request/>", false},
        {"a private channel", "Channel/Join", "@user:$3C5A9E10-7B21-4D4E-9A0C-2F6B81D4E5A7", "<Request/>", true},
        {"not social", "Auth/LoginFinish", "", "<Request/>", false},
        {"an id that is no GUID", "Presence/GetUserInfo", "$12345;x", "<Request/>", false},
        {"an address without its mark", "Presence/Whisper", "kx2:Brannoc", "<Request/>", false},
        {"a channel name with a user's mark", "Channel/Talk", "$a@b", "<Request/>", false},
        {"a long address", "Presence/Whisper", "@" + std::string(DEMO_SOCIAL_ADDRESS_BYTES, 'a'), "<Request/>",
         false},
        {"no request element", "Presence/Whisper", "@x", "<Reply/>", false},
        {"no XML", "Presence/Whisper", "@x", "<Request", false},
        {"a zero byte", "Presence/Whisper", "@x", std::string("<Request/>\0", 11), false},
        {"a long name", "Presence/SetContactRelation", "@x", "<Request><UserName>" + longName + "</UserName></Request>",
         false},
        {"text not UTF-8", "Presence/Whisper", "@x", "<Request><Text>\xC3\x28</Text></Request>", false},
        {"a UserId that is no GUID", "Presence/SetContactRelation", "@x", "<Request><UserId>abc</UserId></Request>",
         false},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so that no field or reason read for one case can show up in the
        // next.
        DemoSocialRequest request;
        std::string reason;
        // The body is passed with its size and not as a C string, which is what lets the zero byte
        // case reach the reader whole.
        EXPECT_EQ(DemoSocialReadRequest(c.path, c.to, reinterpret_cast<const uint8_t*>(c.body.data()), c.body.size(),
                                        &request, &reason),
                  c.read)
            << c.name << ": " << reason;
    }
    // The address header and the body can name different users: here the header holds the
    // account's own id and the body the contact to block. The reader has to keep them apart, in
    // request.to and in the request's own userName. The relation is given by the name of a child
    // element, so <Block/> alone must become PORTAL_RELATION_BLOCK.
    const DemoSocialRequest relation = DemoSocialRead(
        "Presence/SetContactRelation", "$70D93BE1-6575-93A0-FB5E-0FFAF302CC5D",
        "<Request><UserName>kx2:Brannoc</UserName><Relation><Block/></Relation></Request>");
    EXPECT_EQ(relation.relation, unsigned(PORTAL_RELATION_BLOCK));
    EXPECT_EQ(relation.userName, "kx2:Brannoc");
    EXPECT_TRUE(DemoGuidEqual(relation.to.userId, kDemoSocialOwnId));
}

// Checks the sign-in records twice: as text, for the names and relations in them, and through the
// client's conversion, for the events they turn into. A body can hold the right text and still be
// one the client does not read, which is why both are needed.
TEST(DemoSocialTest, TheSignInRecordsNameTheFriendAndTheClientReadsThem) {
    const DemoWorld world = DemoSocialWorld();
    const CDemoSocial social(world, world.accounts[0]);
    const std::vector<DemoSocialNotice> notices = social.SignInNotices();
    // One notice for the own user and one for its single contact. This is an ASSERT because the
    // lines below index both.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].protocol + "/" + notices[0].command, "Presence/UserInfo");
    EXPECT_NE(notices[0].body.find("<UserName>kx2:demo</UserName>"), std::string::npos) << notices[0].body;
    EXPECT_NE(notices[0].body.find("<Follow/>"), std::string::npos) << notices[0].body;
    EXPECT_NE(notices[0].body.find("<Follower/>"), std::string::npos) << notices[0].body;
    EXPECT_NE(notices[1].body.find("<CN>Brannoc</CN>"), std::string::npos) << notices[1].body;
    // The own user, its one contact and the end; then the friend alone.
    const CDemoSocialPosts own = DemoSocialConvert(notices[0].body, GcPortalPostUserInfo);
    EXPECT_EQ(own.codes, (std::vector<uint32_t>{GC_PORTAL_EVENT_USER_INFO, GC_PORTAL_EVENT_USER_CONTACT,
                                                 GC_PORTAL_EVENT_USER_END}));
    EXPECT_EQ(own.empty, (std::vector<bool>{false, false, false})) << "every record packs";
    const CDemoSocialPosts friendInfo = DemoSocialConvert(notices[1].body, GcPortalPostUserInfo);
    EXPECT_EQ(friendInfo.codes, (std::vector<uint32_t>{GC_PORTAL_EVENT_USER_INFO, GC_PORTAL_EVENT_USER_END}));
}

// The table checks who can be whispered to, each case on a portal of its own. The part after it
// follows one whisper through to its delayed answer.
TEST(DemoSocialTest, AWhisperToTheScriptedPlayerIsAnsweredASecondLaterAndOthersAreRefused) {
    const DemoWorld world = DemoSocialWorld();
    CDemoSocial social(world, world.accounts[0]);
    // The scripted player is found by his scoped name, by his portal name in lower case without a
    // scope, and by his id alone. An offline user, an unknown one and the account itself get the
    // same refusal code.
    const struct {
        std::string to;
        int32_t code;
    } cases[] = {
        {"@kx2:Brannoc", 0},
        {"@brannoc.4821", 0},
        {"$3C5A9E10-7B21-4D4E-9A0C-2F6B81D4E5A7", 0},
        {"@kx2:Sleeper", DEMO_SOCIAL_ERR_UNKNOWN_USER},  // offline
        {"@kx2:Nobody", DEMO_SOCIAL_ERR_UNKNOWN_USER},
        {"@kx2:Alda", DEMO_SOCIAL_ERR_UNKNOWN_USER},  // oneself
    };
    for (const auto& c : cases) {
        // A new object for each case, because an answer still waiting from the case before would
        // change the wait that is checked below.
        CDemoSocial fresh(world, world.accounts[0]);
        const DemoSocialAnswer answer =
            fresh.Serve(DemoSocialRead("Presence/Whisper", c.to, "<Request><Text>hello there</Text></Request>"),
                        kDemoSocialNow);
        EXPECT_EQ(answer.code, c.code) << c.to;
        // An accepted whisper leaves one answer due in 1000 ms. After a refusal nothing may be
        // waiting, and the wait is then -1.
        EXPECT_EQ(fresh.GetWaitMilliseconds(kDemoSocialNow), c.code ? -1 : 1000) << c.to;
    }
    const DemoSocialAnswer answer = social.Serve(
        DemoSocialRead("Presence/Whisper", "@kx2:Brannoc", "<Request><Text>hello there</Text></Request>"),
        kDemoSocialNow);
    // The whisper is addressed by name, but the reply gives the id of the user it went to.
    EXPECT_NE(answer.body.find("3C5A9E10-7B21-4D4E-9A0C-2F6B81D4E5A7"), std::string::npos) << answer.body;
    // The two calls enclose the due time: nothing at 999 ms, the answer at 1000 ms. A call that
    // comes too early must leave the waiting notice in place, or the second one would find
    // nothing.
    EXPECT_TRUE(social.TakeDue(kDemoSocialNow + std::chrono::milliseconds(999)).empty());
    const std::vector<DemoSocialNotice> due = social.TakeDue(kDemoSocialNow + std::chrono::seconds(1));
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].command, "Whisper");
    // The whole list is compared, so the number and the order of the headers count as well. The
    // sender is given as an address of id and scoped portal name, and his character's name stands
    // in a header of its own.
    EXPECT_EQ(due[0].headers, (std::vector<std::pair<char, std::string>>{
                                  {INET_FROM, "$3C5A9E10-7B21-4D4E-9A0C-2F6B81D4E5A7;kx2:Brannoc.4821"},
                                  {INET_FROM_GAME, "name=Brannoc;"}}));
    // The greeting uses the name of the account's character, Alda, and not its portal name, demo.
    EXPECT_NE(due[0].body.find("Hello, Alda! Well met in the valley."), std::string::npos) << due[0].body;
}

// One channel's life in order: made, invited to, joined, talked in, left. The steps build on each
// other, since the later requests use the name and the members that the earlier ones produced.
TEST(DemoSocialTest, APartyIsMadeJoinedByTheInvitedScriptedPlayerAndLeft) {
    const DemoWorld world = DemoSocialWorld();
    CDemoSocial social(world, world.accounts[0]);
    // The request gives a type and no name; the portal makes the name. The counter starts at 1, so
    // the first party becomes kx2:Party-1, the name that the rest of the test addresses.
    const DemoSocialAnswer join = social.Serve(
        DemoSocialRead("Channel/Join", "", "<Request><UserRole>admin</UserRole><Type>kx2:Party.Ui?</Type></Request>"),
        kDemoSocialNow);
    ASSERT_EQ(join.code, 0) << join.result;
    ASSERT_EQ(join.notices.size(), 2u);
    // The own membership first: the client makes the channel from it.
    const CDemoSocialPosts own = DemoSocialConvert(join.notices[0].body, GcPortalPostUserInfo);
    // The channel event has to come between the own user's event and the contact's. Equality of
    // the whole list checks the order as well as the codes.
    EXPECT_EQ(own.codes, (std::vector<uint32_t>{GC_PORTAL_EVENT_USER_INFO, GC_PORTAL_EVENT_USER_CHANNEL,
                                                 GC_PORTAL_EVENT_USER_CONTACT, GC_PORTAL_EVENT_USER_END}));
    EXPECT_NE(join.notices[0].body.find("<Name>kx2:Party-1</Name>"), std::string::npos) << join.notices[0].body;
    EXPECT_EQ(join.notices[1].result, "channel kx2:Party-1 of 1 members");
    const CDemoSocialPosts channel = DemoSocialConvert(join.notices[1].body, GcPortalPostChannelInfo);
    EXPECT_EQ(channel.codes, std::vector<uint32_t>{GC_PORTAL_EVENT_CHANNEL_INFO});
    EXPECT_EQ(channel.empty, std::vector<bool>{false});

    const DemoSocialAnswer invite = social.Serve(
        DemoSocialRead("Channel/Invite", "$kx2:Party-1", "<Request><UserName>kx2:Brannoc</UserName></Request>"),
        kDemoSocialNow);
    EXPECT_EQ(invite.code, 0) << invite.result;
    // The invitation has an effect at once, one notice that shows him with the role invited. His
    // acceptance is a separate entry that comes due a second later.
    ASSERT_EQ(invite.notices.size(), 1u);
    EXPECT_NE(invite.notices[0].body.find("<UserRole>invited</UserRole>"), std::string::npos) << invite.notices[0].body;
    const std::vector<DemoSocialNotice> joined = social.TakeDue(kDemoSocialNow + std::chrono::seconds(1));
    // The acceptance gives two notices: his user record, now with the role member, and then the
    // channel with its new count of 2.
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(joined[0].command, "UserInfo");
    EXPECT_NE(joined[0].body.find("<Role>member</Role>"), std::string::npos) << joined[0].body;
    EXPECT_EQ(joined[1].result, "channel kx2:Party-1 of 2 members");
    // This checks the number of notices and not the code: a repeated invitation must not send the
    // member back to the role invited.
    EXPECT_EQ(social.Serve(DemoSocialRead("Channel/Invite", "$kx2:Party-1",
                                          "<Request><UserName>kx2:Brannoc</UserName></Request>"),
                           kDemoSocialNow)
                  .notices.size(),
              0u)
        << "a member is not invited again";

    const DemoSocialAnswer talk = social.Serve(
        DemoSocialRead("Channel/Talk", "$kx2:Party-1", "<Request><Text>hi all</Text></Request>"), kDemoSocialNow);
    ASSERT_EQ(talk.notices.size(), 1u) << "the own line at once";
    // The own line names its channel in the first header, which tells it apart from a whisper.
    EXPECT_EQ(talk.notices[0].headers[0], (std::pair<char, std::string>{INET_VIA, "kx2:Party-1"}));
    // Taken at the same moment as the acceptance was. Exactly one notice means that what was taken
    // then is gone from the queue and does not come a second time.
    EXPECT_EQ(social.TakeDue(kDemoSocialNow + std::chrono::seconds(1)).size(), 1u) << "his answer";

    const std::string brannoc = "<UserId>3C5A9E10-7B21-4D4E-9A0C-2F6B81D4E5A7</UserId>";
    // Sent while he is still a member, so the refusal is caused by the role's name and not by a
    // missing user or channel.
    EXPECT_EQ(social
                  .Serve(DemoSocialRead("Channel/SetRole", "$kx2:Party-1",
                                        "<Request>" + brannoc + "<UserRole>overlord</UserRole></Request>"),
                         kDemoSocialNow)
                  .code,
              DEMO_SOCIAL_ERR_BAD_REQUEST)
        << "a role the client cannot read";
    // Leaving is the same request as a kick: the role none, here with the own id.
    const DemoSocialAnswer leave = social.Serve(
        DemoSocialRead("Channel/SetRole", "$kx2:Party-1",
                       "<Request><UserId>70D93BE1-6575-93A0-FB5E-0FFAF302CC5D</UserId><UserRole>none</UserRole></Request>"),
        kDemoSocialNow);
    EXPECT_EQ(leave.code, 0) << leave.result;
    // After the own user leaves, the channel's name is unknown to the portal, although the
    // scripted player was still a member when that happened.
    EXPECT_EQ(
        social.Serve(DemoSocialRead("Channel/Talk", "$kx2:Party-1", "<Request><Text>x</Text></Request>"), kDemoSocialNow)
            .code,
        DEMO_SOCIAL_ERR_UNKNOWN_CHANNEL)
        << "the channel is gone";
    // Joining an existing channel never makes one: a name that no join produced is refused with
    // the unknown channel code.
    EXPECT_EQ(social.Serve(DemoSocialRead("Channel/JoinExisting", "$Party-9", "<Request><UserRole>member</UserRole></Request>"),
                           kDemoSocialNow)
                  .code,
              DEMO_SOCIAL_ERR_UNKNOWN_CHANNEL);
}

// Runs on a single portal object, so the order counts: the contact has to be removed before the
// request for its data can be refused.
TEST(DemoSocialTest, StatusAndContactChangesAreToldAndGroupsAreNotServed) {
    const DemoWorld world = DemoSocialWorld();
    CDemoSocial social(world, world.accounts[0]);
    const DemoSocialAnswer away =
        social.Serve(DemoSocialRead("Presence/SetStatus", "", "<Request><Status>away</Status></Request>"), kDemoSocialNow);
    ASSERT_EQ(away.notices.size(), 1u);
    EXPECT_NE(away.notices[0].body.find("<Status>away</Status>"), std::string::npos);
    // The status is checked against known words, and one that is not among them is refused as a
    // bad request rather than stored.
    EXPECT_EQ(social.Serve(DemoSocialRead("Presence/SetStatus", "", "<Request><Status>asleep</Status></Request>"),
                           kDemoSocialNow)
                  .code,
              DEMO_SOCIAL_ERR_BAD_REQUEST);
    // There is no Relation element in this body, so the relation reads as 0, and a relation of 0
    // takes the contact off the list.
    const DemoSocialAnswer removed = social.Serve(
        DemoSocialRead("Presence/SetContactRelation", "", "<Request><UserName>kx2:Brannoc</UserName></Request>"),
        kDemoSocialNow);
    ASSERT_EQ(removed.code, 0) << removed.result;
    // The own user's record lists its contacts, so after the removal the name must be nowhere in
    // it.
    EXPECT_EQ(removed.notices[0].body.find("Brannoc"), std::string::npos) << "no contact left";
    // The world still has an account with this name. The refusal shows that contact data is looked
    // up among the contacts and not among the users.
    EXPECT_EQ(social.Serve(DemoSocialRead("Presence/SetContactData", "", "<Request><UserName>kx2:Brannoc</UserName></Request>"),
                           kDemoSocialNow)
                  .code,
              DEMO_SOCIAL_ERR_UNKNOWN_USER)
        << "no contact to name";
    // A group request passes the same reader as the others, but the social side answers it with
    // the code for a request it does not serve.
    EXPECT_EQ(social.Serve(DemoSocialRead("Group/GetGroupInfo", "", "<Request/>"), kDemoSocialNow).code,
              DEMO_SOCIAL_ERR_NOT_SERVED);
    EXPECT_EQ(social.Serve(DemoSocialRead("Presence/GetUserInfo", "@kx2:Nobody", "<Request/>"), kDemoSocialNow).code,
              DEMO_SOCIAL_ERR_UNKNOWN_USER);
}

// Two parts: the lines that a description may not hold, with the message for each, and then a
// description that must come through writing and reading again unchanged in its social fields.
TEST(DemoSocialTest, TheWorldsSocialLinesAreCheckedAndWrittenBack) {
    const struct {
        const char* text;
        const char* error;  // null: read
    } cases[] = {
        {"[account a]\nuser-id = 11111111-2222-3333-4444-555555555555\nsalt = 00\nverifier = 02\nfriend = b\n",
         "account a: friend b is no account of the description"},
        {"[account a]\nuser-id = 11111111-2222-3333-4444-555555555555\nsalt = 00\nverifier = 02\nfriend = a\n",
         "line 5: friend names another account"},
        {"[account a]\nuser-id = 11111111-2222-3333-4444-555555555555\nportal-name = bad:name\n",
         "line 3: portal-name is"},
        {"[account a]\nuser-id = 11111111-2222-3333-4444-555555555555\nscripted = maybe\n", "line 3: scripted is"},
        {"[account a]\nuser-id = 11111111-2222-3333-4444-555555555555\n", "has no salt"},
        {"[account a]\nuser-id = 11111111-2222-3333-4444-555555555555\nscripted = yes\n", nullptr},
    };
    for (const auto& c : cases) {
        DemoWorld world;
        std::string error;
        // A null error means the text must read, so one comparison covers both kinds of case. The
        // message is looked at only for the refused ones.
        EXPECT_EQ(DemoWorldParse(c.text, &world, &error), c.error == nullptr) << c.text;
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    const DemoWorld world = DemoSocialWorld();
    DemoWorld again;
    std::string error;
    // Writes the world out and reads that text back. The checks below look at the second world, so
    // a field that the writer drops or the reader misreads shows up here.
    ASSERT_TRUE(DemoWorldParse(DemoWorldFormat(world), &again, &error)) << error;
    EXPECT_EQ(again.accounts[0].friends, std::vector<std::string>{"brannoc@example.com"});
    EXPECT_EQ(again.accounts[1].portalName, "Brannoc.4821");
    EXPECT_TRUE(again.accounts[1].scripted);
    // No portal-name line was given for this account, so the name is derived from the account's
    // name, and that must still hold after the round trip.
    EXPECT_EQ(DemoWorldPortalName(again.accounts[0]), "demo");
    // An ASSERT, since the next line dereferences the result.
    ASSERT_TRUE(DemoWorldScripted(again));
    EXPECT_EQ(DemoWorldScripted(again)->name, "brannoc@example.com");
}

// The party's records read by the client's own portal context: the records
// go through the client's conversion into the context's record handling,
// and the requests the context makes are answered as the client writes
// them, so an invitation of the scripted player ends with him a member of
// the client's party channel.
namespace PortalClient {
namespace {

class DemoPartyTest : public PlCliGroupTestBase {
protected:
    // The users' published data (AppData) is decoded as the running
    // client decodes it.
    void SetUp() override {
        // The base is set up before the packer is added, and TearDown goes the opposite way.
        PlCliGroupTestBase::SetUp();
        GcPortalRegisterUserAppDataPacker(PortalCommon::PortalUserDataPack);
    }
    void TearDown() override {
        // The packer is registered through a free function and not on an object the fixture owns,
        // so it has to be taken off again after each test, or it would stay registered for the
        // tests that follow.
        GcPortalUnregisterUserAppDataPacker(PortalCommon::PortalUserDataPack);
        PlCliGroupTestBase::TearDown();
    }

    // The notices as the glue takes them off the portal's connection.
    void Feed(const std::vector<DemoSocialNotice>& notices) { DemoPortalFeed(&m_context, notices); }
    // Compares whole lines, so a recorded line with more text after the wanted one does not match.
    bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // The account is the recorder's user 1, the scripted player user 2.
    const DemoWorld m_world =
        DemoSocialWorld("00000001-0000-0000-0000-000000000000", "00000002-0000-0000-0000-000000000000");
    // Declared after m_world because members are initialized in the order of their declaration,
    // and this one is built from it.
    CDemoSocial m_social{m_world, m_world.accounts[0]};
};

// The test stands between the two sides. It takes the requests that the context makes, hands the
// portal the matching ones written as XML, and feeds the portal's notices back. Nothing passes
// from one side to the other without a call here.
TEST_F(DemoPartyTest, TheInvitedScriptedPlayerJoinsTheClientsPartyASecondLater) {
    // The records go in before the context is asked for anything: the users looked up below, with
    // their profession and level, come from them.
    Feed(m_social.SignInNotices());
    m_context.SetClientUser();
    ASSERT_NE(m_context.GetClientUser(), nullptr);
    // His profession and level come with his user data: the party row's
    // badge shows them.
    ASSERT_NE(User(2), nullptr);
    // The world gives only a name for his character, so these are the values a character has when
    // nothing else is said: a warrior of the default level.
    EXPECT_EQ(User(2)->GetCraftValueA(), uint32_t(CHAR_PROFESSION_WARRIOR));
    EXPECT_EQ(User(2)->GetCraftValueB(), uint32_t(DEMO_CHARACTER_DEFAULT_LEVEL));
    m_context.InviteToParty(PlGroupTestGuid(2));
    // Take also empties the recorder. The later Take therefore holds only what the context asks
    // for after the join's records are fed.
    EXPECT_TRUE(Has(m_requests.Take(), "ChannelJoin")) << "no party yet: the context makes one first";

    // The join as the context's channel join writes it.
    const DemoSocialAnswer join = m_social.Serve(
        DemoSocialRead("Channel/Join", "",
                         "<Request><UserId>00000001-0000-0000-0000-000000000000</UserId><UserRole>admin</UserRole>"
                         "<Type>kx2:Party.Ui?</Type></Request>"),
        kDemoSocialNow);
    ASSERT_EQ(join.code, 0) << join.result;
    // These records have two effects on the context: it gets its party channel, and it releases
    // the invitation it has been holding since InviteToParty.
    Feed(join.notices);
    IChannel* party = m_context.GetPartyChannel();
    ASSERT_NE(party, nullptr) << "the own membership record names a channel the client takes";
    EXPECT_EQ(PlGroupTestText(party->GetName()), "kx2:Party-1");
    // The request's role admin comes back to the client as the leader's role.
    EXPECT_EQ(m_context.GetPartyRole(), uint32_t(PORTAL_CHANNEL_ROLE_LEADER));
    // The held invitation goes out once the client is in its party.
    const std::vector<std::string> requests = m_requests.Take();
    ASSERT_EQ(requests.size(), 1u);
    // rfind from position 0 tests only the beginning of the line: the user, the channel and the
    // type are fixed, and what follows them is left open.
    EXPECT_EQ(requests[0].rfind("ChannelInvite #2 kx2:Party-1 type 2", 0), 0u) << requests[0];
    // Drops the notifications of the join, so that the next Take shows only what the invitation
    // causes.
    m_notify.Take();

    const DemoSocialAnswer invite = m_social.Serve(
        DemoSocialRead("Channel/Invite", "$kx2:Party-1",
                         "<Request><UserId>00000002-0000-0000-0000-000000000000</UserId>"
                         "<Type>kx2:Party.Ui?</Type></Request>"),
        kDemoSocialNow);
    ASSERT_EQ(invite.code, 0) << invite.result;
    Feed(invite.notices);
    EXPECT_TRUE(Has(m_notify.Take(), "pending kx2:Party-1 u2 2")) << "invited at once";
    // Nothing may come before the full second, and the early call must not use up the waiting
    // acceptance.
    EXPECT_TRUE(m_social.TakeDue(kDemoSocialNow + std::chrono::milliseconds(999)).empty());

    const std::vector<DemoSocialNotice> accepted = m_social.TakeDue(kDemoSocialNow + std::chrono::seconds(1));
    // Stops here on a wrong count, because the first entry is read next and both are fed to the
    // context.
    ASSERT_EQ(accepted.size(), 2u);
    EXPECT_EQ(accepted[0].result, "user kx2:Brannoc.4821 accepts, member of kx2:Party-1");
    Feed(accepted);
    EXPECT_TRUE(Has(m_notify.Take(), "joined kx2:Party-1 u2 3"));
    EXPECT_EQ(User(2)->GetChannelRole(party), uint32_t(PORTAL_CHANNEL_ROLE_MEMBER));

    // The kick takes him out of the client's party.
    const DemoSocialAnswer kick = m_social.Serve(
        DemoSocialRead("Channel/SetRole", "$kx2:Party-1",
                         "<Request><UserId>00000002-0000-0000-0000-000000000000</UserId><UserRole>none</UserRole>"
                         "</Request>"),
        kDemoSocialNow);
    ASSERT_EQ(kick.code, 0) << kick.result;
    Feed(kick.notices);
    EXPECT_TRUE(Has(m_notify.Take(), "left kx2:Party-1 u2 3"));
    // The same pointer as before the kick: removing him must neither close the channel nor make
    // the client build it again.
    EXPECT_EQ(m_context.GetPartyChannel(), party) << "the client stays in its party";
}

// A kick before the acceptance leaves nothing to accept.
TEST_F(DemoPartyTest, AnInvitationWithdrawnBeforeItsAcceptanceIsNotAccepted) {
    // The client's context plays no part in this test. The requests go straight to the portal, so
    // no sign-in records are fed.
    const DemoSocialAnswer join = m_social.Serve(
        DemoSocialRead("Channel/Join", "", "<Request><UserRole>admin</UserRole><Type>kx2:Party.Ui?</Type></Request>"),
        kDemoSocialNow);
    ASSERT_EQ(join.code, 0) << join.result;
    const std::string brannoc = "<UserId>00000002-0000-0000-0000-000000000000</UserId>";
    ASSERT_EQ(m_social.Serve(DemoSocialRead("Channel/Invite", "$kx2:Party-1", "<Request>" + brannoc + "</Request>"),
                             kDemoSocialNow)
                  .code,
              0);
    // Sent with the time of the invitation, so his acceptance is still waiting when he is taken
    // out of the channel.
    ASSERT_EQ(m_social
                  .Serve(DemoSocialRead("Channel/SetRole", "$kx2:Party-1",
                                          "<Request>" + brannoc + "<UserRole>none</UserRole></Request>"),
                         kDemoSocialNow)
                  .code,
              0);
    // Two seconds is well past the one second of the acceptance. Its records are made when it
    // comes due and not when he is invited, so his removal in between must leave no notice at all.
    EXPECT_TRUE(m_social.TakeDue(kDemoSocialNow + std::chrono::seconds(2)).empty());
}

}  // namespace
}  // namespace PortalClient
