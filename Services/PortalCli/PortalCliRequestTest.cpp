// The portal requests against the scripted STS server: their start lines,
// addresses and bodies, the arguments they refuse, and how their replies,
// error records and time-outs reach the caller.

#include "Services/PortalCli/PortalCliTestUtil.h"

#include "Services/Base64/Base64.h"
#include "Services/Crypt/CryptRandom.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/Srp/Srp.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <openssl/sha.h>

#include <functional>
#include <memory>

namespace {

// The id and its text below must change together. The first three fields print as whole hex
// numbers and the eight bytes follow in order, two before the last hyphen and six after it: 1, 2
// give 0102, then 030405060708.
const Guid kPortalCliTestGroup = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
const char* const kPortalCliTestGroupText = "12345678-9ABC-DEF0-0102-030405060708";
// Small fields and a zero byte check that the text keeps its leading zeros: 0x0001 must print as
// 0001 and the byte 0x00 as 00.
const Guid kPortalCliTestUserId = {0xA0B0C0D0, 0x0001, 0x0002, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00, 0x11}};
const char* const kPortalCliTestUserText = "A0B0C0D0-0001-0002-AABB-CCDDEEFF0011";

// The text goes in as it is, with no escaping, so a caller must pass text that is already valid
// inside an element.
std::string PortalCliTestTag(const std::string& name, const std::string& text) {
    return "<" + name + ">" + text + "</" + name + ">";
}

// The body without the line feeds the writer puts after each element.
std::string PortalCliTestOneLine(std::string body) {
    // std::remove moves the kept characters forward and erase cuts the leftover tail. Line feeds
    // inside an element's text go too, so a comparison made after this step can't notice them.
    body.erase(std::remove(body.begin(), body.end(), '\n'), body.end());
    return body;
}

// Tags by event list; a scope for keys other than 0.
void PortalCliTestConverter(unsigned eventListId, unsigned key, const char** outTag, TString<char>* outScope,
                            unsigned* outLimit) {
    // The remainder keeps the index inside the three tags for whatever list id comes in: 0 is
    // History, 1 is Log, 2 is Bank and 3 would be History again.
    static const char* const s_tags[] = {"History", "Log", "Bank"};
    *outTag = s_tags[eventListId % 3];
    // Key 0 leaves outScope as the caller passed it, and the watch test then expects no scope
    // attribute. Key 7 is expected as "kx2.7".
    if (key)
        PhFormatScope(key, outScope);
    *outLimit = 50;
}

// The converter of the guild group type while it lives.
class CPortalCliTestConverterScope {
public:
    // The destructor must take back the same type and function that are registered here. The
    // refusal test counts on the guild type having no converter, so a registration left behind
    // would break its "watch without converter" case.
    CPortalCliTestConverterScope() { PhRegisterGroupEventConverter(PORTAL_GROUP_TYPE_GUILD, PortalCliTestConverter); }
    ~CPortalCliTestConverterScope() {
        PhUnregisterGroupEventConverter(PORTAL_GROUP_TYPE_GUILD, PortalCliTestConverter);
    }
};

// Adds the scripted answer to the base fixture. A test connects, makes a request through the
// client, takes it from the server with Received or Answer, and then reads what the notify wrote
// into its log.
class PortalCliRequestTest : public PortalCliTestBase {
protected:
    // Sends the reply that makeReply builds for the next request received.
    void Answer(const std::function<std::string(uint32_t)>& makeReply) {
        // The reply must carry the transaction id of the request it answers, and that is known
        // only once the request has arrived. A failed ASSERT here leaves just this helper, so
        // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
        const StsTestMessage request = Received();
        ASSERT_TRUE(m_server.Send(0, makeReply(request.txnId)));
    }
};

// One request and the message it must put on the wire. The path and address pointers are not
// copies, so the strings behind them must outlive the table.
struct PortalCliWireCase {
    const char* label;
    std::function<void()> request;
    const char* path;  // service "/" method
    const char* to;    // empty: no "To" header
    const char* from;  // empty: no "From" header
    std::string body;
};

TEST_F(PortalCliRequestTest, RequestsOnTheWire) {
    CPortalCliTestConverterScope converter;
    ASSERT_NO_FATAL_FAILURE(Connected());
    // The references cover a name alone, a name with an id, and an id alone. In a body the id
    // becomes UserId and the name UserName, and bob gives both. As an address, ann becomes "@Ann"
    // and byId becomes "$" and the guid text.
    const PortalUserRef ann = PortalCliTestUser(u"Ann");
    const PortalUserRef bob = PortalCliTestUser(u"Bob", kPortalCliTestUserId);
    const PortalUserRef bobByName = PortalCliTestUser(u"Bob");
    const PortalUserRef byId = PortalCliTestUser(u"", kPortalCliTestUserId);
    // The table keeps c_str() pointers into group and user, so both must stay alive and unchanged
    // until the loop has finished.
    const std::string group = std::string("$") + kPortalCliTestGroupText;
    const std::string user = std::string("$") + kPortalCliTestUserText;
    const std::string userId = PortalCliTestTag("UserId", kPortalCliTestUserText);
    // Text that is too long is cut and still sent: of these 600 characters the "talk cut" case
    // expects 499. In the same way the nine-character game code "kx2game12" is expected as the
    // seven characters "kx2game".
    const std::u16string longText(600, u'x');
    // Each pair is a key and a mask of event lists. 0x5 has bits 0 and 2 set, which the converter
    // turns into History and Bank, both with the scope of key 7. 0x2 has bit 1 set, which is Log,
    // and its key 0 gives no scope.
    const PortalWatchPair watches[] = {{7, 0x5}, {0, 0x2}};
    // The bodies fix the order of the elements as well as their content. Empty arguments are not
    // all treated alike: an empty password, invitation text or game code leaves its element out,
    // while an empty account alias or nickname is sent as an empty element.
    const PortalCliWireCase cases[] = {
        {"session", [] { PortalCliCreateSession(nullptr); }, "Session/CreateSession", "", "", "<Request/>"},
        {"accounts", [] { PortalCliListGameAccounts(u"", nullptr); }, "Auth/ListMyGameAccounts", "", "",
         "<Request/>"},
        {"accounts of a game", [] { PortalCliListGameAccounts(u"kx2game12", nullptr); }, "Auth/ListMyGameAccounts",
         "", "", "<Request><GameCode>kx2game</GameCode></Request>"},
        {"token", [] { PortalCliRequestGameToken(u"kx2", u"", nullptr); }, "Auth/RequestGameToken", "", "",
         "<Request><GameCode>kx2</GameCode><AccountAlias/></Request>"},
        {"group info", [] { PortalCliGroupGetInfo(kPortalCliTestGroup, PORTAL_PART_APP_DATA | PORTAL_PART_RULES,
                                                  nullptr); },
         "Group/GetGroupInfo", group.c_str(), "", "<Request><AppData/><Rules/></Request>"},
        {"group invite",
         [] {
             // The user is given by id and by name here, and both are expected. The next case
             // passes a zero guid, which must drop UserId and leave the name to identify the user.
             PortalCliGroupInvite(kPortalCliTestGroup, kPortalCliTestUserId, u"Bob", PORTAL_GROUP_TYPE_GUILD, u"pw",
                                  u"join us", nullptr);
         },
         "Group/Invite", group.c_str(), "",
         "<Request>" + userId +
             "<UserName>Bob</UserName><Type>kx2:Guild</Type><Password>pw</Password><Text>join us</Text></Request>"},
        {"group invite by name",
         [] { PortalCliGroupInvite(kPortalCliTestGroup, Guid{}, u"Bob", PORTAL_GROUP_TYPE_GUILD, u"", u"", nullptr); },
         "Group/Invite", group.c_str(), "", "<Request><UserName>Bob</UserName><Type>kx2:Guild</Type></Request>"},
        {"group role",
         [] { PortalCliGroupSetRole(kPortalCliTestGroup, kPortalCliTestUserId, u"Officer", nullptr); },
         "Group/SetRole", group.c_str(), "", "<Request>" + userId + "<UserRole>Officer</UserRole></Request>"},
        {"role data unsent flags",
         [] { PortalCliGroupRoleSetData(kPortalCliTestGroup, u"Officer", nullptr, 0, 0x101, nullptr); },
         "Group/SetRoleData", group.c_str(), "", "<Request><Name>Officer</Name></Request>"},
        {"role data no flags",
         [] { PortalCliGroupRoleSetData(kPortalCliTestGroup, u"Officer", nullptr, 0, 0, nullptr); },
         "Group/SetRoleData", group.c_str(), "", "<Request><Name>Officer</Name><Flags/></Request>"},
        {"role data all",
         [] {
             // Flags have three outcomes across these cases: 0 sends an empty Flags element, 0x101
             // sends none at all, and the named bits become child elements. A null new name and a
             // rank of 0 are left out, so Captain and 3 appear in this case alone.
             PortalCliGroupRoleSetData(kPortalCliTestGroup, u"Officer", u"Captain", 3,
                                       PORTAL_GROUP_FLAG_ADMIN | PORTAL_GROUP_FLAG_TALK, nullptr);
         },
         "Group/SetRoleData", group.c_str(), "",
         "<Request><Name>Officer</Name><NewName>Captain</NewName><Rank>3</Rank><Flags><Admin/><Talk/></Flags>"
         "</Request>"},
        {"watch nothing",
         [] { PortalCliGroupSetWatch(PORTAL_GROUP_TYPE_GUILD, kPortalCliTestGroup, 0, 0, nullptr, nullptr); },
         "Group/SetWatch", group.c_str(), "", "<Request><Parts/></Request>"},
        {"watch events",
         [&] {
             // The part bits become elements of their own and the pairs become Events elements
             // inside the same Parts. The count of 2 must match the length of watches.
             PortalCliGroupSetWatch(PORTAL_GROUP_TYPE_GUILD, kPortalCliTestGroup, PORTAL_PART_MEMBERS, 2, watches,
                                    nullptr);
         },
         "Group/SetWatch", group.c_str(), "",
         "<Request><Parts><Members/><Events type=\"History\" scope=\"kx2.7\"/><Events type=\"Bank\" "
         "scope=\"kx2.7\"/><Events type=\"Log\"/></Parts></Request>"},
        {"channel invite",
         [&] {
             // The inviting user travels in the "From" header, and the body describes the invited
             // one.
             PortalCliChannelInvite(PortalCliTestChannel(u"lfg"), PORTAL_CHANNEL_TYPE_PARTY, ann, bob, nullptr);
         },
         "Channel/Invite", "$lfg", "@Ann",
         "<Request>" + userId + "<UserName>Bob</UserName><Type>kx2:Party.Ui?</Type></Request>"},
        {"join private channel",
         [&] {
             // The channel has no name of its own here, so its address is built from its user and
             // becomes "@user:@Bob". The joining user is named in the body, not in a "From"
             // header.
             PortalCliChannelJoin(PortalCliTestChannel(u"", bobByName), PORTAL_CHANNEL_TYPE_SQUAD, ann,
                                  PORTAL_CHANNEL_ROLE_MEMBER, nullptr);
         },
         "Channel/Join", "@user:@Bob", "",
         "<Request><UserName>Ann</UserName><UserRole>member</UserRole><Type>kx2:Squad?</Type></Request>"},
        {"join existing",
         [&] {
             // byId has no name, so the body identifies the user by UserId and has no UserName
             // element.
             PortalCliChannelJoinExisting(PortalCliTestChannel(u"lfg"), PORTAL_CHANNEL_TYPE_ALL, byId,
                                          PORTAL_CHANNEL_ROLE_REQUESTED, nullptr);
         },
         "Channel/JoinExisting", "$lfg", "",
         "<Request>" + userId + "<UserRole>requested</UserRole><Type>kx2:All</Type></Request>"},
        {"channel role",
         [] { PortalCliChannelSetRole(u"lfg", kPortalCliTestUserId, PORTAL_CHANNEL_ROLE_ADMIN, nullptr); },
         "Channel/SetRole", "$lfg", "", "<Request>" + userId + "<UserRole>admin</UserRole></Request>"},
        {"talk", [&] { PortalCliChannelTalk(u"lfg", ann, u"a < b & c", nullptr); }, "Channel/Talk", "$lfg", "@Ann",
         "<Request><Text>a &lt; b &amp; c</Text></Request>"},
        {"talk cut", [&] { PortalCliChannelTalk(u"lfg", ann, longText.c_str(), nullptr); }, "Channel/Talk", "$lfg",
         "@Ann", "<Request>" + PortalCliTestTag("Text", std::string(499, 'x')) + "</Request>"},
        {"user info",
         [&] {
             // With an id and no name to go by, the request is addressed to "$" and the guid,
             // where the other presence cases use "@" and a name.
             PortalCliPresGetUserInfo(byId, nullptr, PORTAL_PRESENCE_PART_STATUS | PORTAL_PRESENCE_PART_WHISPER);
         },
         "Presence/GetUserInfo", user.c_str(), "",
         "<Request><Parts><Status/><Whisper/></Parts></Request>"},
        {"status", [&] { PortalCliPresSetStatus(ann, PORTAL_STATUS_AWAY, nullptr); }, "Presence/SetStatus", "@Ann",
         "", "<Request><Status>away</Status></Request>"},
        {"contact data", [&] { PortalCliPresSetContactData(ann, bob, 0, u"", nullptr); }, "Presence/SetContactData",
         "@Ann", "", "<Request>" + userId + "<UserName>Bob</UserName><Nickname/></Request>"},
        {"contact relation",
         [&] {
             // A data center of 2 is sent as an element, while the contact data case above passes
             // 0 and expects none. The relation bits become children of Relation, as the role
             // flags do under Flags.
             PortalCliPresSetContactRelation(ann, bobByName, 2, PORTAL_RELATION_KEEP | PORTAL_RELATION_FOLLOW,
                                             u"hi", nullptr);
         },
         "Presence/SetContactRelation", "@Ann", "",
         "<Request><UserName>Bob</UserName><DataCenter>2</DataCenter><Relation><Keep/><Follow/></Relation>"
         "<Text>hi</Text></Request>"},
        {"whisper", [&] { PortalCliPresWhisper(bobByName, u"psst", nullptr); }, "Presence/Whisper", "@Bob", "",
         "<Request><Text>psst</Text></Request>"},
    };
    // Each request is taken from the server before the next one is made. A request that sent two
    // messages would therefore leave one behind and make the following case fail too.
    for (const PortalCliWireCase& c : cases) {
        c.request();
        const StsTestMessage message = Received();
        EXPECT_EQ(message.method, "P") << c.label;
        EXPECT_EQ(message.protocol + "/" + message.command, c.path) << c.label;
        // The value alone can't tell a missing header from one sent empty, since both would
        // compare equal to "". Presence is therefore checked separately from the text.
        EXPECT_EQ(message.HasHeader("t"), c.to[0] != 0) << c.label;
        EXPECT_EQ(message.Header("t"), c.to) << c.label;
        EXPECT_EQ(message.HasHeader("f"), c.from[0] != 0) << c.label;
        EXPECT_EQ(message.Header("f"), c.from) << c.label;
        EXPECT_FALSE(message.HasHeader("m")) << c.label;
        EXPECT_EQ(message.timeout, 0u) << c.label << ": the default time-out is not sent";
        EXPECT_EQ(PortalCliTestOneLine(message.body), c.body) << c.label;
    }
}

// The first size is an upper bound taken from the text length, and the second is the count really
// decoded. The 8 bytes of a salt take 12 characters, which could hold 9, so without the trim a
// stray byte could remain.
std::vector<uint8_t> PortalCliTestBase64(const std::string& text) {
    std::vector<uint8_t> bytes(Base64DecodeSize(unsigned(text.size())));
    bytes.resize(Base64Decode(bytes.data(), text.data(), unsigned(text.size()), unsigned(bytes.size())));
    return bytes;
}

// Finds the first element with exactly this opening tag, without attributes, and returns its raw
// text. A missing element or one written as <Name/> gives an empty string. Without a closing tag
// the count is huge and substr stops at the end of the body.
std::string PortalCliTestChild(const std::string& body, const std::string& name) {
    const std::string open = "<" + name + ">";
    const size_t start = body.find(open);
    if (start == std::string::npos)
        return {};
    const size_t end = body.find("</" + name + ">", start);
    return body.substr(start + open.size(), end - start - open.size());
}

// The old password's hash is SHA-256(":" password); the verifier is the new
// password's for the salt sent.
TEST_F(PortalCliRequestTest, ChangePasswordSendsSaltVerifierAndOldHash) {
    ASSERT_NO_FATAL_FAILURE(Connected());
    CPortalCliTestLog log;
    // The new password has 15 characters, one fewer than the 16 that the refusal test sees turned
    // away, so it checks the longest length next to that limit.
    PortalCliChangePassword(u"old-secret", u"fifteen-chars-!", new CPortalCliTestNotify(&log));
    const StsTestMessage request = Received();
    EXPECT_EQ(request.protocol + "/" + request.command, "Auth/ChangeMyPassword");

    const std::vector<uint8_t> salt = PortalCliTestBase64(PortalCliTestChild(request.body, "Salt"));
    const std::vector<uint8_t> verifier = PortalCliTestBase64(PortalCliTestChild(request.body, "Verifier"));
    const std::vector<uint8_t> oldHash = PortalCliTestBase64(PortalCliTestChild(request.body, "OldPasswordHash"));
    EXPECT_EQ(salt.size(), 8u);
    // The 11 bytes hashed are the colon and the ten characters of the password, without a
    // terminating zero.
    const std::string hashed = ":old-secret";
    std::vector<uint8_t> expectedHash(SHA256_DIGEST_LENGTH);
    SHA256(reinterpret_cast<const uint8_t*>(hashed.data()), hashed.size(), expectedHash.data());
    EXPECT_EQ(oldHash, expectedHash);
    // The salt is read from the request, so the verifier can't be a fixed constant. A separate SRP
    // client recomputes it from the same password and salt, and the two must agree byte for byte.
    const std::unique_ptr<ISrpClient> srp(CSrpClientCreate(CryptRandomFill));
    srp->SetCredentials("", "fifteen-chars-!", -1);
    TFArray<uint8_t> expectedVerifier;
    srp->CreateVerifierWithSalt(expectedVerifier, salt.data(), unsigned(salt.size()));
    EXPECT_EQ(verifier, std::vector<uint8_t>(expectedVerifier.begin(), expectedVerifier.end()));

    ASSERT_TRUE(m_server.Send(0, StsTestReply(request.txnId, true, 0, PortalCliTestBody("<Reply/>"))));
    ASSERT_TRUE(log.WaitFor("finished"));
    // The log writes a result as code, server and module. A changed password thus ends with code 0
    // and the same 1000 and 7005 that refused requests carry, unlike the accepted invitation
    // below, which reports 0:0:0.
    EXPECT_EQ(log.Events(), (std::vector<std::string>{"result:0:1000:7005", "finished"}));
}

// The log is a parameter, so the loop can give each case a fresh one. A non-empty assertion is the
// text of the expression that must have failed.
struct PortalCliRefusalCase {
    const char* label;
    std::function<void(CPortalCliTestLog*)> request;
    const char* assertion;  // empty: none
};

// Refused requests never reach the wire: each ends at once with the refusal
// record and a log line, and the next request is the first one sent.
TEST_F(PortalCliRequestTest, RefusedArgumentsEndTheRequestUnsent) {
    ASSERT_NO_FATAL_FAILURE(Connected());
    const PortalUserRef ann = PortalCliTestUser(u"Ann");
    using CJoinNotify = TPortalCliTestReply<IPortalCliChannelJoinNotify>;
    // The first cases are bad text: passwords that are too long, and channel names holding $, @ or
    // a semicolon. They end with an error line but no assertion. The later ones lack an id, a
    // converter or a user, and must assert as well.
    const PortalCliRefusalCase cases[] = {
        {"old password of 16",
         [](auto* log) { PortalCliChangePassword(u"sixteen-chars-!!", u"new", new CPortalCliTestNotify(log)); }, ""},
        {"new password of 16",
         [](auto* log) { PortalCliChangePassword(u"old", u"sixteen-chars-!!", new CPortalCliTestNotify(log)); }, ""},
        {"group password of 20",
         [](auto* log) {
             // The limit for a group password is tested apart from the account password's: this
             // one has 20 characters and is refused.
             PortalCliGroupInvite(kPortalCliTestGroup, kPortalCliTestUserId, u"", PORTAL_GROUP_TYPE_GUILD,
                                  u"twenty-characters-!!", u"", new CPortalCliTestNotify(log));
         },
         ""},
        {"talk to $", [&](auto* log) { PortalCliChannelTalk(u"a$b", ann, u"hi", new CPortalCliTestNotify(log)); },
         ""},
        {"talk to @", [&](auto* log) { PortalCliChannelTalk(u"a@b", ann, u"hi", new CPortalCliTestNotify(log)); },
         ""},
        {"role in ;",
         [](auto* log) {
             PortalCliChannelSetRole(u"a;b", kPortalCliTestUserId, PORTAL_CHANNEL_ROLE_MEMBER,
                                     new TPortalCliTestReply<IPortalCliChannelSetRoleNotify>(log));
         },
         ""},
        {"join @",
         [&](auto* log) {
             // "$" and "@" start the addresses seen on the wire, such as "$lfg" and "@Ann". A
             // channel name may not contain them.
             PortalCliChannelJoin(PortalCliTestChannel(u"a@b"), 0, ann, PORTAL_CHANNEL_ROLE_MEMBER, new CJoinNotify(log));
         },
         ""},
        {"group info of no group",
         [](auto* log) {
             PortalCliGroupGetInfo(Guid{}, 0, new TPortalCliTestReply<IPortalCliGroupGetInfoNotify>(log));
         },
         "!m_groupId.IsZero()"},
        {"group role of no user",
         [](auto* log) { PortalCliGroupSetRole(kPortalCliTestGroup, Guid{}, u"x", new CPortalCliTestNotify(log)); },
         "!m_portalUserId.IsZero()"},
        {"watch without converter",
         [](auto* log) {
             // Needs the guild type to have no converter, so no CPortalCliTestConverterScope may
             // be alive here. The same call with one registered is the "watch nothing" case of the
             // wire test.
             PortalCliGroupSetWatch(PORTAL_GROUP_TYPE_GUILD, kPortalCliTestGroup, 0, 0, nullptr,
                                    new CPortalCliTestNotify(log));
         },
         "historyListConverter"},
        {"join existing without user",
         [](auto* log) {
             PortalCliChannelJoinExisting(PortalCliTestChannel(u"lfg"), 0, PortalUserRef{}, PORTAL_CHANNEL_ROLE_MEMBER,
                                          new CJoinNotify(log));
         },
         "userRef.IsValid()"},
    };
    for (const PortalCliRefusalCase& c : cases) {
        // The catchers are made before the request and anew for each case, so an assertion or
        // error line counts for the case that caused it.
        CAssertCatcher asserts;
        CLogCatcher logged;
        CPortalCliTestLog log;
        c.request(&log);
        // The events are read without waiting, because a refusal must reach the notify before the
        // call returns. An answer from the connection would need WaitFor first.
        EXPECT_EQ(log.Events(), (std::vector<std::string>{"result:87:1000:7005", "finished"})) << c.label;
        EXPECT_FALSE(logged.Texts(LOG_SEVERITY_ERROR).empty()) << c.label;
        if (c.assertion[0])
            EXPECT_TRUE(asserts.Saw(c.assertion)) << c.label;
        else
            EXPECT_EQ(asserts.Count(), 0u) << c.label;
    }
    PortalCliCreateSession(nullptr);
    EXPECT_EQ(Received().command, "CreateSession");
}

// The reply is a function of the transaction id, because the id exists only once the request has
// been received. The list heard must match in full and in order.
struct PortalCliReplyCase {
    const char* label;
    std::function<void(CPortalCliTestLog*)> request;
    std::function<std::string(uint32_t)> reply;
    std::vector<std::string> heard;
};

TEST_F(PortalCliRequestTest, RepliesReachTheNotify) {
    ASSERT_NO_FATAL_FAILURE(Connected());
    const PortalUserRef bob = PortalCliTestUser(u"Bob");
    const std::string session = std::string("<Reply><SessionId>") + kPortalCliTestGroupText + "</SessionId></Reply>";
    // An alias of 70 characters is heard as its first 63, and the reply still counts as good.
    const std::string alias70 = std::string(70, 'a');
    // The line of 77 doesn't show in the event text "result:5:3:12". The next test reads the line
    // from the stored record.
    StsError serviceError = {};
    serviceError.code = 5;
    serviceError.server = 3;
    serviceError.module = 12;
    serviceError.line = 77;
    // An error record whose code is 0 reports success: the "talk passed" case expects
    // "result:0:3:0", with the server number kept.
    StsError pass = {};
    pass.server = 3;
    // The inner function must capture text by value. It runs in the loop below, long after the
    // string given to body has gone.
    const auto body = [](const std::string& text) {
        return [text](uint32_t id) { return StsTestReply(id, true, 0, PortalCliTestBody(text)); };
    };
    // A reply whose id is missing or is no guid, or that has no body, ends with code 63. For
    // accounts, an empty Alias is left out of the list heard, and no Account at all gives an empty
    // list. One Account without an Alias element fails the whole reply, even though the first
    // alias was good.
    const PortalCliReplyCase cases[] = {
        {"session", [](auto* log) { PortalCliCreateSession(new CPortalCliTestSession(log)); }, body(session),
         {std::string("session:") + kPortalCliTestGroupText, "finished"}},
        {"session without id", [](auto* log) { PortalCliCreateSession(new CPortalCliTestSession(log)); },
         body("<Reply><Other/></Reply>"), {"result:63:0:0", "finished"}},
        {"session without body", [](auto* log) { PortalCliCreateSession(new CPortalCliTestSession(log)); },
         body(""), {"result:63:0:0", "finished"}},
        {"token", [](auto* log) { PortalCliRequestGameToken(u"kx2", u"a", new CPortalCliTestToken(log)); },
         body(std::string("<Reply><Token>") + kPortalCliTestUserText + "</Token></Reply>"),
         {std::string("token:") + kPortalCliTestUserText, "finished"}},
        {"token not a guid", [](auto* log) { PortalCliRequestGameToken(u"kx2", u"a", new CPortalCliTestToken(log)); },
         body("<Reply><Token>not-a-guid</Token></Reply>"), {"result:63:0:0", "finished"}},
        {"accounts",
         [](auto* log) { PortalCliListGameAccounts(u"", new CPortalCliTestAccounts(log)); },
         body("<Reply><Account><Alias>one</Alias></Account><Account><Alias/></Account>"
              "<Account><Alias>" + alias70 + "</Alias></Account></Reply>"),
         {"accounts:one|" + std::string(63, 'a') + "|", "finished"}},
        {"no accounts", [](auto* log) { PortalCliListGameAccounts(u"", new CPortalCliTestAccounts(log)); },
         body("<Reply/>"), {"accounts:", "finished"}},
        {"account without alias",
         [](auto* log) { PortalCliListGameAccounts(u"", new CPortalCliTestAccounts(log)); },
         body("<Reply><Account><Alias>one</Alias></Account><Account/></Reply>"), {"result:63:0:0", "finished"}},
        {"group info",
         [](auto* log) {
             // The notify gets the reply's root element, here Group, whatever its name is.
             PortalCliGroupGetInfo(kPortalCliTestGroup, 0,
                                   new TPortalCliTestReply<IPortalCliGroupGetInfoNotify>(log));
         },
         body("<Group><Name>g</Name></Group>"), {"reply:Group", "finished"}},
        {"whisper without body",
         [&](auto* log) { PortalCliPresWhisper(bob, u"hi", new TPortalCliTestReply<IPortalCliPresWhisperNotify>(log)); },
         body(""), {"result:63:0:0", "finished"}},
        {"service error",
         [&](auto* log) {
             PortalCliChannelJoin(PortalCliTestChannel(u"lfg"), 0, bob, 3,
                                  new TPortalCliTestReply<IPortalCliChannelJoinNotify>(log));
         },
         [&](uint32_t id) { return StsTestErrorReply(id, serviceError); }, {"result:5:3:12", "finished"}},
        {"group invite accepted",
         [](auto* log) {
             // An accepted invitation is reported as a result with code 0 before "finished". The
             // role data case below gets the same reply and expects "finished" alone.
             PortalCliGroupInvite(kPortalCliTestGroup, kPortalCliTestUserId, u"", 0, u"", u"",
                                  new CPortalCliTestNotify(log));
         },
         body("<Reply/>"), {"result:0:0:0", "finished"}},
        {"role data", [](auto* log) {
             PortalCliGroupRoleSetData(kPortalCliTestGroup, u"r", nullptr, 0, 0, new CPortalCliTestNotify(log));
         },
         body("<Reply/>"), {"finished"}},
        {"talk passed", [&](auto* log) { PortalCliChannelTalk(u"lfg", bob, u"hi", new CPortalCliTestNotify(log)); },
         [&](uint32_t id) { return StsTestErrorReply(id, pass); }, {"result:0:3:0", "finished"}},
        {"status refused by the service",
         [&](auto* log) {
             PortalCliPresSetStatus(bob, 0, new TPortalCliTestNotify<IPortalCliPresSetStatusNotify>(log));
         },
         [&](uint32_t id) { return StsTestErrorReply(id, serviceError); }, {"result:5:3:12", "finished"}},
        {"status answered with a message",
         [&](auto* log) {
             // For this request an ordinary message is not a valid answer, even a well-formed one.
             // It ends with code 4 under the same 1000 and 9001 as a time-out.
             PortalCliPresSetStatus(bob, 0, new TPortalCliTestNotify<IPortalCliPresSetStatusNotify>(log));
         },
         body("<Reply/>"), {"result:4:1000:9001", "finished"}},
    };
    for (const PortalCliReplyCase& c : cases) {
        CLogCatcher logged;
        CPortalCliTestLog log;
        c.request(&log);
        ASSERT_NO_FATAL_FAILURE(Answer(c.reply)) << c.label;
        // "finished" is the last event of a request, so once it is heard the list is complete and
        // can be compared exactly.
        ASSERT_TRUE(log.WaitFor("finished")) << c.label;
        EXPECT_EQ(log.Events(), c.heard) << c.label;
        // Replies that can't be read are the ones that must log an error. An error record from the
        // service, or the misplaced message in the last case, reaches the caller without one.
        const bool badReply = c.heard[0] == "result:63:0:0";
        EXPECT_EQ(!logged.Texts(LOG_SEVERITY_ERROR).empty(), badReply) << c.label;
    }
}

TEST_F(PortalCliRequestTest, ServiceErrorKeepsItsLine) {
    ASSERT_NO_FATAL_FAILURE(Connected());
    StsError failure = {};
    // 1006 and 301 don't fit in a byte, so a packed record that narrowed the code or the line that
    // far would fail the checks below.
    failure.code = 1006;
    failure.server = 12;
    failure.module = 4;
    failure.line = 301;
    CPortalCliTestLog log;
    PortalCliGroupGetInfo(kPortalCliTestGroup, 0, new TPortalCliTestReply<IPortalCliGroupGetInfoNotify>(&log));
    ASSERT_NO_FATAL_FAILURE(Answer([&](uint32_t id) { return StsTestErrorReply(id, failure); }));
    ASSERT_TRUE(log.WaitFor("finished"));
    const StsErrorPacked result = log.Result();
    EXPECT_EQ(result.code, 1006);
    EXPECT_EQ(result.server, 12);
    EXPECT_EQ(result.module, 4);
    EXPECT_EQ(result.line, 301);
}

// After 30 s the library's time-out record reaches the caller, named as the
// client's; a reply that comes later is ignored.
TEST_F(PortalCliRequestTest, TimeOutAndALateReply) {
    ASSERT_NO_FATAL_FAILURE(Connected());
    // The listener must be in place before the marker broadcast is sent at the end, or the wait
    // for it would fail.
    Listen();
    CPortalCliTestLog log;
    PortalCliCreateSession(new CPortalCliTestSession(&log));
    // Taking the request first makes sure it is on the wire before the clock moves, and keeps its
    // transaction id for the late reply.
    const StsTestMessage request = Received();
    // The two steps bracket the limit: one millisecond before it nothing may be heard, and at the
    // limit the request must end.
    ASSERT_TRUE(m_clock.RunUntil(PORTAL_CLI_REQUEST_TIMEOUT_MS - 1));
    EXPECT_TRUE(log.Events().empty());
    ASSERT_TRUE(m_clock.RunUntil(PORTAL_CLI_REQUEST_TIMEOUT_MS));
    ASSERT_TRUE(log.WaitFor("finished"));
    EXPECT_EQ(log.Events(), (std::vector<std::string>{"result:42:1000:9001", "finished"}));
    EXPECT_EQ(PortalCliGetCounter(PORTAL_CLI_COUNTER_TRANSACTIONS), 0u);

    const std::string session = std::string("<Reply><SessionId>") + kPortalCliTestGroupText + "</SessionId></Reply>";
    // The late reply and a marker go out in one send, the reply first. Messages are handled in
    // order, so once the marker is heard the reply has been dealt with, and the unchanged log
    // shows it was ignored.
    ASSERT_TRUE(m_server.Send(0, StsTestReply(request.txnId, true, 0, PortalCliTestBody(session)) +
                                     StsTestRequest("Presence", "Broadcast", 0, PortalCliTestBody("<Marker/>"))));
    ASSERT_TRUE(m_events.WaitFor("PresenceBroadcast:Presence/Broadcast:Marker"));
    EXPECT_EQ(log.Events(), (std::vector<std::string>{"result:42:1000:9001", "finished"}));
}

}  // namespace
