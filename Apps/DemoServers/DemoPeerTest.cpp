// The demo servers' SRP against GnuTLS's own tools (package gnutls-bin):
// gnutls-cli signs in to the demo portal, and the client's TLS-SRP signs in
// to gnutls-serv with the verifier --add-account makes.

#include "Apps/DemoServers/DemoServers.h"
#include "Apps/DemoServers/DemoSts.h"

#include "Core/Basics/GuidText.h"
#include "Services/TlsSrp/TlsSrpTestLink.h"
#include "Tests/Peers/GnutlsTestPeer.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

const char DEMO_PEER_ACCOUNT[] = "demo@example.com";
const char DEMO_PEER_PASSWORD[] = "pass-word";

// The account set here is the one the tests read as accounts[0]. The failure check is an EXPECT
// because an ASSERT returns without a value, which does not compile in a function that returns a
// world.
DemoWorld DemoPeerWorld() {
    DemoWorld world;
    std::string error;
    EXPECT_TRUE(DemoWorldSetPassword(&world, DEMO_PEER_ACCOUNT, DEMO_PEER_PASSWORD, u"Alda", &error)) << error;
    return world;
}

}  // namespace

TEST(DemoPeerTest, GnutlsCliSignsInToTheDemoPortal) {
    const DemoWorld world = DemoPeerWorld();
    char userId[40];
    // The id is turned to text with the same GuidFormat the portal uses for its reply, so the two
    // can be compared as strings.
    GuidFormat(userId, sizeof(userId), world.accounts[0].userId);
    const struct {
        const char* user;
        const char* password;
        bool signsIn;
    } cases[] = {
        {DEMO_PEER_ACCOUNT, DEMO_PEER_PASSWORD, true},
        {DEMO_PEER_ACCOUNT, "wrong-pass-word", false},
        {"nobody@example.com", DEMO_PEER_PASSWORD, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.password);
        // Each case starts its own servers, so a log line awaited below cannot come from the case
        // before.
        CDemoServers servers;
        std::string error;
        ASSERT_TRUE(servers.StartWorld(world, DemoServersOptions{}, &error)) << error;
        // --starttls: the plain STS requests first, TLS on SIGALRM.
        CGnutlsTestProcess cli({"gnutls-cli", "--starttls", "-p", std::to_string(servers.GetPortalPort()),
                                "--srpusername", c.user, "--srppasswd", c.password, "--priority",
                                GNUTLS_TEST_SRP_AES256, "127.0.0.1"});
        ASSERT_TRUE(cli.Started());
        // The portal takes the first message as the connection itself and sends nothing back, so
        // the 200 awaited next answers StartTls.
        ASSERT_TRUE(cli.Write(DemoStsRequest("Sts", "Connect", 0) + DemoStsRequest("Auth", "StartTls", 1)));
        ASSERT_NE(cli.ReadLineAfter("STS/1.0 200"), std::string()) << cli.Seen();
        // The signal must wait for that 200: the portal creates its TLS session just before it
        // replies, and an earlier handshake record would be parsed as a plain message.
        cli.Signal(SIGALRM);
        if (!c.signsIn) {
            // An unknown account fails as a wrong password does.
            EXPECT_EQ(cli.ReadLineAfter("*** Received alert [20]: "), "Bad record MAC") << cli.Seen();
            EXPECT_TRUE(servers.GetLog().WaitFor("refused sign-in", std::chrono::seconds(10)));
            continue;
        }
        ASSERT_NE(cli.ReadLineAfter("- Description: (TLS1.2"), "") << cli.Seen();
        // LoginFinish travels inside TLS and names no account; the portal takes the user from the
        // SRP handshake.
        ASSERT_TRUE(cli.Write(DemoStsRequest("Auth", "LoginFinish", 2)));
        EXPECT_NE(cli.ReadLineAfter(std::string("<UserId>") + userId + "</UserId>"), "") << cli.Seen();
        EXPECT_TRUE(servers.GetLog().WaitFor("signed in account=demo@example.com", std::chrono::seconds(10)));
    }
}

TEST(DemoPeerTest, TheClientSignsInToGnutlsServWithTheDemoVerifier) {
    const DemoAccount account = DemoPeerWorld().accounts[0];
    CGnutlsTestServer server(GNUTLS_TEST_SRP_AES256, account.name, account.salt, account.verifier);
    ASSERT_TRUE(server.Ready()) << server.Log();
    {
        CTlsSrpTestLink link;
        link.SignIn(server.Port(), DEMO_PEER_ACCOUNT, DEMO_PEER_PASSWORD);
        EXPECT_EQ(link.completions, std::vector<unsigned>{0xC020});
        EXPECT_TRUE(link.alertsReceived.empty());
    }
    // The same server and verifier serve a second link, so the password is the one thing that
    // differs. The handshake must end without a completion and with a fatal alert as the first one
    // received.
    CTlsSrpTestLink link;
    link.SignIn(server.Port(), DEMO_PEER_ACCOUNT, "wrong-pass-word");
    EXPECT_TRUE(link.completions.empty());
    ASSERT_FALSE(link.alertsReceived.empty());
    EXPECT_EQ(link.alertsReceived[0].first, unsigned(TLS_ALERT_FATAL));
}
