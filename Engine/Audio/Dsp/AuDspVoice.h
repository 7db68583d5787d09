#pragma once
// The voice follower (DSP_TYPE_VOICE): passes the audio through and follows
// its loudness with a level of 0..1 (parameter 0), whose rise and fall per
// block are limited. Sounds publish the level to their script.

#include "Engine/Audio/Dsp/AuDsp.h"

namespace Audio {

// Seconds per frame at 48 kHz.
inline constexpr float DSP_VOICE_SECONDS_PER_FRAME = 0.000020833333f;

class CDspVoice : public CDsp {
public:
    void Process(const float* input, float* output, uint32_t length, int32_t inChannels,
                 int32_t outChannels) override;
    void Shutdown() override;
    void Init() override;

    float GetLevel() const { return m_level; }
    float GetVelocity() const { return m_velocity; }

private:
    float m_level = 0.0f;
    float m_velocity = 0.0f;
    float m_spare = 0.0f;  // cleared by Init, not read
};

}  // namespace Audio
