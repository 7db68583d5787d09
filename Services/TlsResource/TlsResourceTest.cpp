/*
 * Checks the order and the threads of the resource passes with a recorder registered as an
 * ordinary object. Each callback becomes an event holding its kind, argument and thread; a test
 * runs a pass, takes the events and compares them with the expected sequence. Registrations cannot
 * be undone, so the test that fills the table does so in a child process.
 */
#include "Services/TlsResource/TlsResource.h"

#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

struct TlsTestEvent {
    char kind;  // 'c'reate, 'd'estroy, 't'hread create, 'x' thread destroy
    uint32_t argument;
    uint32_t threadId;
    std::u16string threadName;
};

class CTlsTestRecorder final : public ITlsResourceNotify {
public:
    void OnCreate(uint32_t argument) override { Record('c', argument); }
    void OnDestroy(uint32_t argument) override { Record('d', argument); }
    void OnThreadCreate(uint32_t argument) override { Record('t', argument); }
    void OnThreadDestroy(uint32_t argument) override { Record('x', argument); }

    // Empties the recorder as it reads, so the events of the create pass do not show up in the
    // check of the destroy pass.
    std::vector<TlsTestEvent> Take() {
        std::lock_guard<std::mutex> hold(m_mutex);
        std::vector<TlsTestEvent> events;
        events.swap(m_events);
        return events;
    }

private:
    void Record(char kind, uint32_t argument) {
        char16_t name[THREAD_NAME_CHARS];
        ThreadGetName(ThreadGetCurrentId(), THREAD_NAME_CHARS, name);
        // Compute threads record at the same time, so the shared vector is changed only under the
        // mutex; the name lookup uses local storage and stays outside it.
        std::lock_guard<std::mutex> hold(m_mutex);
        m_events.push_back({kind, argument, ThreadGetCurrentId(), name});
    }

    std::mutex m_mutex;
    std::vector<TlsTestEvent> m_events;
};

// Registered once for the whole run, as the program's objects are.
CTlsTestRecorder& TlsTestRecorder() {
    static CTlsTestRecorder s_recorder;
    // A static initialiser runs once, so later calls do not take a second slot, which would record
    // every event twice.
    static const unsigned s_slot = TlsResourceRegister(&s_recorder);
    EXPECT_LT(s_slot, unsigned(TLS_RESOURCE_SLOTS));
    return s_recorder;
}

// The kinds in order, and checks that the per-thread calls ran once on
// each Compute thread.
std::string TlsTestCheckPass(const std::vector<TlsTestEvent>& events, char threadKind) {
    std::string kinds;
    std::set<uint32_t> threads;
    for (const TlsTestEvent& event : events) {
        kinds += event.kind;
        EXPECT_EQ(event.argument, 1u);
        if (event.kind != threadKind)
            continue;
        EXPECT_TRUE(threads.insert(event.threadId).second) << "twice on one thread";
        // rfind with position 0 can match only at the start, so a result of 0 means the name has
        // this prefix.
        EXPECT_EQ(event.threadName.rfind(u"ThreadPoolCompute", 0), 0u);
    }
    // With no thread inserted twice, a set as large as the Compute thread count means each of them
    // ran the callback exactly once.
    EXPECT_EQ(threads.size(), ThreadPoolGetComputeThreadCount());
    return kinds;
}

TEST(TlsResource, CreateAllRunsTheThreadPassOnEveryComputeThread) {
    CTlsTestRecorder& recorder = TlsTestRecorder();
    // With four Compute threads the create pass must read "ctttt" and the destroy pass "xxxxd".
    const std::string perThread(ThreadPoolGetComputeThreadCount(), 't');

    TlsResourceCreateAll(1);
    std::vector<TlsTestEvent> events = recorder.Take();
    ASSERT_FALSE(events.empty());
    // OnCreate runs on the calling thread before the thread pass; OnDestroy is checked likewise as
    // the last event below.
    EXPECT_EQ(events.front().threadId, ThreadGetCurrentId());
    EXPECT_EQ(TlsTestCheckPass(events, 't'), "c" + perThread);

    TlsResourceDestroyAll(1);
    events = recorder.Take();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().threadId, ThreadGetCurrentId());
    EXPECT_EQ(TlsTestCheckPass(events, 'x'), std::string(perThread.size(), 'x') + "d");
}

TEST(TlsResourceDeathTest, ANinthRegistrationAsserts) {
    // The statement runs in a child process that leaves through _exit, so the parent's table stays
    // as it was. If the recorder already holds slot 0, expected is 1, the loop fills slots 2 to 7,
    // and the next registration must answer 8 and assert once.
    EXPECT_EXIT(
        {
            CAssertCatcher catcher;
            class CNothing final : public ITlsResourceNotify {
            public:
                void OnCreate(uint32_t) override {}
                void OnDestroy(uint32_t) override {}
                void OnThreadCreate(uint32_t) override {}
                void OnThreadDestroy(uint32_t) override {}
            };
            static CNothing s_objects[TLS_RESOURCE_SLOTS + 1];
            // Slots taken by other registrations come first.
            unsigned expected = TlsResourceRegister(&s_objects[0]);
            bool ordered = true;
            for (unsigned i = 1; i < TLS_RESOURCE_SLOTS - expected; ++i)
                ordered &= TlsResourceRegister(&s_objects[i]) == expected + i;
            const bool full =
                TlsResourceRegister(&s_objects[TLS_RESOURCE_SLOTS]) == TLS_RESOURCE_SLOTS;
            const bool asserted =
                catcher.Texts() == std::vector<std::string>{"i < arrsize(s_notifyArray)"};
            _exit(ordered && full && asserted ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
