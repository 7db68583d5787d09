#pragma once
// Envelopes and the dynamic parameters of a sound: a value that is fixed,
// wanders at random between fades, or follows an envelope over an input
// (play time, distance, angle, a property, the user scale). Also the
// audible distance of an attenuation. The fields are named as the audio
// script data names them; callers fill these from their records.

#include "Engine/Audio/AuUtil.h"
#include "Services/Token/Token.h"

#include <cstdint>

namespace Audio {

class CPropertyEntry;

// Inputs of an envelope.
enum : uint8_t {
    AUDIO_OFFSET_PLAY_TIME = 0,
    AUDIO_OFFSET_DISTANCE = 1,
    AUDIO_OFFSET_ANGLE = 2,
    AUDIO_OFFSET_SCRIPT_PROPERTY = 3,
    AUDIO_OFFSET_GLOBAL_PROPERTY = 4,
    AUDIO_OFFSET_USER_SCALE = 5,
};

// Kinds of dynamic parameter data.
enum : uint8_t {
    AUDIO_DYNAMIC_FIXED = 0,
    AUDIO_DYNAMIC_RANDOM = 1,
    AUDIO_DYNAMIC_ENVELOPE = 2,
};

// Envelope points are (x, y) float pairs, little-endian, sorted by x, at
// any alignment (they usually lie in byte-packed loaded data, which must
// outlive every user of the envelope).
struct EnvelopeValues {
    Token64 offsetParameter = 0;
    const void* envelopePoint = nullptr;
    uint32_t pointCount = 0;
    uint8_t offsetType = AUDIO_OFFSET_PLAY_TIME;
};

struct EnvelopePointValue {
    float x;
    float y;
};

struct RandomParamValues {
    RangeValues time;
    RangeValues value;
};

struct DynamicParamValues {
    const EnvelopeValues* envelopeData = nullptr;
    const RandomParamValues* randomParamData = nullptr;
    float value = 0.0f;
    uint8_t type = AUDIO_DYNAMIC_FIXED;
};

// The two volume parameters of an attenuation that bound its range.
struct AttenuationValues {
    const DynamicParamValues* volumeA = nullptr;
    const DynamicParamValues* volumeB = nullptr;
};

// The index-th point of an envelope (index below pointCount).
EnvelopePointValue AudioEnvelopePoint(const EnvelopeValues& envelope, uint32_t index);
// The envelope at x: linear between points, the end values beyond them; 0
// for an envelope without points.
float AudioEnvelopeEvaluate(const EnvelopeValues& envelope, float x);

inline constexpr float AUDIO_AUDIBLE_DISTANCE_NONE = 100000.0f;
// The distance beyond which an attenuation leaves a sound inaudible: the
// smallest x of the last point of a distance envelope of volumeA or volumeB
// that ends at 0.05 or below; 100,000 without one (or without attenuation).
float AudioAudibleDistance(const AttenuationValues* attenuation);

// What a dynamic parameter reads its envelope input from (a sound).
class IDynamicParamProvider {
public:
    virtual float GetDistance() = 0;
    // The engine's property entry of that name, created when missing.
    virtual CPropertyEntry* GetGlobalProperty(Token64 name) = 0;
    virtual float GetUserScale() = 0;
    // The owning script's property entry of that name, created when missing.
    virtual CPropertyEntry* GetScriptProperty(Token64 name) = 0;
    // 0 straight ahead of the listener to 180 behind.
    virtual float GetAngle() = 0;
    // Seconds on the play timer.
    virtual float GetPlayTime() = 0;
    virtual ~IDynamicParamProvider() = default;
};

class CDynamicParam {
public:
    // value = fallback; with data and a provider, the data's value, a random
    // value or the envelope at its input, clamped to [lower, upper]. The
    // data is copied; its envelope points stay where they are.
    void Init(IDynamicParamProvider* provider, const DynamicParamValues* data, float lower, float upper,
              float fallback);
    // Each pass: a random parameter fades on to new random values, an
    // envelope reads its input again (all but the user scale).
    void Update();

    float GetValue() const { return m_value; }
    float GetLower() const { return m_lower; }
    float GetUpper() const { return m_upper; }
    // The property entry an envelope follows, or null.
    CPropertyEntry* GetPropertyEntry() const { return m_property; }

private:
    bool HasEnvelope() const { return m_provider && m_type == AUDIO_DYNAMIC_ENVELOPE && m_hasEnvelope; }
    bool HasRandom() const { return m_provider && m_type == AUDIO_DYNAMIC_RANDOM && m_hasRandom; }
    // The envelope's input now; property inputs find their entry first.
    float ReadInput(bool findProperty);
    void EvaluateEnvelope(bool findProperty);

    float m_value = 0.0f;
    float m_lower = 0.0f;
    float m_upper = 1.0f;
    uint8_t m_type = AUDIO_DYNAMIC_FIXED;
    bool m_hasEnvelope = false;
    bool m_hasRandom = false;
    EnvelopeValues m_envelope;
    RandomParamValues m_random;
    CLinearFade m_fade;
    CPropertyEntry* m_property = nullptr;
    IDynamicParamProvider* m_provider = nullptr;
};

}  // namespace Audio
