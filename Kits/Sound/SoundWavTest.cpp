/*
 * Checks the WAV reader against images that SoundTestWavImage builds in memory, so no sound files
 * are needed. Valid images are opened, their info compared and their samples decoded; others are
 * patched or cut to reach one refusal each. The patches rely on that builder's layout, so a change
 * to its header moves their offsets. The last test covers the choice of codec by signature.
 */
#include "Kits/Sound/SoundDecoder.h"

#include "Kits/Sound/SoundKitTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Decodes through SoundDecoderOpen in a single Read; a refused image gives an empty vector, which
// callers notice by its size.
std::vector<float> SoundTestDecode(const std::vector<uint8_t>& image) {
    std::unique_ptr<ISoundDecoder> decoder = SoundDecoderOpen(image.data(), image.size());
    if (!decoder)
        return {};
    std::vector<float> out(decoder->GetInfo().frames * decoder->GetInfo().channels);
    EXPECT_EQ(decoder->Read(out.data(), uint32_t(decoder->GetInfo().frames)), decoder->GetInfo().frames);
    return out;
}

TEST(SoundWavTest, EveryStoredFormatDecodesToItsValues) {
    // Three stereo frames, including -1.0, the lowest value an integer format can hold.
    const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 0.25f, -1.0f, 0.75f};
    struct {
        uint32_t bits;
        bool isFloat;
        bool extensible;
        // Allows for rounding in the stored format. The 8-bit builder scales by 127 while the
        // reader divides by 128, so 0.75 is stored as 95 above the middle and read as 0.742,
        // within 1/64. Floats must match exactly.
        float tolerance;
    } cases[] = {
        {8, false, false, 1.0f / 64}, {16, false, false, 1.0f / 16384}, {24, false, false, 1e-6f},
        {32, false, false, 1e-7f},    {32, true, false, 0.0f},          {16, false, true, 1.0f / 16384},
        {32, true, true, 0.0f},
    };
    for (const auto& test : cases) {
        const std::vector<uint8_t> image = SoundTestWavImage(samples, 2, 22050, test.bits, test.isFloat, test.extensible);
        std::unique_ptr<ISoundDecoder> decoder = SoundWavOpen(image.data(), image.size());
        ASSERT_NE(decoder, nullptr) << test.bits;
        const SoundDecoderInfo& info = decoder->GetInfo();
        EXPECT_EQ(info.codec, SOUND_CODEC_WAV);
        EXPECT_EQ(info.channels, 2u);
        EXPECT_EQ(info.rate, 22050u);
        EXPECT_EQ(info.frames, 3u);
        EXPECT_EQ(info.bits, test.bits);
        const std::vector<float> decoded = SoundTestDecode(image);
        ASSERT_EQ(decoded.size(), samples.size());
        for (size_t i = 0; i < samples.size(); ++i)
            EXPECT_NEAR(decoded[i], samples[i], test.tolerance) << test.bits << " bits, sample " << i;
    }
}

// A damaged header gives no decoder; a short data chunk plays what is there.
TEST(SoundWavTest, DamagedHeadersAreRefusedAndShortDataIsCut) {
    // A 44-byte header and 8 bytes of samples. The format chunk's size is at 16, its fields start
    // at 20, and the data chunk starts at 36.
    const std::vector<uint8_t> good = SoundTestWavImage({0.1f, 0.2f, 0.3f, 0.4f}, 1, 8000, 16);
    // Overwrites bytes in a fresh copy, so each case has one defect and good stays intact.
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> image = good;
        std::copy(bytes.begin(), bytes.end(), image.begin() + long(at));
        return image;
    };
    const std::vector<std::vector<uint8_t>> damaged = {
        std::vector<uint8_t>(good.begin(), good.begin() + 11),  // shorter than RIFF/WAVE
        patched(8, {'W', 'A', 'V', 'X'}),
        patched(16, {15, 0, 0, 0}),           // format chunk too short
        patched(16, {0xFF, 0xFF, 0xFF, 0x7F}), // format chunk past the end
        patched(20, {2, 0}),                  // ADPCM
        patched(22, {0, 0}),                  // no channels
        patched(22, {9, 0}),                  // too many channels
        patched(24, {0, 0, 0, 0}),            // rate 0
        patched(32, {3, 0}),                  // block size that is not channels x bytes
        patched(34, {12, 0}),                 // 12 bits
        std::vector<uint8_t>(good.begin(), good.begin() + 36),  // no data chunk
    };
    for (size_t i = 0; i < damaged.size(); ++i)
        EXPECT_EQ(SoundWavOpen(damaged[i].data(), damaged[i].size()), nullptr) << "case " << i;
    // The data chunk claims 8 bytes; 5 are there: two whole frames.
    const std::vector<uint8_t> shortData(good.begin(), good.end() - 3);
    std::unique_ptr<ISoundDecoder> decoder = SoundWavOpen(shortData.data(), shortData.size());
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->GetInfo().frames, 2u);
    EXPECT_TRUE(decoder->Seek(2));
    // The refused seek leaves the position at the end, so the Read below finds nothing.
    EXPECT_FALSE(decoder->Seek(3));
    float out[4];
    EXPECT_EQ(decoder->Read(out, 4), 0u);
}

TEST(SoundWavTest, ChunksBeforeTheFormatAreSkippedWithTheirPadByte) {
    std::vector<uint8_t> image = SoundTestWavImage({0.5f, -0.5f}, 1, 8000, 16);
    // A 3-byte chunk with its pad byte, 12 bytes in all. If the pad were not counted, the reader
    // would look for the next chunk one byte early and miss the format.
    const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Goes in right after WAVE. The RIFF size is left as it was, which the reader doesn't check.
    image.insert(image.begin() + 12, list.begin(), list.end());
    EXPECT_EQ(SoundTestDecode(image).size(), 2u);
}

TEST(SoundWavTest, DecoderOpenSniffsTheFormat) {
    const std::vector<uint8_t> wav = SoundTestWavImage({0.5f}, 1, 8000, 16);
    ASSERT_NE(SoundDecoderOpen(wav.data(), wav.size()), nullptr);
    EXPECT_EQ(SoundDecoderOpen(wav.data(), wav.size())->GetInfo().codec, SOUND_CODEC_WAV);
    // The first two pass the signature test and must be refused by their own codec's open; the
    // third matches no signature, and the empty one must fail on length alone.
    const std::vector<std::vector<uint8_t>> others = {
        {'O', 'g', 'g', 'S', 0, 0},   // a damaged Ogg page
        {'f', 'L', 'a', 'C', 0, 0},   // a damaged FLAC stream
        {'I', 'D', '3', 4, 0, 0},     // MPEG: not read here
        {},
    };
    for (const auto& image : others)
        EXPECT_EQ(SoundDecoderOpen(image.data(), image.size()), nullptr);
}

}  // namespace
