#include "Core/Platform/Common/AddressLookup.h"

#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Posix/PosixAddress.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr auto LOOKUP_TEST_TIMEOUT = std::chrono::seconds(10);

std::string LookupTestUtf8(const char16_t* text) {
    return std::string(text, text + std::char_traits<char16_t>::length(text));
}

std::string LookupTestThreadName() {
    char16_t name[THREAD_NAME_CHARS];
    ThreadGetName(ThreadGetCurrentId(), THREAD_NAME_CHARS, name);
    return LookupTestUtf8(name);
}

// Records every answer with the thread it came on.
class CLookupTestSink final : public IAddressNotify {
public:
    struct Call {
        std::string host;
        std::vector<NetAddress> addresses;
        std::string thread;
        uint32_t threadId;
    };

    void OnAddressLookup(const char16_t* host, unsigned count,
                         const NetAddress* addresses) override {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_calls.push_back({LookupTestUtf8(host),
                           std::vector<NetAddress>(addresses, addresses + count),
                           LookupTestThreadName(), ThreadGetCurrentId()});
        m_changed.notify_all();
    }
    bool WaitCalls(size_t count) {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, LOOKUP_TEST_TIMEOUT,
                                  [&] { return m_calls.size() >= count; });
    }
    std::vector<Call> Calls() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_calls;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Call> m_calls;
};

// A resolver that holds the lookup of one name until the test opens the
// gate, then resolves "localhost" in its place.
struct LookupTestGate {
    std::mutex mutex;
    std::condition_variable changed;
    std::string host;
    bool open = false;
    unsigned entered = 0;

    void Reset(const char* held) {
        std::lock_guard<std::mutex> hold(mutex);
        host = held;
        open = false;
        entered = 0;
    }
    void Open() {
        std::lock_guard<std::mutex> hold(mutex);
        open = true;
        changed.notify_all();
    }
    bool WaitEntered() {
        std::unique_lock<std::mutex> hold(mutex);
        return changed.wait_for(hold, LOOKUP_TEST_TIMEOUT, [&] { return entered > 0; });
    }
};
LookupTestGate s_lookupTestGate;

int LookupTestGatedResolver(const char* host, const addrinfo* hints, addrinfo** result) {
    LookupTestGate& gate = s_lookupTestGate;
    {
        std::unique_lock<std::mutex> hold(gate.mutex);
        if (gate.host == host) {
            ++gate.entered;
            gate.changed.notify_all();
            gate.changed.wait(hold, [&] { return gate.open; });
            host = "localhost";
        }
    }
    return getaddrinfo(host, nullptr, hints, result);
}

// The IPv4 addresses of "localhost" by the system's resolver, with a port.
std::vector<uint32_t> LookupTestLocalhostV4() {
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* result = nullptr;
    std::vector<uint32_t> found;
    if (getaddrinfo("localhost", nullptr, &hints, &result))
        return found;
    for (const addrinfo* entry = result; entry; entry = entry->ai_next)
        found.push_back(
            ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr));
    freeaddrinfo(result);
    return found;
}

void LookupTestExpectLocalhost(const CLookupTestSink::Call& call, uint16_t port) {
    const std::vector<uint32_t> expected = LookupTestLocalhostV4();
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(call.addresses.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(AddressIsIPv4(call.addresses[i]));
        EXPECT_EQ(AddressGetIPv4(call.addresses[i]), expected[i]);
        EXPECT_EQ(AddressGetPort(call.addresses[i]), port);
    }
    EXPECT_EQ(call.thread.rfind("ThreadPoolCompute", 0), 0u) << call.thread;
}

class AddressLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_lookupTestGate.Reset("held.test");
        AddressLookupSetResolver(LookupTestGatedResolver);
    }
    void TearDown() override {
        s_lookupTestGate.Open();
        AddressLookupSetResolver(nullptr);
    }
};

TEST_F(AddressLookupTest, LiteralAddressesAreAnsweredAtOnce) {
    struct Case {
        const char16_t* text;
        const char* expected;
    } cases[] = {{u"10.1.2.3", "10.1.2.3:80"}, {u"10.1.2.3:6600", "10.1.2.3:6600"},
                 {u"[::1]:6600", "[::1]:6600"}};
    for (const Case& test : cases) {
        CLookupTestSink sink;
        uint32_t id = 99;
        EXPECT_EQ(AddressLookup(&id, test.text, 80, &sink), 0u);
        EXPECT_EQ(id, 0u);
        const std::vector<CLookupTestSink::Call> calls = sink.Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].threadId, ThreadGetCurrentId());
        EXPECT_EQ(calls[0].host, LookupTestUtf8(test.text));
        ASSERT_EQ(calls[0].addresses.size(), 1u);
        char text[64];
        AddressToString(calls[0].addresses[0], text, sizeof(text), ADDRESS_FORMAT_WITH_PORT);
        EXPECT_STREQ(text, test.expected);
    }
}

TEST_F(AddressLookupTest, NamesAreResolvedWithTheirPortOnComputeThreads) {
    struct Case {
        const char16_t* text;
        uint16_t port;
    } cases[] = {{u"localhost:6600", 6600}, {u"localhost:0", 80}, {u"localhost:0x51", 81},
                 {u"localhost", 80}, {u"localhost:70000", 80}};
    for (const Case& test : cases) {
        CLookupTestSink sink;
        uint32_t id = 0;
        EXPECT_EQ(AddressLookup(&id, test.text, 80, &sink), 0u);
        EXPECT_NE(id, 0u);
        ASSERT_TRUE(sink.WaitCalls(1));
        const CLookupTestSink::Call call = sink.Calls()[0];
        EXPECT_EQ(call.host, "localhost");
        LookupTestExpectLocalhost(call, test.port);
    }
}

TEST_F(AddressLookupTest, UnresolvableNameIsAnsweredWithNothing) {
    CLookupTestSink sink;
    uint32_t id = 0;
    EXPECT_EQ(AddressLookup(&id, u":6600", 80, &sink), 0u);
    EXPECT_NE(id, 0u);
    ASSERT_TRUE(sink.WaitCalls(1));
    EXPECT_TRUE(sink.Calls()[0].addresses.empty());
    EXPECT_EQ(sink.Calls()[0].host, "");
}

TEST_F(AddressLookupTest, TwoLookupsGetTheirOwnIdsAndAnswers) {
    CLookupTestSink first;
    CLookupTestSink second;
    uint32_t firstId = 0;
    uint32_t secondId = 0;
    AddressLookup(&firstId, u"localhost:1", 80, &first);
    AddressLookup(&secondId, u"localhost:2", 80, &second);
    EXPECT_NE(firstId, 0u);
    EXPECT_NE(secondId, 0u);
    EXPECT_NE(firstId, secondId);
    ASSERT_TRUE(first.WaitCalls(1));
    ASSERT_TRUE(second.WaitCalls(1));
    LookupTestExpectLocalhost(first.Calls()[0], 1);
    LookupTestExpectLocalhost(second.Calls()[0], 2);
}

// A cancelled lookup, whether being resolved or still waiting, is answered
// once with nothing; the lookups around it go on.
TEST_F(AddressLookupTest, CancelAnswersOnceWithNothing) {
    CLookupTestSink held;
    CLookupTestSink waiting;
    CLookupTestSink after;
    uint32_t heldId = 0;
    uint32_t waitingId = 0;
    uint32_t afterId = 0;
    AddressLookup(&heldId, u"held.test:5", 80, &held);
    ASSERT_TRUE(s_lookupTestGate.WaitEntered());
    AddressLookup(&waitingId, u"localhost:6", 80, &waiting);
    AddressLookup(&afterId, u"localhost:7", 80, &after);
    AddressLookupCancel(waitingId);
    AddressLookupCancel(heldId);
    ASSERT_TRUE(held.WaitCalls(1));
    ASSERT_TRUE(waiting.WaitCalls(1));
    EXPECT_TRUE(held.Calls()[0].addresses.empty());
    EXPECT_EQ(held.Calls()[0].host, "held.test");
    EXPECT_TRUE(waiting.Calls()[0].addresses.empty());
    EXPECT_EQ(waiting.Calls()[0].thread.rfind("ThreadPoolCompute", 0), 0u);
    s_lookupTestGate.Open();
    // The lookup thread has dropped the held answer before it resolves this.
    ASSERT_TRUE(after.WaitCalls(1));
    LookupTestExpectLocalhost(after.Calls()[0], 7);
    AddressLookupCancel(afterId);
    EXPECT_EQ(held.Calls().size(), 1u);
    EXPECT_EQ(waiting.Calls().size(), 1u);
    EXPECT_EQ(after.Calls().size(), 1u);
}

// Shut-down ends the lookup thread: the request it is resolving is still
// answered, those waiting behind it and any made later get nothing.
[[noreturn]] void LookupTestChildShutdown() {
    s_lookupTestGate.Reset("held.test");
    AddressLookupSetResolver(LookupTestGatedResolver);
    CLookupTestSink held;
    CLookupTestSink waiting;
    CLookupTestSink probe;
    AddressLookup(nullptr, u"held.test:5", 80, &held);
    if (!s_lookupTestGate.WaitEntered())
        _exit(2);
    AddressLookup(nullptr, u"localhost:6", 80, &waiting);
    std::thread stopper(AddressLookupShutdown);
    size_t probes = 0;
    uint32_t result;
    while ((result = AddressLookup(nullptr, u"probe.test", 80, &probe)) == 0) {
        ++probes;
        ThreadSleep(1);
    }
    s_lookupTestGate.Open();
    stopper.join();
    if (!held.WaitCalls(1) || !waiting.WaitCalls(1) || !probe.WaitCalls(probes + 1))
        _exit(3);
    const std::vector<CLookupTestSink::Call> probed = probe.Calls();
    const bool probesEmpty = std::all_of(probed.begin(), probed.end(), [](const auto& call) {
        return call.addresses.empty();
    });
    fprintf(stderr, "result=%u held=%zu waiting=%zu probesEmpty=%d\n", unsigned(result),
            held.Calls()[0].addresses.size(), waiting.Calls()[0].addresses.size(),
            int(probesEmpty));
    _exit(0);
}

TEST(AddressLookupShutdown, PendingLookupsAreAnsweredWithNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LookupTestChildShutdown(), ::testing::ExitedWithCode(0),
                "result=1115 held=[1-9][0-9]* waiting=0 probesEmpty=1");
}

}  // namespace
