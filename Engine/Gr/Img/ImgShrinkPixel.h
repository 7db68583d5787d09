#pragma once
// The rules that reduce 2 or 4 source pixels to one pixel of the next mip
// level. Each rule is a policy over packed pixel values whose channels have
// the widths B, G, R, A from bit 0 upward (blue, green, red, alpha); a
// channel of width 0 is absent and written as 0. Reduce takes the samples
// in sampling order and their count n (2 or 4).

#include <algorithm>
#include <cstdint>

namespace ImgShrinkPixel {

inline constexpr unsigned MAX_SAMPLES = 4;

// Channel widths and shifts of one packed layout.
template <unsigned B, unsigned G, unsigned R, unsigned A>
struct TLayout {
    static constexpr unsigned COLOR_CHANNELS = 3;
    static constexpr unsigned bits[COLOR_CHANNELS] = {B, G, R};
    static constexpr unsigned shifts[COLOR_CHANNELS] = {0, B, B + G};
    static constexpr unsigned ALPHA_SHIFT = B + G + R;
    static constexpr uint32_t ALPHA_MAX = (uint32_t{1} << A) - 1;

    static uint32_t Color(uint32_t pixel, unsigned channel) {
        return (pixel >> shifts[channel]) & ((uint32_t{1} << bits[channel]) - 1);
    }
    static uint32_t Alpha(uint32_t pixel) { return (pixel >> ALPHA_SHIFT) & ALPHA_MAX; }
    static uint32_t Pack(const uint32_t color[COLOR_CHANNELS], uint32_t alpha) {
        uint32_t pixel = alpha << ALPHA_SHIFT;
        for (unsigned channel = 0; channel < COLOR_CHANNELS; ++channel)
            pixel |= color[channel] << shifts[channel];
        return pixel;
    }
};

// (sum + n / 2) / n of one colour channel over the samples.
template <class TLay>
uint32_t RoundedMean(const uint32_t* samples, unsigned n, unsigned channel) {
    uint32_t sum = 0;
    for (unsigned i = 0; i < n; ++i)
        sum += TLay::Color(samples[i], channel);
    return (sum + n / 2) / n;
}

template <class TLay>
bool AlphasEqual(const uint32_t* samples, unsigned n) {
    for (unsigned i = 1; i < n; ++i) {
        if (TLay::Alpha(samples[i]) != TLay::Alpha(samples[0]))
            return false;
    }
    return true;
}

// Every channel, alpha included, is the rounded mean.
template <unsigned B, unsigned G, unsigned R, unsigned A>
struct TMean {
    using Lay = TLayout<B, G, R, A>;
    static uint32_t Reduce(const uint32_t* samples, unsigned n) {
        uint32_t color[Lay::COLOR_CHANNELS];
        uint32_t alphaSum = 0;
        for (unsigned channel = 0; channel < Lay::COLOR_CHANNELS; ++channel)
            color[channel] = RoundedMean<Lay>(samples, n, channel);
        for (unsigned i = 0; i < n; ++i)
            alphaSum += Lay::Alpha(samples[i]);
        return Lay::Pack(color, (alphaSum + n / 2) / n);
    }
};

// Equal alphas: rounded colour means and that alpha. Otherwise colour is
// weighted by alpha, floor(sum(c x a) / sum(a)), and alpha is floor(sum / n).
template <unsigned B, unsigned G, unsigned R, unsigned A>
struct TAlphaWeighted {
    using Lay = TLayout<B, G, R, A>;
    static uint32_t Reduce(const uint32_t* samples, unsigned n) {
        if (AlphasEqual<Lay>(samples, n))
            return TMean<B, G, R, A>::Reduce(samples, n);
        uint32_t alphaSum = 0;
        uint32_t weighted[Lay::COLOR_CHANNELS] = {};
        for (unsigned i = 0; i < n; ++i) {
            const uint32_t alpha = Lay::Alpha(samples[i]);
            alphaSum += alpha;
            for (unsigned channel = 0; channel < Lay::COLOR_CHANNELS; ++channel)
                weighted[channel] += Lay::Color(samples[i], channel) * alpha;
        }
        // Unequal alphas cannot all be 0.
        for (uint32_t& channel : weighted)
            channel /= alphaSum;
        return Lay::Pack(weighted, alphaSum / n);
    }
};

// Alpha is on (nonzero) or off; an on result has the full alpha. Equal
// alphas: rounded colour means. Otherwise the colour is the floor mean of
// the samples that are on, and the result is on when 2 or 3 of 4 are.
template <unsigned B, unsigned G, unsigned R, unsigned A>
struct TOneBitAlpha {
    using Lay = TLayout<B, G, R, A>;
    static bool IsOn(uint32_t pixel) { return Lay::Alpha(pixel) != 0; }
    static uint32_t Reduce(const uint32_t* samples, unsigned n) {
        uint32_t onCount = 0;
        for (unsigned i = 0; i < n; ++i)
            onCount += IsOn(samples[i]);
        uint32_t color[Lay::COLOR_CHANNELS];
        if (onCount == 0 || onCount == n) {
            for (unsigned channel = 0; channel < Lay::COLOR_CHANNELS; ++channel)
                color[channel] = RoundedMean<Lay>(samples, n, channel);
            return Lay::Pack(color, onCount ? Lay::ALPHA_MAX : 0);
        }
        for (unsigned channel = 0; channel < Lay::COLOR_CHANNELS; ++channel) {
            uint32_t sum = 0;
            for (unsigned i = 0; i < n; ++i)
                sum += IsOn(samples[i]) ? Lay::Color(samples[i], channel) : 0;
            color[channel] = sum / onCount;
        }
        const bool on = n == 2 || onCount >= 2;
        return Lay::Pack(color, on ? Lay::ALPHA_MAX : 0);
    }
};

// ARGB 8888 colour premultiplied by alpha: each sample is taken back to
// straight colour (min(255, floor(c x 255 / a)), alpha 0 left alone), then
// weighted by alpha.
struct TPremult {
    using Lay = TLayout<8, 8, 8, 8>;
    static uint32_t Unpremultiply(uint32_t pixel) {
        const uint32_t alpha = Lay::Alpha(pixel);
        if (!alpha)
            return pixel;
        uint32_t color[Lay::COLOR_CHANNELS];
        for (unsigned channel = 0; channel < Lay::COLOR_CHANNELS; ++channel)
            color[channel] = std::min<uint32_t>(255, Lay::Color(pixel, channel) * 255 / alpha);
        return Lay::Pack(color, alpha);
    }
    static uint32_t Reduce(const uint32_t* samples, unsigned n) {
        uint32_t straight[MAX_SAMPLES];
        for (unsigned i = 0; i < n; ++i)
            straight[i] = Unpremultiply(samples[i]);
        return TAlphaWeighted<8, 8, 8, 8>::Reduce(straight, n);
    }
};

// Single-precision mean of float samples: the sum times 1/2 or 1/4.
struct TFloatMean {
    static float Reduce(const float* samples, unsigned n) {
        float sum = 0.0f;
        for (unsigned i = 0; i < n; ++i)
            sum += samples[i];
        return sum * (n == 4 ? 0.25f : 0.5f);
    }
};

}  // namespace ImgShrinkPixel
