/*
 * Checks how a sound source is shared, when it counts as ready and when the cache may let it go.
 * The fixture puts a recording device in place of the real one and moves a test clock by hand, so
 * evictions happen at known passes and show up as ReleaseSound calls. Sources are bound to a
 * made-up kit sound 7, and what keeps them alive is the sum of the test's, the cache's and, for
 * data, the source's own references.
 */
#include "Engine/Audio/AuSoundData.h"
#include "Engine/Audio/AuTestClock.h"
#include "Engine/Audio/AuTestDevice.h"

#include "Apps/SoundPack/SoundPack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Audio;

namespace {

// Answers a fixed memory size for every kit sound.
class CSourceTestDevice final : public CAuTestDevice {
public:
    // The base is still called so that the call is recorded: a test counts how often the kit is
    // asked.
    uint32_t GetSoundMemory(SoundHandle sound) override {
        CAuTestDevice::GetSoundMemory(sound);
        return 4096;
    }
};

class AuSoundSource : public testing::Test {
protected:
    void SetUp() override {
        // The device goes in before the cache is reset, so whatever the cache does from here on
        // reaches the test device.
        AudioDeviceSetOverride(&m_device);
        AudioDeviceSetUpdateActive(true);
        AudioCacheReset();
    }
    void TearDown() override {
        // The reverse of SetUp: the cache is emptied while the test device is still installed, so
        // the sources it drops release their kit sounds there.
        AudioCacheEmpty(0);
        AudioDeviceSetUpdateActive(false);
        AudioDeviceSetOverride(nullptr);
    }
    // One pass after a flush: every ready object not used in it is evicted.
    void FlushPass() {
        // The order matters: the flush marks the moment, the clock then moves on 100 ms, and the
        // update does the evicting. An object used between the flush and the update would be kept.
        AudioCacheFlush();
        m_clock.Pass(100);
        AudioCacheUpdate();
    }

    CAuTestClock m_clock;
    CSourceTestDevice m_device;
};

// Both 32-bit halves are non-zero, 1 and 7, so that a look-up comparing just the low half would
// take 0x200000007 for the same category.
constexpr Token64 CATEGORY_DIALOG = 0x100000007;

TEST_F(AuSoundSource, SharedByFileCategoryAndFlags) {
    CSoundSource* source = CSoundSource::Create();
    source->Bind(u"Sound/Step.asnd", CATEGORY_DIALOG, SOUND_FLAG_3D, 7);
    EXPECT_EQ(source->GetKind(), CACHE_KIND_SOURCE);
    EXPECT_EQ(source->GetSound(), 7u);
    EXPECT_EQ(source->GetFlags(), SOUND_FLAG_3D);
    AudioCacheInsert(source);
    const struct {
        const char16_t* name;
        Token64 category;
        uint32_t flags;
        bool found;
    } cases[] = {
        {u"Sound/Step.asnd", CATEGORY_DIALOG, SOUND_FLAG_3D, true},
        {u"SOUND/step.ASND", CATEGORY_DIALOG, SOUND_FLAG_3D, true},
        {u"Sound/Step.asnd", CATEGORY_DIALOG, SOUND_FLAG_3D | SOUND_FLAG_SAMPLE, false},
        {u"Sound/Step.asnd", 0x200000007, SOUND_FLAG_3D, false},  // the token's high word counts
        {u"Sound/Step.asnd", 0x100000008, SOUND_FLAG_3D, false},
        {u"Sound/Walk.asnd", CATEGORY_DIALOG, SOUND_FLAG_3D, false},
    };
    for (const auto& c : cases) {
        CSoundSource* found = CSoundSource::Find(c.name, c.category, c.flags);
        // The name is narrowed character by character for the failure message, which works because
        // the names in the table are plain ASCII.
        EXPECT_EQ(found == source, c.found) << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
        // A successful Find hands out a reference, which has to be given back or the source would
        // outlive the test.
        if (found)
            found->Release();
    }
    source->Release();
}

TEST_F(AuSoundSource, ReadyUnlessTheKitStillLoadsAndSizedOnceReady) {
    CSoundSource* source = CSoundSource::Create();
    EXPECT_EQ(source->GetState(), SOUND_STATE_NONE);
    // A source that was never bound has nothing to wait for and counts as ready.
    EXPECT_TRUE(source->IsReady());
    source->Bind(u"Sound/Step.asnd", CATEGORY_DIALOG, 0, 7);
    m_device.SetSoundState(SOUND_STATE_LOADING);
    EXPECT_FALSE(source->IsReady());
    // The size is 0 while the kit loads, and the count of one GetSoundMemory further down shows
    // that this early question never reached the kit.
    EXPECT_EQ(source->GetSize(), 0u);
    m_device.SetSoundState(SOUND_STATE_READY);
    EXPECT_TRUE(source->IsReady());
    EXPECT_EQ(source->GetState(), SOUND_STATE_READY);
    EXPECT_EQ(source->GetSize(), 4096u);
    EXPECT_EQ(m_device.CallCount("GetSoundMemory"), 1u);
    m_device.SetSoundState(SOUND_STATE_ERROR);
    // A failed load also ends the waiting: whoever waits for the source must look at its state to
    // tell success from failure.
    EXPECT_TRUE(source->IsReady());
    source->Release();
    // This source was never put in the cache, so the test's Release is the last one and frees kit
    // sound 7 at once.
    EXPECT_EQ(m_device.CallCount("ReleaseSound"), 1u);
    EXPECT_EQ(m_device.Calls().back(), "ReleaseSound 7");
}

TEST_F(AuSoundSource, ALoadingSourceIsKeptThroughAFlush) {
    CSoundSource* source = CSoundSource::Create();
    source->Bind(u"Sound/Step.asnd", CATEGORY_DIALOG, 0, 7);
    AudioCacheInsert(source);
    // From here the cache is the sole holder, so nothing but the loading state can keep the source
    // through the flush.
    source->Release();
    m_device.SetSoundState(SOUND_STATE_LOADING);
    FlushPass();
    EXPECT_EQ(m_device.CallCount("ReleaseSound"), 0u);
    m_device.SetSoundState(SOUND_STATE_READY);
    FlushPass();
    EXPECT_EQ(m_device.CallCount("ReleaseSound"), 1u);
}

// The kit may play the data's bytes in place: evicting the data while its
// source lives would free them under the kit.
TEST_F(AuSoundSource, EvictionLeavesTheDataOfALivingSource) {
    SSoundPackWaveform waveform;
    waveform.audio.assign(400, 0x33);
    const std::vector<uint8_t> file = SoundPackWriteSound(waveform);
    CSoundData* data = CSoundData::Create();
    ASSERT_TRUE(data->LoadFromMemory(u"Sound/Step.asnd", file.data(), uint32_t(file.size())));
    AudioCacheInsert(data);
    data->Release();  // the loader's reference: the cache holds it alone
    m_device.SetSoundState(SOUND_STATE_READY);
    CSoundSource* source = CSoundSource::Create();
    // Binding with data takes a reference on it: the count of 2 below is the cache and the source.
    source->Bind(u"Sound/Step.asnd", CATEGORY_DIALOG, 0, 7, data);
    EXPECT_EQ(source->GetData(), data);
    EXPECT_EQ(data->GetRefCount(), 2u);
    AudioCacheInsert(source, true);  // the sound keeps its reference while it plays
    // Two flushes, since a single one could spare the data merely for its place in the walk.
    FlushPass();
    FlushPass();
    ASSERT_TRUE(data->IsCached());
    EXPECT_NE(data->GetAudioBytes(), nullptr);
    // The sound ends: the source goes first, and the data after it.
    source->Release();
    FlushPass();
    // One pass frees the source alone: the data is older, so it is visited first, while the source
    // still refers to it. Its count then falls to 1, the cache's own.
    EXPECT_EQ(m_device.CallCount("ReleaseSound"), 1u);
    EXPECT_EQ(data->GetRefCount(), 1u);
    EXPECT_TRUE(data->IsCached());
    // With no source left the data has no other holder, and further flushes evict it as well; the
    // empty statistics and the failed look-up confirm it.
    FlushPass();
    FlushPass();
    EXPECT_EQ(AudioCacheGetStats().cachedMib, 0.0f);
    EXPECT_EQ(AudioCacheFind(CACHE_KIND_SOUND, u"Sound/Step.asnd"), nullptr);
}

}  // namespace
