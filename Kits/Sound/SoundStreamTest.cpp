#include "Kits/Sound/SoundKit.h"
#include "Kits/Sound/SoundKitInt.h"
#include "Kits/Sound/SoundKitTestUtil.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"
#include "Tests/TestProgram.h"
#include "Tests/TestRequire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t STREAM_TEST_BLOCK = 256;
constexpr uint32_t STREAM_TEST_FRAMES = 10 * SOUND_TEST_RATE;  // far more than a voice's ring

// What a render does to the sound's channels.
struct StreamScript {
    const char* what;
    FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_CUBIC;
    float frequency = float(SOUND_TEST_RATE);
    int32_t loopCount = 0;  // loops with loop points when not 0
    uint32_t loopStart = 0, loopEnd = 0;
    uint32_t seekBlock = 0, seekTo = 0;  // a setPosition before this block when not 0
    uint32_t secondBlock = 0;            // a second channel from this block when not 0
    uint32_t blocks = 400;
};

// A stereo noise file made by the tool, its two channels apart.
class CSoundStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        TEST_REQUIRE(TestHasProgram("sox"), "sox is missing");
        ASSERT_TRUE(m_folder.Valid());
        std::vector<float> noise = SoundTestNoise(size_t(STREAM_TEST_FRAMES) * 2, 0.5f);
        TestWriteFile(m_folder.Path("noise.wav"), SoundTestWavImage(noise, 2, SOUND_TEST_RATE, 16));
        for (const char* encoded : {"noise.flac", "noise.ogg"})
            ASSERT_TRUE(TestRunProgram({"sox", m_folder.Path("noise.wav"), m_folder.Path(encoded)}));
    }
    std::string Path(const char* name) const { return m_folder.Path(name); }

    // The output of the script on the file opened with the mode; the stream
    // thread's fills run before each block, so no block starves.
    static std::vector<float> Render(const std::string& path, FMOD_MODE mode, const StreamScript& script) {
        CSoundTestSystem system(script.resampler);
        FMOD::Sound sound;
        EXPECT_EQ(system->createSound(path.c_str(), mode | (script.loopCount ? FMOD_MODE(FMOD_LOOP_NORMAL) : FMOD_MODE(0)), nullptr,
                                      &sound),
                  FMOD_OK);
        auto start = [&] {
            FMOD::Channel channel = system.Play(sound, true);
            EXPECT_EQ(channel.setFrequency(script.frequency), FMOD_OK);
            if (script.loopCount) {
                EXPECT_EQ(channel.setLoopPoints(script.loopStart, FMOD_TIMEUNIT_PCM, script.loopEnd,
                                                FMOD_TIMEUNIT_PCM),
                          FMOD_OK);
                EXPECT_EQ(channel.setLoopCount(script.loopCount), FMOD_OK);
            }
            EXPECT_EQ(channel.setPaused(false), FMOD_OK);
            return channel;
        };
        FMOD::Channel first = start();
        std::vector<float> out;
        for (uint32_t block = 0; block < script.blocks; ++block) {
            if (block == script.seekBlock && script.seekBlock) {
                EXPECT_EQ(first.setPosition(script.seekTo, FMOD_TIMEUNIT_PCM), FMOD_OK);
            }
            if (block == script.secondBlock && script.secondBlock)
                start();
            SoundStreamFillNow(system->GetHandle());
            const std::vector<float> rendered = system.Render(STREAM_TEST_BLOCK);
            out.insert(out.end(), rendered.begin(), rendered.end());
        }
        return out;
    }

private:
    CTestFolder m_folder{"SoundStreamTest"};
};

}  // namespace

// A stream and a compressed sample play what the whole decode plays, frame
// for frame: at the native rate and a fractional one, through loops with a
// count and across a seek; a compressed sample on two channels at once.
TEST_F(CSoundStreamTest, DecodingAsPlayedEqualsTheWholeDecode) {
    StreamScript scripts[] = {
        {"plain"},
        {"fractional rate", FMOD_DSP_RESAMPLER_CUBIC, 0.913f * SOUND_TEST_RATE},
        {"looped twice", FMOD_DSP_RESAMPLER_CUBIC, float(SOUND_TEST_RATE), 2, 1000, 40000, 0, 0, 0, 600},
        {"looped, linear at a fractional rate", FMOD_DSP_RESAMPLER_LINEAR, 1.37f * SOUND_TEST_RATE, 3, 500, 30000},
        {"seek back and forth", FMOD_DSP_RESAMPLER_CUBIC, float(SOUND_TEST_RATE), 0, 0, 0, 100, 7, 0, 300},
        {"seek near the end", FMOD_DSP_RESAMPLER_CUBIC, float(SOUND_TEST_RATE), 0, 0, 0, 10,
         STREAM_TEST_FRAMES - 3000, 0, 30},
        {"two channels", FMOD_DSP_RESAMPLER_CUBIC, float(SOUND_TEST_RATE), 0, 0, 0, 0, 0, 37},
    };
    for (const char* file : {"noise.flac", "noise.ogg"}) {
        for (const StreamScript& script : scripts) {
            SCOPED_TRACE(std::string(file) + ": " + script.what);
            const std::vector<float> whole = Render(Path(file), FMOD_DEFAULT, script);
            const bool twoChannels = script.secondBlock != 0;
            const std::vector<float> played =
                Render(Path(file), twoChannels ? FMOD_CREATECOMPRESSEDSAMPLE : FMOD_CREATESTREAM, script);
            ASSERT_EQ(played.size(), whole.size());
            size_t differing = 0, firstDiffering = played.size();
            for (size_t i = 0; i < played.size(); ++i)
                if (played[i] != whole[i] && differing++ == 0)
                    firstDiffering = i;
            EXPECT_EQ(differing, 0u) << "first at output sample " << firstDiffering;
            float peak = 0.0f;
            for (float v : played)
                peak = std::max(peak, std::fabs(v));
            EXPECT_GT(peak, 0.1f);
        }
    }
}

TEST_F(CSoundStreamTest, AStreamPlaysOnOneChannelAtATime) {
    CSoundTestSystem system;
    FMOD::Sound stream, compressed;
    ASSERT_EQ(system->createSound(Path("noise.flac").c_str(), FMOD_CREATESTREAM, nullptr, &stream), FMOD_OK);
    ASSERT_EQ(system->createSound(Path("noise.flac").c_str(), FMOD_CREATECOMPRESSEDSAMPLE, nullptr, &compressed),
              FMOD_OK);
    struct Case {
        FMOD::Sound sound;
        bool firstStillPlays;
    } cases[] = {{stream, false}, {compressed, true}};
    for (const Case& c : cases) {
        FMOD::Channel first = system.Play(c.sound);
        FMOD::Channel second = system.Play(c.sound);
        bool playing = false;
        EXPECT_EQ(first.isPlaying(&playing) == FMOD_OK, c.firstStillPlays);
        EXPECT_EQ(second.isPlaying(&playing), FMOD_OK);
        EXPECT_EQ(second.stop(), FMOD_OK);
        first.stop();
    }
}

// A long stream holds its image and one ring while it plays, far below the
// whole decode; the image alone once it stops.
TEST_F(CSoundStreamTest, StreamMemoryStaysBounded) {
    CSoundTestSystem system;
    const std::vector<uint8_t> image = TestReadFile(Path("noise.ogg"));
    FMOD::Sound whole = system.MakeSound(image);
    FMOD::Sound stream = system.MakeSound(image, FMOD_CREATESTREAM);
    uint32_t wholeBytes = 0, idle = 0, playing = 0;
    ASSERT_EQ(whole.getMemoryInfo(FMOD_MEMBITS_SOUND, 0, &wholeBytes), FMOD_OK);
    ASSERT_EQ(stream.getMemoryInfo(FMOD_MEMBITS_SOUND, 0, &idle), FMOD_OK);
    EXPECT_GE(wholeBytes, STREAM_TEST_FRAMES * 2 * sizeof(float));
    EXPECT_EQ(idle, image.size());
    system.Play(stream);
    for (int block = 0; block < 50; ++block) {
        SoundStreamFillNow(system->GetHandle());
        system.Render(STREAM_TEST_BLOCK);
    }
    ASSERT_EQ(stream.getMemoryInfo(FMOD_MEMBITS_SOUND, 0, &playing), FMOD_OK);
    EXPECT_GT(playing, idle);
    EXPECT_LT(playing - idle, wholeBytes / 20);
    bool starving = true;
    ASSERT_EQ(stream.getOpenState(nullptr, nullptr, &starving), FMOD_OK);
    EXPECT_FALSE(starving);
}

// A file cut short after its header: the stream plays what decodes and its
// channel ends there, rather than waiting for frames that never come.
TEST_F(CSoundStreamTest, AStreamCutShortEndsWhereItsDataEnds) {
    for (const char* file : {"noise.flac", "noise.ogg"}) {
        SCOPED_TRACE(file);
        std::vector<uint8_t> image = TestReadFile(Path(file));
        image.resize(image.size() / 2);
        CSoundTestSystem system;
        FMOD::Sound stream = system.MakeSound(image, FMOD_CREATESTREAM);
        FMOD::Channel channel = system.Play(stream);
        bool playing = true;
        uint32_t blocks = 0;
        const uint32_t whole = STREAM_TEST_FRAMES / STREAM_TEST_BLOCK;
        for (; playing && blocks < 2 * whole; ++blocks) {
            SoundStreamFillNow(system->GetHandle());
            system.Render(STREAM_TEST_BLOCK);
            playing = channel.isPlaying(&playing) == FMOD_OK;
        }
        EXPECT_GT(blocks, whole / 4);
        EXPECT_LT(blocks, whole * 3 / 4);
    }
}

namespace {

constexpr uint32_t STREAM_SHORT_FRAMES = 3 * SOUND_TEST_RATE;
constexpr uint32_t STREAM_SHORT_PULL = 6000;  // frames a readOffline: more than a voice's ring

// The offline output of a short WAV image opened with the mode, pulled in
// large reads with no stream thread fill in between: looped twice between
// loop points, sought back once; the pulls go on until the channel ends.
// playedFor is the frames after which the channel had ended.
std::vector<float> StreamRenderShort(const std::vector<uint8_t>& image, FMOD_MODE mode, uint64_t* playedFor) {
    CSoundTestSystem system;
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = uint32_t(image.size());
    FMOD::Sound sound;
    EXPECT_EQ(system->createSound(image.data(), mode | FMOD_LOOP_NORMAL, &info, &sound), FMOD_OK);
    FMOD::Channel channel = system.Play(sound, true);
    EXPECT_EQ(channel.setLoopPoints(20000, FMOD_TIMEUNIT_PCM, 70000, FMOD_TIMEUNIT_PCM), FMOD_OK);
    EXPECT_EQ(channel.setLoopCount(2), FMOD_OK);
    EXPECT_EQ(channel.setPaused(false), FMOD_OK);
    std::vector<float> out;
    bool playing = true;
    for (uint32_t pull = 0; playing && pull < 100; ++pull) {
        if (pull == 3) {
            EXPECT_EQ(channel.setPosition(1234, FMOD_TIMEUNIT_PCM), FMOD_OK);
        }
        const std::vector<float> rendered = system.Render(STREAM_SHORT_PULL);
        out.insert(out.end(), rendered.begin(), rendered.end());
        playing = channel.isPlaying(&playing) == FMOD_OK && playing;
    }
    *playedFor = out.size() / 2;
    return out;
}

}  // namespace

// A short sound decoded as it plays (a compressed sample over the caller's
// bytes or a copy, a stream) renders offline what its whole decode renders,
// to the last frame, even when one pull outruns the voice's ring and the
// stream thread never ran; its channel ends when its data ends.
TEST(SoundStreamShortTest, AnOfflinePullNeverOutrunsTheDecode) {
    const std::vector<float> noise = SoundTestNoise(size_t(STREAM_SHORT_FRAMES) * 2, 0.5f);
    // Frames the script plays: 3 pulls, then from 1234 to the loop's end,
    // two more loops and on to the end.
    const uint64_t expected = 3 * STREAM_SHORT_PULL + (70001 - 1234) + 2 * 50001 + (STREAM_SHORT_FRAMES - 70001);
    const uint64_t expectedPulls = (expected + STREAM_SHORT_PULL - 1) / STREAM_SHORT_PULL;
    for (uint32_t bits : {16u, 32u}) {
        const std::vector<uint8_t> image = SoundTestWavImage(noise, 2, SOUND_TEST_RATE, bits);
        uint64_t wholeFrames = 0;
        const std::vector<float> whole = StreamRenderShort(image, FMOD_OPENMEMORY | FMOD_CREATESAMPLE, &wholeFrames);
        EXPECT_EQ(wholeFrames, expectedPulls * STREAM_SHORT_PULL);
        for (FMOD_MODE mode : {FMOD_MODE(FMOD_OPENMEMORY_POINT | FMOD_CREATECOMPRESSEDSAMPLE),
                               FMOD_MODE(FMOD_OPENMEMORY | FMOD_CREATECOMPRESSEDSAMPLE),
                               FMOD_MODE(FMOD_OPENMEMORY | FMOD_CREATESTREAM)}) {
            SCOPED_TRACE("bits " + std::to_string(bits) + ", mode " + std::to_string(mode));
            uint64_t playedFrames = 0;
            const std::vector<float> played = StreamRenderShort(image, mode, &playedFrames);
            EXPECT_EQ(playedFrames, wholeFrames);
            ASSERT_EQ(played.size(), whole.size());
            size_t firstDiffering = played.size();
            for (size_t i = 0; i < played.size() && firstDiffering == played.size(); ++i)
                if (played[i] != whole[i])
                    firstDiffering = i;
            EXPECT_EQ(firstDiffering, played.size()) << "first differing output frame " << firstDiffering / 2;
            // The last frame of the sound plays, and silence only follows it.
            const size_t last = size_t(expected - 1) * 2;
            EXPECT_NE(played[last], 0.0f);
            EXPECT_EQ(played[last + 8], 0.0f);
        }
    }
}
