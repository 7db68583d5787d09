/*
 * Drives the audio device through Audio::IDevice on the sound kit's offline output and checks what
 * reached the kit by wrapping the same handles in FMOD objects. The fixture picks the output and
 * driver and raises the update flag before it fetches the device; a test then starts the device
 * itself, so it can also look at it before Init. Input is a generated WAV image kept by the
 * fixture while sounds play from it. Output moves on when RenderPeak pulls frames, which lets a
 * test choose how far playback and the mixer clock get. The kit's two read callbacks are also
 * called directly, with hand-made state.
 */
#include "Engine/Audio/AuFModDevice.h"

#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/Dsp/AuDsp.h"
#include "Engine/Audio/Dsp/AuDspEnvEcho.h"
#include "Kits/Sound/SoundKitInt.h"
#include "Kits/Sound/SoundKitTestUtil.h"
#include "Tests/ArenaStats.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// A 16-bit mono WAV image at 48,000 Hz of a 1 kHz tone at half scale.
std::vector<uint8_t> AuDeviceTestWav(uint32_t frames) {
    std::vector<uint8_t> image;
    // Shifts write the low byte first, the order WAV needs, whatever the host's byte order.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            image.push_back(uint8_t(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        image.push_back(uint8_t(v));
        image.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* name) { image.insert(image.end(), name, name + 4); };
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field: 36 header bytes plus the data. With
    // 4,800 frames that is 36 + 9,600 = 9,636 in an image of 9,644 bytes.
    put32(36 + frames * 2);
    tag("WAVE");
    tag("fmt ");
    // The format chunk has 16 bytes: PCM (1), one channel, the rate, the bytes per second (48,000
    // * 2 = 96,000), 2 bytes per frame and 16 bits per sample. These depend on each other, so a
    // change of rate, width or channels must be carried through all of them and the two sizes.
    put32(16);
    put16(1);
    put16(1);
    put32(48000);
    put32(96000);
    put16(2);
    put16(16);
    tag("data");
    put32(frames * 2);
    // One period takes 48 frames, so frame 12 holds the first peak, 16384, which is 0.5 once
    // scaled to float. Going through int16_t keeps the sign bits of the negative half.
    for (uint32_t i = 0; i < frames; ++i)
        put16(uint16_t(int16_t(16384 * std::sin(2 * M_PI * 1000 * i / 48000.0))));
    return image;
}

// The driver starts zeroed: no caps, no refused modes, and FMOD_OK for the init results. The
// zeroing also ends the name, since strncpy copies at most one byte less than the field and adds
// no terminator to a name that fills it.
SoundKitOfflineDriver AuDeviceTestDriver(const char* name) {
    SoundKitOfflineDriver driver = {};
    strncpy(driver.name, name, sizeof(driver.name) - 1);
    driver.controlPanelMode = FMOD_SPEAKERMODE_STEREO;
    return driver;
}

// The device on the kit's offline output, during an update.
class AudioFModDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        SoundKitSetDefaultOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
        SoundKitSetOfflineDriver(AuDeviceTestDriver("Offline"));
        // Must come before AudioDevice(), which asserts when called outside an update.
        AudioDeviceSetUpdateActive(true);
        m_device = AudioDevice();
    }
    // Runs before the fixture's members are destroyed, so the device lets go of its sounds while
    // m_images still holds their bytes. Tests that have already released the device, or never
    // started it, come through here too. The default output is global to the kit and is put back
    // for whatever runs next.
    void TearDown() override {
        m_device->Release();
        AudioDeviceSetUpdateActive(false);
        SoundKitSetDefaultOutput(FMOD_OUTPUTTYPE_AUTODETECT);
    }
    // Neither forces stereo nor asks for the large buffer; with the fixture's driver this is the
    // first row of the start-up table.
    void Start() { ASSERT_TRUE(m_device->Init(false, false)); }

    Audio::SoundHandle MemorySound(uint32_t flags, uint32_t frames = 4800) {
        // The image is stored before the sound is made, because the sound reads these bytes. Later
        // calls may grow m_images, but that moves the inner vectors and leaves their heap buffers
        // at the same address.
        m_images.push_back(AuDeviceTestWav(frames));
        Audio::SoundHandle sound = 0;
        EXPECT_TRUE(m_device->CreateMemorySound(m_images.back().data(), uint32_t(m_images.back().size()), flags,
                                                &sound));
        // The device opens without blocking: a bounded wait for the loader.
        SoundTestSettled(FMOD::Sound(sound));
        return sound;
    }
    Audio::ChannelHandle Play(Audio::SoundHandle sound) {
        Audio::ChannelHandle channel = 0;
        // Starts at a value other than PLAY_ERROR_NONE, so the check below fails if PlaySound
        // leaves the error unwritten.
        int32_t error = -1;
        EXPECT_TRUE(m_device->PlaySound(sound, 0, &channel, &error));
        EXPECT_EQ(error, Audio::PLAY_ERROR_NONE);
        return channel;
    }
    // The loudest sample of the next frames of output.
    static float RenderPeak(uint32_t frames) {
        // Two floats per frame: this counts on stereo output, which the fixture's driver reports.
        // A system started in 5.1 would need six.
        std::vector<float> out(frames * 2);
        EXPECT_EQ(SoundKitCurrentSystem().readOffline(out.data(), frames), FMOD_OK);
        // Takes absolute values, so a result of 0 means every sample was exactly zero.
        float peak = 0;
        for (float v : out)
            peak = std::max(peak, std::fabs(v));
        return peak;
    }
    static FMOD_MODE ChannelMode(Audio::ChannelHandle channel) {
        FMOD_MODE mode = 0;
        EXPECT_EQ(FMOD::Channel(channel).getMode(&mode), FMOD_OK);
        return mode;
    }

    Audio::IDevice* m_device = nullptr;
    std::vector<std::vector<uint8_t>> m_images;  // played in place: they outlive their sounds
};

// One start-up: what the driver reports, the two arguments of Init, then the state expected in the
// kit.
struct AuDeviceInitCase {
    const char* name;
    FMOD_CAPS caps;
    FMOD_SPEAKERMODE controlPanelMode;
    // Makes the driver's caps query fail; Init is then expected to settle for stereo even if the
    // control panel says 5.1.
    bool capsFail;
    // A bit mask indexed by FMOD_SPEAKERMODE.
    uint32_t refusedModes;
    // Answers to successive init attempts. Entries a row leaves out are zero, which is FMOD_OK.
    FMOD_RESULT initResults[3];
    bool forceStereo, largeBuffer;
    // What Init leaves.
    bool result;
    // The no-sound output goes with a false result: Init reports the failure yet leaves a running
    // system behind.
    FMOD_OUTPUTTYPE output;
    FMOD_SPEAKERMODE speakerMode;
    FMOD_SOUND_FORMAT format;
    FMOD_DSP_RESAMPLER resampler;
    int32_t buffers;
};

TEST_F(AudioFModDeviceTest, StartUpFollowsTheDriver) {
    const FMOD_RESULT ok = FMOD_OK, createBuffer = FMOD_ERR_OUTPUT_CREATEBUFFER;
    const uint32_t refuse51 = 1u << FMOD_SPEAKERMODE_5POINT1;
    const FMOD_OUTPUTTYPE offline = FMOD_OUTPUTTYPE_NOSOUND_NRT;
    const FMOD_SOUND_FORMAT pcm16 = FMOD_SOUND_FORMAT_PCM16, pcmFloat = FMOD_SOUND_FORMAT_PCMFLOAT;
    const FMOD_DSP_RESAMPLER spline = FMOD_DSP_RESAMPLER_SPLINE, linear = FMOD_DSP_RESAMPLER_LINEAR;
    const FMOD_SPEAKERMODE stereo = FMOD_SPEAKERMODE_STEREO, m51 = FMOD_SPEAKERMODE_5POINT1;
    // The second and third rows show that the driver's name is matched in any case and at any
    // place in the string, and that a match selects float output and linear resampling. Ten
    // buffers instead of four come from either the large-buffer argument or emulated hardware. A
    // 5.1 control panel ends as stereo when the caller forces it, the driver refuses the mode or
    // the caps query fails. Only the create-buffer error earns a second try: after
    // FMOD_ERR_OUTPUT_INIT the next answer would be FMOD_OK, yet the row expects no sound.
    const AuDeviceInitCase cases[] = {
        {"Offline", 0, stereo, false, 0, {ok}, false, false, true, offline, stereo, pcm16, spline, 4},
        {"SigmaTel High Definition Audio", 0, stereo, false, 0, {ok}, false, false, true, offline, stereo, pcmFloat,
         linear, 4},
        {"speakers (SIGMAtel)", 0, stereo, false, 0, {ok}, false, true, true, offline, stereo, pcmFloat, linear, 10},
        {"Offline", FMOD_CAPS_HARDWARE_EMULATED, stereo, false, 0, {ok}, false, false, true, offline, stereo, pcm16,
         spline, 10},
        {"Offline", 0, m51, false, 0, {ok}, false, false, true, offline, m51, pcm16, spline, 4},
        {"Offline", 0, m51, false, 0, {ok}, true, false, true, offline, stereo, pcm16, spline, 4},
        {"Offline", 0, m51, false, refuse51, {ok}, false, false, true, offline, stereo, pcm16, spline, 4},
        {"Offline", 0, m51, true, 0, {ok}, false, false, true, offline, stereo, pcm16, spline, 4},
        // The card refuses the mode at init: stereo again.
        {"Offline", 0, m51, false, 0, {createBuffer, ok}, false, false, true, offline, stereo, pcm16, spline, 4},
        // Neither starts: the no-sound output.
        {"Offline", 0, m51, false, 0, {createBuffer, createBuffer}, false, false, false, FMOD_OUTPUTTYPE_NOSOUND,
         stereo, pcm16, spline, 4},
        {"Offline", 0, stereo, false, 0, {FMOD_ERR_OUTPUT_INIT}, false, false, false, FMOD_OUTPUTTYPE_NOSOUND, stereo,
         pcm16, spline, 4},
    };
    for (const AuDeviceInitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " caps " << c.caps << " mode " << c.controlPanelMode << " init "
                                        << c.initResults[0] << "," << c.initResults[1]);
        SoundKitOfflineDriver driver = AuDeviceTestDriver(c.name);
        driver.caps = c.caps;
        driver.controlPanelMode = c.controlPanelMode;
        driver.capsFail = c.capsFail;
        driver.refusedModes = c.refusedModes;
        memcpy(driver.initResults, c.initResults, sizeof(driver.initResults));
        // Replaces the fixture's driver, and has to precede Init, which reads it.
        SoundKitSetOfflineDriver(driver);

        EXPECT_EQ(m_device->Init(c.forceStereo, c.largeBuffer), c.result);
        FMOD::System system = SoundKitCurrentSystem();
        // This and the format and resampler below start at values no row expects, so a getter that
        // writes nothing can't pass.
        FMOD_SPEAKERMODE mode = FMOD_SPEAKERMODE_RAW;
        EXPECT_EQ(system.getSpeakerMode(&mode), FMOD_OK);
        EXPECT_EQ(mode, c.speakerMode);
        int32_t rate = 0;
        FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
        FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_NOINTERP;
        EXPECT_EQ(system.getSoftwareFormat(&rate, &format, nullptr, nullptr, &resampler, nullptr), FMOD_OK);
        EXPECT_EQ(rate, 48000);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(resampler, c.resampler);
        {
            // The buffer count, flags and limits are read straight from the kit's own record,
            // which needs the kit's lock. The block ends the lock before the device is called
            // again.
            TSoundLock lock(SoundKitLock());
            FMOD_RESULT found;
            const SoundSystem* kit = SoundSystems().Find(system.GetHandle(), &found);
            ASSERT_NE(kit, nullptr);
            EXPECT_EQ(kit->output, c.output);
            EXPECT_EQ(kit->bufferCount, c.buffers);
            EXPECT_EQ(kit->softwareChannels, 100);
            EXPECT_EQ(kit->maxMpegCodecs, 100);
            EXPECT_TRUE(kit->initialized);
            // The occlusion low-pass is asked for on the real output; the no-sound fallback starts
            // with plain flags.
            EXPECT_EQ(kit->flags, c.output == offline ? FMOD_INIT_OCCLUSION_LOWPASS : FMOD_INIT_NORMAL);
        }
        // Either way the device answers.
        Audio::ChannelGroupHandle group = 0;
        EXPECT_TRUE(m_device->CreateChannelGroup(&group));
        m_device->ReleaseChannelGroup(group);
        m_device->Update();
        m_device->Release();
        // Each row must leave no system behind, or the next Init would not start from nothing.
        EXPECT_FALSE(SoundKitCurrentSystem());
    }
}

TEST_F(AudioFModDeviceTest, ChannelsStartPausedAndSoundOnlyOnceStarted) {
    Start();
    // One second of tone, so the two renders of 4,800 frames, 0.1 s each, can't reach its end and
    // the channel still counts as playing.
    const Audio::SoundHandle sound = MemorySound(Audio::SOUND_FLAG_SAMPLE, 48000);
    EXPECT_EQ(m_device->GetSoundState(sound), Audio::SOUND_STATE_READY);
    const Audio::ChannelHandle channel = Play(sound);
    ASSERT_NE(channel, 0u);
    EXPECT_TRUE(m_device->IsPaused(channel));
    EXPECT_EQ(RenderPeak(4800), 0.0f);
    m_device->Start(channel);
    EXPECT_FALSE(m_device->IsPaused(channel));
    EXPECT_GT(RenderPeak(4800), 0.1f);
    EXPECT_EQ(m_device->GetPlayingState(channel), Audio::PLAYING_STATE_PLAYING);
    EXPECT_EQ(m_device->GetChannelsPlaying(), 1);
    EXPECT_GT(m_device->GetSoundMemory(sound), 0u);
    m_device->ReleaseSound(sound);
}

// The kit keeps the tables it has grown, so the second round shows what a
// system and a sound hold.
TEST_F(AudioFModDeviceTest, KitMemoryLivesInTheAudioArena) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const unsigned before = TestArenaLiveBlocks(MEM_ARENA_AUDIO);
        Start();
        EXPECT_GT(TestArenaLiveBlocks(MEM_ARENA_AUDIO), before);
        EXPECT_GT(m_device->GetKitMemory(), 0u);
        const unsigned started = TestArenaLiveBlocks(MEM_ARENA_AUDIO);
        // 48,000 mono frames of 2 bytes are 96,000 bytes, the least GetSoundMemory may report
        // below.
        const Audio::SoundHandle sound = MemorySound(Audio::SOUND_FLAG_SAMPLE, 48000);
        EXPECT_GT(TestArenaLiveBlocks(MEM_ARENA_AUDIO), started);
        // The decoded sample counts with its sound, not with the kit.
        EXPECT_GE(m_device->GetSoundMemory(sound), 48000u * 2);
        m_device->ReleaseSound(sound);
        m_device->Release();
        if (round) {
            EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_AUDIO), before);
        }
    }
}

TEST_F(AudioFModDeviceTest, EndedStoppedAndMissingChannelsAreInvalid) {
    Start();
    // 480 frames last 10 ms, so rendering 4,800 runs well past the end and the channel finishes by
    // itself.
    const Audio::SoundHandle sound = MemorySound(0, 480);
    const Audio::ChannelHandle ended = Play(sound);
    m_device->Start(ended);
    RenderPeak(4800);
    const Audio::ChannelHandle stopped = Play(sound);
    m_device->Stop(stopped);
    for (const Audio::ChannelHandle channel : {ended, stopped, Audio::ChannelHandle(0)})
        EXPECT_EQ(m_device->GetPlayingState(channel), Audio::PLAYING_STATE_INVALID) << channel;
    // A null handle has no state, while a handle whose sound was released is an error, as the last
    // check shows.
    EXPECT_EQ(m_device->GetSoundState(0), Audio::SOUND_STATE_NONE);
    m_device->ReleaseSound(sound);
    EXPECT_EQ(m_device->GetSoundState(sound), Audio::SOUND_STATE_ERROR);
}

TEST_F(AudioFModDeviceTest, PlayErrorsTellTheAudibleLimitFromOtherFailures) {
    Start();
    const Audio::SoundHandle sound = MemorySound(0);
    Audio::SoundGroupHandle group = 0;
    ASSERT_TRUE(m_device->CreateSoundGroup(&group));
    m_device->SetMaxAudible(group, 1);
    // Behaviour 0 makes a play over the limit fail; without a failure there would be no limit
    // error to tell apart.
    m_device->SetMaxAudibleBehavior(group, 0);
    // The limit counts channels of the group's sounds, so the sound has to join before it is
    // played.
    m_device->SetSoundGroup(sound, group);
    m_device->Start(Play(sound));
    EXPECT_EQ(m_device->GetSoundGroupPlaying(group), 1);

    // A non-zero start shows that a failed play clears the channel handle.
    Audio::ChannelHandle channel = 99;
    int32_t error = 0;
    EXPECT_FALSE(m_device->PlaySound(sound, 0, &channel, &error));
    EXPECT_EQ(error, Audio::PLAY_ERROR_MAX_AUDIBLE);
    EXPECT_EQ(channel, 0u);
    EXPECT_FALSE(m_device->PlaySound(0, 0, &channel, &error));
    EXPECT_EQ(error, Audio::PLAY_ERROR_OTHER);

    // One assert covers both out pointers, so each null gives the same text. The call then returns
    // false instead of writing through the null.
    CAssertCatcher asserts;
    EXPECT_FALSE(m_device->PlaySound(sound, 0, nullptr, &error));
    EXPECT_FALSE(m_device->PlaySound(sound, 0, &channel, nullptr));
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"channel && error", "channel && error"}));
    m_device->ReleaseSound(sound);
    m_device->ReleaseSoundGroup(group);
}

TEST_F(AudioFModDeviceTest, ModeSettersChangeTheChannelsMode) {
    Start();
    const Audio::ChannelHandle inPlace = Play(MemorySound(0));
    const Audio::ChannelHandle sample = Play(MemorySound(Audio::SOUND_FLAG_SAMPLE | Audio::SOUND_FLAG_3D));
    // The same request ends differently: a sound played in place can't run backwards and gets a
    // normal loop, while a decoded sample gets the bidirectional one.
    m_device->SetLoopMode(inPlace, Audio::LOOP_MODE_BIDI);
    m_device->SetLoopMode(sample, Audio::LOOP_MODE_BIDI);
    EXPECT_EQ(ChannelMode(inPlace) & (FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI), FMOD_LOOP_NORMAL);
    EXPECT_EQ(ChannelMode(sample) & (FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI), FMOD_LOOP_BIDI);

    // Each comparison masks the whole group of exclusive bits, so it also proves that the setter
    // cleared the opposite one.
    m_device->SetHeadRelative(sample, Audio::HEAD_RELATIVE_HEAD);
    EXPECT_EQ(ChannelMode(sample) & (FMOD_3D_HEADRELATIVE | FMOD_3D_WORLDRELATIVE), FMOD_3D_HEADRELATIVE);
    m_device->SetHeadRelative(sample, Audio::HEAD_RELATIVE_WORLD_TOO);
    EXPECT_EQ(ChannelMode(sample) & (FMOD_3D_HEADRELATIVE | FMOD_3D_WORLDRELATIVE), FMOD_3D_WORLDRELATIVE);
    // Turning 3D on brings the custom rolloff with it, and turning it off removes both, even from
    // a sound created as 3D.
    m_device->Set3D(inPlace, true);
    EXPECT_EQ(ChannelMode(inPlace) & (FMOD_2D | FMOD_3D | FMOD_3D_CUSTOMROLLOFF), FMOD_3D | FMOD_3D_CUSTOMROLLOFF);
    m_device->Set3D(sample, false);
    EXPECT_EQ(ChannelMode(sample) & (FMOD_2D | FMOD_3D | FMOD_3D_CUSTOMROLLOFF), FMOD_2D);

    // Engine priorities don't map to the kit's in rising order: 0 gives 255, 3 gives 64 and 7
    // gives 128. In FMOD a lower number is the more important channel.
    for (const auto& c : {std::pair{0, 255}, std::pair{3, 64}, std::pair{7, 128}}) {
        m_device->SetPriority(sample, c.first);
        int32_t priority = -1;
        EXPECT_EQ(FMOD::Channel(sample).getPriority(&priority), FMOD_OK);
        EXPECT_EQ(priority, c.second) << c.first;
    }
}

TEST_F(AudioFModDeviceTest, ValueSettersReachTheKit) {
    Start();
    // The 3D flag matters here: pan level, spread and occlusion are settings of 3D channels.
    const Audio::ChannelHandle channel = Play(MemorySound(Audio::SOUND_FLAG_SAMPLE | Audio::SOUND_FLAG_3D));
    FMOD::Channel kit(channel);
    m_device->SetVolume(channel, 0.25f);
    m_device->SetPan(channel, -0.5f);
    m_device->SetPanLevel(channel, 0.75f);
    // The engine passes a fraction and the kit takes degrees: 0.5 arrives as 90.
    m_device->SetSpread(channel, 0.5f);
    m_device->SetOcclusion(channel, 0.5f, 0.25f);
    // The ratio scales the sound's own rate: 0.5 * 48,000 = 24,000 Hz.
    m_device->SetFrequencyRatio(channel, 0.5f);
    float volume = 0, pan = 0, panLevel = 0, spread = 0, direct = 0, reverb = 0, frequency = 0;
    EXPECT_EQ(kit.getVolume(&volume), FMOD_OK);
    EXPECT_EQ(kit.getPan(&pan), FMOD_OK);
    EXPECT_EQ(kit.get3DPanLevel(&panLevel), FMOD_OK);
    EXPECT_EQ(kit.get3DSpread(&spread), FMOD_OK);
    EXPECT_EQ(kit.get3DOcclusion(&direct, &reverb), FMOD_OK);
    EXPECT_EQ(kit.getFrequency(&frequency), FMOD_OK);
    EXPECT_EQ(volume, 0.25f);
    EXPECT_EQ(pan, -0.5f);
    EXPECT_EQ(panLevel, 0.75f);
    EXPECT_EQ(spread, 90.0f);
    EXPECT_EQ(direct, 0.5f);
    EXPECT_EQ(reverb, 0.25f);
    EXPECT_EQ(frequency, 24000.0f);
}

TEST_F(AudioFModDeviceTest, DelaysInMillisecondsAndOnTheMixerClock) {
    Start();
    const Audio::ChannelHandle channel = Play(MemorySound(Audio::SOUND_FLAG_SAMPLE));
    // 0.2509 s is 250.9 ms; the fraction is cut off, giving 250, where rounding would give 251.
    m_device->SetEndDelay(channel, 0.2509f);
    uint32_t high = 1, low = 1;
    EXPECT_EQ(FMOD::Channel(channel).getDelay(FMOD_DELAYTYPE_END_MS, &high, &low), FMOD_OK);
    EXPECT_EQ(high, 250u);
    EXPECT_EQ(low, 0u);

    // Moves the mixer clock off zero. At zero, a start time that forgot to add the current clock
    // would still look right.
    RenderPeak(1000);
    uint32_t clockHigh = 0, clockLow = 0;
    ASSERT_EQ(SoundKitCurrentSystem().getDSPClock(&clockHigh, &clockLow), FMOD_OK);
    // 0.5 s at 48,000 Hz is 24,000 ticks after the clock just read. Nothing is rendered in
    // between, so the sum can be compared exactly.
    m_device->StartDelayed(channel, 0.5f);
    EXPECT_EQ(FMOD::Channel(channel).getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &high, &low), FMOD_OK);
    EXPECT_EQ((uint64_t(high) << 32 | low), (uint64_t(clockHigh) << 32 | clockLow) + 24000);
}

TEST_F(AudioFModDeviceTest, SystemReverbIsFoundOnceItExists) {
    Start();
    // A marker value: while the system has no reverb unit, the lookup leaves the caller's handle
    // as it was.
    Audio::DspHandle unit = 77;
    m_device->GetSystemReverb(&unit);
    EXPECT_EQ(unit, 77u);

    Audio::ReverbProperties properties = {};
    // The fraction is there to be lost: the room level reaches the unit as -1000, cut towards
    // zero.
    properties.room = -1000.7f;
    properties.decayTime = 1.5f;
    properties.density = 100;
    // Setting the properties is what brings the reverb unit into being.
    m_device->SetReverbProperties(properties);
    m_device->GetSystemReverb(&unit);
    ASSERT_NE(unit, 77u);
    char name[32] = {};
    EXPECT_EQ(FMOD::DSP(unit).getInfo(name, nullptr, nullptr, nullptr, nullptr), FMOD_OK);
    EXPECT_STREQ(name, "SFX Reverb");
    float room = 0;
    EXPECT_EQ(FMOD::DSP(unit).getParameter(FMOD_DSP_SFXREVERB_ROOM, &room), FMOD_OK);
    EXPECT_EQ(room, -1000.0f);
    Audio::DspHandle again = 0;
    m_device->GetSystemReverb(&again);
    EXPECT_EQ(again, unit);
}

TEST_F(AudioFModDeviceTest, PlaylistEntriesComeFromFileTags) {
    Start();
    CTestFolder folder("kx-audio-playlist");
    ASSERT_TRUE(folder.Valid());
    // The list holds UTF-8, where \xC3\xA9 is one letter, U+00E9. The entry must come back as
    // UTF-16 with that single unit.
    const std::string list = "#EXTM3U\nMusic/first.ogg\nMusik/Lied \xC3\xA9t\xC3\xA9.flac\n";
    TestWriteFile(folder.Path("list.m3u"), std::vector<uint8_t>(list.begin(), list.end()));
    Audio::SoundHandle playlist = 0;
    ASSERT_TRUE(m_device->CreatePlaylistSound(std::filesystem::path(folder.Path("list.m3u")).u16string().c_str(),
                                              &playlist));
    ASSERT_EQ(m_device->GetPlaylistCount(playlist), 2);
    char16_t text[64];
    m_device->GetPlaylistEntry(playlist, 1, text, 64);
    EXPECT_EQ(std::u16string(text), u"Musik/Lied \u00E9t\u00E9.flac");
    // Indices start at 0, so 2 is past the end of two entries. The buffer still holds the entry
    // read before, which shows that the call writes an empty string.
    m_device->GetPlaylistEntry(playlist, 2, text, 64);
    EXPECT_EQ(std::u16string(text), u"");
    m_device->ReleasePlaylistSound(playlist);

    // An ordinary sound and a null handle both count as a playlist with no entries.
    const Audio::SoundHandle sound = MemorySound(0);
    EXPECT_EQ(m_device->GetPlaylistCount(sound), 0);
    EXPECT_EQ(m_device->GetPlaylistCount(0), 0);
}

TEST_F(AudioFModDeviceTest, EffectUnitsOfTheKitAndOfTheEngine) {
    Start();
    Audio::DspHandle unit = 0;
    for (const int32_t kind : {Audio::DSP_KIND_HIGHPASS_SIMPLE, Audio::DSP_KIND_LOWPASS_SIMPLE})
        EXPECT_TRUE(m_device->CreateDsp(&unit, kind, Audio::DSP_INVALID_ID)) << kind;
    Audio::DspHandle unknown = 0;
    EXPECT_FALSE(m_device->CreateDsp(&unknown, 16, Audio::DSP_INVALID_ID));
    EXPECT_EQ(unknown, 0u);

    Audio::DspHandle engine = 0;
    // Creating the unit needs no engine object with id 42; the number is just stored as the unit's
    // user data, cast to a pointer.
    ASSERT_TRUE(m_device->CreateDsp(&engine, Audio::DSP_KIND_ENGINE_FIRST + 1, 42));
    void* user = nullptr;
    EXPECT_EQ(FMOD::DSP(engine).getUserData(&user), FMOD_OK);
    EXPECT_EQ(reinterpret_cast<intptr_t>(user), 42);
    Audio::DspHandle target = 0;
    m_device->GetMixTarget(&target);
    ASSERT_NE(target, 0u);
    // The second unit becomes an input of the first, so seen from the engine unit the mix target
    // is its output.
    EXPECT_TRUE(m_device->ConnectDsp(target, engine));
    EXPECT_EQ(m_device->GetDspOutputCount(engine), 1);
    Audio::DspHandle output = 0;
    EXPECT_TRUE(m_device->GetDspOutput(engine, 0, &output));
    EXPECT_EQ(output, target);
    EXPECT_TRUE(m_device->DisconnectDsp(target, engine));
    EXPECT_EQ(m_device->GetDspOutputCount(engine), 0);
    m_device->ReleaseDsp(engine);
    m_device->ReleaseDsp(unit);
}

// The read callback finds the engine object through the id its unit carries.
TEST_F(AudioFModDeviceTest, EngineUnitsRunThroughTheRegistry) {
    Start();
    Audio::CDsp* voice = Audio::DspCreate(Audio::DSP_TYPE_VOICE);
    ASSERT_NE(voice, nullptr);
    ASSERT_NE(voice->GetDeviceDsp(), 0u);
    Audio::DspHandle alias = 0;
    // A second kit unit carrying the voice's id. It outlives the voice, which lets the test call
    // back with an id whose object is gone.
    ASSERT_TRUE(m_device->CreateDsp(&alias, Audio::DSP_TYPE_VOICE, voice->GetId()));
    Audio::DspHandle orphan = 0;
    ASSERT_TRUE(m_device->CreateDsp(&orphan, Audio::DSP_TYPE_VOICE, Audio::DSP_INVALID_ID));

    // Two interleaved stereo frames: the length given to the callback counts frames, so 2 frames
    // of 2 channels fill all four floats.
    float input[4] = {0.25f, -0.5f, 1, 0};
    float output[4] = {};
    FMOD::DSP kit(voice->GetDeviceDsp());
    FMOD_DSP_STATE state = {&kit, nullptr};
    EXPECT_EQ(FModDspReadCallback(&state, input, output, 2, 2, 2), FMOD_OK);
    EXPECT_EQ(output[1], -0.5f);  // the follower passes its input through
    // A level above zero proves that this very object processed the buffer, not just that samples
    // were copied.
    EXPECT_GT(voice->GetParameter(0), 0.0f);

    FMOD::DSP orphanKit(orphan);
    FMOD_DSP_STATE orphanState = {&orphanKit, nullptr};
    EXPECT_EQ(FModDspReadCallback(&orphanState, input, output, 2, 2, 2), FMOD_ERR_INTERNAL);
    EXPECT_EQ(FModDspReadCallback(nullptr, input, output, 2, 2, 2), FMOD_ERR_DSP_NOTFOUND);
    FMOD::DSP aliasKit(alias);
    FMOD_DSP_STATE aliasState = {&aliasKit, nullptr};
    EXPECT_EQ(FModDspReadCallback(&aliasState, input, output, 2, 2, 2), FMOD_OK);
    // The alias keeps its id, yet the callback that succeeded just above now fails. The object is
    // looked up on each call, so a destroyed one is never reached through the unit.
    Audio::DspDestroy(voice);
    EXPECT_EQ(FModDspReadCallback(&aliasState, input, output, 2, 2, 2), FMOD_ERR_INTERNAL);
    m_device->ReleaseDsp(alias);
    m_device->ReleaseDsp(orphan);
}

// The kit's mixer runs an engine unit put on the master group, offline on
// the calling thread: an echo with both levels at 0 silences the mix.
TEST_F(AudioFModDeviceTest, TheMixerRunsEngineUnits) {
    Start();
    // One second of tone against two renders of 2,048 frames: the later silence must come from the
    // echo and not from the end of the sound.
    const Audio::ChannelHandle channel = Play(MemorySound(Audio::SOUND_FLAG_SAMPLE, 48000));
    m_device->Start(channel);
    EXPECT_GT(RenderPeak(2048), 0.1f);

    Audio::CDsp* echo = Audio::DspCreate(Audio::DSP_TYPE_ENV_ECHO);
    ASSERT_NE(echo, nullptr);
    echo->SetParameter(Audio::DSP_ENV_ECHO_DRY, 0, 0);
    echo->SetParameter(Audio::DSP_ENV_ECHO_WET, 0, 0);
    Audio::ChannelGroupHandle master = 0;
    ASSERT_TRUE(m_device->GetMasterChannelGroup(&master));
    ASSERT_TRUE(m_device->AddDspToChannelGroup(master, echo->GetDeviceDsp()));
    // If the mixer skipped the unit, the tone would still come through here.
    EXPECT_EQ(RenderPeak(2048), 0.0f);
    Audio::DspDestroy(echo);
}

// Stands in for an engine stream: it fills the buffer with silence and notes the channel count and
// size it was asked for.
class CAuDeviceTestStream : public Audio::IReadCallback {
public:
    void Read(int32_t channels, void* buffer, uint32_t bytes) override {
        m_channels = channels;
        m_bytes = bytes;
        memset(buffer, 0, bytes);
    }
    int32_t m_channels = 0;
    uint32_t m_bytes = 0;
};

TEST_F(AudioFModDeviceTest, EngineStreamsAreFilledByTheirEngineObject) {
    Start();
    CAuDeviceTestStream stream;
    Audio::SoundHandle sound = 0;
    // The data argument is the engine object and not audio bytes, hence the size of 0. The cast
    // fixes the pointer type the callback will read back from the user data. The object has to
    // live until the sound is released.
    ASSERT_TRUE(m_device->CreateMemorySound(static_cast<Audio::IReadCallback*>(&stream), 0,
                                            Audio::SOUND_FLAG_ENGINE_STREAM, &sound));
    FMOD::Sound kit(sound);
    uint8_t buffer[64];
    // Called here on the test's own thread, with the kit's sound wrapper, in place of the stream
    // thread.
    EXPECT_EQ(FModPcmReadCallback(&kit, buffer, sizeof(buffer)), FMOD_OK);
    EXPECT_EQ(stream.m_channels, 2);
    EXPECT_EQ(stream.m_bytes, sizeof(buffer));

    // A sound without an engine object still answers success.
    FMOD::Sound plain(MemorySound(0));
    EXPECT_EQ(FModPcmReadCallback(&plain, buffer, sizeof(buffer)), FMOD_OK);
    m_device->ReleaseSound(sound);
}

TEST_F(AudioFModDeviceTest, SpectrumIsTheMeanOfBothChannels) {
    Start();
    const Audio::ChannelHandle channel = Play(MemorySound(Audio::SOUND_FLAG_SAMPLE, 48000));
    // Panning makes left and right differ; with equal channels, returning either one would pass
    // for the mean.
    m_device->SetPan(channel, -0.5f);
    m_device->Start(channel);
    RenderPeak(8192);
    std::vector<float> left(512), right(512), mean(512, -1.0f);
    // The exact comparison below depends on using the same rectangular window for both channels
    // and on rendering nothing between the spectrum calls.
    ASSERT_EQ(SoundKitCurrentSystem().getSpectrum(left.data(), 512, 0, FMOD_DSP_FFT_WINDOW_RECT), FMOD_OK);
    ASSERT_EQ(SoundKitCurrentSystem().getSpectrum(right.data(), 512, 1, FMOD_DSP_FFT_WINDOW_RECT), FMOD_OK);
    m_device->GetSpectrum(mean.data(), 512);
    for (size_t i = 0; i < mean.size(); ++i)
        EXPECT_EQ(mean[i], (left[i] + right[i]) * 0.5f) << i;
    EXPECT_GT(*std::max_element(mean.begin(), mean.end()), 0.0f);

    std::vector<float> untouched(4, -1.0f);
    // A count of zero or less must write nothing, so the buffer keeps its markers.
    m_device->GetSpectrum(untouched.data(), 0);
    m_device->GetSpectrum(untouched.data(), -4);
    EXPECT_EQ(untouched, std::vector<float>(4, -1.0f));
}

TEST_F(AudioFModDeviceTest, BeforeInitNothingIsCalled) {
    m_device->Update();
    m_device->SetReverbProperties(Audio::ReverbProperties{});
    m_device->Release();
    EXPECT_EQ(m_device->GetSpeakerMode(), Audio::SPEAKER_MODE_UNKNOWN);
    EXPECT_EQ(m_device->GetChannelsPlaying(), 0);
    // With no system running, a failed create leaves the handle alone, unlike PlaySound, which
    // clears it.
    Audio::ChannelGroupHandle group = 5;
    EXPECT_FALSE(m_device->CreateChannelGroup(&group));
    EXPECT_EQ(group, 5u);
    EXPECT_FALSE(SoundKitCurrentSystem());
}

TEST_F(AudioFModDeviceTest, SeekAssertsOnAPlayingChannelAndStillSeeks) {
    Start();
    const Audio::ChannelHandle channel = Play(MemorySound(Audio::SOUND_FLAG_SAMPLE, 48000));
    CAssertCatcher asserts;
    // A fresh channel is still paused, the state Seek expects, so no assert fires.
    m_device->Seek(channel, 0.5f);
    EXPECT_EQ(asserts.Count(), 0u);
    m_device->Start(channel);
    m_device->Seek(channel, 0.25f);
    EXPECT_TRUE(asserts.Saw("IsPaused(channel)"));
    uint32_t position = 0;
    EXPECT_EQ(FMOD::Channel(channel).getPosition(&position, FMOD_TIMEUNIT_MS), FMOD_OK);
    // 0.25 s is 250 ms. A seek that stopped at its assert would have left the 500 ms set earlier.
    EXPECT_EQ(position, 250u);
}

TEST_F(AudioFModDeviceTest, AccessorAssertsOutsideAnUpdateAndOnAnotherThreadButAnswers) {
    Start();
    {
        CAssertCatcher asserts;
        // The assert reports the misuse but the accessor still returns the device, so callers get
        // a usable pointer either way.
        AudioDeviceSetUpdateActive(false);
        EXPECT_EQ(AudioDevice(), m_device);
        AudioDeviceSetUpdateActive(true);
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"s_updateActive"});
    }
    CAssertCatcher asserts;
    Audio::IDevice* other = nullptr;
    // Joining at once makes the other thread's answer visible before it is checked.
    std::thread([&] { other = AudioDevice(); }).join();
    EXPECT_EQ(other, m_device);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"id == s_threadId"});

    // Release forgets the owner: the next caller owns the device.
    m_device->Release();
    // Drops the assert caught above, so the count covers the new owner's call alone.
    asserts.Clear();
    std::thread([&] { other = AudioDevice(); }).join();
    EXPECT_EQ(asserts.Count(), 0u);
    Start();
    // The finished thread is still the owner at this point; this release forgets it before the
    // next test fetches the device from the main thread.
    m_device->Release();
}

}  // namespace
