#pragma once
// The environment echo (DSP_TYPE_ENV_ECHO): a delay with feedback over two
// delay lines that take turns. Every 0.5 s the echo cross-fades onto the
// other line, whose write position was set from the current delay, so that
// delay changes take effect without clicks.

#include "Engine/Audio/Dsp/AuDsp.h"

#include <atomic>

namespace Audio {

// Parameters of the echo.
enum : int32_t {
    DSP_ENV_ECHO_DRY,       // level of the input, 1 at Init
    DSP_ENV_ECHO_WET,       // level of the echo, 0.5 at Init
    DSP_ENV_ECHO_DELAY,     // seconds, 0.25 at Init
    DSP_ENV_ECHO_FEEDBACK,  // part of the echo fed back, 0.3 at Init
};

enum : uint32_t {
    // Interleaved values per line: 6 s of mono or 3 s of stereo at 48 kHz.
    DSP_ENV_ECHO_LINE_SIZE = 288000,
    DSP_ENV_ECHO_RATE = 48000,
};
// The time of one cross-fade between the lines.
inline constexpr float DSP_ENV_ECHO_CROSSFADE_SECONDS = 0.5f;

class CDspEnvEcho : public CDsp {
public:
    void Process(const float* input, float* output, uint32_t length, int32_t inChannels,
                 int32_t outChannels) override;
    ~CDspEnvEcho() override;
    void Shutdown() override;
    void Init() override;
    // Advances the cross-fade and flips it at its end, then the base Send.
    void Send() override;

    // The delay in interleaved values of a delay for a channel count: whole
    // frames, at least one, shorter than the line; not a number counts as 0.
    static uint32_t DelayValues(float seconds, int32_t channels, uint32_t lineSize);

private:
    enum { LINE_A, LINE_B, LINE_COUNT };

    void FreeLines();

    float* m_line[LINE_COUNT] = {};
    uint32_t m_size = 0;
    uint32_t m_read = 0;
    uint32_t m_write[LINE_COUNT] = {};
    // Set by Send on the update thread, taken by Process on the mixer thread.
    std::atomic<bool> m_reseat[LINE_COUNT] = {};
    CLinearFade m_crossFade;
};

}  // namespace Audio
