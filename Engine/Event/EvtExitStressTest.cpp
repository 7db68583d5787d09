// The end of the program's threads and the end of the process, run a few
// hundred times while other threads load every processor: the client
// context thread with its window record and the serial loader's worker
// start and stop, and the process ends at once after them. No run may end
// in a fatal error, a late free or a leak report.

#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Sync.h"
#include "Engine/Event/Evt.h"
#include "Services/SerialLoader/SerialWorker.h"
#include "Tests/TestProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Fewer under the sanitizers, whose processes start many times slower.
#ifdef KX_SANITIZE
constexpr int EXIT_STRESS_RUNS = 60;
#else
constexpr int EXIT_STRESS_RUNS = 300;
#endif
constexpr uint32_t EXIT_STRESS_WAIT_MS = 60000;

unsigned ExitStressProcessors() {
    return std::max(2u, std::thread::hardware_concurrency());
}

// Busy threads, one for every second processor, for the life of the object.
class CExitStressLoad {
public:
    CExitStressLoad() {
        for (unsigned i = 0; i < ExitStressProcessors() / 2; ++i)
            m_threads.emplace_back([this] {
                volatile uint64_t spin = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
    }
    ~CExitStressLoad() {
        m_stop = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// Starts this test program's child test in a new process whose output goes
// to outputPath.
pid_t ExitStressStartChild(const std::string& outputPath) {
    const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (output < 0)
        return -1;
    const pid_t child = TestStartProgram(TestChildTestArgs("EvtExitStress.DISABLED_ChildEndsItsThreadsAndExits"),
                                         output, true, TEST_CHILD_ENV);
    close(output);
    return child;
}

std::string ExitStressReadFile(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

// Children run two per processor at once, beside busy threads, so that
// threads are often preempted as they end.
TEST(EvtExitStress, ProcessesEndCleanlyRightAfterTheirThreadsEnd) {
    char folder[] = "/tmp/EvtExitStressXXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    auto outputOf = [&](int run) { return std::string(folder) + "/" + std::to_string(run); };
    CExitStressLoad load;
    std::map<pid_t, int> running;
    int started = 0;
    while (started < EXIT_STRESS_RUNS || !running.empty()) {
        if (started < EXIT_STRESS_RUNS && running.size() < 2 * ExitStressProcessors()) {
            const pid_t child = ExitStressStartChild(outputOf(started));
            ASSERT_GT(child, 0);
            running[child] = started++;
            continue;
        }
        int status = -1;
        const pid_t child = waitpid(-1, &status, 0);
        ASSERT_TRUE(running.count(child));
        const int run = running[child];
        running.erase(child);
        const std::string output = ExitStressReadFile(outputOf(run));
        unlink(outputOf(run).c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "run " << run << " ended with status " << status << ":\n" << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    }
    rmdir(folder);
}

// Run only by the test above, in a process of its own.
TEST(EvtExitStress, DISABLED_ChildEndsItsThreadsAndExits) {
    static CEvent s_started;
    std::thread([] {
        EvtCreateClientContext([](const EvtRecord*, const void*) { s_started.Signal(); }, 0,
                               nullptr, nullptr, nullptr);
    }).join();
    ASSERT_TRUE(s_started.Wait(EXIT_STRESS_WAIT_MS));
    EvtQuit();
    PlatformWaitQuit();
    EvtStopClientThread();

    CSerialWorker::Initialize();
    static CEvent s_ran;
    SerialWorkItem item;
    item.proc = [](void*) { s_ran.Signal(); };
    ASSERT_TRUE(SerialWorkerQueue(&item));
    ASSERT_TRUE(s_ran.Wait(EXIT_STRESS_WAIT_MS));
    CSerialWorker::Shutdown();
}
