/*
 * Drives the device layer through its public calls, with two recording managers installed in place
 * of the null ones. Each manager writes what it was asked into a call record owned by the fixture,
 * and the tests compare those records with the expected counts, order and device ids. The
 * acquisition series is checked twice, once by calling the notify directly and once through the
 * real timer service. The fixture removes the timer before it changes managers, so that
 * acquisitions from one test do not count in another.
 */
#include "Engine/Input/InputDevices.h"

#include "Core/Platform/Common/Sync.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <thread>
#include <vector>

namespace {

// Bounds the waits on the events, so a failing test ends instead of hanging.
constexpr uint32_t INPUT_DEVICES_TEST_WAIT_MS = 30000;

// What a test manager was asked; it outlives the manager.
struct InputDevicesTestCalls {
    // The counts are atomic because Acquire also runs on the timer service's thread, or on a
    // thread of the test, while the test reads them.
    std::atomic<int> inits{0};
    std::atomic<int> polls{0};
    std::atomic<int> acquires{0};
    std::atomic<int> destroyed{0};
    HWND window = nullptr;
    std::deque<InputEvent> records;  // handed out one by one
    std::vector<uint32_t> rumbles;   // device ids
    float levels[2] = {};
    // Acquire signals entered and waits for release.
    bool blockAcquire = false;
    CEvent entered;
    CEvent release;
};

class CInputDevicesTestManager final : public IOsInputDeviceManagerInterface {
public:
    explicit CInputDevicesTestManager(InputDevicesTestCalls* calls) : m_calls(calls) {}
    ~CInputDevicesTestManager() override { ++m_calls->destroyed; }

    void Init(HWND window) override {
        ++m_calls->inits;
        m_calls->window = window;
    }
    void Poll() override { ++m_calls->polls; }
    void Acquire() override {
        // The wait happens inside InputDevicesAcquire, which holds the managers' lock, so the lock
        // stays taken until release is signalled. The count rises only afterwards.
        if (m_calls->blockAcquire) {
            m_calls->entered.Signal();
            m_calls->release.Wait(INPUT_DEVICES_TEST_WAIT_MS);
        }
        ++m_calls->acquires;
    }
    bool GetNextRecord(InputEvent* record) override {
        if (m_calls->records.empty())
            return false;
        *record = m_calls->records.front();
        m_calls->records.pop_front();
        return true;
    }
    void Rumble(uint32_t device, float level1, float level2) override {
        m_calls->rumbles.push_back(device);
        m_calls->levels[0] = level1;
        m_calls->levels[1] = level2;
    }

private:
    InputDevicesTestCalls* m_calls;
};

// Reads until nothing is left, so it empties both the message queue and the managers' records; a
// second call sees only what came since.
std::vector<uint32_t> InputDevicesTestKinds() {
    std::vector<uint32_t> kinds;
    InputEvent record;
    while (InputGetNextRecord(&record))
        kinds.push_back(record.kind);
    return kinds;
}

class InputDevicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A timer left from before would acquire through the new managers and upset their counts.
        InputDestroyAcquisitionTimer();
        InputReset();
        InputDevicesInstall(new CInputDevicesTestManager(&m_joysticks),
                            new CInputDevicesTestManager(&m_controllers));
    }
    void TearDown() override {
        InputDestroyAcquisitionTimer();
        // Deletes the test managers while the call records below still exist, since their
        // destructors write to them.
        InputDevicesShutdown();
        InputReset();
    }

    InputDevicesTestCalls m_joysticks;
    InputDevicesTestCalls m_controllers;
};

// Not a real window; the test managers only store the handle for comparison.
const HWND INPUT_DEVICES_TEST_WINDOW = reinterpret_cast<HWND>(uintptr_t(0x1000));

}  // namespace

TEST_F(InputDevicesTest, InitAttachesTheManagersAndDeviceChangesRestartTheAcquisition) {
    InputDevicesInit(INPUT_DEVICES_TEST_WINDOW);
    EXPECT_EQ(InputDevicesWindow(), INPUT_DEVICES_TEST_WINDOW);
    for (const InputDevicesTestCalls* calls : {&m_joysticks, &m_controllers}) {
        EXPECT_EQ(calls->inits, 1);
        EXPECT_EQ(calls->window, INPUT_DEVICES_TEST_WINDOW);
    }
    EXPECT_TRUE(InputGetAcquisitionTimer().exists);
    EXPECT_EQ(InputGetAcquisitionTimer().state, uint32_t(INPUT_ACQUIRE_AFTER_INIT));

    // Only device notices restart it.
    struct Case {
        uint64_t wParam;
        std::vector<uint32_t> kinds;
        uint32_t state;
    } cases[] = {
        {0x8006, {}, INPUT_ACQUIRE_AFTER_INIT},
        {6, {}, INPUT_ACQUIRE_AFTER_INIT},
        {DBT_DEVICEARRIVAL, {INPUT_EVENT_DEVICE_CHANGE}, INPUT_ACQUIRE_AFTER_CHANGE},
    };
    // The order of the cases matters: the first two must leave the state from InputDevicesInit,
    // which the last one then replaces.
    for (const Case& c : cases) {
        InputWndProcHook(nullptr, WM_DEVICECHANGE, c.wParam, 0);
        EXPECT_EQ(InputDevicesTestKinds(), c.kinds) << c.wParam;
        EXPECT_EQ(InputGetAcquisitionTimer().state, c.state) << c.wParam;
    }

    InputDestroyAcquisitionTimer();
    EXPECT_FALSE(InputGetAcquisitionTimer().exists);
}

// Calls OnTimer by hand on a notify of its own, so no timer or real delay is involved; the
// acquisitions still reach the fixture's managers.
TEST_F(InputDevicesTest, AcquisitionStepsTenMillisecondsApartTwentyTimesThenStops) {
    CDeviceAcquisitionTimerNotify notify;
    for (int series = 0; series < 2; ++series) {
        notify.Restart(INPUT_ACQUIRE_AFTER_CHANGE);
        std::vector<int32_t> delays;
        // A series takes 21 calls; the limit of 30 ends the loop should TIMER_INFINITE never come.
        for (int call = 0; call < 30 && (delays.empty() || delays.back() != TIMER_INFINITE); ++call)
            delays.push_back(notify.OnTimer());
        std::vector<int32_t> expected(20, 10);
        expected.push_back(TIMER_INFINITE);
        EXPECT_EQ(delays, expected);
        EXPECT_TRUE(notify.Idle());
        // A call after the end acquires nothing, so the totals below stay at 20 after the first
        // series and 40 after the second.
        EXPECT_EQ(notify.OnTimer(), TIMER_INFINITE);
        EXPECT_EQ(m_joysticks.acquires, 20 * (series + 1));
        EXPECT_EQ(m_controllers.acquires, 20 * (series + 1));
    }
}

TEST_F(InputDevicesTest, AfterADeviceChangeTheTimerServiceAcquiresExactlyTwentyTimes) {
    InputDevicesInit(INPUT_DEVICES_TEST_WINDOW);
    EXPECT_FALSE(InputGetAcquisitionTimer().idle);
    // The first series must have made all its acquisitions before the restart. Restarted after 5,
    // for example, the total would be 5 + 20 = 25 and never reach 40. The controllers are acquired
    // after the joysticks, so their count shows that both are done.
    ASSERT_TRUE(TestWaitUntil("the acquisitions after start-up", [this] { return m_controllers.acquires >= 20; }));
    InputWndProcHook(nullptr, WM_DEVICECHANGE, 7, 0);
    EXPECT_EQ(InputDevicesTestKinds(), std::vector<uint32_t>{INPUT_EVENT_DEVICE_CHANGE});
    ASSERT_TRUE(TestWaitUntil("the end of the acquisitions after the device change", [this] {
        // Idle is set by the call after the twentieth acquisition, so once it is seen no further
        // one can change the exact counts below.
        return m_controllers.acquires >= 40 && InputGetAcquisitionTimer().idle;
    }));
    EXPECT_EQ(m_joysticks.acquires, 40);
    EXPECT_EQ(m_controllers.acquires, 40);
    EXPECT_EQ(InputGetAcquisitionTimer().state, uint32_t(INPUT_ACQUIRE_AFTER_CHANGE));
}

TEST_F(InputDevicesTest, PollIsSkippedWhileAnotherThreadUsesTheManagers) {
    m_joysticks.blockAcquire = true;
    std::thread acquiring([] { InputDevicesAcquire(); });
    // Once entered is signalled the other thread is known to hold the lock; polling earlier could
    // find it free.
    ASSERT_TRUE(m_joysticks.entered.Wait(INPUT_DEVICES_TEST_WAIT_MS));
    InputDevicesPoll();
    EXPECT_EQ(m_joysticks.polls, 0);
    EXPECT_EQ(m_controllers.polls, 0);
    m_joysticks.release.Signal();
    // After the join the lock is free again, so the next poll must go through.
    acquiring.join();
    EXPECT_EQ(m_controllers.acquires, 1);
    InputDevicesPoll();
    EXPECT_EQ(m_joysticks.polls, 1);
    EXPECT_EQ(m_controllers.polls, 1);
}

TEST_F(InputDevicesTest, ManagerRecordsFollowTheQueueJoysticksFirst) {
    // The fields are kind, a, b, c, d, e: the hat record says that input 8 of device 7 went from
    // centred (0xFFFF) to 45 degrees (4500).
    m_joysticks.records = {{INPUT_EVENT_PAD_AXIS, 1, 0, 0, 7, 0}, {INPUT_EVENT_PAD_HAT, 4500, 0xFFFF, 8, 7, 0}};
    m_controllers.records = {{INPUT_EVENT_DEVICE_STATUS, 360, 0, 0, 1, 0}};
    InputWndProcHook(nullptr, WM_CHAR, 'a', 0);
    EXPECT_EQ(InputDevicesTestKinds(), (std::vector<uint32_t>{INPUT_EVENT_CHAR, INPUT_EVENT_PAD_AXIS,
                                                              INPUT_EVENT_PAD_HAT, INPUT_EVENT_DEVICE_STATUS}));
}

TEST_F(InputDevicesTest, RumbleReachesOnlyTheControllers) {
    // 359 is the last joystick id and 360 the first controller id. The largest value is refused
    // although it lies above 360.
    for (uint32_t device : {0u, 359u, 360u, 1000u, 0xFFFFFFFFu})
        InputRumble(device, 0.25f, 0.75f);
    EXPECT_EQ(m_controllers.rumbles, (std::vector<uint32_t>{360, 1000}));
    // The levels are those of the last accepted call, for device 1000.
    EXPECT_EQ(m_controllers.levels[0], 0.25f);
    EXPECT_EQ(m_controllers.levels[1], 0.75f);
    EXPECT_TRUE(m_joysticks.rumbles.empty());
}

TEST_F(InputDevicesTest, ShutdownDestroysTheManagersAndLeavesTheNullOnes) {
    InputDevicesShutdown();
    EXPECT_EQ(m_joysticks.destroyed, 1);
    EXPECT_EQ(m_controllers.destroyed, 1);
    InputDevicesAcquire();
    InputDevicesPoll();
    InputRumble(400, 1.0f, 1.0f);
    EXPECT_TRUE(InputDevicesTestKinds().empty());
    // The calls above went to the null managers, so the counts of the destroyed ones stay at zero.
    EXPECT_EQ(m_joysticks.acquires + m_controllers.acquires + m_joysticks.polls + m_controllers.polls, 0);
    EXPECT_TRUE(m_controllers.rumbles.empty());
    // The null managers are not destroyed again.
    InputDevicesShutdown();
    EXPECT_EQ(m_joysticks.destroyed, 1);
}
