#pragma once
// Tests and benchmarks that render the device's output themselves: the kit's
// next system opens the offline output (stereo, not real time), which the
// caller pulls with readOffline.

#include "Kits/Sound/SoundKit.h"

#include <cstring>

inline void AudioTestUseOfflineOutput() {
    SoundKitOfflineDriver driver = {};
    std::strncpy(driver.name, "Offline", sizeof(driver.name) - 1);
    driver.controlPanelMode = FMOD_SPEAKERMODE_STEREO;
    SoundKitSetDefaultOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    SoundKitSetOfflineDriver(driver);
}
