/*
 * Checks TLS sign-in over SRP by running the client socket against a test server in the same
 * process, with no network between them. A handshake test builds a peer for one suite, gives the
 * link's socket its credentials, starts the handshake and lets the pump carry records across until
 * both sides fall silent. The server side works out its verifier with the test helpers' hashing,
 * so a finished handshake shows that the two sides reached the same keys independently. The
 * credentials have to be in place before StartHandshake, because that call produces the
 * ClientHello.
 */
#include "Services/TlsSrp/TlsSrp.h"
#include "Services/TlsSrp/TlsSrpTestServer.h"
#include "Services/TlsActiveDirectory/TlsActiveDirectory.h"
#include "Services/TlsSessionTicket/TlsSessionTicket.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The mixed case matters: the Kx1 hash folds the name while the inner hash takes it as written, so
// a mix-up of the two forms breaks the sign-in.
const char kTlsSrpTestUser[] = "Alice.Example";
const char kTlsSrpTestPassword[] = "correct horse";

// Has to agree with the key length of the client's cipher for the suite, since the server cuts its
// key block by this number.
unsigned TlsSrpTestKeyBytes(unsigned suite) {
    return suite == 0xC020 || suite == 0xFF01 || suite == 0xFF03 ? 32 : 16;
}

// The Kx1 hash from its definition: SHA-1 over the UTF-16LE password and
// lower-cased user name, each result word little-endian.
SrpTestBytes TlsSrpTestKx1(const std::u16string& password, std::u16string user) {
    // Only A to Z change, as in 'A' 0x41 + 32 = 'a' 0x61; a letter such as U+00D6 stays as it is.
    for (char16_t& c : user)
        c = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    SrpTestBytes units;
    // The password comes first, with no separator and its case kept. The low byte goes first, so
    // U+20AC becomes AC 20.
    for (char16_t c : password + user) {
        units.push_back(uint8_t(c));
        units.push_back(uint8_t(c >> 8));
    }
    SrpTestBytes digest = SrpTestSha1(units);
    // Swaps the bytes within each of the five 4-byte words and leaves the words in order: 01 23 45
    // 67 becomes 67 45 23 01.
    for (size_t i = 0; i < digest.size(); i += 4)
        std::reverse(digest.begin() + long(i), digest.begin() + long(i) + 4);
    return digest;
}

// The server's key exchange for a version, knowing the right password.
std::unique_ptr<ITlsSrpTestKeyExchange> TlsSrpTestExchange(ETlsSrpVersion version) {
    // The salt and the private values below are fixed, so the server's side of the exchange is the
    // same on each run; the client still draws random values.
    const SrpTestBytes salt = SrpTestHex("1F2E3D4C5B6A7988");
    const std::string credentials = std::string(kTlsSrpTestUser) + ":";
    if (version == TLS_SRP_VERSION_OLD) {
        auto exchange = std::make_unique<CTlsSrpTestExchangeOld>();
        // The older variant hashes "user:password" in one go with SHA-256; the branches below use
        // SHA-1 and may hash the password beforehand.
        const SrpTestBytes hash = SrpTestSha256(SrpTestText(credentials + kTlsSrpTestPassword));
        exchange->server.salt = salt;
        // The verifier is 2^x mod N, with x made from the salt and the credential hash. The server
        // needs only this value, not the password, during the handshake.
        exchange->server.verifier = SrpTestPowMod(
            CSrpTestNumber(2), SrpTestServerOld::PrivateKey(salt, hash), SrpTestPrime());
        exchange->server.serverPrivate = CSrpTestNumber::FromBe(SrpTestHex("C0FFEE"));
        return exchange;
    }
    // SRP-6a puts the password text after "user:", while Kx1 puts its 20-byte hash there. The rest
    // of the computation is the same for both.
    const SrpTestBytes password =
        version == TLS_SRP_VERSION_6A
            ? SrpTestText(kTlsSrpTestPassword)
            : TlsSrpTestKx1(u"correct horse", u"Alice.Example");
    const SrpTestBytes inner = SrpTestSha1(SrpTestConcat({SrpTestText(credentials), password}));
    auto exchange = std::make_unique<CTlsSrpTestExchange6a>();
    exchange->server.salt = salt;
    exchange->server.verifier = SrpTestPowMod(
        CSrpTestNumber(2), SrpTestServer6a::PrivateKey(salt, inner), SrpTestPrime());
    exchange->server.serverPrivate = CSrpTestNumber::FromBe(SrpTestHex("BADC0FFEE0DDF00D"));
    return exchange;
}

// The exchange is declared before the server because members are initialised in that order and the
// server's constructor takes the raw pointer. Destruction runs in reverse, so the server goes
// first.
struct TlsSrpTestPeer {
    std::unique_ptr<ITlsSrpTestKeyExchange> exchange;
    CTlsSrpTestServer server;

    explicit TlsSrpTestPeer(unsigned suite)
        : exchange(TlsSrpTestExchange(TlsSrpSuiteVersion(suite))),
          server(suite, exchange.get(), TlsSrpTestKeyBytes(suite)) {}
};

void TlsSrpTestHandshake(CTlsSrpTestLink& link, CTlsSrpTestServer& server) {
    link.Tls()->StartHandshake();
    TlsSrpTestPump(link, server);
}

// Completion and an echo of application data.
void TlsSrpTestExpectWorking(CTlsSrpTestLink& link, CTlsSrpTestServer& server, unsigned suite) {
    // Comparing the whole vector also catches a second completion or a different suite. A failed
    // ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(link.completions, std::vector<unsigned>{suite});
    EXPECT_TRUE(link.failures.empty());
    // The server sets this when the client's Finished matches its own transcript and master
    // secret.
    EXPECT_TRUE(server.clientFinishedChecked);
    // The suite number makes the text differ per suite, for example "ping over 49184" for 0xC020.
    const TlsTestBytes ping = SrpTestText("ping over " + std::to_string(suite));
    link.SendPlaintext(ping);
    TlsSrpTestPump(link, server);
    // The first check covers the client's sending keys, the second the server's, as the echo comes
    // back sealed under those.
    EXPECT_EQ(server.applicationData, ping);
    EXPECT_EQ(link.plaintext, ping);
}

TEST(TlsSrp, SuiteTableAndVersions) {
    // Rows are matched to the table by index, so they fix its order as well as its content. A
    // suite added to the table needs a row here, because the loop runs to TLS_SRP_SUITE_COUNT.
    const struct {
        unsigned suite;
        ETlsSrpVersion version;
        unsigned keyBytes;
    } rows[] = {
        {0xC020, TLS_SRP_VERSION_6A, 32},     {0xC01D, TLS_SRP_VERSION_6A, 16},
        {0xFF02, TLS_SRP_VERSION_OLD, 16},    {0xFF01, TLS_SRP_VERSION_OLD, 32},
        {0xFF04, TLS_SRP_VERSION_6A_KX1, 16}, {0xFF03, TLS_SRP_VERSION_6A_KX1, 32},
    };
    const TlsSrpSuite* suites = TlsSrpSuites();
    for (unsigned i = 0; i < TLS_SRP_SUITE_COUNT; ++i) {
        EXPECT_EQ(suites[i].suite, rows[i].suite);
        EXPECT_EQ(suites[i].version, rows[i].version);
        EXPECT_EQ(suites[i].cipherFactory->GetKeyBytes(), rows[i].keyBytes);
        EXPECT_EQ(suites[i].macFactory, TlsMacFactoryHmacSha1());
        EXPECT_EQ(TlsSrpSuiteVersion(rows[i].suite), rows[i].version);
    }
    // 0xFFAD appears in the resumption offer of the next test, yet it has no SRP version.
    EXPECT_EQ(TlsSrpSuiteVersion(0xFFAD), TLS_SRP_VERSION_NONE);
    EXPECT_EQ(TlsSrpSuiteVersion(0), TLS_SRP_VERSION_NONE);
}

// One length byte and then the name, here 0x0D followed by the 13 characters, in the case the user
// typed.
TlsTestBytes TlsSrpTestUserExtension() {
    const std::string user = kTlsSrpTestUser;
    return SrpTestConcat({{uint8_t(user.size())}, SrpTestText(user)});
}

// Looks at the first flight only: the way of signing in decides which suites and extensions the
// client may offer.
TEST(TlsSrp, ClientHelloBySignInKind) {
    const std::vector<unsigned> all = {0xC020, 0xC01D, 0xFF02, 0xFF01, 0xFF04, 0xFF03};
    const TlsTestBytes ticket = SrpTestHex("0A0B0C0D0E");
    const TlsTestBytes masterSecret(TLS_MASTER_SECRET_LENGTH, 0x11);
    TFArray<uint8_t> credential;
    TlsSrpClientMakeCredential(credential, TLS_SRP_VERSION_6A, kTlsSrpTestUser,
                               kTlsSrpTestPassword, CryptRandomFill);
    const struct {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers; the stored
        // credential reaches them as an argument.
        void (*setup)(ITlsSocket*, const TFArray<uint8_t>&);
        bool storedTicket;
        std::vector<unsigned> suites;
        // Type 12 carries the user name and 35 the session ticket. The order counts, since the
        // lists are compared as vectors.
        std::vector<unsigned> extensionTypes;
    } kinds[] = {
        {"password",
         [](ITlsSocket* socket, const TFArray<uint8_t>&) {
             TlsSrpClientSetupPassword(socket, kTlsSrpTestUser, kTlsSrpTestPassword, CryptRandomFill);
         },
         false, all, {12, 35}},
        {"stored credential",
         [](ITlsSocket* socket, const TFArray<uint8_t>& stored) {
             // A stored credential is a hash made for one version, so only that version's two
             // suites can be offered with it.
             TlsSrpClientSetupStored(socket, TLS_SRP_VERSION_6A, kTlsSrpTestUser, stored.Ptr(),
                                     stored.Count(), CryptRandomFill);
         },
         false, {0xC020, 0xC01D}, {12, 35}},
        {"stored ticket",
         [](ITlsSocket* socket, const TFArray<uint8_t>&) {
             // A ticket stands in for the password, so no user name is sent. The six SRP suites
             // come first and 0xFFAD last.
             TlsSrpAddResumeSuites(socket);
             TlsAdAddResumeSuite(socket);
         },
         true, {0xC020, 0xC01D, 0xFF02, 0xFF01, 0xFF04, 0xFF03, 0xFFAD}, {35}},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        CTlsSrpTestTicketOwner tickets;
        CTlsSrpTestLink link;
        if (kind.storedTicket)
            TlsStClientSetup(link.Tls(), &tickets, ticket.data(), unsigned(ticket.size()),
                             masterSecret.data(), unsigned(masterSecret.size()));
        else
            TlsStClientSetup(link.Tls(), &tickets, nullptr, 0, nullptr, 0);
        kind.setup(link.Tls(), credential);
        link.Tls()->StartHandshake();
        // The server is used as a parser here: its answer is dropped and the handshake stops after
        // the hello. Its own suite has no effect on what is recorded.
        TlsSrpTestPeer peer(0xC020);
        peer.server.Take(link.TakeWritten());
        EXPECT_EQ(peer.server.offeredSuites, kind.suites);
        std::vector<unsigned> types;
        for (const auto& [type, data] : peer.server.extensions) {
            types.push_back(type);
            if (type == TLS_SRP_EXTENSION) {
                EXPECT_EQ(data, TlsSrpTestUserExtension());
            }
            if (type == TLS_SESSIONTICKET_EXTENSION) {
                // Without a stored ticket the extension is still sent, but empty, which tells the
                // server that the client would accept a new one.
                EXPECT_EQ(data, kind.storedTicket ? ticket : TlsTestBytes());
            }
        }
        EXPECT_EQ(types, kind.extensionTypes);
        // With a ticket the client sends a session id of its own, which a resuming server echoes;
        // that is how the client recognises that the ticket was taken.
        EXPECT_EQ(peer.server.clientHelloSessionId.size(),
                  kind.storedTicket ? size_t(TLS_SESSION_ID_LENGTH) : 0u);
    }
}

// The client offers its six suites each time and the server picks the one it was built for, so the
// client has to choose its SRP variant from the ServerHello.
TEST(TlsSrp, PasswordSignInOnEverySuite) {
    for (unsigned i = 0; i < TLS_SRP_SUITE_COUNT; ++i) {
        const unsigned suite = TlsSrpSuites()[i].suite;
        SCOPED_TRACE(suite);
        TlsSrpTestPeer peer(suite);
        CTlsSrpTestLink link;
        TlsSrpClientSetupPassword(link.Tls(), kTlsSrpTestUser, kTlsSrpTestPassword, CryptRandomFill);
        TlsSrpTestHandshake(link, peer.server);
        TlsSrpTestExpectWorking(link, peer.server, suite);
    }
}

TEST(TlsSrp, StoredCredentialSignsInOnItsSuites) {
    for (unsigned i = 0; i < TLS_SRP_SUITE_COUNT; ++i) {
        const unsigned suite = TlsSrpSuites()[i].suite;
        const ETlsSrpVersion version = TlsSrpSuites()[i].version;
        SCOPED_TRACE(suite);
        TFArray<uint8_t> credential;
        TlsSrpClientMakeCredential(credential, version, kTlsSrpTestUser, kTlsSrpTestPassword,
                                   CryptRandomFill);
        // The credential has the size of its hash: 32 bytes of SHA-256 for the older variant, 20
        // bytes of SHA-1 for the other two.
        EXPECT_EQ(credential.Count(), version == TLS_SRP_VERSION_OLD ? 32u : 20u);
        TlsSrpTestPeer peer(suite);
        CTlsSrpTestLink link;
        TlsSrpClientSetupStored(link.Tls(), version, kTlsSrpTestUser, credential.Ptr(),
                                credential.Count(), CryptRandomFill);
        TlsSrpTestHandshake(link, peer.server);
        TlsSrpTestExpectWorking(link, peer.server, suite);
    }
}

// Two kinds of refusal. With a wrong password the keys differ, so the server cannot open the
// client's Finished and answers with alert 20 (bad_record_mac). In the other rows the client
// itself objects to the server's flight and sends alert 40 (handshake_failure).
TEST(TlsSrp, RefusedSignIns) {
    const struct {
        const char* name;
        unsigned suite;
        ETlsSrpVersion storedVersion;  // TLS_SRP_VERSION_NONE: the password
        const char* password;
        bool forbiddenServerValue;
        bool skipKeyExchange;
        unsigned failure;       // the client's own failure, 0 for none
        unsigned serverAlert;   // the alert the client receives, 0 for none
    } cases[] = {
        {"wrong password, SRP-6a", 0xC01D, TLS_SRP_VERSION_NONE, "wrong horse", false, false, 0,
         20},
        {"wrong password, older SRP", 0xFF01, TLS_SRP_VERSION_NONE, "wrong horse", false, false,
         0, 20},
        {"wrong password, Kx1", 0xFF04, TLS_SRP_VERSION_NONE, "Correct horse", false, false, 0,
         20},
        {"B = N", 0xC020, TLS_SRP_VERSION_NONE, kTlsSrpTestPassword, true, false, 40, 0},
        {"no ServerKeyExchange", 0xFF02, TLS_SRP_VERSION_NONE, kTlsSrpTestPassword, false, true,
         40, 0},
        {"suite of another version", 0xFF03, TLS_SRP_VERSION_6A, kTlsSrpTestPassword, false,
         false, 40, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TlsSrpTestPeer peer(c.suite);
        // A server value equal to N is zero modulo N, which SRP has the client reject. The cast
        // holds because the one row with this flag uses 0xC020, whose exchange is the SRP-6a
        // class.
        if (c.forbiddenServerValue)
            static_cast<CTlsSrpTestExchange6a&>(*peer.exchange).params = SrpTestParams6a(
                SrpTestPrime().Be(), {2}, SrpTestHex("01"), SrpTestPrime().Be());
        peer.server.skipKeyExchange = c.skipKeyExchange;
        CTlsSrpTestLink link;
        if (c.storedVersion == TLS_SRP_VERSION_NONE) {
            TlsSrpClientSetupPassword(link.Tls(), kTlsSrpTestUser, c.password, CryptRandomFill);
        } else {
            // The array is destroyed at the end of this block, before the handshake starts.
            TFArray<uint8_t> credential;
            TlsSrpClientMakeCredential(credential, c.storedVersion, kTlsSrpTestUser, c.password,
                                       CryptRandomFill);
            TlsSrpClientSetupStored(link.Tls(), c.storedVersion, kTlsSrpTestUser,
                                    credential.Ptr(), credential.Count(), CryptRandomFill);
        }
        TlsSrpTestHandshake(link, peer.server);
        EXPECT_TRUE(link.completions.empty());
        EXPECT_TRUE(link.plaintext.empty());
        if (c.failure) {
            // The link's OnFailure records the failure and sends the same alert, so the pair, 2
            // for fatal and then the description, shows up on both sides.
            EXPECT_EQ(link.failures, (std::vector<CTlsSrpTestLink::Alert>{{2, c.failure}}));
            EXPECT_EQ(peer.server.alerts,
                      (std::vector<std::pair<unsigned, unsigned>>{{2, c.failure}}));
            EXPECT_TRUE(link.platform.closed);
        }
        if (c.serverAlert) {
            EXPECT_EQ(link.alertsReceived,
                      (std::vector<CTlsSrpTestLink::Alert>{{2, c.serverAlert}}));
        }
    }
}

TEST(TlsSrp, Kx1HashFoldsOnlyTheUserName) {
    // The client folds A to Z of the user name alone. The last rows give the
    // Kx1 a name already folded, so that the helper's own folding plays no
    // part.
    const struct {
        const char* user;
        const char* password;
        // The expected hash starts from UTF-16 while the client gets UTF-8, so the rows also cover
        // the conversion: C3 B6 is U+00F6 and E2 82 AC is U+20AC. The row with @ [ ` { holds the
        // neighbours of both letter ranges, which catches a range that is one too wide.
        const char16_t* kx1User;
        const char16_t* password16;
    } cases[] = {
        {"Alice.Example", "correct horse", u"Alice.Example", u"correct horse"},
        {"ALICE.EXAMPLE", "correct horse", u"ALICE.EXAMPLE", u"correct horse"},
        {"alice.example", "Correct Horse", u"alice.example", u"Correct Horse"},
        {"J\xC3\xB6rg", "p\xE2\x82\xAC", u"J\u00F6rg", u"p\u20AC"},
        {"Alice", "pw", u"alice", u"pw"},
        {"aLICE", "pw", u"alice", u"pw"},
        {"Alice", "PW", u"alice", u"PW"},
        {"AZ@[`{az", "pw", u"az@[`{az", u"pw"},
        {"\xC3\x96Z", "pw", u"\u00D6z", u"pw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        std::unique_ptr<ISrp2Client> client(CSrp2ClientCreate(CryptRandomFill));
        TlsSrpKx1SetCredentials(client.get(), c.user, c.password);
        unsigned bytes;
        const uint8_t* hash = client->GetPasswordHash(&bytes);
        // The name enters twice: as typed in front of the colon, and folded inside the Kx1 hash.
        EXPECT_EQ(SrpTestBytes(hash, hash + bytes),
                  SrpTestSha1(SrpTestConcat({SrpTestText(std::string(c.user) + ":"),
                                             TlsSrpTestKx1(c.password16, c.kx1User)})));
    }
    // Users that differ in case share the Kx1 hash but not the inner hash.
    TFArray<uint8_t> upper, lower;
    TlsSrpClientMakeCredential(upper, TLS_SRP_VERSION_6A_KX1, "Alice", "pw", CryptRandomFill);
    TlsSrpClientMakeCredential(lower, TLS_SRP_VERSION_6A_KX1, "alice", "pw", CryptRandomFill);
    EXPECT_NE(SrpTestBytes(upper.begin(), upper.end()), SrpTestBytes(lower.begin(), lower.end()));
}

}  // namespace
