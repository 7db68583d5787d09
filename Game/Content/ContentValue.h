#pragma once
// Small value helpers of the content: the shown text of a text field,
// millisecond times, times of day and the typed values by their type.

#include "Game/Content/ContentFields.h"

#include <cstdint>

namespace Content {

// The coded text of a content text field's id (0: the null text).
const char16_t* ContentTextGet(uint32_t textId);

// Millisecond times: a signed 64-bit count, low half first.
Time64 Time64Set(uint32_t low, uint32_t high);
Time64 Time64FromHmsMs(uint32_t hours, uint32_t minutes, uint32_t seconds, uint32_t milliseconds);
Time64 Time64FromValue(int64_t value);
int64_t Time64Get(Time64 time);
bool Time64IsZero(Time64 time);
// Seconds, half away from zero.
int64_t TimeMsToSecondsRounded(int64_t milliseconds);

// Times of day. Packed: hour in bits 24-31, minute in 16-23, second in 0-7;
// packed values order like the times.
TimeOfDay TimeOfDayClear();
TimeOfDay TimeOfDaySet(uint32_t hour, uint32_t minute, uint32_t second);  // low bytes, unchecked
float TimeOfDayGetHours(TimeOfDay time);
float TimeOfDayGetSeconds(TimeOfDay time);
uint32_t TimeOfDayPack(TimeOfDay time);
TimeOfDay TimeOfDayUnpack(uint32_t packed);
bool TimeOfDayLess(TimeOfDay a, TimeOfDay b);
bool TimeOfDayLessEqual(TimeOfDay a, TimeOfDay b);
bool TimeOfDayGreaterEqual(TimeOfDay a, TimeOfDay b);

// Typed values: each constructor sets the type and zeroes the payload first.
ContentValue ContentValueInitInteger(int32_t value);
ContentValue ContentValueInitIntegerRange(int32_t minimum, int32_t maximum);
ContentValue ContentValueInitNumber(float value);
ContentValue ContentValueInitNumberPair(float first, float second);
ContentValue ContentValueInitTime(Time64 time);
// The value with only its type set (payload zero).
ContentValue ContentValueInitType(uint32_t type);

// Accessors: the payload when the value is of the accessor's type, else the
// fixed result (null, 0, 0xFFFFFFFF for an enumeration); no conversion.
const void* ContentValueGetDef(const ContentValue& value, uint32_t type);
const void* ContentValueGetAchievementCategory(const ContentValue& value);
const void* ContentValueGetColor(const ContentValue& value);
const void* ContentValueGetCompanion(const ContentValue& value);
const void* ContentValueGetHint(const ContentValue& value);
const void* ContentValueGetItem(const ContentValue& value);
const void* ContentValueGetProgress(const ContentValue& value);
const void* ContentValueGetSkill(const ContentValue& value);
const void* ContentValueGetSkillPalette(const ContentValue& value);
const void* ContentValueGetTrait(const ContentValue& value);
const void* ContentValueGetAchievementRotation(const ContentValue& value);
const void* ContentValueGetCharCreateConfig(const ContentValue& value);
const void* ContentValueGetLimitedCinematicAnimation(const ContentValue& value);
const void* ContentValueGetMarker(const ContentValue& value);
const void* ContentValueGetTableFloat(const ContentValue& value);
uint32_t ContentValueGetEnum(const ContentValue& value);
int32_t ContentValueGetInteger(const ContentValue& value);
void ContentValueGetIntegerPair(const ContentValue& value, int32_t* first, int32_t* second);
float ContentValueGetNumber(const ContentValue& value);
CStrPtr ContentValueGetString(const ContentValue& value);
Time64 ContentValueGetTime(const ContentValue& value);
CStrPtr ContentValueGetVariable(const ContentValue& value);

}  // namespace Content
