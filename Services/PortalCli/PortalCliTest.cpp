// The portal client's connection against the scripted STS server: the
// manager it opens, the queue held until the sign-in releases it, the
// dispatch of the service's own messages, the counters, the sign-in
// notices, and stopping.

#include "Services/PortalCli/PortalCliTestUtil.h"

#include "Core/Platform/Posix/PosixAddressTestResolver.h"
#include "Services/InetMsg/InetMsgOut.h"
#include "Tests/LogCatcher.h"

namespace {

const Guid kPortalCliTestLogin = {0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};

class PortalCliTest : public PortalCliTestBase {};

// The connection's thread sets or forgets the socket first and counts the
// connection after that: waits for both.
::testing::AssertionResult PortalCliTestWaitConnections(uint32_t connections) {
    // One condition serves both directions: 0 waits for no socket and a count of 0, while 1 waits
    // for a socket and a count of 1. Checking the socket alone could pass while the counter still
    // holds its old value.
    const bool connected = connections != 0;
    return TestWaitUntil(connected ? "the current connection" : "the connection's end", [&] {
        return (PortalCliGetSocket() != nullptr) == connected &&
               PortalCliGetCounter(PORTAL_CLI_COUNTER_CONNECTIONS) == connections;
    });
}

TEST_F(PortalCliTest, ConnectsWithItsManagersIdentity) {
    PortalCliStart(PORTAL_CLI_TEST_PRODUCT, Address().c_str(), nullptr);
    StsTestMessage connect;
    ASSERT_TRUE(m_server.WaitConnect(0, &connect));
    EXPECT_EQ(connect.protocol + "/" + connect.command, "Sts/Connect");
    EXPECT_NE(connect.body.find("<ConnType>400</ConnType>"), std::string::npos) << connect.body;
    EXPECT_NE(connect.body.find("<Program>101</Program>"), std::string::npos) << connect.body;
    EXPECT_NE(connect.body.find("<Build>1002</Build>"), std::string::npos) << connect.body;
    // The server can see the connect message before the client has recorded the connection, so
    // this state needs a wait of its own.
    ASSERT_TRUE(PortalCliTestWaitConnections(1));
}

// Without an address the client looks up the portal gate's host name and
// nothing else; with one it never looks a name up.
TEST_F(PortalCliTest, GateLookedUpOnlyWithoutAnAddress) {
    // The resolver must be in place before the client starts, or the first lookups would go
    // unrecorded.
    CAddressTestResolverScope resolver;
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const std::string& host : CAddressTestResolverScope::Asked())
        EXPECT_EQ(host.find("cligate"), std::string::npos) << host;
    // The client is stopped fully before the second start. The test clock is taken away between
    // the two stop calls, in the same order as in the stopping test below.
    PortalCliBeginStop();
    StsTimeSetClock(nullptr);
    PortalCliStop();

    PortalCliStart(PORTAL_CLI_TEST_PRODUCT, nullptr, nullptr);
    // The list is filled inside the wait, by the first poll that finds a gate name. rfind from
    // position 0 tests for a prefix, and a name asked twice by then would fail the comparison
    // below.
    std::vector<std::string> asked;
    ASSERT_TRUE(TestWaitUntil("the gate's lookup", [&] {
        for (const std::string& host : CAddressTestResolverScope::Asked()) {
            if (host.rfind("cligate", 0) == 0)
                asked.push_back(host);
        }
        return !asked.empty();
    }));
    // The 101 in the name is the same number the connect message carries as its Program. The dot
    // at the end makes the name absolute, so a resolver adds no search domain to it.
    EXPECT_EQ(asked, (std::vector<std::string>{"cligate.101.portal.kx2.example."}));
}

// Requests made before the connection, or after it but before the sign-in,
// wait; what the sign-in sends on the socket itself goes first.
TEST_F(PortalCliTest, QueuedRequestsHeldUntilUnblocked) {
    PortalCliStart(PORTAL_CLI_TEST_PRODUCT, Address().c_str(), "PortalCliTest");
    PortalCliCreateSession(nullptr);
    StsTestMessage connect;
    ASSERT_TRUE(m_server.WaitConnect(0, &connect));
    // WaitConnect shows just the server's side. The socket has to be current on the client's side
    // before the sign-in message can be sent on it below.
    ASSERT_TRUE(TestWaitUntil("the current connection", [] { return PortalCliGetSocket() != nullptr; }));
    PortalCliListGameAccounts(u"", nullptr);
    // A message without a reply goes through PortalCliSend into the same queue as the requests,
    // and must keep its place behind them.
    CInetMsgOut watch;
    watch.SetRequest("SetWatch", "Presence");
    watch.EndHead();
    PortalCliSend(&watch);

    CInetMsgOut signIn;
    signIn.SetRequest("StartTls", "Auth");
    signIn.EndHead();
    IStsInetSocket* socket = PortalCliGetSocket();
    // Made last but received first: a message sent on the socket itself passes the blocked queue.
    socket->Send(&signIn);
    EXPECT_EQ(Received().command, "StartTls");
    // Unblocking releases the queue in the order of the calls, whether they were made before or
    // after the connection.
    socket->UnblockMsgQueue();
    EXPECT_EQ(Received().command, "CreateSession");
    EXPECT_EQ(Received().command, "ListMyGameAccounts");
    const StsTestMessage oneWay = Received();
    EXPECT_EQ(oneWay.command, "SetWatch");
    // Transaction id 0 marks a message that expects no answer.
    EXPECT_EQ(oneWay.txnId, 0u);
}

TEST_F(PortalCliTest, DisconnectDropsTheConnection) {
    ASSERT_NO_FATAL_FAILURE(Connected());
    PortalCliDisconnect();
    EXPECT_TRUE(m_server.WaitClosed(0));
    ASSERT_TRUE(PortalCliTestWaitConnections(0));
}

struct PortalCliDispatchCase {
    const char* service;
    const char* method;
    const char* body;
    const char* heard;  // empty: no listener hears it
};

TEST_F(PortalCliTest, ServiceMessagesReachTheirListenerSlots) {
    ASSERT_NO_FATAL_FAILURE(Connected());
    CPortalCliTestLog second;
    CPortalCliTestListener secondListener(&second);
    // Listening twice must not double the events: the list expected from m_events below holds each
    // message once.
    Listen();
    Listen();
    PortalCliAddEventNotify(&secondListener);
    // Some methods have a slot of their own, such as Channel/Talk. Others fall to the general slot
    // of their service, as Channel/Kick does to ChannelMessage. The Auth service has no slot, and
    // a message without a readable body is dropped.
    const PortalCliDispatchCase cases[] = {
        {"Channel", "ChannelInfo", "<Channel/>", "ChannelInfo:Channel/ChannelInfo:Channel"},
        {"Channel", "Talk", "<Talk/>", "ChannelTalk:Channel/Talk:Talk"},
        {"Channel", "Kick", "<Kick/>", "ChannelMessage:Channel/Kick:Kick"},
        {"Group", "GroupInfo", "<Group/>", "GroupInfo:Group/GroupInfo:Group"},
        {"Group", "GetGroupInfo", "<Group/>", "GroupInfo:Group/GetGroupInfo:Group"},
        {"Group", "Removed", "<Group/>", "GroupMessage:Group/Removed:Group"},
        {"Presence", "Broadcast", "<User/>", "PresenceBroadcast:Presence/Broadcast:User"},
        {"Presence", "UserInfo", "<User/>", "PresenceUserInfo:Presence/UserInfo:User"},
        {"Presence", "Whisper", "<Whisper/>", "PresenceWhisper:Presence/Whisper:Whisper"},
        {"Presence", "Status", "<User/>", "PresenceMessage:Presence/Status:User"},
        {"Auth", "Notice", "<Notice/>", ""},
        {"Channel", "Talk", "", ""},
        {"Presence", "Broadcast", "not xml", ""},
    };
    CLogCatcher logged;
    std::string bytes;
    std::vector<std::string> expected;
    for (const PortalCliDispatchCase& c : cases) {
        bytes += StsTestRequest(c.service, c.method, 0, PortalCliTestBody(c.body));
        if (c.heard[0])
            expected.push_back(c.heard);
    }
    // The unheard cases give nothing to wait for, so a closing message is sent after them.
    // Messages are dispatched in order, and hearing this one means the earlier ones are done.
    bytes += StsTestRequest("Group", "GroupInfo", 0, PortalCliTestBody("<End/>"));
    expected.push_back("GroupInfo:Group/GroupInfo:End");
    ASSERT_TRUE(m_server.Send(0, bytes));
    ASSERT_TRUE(m_events.WaitFor(expected.back()));
    ASSERT_TRUE(second.WaitFor(expected.back()));
    EXPECT_EQ(m_events.Events(), expected);
    EXPECT_EQ(second.Events(), expected);
    // Two errors are expected for three unheard messages: the empty body and the text that is not
    // XML. The Auth notice is passed over without an error.
    EXPECT_EQ(logged.Texts(LOG_SEVERITY_ERROR).size(), 2u) << "the messages without a body";
    // The listener is local to the test and must be taken out before it is destroyed.
    PortalCliRemoveEventNotify(&secondListener);
}

TEST_F(PortalCliTest, SignInNoticesReachEveryListenerInOrder) {
    CPortalCliTestLog second;
    CPortalCliTestListener secondListener(&second);
    Listen();
    PortalCliAddEventNotify(&secondListener);
    // There is no connection here. The notices are raised by the calls themselves and have been
    // delivered when they return, so the logs are read without waiting.
    PortalCliNotifyReauth();
    PortalCliSetUserId(kPortalCliTestLogin);
    // Removed before the logout, so the second log must end with the login.
    PortalCliRemoveEventNotify(&secondListener);
    PortalCliNotifyLogout();
    const std::string login = "login:" + PortalCliTestGuidText(kPortalCliTestLogin);
    EXPECT_EQ(m_events.Events(), (std::vector<std::string>{"reauth", login, "logout"}));
    EXPECT_EQ(second.Events(), (std::vector<std::string>{"reauth", login}));
    // The user id set at sign-in is still returned after the logout notice.
    EXPECT_EQ(PortalCliTestGuidText(PortalCliGetUserId()), PortalCliTestGuidText(kPortalCliTestLogin));
}

TEST_F(PortalCliTest, CountersFollowConnectionsTransactionsAndBytes) {
    ASSERT_NO_FATAL_FAILURE(Connected());
    // Connecting has already moved bytes both ways, so the checks compare with these starting
    // values and not with zero.
    const uint32_t sent = PortalCliGetCounter(PORTAL_CLI_COUNTER_BYTES_SENT);
    const uint32_t received = PortalCliGetCounter(PORTAL_CLI_COUNTER_BYTES_RECEIVED);
    CPortalCliTestLog log;
    PortalCliCreateSession(new CPortalCliTestSession(&log));
    const StsTestMessage request = Received();
    EXPECT_EQ(PortalCliGetCounter(PORTAL_CLI_COUNTER_TRANSACTIONS), 1u);
    // The head of the message counts too, so the growth must exceed the size of the body alone.
    EXPECT_GT(PortalCliGetCounter(PORTAL_CLI_COUNTER_BYTES_SENT), sent + request.body.size());
    const std::string reply = StsTestReply(request.txnId, true, 0, "<Reply/>");
    ASSERT_TRUE(m_server.Send(0, reply));
    ASSERT_TRUE(log.WaitFor("finished"));
    EXPECT_EQ(PortalCliGetCounter(PORTAL_CLI_COUNTER_TRANSACTIONS), 0u);
    EXPECT_EQ(PortalCliGetCounter(PORTAL_CLI_COUNTER_BYTES_RECEIVED), received + reply.size());
    EXPECT_EQ(PortalCliGetCounter(2), 0u);
    EXPECT_EQ(PortalCliGetCounter(3), 0u);

    m_server.Drop(0);
    ASSERT_TRUE(PortalCliTestWaitConnections(0));
}

// Stopping ends every request once, closes the connection, and leaves the
// client ready to start again; a stopped client refuses requests.
TEST_F(PortalCliTest, StopEndsRequestsAndTheConnection) {
    // Stopping a client before the test has connected it must do no harm, as the connection made
    // next shows.
    PortalCliStop();
    ASSERT_NO_FATAL_FAILURE(Connected());
    CPortalCliTestLog pending;
    PortalCliCreateSession(new CPortalCliTestSession(&pending));
    // Waits until the request is on the wire and leaves it unanswered, so that stopping finds it
    // pending.
    Received();
    EXPECT_FALSE(PortalCliIsStopping());
    PortalCliBeginStop();
    EXPECT_TRUE(PortalCliIsStopping());
    StsTimeSetClock(nullptr);
    PortalCliStop();
    EXPECT_TRUE(m_server.WaitClosed(0));
    // The pending request ends with the same record as a time-out, and has done so by the time
    // PortalCliStop returns.
    EXPECT_EQ(pending.Events(), (std::vector<std::string>{"result:42:1000:9001", "finished"}));
    EXPECT_EQ(PortalCliGetSocket(), nullptr);

    CLogCatcher logged;
    CPortalCliTestLog stopped;
    PortalCliChangePassword(u"a", u"b", new CPortalCliTestNotify(&stopped));
    // A stopped client refuses with code 7, where bad arguments give 87. The refusal again arrives
    // inside the call.
    EXPECT_EQ(stopped.Events(), (std::vector<std::string>{"result:7:1000:7005", "finished"}));
    EXPECT_FALSE(logged.Texts(LOG_SEVERITY_ERROR).empty());

    PortalCliStart(PORTAL_CLI_TEST_PRODUCT, Address().c_str(), nullptr);
    EXPECT_FALSE(PortalCliIsStopping());
    StsTestMessage connect;
    // The server numbers its connections from 0, so the restarted client is connection 1.
    EXPECT_TRUE(m_server.WaitConnect(1, &connect));
}

}  // namespace
