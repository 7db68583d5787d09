/*
 * Converts and compares millisecond times and times of day, and builds and reads typed content
 * values. Time64 keeps a 64-bit count as two 32-bit halves, so sums are done in 64 bits and split
 * at the end. Times of day are ordered through their packed form. Typed values start from
 * ContentValueInitType, which sets the tag, and the accessors compare that tag before reading the
 * payload, since it alone says which payload member is valid.
 */
#include "Game/Content/ContentValue.h"

#include "Engine/Text/Text.h"

namespace Content {

const char16_t* ContentTextGet(uint32_t textId) {
    return TextGetCoded(textId);
}

Time64 Time64Set(uint32_t low, uint32_t high) {
    return {low, high};
}

Time64 Time64FromValue(int64_t value) {
    // The unsigned cast keeps the two's complement bits: -5 gives low 0xFFFFFFFB and high
    // 0xFFFFFFFF, which Time64Get joins back to -5.
    const uint64_t bits = uint64_t(value);
    return {uint32_t(bits), uint32_t(bits >> 32)};
}

Time64 Time64FromHmsMs(uint32_t hours, uint32_t minutes, uint32_t seconds, uint32_t milliseconds) {
    // Widening comes before the multiplication, or long times would wrap at 32 bits: 1194 hours is
    // 4298400000 ms, stored as high 1 and low 3432704. Minutes and seconds above 59 simply add to
    // the sum.
    const uint64_t value = uint64_t(hours) * 3600000u + uint64_t(minutes) * 60000u +
                           uint64_t(seconds) * 1000u + milliseconds;
    return {uint32_t(value), uint32_t(value >> 32)};
}

int64_t Time64Get(Time64 time) {
    // The high half is widened first, since shifting a 32-bit value by 32 is undefined.
    return int64_t((uint64_t(time.high) << 32) | time.low);
}

bool Time64IsZero(Time64 time) {
    return !time.low && !time.high;
}

int64_t TimeMsToSecondsRounded(int64_t milliseconds) {
    // Half away from zero; the sums stay inside 64 bits at the ends.
    if (milliseconds >= 0)
        return milliseconds / 1000 + (milliseconds % 1000 >= 500 ? 1 : 0);
    // Division truncates toward zero and the remainder takes the dividend's sign: -1500 gives -1
    // and -500, hence -2, while -1499 stays at -1.
    return milliseconds / 1000 - (milliseconds % 1000 <= -500 ? 1 : 0);
}

TimeOfDay TimeOfDayClear() {
    return {0, 0, 0};
}

TimeOfDay TimeOfDaySet(uint32_t hour, uint32_t minute, uint32_t second) {
    return {uint8_t(hour), uint8_t(minute), uint8_t(second)};
}

float TimeOfDayGetHours(TimeOfDay time) {
    // Summed in double and narrowed once, so that 0:00:36 comes out as 0.01f.
    return float(double(time.hour) + double(time.minute) / 60.0 + double(time.second) / 3600.0);
}

float TimeOfDayGetSeconds(TimeOfDay time) {
    return float(double(time.minute) * 60.0 + double(time.second) + double(time.hour) * 3600.0);
}

uint32_t TimeOfDayPack(TimeOfDay time) {
    // The hour takes the highest bits, then the minute, then the second, so comparing packed
    // numbers compares times. 13:45:59 packs to 0x0D2D003B; bits 8 to 15 stay zero.
    return (uint32_t(time.hour) << 24) | (uint32_t(time.minute) << 16) | time.second;
}

TimeOfDay TimeOfDayUnpack(uint32_t packed) {
    return {uint8_t(packed >> 24), uint8_t(packed >> 16), uint8_t(packed)};
}

bool TimeOfDayLess(TimeOfDay a, TimeOfDay b) {
    return TimeOfDayPack(a) < TimeOfDayPack(b);
}

bool TimeOfDayLessEqual(TimeOfDay a, TimeOfDay b) {
    return TimeOfDayPack(a) <= TimeOfDayPack(b);
}

bool TimeOfDayGreaterEqual(TimeOfDay a, TimeOfDay b) {
    return TimeOfDayPack(a) >= TimeOfDayPack(b);
}

ContentValue ContentValueInitType(uint32_t type) {
    ContentValue value{};
    value.m_type = type;
    return value;
}

ContentValue ContentValueInitInteger(int32_t integer) {
    ContentValue value = ContentValueInitType(CONTENT_TYPE_INTEGER);
    value.m_value.i32 = integer;
    return value;
}

ContentValue ContentValueInitIntegerRange(int32_t minimum, int32_t maximum) {
    ContentValue value = ContentValueInitType(CONTENT_TYPE_INTEGER_RANGE);
    value.m_value.i32x2[0] = minimum;
    value.m_value.i32x2[1] = maximum;
    return value;
}

ContentValue ContentValueInitNumber(float number) {
    ContentValue value = ContentValueInitType(CONTENT_TYPE_NUMBER);
    value.m_value.f32 = number;
    return value;
}

ContentValue ContentValueInitNumberPair(float first, float second) {
    ContentValue value = ContentValueInitType(CONTENT_TYPE_NUMBER_PAIR);
    value.m_value.f32x2[0] = first;
    value.m_value.f32x2[1] = second;
    return value;
}

ContentValue ContentValueInitTime(Time64 time) {
    ContentValue value = ContentValueInitType(CONTENT_TYPE_TIME);
    value.m_value.time = time;
    return value;
}

const void* ContentValueGetDef(const ContentValue& value, uint32_t type) {
    // A type at or past CONTENT_TYPES_BASIC gives null even when the value has that very type, so
    // a payload that is no definition reference is not handed out as a pointer.
    return type < CONTENT_TYPES_BASIC && value.m_type == type ? value.m_value.ref : nullptr;
}

namespace {

// Content types of the definition accessors.
enum : uint32_t {
    TYPE_ACHIEVEMENT_CATEGORY = 1,
    TYPE_COLOR = 4,
    TYPE_COMPANION = 5,
    TYPE_HINT = 14,
    TYPE_ITEM = 16,
    TYPE_PROGRESS = 26,
    TYPE_SKILL = 30,
    TYPE_SKILL_PALETTE = 31,
    TYPE_TRAIT = 37,
    TYPE_ACHIEVEMENT_ROTATION = 45,
    TYPE_CHAR_CREATE_CONFIG = 54,
    TYPE_LIMITED_CINEMATIC_ANIMATION = 79,
    TYPE_MARKER = 88,
    TYPE_TABLE_FLOAT = 108,
};

}  // namespace

#define CONTENT_VALUE_DEF_ACCESSOR(name, type)                      \
    const void* ContentValueGet##name(const ContentValue& value) { \
        return ContentValueGetDef(value, type);                     \
    }
// Expanded outside the unnamed namespace, so that these functions have the external linkage their
// header declarations need.
CONTENT_VALUE_DEF_ACCESSOR(AchievementCategory, TYPE_ACHIEVEMENT_CATEGORY)
CONTENT_VALUE_DEF_ACCESSOR(Color, TYPE_COLOR)
CONTENT_VALUE_DEF_ACCESSOR(Companion, TYPE_COMPANION)
CONTENT_VALUE_DEF_ACCESSOR(Hint, TYPE_HINT)
CONTENT_VALUE_DEF_ACCESSOR(Item, TYPE_ITEM)
CONTENT_VALUE_DEF_ACCESSOR(Progress, TYPE_PROGRESS)
CONTENT_VALUE_DEF_ACCESSOR(Skill, TYPE_SKILL)
CONTENT_VALUE_DEF_ACCESSOR(SkillPalette, TYPE_SKILL_PALETTE)
CONTENT_VALUE_DEF_ACCESSOR(Trait, TYPE_TRAIT)
CONTENT_VALUE_DEF_ACCESSOR(AchievementRotation, TYPE_ACHIEVEMENT_ROTATION)
CONTENT_VALUE_DEF_ACCESSOR(CharCreateConfig, TYPE_CHAR_CREATE_CONFIG)
CONTENT_VALUE_DEF_ACCESSOR(LimitedCinematicAnimation, TYPE_LIMITED_CINEMATIC_ANIMATION)
CONTENT_VALUE_DEF_ACCESSOR(Marker, TYPE_MARKER)
CONTENT_VALUE_DEF_ACCESSOR(TableFloat, TYPE_TABLE_FLOAT)
#undef CONTENT_VALUE_DEF_ACCESSOR

uint32_t ContentValueGetEnum(const ContentValue& value) {
    // A mismatch differs from a stored 0 here, whereas ContentValueGetInteger answers 0 for both.
    return value.m_type == CONTENT_TYPE_ENUM ? value.m_value.u32 : 0xFFFFFFFF;
}

int32_t ContentValueGetInteger(const ContentValue& value) {
    return value.m_type == CONTENT_TYPE_INTEGER ? value.m_value.i32 : 0;
}

void ContentValueGetIntegerPair(const ContentValue& value, int32_t* first, int32_t* second) {
    // An integer range is not a pair, although both hold two integers: a range of -1 to 4 answers
    // 0 and 0. Both outputs are written in either case, so neither pointer may be null.
    const bool pair = value.m_type == CONTENT_TYPE_INTEGER_PAIR;
    *first = pair ? value.m_value.i32x2[0] : 0;
    *second = pair ? value.m_value.i32x2[1] : 0;
}

float ContentValueGetNumber(const ContentValue& value) {
    return value.m_type == CONTENT_TYPE_NUMBER ? value.m_value.f32 : 0.0f;
}

CStrPtr ContentValueGetString(const ContentValue& value) {
    // Strings and variables share the str member; the tag decides which accessor answers.
    return value.m_type == CONTENT_TYPE_STRING ? value.m_value.str : CStrPtr{};
}

Time64 ContentValueGetTime(const ContentValue& value) {
    return value.m_type == CONTENT_TYPE_TIME ? value.m_value.time : Time64{0, 0};
}

CStrPtr ContentValueGetVariable(const ContentValue& value) {
    return value.m_type == CONTENT_TYPE_VARIABLE ? value.m_value.str : CStrPtr{};
}

}  // namespace Content
