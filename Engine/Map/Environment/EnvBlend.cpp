#include "Engine/Map/Environment/EnvBlend.h"

#include "Core/Common/Assert.h"

#include <cstring>

namespace NMap::IEnv {

namespace {

// Writes and reads the fields in order through a moving cursor.
class CEnvBlendWriter {
public:
    explicit CEnvBlendWriter(float* fields) : m_cursor(fields) {}
    void Put(float value) { *m_cursor++ = value; }
    void Put(const Vec2& v) {
        Put(v.x);
        Put(v.y);
    }
    void Put(const Vec4& v) {
        Put(v.x);
        Put(v.y);
        Put(v.z);
        Put(v.w);
    }
    void Put(const MapEnvByteColor& color) { Put(EnvByteColorToFloat(color)); }

private:
    float* m_cursor;
};

class CEnvBlendReader {
public:
    explicit CEnvBlendReader(const float* fields) : m_cursor(fields) {}
    void Take(float* value) { *value = *m_cursor++; }
    void Take(Vec2* v) {
        Take(&v->x);
        Take(&v->y);
    }
    void Take(Vec4* v) {
        Take(&v->x);
        Take(&v->y);
        Take(&v->z);
        Take(&v->w);
    }
    Vec4 TakeColor() {
        Vec4 v;
        Take(&v);
        return v;
    }

private:
    const float* m_cursor;
};

// Records made only of floats blend as their float arrays.
template <class R>
void EnvBlendCopyOut(const R& record, float* fields) {
    static_assert(sizeof(R) % sizeof(float) == 0);
    std::memcpy(fields, &record, sizeof(R));
}

template <class R>
void EnvBlendCopyIn(const float* fields, R* record) {
    std::memcpy(record, fields, sizeof(R));
}

// The blended float fields of water, in accumulator order.
template <class W, class F>
void EnvBlendWaterFloats(W& w, F&& visit) {
    visit(w.bumpAmount);
    visit(w.bumpAngle0);
    visit(w.bumpAngle1);
    visit(w.bumpScale0);
    visit(w.bumpScale1);
    visit(w.bumpSpeed0);
    visit(w.bumpSpeed1);
    visit(w.bumpTile0);
    visit(w.bumpTile1);
    visit(w.surfaceFresnel);
    visit(w.foamSpawn);
    visit(w.foamDissolve);
    visit(w.foamDepthAttenuation);
    visit(w.distortAmount);
}

template <class W, class F>
void EnvBlendWaterColors(W& w, F&& visit) {
    visit(w.surfaceDeepColor);
    visit(w.surfaceShallowColor);
    visit(w.patternColor);
    visit(w.foamColor0);
    visit(w.foamColor1);
}

// The fields chosen by largest weight, in CEnvWaterAccum's choice order.
template <class W, class F>
void EnvBlendWaterChoices(W& w, F&& visit) {
    visit(w.animAmplitude);
    visit(w.depthAttenuation);
    visit(w.animChoppiness);
    visit(w.animWind.x);
    visit(w.animWind.y);
    visit(w.patternAngle);
    visit(w.patternTile);
    visit(w.patternSpeed);
    visit(w.patternEdge);
}

template <class S, class F>
void EnvBlendSkyFloats(S& s, F&& visit) {
    visit(s.dayBrightness);
    visit(s.dayHazeBottom);
    visit(s.dayHazeDensity);
    visit(s.dayHazeFalloff);
    visit(s.dayLightIntensity);
    visit(s.dayStarDensity);
    visit(s.nightBrightness);
    visit(s.nightHazeBottom);
    visit(s.nightHazeDensity);
    visit(s.nightHazeFalloff);
    visit(s.nightLightIntensity);
    visit(s.nightStarDensity);
    visit(s.verticalOffset);
}

}  // namespace

void EnvBlendCheckTotal(float totalWeight) {
    ASSERTMSG(totalWeight >= 1.0f, "m_totalWeight >= 1.0f");
}

// ---------------------------------------------------------------------------
// Codecs

void EnvEffectCodec::ToFloats(const MapEnvEffect& record, float* fields) {
    static_assert(sizeof(MapEnvEffect) == FIELDS * sizeof(float));
    EnvBlendCopyOut(record, fields);
}

void EnvEffectCodec::FromFloats(const float* fields, MapEnvEffect* record) {
    EnvBlendCopyIn(fields, record);
}

void EnvHazeCodec::ToFloats(const MapEnvHazeTerms& record, float* fields) {
    static_assert(sizeof(MapEnvHaze) + sizeof(Vec4) == FIELDS * sizeof(float));
    EnvBlendCopyOut(record.haze, fields);
    CEnvBlendWriter(fields + sizeof(MapEnvHaze) / sizeof(float)).Put(record.extra);
}

void EnvHazeCodec::FromFloats(const float* fields, MapEnvHazeTerms* record) {
    EnvBlendCopyIn(fields, &record->haze);
    CEnvBlendReader(fields + sizeof(MapEnvHaze) / sizeof(float)).Take(&record->extra);
}

void EnvLightingCodec::ToFloats(const MapEnvLighting& record, float* fields) {
    CEnvBlendWriter out(fields);
    out.Put(record.backlightColor);
    out.Put(record.backlightIntensity);
    for (const MapEnvLight& light : record.lights) {
        out.Put(light.color);
        out.Put(light.intensity);
        out.Put(light.azimuth);
        out.Put(light.elevation);
    }
    out.Put(record.shadowInfluence);
}

void EnvLightingCodec::FromFloats(const float* fields, MapEnvLighting* record) {
    CEnvBlendReader in(fields);
    in.Take(&record->backlightColor);
    in.Take(&record->backlightIntensity);
    for (MapEnvLight& light : record->lights) {
        in.Take(&light.color);
        in.Take(&light.intensity);
        in.Take(&light.azimuth);
        in.Take(&light.elevation);
    }
    in.Take(&record->shadowInfluence);
}

void EnvWindCodec::ToFloats(const MapEnvWind& record, float* fields) {
    static_assert(sizeof(MapEnvWind) == FIELDS * sizeof(float));
    EnvBlendCopyOut(record, fields);
}

void EnvWindCodec::FromFloats(const float* fields, MapEnvWind* record) {
    EnvBlendCopyIn(fields, record);
}

void EnvSkyCodec::ToFloats(const MapEnvSky& record, float* fields) {
    CEnvBlendWriter out(fields);
    EnvBlendSkyFloats(record, [&out](float value) { out.Put(value); });
}

void EnvSkyCodec::FromFloats(const float* fields, MapEnvSky* record) {
    CEnvBlendReader in(fields);
    EnvBlendSkyFloats(*record, [&in](float& value) { in.Take(&value); });
}

void EnvRingsCodec::ToFloats(const MapEnvColoredLightRings& record, float* fields) {
    CEnvBlendWriter out(fields);
    out.Put(record.range);
    for (float distance : record.distances)
        out.Put(distance);
    for (const MapEnvByteColor& color : record.lightColors)
        out.Put(color);
    for (const MapEnvByteColor& color : record.shadowColors)
        out.Put(color);
}

void EnvRingsCodec::FromFloats(const float* fields, MapEnvColoredLightRings* record) {
    CEnvBlendReader in(fields);
    in.Take(&record->range);
    for (float& distance : record->distances)
        in.Take(&distance);
    for (MapEnvByteColor& color : record->lightColors)
        color = EnvFloatToByteColorFloor(in.TakeColor());
    for (MapEnvByteColor& color : record->shadowColors)
        color = EnvFloatToByteColorFloor(in.TakeColor());
}

// ---------------------------------------------------------------------------
// Character lighting

void CEnvLightingCharAccum::Clear() {
    m_sums.Clear();
    m_anyFlags = 0;
}

void CEnvLightingCharAccum::Add(const MapEnvLightingChar& record, float weight) {
    float fields[5] = {};
    if (record.flags) {
        const float values[5] = {record.saturation, record.sunScale, record.sunFill, record.ambScale,
                                 record.ambFill};
        std::memcpy(fields, values, sizeof(values));
        m_anyFlags = 1;
    }
    // A record without flags counts toward the total only.
    m_sums.Add(fields, 0.0f, weight);
}

void CEnvLightingCharAccum::Fill(const MapEnvLightingChar& record) {
    if (m_sums.TotalWeight() < 1.0f)
        Add(record, 1.0f - m_sums.TotalWeight());
}

void CEnvLightingCharAccum::ResolveFill(const MapEnvLightingChar& fallback, MapEnvLightingChar* out) {
    Fill(fallback);
    Divide(out, false);
}

void CEnvLightingCharAccum::Divide(MapEnvLightingChar* out, bool checked) const {
    float f[5];
    if (m_sums.Resolve(f, nullptr, checked))
        *out = {m_anyFlags, f[0], f[1], f[2], f[3], f[4]};
}

// ---------------------------------------------------------------------------
// Water

CEnvWaterAccum::CEnvWaterAccum() {
    Clear();
}

void CEnvWaterAccum::Clear() {
    m_sums.Clear();
    for (unsigned i = 0; i < CHOICES; ++i) {
        m_choices[i] = 0.0f;
        m_choiceWeights[i] = 0.0f;
    }
    m_flags = 0;
    m_material = MapEnvWaterMaterial();
    m_materialWeight = 0.0f;
}

void CEnvWaterAccum::Add(const MapEnvWater& record, float side, float weight) {
    float fields[FIELDS];
    CEnvBlendWriter out(fields);
    EnvBlendWaterFloats(record, [&out](float value) { out.Put(value); });
    EnvBlendWaterColors(record, [&out](const MapEnvByteColor& color) { out.Put(color); });
    m_sums.Add(fields, side, weight);
    // Only a strictly greater weight replaces a choice: the first record
    // keeps it on equal weights.
    unsigned index = 0;
    EnvBlendWaterChoices(record, [this, &index, weight](float value) {
        if (weight > m_choiceWeights[index]) {
            m_choices[index] = value;
            m_choiceWeights[index] = weight;
        }
        ++index;
    });
    if (weight > m_materialWeight) {
        m_flags = record.flags;
        m_material = record.material;
        m_materialWeight = weight;
    }
}

void CEnvWaterAccum::Fill(const MapEnvWater& record, float side) {
    if (m_sums.TotalWeight() < 1.0f)
        Add(record, side, 1.0f - m_sums.TotalWeight());
}

void CEnvWaterAccum::ResolveFill(const MapEnvWater& fallback, MapEnvWater* out, float* side) {
    Fill(fallback, 1.0f);
    Divide(out, side, false);
}

void CEnvWaterAccum::Divide(MapEnvWater* out, float* side, bool checked) const {
    float fields[FIELDS];
    if (!m_sums.Resolve(fields, side, checked))
        return;
    CEnvBlendReader in(fields);
    EnvBlendWaterFloats(*out, [&in](float& value) { in.Take(&value); });
    EnvBlendWaterColors(*out, [&in](MapEnvByteColor& color) { color = EnvFloatToByteColorNearest(in.TakeColor()); });
    unsigned index = 0;
    EnvBlendWaterChoices(*out, [this, &index](float& value) { value = m_choices[index++]; });
    out->flags = m_flags;
    out->material = m_material;
}

}  // namespace NMap::IEnv
