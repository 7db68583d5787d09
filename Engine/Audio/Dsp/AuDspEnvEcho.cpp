/*
 * Adds a decaying echo to interleaved audio by writing each value ahead of a shared read position
 * in two lines and summing both on reading. Init allocates the lines, Send fades the writing from
 * one line to the other on each update pass, and Process runs the audio through them. A flip marks
 * the line about to fade in, and the next Process moves its write position to the current delay.
 */
#include "Engine/Audio/Dsp/AuDspEnvEcho.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Audio/AuPool.h"

#include <algorithm>
#include <cmath>

namespace Audio {

CDspEnvEcho::~CDspEnvEcho() {
    FreeLines();
}

uint32_t CDspEnvEcho::DelayValues(float seconds, int32_t channels, uint32_t lineSize) {
    const uint32_t width = channels > 0 ? uint32_t(channels) : 1u;
    // One frame is held back, because a delay of the full line would put the write position on the
    // read position. With 288000 values, 0.5 s of stereo is 24000 frames of at most 143999, hence
    // 48000 values.
    const uint32_t maxFrames = lineSize / width > 1 ? lineSize / width - 1 : 1;
    const float frames = seconds * float(DSP_ENV_ECHO_RATE);
    // Not a number, negative or beyond the line: the nearest delay it holds.
    const uint32_t whole = frames >= float(maxFrames) ? maxFrames : frames >= 1.0f ? uint32_t(frames) : 1u;
    return whole * width;
}

void CDspEnvEcho::Process(const float* input, float* output, uint32_t length, int32_t inChannels,
                          int32_t outChannels) {
    if (inChannels != outChannels || inChannels <= 0)
        return;
    float* const lineA = m_line[LINE_A];
    float* const lineB = m_line[LINE_B];
    if (!lineA || !lineB || !m_size) {
        CDsp::Process(input, output, length, inChannels, outChannels);
        return;
    }
    const float dry = GetParameter(DSP_ENV_ECHO_DRY);
    const float wet = GetParameter(DSP_ENV_ECHO_WET);
    const float feedback = GetParameter(DSP_ENV_ECHO_FEEDBACK);
    const uint32_t delay = DelayValues(GetParameter(DSP_ENV_ECHO_DELAY), inChannels, m_size);
    const float mix = m_crossFade.GetCurrent();
    for (int line = 0; line < LINE_COUNT; ++line) {
        if (m_reseat[line].exchange(false, std::memory_order_acquire))
            m_write[line] = uint32_t((uint64_t(m_read) + delay) % m_size);
    }
    const size_t count = size_t(length) * size_t(inChannels);
    const uint32_t size = m_size;
    uint32_t read = m_read, writeA = m_write[LINE_A], writeB = m_write[LINE_B];
    for (size_t i = 0; i < count; ++i) {
        const uint32_t previous = read;
        read = read + 1 == size ? 0 : read + 1;
        const float echo = lineA[read] + lineB[read];
        // The slot read one step earlier is cleared before the stores below: at the longest mono
        // delay, 287999 values, the write position lands on this very slot.
        lineA[previous] = 0.0f;
        lineB[previous] = 0.0f;
        const float x = input[i];
        const float feed = feedback * echo + x;
        writeA = writeA + 1 == size ? 0 : writeA + 1;
        writeB = writeB + 1 == size ? 0 : writeB + 1;
        lineA[writeA] = mix * feed;
        lineB[writeB] = (1.0f - mix) * feed;
        // At the Init levels an impulse of 1 comes back as 0.5 after one delay and 0.15 after two.
        output[i] = dry * x + wet * echo;
    }
    m_read = read;
    m_write[LINE_A] = writeA;
    m_write[LINE_B] = writeB;
}

void CDspEnvEcho::Init() {
    FreeLines();
    m_size = DSP_ENV_ECHO_LINE_SIZE;
    for (float*& line : m_line) {
        line = static_cast<float*>(MemAllocDefaultAlign(MEM_ARENA_DEFAULT, m_size * sizeof(float), true, __FILE__,
                                                        __LINE__, AUDIO_MEM_CATEGORY, MEM_FLAG_MAY_FAIL));
    }
    m_read = 0;
    for (int line = 0; line < LINE_COUNT; ++line) {
        m_write[line] = 0;
        // Both lines need seating before the first block, since write position 0 is the read
        // position itself.
        m_reseat[line].store(true, std::memory_order_release);
    }
    m_crossFade.Set(1.0f, DSP_ENV_ECHO_CROSSFADE_SECONDS);
    SetParameter(DSP_ENV_ECHO_DRY, 1.0f, 0.0f);
    SetParameter(DSP_ENV_ECHO_WET, 0.5f, 0.0f);
    SetParameter(DSP_ENV_ECHO_DELAY, 0.25f, 0.0f);
    SetParameter(DSP_ENV_ECHO_FEEDBACK, 0.3f, 0.0f);
}

void CDspEnvEcho::Shutdown() {
    FreeLines();
}

void CDspEnvEcho::FreeLines() {
    for (float*& line : m_line) {
        MemFree(line);
        // Process takes a null line as the sign to pass its input through.
        line = nullptr;
    }
}

void CDspEnvEcho::Send() {
    m_crossFade.Advance();
    if (m_crossFade.GetTimer().IsExpired()) {
        // The echo moves onto the other line, re-seated from the current delay.
        const bool toLineB = m_crossFade.GetCurrent() != 0.0f;
        // A fade that ended at 1 leaves line B without a share of new input, so its write position
        // can move now, before the fade towards 0 brings it in.
        m_crossFade.Set(toLineB ? 0.0f : 1.0f, DSP_ENV_ECHO_CROSSFADE_SECONDS);
        m_reseat[toLineB ? LINE_B : LINE_A].store(true, std::memory_order_release);
    }
    CDsp::Send();
}

}  // namespace Audio
