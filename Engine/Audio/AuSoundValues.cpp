/*
 * Turns script records into value structs just before use: AudioInitDynamicParam builds a
 * CDynamicParamRecord on the stack and passes its values to CDynamicParam::Init.
 */
#include "Engine/Audio/AuSoundValues.h"

namespace Audio {

RangeValues AudioRangeValues(const RangeData& range) {
    RangeValues values;
    values.max = range.max;
    values.min = range.min;
    values.distribution = range.distribution;
    return values;
}

float AudioRandomRangeData(const RangeData& range) {
    return AudioRandomRange(AudioRangeValues(range));
}

// A null record leaves m_hasData false, so Get answers null and not a set of zero values.
CDynamicParamRecord::CDynamicParamRecord(const DynamicParamData* record) {
    if (!record)
        return;
    m_hasData = true;
    m_values.value = record->value;
    m_values.type = record->type;
    if (const EnvelopeData* envelope = record->envelopeData.Get()) {
        m_envelope.offsetParameter = envelope->offsetParameter;
        m_envelope.envelopePoint = envelope->envelopePoint.Data();
        m_envelope.pointCount = envelope->envelopePoint.Count();
        m_envelope.offsetType = envelope->offsetType;
        // Points into this same object, as does the random pointer below, so the record must stay
        // in place and alive while the result of Get is in use.
        m_values.envelopeData = &m_envelope;
    }
    if (const RandomParamData* random = record->randomParamData.Get()) {
        m_random.time = AudioRangeValues(random->time);
        m_random.value = AudioRangeValues(random->value);
        m_values.randomParamData = &m_random;
    }
}

void AudioInitDynamicParam(CDynamicParam& param, IDynamicParamProvider* provider, const DynamicParamData* record,
                           float lower, float upper, float fallback) {
    const CDynamicParamRecord values(record);
    param.Init(provider, values.Get(), lower, upper, fallback);
}

}  // namespace Audio
