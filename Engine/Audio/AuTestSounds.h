#pragma once
// Audio data for tests that run the whole sound engine: settings with one
// effects category (effects00 into the buss master00) and a decoded tone.

#include "Engine/Audio/AuScriptTestEngine.h"
#include "Engine/Audio/AuSoundFormat.h"

#include "Apps/SoundPack/SoundPack.h"

#include <cstdint>
#include <string>
#include <vector>

// The settings file; extraLines go into its audioSettings block.
inline std::vector<uint8_t> AuTestEffectsSettings(const std::string& extraLines = "") {
    return AuTestScriptBytes("audioSettings {\n  effectsBuss master00\n" + extraLines +
                             "  buss {\n    name master00\n  }\n"
                             "  category {\n    name effects00\n    outputBussName master00\n    maxAudible 8\n  }\n}");
}

// A 440 Hz tone of half a second at 22,050 Hz as a sound file.
inline std::vector<uint8_t> AuTestToneSound() {
    SSoundPackWaveform tone;
    tone.audio = SoundPackToneWav(440.0, 0.5, 22050);
    tone.format = Audio::SOUND_FORMAT_DECODE;
    tone.length = 0.5f;
    tone.numSamples = 11025;
    return SoundPackWriteSound(tone);
}
