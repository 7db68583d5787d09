#include "Engine/Audio/Dsp/AuDspNoise.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Audio {
namespace {

// Redraws of a running sum that left its bounds. Each draw moves the sum by
// less than 0.5 and half the draws move it back inside, so the limit is only
// reached by a broken generator; the sum then keeps its last value.
enum : int { NOISE_REDRAW_LIMIT = 64 };

uint32_t NoiseSeed(const void* object) {
    return uint32_t(reinterpret_cast<uintptr_t>(object) >> 4) * 2654435761u + 1u;
}

}  // namespace

float CDspNoise::NextWhite(uint32_t* state) {
    *state = *state * 196314165u + 907633515u;
    const float value = std::bit_cast<float>((*state >> 9) | 0x40000000u);  // [2, 4)
    return (value - 3.0f) * 0.5f;
}

float CDspNoise::Pink() {
    const int row = std::min(std::countr_zero(m_counter), int(PINK_ROWS) - 1);
    for (int draw = 0; draw < NOISE_REDRAW_LIMIT; ++draw) {
        const float old = m_pinkRows[row];
        const float next = White();
        const float sum = m_pinkSum + (next - old);
        if (sum >= -4.0f && sum <= 4.0f) {
            m_pinkRows[row] = next;
            m_pinkSum = sum;
            break;
        }
    }
    ++m_counter;
    return (m_pinkSum + White()) * 0.125f;
}

float CDspNoise::Brown() {
    for (int draw = 0; draw < NOISE_REDRAW_LIMIT; ++draw) {
        const float sum = m_brownSum + White();
        if (sum >= -8.0f && sum <= 8.0f) {
            m_brownSum = sum;
            break;
        }
    }
    return m_brownSum * 0.0625f;
}

void CDspNoise::Process(const float*, float* output, uint32_t length, int32_t, int32_t outChannels) {
    if (outChannels <= 0)
        return;
    const size_t count = size_t(length) * size_t(outChannels);
    const float colour = GetParameter(0);
    if (!(colour >= 0.0f && colour <= float(DSP_NOISE_BROWN)))
        return;
    switch (int32_t(colour)) {
    case DSP_NOISE_WHITE:
        for (size_t i = 0; i < count; ++i)
            output[i] = White();
        break;
    case DSP_NOISE_PINK:
        for (size_t i = 0; i < count; ++i)
            output[i] = Pink();
        break;
    case DSP_NOISE_BROWN:
        for (size_t i = 0; i < count; ++i)
            output[i] = Brown();
        break;
    default:
        break;
    }
}

void CDspNoise::Init() {
    m_state = NoiseSeed(this);
    m_last = 0.0f;
    m_counter = 1;
    m_pinkSum = 0.0f;
    m_brownSum = 0.0f;
    std::memset(m_pinkRows, 0, sizeof(m_pinkRows));
}

}  // namespace Audio
