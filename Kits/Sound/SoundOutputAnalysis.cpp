// The output's wave data and spectrum, from the last frames the mixer made.
#include "Kits/Sound/SoundKitInt.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace {

float SoundWindow(FMOD_DSP_FFT_WINDOW window, uint32_t index, uint32_t size) {
    // Runs from 0 at the first frame to 1 at the last, so the window is symmetric; size must be at
    // least 2.
    const double x = double(index) / double(size - 1);
    const double pi = std::numbers::pi;
    switch (window) {
    case FMOD_DSP_FFT_WINDOW_TRIANGLE:
        return float(1.0 - std::fabs(2.0 * x - 1.0));
    case FMOD_DSP_FFT_WINDOW_HAMMING:
        return float(0.54 - 0.46 * std::cos(2.0 * pi * x));
    case FMOD_DSP_FFT_WINDOW_HANNING:
        return float(0.5 - 0.5 * std::cos(2.0 * pi * x));
    case FMOD_DSP_FFT_WINDOW_BLACKMAN:
        return float(0.42 - 0.5 * std::cos(2.0 * pi * x) + 0.08 * std::cos(4.0 * pi * x));
    case FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS:
        return float(0.35875 - 0.48829 * std::cos(2.0 * pi * x) + 0.14128 * std::cos(4.0 * pi * x) -
                     0.01168 * std::cos(6.0 * pi * x));
    default:
        return 1.0f;
    }
}

// In-place radix-2 transform; size is a power of two.
void SoundFft(std::complex<double>* values, uint32_t size) {
    // Puts the values in bit-reversed order. j counts along with i but carries from the top bit
    // down: for size 8, i = 1, 2, 3 gives j = 4, 2, 6. Swapping only when i < j moves each pair
    // once, not back again.
    for (uint32_t i = 1, j = 0; i < size; ++i) {
        uint32_t bit = size >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(values[i], values[j]);
    }
    // Joins transforms of half the length into ones of twice that, until one spans all values. The
    // result is not scaled; getSpectrum does that.
    for (uint32_t length = 2; length <= size; length <<= 1) {
        const double angle = -2.0 * std::numbers::pi / double(length);
        const std::complex<double> turn(std::cos(angle), std::sin(angle));
        for (uint32_t start = 0; start < size; start += length) {
            std::complex<double> w(1.0, 0.0);
            for (uint32_t k = 0; k < length / 2; ++k, w *= turn) {
                // Both results need the old values[start + k], so the upper half is written first
                // and the lower one updated last.
                const std::complex<double> odd = values[start + k + length / 2] * w;
                values[start + k + length / 2] = values[start + k] - odd;
                values[start + k] += odd;
            }
        }
    }
}

// The last count frames of one output channel, oldest first.
FMOD_RESULT SoundHistory(uint32_t handle, int32_t channelOffset, uint32_t count, float* out) {
    return SoundWith(SoundSystems(), handle, [&](SoundSystem& system) {
        if (!system.initialized)
            return FMOD_ERR_UNINITIALIZED;
        if (channelOffset < 0 || uint32_t(channelOffset) >= system.outputChannels)
            return FMOD_ERR_INVALID_PARAM;
        // Adding a whole ring keeps the subtraction from going below zero early on, and the modulo
        // takes it out again. In a ring of 8 with historyFrames 3 and count 4, first is 7 and the
        // slots read are 7, 0, 1 and 2.
        const uint64_t first = system.historyFrames + SOUND_HISTORY_FRAMES - count;
        for (uint32_t i = 0; i < count; ++i) {
            const size_t at = size_t((first + i) % SOUND_HISTORY_FRAMES) * system.outputChannels;
            out[i] = system.mix.history[at + uint32_t(channelOffset)];
        }
        return FMOD_OK;
    });
}

}  // namespace

namespace FMOD {

FMOD_RESULT System::getWaveData(float* wave, int32_t count, int32_t channeloffset) {
    // More than one ring of frames would wrap round and repeat samples.
    if (!wave || count <= 0 || count > int32_t(SOUND_HISTORY_FRAMES))
        return FMOD_ERR_INVALID_PARAM;
    return SoundHistory(m_handle, channeloffset, uint32_t(count), wave);
}

// count bins from 0 Hz to half the output rate, each the magnitude of a
// transform of 2 x count frames, scaled so that a full-scale sine on a bin
// reads 1 through any window.
FMOD_RESULT System::getSpectrum(float* spectrum, int32_t count, int32_t channeloffset, FMOD_DSP_FFT_WINDOW window) {
    // The transform needs a power of two, which has a single bit set, so count & (count - 1) is 0.
    // The largest count, 8192, asks SoundHistory for 16384 frames, which the ring has to hold.
    if (!spectrum || count < 64 || count > 8192 || (count & (count - 1)) != 0 ||
        window < FMOD_DSP_FFT_WINDOW_RECT || window > FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS)
        return FMOD_ERR_INVALID_PARAM;
    const uint32_t size = 2 * uint32_t(count);
    TSoundVector<float> frames(size);
    const FMOD_RESULT result = SoundHistory(m_handle, channeloffset, size, frames.data());
    if (result != FMOD_OK)
        return result;
    TSoundVector<std::complex<double>> values(size);
    double windowSum = 0.0;
    for (uint32_t i = 0; i < size; ++i) {
        const float weight = SoundWindow(window, i, size);
        windowSum += weight;
        values[i] = double(frames[i]) * weight;
    }
    SoundFft(values.data(), size);
    // A real sine splits evenly between a bin and its mirror in the upper half, hence the 2. With
    // count 64 and no window, a full-scale sine on a bin has magnitude 64 and windowSum is 128: 2
    // x 64 / 128 = 1.
    for (int32_t bin = 0; bin < count; ++bin)
        spectrum[bin] = float(2.0 * std::abs(values[size_t(bin)]) / windowSum);
    return FMOD_OK;
}

}  // namespace FMOD
