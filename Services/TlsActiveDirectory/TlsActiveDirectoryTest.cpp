/*
 * Runs the directory sign-in against a scripted server, with a test owner standing in for the
 * security package. The link holds the client socket, and TlsSrpTestPump exchanges data between it
 * and the server after StartHandshake. One test follows a full sign-in through to application
 * data, another withholds the session key in two ways, and the last checks that no package is
 * available.
 */
#include "Services/TlsActiveDirectory/TlsActiveDirectory.h"
#include "Services/TlsSrp/TlsSrpTestServer.h"

#include <gtest/gtest.h>

namespace {

// The owner's side of the package exchange, with fixed tokens and key.
class CTlsAdTestOwner final : public ITlsActiveDirectoryClientNotify {
public:
    ITlsSocket* socket = nullptr;
    ITlsActiveDirectoryClient* client = nullptr;
    bool packageFails = false;
    std::vector<TlsTestBytes> serverTokens;
    TlsTestBytes nextToken = SrpTestHex("4E4558540A");
    TlsTestBytes sessionKey = SrpTestHex("5345535349F04B4559");

    // Answers synchronously, so the key exchange is stored before ServerHelloDone is handled. With
    // packageFails set it fails the socket itself and never calls SetKeyExchange.
    void OnServerToken(const uint8_t* token, unsigned tokenBytes) override {
        serverTokens.emplace_back(token, token + tokenBytes);
        if (packageFails) {
            socket->Fail(TLS_ALERT_FATAL, TLS_ALERT_HANDSHAKE_FAILURE);
            return;
        }
        // The same digest is given to the server's exchange in TlsAdTestRun; both ends need an
        // equal pre-master secret for the Finished messages to verify.
        const TlsTestBytes secret = SrpTestSha256(sessionKey);
        client->SetKeyExchange(nextToken.data(), unsigned(nextToken.size()), secret.data(),
                               unsigned(secret.size()));
    }
};

// Member order matters: server takes the address of exchange, and link is destroyed first, while
// the owner its handshake points to still exists.
struct TlsAdTestRun {
    CTlsAdTestOwner owner;
    CTlsSrpTestExchangeTokens exchange;
    CTlsSrpTestServer server{TLS_AD_CIPHER_SUITE, &exchange, 32};
    CTlsSrpTestLink link;

    // The expected values and the owner's pointers are set before StartHandshake, because
    // OnServerToken uses them while the pump runs.
    TlsAdTestRun(const char* name, const TlsTestBytes& firstToken) {
        exchange.serverToken = SrpTestHex("53455256455220544F4B454E");
        exchange.expectedClientToken = owner.nextToken;
        exchange.preMasterSecret = SrpTestSha256(owner.sessionKey);
        owner.socket = link.Tls();
        owner.client = TlsAdClientSetup(link.Tls(), name, firstToken.data(),
                                        unsigned(firstToken.size()), &owner);
        link.Tls()->StartHandshake();
        TlsSrpTestPump(link, server);
    }
};

TEST(TlsActiveDirectory, SignInCarriesTheTokensAndTheNameAsGiven) {
    const char name[] = "EXAMPLE\\alice";
    const TlsTestBytes firstToken = SrpTestHex("4E544C4D53535000 01");
    TlsAdTestRun run(name, firstToken);

    EXPECT_EQ(run.server.offeredSuites, std::vector<unsigned>{TLS_AD_CIPHER_SUITE});
    ASSERT_EQ(run.server.extensions.size(), 1u);
    EXPECT_EQ(run.server.extensions[0].first, unsigned(TLS_AD_EXTENSION));
    // sizeof(name) counts the terminating zero, so 14 - 1 = 13 is the one-byte name length. The
    // token length takes two bytes, high byte first; the fixed 0 holds while the token is shorter
    // than 256 bytes.
    EXPECT_EQ(run.server.extensions[0].second,
              SrpTestConcat({{uint8_t(sizeof(name) - 1)}, SrpTestText(name),
                             {0, uint8_t(firstToken.size())}, firstToken}));
    EXPECT_EQ(run.owner.serverTokens, std::vector<TlsTestBytes>{run.exchange.serverToken});
    ASSERT_EQ(run.link.completions, std::vector<unsigned>{TLS_AD_CIPHER_SUITE});
    EXPECT_TRUE(run.server.clientFinishedChecked);

    // Plaintext coming back unchanged shows that both ends derived the same record keys, beyond
    // the handshake having completed.
    run.link.SendPlaintext(SrpTestText("directory"));
    TlsSrpTestPump(run.link, run.server);
    EXPECT_EQ(run.link.plaintext, SrpTestText("directory"));
}

TEST(TlsActiveDirectory, HandshakeWithoutTheSessionKeyFails) {
    const struct {
        const char* name;
        bool packageFails;
        bool skipKeyExchange;
    } cases[] = {
        {"the package fails", true, false},
        {"no ServerKeyExchange", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTlsAdTestOwner owner;
        CTlsSrpTestExchangeTokens exchange;
        exchange.serverToken = SrpTestHex("01");
        CTlsSrpTestServer server(TLS_AD_CIPHER_SUITE, &exchange, 32);
        server.skipKeyExchange = c.skipKeyExchange;
        CTlsSrpTestLink link;
        owner.socket = link.Tls();
        owner.packageFails = c.packageFails;
        const TlsTestBytes token = SrpTestHex("02");
        owner.client = TlsAdClientSetup(link.Tls(), "alice", token.data(), 1, &owner);
        link.Tls()->StartHandshake();
        TlsSrpTestPump(link, server);
        EXPECT_TRUE(link.completions.empty());
        // Level 2 is fatal and 40 is handshake_failure. Exactly one alert is expected in each
        // place: reported locally, and received by the server.
        EXPECT_EQ(link.failures, (std::vector<CTlsSrpTestLink::Alert>{{2, 40}}));
        EXPECT_EQ(server.alerts, (std::vector<std::pair<unsigned, unsigned>>{{2, 40}}));
    }
}

TEST(TlsActiveDirectory, ThisPlatformHasNoSecurityPackage) {
    for (const bool client : {true, false}) {
        SCOPED_TRACE(client);
        EXPECT_EQ(CSspiCreate("NTLM", client), nullptr);
    }
}

}  // namespace
