/*
 * Builds the game's time texts: clock durations, rounded-down spans, dates, month names and times
 * of day. Numbers that need a set width are printed to small buffers first and then handed to
 * TextFormat as text, together with a text id and a list of parameter and value pairs closed by
 * TEXT_PARAM_END. File times are first converted to a local date, a step the date and time-of-day
 * texts share.
 */
#include "Game/Const/ConstTime.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Engine/Text/Text.h"
#include "Game/Const/ConstTextIds.h"

namespace {

// The parameters of the time texts.
enum : uint32_t {
    // The kind of parameter decides what the calls pass: a plain number for the numeric ones, a
    // printed buffer for hours, minutes and seconds, and a coded text for the unit and the marker.
    CONST_TIME_PARAM_COUNT   = TEXT_PARAM_NUMERIC1,      // 1
    CONST_TIME_PARAM_DAY     = TEXT_PARAM_NUMERIC1 + 1,  // 2
    CONST_TIME_PARAM_MONTH   = TEXT_PARAM_NUMERIC1 + 2,  // 3
    CONST_TIME_PARAM_YEAR    = TEXT_PARAM_NUMERIC1 + 3,  // 4
    CONST_TIME_PARAM_HOURS   = TEXT_PARAM_LITERAL1,      // 7
    CONST_TIME_PARAM_MINUTES = TEXT_PARAM_LITERAL2,      // 8
    CONST_TIME_PARAM_SECONDS = TEXT_PARAM_LITERAL1 + 2,  // 9
    CONST_TIME_PARAM_UNIT    = TEXT_PARAM_SEGMENT1,      // 13
    CONST_TIME_PARAM_MARKER  = TEXT_PARAM_SEGMENT1 + 2,  // 15
};

// Room for every digit of a 32-bit number and the terminator.
constexpr unsigned CONST_TIME_DIGITS = 11;

// Wraps the array in a struct so that it can be returned by value; a bare array cannot.
struct ConstTimeNumber {
    char16_t text[CONST_TIME_DIGITS];
};

ConstTimeNumber ConstTimePrint(uint32_t value, bool twoDigits) {
    ConstTimeNumber number;
    StrPrintf(number.text, arrsize(number.text), twoDigits ? u"%02u" : u"%u", value);
    return number;
}

constexpr uint32_t CONST_TIME_MINUTE = 60;
constexpr uint32_t CONST_TIME_HOUR = 60 * CONST_TIME_MINUTE;
constexpr uint32_t CONST_TIME_DAY = 24 * CONST_TIME_HOUR;

// The span units, largest first, and the texts that name them: short and
// long.
constexpr uint32_t s_timeSpanUnits[] = {
    365 * CONST_TIME_DAY, 30 * CONST_TIME_DAY, 7 * CONST_TIME_DAY, CONST_TIME_DAY, CONST_TIME_HOUR,
    CONST_TIME_MINUTE,    1,
};
// Runs parallel to s_timeSpanUnits: the same index picks the length and its name, so a new unit
// needs an entry in both text lists.
constexpr uint32_t s_timeSpanUnitText[] = {46769, 46369, 47796, 46447, 47713, 47578, 47687};
constexpr uint32_t s_timeSpanAltUnitText[] = {49318, 49161, 47307, 49355, 48222, 48963, 47546};
static_assert(arrsize(s_timeSpanUnitText) == arrsize(s_timeSpanUnits) &&
              arrsize(s_timeSpanAltUnitText) == arrsize(s_timeSpanUnits));

const char16_t* ConstTimeFormatSpanWith(uint32_t seconds, const uint32_t (&unitText)[arrsize(s_timeSpanUnits)]) {
    uint32_t unit = 0;
    // Stops at the largest unit that fits, or at seconds, the last entry, so 0 gives 0 seconds.
    // The division drops the rest: 90 seconds is 1 minute, and 360 days, short of a year, is 12
    // months.
    while (unit + 1 < arrsize(s_timeSpanUnits) && seconds < s_timeSpanUnits[unit])
        ++unit;
    return TextFormat(CONST_TEXT_TIME_SPAN, CONST_TIME_PARAM_COUNT, seconds / s_timeSpanUnits[unit],
                      CONST_TIME_PARAM_UNIT, TextGetCoded(unitText[unit]), TEXT_PARAM_END);
}

struct ConstTimeMonth {
    uint32_t textId;
    uint32_t secondTextId;
};

// By month, the long and the short name; entry 0 holds no month.
constexpr ConstTimeMonth s_monthStr[] = {
    {0, 0},         {47599, 48332}, {48104, 49207}, {47398, 47595}, {46703, 49068}, {46965, 47060}, {47146, 46526},
    {48540, 47241}, {47913, 48443}, {48149, 46470}, {48651, 49400}, {48996, 46473}, {46932, 48016},
};

TimeDate ConstTimeLocalDate(uint64_t fileTime) {
    TimeDate date{};
    TimeFileTimeToDate(&date, TimeFileTimeToLocal(fileTime));
    return date;
}

}  // namespace

const char16_t* ConstTimeFormatClock(uint32_t seconds) {
    const ConstTimeNumber minutes = ConstTimePrint(seconds % CONST_TIME_HOUR / CONST_TIME_MINUTE, true);
    const ConstTimeNumber secs = ConstTimePrint(seconds % CONST_TIME_MINUTE, true);
    // 3725 seconds gives 1 hour, 125 / 60 = 2 minutes and 5 seconds, "01:02:05"; 125 seconds has
    // no hour and gives "02:05". Two digits are a minimum, so 100 hours print as "100".
    const uint32_t hours = seconds / CONST_TIME_HOUR;
    if (!hours) {
        return TextFormat(CONST_TEXT_TIME_CLOCK, CONST_TIME_PARAM_MINUTES, minutes.text, CONST_TIME_PARAM_SECONDS,
                          secs.text, TEXT_PARAM_END);
    }
    return TextFormat(CONST_TEXT_TIME_CLOCK_HOURS, CONST_TIME_PARAM_HOURS, ConstTimePrint(hours, true).text,
                      CONST_TIME_PARAM_MINUTES, minutes.text, CONST_TIME_PARAM_SECONDS, secs.text, TEXT_PARAM_END);
}

const char16_t* ConstTimeFormatSpan(uint32_t seconds) {
    return ConstTimeFormatSpanWith(seconds, s_timeSpanUnitText);
}

const char16_t* ConstTimeFormatSpanAlt(uint32_t seconds) {
    return ConstTimeFormatSpanWith(seconds, s_timeSpanAltUnitText);
}

const char16_t* ConstTimeFormatDate(uint64_t fileTime) {
    const TimeDate date = ConstTimeLocalDate(fileTime);
    return TextFormat(CONST_TEXT_TIME_DATE, CONST_TIME_PARAM_DAY, date.day, CONST_TIME_PARAM_MONTH, date.month,
                      CONST_TIME_PARAM_YEAR, date.year, TEXT_PARAM_END);
}

const char16_t* ConstTimeGetMonthName(uint32_t month, bool secondForm) {
    ASSERT(month);
    ASSERT(month < arrsize(s_monthStr));
    // Repeats the asserted range so that the table is not read out of bounds if execution goes on
    // after an assertion.
    if (!month || month >= arrsize(s_monthStr))
        return u"";
    return TextGetCoded(secondForm ? s_monthStr[month].secondTextId : s_monthStr[month].textId);
}

const char16_t* ConstTimeFormatTimeOfDay(const TimeDate& date, uint32_t flags) {
    const bool use24 = flags & CONST_TIME_24_HOUR;
    const bool showAmPm = flags & CONST_TIME_AM_PM;
    ASSERT(!showAmPm || !use24);
    // Hours 0 and 12 both read 12 on a 12-hour clock, and 13 reads 1.
    const uint32_t hour12 = date.hour % 12 ? date.hour % 12 : 12;
    const ConstTimeNumber hour = ConstTimePrint(use24 ? date.hour : hour12, flags & CONST_TIME_PAD_HOUR);
    const ConstTimeNumber minute = ConstTimePrint(date.minute, true);
    if (!showAmPm) {
        return TextFormat(CONST_TEXT_TIME_OF_DAY, CONST_TIME_PARAM_HOURS, hour.text, CONST_TIME_PARAM_MINUTES,
                          minute.text, TEXT_PARAM_END);
    }
    // Noon counts as PM and midnight as AM: hour 12 gives 12 PM, hour 0 gives 12 AM.
    const uint32_t marker = date.hour < 12 ? CONST_TEXT_TIME_AM : CONST_TEXT_TIME_PM;
    return TextFormat(CONST_TEXT_TIME_OF_DAY_MARKER, CONST_TIME_PARAM_HOURS, hour.text, CONST_TIME_PARAM_MINUTES,
                      minute.text, CONST_TIME_PARAM_MARKER, TextGetCoded(marker), TEXT_PARAM_END);
}

const char16_t* ConstTimeFormatFileTime(uint64_t fileTime, uint32_t flags) {
    return ConstTimeFormatTimeOfDay(ConstTimeLocalDate(fileTime), flags);
}
