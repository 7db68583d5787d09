// Meta sounds rendered offline through the sound kit and compared with the
// kit's numpy reference mix (Kits/Sound/SoundMixReference.py): each pass of
// the engine is followed by one pass worth of output, and each sound's
// channel becomes reference voices of the gains it was given pass by pass.

#include "Engine/Audio/AuMetaSound.h"
#include "Engine/Audio/AuRenderTestUtil.h"
#include "Engine/Audio/AuSoundTestUtil.h"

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

constexpr uint32_t RENDER_RATE = 48000;
constexpr uint32_t RENDER_PASS_MS = 10;
constexpr uint32_t RENDER_PASS_FRAMES = RENDER_RATE * RENDER_PASS_MS / 1000;

// A mono tone of the source's length at a quarter scale.
std::vector<float> RenderTone(float seconds) {
    std::vector<float> samples(uint32_t(seconds * RENDER_RATE));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.25f * float(std::sin(2.0 * M_PI * 440.0 * double(i) / RENDER_RATE));
    return samples;
}

class CRenderFixture {
public:
    explicit CRenderFixture(float toneSeconds) : m_tone(RenderTone(toneSeconds)) {
        AudioTestUseOfflineOutput();
        AudioDeviceSetOverride(nullptr);
        m_ready = AudioDevice()->Init(false, false);
        // The kit's own channel: no reverb send, no group.
        engine.category.values.soundGroup = 0;
        engine.category.values.outputGroup = 0;
        engine.category.values.reverbRoom = -10000.0f;
        SSoundPackWaveform waveform;
        waveform.length = toneSeconds;
        waveform.numSamples = uint32_t(m_tone.size());
        // Decoded into a sample: the kit's in-place playback of WAV data
        // (a compressed sample over the caller's image) goes silent after
        // its first 4,096 frames on the offline output.
        waveform.format = SOUND_FORMAT_DECODE;
        waveform.audio = SoundTestWavImage(m_tone, 1, RENDER_RATE, 32, true);
        engine.files.AddFile(u"Sound/Tone.asnd", SoundPackWriteSound(waveform));
        records.SetFiles({u"Sound/Tone.asnd"});
        script.data = records.script;
    }
    ~CRenderFixture() {
        if (m_meta)
            m_meta->Release();
        AudioCacheEmpty(0);
        AudioDevice()->Release();
        AudioDeviceSetOverride(&engine.device);
        SoundKitSetDefaultOutput(FMOD_OUTPUTTYPE_AUTODETECT);
    }
    bool IsReady() const { return m_ready && m_folder.Valid(); }

    void Play() {
        m_meta = CMetaSound::Create();
        m_meta->Init(records.data, &script);
        m_meta->Play();
    }
    // Passes for that long, each followed by its output.
    void Run(float seconds) {
        for (uint32_t ms = 0; ms < uint32_t(seconds * 1000.0f + 0.5f); ms += RENDER_PASS_MS) {
            AwaitKitOpens();
            engine.clock.Pass(RENDER_PASS_MS);
            m_meta->Update();
            AudioDevice()->Update();
            NoteSegments();
            std::vector<float> block(RENDER_PASS_FRAMES * 2);
            ASSERT_EQ(SoundKitCurrentSystem().readOffline(block.data(), RENDER_PASS_FRAMES), FMOD_OK);
            m_mix.insert(m_mix.end(), block.begin(), block.end());
            m_frames += RENDER_PASS_FRAMES;
        }
    }
    // The output frames each channel started at, in order of starting.
    std::vector<uint32_t> Starts() const {
        std::vector<uint32_t> starts;
        for (const auto& [order, channel] : m_order)
            starts.push_back(m_segments.at(channel).front().start);
        return starts;
    }
    // The largest difference between the render and the reference mix.
    float CompareWithReference() const {
        std::vector<SAuReferenceChannel> voices;
        for (const auto& [channel, segments] : m_segments)
            voices.push_back({&m_tone, &segments});
        return AuRenderCompareWithReference(m_folder, RENDER_RATE, m_frames, voices, m_mix);
    }
    float Peak() const {
        float peak = 0.0f;
        for (float value : m_mix)
            peak = std::max(peak, std::fabs(value));
        return peak;
    }

    CAuTestMetaSound records;
    CAuSoundTestEngine engine{records};
    CAuTestScript script;

private:
    // The kit opens a sound's data on its loader thread: each pass starts
    // once the opens are done, so that a busy machine's slower open shifts
    // nothing (bounded as the kit's tests are).
    void AwaitKitOpens() const {
        for (const CSound* sound = m_meta->GetSounds().Head(); sound; sound = m_meta->GetSounds().Next(sound)) {
            if (const CSoundSource* source = sound->GetSource(); source && source->GetSound())
                SoundTestSettled(FMOD::Sound(source->GetSound()));
        }
    }
    // After a pass: the gain each playing channel plays the next frames at.
    void NoteSegments() {
        for (const CSound* sound = m_meta->GetSounds().Head(); sound; sound = m_meta->GetSounds().Next(sound)) {
            const ChannelHandle channel = sound->GetChannel();
            if (!channel || sound->GetState() != CSound::STATE_PLAYING)
                continue;
            std::vector<SAuRenderSegment>& segments = m_segments[channel];
            if (segments.empty())
                m_order[m_order.size()] = channel;
            const uint32_t offset =
                segments.empty() ? 0 : segments.back().offset + (m_frames - segments.back().start);
            segments.push_back({m_frames, offset, sound->GetChannelVolume()});
        }
        // A channel no longer listed as playing plays silence from here.
        for (auto& [channel, segments] : m_segments) {
            if (segments.back().start != m_frames && !IsListedPlaying(channel))
                segments.push_back({m_frames, uint32_t(m_tone.size()), 0.0f});
        }
    }
    bool IsListedPlaying(ChannelHandle channel) const {
        for (const CSound* sound = m_meta->GetSounds().Head(); sound; sound = m_meta->GetSounds().Next(sound)) {
            if (sound->GetChannel() == channel && sound->GetState() == CSound::STATE_PLAYING)
                return true;
        }
        return false;
    }

    std::vector<float> m_tone;
    CTestFolder m_folder{"ausound"};
    bool m_ready = false;
    CMetaSound* m_meta = nullptr;
    std::vector<float> m_mix;
    uint32_t m_frames = 0;
    std::map<ChannelHandle, std::vector<SAuRenderSegment>> m_segments;
    std::map<size_t, ChannelHandle> m_order;
};

TEST(AuSoundRender, RepeatsTwoSecondsApartFromTheStart) {
    CRenderFixture f(0.5f);
    ASSERT_TRUE(f.IsReady());
    f.records.data->flags = META_SOUND_FLAG_REPEAT;
    CAuTestMetaSound::SetRange(f.records.data->repeatCount, 3.0f, 3.0f);
    CAuTestMetaSound::SetRange(f.records.data->repeatTime, 2.0f, 2.0f);
    f.Play();
    f.Run(5.5f);
    const std::vector<uint32_t> starts = f.Starts();
    ASSERT_EQ(starts.size(), 3u);
    // The repeat timer counts from each spawn. The first sound waits for
    // the kit to open its data, the others share it and start as many
    // passes after their spawn; the timer's float sum may need one more.
    EXPECT_NEAR(double(starts[2] - starts[1]), 2.0 * RENDER_RATE, RENDER_PASS_FRAMES);
    EXPECT_LE(starts[1] - starts[0], 2 * RENDER_RATE + RENDER_PASS_FRAMES);
    EXPECT_GT(f.Peak(), 0.1f);
    EXPECT_LT(f.CompareWithReference(), 1e-6f);
}

TEST(AuSoundRender, RepeatsTwoSecondsAfterTheLastSoundEnded) {
    CRenderFixture f(0.5f);
    ASSERT_TRUE(f.IsReady());
    f.records.data->flags = META_SOUND_FLAG_REPEAT;
    f.records.data->repeatTimeFrom = 1;
    CAuTestMetaSound::SetRange(f.records.data->repeatCount, 2.0f, 2.0f);
    CAuTestMetaSound::SetRange(f.records.data->repeatTime, 2.0f, 2.0f);
    f.Play();
    f.Run(4.0f);
    const std::vector<uint32_t> starts = f.Starts();
    ASSERT_EQ(starts.size(), 2u);
    // 0.5 s of sound, 2 s of quiet, and the passes that notice each step.
    EXPECT_NEAR(double(starts[1] - starts[0]), 2.5 * RENDER_RATE, 10.0 * RENDER_PASS_FRAMES);
    EXPECT_LT(f.CompareWithReference(), 1e-6f);
}

// The channel fade (the gain steps pass by pass, as sent) and the instance
// fade (over fadeInTime and fadeOutTime, scaling every sound), each in and
// out within a play length of 1.5 s.
TEST(AuSoundRender, ChannelAndInstanceFadesFollowTheirGains) {
    struct Case {
        const char* name;
        float MetaSoundData::*fadeIn;
        float MetaSoundData::*fadeOut;
    };
    const Case cases[] = {
        {"channel fade", &MetaSoundData::channelFadeIn, &MetaSoundData::channelFadeOut},
        {"instance fade", &MetaSoundData::fadeInTime, &MetaSoundData::fadeOutTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRenderFixture f(2.0f);
        ASSERT_TRUE(f.IsReady());
        f.records.data->*c.fadeIn = 0.5f;
        f.records.data->*c.fadeOut = 0.5f;
        CAuTestMetaSound::SetRange(f.records.data->playLength, 1.5f, 1.5f);
        f.Play();
        f.Run(2.5f);
        ASSERT_EQ(f.Starts().size(), 1u);
        EXPECT_LT(f.CompareWithReference(), 1e-6f);
    }
}

// Three sounds 0.4 s apart under a limit of two: the third stops the first.
TEST(AuSoundRender, TheChannelLimitStopsTheOldest) {
    CRenderFixture f(2.0f);
    ASSERT_TRUE(f.IsReady());
    f.records.data->flags = META_SOUND_FLAG_REPEAT | META_SOUND_FLAG_CHANNEL_LIMIT;
    f.records.data->channelMax = 2;
    CAuTestMetaSound::SetRange(f.records.data->repeatCount, 3.0f, 3.0f);
    CAuTestMetaSound::SetRange(f.records.data->repeatTime, 0.4f, 0.4f);
    f.Play();
    f.Run(3.0f);
    ASSERT_EQ(f.Starts().size(), 3u);
    EXPECT_LT(f.CompareWithReference(), 1e-6f);
}

}  // namespace
