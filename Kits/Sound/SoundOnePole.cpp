#include "Kits/Sound/SoundEffect.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <numbers>

namespace {

constexpr float SOUND_ONE_POLE_MIN_HZ = 1.0f;
// Below the Nyquist frequency, where both designs stay stable.
constexpr float SOUND_ONE_POLE_MAX_SHARE = 0.49f;
constexpr float SOUND_ONE_POLE_LOW_DEFAULT_HZ = 5000.0f;
constexpr float SOUND_ONE_POLE_HIGH_DEFAULT_HZ = 1000.0f;

}  // namespace

float SoundOnePolePole(CSoundOnePole::EKind kind, float hz, float rate) {
    const float top = rate * SOUND_ONE_POLE_MAX_SHARE;
    const float cutoff = std::isfinite(hz) ? std::clamp(hz, SOUND_ONE_POLE_MIN_HZ, top) : top;
    const double c = std::cos(2.0 * std::numbers::pi * double(cutoff) / double(rate));
    // |H|^2 = 1/2 at the cutoff: for the low-pass (1 - p) / (1 - p z^-1),
    // p^2 + (2c - 4) p + 1 = 0; for the high-pass p (1 - z^-1) / (1 - p z^-1),
    // (3 - 4c) p^2 + 2c p - 1 = 0. Each takes its root inside the unit circle.
    if (kind == CSoundOnePole::LOW_PASS)
        return float((2.0 - c) - std::sqrt((2.0 - c) * (2.0 - c) - 1.0));
    return float(1.0 / (c + std::sqrt((1.0 - c) * (3.0 - c))));
}

CSoundOnePole::CSoundOnePole(EKind kind, float rate)
    : m_kind(kind), m_rate(std::isfinite(rate) && rate > 0.0f ? rate : 48000.0f),
      m_cutoff(kind == LOW_PASS ? SOUND_ONE_POLE_LOW_DEFAULT_HZ : SOUND_ONE_POLE_HIGH_DEFAULT_HZ) {
    m_coefficient = SoundOnePolePole(m_kind, m_cutoff, m_rate);
}

void CSoundOnePole::SetCutoff(float hz) {
    if (!std::isfinite(hz))
        return;
    m_cutoff = std::clamp(hz, SOUND_ONE_POLE_MIN_HZ, m_rate * SOUND_ONE_POLE_MAX_SHARE);
    m_coefficient = SoundOnePolePole(m_kind, m_cutoff, m_rate);
}

namespace {

// The filter over interleaved frames with its state in locals (the samples'
// stores could otherwise alias it); CHANNELS 0 takes channels.
template <bool LOW_PASS, uint32_t CHANNELS>
void SoundOnePoleRun(float* samples, uint32_t frames, uint32_t channels, float pole, float* state) {
    const uint32_t count = CHANNELS ? CHANNELS : channels;
    const float gain = 1.0f - pole;
    float last[8];
    for (uint32_t channel = 0; channel < count; ++channel)
        last[channel] = state[channel];
    for (uint32_t frame = 0; frame < frames; ++frame) {
        float* sample = samples + size_t(frame) * count;
        for (uint32_t channel = 0; channel < count; ++channel) {
            const float low = gain * sample[channel] + pole * last[channel];
            last[channel] = low;
            sample[channel] = LOW_PASS ? low : sample[channel] - low;
        }
    }
    for (uint32_t channel = 0; channel < count; ++channel)
        state[channel] = last[channel];
}

template <bool LOW_PASS>
void SoundOnePoleRunOf(float* samples, uint32_t frames, uint32_t channels, float pole, float* state) {
    switch (channels) {
    case 1:
        return SoundOnePoleRun<LOW_PASS, 1>(samples, frames, 1, pole, state);
    case 2:
        return SoundOnePoleRun<LOW_PASS, 2>(samples, frames, 2, pole, state);
    default:
        return SoundOnePoleRun<LOW_PASS, 0>(samples, frames, channels, pole, state);
    }
}

}  // namespace

// Both kinds run the one-pole low-pass of their pole; the high-pass answers
// what the low-pass takes away, p (1 - z^-1) / (1 - p z^-1).
void CSoundOnePole::Process(float* samples, uint32_t frames, uint32_t channels) {
    if (channels == 0 || channels > 8)
        return;
    if (m_kind == LOW_PASS)
        SoundOnePoleRunOf<true>(samples, frames, channels, m_coefficient, m_state);
    else
        SoundOnePoleRunOf<false>(samples, frames, channels, m_coefficient, m_state);
}

void CSoundOnePole::Reset() {
    std::fill(std::begin(m_state), std::end(m_state), 0.0f);
}
