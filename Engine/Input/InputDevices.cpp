// The device managers of the game window, their critical section and the
// acquisition timer.

#include "Engine/Input/InputDevices.h"

#include "Engine/Input/InputTablet.h"

#include "Core/Platform/Common/Sync.h"

namespace {

enum : int32_t {
    INPUT_ACQUIRE_DELAY_MS = 100,  // from a start to the first acquisition
    INPUT_ACQUIRE_STEP_MS  = 10,
};
// With the delays above, a series acquires at about 100, 110 and so on to 290 ms after its start;
// the call at about 300 ms ends it.
constexpr uint32_t INPUT_ACQUIRE_TRIES = 20;

class COsNullJoyManager final : public IOsInputDeviceManagerInterface {
public:
    void Init(HWND) override {}
    void Poll() override {}
    void Acquire() override {}
    bool GetNextRecord(InputEvent*) override { return false; }
    void Rumble(uint32_t, float, float) override {}
};

COsNullJoyManager s_inputNullJoyManager;

struct InputDevices {
    CCritSect lock;  // guards both managers
    // Neither manager pointer is ever null: the null manager fills an empty slot, so callers use
    // them unchecked.
    IOsInputDeviceManagerInterface* joysticks = &s_inputNullJoyManager;
    IOsInputDeviceManagerInterface* controllers = &s_inputNullJoyManager;
    HWND window = nullptr;
    ITimer* acquisitionTimer = nullptr;
    CDeviceAcquisitionTimerNotify acquisition;
};
InputDevices s_inputDevices;

// Under the lock.
void InputDevicesReplace(IOsInputDeviceManagerInterface** slot, IOsInputDeviceManagerInterface* manager) {
    // The null manager is a static object and must not be deleted; other managers are owned by
    // their slot.
    if (*slot != &s_inputNullJoyManager)
        delete *slot;
    *slot = manager ? manager : &s_inputNullJoyManager;
}

// The series is reset before the timer is set, so its first call counts from zero. Without a timer
// only the notify's state changes.
void InputDevicesStartAcquisition(uint32_t state) {
    s_inputDevices.acquisition.Restart(state);
    if (s_inputDevices.acquisitionTimer)
        s_inputDevices.acquisitionTimer->Set(INPUT_ACQUIRE_DELAY_MS, false);
}

}  // namespace

void CDeviceAcquisitionTimerNotify::Restart(uint32_t state) {
    m_state = state;
    m_tries = 0;
    m_idle = false;
}

// The return value is the delay to the next call. Calls 1 to 20 acquire and return 10; call 21
// finds m_tries at 20, acquires nothing and stops the series.
int32_t CDeviceAcquisitionTimerNotify::OnTimer() {
    if (m_tries >= INPUT_ACQUIRE_TRIES) {
        m_idle = true;
        return TIMER_INFINITE;
    }
    ++m_tries;
    InputDevicesAcquire();
    return INPUT_ACQUIRE_STEP_MS;
}

void InputDevicesInit(HWND window) {
    s_inputDevices.window = window;
    {
        CCritSectScope scope(s_inputDevices.lock);
        s_inputDevices.joysticks->Init(window);
        s_inputDevices.controllers->Init(window);
    }
    // Created unarmed, then set by the start below, after both managers know the window. A
    // repeated call keeps the timer and restarts the series.
    if (!s_inputDevices.acquisitionTimer)
        TimerCreate(&s_inputDevices.acquisition, TIMER_INFINITE, &s_inputDevices.acquisitionTimer);
    InputDevicesStartAcquisition(INPUT_ACQUIRE_AFTER_INIT);
}

void InputDevicesPoll() {
    // Does not wait for a slow Acquire on the timer's thread; the poll is simply left out this
    // time.
    if (!s_inputDevices.lock.TryEnter())
        return;
    s_inputDevices.joysticks->Poll();
    s_inputDevices.controllers->Poll();
    s_inputDevices.lock.Leave();
}

void InputDevicesAcquire() {
    CCritSectScope scope(s_inputDevices.lock);
    s_inputDevices.joysticks->Acquire();
    s_inputDevices.controllers->Acquire();
}

// Leaves the acquisition timer alone; InputDestroyAcquisitionTimer ends that. The lock makes an
// Acquire in progress finish before its manager is deleted, and later calls reach the null
// managers.
void InputDevicesShutdown() {
    InputUnlockCursor();
    InputTabletClose();
    s_inputDevices.window = nullptr;
    CCritSectScope scope(s_inputDevices.lock);
    InputDevicesReplace(&s_inputDevices.joysticks, nullptr);
    InputDevicesReplace(&s_inputDevices.controllers, nullptr);
}

void InputDestroyAcquisitionTimer() {
    if (!s_inputDevices.acquisitionTimer)
        return;
    s_inputDevices.acquisitionTimer->Close();
    s_inputDevices.acquisitionTimer->Release();
    // Null makes a second call do nothing and lets the next InputDevicesInit create a new timer.
    s_inputDevices.acquisitionTimer = nullptr;
}

void InputRumble(uint32_t device, float level1, float level2) {
    // uint32_t(-1) is above 360 and would pass the first test, so it is refused by itself.
    if (device < INPUT_PAD_CONTROLLER_FIRST || device == uint32_t(-1))
        return;
    CCritSectScope scope(s_inputDevices.lock);
    s_inputDevices.controllers->Rumble(device, level1, level2);
}

HWND InputDevicesWindow() {
    return s_inputDevices.window;
}

void InputDevicesRestartAcquisition() {
    InputDevicesStartAcquisition(INPUT_ACQUIRE_AFTER_CHANGE);
}

bool InputDevicesGetNextRecord(InputEvent* record) {
    CCritSectScope scope(s_inputDevices.lock);
    // The controllers are asked only once the joysticks have no record left.
    return s_inputDevices.joysticks->GetNextRecord(record) || s_inputDevices.controllers->GetNextRecord(record);
}

// Does not call Init: new managers learn the window at the next InputDevicesInit.
void InputDevicesInstall(IOsInputDeviceManagerInterface* joysticks, IOsInputDeviceManagerInterface* controllers) {
    CCritSectScope scope(s_inputDevices.lock);
    InputDevicesReplace(&s_inputDevices.joysticks, joysticks);
    InputDevicesReplace(&s_inputDevices.controllers, controllers);
}

InputAcquisitionTimer InputGetAcquisitionTimer() {
    const CDeviceAcquisitionTimerNotify& notify = s_inputDevices.acquisition;
    return {s_inputDevices.acquisitionTimer != nullptr, notify.Idle(), notify.State(), notify.Tries()};
}
