// The message layer's client side against the scripted STS server on
// loopback: the first bytes of a connection, requests and their replies,
// series, error records, time-outs on the library clock, the unsent queue,
// fragments both ways, and what the library answers itself.

#include "Services/StsLib/StsInetInt.h"
#include "Services/StsLib/StsInetErrorFile.h"
#include "Services/StsLib/StsMain.h"
#include "Services/StsLib/StsTimerTestUtil.h"

#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/InetMsg/InetMsgOut.h"
#include "Services/IoSocket/IoSocketTestSupport.h"
#include "Tests/LogCatcher.h"
#include "Tests/Peers/StsTestServer.h"
#include "Tests/TestText.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

constexpr uint32_t STS_INET_TEST_PROGRAM = 102;  // reports every protocol error

// What the application's notifies heard, one text per event.
class CStsInetTestLog {
public:
    void Add(const std::string& event) {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_events.push_back(event);
        m_changed.notify_all();
    }
    std::vector<std::string> Events() const {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_events;
    }
    size_t Count(const std::string& event) const {
        std::lock_guard<std::mutex> hold(m_mutex);
        return size_t(std::count(m_events.begin(), m_events.end(), event));
    }
    [[nodiscard]] bool WaitCount(const std::string& event, size_t count) {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, TEST_WAIT_LIMIT, [&] {
            return size_t(std::count(m_events.begin(), m_events.end(), event)) >= count;
        });
    }
    // Events that begin with prefix, in order.
    std::vector<std::string> With(const std::string& prefix) const {
        std::lock_guard<std::mutex> hold(m_mutex);
        std::vector<std::string> found;
        for (const std::string& event : m_events) {
            if (event.rfind(prefix, 0) == 0)
                found.push_back(event);
        }
        return found;
    }
    // Requests that a stopping manager completes at once end on the thread
    // that stops it; every other callback comes on a Socket pool thread.
    void NoteStopping() { m_stopping = true; }
    void NoteThread() {
        if (m_stopping)
            return;
        char16_t name[THREAD_NAME_CHARS];
        ThreadGetName(ThreadGetCurrentId(), THREAD_NAME_CHARS, name);
        if (std::u16string(name).rfind(u"ThreadPoolSocket", 0) != 0)
            m_offPool = true;
    }
    bool CalledOffPool() const { return m_offPool; }

    IStsInetSocket* socket = nullptr;  // the connected socket (held by its notify)

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
    std::atomic<bool> m_offPool{false};
    std::atomic<bool> m_stopping{false};
};

CStsInetTestLog* s_stsInetTestLog = nullptr;

// Whether an error line holding part was logged.
bool StsInetTestLogged(const CLogCatcher& log, const std::u16string& part) {
    for (const std::u16string& line : log.Texts(LOG_SEVERITY_ERROR)) {
        if (line.find(part) != std::u16string::npos)
            return true;
    }
    return false;
}

class CStsInetTestConn final : public IStsInetSocketNotify {
public:
    explicit CStsInetTestConn(IStsInetSocket* socket) : IStsInetSocketNotify(socket) {}
    void OnMessage(IInetMsg* msg) override {
        const std::string body(reinterpret_cast<const char*>(msg->GetBody()), msg->GetBodyBytes());
        s_stsInetTestLog->Add(std::string("message:") + msg->GetCommand() + ":" + body);
    }
    void OnDisconnect() override { s_stsInetTestLog->Add("disconnect"); }
    void OnPeerActivity() override { s_stsInetTestLog->Add("activity"); }
    void OnConnect() override {
        s_stsInetTestLog->socket = m_socket;
        s_stsInetTestLog->Add("connect");
    }
};

TStsInetSocketFactory<CStsInetTestConn> s_stsInetTestFactory;

// A request's notify: "<label>:message:<body>", "<label>:error:<code>:<text>"
// and "<label>:done".
class CStsInetTestTrans final : public IStsInetTransNotifyChecked {
public:
    CStsInetTestTrans(const std::string& label, uint32_t flags) : IStsInetTransNotifyChecked(flags), m_label(label) {}
    void OnTransMessage(IInetMsg* msg) override {
        s_stsInetTestLog->NoteThread();
        const std::string body(reinterpret_cast<const char*>(msg->GetBody()), msg->GetBodyBytes());
        s_stsInetTestLog->Add(m_label + ":message:" + body);
    }
    void OnTransError(const StsError& error) override {
        s_stsInetTestLog->NoteThread();
        s_stsInetTestLog->Add(m_label + ":error:" + std::to_string(error.code) + ":" +
                              (error.text ? error.text : ""));
    }
    void OnTransDone() override {
        s_stsInetTestLog->Add(m_label + ":done");
        delete this;
    }

private:
    std::string m_label;
};

// A built request of protocol "Test".
struct StsInetTestRequest {
    explicit StsInetTestRequest(const char* command, const std::string& body = "<Request/>") {
        out.SetRequest(command, "Test");
        out.PutText(body.data(), int(body.size()));
        out.EndHead();
    }
    CInetMsgOut out;
};

// A one-way "Test/Notice" fragment of a body of total bytes; its range
// claims rangeBytes bytes (0: the piece's own size).
std::string StsInetTestFragment(uint32_t first, const std::string& piece, uint32_t total, const char* key = "9",
                                size_t rangeBytes = 0) {
    CInetMsgOut out;
    out.SetRequest("Notice", "Test");
    out.AddHeader(INET_SEQUENCE, key);
    out.SetContentRange(first, first + (rangeBytes ? rangeBytes : piece.size()) - 1, total);
    out.PutText(piece.data(), int(piece.size()));
    out.EndHead();
    std::string text(out.Bytes(), '\0');
    out.ReadAllMessage(text.data(), unsigned(text.size()));
    return text;
}

class StsInetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(IoSocketTestWaitNoSockets());
        char pattern[] = "/tmp/StsInetTestXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        PlatformGetUserDataPath(ENV_MAX_PATH, m_oldUserData);
        ASSERT_TRUE(PlatformSetUserDataPath(TestWiden(m_root.string()).c_str()));
        s_stsInetTestLog = &m_log;
        StsMainInitializeConsole("StsInetTest");
        StsErrorResetLog();
        StsInetErrorFileReset();
    }
    void TearDown() override {
        if (m_manager) {
            m_log.NoteStopping();
            m_manager->StartCleanup();
            EXPECT_TRUE(TestWaitUntil("the manager may go", [&] { return m_manager->QueryDestroy(); }));
            m_manager->Destroy();
        }
        // The shut-down phases wait on the real clock.
        StsTimeSetClock(nullptr);
        StsMainShutdownConsole();
        EXPECT_FALSE(m_log.CalledOffPool());
        s_stsInetTestLog = nullptr;
        StsInetErrorFileReset();
        PlatformSetUserDataPath(m_oldUserData);
        std::filesystem::remove_all(m_root);
        EXPECT_TRUE(IoSocketTestWaitNoSockets());
    }

    IStsInetSocketManager* Manager(uint32_t options, uint32_t connType = 400) {
        m_manager = StsInetSocketManagerCreate(u"StsInetTest", &s_stsInetTestFactory, connType, 0, 0, options,
                                               4096, 1002, STS_INET_TEST_PROGRAM, 0);
        return m_manager;
    }
    void ConnectTo(const CStsTestServer& server) {
        NetAddress address{};
        AddressSetIPv4(&address, 0x7F000001, server.GetPort());
        m_manager->ConnectAddresses(1, &address, 0);
    }
    // A manager of options connected to server, its Connect request read.
    void Connected(CStsTestServer* server, uint32_t options = 0) {
        Manager(options);
        ConnectTo(*server);
        StsTestMessage connect;
        ASSERT_TRUE(server->WaitConnect(0, &connect));
        ASSERT_TRUE(m_log.WaitCount("connect", 1));
    }
    void Request(const std::string& label, uint32_t flags, uint32_t timeoutMs = STS_INET_DEFAULT_TIMEOUT,
                 const char* command = "Get") {
        StsInetTestRequest request(command);
        m_manager->SendTransaction(&request.out, new CStsInetTestTrans(label, flags), timeoutMs);
    }
    StsTestMessage Received(CStsTestServer* server) {
        StsTestMessage message;
        EXPECT_TRUE(server->WaitMessage(&message));
        return message;
    }

    CStsTestClock m_clock;
    CStsInetTestLog m_log;
    IStsInetSocketManager* m_manager = nullptr;
    std::filesystem::path m_root;
    char16_t m_oldUserData[ENV_MAX_PATH] = {};
};

TEST_F(StsInetTest, ConnectionStartsWithTypeByteAndConnectRequest) {
    CStsTestServer server(true);
    Manager(STS_MGR_FLAG_CONN_TYPE_BYTE);
    ConnectTo(server);
    StsTestMessage connect;
    uint8_t typeByte = 0;
    ASSERT_TRUE(server.WaitConnect(0, &connect, &typeByte));
    EXPECT_EQ(typeByte, 0x90);
    EXPECT_EQ(connect.protocol, "Sts");
    EXPECT_EQ(connect.command, "Connect");
    EXPECT_NE(connect.body.find("<ConnType>400</ConnType>"), std::string::npos) << connect.body;
    EXPECT_NE(connect.body.find("<Build>1002</Build>"), std::string::npos) << connect.body;
}

// A raw connection carries HTTP only: nothing goes first, and an STS message
// is dropped.
TEST_F(StsInetTest, RawConnectionSendsNothingFirstAndHttpOnly) {
    CStsTestServer server(false, true);
    Manager(0, STS_CONN_TYPE_RAW);
    ConnectTo(server);
    ASSERT_TRUE(m_log.WaitCount("connect", 1));
    CLogCatcher log;
    StsInetTestRequest sts("Dropped");
    m_manager->Send(&sts.out);
    CInetMsgOut http(INET_OUT_HTTP);
    http.StartRequest("GET", "/Test/Hello");
    http.EndHead();
    m_manager->Send(&http);
    const StsTestMessage first = Received(&server);
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(first.command, "Hello");
    EXPECT_TRUE(StsInetTestLogged(log, u"StsInetSocket: non-http response to http client"));
}

TEST_F(StsInetTest, TimeoutParameterOnlyWhenNotTheDefault) {
    CStsTestServer server;
    Connected(&server);
    const struct {
        uint32_t timeoutMs;
        uint32_t onWire;
    } cases[] = {{STS_INET_DEFAULT_TIMEOUT, 0}, {5000, 5000}, {30001, 30001}};
    uint32_t expectedId = 0;
    for (const auto& c : cases) {
        Request("t" + std::to_string(c.timeoutMs), STS_TRANS_EXPECT_ONE, c.timeoutMs);
        const StsTestMessage message = Received(&server);
        EXPECT_EQ(message.txnId, ++expectedId);
        EXPECT_EQ(message.timeout, c.onWire) << c.timeoutMs;
    }
}

TEST_F(StsInetTest, ReplyReachesItsRequestOnce) {
    CStsTestServer server;
    Connected(&server);
    Request("a", STS_TRANS_EXPECT_ONE);
    const StsTestMessage request = Received(&server);
    ASSERT_TRUE(server.Send(0, StsTestReply(request.txnId, true, 0, "<Reply>yes</Reply>")));
    ASSERT_TRUE(m_log.WaitCount("a:done", 1));
    EXPECT_EQ(m_log.With("a:"), (std::vector<std::string>{"a:message:<Reply>yes</Reply>", "a:done"}));
}

TEST_F(StsInetTest, SeriesOfRepliesAndOneOutOfSequence) {
    CStsTestServer server;
    Connected(&server);
    Request("s", STS_TRANS_EXPECT_ONE | STS_TRANS_EXPECT_SERIES);
    const uint32_t series = Received(&server).txnId;
    Request("q", STS_TRANS_EXPECT_ONE | STS_TRANS_EXPECT_SERIES);
    const uint32_t broken = Received(&server).txnId;
    ASSERT_TRUE(server.Send(0, StsTestReply(series, false, 1, "one") + StsTestReply(series, false, 2, "two") +
                                   StsTestReply(series, true, 3, "three")));
    ASSERT_TRUE(server.Send(0, StsTestReply(broken, false, 1, "one") + StsTestReply(broken, false, 3, "three")));
    ASSERT_TRUE(m_log.WaitCount("s:done", 1));
    ASSERT_TRUE(m_log.WaitCount("q:done", 1));
    EXPECT_EQ(m_log.With("s:"),
              (std::vector<std::string>{"s:message:one", "s:message:two", "s:message:three", "s:done"}));
    EXPECT_EQ(m_log.With("q:"), (std::vector<std::string>{"q:message:one", "q:error:42:", "q:done"}));
}

TEST_F(StsInetTest, ReplyCheckTable) {
    CStsTestServer server;
    Connected(&server);
    StsError pass = {};
    pass.module = 7;
    StsError failure = {};
    failure.code = 13;
    failure.module = 7;
    const struct {
        const char* label;
        uint32_t flags;
        std::function<std::string(uint32_t)> reply;
        const char* outcome;
    } cases[] = {
        {"none-pass", STS_TRANS_EXPECT_PASS, [&](uint32_t id) { return StsTestErrorReply(id, pass); }, "error:0:"},
        {"one-pass", STS_TRANS_EXPECT_ONE, [&](uint32_t id) { return StsTestErrorReply(id, pass); },
         "error:4:reply not message"},
        {"one-error", STS_TRANS_EXPECT_ONE, [&](uint32_t id) { return StsTestErrorReply(id, failure); },
         "error:13:"},
        {"none-message", STS_TRANS_EXPECT_PASS, [](uint32_t id) { return StsTestReply(id, true, 0, "body"); },
         "error:4:reply not pass/fail"},
        {"one-numbered", STS_TRANS_EXPECT_ONE, [](uint32_t id) { return StsTestReply(id, true, 1, "body"); },
         "error:4:has many replies"},
        {"one-bad-xml", STS_TRANS_EXPECT_ONE, [](uint32_t id) { return StsTestReply(id, true, 0, "not xml", 400); },
         "error:4:StsInetSocket: invalid transaction reply"},
    };
    for (const auto& c : cases) {
        const std::string label = c.label;
        Request(label, c.flags);
        ASSERT_TRUE(server.Send(0, c.reply(Received(&server).txnId))) << label;
        ASSERT_TRUE(m_log.WaitCount(label + ":done", 1)) << label;
        EXPECT_EQ(m_log.With(label + ":"), (std::vector<std::string>{label + ":" + c.outcome, label + ":done"}));
    }
}

TEST_F(StsInetTest, ReplyToUnknownIdAndPingAreActivityOnly) {
    CStsTestServer server;
    Connected(&server);
    ASSERT_TRUE(server.Send(0, StsTestReply(77, true, 0, "late")));
    ASSERT_TRUE(server.Send(0, StsTestRequest("Sts", "Ping", 0)));
    ASSERT_TRUE(m_log.WaitCount("activity", 2));
    EXPECT_EQ(m_log.Events(), (std::vector<std::string>{"connect", "activity", "activity"}));
}

TEST_F(StsInetTest, UnknownInternalMessageIsReported) {
    CStsTestServer server;
    Connected(&server);
    CLogCatcher log;
    ASSERT_TRUE(server.Send(0, StsTestRequest("Sts", "Bogus", 0) + StsTestRequest("Sts", "Ping", 0)));
    ASSERT_TRUE(m_log.WaitCount("activity", 1));
    EXPECT_TRUE(StsInetTestLogged(log, u"unknown internal message, 'Sts/Bogus'"));
}

TEST_F(StsInetTest, RequestTimesOutOnTheLibraryClock) {
    CStsTestServer server;
    Connected(&server);
    CLogCatcher log;
    Request("slow", STS_TRANS_EXPECT_ONE, 5000);
    Received(&server);
    ASSERT_TRUE(m_clock.RunUntil(4999));
    EXPECT_EQ(m_log.Count("slow:done"), 0u);
    ASSERT_TRUE(m_clock.RunUntil(5000));
    ASSERT_TRUE(m_log.WaitCount("slow:done", 1));
    EXPECT_EQ(m_log.With("slow:"), (std::vector<std::string>{"slow:error:42:", "slow:done"}));
    EXPECT_TRUE(StsInetTestLogged(log, u"StsInetSocket: StsInetTest, transaction timeout {#1}, {P /Test/Get STS/1.0}"));
}

TEST_F(StsInetTest, DisabledTimeoutsWaitButCancelledRequestsEnd) {
    Manager(0);
    m_manager->ConfigureTimeouts(STS_DEBUG_DISABLE_TRANS_TIMEOUT);
    // No connection and no queue: cancelled at once, ended at the next run.
    Request("orphan", STS_TRANS_EXPECT_ONE, 1000);
    ASSERT_TRUE(m_clock.RunUntil(3000));
    ASSERT_TRUE(m_log.WaitCount("orphan:done", 1));
    EXPECT_EQ(m_log.With("orphan:"), (std::vector<std::string>{"orphan:error:42:", "orphan:done"}));
}

TEST_F(StsInetTest, RequestWithoutSocketFailsWithinThreeSeconds) {
    Manager(0);
    Request("lost", STS_TRANS_EXPECT_ONE);
    ASSERT_TRUE(m_clock.RunUntil(2999));
    EXPECT_EQ(m_log.Count("lost:done"), 0u);
    ASSERT_TRUE(m_clock.RunUntil(3000));
    ASSERT_TRUE(m_log.WaitCount("lost:done", 1));
    EXPECT_EQ(m_log.With("lost:"), (std::vector<std::string>{"lost:error:42:", "lost:done"}));
}

TEST_F(StsInetTest, QueuedRequestsWaitForUnblockAndGoOutInOrder) {
    CStsTestServer server;
    Manager(STS_MGR_FLAG_QUEUE_TRANSACTIONS);
    Request("first", STS_TRANS_EXPECT_ONE, STS_INET_DEFAULT_TIMEOUT, "First");
    Request("second", STS_TRANS_EXPECT_ONE, STS_INET_DEFAULT_TIMEOUT, "Second");
    ConnectTo(server);
    StsTestMessage connect;
    ASSERT_TRUE(server.WaitConnect(0, &connect));
    ASSERT_TRUE(m_log.WaitCount("connect", 1));
    // Connected, but the queue holds until the application unblocks it.
    Request("third", STS_TRANS_EXPECT_ONE, STS_INET_DEFAULT_TIMEOUT, "Third");
    EXPECT_EQ(server.Pending(), 0u);
    m_log.socket->UnblockMsgQueue();
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i)
        order.push_back(Received(&server).command);
    EXPECT_EQ(order, (std::vector<std::string>{"First", "Second", "Third"}));
}

TEST_F(StsInetTest, QueueOverflowCancelsTheOldest) {
    Manager(STS_MGR_FLAG_QUEUE_TRANSACTIONS);
    StsInetTestRequest probe("Get");
    m_manager->SetMaxUnsentBytes(probe.out.Bytes() * 2);
    Request("old", STS_TRANS_EXPECT_ONE);
    Request("mid", STS_TRANS_EXPECT_ONE);
    Request("new", STS_TRANS_EXPECT_ONE);
    ASSERT_TRUE(m_clock.RunUntil(3000));
    ASSERT_TRUE(m_log.WaitCount("old:done", 1));
    EXPECT_EQ(m_log.With("old:"), (std::vector<std::string>{"old:error:42:", "old:done"}));
    EXPECT_EQ(m_log.Count("mid:done") + m_log.Count("new:done"), 0u);
}

TEST_F(StsInetTest, BodyOf64KiBGoesWholeOneByteMoreInFragments) {
    CStsTestServer server;
    Connected(&server);
    for (const size_t bytes : {size_t(65536), size_t(65537)}) {
        const std::string body(bytes, 'b');
        StsInetTestRequest request("Big", body);
        m_manager->Send(&request.out);
        StsTestMessage message = Received(&server);
        if (bytes == 65536) {
            EXPECT_FALSE(message.HasHeader("n"));
            EXPECT_EQ(message.body.size(), bytes);
            continue;
        }
        // Fragments in order, covering the body without overlap.
        size_t next = 0;
        std::string joined;
        for (;;) {
            const std::string range = message.Header("n");
            ASSERT_EQ(range.rfind("bytes " + std::to_string(next) + "-", 0), 0u) << range;
            EXPECT_NE(range.find("/65537"), std::string::npos);
            EXPECT_FALSE(message.Header("q").empty());
            joined += message.body;
            next += message.body.size();
            if (next == bytes)
                break;
            message = Received(&server);
        }
        EXPECT_EQ(joined, body);
    }
}

TEST_F(StsInetTest, FragmentedReplyJoinsInAnyOrder) {
    CStsTestServer server;
    Connected(&server);
    Request("frag", STS_TRANS_EXPECT_ONE);
    const uint32_t id = Received(&server).txnId;
    std::string body;
    for (int i = 0; i < 70000; ++i)
        body += char('a' + i % 26);
    const std::vector<std::string> pieces = StsTestReplyFragments(id, true, 0, body, 16000);
    ASSERT_TRUE(server.SendInOrder(0, pieces, {3, 0, 4, 2, 1}));
    ASSERT_TRUE(m_log.WaitCount("frag:done", 1));
    EXPECT_EQ(m_log.With("frag:"), (std::vector<std::string>{"frag:message:" + body, "frag:done"}));
}

TEST_F(StsInetTest, MessageSplitAtEveryByteArrivesWhole) {
    CStsTestServer server;
    Connected(&server);
    Request("bytes", STS_TRANS_EXPECT_ONE);
    const uint32_t id = Received(&server).txnId;
    ASSERT_TRUE(server.SendEveryByte(0, StsTestReply(id, true, 0, "<Reply>split</Reply>")));
    ASSERT_TRUE(m_log.WaitCount("bytes:done", 1));
    EXPECT_EQ(m_log.With("bytes:"), (std::vector<std::string>{"bytes:message:<Reply>split</Reply>", "bytes:done"}));
}

TEST_F(StsInetTest, PeerThatVanishesEndsEveryRequestOnce) {
    CStsTestServer server;
    Connected(&server);
    Request("series", STS_TRANS_EXPECT_ONE | STS_TRANS_EXPECT_SERIES);
    const uint32_t id = Received(&server).txnId;
    Request("waiting", STS_TRANS_EXPECT_ONE);
    Received(&server);
    ASSERT_TRUE(server.Send(0, StsTestReply(id, false, 1, "part")));
    ASSERT_TRUE(m_log.WaitCount("series:message:part", 1));
    server.Drop(0);
    ASSERT_TRUE(m_log.WaitCount("disconnect", 1));
    ASSERT_TRUE(m_clock.RunUntil(3000));
    ASSERT_TRUE(m_log.WaitCount("series:done", 1));
    ASSERT_TRUE(m_log.WaitCount("waiting:done", 1));
    EXPECT_EQ(m_log.With("series:"),
              (std::vector<std::string>{"series:message:part", "series:error:42:", "series:done"}));
    EXPECT_EQ(m_log.With("waiting:"), (std::vector<std::string>{"waiting:error:42:", "waiting:done"}));
}

TEST_F(StsInetTest, ManyRequestsInFlightAnsweredBackwards) {
    CStsTestServer server;
    Connected(&server);
    constexpr unsigned COUNT = 200;
    std::vector<uint32_t> ids;
    for (unsigned i = 0; i < COUNT; ++i) {
        Request("m" + std::to_string(i), STS_TRANS_EXPECT_ONE);
        ids.push_back(Received(&server).txnId);
    }
    std::string replies;
    for (unsigned i = COUNT; i-- > 0;)
        replies += StsTestReply(ids[i], true, 0, "r" + std::to_string(i));
    ASSERT_TRUE(server.Send(0, replies));
    for (unsigned i = 0; i < COUNT; ++i) {
        const std::string label = "m" + std::to_string(i);
        ASSERT_TRUE(m_log.WaitCount(label + ":done", 1));
        EXPECT_EQ(m_log.With(label + ":"),
                  (std::vector<std::string>{label + ":message:r" + std::to_string(i), label + ":done"}));
    }
}

TEST_F(StsInetTest, ApplicationMessageFragmentsJoinByTheirSequence) {
    CStsTestServer server;
    Connected(&server);
    std::string body(70000, 'x');
    body[0] = 'F';
    body.back() = 'L';
    std::vector<std::string> pieces;
    for (size_t first = 0; first < body.size(); first += 30000)
        pieces.push_back(StsInetTestFragment(uint32_t(first), body.substr(first, 30000), uint32_t(body.size())));
    ASSERT_TRUE(server.SendInOrder(0, pieces, {2, 0, 1}));
    ASSERT_TRUE(m_log.WaitCount("message:Notice:" + body, 1));
}

// Refused fragments are reported and leave the body waiting for the right
// ones; a total above 10 MiB is never delivered, a body shorter than its
// range never joined.
TEST_F(StsInetTest, RefusedFragmentsKeepTheBodyWaiting) {
    CStsTestServer server;
    Connected(&server);
    CLogCatcher log;
    ASSERT_TRUE(server.Send(0, StsInetTestFragment(0, "aaaa", 10) +
                                   StsInetTestFragment(2, "zzzz", 10) +     // overlaps
                                   StsInetTestFragment(4, "bbbbbb", 11) +   // another total
                                   StsInetTestFragment(4, "bbbbb", 10, "9", 6) +  // shorter than its range
                                   StsInetTestFragment(0, "big", 0xA00001, "10") +
                                   StsInetTestFragment(4, "bbbbbb", 10) + StsTestRequest("Sts", "Ping", 0)));
    ASSERT_TRUE(m_log.WaitCount("activity", 1));
    EXPECT_EQ(m_log.With("message:"), (std::vector<std::string>{"message:Notice:aaaabbbbbb"}));
    // Repeats of one report are thinned out.
    EXPECT_TRUE(StsInetTestLogged(log, u"StsInetSocket: bad fragment, 'Test/Notice'"));
}

// A body not complete 30,000 ms after its first fragment is dropped.
TEST_F(StsInetTest, IncompleteBodyExpires) {
    CStsTestServer server;
    Connected(&server);
    ASSERT_TRUE(server.Send(0, StsInetTestFragment(0, "aaaa", 8) + StsTestRequest("Sts", "Ping", 0)));
    ASSERT_TRUE(m_log.WaitCount("activity", 1));
    // Past the deadline, so that the expiry runs before the clock's probe.
    ASSERT_TRUE(m_clock.RunUntil(30001));
    ASSERT_TRUE(server.Send(0, StsInetTestFragment(4, "bbbb", 8) + StsTestRequest("Sts", "Ping", 0)));
    ASSERT_TRUE(m_log.WaitCount("activity", 2));
    EXPECT_TRUE(m_log.With("message:").empty());
}

TEST_F(StsInetTest, LargeHeadIsSentAndWarned) {
    CStsTestServer server;
    Connected(&server);
    CLogCatcher log;
    // Fill one header so that the head has exactly 29,491 bytes.
    CInetMsgOut small;
    small.SetRequest("Big", "Test");
    small.AddHeader("X-Fill", "f");
    small.EndHead();
    CInetMsgOut sized;
    sized.SetRequest("Big", "Test");
    sized.AddHeader("X-Fill", std::string(29491 - small.HeaderBytes() + 1, 'f').c_str());
    sized.EndHead();
    ASSERT_EQ(sized.HeaderBytes(), 29491u);
    m_manager->Send(&sized);
    EXPECT_EQ(Received(&server).command, "Big");
    EXPECT_TRUE(StsInetTestLogged(log, u"StsInetSocket: StsInetTest, large message warning (29491 head + 0 body), "
                                     u"P /Test/Big STS/1.0"));
}

// Transaction ids: never 0, never one in use, wrapping after 2^32 - 1.
TEST_F(StsInetTest, TransactionIdsSkipZeroAndIdsInUse) {
    Manager(0);
    auto* manager = static_cast<CStsInetSocketManager*>(m_manager);
    CStsInetTransTable table;
    table.Init();
    std::vector<CStsInetTransaction*> inUse;
    for (const uint32_t id : {1u, 2u, 5u}) {
        auto* txn = new CStsInetTransaction(manager, new CStsInetTestTrans("unused", 0));
        txn->SetTxnId(id);
        table.Add(txn);
        inUse.push_back(txn);
    }
    const struct {
        uint32_t counter;
        uint32_t next;
    } cases[] = {{0xFFFFFFFEu, 0xFFFFFFFFu}, {0xFFFFFFFFu, 3u}, {3u, 4u}, {4u, 6u}, {0u, 3u}};
    for (const auto& c : cases) {
        uint32_t counter = c.counter;
        EXPECT_EQ(manager->NextTxnId(&table, &counter), c.next) << c.counter;
    }
    for (CStsInetTransaction* txn : inUse) {
        table.Remove(txn);
        delete txn->m_notify;
        delete txn;
    }
}

}  // namespace
