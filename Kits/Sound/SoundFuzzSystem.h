#pragma once
// For the sound kit's fuzz programs: the offline system every input is
// opened on, made once in LLVMFuzzerInitialize.

#include "Kits/Sound/SoundKit.h"

#include <cstdlib>

inline FMOD::System& SoundFuzzSystem() {
    static FMOD::System system;
    return system;
}

inline void SoundFuzzSystemInit() {
    FMOD::System& system = SoundFuzzSystem();
    if (FMOD::System_Create(&system) != FMOD_OK || system.setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT) != FMOD_OK ||
        system.init(8, FMOD_INIT_NORMAL, nullptr) != FMOD_OK)
        abort();
}
