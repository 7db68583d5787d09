#pragma once
// The audio script data's records (AuScriptFormat.h) as the value types of
// the audio utilities (AuUtil.h, AuDynamicParam.h): ranges, dynamic
// parameters and the attenuation a sound plays with. Records are read by
// value; envelope points stay in the loaded data.

#include "Engine/Audio/AuDynamicParam.h"
#include "Engine/Audio/AuScriptFormat.h"
#include "Engine/Audio/AuUtil.h"

namespace Audio {

RangeValues AudioRangeValues(const RangeData& range);
// A random value of a range record.
float AudioRandomRangeData(const RangeData& range);

// A dynamic parameter record with the envelope and random values it points
// at, held together for CDynamicParam::Init.
class CDynamicParamRecord {
public:
    // Null gives no data (the parameter takes its fallback).
    explicit CDynamicParamRecord(const DynamicParamData* record);
    const DynamicParamValues* Get() const { return m_hasData ? &m_values : nullptr; }

private:
    DynamicParamValues m_values;
    EnvelopeValues m_envelope;
    RandomParamValues m_random;
    bool m_hasData = false;
};

// Inits the parameter from a record (null: fallback).
void AudioInitDynamicParam(CDynamicParam& param, IDynamicParamProvider* provider, const DynamicParamData* record,
                           float lower, float upper, float fallback);

}  // namespace Audio
