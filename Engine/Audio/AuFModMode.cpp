/*
 * Converts engine audio codes, flags and quantities into FMOD modes, enums and records, and FMOD
 * speaker modes and tags back into engine terms. The functions keep no state between calls;
 * results come back by value or through the caller's pointers. Milliseconds, reverb levels and
 * start delays all go through FModDeviceTruncate, so they saturate alike. The channel-mode helpers
 * clear one group of bits and set its replacement, so they can be applied in turn to the same
 * mode. File and memory sounds start from one base mode and add their own source and loading bits.
 */
#include "Engine/Audio/AuFModMode.h"

#include "Core/Basics/Str.h"

#include <climits>

int32_t FModDeviceTruncate(double value) {
    // NaN is the one value unequal to itself. It must be caught first, since it would fail both
    // range tests below and reach the cast, which is undefined for it.
    if (!(value == value))
        return 0;
    // Both limits are exact in a double, so the final cast only sees values strictly between them:
    // 1e12 stops here, while -7.5 reaches the cast and gives -7.
    if (value >= double(INT32_MAX))
        return INT32_MAX;
    if (value <= double(INT32_MIN))
        return INT32_MIN;
    return int32_t(value);
}

uint32_t FModDeviceMilliseconds(float seconds) {
    const int32_t ms = FModDeviceTruncate(double(seconds) * 1000.0);
    return ms > 0 ? uint32_t(ms) : 0;
}

FMOD_DSP_TYPE FModDeviceDspType(int32_t kind) {
    // Indexed by the engine's kind number, so the order of the entries is the mapping. Raising the
    // count without adding an entry leaves a zero at the end of the table.
    static const FMOD_DSP_TYPE s_types[Audio::DSP_KIND_BUILTIN_COUNT] = {
        FMOD_DSP_TYPE_CHORUS,     FMOD_DSP_TYPE_COMPRESSOR,      FMOD_DSP_TYPE_DELAY,
        FMOD_DSP_TYPE_DISTORTION, FMOD_DSP_TYPE_ECHO,            FMOD_DSP_TYPE_FLANGE,
        FMOD_DSP_TYPE_HIGHPASS,   FMOD_DSP_TYPE_HIGHPASS_SIMPLE, FMOD_DSP_TYPE_SFXREVERB,
        FMOD_DSP_TYPE_LOWPASS,    FMOD_DSP_TYPE_LOWPASS_SIMPLE,  FMOD_DSP_TYPE_NORMALIZE,
        FMOD_DSP_TYPE_OSCILLATOR, FMOD_DSP_TYPE_PARAMEQ,         FMOD_DSP_TYPE_PITCHSHIFT,
        FMOD_DSP_TYPE_TREMOLO,
    };
    return kind >= 0 && kind < Audio::DSP_KIND_BUILTIN_COUNT ? s_types[kind] : FMOD_DSP_TYPE_UNKNOWN;
}

int32_t FModDeviceSpeakerMode(FMOD_SPEAKERMODE mode) {
    switch (mode) {
        case FMOD_SPEAKERMODE_MONO: return Audio::SPEAKER_MODE_MONO;
        // The SRS matrix and MyEars modes encode their sound into two output channels, so the
        // engine sees them as stereo.
        case FMOD_SPEAKERMODE_STEREO:
        case FMOD_SPEAKERMODE_SRS5_1_MATRIX:
        case FMOD_SPEAKERMODE_MYEARS: return Audio::SPEAKER_MODE_STEREO;
        case FMOD_SPEAKERMODE_QUAD: return Audio::SPEAKER_MODE_QUAD;
        case FMOD_SPEAKERMODE_SURROUND: return Audio::SPEAKER_MODE_SURROUND;
        case FMOD_SPEAKERMODE_5POINT1: return Audio::SPEAKER_MODE_5POINT1;
        case FMOD_SPEAKERMODE_7POINT1: return Audio::SPEAKER_MODE_7POINT1;
        default: return Audio::SPEAKER_MODE_UNKNOWN;
    }
}

int32_t FModDevicePriority(int32_t priority) {
    static const int32_t s_priorities[] = {255, 196, 128, 64};
    return priority >= 0 && priority < 4 ? s_priorities[priority] : 128;
}

FMOD_MODE FModDeviceLoopMode(FMOD_MODE mode, int32_t loopMode) {
    // All loop bits go first, because the new one is ORed in; a leftover would leave two loop
    // modes set. An unknown loopMode therefore returns a mode with no loop bit at all.
    mode &= ~FMOD_MODE(FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI);
    switch (loopMode) {
        case Audio::LOOP_MODE_OFF: return mode | FMOD_LOOP_OFF;
        case Audio::LOOP_MODE_FORWARD: return mode | FMOD_LOOP_NORMAL;
        case Audio::LOOP_MODE_BIDI:
            // Compressed in-place samples and hardware voices loop forward only.
            return mode | ((mode & (FMOD_CREATECOMPRESSEDSAMPLE | FMOD_HARDWARE)) ? FMOD_LOOP_NORMAL : FMOD_LOOP_BIDI);
        default: return mode;
    }
}

FMOD_MODE FModDeviceHeadRelativeMode(FMOD_MODE mode, int32_t headRelative) {
    mode &= ~FMOD_MODE(FMOD_3D_HEADRELATIVE | FMOD_3D_WORLDRELATIVE);
    switch (headRelative) {
        case Audio::HEAD_RELATIVE_WORLD:
        case Audio::HEAD_RELATIVE_WORLD_TOO: return mode | FMOD_3D_WORLDRELATIVE;
        case Audio::HEAD_RELATIVE_HEAD: return mode | FMOD_3D_HEADRELATIVE;
        default: return mode;
    }
}

FMOD_MODE FModDevice3DMode(FMOD_MODE mode, bool is3D) {
    // Custom rolloff belongs to the 3D group here: it comes and goes with FMOD_3D. Loop and
    // head-relative bits pass through.
    mode &= ~FMOD_MODE(FMOD_2D | FMOD_3D | FMOD_3D_CUSTOMROLLOFF);
    return mode | (is3D ? FMOD_MODE(FMOD_3D | FMOD_3D_CUSTOMROLLOFF) : FMOD_MODE(FMOD_2D));
}

namespace {

// What every created sound holds: the engine attenuates by distance itself.
FMOD_MODE FModDeviceSoundMode(uint32_t flags) {
    // FMOD_NONBLOCKING lets the create call return before loading ends, so a new sound cannot be
    // assumed ready. The rolloff bit is set for 2D sounds as well.
    return FMOD_3D_CUSTOMROLLOFF | FMOD_NONBLOCKING | FMOD_SOFTWARE |
           ((flags & Audio::SOUND_FLAG_3D) ? FMOD_3D : FMOD_2D);
}

}  // namespace

FMOD_MODE FModDeviceFileSoundMode(uint32_t flags) {
    FMOD_MODE mode = FMOD_UNICODE | FModDeviceSoundMode(flags);
    if (flags & Audio::SOUND_FLAG_STREAM)
        mode |= FMOD_CREATESTREAM;
    return mode;
}

FMOD_MODE FModDeviceMemorySound(const void* data, uint32_t bytes, uint32_t flags,
                                FMOD_SOUND_PCMREADCALLBACK fill, FMOD_CREATESOUNDEXINFO* info) {
    FMOD_MODE mode = FModDeviceSoundMode(flags);
    *info = {};
    info->cbsize = int32_t(sizeof(*info));
    // An engine stream has no image to open: bytes is ignored, and the return below comes before
    // the other loading flags are looked at.
    if (flags & Audio::SOUND_FLAG_ENGINE_STREAM) {
        // One second of 16-bit stereo, looped, filled a quarter second at a time.
        info->length = FMOD_DEVICE_RATE;
        info->numchannels = FMOD_DEVICE_STREAM_CHANNELS;
        info->defaultfrequency = FMOD_DEVICE_RATE;
        info->format = FMOD_SOUND_FORMAT_PCM16;
        info->decodebuffersize = FMOD_DEVICE_STREAM_DECODE_SAMPLES;
        info->pcmreadcallback = fill;
        info->userdata = const_cast<void*>(data);
        return mode | FMOD_OPENUSER | FMOD_CREATESTREAM | FMOD_LOOP_NORMAL;
    }
    info->length = bytes;
    // The order decides when flags are combined: stream wins over sample. With neither, FMOD uses
    // the caller's memory in place instead of copying it, so that buffer must outlive the sound.
    if (flags & Audio::SOUND_FLAG_STREAM)
        mode |= FMOD_OPENMEMORY | FMOD_CREATESTREAM;
    else if (flags & Audio::SOUND_FLAG_SAMPLE)
        mode |= FMOD_OPENMEMORY;
    else
        mode |= FMOD_OPENMEMORY_POINT | FMOD_CREATECOMPRESSEDSAMPLE;
    if (flags & Audio::SOUND_FLAG_ACCURATE_TIME)
        mode |= FMOD_ACCURATETIME;
    return mode;
}

FMOD_REVERB_PROPERTIES FModDeviceReverb(const Audio::ReverbProperties& properties) {
    FMOD_REVERB_PROPERTIES kit = {};
    kit.Room = FModDeviceTruncate(properties.room);
    kit.RoomHF = FModDeviceTruncate(properties.roomHF);
    kit.RoomLF = FModDeviceTruncate(properties.roomLF);
    kit.DecayTime = properties.decayTime;
    kit.DecayHFRatio = properties.decayHFRatio;
    kit.Reflections = FModDeviceTruncate(properties.reflections);
    kit.ReflectionsDelay = properties.reflectionsDelay;
    kit.Reverb = FModDeviceTruncate(properties.reverb);
    kit.ReverbDelay = properties.reverbDelay;
    kit.HFReference = properties.referenceHF;
    kit.LFReference = properties.referenceLF;
    kit.Diffusion = properties.diffusion;
    kit.Density = properties.density;
    return kit;
}

void FModDeviceDelayedStart(uint32_t* high, uint32_t* low, int32_t rate, float seconds) {
    // The product is taken in double and cut to whole frames: 48000 at 0.0001 seconds is about
    // 4.8, so 4. Negative or NaN times add nothing.
    const int32_t frames = FModDeviceTruncate(double(rate) * double(seconds));
    const uint32_t delay = frames > 0 ? uint32_t(frames) : 0;
    *low += delay;
    // An unsigned sum smaller than what was added has wrapped. The delay is below 2^32, so one
    // carry is enough.
    if (*low < delay)
        ++*high;
}

void FModDeviceSoftwareFormat(const char* driverName, FMOD_SOUND_FORMAT* format, FMOD_DSP_RESAMPLER* resampler) {
    const bool sigmaTel = StrStrI(driverName, "SigmaTel") != nullptr;
    *format = sigmaTel ? FMOD_SOUND_FORMAT_PCMFLOAT : FMOD_SOUND_FORMAT_PCM16;
    *resampler = sigmaTel ? FMOD_DSP_RESAMPLER_LINEAR : FMOD_DSP_RESAMPLER_SPLINE;
}

void FModDeviceTagText(const FMOD_TAG& tag, char16_t* text, uint32_t chars) {
    if (!text || !chars)
        return;
    // Emptied before any test, so each way out below leaves a terminated string.
    text[0] = 0;
    if (tag.type != FMOD_TAGTYPE_PLAYLIST || !tag.data)
        return;
    switch (tag.datatype) {
        case FMOD_TAGDATATYPE_STRING:
        case FMOD_TAGDATATYPE_STRING_UTF8:
            StrUtf8ToUnicode(text, static_cast<const char*>(tag.data), chars, tag.datalen);
            break;
        case FMOD_TAGDATATYPE_STRING_UTF16: {
            // At most the tag's own units, terminated or not.
            const uint32_t units = tag.datalen / sizeof(char16_t) + 1;
            StrCopy(text, static_cast<const char16_t*>(tag.data), units < chars ? units : chars);
            break;
        }
        default: break;
    }
}
