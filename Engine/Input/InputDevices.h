#pragma once
// The joystick and controller managers and the timer that acquires their
// devices. Both managers are guarded by one critical section: the timer
// service calls the acquisition timer on its own thread. This program has
// only the null manager, which acquires nothing and makes no records.

#include "Engine/Input/Input.h"

#include "Services/Timer/Timer.h"

#include <atomic>

class IOsInputDeviceManagerInterface {
public:
    virtual void Init(HWND window) = 0;
    virtual void Poll() = 0;
    virtual void Acquire() = 0;
    // The next device record (INPUT_EVENT_PAD_AXIS to INPUT_EVENT_DEVICE_STATUS);
    // false when there is none.
    virtual bool GetNextRecord(InputEvent* record) = 0;
    virtual void Rumble(uint32_t device, float level1, float level2) = 0;
    virtual ~IOsInputDeviceManagerInterface() = default;
};

// Acquires the devices 20 times, 10 ms apart, then stops until restarted.
class CDeviceAcquisitionTimerNotify final : public ITimerNotify {
public:
    // The next call starts a new series; state tells who asked.
    void Restart(uint32_t state);
    int32_t OnTimer() override;
    void OnTimerClosed() override {}

    uint32_t State() const { return m_state; }
    uint32_t Tries() const { return m_tries; }
    // The last call ended the series.
    bool Idle() const { return m_idle; }

private:
    std::atomic<uint32_t> m_state{0};
    std::atomic<uint32_t> m_tries{0};
    std::atomic<bool> m_idle{true};
};

enum : uint32_t {
    INPUT_ACQUIRE_AFTER_INIT   = 3,
    INPUT_ACQUIRE_AFTER_CHANGE = 1,
};

// A device change: the acquisition starts again in 100 ms.
void InputDevicesRestartAcquisition();
// The managers' next record, the joysticks' first.
bool InputDevicesGetNextRecord(InputEvent* record);

// Tests: the managers from now on (null: the null manager), owned by the
// input layer; the ones before are destroyed.
void InputDevicesInstall(IOsInputDeviceManagerInterface* joysticks, IOsInputDeviceManagerInterface* controllers);
// Tests: whether the acquisition timer exists, and its notify's state.
struct InputAcquisitionTimer {
    bool exists;
    bool idle;
    uint32_t state;
    uint32_t tries;
};
InputAcquisitionTimer InputGetAcquisitionTimer();
