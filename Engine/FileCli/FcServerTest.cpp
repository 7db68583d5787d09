// The choice among candidate file servers, by response time and group, on
// loopback with a clock the test sets.

#include "Engine/FileCli/FileCliTestUtil.h"

using namespace FileCliTestUtil;

namespace {

class FcServer : public CFileCliTest {
protected:
    // Connects a candidate at the clock's time and reads its hello.
    void Connect(CFileTestServer* server, unsigned group, uint32_t now) {
        s_clock = now;
        ASSERT_TRUE(FcServerAdd(server->GetAddress(), group));
        ASSERT_TRUE(server->Accept());
        FileTestMessage hello;
        ASSERT_TRUE(server->ReadKind(22, &hello));
        EXPECT_EQ(16u, hello.payload.size());
    }

    // The client chose the server: it sent the acknowledgement level and a
    // new hello, and the port is the server's.
    void ExpectChosen(CFileTestServer* server) {
        FileTestMessage message;
        ASSERT_TRUE(server->ReadKind(16, &message));
        ASSERT_TRUE(server->ReadKind(22, &message));
        EXPECT_EQ(server->GetPort(), FcGetServerPort());
    }

    // The client closed the connection.
    void ExpectClosed(CFileTestServer* server) {
        FileTestMessage message;
        EXPECT_FALSE(server->Read(&message));
    }
};

}  // namespace

TEST_F(FcServer, AFastAnswerIsTakenAtOnceAndTheOtherCandidatesAreClosed) {
    EXPECT_EQ(FC_SERVER_DEFAULT_PORT, FcGetServerPort());
    CFileTestServer fast;
    CFileTestServer silent;
    Connect(&fast, 0, 1000);
    Connect(&silent, 1, 1000);
    s_clock = 1000 + FC_SERVER_FAST_MS - 1;
    ASSERT_TRUE(fast.SendHelloReply(7, 0, 0));
    ExpectChosen(&fast);
    ExpectClosed(&silent);
}

TEST_F(FcServer, SlowAnswersWaitForEveryGroupAndTheFastestWins) {
    CFileTestServer first;
    CFileTestServer second;
    Connect(&first, 0, 1000);
    Connect(&second, 1, 1040);
    s_clock = 1300;
    ASSERT_TRUE(first.SendHelloReply(7, 0, 0));   // 300 ms, group 1 not ready
    ASSERT_TRUE(second.SendHelloReply(8, 0, 0));  // 260 ms, every group ready
    ExpectChosen(&second);
    ExpectClosed(&first);
}

TEST_F(FcServer, AServerFiftyMillisecondsFasterReplacesTheCurrentOne) {
    CFileTestServer current;
    Connect(&current, 0, 1000);
    s_clock = 1150;
    ASSERT_TRUE(current.SendHelloReply(7, 0, 0));
    ExpectChosen(&current);

    CFileTestServer faster;
    Connect(&faster, 1, 2000);
    s_clock = 2000 + 150 - FC_SERVER_BETTER_MS;
    ASSERT_TRUE(faster.SendHelloReply(8, 0, 0));
    ExpectChosen(&faster);
    ExpectClosed(&current);
}

TEST_F(FcServer, TheAcknowledgementLevelGoesToTheCurrentServer) {
    CFileTestServer server;
    Connect(&server, 0, 1000);
    ASSERT_TRUE(server.SendHelloReply(7, 0, 0));
    ExpectChosen(&server);
    FcServerSetAckLevel(3);
    FileTestMessage message;
    ASSERT_TRUE(server.ReadKind(16, &message));
    EXPECT_EQ(FileTestWords({4, 3}), message.payload);
    FcServerSetAckLevel(FC_ACK_LEVEL_DEFAULT);
    ASSERT_TRUE(server.ReadKind(16, &message));
    EXPECT_EQ(FileTestWords({4, FC_ACK_LEVEL_DEFAULT}), message.payload);
}
