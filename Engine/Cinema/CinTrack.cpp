/*
 * A raw key value is read from a track at a given time, then passed through its property's rule to
 * become a value in bounds. Both steps look up one static table indexed by track id. CTrackSet
 * maps a group's tracks to those ids once, at construction, and Update then refreshes a cached
 * value for the curve and step tracks. Trigger tracks carry no value and go through two separate
 * searches, which leave it to the caller to remember how far time has advanced. The searches rely
 * on keys being stored in ascending time order.
 */
#include "Engine/Cinema/CinTrack.h"

#include <algorithm>
#include <cmath>

using namespace NPackFile;

namespace Cinema {

namespace {

constexpr STrackProperty Curve(float lower, float upper, float defaultValue, ETrackRule rule) {
    return {lower, upper, defaultValue, rule, ETrackKind::CURVE};
}
constexpr STrackProperty Clamp(float lower, float upper, float defaultValue) {
    return Curve(lower, upper, defaultValue, ETrackRule::CLAMP);
}
// The zero bounds are placeholders: the FREE rule returns a finite value without looking at them.
constexpr STrackProperty Free() {
    return Curve(0.0f, 0.0f, 0.0f, ETrackRule::FREE);
}
constexpr STrackProperty Wrap() {
    return Curve(-180.0f, 180.0f, 0.0f, ETrackRule::WRAP);
}
// TrackApplyRule does not read the bounds under BOOL; they state the two values a step can take.
constexpr STrackProperty Step(float defaultValue) {
    return {0.0f, 1.0f, defaultValue, ETrackRule::BOOL, ETrackKind::STEP};
}
constexpr STrackProperty Trigger() {
    return {0.0f, 0.0f, 0.0f, ETrackRule::NONE, ETrackKind::TRIGGER};
}

// The index is the track id, so the row order must match the TRACK_ constants in the header. A
// surplus row fails to compile, but a missing one does not: later rows would shift, and the last
// would be zero-filled, which reads as a CURVE with rule NONE and default 0.
constexpr STrackProperty s_properties[TRACK_PROPERTIES] = {
    Step(1.0f),                                        // 0 visible
    Curve(-180.0f, 180.0f, 0.0f, ETrackRule::FREE),    // 1 screen rotation
    Clamp(0.0f, 10.0f, 1.0f),                          // 2 animation rate
    Trigger(),                                         // 3 animation events
    Trigger(),                                         // 4 audio events
    Clamp(0.0f, 10.0f, 0.25f),                         // 5 screen-effect parameter
    Trigger(),                                         // 6 camera cuts
    Clamp(0.0f, 255.0f, 255.0f),                       // 7 colour blue
    Clamp(0.0f, 255.0f, 255.0f),                       // 8 colour green
    Clamp(0.0f, 255.0f, 255.0f),                       // 9 colour red
    Step(0.0f),                                        // 10 screen-effect mode
    Clamp(0.0f, 1.0f, 0.0f),                           // 11 screen-effect parameter
    Clamp(0.0f, 10.0f, 1.0f),                          // 12 screen-effect rate
    Clamp(10.0f, 120.0f, 75.0f),                       // 13 field of view
    Clamp(0.0f, 1.0f, 1.0f),                           // 14 camera weight
    Clamp(0.0f, 100.0f, 50.0f),                        // 15 light intensity
    Clamp(0.0f, 100.0f, 100.0f),                       // 16 second intensity
    Clamp(0.0f, 255.0f, 127.0f),                       // 17 tint blue
    Clamp(0.0f, 255.0f, 127.0f),                       // 18 tint green
    Clamp(0.0f, 255.0f, 127.0f),                       // 19 tint red
    Clamp(0.0f, 1.0f, 0.0f),                           // 20 screen-effect parameter
    Clamp(0.9f, 1.1f, 1.0f),                           // 21 screen-effect parameter
    Clamp(0.0f, 100.0f, 100.0f),                       // 22 opacity
    Step(0.0f),                                        // 23 not read
    Free(),                                            // 24 position x
    Free(),                                            // 25 position y
    Free(),                                            // 26 position z
    Clamp(-85.0f, 85.0f, 0.0f),                        // 27 pitch
    Wrap(),                                            // 28 roll
    Wrap(),                                            // 29 yaw
    Clamp(0.001f, 100.0f, 1.0f),                       // 30 model scale
    Clamp(0.001f, 100.0f, 1.0f),                       // 31 scale x
    Clamp(0.001f, 100.0f, 1.0f),                       // 32 scale y
    Clamp(0.001f, 100.0f, 1.0f),                       // 33 not read
    Trigger(),                                         // 34 script events
    Clamp(0.0f, 1.0f, 1.0f),                           // 35 not read
    Free(),                                            // 36 not read
    Clamp(0.0f, 255.0f, 255.0f),                       // 37 second colour blue
    Clamp(0.0f, 255.0f, 255.0f),                       // 38 second colour green
    Clamp(0.0f, 255.0f, 255.0f),                       // 39 second colour red
    Trigger(),                                         // 40 text lines
    Clamp(-10.0f, 10.0f, 0.0f),                        // 41 texture offset u
    Clamp(-10.0f, 10.0f, 0.0f),                        // 42 texture offset v
    Free(),                                            // 43 texture rotation
    Clamp(0.01f, 100.0f, 1.0f),                        // 44 texture scale u
    Clamp(0.01f, 100.0f, 1.0f),                        // 45 texture scale v
    Clamp(0.0f, 1.0f, 0.0f),                           // 46 screen-effect parameter
    Clamp(0.0f, 1.0f, 0.0f),                           // 47 screen-effect parameter
    Clamp(0.0f, 1.0f, 1.0f),                           // 48 screen-effect parameter
    Step(0.0f),                                        // 49 camera looks at targets
    Clamp(0.0f, 1.0f, 1.0f),                           // 50 volume
};

// Whole spans taken off at once: a key far outside the bounds costs one
// remainder, and the result is where adding or subtracting the span until
// the value is inside would end (above the bounds: in (lower, upper];
// below: in [lower, upper)).
float TrackWrap(float lower, float upper, float value) {
    const float span = upper - lower;
    // A zero span would make fmod return NaN, so equal bounds pin the value instead.
    if (!(span > 0.0f))
        return std::clamp(value, lower, upper);
    // With bounds -180 and 180, 190 leaves a rest of 10 and gives -170, while 540 leaves 0 and
    // gives 180. A value already equal to a bound is kept as it is.
    if (value > upper) {
        const float rest = std::fmod(value - upper, span);
        return rest == 0.0f ? upper : lower + rest;
    }
    // The mirror case: -190 leaves a rest of 10 and gives 170, and -540 leaves 0 and gives -180.
    if (value < lower) {
        const float rest = std::fmod(lower - value, span);
        return rest == 0.0f ? lower : upper - rest;
    }
    return value;
}

// s·(m0 + s·((3v1 − 3v0 − 2m0 − m1) + s·(2v0 − 2v1 + m0 + m1))) over v0,
// both tangents taken from the segment's first key.
float TrackHermite(const CurveKeyDataV33& from, const CurveKeyDataV33& to, float time) {
    // The caller picks a segment with from.time <= time < to.time, so the divisor is positive and
    // s lies from 0 up to 1.
    const float s = (time - from.time) / (to.time - from.time);
    const float v0 = from.value;
    const float v1 = to.value;
    // Tangents are slopes per whole segment, not per unit of time, since s is already normalised:
    // m0 is the slope at s = 0 and m1 the slope at s = 1. With values 0 and 10 and both tangents
    // 0, s = 0.5 gives 5.
    const float m0 = from.outTangent;
    const float m1 = from.inTangent;
    return v0 + s * (m0 + s * ((3.0f * v1 - 3.0f * v0 - 2.0f * m0 - m1) + s * (2.0f * v0 - 2.0f * v1 + m0 + m1)));
}

// Needs at least one key, which TrackEvaluateCurve checks first. Times outside the keys hold the
// first or last value; nothing is extrapolated.
float TrackCurveRaw(const TPackArray<CurveKeyDataV33>& keys, float time) {
    const CurveKeyDataV33* key = keys.Data();
    const uint32_t count = key ? keys.Count() : 0;
    if (count == 1 || time <= key[0].time)
        return key[0].value;
    if (time >= key[count - 1].time)
        return key[count - 1].value;
    for (uint32_t i = 0; i + 1 < count; ++i) {
        // The half-open test makes two keys at the same time an instant jump: for key times 1, 2,
        // 2, 3, time 2 skips the empty segment and starts at the third key, so TrackHermite never
        // divides by zero.
        if (key[i].time <= time && time < key[i + 1].time)
            return TrackHermite(key[i], key[i + 1], time);
    }
    // A key time that is not a number can leave no segment around the time.
    return key[count - 1].value;
}

// Needs at least one key. Starting from index 0 means that a time before the first key reads the
// first key's value. With keys at 0, 2 and 5, time 3 reads the second.
float TrackStepRaw(const TPackArray<FlagKeyDataV33>& keys, float time) {
    const FlagKeyDataV33* key = keys.Data();
    const uint32_t count = keys.Count();
    uint32_t last = 0;
    for (uint32_t i = 1; i < count && key[i].time <= time; ++i)
        last = i;
    return key[last].value;
}

}  // namespace

const STrackProperty* TrackPropertyGet(unsigned id) {
    return id < TRACK_PROPERTIES ? &s_properties[id] : nullptr;
}

float TrackApplyRule(const STrackProperty& property, float value) {
    // This comes before the rules because std::clamp lets NaN through and fmod turns an infinity
    // into NaN. A field of view of NaN becomes 75, while 200 is clamped to 120.
    if (!std::isfinite(value))
        return property.defaultValue;
    switch (property.rule) {
        case ETrackRule::BOOL: return value != 0.0f ? 1.0f : 0.0f;
        case ETrackRule::CLAMP: return std::clamp(value, property.lower, property.upper);
        case ETrackRule::WRAP: return TrackWrap(property.lower, property.upper, value);
        case ETrackRule::NONE:
        case ETrackRule::FREE: break;
    }
    return value;
}

float TrackEvaluateCurve(const STrackProperty& property, const TPackArray<CurveKeyDataV33>& keys, float time) {
    if (!keys.Data() || !keys.Count())
        return property.defaultValue;
    // The rule is applied after interpolation, so a curve that overshoots its keys still ends
    // within the bounds. For a wrapped angle, keys 170 and 190 turn on through 180 to -170,
    // whereas keys 170 and -170 turn back through 0.
    return TrackApplyRule(property, TrackCurveRaw(keys, time));
}

float TrackEvaluateStep(const STrackProperty& property, const TPackArray<FlagKeyDataV33>& keys, float time) {
    if (!keys.Data() || !keys.Count())
        return property.defaultValue;
    return TrackApplyRule(property, TrackStepRaw(keys, time));
}

// Passing the last call's current as the next previous delivers a key once. A window that is empty
// or runs backwards finds nothing.
STriggerRange TrackFindTriggers(const TPackArray<TriggerKeyDataV33>& keys, float previous, float current) {
    const TriggerKeyDataV33* key = keys.Data();
    const uint32_t count = key ? keys.Count() : 0;
    for (uint32_t first = 0; first < count; ++first) {
        const float time = key[first].time;
        if (previous <= time && time < current) {
            uint32_t end = first + 1;
            // Testing the upper end is enough here, as later keys are not earlier than the first
            // one found. Keys at 1, 2 and 3 with the window 1 to 3 give first 0, count 2.
            while (end < count && key[end].time < current)
                ++end;
            return {first, end - first};
        }
    }
    return {0, 0};
}

uint32_t TrackFindTriggerAt(const TPackArray<TriggerKeyDataV33>& keys, float time) {
    const TriggerKeyDataV33* key = keys.Data();
    const uint32_t count = key ? keys.Count() : 0;
    uint32_t found = TRACK_NONE;
    // The scan stops at the first later key: with keys at 1 and 4, time 3 gives 0 and time 0.5
    // gives TRACK_NONE.
    for (uint32_t i = 0; i < count && key[i].time <= time; ++i)
        found = i;
    return found;
}

// The group is referenced, not copied, so it must outlive the set. A null group is allowed: no id
// gets an index, so Track never dereferences it and the values stay at their defaults.
CTrackSet::CTrackSet(const TrackGroupDataV33* group) : m_group(group) {
    for (unsigned id = 0; id < TRACK_PROPERTIES; ++id) {
        m_track[id] = TRACK_NONE;
        m_value[id] = s_properties[id].defaultValue;
    }
    const TrackDataV33* track = group ? group->track.Data() : nullptr;
    const uint32_t count = track ? group->track.Count() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t id = track[i].type;
        // The range test must come first, as the type byte comes from the data and can exceed the
        // table.
        if (id < TRACK_PROPERTIES && m_track[id] == TRACK_NONE)
            m_track[id] = i;
    }
}

const TrackDataV33* CTrackSet::Track(unsigned id) const {
    const uint32_t index = TrackOf(id);
    return index == TRACK_NONE ? nullptr : &m_group->track.Data()[index];
}

// Values are computed afresh from the keys and the time, with nothing carried over from the
// previous call, so time may jump or run backwards. Properties without a track keep their
// defaults.
void CTrackSet::Update(float time) {
    for (unsigned id = 0; id < TRACK_PROPERTIES; ++id) {
        const TrackDataV33* track = Track(id);
        const STrackProperty& property = s_properties[id];
        if (!track || property.kind == ETrackKind::TRIGGER)
            continue;
        m_value[id] = property.kind == ETrackKind::CURVE ? TrackEvaluateCurve(property, track->curveKey, time)
                                                         : TrackEvaluateStep(property, track->flagKey, time);
    }
}

// When a type occurs more than once, the first entry wins.
const PropertyDataV33* TrackGroupFindProperty(const TrackGroupDataV33& group, uint8_t type) {
    const PropertyDataV33* prop = group.prop.Data();
    const uint32_t count = prop ? group.prop.Count() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (prop[i].type == type)
            return &prop[i];
    }
    return nullptr;
}

// A result of 0 can mean an absent property or a stored 0; TrackGroupFindProperty tells them
// apart.
uint64_t TrackGroupPropertyValue(const TrackGroupDataV33& group, uint8_t type) {
    const PropertyDataV33* prop = TrackGroupFindProperty(group, type);
    return prop ? uint64_t(prop->value) : 0;
}

}  // namespace Cinema
