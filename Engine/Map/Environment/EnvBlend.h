#pragma once
// Accumulators: weighted blends of one settings record kind. Each addition
// carries a side value beside the record (its meaning is the caller's).
//   Clear()                        zero everything
//   Add(record, side, weight)      sum weight x field
//   Fill(record, side)             give the remainder below a total of 1
//   Resolve(out, side)             divide by the total (reports a total < 1)
//   ResolveFill(fallback, out, s)  Fill(fallback, 1), then divide
// Fields an accumulator does not blend keep what out held. Angles blend as
// plain degrees. Byte colours blend as floats and are clamped to 0..1 before
// they become bytes again.

#include "Engine/Map/Environment/EnvSettings.h"

namespace NMap::IEnv {

// Reports "m_totalWeight >= 1.0f" when the total is below 1.
void EnvBlendCheckTotal(float totalWeight);

// The weighted sums of N floats and a side value.
template <unsigned N>
class TEnvFloatSums {
public:
    void Clear() {
        m_totalWeight = 0.0f;
        m_sideSum = 0.0f;
        for (float& sum : m_sums)
            sum = 0.0f;
    }
    void Add(const float* fields, float side, float weight) {
        AddWeight(side, weight);
        for (unsigned i = 0; i < N; ++i)
            m_sums[i] += weight * fields[i];
    }
    // The total and side value of an addition whose fields the caller adds
    // to Sums() itself.
    void AddWeight(float side, float weight) {
        m_totalWeight += weight;
        m_sideSum += weight * side;
    }
    float* Sums() { return m_sums; }
    // Divides into out; checked reports a total below 1. With nothing added
    // (a total of 0 or less) out is left as it was and false is answered.
    bool Resolve(float* out, float* side, bool checked) const {
        if (checked)
            EnvBlendCheckTotal(m_totalWeight);
        if (!(m_totalWeight > 0.0f))
            return false;
        const float scale = 1.0f / m_totalWeight;
        for (unsigned i = 0; i < N; ++i)
            out[i] = m_sums[i] * scale;
        if (side)
            *side = m_sideSum * scale;
        return true;
    }
    float TotalWeight() const { return m_totalWeight; }

private:
    float m_totalWeight = 0.0f;
    float m_sideSum = 0.0f;
    float m_sums[N] = {};
};

// The blend of one record kind whose blended fields a codec lists: Write
// hands them in order to a writer (which adds weight x field to the sums),
// FromFloats writes them back (and nothing else).
template <class R, class Codec>
class TEnvAccum {
public:
    void Clear() { m_sums.Clear(); }
    void Add(const R& record, float side, float weight);
    void Fill(const R& record, float side) {
        if (m_sums.TotalWeight() < 1.0f)
            Add(record, side, 1.0f - m_sums.TotalWeight());
    }
    void Resolve(R* out, float* side) const { Divide(out, side, true); }
    void ResolveFill(const R& fallback, R* out, float* side, float fallbackSide = 1.0f) {
        Fill(fallback, fallbackSide);
        Divide(out, side, false);
    }
    float TotalWeight() const { return m_sums.TotalWeight(); }

private:
    void Divide(R* out, float* side, bool checked) const;

    TEnvFloatSums<Codec::FIELDS> m_sums;
};

// Records made only of floats blend as their float arrays.
template <class R>
struct TEnvFloatsCodec {
    static constexpr unsigned FIELDS = sizeof(R) / sizeof(float);
    template <class W>
    static void Write(const R& record, W& out);
    static void FromFloats(const float* fields, R* record);
};

using EnvEffectCodec = TEnvFloatsCodec<MapEnvEffect>;

// Haze with its float4 of extra terms.
struct MapEnvHazeTerms {
    MapEnvHaze haze;
    Vec4 extra;
};

struct EnvHazeCodec {
    static constexpr unsigned FIELDS = 23;
    template <class W>
    static void Write(const MapEnvHazeTerms& record, W& out);
    static void FromFloats(const float* fields, MapEnvHazeTerms* record);
};

// The enabled words are not blended.
struct EnvLightingCodec {
    static constexpr unsigned FIELDS = 4 + 1 + MAP_ENV_LIGHTS * 7 + 1;
    template <class W>
    static void Write(const MapEnvLighting& record, W& out);
    static void FromFloats(const float* fields, MapEnvLighting* record);
};

// Wind carries no side value: callers pass 0 and null.
using EnvWindCodec = TEnvFloatsCodec<MapEnvWind>;

// The flags word is not blended; the side value is the sky's presence.
struct EnvSkyCodec {
    static constexpr unsigned FIELDS = 13;
    template <class W>
    static void Write(const MapEnvSky& record, W& out);
    static void FromFloats(const float* fields, MapEnvSky* record);
};

// Colours rounded down on the way back to bytes.
struct EnvRingsCodec {
    static constexpr unsigned FIELDS = 2 + MAP_ENV_RING_KEYS + MAP_ENV_RING_KEYS * 8;
    template <class W>
    static void Write(const MapEnvColoredLightRings& record, W& out);
    static void FromFloats(const float* fields, MapEnvColoredLightRings* record);
};

using CEnvEffectAccum = TEnvAccum<MapEnvEffect, EnvEffectCodec>;
using CEnvHazeAccum = TEnvAccum<MapEnvHazeTerms, EnvHazeCodec>;
using CEnvLightingAccum = TEnvAccum<MapEnvLighting, EnvLightingCodec>;
using CEnvWindAccum = TEnvAccum<MapEnvWind, EnvWindCodec>;
using CEnvSkyAccum = TEnvAccum<MapEnvSky, EnvSkyCodec>;
using CEnvRingsAccum = TEnvAccum<MapEnvColoredLightRings, EnvRingsCodec>;

// Only records with non-zero flags add to the sums; every record adds its
// weight. The result's flags are 1 when any added record had flags. No side
// value.
class CEnvLightingCharAccum {
public:
    void Clear();
    void Add(const MapEnvLightingChar& record, float weight);
    void Fill(const MapEnvLightingChar& record);
    void Resolve(MapEnvLightingChar* out) const { Divide(out, true); }
    void ResolveFill(const MapEnvLightingChar& fallback, MapEnvLightingChar* out);
    float TotalWeight() const { return m_sums.TotalWeight(); }

private:
    void Divide(MapEnvLightingChar* out, bool checked) const;

    TEnvFloatSums<5> m_sums;
    uint32_t m_anyFlags = 0;
};

// Blends the bump, foam and colour fields (colours rounded to nearest); the
// animation, pattern and material fields come whole from the record added
// with the largest weight (the first on equal weights).
class CEnvWaterAccum {
public:
    CEnvWaterAccum();
    void Clear();
    void Add(const MapEnvWater& record, float side, float weight);
    void Fill(const MapEnvWater& record, float side);
    void Resolve(MapEnvWater* out, float* side) const { Divide(out, side, true); }
    void ResolveFill(const MapEnvWater& fallback, MapEnvWater* out, float* side);
    float TotalWeight() const { return m_sums.TotalWeight(); }

    static constexpr unsigned FIELDS = 14 + 5 * 4;
    // animAmplitude, depthAttenuation, animChoppiness, animWind (2),
    // patternAngle, patternTile, patternSpeed, patternEdge.
    static constexpr unsigned CHOICES = 9;

private:
    void Divide(MapEnvWater* out, float* side, bool checked) const;

    TEnvFloatSums<FIELDS> m_sums;
    float m_choices[CHOICES];
    float m_choiceWeights[CHOICES];
    uint32_t m_flags;
    MapEnvWaterMaterial m_material;
    float m_materialWeight;
};

}  // namespace NMap::IEnv
