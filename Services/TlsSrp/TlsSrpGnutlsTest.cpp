// Password sign-in against GnuTLS's server with the standard SRP suites.

#include "Services/TlsSrp/TlsSrp.h"
#include "Services/TlsSrp/TlsSrpTestLink.h"

#include "Tests/Peers/GnutlsTestPeer.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <string>
#include <vector>

namespace {

const struct {
    unsigned suite;
    const char* priority;
} kTlsGnutlsTestSuites[] = {
    {0xC020, GNUTLS_TEST_SRP_AES256},
    {0xC01D, GNUTLS_TEST_SRP_AES128},
};

TEST(TlsSrpGnutls, RightPasswordSignsInAndEchoes) {
    for (const auto& c : kTlsGnutlsTestSuites) {
        SCOPED_TRACE(c.suite);
        CGnutlsTestServer server(c.priority);
        ASSERT_TRUE(server.Ready()) << server.Log();
        CTlsSrpTestLink link;
        link.SignIn(server.Port(), GNUTLS_TEST_USER, GNUTLS_TEST_PASSWORD);
        ASSERT_EQ(link.completions, std::vector<unsigned>{c.suite});
        EXPECT_TRUE(link.failures.empty());
        EXPECT_TRUE(link.alertsReceived.empty());

        const std::string text = "over the SRP suite " + std::to_string(c.suite) + "\n";
        link.SendPlaintext(TlsTestBytes(text.begin(), text.end()));
        link.ReceiveUntil([&] { return link.plaintext.size() >= text.size(); });
        EXPECT_EQ(std::string(link.plaintext.begin(), link.plaintext.end()), text);
    }
}

TEST(TlsSrpGnutls, WrongPasswordIsRefused) {
    CGnutlsTestServer server(GNUTLS_TEST_SRP_AES256);
    ASSERT_TRUE(server.Ready()) << server.Log();
    CTlsSrpTestLink link;
    link.SignIn(server.Port(), GNUTLS_TEST_USER, "password124");
    EXPECT_TRUE(link.completions.empty());
    EXPECT_TRUE(link.plaintext.empty());
    ASSERT_FALSE(link.alertsReceived.empty());
    EXPECT_EQ(link.alertsReceived[0].first, unsigned(TLS_ALERT_FATAL));
}

}  // namespace
