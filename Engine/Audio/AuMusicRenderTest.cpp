// A music playlist's cross-fade rendered offline through the sound kit and
// compared with the kit's numpy reference mix (Kits/Sound/SoundMixReference.py):
// each pass of the stack is followed by one pass worth of output, and each
// player's channel becomes reference voices of the gains it was given pass
// by pass.

#include "Engine/Audio/AuMusicTestUtil.h"

#include "Engine/Audio/AuTestOffline.h"
#include "Kits/Sound/SoundKitInt.h"
#include "Kits/Sound/SoundKitTestUtil.h"
#include "Kits/Sound/SoundWavTestUtil.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace Audio;

namespace {

constexpr uint32_t MUSIC_RENDER_RATE = 48000;
constexpr uint32_t MUSIC_RENDER_PASS_MS = 10;
// 48000 * 10 / 1000 = 480 frames in a pass.
constexpr uint32_t MUSIC_RENDER_PASS_FRAMES = MUSIC_RENDER_RATE * MUSIC_RENDER_PASS_MS / 1000;
constexpr Token64 MUSIC_RENDER_PLAYLIST = 0xF00D;

// What one channel played in one pass: from output frame start, source
// frames from offset on at gain.
struct SMusicSegment {
    // A segment lasts until the start of the channel's next one, or to the end of the render if it
    // is the last.
    uint32_t start;
    uint32_t offset;
    float gain;
};

std::vector<float> MusicRenderTone(double frequency, float seconds) {
    std::vector<float> samples(uint32_t(seconds * MUSIC_RENDER_RATE));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.25f * float(std::sin(2.0 * M_PI * frequency * double(i) / MUSIC_RENDER_RATE));
    return samples;
}

// Drives the music code on the kit's device and keeps two records in step: the samples rendered,
// and the gain each channel was given in each pass. CompareWithReference rebuilds the mix from the
// gains and the original tones alone, so a wrong gain, start or position shows up as a difference.
class CMusicRenderFixture {
public:
    CMusicRenderFixture() {
        // The output has to be chosen before Init opens the device. Clearing the override makes
        // AudioDevice() return the kit's device in place of the test engine's.
        AudioTestUseOfflineOutput();
        AudioDeviceSetOverride(nullptr);
        m_ready = AudioDevice()->Init(false, false);
        engine.category().values.soundGroup = 0;
        engine.category().values.outputGroup = 0;
        AddSong(u"Music/Low.asnd", MusicRenderTone(220.0, 3.0f));
        AddSong(u"Music/High.asnd", MusicRenderTone(660.0, 3.0f));
    }
    ~CMusicRenderFixture() {
        // The stack goes first, while the kit's device is still current, because its players stop
        // their channels through AudioDevice(). The engine's device comes back only after the
        // kit's has been released.
        CMusicStack::Get().ShutDown();
        AudioCacheEmpty(0);
        AudioDevice()->Release();
        AudioDeviceSetOverride(&engine.device());
        SoundKitSetDefaultOutput(FMOD_OUTPUTTYPE_AUTODETECT);
    }
    bool IsReady() const { return m_ready && m_folder.Valid(); }

    // Passes for that long, each followed by its output.
    void Run(float seconds) {
        // Run(1.2f) makes 120 passes and so 57600 frames.
        for (uint32_t ms = 0; ms < uint32_t(seconds * 1000.0f + 0.5f); ms += MUSIC_RENDER_PASS_MS) {
            // Waiting for the opens keeps the pass in which a song starts from depending on how
            // fast the loader thread happens to be.
            AwaitKitOpens();
            engine.Pass(MUSIC_RENDER_PASS_MS);
            AudioDevice()->Update();
            // Noted after the pass has set the gains and before m_frames moves on, so each segment
            // starts at the first frame of the block read next.
            NoteSegments();
            // Two interleaved channels, so 960 floats hold 480 frames.
            std::vector<float> block(MUSIC_RENDER_PASS_FRAMES * 2);
            ASSERT_EQ(SoundKitCurrentSystem().readOffline(block.data(), MUSIC_RENDER_PASS_FRAMES), FMOD_OK);
            m_mix.insert(m_mix.end(), block.begin(), block.end());
            m_frames += MUSIC_RENDER_PASS_FRAMES;
        }
    }
    size_t ChannelCount() const { return m_segments.size(); }
    // The largest difference between the render and the reference mix.
    float CompareWithReference() {
        std::ostringstream scene;
        scene << m_frames << ' ' << MUSIC_RENDER_RATE << '\n';
        unsigned file = 0;
        for (const auto& [channel, segments] : m_segments) {
            const std::vector<float>& tone = m_tones.at(m_channelSongs.at(channel));
            for (size_t i = 0; i < segments.size(); ++i) {
                // Neighbouring segments meet without a gap; for a song that plays on they are 480
                // frames apart.
                const uint32_t end = i + 1 < segments.size() ? segments[i + 1].start : m_frames;
                // The clamps keep the slice inside the tone. The closing segments of NoteSegments
                // have an offset far past the end, so first and last both become the tone's size
                // and no voice is written.
                const uint32_t first = std::min<uint32_t>(segments[i].offset, uint32_t(tone.size()));
                const uint32_t last = std::min<uint32_t>(first + (end - segments[i].start), uint32_t(tone.size()));
                if (last == first || segments[i].gain == 0.0f)
                    continue;
                // Each segment is a voice with its own file, holding just the slice it plays. The
                // number runs on across channels so that no file is overwritten.
                const std::string name = m_folder.Path("voice" + std::to_string(file++) + ".wav");
                TestWriteFile(name, SoundTestWavImage(std::vector<float>(tone.begin() + first, tone.begin() + last), 1,
                                                      MUSIC_RENDER_RATE, 32, true));
                scene << name << ' ' << segments[i].gain << " 0 " << segments[i].start << ' ' << MUSIC_RENDER_RATE
                      << " -2 0 0\n";
            }
        }
        std::ofstream(m_folder.Path("scene.txt")) << scene.str();
        const std::string script = std::string(KX_SOURCE_DIR) + "/Kits/Sound/SoundMixReference.py";
        const std::string command =
            "/usr/bin/python3 " + script + " " + m_folder.Path("scene.txt") + " " + m_folder.Path("ref.raw");
        if (std::system(command.c_str()) != 0)
            return INFINITY;
        const std::vector<uint8_t> bytes = TestReadFile(m_folder.Path("ref.raw"));
        std::vector<float> reference(bytes.size() / sizeof(float));
        std::memcpy(reference.data(), bytes.data(), reference.size() * sizeof(float));
        if (reference.size() != m_mix.size())
            return INFINITY;
        float error = 0.0f;
        for (size_t i = 0; i < m_mix.size(); ++i)
            error = std::max(error, std::fabs(m_mix[i] - reference[i]));
        return error;
    }
    // The gains a channel was given, pass by pass.
    std::vector<float> Gains(size_t index) const {
        auto it = m_segments.begin();
        std::advance(it, index);
        std::vector<float> gains;
        for (const SMusicSegment& segment : it->second)
            gains.push_back(segment.gain);
        return gains;
    }

    CAuMusicTestEngine engine;

private:
    void AddSong(const std::u16string& name, std::vector<float> tone) {
        SSoundPackWaveform waveform;
        // 144000 samples at 48000 per second give a length of 3 s.
        waveform.length = float(tone.size()) / MUSIC_RENDER_RATE;
        waveform.numSamples = uint32_t(tone.size());
        waveform.format = SOUND_FORMAT_DECODE;
        waveform.audio = SoundTestWavImage(tone, 1, MUSIC_RENDER_RATE, 32, true);
        engine.files().AddFile(name, SoundPackWriteSound(waveform));
        // Moved last, since the lines above still read the tone. The key must equal the name the
        // player reports, because CompareWithReference looks the tone up by it.
        m_tones[name] = std::move(tone);
    }
    template <class F>
    static void ForEachPlayer(F&& f) {
        // Covers up to four players: the stack may hold two playlists, and each of them two
        // players.
        for (const CMusicPlaylist* playlist : {CMusicStack::Get().GetCurrent(), CMusicStack::Get().GetPrevious()}) {
            if (!playlist)
                continue;
            for (const CMusicPlayer* player : {playlist->GetCurrentPlayer(), playlist->GetPreviousPlayer()})
                if (player)
                    f(player);
        }
    }
    // The kit opens a stream on its loader thread: each pass starts once
    // the opens are done (bounded as the kit's tests are).
    static void AwaitKitOpens() {
        ForEachPlayer([](const CMusicPlayer* player) {
            FMOD::Sound sound;
            // A player that has not reached its channel yet has nothing to wait for.
            if (player->GetChannel() && FMOD::Channel(player->GetChannel()).getCurrentSound(&sound) == FMOD_OK)
                SoundTestSettled(sound);
        });
    }
    void NoteSegments() {
        std::map<ChannelHandle, bool> playing;
        ForEachPlayer([&](const CMusicPlayer* player) {
            const ChannelHandle channel = player->GetChannel();
            // A channel that is open but not started makes no sound yet, so its first segment
            // comes with the pass that starts it.
            if (!channel || player->GetState() != CMusicPlayer::STATE_PLAYING)
                return;
            playing[channel] = true;
            m_channelSongs[channel] = player->GetFileName();
            std::vector<SMusicSegment>& segments = m_segments[channel];
            // The position runs on by the frames since the last segment: offset 0 noted at frame
            // 960 becomes 480 at frame 1440. It depends on time alone, not on the gain.
            const uint32_t offset = segments.empty() ? 0 : segments.back().offset + (m_frames - segments.back().start);
            segments.push_back({m_frames, offset, player->GetChannelVolume()});
        });
        for (auto& [channel, segments] : m_segments) {
            // A channel that no longer plays gets a silent segment; without it the last audible
            // one would stretch to the end of the render. The lookup in playing adds false for a
            // channel not seen in this pass.
            if (segments.back().start != m_frames && !playing[channel])
                segments.push_back({m_frames, UINT32_MAX / 2, 0.0f});
        }
    }

    std::map<std::u16string, std::vector<float>> m_tones;
    std::map<ChannelHandle, std::u16string> m_channelSongs;
    CTestFolder m_folder{"aumusic"};
    bool m_ready = false;
    std::vector<float> m_mix;
    // Frames rendered so far, which is also the output position of the next block.
    uint32_t m_frames = 0;
    // Each list is in order of start and is never empty, as it is created together with its first
    // segment.
    std::map<ChannelHandle, std::vector<SMusicSegment>> m_segments;
};

// The first song fades in over 0.5 s; a skip at 1.2 s fades it out over 1 s
// while the second fades in over 0.5 s.
TEST(AuMusicRender, ACrossFadeFollowsItsGainsOverTime) {
    CMusicRenderFixture f;
    ASSERT_TRUE(f.IsReady());
    SAuMusicPlaylistSpec spec;
    spec.name = MUSIC_RENDER_PLAYLIST;
    spec.files = {u"Music/Low.asnd", u"Music/High.asnd"};
    spec.fadeIn = 0.5f;
    spec.fadeOut = 1.0f;
    f.engine.Load({spec});
    CMusicTracker tracker;
    tracker.SetName(MUSIC_RENDER_PLAYLIST);
    MusicInsertTracker(&tracker);
    f.Run(1.2f);
    // The second song's player is made here but becomes audible some passes later, after its
    // loading and starting states. The 1.5 s that follow leave room for that and for the whole 1 s
    // fade-out.
    CMusicStack::Get().Skip();
    f.Run(1.5f);
    // Must hold before Gains(1) is called, which needs a second channel to exist.
    ASSERT_EQ(f.ChannelCount(), 2u);
    // Both fades reach their ends: the first song to silence, the second
    // to full volume.
    const std::vector<float> first = f.Gains(0), second = f.Gains(1);
    EXPECT_FLOAT_EQ(first.front(), 0.0f);
    // The 0.5 s fade-in is over well before the skip at 1.2 s, so the first song has been at full
    // gain.
    EXPECT_NEAR(*std::max_element(first.begin(), first.end()), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(second.back(), 1.0f);
    EXPECT_LT(f.CompareWithReference(), 1e-6f);
    MusicRemoveTracker(&tracker);
}

}  // namespace
