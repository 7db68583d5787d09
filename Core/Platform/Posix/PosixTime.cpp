/*
 * Reads the system clocks and converts between file times, program seconds and minutes, calendar
 * dates, text and performance ticks. The file time, in 100-ns units since 1601, is the hub: the
 * wall clock is turned into one first, and seconds, dates and ISO text are derived from it. Dates
 * go through a day count relative to 1970, which two inverse helpers turn into year, month and day
 * and back. Ticks and milliseconds come from the monotonic clock instead and cannot be mixed with
 * file times. The code keeps no changing state of its own.
 */
#include "Core/Platform/Common/Time.h"
#include "Core/Platform/Posix/PosixTime.h"

#include "Core/Common/Assert.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr uint64_t TIME_PERF_FREQUENCY       = 1000000000;
constexpr uint64_t TIME_UNITS_PER_SECOND     = 10000000;
constexpr uint64_t TIME_UNITS_PER_DAY        = TIME_UNITS_PER_SECOND * 86400;
// 2001-01-01 00:00:00 UTC as a file time, equal to TIME_SECONDS_1601_TO_2001 times 10000000.
constexpr uint64_t TIME_FILETIME_2001        = 0x01C07385C89DC000;
constexpr uint64_t TIME_SECONDS_1601_TO_2001 = 12622780800;
constexpr int64_t TIME_SECONDS_1601_TO_1970  = 11644473600;
constexpr int64_t TIME_DAYS_1601_TO_1970     = 134774;
constexpr uint64_t TIME_MINUTES_1601_TO_2001 = 210379680;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t TimeDaysFromCivil(int64_t year, uint32_t month, uint32_t day) {
    // January and February count as the end of the previous year, which puts the leap day last.
    year -= month <= 2;
    // Division truncates toward zero, so negative years are shifted to round down.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // Months count from March, and five of them span 153 days. April 1 gives (153 + 2) / 5 + 0 =
    // 31, the length of March.
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 2001-01-01 the year becomes 2000, the era 5 and the day of the era 306, so the result is
    // 730485 + 306 - 719468 = 11323.
    return era * 146097 + dayOfEra - 719468;
}

// The date of a day counted from 1970-01-01.
void TimeCivilFromDays(int64_t days, TimeDate* date) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // The leap days are taken out before dividing by 365. The last day of an era, 146096, gives
    // (146096 - 100 + 4 - 1) / 365 = 399, not 400.
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverts the 153-day formula: day 306 gives 1532 / 153 = 10, which is January, and the day of
    // the month is 306 - 306 + 1 = 1.
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    date->day = static_cast<uint32_t>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    date->month = static_cast<uint32_t>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    date->year = static_cast<uint32_t>(yearOfEra + era * 400 + (date->month <= 2));
}

bool TimeIsLeapYear(uint32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table.
uint32_t TimeDaysInMonth(uint32_t year, uint32_t month) {
    static const uint8_t s_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return s_days[month - 1] + (month == 2 && TimeIsLeapYear(year));
}

bool TimeIsValidDate(const TimeDate& date) {
    // The month is checked before TimeDaysInMonth uses it. The day of the week is not looked at.
    return date.year >= 1601 && date.year <= 30827 && date.month >= 1 && date.month <= 12 &&
           date.day >= 1 && date.day <= TimeDaysInMonth(date.year, date.month) &&
           date.hour < 24 && date.minute < 60 && date.second < 60;
}

uint64_t TimeMulDiv(uint64_t value, uint64_t mul, uint64_t div) {
    // The product is formed in 128 bits, because a year of ticks times 1000000 does not fit in 64.
    // The quotient is rounded down.
    return static_cast<uint64_t>(static_cast<unsigned __int128>(value) * mul / div);
}

}  // namespace

uint32_t TimeGetMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Wraps after about 49.7 days, so compare two values by their unsigned difference.
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000 +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000);
}

uint64_t TimeGetPerfCounter() {
    timespec now{};
    bool result = clock_gettime(CLOCK_MONOTONIC, &now) == 0;
    ASSERT(result);
    return static_cast<uint64_t>(now.tv_sec) * TIME_PERF_FREQUENCY +
           static_cast<uint64_t>(now.tv_nsec);
}

bool TimeGetThreadCpuNs(uint64_t* ns) {
    timespec now{};
    // On failure the caller's value is left unchanged.
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now))
        return false;
    *ns = static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
    return true;
}

uint64_t TimeGetPerfFrequency() {
    return TIME_PERF_FREQUENCY;
}

uint64_t TimePerfMsToTicks(uint64_t ms) {
    return TimeMulDiv(ms, TIME_PERF_FREQUENCY, 1000);
}

uint64_t TimePerfTicksToMs(uint64_t ticks) {
    return TimeMulDiv(ticks, 1000, TIME_PERF_FREQUENCY);
}

uint64_t TimePerfTicksToUs(uint64_t ticks) {
    return TimeMulDiv(ticks, 1000000, TIME_PERF_FREQUENCY);
}

float TimePerfTicksToSeconds(int64_t ticks) {
    return static_cast<float>(static_cast<double>(ticks) / static_cast<double>(TIME_PERF_FREQUENCY));
}

uint64_t TimeFileTimeFromTimespec(const timespec& when) {
    // The shift to 1601 comes before the unsigned cast, so times before 1970 work too. Anything
    // below 100 ns is dropped.
    return static_cast<uint64_t>(when.tv_sec + TIME_SECONDS_1601_TO_1970) * TIME_UNITS_PER_SECOND +
           static_cast<uint64_t>(when.tv_nsec) / 100;
}

timespec TimeFileTimeToTimespec(uint64_t fileTime) {
    timespec when;
    // Signed, as moments before 1970 have negative seconds; the nanoseconds still count forward
    // from there.
    when.tv_sec = static_cast<time_t>(static_cast<int64_t>(fileTime / TIME_UNITS_PER_SECOND) -
                                      TIME_SECONDS_1601_TO_1970);
    when.tv_nsec = static_cast<long>(fileTime % TIME_UNITS_PER_SECOND * 100);
    return when;
}

uint64_t TimeGetFileTime() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return TimeFileTimeFromTimespec(now);
}

uint32_t TimeGetSeconds() {
    return TimeFileTimeToSeconds(TimeGetFileTime());
}

uint32_t TimeFileTimeToSeconds(uint64_t fileTime) {
    return static_cast<uint32_t>((fileTime - TIME_FILETIME_2001) / TIME_UNITS_PER_SECOND);
}

uint64_t TimeSecondsToFileTime(uint32_t seconds) {
    // The 64-bit constant widens the sum, so large second counts do not wrap at 32 bits.
    return (seconds + TIME_SECONDS_1601_TO_2001) * TIME_UNITS_PER_SECOND;
}

uint32_t TimeFileTimeToMinutes(uint64_t fileTime) {
    return static_cast<uint32_t>(fileTime / (60 * TIME_UNITS_PER_SECOND) -
                                 TIME_MINUTES_1601_TO_2001);
}

uint64_t TimeFileTimeToLocal(uint64_t fileTime) {
    time_t utc = static_cast<time_t>(static_cast<int64_t>(fileTime / TIME_UNITS_PER_SECOND) -
                                     TIME_SECONDS_1601_TO_1970);
    tm local;
    // Uses the zone offset in force at that instant, not today's. If the lookup fails, the time is
    // returned unshifted.
    if (!localtime_r(&utc, &local))
        return fileTime;
    // A negative offset wraps as unsigned, and the addition then subtracts it: -18000 seconds
    // moves the time back five hours. The sub-second part is kept.
    return fileTime + static_cast<uint64_t>(static_cast<int64_t>(local.tm_gmtoff) *
                                            static_cast<int64_t>(TIME_UNITS_PER_SECOND));
}

void TimeFileTimeToDate(TimeDate* desc, uint64_t fileTime) {
    ASSERT(desc);
    if (!desc)
        return;
    const uint64_t days = fileTime / TIME_UNITS_PER_DAY;
    const uint64_t secondOfDay = fileTime % TIME_UNITS_PER_DAY / TIME_UNITS_PER_SECOND;
    TimeCivilFromDays(static_cast<int64_t>(days) - TIME_DAYS_1601_TO_1970, desc);
    desc->dayOfWeek = static_cast<uint32_t>((days + 1) % 7);  // 1601-01-01 was a Monday
    desc->hour = static_cast<uint32_t>(secondOfDay / 3600);
    desc->minute = static_cast<uint32_t>(secondOfDay / 60 % 60);
    desc->second = static_cast<uint32_t>(secondOfDay % 60);
}

uint64_t TimeDateToFileTime(const TimeDate& date) {
    // Zero marks a refused date, but it is also the result for 1601-01-01 00:00:00.
    if (!TimeIsValidDate(date))
        return 0;
    // Valid dates start in 1601, so the day count is never negative.
    const int64_t days = TimeDaysFromCivil(date.year, date.month, date.day) + TIME_DAYS_1601_TO_1970;
    const uint64_t seconds = static_cast<uint64_t>(days) * 86400 + date.hour * 3600u +
                             date.minute * 60u + date.second;
    return seconds * TIME_UNITS_PER_SECOND;
}

void TimeFormatIso(char* buffer, unsigned chars, uint64_t fileTime) {
    if (!chars)
        return;
    TimeDate date;
    TimeFileTimeToDate(&date, fileTime);
    snprintf(buffer, chars, "%4d-%02d-%02dT%02d:%02d:%02dZ", static_cast<int>(date.year),
             static_cast<int>(date.month), static_cast<int>(date.day),
             static_cast<int>(date.hour), static_cast<int>(date.minute),
             static_cast<int>(date.second));
}

void TimeFormatIso(char16_t* buffer, unsigned chars, uint64_t fileTime) {
    char narrow[64];
    TimeFormatIso(narrow, sizeof(narrow), fileTime);
    if (!chars)
        return;
    unsigned i = 0;
    // Stops one short of the capacity to leave room for the terminator. The text is plain ASCII,
    // so each character widens directly.
    for (; i + 1 < chars && narrow[i]; ++i)
        buffer[i] = static_cast<char16_t>(narrow[i]);
    buffer[i] = 0;
}
