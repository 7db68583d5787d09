#pragma once
// The animatable properties of cinema content and the evaluation of their
// tracks: curve tracks (Hermite segments), step tracks (flag keys) and
// trigger tracks (keys delivered once as time passes them).

#include "Engine/Cinema/CinSceneFormat.h"

#include <cstdint>

namespace Cinema {

// TrackDataV33::type.
inline constexpr unsigned TRACK_PROPERTIES = 51;
enum : uint8_t {
    TRACK_VISIBLE           = 0,
    TRACK_SCREEN_ROTATION   = 1,
    TRACK_ANIMATION_RATE    = 2,
    TRACK_ANIMATION_EVENTS  = 3,
    TRACK_AUDIO_EVENTS      = 4,
    TRACK_CAMERA_CUTS       = 6,
    TRACK_COLOR_BLUE        = 7,
    TRACK_COLOR_GREEN       = 8,
    TRACK_COLOR_RED         = 9,
    TRACK_FIELD_OF_VIEW     = 13,
    TRACK_CAMERA_WEIGHT     = 14,
    TRACK_LIGHT_INTENSITY   = 15,
    TRACK_OPACITY           = 22,
    TRACK_POSITION_X        = 24,
    TRACK_POSITION_Y        = 25,
    TRACK_POSITION_Z        = 26,
    TRACK_PITCH             = 27,
    TRACK_ROLL              = 28,
    TRACK_YAW               = 29,
    TRACK_MODEL_SCALE       = 30,
    TRACK_SCRIPT_EVENTS     = 34,
    TRACK_TEXT_LINES        = 40,
    TRACK_CAMERA_LOOK_AT    = 49,
    TRACK_VOLUME            = 50,
};

enum class ETrackRule : uint8_t {
    NONE,   // trigger tracks carry no value
    BOOL,   // 0 stays 0, anything else is 1
    CLAMP,  // to the bounds
    FREE,   // unbounded
    WRAP,   // brought into the bounds by whole spans
};

enum class ETrackKind : uint8_t {
    CURVE,    // curve keys
    STEP,     // flag keys
    TRIGGER,  // trigger keys
};

struct STrackProperty {
    float lower;
    float upper;
    float defaultValue;
    ETrackRule rule;
    ETrackKind kind;
};

// The property of a track id; null past the table.
const STrackProperty* TrackPropertyGet(unsigned id);

// A raw key value brought under the property's rule. A value that is not
// finite gives the property's default.
float TrackApplyRule(const STrackProperty& property, float value);

// The values of a curve or step track of the property at a time, its rule
// applied; the default when the track has no keys.
float TrackEvaluateCurve(const STrackProperty& property,
                         const NPackFile::TPackArray<CurveKeyDataV33>& keys, float time);
float TrackEvaluateStep(const STrackProperty& property,
                        const NPackFile::TPackArray<FlagKeyDataV33>& keys, float time);

// The trigger keys with previous <= time < current: count keys from first
// (count 0 when none). A key at current falls in the next window.
struct STriggerRange {
    uint32_t first;
    uint32_t count;
};
STriggerRange TrackFindTriggers(const NPackFile::TPackArray<TriggerKeyDataV33>& keys, float previous,
                                float current);

// The index of the last trigger key whose time <= time, or TRACK_NONE.
inline constexpr uint32_t TRACK_NONE = UINT32_MAX;
uint32_t TrackFindTriggerAt(const NPackFile::TPackArray<TriggerKeyDataV33>& keys, float time);

// A content's tracks: per property, the index of its group's track of that
// type (TRACK_NONE when it has none; the first wins) and the current value.
class CTrackSet {
public:
    explicit CTrackSet(const TrackGroupDataV33* group);

    uint32_t TrackOf(unsigned id) const { return id < TRACK_PROPERTIES ? m_track[id] : TRACK_NONE; }
    const TrackDataV33* Track(unsigned id) const;
    // Evaluates every curve and step track at the time.
    void Update(float time);
    // The current value: the default until a track sets it.
    float Value(unsigned id) const { return id < TRACK_PROPERTIES ? m_value[id] : 0.0f; }

private:
    const TrackGroupDataV33* m_group;
    uint32_t m_track[TRACK_PROPERTIES];
    float m_value[TRACK_PROPERTIES];
};

// A group's static property of that type, or null (which reads as value 0
// and an empty path).
const PropertyDataV33* TrackGroupFindProperty(const TrackGroupDataV33& group, uint8_t type);
uint64_t TrackGroupPropertyValue(const TrackGroupDataV33& group, uint8_t type);

}  // namespace Cinema
