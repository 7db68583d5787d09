/*
 * Checks address text, ports and lookups, comparing whole records byte by byte with ones the test
 * parser builds. The lookup tests replace the platform's resolver with one that can block on a
 * single name, so that a test decides when a lookup is running and when it may finish. Each answer
 * is copied into a sink on the thread that delivers it, and the test reads it from there. The gate
 * is shared by the lookup tests and is therefore reset before and opened after each of them.
 */
#include "Services/IoAddress/IoAddress.h"

#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Posix/PosixAddressTestResolver.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestWait.h"
#include "Tests/TestRecorder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::u16string IoAddressTestText(const NetAddress& address, unsigned format, unsigned chars = 64) {
    // Holds the default 64 characters; a larger chars would let the writer pass the end.
    char16_t text[64];
    IoAddressToString(address, format, text, chars);
    return text;
}

// Fills the record with 0xA5 so that a failed parse which leaves it untouched, or a good one which
// skips a field, shows up in the byte comparison.
NetAddress IoAddressTestGarbage() {
    NetAddress address;
    memset(static_cast<void*>(&address), 0xA5, sizeof(address));
    return address;
}

bool IoAddressTestIsEmpty(const NetAddress& address) {
    static const NetAddress s_empty{};
    return !memcmp(&address, &s_empty, sizeof(address));
}

TEST(IoAddress, ToStringWritesBothFormats) {
    const NetAddress v4 = PosixAddressTestParse("10.1.2.3:6112");
    EXPECT_EQ(IoAddressTestText(v4, ADDRESS_FORMAT_ADDRESS), u"10.1.2.3");
    EXPECT_EQ(IoAddressTestText(v4, ADDRESS_FORMAT_WITH_PORT), u"10.1.2.3:6112");
    const NetAddress v6 = PosixAddressTestParse("[fe80::1]:6600");
    EXPECT_EQ(IoAddressTestText(v6, ADDRESS_FORMAT_ADDRESS), u"[fe80::1]");
    EXPECT_EQ(IoAddressTestText(v6, ADDRESS_FORMAT_WITH_PORT), u"[fe80::1]:6600");
    EXPECT_EQ(IoAddressTestText(v4, ADDRESS_FORMAT_WITH_PORT, 9), u"10.1.2.3");
}

TEST(IoAddress, ToStringWithAnotherFormatAssertsAndWritesNothing) {
    CAssertCatcher asserts;
    // 2 is neither of the two formats. The catcher must already stand here to record the
    // assertion.
    EXPECT_EQ(IoAddressTestText(PosixAddressTestParse("10.1.2.3"), 2), u"");
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'format'"));
}

struct IoAddressParseCase {
    const char16_t* text;
    const char* expected;  // null: the parse fails
};

TEST(IoAddress, ParseReadsIPv4AndBracketedIPv6) {
    const IoAddressParseCase cases[] = {
        {u"10.0.0.1", "10.0.0.1:77"},
        {u"10.0.0.1:6112", "10.0.0.1:6112"},
        {u"10.0.0.1:65535", "10.0.0.1:65535"},
        {u"10.0.0.1:65536", nullptr},
        {u"[::1]:6600", "[::1]:6600"},
        {u"[::1]", "[::1]:77"},
        {u"[fe80::1%4]:1", "[fe80::1%4]:1"},
        {u"[::1]:70000", nullptr},
        {u"[::1", nullptr},
        {u"[]:80", nullptr},
        // 54 characters inside the brackets are read; 55 are not.
        {u"[::ffff:1.2.3.4%000000000000000000000000000000000000004]:5", "[::ffff:1.2.3.4%4]:5"},
        {u"[::ffff:1.2.3.4%0000000000000000000000000000000000000004]:5", nullptr},
        {u"auth.example", nullptr},
        {u"", nullptr},
    };
    for (const IoAddressParseCase& test : cases) {
        const std::string name(test.text, test.text + std::char_traits<char16_t>::length(test.text));
        NetAddress address = IoAddressTestGarbage();
        const bool parsed = IoAddressParse(&address, test.text, 77);
        EXPECT_EQ(parsed, test.expected != nullptr) << name;
        if (!test.expected) {
            EXPECT_TRUE(IoAddressTestIsEmpty(address)) << name;
            continue;
        }
        const NetAddress expected = PosixAddressTestParse(test.expected);
        EXPECT_EQ(memcmp(&address, &expected, sizeof(address)), 0) << name;
    }
}

TEST(IoAddress, PortOfEachFamily) {
    NetAddress address = PosixAddressTestParse("10.0.0.1:80");
    EXPECT_EQ(IoAddressGetPort(address), 80);
    IoAddressSetPort(&address, 6112);
    EXPECT_EQ(IoAddressGetPort(address), 6112);
    EXPECT_TRUE(AddressIsIPv4(address));

    NetAddress empty;
    EXPECT_EQ(IoAddressGetPort(empty), 0);
    // Setting a port gives the empty record a family: it becomes IPv6, and the port can then be
    // read back.
    IoAddressSetPort(&empty, 6600);
    EXPECT_TRUE(AddressIsIPv6(empty));
    EXPECT_EQ(IoAddressGetPort(empty), 6600);

    // Must stand before the calls below to catch their error. Family 7 is neither known family, so
    // reading gives 0 and setting keeps the old port 0x1234.
    CLogCatcher log;
    NetAddress unknown;
    unknown.family = 7;
    unknown.port = 0x1234;
    EXPECT_EQ(IoAddressGetPort(unknown), 0);
    IoAddressSetPort(&unknown, 6600);
    EXPECT_EQ(unknown.port, 0x1234);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                        u"Failed to set port number, unrecognized NetAddress contents!"));
}

// ---------------------------------------------------------------------------
// Lookups

struct IoAddressTestAnswer {
    std::u16string host;
    // A copy, because the delivered array is valid only during the call.
    std::vector<NetAddress> addresses;
    std::string thread;
};

// The answers one procedure received; the lookups pass it as user value.
class CIoAddressTestSink : public TTestRecorder<IoAddressTestAnswer> {
public:
    void Add(const char16_t* host, unsigned count, const NetAddress* addresses) {
        // The name is taken inside the completion, since only there the current thread is the one
        // that delivers the answer.
        char16_t name[THREAD_NAME_CHARS];
        ThreadGetName(ThreadGetCurrentId(), THREAD_NAME_CHARS, name);
        TTestRecorder::Add({host, std::vector<NetAddress>(addresses, addresses + count),
                            std::string(name, name + std::char_traits<char16_t>::length(name))});
    }
};

void IoAddressTestProc(void* userValue, const char16_t* host, unsigned count,
                       const NetAddress* addresses) {
    static_cast<CIoAddressTestSink*>(userValue)->Add(host, count, addresses);
}

// A second procedure, whose lookups another procedure's cancel leaves alone.
void IoAddressTestOtherProc(void* userValue, const char16_t* host, unsigned count,
                            const NetAddress* addresses) {
    static_cast<CIoAddressTestSink*>(userValue)->Add(host, count, addresses);
}

// Holds the lookup of "held.test" until the test opens the gate, then
// answers it as "once.test"; other names come from the test table.
struct IoAddressTestGate {
    // Guards both flags. One condition serves both waits, so a waiter checks its own flag, and
    // entering or opening the gate wakes all waiters.
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool entered = false;
};
IoAddressTestGate s_ioAddressTestGate;

void IoAddressTestGatedResolver(const char* host, int family, TFArray<NetAddress>* found) {
    IoAddressTestGate& gate = s_ioAddressTestGate;
    if (!strcmp(host, "held.test")) {
        std::unique_lock<std::mutex> hold(gate.mutex);
        gate.entered = true;
        gate.changed.notify_all();
        // The wait gives up the mutex while it sleeps, otherwise OpenGate could never set the
        // flag.
        gate.changed.wait(hold, [&] { return gate.open; });
        host = "once.test";
    }
    AddressTestResolve(host, family, found);
}

class IoAddressLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::lock_guard<std::mutex> hold(s_ioAddressTestGate.mutex);
        s_ioAddressTestGate.open = false;
        s_ioAddressTestGate.entered = false;
    }
    // Also reached when an assertion ends a test early; a resolver still blocked on the gate is
    // let go before m_resolver is destroyed.
    void TearDown() override { OpenGate(); }

    static bool WaitGateEntered() {
        IoAddressTestGate& gate = s_ioAddressTestGate;
        std::unique_lock<std::mutex> hold(gate.mutex);
        // The limit turns a lookup that never reaches the resolver into a failed test instead of a
        // hang.
        return gate.changed.wait_for(hold, TEST_WAIT_LIMIT, [&] { return gate.entered; });
    }
    static void OpenGate() {
        std::lock_guard<std::mutex> hold(s_ioAddressTestGate.mutex);
        s_ioAddressTestGate.open = true;
        s_ioAddressTestGate.changed.notify_all();
    }

    CAddressTestResolverScope m_resolver{IoAddressTestGatedResolver};
};

void IoAddressTestExpect(const IoAddressTestAnswer& answer, const char* address) {
    // A failure here leaves only this helper, not the calling test; it keeps addresses[0] from
    // being read in an empty answer.
    ASSERT_EQ(answer.addresses.size(), 1u);
    const NetAddress expected = PosixAddressTestParse(address);
    EXPECT_EQ(memcmp(&answer.addresses[0], &expected, sizeof(expected)), 0);
}

TEST_F(IoAddressLookupTest, NameCompletesOnAComputeThreadWithThePort) {
    CIoAddressTestSink sink;
    uint32_t lookupId = 0;
    // The port in the name, 6600, wins over the default 6112, and the host is reported without it.
    IoAddressLookupStart(&lookupId, IoAddressTestProc, u"once.test:6600", 6112, &sink);
    EXPECT_NE(lookupId, 0u);
    ASSERT_TRUE(sink.Wait(1));
    const IoAddressTestAnswer answer = sink.Records()[0];
    EXPECT_EQ(answer.host, u"once.test");
    IoAddressTestExpect(answer, "10.0.0.1:6600");
    EXPECT_EQ(answer.thread.rfind("ThreadPoolCompute", 0), 0u) << answer.thread;
}

TEST_F(IoAddressLookupTest, UnknownNameCompletesEmpty) {
    CIoAddressTestSink sink;
    uint32_t lookupId = 0;
    IoAddressLookupStart(&lookupId, IoAddressTestProc, u"nowhere.test", 6112, &sink);
    ASSERT_TRUE(sink.Wait(1));
    EXPECT_TRUE(sink.Records()[0].addresses.empty());
}

TEST_F(IoAddressLookupTest, LiteralCompletesBeforeStartReturns) {
    CIoAddressTestSink sink;
    // Starts at 99 so that the 0 expected below must have been written by the call.
    uint32_t lookupId = 99;
    IoAddressLookupStart(&lookupId, IoAddressTestProc, u"127.0.0.1:5", 6112, &sink);
    EXPECT_EQ(lookupId, 0u);
    // Read without waiting: the answer must already be there.
    const std::vector<IoAddressTestAnswer> answers = sink.Records();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].host, u"127.0.0.1:5");
    IoAddressTestExpect(answers[0], "127.0.0.1:5");
    // A cancel afterwards finds nothing.
    IoAddressLookupCancel(IoAddressTestProc, 0);
    EXPECT_EQ(sink.Records().size(), 1u);
}

TEST_F(IoAddressLookupTest, CancelAllOfAProcedureLeavesOtherProcedures) {
    CIoAddressTestSink held;
    CIoAddressTestSink queued;
    CIoAddressTestSink other;
    uint32_t ids[3];
    IoAddressLookupStart(&ids[0], IoAddressTestProc, u"held.test", 80, &held);
    // Makes sure the first lookup is inside the resolver before the others start, so the cancel
    // meets one running lookup and one waiting behind it.
    ASSERT_TRUE(WaitGateEntered());
    IoAddressLookupStart(&ids[1], IoAddressTestProc, u"once.test", 80, &queued);
    IoAddressLookupStart(&ids[2], IoAddressTestOtherProc, u"once.test", 81, &other);
    IoAddressLookupCancel(IoAddressTestProc, 0);
    ASSERT_TRUE(held.Wait(1));
    ASSERT_TRUE(queued.Wait(1));
    EXPECT_TRUE(held.Records()[0].addresses.empty());
    EXPECT_TRUE(queued.Records()[0].addresses.empty());
    // The other procedure's lookup is not cancelled, yet it has no answer while the closed gate
    // holds the first one up.
    EXPECT_TRUE(other.Records().empty());

    OpenGate();
    ASSERT_TRUE(other.Wait(1));
    IoAddressTestExpect(other.Records()[0], "10.0.0.1:81");
    // The resolver's late result for the cancelled lookup must not complete it a second time.
    EXPECT_EQ(held.Records().size(), 1u);
    EXPECT_EQ(queued.Records().size(), 1u);
}

TEST_F(IoAddressLookupTest, CancelOneIdLeavesTheOthersOfTheProcedure) {
    CIoAddressTestSink held;
    CIoAddressTestSink queued;
    uint32_t heldId = 0;
    uint32_t queuedId = 0;
    IoAddressLookupStart(&heldId, IoAddressTestProc, u"held.test", 80, &held);
    ASSERT_TRUE(WaitGateEntered());
    IoAddressLookupStart(&queuedId, IoAddressTestProc, u"once.test", 82, &queued);
    // Names one id, so the held lookup of the same procedure stays pending and still gets its
    // address after the gate opens.
    IoAddressLookupCancel(IoAddressTestProc, queuedId);
    ASSERT_TRUE(queued.Wait(1));
    EXPECT_TRUE(queued.Records()[0].addresses.empty());
    EXPECT_TRUE(held.Records().empty());

    OpenGate();
    ASSERT_TRUE(held.Wait(1));
    IoAddressTestExpect(held.Records()[0], "10.0.0.1:80");
    // Cancelling after the completion ran does nothing.
    IoAddressLookupCancel(IoAddressTestProc, heldId);
    EXPECT_EQ(held.Records().size(), 1u);
}

}  // namespace
