#pragma once
// Test support of the categories, sound pools, busses and the mixer: the
// recording device and a fake clock for the test's lifetime, and audio
// settings loaded from a sound pack description of their records.

#include "Engine/Audio/AuScriptTestUtil.h"
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/AuTestClock.h"
#include "Engine/Audio/AuTestDevice.h"
#include "Engine/Audio/AuVolume.h"

#include "Apps/SoundPack/SoundPack.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

// The lines of a description text.
inline std::vector<std::string> AuMixTestLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The busses of the mix tests: a master buss and a music buss feeding it.
inline constexpr const char* AU_MIX_TEST_BUSS_TREE = R"(
  buss {
    name master00
  }
  buss {
    name music00
    output master00
  }
)";

// An "AMSP" file whose audioSettings block holds the given lines (a
// distance scale of 1 first).
inline std::vector<uint8_t> AuMixTestSettingsFile(const std::string& settingsLines) {
    std::vector<uint8_t> file;
    std::string error;
    EXPECT_TRUE(SoundPackWriteScript(AuMixTestLines("audioSettings {\ndistanceScale 1\n" + settingsLines + "\n}\n"), &file, &error))
        << error;
    return file;
}

// The engine's update thread as a test sees it: device (a recording one
// unless the test hands its own), clock and log, and the settings
// unloaded at the end.
class CAuMixTestEngine {
public:
    explicit CAuMixTestEngine(CAuTestDevice* device = nullptr) : m_device(device ? device : &m_ownDevice) {
        AudioDeviceSetOverride(m_device);
        AudioDeviceSetUpdateActive(true);
        Audio::VolumeGroupsCreateDefault();
    }
    ~CAuMixTestEngine() {
        Audio::SettingsUnload();
        Audio::VolumeGroupsFree();
        AudioDeviceSetUpdateActive(false);
        AudioDeviceSetOverride(nullptr);
    }
    CAuMixTestEngine(const CAuMixTestEngine&) = delete;
    CAuMixTestEngine& operator=(const CAuMixTestEngine&) = delete;

    bool Load(const std::string& settingsLines) {
        m_file = AuMixTestSettingsFile(settingsLines);
        return Audio::SettingsLoadFromMemory(m_file.data(), uint32_t(m_file.size()), nullptr);
    }
    // Update passes of ms milliseconds each until total have gone by: the
    // volume groups, then the settings' steps.
    void Run(uint32_t total, uint32_t ms = 100) {
        for (uint32_t done = 0; done < total; done += ms) {
            m_clock.Pass(ms);
            Audio::VolumeGroupsUpdate();
            Audio::SettingsUpdate();
        }
    }
    // The recorded calls since the last look.
    std::vector<std::string> TakeCalls() {
        std::vector<std::string> calls = m_device->Calls();
        m_device->ClearCalls();
        return calls;
    }

    // Those of them whose operation is one of names.
    std::vector<std::string> TakeCalls(std::initializer_list<std::string> names) {
        std::vector<std::string> found;
        for (const std::string& call : TakeCalls()) {
            for (const std::string& name : names) {
                if (call == name || call.rfind(name + " ", 0) == 0)
                    found.push_back(call);
            }
        }
        return found;
    }

    CAuTestDevice& Device() { return *m_device; }
    CAuTestLog& Log() { return m_log; }

private:
    CAuTestDevice m_ownDevice;
    CAuTestDevice* m_device;
    CAuTestClock m_clock;
    CAuTestLog m_log;
    std::vector<uint8_t> m_file;
};
