#pragma once
// The noise generator (DSP_TYPE_NOISE): ignores its input and writes white,
// pink or brown noise, chosen by parameter 0.

#include "Engine/Audio/Dsp/AuDsp.h"

#include <algorithm>
#include <bit>

namespace Audio {

// Colours of parameter 0; other values write nothing.
enum : int32_t {
    DSP_NOISE_WHITE,
    DSP_NOISE_PINK,
    DSP_NOISE_BROWN,
};

// Redraws of a running sum that left its bounds. Each draw moves the sum by
// less than 0.5 and half the draws move it back inside, so the limit is only
// reached by a broken generator; the sum then keeps its last value.
inline constexpr int DSP_NOISE_REDRAW_LIMIT = 64;

// The generator's state: the draws and the running sums of the colours.
// Defined here so that the unit's loops inline them.
struct SDspNoiseState {
    enum { PINK_ROWS = 5 };

    // One step of the generator: state x 196314165 + 907633515, the float
    // of bits (state >> 9) | 0x40000000 in [2, 4), minus 3, halved: a white
    // value in [-0.5, 0.5).
    static float NextWhite(uint32_t* state) {
        *state = *state * 196314165u + 907633515u;
        return (std::bit_cast<float>((*state >> 9) | 0x40000000u) - 3.0f) * 0.5f;
    }
    float White() { return last = NextWhite(&state); }
    // Row k (the counter's trailing zero bits, at most 4) is drawn anew,
    // then the sum with one more white value, scaled.
    float Pink() {
        const int row = std::min(std::countr_zero(counter), int(PINK_ROWS) - 1);
        for (int draw = 0; draw < DSP_NOISE_REDRAW_LIMIT; ++draw) {
            const float next = White();
            const float sum = pinkSum + (next - pinkRows[row]);
            if (sum >= -4.0f && sum <= 4.0f) {
                pinkRows[row] = next;
                pinkSum = sum;
                break;
            }
        }
        ++counter;
        return (pinkSum + White()) * 0.125f;
    }
    // A random walk within [-8, 8], scaled.
    float Brown() {
        for (int draw = 0; draw < DSP_NOISE_REDRAW_LIMIT; ++draw) {
            const float sum = brownSum + White();
            if (sum >= -8.0f && sum <= 8.0f) {
                brownSum = sum;
                break;
            }
        }
        return brownSum * 0.0625f;
    }

    uint32_t state = 0;
    float last = 0.0f;  // the last white value drawn
    uint32_t counter = 1;
    float pinkSum = 0.0f;
    float brownSum = 0.0f;
    float pinkRows[PINK_ROWS] = {};
};

class CDspNoise : public CDsp {
public:
    void Process(const float* input, float* output, uint32_t length, int32_t inChannels,
                 int32_t outChannels) override;
    void Init() override;

private:
    SDspNoiseState m_noise;
};

}  // namespace Audio
