// The server side of the message layer: managers of the library that take
// their connections through the shared listener and answer managers of the
// library on loopback (replies, series, error records, reply-to records,
// forwarding, routed replies, HTTP reply order, trace hooks, sending to every
// socket). Listening needs a server mode, which a process cannot leave, so
// each scenario runs in a child process of its own.

#include "Services/StsLib/StsInetInt.h"
#include "Services/StsLib/StsMain.h"
#include "Services/StsLib/StsTimerTestUtil.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/InetMsg/InetMsg.h"
#include "Services/InetMsg/InetMsgOut.h"
#include "Services/IoSocket/IoSocket.h"
#include "Services/IoSocket/IoSocketTestSupport.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestRecorder.h"
#include "Tests/TestText.h"
#include "Tests/TestWait.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/tcp.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t STS_INET_SERVER_TEST_TYPE = 400;       // the front service
constexpr uint32_t STS_INET_SERVER_TEST_BACK_TYPE = 401;  // the back service
// The raw text in STS_INET_SERVER_TEST_HTTP_REQUESTS repeats 400, 101 and 1002 by hand, so a
// change to the type, program or build here has to be made there too.
constexpr uint32_t STS_INET_SERVER_TEST_BUILD = 1002;
constexpr uint32_t STS_INET_SERVER_TEST_PROGRAM = 101;
// A reply given this value is final and successful: its code is 0 and not STS_INET_ERR_SERIES.
constexpr StsError STS_INET_SERVER_TEST_OK = {};

// The texts that begin with prefix, in order, without it.
std::vector<std::string> StsInetServerTestStrip(const std::vector<std::string>& texts, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& text : texts) {
        // Texts shorter than the prefix simply fail to match. With prefix "a:" the text "a:done"
        // yields "done", while "back:done" is left out.
        if (text.compare(0, prefix.size(), prefix) == 0)
            found.push_back(text.substr(prefix.size()));
    }
    return found;
}

// The current thread's name.
std::u16string StsInetServerTestThread() {
    char16_t name[THREAD_NAME_CHARS];
    ThreadGetName(ThreadGetCurrentId(), THREAD_NAME_CHARS, name);
    return name;
}

// What the notifies of every manager heard, one text per event, and whether
// one of them was called off the Socket pool.
class CStsInetServerTestEvents {
public:
    // poolOnly: the event must come on a Socket pool thread.
    void Add(const std::string& event, bool poolOnly = true) {
        const std::u16string thread = StsInetServerTestThread();
        // rfind with position 0 can match only at the start, so this asks whether the thread's
        // name begins with ThreadPoolSocket.
        const bool offPool = poolOnly && m_checking && thread.rfind(u"ThreadPoolSocket", 0) != 0;
        std::lock_guard<std::mutex> hold(m_mutex);
        // Only the first stray event is kept; OffPool hands it to the check in StopServerMode.
        if (offPool && m_offPool.empty())
            m_offPool = event + " on " + std::string(thread.begin(), thread.end());
        m_events.push_back(event);
        m_changed.notify_all();
    }
    [[nodiscard]] bool WaitFor(const std::string& event, size_t count = 1) {
        std::unique_lock<std::mutex> hold(m_mutex);
        // Counts the events since the start of the test, so one that came earlier satisfies the
        // wait at once. To wait for a repeat, pass a higher count, as the forwarding test does
        // with 2. False means that TEST_WAIT_LIMIT ran out.
        return m_changed.wait_for(hold, TEST_WAIT_LIMIT, [&] {
            return size_t(std::count(m_events.begin(), m_events.end(), event)) >= count;
        });
    }
    // The events that begin with prefix, in order, without it.
    std::vector<std::string> Of(const std::string& prefix) const {
        std::lock_guard<std::mutex> hold(m_mutex);
        return StsInetServerTestStrip(m_events, prefix);
    }
    // Requests that a stopping manager ends at once end on the thread that
    // stops it.
    void StopChecking() { m_checking = false; }
    // The first event that came off the Socket pool, or empty.
    std::string OffPool() const {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_offPool;
    }

private:

    // Guards m_events and m_offPool, which pool threads write while the test's thread reads;
    // mutable so that the const readers can lock it.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
    std::atomic<bool> m_checking{true};
    std::string m_offPool;
};

// A body as events show it: short ones whole, long ones by their size.
std::string StsInetServerTestShow(const uint8_t* body, unsigned bytes) {
    // A body of 100 bytes is shown whole, one of 101 only by its size. Two long bodies of the same
    // size therefore look alike in the events.
    if (bytes > 100)
        return "<" + std::to_string(bytes) + " bytes>";
    return std::string(reinterpret_cast<const char*>(body), bytes);
}

// One side of the test: the name its events carry, what it does with a
// received message, and the connection info of the last accepted socket.
struct StsInetServerTestRole {
    std::string name;
    CStsInetServerTestEvents* events = nullptr;
    // Runs on the thread that delivers the message and is read without the lock, so a test sets it
    // before it sends the first request.
    std::function<void(IStsInetSocket*, IInetMsg*)> onMessage;
    // Guards accepted and acceptedFirst, which OnAccept writes and the tests read from another
    // thread.
    std::mutex lock;
    StsInetConnInfo accepted = {};
    std::string acceptedFirst;  // the command of the accepted first message
};

// One notify per socket. It turns callbacks into events named after the role, such as
// "front:accept" or "client:connect", in the list that the roles share.
class CStsInetServerTestConn final : public IStsInetSocketNotify {
public:
    CStsInetServerTestConn(IStsInetSocket* socket, StsInetServerTestRole* role)
        : IStsInetSocketNotify(socket), m_role(role) {}
    // Noted once the role has handled the message.
    void OnMessage(IInetMsg* msg) override {
        // The text is built before the handler runs and added after it. A test that has waited for
        // the event can thus read what the handler stored, such as the reply-to id of the slow
        // request.
        const std::string event = std::string("message:") + msg->GetCommand() + ":" +
                                  StsInetServerTestShow(msg->GetBody(), msg->GetBodyBytes());
        if (m_role->onMessage)
            m_role->onMessage(m_socket, msg);
        Note(event);
    }
    bool OnAccept(const StsInetConnInfo& info) override {
        {
            std::lock_guard<std::mutex> hold(m_role->lock);
            m_role->accepted = info;
            // The command is kept as text, so that no test has to follow firstMsg after OnAccept
            // has returned.
            m_role->acceptedFirst = info.firstMsg ? info.firstMsg->GetCommand() : "";
        }
        Note("accept");
        return true;
    }
    void OnConnect() override { Note("connect"); }
    // The platform socket may end a connection that closes while its accept
    // is still being completed on the thread that accepted it.
    void OnDisconnect() override { Note("disconnect", false); }
    void OnPeerActivity() override { Note("activity"); }

private:
    void Note(const std::string& what, bool poolOnly = true) {
        m_role->events->Add(m_role->name + ":" + what, poolOnly);
    }

    StsInetServerTestRole* m_role;
};

class CStsInetServerTestFactory final : public IStsInetSocketFactory {
public:
    explicit CStsInetServerTestFactory(StsInetServerTestRole* role) : m_role(role) {}
    IStsInetSocketNotify* Create(IStsInetSocket* socket) override {
        return new CStsInetServerTestConn(socket, m_role);
    }

private:
    StsInetServerTestRole* m_role;
};

// A request's notify: "<label>:message:<body>", "<label>:error:<code>:<text>"
// and "<label>:done".
class CStsInetServerTestTrans final : public IStsInetTransNotifyChecked {
public:
    // Has to be made with new, because OnTransDone deletes it. A label should not be a role's
    // name, or Of would mix the two kinds of event.
    CStsInetServerTestTrans(CStsInetServerTestEvents* events, const std::string& label, uint32_t flags)
        : IStsInetTransNotifyChecked(flags), m_events(events), m_label(label + ":") {}
    void OnTransMessage(IInetMsg* msg) override {
        m_events->Add(m_label + "message:" + StsInetServerTestShow(msg->GetBody(), msg->GetBodyBytes()));
    }
    void OnTransError(const StsError& error) override {
        // An error without text ends in a bare colon: code 13 gives "error:13:".
        m_events->Add(m_label + "error:" + std::to_string(error.code) + ":" + (error.text ? error.text : ""));
    }
    void OnTransDone() override {
        // Added before the delete, since both the label and the list pointer are members.
        m_events->Add(m_label + "done");
        delete this;
    }

private:
    CStsInetServerTestEvents* m_events;
    std::string m_label;
};

class CStsInetServerTestCount final : public IStsInetSocketEnum {
public:
    void OnSocket(IStsInetSocket*) override { ++sockets; }
    unsigned sockets = 0;
};

class CStsInetServerTestAccept final : public IStsAcceptMethod {
public:
    bool OnAccept(const VeltaAcceptRecord&) override { return true; }
    void OnSocketGone(const StsAddress&) override {}
};

// A reply whose body is text (built as the application builds one).
struct StsInetServerTestReply {
    // Sets no status line: ReplyOn finds no header bytes and starts a 200 itself. options must fit
    // the connection, as ReplyOn answers with an error when an HTTP client would get a non-HTTP
    // reply, or the reverse.
    explicit StsInetServerTestReply(const std::string& text, unsigned options = 0) : out(options) {
        out.PutText(text.data(), int(text.size()));
    }
    CInetMsgOut out;
};

// A built one-way "Test/<command>" message.
struct StsInetServerTestNotice {
    StsInetServerTestNotice(const char* command, const std::string& body,
                            const std::string& fill = std::string()) {
        out.SetRequest(command, "Test");
        // The fill is there to bring the head to a wanted size; StsInetServerTestSized works out
        // its length.
        if (!fill.empty())
            out.AddHeader("X-Fill", fill.c_str());
        out.PutText(body.data(), int(body.size()));
        out.EndHead();
    }
    CInetMsgOut out;
};

// "name=text" of each header of msg whose name begins with prefix, in order.
std::string StsInetServerTestHeaders(IInetMsg* msg, const std::string& prefix) {
    std::string found;
    for (IInetHeader* header = msg->GetFirstHeader(); header; header = header->GetNext()) {
        // The name is taken with its length, so it needs no terminator. Two matching headers give,
        // for example, "X-Trace-A=A,X-Trace-B=B".
        const std::string name(header->GetName(), header->GetNameBytes());
        if (name.compare(0, prefix.size(), prefix) == 0)
            found += (found.empty() ? "" : ",") + name + "=" + msg->GetHeaderText(header);
    }
    return found;
}

// Writes the failures to stderr (which the parent shows); whether there was
// one.
bool StsInetServerTestReport(const ::testing::TestPartResultArray& results) {
    // The result becomes the child's exit code: 1 after a failure, which the EXPECT_EXIT in
    // RunAsServer then reports in the parent.
    bool failed = false;
    for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult& result = results.GetTestPartResult(i);
        if (!result.failed())
            continue;
        failed = true;
        fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "", result.line_number(),
                result.message());
    }
    return failed;
}

// Base of the tests: RunAsServer starts the library and the front manager, the scenario adds
// clients with Client or Connected, drives them through Request and checks the shared event list,
// and StopServerMode takes the managers down again.
class StsInetServerTest : public ::testing::Test {
protected:
    StsInetServerTest() {
        const std::pair<StsInetServerTestRole*, const char*> roles[] = {
            {&m_front, "front"}, {&m_client, "client"}, {&m_back, "back"}, {&m_onward, "onward"},
            {&m_client2, "client2"}};
        // Every role writes to the one list, so the name in front of an event is what tells the
        // sides apart.
        for (const auto& [role, name] : roles) {
            role->name = name;
            role->events = &m_events;
        }
    }

    // Runs scenario in a child process whose library runs in a server mode:
    // the front manager (options) listens for connection type 400 on a
    // loopback port of its own.
    void RunAsServer(uint32_t frontOptions, const std::function<void()>& scenario) {
        const std::string style = GTEST_FLAG_GET(death_test_style);
        // With this style googletest runs the test program anew for the child instead of only
        // forking, so code before RunAsServer in a test body runs in both processes. The flag is
        // global, hence it is put back afterwards.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The catcher takes failures from other threads as well, since handlers with assertions
        // run on pool threads. It ends before the report, so the results are complete. An ASSERT
        // in the scenario leaves only the lambda, so StopServerMode still runs. _Exit then ends
        // the child without running destructors or exit handlers.
        EXPECT_EXIT(
            {
                // The child reports no events: its failures are caught and written out.
                ::testing::TestPartResultArray results;
                {
                    const ::testing::ScopedFakeTestPartResultReporter catcher(
                        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
                    StartServerMode();
                    m_frontManager = Listening(&m_front, STS_INET_SERVER_TEST_TYPE, frontOptions);
                    scenario();
                    StopServerMode();
                }
                std::_Exit(StsInetServerTestReport(results) ? 1 : 0);
            },
            ::testing::ExitedWithCode(0), "");
        GTEST_FLAG_SET(death_test_style, style);
    }

    // A manager of role that takes the connections of connType.
    IStsInetSocketManager* Listening(StsInetServerTestRole* role, uint32_t connType, uint32_t options) {
        IStsInetSocketManager* manager = Create(role, connType, options, 0);
        static_cast<CStsInetSocketManager*>(manager)->StartListening(
            &m_accept, connType, STS_INET_SERVER_TEST_BUILD, STS_INET_SERVER_TEST_PROGRAM, u"StsInetServerTest");
        return manager;
    }
    // A manager of role connected to the port, once both sides count the
    // connection among their connected ones. appIndex tells the managers of
    // this process apart.
    IStsInetSocketManager* Connected(StsInetServerTestRole* role, uint32_t connType, uint32_t options,
                                     uint32_t appIndex, IStsInetSocketManager* server) {
        IStsInetSocketManager* manager = Create(role, connType, options, appIndex);
        const NetAddress address = IoSocketTestLoopback(m_port);
        manager->ConnectAddresses(1, &address, 0);
        // Waits for the first connect event of the role, so a role is meant to be connected once
        // per test.
        EXPECT_TRUE(m_events.WaitFor(role->name + ":connect"));
        // The server's count is compared for equality, so this assumes that earlier connections
        // are still up. In the limit test the first call expects 1 and the second 2.
        const unsigned accepted = ++m_accepts[server];
        EXPECT_TRUE(TestWaitUntil("the accepted socket", [&] { return ConnectedCount(server) == accepted; }));
        return manager;
    }
    IStsInetSocketManager* Client(uint32_t options = 0) {
        // Index 7 comes back as peer.appIndex in the accept and reply-to tests.
        return Connected(&m_client, STS_INET_SERVER_TEST_TYPE, options, 7, m_frontManager);
    }
    static unsigned ConnectedCount(IStsInetSocketManager* manager) {
        CStsInetServerTestCount count;
        manager->EnumSockets(&count, true, 0);
        return count.sockets;
    }
    void Request(IStsInetSocketManager* manager, const std::string& label, uint32_t flags,
                 uint32_t timeoutMs = STS_INET_DEFAULT_TIMEOUT, const char* command = "Get") {
        StsInetServerTestNotice request(command, "<Request/>");
        // The notify frees itself when the request is done. With the default command the front's
        // event begins with "front:message:Get:".
        manager->SendTransaction(&request.out, new CStsInetServerTestTrans(&m_events, label, flags), timeoutMs);
    }
    static std::string AddressText(IStsInetSocketManager* manager) {
        return static_cast<CStsInetSocketManager*>(manager)->AddressText();
    }

    // Deadlines follow this clock: a record with 5000 ms has exactly 3000 left after
    // RunUntil(2000). Exact checks like that would not hold with real time.
    CStsTestClock m_clock;
    CStsInetServerTestEvents m_events;
    StsInetServerTestRole m_front;
    StsInetServerTestRole m_client;
    StsInetServerTestRole m_back;    // a second listening service
    StsInetServerTestRole m_onward;  // the front's manager towards it
    StsInetServerTestRole m_client2;
    IStsInetSocketManager* m_frontManager = nullptr;
    uint16_t m_port = 0;

private:
    IStsInetSocketManager* Create(StsInetServerTestRole* role, uint32_t connType, uint32_t options,
                                  uint32_t appIndex) {
        // The manager gets a bare pointer to the factory, so m_factories keeps it alive until
        // after the managers are destroyed.
        m_factories.push_back(std::make_unique<CStsInetServerTestFactory>(role));
        IStsInetSocketManager* manager = StsInetSocketManagerCreate(
            u"StsInetServerTest", m_factories.back().get(), connType, 0, 0, options, 4096,
            STS_INET_SERVER_TEST_BUILD, STS_INET_SERVER_TEST_PROGRAM, appIndex);
        // The order of creation matters: StopServerMode goes through this list backwards.
        m_managers.push_back(manager);
        return manager;
    }
    void StartServerMode() {
        char pattern[] = "/tmp/StsInetServerTestXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        // Given before the library starts, so that its user data goes to a fresh directory, which
        // StopServerMode removes.
        ASSERT_TRUE(PlatformSetUserDataPath(TestWiden(m_root.string()).c_str()));
        StsMainInitialize(1, "StsInetServerTest", 1, APPMODE_SERVER_NO_PORTS, 0, nullptr);
        StsMainStart();
        // Port 0 lets the system choose a free port, so test processes running side by side do not
        // collide; the number chosen lands in m_port.
        m_portListener = IoListenPort(0, nullptr, &m_port, IoSocketTestLoopback(0), 0, 0);
        ASSERT_NE(m_portListener, nullptr);
    }
    void StopServerMode() {
        // Has to come before the first StartCleanup, because requests ended by a stopping manager
        // note their events on this thread.
        m_events.StopChecking();
        // Last created goes first, which takes clients down before the front they are connected
        // to. Each manager is waited for until QueryDestroy allows Destroy, and only then is the
        // next one stopped.
        for (auto manager = m_managers.rbegin(); manager != m_managers.rend(); ++manager) {
            (*manager)->StartCleanup();
            EXPECT_TRUE(TestWaitUntil("the manager may go", [&] { return (*manager)->QueryDestroy(); }));
            (*manager)->Destroy();
        }
        IoListenPortClose(m_portListener);
        // An event caught off the pool earlier stays recorded, so this check still works after
        // StopChecking.
        EXPECT_EQ(m_events.OffPool(), "");
        std::filesystem::remove_all(m_root);
    }

    CStsInetServerTestAccept m_accept;
    std::vector<std::unique_ptr<CStsInetServerTestFactory>> m_factories;
    std::vector<IStsInetSocketManager*> m_managers;
    std::map<IStsInetSocketManager*, unsigned> m_accepts;
    Io::CPortListenerNotify* m_portListener = nullptr;
    std::filesystem::path m_root;
};

TEST_F(StsInetServerTest, ConnectionThroughTheListenerIsAnsweredOnItsSocket) {
    RunAsServer(0, [&] {
        m_front.onMessage = [](IStsInetSocket* socket, IInetMsg* msg) {
            StsInetServerTestReply reply("<Reply>yes</Reply>");
            // Without transaction routing the id is the client's own, and the reply goes back on
            // the socket that brought the request.
            socket->Reply(msg->GetTxnId(), STS_INET_SERVER_TEST_OK, &reply.out);
        };
        IStsInetSocketManager* client = Client();
        Request(client, "a", STS_TRANS_EXPECT_ONE);
        ASSERT_TRUE(m_events.WaitFor("a:done"));
        EXPECT_EQ(m_events.Of("a:"), (std::vector<std::string>{"message:<Reply>yes</Reply>", "done"}));
        // The front notes a message only after its handler returns, so the client may be done
        // first; this wait covers that.
        ASSERT_TRUE(m_events.WaitFor("front:message:Get:<Request/>"));
        std::lock_guard<std::mutex> hold(m_front.lock);
        const StsInetConnInfo& info = m_front.accepted;
        // A manager's connection opens with a Connect message, which the trace test shows as "P
        // /Sts/Connect STS/1.0".
        EXPECT_EQ(m_front.acceptedFirst, "Connect");
        EXPECT_EQ(info.connType, STS_INET_SERVER_TEST_TYPE);
        EXPECT_EQ(info.program, STS_INET_SERVER_TEST_PROGRAM);
        EXPECT_EQ(info.build, STS_INET_SERVER_TEST_BUILD);
        // Both ends live in this child process, so the peer's process id is its own.
        EXPECT_EQ(info.process, uint32_t(getpid()));
        EXPECT_EQ(info.peer.appIndex, 7u);
        EXPECT_EQ(info.notifyFlags, 0u);
    });
}

// Whether the connection of this process whose local port is port sends
// without delay (TCP_NODELAY); -1 when there is none.
int StsInetServerTestNoDelay(uint16_t port) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t bytes = sizeof(local);
        // Keeps only sockets whose local port matches. The client's end has the port as its peer
        // port, so it is passed over, though it is in this process as well. Descriptors that are
        // not sockets fail in getsockname.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &bytes) || local.sin_family != AF_INET ||
            ntohs(local.sin_port) != port)
            continue;
        // getsockname has overwritten the length, so it is set again before the next call.
        bytes = sizeof(peer);
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &bytes))
            continue;  // the listening socket
        int noDelay = 0;
        bytes = sizeof(noDelay);
        getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &bytes);
        return noDelay ? 1 : 0;
    }
    return -1;
}

// The port's settings (none: Nagle flag 0) apply to accepted connections too.
TEST_F(StsInetServerTest, AcceptedConnectionSendsWithoutDelay) {
    RunAsServer(0, [&] {
        Client();
        EXPECT_EQ(StsInetServerTestNoDelay(m_port), 1);
    });
}

// What the front answers to one request (by its reply-to id) and what the
// request's notify hears.
struct StsInetServerReplyCase {
    // The command picks the case in the front's handler and also labels the request, so it must be
    // unique in the table.
    const char* command;
    uint32_t flags;
    std::function<void(IStsInetSocketManager*, IInetMsg*)> answer;
    std::vector<std::string> heard;
};

// Sends non-final parts only. ReplyOn keeps the record between them, and the caller has to end the
// series with a reply of another code.
void StsInetServerTestSeries(IStsInetSocketManager* manager, uint32_t id, std::initializer_list<const char*> parts) {
    StsError more = {};
    more.code = STS_INET_ERR_SERIES;
    for (const char* part : parts) {
        StsInetServerTestReply reply(part);
        manager->Reply(id, more, &reply.out);
    }
}

TEST_F(StsInetServerTest, RepliesThroughTheManagerAreNumberedAndChecked) {
    StsError refused = {};
    // The text stays null, so the notify hears "error:13:" unless ReplyErrorf formats one.
    refused.code = 13;
    refused.module = 7;
    const StsInetServerReplyCase cases[] = {
        {"Final", STS_TRANS_EXPECT_ONE,
         [](IStsInetSocketManager* manager, IInetMsg* msg) {
             StsInetServerTestReply reply("one");
             manager->Reply(msg->GetTxnId(), STS_INET_SERVER_TEST_OK, &reply.out);
         },
         {"message:one", "done"}},
        // Numbered 1, 2 and a final 3: a series notify admits nothing else.
        {"Series", STS_TRANS_EXPECT_SERIES,
         [](IStsInetSocketManager* manager, IInetMsg* msg) {
             StsInetServerTestSeries(manager, msg->GetTxnId(), {"one", "two"});
             StsInetServerTestReply reply("three");
             manager->Reply(msg->GetTxnId(), STS_INET_SERVER_TEST_OK, &reply.out);
         },
         {"message:one", "message:two", "message:three", "done"}},
        {"Error", STS_TRANS_EXPECT_ONE,
         [&](IStsInetSocketManager* manager, IInetMsg* msg) { manager->Reply(msg->GetTxnId(), refused, nullptr); },
         {"error:13:", "done"}},
        // A final error never sends the message.
        {"ErrorWithMessage", STS_TRANS_EXPECT_ONE,
         [&](IStsInetSocketManager* manager, IInetMsg* msg) {
             StsInetServerTestReply reply("hidden");
             manager->Reply(msg->GetTxnId(), refused, &reply.out);
         },
         {"error:13:", "done"}},
        {"Pass", STS_TRANS_EXPECT_PASS,
         [](IStsInetSocketManager* manager, IInetMsg* msg) {
             // Success without a message travels as an error record of code 0, which is why the
             // notify hears an error and no message.
             manager->Reply(msg->GetTxnId(), STS_INET_SERVER_TEST_OK, nullptr);
         },
         {"error:0:", "done"}},
        {"Formatted", STS_TRANS_EXPECT_ONE,
         [&](IStsInetSocketManager* manager, IInetMsg* msg) { manager->ReplyErrorf(msg, refused, "refused %d", 5); },
         {"error:13:refused 5", "done"}},
        {"SeriesEndsInError", STS_TRANS_EXPECT_SERIES,
         [&](IStsInetSocketManager* manager, IInetMsg* msg) {
             // The part is number 1 and the error that ends the series number 2; the notify gets
             // both and then one done.
             StsInetServerTestSeries(manager, msg->GetTxnId(), {"one"});
             manager->Reply(msg->GetTxnId(), refused, nullptr);
         },
         {"message:one", "error:13:", "done"}},
    };
    RunAsServer(STS_MGR_FLAG_ENABLE_TRANS_ROUTING, [&] {
        m_front.onMessage = [&](IStsInetSocket*, IInetMsg* msg) {
            for (const StsInetServerReplyCase& c : cases) {
                if (std::string(c.command) == msg->GetCommand())
                    c.answer(m_frontManager, msg);
            }
        };
        IStsInetSocketManager* client = Client();
        for (const StsInetServerReplyCase& c : cases) {
            Request(client, c.command, c.flags, STS_INET_DEFAULT_TIMEOUT, c.command);
            ASSERT_TRUE(m_events.WaitFor(std::string(c.command) + ":done")) << c.command;
            EXPECT_EQ(m_events.Of(std::string(c.command) + ":"), c.heard) << c.command;
        }
    });
}

TEST_F(StsInetServerTest, ReplyToRecordKeepsTheRequesterUntilItsDeadline) {
    RunAsServer(STS_MGR_FLAG_ENABLE_TRANS_ROUTING, [&] {
        std::atomic<uint32_t> replyToId{0};
        m_front.onMessage = [&](IStsInetSocket*, IInetMsg* msg) {
            // Only the slow request is left unanswered; its id is kept so the test can look at the
            // record and answer too late. Others get a success at once.
            if (std::string(msg->GetCommand()) == "Slow")
                replyToId = msg->GetTxnId();
            else
                m_frontManager->Reply(msg->GetTxnId(), STS_INET_SERVER_TEST_OK, nullptr);
        };
        // A record made by hand takes the first id.
        StsInetReplyInfo made = {};
        made.txnId = 99;
        // The deadline is 500 on the test clock, so this record is no longer found when time
        // reaches 2000 below.
        made.timeLeftMs = 500;
        StrCopy(made.replyTo, "elsewhere", sizeof(made.replyTo));
        const uint32_t madeId = m_frontManager->AddReplyTo(made);
        StsInetReplyInfo info;
        ASSERT_TRUE(m_frontManager->GetReplyInfo(&info, madeId));
        EXPECT_EQ(info.txnId, 99u);
        EXPECT_STREQ(info.replyTo, "elsewhere");
        EXPECT_EQ(info.timeLeftMs, 500);

        IStsInetSocketManager* client = Client(STS_MGR_FLAG_ENABLE_TRANS_ROUTING);
        // Sent at time 0 with 5000 ms, both on the client's side and in the front's record. Later
        // only the front's deadline is moved.
        Request(client, "slow", STS_TRANS_EXPECT_ONE, 5000, "Slow");
        ASSERT_TRUE(m_events.WaitFor("front:message:Slow:<Request/>"));
        const uint32_t id = replyToId;
        EXPECT_NE(id, madeId);
        ASSERT_TRUE(m_frontManager->GetReplyInfo(&info, id));
        EXPECT_EQ(info.txnId, 1u);  // the client's own id
        EXPECT_EQ(info.replyTo, AddressText(client));
        EXPECT_STREQ(info.protocol, "");
        EXPECT_EQ(info.timeLeftMs, 5000);
        EXPECT_EQ(info.connType, STS_INET_SERVER_TEST_TYPE);
        EXPECT_EQ(info.program, STS_INET_SERVER_TEST_PROGRAM);
        EXPECT_EQ(info.build, STS_INET_SERVER_TEST_BUILD);
        EXPECT_EQ(info.process, uint32_t(getpid()));
        EXPECT_EQ(info.peer.appIndex, 7u);

        ASSERT_TRUE(m_clock.RunUntil(2000));
        ASSERT_TRUE(m_frontManager->GetReplyInfo(&info, id));
        EXPECT_EQ(info.timeLeftMs, 3000);
        EXPECT_FALSE(m_frontManager->GetReplyInfo(&info, madeId));
        // Moves the deadline from 5000 to 2000 + 1000 = 3000, which is why time then goes to 3001.
        m_frontManager->SetReplyTimeout(id, 1000);
        ASSERT_TRUE(m_frontManager->GetReplyInfo(&info, id));
        EXPECT_EQ(info.timeLeftMs, 1000);

        // Past its deadline the record is gone: the reply sends nothing.
        ASSERT_TRUE(m_clock.RunUntil(3001));
        EXPECT_FALSE(m_frontManager->GetReplyInfo(&info, id));
        // A failed lookup blanks the struct, so the id 1 from the lookup before is gone.
        EXPECT_EQ(info.txnId, 0u);
        StsInetServerTestReply late("late");
        m_frontManager->Reply(id, STS_INET_SERVER_TEST_OK, &late.out);
        // A reply sent now comes after anything the late one sent.
        Request(client, "next", STS_TRANS_EXPECT_PASS);
        ASSERT_TRUE(m_events.WaitFor("next:done"));
        EXPECT_TRUE(m_events.Of("slow:").empty());
        // The client's own deadline of 5000 was not touched by SetReplyTimeout, so its notify gets
        // the error only now.
        ASSERT_TRUE(m_clock.RunUntil(5000));
        ASSERT_TRUE(m_events.WaitFor("slow:done"));
        EXPECT_EQ(m_events.Of("slow:"), (std::vector<std::string>{"error:42:", "done"}));
    });
}

// A Reply-To value or protocol at or over its buffer is cut to one less
// than the buffer, terminated.
TEST_F(StsInetServerTest, ReplyToValuesAreCutToTheirBuffers) {
    RunAsServer(STS_MGR_FLAG_ENABLE_TRANS_ROUTING, [&] {
        std::mutex lock;
        std::vector<std::pair<std::string, std::string>> heard;  // reply-to, protocol
        m_front.onMessage = [&](IStsInetSocket*, IInetMsg* msg) {
            StsInetReplyInfo info;
            if (m_frontManager->GetReplyInfo(&info, msg->GetTxnId())) {
                std::lock_guard<std::mutex> hold(lock);
                // strnlen keeps the read inside the buffer even if the terminator were missing,
                // and the comparison would then show a value one too long.
                heard.emplace_back(std::string(info.replyTo, strnlen(info.replyTo, sizeof(info.replyTo))),
                                   std::string(info.protocol, strnlen(info.protocol, sizeof(info.protocol))));
            }
            // The handler adds to heard before it replies. Once the client is done, the entry is
            // therefore there to read.
            m_frontManager->Reply(msg->GetTxnId(), STS_INET_SERVER_TEST_OK, nullptr);
        };
        IStsInetSocketManager* client = Client();
        // One char short of the buffer, exactly its size, and over it. Only the first fits whole
        // with its terminator.
        const struct {
            size_t addressChars;
            size_t protocolChars;
        } cases[] = {
            {STS_INET_ADDRESS_CHARS - 1, STS_INET_PROTOCOL_CHARS - 1},
            {STS_INET_ADDRESS_CHARS, STS_INET_PROTOCOL_CHARS},
            {STS_INET_ADDRESS_CHARS + 50, STS_INET_PROTOCOL_CHARS + 5},
        };
        for (size_t i = 0; i < std::size(cases); ++i) {
            // Each round uses other letters, a, b, c and P, Q, R, so a value left from an earlier
            // round would not pass.
            const std::string address(cases[i].addressChars, char('a' + i));
            const std::string protocol(cases[i].protocolChars, char('P' + i));
            StsInetServerTestNotice request("Get", "<Request/>");
            request.out.BeginHeader(INET_REPLY_TO);
            request.out.AddValue(address.c_str());
            request.out.AddParam("protocol", protocol.c_str());
            request.out.EndHeader();
            const std::string label = "cut" + std::to_string(i);
            client->SendTransaction(&request.out, new CStsInetServerTestTrans(&m_events, label, STS_TRANS_EXPECT_ONE),
                                    STS_INET_DEFAULT_TIMEOUT);
            ASSERT_TRUE(m_events.WaitFor(label + ":done"));
            std::lock_guard<std::mutex> hold(lock);
            ASSERT_EQ(heard.size(), i + 1);
            EXPECT_EQ(heard[i].first, address.substr(0, STS_INET_ADDRESS_CHARS - 1)) << i;
            EXPECT_EQ(heard[i].second, protocol.substr(0, STS_INET_PROTOCOL_CHARS - 1)) << i;
        }
    });
}

TEST_F(StsInetServerTest, PrepareForwardTakesTheRecordIntoARequest) {
    RunAsServer(STS_MGR_FLAG_ENABLE_TRANS_ROUTING, [&] {
        std::mutex lock;
        std::vector<uint32_t> replyToIds;
        m_front.onMessage = [&](IStsInetSocket*, IInetMsg* msg) {
            std::lock_guard<std::mutex> hold(lock);
            // Ids are in order of arrival, so index 0 belongs to the request with the client's id
            // 1.
            replyToIds.push_back(msg->GetTxnId());
        };
        IStsInetSocketManager* client = Client(STS_MGR_FLAG_ENABLE_TRANS_ROUTING);
        Request(client, "first", STS_TRANS_EXPECT_ONE);
        Request(client, "second", STS_TRANS_EXPECT_ONE);
        // Both events are noted after the handler has returned, so replyToIds is filled and is
        // read below without the lock.
        ASSERT_TRUE(m_events.WaitFor("front:message:Get:<Request/>", 2));
        const struct {
            uint32_t atMs;
            uint32_t txnId;
            uint32_t timeoutOnWire;  // 0: none
        } cases[] = {{0, 1, 0}, {1, 2, 29999}};
        // At time 0 the whole default of 30000 ms is left and no timeout is written. At time 1 the
        // second record has 29999 left, which has to be stated.
        for (size_t i = 0; i < std::size(cases); ++i) {
            ASSERT_TRUE(m_clock.RunUntil(cases[i].atMs));
            const uint32_t id = replyToIds[i];
            StsInetServerTestNotice forward("Onward", "<Request/>");
            ASSERT_TRUE(m_frontManager->PrepareForward(&forward.out, id)) << i;
            // The record is taken.
            EXPECT_FALSE(m_frontManager->PrepareForward(&forward.out, id));
            // Read back the way a receiver would, since the headers that matter are those in the
            // built bytes.
            CInetMsg parsed;
            ASSERT_TRUE(parsed.ParseBuilder(&forward.out));
            EXPECT_TRUE(parsed.IsRequest());
            EXPECT_STREQ(parsed.GetCommand(), "Onward");
            EXPECT_EQ(parsed.GetTxnId(), cases[i].txnId);
            EXPECT_EQ(parsed.GetTimeout(), cases[i].timeoutOnWire) << i;
            IInetValue* replyTo = parsed.FindValue(INET_REPLY_TO);
            ASSERT_NE(replyTo, nullptr);
            EXPECT_EQ(std::string(replyTo->GetText(), replyTo->GetBytes()), AddressText(client));
        }
    });
}

// The front forwards a request to a back service through a manager of its
// own; the back replies to the first requester, and the reply comes back to
// the front's manager addressed to another: with
// STS_MGR_FLAG_PASS_ROUTED_REPLIES the application sees it and passes it on
// to the requester, without the flag it is only peer activity.
struct StsInetServerRouteCase {
    const char* name;
    uint32_t onwardOptions;
    const char* awaited;  // the event that shows where the reply went
    std::vector<std::string> heard;
};

class StsInetServerRouteTest : public StsInetServerTest,
                               public ::testing::WithParamInterface<StsInetServerRouteCase> {};

TEST_P(StsInetServerRouteTest, ForwardedRequestIsAnsweredToItsRequester) {
    const StsInetServerRouteCase& param = GetParam();
    RunAsServer(STS_MGR_FLAG_ENABLE_TRANS_ROUTING, [&] {
        IStsInetSocketManager* backManager =
            Listening(&m_back, STS_INET_SERVER_TEST_BACK_TYPE, STS_MGR_FLAG_ENABLE_TRANS_ROUTING);
        IStsInetSocketManager* onwardManager =
            Connected(&m_onward, STS_INET_SERVER_TEST_BACK_TYPE, param.onwardOptions, 8, backManager);
        IStsInetSocketManager* client = Client(STS_MGR_FLAG_ENABLE_TRANS_ROUTING);
        std::atomic<int32_t> backTimeLeft{0};
        // Written by the back's handler and read after its message event, which is noted once the
        // handler has returned.
        std::string backReplyTo;

        m_front.onMessage = [&](IStsInetSocket*, IInetMsg* msg) {
            StsInetReplyInfo info;
            ASSERT_TRUE(m_frontManager->GetReplyInfo(&info, msg->GetTxnId()));
            StsInetServerTestNotice forward("Lookup", "<Forwarded/>");
            // Ids belong to one manager, so the front's record is copied into onwardManager and
            // forwarded from there. GetReplyInfo only copies, so the front's own record is not
            // used up by this.
            onwardManager->Forward(onwardManager->AddReplyTo(info), &forward.out);
        };
        m_back.onMessage = [&](IStsInetSocket*, IInetMsg* msg) {
            StsInetReplyInfo info;
            ASSERT_TRUE(backManager->GetReplyInfo(&info, msg->GetTxnId()));
            backTimeLeft = info.timeLeftMs;
            backReplyTo = info.replyTo;
            StsInetServerTestReply reply("<Reply>from back</Reply>");
            // The reply carries the client's address in its To header but leaves on the back's
            // only connection, the one from onwardManager.
            backManager->Reply(msg->GetTxnId(), STS_INET_SERVER_TEST_OK, &reply.out);
        };
        m_onward.onMessage = [&](IStsInetSocket*, IInetMsg* msg) {
            // The relayed copy names no socket; Send picks the first usable one, and the client's
            // is the only connection the front has.
            CInetMsgOut relay(static_cast<CInetMsg*>(msg), 0);
            relay.EndHead();
            m_frontManager->Send(&relay);
        };

        Request(client, "routed", STS_TRANS_EXPECT_ONE, 20000);
        ASSERT_TRUE(m_events.WaitFor("back:message:Lookup:<Forwarded/>"));
        // The clock has not moved since the request, so the full 20000 ms arrive at the back
        // through two managers.
        EXPECT_EQ(backTimeLeft, 20000);
        EXPECT_EQ(backReplyTo, AddressText(client));
        ASSERT_TRUE(m_events.WaitFor(param.awaited));
        // Changes nothing for the passed reply, which is already done. In the other case it brings
        // the request to its deadline and so to error 42.
        ASSERT_TRUE(m_clock.RunUntil(20000));
        ASSERT_TRUE(m_events.WaitFor("routed:done"));
        EXPECT_EQ(m_events.Of("routed:"), param.heard);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StsInetServerRouteTest,
    ::testing::Values(StsInetServerRouteCase{"Passed", STS_MGR_FLAG_PASS_ROUTED_REPLIES, "routed:done",
                                             {"message:<Reply>from back</Reply>", "done"}},
                      StsInetServerRouteCase{"Matched", 0, "onward:activity", {"error:42:", "done"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// HTTP connections: replies keep the order of the requests.

// What a plain HTTP client sends first: who it is, its connection marked as
// HTTP (notify flag 1), and a second request right behind the first.
constexpr char STS_INET_SERVER_TEST_HTTP_REQUESTS[] =
    "GET /Test/First HTTP/1.1\r\n"
    "X-Sts-Connect: 400;address=127.0.0.1;process=5;program=101;build=1002;notify=1\r\n\r\n"
    "GET /Test/Second HTTP/1.1\r\n\r\n";

struct StsInetServerTestHttpReply {
    unsigned status;
    std::string body;
};

// The replies read from a plain socket until count have come or the stream
// ends.
std::vector<StsInetServerTestHttpReply> StsInetServerTestReadReplies(int fd, size_t count) {
    std::vector<StsInetServerTestHttpReply> replies;
    // One parser for the whole stream: it keeps a partly received reply between two reads.
    CInetMsg msg;
    uint8_t chunk[4096];
    while (replies.size() < count && IoSocketTestPoll(fd, POLLIN)) {
        const ssize_t got = recv(fd, chunk, sizeof(chunk), 0);
        if (got <= 0)
            break;
        uint8_t* at = chunk;
        unsigned left = unsigned(got);
        // One read may bring more than one reply, or part of one. used says how far the parser
        // got; the rest of the chunk belongs to the next reply.
        while (left) {
            bool complete = false;
            unsigned used = 0;
            if (!msg.Parse(&complete, &used, at, left))
                return replies;
            at += used;
            left -= used;
            if (!complete)
                break;
            // The body is copied into a string before Reset readies the parser for the next reply.
            replies.push_back({msg.GetStatusCode(), StsInetServerTestShow(msg.GetBody(), msg.GetBodyBytes())});
            msg.Reset();
        }
    }
    return replies;
}

struct StsInetServerHttpCase {
    const char* name;
    // Ids are those the socket gives, 1 for the first request and 2 for the second.
    std::vector<uint32_t> answered;  // when the second request comes, in order
    std::vector<unsigned> statuses;
    std::vector<std::string> bodyParts;  // one each reply's body holds
};

class StsInetServerHttpTest : public StsInetServerTest,
                              public ::testing::WithParamInterface<StsInetServerHttpCase> {};

TEST_P(StsInetServerHttpTest, RepliesGoOutInRequestOrder) {
    const StsInetServerHttpCase& param = GetParam();
    RunAsServer(0, [&] {
        m_front.onMessage = [&](IStsInetSocket* socket, IInetMsg* msg) {
            m_events.Add("front:id:" + std::to_string(msg->GetTxnId()));
            // Nothing is answered until the second request is here, so both are open and a wrong
            // order is possible.
            if (std::string(msg->GetCommand()) != "Second")
                return;
            for (uint32_t id : param.answered) {
                // Without INET_OUT_HTTP, ReplyOn would replace the reply with an error about a
                // non-HTTP response.
                StsInetServerTestReply reply(id == 1 ? "first" : "second", INET_OUT_HTTP);
                socket->Reply(id, STS_INET_SERVER_TEST_OK, &reply.out);
            }
        };
        const int peer = IoSocketTestRawConnect(m_port);
        IoSocketTestRawWrite(peer, STS_INET_SERVER_TEST_HTTP_REQUESTS);
        // In the out-of-order case only one reply is awaited, the 400 that takes the place of the
        // answer to request 2.
        const std::vector<StsInetServerTestHttpReply> replies =
            StsInetServerTestReadReplies(peer, param.statuses.size());
        ASSERT_EQ(replies.size(), param.statuses.size());
        for (size_t i = 0; i < replies.size(); ++i) {
            EXPECT_EQ(replies[i].status, param.statuses[i]) << i;
            // Searched for instead of compared, since the body of an error reply need not consist
            // of the text alone.
            EXPECT_NE(replies[i].body.find(param.bodyParts[i]), std::string::npos) << replies[i].body;
        }
        // Requests on an HTTP connection get the socket's ids.
        EXPECT_EQ(m_events.Of("front:id:"), (std::vector<std::string>{"1", "2"}));
        {
            std::lock_guard<std::mutex> hold(m_front.lock);
            EXPECT_EQ(m_front.accepted.connType, STS_INET_SERVER_TEST_TYPE);
            // Comes from notify=1 in the raw request.
            EXPECT_EQ(m_front.accepted.notifyFlags, uint32_t(STS_INET_NOTIFY_HTTP));
        }
        close(peer);
        ASSERT_TRUE(m_events.WaitFor("front:disconnect"));
    });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StsInetServerHttpTest,
    ::testing::Values(StsInetServerHttpCase{"InOrder", {1, 2}, {200, 200}, {"first", "second"}},
                      StsInetServerHttpCase{"OutOfOrder", {2}, {400}, {"Out of order http response"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Trace hooks

// A trace hook that notes each call as "<options>|<hook>:<call>:..." and, where
// it may annotate, adds the header "X-Trace-<hook>" and puts its mark into
// its byte of the trace context.
class CStsInetServerTestTrace final : public IStsInetTraceNotify {
public:
    // index is the hook's own byte in the shared trace context, so two hooks need different ones.
    CStsInetServerTestTrace(const std::string& name, unsigned index, TTestRecorder<std::string>* calls)
        : m_name(name), m_index(index), m_calls(calls) {}

    void OnSend(CInetMsgOut* msg, const StsInetConnInfo&, uint32_t options) override {
        // Zero-filled and read one byte short, so at most 63 bytes are taken; the note ends at the
        // first carriage return.
        char line[64] = {};
        const unsigned bytes = msg->ReadMessage(line, 0, sizeof(line) - 1);
        Note(options, "send:" + std::string(line, std::find(line, line + bytes, '\r')));
    }
    bool WantsToAnnotate(CInetMsgOut*, StsInetTraceInfo* replyTo, StsInetTraceInfo* trans, uint32_t) override {
        // A one-way message from Send1 comes with both pointers null and gets no header. In the
        // expected calls below, the Connect message has no annotate note either.
        return replyTo || trans;
    }
    void Annotate(CInetMsgOut* msg, StsInetTraceInfo* replyTo, StsInetTraceInfo* trans, uint32_t options) override {
        msg->AddHeader(("X-Trace-" + m_name).c_str(), m_name.c_str());
        StsInetTraceInfo* info = trans ? trans : replyTo;
        // The mark is left in the context and has to come back with the reply: OnReceive shows the
        // first two bytes, "AB" when both hooks have run.
        info->context[m_index] = uint8_t(m_name[0]);
        Note(options, std::string("annotate:") + (trans ? "trans:" : "replyTo:") + Ids(*info) + ":" + info->path);
    }
    void OnReceive(IInetMsg* msg, const StsInetConnInfo&, StsInetTraceInfo* replyTo, StsInetTraceInfo* trans,
                   uint32_t options) override {
        std::string call = "receive:" + Path(msg);
        if (trans)
            call += ":trans:" + Ids(*trans) + ":" + std::string(reinterpret_cast<const char*>(trans->context), 2);
        if (replyTo)
            call += ":replyTo";
        Note(options, call);
    }
    void OnReceiveDone(IInetMsg* msg, const StsInetConnInfo&, uint32_t options) override {
        Note(options, "done:" + Path(msg));
    }

private:
    static std::string Ids(const StsInetTraceInfo& info) {
        return std::to_string(info.txnId) + ":" + std::to_string(info.replyToId);
    }
    static std::string Path(IInetMsg* msg) {
        if (!msg->IsRequest())
            return std::to_string(msg->GetStatusCode());
        return std::string(msg->GetProtocol()) + "/" + msg->GetCommand();
    }
    void Note(uint32_t options, const std::string& call) {
        // Client and front call the hooks from different threads, so their notes may interleave;
        // the options in front let StsInetServerTestCallsOf sort them out.
        m_calls->Add(std::to_string(options) + "|" + m_name + ":" + call);
    }

    std::string m_name;
    unsigned m_index;
    TTestRecorder<std::string>* m_calls;
};

// The calls noted with options, without them.
std::vector<std::string> StsInetServerTestCallsOf(TTestRecorder<std::string>* calls, uint32_t options) {
    return StsInetServerTestStrip(calls->Records(), std::to_string(options) + "|");
}

TEST_F(StsInetServerTest, TraceHooksSeeEachSideInTheOrderTheyWereAdded) {
    // Has to differ from the front's options, or the notes of the two sides could not be
    // separated.
    constexpr uint32_t CLIENT_OPTIONS = STS_MGR_FLAG_ENABLE_TRANS_ROUTING | STS_MGR_FLAG_MANAGER_TRANS;
    RunAsServer(STS_MGR_FLAG_ENABLE_TRANS_ROUTING, [&] {
        TTestRecorder<std::string> calls;
        CStsInetServerTestTrace first("A", 0, &calls);
        CStsInetServerTestTrace second("B", 1, &calls);
        // Added before the client connects, so the Connect message is seen too.
        StsInetTraceAdd(&first);
        StsInetTraceAdd(&second);
        std::atomic<uint32_t> replyToId{0};
        m_front.onMessage = [&](IStsInetSocket*, IInetMsg* msg) {
            m_events.Add("front:headers:" + StsInetServerTestHeaders(msg, "X-Trace-"));
            replyToId = msg->GetTxnId();
            StsInetServerTestReply reply("<Reply/>");
            m_frontManager->Reply(msg->GetTxnId(), STS_INET_SERVER_TEST_OK, &reply.out);
        };
        IStsInetSocketManager* client = Client(CLIENT_OPTIONS);
        Request(client, "traced", STS_TRANS_EXPECT_ONE);
        ASSERT_TRUE(m_events.WaitFor("traced:done"));
        EXPECT_EQ(m_events.Of("front:headers:"), (std::vector<std::string>{"X-Trace-A=A,X-Trace-B=B"}));
        // The front's last call may come after the client's.
        ASSERT_TRUE(calls.Wait(20));
        const std::string id = std::to_string(replyToId);
        const std::vector<std::string> both = {"A:", "B:"};
        // Spells out that each step reaches A before B. The lists below have 4 and 6 steps, so two
        // hooks give 8 + 12 = 20 calls, the number waited for above.
        auto each = [&](const std::vector<std::string>& calls) {
            std::vector<std::string> expanded;
            for (const std::string& call : calls) {
                for (const std::string& hook : both)
                    expanded.push_back(hook + call);
            }
            return expanded;
        };
        // The client's hooks annotate with transaction id 0 and see the reply under id 1: the id
        // is not yet there when they annotate.
        EXPECT_EQ(StsInetServerTestCallsOf(&calls, CLIENT_OPTIONS),
                  each({"send:P /Sts/Connect STS/1.0", "annotate:trans:0:0:", "send:P /Test/Get STS/1.0",
                        "receive:200:trans:1:0:AB"}));
        // Here the ids are the client's id 1 and the front's reply-to id, and the path is the
        // client's address taken from the record.
        EXPECT_EQ(StsInetServerTestCallsOf(&calls, STS_MGR_FLAG_ENABLE_TRANS_ROUTING),
                  each({"receive:Sts/Connect", "done:Sts/Connect", "receive:Test/Get",
                        "annotate:replyTo:1:" + id + ":" + AddressText(client), "send:STS/1.0 200 OK",
                        "done:Test/Get"}));
        StsInetTraceRemove(&first);
        StsInetTraceRemove(&second);
        // Nothing may be added to this count once both hooks are removed; the empty second entry
        // below shows that the headers are gone as well.
        const size_t noted = calls.Records().size();
        Request(client, "untraced", STS_TRANS_EXPECT_ONE);
        ASSERT_TRUE(m_events.WaitFor("untraced:done"));
        EXPECT_EQ(calls.Records().size(), noted);
        EXPECT_EQ(m_events.Of("front:headers:"), (std::vector<std::string>{"X-Trace-A=A,X-Trace-B=B", ""}));
    });
}

// ---------------------------------------------------------------------------
// Sending to every socket

// A built "Test/Notice" with a head of headBytes (0: as it comes).
struct StsInetServerTestSized {
    StsInetServerTestSized(unsigned headBytes, const std::string& body) {
        if (!headBytes) {
            built = std::make_unique<StsInetServerTestNotice>("Notice", body);
            return;
        }
        // Measures the head with a fill of one character; the same body keeps other lengths equal.
        // If the probe's head has 90 bytes and 29490 are wanted, the fill is 29490 - 90 + 1 =
        // 29401 characters. headBytes must not be below the probe's size.
        const StsInetServerTestNotice probe("Notice", body, "f");
        built = std::make_unique<StsInetServerTestNotice>(
            "Notice", body, std::string(headBytes - probe.out.HeaderBytes() + 1, 'f'));
    }
    std::unique_ptr<StsInetServerTestNotice> built;
};

TEST_F(StsInetServerTest, SendToSocketsKeepsToItsLimits) {
    // Pairs on both sides of each limit: bodies warn from 58982 and are dropped from 65536 bytes,
    // heads warn from 29491 and are dropped from 32768. A dropped message is logged as dropped,
    // without the warning.
    const struct {
        unsigned head;  // 0: as it comes
        unsigned body;
        bool sent;
        const char* logged;  // null: nothing
    } cases[] = {
        {0, 58981, true, nullptr},
        {0, 58982, true, "large message warning"},
        {0, 65535, true, "large message warning"},
        {0, 65536, false, "dropped overly large message"},
        {29490, 1, true, nullptr},
        {29491, 1, true, "large message warning"},
        {32767, 1, true, "large message warning"},
        {32768, 1, false, "dropped overly large message"},
    };
    RunAsServer(0, [&] {
        Client();
        Connected(&m_client2, STS_INET_SERVER_TEST_TYPE, 0, 8, m_frontManager);
        // Grows over the loop, because Of returns the notices since the start of the test.
        std::vector<std::string> delivered;
        for (size_t i = 0; i < std::size(cases); ++i) {
            const auto& c = cases[i];
            const std::string body(c.body, 'b');
            StsInetServerTestSized notice(c.head, body);
            CInetMsgOut& out = notice.built->out;
            const unsigned head = out.HeaderBytes();
            ASSERT_TRUE(!c.head || head == c.head) << head;
            StsErrorResetLog();
            CLogCatcher log;
            m_frontManager->SendToSockets(&out);
            const std::string marker = "m" + std::to_string(i);
            // Sent after the notice on the same connections. When the marker has arrived, the
            // notice has either come before it or was dropped.
            StsInetServerTestNotice after("Marker", marker);
            m_frontManager->SendToSockets(&after.out);
            if (c.sent)
                delivered.push_back(StsInetServerTestShow(reinterpret_cast<const uint8_t*>(body.data()), c.body));
            for (const char* client : {"client:", "client2:"}) {
                ASSERT_TRUE(m_events.WaitFor(std::string(client) + "message:Marker:" + marker)) << i;
                EXPECT_EQ(m_events.Of(std::string(client) + "message:Notice:"), delivered) << i;
            }
            // Built as StsInetLogLarge formats it: the manager's name, what happened, head and
            // body sizes, and the start line without its line end.
            const std::string text = std::string("StsInetSocket: StsInetServerTest, ") + (c.logged ? c.logged : "") +
                                     " (" + std::to_string(head) + " head + " + std::to_string(c.body) +
                                     " body), P /Test/Notice STS/1.0";
            const std::vector<std::u16string> lines = log.Texts(LOG_SEVERITY_ERROR);
            const bool seen = std::any_of(lines.begin(), lines.end(), [&](const std::u16string& line) {
                return line.find(TestWiden(text)) != std::u16string::npos;
            });
            // One line per message, although it goes to two sockets.
            EXPECT_EQ(lines.size(), c.logged ? 1u : 0u) << i;
            EXPECT_EQ(seen, c.logged != nullptr) << i;
        }
    });
}

}  // namespace
