// The scripted STS server against a plain socket client: what it reads of a
// connection and what its replies carry once parsed and joined again.
#include "Services/StsLib/StsInetConnect.h"
#include "Services/StsLib/StsInetIncomplete.h"
#include "Tests/Peers/StsTestServer.h"
#include "Tests/TestLoopback.h"

#include "Services/InetMsg/InetMsg.h"

#include <gtest/gtest.h>

#include <netinet/tcp.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A plain loopback client that parses what it receives.
class CStsInetWireClient {
public:
    // Failures are recorded with EXPECT, because the fatal ASSERT macros return from the function
    // and cannot be used in a constructor.
    explicit CStsInetWireClient(uint16_t port) {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        EXPECT_EQ(connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        TestSocketLimitWaits(m_socket);
    }
    ~CStsInetWireClient() { close(m_socket); }

    void Send(const std::string& bytes) {
        // MSG_NOSIGNAL turns a write to a closed connection into a failed check instead of a
        // SIGPIPE that ends the test program. The ASSERT leaves this method alone, not the calling
        // test.
        ASSERT_EQ(send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }

    // The next message, its body and its Content-Range; false when the
    // connection ended first.
    bool Read(std::string* body, uint32_t* txnId, bool* final, std::string* range = nullptr) {
        for (;;) {
            // Bytes left from an earlier recv are parsed before waiting for more. Two replies that
            // arrive together are thus returned by two calls, and the second does not block on
            // data already here.
            if (m_at < m_received.size()) {
                bool complete = false;
                unsigned used = 0;
                std::vector<uint8_t> rest(m_received.begin() + long(m_at), m_received.end());
                EXPECT_TRUE(m_msg.Parse(&complete, &used, rest.data(), unsigned(rest.size())))
                    << (m_msg.GetError() ? m_msg.GetError() : "");
                // Moves past what the parser took. An unfinished message stays in m_msg, and the
                // next pass hands over just the bytes after m_at.
                m_at += used;
                if (complete) {
                    const uint8_t* data = m_msg.GetBody();
                    // Results are copied out before Reset clears the message for the next one.
                    body->assign(data ? reinterpret_cast<const char*>(data) : "", m_msg.GetBodyBytes());
                    *txnId = m_msg.GetTxnId();
                    *final = m_msg.IsFinalReply();
                    if (range) {
                        const IInetValue* value = m_msg.FindValue(INET_CONTENT_RANGE);
                        *range = value ? value->GetText() : "";
                    }
                    m_msg.Reset();
                    return true;
                }
            }
            char chunk[4096];
            const ssize_t got = recv(m_socket, chunk, sizeof(chunk), 0);
            // Covers an error as well as an orderly close, so both give false.
            if (got <= 0)
                return false;
            m_received.insert(m_received.end(), chunk, chunk + got);
        }
    }

private:
    int m_socket = -1;
    std::vector<uint8_t> m_received;
    size_t m_at = 0;
    CInetMsg m_msg;
};

StsInetConnInfo StsInetWireInfo() {
    StsInetConnInfo info = {};
    AddressFromString(&info.localAddr, "127.0.0.1", 0);
    info.process = 7;
    info.connType = 400;
    info.program = 101;
    info.build = 1002;
    info.appIndex = 1;
    info.epoch = 3;
    return info;
}

std::string StsInetWireConnect(bool typeByte) {
    TFArray<uint8_t> bytes;
    NetAddress target;
    AddressFromString(&target, "127.0.0.1", 0);
    StsInetConnectBuild(StsInetWireInfo(), StsAddressFromNet(target), typeByte, &bytes);
    return std::string(reinterpret_cast<const char*>(bytes.Ptr()), bytes.Count());
}

// Sends the Connect, a Ping without a transaction and a Login in one write, so the server must
// find the message borders itself.
TEST(StsInetWire, ServerReadsTypeByteConnectAndRequests) {
    CStsTestServer server(true);
    CStsInetWireClient client(server.GetPort());
    client.Send(StsInetWireConnect(true) + StsTestRequest("Sts", "Ping", 0) +
                StsTestRequest("Auth", "Login", 5, "<Login/>\n"));
    StsTestMessage connect;
    uint8_t typeByte = 0;
    ASSERT_TRUE(server.WaitConnect(0, &connect, &typeByte));
    EXPECT_EQ(typeByte, 0x90);
    EXPECT_EQ(connect.command, "Connect");
    EXPECT_NE(connect.body.find("<ConnType>400</ConnType>"), std::string::npos);
    StsTestMessage request;
    // The first message handed over is the Login although the Ping was sent before it; the Ping
    // shows up in Pings() and leaves nothing pending.
    ASSERT_TRUE(server.WaitMessage(&request));
    EXPECT_EQ(request.protocol, "Auth");
    EXPECT_EQ(request.command, "Login");
    EXPECT_EQ(request.txnId, 5u);
    EXPECT_EQ(request.body, "<Login/>\n");
    EXPECT_EQ(server.Pings(), 1u);
    EXPECT_EQ(server.Pending(), 0u);
}

// A client whose Connect request the server has read.
class StsInetWireConnected : public ::testing::Test {
protected:
    void SetUp() override {
        client.Send(StsInetWireConnect(false));
        StsTestMessage connect;
        ASSERT_TRUE(server.WaitConnect(0, &connect));
    }

    // Must be declared before the client, whose initializer asks it for the port. Destruction runs
    // in reverse, so the client closes first.
    CStsTestServer server;
    CStsInetWireClient client{server.GetPort()};
};

TEST_F(StsInetWireConnected, SeriesAndErrorReplies) {
    StsError error = {};
    error.code = 42;
    error.module = 9001;
    error.text = "late";
    // Both replies belong to transaction 9, with numbers 1 and 2, and just the second is marked
    // final.
    ASSERT_TRUE(server.Send(0, StsTestReply(9, false, 1, "one") + StsTestReply(9, true, 2, "two")));
    ASSERT_TRUE(server.SendEveryByte(0, StsTestErrorReply(10, error)));
    std::string body;
    uint32_t txnId = 0;
    // Starts as true so that the first EXPECT_FALSE proves that Read has set it.
    bool final = true;
    ASSERT_TRUE(client.Read(&body, &txnId, &final));
    EXPECT_EQ(body, "one");
    EXPECT_FALSE(final);
    ASSERT_TRUE(client.Read(&body, &txnId, &final));
    EXPECT_EQ(body, "two");
    EXPECT_TRUE(final);
    ASSERT_TRUE(client.Read(&body, &txnId, &final));
    EXPECT_EQ(txnId, 10u);
    EXPECT_EQ(body, "<Error code=\"42\" module=\"9001\" text=\"late\"/>\n");
}

TEST_F(StsInetWireConnected, FragmentsOutOfOrderJoinAgain) {
    // With 65537 bytes in pieces of 30000, the fragments hold 30000, 30000 and 5537 bytes. The
    // alphabet repeats every 26 bytes, so they begin with 'a', 'w' and 's', and a piece joined at
    // the wrong place changes the text.
    std::string body(65537, 'b');
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = char('a' + i % 26);
    const std::vector<std::string> fragments = StsTestReplyFragments(4, true, 0, body, 30000);
    ASSERT_EQ(fragments.size(), 3u);
    // The last fragment goes first, so the joiner has to accept a piece that starts at 60000
    // before it has seen byte 0.
    ASSERT_TRUE(server.SendInOrder(0, fragments, {2, 0, 1}));
    CStsInetIncomplete joined;
    std::vector<std::string> ranges;
    // Ends as soon as the joiner has the whole body; a missing fragment makes Read fail instead of
    // looping on.
    while (!joined.IsComplete()) {
        std::string piece, range;
        uint32_t txnId = 0, first = 0, last = 0, total = 0;
        bool final = false;
        ASSERT_TRUE(client.Read(&piece, &txnId, &final, &range));
        EXPECT_EQ(txnId, 4u);
        ASSERT_TRUE(StsInetParseContentRange(range.data(), unsigned(range.size()), &first, &last, &total));
        ASSERT_TRUE(joined.Add(first, unsigned(piece.size()), total, piece.data())) << range;
        ranges.push_back(range);
    }
    // Checks that the ranges came in the order sent. The last byte is inclusive, so 65537 bytes
    // end at 65536.
    EXPECT_EQ(ranges, (std::vector<std::string>{"bytes 60000-65536/65537", "bytes 0-29999/65537",
                                                 "bytes 30000-59999/65537"}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(joined.GetBody()), joined.GetTotal()), body);
}

// A series may be cut off by the connection: reply 1 was sent before the drop and must still be
// readable, and after it Read reports the end, with no final reply seen.
TEST(StsInetWire, DroppedConnectionEndsTheSeries) {
    CStsTestServer server(false, true);
    CStsInetWireClient client(server.GetPort());
    client.Send(StsTestRequest("Auth", "List", 3));
    StsTestMessage request;
    ASSERT_TRUE(server.WaitMessage(&request));
    EXPECT_EQ(request.txnId, 3u);
    ASSERT_TRUE(server.Send(0, StsTestReply(3, false, 1, "first")));
    server.Drop(0);
    std::string body;
    uint32_t txnId = 0;
    // Starts as true, so the check below fails unless Read stores the flag of the unfinished
    // series.
    bool final = true;
    ASSERT_TRUE(client.Read(&body, &txnId, &final));
    EXPECT_FALSE(final);
    EXPECT_FALSE(client.Read(&body, &txnId, &final));
    EXPECT_TRUE(server.WaitClosed(0));
}

}  // namespace
