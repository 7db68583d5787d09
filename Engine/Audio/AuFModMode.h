#pragma once
// The device's translations between the engine's codes and the sound kit's
// modes, records and numbers. They make no kit call.

#include "Engine/Audio/AuDevice.h"
#include "Kits/Sound/SoundKit.h"

#include <cstdint>

enum : int32_t {
    FMOD_DEVICE_RATE = 48000,
    FMOD_DEVICE_STREAM_CHANNELS = 2,
    FMOD_DEVICE_STREAM_DECODE_SAMPLES = 12000,
};

// Cut toward zero into an int32_t, saturating; NaN gives 0.
int32_t FModDeviceTruncate(double value);
// Seconds as whole milliseconds, at least 0.
uint32_t FModDeviceMilliseconds(float seconds);

// The kit's unit type of a built-in kind; FMOD_DSP_TYPE_UNKNOWN otherwise.
FMOD_DSP_TYPE FModDeviceDspType(int32_t kind);
int32_t FModDeviceSpeakerMode(FMOD_SPEAKERMODE mode);
// 0..3 to 255, 196, 128, 64 (the kit plays lower numbers first); 128 else.
int32_t FModDevicePriority(int32_t priority);

// A channel's mode with its loop bits, its head-relative bits or its 2D/3D
// bits replaced.
FMOD_MODE FModDeviceLoopMode(FMOD_MODE mode, int32_t loopMode);
FMOD_MODE FModDeviceHeadRelativeMode(FMOD_MODE mode, int32_t headRelative);
FMOD_MODE FModDevice3DMode(FMOD_MODE mode, bool is3D);

// The mode of CreateFileSound.
FMOD_MODE FModDeviceFileSoundMode(uint32_t flags);
// The mode and extra info of CreateMemorySound; an engine stream is filled
// by fill with data (the Audio::IReadCallback) as its user data.
FMOD_MODE FModDeviceMemorySound(const void* data, uint32_t bytes, uint32_t flags,
                                FMOD_SOUND_PCMREADCALLBACK fill, FMOD_CREATESOUNDEXINFO* info);

// The kit's system reverb record: the 13 values, levels truncated to whole
// millibels, everything else 0.
FMOD_REVERB_PROPERTIES FModDeviceReverb(const Audio::ReverbProperties& properties);

// The mixer clock (high and low words) moved on by seconds at rate, carrying
// into the high word.
void FModDeviceDelayedStart(uint32_t* high, uint32_t* low, int32_t rate, float seconds);

// The output format for a driver: SigmaTel cards (any case) mix in float
// with linear resampling, others in 16 bits with spline resampling.
void FModDeviceSoftwareFormat(const char* driverName, FMOD_SOUND_FORMAT* format, FMOD_DSP_RESAMPLER* resampler);

// A playlist tag's file name into text (chars with the terminator; empty for
// any other tag or data type): 8-bit and UTF-8 data decoded, UTF-16 copied.
void FModDeviceTagText(const FMOD_TAG& tag, char16_t* text, uint32_t chars);

// An if-changed setter: reads the current value and sets the new one only
// when it differs; nothing when the value cannot be read.
template <class G, class S>
void FModDeviceSetIfChanged(float value, G&& get, S&& set) {
    float current = 0;
    if (get(&current) == FMOD_OK && current != value)
        set(value);
}
