#pragma once
// Durations, dates and times of day as coded texts (Engine/Text/Text.h) of
// the calling thread's pool; the text ids are those of ConstTextIds.h.

#include "Core/Platform/Common/Time.h"

#include <cstdint>

// ConstTimeFormatTimeOfDay flags.
enum : uint32_t {
    CONST_TIME_24_HOUR  = 1u << 0,  // else 12-hour, 0 shown as 12
    CONST_TIME_AM_PM    = 1u << 1,  // append the morning or afternoon marker
    CONST_TIME_PAD_HOUR = 1u << 2,  // the hour with two digits at least
};

// "mm:ss", or "hh:mm:ss" from one hour on (every digit of the hours).
const char16_t* ConstTimeFormatClock(uint32_t seconds);
// The count of the largest whole unit that fits: years of 365 days, months
// of 30 days, weeks, days, hours, minutes or seconds; with the short unit
// texts, and with the long ones.
const char16_t* ConstTimeFormatSpan(uint32_t seconds);
const char16_t* ConstTimeFormatSpanAlt(uint32_t seconds);
// The local date of a UTC file time.
const char16_t* ConstTimeFormatDate(uint64_t fileTime);
// The month's name (1..12) in its long or its second form. Month 0 asserts
// "month", 13 and above "month < arrsize(s_monthStr)"; both answer the empty
// text.
const char16_t* ConstTimeGetMonthName(uint32_t month, bool secondForm);
// The hour and minute of a date. The 24-hour clock with the marker asserts
// "!showAmPm || !use24" and shows both.
const char16_t* ConstTimeFormatTimeOfDay(const TimeDate& date, uint32_t flags);
// The local time of day of a UTC file time.
const char16_t* ConstTimeFormatFileTime(uint64_t fileTime, uint32_t flags);
