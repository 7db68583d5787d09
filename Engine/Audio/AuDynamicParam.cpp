/*
 * Turns parameter data into a current value and evaluates the envelopes behind it.
 * CDynamicParam::Init copies the data, picks the first value and looks up the property entry if
 * the envelope needs one. Update then runs once per pass, moving a random fade on or evaluating
 * the envelope again through the entry found by Init. The audible distance is worked out
 * separately, from the last envelope points alone.
 */
#include "Engine/Audio/AuDynamicParam.h"

#include "Engine/Audio/AuProperty.h"

#include <algorithm>
#include <cstring>

namespace Audio {

namespace {

// An envelope whose last point is at or below this level ends inaudible.
constexpr float AUDIO_INAUDIBLE_LEVEL = 0.05f;

// The x of the last point when the parameter is a distance envelope that
// ends inaudible; else the distance of no attenuation.
float AudioInaudibleDistance(const DynamicParamValues* param) {
    if (!param || param->type != AUDIO_DYNAMIC_ENVELOPE || !param->envelopeData)
        return AUDIO_AUDIBLE_DISTANCE_NONE;
    const EnvelopeValues& envelope = *param->envelopeData;
    if (envelope.offsetType != AUDIO_OFFSET_DISTANCE || !envelope.pointCount)
        return AUDIO_AUDIBLE_DISTANCE_NONE;
    // The check for zero points above keeps this index from wrapping.
    const EnvelopePointValue last = AudioEnvelopePoint(envelope, envelope.pointCount - 1);
    // A last point of (40, 0) gives 40, while (40, 0.2) is still audible at its end and gives
    // 100,000.
    return last.y <= AUDIO_INAUDIBLE_LEVEL ? last.x : AUDIO_AUDIBLE_DISTANCE_NONE;
}

// Bounds a value; bounds given the wrong way round give the upper one.
float AudioClampParam(float value, float lower, float upper) {
    return std::min(std::max(value, lower), upper);
}

}  // namespace

EnvelopePointValue AudioEnvelopePoint(const EnvelopeValues& envelope, uint32_t index) {
    EnvelopePointValue point{0.0f, 0.0f};
    // Copied bytewise because the points may lie at any alignment, where reading through a float
    // pointer would be undefined. An index out of range or a null point array gives (0, 0).
    if (index < envelope.pointCount && envelope.envelopePoint)
        std::memcpy(&point, static_cast<const uint8_t*>(envelope.envelopePoint) + index * sizeof(point),
                    sizeof(point));
    return point;
}

float AudioEnvelopeEvaluate(const EnvelopeValues& envelope, float x) {
    if (!envelope.pointCount || !envelope.envelopePoint)
        return 0.0f;
    const EnvelopePointValue first = AudioEnvelopePoint(envelope, 0);
    const EnvelopePointValue last = AudioEnvelopePoint(envelope, envelope.pointCount - 1);
    // Tested before the first point, so when all points share one x the last one wins. Past this
    // test a sorted envelope has a point beyond x, which the loop will find.
    if (envelope.pointCount == 1 || x >= last.x)
        return last.y;
    if (x <= first.x)
        return first.y;
    EnvelopePointValue before = first;
    for (uint32_t i = 1; i < envelope.pointCount; ++i) {
        const EnvelopePointValue after = AudioEnvelopePoint(envelope, i);
        // The strict comparison keeps the divisor above zero, since before.x <= x < after.x. With
        // points (0, 1) and (10, 0), x = 2.5 gives 1 + 0.25 * -1 = 0.75. Two points with the same
        // x form a step, and at that x the later one counts.
        if (after.x > x)
            return before.y + (x - before.x) / (after.x - before.x) * (after.y - before.y);
        before = after;
    }
    // A NaN x fails every comparison above and ends here.
    return last.y;
}

float AudioAudibleDistance(const AttenuationValues* attenuation) {
    if (!attenuation)
        return AUDIO_AUDIBLE_DISTANCE_NONE;
    // The nearer limit wins: 40 and 60 give 40. The constant also caps envelopes that reach
    // further than 100,000.
    return std::min({AUDIO_AUDIBLE_DISTANCE_NONE, AudioInaudibleDistance(attenuation->volumeA),
                     AudioInaudibleDistance(attenuation->volumeB)});
}

void CDynamicParam::Init(IDynamicParamProvider* provider, const DynamicParamValues* data, float lower,
                         float upper, float fallback) {
    m_value = fallback;
    m_lower = lower;
    m_upper = upper;
    m_provider = provider;
    // Forgets the entry of an earlier Init, which may have followed another property.
    m_property = nullptr;
    m_type = data ? data->type : uint8_t(AUDIO_DYNAMIC_FIXED);
    m_hasEnvelope = data && data->envelopeData;
    m_hasRandom = data && data->randomParamData;
    m_envelope = m_hasEnvelope ? *data->envelopeData : EnvelopeValues{};
    m_random = m_hasRandom ? *data->randomParamData : RandomParamValues{};
    // The fallback is left as given here, without being clamped to the bounds.
    if (!data || !provider)
        return;
    if (m_type == AUDIO_DYNAMIC_FIXED) {
        m_value = data->value;
    } else if (HasRandom()) {
        // A fade of zero length makes the first random value current at once; later fades start in
        // Update.
        m_fade.Set(AudioRandomRange(m_random.value), 0.0f);
        m_value = m_fade.GetCurrent();
    } else if (HasEnvelope()) {
        m_value = AudioEnvelopeEvaluate(m_envelope, ReadInput(true));
    }
    m_value = AudioClampParam(m_value, m_lower, m_upper);
}

// Init passes true to look the entry up by name, and Update passes false to reuse the pointer,
// which saves a lookup in each pass. The entry must therefore stay alive as long as the parameter
// is updated.
float CDynamicParam::ReadInput(bool findProperty) {
    switch (m_envelope.offsetType) {
        case AUDIO_OFFSET_PLAY_TIME:
            return m_provider->GetPlayTime();
        case AUDIO_OFFSET_DISTANCE:
            return m_provider->GetDistance();
        case AUDIO_OFFSET_ANGLE:
            return m_provider->GetAngle();
        case AUDIO_OFFSET_SCRIPT_PROPERTY:
        case AUDIO_OFFSET_GLOBAL_PROPERTY:
            if (findProperty) {
                const Token64 name = m_envelope.offsetParameter;
                m_property = m_envelope.offsetType == AUDIO_OFFSET_SCRIPT_PROPERTY
                                 ? m_provider->GetScriptProperty(name)
                                 : m_provider->GetGlobalProperty(name);
            }
            // Without an entry the envelope is read at 0.
            return m_property ? m_property->GetFloat() : 0.0f;
        case AUDIO_OFFSET_USER_SCALE:
            return m_provider->GetUserScale();
        default:
            return 0.0f;
    }
}

void CDynamicParam::Update() {
    if (HasRandom()) {
        m_fade.Advance();
        // A new target is drawn only after the running fade has ended. With an empty time range
        // none is drawn, so the value from Init stays.
        if (m_fade.GetTimer().IsExpired() && !AudioRangeIsEmpty(m_random.time)) {
            const float target = AudioRandomRange(m_random.value);
            m_fade.Set(target, AudioRandomRange(m_random.time));
        }
        m_value = m_fade.GetCurrent();
    } else if (HasEnvelope() && m_envelope.offsetType < AUDIO_OFFSET_USER_SCALE) {
        m_value = AudioClampParam(AudioEnvelopeEvaluate(m_envelope, ReadInput(false)), m_lower, m_upper);
    }
}

}  // namespace Audio
