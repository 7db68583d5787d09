#include "Apps/AssetContent/ContentDemo.h"

#include "Apps/SoundPack/SoundPack.h"
#include "Engine/Audio/AuSoundFormat.h"

namespace {

// The songs of the demonstration playlist "lowlands00": two calm tones a
// fifth apart, long enough for its fades of 2 s.
struct SContentDemoSong {
    double frequency;
    double seconds;
};

constexpr SContentDemoSong s_lowlandsSongs[CONTENT_DEMO_MUSIC_SONG_COUNT] = {{220.0, 6.0}, {330.0, 6.0}};
constexpr uint32_t CONTENT_DEMO_MUSIC_RATE = 11025;

}  // namespace

std::vector<uint8_t> ContentDemoMusicSong(unsigned index) {
    const SContentDemoSong& song = s_lowlandsSongs[index < CONTENT_DEMO_MUSIC_SONG_COUNT ? index : 0];
    SSoundPackWaveform waveform;
    waveform.audio = SoundPackToneWav(song.frequency, song.seconds, CONTENT_DEMO_MUSIC_RATE);
    waveform.format = Audio::SOUND_FORMAT_DECODE;
    waveform.length = float(song.seconds);
    waveform.numSamples = uint32_t(song.seconds * CONTENT_DEMO_MUSIC_RATE);
    return SoundPackWriteSound(waveform);
}
