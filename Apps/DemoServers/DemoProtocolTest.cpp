// The demo portal's, authentication server's and game server's sides of a
// connection, fed as a client would feed them: requests out of turn,
// messages the client never sends, and game tokens and joins that are not
// the servers' own.

#include "Apps/DemoServers/DemoAgents.h"
#include "Apps/DemoServers/DemoAuth.h"
#include "Apps/DemoServers/DemoCombat.h"
#include "Apps/DemoServers/DemoDye.h"
#include "Apps/DemoServers/DemoEvent.h"
#include "Apps/DemoServers/DemoGadget.h"
#include "Apps/DemoServers/DemoGame.h"
#include "Apps/DemoServers/DemoGuild.h"
#include "Apps/DemoServers/DemoGuildBank.h"
#include "Apps/DemoServers/DemoHero.h"
#include "Apps/DemoServers/DemoInstance.h"
#include "Apps/DemoServers/DemoInventory.h"
#include "Apps/DemoServers/DemoMail.h"
#include "Apps/DemoServers/DemoMissile.h"
#include "Apps/DemoServers/DemoMsgClient.h"
#include "Apps/DemoServers/DemoPortal.h"
#include "Apps/DemoServers/DemoQuest.h"
#include "Apps/DemoServers/DemoSkillUse.h"
#include "Apps/DemoServers/DemoSts.h"
#include "Core/Basics/GuidText.h"
#include "Game/Agent/AgMsg.h"
#include "Game/Char/Cli/ChCliMsg.h"
#include "Game/Char/Cli/ChCliMsgInventory.h"
#include "Game/Char/Cli/ChCliMsgTables.h"
#include "Game/Combat/Cli/CombatCliMsg.h"
#include "Game/Mission/MsnMsg.h"
#include "Game/Mission/MsnMsgInt.h"
#include "Game/Net/GcAuth.h"
#include "Game/Net/GcConn.h"
#include "Game/TimeOfDay/TimeOfDayConst.h"
#include "Game/TimeOfDay/TodCliContext.h"

#include "Services/Crypt/Crypt.h"
#include "Services/File3/File.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgPack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <thread>

namespace {

// The world of one account, its tokens, and what a connection sent back.
class CDemoProtocolRig {
public:
    CDemoProtocolRig() {
        std::string error;
        EXPECT_TRUE(DemoWorldSetPassword(&world, "demo", "pass-word", u"Alda", &error)) << error;
        DemoAuthPrepareTables();
        DemoGamePrepareTables();
    }
    DemoServiceContext Context() {
        store = std::make_unique<CDemoWorldStore>(world, std::string());
        return DemoServiceContext{store.get(), &tokens, &log, &joins};
    }
    FDemoSend Sink() { return DemoMsgClientSink(&sent); }

    DemoWorld world;
    std::unique_ptr<CDemoWorldStore> store;
    CDemoTokens tokens;
    CDemoLog log;
    CDemoJoins joins;
    std::string sent;
};

// The status and body of the one reply in bytes.
std::pair<unsigned, std::string> DemoProtocolReply(const std::string& bytes) {
    CInetMsg msg;
    bool complete = false;
    unsigned used = 0;
    std::string copy = bytes;
    if (!msg.Parse(&complete, &used, reinterpret_cast<uint8_t*>(copy.data()), unsigned(copy.size())) || !complete)
        return {0, std::string()};
    const uint8_t* body = msg.GetBody();
    return {msg.GetStatusCode(), body ? std::string(reinterpret_cast<const char*>(body), msg.GetBodyBytes()) : ""};
}

using CDemoProtocolClient = CDemoMsgClient;

CDemoMsgWriter DemoProtocolLogin(uint32_t transId, const Guid& userId, const Guid& token) {
    CDemoMsgWriter login(5);
    login.Varint(transId).Raw(&userId, 16).Raw(&token, 16).String(u"");
    return login;
}

}  // namespace

TEST(DemoProtocolTest, ThePortalRefusesRequestsBeforeTheirSignIn) {
    const struct {
        const char* protocol;
        const char* command;
        unsigned status;
        const char* body;  // a text the body holds
    } cases[] = {
        {"Auth", "LoginFinish", 400, "code=\"5\""},
        {"Auth", "ListMyGameAccounts", 400, "code=\"5\""},
        {"Auth", "RequestGameToken", 400, "code=\"5\""},
        {"Auth", "LogoutMyClient", 400, "code=\"5\""},
        {"Auth", "ChangeMyPassword", 400, "code=\"5\""},
        {"Auth", "DeleteEverything", 400, "code=\"1\""},
        {"Auth", "StartTls", 200, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        CDemoProtocolRig rig;
        CDemoTlsConfig tls([](const std::string&, DemoTlsUser*) { return false; });
        CDemoPortalConnection portal(1, rig.Context(), &tls, rig.Sink());
        const std::string connect = DemoStsRequest("Sts", "Connect", 0);
        const std::string request = DemoStsRequest(c.protocol, c.command, 7);
        ASSERT_TRUE(portal.Receive(connect.data(), connect.size()));
        EXPECT_EQ(rig.sent, "") << "the Connect request has no answer";
        ASSERT_TRUE(portal.Receive(request.data(), request.size()));
        const auto reply = DemoProtocolReply(rig.sent);
        EXPECT_EQ(reply.first, c.status);
        EXPECT_NE(reply.second.find(c.body), std::string::npos) << reply.second;
        EXPECT_TRUE(rig.log.WaitFor(std::string("Auth/") + c.command, std::chrono::milliseconds(0)));
    }
    // Bytes that are no STS message end the connection.
    CDemoProtocolRig rig;
    CDemoTlsConfig tls([](const std::string&, DemoTlsUser*) { return false; });
    CDemoPortalConnection portal(1, rig.Context(), &tls, rig.Sink());
    const std::string junk = "\x16\x03\x01 this is no request\r\n\r\n";
    EXPECT_FALSE(portal.Receive(junk.data(), junk.size()));
}

TEST(DemoProtocolTest, APasswordChangeBodyIsReadStrictly) {
    // The client's field sizes: an 8-byte salt, a 128-byte verifier and a
    // 32-byte hash ("AAAA" is three zero bytes).
    const std::string salt = "<Salt>AAAAAAAAAAA=</Salt>";
    const std::string verifier = "<Verifier>" + std::string(168, 'A') + "AAA=</Verifier>";
    const std::string hash = "<OldPasswordHash>" + std::string(40, 'A') + "AAA=</OldPasswordHash>";
    const auto body = [](const std::string& fields) { return "<Request>" + fields + "</Request>"; };
    const struct {
        const char* name;
        std::string body;
        const char* reason;  // empty when the body is read
    } cases[] = {
        {"the client's body", body(salt + verifier + hash), ""},
        {"no body", "", "no <Request> body"},
        {"another element", "<Reply>" + salt + verifier + hash + "</Reply>", "no <Request> body"},
        {"a zero byte", body(salt + verifier + hash) + std::string(1, '\0'), "a body with a zero byte"},
        {"no salt", body(verifier + hash), "no Salt"},
        {"no old hash", body(salt + verifier), "no OldPasswordHash"},
        {"an empty salt", body("<Salt></Salt>" + verifier + hash), "Salt is not Base64"},
        {"a character outside the alphabet", body("<Salt>AAAA-AAAAAA=</Salt>" + verifier + hash),
         "Salt is not Base64"},
        {"a fill inside", body("<Salt>AA==AAAAAAA=</Salt>" + verifier + hash), "Salt is not Base64"},
        {"a broken group", body("<Salt>AAAAAAAAAA=</Salt>" + verifier + hash), "Salt is not Base64"},
        {"a salt too long", body("<Salt>" + std::string(88, 'A') + "</Salt>" + verifier + hash),
         "Salt of 66 bytes"},
        {"a verifier too long", body(salt + "<Verifier>" + std::string(176, 'A') + "</Verifier>" + hash),
         "Verifier of 132 bytes"},
        {"a short old hash", body(salt + verifier + "<OldPasswordHash>AAAA</OldPasswordHash>"),
         "OldPasswordHash of 3 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DemoPasswordChange change;
        std::string reason;
        const bool read = DemoPortalReadPasswordChange(reinterpret_cast<const uint8_t*>(c.body.data()),
                                                       c.body.size(), &change, &reason);
        EXPECT_EQ(read, !*c.reason);
        EXPECT_EQ(reason, c.reason);
        if (read) {
            EXPECT_EQ(change.salt.size(), 8u);
            EXPECT_EQ(change.verifier.size(), 128u);
            EXPECT_EQ(change.oldPasswordHash, std::vector<uint8_t>(32, 0));
        }
    }
}

TEST(DemoProtocolTest, TheLoginNeedsAGameTokenThePortalMadeForThatUser) {
    CDemoProtocolRig rig;
    const DemoAccount& account = rig.world.accounts[0];
    const Guid token = rig.tokens.Issue(account.name, account.userId);
    Guid otherUser = account.userId;
    otherUser.data1 ^= 1;
    const Guid otherToken = rig.tokens.Issue(account.name, otherUser);
    const struct {
        const char* name;
        Guid userId;
        Guid token;
        bool signsIn;
    } cases[] = {
        {"the portal's token", account.userId, token, true},
        {"the same token again", account.userId, token, false},
        {"another user's token", account.userId, otherToken, false},
        {"a made-up token", account.userId, Guid{1, 2, 3, {4}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDemoAuthConnection server(1, rig.Context(), rig.Sink());
        CDemoProtocolClient client(&server, &rig.sent);
        ASSERT_TRUE(client.Key());
        ASSERT_TRUE(client.Send(DemoProtocolLogin(9, c.userId, c.token)));
        const std::vector<uint8_t> received = client.Received();
        // The result ends the replies: message 3, the transaction and the
        // result record (varints below 128 are one byte; a success's line
        // is 0). A refusal sends nothing else.
        ASSERT_GE(received.size(), 7u);
        const size_t result = c.signsIn ? received.size() - 7 : 0;
        EXPECT_EQ(received[result], 3);
        EXPECT_EQ(received[result + 2], 9);
        EXPECT_EQ(received[result + 3], c.signsIn ? 0u : unsigned(DEMO_AUTH_ERR_TOKEN_REFUSED));
        // Only a signed-in login carries the account's character.
        const std::u16string character = u"Alda";
        const auto* characterBytes = reinterpret_cast<const uint8_t*>(character.data());
        const bool listed = std::search(received.begin(), received.end(), characterBytes,
                                        characterBytes + 2 * character.size()) != received.end();
        EXPECT_EQ(listed, c.signsIn);
    }
    // A message the client never sends ends the connection.
    CDemoAuthConnection server(1, rig.Context(), rig.Sink());
    CDemoProtocolClient client(&server, &rig.sent);
    ASSERT_TRUE(client.Key());
    EXPECT_FALSE(client.Send(CDemoMsgWriter(999).Varint(1)));
}

TEST(DemoProtocolTest, DeletionAndSelectionNeedASignedInAccountsCharacter) {
    // Before any login: the name is the account's, the connection's is not.
    const struct {
        const char* name;
        uint16_t msgId;
        size_t codeAt;  // the result code's byte in the reply
        const char* logged;
    } cases[] = {
        {"deletion", GC_AUTH_SEND_DELETE_CHAR, 3,
         "auth recv DeleteCharacter c1 refused: no such character of a signed-in account character=Alda"},
        // The server reply: id, transaction, value, the 28-byte address, then
        // the result.
        {"selection", GC_AUTH_SEND_SELECT_CHAR, 32,
         "auth recv SelectCharacter c1 refused: no such character of a signed-in account character=Alda"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDemoProtocolRig rig;
        CDemoAuthConnection server(1, rig.Context(), rig.Sink());
        CDemoProtocolClient client(&server, &rig.sent);
        ASSERT_TRUE(client.Key());
        ASSERT_TRUE(client.Send(CDemoMsgWriter(c.msgId).Varint(4).String(u"Alda")));
        const std::vector<uint8_t> received = client.Received();
        ASSERT_GT(received.size(), c.codeAt);
        EXPECT_EQ(received[2], 4) << "the request's transaction";
        EXPECT_EQ(received[c.codeAt], unsigned(DEMO_AUTH_ERR_NO_SUCH_CHARACTER));
        EXPECT_TRUE(rig.log.WaitFor(c.logged, std::chrono::milliseconds(0)));
        DemoAccount account;
        ASSERT_TRUE(rig.store->FindAccount("demo", &account));
        EXPECT_EQ(account.characters.size(), 1u) << "nothing deleted";
    }
}

// The configuration data are answered once their announced bytes came, in
// as many chunks as the client sends: the client waits for that answer
// before its next request (a selection, say).
TEST(DemoProtocolTest, ConfigurationDataAreAnsweredOnceAllHaveCome) {
    CDemoProtocolRig rig;
    CDemoAuthConnection server(1, rig.Context(), rig.Sink());
    CDemoProtocolClient client(&server, &rig.sent);
    ASSERT_TRUE(client.Key());
    ASSERT_TRUE(client.Send(CDemoMsgWriter(GC_AUTH_SEND_CONFIG_BEGIN).Varint(5).Varint(6)));
    const uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(client.Send(CDemoMsgWriter(GC_AUTH_SEND_CONFIG_CHUNK).Varint(5).BufferLarge(data, 4)));
    EXPECT_TRUE(client.Received().empty()) << "two bytes are still to come";
    ASSERT_TRUE(client.Send(CDemoMsgWriter(GC_AUTH_SEND_CONFIG_CHUNK).Varint(5).BufferLarge(data + 4, 2)));
    const std::vector<uint8_t> received = client.Received();
    ASSERT_GE(received.size(), 4u);
    EXPECT_EQ(received[2], 5) << "the transaction";
    EXPECT_EQ(received[3], 0) << "success";
    EXPECT_TRUE(rig.log.WaitFor("auth recv ConfigChunk c1 ok 2 bytes", std::chrono::milliseconds(0)));
    EXPECT_TRUE(rig.log.WaitFor("auth send Result c1 configuration data taken, not kept: no account is signed in",
                                std::chrono::milliseconds(0)))
        << ::testing::PrintToString(rig.log.Lines());
}

// The signed-in account keeps the data it sent, and its next login hands
// them back in the account data message; data beyond that message's room
// are taken and not kept.
TEST(DemoProtocolTest, TheSignedInAccountKeepsItsConfigurationDataForItsNextLogin) {
    CDemoProtocolRig rig;
    const DemoAccount& account = rig.world.accounts[0];
    const uint8_t data[5] = {0xC1, 0xC2, 0xC3, 0xC4, 0xC5};
    // One store serves both connections.
    const DemoServiceContext context = rig.Context();
    const auto login = [&](CDemoProtocolClient* client) {
        return client->Key() && client->Send(DemoProtocolLogin(9, account.userId,
                                                               rig.tokens.Issue(account.name, account.userId)));
    };
    {
        CDemoAuthConnection server(1, context, rig.Sink());
        CDemoProtocolClient client(&server, &rig.sent);
        ASSERT_TRUE(login(&client));
        ASSERT_TRUE(client.Send(CDemoMsgWriter(GC_AUTH_SEND_CONFIG_BEGIN).Varint(5).Varint(5)));
        ASSERT_TRUE(client.Send(CDemoMsgWriter(GC_AUTH_SEND_CONFIG_CHUNK).Varint(5).BufferLarge(data, 5)));
        EXPECT_TRUE(rig.log.WaitFor("auth send Result c1 configuration data kept", std::chrono::milliseconds(0)))
            << ::testing::PrintToString(rig.log.Lines());
        // Too long for the login to hand back: what was kept stays.
        const std::vector<uint8_t> large(DEMO_WORLD_CONFIG_MAX_BYTES + 1, 7);
        ASSERT_TRUE(client.Send(CDemoMsgWriter(GC_AUTH_SEND_CONFIG_BEGIN).Varint(6).Varint(uint32_t(large.size()))));
        // In the client's chunks of at most 512 bytes.
        for (const uint16_t bytes : {512, 512, 1})
            ASSERT_TRUE(client.Send(CDemoMsgWriter(GC_AUTH_SEND_CONFIG_CHUNK).Varint(6).BufferLarge(large.data(), bytes)));
        EXPECT_TRUE(rig.log.WaitFor("auth send Result c1 configuration data taken, not kept: over 1024 bytes",
                                    std::chrono::milliseconds(0)))
            << ::testing::PrintToString(rig.log.Lines());
    }
    rig.sent.clear();  // the first connection's replies
    DemoAccount stored;
    ASSERT_TRUE(rig.store->FindAccount(account.name, &stored));
    EXPECT_EQ(stored.config, std::vector<uint8_t>(data, data + 5));
    CDemoAuthConnection server(2, context, rig.Sink());
    CDemoProtocolClient client(&server, &rig.sent);
    ASSERT_TRUE(login(&client));
    // The account data message: id 22, the transaction, a u16 byte count
    // and the bytes.
    const std::vector<uint8_t> received = client.Received();
    const uint8_t message[] = {22, 0, 9, 5, 0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5};
    EXPECT_NE(std::search(received.begin(), received.end(), message, message + sizeof(message)), received.end());
    EXPECT_TRUE(rig.log.WaitFor("auth send AccountData c2 5 bytes", std::chrono::milliseconds(0)))
        << ::testing::PrintToString(rig.log.Lines());
}

// An accepted agreement needs a signed-in account.
TEST(DemoProtocolTest, AnAgreementBeforeTheSignInIsRefused) {
    CDemoProtocolRig rig;
    CDemoAuthConnection server(1, rig.Context(), rig.Sink());
    CDemoProtocolClient client(&server, &rig.sent);
    ASSERT_TRUE(client.Key());
    ASSERT_TRUE(client.Send(CDemoMsgWriter(GC_AUTH_SEND_TERMS).Byte(1)));
    EXPECT_TRUE(rig.log.WaitFor("auth recv AcceptTerms c1 refused: no account is signed in version=1",
                                std::chrono::milliseconds(0)))
        << ::testing::PrintToString(rig.log.Lines());
}


namespace {

// A join the redirect handed out for the rig's account, and the client's
// connect header that offers it.
struct DemoProtocolJoin {
    explicit DemoProtocolJoin(CDemoProtocolRig* rig, uint32_t mapId = 15) {
        join.account = "demo";
        join.character = u"Alda";
        join.userId = rig->world.accounts[0].userId;
        join.mapId = mapId;
        for (uint8_t i = 0; i < 16; ++i) {
            join.accountKey[i] = uint8_t(0xA0 + i);
            join.characterId[i] = uint8_t(0x30 + i);
        }
        key = rig->joins.Issue(join);
    }
    // The header as the client builds it, with the join's fields changed
    // by change.
    std::string Header(const std::function<void(DemoJoin*)>& change = nullptr) const {
        DemoJoin offered = join;
        offered.joinKey = key;
        if (change)
            change(&offered);
        return DemoMsgClientGameHeader(offered);
    }

    DemoJoin join;
    uint32_t key = 0;
};

std::vector<uint8_t> DemoProtocolBytes(const CDemoMsgWriter& message) {
    return message.Bytes();
}

// The map information and the map's load the game server answers with.
std::vector<uint8_t> DemoProtocolMapInfo(uint32_t mapId) {
    return DemoProtocolBytes(CDemoMsgWriter(MSN_MSG_RECV_MAP_INFO)
                                 .Varint(0)
                                 .Varint(mapId)
                                 .Varint(DEMO_GAME_INSTANCE_KEY)
                                 .Varint(0)
                                 .Byte(0)
                                 .Byte(0));
}
std::vector<uint8_t> DemoProtocolLoadMap(float x = 0.0f, float y = 0.0f) {
    // Map 15's entry (its start point at the origin unless the character
    // has its own) facing +x, its rectangle -6144 to 6144 on both axes.
    CDemoMsgWriter load(MSN_MSG_RECV_LOAD_MAP);
    for (const float value : {x, y, -6144.0f, -6144.0f, 6144.0f, 6144.0f})
        load.Raw(&value, 4);
    return DemoProtocolBytes(load.Word(0).Byte(0));
}

// The server's messages one by one, cut with the client's own receive
// definitions of the game channel; what does not unpack stays whole at the
// end.
std::vector<std::vector<uint8_t>> DemoProtocolMessages(const std::vector<uint8_t>& bytes) {
    // Tests before may have unregistered the channel with a connection's end.
    MsnMsgRegisterTables();
    Agent::AgMsgRegisterTables();
    CharClient::ChCliMsgRegisterTables();
    TodCliMsgRegisterTables();
    CombatCliMsgRegisterTables();
    std::vector<std::vector<uint8_t>> messages;
    uint32_t largest = 0;
    Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest);
    const uint8_t* at = bytes.data();
    const uint8_t* end = at + bytes.size();
    while (channel && end - at >= 2) {
        uint16_t msgId;
        memcpy(&msgId, at, sizeof(msgId));
        const Msg::MsgRecvEntry* entry = Msg::MsgChannelFindRecv(channel, msgId);
        if (!entry || !entry->defArray)
            break;
        MsgDefPrepare(entry->defArray);
        std::vector<uint8_t> record(entry->defArray->defSize);
        CMsgUnpackAllocator allocator;
        bool error = false;
        const uint8_t* next = at;
        if (!Msg::MsgUnpack(entry->defArray, &next, end, record.data(), &allocator, &error))
            break;
        messages.emplace_back(at, next);
        at = next;
    }
    if (at != end)
        messages.emplace_back(at, end);
    if (channel)
        Msg::MsgChannelRelease(channel);
    return messages;
}

// The first of the server's messages, or nothing.
std::vector<uint8_t> DemoProtocolFirst(const std::vector<uint8_t>& bytes) {
    const std::vector<std::vector<uint8_t>> messages = DemoProtocolMessages(bytes);
    return messages.empty() ? std::vector<uint8_t>() : messages[0];
}

CDemoMsgWriter DemoProtocolHello() {
    return CDemoMsgWriter(MSN_MSG_SEND_HELLO).String(u"hello\nforged line").Byte(0).Byte(1);
}

}  // namespace

// The game server takes only the join the redirect handed out, offered
// with every field of it; anything else is refused in the key exchange
// with the join's refusal record.
TEST(DemoProtocolTest, TheGameServerTakesTheRedirectsJoinOnly) {
    const struct {
        const char* name;
        std::function<void(DemoJoin*)> change;
        bool taken;
    } cases[] = {
        {"the redirect's join", nullptr, true},
        {"another join key", [](DemoJoin* j) { j->joinKey ^= 1; }, false},
        {"another map", [](DemoJoin* j) { j->mapId = 16; }, false},
        {"another login's account key", [](DemoJoin* j) { j->accountKey[3] ^= 1; }, false},
        {"another character", [](DemoJoin* j) { j->characterId[15] ^= 1; }, false},
        {"another portal user", [](DemoJoin* j) { j->userId.data1 ^= 1; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDemoProtocolRig rig;
        const DemoProtocolJoin join(&rig);
        CDemoGameConnection server(1, rig.Context(), rig.Sink());
        const std::string header = join.Header(c.change);
        const uint8_t packet[6] = {0, 6, 2, 0, 0, 0};
        ASSERT_TRUE(server.Receive(header.data(), header.size()));
        EXPECT_EQ(server.Receive(packet, sizeof(packet)), c.taken);
        ASSERT_GE(rig.sent.size(), 2u);
        EXPECT_EQ(uint8_t(rig.sent[0]), c.taken ? 1u : 2u) << "the key reply, or its refusal";
        if (!c.taken) {
            // {2, 10, the record's four words}.
            ASSERT_EQ(rig.sent.size(), 10u);
            int16_t code;
            uint16_t server16;
            memcpy(&code, rig.sent.data() + 2, 2);
            memcpy(&server16, rig.sent.data() + 4, 2);
            EXPECT_EQ(code, int16_t(DEMO_GAME_ERR_JOIN_REFUSED));
            EXPECT_EQ(server16, uint16_t(DEMO_GAME_SERVER));
        }
        EXPECT_TRUE(rig.log.WaitFor(c.taken ? "game recv Join c1 ok account=demo character=Alda map 15"
                                            : "game recv Join c1 refused",
                                    std::chrono::milliseconds(0)));
        // The join is used up by its first taker.
        if (c.taken) {
            CDemoGameConnection again(2, rig.Context(), rig.Sink());
            ASSERT_TRUE(again.Receive(header.data(), header.size()));
            EXPECT_FALSE(again.Receive(packet, sizeof(packet)));
        }
        for (const std::string& secret : {std::to_string(join.key)})
            for (const std::string& line : rig.log.Lines())
                EXPECT_EQ(line.find(" " + secret), std::string::npos) << line;
    }
}

// After the join: the hello gets the map information, the ready its load
// at the start point, the loaded map its agents (once), the finished load
// the entry into the game (held back for the world's hold); requests out
// of turn change nothing.
TEST(DemoProtocolTest, TheGameServerAnswersTheJoinRoadInItsOrder) {
    CDemoProtocolRig rig;
    const DemoProtocolJoin join(&rig);
    CDemoGameConnection server(1, rig.Context(), rig.Sink());
    CDemoProtocolClient client(&server, &rig.sent);
    ASSERT_TRUE(client.Key(join.Header()));
    EXPECT_EQ(server.GetWaitMilliseconds(), -1);

    const struct {
        const char* name;
        CDemoMsgWriter request;
        std::vector<uint8_t> answer;
        const char* logged;
    } steps[] = {
        {"ready before the hello", CDemoMsgWriter(MSN_MSG_SEND_READY_LANGUAGES).Byte(0).Byte(0), {},
         "game recv ReadyLanguages(116) c1 ignored: out of turn"},
        {"the hello", DemoProtocolHello(), DemoProtocolMapInfo(15),
         "game recv Hello(117) c1 ok text=hello?forged?line text language 0 audio language 1"},
        {"the hello again", DemoProtocolHello(), {}, "game recv Hello(117) c1 ignored: out of turn"},
        {"loaded before the map's load", CDemoMsgWriter(MSN_MSG_SEND_LOADED), {},
         "game recv Loaded(109) c1 ignored: out of turn"},
        {"ready", CDemoMsgWriter(MSN_MSG_SEND_READY_LANGUAGES).Byte(2).Byte(3), DemoProtocolLoadMap(),
         "game send LoadMap(387) c1 ok map 15 at 0 0 facing 0"},
        {"the map loaded: the player of map 15, then its agents", CDemoMsgWriter(MSN_MSG_SEND_MAP_LOADED),
         DemoProtocolBytes(CDemoMsgWriter(CH_MSG_RECV_PLAYER_CREATE)
                               .Varint(DEMO_PLAYER_ID)
                               .String(u"Alda")
                               .Raw(join.join.characterId, sizeof(join.join.characterId))),
         "game recv MapLoaded(112) c1 ok"},
        {"the map loaded again", CDemoMsgWriter(MSN_MSG_SEND_MAP_LOADED), {}, "game recv MapLoaded(112) c1 ok"},
        {"the load done", CDemoMsgWriter(MSN_MSG_SEND_LOADED), DemoProtocolBytes(CDemoMsgWriter(MSN_MSG_RECV_ENTER_GAME)),
         "game send EnterGame(382) c1 ok account=demo character=Alda"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(client.Send(step.request));
        EXPECT_EQ(DemoProtocolFirst(client.Received()), step.answer);
        EXPECT_TRUE(rig.log.WaitFor(step.logged, std::chrono::milliseconds(0)))
            << ::testing::PrintToString(rig.log.Lines());
    }
    // A request the client never sends ends the connection.
    EXPECT_FALSE(client.Send(CDemoMsgWriter(MSN_MSG_RECV_MAP_INFO)));
}

// The world's hold keeps the entry back until the connection's wait ends.
TEST(DemoProtocolTest, TheGameServerHoldsTheEntryForTheWorldsHold) {
    const struct {
        unsigned holdMs;
        int waitAtLeast;  // milliseconds left right after the load
    } cases[] = {{60000, 59000}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holdMs);
        CDemoProtocolRig rig;
        rig.world.gameHoldMs = c.holdMs;
        const DemoProtocolJoin join(&rig);
        CDemoGameConnection server(1, rig.Context(), rig.Sink());
        CDemoProtocolClient client(&server, &rig.sent);
        ASSERT_TRUE(client.Key(join.Header()));
        ASSERT_TRUE(client.Send(DemoProtocolHello()));
        ASSERT_TRUE(client.Send(CDemoMsgWriter(MSN_MSG_SEND_READY)));
        client.Received();
        ASSERT_TRUE(client.Send(CDemoMsgWriter(MSN_MSG_SEND_LOADED)));
        EXPECT_TRUE(client.Received().empty()) << "held";
        const int wait = server.GetWaitMilliseconds();
        EXPECT_GE(wait, c.waitAtLeast);
        EXPECT_LE(wait, int(c.holdMs));
        if (wait > 0) {
            EXPECT_TRUE(server.OnTime());
            EXPECT_TRUE(client.Received().empty()) << "still held";
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_TRUE(server.OnTime());
        EXPECT_EQ(DemoProtocolFirst(client.Received()),
                  DemoProtocolBytes(CDemoMsgWriter(MSN_MSG_RECV_ENTER_GAME)));
        EXPECT_EQ(server.GetWaitMilliseconds(), -1);
    }
}

namespace {

// The hello and the ready: what the server sent after the ready (the
// map's load and the game clock).
std::vector<uint8_t> DemoProtocolReady(CDemoProtocolClient& client) {
    EXPECT_TRUE(client.Send(DemoProtocolHello()));
    client.Received();
    EXPECT_TRUE(client.Send(CDemoMsgWriter(MSN_MSG_SEND_READY)));
    return client.Received();
}

// The join road up to the entry into the game on a map; what the server
// sent after the finished load.
// The load of the join's map up to the entry: what the server sent after
// the map loaded, then after the load was done.
std::vector<uint8_t> DemoProtocolEnter(CDemoProtocolClient& client) {
    DemoProtocolReady(client);
    EXPECT_TRUE(client.Send(CDemoMsgWriter(MSN_MSG_SEND_MAP_LOADED)));
    std::vector<uint8_t> received = client.Received();
    EXPECT_TRUE(client.Send(CDemoMsgWriter(MSN_MSG_SEND_LOADED)));
    const std::vector<uint8_t> entry = client.Received();
    received.insert(received.end(), entry.begin(), entry.end());
    return received;
}

// The character's build-up after the agents: 54, 82, 75, 94, 95, 153, 49,
// 154, 155, 152, the warrior's profession 190, the skill bar's 215 and 216
// (a character without skills), the skill points (535), the unlocks of the
// nine trait buff skills of the warrior's line (210), the trait state (240)
// and the tiers' progress (195), 525.
constexpr size_t DEMO_PROTOCOL_CHARACTER_MESSAGES = 14 + 1 + 9 + 2;

// The message at index of the server's messages, read by its protocol's
// decoder.
template <class T>
T DemoProtocolMsgAt(const std::vector<std::vector<uint8_t>>& messages, size_t index,
                    bool (*fromWire)(const uint8_t*, unsigned, T*)) {
    T msg;
    EXPECT_LT(index, messages.size());
    if (index < messages.size()) {
        EXPECT_TRUE(fromWire(messages[index].data(), unsigned(messages[index].size()), &msg))
            << index << " is not " << T::ID;
    }
    return msg;
}
template <class T>
T DemoProtocolCharMsg(const std::vector<std::vector<uint8_t>>& messages, size_t index) {
    return DemoProtocolMsgAt<T>(messages, index, &CharClient::ChCliMsgFromWire<T>);
}

uint16_t DemoProtocolMsgId(const std::vector<uint8_t>& message) {
    uint16_t msgId = 0;
    if (message.size() >= sizeof(msgId))
        memcpy(&msgId, message.data(), sizeof(msgId));
    return msgId;
}

template <class T>
T DemoProtocolAgentMsg(const std::vector<std::vector<uint8_t>>& messages, size_t index) {
    return DemoProtocolMsgAt<T>(messages, index, &Agent::AgMsgFromWire<T>);
}

// A message of the client's send table as the client writes it: its
// protocol's wire bytes.
CDemoMsgWriter DemoProtocolClientWire(uint16_t msgId, const std::vector<uint8_t>& wire) {
    CDemoMsgWriter writer(msgId);
    if (wire.size() > 2)
        writer.Raw(wire.data() + 2, wire.size() - 2);
    return writer;
}
template <class T>
CDemoMsgWriter DemoProtocolClientMsg(const T& msg) {
    std::vector<uint8_t> wire;
    EXPECT_TRUE(Agent::AgMsgToWire(msg, &wire));
    return DemoProtocolClientWire(T::ID, wire);
}

// The player's signal that talks to the agent (a right click on it).
CDemoMsgWriter DemoProtocolTalkTo(uint32_t agent) {
    Agent::AgMsgSendSignal talk;
    talk.head.agentId = DEMO_AGENT_PLAYER;
    talk.head.flags = 3;
    talk.behavior.bytes = DEMO_VENDOR_SIGNAL_BYTES;
    talk.behavior.data[0] = DEMO_VENDOR_SIGNAL_INTERACT_CHARACTER;
    memcpy(talk.behavior.data + 1, &agent, sizeof(agent));
    return DemoProtocolClientMsg(talk);
}

template <class T>
CDemoMsgWriter DemoProtocolCharClientMsg(const T& msg) {
    std::vector<uint8_t> wire;
    EXPECT_TRUE(CharClient::ChCliMsgToWire(msg, &wire));
    return DemoProtocolClientWire(T::ID, wire);
}

}  // namespace

// On map 15 the loaded map brings the player's character as the
// controlled agent 100 units above the start point's ground, a remote
// character on the ground near it and a box on a rail, before the entry
// (the client ends its load once its controlled character exists);
// another map than map 15 and the instance map 16 gets no agents.
TEST(DemoProtocolTest, TheLoadedMap15GetsTheAgentsOfTheStartPointBeforeTheEntry) {
    for (const uint32_t mapId : {15u, 17u}) {
        SCOPED_TRACE(mapId);
        CDemoProtocolRig rig;
        const DemoProtocolJoin join(&rig, mapId);
        CDemoGameConnection server(1, rig.Context(), rig.Sink());
        CDemoProtocolClient client(&server, &rig.sent);
        ASSERT_TRUE(client.Key(join.Header()));
        std::vector<std::vector<uint8_t>> messages = DemoProtocolMessages(DemoProtocolEnter(client));
        // The entry, then the account's unlocked dyes.
        ASSERT_GE(messages.size(), 2u);
        EXPECT_EQ(messages.back(), DemoProtocolBytes(DemoDyeUnlockedMsg(DemoDyeUnlockedWords()).message));
        messages.pop_back();
        EXPECT_EQ(messages.back(), DemoProtocolBytes(CDemoMsgWriter(MSN_MSG_RECV_ENTER_GAME)));
        if (mapId != 15) {
            EXPECT_EQ(messages.size(), 1u);
            continue;
        }
        // The player comes first, the character's build-up after the agents.
        ASSERT_EQ(messages.size(), 1 + 10 + DEMO_PROTOCOL_CHARACTER_MESSAGES + 1);
        using namespace Agent;
        EXPECT_EQ(DemoProtocolAgentMsg<AgMsgControlledAgent>(messages, 1).agentId, DEMO_AGENT_PLAYER);

        const struct {
            uint16_t agentId;
            uint32_t kind;  // the creation value: the player's character; none
            uint8_t charFlags;
            Vec4 position;
            uint8_t commandFlags;  // the player's are forced
            uint8_t enterMode;     // hidden until the reveal; the player's with client control
        } characters[] = {
            {DEMO_AGENT_PLAYER, 0x30000000 + DEMO_PLAYER_ID, 0, {0.0f, 0.0f, -100.0f, 0.0f}, 0x40, 0x07},  // z down: 100 above the valley floor
            {DEMO_AGENT_REMOTE, 0, 0x02, {DEMO_AGENT_REMOTE_OFFSET, 0.0f, 0.0f, 0.0f}, 0, 0x01},
        };
        for (size_t i = 0; i < std::size(characters); ++i) {
            const auto& c = characters[i];
            const AgMsgCreateChar create = DemoProtocolAgentMsg<AgMsgCreateChar>(messages, 2 + 3 * i);
            EXPECT_EQ(create.agent.head.agentId, c.agentId);
            EXPECT_EQ(create.agent.creationValue, c.kind);
            EXPECT_EQ(create.charFlags, c.charFlags);
            EXPECT_EQ(create.position, c.position);
            EXPECT_GT(create.radius, 0.0f);
            EXPECT_GT(create.values[2], 0.0f) << "the collision height";
            const AgMsgWorldEnterChar enter = DemoProtocolAgentMsg<AgMsgWorldEnterChar>(messages, 3 + 3 * i);
            EXPECT_EQ(enter.head.agentId, c.agentId);
            EXPECT_EQ(enter.position, c.position);
            EXPECT_EQ(enter.head.flags, c.commandFlags);
            EXPECT_EQ(enter.enterMode, c.enterMode);
            const AgMsgWorldReveal reveal = DemoProtocolAgentMsg<AgMsgWorldReveal>(messages, 4 + 3 * i);
            EXPECT_EQ(reveal.head.agentId, c.agentId);
            EXPECT_EQ(reveal.head.flags, c.commandFlags);
        }
        // The player faces along +x, the start point's facing; the remote
        // character faces it.
        for (const auto& [index, x] : {std::pair<size_t, float>{2, 1.0f}, {5, -1.0f}}) {
            const Vec3 facing = AgMsgUnpackDir(DemoProtocolAgentMsg<AgMsgCreateChar>(messages, index).facing);
            EXPECT_NEAR(facing.x, x, 1e-4f) << index;
            EXPECT_NEAR(facing.y, 0.0f, 1e-4f) << index;
            EXPECT_EQ(facing.z, 0.0f) << index;
        }

        const AgMsgCreateKeyframed box = DemoProtocolAgentMsg<AgMsgCreateKeyframed>(messages, 8);
        EXPECT_EQ(box.agent.head.agentId, DEMO_AGENT_BOX);
        EXPECT_EQ(box.agent.type, AGENT_TYPE_GADGET) << "no character";
        // A gadget: its type, its record, then its spawn state.
        EXPECT_EQ(std::vector<uint8_t>(box.agent.behavior.data, box.agent.behavior.data + box.agent.behavior.bytes),
                  DemoGadgetRecordBytes(DemoGadgetBox()));
        EXPECT_EQ(box.agent.behavior.bytes, uint8_t(DEMO_GADGET_RECORD_BYTES));
        EXPECT_EQ(box.agent.creationValue, uint32_t(DEMO_GADGET_BOX_TYPE));
        EXPECT_EQ(std::u16string(box.name), DemoGadgetBoxModelName()) << "its model's file";
        EXPECT_EQ(ExtractArchiveFileId(box.name, nullptr), uint32_t(DEMO_GADGET_BOX_MODEL_FILE));
        EXPECT_EQ(box.keyframedFlags, 0x01) << "movable";
        const AgMsgSetSequence state = DemoProtocolAgentMsg<AgMsgSetSequence>(messages, 9);
        EXPECT_EQ(state.head.agentId, DEMO_AGENT_BOX);
        EXPECT_EQ(state.sequence, DEMO_GADGET_STATE_SPAWN);
        const AgMsgMoveOnRail rail = DemoProtocolAgentMsg<AgMsgMoveOnRail>(messages, 10);
        EXPECT_EQ(rail.head.agentId, DEMO_AGENT_BOX);
        EXPECT_EQ(rail.start.position, box.position);
        EXPECT_EQ(rail.end.position,
                  (Vec4{box.position.x + DEMO_AGENT_RAIL_LENGTH, box.position.y, box.position.z, 0.0f}));
        EXPECT_EQ(rail.ticksToEnd, uint32_t(DEMO_AGENT_RAIL_TICKS));
        EXPECT_GE(rail.head.tick, box.agent.head.tick);

        for (const char* line : {
                 "game send ControlledAgent(38) c1 ok agent 1",
                 "game send CreateChar(12) c1 ok agent 1 player at 0.00 0.00 -100.00",
                 "game send WorldEnterChar(18) c1 ok agent 1 at 0.00 0.00 -100.00",
                 "game send WorldReveal(21) c1 ok agent 1",
                 "game send CreateChar(12) c1 ok agent 2 remote at 48.00 0.00 0.00",
                 "game send WorldEnterChar(18) c1 ok agent 2 at 48.00 0.00 0.00",
                 "game send WorldReveal(21) c1 ok agent 2",
                 "game send CreateKeyframed(14) c1 ok agent 3 box at -256.00 256.00 -16.00 gadget type 14 record of "
                 "49 bytes model file 150270",
                 "game send SetSequence(37) c1 ok agent 3 state zeropose",
                 "game send MoveOnRail(593) c1 ok agent 3 from -256.00 256.00 -16.00 to 256.00 256.00 -16.00 in "
                 "250 ticks",
             })
            EXPECT_TRUE(rig.log.WaitFor(line, std::chrono::milliseconds(0))) << line;
    }
}

// The world's time of day reaches the client as the game clock (message
// 484 at rate 1, unpacked by the client's own definition) right after the
// map's load; noon without a time-of-day line.
TEST(DemoProtocolTest, TheWorldsTimeOfDayFollowsTheMapsLoad) {
    const struct {
        unsigned minutes;
        uint32_t gameTimeMs;
        const char* logged;
    } cases[] = {
        {DEMO_WORLD_TIME_OF_DAY_DEFAULT, 12 * TOD_HOUR_MS, "game send TimeOfDay(484) c1 ok 12:00 rate 1"},
        {0, 0, "game send TimeOfDay(484) c1 ok 00:00 rate 1"},
        {1439, 23 * TOD_HOUR_MS + 59 * TOD_MINUTE_MS, "game send TimeOfDay(484) c1 ok 23:59 rate 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gameTimeMs);
        CDemoProtocolRig rig;
        rig.world.timeOfDayMinutes = c.minutes;
        const DemoProtocolJoin join(&rig, 17);
        CDemoGameConnection server(1, rig.Context(), rig.Sink());
        CDemoProtocolClient client(&server, &rig.sent);
        ASSERT_TRUE(client.Key(join.Header()));
        const std::vector<std::vector<uint8_t>> messages = DemoProtocolMessages(DemoProtocolReady(client));
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0], DemoProtocolLoadMap());
        EXPECT_EQ(messages[1], DemoProtocolBytes(DemoGameClock(c.minutes)));
        uint32_t largest = 0;
        Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest);
        ASSERT_NE(channel, nullptr);
        const Msg::MsgRecvEntry* entry = Msg::MsgChannelFindRecv(channel, TOD_MSG_RECV_GAME_TIME);
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->defArray->defSize, sizeof(TodMsgGameTime));
        std::vector<uint8_t> record(sizeof(TodMsgGameTime));
        const uint8_t* at = messages[1].data();
        CMsgUnpackAllocator allocator;
        bool error = false;
        EXPECT_TRUE(Msg::MsgUnpack(entry->defArray, &at, at + messages[1].size(), record.data(), &allocator, &error));
        Msg::MsgChannelRelease(channel);
        TodMsgGameTime clock{};
        memcpy(&clock, record.data(), sizeof(clock));
        // Read by value: the record is byte-packed.
        EXPECT_EQ(uint32_t(clock.msgId), uint32_t(TOD_MSG_RECV_GAME_TIME));
        EXPECT_EQ(uint32_t(clock.gameTimeMs), uint32_t(c.gameTimeMs));
        EXPECT_EQ(float(clock.rate), 1.0f);
        EXPECT_TRUE(rig.log.WaitFor(c.logged, std::chrono::milliseconds(0))) << ::testing::PrintToString(rig.log.Lines());
    }
}

// A character the description places enters map 15 at its own point: the
// map's load names that point, and the agents of the start point gather
// around it as they do around the start point.
TEST(DemoProtocolTest, APlacedCharacterEntersMap15AtItsOwnPoint) {
    const struct {
        DemoCharacterPosition position;
        std::vector<const char*> logged;
    } cases[] = {
        {{},
         {"game send LoadMap(387) c1 ok map 15 at 0 0 facing 0",
          "game send CreateChar(12) c1 ok agent 1 player at 0.00 0.00 -100.00",
          "game send CreateChar(12) c1 ok agent 2 remote at 48.00 0.00 0.00",
          "game send CreateKeyframed(14) c1 ok agent 3 box at -256.00 256.00 -16.00"}},
        {{true, 2500.0f, -300.5f},
         {"game send LoadMap(387) c1 ok map 15 at 2500 -300 facing 0",
          "game send CreateChar(12) c1 ok agent 1 player at 2500.00 -300.50 -100.00",
          "game send WorldEnterChar(18) c1 ok agent 1 at 2500.00 -300.50 -100.00",
          "game send CreateChar(12) c1 ok agent 2 remote at 2548.00 -300.50 0.00",
          "game send CreateKeyframed(14) c1 ok agent 3 box at 2244.00 -44.50 -16.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position.x);
        CDemoProtocolRig rig;
        rig.world.accounts[0].characters[0].position = c.position;
        const DemoProtocolJoin join(&rig);
        CDemoGameConnection server(1, rig.Context(), rig.Sink());
        CDemoProtocolClient client(&server, &rig.sent);
        ASSERT_TRUE(client.Key(join.Header()));
        EXPECT_EQ(DemoProtocolFirst(DemoProtocolReady(client)), DemoProtocolLoadMap(c.position.x, c.position.y));
        ASSERT_TRUE(client.Send(CDemoMsgWriter(MSN_MSG_SEND_MAP_LOADED)));
        for (const char* line : c.logged)
            EXPECT_TRUE(rig.log.WaitFor(line, std::chrono::milliseconds(0)))
                << line << ::testing::PrintToString(rig.log.Lines());
    }
}

// The client's command delay and position reports, its characters'
// commands (the player's move direction and facing with their values) and
// its character requests are read and logged; they are not answered.
TEST(DemoProtocolTest, TheGameServerReadsTheClientsAgentReportsAndCharacterRequests) {
    CDemoProtocolRig rig;
    const DemoProtocolJoin join(&rig);
    CDemoGameConnection server(1, rig.Context(), rig.Sink());
    CDemoProtocolClient client(&server, &rig.sent);
    ASSERT_TRUE(client.Key(join.Header()));
    DemoProtocolEnter(client);

    Agent::AgMsgSendSyncPos sync;
    sync.head.agentId = DEMO_AGENT_PLAYER;
    // The movement of the player's character: move direction and facing.
    Agent::AgMsgSendMoveDirection move;
    move.head.agentId = DEMO_AGENT_PLAYER;
    move.movement = {0.0f, 1.0f, 0.0f};
    move.direction = Agent::AgMsgPackDir(Vec3{0.0f, 1.0f, 0.0f});
    Agent::AgMsgSendMoveDirection stop = move;
    stop.movement = {};
    stop.direction = Agent::AgMsgPackDir(Vec3{-1.0f, 0.0f, 0.0f});
    Agent::AgMsgSendSetFacing facing;
    facing.head.agentId = DEMO_AGENT_PLAYER;
    facing.facing = Agent::AgMsgPackDir(Vec3{-1.0f, 0.0f, 0.0f});
    Agent::AgMsgSendSetFacing otherFacing = facing;
    otherFacing.head.agentId = DEMO_AGENT_REMOTE;
    CharClient::ChMsgSendCharacterPrefs prefs;
    prefs.data = {1, 2, 3};
    const struct {
        CDemoMsgWriter message;
        const char* logged;
    } cases[] = {
        {DemoProtocolClientMsg(Agent::AgMsgMakeCommandDelay(70000)), "game recv CommandDelay(142) c1 ok 65534 ms"},
        {DemoProtocolClientMsg(Agent::AgMsgMakeReportPosition(300, 290, Vec4{1.5f, -2.0f, 0.25f, 0.0f}, 1, 2)),
         "game recv ReportPosition(14) c1 ok tick 300 report tick 290 at 1.50 -2.00 0.25 motion 1 state 2"},
        {DemoProtocolClientMsg(sync), "game recv SyncPos(17) c1 ok agent 1"},
        {DemoProtocolClientMsg(move), "game recv MoveDirection(8) c1 ok agent 1 move 0.00 1.00 0.00 facing 0.00 1.00 0.00"},
        {DemoProtocolClientMsg(stop), "game recv MoveDirection(8) c1 ok agent 1 move 0.00 0.00 0.00 facing -1.00 0.00 0.00"},
        {DemoProtocolClientMsg(facing), "game recv SetFacing(15) c1 ok agent 1 facing -1.00 0.00 0.00"},
        {DemoProtocolClientMsg(otherFacing), "game recv SetFacing(15) c1 ignored: agent 2 is not the player's"},
        {DemoProtocolCharClientMsg(CharClient::ChMsgSendClientReady{}), "game recv ClientReady(69) c1 ok"},
        {DemoProtocolCharClientMsg(prefs), "game recv CharacterPrefs(147) c1 ok 3 bytes"},
        {DemoProtocolCharClientMsg(CharClient::ChMsgSendAccountOption{{1}}), "game recv AccountOption(27) c1 ok option 1"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(client.Send(c.message)) << c.logged;
        EXPECT_TRUE(client.Received().empty()) << c.logged;
        EXPECT_TRUE(rig.log.WaitFor(c.logged, std::chrono::milliseconds(0)))
            << ::testing::PrintToString(rig.log.Lines());
    }
}

// The skill purchase and the trait manager's requests as the client
// writes them: each is one log line, and its answers (the unlock and the
// points; the state, the major traits) come back as the server logs them.
// The rig's Alda is a first-level warrior: 8 skill points, and the one
// trait point she has in her line.
TEST(DemoProtocolTest, TheSkillPurchaseAndTheTraitRequestsAreAnsweredAndLogged) {
    using namespace CharClient;
    CDemoProtocolRig rig;
    const DemoProtocolJoin join(&rig);
    CDemoGameConnection server(1, rig.Context(), rig.Sink());
    CDemoProtocolClient client(&server, &rig.sent);
    ASSERT_TRUE(client.Key(join.Header()));
    DemoProtocolEnter(client);

    ChMsgSendPurchaseSkill purchase;
    purchase.value = 30;
    ChMsgSendTraitLinePoints points;
    points.lineType = 3;
    points.points = 0;
    ChMsgSendTraitMajor major;
    major.traitId = 23;
    const struct {
        CDemoMsgWriter message;
        std::vector<const char*> logged;
        std::vector<uint16_t> answers;
    } cases[] = {
        {DemoProtocolCharClientMsg(purchase),
         {"game recv PurchaseSkill(155) c1 ok skill 30 Iron Resolve for 2 points, 6 left",
          "game send SkillUnlock(212) c1 ok skill 30 Iron Resolve", "game send SkillPoints(535) c1 ok 6 points"},
         {DEMO_SKILLS_MSG_UNLOCK, DEMO_SKILLS_MSG_POINTS}},
        {DemoProtocolCharClientMsg(purchase),
         {"game recv PurchaseSkill(155) c1 refused: skill 30 Iron Resolve is unlocked already; nothing sent"},
         {}},
        {DemoProtocolCharClientMsg(points),
         {"game recv TraitLinePoints(154) c1 ok line 3 points 1 -> 0, 1 of 1 left",
          "game send TraitState(240) c1 ok 0 active, 0 equipped, line points 0"},
         {DEMO_TRAITS_MSG_STATE}},
        {DemoProtocolCharClientMsg(major),
         {"game recv TraitMajor(70) c1 refused: trait 23 in major slot 0: the slot is not open at 0 points; nothing "
          "sent"},
         {}},
        {DemoProtocolCharClientMsg(ChMsgSendTraitRefund{}),
         {"game recv TraitRefund(44) c1 ok 0 points back", "game send TraitMajors(244) c1 ok line 3 majors 0 0 0",
          "game send TraitState(240) c1 ok 0 active, 0 equipped, line points 0"},
         {DEMO_TRAITS_MSG_MAJORS, DEMO_TRAITS_MSG_STATE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged[0]);
        ASSERT_TRUE(client.Send(c.message));
        std::vector<uint16_t> ids;
        for (const std::vector<uint8_t>& message : DemoProtocolMessages(client.Received()))
            ids.push_back(DemoProtocolMsgId(message));
        EXPECT_EQ(ids, c.answers);
        for (const char* line : c.logged)
            EXPECT_TRUE(rig.log.WaitFor(line, std::chrono::milliseconds(0))) << ::testing::PrintToString(rig.log.Lines());
    }
}

// On map 15 the player comes before the agents and its character's
// build-up after them, in the order the client's model needs: components,
// inventory, the owned character, the finalization (unless the world
// withholds it), the control, the age, the world entry, the skill points
// and the traits, the preferences; all before the entry into the game.
TEST(DemoProtocolTest, TheLoadedMap15GetsThePlayerAndItsCharacterInOrder) {
    using namespace CharClient;
    for (const bool withhold : {false, true}) {
        SCOPED_TRACE(withhold);
        CDemoProtocolRig rig;
        rig.world.withholdFinalize = withhold;
        const DemoProtocolJoin join(&rig);
        CDemoGameConnection server(1, rig.Context(), rig.Sink());
        CDemoProtocolClient client(&server, &rig.sent);
        ASSERT_TRUE(client.Key(join.Header()));
        const std::vector<std::vector<uint8_t>> messages = DemoProtocolMessages(DemoProtocolEnter(client));

        const ChMsgPlayerCreate player = DemoProtocolCharMsg<ChMsgPlayerCreate>(messages, 0);
        EXPECT_EQ(player.playerId, DEMO_PLAYER_ID);
        EXPECT_EQ(player.name, u"Alda");
        EXPECT_EQ(memcmp(player.key.data(), join.join.characterId, 16), 0);

        std::vector<uint16_t> expected = {54, 82, 75, 94, 95, 153, 49, 154, 155, 152, 190, 215, 216, 535};
        expected.insert(expected.end(), 9, DEMO_TRAITS_MSG_SKILL_UNLOCK);
        expected.insert(expected.end(), {DEMO_TRAITS_MSG_STATE, DEMO_TRAITS_MSG_PROGRESS_COUNTER, 525,
                                         MSN_MSG_RECV_ENTER_GAME, DEMO_DYE_MSG_UNLOCKED});
        if (withhold)
            expected.erase(expected.begin() + 6);
        std::vector<uint16_t> ids;
        for (size_t i = 11; i < messages.size(); ++i)
            ids.push_back(DemoProtocolMsgId(messages[i]));
        EXPECT_EQ(ids, expected);

        const DemoCharacter alda = DemoCharacterMake(u"Alda");
        const ChMsgCoreStats stats = DemoProtocolCharMsg<ChMsgCoreStats>(messages, 11);
        EXPECT_EQ(stats.head.agentId, uint32_t(DEMO_AGENT_PLAYER));
        EXPECT_EQ(stats.head.level, alda.fields.m_level);
        EXPECT_EQ(stats.head.profession, alda.fields.m_profession);
        EXPECT_EQ(memcmp(stats.head.appearance.data(), alda.fields.m_appearance, CH_MSG_APPEARANCE_BYTES), 0);
        EXPECT_EQ(stats.attributes, DemoPlayerCoreStats(DEMO_AGENT_PLAYER, alda.fields).attributes);
        const ChMsgHealth health = DemoProtocolCharMsg<ChMsgHealth>(messages, 12);
        EXPECT_EQ(health.lifeState, 0);
        EXPECT_EQ(health.maximum, DemoPlayerHealth(alda.fields.m_level));
        EXPECT_EQ(health.current, health.maximum);
        const ChMsgPlayerOwned owned = DemoProtocolCharMsg<ChMsgPlayerOwned>(messages, 16);
        EXPECT_EQ(owned.playerId, DEMO_PLAYER_ID);
        EXPECT_EQ(owned.agentId, uint32_t(DEMO_AGENT_PLAYER));
        const ChMsgPlayerControl control = DemoProtocolCharMsg<ChMsgPlayerControl>(messages, withhold ? 17 : 18);
        EXPECT_EQ(control.playerId, DEMO_PLAYER_ID);
        EXPECT_EQ(control.agentId, uint32_t(DEMO_AGENT_PLAYER));

        std::vector<std::string> lines = {"game send PlayerCreate(150) c1 ok player 1 Alda",
                                          "game send CoreStats(54) c1 ok agent 1 level 1 profession " +
                                              std::to_string(alda.fields.m_profession),
                                          "game send PlayerControl(154) c1 ok player 1 agent 1",
                                          "game send PlayerAge(155) c1 ok player 1 60 minutes"};
        lines.push_back(withhold ? "game send Finalize(49) c1 withheld by the world description"
                                 : "game send Finalize(49) c1 ok agent 1");
        for (const std::string& line : lines)
            EXPECT_TRUE(rig.log.WaitFor(line, std::chrono::milliseconds(0))) << line << "\n"
                                                                             << ::testing::PrintToString(std::vector<std::string>(rig.log.Lines().end() - 6, rig.log.Lines().end()));
    }
}

namespace {

// The rig's character with the first weapon skill in slot 5 and the heal
// in slot 0.
void DemoProtocolGiveSkills(CDemoProtocolRig* rig) {
    DemoSkillSlots& skills = rig->world.accounts[0].characters.at(0).skills;
    skills[5] = DemoSkillFind("Ironbite Swing")->dataId;
    skills[0] = DemoSkillFind("Mending Roar")->dataId;
}

// The client's use of a skill-bar slot: agent signal 54 {54, u32 target,
// byte slot} of the agent, as the client's order manager sends it.
CDemoMsgWriter DemoProtocolUse(uint16_t agentId, uint32_t targetId, uint8_t slot) {
    Agent::AgMsgSendSignal signal;
    signal.head.agentId = agentId;
    signal.head.flags = 3;
    signal.behavior.bytes = 6;
    signal.behavior.data[0] = 54;
    memcpy(signal.behavior.data + 1, &targetId, sizeof(targetId));
    signal.behavior.data[5] = slot;
    return DemoProtocolClientMsg(signal);
}

// Whether a line of the log ends with the text.
bool DemoProtocolLogEnds(const CDemoLog& log, const std::string& text) {
    for (const std::string& line : log.Lines()) {
        if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0)
            return true;
    }
    return false;
}

// A keyed connection's both sides for the rig's character with skills.
// Lets the server's timed messages fall due until done (at most 30 s) and
// answers what it sent meanwhile.
std::vector<uint8_t> DemoProtocolTimedUntil(CDemoGameConnection& server, CDemoProtocolClient& client,
                                            const std::function<bool()>& done) {
    std::vector<uint8_t> timed;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < limit) {
        const int wait = server.GetWaitMilliseconds();
        EXPECT_GE(wait, 0) << "nothing is due";
        if (wait < 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(wait, 50)));
        EXPECT_TRUE(server.OnTime());
        const std::vector<uint8_t> sent = client.Received();
        timed.insert(timed.end(), sent.begin(), sent.end());
    }
    return timed;
}

struct CDemoProtocolSkilled {
    CDemoProtocolSkilled()
        : join((DemoProtocolGiveSkills(&rig), &rig)), server(1, rig.Context(), rig.Sink()), client(&server, &rig.sent) {}
    CDemoProtocolRig rig;
    const DemoProtocolJoin join;
    CDemoGameConnection server;
    CDemoProtocolClient client;
};

bool DemoProtocolStartsWith(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

}  // namespace

// After the world entry the character gets its profession with its
// resource (the warrior's counter, 0 of 30), each skill of its skill lines
// unlocked and each standard slot's palette, then its skill bar and the
// bar's ready, before its preferences.
TEST(DemoProtocolTest, TheCharacterGetsItsProfessionAndSkillBarFromItsSkillLines) {
    CDemoProtocolSkilled skilled;
    CDemoProtocolRig& rig = skilled.rig;
    CDemoProtocolClient& client = skilled.client;
    ASSERT_TRUE(client.Key(skilled.join.Header()));
    const std::vector<std::vector<uint8_t>> messages = DemoProtocolMessages(DemoProtocolEnter(client));
    ASSERT_GE(messages.size(), 24u);
    // The player, ten of the agents, ten of the character's build-up.
    EXPECT_EQ(messages[21], DemoProtocolBytes(CDemoMsgWriter(190).Varint(1).Varint(30).Varint(0)));
    // The skill messages, written as the protocol reads them, in slot order,
    // then the bar, which chooses its slots' skills as it comes.
    std::vector<uint8_t> skills;
    for (const CDemoMsgWriter& message : {CDemoMsgWriter(210).Varint(25), CDemoMsgWriter(211).Varint(21).Byte(0),
                                          CDemoMsgWriter(210).Varint(20), CDemoMsgWriter(215).Varint(1),
                                          CDemoMsgWriter(216).Varint(1)})
        skills.insert(skills.end(), message.Bytes().begin(), message.Bytes().end());
    std::vector<uint8_t> rest;
    for (size_t i = 22; i < messages.size(); ++i)
        rest.insert(rest.end(), messages[i].begin(), messages[i].end());
    EXPECT_TRUE(DemoProtocolStartsWith(rest, skills)) << ::testing::PrintToString(rest);
    for (const char* line : {"game send ProfessionCreate(190) c1 ok agent 1 profession 2 resource 0 of 30",
                             "game send SkillbarCreate(215) c1 ok agent 1",
                             "game send SkillUnlock(210) c1 ok skill 25 Mending Roar",
                             "game send SkillStandardPalette(211) c1 ok palette 21 slot 0 skill 25 Mending Roar",
                             "game send SkillUnlock(210) c1 ok skill 20 Ironbite Swing",
                             "game send SkillbarReady(216) c1 ok agent 1"})
        EXPECT_TRUE(rig.log.WaitFor(line, std::chrono::milliseconds(0))) << line << "\n"
                                                                         << ::testing::PrintToString(rig.log.Lines());
    EXPECT_FALSE(rig.log.WaitFor("SkillStandardPalette(211) c1 ok palette 20", std::chrono::milliseconds(0)))
        << "a weapon slot has no standard palette";
}

// A use of a ready skill is answered with the skill order (an action of
// kind 34 for the activation time, forced) and the skill's recharge; once
// the activation time has passed, the order's last stage, result byte and
// result follow as signals of its behaviour. A use during the recharge,
// of an empty slot or of another agent sends nothing and is logged.
TEST(DemoProtocolTest, ASkillUseIsAnsweredWithItsOrderAndRechargeAndARechargingOneIsRefused) {
    CDemoProtocolSkilled skilled;
    CDemoProtocolRig& rig = skilled.rig;
    CDemoGameConnection& server = skilled.server;
    CDemoProtocolClient& client = skilled.client;
    ASSERT_TRUE(client.Key(skilled.join.Header()));
    DemoProtocolEnter(client);

    ASSERT_TRUE(client.Send(DemoProtocolUse(DEMO_AGENT_PLAYER, DEMO_AGENT_REMOTE, 5)));
    const std::vector<std::vector<uint8_t>> answer = DemoProtocolMessages(client.Received());
    ASSERT_EQ(answer.size(), 2u);
    const Agent::AgMsgAction order = DemoProtocolAgentMsg<Agent::AgMsgAction>(answer, 0);
    EXPECT_EQ(order.head.agentId, DEMO_AGENT_PLAYER);
    EXPECT_EQ(order.head.flags, 0x40) << "forced, track 0";
    EXPECT_EQ(order.behavior.id, uint32_t(DEMO_SKILL_BEHAVIOR_FIRST));
    // Kind 34, flags, the skill, the slot, the first stage, the target, the bits.
    const uint8_t behavior[13] = {34, 0, 20, 0, 0, 0, 5, 0, DEMO_AGENT_REMOTE, 0, 0, 0, 0};
    ASSERT_EQ(order.behavior.bytes, sizeof(behavior));
    EXPECT_EQ(memcmp(order.behavior.data, behavior, sizeof(behavior)), 0);
    EXPECT_EQ(order.durationMs, 500);
    EXPECT_EQ(answer[1], DemoProtocolBytes(CDemoMsgWriter(223).Varint(1).Varint(20).Varint(5000).Varint(5000)));

    const struct {
        CDemoMsgWriter use;
        const char* logged;
    } refused[] = {
        {DemoProtocolUse(DEMO_AGENT_PLAYER, 0, 5),
         "game recv Signal(16) c1 refused: agent 1 slot 5 Ironbite Swing target 0: recharging"},
        {DemoProtocolUse(DEMO_AGENT_PLAYER, 0, 3),
         "game recv Signal(16) c1 refused: agent 1 slot 3 target 0: no skill in the slot"},
        {DemoProtocolUse(DEMO_AGENT_PLAYER, 0, 200),
         "game recv Signal(16) c1 refused: agent 1 slot 200 target 0: no skill in the slot"},
        {DemoProtocolUse(DEMO_AGENT_PLAYER, 0, 0),
         "game recv Signal(16) c1 refused: agent 1 slot 0 Mending Roar target 0: a skill order runs"},
        {DemoProtocolUse(DEMO_AGENT_REMOTE, 0, 0),
         "game recv Signal(16) c1 refused: agent 2 slot 0 Mending Roar target 0: not the player's agent"},
    };
    for (const auto& c : refused) {
        ASSERT_TRUE(client.Send(c.use)) << c.logged;
        EXPECT_TRUE(client.Received().empty()) << c.logged;
        EXPECT_TRUE(rig.log.WaitFor(c.logged, std::chrono::milliseconds(0)))
            << c.logged << "\n"
            << rig.log.Lines().back();
    }

    // The order's end, once its time has passed (the box's rail end may
    // fall due first).
    const std::string result = "game send Signal(39) c1 ok agent 1 skill order 256 Ironbite Swing result";
    const std::vector<uint8_t> timed =
        DemoProtocolTimedUntil(server, client, [&] { return DemoProtocolLogEnds(rig.log, result); });
    std::vector<std::vector<uint8_t>> ends = DemoProtocolMessages(timed);
    std::erase_if(ends, [](const std::vector<uint8_t>& message) {
        return DemoProtocolMsgId(message) == AG_MSG_RECV_MOVE_RAIL_SEGMENT;
    });
    ASSERT_EQ(ends.size(), 3u);
    const std::vector<uint8_t> signals[] = {{57, 1, 1}, {54, 0}, {55}};
    for (size_t i = 0; i < ends.size(); ++i) {
        SCOPED_TRACE(i);
        const Agent::AgMsgSignal signal = DemoProtocolAgentMsg<Agent::AgMsgSignal>(ends, i);
        EXPECT_EQ(signal.head.agentId, DEMO_AGENT_PLAYER);
        EXPECT_EQ(signal.head.flags, 0x40);
        EXPECT_EQ(signal.behavior.id, order.behavior.id) << "the order's behaviour";
        EXPECT_EQ(std::vector<uint8_t>(signal.behavior.data, signal.behavior.data + signal.behavior.bytes), signals[i]);
    }
    for (const char* line : {
             "game recv Signal(16) c1 ok agent 1 slot 5 Ironbite Swing target 2",
             "game send Action(10) c1 ok agent 1 skill order 256 Ironbite Swing slot 5 target 2 stage 0 for 500 ms",
             "game send SkillRecharge(223) c1 ok agent 1 skill 20 Ironbite Swing recharges 5000 of 5000 ms",
             "game send Signal(39) c1 ok agent 1 skill order 256 Ironbite Swing stage 1",
             "game send Signal(39) c1 ok agent 1 skill order 256 Ironbite Swing result byte 0",
         })
        EXPECT_TRUE(rig.log.WaitFor(line, std::chrono::milliseconds(0))) << line << "\n"
                                                                         << ::testing::PrintToString(rig.log.Lines());
    // With the order's end another ready skill is answered.
    ASSERT_TRUE(client.Send(DemoProtocolUse(DEMO_AGENT_PLAYER, 0, 0)));
    EXPECT_EQ(DemoProtocolMessages(client.Received()).size(), 2u);

    // Other signals are logged as before.
    Agent::AgMsgSendSignal interact;
    interact.head.agentId = DEMO_AGENT_PLAYER;
    interact.behavior.bytes = 5;
    interact.behavior.data[0] = 45;
    ASSERT_TRUE(client.Send(DemoProtocolClientMsg(interact)));
    EXPECT_TRUE(client.Received().empty());
    EXPECT_TRUE(rig.log.WaitFor("game recv Signal(16) c1 ok agent 1", std::chrono::milliseconds(0)));
}

// A character with items gets each item created by its kind's message, then
// its inventory, each item equipped in its slot in slot order, the land set
// that holds a weapon made active and the inventory's ready, in place of
// the bare inventory; the server's item ids count from 1.
TEST(DemoProtocolTest, TheCharacterGetsItsItemsAndInventoryFromItsItemLines) {
    CDemoProtocolRig rig;
    DemoItemSlots& items = rig.world.accounts[0].characters.at(0).items;
    items[CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY] = 104;
    items[CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY] = 104;
    const DemoProtocolJoin join(&rig);
    CDemoGameConnection server(1, rig.Context(), rig.Sink());
    CDemoProtocolClient client(&server, &rig.sent);
    ASSERT_TRUE(client.Key(join.Header()));
    const std::vector<std::vector<uint8_t>> messages = DemoProtocolMessages(DemoProtocolEnter(client));
    std::vector<uint8_t> expected;
    for (const CDemoMsgWriter& message :
         {CDemoMsgWriter(332).Varint(1).Varint(104).Byte(0).Varint(0).Varint(0).Byte(0).Varint(0),
          CDemoMsgWriter(332).Varint(2).Varint(104).Byte(0).Varint(0).Varint(0).Byte(0).Varint(0),
          CDemoMsgWriter(94).Varint(1), CDemoMsgWriter(98).Varint(1).Varint(1).Byte(29),
          CDemoMsgWriter(98).Varint(1).Varint(2).Byte(31), CDemoMsgWriter(104).Varint(1).Byte(4),
          CDemoMsgWriter(108).Varint(1).Byte(0).Byte(4), CDemoMsgWriter(95).Varint(1)})
        expected.insert(expected.end(), message.Bytes().begin(), message.Bytes().end());
    // After the player, ten agents and the stats, health and endurance.
    ASSERT_GT(messages.size(), 21u);
    std::vector<uint8_t> rest;
    for (size_t i = 14; i < messages.size(); ++i)
        rest.insert(rest.end(), messages[i].begin(), messages[i].end());
    EXPECT_TRUE(DemoProtocolStartsWith(rest, expected)) << ::testing::PrintToString(rest);
    for (const char* line : {"game send ItemCreateWeapon(332) c1 ok item 1 Recruit Greatblade definition 104",
                             "game send ItemCreateWeapon(332) c1 ok item 2 Recruit Greatblade definition 104",
                             "game send InventoryCreate(94) c1 ok agent 1",
                             "game send InventoryEquip(98) c1 ok agent 1 item 1 Recruit Greatblade equipment slot 29",
                             "game send InventoryEquip(98) c1 ok agent 1 item 2 Recruit Greatblade equipment slot 31",
                             "game send InventoryWeaponSet(104) c1 ok agent 1 weapon set 4",
                             "game send InventorySelectSet(108) c1 ok agent 1 land weapon set 4",
                             "game send InventoryReady(95) c1 ok agent 1"})
        EXPECT_TRUE(rig.log.WaitFor(line, std::chrono::milliseconds(0))) << line << "\n"
                                                                         << ::testing::PrintToString(rig.log.Lines());
}

// The world's creature stands on map 15 as a finalized hostile monster; the
// player's skill on it is answered, once the order's result is out, with
// the creature's health change and hit, the condition's add and activation
// on the player; then the creature strikes the player every period, each
// strike a health change and a hit.
TEST(DemoProtocolTest, TheCreatureTakesTheSkillsHitAndStrikesBack) {
    CDemoProtocolRig rig;
    DemoProtocolGiveSkills(&rig);
    rig.world.creatures = {DemoWorldCreature{"Thornback", 96.0f, 0.0f, 1000, 81, 100}};
    const DemoProtocolJoin join(&rig);
    CDemoGameConnection server(1, rig.Context(), rig.Sink());
    CDemoProtocolClient client(&server, &rig.sent);
    ASSERT_TRUE(client.Key(join.Header()));
    DemoProtocolEnter(client);
    const auto logged = [&](const char* line) {
        EXPECT_TRUE(rig.log.WaitFor(line, std::chrono::milliseconds(0)))
            << line << "\n"
            << ::testing::PrintToString(rig.log.Lines());
    };
    for (const char* line : {"game send CreateChar(12) c1 ok agent 4 creature at 96.00 0.00 0.00",
                             "game send Attitude(47) c1 ok agent 4 hostile",
                             "game send NameOverride(147) c1 ok agent 4 Thornback",
                             "game send Health(82) c1 ok agent 4 health 1000", "game send Finalize(49) c1 ok agent 4"})
        logged(line);

    ASSERT_TRUE(client.Send(DemoProtocolUse(DEMO_AGENT_PLAYER, DEMO_AGENT_CREATURE, 5)));
    client.Received();
    const std::string strike = "game send HealthChange(81) c1 ok agent 1 change -81 health";
    const std::vector<std::vector<uint8_t>> messages = DemoProtocolMessages(DemoProtocolTimedUntil(
        server, client, [&] { return rig.log.WaitFor(strike, std::chrono::milliseconds(0)); }));
    const auto sent = [&](const CDemoMsgWriter& message) {
        return std::find(messages.begin(), messages.end(), DemoProtocolBytes(message)) != messages.end();
    };
    // The condition's stack: a buff of its skill for each, ids in a row.
    for (uint32_t buffId = 1; buffId <= DEMO_COMBAT_CONDITION_STACKS; ++buffId) {
        SCOPED_TRACE(buffId);
        EXPECT_TRUE(sent(CDemoMsgWriter(COMBAT_MSG_RECV_BUFF_ADDED)
                             .Varint(DEMO_AGENT_PLAYER)
                             .Varint(DEMO_AGENT_CREATURE)
                             .Varint(DEMO_COMBAT_SKILL_CONDITION)
                             .Varint(buffId)
                             .Varint(DEMO_COMBAT_CONDITION_MS)
                             .Byte(1)
                             .Byte(0)));
        EXPECT_TRUE(sent(CDemoMsgWriter(COMBAT_MSG_RECV_BUFF_ACTIVATED).Varint(DEMO_AGENT_PLAYER).Varint(buffId)));
    }
    for (const char* line : {
             "game send HealthChange(81) c1 ok agent 4 change -120 health 880/1000",
             "game send Signal(39) c1 ok agent 4 event 40 hit for 120 by agent 1 with skill 20",
             "game send BuffAdded(258) c1 ok agent 1 buff 1 skill 41 from agent 4 for 8000 ms",
             "game send BuffActivated(257) c1 ok agent 1 buff 1",
             "game send BuffAdded(258) c1 ok agent 1 buff 3 skill 41 from agent 4 for 8000 ms",
             "game send BuffActivated(257) c1 ok agent 1 buff 3",
             "game send HealthChange(81) c1 ok agent 1 change -81 health 39/120",
             "game send Signal(39) c1 ok agent 1 event 40 hit for 81 by agent 4 with skill 40",
         })
        logged(line);
    // Each hit also comes as the target character's hit event (the combat
    // text's), the player's forced: its source, skill, no animation index,
    // the damage, no flags and no pairs.
    const struct {
        uint16_t target;
        uint8_t flags;
        uint32_t source, skill, damage;
    } hits[] = {{DEMO_AGENT_CREATURE, 0, DEMO_AGENT_PLAYER, 20, 120},
                {DEMO_AGENT_PLAYER, 0x40, DEMO_AGENT_CREATURE, DEMO_COMBAT_SKILL_ATTACK, 81}};
    std::vector<Agent::AgMsgSignal> seen;
    for (size_t i = 0; i < messages.size(); ++i)
        if (DemoProtocolMsgId(messages[i]) == AG_MSG_RECV_SIGNAL &&
            DemoProtocolAgentMsg<Agent::AgMsgSignal>(messages, i).behavior.data[0] == 40)
            seen.push_back(DemoProtocolAgentMsg<Agent::AgMsgSignal>(messages, i));
    ASSERT_EQ(seen.size(), std::size(hits));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<uint8_t> payload(26, 0);
        payload[0] = 40;
        std::memcpy(&payload[1], &hits[i].source, 4);
        std::memcpy(&payload[5], &hits[i].skill, 4);
        payload[9] = payload[10] = 0xFF;
        std::memcpy(&payload[11], &hits[i].damage, 4);
        EXPECT_EQ(seen[i].head.agentId, hits[i].target);
        EXPECT_EQ(seen[i].head.flags, hits[i].flags);
        EXPECT_EQ(std::vector<uint8_t>(seen[i].behavior.data, seen[i].behavior.data + seen[i].behavior.bytes), payload);
    }
}

// Two creatures stand on the map, the second farther off as the next
// agent. A use names its target in the request's line and in the order's;
// the skill lands on the creature it names, which strikes back alone; a
// refused use names its target too.
TEST(DemoProtocolTest, TwoCreaturesStandAndTheUseNamesItsTarget) {
    CDemoProtocolRig rig;
    DemoProtocolGiveSkills(&rig);
    rig.world.creatures = {DemoWorldCreature{"Thornback", 300.0f, 90.0f, 1000, 81, 100},
                           DemoWorldCreature{"Thornback", 900.0f, -150.0f, 1000, 60, 100}};
    const DemoProtocolJoin join(&rig);
    CDemoGameConnection server(1, rig.Context(), rig.Sink());
    CDemoProtocolClient client(&server, &rig.sent);
    ASSERT_TRUE(client.Key(join.Header()));
    DemoProtocolEnter(client);
    const auto logged = [&](const std::string& line) {
        EXPECT_TRUE(rig.log.WaitFor(line, std::chrono::milliseconds(0)))
            << line << "\n"
            << ::testing::PrintToString(rig.log.Lines());
    };
    for (const char* line : {"game send CreateChar(12) c1 ok agent 4 creature at 300.00 90.00 0.00",
                             "game send NameOverride(147) c1 ok agent 4 Thornback",
                             "game send Finalize(49) c1 ok agent 4",
                             "game send CreateChar(12) c1 ok agent 5 creature at 900.00 -150.00 0.00",
                             "game send Attitude(47) c1 ok agent 5 hostile",
                             "game send NameOverride(147) c1 ok agent 5 Thornback",
                             "game send CoreStats(54) c1 ok agent 5 level 4",
                             "game send Health(82) c1 ok agent 5 health 1000", "game send Finalize(49) c1 ok agent 5"})
        logged(line);

    const uint16_t farther = DEMO_AGENT_CREATURE + 1;
    ASSERT_TRUE(client.Send(DemoProtocolUse(DEMO_AGENT_PLAYER, farther, 5)));
    logged("game recv Signal(16) c1 ok agent 1 slot 5 Ironbite Swing target 5");
    logged("game send Action(10) c1 ok agent 1 skill order 256 Ironbite Swing slot 5 target 5 stage 0 for 500 ms");
    ASSERT_TRUE(client.Send(DemoProtocolUse(DEMO_AGENT_PLAYER, DEMO_AGENT_CREATURE, 0)));
    logged("game recv Signal(16) c1 refused: agent 1 slot 0 Mending Roar target 4: a skill order runs");
    client.Received();
    const std::string strike = "game send HealthChange(81) c1 ok agent 1 change -60 health";
    DemoProtocolTimedUntil(server, client, [&] { return rig.log.WaitFor(strike, std::chrono::milliseconds(0)); });
    for (const char* line : {"game send HealthChange(81) c1 ok agent 5 change -120 health 880/1000",
                             "game send Signal(39) c1 ok agent 5 event 40 hit for 120 by agent 1 with skill 20",
                             "game send BuffAdded(258) c1 ok agent 1 buff 1 skill 41 from agent 5 for 8000 ms",
                             "game send Signal(39) c1 ok agent 1 event 40 hit for 60 by agent 5 with skill 40"})
        logged(line);
    for (const std::string& line : rig.log.Lines())
        EXPECT_EQ(line.find("ok agent 4 change"), std::string::npos) << "the nearer creature is not hit: " << line;
}

namespace {

// The index of the first log line that holds the text; the lines' count
// when none does.
size_t DemoProtocolLineIndex(const CDemoLog& log, const std::string& text) {
    const std::vector<std::string> lines = log.Lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos)
            return i;
    }
    return lines.size();
}

// Each of the lines stands in the log, in their order.
void DemoProtocolExpectInOrder(const CDemoLog& log, const std::vector<std::string>& lines) {
    size_t previous = 0;
    for (const std::string& line : lines) {
        const size_t at = DemoProtocolLineIndex(log, line);
        EXPECT_LT(at, log.Lines().size()) << line << "\n" << ::testing::PrintToString(log.Lines());
        EXPECT_GE(at, previous) << line;
        previous = at;
    }
}

}  // namespace

// The world's items lie on map 15's ground: each created by its kind's
// message with the server's ids from 100 on, then its agent, a keyframed
// agent of the item type whose creation value is the item's id and whose
// create data are the milliseconds it has lain.
TEST(DemoProtocolTest, TheWorldsItemsLieOnTheGround) {
    CDemoProtocolRig rig;
    rig.world.items = {DemoWorldItem{105, -120.0f, 60.0f}, DemoWorldItem{104, 50.5f, -30.0f}};
    const DemoProtocolJoin join(&rig);
    CDemoGameConnection server(1, rig.Context(), rig.Sink());
    CDemoProtocolClient client(&server, &rig.sent);
    ASSERT_TRUE(client.Key(join.Header()));
    const std::vector<std::vector<uint8_t>> messages = DemoProtocolMessages(DemoProtocolEnter(client));
    const struct {
        uint32_t itemId, definition;
        uint16_t agentId;
        Vec4 position;
    } items[] = {{100, 105, 8, {-120.0f, 60.0f, 0.0f, 0.0f}}, {101, 104, 9, {50.5f, -30.0f, 0.0f, 0.0f}}};
    size_t next = 0;
    for (const auto& item : items) {
        SCOPED_TRACE(item.itemId);
        const std::vector<uint8_t> created = DemoProtocolBytes(CDemoMsgWriter(DEMO_ITEM_MSG_CREATE_WEAPON)
                                                                   .Varint(item.itemId)
                                                                   .Varint(item.definition)
                                                                   .Byte(0)
                                                                   .Varint(0)
                                                                   .Varint(0)
                                                                   .Byte(0)
                                                                   .Varint(0));
        const auto at = std::find(messages.begin() + std::ptrdiff_t(next), messages.end(), created);
        ASSERT_NE(at, messages.end()) << "the item comes before its agent";
        next = size_t(at - messages.begin()) + 1;
        const Agent::AgMsgCreateKeyframed agent = DemoProtocolAgentMsg<Agent::AgMsgCreateKeyframed>(messages, next);
        EXPECT_EQ(agent.agent.head.agentId, item.agentId);
        EXPECT_EQ(agent.agent.type, AGENT_TYPE_ITEM);
        EXPECT_EQ(agent.agent.creationValue, item.itemId);
        EXPECT_EQ(std::vector<uint8_t>(agent.agent.behavior.data, agent.agent.behavior.data + agent.agent.behavior.bytes),
                  std::vector<uint8_t>(4, 0))
            << "a fresh drop";
        EXPECT_EQ(agent.position, item.position) << "on the ground";
        EXPECT_EQ(agent.name[0], 0);
    }
    for (const char* line : {"game send ItemCreateWeapon(332) c1 ok item 100 Thornwood Axe definition 105",
                             "game send CreateKeyframed(14) c1 ok agent 8 item 100 on the ground at -120.00 60.00 0.00",
                             "game send ItemCreateWeapon(332) c1 ok item 101 Recruit Greatblade definition 104",
                             "game send CreateKeyframed(14) c1 ok agent 9 item 101 on the ground at 50.50 -30.00 0.00"})
        EXPECT_TRUE(rig.log.WaitFor(line, std::chrono::milliseconds(0))) << line << ::testing::PrintToString(rig.log.Lines());
    EXPECT_LT(DemoProtocolLineIndex(rig.log, "EnterGame(382)"), rig.log.Lines().size());
    EXPECT_LT(DemoProtocolLineIndex(rig.log, "agent 9 item 101"), DemoProtocolLineIndex(rig.log, "EnterGame(382)"))
        << "the items lie before the entry";
}

// With creature-ranged the striker's strike is a missile: its agent (type
// 14, the 30-byte record), its launch (370), and once it has flown its
// impact (signal 2 on its agent), the player's health change and hit of the
// ranged skill, and the missile's end.
TEST(DemoProtocolTest, ARangedCreaturesStrikeIsAMissileThatHitsWhenItLands) {
    CDemoProtocolRig rig;
    DemoProtocolGiveSkills(&rig);
    rig.world.creatures = {DemoWorldCreature{"Thornback", 96.0f, 0.0f, 1000, 81, 100}};
    rig.world.creatureRanged = true;
    const DemoProtocolJoin join(&rig);
    CDemoGameConnection server(1, rig.Context(), rig.Sink());
    CDemoProtocolClient client(&server, &rig.sent);
    ASSERT_TRUE(client.Key(join.Header()));
    DemoProtocolEnter(client);
    ASSERT_TRUE(client.Send(DemoProtocolUse(DEMO_AGENT_PLAYER, DEMO_AGENT_CREATURE, 5)));
    client.Received();
    const std::string gone = "game send Destroy(15) c1 ok agent 16 missile 1 gone";
    std::vector<uint8_t> timed = DemoProtocolTimedUntil(
        server, client, [&] { return rig.log.WaitFor(gone, std::chrono::milliseconds(0)); });
    // The launches' bytes (a message of another module), each its key's,
    // cut out before the others are read.
    const float speed = DEMO_MISSILE_SPEED;
    const float to[3] = {0.0f, 0.0f, -DEMO_MISSILE_HEIGHT};
    for (uint32_t key = 1;; ++key) {
        CDemoMsgWriter launch(DEMO_MISSILE_MSG_LAUNCH);
        launch.Varint(key).Byte(DEMO_MISSILE_MOTION_STRAIGHT).Varint(DEMO_AGENT_PLAYER).Raw(to, sizeof(to)).Dword(0);
        launch.Raw(&speed, sizeof(speed)).Byte(0);
        const std::vector<uint8_t> launchBytes = DemoProtocolBytes(launch);
        const auto found = std::search(timed.begin(), timed.end(), launchBytes.begin(), launchBytes.end());
        if (found == timed.end()) {
            EXPECT_GT(key, 1u) << "the first launch";
            break;
        }
        timed.erase(found, found + std::ptrdiff_t(launchBytes.size()));
    }
    const std::vector<std::vector<uint8_t>> messages = DemoProtocolMessages(timed);

    bool created = false, impact = false, destroyed = false;
    for (size_t i = 0; i < messages.size(); ++i) {
        const uint16_t msgId = DemoProtocolMsgId(messages[i]);
        if (msgId == AG_MSG_RECV_CREATE_KEYFRAMED && !created) {
            const auto missile = DemoProtocolAgentMsg<Agent::AgMsgCreateKeyframed>(messages, i);
            EXPECT_EQ(missile.agent.head.agentId, uint16_t(DEMO_AGENT_MISSILE));
            EXPECT_EQ(missile.agent.type, uint8_t(DEMO_MISSILE_AGENT_TYPE));
            DemoMissileRecord record;
            record.key = 1;
            record.targetId = DEMO_AGENT_PLAYER;
            record.skillId = DEMO_MISSILE_SKILL;
            record.start = Vec3{96.0f, 0.0f, -DEMO_MISSILE_HEIGHT};
            EXPECT_EQ(std::vector<uint8_t>(missile.agent.behavior.data,
                                           missile.agent.behavior.data + missile.agent.behavior.bytes),
                      DemoMissileRecordBytes(record));
            EXPECT_EQ(missile.position, (Vec4{96.0f, 0.0f, -DEMO_MISSILE_HEIGHT, 0.0f}));
            created = true;
        } else if (msgId == AG_MSG_RECV_SIGNAL) {
            const auto signal = DemoProtocolAgentMsg<Agent::AgMsgSignal>(messages, i);
            if (signal.head.agentId == DEMO_AGENT_MISSILE) {
                EXPECT_EQ(signal.behavior.bytes, 1);
                EXPECT_EQ(signal.behavior.data[0], uint8_t(DEMO_MISSILE_SIGNAL_IMPACT));
                impact = true;
            } else if (signal.head.agentId == DEMO_AGENT_PLAYER && signal.behavior.data[0] == 40) {
                uint32_t skill = 0;
                std::memcpy(&skill, signal.behavior.data + 5, sizeof(skill));
                EXPECT_EQ(skill, uint32_t(DEMO_MISSILE_SKILL)) << "the hit of the ranged skill";
                EXPECT_TRUE(impact) << "the hit comes with the impact";
            }
        } else if (msgId == AG_MSG_RECV_DESTROY && !destroyed) {
            EXPECT_EQ(DemoProtocolAgentMsg<Agent::AgMsgDestroy>(messages, i).head.agentId, uint16_t(DEMO_AGENT_MISSILE));
            destroyed = true;
        }
    }
    EXPECT_TRUE(created && impact && destroyed);
    const std::vector<std::string> order = {
        "game send CreateKeyframed(14) c1 ok agent 16 missile 1 of agent 4 skill 42 at 96.00 0.00 -40.00 record of 30 "
        "bytes",
        "game send MissileLaunch(370) c1 ok missile 1 straight at agent 1 speed 200.00 lands in 480 ms",
        "game send Signal(39) c1 ok agent 16 missile 1 impact",
        "game send HealthChange(81) c1 ok agent 1 change -81 health 39/120",
        "game send Signal(39) c1 ok agent 1 event 40 hit for 81 by agent 4 with skill 42",
        gone,
    };
    size_t last = 0;
    for (const std::string& line : order) {
        const size_t index = DemoProtocolLineIndex(rig.log, line);
        EXPECT_LT(index, rig.log.Lines().size()) << line << ::testing::PrintToString(rig.log.Lines());
        EXPECT_GE(index, last) << line;
        last = index;
    }
}

namespace {

// A request on the game connection, the bytes of its answers and the log
// lines it leaves.
struct DemoProtocolExchange {
    CDemoMsgWriter request;
    std::vector<CDemoMsgWriter> answers;
    std::vector<const char*> lines;
};

void DemoProtocolExpectExchanges(CDemoProtocolClient& client, const CDemoLog& log,
                                 const std::vector<DemoProtocolExchange>& exchanges) {
    for (const DemoProtocolExchange& exchange : exchanges) {
        ASSERT_TRUE(client.Send(exchange.request));
        std::vector<uint8_t> expected;
        for (const CDemoMsgWriter& answer : exchange.answers)
            expected.insert(expected.end(), answer.Bytes().begin(), answer.Bytes().end());
        EXPECT_EQ(client.Received(), expected);
        const std::vector<std::string> lines = log.Lines();
        for (const char* line : exchange.lines)
            EXPECT_TRUE(log.WaitFor(line, std::chrono::milliseconds(0)))
                << line << "\n"
                << ::testing::PrintToString(std::vector<std::string>(lines.end() - std::min<size_t>(lines.size(), 4), lines.end()));
    }
}

}  // namespace

// A character with a bag, a stack and a helm gets them after its worn
// items, with the inventory's slot count; its inventory requests are read
// with the client's definitions, checked against the server's copy,
// answered with the updates in the client's fields and logged one line
// each; a request the copy cannot take, or one the demo does not serve,
// sends nothing.
TEST(DemoProtocolTest, InventoryRequestsAreAnsweredWithTheirUpdates) {
    CDemoProtocolRig rig;
    DemoCharacter& alda = rig.world.accounts[0].characters.at(0);
    alda.items[CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY] = 104;
    alda.held = {{EDemoItemPlace::BAG, 0, 111, 1}, {EDemoItemPlace::SLOT, 0, 103, 5}, {EDemoItemPlace::SLOT, 1, 106, 1}};
    const DemoProtocolJoin join(&rig);
    CDemoGameConnection server(1, rig.Context(), rig.Sink());
    CDemoProtocolClient client(&server, &rig.sent);
    ASSERT_TRUE(client.Key(join.Header()));
    DemoProtocolEnter(client);
    for (const char* line : {"game send ItemCreateBag(322) c1 ok item 200 Traveler Backpack definition 111",
                             "game send ItemCreateStackable(329) c1 ok item 201 Minor Healing Potion definition 103 quantity 5",
                             "game send ItemCreateArmor(321) c1 ok item 202 Recruit Helm definition 106",
                             "game send InventorySize(109) c1 ok agent 1 100 slots",
                             "game send InventoryBagSet(105) c1 ok agent 1 bag 0 item 200 Traveler Backpack",
                             "game send InventoryAdd(91) c1 ok agent 1 item 201 slot 0"})
        EXPECT_TRUE(rig.log.WaitFor(line, std::chrono::milliseconds(0))) << line;
    const std::vector<DemoProtocolExchange> cases = {
        {CDemoMsgWriter(31).Varint(201).Byte(2).Byte(3).Byte(4),
         {CDemoMsgWriter(329).Varint(203).Varint(103).Byte(0).Varint(2), CDemoMsgWriter(318).Varint(201).Varint(3),
          CDemoMsgWriter(91).Varint(1).Varint(203).Byte(4).Varint(1)},
         {"game recv InventoryMove(31) c1 ok item 201 Minor Healing Potion x2 slot 0 -> slot 4 as item 203",
          "game send ItemCreateStackable(329) c1 ok item 203 Minor Healing Potion definition 103 quantity 2",
          "game send ItemQuantity(318) c1 ok item 201 quantity 3", "game send InventoryAdd(91) c1 ok agent 1 item 203 slot 4"}},
        {CDemoMsgWriter(55).Varint(202).Varint(5),
         {CDemoMsgWriter(98).Varint(1).Varint(202).Byte(5)},
         {"game recv InventoryEquip(55) c1 ok item 202 Recruit Helm slot 1 -> equipment 5",
          "game send InventoryEquip(98) c1 ok agent 1 item 202 Recruit Helm equipment slot 5"}},
        {CDemoMsgWriter(31).Varint(202).Byte(1).Byte(3).Byte(6),
         {},
         {"game recv InventoryMove(31) c1 refused: item 202 Recruit Helm x1 equipment 5 -> slot 6: not in a slot"}},
        {CDemoMsgWriter(39).Varint(201), {}, {"game recv InventoryUse(39) c1 refused: not served by the demo"}},
    };
    DemoProtocolExpectExchanges(client, rig.log, cases);
}

// After the entry the account's unlocked dyes and the worn boots' damage;
// the dye request is answered with the item's new dyes (which a later
// creation of the item carries), the equip and unequip requests by moving
// the item, the weapon swap signal by the other land set; each request and
// each answer one log line, a refused one sends nothing.
TEST(DemoProtocolTest, HeroRequestsAreAnsweredWithTheirUpdatesAndLoggedBothWays) {
    CDemoProtocolRig rig;
    DemoCharacter& alda = rig.world.accounts[0].characters.at(0);
    alda.items[CHAR_EQUIP_SLOT_ARMOR_FEET] = 116;
    alda.items[CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY] = 104;
    alda.items[CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY] = 101;
    alda.held = {{EDemoItemPlace::BAG, 0, 111, 1}, {EDemoItemPlace::SLOT, 0, 114, 1}};
    const DemoProtocolJoin join(&rig);
    CDemoGameConnection server(1, rig.Context(), rig.Sink());
    CDemoProtocolClient client(&server, &rig.sent);
    ASSERT_TRUE(client.Key(join.Header()));
    // The entry's last bytes: 382, 73 and 317.
    const std::vector<uint8_t> entry = DemoProtocolEnter(client);
    std::vector<uint8_t> tail = DemoProtocolBytes(CDemoMsgWriter(MSN_MSG_RECV_ENTER_GAME));
    for (const CDemoMsgWriter& message :
         {CDemoMsgWriter(73).Byte(1).Varint(0x1FFE), CDemoMsgWriter(317).Varint(1).Byte(DEMO_ITEM_FLAGS_DAMAGED)})
        tail.insert(tail.end(), message.Bytes().begin(), message.Bytes().end());
    ASSERT_GE(entry.size(), tail.size());
    EXPECT_EQ(std::vector<uint8_t>(entry.end() - std::ptrdiff_t(tail.size()), entry.end()), tail);
    for (const char* line : {"game send UnlockedDyes(73) c1 ok 1 words, colours 2 3 4 5 6 7 8 9 10 11 12 13",
                             "game send ItemFlags(317) c1 ok item 1 flags 4"})
        EXPECT_TRUE(rig.log.WaitFor(line, std::chrono::milliseconds(0))) << line;

    Agent::AgMsgSendSignal swap;
    swap.head.agentId = DEMO_AGENT_PLAYER;
    swap.head.flags = 3;
    swap.behavior.bytes = 1;
    swap.behavior.data[0] = DEMO_HERO_SIGNAL_WEAPON_SWAP;
    CharClient::ChMsgSendInventoryDye dye;
    const uint32_t colors[] = {9, 9, DEMO_DYE_IDENTITY, DEMO_DYE_DEFAULT};
    for (uint32_t channel = 0; channel < std::size(colors); ++channel)
        dye.colors[channel].value = colors[channel];
    dye.itemId = 201;
    const std::vector<DemoProtocolExchange> cases = {
        {DemoProtocolCharClientMsg(dye),
         {CDemoMsgWriter(316).Varint(201).Word(8).Word(8).Word(0).Word(0)},
         {"game recv InventoryDye(29) c1 ok item 201 Apprentice Helm slot 0 colours 9 9 15 1 -> dyes 8 8 0 0",
          "game send ItemColors(316) c1 ok item 201 dyes 8 8 0 0"}},
        {CDemoMsgWriter(55).Varint(201).Varint(5),
         {CDemoMsgWriter(98).Varint(1).Varint(201).Byte(5)},
         {"game recv InventoryEquip(55) c1 ok item 201 Apprentice Helm slot 0 -> equipment 5",
          "game send InventoryEquip(98) c1 ok agent 1 item 201 Apprentice Helm equipment slot 5"}},
        {CDemoMsgWriter(56).Varint(201).Varint(1),
         {CDemoMsgWriter(113).Varint(1).Varint(201),
          CDemoMsgWriter(321).Varint(201).Varint(114).Byte(0).Varint(0).Word(8).Word(8).Word(0).Word(0).Varint(0),
          CDemoMsgWriter(91).Varint(1).Varint(201).Byte(1).Varint(1)},
         {"game recv InventoryUnequipToSlot(56) c1 ok item 201 Apprentice Helm equipment 5 -> slot 1",
          "game send InventoryUnequip(113) c1 ok agent 1 item 201",
          "game send ItemCreateArmor(321) c1 ok item 201 Apprentice Helm definition 114",
          "game send InventoryAdd(91) c1 ok agent 1 item 201 slot 1"}},
        {CDemoMsgWriter(29).Varint(14).Varint(1).Varint(1).Varint(1).Varint(201),
         {},
         {"game recv InventoryDye(29) c1 refused: item 201 Apprentice Helm slot 1 colours 14 1 1 1: colour 14 is no "
          "unlocked dye"}},
        {DemoProtocolClientMsg(swap),
         {CDemoMsgWriter(104).Varint(1).Byte(5), CDemoMsgWriter(108).Varint(1).Byte(0).Byte(5)},
         {"game recv Signal(16) c1 ok agent 1 weapon swap: weapon set 4 -> 5",
          "game send InventoryWeaponSet(104) c1 ok agent 1 weapon set 5",
          "game send InventorySelectSet(108) c1 ok agent 1 land weapon set 5"}},
        {DemoProtocolClientMsg(swap),
         {CDemoMsgWriter(104).Varint(1).Byte(4), CDemoMsgWriter(108).Varint(1).Byte(0).Byte(4)},
         {"game recv Signal(16) c1 ok agent 1 weapon swap: weapon set 5 -> 4"}},
    };
    DemoProtocolExpectExchanges(client, rig.log, cases);
}

// The mail requests in the client's layouts over the game connection: a
// parcel's three parts to the world's scripted player are answered by the
// stack's new count and the result (his answer follows in three seconds,
// DemoMailTest); a request on a parcel not listed gets its result, the pickup its coins.
TEST(DemoProtocolTest, MailRequestsAreReadInTheClientsLayoutsAndAnswered) {
    CDemoProtocolRig rig;
    rig.world.accounts[0].characters.at(0).held = {{EDemoItemPlace::BAG, 0, 111, 1}, {EDemoItemPlace::SLOT, 0, 103, 5}};
    DemoAccount scripted;
    scripted.name = "brannoc@example.com";
    scripted.userId = Guid{0x3C5A9E10, 0x7B21, 0x4D4E, {0x9A, 0x0C, 0x2F, 0x6B, 0x81, 0xD4, 0xE5, 0xA7}};
    scripted.scripted = true;
    scripted.portalName = "Brannoc.4821";
    scripted.characters.push_back(DemoCharacterMake(u"Brannoc"));
    rig.world.accounts.push_back(scripted);
    const DemoProtocolJoin join(&rig);
    CDemoGameConnection server(1, rig.Context(), rig.Sink());
    CDemoProtocolClient client(&server, &rig.sent);
    ASSERT_TRUE(client.Key(join.Header()));
    DemoProtocolEnter(client);
    const uint8_t nobody[16] = {};
    const std::vector<DemoProtocolExchange> cases = {
        {CDemoMsgWriter(100).Varint(5).Byte(1).Varint(201).Byte(2), {}, {"game recv MailSendItems(100) c1 ok request 5 items 1 201x2"}},
        {CDemoMsgWriter(101).String(u"hi"), {}, {"game recv MailSendBody(101) c1 ok request 5 body of 2 characters"}},
        {CDemoMsgWriter(102).Raw(nobody, 16).String(u"Brannoc").String(u"Hello").Varint(0),
         {CDemoMsgWriter(318).Varint(201).Varint(3), CDemoMsgWriter(352).Varint(5).Byte(0).Varint(0)},
         {"game recv MailSend(102) c1 ok request 5 to Brannoc subject=Hello coins 0",
          "game send ItemQuantity(318) c1 ok item 201 quantity 3",
          "game send MailResult(352) c1 ok request 5 response 0 Success, delivered to Brannoc's mailbox, his answer in "
          "3000 ms"}},
        {CDemoMsgWriter(97).Varint(1234).Varint(6),
         {CDemoMsgWriter(352).Varint(6).Byte(7).Varint(0)},
         {"game recv MailTakeCoins(97) c1 ok request 6 parcel 1234",
          "game send MailResult(352) c1 ok request 6 response 7 Unavailable, no such parcel in the mailbox"}},
        {CDemoMsgWriter(122).Varint(0),
         {CDemoMsgWriter(618).Varint(0)},
         {"game recv MailPickup(122) c1 ok", "game send PickupCoins(618) c1 ok coins 0, the trading-post pickup is empty"}},
    };
    DemoProtocolExpectExchanges(client, rig.log, cases);
}

// The guild of a leading account over the game connection: its messages
// follow the player, and its requests in the client's layouts are answered
// by their results (DemoGuildTest has the rest).
TEST(DemoProtocolTest, TheGuildFollowsThePlayerAndItsRequestsAreAnswered) {
    CDemoProtocolRig rig;
    rig.world.accounts[0].guildRank = "leader";
    CDemoGuilds guilds(DemoGuildOfWorld(rig.world, std::chrono::system_clock::now()));
    const DemoProtocolJoin join(&rig);
    DemoServiceContext context = rig.Context();
    context.guilds = &guilds;
    CDemoGameConnection server(1, context, rig.Sink());
    CDemoProtocolClient client(&server, &rig.sent);
    ASSERT_TRUE(client.Key(join.Header()));
    DemoProtocolEnter(client);
    for (const char* line :
         {"game send PlayerKey(156) c1 ok player 1 guild 6E2A4C1B-93D7-4F58-A0B2-E71C5D38F946 Order?of?the?Ember?Tide",
          "game send GuildTag(588) c1 ok Order?of?the?Ember?Tide tag EMBR",
          "game send GuildEmblem(591) c1 ok Order?of?the?Ember?Tide emblem 1,2,0,12,11,1",
          "game send GuildQueueBegin(578) c1 ok Order?of?the?Ember?Tide",
          "game send GuildQueueItem(577) c1 ok item 1 index 0 upgrade 2 1800 s",
          "game send GuildQueueItem(577) c1 ok item 2 index 1 upgrade 10 0 s",
          "game send GuildQueueEnd(576) c1 ok 2 queued"})
        EXPECT_TRUE(rig.log.WaitFor(line, std::chrono::milliseconds(0))) << line;
    const uint64_t success = DEMO_GUILD_RESULT_SUCCESS;
    Guid group;
    GuidFromStr(DEMO_GUILD_ID, &group);
    const std::vector<DemoProtocolExchange> cases = {
        {CDemoMsgWriter(DEMO_GUILD_REQUEST_MOTD).Varint(0).String(u"Ride at dawn"),
         {CDemoMsgWriter(DEMO_GUILD_MSG_RESULT).Varint(0).Raw(&success, sizeof(success))},
         {"game recv GuildSetMotd(151) c1 ok request 0 text=Ride?at?dawn",
          "game send GuildRequestResult(587) c1 ok request 0 result 0, set, the portal tells the guild"}},
        {CDemoMsgWriter(DEMO_GUILD_REQUEST_EMBLEM).Word(3).Word(4).Word(5).Word(6).Word(7).Byte(0),
         {CDemoMsgWriter(DEMO_GUILD_MSG_EMBLEM).Raw(&group, sizeof(group)).Word(3).Word(4).Word(5).Word(6).Word(7).Byte(0)},
         {"game recv GuildSetEmblem(179) c1 ok emblem 3,4,0,5,6,7",
          "game send GuildEmblem(591) c1 ok Order?of?the?Ember?Tide emblem 3,4,0,5,6,7"}},
    };
    DemoProtocolExpectExchanges(client, rig.log, cases);
    EXPECT_EQ(guilds.Find(group)->motd, "Ride at dawn");

    // The vault keeper stands by the start; talking to her opens the vault.
    EXPECT_TRUE(DemoProtocolLogEnds(rig.log, "Vaultkeeper?Orsa")) << "she is placed";
    ASSERT_TRUE(client.Send(DemoProtocolTalkTo(DEMO_GUILD_BANK_AGENT)));
    for (const char* line : {"game recv Signal(16) c1 ok the vault of Order?of?the?Ember?Tide opens",
                             "game send GuildBankOpen(569) c1 ok Order?of?the?Ember?Tide 2 bags",
                             "game send GuildBankReady(573) c1 ok 5 events"})
        EXPECT_TRUE(rig.log.WaitFor(line, std::chrono::milliseconds(0))) << line;
    ASSERT_TRUE(client.Send(CDemoMsgWriter(DEMO_GUILD_REQUEST_CLOSE_BANK)));
    EXPECT_TRUE(rig.log.WaitFor("game send GuildBankClosed(574) c1 ok closed", std::chrono::milliseconds(0)));
}

// A guild member's characters carry the guild in their summaries, so the
// character select names it; another account's carry none.
TEST(DemoProtocolTest, TheLoginsSummariesNameTheAccountsGuild) {
    Guid group;
    GuidFromStr(DEMO_GUILD_ID, &group);
    const auto* groupBytes = reinterpret_cast<const uint8_t*>(&group);
    for (const bool member : {true, false}) {
        SCOPED_TRACE(member);
        CDemoProtocolRig rig;
        rig.world.accounts[0].guildRank = member ? "leader" : "";
        std::string error;
        ASSERT_TRUE(DemoWorldSetPassword(&rig.world, "other", "pass-word", u"Bren", &error)) << error;
        rig.world.accounts[1].guildRank = member ? "" : "leader";
        CDemoGuilds guilds(DemoGuildOfWorld(rig.world, std::chrono::system_clock::now()));
        DemoServiceContext context = rig.Context();
        context.guilds = &guilds;
        const DemoAccount& account = rig.world.accounts[0];
        CDemoAuthConnection server(1, context, rig.Sink());
        CDemoProtocolClient client(&server, &rig.sent);
        ASSERT_TRUE(client.Key());
        ASSERT_TRUE(client.Send(DemoProtocolLogin(9, account.userId, rig.tokens.Issue(account.name, account.userId))));
        const std::vector<uint8_t> received = client.Received();
        const auto at = std::search(received.begin(), received.end(), groupBytes, groupBytes + sizeof(group));
        EXPECT_EQ(at != received.end(), member);
    }
}

// With the world's quest and event the entry brings the quest's state and
// the event with its counter; the player's reports of its position inside
// the event's area activate the event and reach the quest's watch post (the
// second goal follows), outside it deactivate the event; the defeat of the
// event's creature counts and ends the event, whose end completes the
// quest's step. The lines follow one another in this order.
TEST(DemoProtocolTest, TheQuestAndTheEventFollowTheEntryTheAreaAndTheDefeat) {
    CDemoProtocolRig rig;
    DemoProtocolGiveSkills(&rig);
    rig.world.questId = DEMO_QUEST_DATA_ID;
    rig.world.event = DemoWorldEvent{7, 1000.0f, 0.0f, 400, 1, {DemoWorldCreature{"Thornling", 1050.0f, 60.0f, 120, 8, 2000}}};
    const DemoProtocolJoin join(&rig);
    CDemoGameConnection server(1, rig.Context(), rig.Sink());
    CDemoProtocolClient client(&server, &rig.sent);
    ASSERT_TRUE(client.Key(join.Header()));
    // A report before the entry counts for nothing.
    DemoProtocolReady(client);
    ASSERT_TRUE(client.Send(CDemoMsgWriter(MSN_MSG_SEND_MAP_LOADED)));
    const auto report = [&](float x, float y) {
        return client.Send(
            DemoProtocolClientMsg(Agent::AgMsgMakeReportPosition(300, 290, Vec4{x, y, 0.0f, 0.0f}, 0, 0)));
    };
    ASSERT_TRUE(report(1000.0f, 0.0f));
    ASSERT_TRUE(client.Send(CDemoMsgWriter(MSN_MSG_SEND_LOADED)));
    client.Received();
    ASSERT_TRUE(report(0.0f, 0.0f));
    ASSERT_TRUE(report(700.0f, 0.0f));
    ASSERT_TRUE(report(1450.0f, 0.0f));
    ASSERT_TRUE(client.Send(DemoProtocolUse(DEMO_AGENT_PLAYER, DEMO_AGENT_EVENT_CREATURE, 5)));
    const std::string completed = "game send QuestCompleteStep(201) c1 ok player 1 step 2";
    DemoProtocolTimedUntil(server, client, [&] { return rig.log.WaitFor(completed, std::chrono::milliseconds(0)); });
    const std::vector<std::string> lines = {
        "game send CreateChar(12) c1 ok agent 272 creature at 1050.00 60.00 0.00",
        "game send NameOverride(147) c1 ok agent 272 Thornling",
        "game send EnterGame(382) c1 ok",
        "game send QuestReported(580) c1 ok player 1",
        "game send QuestSetActive(196) c1 ok player 1 quest 2 The Watch Post",
        "game send QuestAnnounce(197) c1 ok player 1",
        "game send QuestSetGoal(199) c1 ok player 1 goal 1 Reach The Post",
        "game send QuestStepState(202) c1 ok player 1 step 1 Reach The Watch Post flags 0 objective 0",
        "game send EventAdded(286) c1 ok event 7 Thornling Trouble level 11 at 1000.00 0.00 radius 400",
        "game send ObjectiveCounter(409) c1 ok objective 1 counter 0 of 1",
        "game send EventObjectiveAdded(294) c1 ok event 7 objective 1",
        "game recv ReportPosition(14) c1 ok tick 300 report tick 290 at 0.00 0.00 0.00",
        "game recv ReportPosition(14) c1 ok tick 300 report tick 290 at 700.00 0.00 0.00",
        "game send EventActivated(283) c1 ok event 7 the player at 700.00 0.00 inside its area",
        "game send QuestCompleteStep(201) c1 ok player 1 step 1 Reach The Watch Post",
        "game send QuestSetGoal(199) c1 ok player 1 goal 2 Clear The Post",
        "game send QuestStepState(202) c1 ok player 1 step 2 Drive Off The Thornlings flags 0 objective 1",
        "game send QuestStepState(202) c1 ok player 1 step 3 Report To The Captain flags 0 objective 0",
        "game send EventDeactivated(287) c1 ok event 7 the player at 1450.00 0.00 left its area",
        "game send HealthChange(81) c1 ok agent 272 change -120 health 0/120",
        "game send ObjectiveCount(408) c1 ok objective 1 count 1 of 1 (agent 272 defeated)",
        "game send EventAnnouncement(280) c1 ok event 7 experience 350 coins 120 karma 40 participation 3 success",
        "game send EventNotice(281) c1 ok event 7",
        "game send EventEnded(282) c1 ok event 7 success",
        completed,
    };
    DemoProtocolExpectInOrder(rig.log, lines);
    EXPECT_EQ(DemoProtocolLineIndex(rig.log, "EventActivated(283)"),
              DemoProtocolLineIndex(rig.log, "EventActivated(283) c1 ok event 7 the player at 700.00"))
        << "the report before the entry activates nothing";
}

namespace {

// The join order (396) among the server's messages, read by the client's
// own definition; a record of zeros when there is none.
MsnMsgJoinServer DemoProtocolJoinOrder(const std::vector<uint8_t>& bytes) {
    MsnMsgJoinServer order{};
    for (const std::vector<uint8_t>& message : DemoProtocolMessages(bytes)) {
        if (DemoProtocolMsgId(message) != MSN_MSG_RECV_JOIN_SERVER)
            continue;
        uint32_t largest = 0;
        Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest);
        const Msg::MsgRecvEntry* entry = channel ? Msg::MsgChannelFindRecv(channel, MSN_MSG_RECV_JOIN_SERVER) : nullptr;
        EXPECT_NE(entry, nullptr);
        if (entry) {
            MsgDefPrepare(entry->defArray);
            EXPECT_EQ(entry->defArray->defSize, sizeof(order));
            CMsgUnpackAllocator allocator;
            bool error = false;
            const uint8_t* at = message.data();
            EXPECT_NE(Msg::MsgUnpack(entry->defArray, &at, message.data() + message.size(), &order, &allocator,
                                     &error),
                      nullptr);
        }
        if (channel)
            Msg::MsgChannelRelease(channel);
    }
    return order;
}

}  // namespace

// The hollow's road through three connections: on map 15 the report in
// the gate's reach brings the offer, and the join of its entry the order to
// join map 16 on this game server with a fresh join key; that key joins the
// hollow once, whose entry brings its sector and information; leaving
// brings the order back to map 15, whose key joins it again.
TEST(DemoProtocolTest, TheHollowsJoinAndLeaveOrderTheJoinsOfTheOtherMap) {
    CDemoProtocolRig rig;
    rig.world.instance = DemoWorldInstance{true, 1400.0f, 0.0f, 400, 0, 0};
    rig.joins.SetGameServer(0x7F000001u, 6112);
    const DemoProtocolJoin join(&rig);
    CDemoGameConnection home(1, rig.Context(), rig.Sink());
    CDemoProtocolClient homeClient(&home, &rig.sent);
    ASSERT_TRUE(homeClient.Key(join.Header()));
    DemoProtocolEnter(homeClient);
    ASSERT_TRUE(homeClient.Send(
        DemoProtocolClientMsg(Agent::AgMsgMakeReportPosition(300, 290, Vec4{1200.0f, 0.0f, 0.0f, 0.0f}, 0, 0))));
    homeClient.Received();
    ASSERT_TRUE(homeClient.Send(CDemoMsgWriter(DEMO_INSTANCE_MSG_JOIN).Byte(0).Word(1)));
    const MsnMsgJoinServer toHollow = DemoProtocolJoinOrder(homeClient.Received());
    EXPECT_EQ(uint16_t{toHollow.mapId}, DEMO_INSTANCE_MAP);
    const NetAddress game = rig.joins.GetGameAddress();
    EXPECT_EQ(std::memcmp(toHollow.address, &game, sizeof(game)), 0);
    EXPECT_NE(uint32_t{toHollow.joinKey}, 0u);

    const auto offered = [&](uint32_t key, uint32_t mapId) {
        return join.Header([&](DemoJoin* change) {
            change->joinKey = key;
            change->mapId = mapId;
        });
    };
    CDemoGameConnection hollow(2, rig.Context(), rig.Sink());
    CDemoProtocolClient hollowClient(&hollow, &rig.sent);
    ASSERT_TRUE(hollowClient.Key(offered(toHollow.joinKey, DEMO_INSTANCE_MAP)));
    DemoProtocolEnter(hollowClient);
    ASSERT_TRUE(hollowClient.Send(CDemoMsgWriter(DEMO_INSTANCE_MSG_LEAVE)));
    const MsnMsgJoinServer toHome = DemoProtocolJoinOrder(hollowClient.Received());
    EXPECT_EQ(uint16_t{toHome.mapId}, DEMO_INSTANCE_HOME_MAP);

    CDemoGameConnection again(3, rig.Context(), rig.Sink());
    CDemoProtocolClient againClient(&again, &rig.sent);
    EXPECT_FALSE(againClient.Key(offered(toHollow.joinKey, DEMO_INSTANCE_MAP))) << "a join is used up";
    rig.sent.clear();  // the refusal's answer
    CDemoGameConnection back(4, rig.Context(), rig.Sink());
    CDemoProtocolClient backClient(&back, &rig.sent);
    ASSERT_TRUE(backClient.Key(offered(toHome.joinKey, DEMO_INSTANCE_HOME_MAP)));
    DemoProtocolEnter(backClient);
    const std::vector<std::string> lines = {
        "game send InstanceOffer(78) c1 ok group 0 at 1400.00 0.00",
        "game recv JoinInstance(80) c1 ok group 0 entry 1, into map 16",
        "game send JoinServer(396) c1 ok join of map 16",
        "game recv Join c2 ok account=demo character=Alda map 16",
        "game send LoadMap(387) c2 ok map 16 at 0 0 facing 0",
        "game send CreateChar(12) c2 ok agent 1 player",
        "game send EnterGame(382) c2 ok",
        "game send SectorEntered(481) c2 ok sector 3",
        "game send InstanceInfo(312) c2 ok flags 0",
        "game recv LeaveInstance(81) c2 ok, back to map 15",
        "game send JoinServer(396) c2 ok join of map 15",
        "game recv Join c4 ok account=demo character=Alda map 15",
        "game send SectorEntered(481) c4 ok sector 1",
    };
    DemoProtocolExpectInOrder(rig.log, lines);
}

// The world map's road through a connection: after the entry the reveals
// and shrines of the world's lines, a report into the wayside shrine's
// place discovers it, the travel to the waypoint moves the player there
// and the one to the closed shrine is refused, the party member's ping
// comes at its time; a travel before the entry is refused.
TEST(DemoProtocolTest, TheWorldMapsRevealsTravelAndPingFollowTheEntry) {
    CDemoProtocolRig rig;
    rig.world.worldMap.sectors = {DemoWorldReveal{1, 0.0f, 0.0f, 1024}};
    rig.world.worldMap.pointsOfInterest = {DemoWorldReveal{1, -300.0f, 300.0f, 500},
                                           DemoWorldReveal{3, 150.0f, 350.0f, 250}};
    rig.world.worldMap.ping = DemoWorldPing{true, 0, -150.0f, 150.0f};
    const DemoProtocolJoin join(&rig);
    CDemoGameConnection server(1, rig.Context(), rig.Sink());
    CDemoProtocolClient client(&server, &rig.sent);
    ASSERT_TRUE(client.Key(join.Header()));
    CharClient::ChMsgSendPointOfInterest travel;
    travel.value = 1;
    DemoProtocolReady(client);
    ASSERT_TRUE(client.Send(CDemoMsgWriter(MSN_MSG_SEND_MAP_LOADED)));
    ASSERT_TRUE(client.Send(DemoProtocolCharClientMsg(travel)));
    ASSERT_TRUE(client.Send(CDemoMsgWriter(MSN_MSG_SEND_LOADED)));
    client.Received();
    ASSERT_TRUE(client.Send(
        DemoProtocolClientMsg(Agent::AgMsgMakeReportPosition(300, 290, Vec4{0.0f, 200.0f, 0.0f, 0.0f}, 0, 0))));
    ASSERT_TRUE(client.Send(DemoProtocolCharClientMsg(travel)));
    CharClient::ChMsgSendPointOfInterest closed;
    closed.value = 3;
    ASSERT_TRUE(client.Send(DemoProtocolCharClientMsg(closed)));
    const std::string ping = "game send MapPing(133) c1 ok the party member pings -150.00 150.00";
    DemoProtocolTimedUntil(server, client, [&] { return rig.log.WaitFor(ping, std::chrono::milliseconds(0)); });
    const std::vector<std::string> lines = {
        "game recv PointOfInterest(61) c1 refused: not in the game",
        "game send EnterGame(382) c1 ok",
        "game send SectorReveals(482) c1 ok sectors 1",
        "game send PointOfInterestReveals(441) c1 ok points of interest 1",
        "game send Shrine(440) c1 ok point of interest 1 at -300.00 300.00 no team, available",
        "game send Shrine(440) c1 ok point of interest 3 at 150.00 350.00 no team, takes no travellers",
        "game send PointOfInterestRevealed(443) c1 ok point of interest 3 discovered, the player at 0.00 200.00",
        "game recv PointOfInterest(61) c1 ok to point of interest 1, the player travels to Lowlands Waypoint",
        "game send MoveTeleport(30) c1 ok agent 1 to Lowlands Waypoint at -300.00 300.00 -108.00",
        "game recv PointOfInterest(61) c1 refused: the shrine takes no travellers to point of interest 3",
        ping,
    };
    DemoProtocolExpectInOrder(rig.log, lines);
}

// The watch captain stands by the start; talking to him opens the
// conversation (with his remark and trace), the first response ends it with the
// limited cinematic, and the map cinematic comes on time; the client's
// ends are logged.
TEST(DemoProtocolTest, TheStoryFollowsTheCaptainsConversationAndTheMapCinematic) {
    CDemoProtocolRig rig;
    rig.world.story.npc = DemoWorldVendor{true, 150.0f, 60.0f};
    rig.world.story.tourPlaced = true;
    rig.world.story.tourMs = 0;
    const DemoProtocolJoin join(&rig);
    CDemoGameConnection server(1, rig.Context(), rig.Sink());
    CDemoProtocolClient client(&server, &rig.sent);
    ASSERT_TRUE(client.Key(join.Header()));
    DemoProtocolReady(client);
    ASSERT_TRUE(client.Send(CDemoMsgWriter(MSN_MSG_SEND_MAP_LOADED)));
    ASSERT_TRUE(client.Send(CDemoMsgWriter(MSN_MSG_SEND_LOADED)));
    client.Received();
    EXPECT_TRUE(DemoProtocolLogEnds(rig.log, "Watch?Captain?Maren")) << "he is placed";
    ASSERT_TRUE(client.Send(DemoProtocolTalkTo(DEMO_STORY_NPC_AGENT)));
    ASSERT_TRUE(client.Send(CDemoMsgWriter(DEMO_STORY_REQUEST_CHOOSE).Dword(DEMO_STORY_HANDLE).Dword(1)));
    ASSERT_TRUE(client.Send(CDemoMsgWriter(DEMO_STORY_REQUEST_END).Dword(DEMO_STORY_HANDLE)));
    ASSERT_TRUE(client.Send(CDemoMsgWriter(DEMO_STORY_REQUEST_CINEMATIC_END).Byte(0)));
    const std::string tour = "game send MapCinematic(395) c1 ok cinematic 1";
    DemoProtocolTimedUntil(server, client, [&] { return rig.log.WaitFor(tour, std::chrono::milliseconds(0)); });
    ASSERT_TRUE(client.Send(CDemoMsgWriter(DEMO_STORY_REQUEST_MAP_CLOSED)));
    const std::vector<std::string> lines = {
        "game send EnterGame(382) c1 ok",
        "game recv Signal(16) c1 ok agent 1 talks to agent 14 Watch Captain Maren",
        "game send ConversationStart(262) c1 ok handle 1 with agent 14",
        "game send ConversationLine(264) c1 ok handle 1 line 1 for 20000 ms",
        "game send ConversationResponse(260) c1 ok handle 1 response 1",
        "game send ConversationResponse(260) c1 ok handle 1 response 2",
        "game send SceneSpeech(474) c1 ok agent 14 says text 61609",
        "game send ScriptHandler(478) c1 ok handler WatchCaptain.OnInteract",
        "game send ScriptEnd(479) c1 ok handler done",
        "game recv ConversationChoose(77) c1 ok handle 1 response 1",
        "game send ConversationEnd(266) c1 ok handle 1",
        "game send LimitedCinematic(256) c1 ok limited cinematic 1 for player 1 from line 0",
        "game recv ConversationEnded(78) c1 ok handle 1",
        "game recv CinematicEnded(75) c1 ok 0 (played to its end)",
        tour,
        "game recv MapCinematicClosed(9) c1 ok",
    };
    DemoProtocolExpectInOrder(rig.log, lines);
}

// The world's rewards (all due at once here) follow the player's first
// move: the point of interest discovered, the axe newly received into the
// backpack's first slot (its addition not quiet) with the coins, the level
// raised; a second move brings nothing more.
TEST(DemoProtocolTest, TheWorldsRewardsFollowThePlayersFirstMove) {
    CDemoProtocolRig rig;
    std::string error;
    ASSERT_TRUE(DemoCharacterTakeField(&rig.world.accounts[0].characters[0], "inventory", "bag 0 111", &error))
        << error;
    rig.world.coins = 100;
    rig.world.rewards = {{true, 0, 2, 0}, {true, 0, 105, 250}, {true, 0, 13, 0}};
    const DemoProtocolJoin join(&rig);
    CDemoGameConnection server(1, rig.Context(), rig.Sink());
    CDemoProtocolClient client(&server, &rig.sent);
    ASSERT_TRUE(client.Key(join.Header()));
    DemoProtocolEnter(client);
    Agent::AgMsgSendMoveDirection move;
    move.head.agentId = DEMO_AGENT_PLAYER;
    move.movement = {1.0f, 0.0f, 0.0f};
    move.direction = Agent::AgMsgPackDir(Vec3{1.0f, 0.0f, 0.0f});
    EXPECT_FALSE(rig.log.WaitFor("PointOfInterestRevealed(443)", std::chrono::milliseconds(0))) << "before the move";
    ASSERT_TRUE(client.Send(DemoProtocolClientMsg(move)));
    const std::string level = "game send EffectiveLevel(515) c1 ok agent 1 level 13";
    std::vector<uint8_t> sent = client.Received();
    const std::vector<uint8_t> timed =
        DemoProtocolTimedUntil(server, client, [&] { return rig.log.WaitFor(level, std::chrono::milliseconds(0)); });
    sent.insert(sent.end(), timed.begin(), timed.end());
    DemoProtocolExpectInOrder(rig.log,
                              {"game recv MoveDirection(8) c1 ok agent 1 move 1.00 0.00 0.00",
                               "game send PointOfInterestRevealed(443) c1 ok point of interest 2 discovered, the "
                               "world's reward",
                               "game send ItemCreateWeapon(332) c1 ok item 201 Thornwood Axe definition 105",
                               "game send InventoryAdd(91) c1 ok agent 1 item 201 slot 0, newly received",
                               "game send InventoryCoins(107) c1 ok agent 1 coins 350",
                               "game send Level(60) c1 ok agent 1 level 13", level});
    // The addition tells the client the axe is new: quiet 0.
    const std::vector<std::vector<uint8_t>> messages = DemoProtocolMessages(sent);
    const auto added = std::find_if(messages.begin(), messages.end(), [](const std::vector<uint8_t>& message) {
        return DemoProtocolMsgId(message) == 91;
    });
    ASSERT_NE(added, messages.end());
    EXPECT_EQ(*added, CDemoMsgWriter(91).Varint(DEMO_AGENT_PLAYER).Varint(201).Byte(0).Varint(0).Bytes());
    ASSERT_TRUE(client.Send(DemoProtocolClientMsg(move)));
    EXPECT_TRUE(server.OnTime());
    for (const char* once : {"PointOfInterestRevealed(443)", "InventoryAdd(91)", "coins 350", "Level(60)"}) {
        const std::vector<std::string> all = rig.log.Lines();
        EXPECT_EQ(std::count_if(all.begin(), all.end(),
                                [&](const std::string& line) { return line.find(once) != std::string::npos; }),
                  1)
            << once << " after the second move";
    }
}

// The account's side: the achievements, the vault and the collections
// follow the character's build-up; talking to the banker opens the
// account storage; a deposit and a store are read in the client's layouts
// and answered; the survey follows the entry, its three answers and its
// result are read.
TEST(DemoProtocolTest, TheAccountsSideFollowsTheBuildUpTheBankerAndTheFirstMove) {
    CDemoProtocolRig rig;
    std::string error;
    for (const char* line : {"bag 0 111", "slot 0 103 5"})
        ASSERT_TRUE(DemoCharacterTakeField(&rig.world.accounts[0].characters[0], "inventory", line, &error)) << error;
    rig.world.coins = 100;
    DemoWorld lines;
    ASSERT_TRUE(DemoWorldParse("achievements = yes\ncollections = yes\naccount-vault = 40 7\nbanker = 150 60\n"
                               "survey = 0\n",
                               &lines, &error))
        << error;
    rig.world.accountSide = lines.accountSide;
    const DemoProtocolJoin join(&rig);
    CDemoGameConnection server(1, rig.Context(), rig.Sink());
    CDemoProtocolClient client(&server, &rig.sent);
    ASSERT_TRUE(client.Key(join.Header()));
    DemoProtocolEnter(client);
    ASSERT_TRUE(client.Send(DemoProtocolTalkTo(DEMO_ACCOUNT_SIDE_BANKER_AGENT)));
    CharClient::ChMsgSendAccountDeposit deposit;
    deposit.value = 10;
    ASSERT_TRUE(client.Send(DemoProtocolCharClientMsg(deposit)));
    ASSERT_TRUE(client.Send(CDemoMsgWriter(DEMO_COLLECTIONS_REQUEST_STORE).Word(2).Word(0).Varint(201).Byte(5)));
    const std::string offer = "game send SurveyOffer(225) c1 ok survey 1 of definition 1";
    DemoProtocolTimedUntil(server, client, [&] { return rig.log.WaitFor(offer, std::chrono::milliseconds(0)); });
    for (uint8_t question = 0; question < 4; ++question)
        ASSERT_TRUE(client.Send(
            CDemoMsgWriter(DEMO_SURVEY_REQUEST_ANSWER).Varint(1).Byte(question).Byte(4).String(u"")));
    for (int twice = 0; twice < 2; ++twice)
        ASSERT_TRUE(client.Send(CDemoMsgWriter(DEMO_SURVEY_REQUEST_RESULT).Varint(1).Varint(1200).Varint(3400).Varint(0)));
    DemoProtocolExpectInOrder(
        rig.log,
        {"game send InventoryCoins(107) c1 ok agent 1 coins 100", "game send ProgressCounter(195) c1 ok progress 4",
         "game send AchievementPoints(566) c1 ok player 1 points 100 20 5 (125 in all)",
         "game send AccountVaultCoins(43) c1 ok vault coins 40",
         "game send Collection(51) c1 ok collection 2 Field Provisions, 1 slots stored", "Banker?Tamsin",
         "game send EnterGame(382) c1 ok",
         "game recv Signal(16) c1 ok agent 1 talks to agent 15 Banker Tamsin",
         "game send SessionOpen(177) c1 ok the account storage with agent 15",
         "game recv AccountDeposit(18) c1 ok 10 coins into the vault",
         "game send InventoryCoins(107) c1 ok agent 1 coins 90", "game send AccountVaultCoins(43) c1 ok vault coins 50",
         "game recv CollectionStore(20) c1 ok item 201 Minor Healing Potion slot 0 x5 -> collection 2 slot 0",
         "game send InventoryRemove(100) c1 ok agent 1 item 201",
         "game send CollectibleCount(50) c1 ok collection 2 slot 0 count 5",
         offer,
         "game recv SurveyAnswer(67) c1 ok survey 1 question 0 answer 4, a text of 0 characters",
         "game recv SurveyAnswer(67) c1 ok survey 1 question 2 answer 4",
         "game recv SurveyAnswer(67) c1 refused: survey 1 question 3 answer 4, a text of 0 characters: no such "
         "question or rating",
         "game recv SurveyResult(66) c1 ok survey 1 first answer after 1200 ms, answered in 3400 ms, status 0, closed",
         "game recv SurveyResult(66) c1 refused: survey 1 first answer after 1200 ms"});
}
