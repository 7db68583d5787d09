#pragma once
// The noise generator (DSP_TYPE_NOISE): ignores its input and writes white,
// pink or brown noise, chosen by parameter 0.

#include "Engine/Audio/Dsp/AuDsp.h"

namespace Audio {

// Colours of parameter 0; other values write nothing.
enum : int32_t {
    DSP_NOISE_WHITE,
    DSP_NOISE_PINK,
    DSP_NOISE_BROWN,
};

class CDspNoise : public CDsp {
public:
    void Process(const float* input, float* output, uint32_t length, int32_t inChannels,
                 int32_t outChannels) override;
    void Init() override;

    // One step of the generator: a white value in [-0.5, 0.5).
    static float NextWhite(uint32_t* state);

private:
    enum { PINK_ROWS = 5 };

    float White() { return m_last = NextWhite(&m_state); }
    float Pink();
    float Brown();

    uint32_t m_state = 0;
    float m_last = 0.0f;
    uint32_t m_counter = 1;
    float m_pinkSum = 0.0f;
    float m_brownSum = 0.0f;
    float m_pinkRows[PINK_ROWS] = {};
};

}  // namespace Audio
