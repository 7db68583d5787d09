#include "Kits/Sound/SoundEffect.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

// The reverb: the send, mixed to mono, passes the room level, the room HF
// low-pass and the room LF shelf into one delay line. Early reflections are four taps of it from the reflections delay on;
// the late reverb reads it reflections delay + reverb delay late, through
// two all-pass diffusers, into four feedback delay lines mixed by an
// orthogonal matrix. Each line loses 60 dB in the decay time at low
// frequencies and in decay time x HF ratio at the HF reference (a one-pole
// low-pass in its loop). Even output channels take the early taps 0 and 2
// and the late lines 0 and 2; odd channels the others.

namespace {

constexpr uint32_t SOUND_REVERB_LINES = 4;
constexpr uint32_t SOUND_REVERB_TAPS = 4;
constexpr uint32_t SOUND_REVERB_DIFFUSERS = 2;
constexpr float SOUND_REVERB_MAX_REFLECTIONS_DELAY = 0.3f;
constexpr float SOUND_REVERB_MAX_REVERB_DELAY = 0.1f;
// Early taps after the reflections delay, in seconds.
constexpr float SOUND_REVERB_TAP_OFFSETS[SOUND_REVERB_TAPS] = {0.0f, 0.0047f, 0.0113f, 0.0179f};
constexpr float SOUND_REVERB_TAP_GAINS[SOUND_REVERB_TAPS] = {0.5f, 0.45f, 0.4f, 0.35f};
// Late lines at full density, in seconds (mutually prime in samples at the
// usual rates); density 0 halves them.
constexpr float SOUND_REVERB_LINE_SECONDS[SOUND_REVERB_LINES] = {0.0297f, 0.0371f, 0.0411f, 0.0437f};
constexpr float SOUND_REVERB_DIFFUSER_SECONDS[SOUND_REVERB_DIFFUSERS] = {0.0051f, 0.0017f};
constexpr float SOUND_REVERB_MAX_DIFFUSION = 0.7f;
constexpr float SOUND_REVERB_LATE_INPUT = 0.5f;
// Rates the delay lines are sized for; others are taken as the nearest.
constexpr float SOUND_REVERB_MIN_RATE = 8000.0f;
constexpr float SOUND_REVERB_MAX_RATE = 192000.0f;

float SoundReverbGain(float level) { return std::pow(10.0f, level / 2000.0f); }

float SoundReverbClamp(float value, float low, float high, float fallback) {
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

uint32_t SoundReverbSamples(float seconds, float rate) { return uint32_t(seconds * rate + 0.5f); }
uint32_t SoundReverbCapacity(float seconds, float rate) { return std::max<uint32_t>(1, SoundReverbSamples(seconds, rate)); }

}  // namespace

struct CSoundReverb::CState {
    // A circular delay line of fixed capacity, read at any delay below it.
    struct CLine {
        float* data = nullptr;
        uint32_t capacity = 0;
        uint32_t position = 0;

        void Write(float sample) {
            data[position] = sample;
            position = position + 1 == capacity ? 0 : position + 1;
        }
        // The sample written age writes ago (0: the last one; below capacity).
        float Read(uint32_t age) const {
            return data[(position + capacity - 1 - age) % capacity];
        }
    };

    std::vector<float> memory;  // every delay line's samples, allocated once
    CLine input;
    CLine diffuser[SOUND_REVERB_DIFFUSERS];
    CLine line[SOUND_REVERB_LINES];
    // Set from the properties; ages of samples read, each below its line's
    // capacity.
    uint32_t tapAge[SOUND_REVERB_TAPS] = {};
    uint32_t lateAge = 0;
    uint32_t lineAge[SOUND_REVERB_LINES] = {};
    float lineGain[SOUND_REVERB_LINES] = {};
    float linePole[SOUND_REVERB_LINES] = {};
    float diffusion = 0.0f;
    float hfPole = 0.0f, lfPole = 0.0f;
    float roomGain = 0.0f, roomLFGain = 1.0f;
    float earlyGain = 0.0f, lateGain = 0.0f;
    // Running.
    float hfLow = 0.0f, lfLow = 0.0f;
    float lineLow[SOUND_REVERB_LINES] = {};

    explicit CState(float rate) {
        const uint32_t inputCapacity = SoundReverbSamples(SOUND_REVERB_MAX_REFLECTIONS_DELAY + SOUND_REVERB_MAX_REVERB_DELAY +
                                                        SOUND_REVERB_TAP_OFFSETS[SOUND_REVERB_TAPS - 1], rate) + 1;
        size_t total = inputCapacity;
        for (float seconds : SOUND_REVERB_DIFFUSER_SECONDS)
            total += SoundReverbCapacity(seconds, rate);
        for (float seconds : SOUND_REVERB_LINE_SECONDS)
            total += SoundReverbCapacity(seconds, rate);
        memory.assign(total, 0.0f);
        float* next = memory.data();
        const auto take = [&next](CLine& line, uint32_t capacity) {
            line.data = next;
            line.capacity = capacity;
            next += capacity;
        };
        take(input, inputCapacity);
        for (uint32_t i = 0; i < SOUND_REVERB_DIFFUSERS; ++i)
            take(diffuser[i], SoundReverbCapacity(SOUND_REVERB_DIFFUSER_SECONDS[i], rate));
        for (uint32_t i = 0; i < SOUND_REVERB_LINES; ++i)
            take(line[i], SoundReverbCapacity(SOUND_REVERB_LINE_SECONDS[i], rate));
    }

    // The send's sample through the room level, the room HF low-pass (its
    // gain at the HF reference is room HF) and the room LF shelf (room LF
    // well below the LF reference, its -3 dB split there).
    float Shelve(float in) {
        hfLow = (1.0f - hfPole) * in + hfPole * hfLow;
        lfLow = (1.0f - lfPole) * hfLow + lfPole * lfLow;
        return roomGain * (hfLow - lfLow + lfLow * roomLFGain);
    }

    // Schroeder all-pass diffusers on the late reverb's input.
    float Diffuse(float in) {
        for (uint32_t i = 0; i < SOUND_REVERB_DIFFUSERS; ++i) {
            const float delayed = diffuser[i].Read(diffuser[i].capacity - 1);
            const float into = in + diffusion * delayed;
            diffuser[i].Write(into);
            in = delayed - diffusion * into;
        }
        return in;
    }

    // One step of the feedback delay network; out takes the lines' outputs.
    void Late(float in, float* out) {
        float damped[SOUND_REVERB_LINES];
        for (uint32_t i = 0; i < SOUND_REVERB_LINES; ++i) {
            out[i] = line[i].Read(lineAge[i]);
            lineLow[i] = (1.0f - linePole[i]) * lineGain[i] * out[i] + linePole[i] * lineLow[i];
            damped[i] = lineLow[i];
        }
        // The 4 x 4 Hadamard matrix over 2: orthogonal, so the loop gain is
        // the lines' own.
        const float a = damped[0] + damped[1], b = damped[0] - damped[1];
        const float c = damped[2] + damped[3], d = damped[2] - damped[3];
        const float mixed[SOUND_REVERB_LINES] = {0.5f * (a + c), 0.5f * (b + d), 0.5f * (a - c), 0.5f * (b - d)};
        for (uint32_t i = 0; i < SOUND_REVERB_LINES; ++i)
            line[i].Write(in + mixed[i]);
    }

    void Clear() {
        std::fill(memory.begin(), memory.end(), 0.0f);
        hfLow = lfLow = 0.0f;
        std::fill(std::begin(lineLow), std::end(lineLow), 0.0f);
    }
};

namespace {

// The pole of a one-pole low-pass whose gain falls from dc (at 0 Hz) to hf
// at the HF reference: 0 (no low-pass) when hf is not below dc.
float SoundReverbDampingPole(float dc, float hf, float hfReference, float rate) {
    if (!(hf < dc) || dc <= 0.0f)
        return 0.0f;
    const double r2 = double(hf / dc) * double(hf / dc);
    const double c = std::cos(2.0 * std::numbers::pi * double(hfReference) / double(rate));
    const double k = (1.0 - r2 * c) / (1.0 - r2);
    return float(k - std::sqrt(std::max(k * k - 1.0, 0.0)));
}

}  // namespace

CSoundReverb::CSoundReverb(float rate)
    : m_rate(std::isfinite(rate) ? std::clamp(rate, SOUND_REVERB_MIN_RATE, SOUND_REVERB_MAX_RATE) : 48000.0f),
      m_state(new CState(m_rate)) {
    SetProperties(m_properties);
}

CSoundReverb::~CSoundReverb() {
    delete m_state;
}

void CSoundReverb::SetProperties(const SoundReverbProperties& properties) {
    const SoundReverbProperties defaults;
    SoundReverbProperties& p = m_properties;
    p.dryLevel = SoundReverbClamp(properties.dryLevel, -10000.0f, 0.0f, defaults.dryLevel);
    p.room = SoundReverbClamp(properties.room, -10000.0f, 0.0f, defaults.room);
    p.roomHF = SoundReverbClamp(properties.roomHF, -10000.0f, 0.0f, defaults.roomHF);
    p.roomLF = SoundReverbClamp(properties.roomLF, -10000.0f, 0.0f, defaults.roomLF);
    p.decayTime = SoundReverbClamp(properties.decayTime, 0.1f, 20.0f, defaults.decayTime);
    p.decayHFRatio = SoundReverbClamp(properties.decayHFRatio, 0.1f, 2.0f, defaults.decayHFRatio);
    p.reflectionsLevel = SoundReverbClamp(properties.reflectionsLevel, -10000.0f, 1000.0f, defaults.reflectionsLevel);
    p.reflectionsDelay = SoundReverbClamp(properties.reflectionsDelay, 0.0f, SOUND_REVERB_MAX_REFLECTIONS_DELAY,
                                            defaults.reflectionsDelay);
    p.reverbLevel = SoundReverbClamp(properties.reverbLevel, -10000.0f, 2000.0f, defaults.reverbLevel);
    p.reverbDelay = SoundReverbClamp(properties.reverbDelay, 0.0f, SOUND_REVERB_MAX_REVERB_DELAY, defaults.reverbDelay);
    p.hfReference = SoundReverbClamp(properties.hfReference, 20.0f, 20000.0f, defaults.hfReference);
    p.lfReference = SoundReverbClamp(properties.lfReference, 20.0f, 1000.0f, defaults.lfReference);
    p.diffusion = SoundReverbClamp(properties.diffusion, 0.0f, 100.0f, defaults.diffusion);
    p.density = SoundReverbClamp(properties.density, 0.0f, 100.0f, defaults.density);

    CState& s = *m_state;
    s.roomGain = SoundReverbGain(p.room);
    s.roomLFGain = SoundReverbGain(p.roomLF);
    s.earlyGain = SoundReverbGain(p.reflectionsLevel);
    s.lateGain = SoundReverbGain(p.reverbLevel) * SOUND_REVERB_LATE_INPUT;
    s.hfPole = SoundReverbDampingPole(1.0f, SoundReverbGain(p.roomHF), p.hfReference, m_rate);
    s.lfPole = SoundOnePolePole(CSoundOnePole::LOW_PASS, p.lfReference, m_rate);
    s.diffusion = SOUND_REVERB_MAX_DIFFUSION * p.diffusion / 100.0f;
    const uint32_t lastAge = s.input.capacity - 1;
    for (uint32_t i = 0; i < SOUND_REVERB_TAPS; ++i)
        s.tapAge[i] = std::min(SoundReverbSamples(p.reflectionsDelay + SOUND_REVERB_TAP_OFFSETS[i], m_rate), lastAge);
    s.lateAge = std::min(SoundReverbSamples(p.reflectionsDelay + p.reverbDelay, m_rate), lastAge);
    const float lengthScale = 0.5f + 0.5f * p.density / 100.0f;
    for (uint32_t i = 0; i < SOUND_REVERB_LINES; ++i) {
        // A line read before its write loops over age + 1 samples.
        const uint32_t length = std::clamp<uint32_t>(uint32_t(float(s.line[i].capacity) * lengthScale), 1, s.line[i].capacity);
        s.lineAge[i] = length - 1;
        const float seconds = float(length) / m_rate;
        // -60 dB over the decay time: 10^(-3 x length / decay time).
        const float dc = std::pow(10.0f, -3.0f * seconds / p.decayTime);
        const float hf = std::pow(10.0f, -3.0f * seconds / (p.decayTime * p.decayHFRatio));
        s.lineGain[i] = dc;
        s.linePole[i] = SoundReverbDampingPole(dc, hf, p.hfReference, m_rate);
    }
}

void CSoundReverb::Process(const float* in, uint32_t inChannels, float* out, uint32_t outChannels, uint32_t frames) {
    if (inChannels == 0 || outChannels == 0)
        return;
    CState& s = *m_state;
    const float inScale = 1.0f / float(inChannels);
    for (uint32_t frame = 0; frame < frames; ++frame) {
        float send = 0.0f;
        for (uint32_t channel = 0; channel < inChannels; ++channel)
            send += in[size_t(frame) * inChannels + channel];
        s.input.Write(s.Shelve(send * inScale));
        float early[SOUND_REVERB_TAPS];
        for (uint32_t i = 0; i < SOUND_REVERB_TAPS; ++i)
            early[i] = s.earlyGain * SOUND_REVERB_TAP_GAINS[i] * s.input.Read(s.tapAge[i]);
        float late[SOUND_REVERB_LINES];
        s.Late(s.Diffuse(s.input.Read(s.lateAge)), late);
        const float even = early[0] + early[2] + s.lateGain * (late[0] + late[2]);
        const float odd = early[1] + early[3] + s.lateGain * (late[1] + late[3]);
        float* target = out + size_t(frame) * outChannels;
        if (outChannels == 1) {
            target[0] += 0.5f * (even + odd);
            continue;
        }
        for (uint32_t channel = 0; channel < outChannels; ++channel)
            target[channel] += channel % 2 == 0 ? even : odd;
    }
}

void CSoundReverb::Reset() {
    m_state->Clear();
}
