/*
 * Checks the one-pole filters and the reverb by measuring their output rather than comparing
 * samples with stored ones. Noise through a filter gives its half-power frequency, which is held
 * against sox and the requested cutoff. An impulse through the reverb gives decay times and
 * delays, with OpenAL Soft's EAX reverb as the peer for the decay, and steady tones show how the
 * room levels shape the send. The helpers build fresh filters and reverbs, so no state passes from
 * one measurement to the next.
 */
#include "Kits/Sound/SoundEffect.h"

#include "Kits/Sound/SoundOpenAlTestUtil.h"
#include "Kits/Sound/SoundSpectrumTestUtil.h"
#include "Kits/Sound/SoundWavTestUtil.h"
#include "Tests/TestFolder.h"
#include "Tests/TestRequire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr float EFFECT_TEST_RATE = 48000.0f;
// Samples in one spectrum segment; at 48000 Hz a bin is 48000 / 8192 = 5.86 Hz wide.
constexpr uint32_t EFFECT_TEST_SEGMENT = 8192;

// The frequency where the power transfer from in to out crosses one half,
// the first crossing above 20 Hz; 0 when there is none.
double EffectHalfPowerHz(const std::vector<float>& in, const std::vector<float>& out) {
    // The input must hold power in the bins that are scanned, as its spectrum is the divisor
    // below; the callers pass noise.
    const std::vector<double> pin = SoundTestPowerSpectrum(in, EFFECT_TEST_SEGMENT),
                              pout = SoundTestPowerSpectrum(out, EFFECT_TEST_SEGMENT);
    const double binHz = EFFECT_TEST_RATE / EFFECT_TEST_SEGMENT;
    double last = 0.0;
    // Starts at bin 3, as 20 / 5.86 is cut down to a whole number, which leaves out the lowest
    // bins.
    for (size_t bin = size_t(20.0 / binHz); bin < pin.size(); ++bin) {
        const double transfer = pout[bin] / pin[bin] - 0.5;
        // The first bin has no predecessor to compare with. At a change of sign the crossing is
        // interpolated between the two bins: 0.1 followed by -0.3 puts it at 0.1 / 0.4, a quarter
        // of a bin past the earlier one.
        if (bin > size_t(20.0 / binHz) && (transfer < 0.0) != (last < 0.0))
            return binHz * (double(bin - 1) + last / (last - transfer));
        last = transfer;
    }
    return 0.0;
}

// Takes the samples by value because Process works in place, and the caller still needs the
// unfiltered noise for the comparison.
std::vector<float> EffectFiltered(CSoundOnePole::EKind kind, float cutoff, std::vector<float> samples) {
    CSoundOnePole filter(kind, EFFECT_TEST_RATE);
    filter.SetCutoff(cutoff);
    filter.Process(samples.data(), uint32_t(samples.size()), 1);
    return samples;
}

TEST(SoundOnePole, HalfPowerPointsMatchSox) {
    TEST_REQUIRE(TestHasProgram("sox"), "sox is missing");
    CTestFolder folder("SoundOnePoleTest");
    ASSERT_TRUE(folder.Valid());
    // Four seconds of mono noise, 192000 samples, which is more than 23 spectrum segments.
    SoundTestPcm noise{1, uint32_t(EFFECT_TEST_RATE), 32, SoundTestNoise(4 * 48000, 0.5f)};
    TestWriteFile(folder.Path("noise.wav"), SoundTestWavBytes(noise));
    struct Case {
        CSoundOnePole::EKind kind;
        const char* soxEffect;
        float cutoff;
    } cases[] = {
        {CSoundOnePole::LOW_PASS, "lowpass", 500.0f},   {CSoundOnePole::LOW_PASS, "lowpass", 1000.0f},
        {CSoundOnePole::LOW_PASS, "lowpass", 2000.0f},  {CSoundOnePole::HIGH_PASS, "highpass", 200.0f},
        {CSoundOnePole::HIGH_PASS, "highpass", 1000.0f}, {CSoundOnePole::HIGH_PASS, "highpass", 3000.0f},
    };
    for (const Case& c : cases) {
        // The option -1 asks sox for its single-pole filter, as its default has two poles and a
        // steeper slope. The cutoffs are whole numbers, so the cast to int loses nothing.
        const std::string command = "sox " + folder.Path("noise.wav") + " " + folder.Path("sox.wav") + " " +
                                    c.soxEffect + " -1 " + std::to_string(int(c.cutoff)) + " 2>/dev/null";
        ASSERT_EQ(system(command.c_str()), 0) << command;
        const SoundTestPcm sox = SoundTestReadWav(folder.Path("sox.wav"));
        // The transfer is taken between two recordings of equal length, so a sox that trimmed or
        // padded the file must stop the test here.
        ASSERT_EQ(sox.samples.size(), noise.samples.size()) << command;
        const double soxHz = EffectHalfPowerHz(noise.samples, sox.samples);
        const double ourHz = EffectHalfPowerHz(noise.samples, EffectFiltered(c.kind, c.cutoff, noise.samples));
        // Within 5 % of sox and, below, 2 % of the requested cutoff. At 500 Hz the latter is 10
        // Hz, less than two bins, which is why the crossing is interpolated.
        EXPECT_NEAR(ourHz, soxHz, soxHz * 0.05) << command;
        EXPECT_NEAR(ourHz, c.cutoff, c.cutoff * 0.02) << command;
    }
}

TEST(SoundOnePole, ChannelsRunApartAndBadCountsLeaveSamples) {
    CSoundOnePole filter(CSoundOnePole::LOW_PASS, EFFECT_TEST_RATE);
    // A new filter has a cutoff that depends on its kind, before SetCutoff is called.
    EXPECT_EQ(filter.GetCutoff(), 5000.0f);
    EXPECT_EQ(CSoundOnePole(CSoundOnePole::HIGH_PASS, EFFECT_TEST_RATE).GetCutoff(), 1000.0f);
    // A step on channel 1 of 3 leaves channels 0 and 2 silent and settles at 1.
    std::vector<float> samples(3 * 2000, 0.0f);
    for (size_t frame = 0; frame < 2000; ++frame)
        samples[frame * 3 + 1] = 1.0f;
    filter.Process(samples.data(), 2000, 3);
    // Exactly zero, not merely near it: the silent channels must take nothing from the state of
    // the one beside them.
    EXPECT_EQ(samples[1999 * 3 + 0], 0.0f);
    EXPECT_EQ(samples[1999 * 3 + 2], 0.0f);
    EXPECT_NEAR(samples[1999 * 3 + 1], 1.0f, 1e-5f);
    // The first frame has not settled yet, which shows that the filter started from silence and
    // did not just copy the step.
    EXPECT_LT(samples[1], 1.0f);
    // Reset forgets the state: the next sample starts from silence again.
    filter.Reset();
    float one = 1.0f;
    filter.Process(&one, 1, 1);
    // Channel 1 started from zero with the same input, so a reset filter must give that very value
    // again, even on another channel.
    EXPECT_EQ(one, samples[1]);
    // Counts it does not take leave the samples untouched.
    for (uint32_t channels : {0u, 9u}) {
        // Two frames of nine channels make 18 samples, so even the larger count stays inside the
        // buffer.
        std::vector<float> untouched(18, 0.25f);
        filter.Process(untouched.data(), 2, channels);
        EXPECT_EQ(untouched, std::vector<float>(18, 0.25f)) << channels;
    }
    // Cutoffs are clamped below the Nyquist frequency; a NaN keeps the last.
    filter.SetCutoff(100000.0f);
    // 0.49 x 48000 is 23520 Hz, just under half the rate.
    EXPECT_FLOAT_EQ(filter.GetCutoff(), 0.49f * EFFECT_TEST_RATE);
    filter.SetCutoff(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(filter.GetCutoff(), 0.49f * EFFECT_TEST_RATE);
}

// The reverb decay time (T60) of an impulse response: the Schroeder energy
// decay curve of both channels, its slope from -5 dB to -35 dB (T30).
double EffectDecayTime(const std::vector<float>& stereo) {
    std::vector<double> energy(stereo.size() / 2);
    double total = 0.0;
    // Summed from the end, so energy[frame] is what is still to come from that frame on. The
    // decrement in the condition lets the unsigned index visit frame 0 and stop there.
    for (size_t frame = energy.size(); frame-- > 0;) {
        total += double(stereo[frame * 2]) * stereo[frame * 2] + double(stereo[frame * 2 + 1]) * stereo[frame * 2 + 1];
        energy[frame] = total;
    }
    // A silent response has no decay and would be divided by zero below.
    if (total <= 0.0)
        return 0.0;
    double at5 = -1.0, at35 = -1.0;
    for (size_t frame = 0; frame < energy.size(); ++frame) {
        // Starts at 0 dB, since the first entry equals the total, and cannot rise afterwards.
        // Where no energy is left the logarithm is minus infinity, which still counts as below -35
        // dB.
        const double db = 10.0 * std::log10(energy[frame] / total);
        if (at5 < 0.0 && db <= -5.0)
            at5 = double(frame);
        if (db <= -35.0) {
            at35 = double(frame);
            break;
        }
    }
    // The 30 dB between the two points are doubled to make 60. With -5 dB at frame 4000 and -35 dB
    // at frame 28000 that is 2 x 24000 / 48000 = 1 s. When a level was not reached the answer is
    // 0.
    return at35 > at5 && at5 >= 0.0 ? 2.0 * (at35 - at5) / EFFECT_TEST_RATE : 0.0;
}

// Room and reflections have to be raised here, because both default to -10000 mB. The properties
// not named keep their defaults.
SoundReverbProperties EffectRoom(float decayTime, float decayHFRatio) {
    SoundReverbProperties room;
    room.room = 0.0f;
    room.decayTime = decayTime;
    room.decayHFRatio = decayHFRatio;
    room.reflectionsLevel = -1000.0f;
    room.reflectionsDelay = 0.01f;
    room.reverbLevel = 0.0f;
    room.reverbDelay = 0.02f;
    return room;
}

// A unit impulse in mono to stereo. The output starts at zero because Process adds to it, so the
// result is the wet signal alone. At least one frame is needed to hold the impulse.
std::vector<float> EffectReverbImpulse(const SoundReverbProperties& properties, uint32_t frames) {
    CSoundReverb reverb(EFFECT_TEST_RATE);
    reverb.SetProperties(properties);
    std::vector<float> in(frames, 0.0f), out(size_t(frames) * 2, 0.0f);
    in[0] = 1.0f;
    reverb.Process(in.data(), 1, out.data(), 2, frames);
    return out;
}

// Hundredths of a decibel to a linear gain: -2000 mB is -20 dB and gives 0.1.
float EffectMb(float millibels) { return std::pow(10.0f, millibels / 2000.0f); }

// The same impulse through OpenAL Soft's EAX reverb, wet only.
std::vector<float> EffectPeerImpulse(CSoundOpenAlPeer& peer, const SoundReverbProperties& p, uint32_t frames) {
    // Needs the peer's context to be current, as the effect objects belong to it. EFX takes
    // density and diffusion from 0 to 1 and levels as linear gains, hence the conversions.
    ALuint effect = 0, slot = 0, dryFilter = 0;
    alGenEffects(1, &effect);
    alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    alEffectf(effect, AL_EAXREVERB_DENSITY, p.density / 100.0f);
    alEffectf(effect, AL_EAXREVERB_DIFFUSION, p.diffusion / 100.0f);
    alEffectf(effect, AL_EAXREVERB_GAIN, EffectMb(p.room));
    alEffectf(effect, AL_EAXREVERB_GAINHF, EffectMb(p.roomHF));
    alEffectf(effect, AL_EAXREVERB_GAINLF, EffectMb(p.roomLF));
    alEffectf(effect, AL_EAXREVERB_DECAY_TIME, p.decayTime);
    alEffectf(effect, AL_EAXREVERB_DECAY_HFRATIO, p.decayHFRatio);
    // The property set has no ratio for the low frequencies, so they are made to decay like the
    // middle ones.
    alEffectf(effect, AL_EAXREVERB_DECAY_LFRATIO, 1.0f);
    alEffectf(effect, AL_EAXREVERB_REFLECTIONS_GAIN, EffectMb(p.reflectionsLevel));
    alEffectf(effect, AL_EAXREVERB_REFLECTIONS_DELAY, p.reflectionsDelay);
    alEffectf(effect, AL_EAXREVERB_LATE_REVERB_GAIN, EffectMb(p.reverbLevel));
    alEffectf(effect, AL_EAXREVERB_LATE_REVERB_DELAY, p.reverbDelay);
    alEffectf(effect, AL_EAXREVERB_HFREFERENCE, p.hfReference);
    alEffectf(effect, AL_EAXREVERB_LFREFERENCE, p.lfReference);
    // Air absorption, room rolloff and the high-frequency limit are switched off, so that the
    // decay follows from the times and ratios set above.
    alEffectf(effect, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, 1.0f);
    alEffectf(effect, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, 0.0f);
    alEffecti(effect, AL_EAXREVERB_DECAY_HFLIMIT, AL_FALSE);
    alGenAuxiliaryEffectSlots(1, &slot);
    alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, ALint(effect));
    alGenFilters(1, &dryFilter);
    alFilteri(dryFilter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    // Silences the direct path, as the impulse itself would otherwise count as energy in the decay
    // curve.
    alFilterf(dryFilter, AL_LOWPASS_GAIN, 0.0f);
    std::vector<float> impulse(frames, 0.0f);
    impulse[0] = 1.0f;
    std::vector<float> out = peer.Render(impulse, frames, [&](ALuint source) {
        // A source relative to the listener is not affected by where the listener stands. The
        // direct path goes through the silent filter, and send 0 feeds the reverb slot unfiltered.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcei(source, AL_DIRECT_FILTER, ALint(dryFilter));
        alSource3i(source, AL_AUXILIARY_SEND_FILTER, ALint(slot), 0, AL_FILTER_NULL);
    });
    alDeleteFilters(1, &dryFilter);
    alDeleteAuxiliaryEffectSlots(1, &slot);
    alDeleteEffects(1, &effect);
    return out;
}

TEST(SoundReverb, DecayTimesMatchOpenAlEaxReverb) {
    CSoundOpenAlPeer peer;
    ASSERT_TRUE(peer.IsOpen());
    ASSERT_TRUE(alcIsExtensionPresent(peer.GetDevice(), "ALC_EXT_EFX"));
    // No distance attenuation, so the impulse reaches the peer's reverb at its own level.
    alDistanceModel(AL_NONE);
    struct Case {
        float decayTime, decayHFRatio;
    } cases[] = {{0.5f, 1.0f}, {1.5f, 1.0f}, {3.0f, 1.0f}, {2.0f, 0.5f}};
    for (const Case& c : cases) {
        const SoundReverbProperties room = EffectRoom(c.decayTime, c.decayHFRatio);
        // Long enough for the curve to pass -35 dB, which takes a little over half the decay time,
        // with 0.2 s more for the delays. A decay of 2 s gives 3.2 s, or 153600 frames.
        const uint32_t frames = uint32_t((c.decayTime * 1.5f + 0.2f) * EFFECT_TEST_RATE);
        const double ours = EffectDecayTime(EffectReverbImpulse(room, frames));
        const double theirs = EffectDecayTime(EffectPeerImpulse(peer, room, frames));
        EXPECT_NEAR(ours, theirs, theirs * 0.15) << c.decayTime << " s, HF ratio " << c.decayHFRatio;
        // With a ratio of 1 the bands decay alike and the broadband time is the decay time itself.
        // At 0.5 the highs die sooner, so that case is held against the peer alone.
        if (c.decayHFRatio == 1.0f) {
            EXPECT_NEAR(ours, c.decayTime, c.decayTime * 0.15);
        }
    }
}

// The first frame from which out holds a sample above threshold.
size_t EffectOnset(const std::vector<float>& stereo, float threshold) {
    for (size_t i = 0; i < stereo.size(); ++i)
        if (std::abs(stereo[i]) > threshold)
            return i / 2;
    // A response that stays below the threshold gives its length in frames, which the silent case
    // below relies on.
    return stereo.size() / 2;
}

TEST(SoundReverb, DelaysPlaceReflectionsAndLateReverb) {
    SoundReverbProperties room = EffectRoom(1.0f, 1.0f);
    room.reflectionsLevel = 0.0f;
    room.reverbLevel = -10000.0f;
    room.reflectionsDelay = 0.05f;
    // Late reverb is turned down, so the first sound is the first reflection: 0.05 s is frame
    // 2400, and it must fall exactly there.
    EXPECT_EQ(EffectOnset(EffectReverbImpulse(room, 9600), 1e-3f), size_t(0.05f * EFFECT_TEST_RATE));
    // Late reverb alone starts no sooner than both delays together.
    room.reflectionsLevel = -10000.0f;
    room.reverbLevel = 0.0f;
    room.reverbDelay = 0.03f;
    // The reflections' delay still counts although their level is down: 0.05 + 0.03 s is frame
    // 3840. This is a lower bound, as the late reverb may take longer to pass the threshold.
    EXPECT_GE(EffectOnset(EffectReverbImpulse(room, 19200), 1e-3f), size_t(0.08f * EFFECT_TEST_RATE));
    // Room -10000 mB silences both.
    room.room = -10000.0f;
    room.reflectionsLevel = 0.0f;
    // 19200 is the full length, so no sample passed the threshold. A level of -10000 mB is a gain
    // of 1e-5, well under the 1e-4 allowed.
    EXPECT_EQ(EffectOnset(EffectReverbImpulse(room, 19200), 1e-4f), size_t(19200));
}

// The level (RMS) of the reverb's response to a tone of hz.
double EffectToneLevel(const SoundReverbProperties& properties, float hz) {
    // A new reverb for the tone, so the tail of an earlier measurement cannot add to the level.
    CSoundReverb reverb(EFFECT_TEST_RATE);
    reverb.SetProperties(properties);
    const std::vector<float> tone = SoundPeerTone(hz, 24000, EFFECT_TEST_RATE);
    std::vector<float> out(tone.size() * 2, 0.0f);
    reverb.Process(tone.data(), 1, out.data(), 2, uint32_t(tone.size()));
    return SoundPeerRms(out, 2, 0, 4800);
}

// Levels are compared with the open room at the same frequency, which cancels the reverb's own
// response there and leaves the effect of the one changed property.
TEST(SoundReverb, RoomLevelsShapeTheSend) {
    const SoundReverbProperties open = EffectRoom(1.0f, 1.0f);
    SoundReverbProperties dull = open;
    dull.roomHF = -2000.0f;  // -20 dB at the HF reference (5 kHz)
    SoundReverbProperties thin = open;
    thin.roomLF = -2000.0f;  // -20 dB well below the LF reference (250 Hz)
    // A wanted ratio of 0 with a tolerance of 0.1 is an upper limit, as a level is not negative:
    // 15 kHz must be damped below the tenth it has at the 5 kHz reference. Pairs with a ratio near
    // 1 show that the far end of the spectrum is left alone.
    struct Case {
        const SoundReverbProperties* room;
        float hz;
        double ratio, tolerance;
    } cases[] = {
        {&dull, 5000.0f, 0.1, 0.02}, {&dull, 100.0f, 1.0, 0.05}, {&dull, 15000.0f, 0.0, 0.1},
        {&thin, 10.0f, 0.1, 0.03},   {&thin, 5000.0f, 1.0, 0.05},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EffectToneLevel(*c.room, c.hz) / EffectToneLevel(open, c.hz), c.ratio, c.tolerance) << c.hz;
}

// The decay time of the impulse response's band above or below hz.
double EffectBandDecayTime(const SoundReverbProperties& properties, CSoundOnePole::EKind band, float hz) {
    // 96000 frames are 2 s, twice the decay time of 1 s that the caller uses.
    std::vector<float> response = EffectReverbImpulse(properties, 96000);
    CSoundOnePole filter(band, EFFECT_TEST_RATE);
    filter.SetCutoff(hz);
    // Filters the interleaved stereo in place, with separate state for the two sides, and the
    // decay is then measured on that band.
    filter.Process(response.data(), 96000, 2);
    return EffectDecayTime(response);
}

TEST(SoundReverb, HFRatioShortensTheHighsOnly) {
    const SoundReverbProperties open = EffectRoom(1.0f, 1.0f);
    SoundReverbProperties damped = open;
    damped.decayHFRatio = 0.3f;
    const double openHigh = EffectBandDecayTime(open, CSoundOnePole::HIGH_PASS, 8000.0f);
    const double dampedHigh = EffectBandDecayTime(damped, CSoundOnePole::HIGH_PASS, 8000.0f);
    // Checks the open room first, since the next comparison is relative to it and would mean
    // little if the baseline itself were off.
    EXPECT_NEAR(openHigh, 1.0, 0.15);
    // 8 kHz lies above the 5 kHz reference, where a ratio of 0.3 asks for about 0.3 s. Half the
    // open time leaves room for the energy that the gentle one-pole slope lets in from below.
    EXPECT_LT(dampedHigh, 0.5 * openHigh);
    EXPECT_NEAR(EffectBandDecayTime(damped, CSoundOnePole::LOW_PASS, 200.0f),
                EffectBandDecayTime(open, CSoundOnePole::LOW_PASS, 200.0f), 0.15);
}

TEST(SoundReverb, PropertiesAreClampedAndOutputStaysFinite) {
    CSoundReverb reverb(EFFECT_TEST_RATE);
    // Values above and below their ranges, a NaN and an infinity, set in one call, so a bad
    // property must not keep the others from being handled.
    SoundReverbProperties wild;
    wild.room = 500.0f;
    wild.decayTime = 100.0f;
    wild.decayHFRatio = 5.0f;
    wild.reflectionsDelay = 2.0f;
    wild.reverbLevel = 9000.0f;
    wild.reverbDelay = -1.0f;
    wild.density = std::numeric_limits<float>::quiet_NaN();
    wild.hfReference = std::numeric_limits<float>::infinity();
    reverb.SetProperties(wild);
    const SoundReverbProperties& got = reverb.GetProperties();
    EXPECT_EQ(got.room, 0.0f);
    EXPECT_EQ(got.decayTime, 20.0f);
    EXPECT_EQ(got.decayHFRatio, 2.0f);
    EXPECT_EQ(got.reflectionsDelay, 0.3f);
    EXPECT_EQ(got.reverbLevel, 2000.0f);
    EXPECT_EQ(got.reverbDelay, 0.0f);
    // NaN and infinity cannot be brought into range by ordinary comparisons; these two come out as
    // 100 and 5000, which are also the struct's defaults.
    EXPECT_EQ(got.density, 100.0f);
    EXPECT_EQ(got.hfReference, 5000.0f);
    // Loud noise for two seconds into 5.1: finite, and the wet part is added
    // to what the output held.
    const std::vector<float> noise = SoundTestNoise(96000 * 2, 1.0f);
    // Filled with ones rather than zeros, so that a reverb which overwrote the output instead of
    // adding to it would show.
    std::vector<float> out(96000 * 6, 1.0f);
    reverb.Process(noise.data(), 2, out.data(), 6, 96000);
    bool finite = true;
    for (float sample : out)
        finite = finite && std::isfinite(sample);
    EXPECT_TRUE(finite);
    // The first reflection is due after the clamped 0.3 s, frame 14400, so frame 0 must still hold
    // the 1 it was given.
    EXPECT_EQ(out[0], 1.0f);  // nothing arrives before the first reflection
    // No channels: nothing happens.
    reverb.Process(noise.data(), 0, out.data(), 6, 4);
    // The same without output channels. Both calls just have to return.
    reverb.Process(noise.data(), 2, out.data(), 0, 4);
    // Reset clears the tail: silence in gives silence out.
    reverb.Reset();
    std::vector<float> silence(4800 * 2, 0.0f), quiet(4800 * 2, 0.0f);
    reverb.Process(silence.data(), 2, quiet.data(), 2, 4800);
    // Compared exactly: a trace of the loud noise left in the reverb's state would show as a
    // sample other than zero.
    EXPECT_EQ(quiet, std::vector<float>(4800 * 2, 0.0f));
}

}  // namespace
