/*
 * Runs lookups against a substituted resolver and checks what reaches the callback, on which
 * thread and how often. A test calls AddressLookup, the lookup thread enters
 * LookupTestGatedResolver, and the completion lands in a sink, which the test waits on before it
 * reads the records. The gate is shared by all tests: it can hold the lookup thread inside one
 * resolution, which makes the cancel and shut-down cases repeatable. Shut-down cannot be undone
 * within a process, so that case runs in a child process.
 */
#include "Core/Platform/Common/AddressLookup.h"

#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Posix/PosixAddressTestResolver.h"
#include "Tests/TestRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Bounds the wait for a lookup to reach the gate and the probing loop of the shut-down child, so
// that a lookup service that hangs fails the test.
constexpr auto LOOKUP_TEST_TIMEOUT = std::chrono::seconds(10);

// Each UTF-16 unit is narrowed to one char without any encoding, so the result is right for ASCII
// only, which the host and thread names here are.
std::string LookupTestUtf8(const char16_t* text) {
    return std::string(text, text + std::char_traits<char16_t>::length(text));
}

std::string LookupTestThreadName() {
    char16_t name[THREAD_NAME_CHARS];
    ThreadGetName(ThreadGetCurrentId(), THREAD_NAME_CHARS, name);
    return LookupTestUtf8(name);
}

// One answer, copied during the callback: the lookup record that owns the addresses is freed as
// soon as OnAddressLookup returns.
struct LookupTestCall {
    std::string host;
    std::vector<NetAddress> addresses;
    std::string thread;
    uint32_t threadId;
};

// Records every answer with the thread it came on.
class CLookupTestSink final : public IAddressNotify, public TTestRecorder<LookupTestCall> {
public:
    using Call = LookupTestCall;

    void OnAddressLookup(const char16_t* host, unsigned count,
                         const NetAddress* addresses) override {
        // A count of 0 gives an empty vector. The thread is asked for here, inside the callback,
        // because a later call would name the test's own thread.
        Add({LookupTestUtf8(host), std::vector<NetAddress>(addresses, addresses + count),
             LookupTestThreadName(), ThreadGetCurrentId()});
    }
};

// A resolver that holds the lookup of one name until the test opens the
// gate, then answers for it as for "once.test"; other names are answered
// from the test table.
struct LookupTestGate {
    // Guards host, open and entered, which the test thread and the lookup thread both use.
    std::mutex mutex;
    // Signals both ways: to the test that a lookup has entered, and to the held lookup that the
    // gate is open.
    std::condition_variable changed;
    std::string host;
    bool open = false;
    unsigned entered = 0;

    // Has to run before the lookup it is meant to hold. Nobody is notified, since closing the gate
    // fulfils no wait.
    void Reset(const char* held) {
        std::lock_guard<std::mutex> hold(mutex);
        host = held;
        open = false;
        entered = 0;
    }
    // The gate stays open until the next Reset, so later lookups of the held name pass straight
    // through.
    void Open() {
        std::lock_guard<std::mutex> hold(mutex);
        open = true;
        changed.notify_all();
    }
    // The condition is tested before any waiting, so a lookup that entered before this call counts
    // as well. False means that the time ran out.
    bool WaitEntered() {
        std::unique_lock<std::mutex> hold(mutex);
        return changed.wait_for(hold, LOOKUP_TEST_TIMEOUT, [&] { return entered > 0; });
    }
};
// Global because a resolver is a plain function pointer and gets no context argument through which
// it could find a gate.
LookupTestGate s_lookupTestGate;

void LookupTestGatedResolver(const char* host, int family, TFArray<NetAddress>* found) {
    LookupTestGate& gate = s_lookupTestGate;
    {
        std::unique_lock<std::mutex> hold(gate.mutex);
        if (gate.host == host) {
            ++gate.entered;
            gate.changed.notify_all();
            // The wait gives up the mutex, which lets WaitEntered see the count and Open set the
            // flag. It has no time limit, so whoever closes the gate must open it again.
            gate.changed.wait(hold, [&] { return gate.open; });
            // The held name gets a real address, so an empty answer to it can only come from
            // cancelling and not from a failed resolution.
            host = "once.test";
        }
    }
    AddressTestResolve(host, family, found);
}

// The call answers with these addresses, each with the port, on a Compute
// thread.
void LookupTestExpectAnswer(const CLookupTestSink::Call& call,
                            const std::vector<const char*>& texts, uint16_t port) {
    // Stops this helper when the counts differ, since the loop below indexes both lists by the
    // same i.
    ASSERT_EQ(call.addresses.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        NetAddress expected = PosixAddressTestParse(texts[i]);
        AddressSetPort(&expected, port);
        // Compares the whole record, so a wrong family, port, flow info or scope fails as a wrong
        // address does.
        EXPECT_EQ(memcmp(&call.addresses[i], &expected, sizeof(NetAddress)), 0)
            << "address " << i << " should be " << texts[i];
    }
    // With position 0, rfind can match only at the start, which makes this a prefix test; whatever
    // the pool adds after the prefix is accepted.
    EXPECT_EQ(call.thread.rfind("ThreadPoolCompute", 0), 0u) << call.thread;
}

class AddressLookupTest : public ::testing::Test {
protected:
    void SetUp() override { s_lookupTestGate.Reset("held.test"); }
    // Frees the lookup thread even when an ASSERT left the test early. One thread serves all
    // lookups, so one left at the gate would block every later test.
    void TearDown() override { s_lookupTestGate.Open(); }

    // Constructed before SetUp and destroyed after TearDown, so the gate is already open again
    // when the scope ends.
    CAddressTestResolverScope m_resolver{LookupTestGatedResolver};
};

// A literal is parsed before any record is made, so the answer comes on the calling thread before
// AddressLookup returns, and no Wait is needed.
TEST_F(AddressLookupTest, LiteralAddressesAreAnsweredAtOnce) {
    struct Case {
        const char16_t* text;
        const char* expected;
    } cases[] = {{u"10.1.2.3", "10.1.2.3:80"}, {u"10.1.2.3:6600", "10.1.2.3:6600"},
                 {u"[::1]:6600", "[::1]:6600"}};
    for (const Case& test : cases) {
        CLookupTestSink sink;
        // Starts at a value other than 0, so the 0 found afterwards shows that the call wrote it.
        uint32_t id = 99;
        EXPECT_EQ(AddressLookup(&id, test.text, 80, &sink), 0u);
        EXPECT_EQ(id, 0u);
        const std::vector<CLookupTestSink::Call> calls = sink.Records();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].threadId, ThreadGetCurrentId());
        // A literal comes back as it was passed, port included, whereas a name is delivered with
        // its port cut off.
        EXPECT_EQ(calls[0].host, LookupTestUtf8(test.text));
        ASSERT_EQ(calls[0].addresses.size(), 1u);
        char text[64];
        AddressToString(calls[0].addresses[0], text, sizeof(text), ADDRESS_FORMAT_WITH_PORT);
        EXPECT_STREQ(text, test.expected);
    }
}

// The text after the last colon is read with base 0, so "0x51" is hexadecimal: 5 * 16 + 1 = 81. A
// port of 0, or one above 65535 such as 70000, leaves the default of 80.
TEST_F(AddressLookupTest, NamesAreResolvedWithTheirPortOnComputeThreads) {
    struct Case {
        const char16_t* text;
        uint16_t port;
    } cases[] = {{u"once.test:6600", 6600}, {u"once.test:0", 80}, {u"once.test:0x51", 81},
                 {u"once.test", 80}, {u"once.test:70000", 80}};
    for (const Case& test : cases) {
        CLookupTestSink sink;
        uint32_t id = 0;
        EXPECT_EQ(AddressLookup(&id, test.text, 80, &sink), 0u);
        EXPECT_NE(id, 0u);
        ASSERT_TRUE(sink.Wait(1));
        const CLookupTestSink::Call call = sink.Records()[0];
        EXPECT_EQ(call.host, "once.test");
        LookupTestExpectAnswer(call, {"10.0.0.1"}, test.port);
    }
}

// The answer is the resolver's list as it comes: IPv4 when there is any,
// else IPv6, in order, an address listed twice given twice.
TEST_F(AddressLookupTest, AnswersKeepTheResolversEntries) {
    struct Case {
        const char16_t* text;
        std::vector<const char*> expected;
    } cases[] = {{u"once.test", {"10.0.0.1"}},
                 {u"twice.test", {"10.0.0.1", "10.0.0.1"}},
                 {u"mixed.test", {"10.0.0.2", "127.0.0.1", "10.0.0.1"}},
                 {u"v6.test", {"[fe80::1%4]", "[::1]"}},
                 {u"missing.test", {}}};
    for (const Case& test : cases) {
        SCOPED_TRACE(LookupTestUtf8(test.text));
        CLookupTestSink sink;
        // The id may be null when the caller does not mean to cancel. None of the texts has a
        // port, so each address must carry the default 6600.
        AddressLookup(nullptr, test.text, 6600, &sink);
        ASSERT_TRUE(sink.Wait(1));
        LookupTestExpectAnswer(sink.Records()[0], test.expected, 6600);
    }
}

// Nothing stands before the colon, so the host is empty. The request is still accepted and gets an
// id; the failure shows only in an answer without addresses.
TEST_F(AddressLookupTest, UnresolvableNameIsAnsweredWithNothing) {
    CLookupTestSink sink;
    uint32_t id = 0;
    EXPECT_EQ(AddressLookup(&id, u":6600", 80, &sink), 0u);
    EXPECT_NE(id, 0u);
    ASSERT_TRUE(sink.Wait(1));
    EXPECT_TRUE(sink.Records()[0].addresses.empty());
    EXPECT_EQ(sink.Records()[0].host, "");
}

// Both requests can be pending together. Ids come from one counter, while answers are matched by
// task number, so neither sink may receive the other's addresses or port.
TEST_F(AddressLookupTest, TwoLookupsGetTheirOwnIdsAndAnswers) {
    CLookupTestSink first;
    CLookupTestSink second;
    uint32_t firstId = 0;
    uint32_t secondId = 0;
    AddressLookup(&firstId, u"once.test:1", 80, &first);
    AddressLookup(&secondId, u"twice.test:2", 80, &second);
    EXPECT_NE(firstId, 0u);
    EXPECT_NE(secondId, 0u);
    EXPECT_NE(firstId, secondId);
    ASSERT_TRUE(first.Wait(1));
    ASSERT_TRUE(second.Wait(1));
    LookupTestExpectAnswer(first.Records()[0], {"10.0.0.1"}, 1);
    LookupTestExpectAnswer(second.Records()[0], {"10.0.0.1", "10.0.0.1"}, 2);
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
    // The lookup thread must be stuck at the gate before more is queued; otherwise it could
    // resolve the second request before the cancel reaches it.
    ASSERT_TRUE(s_lookupTestGate.WaitEntered());
    AddressLookup(&waitingId, u"once.test:6", 80, &waiting);
    AddressLookup(&afterId, u"once.test:7", 80, &after);
    AddressLookupCancel(waitingId);
    AddressLookupCancel(heldId);
    // Both answers arrive while the gate is still closed: cancelling takes a request off the list
    // and completes it without waiting for the resolver.
    ASSERT_TRUE(held.Wait(1));
    ASSERT_TRUE(waiting.Wait(1));
    EXPECT_TRUE(held.Records()[0].addresses.empty());
    EXPECT_EQ(held.Records()[0].host, "held.test");
    EXPECT_TRUE(waiting.Records()[0].addresses.empty());
    EXPECT_EQ(waiting.Records()[0].thread.rfind("ThreadPoolCompute", 0), 0u);
    s_lookupTestGate.Open();
    // The lookup thread has dropped the held answer before it resolves this.
    ASSERT_TRUE(after.Wait(1));
    LookupTestExpectAnswer(after.Records()[0], {"10.0.0.1"}, 7);
    // This lookup has been answered and its record is off the list, so the cancel matches nothing
    // and must not cause a second answer.
    AddressLookupCancel(afterId);
    EXPECT_EQ(held.Records().size(), 1u);
    EXPECT_EQ(waiting.Records().size(), 1u);
    EXPECT_EQ(after.Records().size(), 1u);
}

// Shut-down ends the lookup thread: the request it is resolving is still
// answered, those waiting behind it and any made later get nothing.
[[noreturn]] void LookupTestChildShutdown() {
    // The child runs outside the fixture, so it sets up the gate and the resolver itself.
    s_lookupTestGate.Reset("held.test");
    CAddressTestResolverScope resolver(LookupTestGatedResolver);
    CLookupTestSink held;
    CLookupTestSink waiting;
    CLookupTestSink probe;
    AddressLookup(nullptr, u"held.test:5", 80, &held);
    // The exit codes tell the failures apart: 2 when the lookup never reached the gate, 3 when an
    // answer is missing, 4 when the shut-down did not begin in time.
    if (!s_lookupTestGate.WaitEntered())
        _exit(2);
    AddressLookup(nullptr, u"once.test:6", 80, &waiting);
    // Runs on its own thread because the lookup thread is held at the gate, which this thread
    // opens only further down.
    std::thread stopper(AddressLookupShutdown);
    // Only a refused lookup tells that the shut-down has begun.
    const auto deadline = std::chrono::steady_clock::now() + LOOKUP_TEST_TIMEOUT;
    size_t probes = 0;
    uint32_t result;
    // Probes accepted before the shut-down queue up behind the held request; the first refused one
    // ends the loop with its error in result.
    while ((result = AddressLookup(nullptr, u"probe.test", 80, &probe)) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            fprintf(stderr, "the shut-down had not begun after %zu lookups\n", probes);
            _exit(4);
        }
        ++probes;
        ThreadSleep(1);
    }
    // Opened only once stopping is set: the lookup thread then answers the held request, takes no
    // other and completes the rest as shut down.
    s_lookupTestGate.Open();
    stopper.join();
    // The refused probe is answered too, hence one more than the number accepted.
    if (!held.Wait(1) || !waiting.Wait(1) || !probe.Wait(probes + 1))
        _exit(3);
    const std::vector<CLookupTestSink::Call> probed = probe.Records();
    const bool probesEmpty = std::all_of(probed.begin(), probed.end(), [](const auto& call) {
        return call.addresses.empty();
    });
    fprintf(stderr, "result=%u held=%zu waiting=%zu probesEmpty=%d\n", unsigned(result),
            held.Records()[0].addresses.size(), waiting.Records()[0].addresses.size(),
            int(probesEmpty));
    // Ends the process without running static destructors or exit handlers, which pool threads
    // could otherwise still be running alongside.
    _exit(0);
}

TEST(AddressLookupShutdown, PendingLookupsAreAnsweredWithNothing) {
    // In this style the child starts the test binary afresh, so it does not inherit a process in
    // which earlier tests have already started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LookupTestChildShutdown(), ::testing::ExitedWithCode(0),
                "result=1115 held=[1-9][0-9]* waiting=0 probesEmpty=1");
}

}  // namespace
