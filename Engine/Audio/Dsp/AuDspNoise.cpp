/*
 * Fills the output with the noise colour that parameter 0 selects, drawing from a state that Init
 * seeds and Process carries from block to block.
 */
#include "Engine/Audio/Dsp/AuDspNoise.h"

namespace Audio {
namespace {

uint32_t NoiseSeed(const void* object) {
    // The object's address feeds the seed so that units tend to start at different points of the
    // sequence.
    return uint32_t(reinterpret_cast<uintptr_t>(object) >> 4) * 2654435761u + 1u;
}

}  // namespace

void CDspNoise::Process(const float*, float* output, uint32_t length, int32_t, int32_t outChannels) {
    if (outChannels <= 0)
        return;
    const size_t count = size_t(length) * size_t(outChannels);
    const float colour = GetParameter(0);
    // Written as a negation so that not-a-number is rejected too; fractions pass and truncate, 1.5
    // giving pink.
    if (!(colour >= 0.0f && colour <= float(DSP_NOISE_BROWN)))
        return;
    // A copy the output cannot alias, so the loops keep it in registers.
    SDspNoiseState noise = m_noise;
    switch (int32_t(colour)) {
    case DSP_NOISE_WHITE:
        for (size_t i = 0; i < count; ++i)
            output[i] = noise.White();
        break;
    case DSP_NOISE_PINK:
        for (size_t i = 0; i < count; ++i)
            output[i] = noise.Pink();
        break;
    default:
        for (size_t i = 0; i < count; ++i)
            output[i] = noise.Brown();
        break;
    }
    m_noise = noise;
}

void CDspNoise::Init() {
    m_noise = SDspNoiseState{};
    m_noise.state = NoiseSeed(this);
}

}  // namespace Audio
