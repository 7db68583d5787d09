#pragma once
// The game clock's arithmetic: the reading of a game time as hour, minute
// and second of the game day, and the daylight of a time of day.

#include "Game/Content/ContentFields.h"

#include <cstdint>

enum : uint32_t {
    TOD_DAY_MS = 7200000,  // one game day: two hours at rate 1
    TOD_HOUR_MS = 300000,
    TOD_MINUTE_MS = 5000,
    TOD_SECOND_MS = 83,    // a game minute holds 60 of them and a little more
};

// The reading of a game time in milliseconds (second 60 occurs at the end
// of each minute).
Content::TimeOfDay TodConstReadGameTime(uint32_t gameTimeMs);
// 1 from 6:00 to 20:00, 0 from 21:00 to 5:00, linear between.
float TodConstDaylight(Content::TimeOfDay time);
