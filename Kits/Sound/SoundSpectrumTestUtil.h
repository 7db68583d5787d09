#pragma once
// Test support: the power spectrum of a signal with FFTW, averaged over
// Hann-windowed half-overlapping segments.

#include <fftw3.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

// segment / 2 + 1 bins; bin k lies at k x rate / segment.
inline std::vector<double> SoundTestPowerSpectrum(const std::vector<float>& signal, uint32_t segment) {
    const uint32_t n = segment;
    std::vector<float> window(n);
    fftwf_complex* spectrum = fftwf_alloc_complex(n / 2 + 1);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(int(n), window.data(), spectrum, FFTW_ESTIMATE);
    std::vector<double> power(n / 2 + 1, 0.0);
    for (size_t start = 0; start + n <= signal.size(); start += n / 2) {
        for (uint32_t i = 0; i < n; ++i)
            window[i] = signal[start + i] * float(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / n));
        fftwf_execute(plan);
        for (uint32_t bin = 0; bin <= n / 2; ++bin)
            power[bin] += double(spectrum[bin][0]) * spectrum[bin][0] + double(spectrum[bin][1]) * spectrum[bin][1];
    }
    fftwf_destroy_plan(plan);
    fftwf_free(spectrum);
    return power;
}
