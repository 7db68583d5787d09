/*
 * Runs change monitors against real files in a temporary folder and checks what their sinks are
 * told. A test changes files, calls Check(true), which returns once the ChangeMonitor thread has
 * finished a round covering those changes, and then takes the recorded events, so no sleeps are
 * needed. The sink is written on that thread and read on the test's, hence its mutex. Each sink
 * has to outlive the close of its monitor, as OnMonitorClosed is the last call it gets. The
 * shut-down test runs in a child process.
 */
#include "Core/Platform/Common/Change.h"

#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Bounds WaitClosed, so that a close that never comes fails the test instead of hanging it.
constexpr uint32_t CHANGE_TEST_TIMEOUT_MS = 30000;

struct ChangeTestEvent {
    std::u16string path;
    uint64_t writeTime;
    std::u16string thread;
};

class CChangeTestSink final : public IChangeNotify {
public:
    void OnFileChanged(const char16_t* path, uint64_t lastWriteTime) override {
        char16_t name[THREAD_NAME_CHARS];
        ThreadGetName(ThreadGetCurrentId(), THREAD_NAME_CHARS, name);
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_events.push_back({path, lastWriteTime, name});
            m_inChange = true;
        }
        // The mutex is free while m_during runs. A close wrongly made inside the callback can then
        // enter OnMonitorClosed and be recorded, where a held mutex would deadlock.
        if (m_during)
            m_during();
        std::lock_guard<std::mutex> hold(m_mutex);
        m_inChange = false;
    }
    void OnMonitorClosed() override {
        std::lock_guard<std::mutex> hold(m_mutex);
        ++m_closed;
        // Stays set once a close has arrived between the start and end of OnFileChanged, so a test
        // can ask later.
        m_closedDuringChange |= m_inChange;
        m_closedSignal.Signal();
    }

    // Empties the record, so the next call returns only events that came after this one.
    std::vector<ChangeTestEvent> Take() {
        std::lock_guard<std::mutex> hold(m_mutex);
        std::vector<ChangeTestEvent> events;
        events.swap(m_events);
        return events;
    }
    unsigned Closed() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_closed;
    }
    bool ClosedDuringChange() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_closedDuringChange;
    }
    bool WaitClosed() { return m_closedSignal.Wait(CHANGE_TEST_TIMEOUT_MS); }

    // Runs inside OnFileChanged.
    std::function<void()> m_during;

private:
    std::mutex m_mutex;
    std::vector<ChangeTestEvent> m_events;
    unsigned m_closed = 0;
    bool m_inChange = false;
    bool m_closedDuringChange = false;
    CEvent m_closedSignal;
};

// A folder in the temporary directory, removed with the object.
class CChangeTestFolder {
public:
    CChangeTestFolder() {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable
        // array.
        char pattern[] = "/tmp/ChangeTestXXXXXX";
        m_path = mkdtemp(pattern);
    }
    ~CChangeTestFolder() { std::filesystem::remove_all(m_path); }

    std::string Path(const std::string& name) const { return m_path + "/" + name; }
    std::u16string Wide(const std::string& name) const {
        const std::string path = Path(name);
        // Widens byte by byte, which is correct for the ASCII names used here.
        return std::u16string(path.begin(), path.end());
    }
    void Write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of the statement. That close raises
        // IN_CLOSE_WRITE, the event the monitor watches for, so the change is queued before Write
        // returns.
        std::ofstream(Path(name), std::ios::binary) << text;
    }

private:
    std::string m_path;
};

// The caller owns the one reference the new monitor starts with.
IChangeMonitor* ChangeTestCreate(const std::u16string& path, IChangeNotify* sink) {
    IChangeMonitor* monitor = nullptr;
    ChangeMonitorCreate(path.c_str(), sink, &monitor);
    EXPECT_NE(monitor, nullptr);
    return monitor;
}

TEST(ChangeMonitor, AWrittenFileIsReportedOnce) {
    CChangeTestFolder folder;
    folder.Write("a.cfg", "1");
    CChangeTestSink sink;
    IChangeMonitor* monitor = ChangeTestCreate(folder.Wide("a.cfg"), &sink);
    EXPECT_EQ(monitor->GetRefCount(), 1u);
    // Creation already stored the file's write time, so a first check finds no difference.
    monitor->Check(true);
    EXPECT_TRUE(sink.Take().empty());

    folder.Write("a.cfg", "22");
    monitor->Check(true);
    std::vector<ChangeTestEvent> events = sink.Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].path, folder.Wide("a.cfg"));
    EXPECT_EQ(events[0].writeTime, DiskFileGetWriteTime(folder.Wide("a.cfg").c_str()));
    EXPECT_NE(events[0].writeTime, 0u);
    EXPECT_EQ(events[0].thread, u"ChangeMonitor");

    // Changes that come in one round are reported once; the thread may also
    // take them in two.
    folder.Write("a.cfg", "333");
    folder.Write("a.cfg", "4444");
    monitor->Check(true);
    events = sink.Take();
    ASSERT_GE(events.size(), 1u);
    ASSERT_LE(events.size(), 2u);
    // With two rounds the first event may carry an older time, but the last one is read after the
    // final write.
    EXPECT_EQ(events.back().writeTime, DiskFileGetWriteTime(folder.Wide("a.cfg").c_str()));

    monitor->Check(true);
    EXPECT_TRUE(sink.Take().empty());
    // Dropping the last reference closes the monitor and waits for OnMonitorClosed, so the count
    // can be read straight away.
    monitor->Release();
    EXPECT_EQ(sink.Closed(), 1u);
}

TEST(ChangeMonitor, ReplacingAndRemovingAreChangesButOtherFilesAreNot) {
    CChangeTestFolder folder;
    folder.Write("a.cfg", "1");
    CChangeTestSink sink;
    IChangeMonitor* monitor = ChangeTestCreate(folder.Wide("a.cfg"), &sink);

    // Both files lie in the watched directory and raise events there, but the monitor compares the
    // whole name, so "a.cfg.tmp" does not match "a.cfg".
    folder.Write("b.cfg", "other");
    folder.Write("a.cfg.tmp", "");
    monitor->Check(true);
    EXPECT_TRUE(sink.Take().empty());

    // The rename raises a move-from event for "a.cfg.tmp" and a move-to event for "a.cfg"; only
    // the second matches, which makes one report.
    ASSERT_EQ(rename(folder.Path("a.cfg.tmp").c_str(), folder.Path("a.cfg").c_str()), 0);
    monitor->Check(true);
    std::vector<ChangeTestEvent> events = sink.Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].writeTime, DiskFileGetWriteTime(folder.Wide("a.cfg").c_str()));

    ASSERT_EQ(unlink(folder.Path("a.cfg").c_str()), 0);
    monitor->Check(true);
    events = sink.Take();
    ASSERT_EQ(events.size(), 1u);
    // A removed file is still reported, with a write time of 0.
    EXPECT_EQ(events[0].writeTime, 0u);
    monitor->Release();
}

// Without a watch (the folder is missing) a check still compares the
// file's last-write time.
TEST(ChangeMonitor, ACheckFindsAFileInAFolderCreatedLater) {
    CChangeTestFolder folder;
    CChangeTestSink sink;
    IChangeMonitor* monitor = ChangeTestCreate(folder.Wide("later/a.cfg"), &sink);
    monitor->Check(true);
    EXPECT_TRUE(sink.Take().empty());
    std::filesystem::create_directory(folder.Path("later"));
    folder.Write("later/a.cfg", "1");
    // No event can arrive here, so the report comes from the write time having moved from 0. The
    // check after it finds the stored time equal and stays silent.
    monitor->Check(true);
    const std::vector<ChangeTestEvent> events = sink.Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].writeTime, DiskFileGetWriteTime(folder.Wide("later/a.cfg").c_str()));
    monitor->Check(true);
    EXPECT_TRUE(sink.Take().empty());
    monitor->Release();
}

TEST(ChangeMonitor, CloseThenReleaseClosesOnceAndReportsNothingMore) {
    CChangeTestFolder folder;
    folder.Write("a.cfg", "1");
    CChangeTestSink closedSink;
    CChangeTestSink openSink;
    IChangeMonitor* closed = ChangeTestCreate(folder.Wide("a.cfg"), &closedSink);
    // Both monitors share the directory's one watch, with a user count of 2. Closing the first
    // lowers it to 1, so the watch stays.
    IChangeMonitor* open = ChangeTestCreate(folder.Wide("a.cfg"), &openSink);
    closed->Close();
    EXPECT_EQ(closedSink.Closed(), 1u);
    {
        CAssertCatcher catcher;
        // The second Close asserts and returns before touching anything, so the sink hears of no
        // second close.
        closed->Close();
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"!m_deleteId"});
    }
    folder.Write("a.cfg", "2");
    // A closed monitor's check returns at once without asking for a round; the next line's check
    // does the waiting.
    closed->Check(true);
    open->Check(true);
    EXPECT_EQ(openSink.Take().size(), 1u);
    EXPECT_TRUE(closedSink.Take().empty());
    // The monitor already has its close id, so the last release just deletes it.
    closed->Release();
    EXPECT_EQ(closedSink.Closed(), 1u);

    // The other monitor of the folder keeps its watch.
    folder.Write("a.cfg", "3");
    open->Check(true);
    EXPECT_EQ(openSink.Take().size(), 1u);
    open->Release();
    EXPECT_EQ(openSink.Closed(), 1u);
}

TEST(ChangeMonitor, ReleaseAloneClosesOnce) {
    CChangeTestFolder folder;
    CChangeTestSink sink;
    IChangeMonitor* monitor = ChangeTestCreate(folder.Wide("a.cfg"), &sink);
    monitor->AddRef();
    monitor->Release();
    EXPECT_EQ(sink.Closed(), 0u);
    monitor->Release();
    EXPECT_EQ(sink.Closed(), 1u);
}

// Closing or releasing from OnFileChanged returns at once; the close
// follows the callback. Another monitor's check waits for the round.
TEST(ChangeMonitor, ClosingFromTheCallbackClosesAfterIt) {
    CChangeTestFolder folder;
    CChangeTestSink driverSink;
    IChangeMonitor* driver = ChangeTestCreate(folder.Wide("other.cfg"), &driverSink);
    for (const bool release : {false, true}) {
        CChangeTestSink sink;
        IChangeMonitor* monitor = ChangeTestCreate(folder.Wide("a.cfg"), &sink);
        // During the callback the delivery holds a second reference. Release here lowers the count
        // from 2 to 1, and the close starts when the delivery drops its own afterwards. Close here
        // only queues the close, which the same round finishes after its deliveries.
        sink.m_during = [monitor, release] {
            if (release)
                monitor->Release();
            else
                monitor->Close();
        };
        folder.Write("a.cfg", release ? "r" : "c");
        // The check goes through driver because monitor may already be deleted by the time the
        // round ends.
        driver->Check(true);
        ASSERT_TRUE(sink.WaitClosed());
        EXPECT_EQ(sink.Closed(), 1u);
        EXPECT_FALSE(sink.ClosedDuringChange());
        EXPECT_EQ(sink.Take().size(), 1u);
        // Close does not use up the caller's reference, so it is still owed here; in the other
        // case the callback dropped it.
        if (!release)
            monitor->Release();
    }
    driver->Release();
}

TEST(ChangeMonitor, MisuseAsserts) {
    CChangeTestSink sink;
    // A marker that is never dereferenced: finding it unchanged at the end shows that refused
    // calls leave the output alone.
    IChangeMonitor* monitor = reinterpret_cast<IChangeMonitor*>(uintptr_t{1});
    CAssertCatcher catcher;
    ChangeMonitorCreate(nullptr, &sink, &monitor);
    ChangeMonitorCreate(u"/tmp/x", nullptr, &monitor);
    ChangeMonitorCreate(u"/tmp/x", &sink, nullptr);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"path", "sink", "monitor"}));
    EXPECT_EQ(monitor, reinterpret_cast<IChangeMonitor*>(uintptr_t{1}));
}

// In a fresh process, since shut-down is for good.
TEST(ChangeMonitorDeathTest, ShutdownAssertsWhileMonitorsAreOpen) {
    // This style runs the test binary anew for the child. A plain fork would copy only the calling
    // thread, without a ChangeMonitor thread that earlier tests had started.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The inner block ends before _exit, which runs no destructors, so the folder is still
    // removed. Exit code 0 needs both the assert at shut-down and a single close with no change
    // reported.
    EXPECT_EXIT(
        {
            bool asserted;
            bool closed;
            {
                CChangeTestFolder folder;
                CChangeTestSink sink;
                IChangeMonitor* monitor = ChangeTestCreate(folder.Wide("a.cfg"), &sink);
                CAssertCatcher catcher;
                ChangeMonitorShutdown();
                asserted = catcher.Texts() == std::vector<std::string>{"!s_monitors.Head()"};
                // Without the thread a check returns at once and a close runs
                // on the caller.
                folder.Write("a.cfg", "1");
                monitor->Check(true);
                monitor->Release();
                closed = sink.Closed() == 1 && sink.Take().empty();
            }
            _exit(asserted && closed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
