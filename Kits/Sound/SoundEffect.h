#pragma once
// Inside the sound kit: the processing of the built-in effect units and of
// the occlusion low-pass, each a state object the mixer owns and runs on the
// mixer thread. Process never allocates; Set* may run on another thread
// between two blocks (the mixer applies parameters under its table lock).

#include <cstdint>

// The simple one-pole filters (unit kinds "low-pass simple" and "high-pass
// simple"): -3 dB at the cutoff.
class CSoundOnePole {
public:
    enum EKind : uint32_t { LOW_PASS, HIGH_PASS };
    CSoundOnePole(EKind kind, float rate);
    void SetCutoff(float hz);
    float GetCutoff() const { return m_cutoff; }
    // In place, frames x channels interleaved (1 to 8 channels; other
    // counts leave the samples as they are).
    void Process(float* samples, uint32_t frames, uint32_t channels);
    void Reset();

private:
    EKind m_kind;
    float m_rate;
    float m_cutoff;
    float m_coefficient = 0.0f;
    float m_state[8] = {};
};

// The pole p of a one-pole filter of the kind with -3 dB at hz (clamped to
// 1 Hz .. 0.49 x rate): the low-pass is (1 - p) / (1 - p z^-1), the
// high-pass what it takes away. The reverb's shelves use it too.
float SoundOnePolePole(CSoundOnePole::EKind kind, float hz, float rate);

// The system reverb ("SFX Reverb"): the I3DL2 property set. Levels in
// millibels (-10000..0 except reflections and reverb up to 1000 and 2000),
// times in seconds, references in Hz, diffusion and density in percent.
struct SoundReverbProperties {
    float dryLevel = 0.0f;
    float room = -10000.0f;
    float roomHF = 0.0f;
    float roomLF = 0.0f;
    float decayTime = 1.0f;
    float decayHFRatio = 0.5f;
    float reflectionsLevel = -10000.0f;
    float reflectionsDelay = 0.02f;
    float reverbLevel = 0.0f;
    float reverbDelay = 0.04f;
    float hfReference = 5000.0f;
    float lfReference = 250.0f;
    float diffusion = 100.0f;
    float density = 100.0f;
};

class CSoundReverb {
public:
    explicit CSoundReverb(float rate);
    ~CSoundReverb();
    CSoundReverb(const CSoundReverb&) = delete;
    CSoundReverb& operator=(const CSoundReverb&) = delete;
    void SetProperties(const SoundReverbProperties& properties);
    const SoundReverbProperties& GetProperties() const { return m_properties; }
    // in: frames x inChannels of the send; out: frames x outChannels, the
    // wet signal added to what out holds (dry is the caller's).
    void Process(const float* in, uint32_t inChannels, float* out, uint32_t outChannels, uint32_t frames);
    void Reset();

private:
    struct CState;
    SoundReverbProperties m_properties;
    float m_rate;
    CState* m_state;
};
