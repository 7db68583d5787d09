/*
 * Blends environment records by weight: each field is multiplied by its record's weight and added
 * to a row of float sums, and the resolved sums are written back into a record. Adding and reading
 * back walk the fields in the same order with no tags or bounds checks, so that order is the
 * contract between both directions. Codecs hold it for the kinds that share one accumulator
 * template, while character lighting and water have accumulators of their own. Callers add
 * records, may fill the missing weight from a fallback, and then divide.
 */
#include "Engine/Map/Environment/EnvBlend.h"

#include "Core/Common/Assert.h"

#include <cstddef>
#include <cstring>

namespace NMap::IEnv {

namespace {

// Takes the fields in order and adds weight x field to the sums under a
// moving cursor.
class CEnvBlendAdder {
public:
    CEnvBlendAdder(float* sums, float weight) : m_cursor(sums), m_weight(weight) {}
    // The other overloads all end here, one sum per float. A value of 8 at weight 0.25 and one of
    // 4 at weight 0.75 leave 2 + 3 = 5 in the same sum.
    void Put(float value) { *m_cursor++ += m_weight * value; }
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
    // As EnvByteColorToFloat.
    void Put(const MapEnvByteColor& color) {
        constexpr float scale = 1.0f / 255.0f;
        Put(color.r * scale);
        Put(color.g * scale);
        Put(color.b * scale);
        Put(color.a * scale);
    }
    template <unsigned N>
    void Put(const float (&values)[N]) {
        for (float value : values)
            Put(value);
    }

private:
    float* m_cursor;
    float m_weight;
};

// The counterpart of the adder: it hands out the floats in the order they were put, so the calls
// must match field for field. One Take too few shifts every field after it.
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
    // Ring colours round down.
    void Take(MapEnvByteColor* color) { *color = EnvFloatToByteColorFloor(TakeColor()); }
    // Gives the colour before any rounding, for callers that do not want the rounding down used
    // for rings.
    Vec4 TakeColor() {
        Vec4 v;
        Take(&v);
        return v;
    }

private:
    const float* m_cursor;
};

// Records made only of floats blend as their float arrays.
template <class R, class W>
void EnvBlendPutAll(const R& record, W& out) {
    float fields[sizeof(R) / sizeof(float)];
    // Fails to compile when the record's size is no multiple of a float. It cannot notice a member
    // of another type with the size of a float, so such a record needs its own codec.
    static_assert(sizeof(fields) == sizeof(R));
    std::memcpy(fields, &record, sizeof(R));
    out.Put(fields);
}

template <class R>
void EnvBlendCopyIn(const float* fields, R* record) {
    std::memcpy(record, fields, sizeof(R));
}

// The blended float fields of water, in accumulator order.
template <class W, class F>
void EnvBlendWaterFloats(W& w, F&& visit) {
    // W is const when adding and not when reading back, so this one list serves both. It fills the
    // first 14 sums; the five colours follow with 4 each, up to 34.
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
    // Each visit has its own slot by position, so the number of visits must agree with CHOICES.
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

// The blended fields of lighting and rings, in accumulator order; visit
// takes each field by reference.
template <class L, class F>
void EnvBlendLightingFields(L& l, F&& visit) {
    visit(l.backlightColor);
    visit(l.backlightIntensity);
    for (auto& light : l.lights) {
        visit(light.color);
        visit(light.intensity);
        visit(light.azimuth);
        visit(light.elevation);
    }
    visit(l.shadowInfluence);
}

template <class R, class F>
void EnvBlendRingsFields(R& r, F&& visit) {
    visit(r.range);
    for (auto& distance : r.distances)
        visit(distance);
    for (auto& color : r.lightColors)
        visit(color);
    for (auto& color : r.shadowColors)
        visit(color);
}

// The sky's 13 floats follow its flags word.
struct EnvBlendSkyWords {
    uint32_t flags;
    float floats[EnvSkyCodec::FIELDS];
};
// The checks pin the layout the copies rely on: flags at byte 0, the first float at 4, the last at
// 4 x 13 = 52 and 56 bytes in all. A field added or moved stops the build.
static_assert(sizeof(EnvBlendSkyWords) == sizeof(MapEnvSky) && offsetof(MapEnvSky, dayBrightness) == 4 &&
              offsetof(MapEnvSky, verticalOffset) == 4 * EnvSkyCodec::FIELDS);

}  // namespace

void EnvBlendCheckTotal(float totalWeight) {
    ASSERTMSG(totalWeight >= 1.0f, "m_totalWeight >= 1.0f");
}

// ---------------------------------------------------------------------------
// Codecs

template <class R>
template <class W>
void TEnvFloatsCodec<R>::Write(const R& record, W& out) {
    EnvBlendPutAll(record, out);
}

template <class R>
void TEnvFloatsCodec<R>::FromFloats(const float* fields, R* record) {
    EnvBlendCopyIn(fields, record);
}

template <class W>
void EnvHazeCodec::Write(const MapEnvHazeTerms& record, W& out) {
    // The haze record and the extra colour of four floats must together fill FIELDS exactly,
    // because the reading side finds the extra part by the size of the haze record.
    static_assert(sizeof(MapEnvHaze) + sizeof(Vec4) == FIELDS * sizeof(float));
    EnvBlendPutAll(record.haze, out);
    out.Put(record.extra);
}

void EnvHazeCodec::FromFloats(const float* fields, MapEnvHazeTerms* record) {
    EnvBlendCopyIn(fields, &record->haze);
    CEnvBlendReader(fields + sizeof(MapEnvHaze) / sizeof(float)).Take(&record->extra);
}

template <class W>
void EnvLightingCodec::Write(const MapEnvLighting& record, W& out) {
    EnvBlendLightingFields(record, [&out](const auto& field) { out.Put(field); });
}

void EnvLightingCodec::FromFloats(const float* fields, MapEnvLighting* record) {
    CEnvBlendReader in(fields);
    EnvBlendLightingFields(*record, [&in](auto& field) { in.Take(&field); });
}

template <class W>
void EnvSkyCodec::Write(const MapEnvSky& record, W& out) {
    EnvBlendSkyWords words;
    std::memcpy(&words, &record, sizeof(words));
    out.Put(words.floats);
}

void EnvSkyCodec::FromFloats(const float* fields, MapEnvSky* record) {
    EnvBlendSkyWords words;
    // The record is read before it is written: its flags are not blended, so what the caller had
    // there is kept.
    std::memcpy(&words, record, sizeof(words));
    std::memcpy(words.floats, fields, sizeof(words.floats));
    std::memcpy(record, &words, sizeof(words));
}

template <class W>
void EnvRingsCodec::Write(const MapEnvColoredLightRings& record, W& out) {
    EnvBlendRingsFields(record, [&out](const auto& field) { out.Put(field); });
}

void EnvRingsCodec::FromFloats(const float* fields, MapEnvColoredLightRings* record) {
    CEnvBlendReader in(fields);
    EnvBlendRingsFields(*record, [&in](auto& field) { in.Take(&field); });
}

// ---------------------------------------------------------------------------
// The record kinds blended through a codec, instantiated here beside their
// codecs so that each conversion folds into its sums.

template <class R, class Codec>
void TEnvAccum<R, Codec>::Add(const R& record, float side, float weight) {
    m_sums.AddWeight(side, weight);
    CEnvBlendAdder out(m_sums.Sums(), weight);
    Codec::Write(record, out);
}

template <class R, class Codec>
void TEnvAccum<R, Codec>::Divide(R* out, float* side, bool checked) const {
    // When Resolve returns false, the record is left as the caller passed it, so it should hold
    // usable values beforehand.
    float fields[Codec::FIELDS];
    if (m_sums.Resolve(fields, side, checked))
        Codec::FromFloats(fields, out);
}

// Add and Divide are defined in this file only, so other files can link them just for the kinds
// listed here. A new kind needs its own line.
template class TEnvAccum<MapEnvEffect, EnvEffectCodec>;
template class TEnvAccum<MapEnvHazeTerms, EnvHazeCodec>;
template class TEnvAccum<MapEnvLighting, EnvLightingCodec>;
template class TEnvAccum<MapEnvWind, EnvWindCodec>;
template class TEnvAccum<MapEnvSky, EnvSkyCodec>;
template class TEnvAccum<MapEnvColoredLightRings, EnvRingsCodec>;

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
        // The result's flags become 1 as soon as one record has any, whatever bits that record
        // had. A flagless record at weight 0.5 beside one with saturation 0.8 at 0.5 adds nothing
        // to the sum of 0.4 but brings the total to 1.
        m_anyFlags = 1;
    }
    // A record without flags counts toward the total only.
    m_sums.Add(fields, 0.0f, weight);
}

void CEnvLightingCharAccum::Fill(const MapEnvLightingChar& record) {
    // Tops the total up to 1: after 0.7 the record is added with about 0.3. At 1 or more nothing
    // is added, which also rules out a negative weight.
    if (m_sums.TotalWeight() < 1.0f)
        Add(record, 1.0f - m_sums.TotalWeight());
}

void CEnvLightingCharAccum::ResolveFill(const MapEnvLightingChar& fallback, MapEnvLightingChar* out) {
    // The fallback stays in the sums, so records added after this call would come on top of a full
    // total.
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
        // Starting at 0 means that the first record with a positive weight takes every choice, and
        // one of weight 0 never does.
        m_choiceWeights[i] = 0.0f;
    }
    m_flags = 0;
    m_material.Reset();
    m_materialWeight = 0.0f;
}

void CEnvWaterAccum::Add(const MapEnvWater& record, float side, float weight) {
    m_sums.AddWeight(side, weight);
    CEnvBlendAdder out(m_sums.Sums(), weight);
    EnvBlendWaterFloats(record, [&out](float value) { out.Put(value); });
    EnvBlendWaterColors(record, [&out](const MapEnvByteColor& color) { out.Put(color); });
    // Only a strictly greater weight replaces a choice: the first record
    // keeps it on equal weights.
    unsigned index = 0;
    // All nine slots start equal and see the same weights, so they change together: the choices
    // come from one record, and the two wind components are never mixed from two.
    EnvBlendWaterChoices(record, [this, &index, weight](float value) {
        if (weight > m_choiceWeights[index]) {
            m_choices[index] = value;
            m_choiceWeights[index] = weight;
        }
        ++index;
    });
    // Flags and material are taken together by the same rule, so they belong to the record the
    // choices came from. Weights of 0.3, 0.4 and 0.4 keep those of the second record.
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
    // The fallback counts with the side value 1.
    Fill(fallback, 1.0f);
    Divide(out, side, false);
}

void CEnvWaterAccum::Divide(MapEnvWater* out, float* side, bool checked) const {
    float fields[FIELDS];
    if (!m_sums.Resolve(fields, side, checked))
        return;
    CEnvBlendReader in(fields);
    EnvBlendWaterFloats(*out, [&in](float& value) { in.Take(&value); });
    // Water colours use the nearest conversion, unlike the rings: 0.999 x 255 = 254.7 becomes 255
    // here, where rounding down gives 254.
    EnvBlendWaterColors(*out, [&in](MapEnvByteColor& color) { color = EnvFloatToByteColorNearest(in.TakeColor()); });
    unsigned index = 0;
    // The choices are copied as they are: they were stored without their weight, so they must not
    // be divided by the total.
    EnvBlendWaterChoices(*out, [this, &index](float& value) { value = m_choices[index++]; });
    out->flags = m_flags;
    out->material = m_material;
}

}  // namespace NMap::IEnv
