/*
 * Stands in for the post-processing layer between its construction and destruction. The methods
 * that change something write one line each through Log, while IsStarted and IsEnabled answer from
 * the public fields and leave no line. A test presets those fields if needed, lets the cinema act,
 * then fetches the lines with Take and compares them, for instance with the neutral lists at the
 * end.
 */
#pragma once
// A post-processing layer that records the cinema's calls as lines of text
// ("BlendSetValue 0.5", colours in hexadecimal: "SetColors FF0000 ..."),
// installed for the life of the recorder, with flags of its own.

#include "Engine/Cinema/CinPostEffects.h"

#include <cstdio>
#include <string>
#include <vector>

class CCinPostEffectsRecorder final : public Cinema::IPostEffects {
public:
    CCinPostEffectsRecorder() { Cinema::CinPostEffectsSet(this); }
    // Restores the default layer, not the one installed before. With two recorders alive, the end
    // of either one uninstalls the other.
    ~CCinPostEffectsRecorder() override { Cinema::CinPostEffectsSet(nullptr); }

    std::vector<std::string> m_calls;
    uint32_t m_flags = 0;
    bool m_started = false;

    // The calls so far, emptied; without the screen's "Advance" lines when
    // asked.
    std::vector<std::string> Take(bool withAdvance = true) {
        std::vector<std::string> calls;
        // Lines left out by the filter are dropped as well, not kept for a later Take.
        for (std::string& call : m_calls) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            if (withAdvance || call.rfind("Advance", 0) != 0)
                calls.push_back(std::move(call));
        }
        m_calls.clear();
        return calls;
    }

    bool IsStarted() override { return m_started; }
    void Start() override { m_started = true, Log("Start"); }
    void Stop() override { m_started = false, Log("Stop"); }
    // True when at least one of the bits is set, not only when all are.
    bool IsEnabled(uint32_t bits) override { return (m_flags & bits) != 0; }
    // The bits go through the number format and so appear in decimal: 0x4000 is recorded as
    // "Enable 16384".
    void Enable(uint32_t bits) override { m_flags |= bits, Log("Enable", double(bits)); }
    void Disable(uint32_t bits) override { m_flags &= ~bits, Log("Disable", double(bits)); }
    void Advance(float seconds) override { Log("Advance", seconds); }
    void ResetEnvParams() override { Log("ResetEnvParams"); }
    void ScreenEffectOn(float seconds) override { Log("ScreenEffectOn", seconds); }
    void ScreenEffectOff(float seconds) override { Log("ScreenEffectOff", seconds); }
    void BlendSetValue(float value) override { Log("BlendSetValue", value); }
    void BlendSetVector(float level) override { Log("BlendSetVector", level); }
    void BlendSetPair(float first, float second) override { Log("BlendSetPair", first, second); }
    void SetColorFilter(uint32_t one, uint32_t two, float amount, float focus, float saturation) override {
        // The colours are made part of the name, since Log would print them as decimal numbers.
        // Hex brings its own leading space.
        Log(std::string("SetColorFilter") + Hex(one) + Hex(two), amount, focus, saturation);
    }
    void SetVectors(const float glow[4], const float level[4], float amplify, uint32_t host, uint32_t factor) override {
        Log("SetVectors", glow[0], glow[1], glow[2], glow[3], level[0], level[1], level[2], level[3], amplify,
            double(host), double(factor));
    }
    void SetValuePhase(const float offset[2], float amount, float phase) override {
        Log("SetValuePhase", offset[0], offset[1], amount, phase);
    }
    void SetPair(float first, float second) override { Log("SetPair", first, second); }
    void SetColors(uint32_t one, uint32_t two, float amount, float focus, float saturation) override {
        Log(std::string("SetColors") + Hex(one) + Hex(two), amount, focus, saturation);
    }

private:
    // Has no padding and no 0x: 0x0000FF gives " FF" and black gives " 0".
    static std::string Hex(uint32_t color) {
        char text[16];
        std::snprintf(text, sizeof(text), " %X", color);
        return text;
    }
    // The fold appends the values from left to right, each after a space and with at most six
    // significant digits. Without values the line is the name alone.
    template <class... T>
    void Log(const std::string& name, T... values) {
        std::string line = name;
        char number[32];
        ((std::snprintf(number, sizeof(number), " %g", double(values)), line += number), ...);
        m_calls.push_back(line);
    }
};

// What the neutral values of each set record.
inline const std::vector<std::string> CIN_TEST_NEUTRAL_SET_A = {"BlendSetVector 0", "BlendSetValue 0",
                                                                "BlendSetPair 0 0", "SetColorFilter 0 0 0 0 1"};
// The count of numbers follows the flattened arguments: four glow values, four levels, the
// amplification, the host flag and a factor of 1 for SetVectors.
inline const std::vector<std::string> CIN_TEST_NEUTRAL_SET_B = {
    "SetVectors 0 0 0 0 0 0 0 0 0 0 1", "SetValuePhase 0 0 0 0", "SetPair 0 0", "SetColors 0 0 0 0 1"};
