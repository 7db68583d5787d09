/*
 * Moves a level toward 1.2 times a block's mean magnitude through a velocity kept between calls,
 * so a change of direction takes effect gradually.
 */
#include "Engine/Audio/Dsp/AuDspVoice.h"

#include <algorithm>
#include <cmath>

namespace Audio {

void CDspVoice::Process(const float* input, float* output, uint32_t length, int32_t inChannels,
                        int32_t outChannels) {
    if (inChannels != outChannels)
        return;
    CDsp::Process(input, output, length, inChannels, outChannels);
    // An empty block says nothing about the loudness (and would divide by 0).
    if (!length || inChannels <= 0)
        return;
    float sum = 0.0f;
    for (uint32_t i = 0; i < length; ++i)
        sum += std::fabs(input[i]);
    const float mean = sum / float(length) * 1.2f;
    const float dt = float(length) * DSP_VOICE_SECONDS_PER_FRAME;
    // With 480 frames dt is about 0.01: from rest, loud input gives a velocity of 0.0165, then
    // 0.0265, where the cap holds it.
    if (m_level < mean)
        m_velocity = std::min(m_velocity + 1.65f * dt, 2.65f * dt);
    else
        m_velocity = std::max(m_velocity - 0.6f * dt, -1.6f * dt);
    // The clamp leaves the velocity as it is.
    m_level = std::clamp(m_level + m_velocity, 0.0f, 1.0f);
    SetParameter(0, m_level, 0.0f);
}

void CDspVoice::Init() {
    m_level = 0.0f;
    m_velocity = 0.0f;
    m_spare = 0.0f;
    SetParameter(0, 0.0f, 0.0f);
}

void CDspVoice::Shutdown() {
    SetParameter(0, 0.0f, 0.0f);
}

}  // namespace Audio
