// The demo portal's and authentication server's sides of a connection, fed
// as a client would feed them: requests out of turn, messages the client
// never sends, and game tokens that are not the portal's.

#include "Apps/DemoServers/DemoAuth.h"
#include "Apps/DemoServers/DemoPortal.h"
#include "Apps/DemoServers/DemoSts.h"
#include "Game/Net/GcAuth.h"

#include "Services/Crypt/Crypt.h"
#include "Services/Msg/MsgConn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The world of one account, its tokens, and what a connection sent back.
class CDemoProtocolRig {
public:
    CDemoProtocolRig() {
        std::string error;
        EXPECT_TRUE(DemoWorldSetPassword(&world, "demo", "pass-word", u"Alda", &error)) << error;
        DemoAuthPrepareTables();
    }
    DemoServiceContext Context() {
        store = std::make_unique<CDemoWorldStore>(world, std::string());
        return DemoServiceContext{store.get(), &tokens, &log, &joins};
    }
    FDemoSend Sink() {
        return [this](const void* data, size_t bytes) {
            sent.append(static_cast<const char*>(data), bytes);
            return true;
        };
    }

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

// The client's side of the authentication server's key exchange with the
// private value 1: its public value is the generator, 2, and the shared
// value the server's public value of the built-in block.
class CDemoProtocolClient {
public:
    explicit CDemoProtocolClient(CDemoAuthConnection* server, std::string* sent) : m_server(server), m_sent(sent) {}

    bool Key() {
        const std::string header(DEMO_AUTH_HEADER_BYTES, '\0');
        const uint8_t packet[6] = {0, 6, 2, 0, 0, 0};
        if (!m_server->Receive(header.data(), header.size()) || !m_server->Receive(packet, sizeof(packet)))
            return false;
        if (m_sent->size() != 22 || (*m_sent)[0] != 1 || (*m_sent)[1] != 22)
            return false;
        unsigned paramBytes = 0;
        const uint8_t* secret = MsgKeyExchangeDefaultParams(&paramBytes) + 72;
        DemoMsgKeyReply(reinterpret_cast<const uint8_t*>(m_sent->data() + 2), secret, &m_ciphers);
        m_sent->clear();
        return true;
    }
    bool Send(const CDemoMsgWriter& message) {
        const std::vector<uint8_t> wire =
            DemoMsgRun(m_ciphers.send.get(), message.Bytes().data(), unsigned(message.Bytes().size()));
        return m_server->Receive(wire.data(), wire.size());
    }
    // The server's messages since the last call, deciphered.
    std::vector<uint8_t> Received() {
        std::vector<uint8_t> plain = DemoMsgRun(m_ciphers.recv.get(), m_sent->data(), unsigned(m_sent->size()));
        m_sent->clear();
        return plain;
    }

private:
    CDemoAuthConnection* m_server;
    std::string* m_sent;
    DemoMsgCiphers m_ciphers;
};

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

