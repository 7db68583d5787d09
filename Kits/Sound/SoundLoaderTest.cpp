/*
 * Checks non-blocking opens by stopping the loader at a known point. Holding the loader keeps it
 * from publishing what it opened, so a sound stays in LOADING for as long as a test needs to look
 * at it, play it or release it. Lifting the hold lets the sound settle, which the tests wait for
 * by polling. The hold has to come before the create call, or the loader could finish first.
 */
#include "Kits/Sound/SoundKit.h"
#include "Kits/Sound/SoundKitInt.h"
#include "Kits/Sound/SoundKitTestUtil.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

FMOD_OPENSTATE LoaderState(FMOD::Sound sound) {
    // Starts as READY, so a LOADING result must have been written by the call.
    FMOD_OPENSTATE state = FMOD_OPENSTATE_READY;
    EXPECT_EQ(sound.getOpenState(&state, nullptr, nullptr), FMOD_OK);
    return state;
}

FMOD::Sound LoaderCreate(FMOD::System& system, const void* nameOrData, FMOD_MODE mode, uint32_t length) {
    // The length matters for images in memory; the file cases pass 0 and are found by name.
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = length;
    FMOD::Sound sound;
    EXPECT_EQ(system.createSound(nameOrData, mode | FMOD_NONBLOCKING, &info, &sound), FMOD_OK);
    return sound;
}

}  // namespace

TEST(SoundLoader, NonBlockingOpensStayLoadingThenSettle) {
    CSoundTestSystem system;
    CTestFolder folder("SoundLoaderTest");
    ASSERT_TRUE(folder.Valid());
    const std::vector<float> samples = {0.5f, -0.25f, 0.125f, 0.75f};
    const std::vector<uint8_t> wav = SoundTestWavImage(samples, 1, SOUND_TEST_RATE, 32, true);
    std::vector<uint8_t> damaged = wav;
    // Thirty bytes end inside the format chunk: a RIFF header (12), a chunk header (8) and the
    // smallest format data (16) already take 36. No sample data is left to decode.
    damaged.resize(30);
    TestWriteFile(folder.Path("good.wav"), wav);
    // The cases keep pointers into these strings, so both must live until the loop ends.
    const std::string good = folder.Path("good.wav"), missing = folder.Path("missing.wav");
    struct Case {
        const char* what;
        const void* nameOrData;
        FMOD_MODE mode;
        uint32_t length;
        FMOD_OPENSTATE settled;
    } cases[] = {
        {"copied image", wav.data(), FMOD_OPENMEMORY, uint32_t(wav.size()), FMOD_OPENSTATE_READY},
        {"image in place", wav.data(), FMOD_OPENMEMORY_POINT | FMOD_CREATECOMPRESSEDSAMPLE, uint32_t(wav.size()),
         FMOD_OPENSTATE_READY},
        {"file stream", good.c_str(), FMOD_CREATESTREAM, 0, FMOD_OPENSTATE_READY},
        {"damaged image", damaged.data(), FMOD_OPENMEMORY, uint32_t(damaged.size()), FMOD_OPENSTATE_ERROR},
        {"missing file", missing.c_str(), FMOD_DEFAULT, 0, FMOD_OPENSTATE_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundLoaderHold(system->GetHandle(), true);
        FMOD::Sound sound = LoaderCreate(*system, c.nameOrData, c.mode, c.length);
        EXPECT_EQ(LoaderState(sound), FMOD_OPENSTATE_LOADING);
        FMOD::Channel channel;
        // A sound still loading has to be refused with its own error, distinct from the one a
        // failed open gives below.
        EXPECT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_ERR_NOTREADY);
        SoundLoaderHold(system->GetHandle(), false);
        ASSERT_EQ(SoundTestSettled(sound), c.settled);
        if (c.settled == FMOD_OPENSTATE_READY) {
            // The length in PCM frames equals the sample count because the image is mono.
            uint32_t length = 0;
            ASSERT_EQ(sound.getLength(&length, FMOD_TIMEUNIT_PCM), FMOD_OK);
            EXPECT_EQ(length, samples.size());
            system.Play(sound);
            SoundStreamFillNow(system->GetHandle());
            const std::vector<float> left = system.RenderLeft(uint32_t(samples.size()));
            // A mono sample is expected on the left at about 0.7071, the square root of one half:
            // 0.5 comes out near 0.35355.
            for (size_t i = 0; i < samples.size(); ++i)
                EXPECT_NEAR(left[i], samples[i] * 0.70710678f, 1e-5f) << i;
        } else {
            // Reading a damaged image and opening a missing file fail differently, yet playing
            // either sound reports the same format error.
            EXPECT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_ERR_FORMAT);
        }
        EXPECT_EQ(sound.release(), FMOD_OK);
    }
}

TEST(SoundLoader, CopiedImageMayBeFreedOnceCreateReturns) {
    CSoundTestSystem system;
    std::vector<uint8_t> wav = SoundTestWavImage({0.5f, 0.5f, 0.5f}, 1, SOUND_TEST_RATE, 32, true);
    SoundLoaderHold(system->GetHandle(), true);
    FMOD::Sound sound = LoaderCreate(*system, wav.data(), FMOD_OPENMEMORY, uint32_t(wav.size()));
    // The hold delays publishing, not reading, so the loader may decode before or after this point
    // and must end in READY either way. Zeroing the bytes before freeing them keeps a late read
    // through the old pointer from finding a good image by luck.
    std::fill(wav.begin(), wav.end(), uint8_t(0));
    wav.clear();
    wav.shrink_to_fit();
    SoundLoaderHold(system->GetHandle(), false);
    EXPECT_EQ(SoundTestSettled(sound), FMOD_OPENSTATE_READY);
}

// Released while the loader holds what it opened, or before it took the
// request: the loader drops the result and goes on with the next sound.
TEST(SoundLoader, ReleaseWhileLoadingIsSafe) {
    CSoundTestSystem system;
    const std::vector<uint8_t> wav = SoundTestWavImage(std::vector<float>(48000, 0.25f), 2, SOUND_TEST_RATE, 16);
    SoundLoaderHold(system->GetHandle(), true);
    std::vector<FMOD::Sound> released;
    // These four use the image in place, so wav must outlive a read the loader has already begun,
    // even once the sound is released.
    for (int i = 0; i < 4; ++i)
        released.push_back(LoaderCreate(*system, wav.data(), FMOD_OPENMEMORY_POINT, uint32_t(wav.size())));
    for (FMOD::Sound& sound : released)
        EXPECT_EQ(sound.release(), FMOD_OK);
    FMOD::Sound kept = LoaderCreate(*system, wav.data(), FMOD_OPENMEMORY, uint32_t(wav.size()));
    SoundLoaderHold(system->GetHandle(), false);
    // One thread takes the requests in turn, so this sound can settle only after the loader has
    // got past whatever it had opened for a released one.
    EXPECT_EQ(SoundTestSettled(kept), FMOD_OPENSTATE_READY);
    FMOD_OPENSTATE state;
    for (FMOD::Sound& sound : released)
        EXPECT_EQ(sound.getOpenState(&state, nullptr, nullptr), FMOD_ERR_INVALID_HANDLE);
}

// A system released while its loader holds an opened sound: the loader's
// wait ends and the sound goes with the system.
TEST(SoundLoader, SystemReleaseEndsTheLoadersWait) {
    CSoundTestSystem system;
    const std::vector<uint8_t> wav = SoundTestWavImage({0.1f, 0.2f}, 1, SOUND_TEST_RATE, 32, true);
    // The hold is not lifted in this test: the loader's wait also ends when the system is
    // stopping. The helper's destructor later releases the system again and ignores the result.
    SoundLoaderHold(system->GetHandle(), true);
    FMOD::Sound sound = LoaderCreate(*system, wav.data(), FMOD_OPENMEMORY, uint32_t(wav.size()));
    EXPECT_EQ(system->release(), FMOD_OK);
    FMOD_OPENSTATE state;
    EXPECT_EQ(sound.getOpenState(&state, nullptr, nullptr), FMOD_ERR_INVALID_HANDLE);
}
