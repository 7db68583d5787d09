// Map 15's ambience tone (CONTENT_DEMO_AMBIENCE_SOUND_FILE_ID): two seconds
// of a low tone, looped by the ambience script.

#include "Apps/AssetContent/ContentDemo.h"
#include "Apps/SoundPack/SoundPack.h"
#include "Engine/Audio/AuSoundFormat.h"

std::vector<uint8_t> ContentDemoAmbienceSound() {
    SSoundPackWaveform tone;
    tone.audio = SoundPackToneWav(165.0, 2.0, 22050);
    tone.format = Audio::SOUND_FORMAT_DECODE;
    tone.length = 2.0f;
    tone.numSamples = 44100;
    return SoundPackWriteSound(tone);
}
