#include "Kits/Sound/SoundDecoder.h"

#include "Kits/Sound/SoundWavTestUtil.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"
#include "Tests/TestRequire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Samples that are exact in bits: a tone of its own in each channel (a low
// one in the LFE's place, which encoders band-limit) plus a little noise,
// each k / 2^(bits - 1).
std::vector<float> CodecTestSignal(uint32_t channels, uint32_t frames, uint32_t bits, uint32_t rate) {
    const std::vector<float> noise = SoundTestNoise(size_t(frames) * channels, 0.05f, bits);
    std::vector<float> samples(size_t(frames) * channels);
    const double scale = double(1u << (bits - 1));
    for (uint32_t frame = 0; frame < frames; ++frame) {
        for (uint32_t channel = 0; channel < channels; ++channel) {
            const size_t i = size_t(frame) * channels + channel;
            constexpr double tones[8] = {220.0, 330.0, 440.0, 55.0, 550.0, 660.0, 770.0, 880.0};
            const double hz = tones[channel];
            const double value = 0.6 * std::sin(2.0 * std::numbers::pi * hz * frame / rate) + noise[i];
            samples[i] = float(std::round(value * (scale - 1)) / scale);
        }
    }
    return samples;
}

// All frames of the decoder, read in pieces of chunk frames.
std::vector<float> CodecReadAll(ISoundDecoder& decoder, uint32_t chunk = 1000) {
    const uint32_t channels = decoder.GetInfo().channels;
    std::vector<float> all, piece(size_t(chunk) * channels);
    for (uint32_t got; (got = decoder.Read(piece.data(), chunk)) > 0;)
        all.insert(all.end(), piece.begin(), piece.begin() + size_t(got) * channels);
    return all;
}

bool CodecRun(const std::string& command) {
    return system((command + " >/dev/null 2>&1").c_str()) == 0;
}

class CSoundCodecTest : public ::testing::Test {
protected:
    void SetUp() override {
        TEST_REQUIRE(TestHasProgram("flac") && TestHasProgram("oggenc") && TestHasProgram("oggdec"),
                     "flac or vorbis-tools is missing");
        ASSERT_TRUE(m_folder.Valid());
    }
    std::string Path(const std::string& name) const { return m_folder.Path(name); }

    // A FLAC file of the samples made by the flac tool, with two tags.
    std::vector<uint8_t> FlacOf(const SoundTestWav& wav) {
        std::string input = Path("source.wav");
        std::string format;
        if (wav.bits == 8) {
            // WAV keeps 8-bit samples unsigned; the tool takes them raw and signed.
            std::vector<uint8_t> raw;
            for (float sample : wav.samples)
                raw.push_back(uint8_t(int8_t(std::lround(sample * 128.0f))));
            input = Path("source.raw");
            TestWriteFile(input, raw);
            format = " --force-raw-format --endian=little --sign=signed --channels=" + std::to_string(wav.channels) +
                     " --bps=8 --sample-rate=" + std::to_string(wav.rate);
        } else {
            TestWriteFile(input, SoundTestWavBytes(wav));
            if (wav.channels > 2)
                format = " --channel-map=none";  // a plain WAV names no speakers
        }
        EXPECT_TRUE(CodecRun("flac -s -f" + format + " -T TITLE=Tone -T ARTIST=Kit -o " + Path("out.flac") + " " + input));
        return TestReadFile(Path("out.flac"));
    }

    // An Ogg Vorbis file of the samples made by oggenc, and oggdec's decode.
    std::vector<uint8_t> VorbisOf(const SoundTestWav& wav, SoundTestWav* decoded) {
        TestWriteFile(Path("source.wav"), SoundTestWavBytes(wav));
        EXPECT_TRUE(CodecRun("oggenc -Q -q 4 -c TITLE=Tone -c ARTIST=Kit -o " + Path("out.ogg") + " " + Path("source.wav")));
        EXPECT_TRUE(CodecRun("oggdec -Q -b 16 -o " + Path("decoded.wav") + " " + Path("out.ogg")));
        *decoded = SoundTestReadWav(Path("decoded.wav"));
        return TestReadFile(Path("out.ogg"));
    }

    // The stream's facts, and the two tags the tools wrote.
    void ExpectStream(const ISoundDecoder& decoder, const SoundDecoderInfo& expected) {
        const SoundDecoderInfo& info = decoder.GetInfo();
        EXPECT_EQ(info.codec, expected.codec);
        EXPECT_EQ(info.channels, expected.channels);
        EXPECT_EQ(info.rate, expected.rate);
        EXPECT_EQ(info.frames, expected.frames);
        EXPECT_EQ(info.bits, expected.bits);
        ASSERT_EQ(decoder.GetCommentCount(), 2u);
        EXPECT_STREQ(decoder.GetComment(0), "TITLE=Tone");
        EXPECT_STREQ(decoder.GetComment(1), "ARTIST=Kit");
        EXPECT_EQ(decoder.GetComment(2), nullptr);
    }

    CTestFolder m_folder{"SoundCodecTest"};
};

TEST_F(CSoundCodecTest, FlacEqualsItsSource) {
    struct Case {
        uint32_t channels, bits, rate, frames;
    } cases[] = {{2, 16, 44100, 30000}, {1, 24, 48000, 20000}, {1, 8, 8000, 9000}, {6, 16, 48000, 10000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.bits) + " bits");
        const SoundTestWav source{c.channels, c.rate, c.bits, CodecTestSignal(c.channels, c.frames, c.bits, c.rate)};
        const std::vector<uint8_t> flac = FlacOf(source);
        std::unique_ptr<ISoundDecoder> decoder = SoundFlacOpen(flac.data(), flac.size());
        ASSERT_NE(decoder, nullptr);
        ExpectStream(*decoder, {SOUND_CODEC_FLAC, c.channels, c.rate, c.frames, c.bits});
        EXPECT_EQ(CodecReadAll(*decoder, 777), source.samples);
        EXPECT_FALSE(decoder->IsDamaged());
        // Seeks land on the frame exactly.
        for (uint32_t frame : {c.frames / 2, 1u, c.frames - 1, 0u}) {
            ASSERT_TRUE(decoder->Seek(frame)) << frame;
            const std::vector<float> rest = CodecReadAll(*decoder, 4096);
            EXPECT_EQ(rest, std::vector<float>(source.samples.begin() + size_t(frame) * c.channels, source.samples.end()))
                << frame;
        }
        float sample[8];
        EXPECT_TRUE(decoder->Seek(c.frames));
        EXPECT_EQ(decoder->Read(sample, 1), 0u);
        EXPECT_FALSE(decoder->Seek(c.frames + 1));
        EXPECT_FALSE(decoder->IsDamaged());
    }
}

TEST_F(CSoundCodecTest, VorbisMatchesOggdecWithinOneStep) {
    struct Case {
        uint32_t channels, rate, frames;
    } cases[] = {{2, 44100, 50000}, {1, 22050, 12345}, {6, 48000, 20000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels");
        const SoundTestWav source{c.channels, c.rate, 16, CodecTestSignal(c.channels, c.frames, 16, c.rate)};
        SoundTestWav oggdec;
        const std::vector<uint8_t> ogg = VorbisOf(source, &oggdec);
        std::unique_ptr<ISoundDecoder> decoder = SoundVorbisOpen(ogg.data(), ogg.size());
        ASSERT_NE(decoder, nullptr);
        ExpectStream(*decoder, {SOUND_CODEC_VORBIS, c.channels, c.rate, c.frames, 16});
        const std::vector<float> ours = CodecReadAll(*decoder, 1000);
        EXPECT_FALSE(decoder->IsDamaged());
        ASSERT_EQ(oggdec.channels, c.channels);
        ASSERT_EQ(ours.size(), oggdec.samples.size());
        // oggdec 1.4.2 writes 5.1 in an order of its own (back right, LFE,
        // back left after the centre), so sample by sample only up to stereo.
        if (c.channels <= 2) {
            size_t far = 0;
            for (size_t i = 0; i < ours.size(); ++i)
                far += std::abs(ours[i] - oggdec.samples[i]) > 1.0f / 32768.0f + 1e-6f ? 1 : 0;
            EXPECT_EQ(far, 0u);
        }
        // Each channel still carries its own tone in its own place: the
        // lossy decode stays close to the source channel by channel.
        double error = 0.0, power = 0.0;
        for (size_t i = 0; i < ours.size(); ++i) {
            error += double(ours[i] - source.samples[i]) * (ours[i] - source.samples[i]);
            power += double(source.samples[i]) * source.samples[i];
        }
        EXPECT_LT(error, power * 0.01);
        // A seek decodes the same frames as reading through.
        const uint32_t middle = c.frames / 3;
        ASSERT_TRUE(decoder->Seek(middle));
        const std::vector<float> rest = CodecReadAll(*decoder, 4096);
        ASSERT_EQ(rest.size(), ours.size() - size_t(middle) * c.channels);
        for (size_t i = 0; i < rest.size(); i += 97)
            EXPECT_NEAR(rest[i], ours[size_t(middle) * c.channels + i], 1e-5f) << i;
        EXPECT_FALSE(decoder->Seek(c.frames + 1));
    }
}

// Cut and spoiled copies of each codec's image: never a read out of bounds
// (the sanitizer build checks), what decodes comes out, and the decoder says
// it is damaged.
TEST_F(CSoundCodecTest, DamagedImagesDecodeWhatTheyCanAndSaySo) {
    const SoundTestWav source{2, 44100, 16, CodecTestSignal(2, 40000, 16, 44100)};
    SoundTestWav oggdec;
    struct Codec {
        const char* name;
        std::vector<uint8_t> image;
        std::unique_ptr<ISoundDecoder> (*open)(const void*, size_t);
    } codecs[] = {{"flac", FlacOf(source), SoundFlacOpen}, {"vorbis", VorbisOf(source, &oggdec), SoundVorbisOpen}};
    for (const Codec& codec : codecs) {
        SCOPED_TRACE(codec.name);
        ASSERT_GT(codec.image.size(), 1000u);
        std::unique_ptr<ISoundDecoder> whole = codec.open(codec.image.data(), codec.image.size());
        ASSERT_NE(whole, nullptr);
        const std::vector<float> all = CodecReadAll(*whole);
        // Cut inside the header: refused.
        for (size_t cut : {size_t(0), size_t(3), size_t(30)})
            EXPECT_EQ(codec.open(codec.image.data(), cut), nullptr) << cut;
        // Cut in the audio: the frames before the cut, then damage.
        for (double share : {0.5, 0.9}) {
            const size_t cut = size_t(double(codec.image.size()) * share);
            const std::vector<uint8_t> cutImage(codec.image.begin(), codec.image.begin() + cut);
            std::unique_ptr<ISoundDecoder> decoder = codec.open(cutImage.data(), cutImage.size());
            ASSERT_NE(decoder, nullptr) << share;
            const std::vector<float> got = CodecReadAll(*decoder);
            EXPECT_TRUE(decoder->IsDamaged()) << share;
            EXPECT_GT(got.size(), 0u);
            ASSERT_LT(got.size(), all.size());
            for (size_t i = 0; i < got.size(); i += 31)
                ASSERT_NEAR(got[i], all[i], 1e-5f) << i;
            float sample[2];
            EXPECT_EQ(decoder->Read(sample, 1), 0u);
            EXPECT_FALSE(decoder->Seek(0));
        }
        // Spoiled bytes in the audio: the checksums catch them.
        std::vector<uint8_t> spoiled = codec.image;
        for (size_t at = spoiled.size() / 3; at < spoiled.size() / 3 + 64; ++at)
            spoiled[at] ^= 0x5A;
        std::unique_ptr<ISoundDecoder> decoder = codec.open(spoiled.data(), spoiled.size());
        ASSERT_NE(decoder, nullptr);
        CodecReadAll(*decoder);
        EXPECT_TRUE(decoder->IsDamaged());
    }
}

// Two streams one after the other (a chained file): refused, as the kit
// reads single streams only.
TEST_F(CSoundCodecTest, ChainedVorbisIsRefused) {
    SoundTestWav oggdec;
    const std::vector<uint8_t> first = VorbisOf(SoundTestWav{1, 8000, 16, CodecTestSignal(1, 4000, 16, 8000)}, &oggdec);
    std::vector<uint8_t> chained = first;
    const std::vector<uint8_t> second = VorbisOf(SoundTestWav{1, 8000, 16, CodecTestSignal(1, 3000, 16, 8000)}, &oggdec);
    chained.insert(chained.end(), second.begin(), second.end());
    EXPECT_NE(SoundVorbisOpen(first.data(), first.size()), nullptr);
    EXPECT_EQ(SoundVorbisOpen(chained.data(), chained.size()), nullptr);
}

TEST(SoundCodec, OpenersRefuseOtherImages) {
    const std::vector<uint8_t> wav = SoundTestWavBytes(SoundTestWav{1, 8000, 16, std::vector<float>(100, 0.0f)});
    const uint8_t oggNoVorbis[] = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                                   0, 0, 0, 0, 0, 0, 0, 0, 1, 4, 'a', 'b', 'c', 'd'};
    const uint8_t flacNoInfo[] = {'f', 'L', 'a', 'C', 0x84, 0, 0, 0};
    struct Case {
        const void* image;
        size_t bytes;
    } cases[] = {{nullptr, 0}, {wav.data(), 0}, {wav.data(), wav.size()}, {oggNoVorbis, sizeof(oggNoVorbis)},
                 {flacNoInfo, sizeof(flacNoInfo)}};
    for (const Case& c : cases) {
        EXPECT_EQ(SoundVorbisOpen(c.image, c.bytes), nullptr) << c.bytes;
        EXPECT_EQ(SoundFlacOpen(c.image, c.bytes), nullptr) << c.bytes;
    }
}

}  // namespace
