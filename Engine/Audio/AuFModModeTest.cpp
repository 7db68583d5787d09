/*
 * Checks the mode translations with tables of inputs and expected results, without a sound device.
 * Each test runs its cases through one or two functions and streams the input into the failure
 * message, so a broken row can be told from its neighbours. Expected modes are compared whole,
 * which catches a stray extra bit as well as a missing one. Edge rows cover codes outside the
 * known range, NaN and infinity, counter wrap-around and unterminated text.
 */
#include "Engine/Audio/AuFModMode.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

TEST(AudioFModMode, PrioritiesMapOntoTheKitsOrder) {
    // The last three rows lie outside 0..3 on either side and must fall back to 128, the same
    // number as priority 2.
    const struct {
        int32_t engine, kit;
    } cases[] = {{0, 255}, {1, 196}, {2, 128}, {3, 64}, {4, 128}, {7, 128}, {-1, 128}};
    for (const auto& c : cases)
        EXPECT_EQ(FModDevicePriority(c.engine), c.kit) << c.engine;
}

TEST(AudioFModMode, LoopModesReplaceOnlyTheLoopBits) {
    // Each row starts with a loop bit already set, so a function that only added bits would fail.
    // The other bits must come back unchanged. The last row passes a code that is no loop mode and
    // expects the old loop bit gone with nothing in its place.
    const struct {
        FMOD_MODE mode;
        int32_t loopMode;
        FMOD_MODE expected;
    } cases[] = {
        // Compressed in-place samples and hardware voices cannot loop back and forth.
        {FMOD_OPENMEMORY_POINT | FMOD_CREATECOMPRESSEDSAMPLE | FMOD_LOOP_OFF, Audio::LOOP_MODE_BIDI,
         FMOD_OPENMEMORY_POINT | FMOD_CREATECOMPRESSEDSAMPLE | FMOD_LOOP_NORMAL},
        {FMOD_HARDWARE | FMOD_LOOP_OFF, Audio::LOOP_MODE_BIDI, FMOD_HARDWARE | FMOD_LOOP_NORMAL},
        {FMOD_CREATESAMPLE | FMOD_LOOP_NORMAL | FMOD_3D, Audio::LOOP_MODE_BIDI, FMOD_CREATESAMPLE | FMOD_LOOP_BIDI | FMOD_3D},
        {FMOD_CREATESTREAM | FMOD_LOOP_BIDI, Audio::LOOP_MODE_OFF, FMOD_CREATESTREAM | FMOD_LOOP_OFF},
        {FMOD_2D | FMOD_LOOP_OFF, Audio::LOOP_MODE_FORWARD, FMOD_2D | FMOD_LOOP_NORMAL},
        {FMOD_2D | FMOD_LOOP_NORMAL, 5, FMOD_2D},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FModDeviceLoopMode(c.mode, c.loopMode), c.expected) << std::hex << c.mode << " " << c.loopMode;
}

TEST(AudioFModMode, HeadRelativeAnd3DModes) {
    // These two bits belong to neither head-relative setting, so their presence in each result
    // shows that unrelated bits survive.
    const FMOD_MODE base = FMOD_3D | FMOD_LOOP_OFF;
    // The first three rows start from the opposite setting to the one asked for. The last starts
    // with both bits set and an unknown code, 3, which must clear the two and add none.
    const struct {
        FMOD_MODE mode;
        int32_t headRelative;
        FMOD_MODE expected;
    } cases[] = {
        {base | FMOD_3D_WORLDRELATIVE, Audio::HEAD_RELATIVE_HEAD, base | FMOD_3D_HEADRELATIVE},
        {base | FMOD_3D_HEADRELATIVE, Audio::HEAD_RELATIVE_WORLD, base | FMOD_3D_WORLDRELATIVE},
        {base | FMOD_3D_HEADRELATIVE, Audio::HEAD_RELATIVE_WORLD_TOO, base | FMOD_3D_WORLDRELATIVE},
        {base | FMOD_3D_HEADRELATIVE | FMOD_3D_WORLDRELATIVE, 3, base},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FModDeviceHeadRelativeMode(c.mode, c.headRelative), c.expected) << c.headRelative;

    // Custom rolloff has to arrive together with FMOD_3D, and the loop bit has to stay.
    EXPECT_EQ(FModDevice3DMode(FMOD_2D | FMOD_LOOP_OFF, true), FMOD_3D | FMOD_3D_CUSTOMROLLOFF | FMOD_LOOP_OFF);
    // The way back must remove the rolloff bit too, not just FMOD_3D, while the stream bit stays.
    EXPECT_EQ(FModDevice3DMode(FMOD_3D | FMOD_3D_CUSTOMROLLOFF | FMOD_CREATESTREAM, false), FMOD_2D | FMOD_CREATESTREAM);
}

TEST(AudioFModMode, SpeakerModesAndUnitKinds) {
    // Raw output has no engine counterpart and gives the unknown mode. The SRS matrix and MyEars
    // rows pin the two cases where different kit modes share one engine value.
    const struct {
        FMOD_SPEAKERMODE kit;
        int32_t engine;
    } modes[] = {
        {FMOD_SPEAKERMODE_RAW, Audio::SPEAKER_MODE_UNKNOWN},      {FMOD_SPEAKERMODE_MONO, Audio::SPEAKER_MODE_MONO},
        {FMOD_SPEAKERMODE_STEREO, Audio::SPEAKER_MODE_STEREO},    {FMOD_SPEAKERMODE_QUAD, Audio::SPEAKER_MODE_QUAD},
        {FMOD_SPEAKERMODE_SURROUND, Audio::SPEAKER_MODE_SURROUND}, {FMOD_SPEAKERMODE_5POINT1, Audio::SPEAKER_MODE_5POINT1},
        {FMOD_SPEAKERMODE_7POINT1, Audio::SPEAKER_MODE_7POINT1},  {FMOD_SPEAKERMODE_SRS5_1_MATRIX, Audio::SPEAKER_MODE_STEREO},
        {FMOD_SPEAKERMODE_MYEARS, Audio::SPEAKER_MODE_STEREO},
    };
    for (const auto& c : modes)
        EXPECT_EQ(FModDeviceSpeakerMode(c.kit), c.engine) << c.kit;

    // Written out again in kind order, so that a reordering of the function's own table shows up
    // here. The list must be extended whenever DSP_KIND_BUILTIN_COUNT grows, as the loop below
    // indexes it up to that count.
    const FMOD_DSP_TYPE types[] = {
        FMOD_DSP_TYPE_CHORUS,     FMOD_DSP_TYPE_COMPRESSOR,      FMOD_DSP_TYPE_DELAY,     FMOD_DSP_TYPE_DISTORTION,
        FMOD_DSP_TYPE_ECHO,       FMOD_DSP_TYPE_FLANGE,          FMOD_DSP_TYPE_HIGHPASS,  FMOD_DSP_TYPE_HIGHPASS_SIMPLE,
        FMOD_DSP_TYPE_SFXREVERB,  FMOD_DSP_TYPE_LOWPASS,         FMOD_DSP_TYPE_LOWPASS_SIMPLE, FMOD_DSP_TYPE_NORMALIZE,
        FMOD_DSP_TYPE_OSCILLATOR, FMOD_DSP_TYPE_PARAMEQ,         FMOD_DSP_TYPE_PITCHSHIFT, FMOD_DSP_TYPE_TREMOLO,
    };
    for (int32_t kind = 0; kind < Audio::DSP_KIND_BUILTIN_COUNT; ++kind)
        EXPECT_EQ(FModDeviceDspType(kind), types[kind]) << kind;
    // 16 is one past the last type listed above, and -1 checks the lower bound, which a signed
    // index needs as well.
    for (const int32_t kind : {16, 127, -1})
        EXPECT_EQ(FModDeviceDspType(kind), FMOD_DSP_TYPE_UNKNOWN) << kind;
}

TEST(AudioFModMode, FileSoundModes) {
    // The bits expected whatever the flags are. FMOD_UNICODE is among them because a file sound is
    // opened by a wide-character name; the memory tests below leave it out.
    const FMOD_MODE always = FMOD_UNICODE | FMOD_3D_CUSTOMROLLOFF | FMOD_NONBLOCKING | FMOD_SOFTWARE;
    const struct {
        uint32_t flags;
        FMOD_MODE expected;
    } cases[] = {
        {0, always | FMOD_2D},
        {Audio::SOUND_FLAG_STREAM, always | FMOD_2D | FMOD_CREATESTREAM},
        {Audio::SOUND_FLAG_3D, always | FMOD_3D},
        // The memory form's bits mean nothing here.
        {Audio::SOUND_FLAG_STREAM | Audio::SOUND_FLAG_3D | Audio::SOUND_FLAG_SAMPLE | Audio::SOUND_FLAG_ACCURATE_TIME,
         always | FMOD_3D | FMOD_CREATESTREAM},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FModDeviceFileSoundMode(c.flags), c.expected) << c.flags;
}

// Serves only as an address to compare. The function under test stores the callback and does not
// call it, so the body has no work to do.
FMOD_RESULT AuModeTestFill(FMOD::Sound*, void*, uint32_t) {
    return FMOD_OK;
}

TEST(AudioFModMode, MemorySoundImagesPlayInPlaceUnlessStreamedOrDecoded) {
    const FMOD_MODE always = FMOD_3D_CUSTOMROLLOFF | FMOD_NONBLOCKING | FMOD_SOFTWARE;
    // The rows follow the choice of loading mode: no flag plays the image in place as a compressed
    // sample, the sample flag alone opens it from memory, and stream together with sample gives a
    // stream. Accurate time is added on top of that choice.
    const struct {
        uint32_t flags;
        FMOD_MODE expected;
    } cases[] = {
        {0, always | FMOD_2D | FMOD_OPENMEMORY_POINT | FMOD_CREATECOMPRESSEDSAMPLE},
        {Audio::SOUND_FLAG_3D | Audio::SOUND_FLAG_ACCURATE_TIME,
         always | FMOD_3D | FMOD_OPENMEMORY_POINT | FMOD_CREATECOMPRESSEDSAMPLE | FMOD_ACCURATETIME},
        {Audio::SOUND_FLAG_STREAM | Audio::SOUND_FLAG_SAMPLE, always | FMOD_2D | FMOD_OPENMEMORY | FMOD_CREATESTREAM},
        {Audio::SOUND_FLAG_SAMPLE, always | FMOD_2D | FMOD_OPENMEMORY},
    };
    // Only the address and the length matter, as the bytes are not read. The 12 passed below
    // counts the characters without the terminator.
    const char image[] = "RIFF....WAVE";
    for (const auto& c : cases) {
        // Left uninitialised on purpose of the checks below: the null callback and zero channel
        // count can only be relied on if the function clears the whole record itself.
        FMOD_CREATESOUNDEXINFO info;
        EXPECT_EQ(FModDeviceMemorySound(image, 12, c.flags, AuModeTestFill, &info), c.expected) << c.flags;
        EXPECT_EQ(info.cbsize, int32_t(sizeof(info)));
        EXPECT_EQ(info.length, 12u);
        // A fill callback was passed in, but it belongs to engine streams alone and must not reach
        // the record of an image.
        EXPECT_EQ(info.pcmreadcallback, nullptr);
        EXPECT_EQ(info.numchannels, 0);
    }
}

TEST(AudioFModMode, EngineStreamsAreLoopedStereoUserStreams) {
    // Stands in for the engine's callback object; just its address is used, to be found again in
    // the user data.
    int engineObject = 0;
    FMOD_CREATESOUNDEXINFO info;
    // The stream, sample and accurate-time bits are not looked at.
    const FMOD_MODE mode = FModDeviceMemorySound(&engineObject, 999,
                                                 Audio::SOUND_FLAG_ENGINE_STREAM | Audio::SOUND_FLAG_3D |
                                                     Audio::SOUND_FLAG_STREAM | Audio::SOUND_FLAG_ACCURATE_TIME,
                                                 AuModeTestFill, &info);
    EXPECT_EQ(mode, FMOD_3D_CUSTOMROLLOFF | FMOD_NONBLOCKING | FMOD_SOFTWARE | FMOD_3D | FMOD_OPENUSER |
                        FMOD_CREATESTREAM | FMOD_LOOP_NORMAL);
    // The 999 bytes passed in must have no effect: the length comes from the device rate.
    EXPECT_EQ(info.length, 48000u);
    EXPECT_EQ(info.numchannels, 2);
    EXPECT_EQ(info.defaultfrequency, 48000);
    EXPECT_EQ(info.format, FMOD_SOUND_FORMAT_PCM16);
    // 12000 samples at 48000 per second is a quarter of a second for each fill.
    EXPECT_EQ(info.decodebuffersize, 12000u);
    EXPECT_EQ(info.pcmreadcallback, &AuModeTestFill);
    EXPECT_EQ(info.userdata, &engineObject);
}

TEST(AudioFModMode, ReverbLevelsAreTruncatedAndTheRestCopied) {
    // The values fill the structure by position, in its member order, so a member added or moved
    // there shifts the numbers here. The levels have fractions that tell truncation from rounding:
    // -1000.9 must give -1000, where rounding or flooring would give -1001.
    const Audio::ReverbProperties engine = {-1000.9f, -99.5f, 0.7f,   1.49f,   0.83f,  -2602.4f, 0.007f,
                                            200.99f,  0.011f, 5000.5f, 250.25f, 100.0f, 99.5f};
    const FMOD_REVERB_PROPERTIES kit = FModDeviceReverb(engine);
    EXPECT_EQ(kit.Room, -1000);
    EXPECT_EQ(kit.RoomHF, -99);
    EXPECT_EQ(kit.RoomLF, 0);
    // The fields that stay floating point are copied without arithmetic, so exact comparison is
    // right for them.
    EXPECT_EQ(kit.DecayTime, 1.49f);
    EXPECT_EQ(kit.DecayHFRatio, 0.83f);
    EXPECT_EQ(kit.Reflections, -2602);
    EXPECT_EQ(kit.ReflectionsDelay, 0.007f);
    EXPECT_EQ(kit.Reverb, 200);
    EXPECT_EQ(kit.ReverbDelay, 0.011f);
    EXPECT_EQ(kit.HFReference, 5000.5f);
    EXPECT_EQ(kit.LFReference, 250.25f);
    EXPECT_EQ(kit.Diffusion, 100.0f);
    EXPECT_EQ(kit.Density, 99.5f);
    // From here on the fields have no engine counterpart and must keep the zeros of the initial
    // record.
    EXPECT_EQ(kit.Instance, 0);
    EXPECT_EQ(kit.Environment, 0);
    EXPECT_EQ(kit.EnvDiffusion, 0.0f);
    EXPECT_EQ(kit.DecayLFRatio, 0.0f);
    EXPECT_EQ(kit.ModulationTime, 0.0f);
    EXPECT_EQ(kit.ModulationDepth, 0.0f);
    EXPECT_EQ(kit.Flags, 0u);
}

// Values from data beyond an integer's range saturate instead of being
// undefined; NaN becomes 0.
TEST(AudioFModMode, TruncationSaturates) {
    // -0.9 and -7.5 show the cut going toward zero from below, giving 0 and -7. Infinity takes the
    // same path as 1e12 and stops at the upper limit.
    const struct {
        double value;
        int32_t expected;
    } cases[] = {{-0.9, 0}, {2.999, 2}, {-7.5, -7}, {1e12, INT32_MAX}, {-1e12, INT32_MIN}, {NAN, 0}, {INFINITY, INT32_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(FModDeviceTruncate(c.value), c.expected) << c.value;
    // 0.0009 seconds is 0.9 milliseconds and is cut to 0. The largest row, 1e10 seconds, stops at
    // the signed maximum although the result is unsigned, because the conversion passes through
    // int32_t.
    const struct {
        float seconds;
        uint32_t ms;
    } delays[] = {{0.25f, 250}, {1.5f, 1500}, {0.0009f, 0}, {-1.0f, 0}, {NAN, 0}, {1e10f, uint32_t(INT32_MAX)}};
    for (const auto& c : delays)
        EXPECT_EQ(FModDeviceMilliseconds(c.seconds), c.ms) << c.seconds;
}

TEST(AudioFModMode, DelayedStartsCarryIntoTheHighWord) {
    // In the second row 0xFFFFF000 is 4096 short of wrapping, so adding 48000 frames leaves 43904
    // and carries 5 to 6. The third adds nothing to a full low word and must not carry. In the
    // fourth, 4 frames take the low word to 3 and the high word itself wraps to 0. A negative time
    // leaves the clock alone.
    const struct {
        uint32_t high, low;
        int32_t rate;
        float seconds;
        uint32_t expectedHigh, expectedLow;
    } cases[] = {
        {0, 1000, 48000, 0.5f, 0, 25000},
        {5, 0xFFFFF000u, 48000, 1.0f, 6, 48000 - 0x1000},
        {7, 0xFFFFFFFFu, 44100, 0.0f, 7, 0xFFFFFFFFu},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 48000, 0.0001f, 0, 3},
        {3, 10, 48000, -2.0f, 3, 10},
    };
    for (const auto& c : cases) {
        // The function updates the clock in place, so each case works on copies and the table
        // stays usable for the messages.
        uint32_t high = c.high, low = c.low;
        FModDeviceDelayedStart(&high, &low, c.rate, c.seconds);
        EXPECT_EQ(high, c.expectedHigh) << c.low << " " << c.seconds;
        EXPECT_EQ(low, c.expectedLow) << c.low << " " << c.seconds;
    }
}

TEST(AudioFModMode, SigmaTelDriversMixInFloatWithLinearResampling) {
    // The name may stand anywhere in the string and in any case, but must be unbroken: "Sigma Tel"
    // with a space does not match, nor does an empty name.
    const struct {
        const char* name;
        bool sigmaTel;
    } cases[] = {{"SigmaTel High Definition Audio", true}, {"Speakers (SIGMATEL)", true}, {"sIgMaTeL", true},
                 {"Realtek HD Audio", false}, {"Sigma Tel", false}, {"", false}};
    for (const auto& c : cases) {
        // Both start at values that neither outcome produces, so an output left unwritten fails
        // the comparison.
        FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
        FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_NOINTERP;
        FModDeviceSoftwareFormat(c.name, &format, &resampler);
        EXPECT_EQ(format, c.sigmaTel ? FMOD_SOUND_FORMAT_PCMFLOAT : FMOD_SOUND_FORMAT_PCM16) << c.name;
        EXPECT_EQ(resampler, c.sigmaTel ? FMOD_DSP_RESAMPLER_LINEAR : FMOD_DSP_RESAMPLER_SPLINE) << c.name;
    }
}

TEST(AudioFModMode, PlaylistTagsGiveTheirFileNames) {
    const char utf8[] = "Musik/Lied \xC3\xA9t\xC3\xA9.ogg";
    const char16_t utf16[] = u"Music/\u00E9t\u00E9.flac";
    // Three units with no terminator, 6 bytes in all. The copy is limited to 6 / 2 + 1 = 4
    // characters, which is room for "abc" and its terminator, without reading past the array.
    const char16_t unterminated[3] = {u'a', u'b', u'c'};
    // A limit of 6 characters leaves five for text, hence "Musik". The last three rows must give
    // empty text for a binary data type, a tag that is not from a playlist, and missing data.
    const struct {
        FMOD_TAG tag;
        uint32_t chars;
        const char16_t* expected;
    } cases[] = {
        {{FMOD_TAGTYPE_PLAYLIST, FMOD_TAGDATATYPE_STRING_UTF8, "FILE", utf8, sizeof(utf8)}, 64, u"Musik/Lied \u00E9t\u00E9.ogg"},
        {{FMOD_TAGTYPE_PLAYLIST, FMOD_TAGDATATYPE_STRING, "FILE", utf8, sizeof(utf8)}, 64, u"Musik/Lied \u00E9t\u00E9.ogg"},
        {{FMOD_TAGTYPE_PLAYLIST, FMOD_TAGDATATYPE_STRING_UTF8, "FILE", utf8, sizeof(utf8)}, 6, u"Musik"},
        {{FMOD_TAGTYPE_PLAYLIST, FMOD_TAGDATATYPE_STRING_UTF16, "FILE", utf16, sizeof(utf16)}, 64, utf16},
        {{FMOD_TAGTYPE_PLAYLIST, FMOD_TAGDATATYPE_STRING_UTF16, "FILE", unterminated, sizeof(unterminated)}, 64, u"abc"},
        {{FMOD_TAGTYPE_PLAYLIST, FMOD_TAGDATATYPE_BINARY, "FILE", utf8, sizeof(utf8)}, 64, u""},
        {{FMOD_TAGTYPE_VORBISCOMMENT, FMOD_TAGDATATYPE_STRING_UTF8, "FILE", utf8, sizeof(utf8)}, 64, u""},
        {{FMOD_TAGTYPE_PLAYLIST, FMOD_TAGDATATYPE_STRING_UTF8, "FILE", nullptr, 0}, 64, u""},
    };
    for (const auto& c : cases) {
        char16_t text[64];
        // A leftover character makes the rows that expect empty text fail if the function returns
        // without writing.
        text[0] = u'x';
        FModDeviceTagText(c.tag, text, c.chars);
        EXPECT_EQ(std::u16string(text), c.expected) << c.tag.type << " " << c.tag.datatype << " " << c.chars;
    }
}

TEST(AudioFModMode, IfChangedSettersSkipEqualAndUnreadableValues) {
    // The third row holds a differing value but a failed read, so only the result code can be what
    // prevents the set.
    const struct {
        FMOD_RESULT read;
        float current, value;
        int sets;
    } cases[] = {{FMOD_OK, 0.5f, 0.5f, 0}, {FMOD_OK, 0.5f, 0.25f, 1}, {FMOD_ERR_INVALID_HANDLE, 0.5f, 0.25f, 0}};
    for (const auto& c : cases) {
        int sets = 0;
        // None of the cases uses -1 as a value, so finding it afterwards means the setter was not
        // called.
        float set = -1;
        FModDeviceSetIfChanged(
            c.value,
            [&](float* v) {
                *v = c.current;
                return c.read;
            },
            [&](float v) {
                ++sets;
                set = v;
            });
        EXPECT_EQ(sets, c.sets) << c.current << " " << c.value;
        EXPECT_EQ(set, c.sets ? c.value : -1.0f);
    }
}

}  // namespace
