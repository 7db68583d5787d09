// The TLS client on a real connection of the socket layer over loopback:
// a password sign-in to GnuTLS's echo server and records echoed through the
// platform socket's reads, and a peer that ends the connection in the middle
// of the handshake.

#include "Services/TlsSrp/TlsSrp.h"
#include "Services/TlsSrp/TlsSrpSocketTestClient.h"

#include "Core/Platform/Common/Platform.h"
#include "Tests/Peers/GnutlsTestPeer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void TlsSrpSocketTestPassword(ITlsSocket* tls) {
    TlsSrpClientSetupPassword(tls, GNUTLS_TEST_USER, GNUTLS_TEST_PASSWORD, CryptRandomFill);
}

class TlsSrpSocket : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformInit();
        ASSERT_TRUE(IoSocketTestWaitNoSockets());
    }
    void TearDown() override { EXPECT_TRUE(IoSocketTestWaitNoSockets()); }
};

TEST_F(TlsSrpSocket, SignsInToGnutlsAndGetsItsRecordsEchoed) {
    CGnutlsTestServer server(GNUTLS_TEST_SRP_AES256);
    ASSERT_TRUE(server.Ready()) << server.Log();
    CTlsSrpSocketTestClient client;
    ASSERT_TRUE(client.Start(server.Port(), TlsSrpSocketTestPassword));
    ASSERT_TRUE(client.WaitHandshake());
    EXPECT_EQ(client.Completions(), std::vector<unsigned>{0xC020});
    EXPECT_TRUE(client.Failures().empty());
    EXPECT_TRUE(client.AlertsReceived().empty());

    // A short record, then three records' worth that the platform socket
    // reads in pieces of its own choosing. The server echoes whole lines.
    const std::string line = "through the platform socket\n";
    ASSERT_TRUE(client.Send(line.data(), uint32_t(line.size())));
    ASSERT_TRUE(client.Sink().WaitReceived(line.size()));
    EXPECT_EQ(client.Sink().Received(), line);
    std::string block(2 * TLS_APPLICATION_FRAGMENT + 1000, '\0');
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = char('a' + i * 7 % 26);
    block.back() = '\n';
    ASSERT_TRUE(client.Send(block.data(), uint32_t(block.size())));
    ASSERT_TRUE(client.Sink().WaitReceived(line.size() + block.size()));
    EXPECT_EQ(client.Sink().Received(), line + block);

    client.Close();
    EXPECT_EQ(client.Closes(), 1u);
    EXPECT_TRUE(client.Failures().empty());
}

TEST_F(TlsSrpSocket, PeerThatClosesMidHandshakeEndsItOnceWithNothingDelivered) {
    const struct {
        const char* name;
        std::string answer;  // sent after the ClientHello, before the close
    } cases[] = {
        {"closed after the ClientHello", ""},
        {"closed inside the ServerHello's record", std::string("\x16\x03\x03\x00\x40", 5) +
                                                       std::string("\x02\x00\x00\x3C\x03\x03", 6) +
                                                       std::string(10, '\x5A')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t port = 0;
        const int listening = IoSocketTestRawListen(&port);
        CTlsSrpSocketTestClient client;
        ASSERT_TRUE(client.Start(port, TlsSrpSocketTestPassword));
        const int peer = IoSocketTestRawAccept(listening);
        ASSERT_GE(peer, 0);
        const std::string header = IoSocketTestRawRead(peer, TLS_RECORD_HEADER_BYTES);
        ASSERT_EQ(header.size(), size_t(TLS_RECORD_HEADER_BYTES));
        EXPECT_EQ(uint8_t(header[0]), TLS_CONTENT_HANDSHAKE);
        const size_t bodyBytes = size_t(uint8_t(header[3])) << 8 | uint8_t(header[4]);
        EXPECT_EQ(IoSocketTestRawRead(peer, bodyBytes).size(), bodyBytes);
        if (!c.answer.empty())
            IoSocketTestRawWrite(peer, c.answer);
        close(peer);
        close(listening);

        ASSERT_TRUE(client.Sink().WaitEvent('d'));
        EXPECT_EQ(client.Sink().Events(), "cd");  // no read reached the owner
        EXPECT_TRUE(client.Sink().Received().empty());
        client.Close();
        EXPECT_EQ(client.Closes(), 1u);
        EXPECT_TRUE(client.Completions().empty());
        EXPECT_TRUE(client.Failures().empty());
        EXPECT_TRUE(client.AlertsReceived().empty());
    }
}

}  // namespace
