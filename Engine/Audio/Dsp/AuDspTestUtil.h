#pragma once
// Test support for effect units: the recording device in place of the kit
// and a fake audio clock while the fixture lives.

#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuTestClock.h"
#include "Engine/Audio/AuTestDevice.h"
#include "Engine/Audio/Dsp/AuDsp.h"

#include <gtest/gtest.h>

#include <vector>

class AudioDspTest : public testing::Test {
protected:
    AudioDspTest() {
        AudioDeviceSetOverride(&m_device);
        AudioDeviceSetUpdateActive(true);
    }
    ~AudioDspTest() override {
        for (Audio::CDsp* dsp : m_units)
            Audio::DspDestroy(dsp);
        AudioDeviceSetUpdateActive(false);
        AudioDeviceSetOverride(nullptr);
    }

    // A unit destroyed with the fixture.
    template <class T = Audio::CDsp>
    T* Create(int32_t type) {
        Audio::CDsp* dsp = Audio::DspCreate(type);
        if (dsp)
            m_units.push_back(dsp);
        return static_cast<T*>(dsp);
    }
    void Destroy(Audio::CDsp* dsp) {
        std::erase(m_units, dsp);
        Audio::DspDestroy(dsp);
    }

    CAuTestClock m_clock;
    CAuTestDevice m_device;
    std::vector<Audio::CDsp*> m_units;
};
